#pragma once

#include "util/Result.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QSet>
#include <QString>

// What a watched folder has stamped: the contents of its stamped files and of
// the outputs written for them, by SHA-256, so that neither is stamped
// (again), also after a restart, and also when a file comes back under
// another name. Kept in a file per folder in the state folder, a digest a line.
class StampedFiles
{
public:
    // The record of folder (as resolved), as it is on disk now; empty when
    // there is none yet.
    explicit StampedFiles(const QString &folder);

    // "%1/watch/%2.stamped": the state folder and the digest of the folder's path.
    static QString recordPath(const QString &folder);
    static QByteArray digestOf(QByteArrayView bytes);

    bool contains(const QByteArray &digest) const { return m_digests.contains(digest); }
    // Remembers a stamped file and its output, and writes the record at once.
    Done add(const QByteArray &source, const QByteArray &output);

private:
    QString m_path;
    QSet<QByteArray> m_digests;
    QByteArray m_text;
};
