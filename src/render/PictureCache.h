#pragma once

#include "util/Result.h"

#include <QImage>
#include <QMutex>
#include <QSize>
#include <QString>
#include <list>
#include <sys/types.h>

// Pictures kept decoded while their files stay as they are. The editor's
// preview redraws at every step of a slider drag, and a camera's photo takes
// longer to decode than a frame lasts. A file counts as unchanged while its
// path, inode, size and modification time are; any change decodes it again,
// so a preview always shows what is on disk. Each is kept at the size it is
// drawn at, and so is why a file cannot be read. A few pictures at most,
// within a memory budget: a picture larger than the budget is decoded every
// time.
class PictureCache
{
public:
    PictureCache(int maximumPictures, qint64 maximumBytes);

    // The one the previews draw from.
    static PictureCache &shared();

    // The picture in path, as ImageLoader::loadScaled reads it for
    // drawnSize (an invalid one: whole).
    Result<QImage> load(const QString &path, QSize drawnSize = QSize());

private:
    struct Stamp
    {
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        qint64 modifiedNs = 0;
        bool operator==(const Stamp &) const = default;
    };
    struct Entry
    {
        QString path;
        QSize drawnSize;
        Stamp stamp;
        Result<QImage> picture;
        qint64 bytes() const { return picture ? picture->sizeInBytes() : 0; }
    };

    static bool stampOf(const QString &path, Stamp &stamp);
    void keep(Entry entry);

    const int m_maximumPictures;
    const qint64 m_maximumBytes;
    QMutex m_mutex;
    std::list<Entry> m_entries; // the most recently used first
};
