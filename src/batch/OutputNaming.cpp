#include "batch/OutputNaming.h"

#include "platform/UserDefaults.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>

OutputSettings OutputSettings::fromDefaults()
{
    const UserDefaults &defaults = UserDefaults::standard();
    return OutputSettings{
        defaults.integerForKey(Preference::radioOutputFolder), defaults.stringForKey(Preference::outputFolderPath),
        defaults.integerForKey(Preference::radioOutputName), defaults.stringForKey(Preference::outputFileNameSuffix)};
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

// Links and "." or ".." followed as far as the path exists, so that a file
// that is still to be written compares with one that exists.
QString resolvedPath(const QString &path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    if (!canonical.isEmpty())
        return canonical;
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return QDir::cleanPath((folder.isEmpty() ? info.absolutePath() : folder) + QLatin1Char('/') + info.fileName());
}

// What a path names: an existing file by its inode, which also catches
// hard links and links anywhere on the way; a missing one by its resolved path.
struct FileIdentity
{
    explicit FileIdentity(const QString &path)
    {
        struct stat status
        {};
        exists = ::stat(QFile::encodeName(path).constData(), &status) == 0;
        if (exists) {
            device = status.st_dev;
            inode = status.st_ino;
        } else {
            resolved = resolvedPath(path);
        }
    }

    bool operator==(const FileIdentity &other) const
    {
        if (exists != other.exists)
            return false;
        return exists ? device == other.device && inode == other.inode : resolved == other.resolved;
    }

    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    QString resolved;
};

} // namespace

QString outputFilePathName(const QString &source, const OutputSettings &settings)
{
    // The other folder is used exactly as stored: a trailing slash gives a
    // double slash, which still names a file in that folder.
    const QString folder = settings.radioOutputFolder == 1 ? QFileInfo(source).path() : settings.outputFolderPath;
    QString name = nameWithoutExtension(source);
    if (settings.radioOutputName != 1)
        name += settings.suffix;
    return QStringLiteral("%1/%2.pdf").arg(folder, name);
}

QString outputFilePathName(const QString &source)
{
    return outputFilePathName(source, OutputSettings::fromDefaults());
}

QString refusalMessage()
{
    return QCoreApplication::translate("OutputNaming", "You can't save watermarked file to original folder with "
                                                       "original name!, please open 'Preference' panel to reset.");
}

Decision decide(const QString &source, const OutputSettings &settings, const QStringList &listedSources)
{
    Decision decision;
    decision.output = outputFilePathName(source, settings);
    const FileIdentity output(decision.output);
    if (settings.isRefusedCombination() || output == FileIdentity(source)) {
        decision.verdict = Decision::Refused;
        decision.message = refusalMessage();
        return decision;
    }
    // Writing it would destroy a listed file before (or after) it is stamped.
    for (const QString &listed : listedSources) {
        if (output == FileIdentity(listed)) {
            decision.verdict = Decision::NamesAnotherSource;
            decision.message =
                QCoreApplication::translate("OutputNaming", "The output file %1 would replace %2, which is in the "
                                                            "list of files to watermark.")
                    .arg(decision.output, listed);
            return decision;
        }
    }
    return decision;
}

} // namespace OutputNaming
