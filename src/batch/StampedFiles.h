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
//
// Beside it, the files being stamped now, written before each file starts and
// cleared when it ends: a file still there when the record is read again was
// being stamped when the watch ended without its end (a crash, a kill, a
// power cut), and is never stamped again, lest it end the watch once more.
class StampedFiles
{
public:
    // The record of folder (as resolved), as it is on disk now; empty when
    // there is none yet. The files a watch was stamping when it last ended
    // become files that stopped it.
    explicit StampedFiles(const QString &folder);

    // "%1/watch/%2.stamped": the state folder and the digest of the folder's path.
    static QString recordPath(const QString &folder);
    static QByteArray digestOf(QByteArrayView bytes);

    bool contains(const QByteArray &digest) const { return m_digests.contains(digest); }
    // Remembers a stamped file and its output, and writes the record at once.
    Done add(const QByteArray &source, const QByteArray &output);

    // A file with these contents was being stamped when a watch ended.
    bool stoppedTheWatch(const QByteArray &digest) const { return m_stopped.contains(digest); }
    // The file is about to be stamped: written to disk before this returns.
    Done starting(const QByteArray &digest);
    // The file's stamping ended, however it ended.
    Done ended(const QByteArray &digest);

private:
    static QSet<QByteArray> readDigests(const QString &path);
    static QByteArray textOf(const QSet<QByteArray> &digests);

    QString m_path;
    QSet<QByteArray> m_digests;
    QByteArray m_text;
    QString m_stampingPath; // the files being stamped now
    QString m_stoppedPath;  // the files that stopped a watch
    QSet<QByteArray> m_stamping;
    QSet<QByteArray> m_stopped;
};
