#include "stamp/document/StampCache.h"

#include "model/ValueConversion.h"
#include "util/AtomicFile.h"
#include "util/RegularFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

// A record is a few kilobytes; anything larger is no record to key.
constexpr qint64 largestRecord = 16 * 1024 * 1024;
// Entries beyond these, the oldest first, are removed.
constexpr int keptEntries = 32;

// What identifies a file's content without reading it: its path, size,
// change time and inode.
void addFileIdentity(QCryptographicHash &hash, const QString &path)
{
    struct stat info = {};
    hash.addData(QFile::encodeName(path));
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) {
        hash.addData("missing");
        return;
    }
    hash.addData(QByteArray(
        QByteArray::number(qlonglong(info.st_size)) + ' ' + QByteArray::number(qlonglong(info.st_ino)) + ' '
        + QByteArray::number(qlonglong(info.st_mtim.tv_sec)) + '.' + QByteArray::number(qlonglong(info.st_mtim.tv_nsec))
        + ' ' + QByteArray::number(qlonglong(info.st_ctim.tv_sec)) + '.'
        + QByteArray::number(qlonglong(info.st_ctim.tv_nsec))));
}

// The installed fonts and fontconfig's settings as far as they show in the
// folders that hold them: installing or removing a font changes its
// folder's time, editing a setting its file's.
void addFontEnvironment(QCryptographicHash &hash)
{
    const QString home = QDir::homePath();
    QStringList roots{QStringLiteral("/usr/share/fonts"), QStringLiteral("/usr/local/share/fonts"),
                      QStringLiteral("/etc/fonts"), home + QStringLiteral("/.fonts")};
    for (const QString &data : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
        roots.append(data + QStringLiteral("/fonts"));
    roots.append(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                 + QStringLiteral("/fontconfig"));
    for (const char *variable : {"FONTCONFIG_FILE", "FONTCONFIG_PATH", "FONTCONFIG_SYSROOT"}) {
        const QByteArray value = qgetenv(variable);
        hash.addData(QByteArray(QByteArray(variable) + '=' + value));
        if (!value.isEmpty())
            roots.append(QFile::decodeName(value));
    }
    roots.removeDuplicates();
    for (const QString &root : std::as_const(roots)) {
        addFileIdentity(hash, root);
        QDirIterator entries(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                             QDirIterator::Subdirectories);
        QStringList paths;
        while (entries.hasNext()) {
            const QString path = entries.next();
            // Folders and settings; a font file changes its folder.
            if (entries.fileInfo().isDir() || path.endsWith(QLatin1String(".conf")))
                paths.append(path);
        }
        paths.sort();
        for (const QString &path : std::as_const(paths))
            addFileIdentity(hash, path);
    }
}

QString entryPath(const QByteArray &key)
{
    return StampCache::folder() + QLatin1Char('/') + QString::fromLatin1(key);
}

// The kept text box of an entry; its file is written last, so an entry
// without it is not complete.
std::optional<QSizeF> measuredBox(const QString &entry)
{
    const Result<QByteArray> layout = RegularFile::read(entry + QStringLiteral("/layout"), 1024);
    if (!layout)
        return std::nullopt;
    const QList<QByteArray> numbers = layout->trimmed().split(' ');
    bool wide = false;
    bool high = false;
    const QSizeF box(numbers.value(0).toDouble(&wide), numbers.value(1).toDouble(&high));
    if (numbers.size() != 2 || !wide || !high)
        return std::nullopt;
    return box;
}

void prune()
{
    QDir cache(StampCache::folder());
    QFileInfoList entries = cache.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Time);
    for (qsizetype i = keptEntries; i < entries.size(); ++i)
        QDir(entries.at(i).filePath()).removeRecursively();
}

} // namespace

QString StampCache::folder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/Brindle/stamps");
}

QByteArray StampCache::keyFor(const QString &recordPath, const TemplateValues &values)
{
    const Result<QByteArray> record = RegularFile::read(recordPath, largestRecord);
    if (!record)
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // The program that draws (any build of it), the Qt that draws with.
    hash.addData("brindle stamp documents 1\n");
    addFileIdentity(hash, QStringLiteral("/proc/self/exe"));
    hash.addData(qVersion());
    hash.addData(*record);
    // The text as this job draws it: a date in it changes daily.
    hash.addData(ValueConversion::stringValue(values.text).toUtf8());
    const QString picture = ValueConversion::stringValue(values.picturePath);
    if (!picture.isEmpty())
        addFileIdentity(hash, picture);
    if (!ValueConversion::stringValue(values.text).isEmpty())
        addFontEnvironment(hash);
    return hash.result().toHex();
}

bool StampCache::contains(const QByteArray &key)
{
    return !key.isEmpty() && measuredBox(entryPath(key)).has_value();
}

std::optional<QSizeF> StampCache::restore(const QByteArray &key, const StampFiles &files)
{
    if (key.isEmpty())
        return std::nullopt;
    const QString entry = entryPath(key);
    const std::optional<QSizeF> box = measuredBox(entry);
    if (!box)
        return std::nullopt;
    for (const auto &[name, target] : {std::pair{QStringLiteral("tstamp.pdf"), files.textStampPath()},
                                       std::pair{QStringLiteral("istamp.pdf"), files.imageStampPath()}}) {
        const QString kept = entry + QLatin1Char('/') + name;
        if (!QFileInfo::exists(kept))
            continue;
        const Result<QByteArray> bytes = RegularFile::read(kept, largestRecord * 16);
        if (!bytes || !AtomicFile::write(target, *bytes)) {
            QFile::remove(files.textStampPath());
            QFile::remove(files.imageStampPath());
            return std::nullopt;
        }
    }
    // Used now: the last to go when the cache is pruned.
    ::utimensat(AT_FDCWD, QFile::encodeName(entry).constData(), nullptr, 0);
    return box;
}

void StampCache::store(const QByteArray &key, const StampFiles &files, const DecodedTemplate &stamp)
{
    // A substitute's warning is given at every job; a failed font makes no stamp.
    if (key.isEmpty() || stamp.text().fontSubstituted || !stamp.text().fontFailure.isEmpty())
        return;
    if (!QDir().mkpath(folder()))
        return;
    QFile::setPermissions(QFileInfo(folder()).path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Made whole in a folder of its own, then renamed into place: another
    // job storing the same key at the same time loses nothing.
    QTemporaryDir made(folder() + QStringLiteral("/.new-XXXXXX"));
    if (!made.isValid())
        return;
    for (const auto &[name, source] : {std::pair{QStringLiteral("tstamp.pdf"), files.textStampPath()},
                                       std::pair{QStringLiteral("istamp.pdf"), files.imageStampPath()}})
        if (QFileInfo::exists(source) && !QFile::copy(source, made.filePath(name)))
            return;
    const QSizeF box = stamp.text().box();
    const QByteArray layout =
        QByteArray::number(box.width(), 'g', 17) + ' ' + QByteArray::number(box.height(), 'g', 17) + '\n';
    if (!AtomicFile::write(made.filePath(QStringLiteral("layout")), layout))
        return;
    if (QDir().rename(made.path(), entryPath(key)))
        made.setAutoRemove(false);
    prune();
}
