#pragma once

#include <cstddef>
#include <cstdint>

// Counts the graphics-state saves (q) and restores (Q) of a page's content
// as it streams past, without building any objects. Pages that restore more
// than they save, or leave saves open, would otherwise let their state leak
// into a stamp drawn after them. It also sees where the content ends inside
// something a parser would go on reading into whatever follows.
class ContentBalance
{
public:
    // What the content leaves open at its end (one of them where several are).
    enum class Unclosed { Nothing, String, HexString, InlineImage, Dictionary, Array };

    void feed(const unsigned char *data, size_t length);
    void finish();

    // Restores beyond the saves at the lowest point (0 when balanced).
    int extraRestores() const { return -m_lowest; }
    // Saves minus restores over the whole content.
    int netDepth() const { return m_depth; }
    // After finish(): Nothing when content drawn after this one is read on its own.
    Unclosed unclosed() const;

private:
    enum class State {
        Normal,
        Token,
        Comment,
        String,
        StringEscape,
        HexString,
        // After "<": a hex string or, with a second "<", a dictionary.
        LessThan,
        // After ">": with a second ">", a dictionary ends.
        GreaterThan,
        InlineImage
    };

    void startNormal(unsigned char c);
    void endToken();

    State m_state = State::Normal;
    char m_token[3] = {};
    int m_tokenLength = 0;
    int m_stringNesting = 0;
    int m_depth = 0;
    int m_lowest = 0;
    int m_arrays = 0;
    int m_dictionaries = 0;
    // Between "BI" and "ID": the inline image's dictionary.
    bool m_imageDictionary = false;
    // Inline image data runs from "ID" to "EI" standing alone.
    uint32_t m_recent = 0;
};
