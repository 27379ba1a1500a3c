/*
 * Keeps a watched folder's state in memory and in a journal from which it can be rebuilt. open()
 * takes the lock, then read() replays the journal or migrate() makes one from older files. Later
 * changes go through append(), which syncs a line to disk and gives its fields to apply(), the
 * same method the replay uses, so memory and disk follow one set of rules. Once superseded lines
 * outweigh the rest, compact() rewrites the journal from snapshot(). For one file the order is
 * starting(), then add() or ended(); a start left open becomes a stop at the next open().
 */
#include "batch/StampedFiles.h"

#include "util/DataPaths.h"
#include "util/RegularFile.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

// The journal's records, one a line, fields parted by spaces, names and
// paths percent-encoded ("-" for none):
//   stamped SOURCE OUTPUT OUTPUT-PATH NAME   a file stamped under NAME
//   seen SOURCE NAME                         a stamped file's contents under another name
//   starting DIGEST NAME                     a file about to be stamped
//   ended DIGEST                             its stamping ended without an output
//   stopped DIGEST NAME                      a file that stopped a watch
//   bates NEXT                               the first Bates number not taken
// A line without its end was cut short by a kill and is dropped.
namespace {

constexpr QByteArrayView header = "brindle-watch-state 1";

QString tr(const char *text)
{
    return QCoreApplication::translate("StampedFiles", text);
}

// Reads errno, so it has to be called before another system call can change it.
QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

QByteArray encoded(const QString &text)
{
    // The dash is percent-encoded too, so a file really named "-" is written "%2D" and not taken
    // for none. Spaces and line ends are encoded as well, which lets a record be split at them: "a
    // b.pdf" becomes "a%20b.pdf".
    return text.isEmpty() ? QByteArray("-") : QFile::encodeName(text).toPercentEncoding(QByteArray(), "-");
}

QString decoded(const QByteArray &field)
{
    return field == "-" ? QString() : QFile::decodeName(QByteArray::fromPercentEncoding(field));
}

// The record's path with another extension.
QString besideRecord(const QString &record, const QString &extension)
{
    return record.left(record.lastIndexOf(QLatin1Char('.'))) + extension;
}

// Lines of 64 characters are taken as SHA-256 digests in hex and others are passed over. A file
// that is missing or cannot be read gives an empty set, not a failure.
QSet<QByteArray> oldDigests(const QString &path)
{
    QSet<QByteArray> digests;
    if (const Result<QByteArray> text = RegularFile::read(path))
        for (const QByteArray &line : text->split('\n'))
            if (line.size() == 64)
                digests.insert(line);
    return digests;
}

Done writeAll(int descriptor, QByteArrayView bytes)
{
    // write() may take only part of the bytes, so each round goes on from where the last one
    // ended; an interrupted call is repeated.
    for (qsizetype written = 0; written < bytes.size();) {
        const ssize_t step = ::write(descriptor, bytes.data() + written, size_t(bytes.size() - written));
        if (step < 0 && errno == EINTR)
            continue;
        if (step <= 0)
            return failure(Failure::Kind::Unwritable, systemError());
        written += step;
    }
    return {};
}

} // namespace

// Takes over the lock's descriptor, which the destructor closes.
StampedFiles::StampedFiles(const QString &folder, int lock)
    : m_folder(folder)
    , m_path(recordPath(folder))
    , m_lock(lock)
{}

StampedFiles::~StampedFiles()
{
    if (m_journal >= 0)
        ::close(m_journal);
    // Closing the lock's descriptor releases it; so does the end of the process.
    if (m_lock >= 0)
        ::close(m_lock);
}

Result<std::unique_ptr<StampedFiles>> StampedFiles::open(const QString &folder)
{
    const QString path = recordPath(folder);
    // Opening with O_CREAT makes the file but not its folders. A failure here shows up as the lock
    // file failing to open.
    QDir().mkpath(QFileInfo(path).path());
    const auto refuse = [&](const QString &why) {
        return failure(Failure::Kind::Unwritable,
                       tr("what %1 has stamped cannot be kept in %2: %3").arg(folder, path, why));
    };
    // The lock has a file of its own: compacting replaces the journal.
    const int lock = ::open(QFile::encodeName(besideRecord(path, QStringLiteral(".lock"))).constData(),
                            O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lock < 0)
        return refuse(systemError());
    // Does not wait for another holder: a lock held elsewhere gives EWOULDBLOCK at once, told
    // apart below from real errors.
    if (::flock(lock, LOCK_EX | LOCK_NB) != 0) {
        // Kept because close() may overwrite errno, and put back for systemError() to read.
        const int error = errno;
        ::close(lock);
        if (error == EWOULDBLOCK)
            return failure(Failure::Kind::Conflict, tr("%1 is watched by another watch already").arg(folder));
        errno = error;
        return refuse(systemError());
    }
    // The object owns the lock from here on, so a return with a failure below releases it through
    // the destructor.
    std::unique_ptr<StampedFiles> files(new StampedFiles(folder, lock));
    // An existing journal wins over older files: a migration killed after its journal was in
    // place, but before the old files were removed, is not done again.
    const bool fresh = !QFileInfo::exists(path);
    Done opened =
        fresh && QFileInfo::exists(besideRecord(path, QStringLiteral(".stamped"))) ? files->migrate() : files->read();
    if (opened)
        opened = files->compactIfDead();
    if (!opened)
        return refuse(opened.reason());
    return files;
}

QString StampedFiles::recordPath(const QString &folder)
{
    // The path is hashed as given, so two spellings of one folder would have two records and two
    // locks. Of the 64 hex digits the name uses the first 32.
    const QByteArray name = QCryptographicHash::hash(QFile::encodeName(folder), QCryptographicHash::Sha256).toHex();
    return QStringLiteral("%1/watch/%2.journal").arg(DataPaths::stateFolder(), QString::fromLatin1(name.left(32)));
}

QByteArray StampedFiles::digestOf(QByteArrayView bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

// Opens the journal, creating it if need be, and replays its whole lines in order. Stampings
// without an end are then recorded as stopped.
Done StampedFiles::read()
{
    m_journal = ::open(QFile::encodeName(m_path).constData(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (m_journal < 0)
        return failure(Failure::Kind::Unreadable, systemError());
    const Result<QByteArray> text = RegularFile::read(m_path);
    if (!text)
        return text;
    // A new journal gets its header line, and there is nothing to replay.
    if (text->isEmpty())
        return writeAll(m_journal, QByteArray(header.toByteArray() + '\n'));
    // A record cut short would run into the next one appended.
    const qsizetype whole = text->lastIndexOf('\n') + 1;
    // whole is the length up to and including the last line end. With "ended X\nsta" it is 8, and
    // the three bytes after it are cut off. Without any line end it is 0.
    if (whole < text->size() && ::ftruncate(m_journal, whole) != 0)
        return failure(Failure::Kind::Unwritable, systemError());
    for (const QByteArray &line : text->left(whole).split('\n')) {
        if (line.isEmpty() || line == header)
            continue;
        apply(line.split(' '));
    }
    // The files a watch was stamping when it ended without their end.
    for (auto file = m_stamping.cbegin(); file != m_stamping.cend(); ++file)
        if (Done kept = append("stopped " + file.key() + ' ' + encoded(file.value())); !kept)
            return kept;
    // Cleared only after the loop: neither applying a "stopped" record nor a compaction within
    // append() changes m_stamping, so the iterator stays valid. A kill during the loop leaves the
    // "starting" records for the next open() to find.
    m_stamping.clear();
    return {};
}

// Changes memory only, for a line just replayed or just synced. A record of an unknown kind or
// with a wrong number of fields changes nothing but the count.
void StampedFiles::apply(const QList<QByteArray> &fields)
{
    // Counted whatever the record does, so that one without effect weighs as dead in
    // compactIfDead().
    ++m_records;
    const QByteArray &kind = fields.first();
    const auto field = [&](int index) {
        return fields.value(index);
    };
    if (kind == "stamped" && fields.size() == 5) {
        // Creates the entry or updates the one there: contents stamped again get the new output,
        // while their names add up.
        Entry &entry = m_entries[field(1)];
        entry.output = field(2) == "-" ? QByteArray() : field(2);
        entry.outputPath = decoded(field(3));
        if (const QString name = decoded(field(4)); !name.isEmpty() && !entry.names.contains(name))
            entry.names.append(name);
        if (!entry.output.isEmpty())
            m_outputs.insert(entry.output, field(1));
        // A "stamped" record also closes the open start, so add() needs no ended() after it.
        m_stamping.remove(field(1));
    } else if (kind == "seen" && fields.size() == 3) {
        // Names are kept only for contents with an entry, so a "seen" line has to follow the
        // "stamped" line of its digest.
        const auto entry = m_entries.find(field(1));
        if (const QString name = decoded(field(2)); entry != m_entries.end() && !entry->names.contains(name)) {
            entry->names.append(name);
            // A further name takes a "seen" line of its own in a snapshot, so it counts as a live
            // record.
            ++m_otherNames;
        }
    } else if (kind == "starting" && fields.size() == 3) {
        m_stamping.insert(field(1), decoded(field(2)));
    } else if (kind == "ended" && fields.size() == 2) {
        m_stamping.remove(field(1));
    } else if (kind == "stopped" && fields.size() == 3) {
        m_stopped.insert(field(1), decoded(field(2)));
    } else if (kind == "bates" && fields.size() == 2) {
        bool ok = false;
        const qint64 next = field(1).toLongLong(&ok);
        // The highest number wins, so a repeated or lower record cannot hand out numbers again:
        // 120 and then 100 leaves 120.
        if (ok)
            m_nextBates = std::max(next, m_nextBates.value_or(next));
    }
}

// The record of an older version: the digests of stamped files and their
// outputs, a line each, and beside it those being stamped and those that
// stopped a watch. Kept are the digests of the files in the folder now.
Done StampedFiles::migrate()
{
    const QString stampedPath = besideRecord(m_path, QStringLiteral(".stamped"));
    const QString stampingPath = besideRecord(m_path, QStringLiteral(".stamping"));
    const QString stoppedPath = besideRecord(m_path, QStringLiteral(".stopped"));
    const QSet<QByteArray> stamped = oldDigests(stampedPath);
    // Files that were being stamped when the older watch ended count as having stopped it, as they
    // do in read().
    const QSet<QByteArray> stopped = oldDigests(stoppedPath) + oldDigests(stampingPath);
    const QDir dir(m_folder);
    for (const QString &name : dir.entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name)) {
        const Result<QByteArray> bytes = RegularFile::read(dir.filePath(name));
        if (!bytes)
            continue;
        const QByteArray digest = digestOf(*bytes);
        // Several files with the same contents share one entry, each adding its name. Having been
        // stamped takes precedence over having stopped a watch.
        if (stamped.contains(digest))
            m_entries[digest].names.append(name);
        else if (stopped.contains(digest))
            m_stopped.insert(digest, name);
    }
    // The old files are removed only once the journal is in place. After a failure they are still
    // there for another try.
    if (Done written = compact(); !written)
        return written;
    for (const QString &old : {stampedPath, stampingPath, stoppedPath})
        QFile::remove(old);
    return {};
}

std::optional<StampedFiles::Known> StampedFiles::find(const QByteArray &digest, const QString &name) const
{
    // Sources are looked up before outputs, so contents known as both count as a stamped file.
    if (const auto entry = m_entries.constFind(digest); entry != m_entries.cend())
        return Known{entry->names.contains(name) ? Known::SeenAs : Known::Stamped, entry->outputPath};
    if (m_outputs.contains(digest))
        return Known{Known::Output, QString()};
    return std::nullopt;
}

Done StampedFiles::add(const QString &name, const QByteArray &source, const QString &output,
                       const QByteArray &outputDigest)
{
    return append("stamped " + source + ' ' + outputDigest + ' ' + encoded(output) + ' ' + encoded(name));
}

Done StampedFiles::seen(const QString &name, const QByteArray &digest)
{
    // Nothing is written for contents without an entry or for a name already known, so repeated
    // calls do not grow the journal.
    if (!m_entries.contains(digest) || m_entries.value(digest).names.contains(name))
        return {};
    return append("seen " + digest + ' ' + encoded(name));
}

Done StampedFiles::starting(const QString &name, const QByteArray &digest)
{
    return append("starting " + digest + ' ' + encoded(name));
}

Done StampedFiles::ended(const QByteArray &digest)
{
    // Without an open start there is nothing to end, as after add(), whose record has closed it
    // already.
    if (!m_stamping.contains(digest))
        return {};
    return append("ended " + digest);
}

Done StampedFiles::batesTaken(qint64 next)
{
    // Numbers at or below those already taken need no record.
    if (m_nextBates && *m_nextBates >= next)
        return {};
    return append("bates " + QByteArray::number(next));
}

// Applied once it is on disk: what the watch knows is what the state holds.
Done StampedFiles::append(const QByteArray &record)
{
    if (Done written = writeAll(m_journal, QByteArray(record + '\n')); !written)
        return written;
    // fdatasync() also brings the file's new length to disk, without which the record could not be
    // read back.
    if (::fdatasync(m_journal) != 0)
        return failure(Failure::Kind::Unwritable, systemError());
    apply(record.split(' '));
    return compactIfDead();
}

// What a snapshot would hold against what the journal holds.
Done StampedFiles::compactIfDead()
{
    const qsizetype live =
        m_entries.size() + m_otherNames + m_stamping.size() + m_stopped.size() + (m_nextBates ? 1 : 0);
    // The dead records have to outnumber the live ones: 5 records with 2 live are rewritten (3
    // against 2), 4 with 2 are not. A rewrite brings the two counts level, so the next one waits
    // for new dead records.
    return m_records - live > live ? compact() : Done();
}

// One name still in the folder is enough, or else the output. Only existence is checked, so a name
// that now holds other contents still keeps the entry.
bool StampedFiles::isLive(const Entry &entry) const
{
    const QDir dir(m_folder);
    for (const QString &name : entry.names)
        if (QFileInfo::exists(dir.filePath(name)))
            return true;
    return !entry.outputPath.isEmpty() && QFileInfo::exists(entry.outputPath);
}

QByteArray StampedFiles::snapshot() const
{
    QByteArray text = header.toByteArray() + '\n';
    for (auto entry = m_entries.cbegin(); entry != m_entries.cend(); ++entry) {
        text += "stamped " + entry.key() + ' ' + (entry->output.isEmpty() ? QByteArray("-") : entry->output) + ' '
                + encoded(entry->outputPath) + ' ' + encoded(entry->names.value(0)) + '\n';
        // The first name is in the "stamped" line; the others follow it, because apply() ignores a
        // "seen" line that comes before its entry.
        for (qsizetype i = 1; i < entry->names.size(); ++i)
            text += "seen " + entry.key() + ' ' + encoded(entry->names.at(i)) + '\n';
    }
    for (auto file = m_stopped.cbegin(); file != m_stopped.cend(); ++file)
        text += "stopped " + file.key() + ' ' + encoded(file.value()) + '\n';
    // Open starts are carried over, so a kill after compacting still shows which files were being
    // stamped.
    for (auto file = m_stamping.cbegin(); file != m_stamping.cend(); ++file)
        text += "starting " + file.key() + ' ' + encoded(file.value()) + '\n';
    if (m_nextBates)
        text += "bates " + QByteArray::number(*m_nextBates) + '\n';
    return text;
}

// The live records into a new file that takes the journal's place whole: a
// kill at any point leaves the old journal or the new one.
Done StampedFiles::compact()
{
    const QDir dir(m_folder);
    for (auto entry = m_entries.begin(); entry != m_entries.end();) {
        if (isLive(*entry)) {
            ++entry;
            continue;
        }
        // The output's digest goes with its entry, or find() would go on reporting a forgotten
        // file's output.
        m_outputs.remove(entry->output);
        entry = m_entries.erase(entry);
    }
    for (auto file = m_stopped.begin(); file != m_stopped.end();)
        file = QFileInfo::exists(dir.filePath(file.value())) ? std::next(file) : m_stopped.erase(file);
    const QByteArray text = snapshot();
    const QString temporary = m_path + QStringLiteral(".new");
    const QByteArray temporaryName = QFile::encodeName(temporary);
    // O_TRUNC empties what a compaction killed earlier may have left under this name.
    const int descriptor = ::open(temporaryName.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (descriptor < 0)
        return failure(Failure::Kind::Unwritable, systemError());
    Done written = writeAll(descriptor, text);
    // Synced before the rename: otherwise a power cut could leave the journal's name on a file
    // whose contents never reached the disk.
    if (written && ::fsync(descriptor) != 0)
        written = failure(Failure::Kind::Unwritable, systemError());
    ::close(descriptor);
    if (written && ::rename(temporaryName.constData(), QFile::encodeName(m_path).constData()) != 0)
        written = failure(Failure::Kind::Unwritable, systemError());
    if (!written) {
        ::unlink(temporaryName.constData());
        return written;
    }
    // The rename itself is on disk once the folder is.
    if (const int folder =
            ::open(QFile::encodeName(QFileInfo(m_path).path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    // The old descriptor still refers to the replaced file, and records appended there would be
    // lost with it.
    if (m_journal >= 0)
        ::close(m_journal);
    m_journal = ::open(QFile::encodeName(m_path).constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (m_journal < 0)
        return failure(Failure::Kind::Unwritable, systemError());
    // Every line but the header is a record.
    m_records = text.count('\n') - 1;
    // The leading line end makes this match only at the start of a line; the header comes first,
    // so each record has one before it.
    m_otherNames = text.count("\nseen ");
    return {};
}
