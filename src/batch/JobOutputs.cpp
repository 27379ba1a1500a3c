#include "batch/JobOutputs.h"

#include "batch/FileIdentity.h"
#include "platform/Settings.h"

#include <QCoreApplication>
#include <QFileInfo>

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
    OutputNaming::Decision decision = OutputNaming::decide(source, settings, m_listed);
    if (decision.verdict != OutputNaming::Decision::Write)
        return decision;
    // Its copy would replace an earlier file's; or it is a copy this job
    // writes, which would be stamped twice, or read half made.
    for (const QString &written : {source, decision.output}) {
        const QString owner = m_owners.value(keyOf(written));
        if (owner.isEmpty())
            continue;
        decision.verdict = OutputNaming::Decision::OwnedByAnother;
        decision.message = QCoreApplication::translate("JobOutputs", "another file of this job is written to %1: %2")
                               .arg(written, owner);
        return decision;
    }
    m_owners.insert(keyOf(decision.output), source);
    return decision;
}

JobOutputs::Target JobOutputs::target(const QString &source, const OutputNaming::Decision &decision, Existing existing)
{
    const QFileInfo found(decision.output);
    if (!found.exists() && !found.isSymLink())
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

QString JobOutputs::keyOf(const QString &path)
{
    return FileIdentity::of(path).resolved.toCaseFolded();
}

bool JobOutputs::isTaken(const QString &path) const
{
    const QFileInfo found(path);
    if (found.exists() || found.isSymLink())
        return true;
    const QString key = keyOf(path);
    return m_owners.contains(key) || m_setAside.contains(key) || !m_listed.find(FileIdentity::of(path)).isEmpty();
}
