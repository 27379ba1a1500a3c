/*
 * Serves qpdf's reads, line searches and seeks from one logical position, m_offset, which is
 * separate from the descriptor's own. Small reads and line searches go through windowAtOffset(),
 * which refills the window from m_offset when that position lies outside it. Seeking only moves
 * m_offset, so the window stays usable if the position comes back into its range.
 */
#include "stamp/base/DescriptorInputSource.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QUtil.hh>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// qpdf jumps from object to object: a window holds one object's
// dictionary or a small stream, and larger reads go straight to the
// caller.
constexpr size_t windowSize = 4096;

} // namespace

DescriptorInputSource::DescriptorInputSource(std::string name, int descriptor)
    : m_name(std::move(name))
    , m_descriptor(descriptor)
    , m_window(windowSize)
{}

size_t DescriptorInputSource::readAt(char *into, size_t length, qpdf_offset_t offset) const
{
    for (;;) {
        const ssize_t got = ::pread(m_descriptor, into, length, off_t(offset));
        if (got >= 0)
            return size_t(got);
        // A signal that interrupts pread before it gives any bytes is no failure: the same read is
        // tried again.
        if (errno != EINTR)
            QUtil::throw_system_error(m_name + ": read");
    }
}

bool DescriptorInputSource::windowAtOffset()
{
    if (m_offset >= m_windowStart && m_offset < m_windowStart + qpdf_offset_t(m_windowLength))
        return true;
    m_windowStart = m_offset;
    m_windowLength = readAt(m_window.data(), m_window.size(), m_offset);
    return m_windowLength > 0;
}

size_t DescriptorInputSource::read(char *into, size_t length)
{
    last_offset = m_offset;
    size_t copied = 0;
    while (copied < length) {
        size_t step = 0;
        // Judged anew each round, as pread may give less than asked: of 5000 bytes wanted at 0, if
        // 4500 come directly, the last 500 come through a window filled at 4500.
        if (length - copied >= windowSize) {
            step = readAt(into + copied, length - copied, m_offset);
        } else if (windowAtOffset()) {
            const size_t at = size_t(m_offset - m_windowStart);
            step = std::min(length - copied, m_windowLength - at);
            std::memcpy(into + copied, m_window.data() + at, step);
        }
        if (step == 0)
            break;
        copied += step;
        m_offset += qpdf_offset_t(step);
    }
    return copied;
}

qpdf_offset_t DescriptorInputSource::findAndSkipNextEOL()
{
    const auto isEol = [](char c) {
        return c == '\r' || c == '\n';
    };
    // The end of line, then past every end-of-line character that follows.
    while (windowAtOffset()) {
        const char *start = m_window.data() + (m_offset - m_windowStart);
        const char *end = m_window.data() + m_windowLength;
        const char *eol = std::find_if(start, end, isEol);
        m_offset += eol - start;
        // No end of line up to the window's end: m_offset now stands there, so the next round
        // refills, or ends the loop at the end of the file.
        if (eol == end)
            continue;
        const qpdf_offset_t result = m_offset;
        // Asked for each character, so a run that crosses into the next window is skipped whole.
        // For "abc\r\n\ndef" from 0 the result is 3 and m_offset ends at 6.
        while (windowAtOffset() && isEol(m_window[size_t(m_offset - m_windowStart)]))
            ++m_offset;
        return result;
    }
    return m_offset;
}

void DescriptorInputSource::seek(qpdf_offset_t offset, int whence)
{
    qpdf_offset_t base = 0;
    if (whence == SEEK_CUR) {
        base = m_offset;
    } else if (whence == SEEK_END) {
        // Asked of the file, not by seeking: the descriptor's offset is its writer's.
        struct stat status
        {};
        if (::fstat(m_descriptor, &status) != 0)
            QUtil::throw_system_error(m_name + ": seek");
        base = status.st_size;
    } else if (whence != SEEK_SET) {
        throw std::logic_error("invalid whence in a seek of " + m_name);
    }
    // A position past the end is accepted; reading there gives 0 bytes.
    if (base + offset < 0)
        throw QPDFExc(qpdf_e_system, m_name, "", 0, "seek before the start of the file");
    m_offset = base + offset;
}

void DescriptorInputSource::unreadCh(char)
{
    // The character itself is not needed: stepping back makes the next read fetch it from the file
    // again.
    if (m_offset > 0)
        --m_offset;
}
