#include "batch/JobOutputs.h"

#include "batch/FileIdentity.h"
#include "platform/Settings.h"

#include <QCoreApplication>
#include <QFile>
#include <sys/stat.h>
#include <utility>

namespace {

// A file, or a link even to nothing, takes the name: one lstat, not a
// QFileInfo's access() and lstat().
bool somethingAt(const QString &path)
{
    struct stat status
    {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0;
}

// The file at path is the one identified, or there is none as there was
// none: one stat. A folder on the way replaced by a link shows here too.
bool stillAt(const QString &path, const FileIdentity &identity)
{
    struct stat status
    {};
    const bool exists = ::stat(QFile::encodeName(path).constData(), &status) == 0;
    return exists == identity.exists
           && (!exists || (status.st_dev == identity.device && status.st_ino == identity.inode));
}

} // namespace

JobOutputs::Existing JobOutputs::existingFromStored(int stored)
{
    switch (stored) {
    case int(Existing::KeepBoth): return Existing::KeepBoth;
    case int(Existing::Skip): return Existing::Skip;
    // Anything else replaces, as a job did before there was a choice.
    default: return Existing::Replace;
    }
}

JobOutputs::Existing JobOutputs::existingFromSettings()
{
    return existingFromStored(Settings::shared().intValue(Preference::existingOutputFile));
}

void JobOutputs::list(const QStringList &paths, const OutputSettings &settings)
{
    for (const QString &path : paths) {
        m_listed.add(path);
        m_setAside.insert(keyOf(OutputNaming::outputPath(path, settings)));
    }
}

OutputNaming::Decision JobOutputs::decide(const QString &source, const OutputSettings &settings)
{
    return take(propose(source, settings));
}

JobOutputs::Proposal JobOutputs::propose(const QString &source, const OutputSettings &settings) const
{
    const FileIdentity sourceIdentity = FileIdentity::of(source);
    const FileIdentity outputIdentity = FileIdentity::of(OutputNaming::outputPath(source, settings), m_folders);
    return {source,
            settings,
            m_listed.count(),
            OutputNaming::decide(source, sourceIdentity, outputIdentity, settings, m_listed),
            sourceIdentity,
            outputIdentity,
            keyOf(sourceIdentity),
            keyOf(outputIdentity)};
}

OutputNaming::Decision JobOutputs::decide(const Proposal &proposal, const OutputSettings &settings)
{
    if (proposal.settings == settings && proposal.listed == m_listed.count()
        && stillAt(proposal.source, proposal.sourceIdentity)
        && stillAt(proposal.decision.output, proposal.outputIdentity))
        return take(proposal);
    return decide(proposal.source, settings);
}

OutputNaming::Decision JobOutputs::take(const Proposal &proposal)
{
    OutputNaming::Decision decision = proposal.decision;
    if (decision.verdict != OutputNaming::Decision::Write)
        return decision;
    // Its copy would replace an earlier file's; or it is a copy this job
    // writes, which would be stamped twice, or read half made.
    const std::pair<const QString &, const QString &> written[] = {{proposal.source, proposal.sourceKey},
                                                                   {decision.output, proposal.outputKey}};
    for (const auto &[path, key] : written) {
        const QString owner = m_owners.value(key);
        if (owner.isEmpty())
            continue;
        decision.verdict = OutputNaming::Decision::OwnedByAnother;
        decision.message =
            QCoreApplication::translate("JobOutputs", "another file of this job is written to %1: %2").arg(path, owner);
        return decision;
    }
    m_owners.insert(proposal.outputKey, proposal.source);
    return decision;
}

JobOutputs::Target JobOutputs::target(const QString &source, const OutputNaming::Decision &decision, Existing existing)
{
    if (!somethingAt(decision.output))
        return {Target::NewFile, decision.output};
    switch (existing) {
    case Existing::Replace: return {Target::Replaces, decision.output};
    case Existing::Skip: return {Target::Skipped, decision.output};
    case Existing::KeepBoth: break;
    }
    const QString kept = freeNameBeside(decision.output);
    m_owners.insert(keyOf(kept), source);
    return {Target::KeptBoth, kept};
}

QString JobOutputs::freeNameBeside(const QString &output) const
{
    // The number is added to the whole name, never counted on from one the
    // name ends in: so the names chosen for two outputs never meet, whichever
    // run of a split list chooses them, and none is the output of a listed file.
    const QString stem = output.chopped(qsizetype(sizeof(".pdf") - 1));
    for (int number = 2;; ++number) {
        const QString candidate = QStringLiteral("%1 (%2).pdf").arg(stem, QString::number(number));
        if (!isTaken(candidate))
            return candidate;
    }
}

QString JobOutputs::keyOf(const QString &path) const
{
    return keyOf(FileIdentity::of(path, m_folders));
}

QString JobOutputs::keyOf(const FileIdentity &identity)
{
    return identity.resolved.toCaseFolded();
}

bool JobOutputs::isTaken(const QString &path) const
{
    if (somethingAt(path))
        return true;
    const FileIdentity identity = FileIdentity::of(path, m_folders);
    const QString key = keyOf(identity);
    return m_owners.contains(key) || m_setAside.contains(key) || !m_listed.find(identity).isEmpty();
}
