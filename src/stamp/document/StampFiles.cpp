/*
 * Builds the paths of one job's scratch files from a folder and a worker number, without creating
 * or opening the files themselves. Copies share ownership of a folder made here, while a folder
 * adopted from elsewhere has no owner.
 */
#include "stamp/document/StampFiles.h"

#include "platform/PrivateTempFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <algorithm>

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
    // QTemporaryDir swaps the X's for random characters and deletes the folder when the last
    // shared owner goes.
    auto folder = std::make_shared<QTemporaryDir>(parent + QStringLiteral("/job-XXXXXX"));
    if (!folder->isValid())
        return refuse(folder->errorString());
    // Read before the move below, which leaves folder null.
    const QString path = folder->path();
    return StampFiles(std::move(folder), path);
}

StampFiles StampFiles::inFolder(const QString &folder)
{
    return StampFiles(nullptr, folder);
}

StampFiles::StampFiles(std::shared_ptr<QTemporaryDir> owned, const QString &folder)
    : m_owned(std::move(owned))
    , m_folder(folder)
{}

QString StampFiles::folder() const
{
    return m_folder;
}

QString StampFiles::filePath(const char *name) const
{
    // Both arguments go in together, so a "%2" inside the folder's name stays as it is.
    return QStringLiteral("%1/%2").arg(m_folder, QLatin1String(name));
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
QString StampFiles::workerFilePath(const char *stem) const
{
    // Worker 0 keeps the plain name; with stem ".brindle", worker 2 gets ".brindle-2.pdf".
    if (m_worker == 0)
        return QStringLiteral("%1/%2.pdf").arg(m_folder, QLatin1String(stem));
    return QStringLiteral("%1/%2-%3.pdf").arg(m_folder, QLatin1String(stem)).arg(m_worker);
}

QString StampFiles::intermediatePath() const
{
    return workerFilePath(".brindle");
}
QString StampFiles::unstampedPath() const
{
    return workerFilePath(".brindleunstamped");
}

StampFiles StampFiles::forWorker(int worker) const
{
    StampFiles files(*this);
    // A negative number becomes 0 and so shares the first worker's files.
    files.m_worker = std::max(0, worker);
    return files;
}
