/*
 * Builds a source's output path from the folder and name settings and decides whether it may be
 * written. The short decide() looks up the identities of source and output and passes them to the
 * long one, which first refuses an output that is the source itself, then reports one that is a
 * listed file. Both take the path from outputPath(), so the path reported is the one that was
 * checked.
 */
#include "batch/OutputNaming.h"

#include "platform/Settings.h"

#include <QCoreApplication>
#include <QFileInfo>

OutputSettings OutputSettings::fromSettings()
{
    const Settings &defaults = Settings::shared();
    return OutputSettings{outputFolderFromStored(defaults.intValue(Preference::radioOutputFolder)),
                          defaults.stringValue(Preference::outputFolderPath),
                          outputNameFromStored(defaults.intValue(Preference::radioOutputName)),
                          defaults.stringValue(Preference::outputFileNameSuffix)};
}

OutputSettings::OutputFolder OutputSettings::outputFolderFromStored(int stored)
{
    // Any stored number but that of SourceFolder reads as OtherFolder, so an unexpected value
    // still gives a valid choice.
    return stored == int(OutputFolder::SourceFolder) ? OutputFolder::SourceFolder : OutputFolder::OtherFolder;
}

OutputSettings::OutputName OutputSettings::outputNameFromStored(int stored)
{
    return stored == int(OutputName::KeepName) ? OutputName::KeepName : OutputName::AddSuffix;
}

namespace OutputNaming {
namespace {

// The file name without its last extension; a leading dot starts no
// extension, so ".pdf" keeps its name.
QString nameWithoutExtension(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? name.left(dot) : name;
}

} // namespace

QString outputPath(const QString &source, const OutputSettings &settings)
{
    // The other folder is used exactly as stored: a trailing slash gives a
    // double slash, which still names a file in that folder.
    const QString folder = settings.radioOutputFolder == OutputSettings::OutputFolder::SourceFolder
                               ? QFileInfo(source).path()
                               : settings.outputFolderPath;
    QString name = nameWithoutExtension(source);
    if (settings.radioOutputName == OutputSettings::OutputName::AddSuffix)
        name += settings.suffix;
    // With the other folder "/out" and the suffix "_x", "/in/scan.v2.pdf" becomes
    // "/out/scan.v2_x.pdf". Both values go into one arg() call, so a "%2" within the folder's name
    // is kept as it is.
    return QStringLiteral("%1/%2.pdf").arg(folder, name);
}

QString outputPath(const QString &source)
{
    return outputPath(source, OutputSettings::fromSettings());
}

QString refusalMessage()
{
    return QCoreApplication::translate("OutputNaming", "You can't save watermarked file to original folder with "
                                                       "original name!, please open 'Preference' panel to reset.");
}

Decision decide(const QString &source, const OutputSettings &settings, const ListedSources &listed)
{
    return decide(source, FileIdentity::of(source), FileIdentity::of(outputPath(source, settings)), settings, listed);
}

// output must be the identity of outputPath(source, settings): the path is built again here for
// the decision, and nothing compares the two.
Decision decide(const QString &source, const FileIdentity &sourceIdentity, const FileIdentity &output,
                const OutputSettings &settings, const ListedSources &listed)
{
    Decision decision;
    decision.output = outputPath(source, settings);
    // The identity check also catches settings that look harmless, such as a chosen folder that is
    // the source's own with the name kept.
    if (settings.isRefusedCombination() || output.sameFileAs(sourceIdentity)) {
        decision.verdict = Decision::Refused;
        decision.message = refusalMessage();
        return decision;
    }
    // Writing it would destroy a listed file before (or after) it is stamped.
    const QString named = listed.find(output);
    // find() returns the first listed spelling of the file, which the message then shows; an empty
    // string means no clash.
    if (!named.isEmpty()) {
        decision.verdict = Decision::NamesAnotherSource;
        decision.message = QCoreApplication::translate("OutputNaming", "The output file %1 would replace %2, which is "
                                                                       "in the list of files to watermark.")
                               .arg(decision.output, named);
    }
    return decision;
}

} // namespace OutputNaming
