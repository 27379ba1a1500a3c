#pragma once

#include "util/Result.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

// What a watched folder has stamped: the contents of its stamped files and of
// the outputs written for them, by SHA-256, so that neither is stamped
// (again), also after a restart, and also when a file comes back under
// another name; and the next Bates number, so that numbers never repeat.
//
// Kept per folder in the state folder as a journal, a record a line, each
// appended and synced before the call returns: a watch killed at any point
// finds every file it reported. Beside the stamped files, the files being
// stamped now: one whose start is there without its end was being stamped
// when the watch ended without finishing it (a crash, a kill, a power cut),
// and is never stamped again, lest it end the watch once more.
//
// The journal is written anew (compacted) when its dead records outnumber
// the live ones; then a file is forgotten once neither it (under any name it
// was seen with) nor its output is there any more. One watch at a time holds
// a folder's state: open() locks it for as long as the object lives.
class StampedFiles
{
public:
    // What a file's contents are to the folder.
    struct Known
    {
        enum Kind { Output, Stamped, SeenAs } kind;
        // For Stamped, where its output went; empty when it is not known
        // (remembered by an older version).
        QString output;
    };

    ~StampedFiles();
    StampedFiles(const StampedFiles &) = delete;
    StampedFiles &operator=(const StampedFiles &) = delete;

    // The state of folder (as resolved), locked for this watch and read; a
    // state of an older version is taken over. The files a watch was stamping
    // when it last ended become files that stopped it. Fails when another
    // watch holds the folder or the state cannot be read or written.
    static Result<std::unique_ptr<StampedFiles>> open(const QString &folder);

    // "%1/watch/%2.journal": the state folder and the digest of the folder's path.
    static QString recordPath(const QString &folder);
    static QByteArray digestOf(QByteArrayView bytes);

    // What the contents are when the file name comes with them: SeenAs when
    // a stamped file's contents come under a name it was stamped or seen with.
    std::optional<Known> find(const QByteArray &digest, const QString &name) const;
    // Remembers a stamped file under its name and its output.
    Done add(const QString &name, const QByteArray &source, const QString &output, const QByteArray &outputDigest);
    // Remembers another name for a stamped file's contents.
    Done seen(const QString &name, const QByteArray &digest);

    // A file with these contents was being stamped when a watch ended.
    bool stoppedTheWatch(const QByteArray &digest) const { return m_stopped.contains(digest); }
    // The file is about to be stamped.
    Done starting(const QString &name, const QByteArray &digest);
    // The file's stamping ended without an output to remember.
    Done ended(const QByteArray &digest);

    // The first Bates number no file has taken; nothing before any has.
    std::optional<qint64> nextBates() const { return m_nextBates; }
    Done batesTaken(qint64 next);

private:
    struct Entry
    {
        QByteArray output;
        QString outputPath;
        QStringList names;
    };

    StampedFiles(const QString &folder, int lock);
    Done read();
    void apply(const QList<QByteArray> &fields);
    Done migrate();
    Done append(const QByteArray &record);
    Done compactIfDead();
    Done compact();
    bool isLive(const Entry &entry) const;
    QByteArray snapshot() const;

    QString m_folder;
    QString m_path;
    int m_lock = -1;
    int m_journal = -1;
    QHash<QByteArray, Entry> m_entries;      // by the source's digest
    QHash<QByteArray, QByteArray> m_outputs; // output digest to source digest
    QHash<QByteArray, QString> m_stamping;   // digest to name
    QHash<QByteArray, QString> m_stopped;
    std::optional<qint64> m_nextBates;
    qsizetype m_records = 0;
    qsizetype m_otherNames = 0; // the names of entries after their first
};
