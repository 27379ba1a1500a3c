/*
 * Gives a stamping job a scratch folder of its own and the paths of the files in it. create makes
 * the folder below the process's private one, or answers why it could not. The path methods only
 * build names, so asking for a path creates no file.
 */
#include "stamp/StampFiles.h"

#include "platform/PrivateTempFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

Result<StampFiles> StampFiles::create()
{
    const auto refuse = [](const QString &reason) {
        return failure(Failure::Kind::Unwritable,
                       QCoreApplication::translate("StampFiles", "Cannot create a private folder for scratch files "
                                                                 "in %1: %2")
                           .arg(QDir::tempPath(), reason));
    };
    const QString parent = PrivateTempFolder::path();
    if (parent.isEmpty())
        return refuse(PrivateTempFolder::errorString());
    // QTemporaryDir replaces the X's with unique characters and deletes the folder with its
    // contents when its last owner lets go, so paths handed out are good only until then.
    auto folder = std::make_shared<QTemporaryDir>(parent + QStringLiteral("/job-XXXXXX"));
    if (!folder->isValid())
        return refuse(folder->errorString());
    return StampFiles(std::move(folder));
}

StampFiles::StampFiles(std::shared_ptr<QTemporaryDir> folder)
    : m_folder(std::move(folder))
{}

QString StampFiles::folder() const
{
    return m_folder->path();
}

QString StampFiles::filePath(const char *name) const
{
    // Both values go in with one arg call, so a %2 inside the folder's path is not taken for a
    // placeholder.
    return QStringLiteral("%1/%2").arg(m_folder->path(), QLatin1String(name));
}

QString StampFiles::textStampPath() const
{
    return filePath("tstamp.pdf");
}
QString StampFiles::imageStampPath() const
{
    return filePath("istamp.pdf");
}
QString StampFiles::normalisedInputPath() const
{
    return filePath(".brindlenewinput.pdf");
}
QString StampFiles::intermediatePath() const
{
    return filePath(".brindle.pdf");
}
QString StampFiles::unstampedPath() const
{
    return filePath(".brindleunstamped.pdf");
}
