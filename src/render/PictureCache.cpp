/*
 * Looks a picture up by path and drawn size, and decodes it only when no entry with a matching
 * file stamp exists. The lock covers the list alone, so load() stamps the file before and after
 * decoding and passes the result to keep() only if both agree. keep() then trims the list from its
 * least recently used end.
 */
#include "render/PictureCache.h"

#include "platform/ImageLoader.h"

#include <QFile>
#include <sys/stat.h>

PictureCache::PictureCache(int maximumPictures, qint64 maximumBytes)
    : m_maximumPictures(maximumPictures)
    , m_maximumBytes(maximumBytes)
{}

PictureCache &PictureCache::shared()
{
    // Two 12-megapixel photos whole, or many more at the sizes the editor's
    // and the result preview's pages draw them.
    static PictureCache cache(8, qint64(128) * 1024 * 1024);
    return cache;
}

bool PictureCache::stampOf(const QString &path, Stamp &stamp)
{
    struct stat status
    {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0 || !S_ISREG(status.st_mode))
        return false;
    stamp.device = status.st_dev;
    stamp.inode = status.st_ino;
    stamp.size = status.st_size;
    stamp.modifiedNs = qint64(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
    return true;
}

Result<QImage> PictureCache::load(const QString &path, QSize drawnSize)
{
    Stamp before;
    // A path that is missing or no regular file skips the cache both ways, so its failure is not
    // remembered.
    const bool known = stampOf(path, before);
    if (known) {
        const QMutexLocker locker(&m_mutex);
        for (auto entry = m_entries.begin(); entry != m_entries.end(); ++entry)
            if (entry->path == path && entry->drawnSize == drawnSize) {
                if (entry->stamp != before) {
                    m_entries.erase(entry);
                    break;
                }
                // Splicing relinks the node, so entry stays valid for the return.
                m_entries.splice(m_entries.begin(), m_entries, entry);
                return entry->picture;
            }
    }
    // Decoded without the lock: another caller need not wait for it.
    Result<QImage> picture = drawnSize.isValid() ? ImageLoader::loadScaled(path, drawnSize) : ImageLoader::load(path);
    Stamp after;
    // A file changed while it was read may be either version: not kept.
    if (known && stampOf(path, after) && after == before)
        keep(Entry{path, drawnSize, before, picture});
    return picture;
}

void PictureCache::keep(Entry entry)
{
    // Past this check the new entry fits by itself, so the trimming below cannot drop it.
    if (entry.bytes() > m_maximumBytes || m_maximumPictures <= 0)
        return;
    const QMutexLocker locker(&m_mutex);
    // Another thread may have stored the same key during the unlocked decode.
    std::erase_if(m_entries,
                  [&](const Entry &kept) { return kept.path == entry.path && kept.drawnSize == entry.drawnSize; });
    m_entries.push_front(std::move(entry));
    qint64 total = 0;
    int count = 0;
    for (auto kept = m_entries.begin(); kept != m_entries.end();) {
        total += kept->bytes();
        ++count;
        // An entry that does not fit is passed over, not the end: with 128 MB, sizes 60, 60, 40, 5
        // keep all but the 40.
        if (count > m_maximumPictures || total > m_maximumBytes) {
            total -= kept->bytes();
            --count;
            kept = m_entries.erase(kept);
        } else {
            ++kept;
        }
    }
}
