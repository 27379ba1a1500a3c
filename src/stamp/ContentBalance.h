#pragma once

#include <cstddef>
#include <cstdint>

// Counts the graphics-state saves (q) and restores (Q) of a page's content
// as it streams past, without building any objects. Pages that restore more
// than they save, or leave saves open, would otherwise let their state leak
// into a stamp drawn after them.
class ContentBalance
{
public:
    void feed(const unsigned char *data, size_t length);
    void finish();

    // Restores beyond the saves at the lowest point (0 when balanced).
    int extraRestores() const { return -m_lowest; }
    // Saves minus restores over the whole content.
    int netDepth() const { return m_depth; }

private:
    // Angle: after a "<", which opens a dictionary or a hex string depending
    // on the next character, perhaps in the next piece fed.
    enum class State { Normal, Token, Comment, String, StringEscape, Angle, HexString, InlineImage };

    void endToken();

    State m_state = State::Normal;
    char m_token[3] = {};
    int m_tokenLength = 0;
    int m_stringNesting = 0;
    int m_depth = 0;
    int m_lowest = 0;
    // Inline image data runs from "ID" to "EI" standing alone.
    uint32_t m_recent = 0;
};
