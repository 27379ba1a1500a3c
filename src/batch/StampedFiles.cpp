#include "batch/StampedFiles.h"

#include "util/AtomicFile.h"
#include "util/DataPaths.h"
#include "util/RegularFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// The record's path with another extension.
QString besideRecord(const QString &record, const QString &extension)
{
    return record.left(record.lastIndexOf(QLatin1Char('.'))) + extension;
}

Done writeRecord(const QString &path, QByteArrayView text)
{
    QDir().mkpath(QFileInfo(path).path());
    return AtomicFile::write(path, text);
}

} // namespace

StampedFiles::StampedFiles(const QString &folder)
    : m_path(recordPath(folder))
    , m_stampingPath(besideRecord(m_path, QStringLiteral(".stamping")))
    , m_stoppedPath(besideRecord(m_path, QStringLiteral(".stopped")))
{
    const Result<QByteArray> text = RegularFile::read(m_path);
    if (text) {
        for (const QByteArray &line : text->split('\n')) {
            // A line cut short by a crash of another writer is no digest.
            if (line.size() != 64)
                continue;
            m_digests.insert(line);
            m_text += line + '\n';
        }
    }
    m_stopped = readDigests(m_stoppedPath);
    const QSet<QByteArray> interrupted = readDigests(m_stampingPath);
    if (interrupted.isEmpty())
        return;
    // Kept as stoppers before the files in progress are forgotten: an end
    // in between leaves them in both, which says the same.
    m_stopped.unite(interrupted);
    if (writeRecord(m_stoppedPath, textOf(m_stopped)))
        QFile::remove(m_stampingPath);
}

QString StampedFiles::recordPath(const QString &folder)
{
    const QByteArray name = QCryptographicHash::hash(QFile::encodeName(folder), QCryptographicHash::Sha256).toHex();
    return QStringLiteral("%1/watch/%2.stamped").arg(DataPaths::stateFolder(), QString::fromLatin1(name.left(32)));
}

QByteArray StampedFiles::digestOf(QByteArrayView bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

Done StampedFiles::add(const QByteArray &source, const QByteArray &output)
{
    for (const QByteArray &digest : {source, output})
        if (!m_digests.contains(digest)) {
            m_digests.insert(digest);
            m_text += digest + '\n';
        }
    return writeRecord(m_path, m_text);
}

Done StampedFiles::starting(const QByteArray &digest)
{
    m_stamping.insert(digest);
    return writeRecord(m_stampingPath, textOf(m_stamping));
}

Done StampedFiles::ended(const QByteArray &digest)
{
    if (!m_stamping.remove(digest))
        return {};
    return writeRecord(m_stampingPath, textOf(m_stamping));
}

QSet<QByteArray> StampedFiles::readDigests(const QString &path)
{
    QSet<QByteArray> digests;
    const Result<QByteArray> text = RegularFile::read(path);
    if (text)
        for (const QByteArray &line : text->split('\n'))
            if (line.size() == 64)
                digests.insert(line);
    return digests;
}

QByteArray StampedFiles::textOf(const QSet<QByteArray> &digests)
{
    QByteArray text;
    for (const QByteArray &digest : digests)
        text += digest + '\n';
    return text;
}
