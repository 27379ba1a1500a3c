/*
 * Keeps one folder's digests twice: as a set for lookups, and as text that mirrors the record line
 * by line. The constructor fills both from disk, and a record it cannot read leaves both empty.
 * Each add extends them and writes the whole text anew.
 */
#include "batch/StampedFiles.h"

#include "util/AtomicFile.h"
#include "util/DataPaths.h"
#include "util/RegularFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

StampedFiles::StampedFiles(const QString &folder)
    : m_path(recordPath(folder))
{
    const Result<QByteArray> text = RegularFile::read(m_path);
    if (!text)
        return;
    // The empty piece after the final newline fails the length check too.
    for (const QByteArray &line : text->split('\n')) {
        // A line cut short by a crash of another writer is no digest.
        if (line.size() != 64)
            continue;
        m_digests.insert(line);
        m_text += line + '\n';
    }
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
    // Inserting within the loop means that equal source and output digests add one line, not two.
    for (const QByteArray &digest : {source, output})
        if (!m_digests.contains(digest)) {
            m_digests.insert(digest);
            m_text += digest + '\n';
        }
    QDir().mkpath(QFileInfo(m_path).path());
    return AtomicFile::write(m_path, m_text);
}
