#include "stamp/document/StampCache.h"

#include "model/ValueConversion.h"
#include "platform/FontsIdentity.h"
#include "platform/PropertyList.h"
#include "util/DataPaths.h"
#include "util/ScratchFile.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <qpdf/QPDF.hh>

namespace {

// "BSTC", and the form of an entry: another form is a foreign entry.
constexpr quint32 entryMagic = 0x42535443;
constexpr quint32 entryForm = 1;
constexpr int digestSize = 32;
// Far larger than any stamp document; a larger file is no entry.
constexpr qint64 maximumEntryBytes = StampCache::maximumBytes;

QByteArray digest(QByteArrayView bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Blake2b_256);
}

// This build of the program: its version, the libraries that draw and
// write, and the executable itself, so that a program built anew draws anew.
QByteArray buildIdentity()
{
    return QByteArrayLiteral(BRINDLE_VERSION) + ' ' + qVersion() + ' ' + QPDF::QPDFVersion().c_str() + ' '
           + FontsIdentity::fileIdentity(QStringLiteral("/proc/self/exe"));
}

} // namespace

StampCache::StampCache(const QString &folder)
    : m_folder(folder)
{}

QString StampCache::defaultFolder()
{
    return DataPaths::cacheFolder() + QStringLiteral("/stamps");
}

QByteArray StampCache::keyFor(const TemplateValues &values, const QByteArray &fontsIdentity)
{
    QCryptographicHash key(QCryptographicHash::Blake2b_256);
    key.addData(buildIdentity());
    key.addData(PropertyList::toData(QVariant::fromValue(values.toDictionary()), PropertyList::Format::Binary));
    if (const QString picture = ValueConversion::stringValue(values.picturePath); !picture.isEmpty())
        key.addData(FontsIdentity::fileIdentity(picture));
    if (!ValueConversion::stringValue(values.text).isEmpty())
        key.addData(fontsIdentity.isEmpty() ? FontsIdentity::fingerprint() : fontsIdentity);
    return key.result().toHex();
}

QString StampCache::entryPath(const QByteArray &key) const
{
    return QStringLiteral("%1/%2.stamp").arg(m_folder, QString::fromLatin1(key));
}

std::optional<StampCache::Entry> StampCache::find(const QByteArray &key) const
{
    // brindle-cli looks before it chooses its application, the job again
    // after: what it saw first is what it uses, even should another process
    // drop the entry in between. Found by its whole key, it is never wrong.
    static QMutex lastMutex;
    static std::optional<std::pair<QByteArray, Entry>> last;
    const QString path = entryPath(key);
    {
        QMutexLocker locker(&lastMutex);
        if (last && last->first == path.toUtf8())
            return last->second;
    }
    std::optional<Entry> entry = read(path, key);
    if (entry) {
        QMutexLocker locker(&lastMutex);
        last.emplace(path.toUtf8(), *entry);
    }
    return entry;
}

std::optional<StampCache::Entry> StampCache::read(const QString &path, const QByteArray &key)
{
    // A link in the folder is no entry of ours.
    if (QFileInfo(path).isSymLink())
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > maximumEntryBytes)
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    if (bytes.size() < digestSize)
        return std::nullopt;
    const QByteArrayView payload = QByteArrayView(bytes).first(bytes.size() - digestSize);
    if (digest(payload) != QByteArrayView(bytes).last(digestSize))
        return std::nullopt;
    QDataStream stream(payload.toByteArray());
    stream.setVersion(QDataStream::Qt_6_4);
    quint32 magic = 0;
    quint32 form = 0;
    QByteArray storedKey;
    Entry entry;
    stream >> magic >> form >> storedKey >> entry.textStamp >> entry.pictureStamp >> entry.textBox >> entry.textArea;
    if (stream.status() != QDataStream::Ok || !stream.atEnd() || magic != entryMagic || form != entryForm
        || storedKey != key)
        return std::nullopt;
    // The entry used last is dropped last.
    file.setFileTime(QDateTime::currentDateTimeUtc(), QFileDevice::FileModificationTime);
    return entry;
}

void StampCache::store(const QByteArray &key, const Entry &entry) const
{
    QByteArray bytes;
    {
        QDataStream stream(&bytes, QIODevice::WriteOnly);
        stream.setVersion(QDataStream::Qt_6_4);
        stream << entryMagic << entryForm << key << entry.textStamp << entry.pictureStamp << entry.textBox
               << entry.textArea;
    }
    bytes += digest(bytes);
    if (bytes.size() > maximumEntryBytes || !QDir().mkpath(m_folder))
        return;
    // The folder is the user's alone: what it holds decides what is stamped.
    QFile::setPermissions(m_folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (ScratchFile::write(entryPath(key), bytes))
        dropOldest();
}

void StampCache::dropOldest() const
{
    const QFileInfoList entries =
        QDir(m_folder).entryInfoList({QStringLiteral("*.stamp")}, QDir::Files | QDir::NoSymLinks, QDir::Time);
    qint64 kept = 0;
    for (const QFileInfo &entry : entries) {
        kept += entry.size();
        if (kept > maximumBytes)
            QFile::remove(entry.filePath());
    }
}
