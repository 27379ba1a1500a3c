#pragma once

#include <QImage>
#include <QMutex>
#include <QSize>
#include <cstddef>
#include <memory>
#include <vector>

// Pictures for work within one drawing (a shadow, a tile, a row of tiles),
// whose memory is kept for the next drawing. The editor's preview makes and
// drops megabytes of them at every redraw, and memory fresh from the system
// costs a page fault every 4 KB, which took a third of a redraw's time.
class ScratchPicture
{
public:
    // A premultiplied ARGB picture of size, its pixels undefined. Its memory
    // goes back for reuse when the last copy of the picture is gone.
    static QImage make(QSize size);

private:
    struct Buffer
    {
        std::unique_ptr<uchar[]> data;
        size_t capacity = 0;
    };

    static ScratchPicture &pool();
    static void giveBack(void *buffer);

    Buffer take(size_t bytes);
    void keep(Buffer buffer);

    QMutex m_mutex;
    std::vector<Buffer> m_free;
};
