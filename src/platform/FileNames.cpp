/*
 * Turns the byte names of directory entries into QStrings fit to show, and remembers those whose
 * QString no longer leads back to the file. entries() passes each name it keeps through
 * readable(), which escapes the parts Qt cannot carry and records them in a set shared by the
 * whole process. isMisnamed() looks a path's parts up in that set, so it knows only names
 * readable() has already met.
 */
#include "platform/FileNames.h"

#include <QFile>
#include <QMutex>
#include <QSet>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace FileNames {
namespace {

QMutex misnamedMutex;
QSet<QString> misnamed;

// The length of the valid UTF-8 sequence at index of bytes; 0 where none
// starts (a stray byte, an overlong form, a surrogate, beyond U+10FFFF).
qsizetype sequenceAt(const QByteArray &bytes, qsizetype index)
{
    // Past the end this gives 0, below every continuation range, so a sequence cut short by the
    // end of the name is refused.
    const auto byte = [&](qsizetype at) {
        return at < bytes.size() ? uchar(bytes.at(at)) : 0;
    };
    const uchar lead = byte(index);
    if (lead < 0x80)
        return 1;
    qsizetype length = 0;
    uchar low = 0x80;
    uchar high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // After E0 a second byte under A0 would be overlong; after ED one over 9F would be a
        // surrogate.
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (byte(index + 1) < low || byte(index + 1) > high)
        return 0;
    for (qsizetype next = 2; next < length; ++next)
        if (byte(index + next) < 0x80 || byte(index + next) > 0xBF)
            return 0;
    return length;
}

QString escaped(const QByteArray &name)
{
    QString shown;
    for (qsizetype index = 0; index < name.size();) {
        if (const qsizetype length = sequenceAt(name, index)) {
            shown += QString::fromUtf8(name.mid(index, length));
            index += length;
        } else {
            // In Latin-1 "résumé" the byte E9 wants a continuation but meets "s", so "\xE9" is
            // written and "s" is read afresh. Escaped bytes are at least 80, so two digits always
            // result.
            shown += QStringLiteral("\\x%1").arg(QString::number(uchar(name.at(index)), 16).toUpper());
            ++index;
        }
    }
    return shown;
}

} // namespace

bool isCarriedThrough(const QByteArray &name)
{
    return QFile::encodeName(QFile::decodeName(name)) == name;
}

QString readable(const QByteArray &name)
{
    if (isCarriedThrough(name))
        return QFile::decodeName(name);
    QStringList parts;
    // Split so that sound parts stay as they are and isMisnamed() can match part by part.
    for (const QByteArray &part : name.split('/')) {
        if (isCarriedThrough(part)) {
            parts.append(QFile::decodeName(part));
            continue;
        }
        parts.append(escaped(part));
        const QMutexLocker locker(&misnamedMutex);
        misnamed.insert(parts.last());
    }
    return parts.join(QLatin1Char('/'));
}

bool isMisnamed(const QString &path)
{
    const QMutexLocker locker(&misnamedMutex);
    if (misnamed.isEmpty())
        return false;
    for (const QString &part : path.split(QLatin1Char('/')))
        if (misnamed.contains(part))
            return true;
    return false;
}

QList<Entry> entries(const QString &folder)
{
    QList<Entry> found;
    DIR *listing = ::opendir(QFile::encodeName(folder).constData());
    if (!listing)
        return found;
    while (const dirent *entry = ::readdir(listing)) {
        const QByteArray name(entry->d_name);
        if (name.startsWith('.'))
            continue;
        struct stat status
        {};
        // Looked up by the raw bytes, so misnamed entries are found too; flag 0 follows links, and
        // a broken one fails here.
        if (::fstatat(::dirfd(listing), entry->d_name, &status, 0) != 0
            || !(S_ISREG(status.st_mode) || S_ISDIR(status.st_mode)))
            continue;
        found.append(Entry{readable(name), S_ISDIR(status.st_mode)});
    }
    ::closedir(listing);
    return found;
}

} // namespace FileNames
