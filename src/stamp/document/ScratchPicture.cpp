#include "stamp/document/ScratchPicture.h"

#include <algorithm>

namespace {

// What the pool keeps unused at most: a few redraws' worth.
constexpr size_t maximumKeptBytes = size_t(32) * 1024 * 1024;
constexpr size_t maximumKeptBuffers = 12;
// Sizes change a little at every step of a slider drag; rounded up, the
// memory of one step serves the next.
constexpr size_t granule = size_t(256) * 1024;

} // namespace

ScratchPicture &ScratchPicture::pool()
{
    // Never destroyed: a picture dropped at the program's end still has a
    // pool to go back to.
    static ScratchPicture *scratch = new ScratchPicture;
    return *scratch;
}

QImage ScratchPicture::make(QSize size)
{
    if (size.isEmpty())
        return QImage();
    const qsizetype bytesPerLine = qsizetype(size.width()) * 4;
    auto *buffer = new Buffer(pool().take(size_t(bytesPerLine) * size_t(size.height())));
    return QImage(buffer->data.get(), size.width(), size.height(), bytesPerLine, QImage::Format_ARGB32_Premultiplied,
                  &ScratchPicture::giveBack, buffer);
}

void ScratchPicture::giveBack(void *buffer)
{
    const std::unique_ptr<Buffer> returned(static_cast<Buffer *>(buffer));
    pool().keep(std::move(*returned));
}

ScratchPicture::Buffer ScratchPicture::take(size_t bytes)
{
    {
        const QMutexLocker locker(&m_mutex);
        // The smallest kept buffer that is large enough.
        auto best = m_free.end();
        for (auto it = m_free.begin(); it != m_free.end(); ++it)
            if (it->capacity >= bytes && (best == m_free.end() || it->capacity < best->capacity))
                best = it;
        if (best != m_free.end()) {
            Buffer found = std::move(*best);
            m_free.erase(best);
            return found;
        }
    }
    const size_t capacity = (bytes + granule - 1) / granule * granule;
    return Buffer{std::make_unique_for_overwrite<uchar[]>(capacity), capacity};
}

void ScratchPicture::keep(Buffer buffer)
{
    const QMutexLocker locker(&m_mutex);
    m_free.push_back(std::move(buffer));
    // Over the budget, the largest go: they are the rarest to be needed.
    std::sort(m_free.begin(), m_free.end(), [](const Buffer &a, const Buffer &b) { return a.capacity < b.capacity; });
    size_t kept = 0;
    for (const Buffer &b : m_free)
        kept += b.capacity;
    while (!m_free.empty() && (kept > maximumKeptBytes || m_free.size() > maximumKeptBuffers)) {
        kept -= m_free.back().capacity;
        m_free.pop_back();
    }
}
