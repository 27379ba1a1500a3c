#pragma once

#include <qpdf/InputSource.hh>
#include <string>
#include <vector>

// A file qpdf reads through a descriptor it does not own, by position
// (pread): the descriptor's own offset, which its writer uses, never moves,
// and only the parts qpdf asks for are read, a window at a time, never the
// whole file into memory. Throws what qpdf's file sources throw when the
// system fails.
class DescriptorInputSource : public InputSource
{
public:
    DescriptorInputSource(std::string name, int descriptor);

    qpdf_offset_t findAndSkipNextEOL() override;
    std::string const &getName() const override { return m_name; }
    qpdf_offset_t tell() override { return m_offset; }
    void seek(qpdf_offset_t offset, int whence) override;
    void rewind() override { m_offset = 0; }
    size_t read(char *into, size_t length) override;
    void unreadCh(char) override;

private:
    // The window holding m_offset, filled from there when it does not;
    // false at the end of the file.
    bool windowAtOffset();
    // What pread gives; throws on the system's failure.
    size_t readAt(char *into, size_t length, qpdf_offset_t offset) const;

    const std::string m_name;
    const int m_descriptor;
    qpdf_offset_t m_offset = 0;
    std::vector<char> m_window;
    qpdf_offset_t m_windowStart = 0;
    size_t m_windowLength = 0;
};
