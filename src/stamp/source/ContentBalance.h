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
    // Some operator has fewer operands than it takes ("/F1 Tf"): poppler
    // stops reading the content there, and so drops what is drawn after it.
    bool shortOperator() const { return m_shortOperator; }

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
    // A token outside any array or dictionary: an operand or an operator.
    void topLevelToken();
    bool atTopLevel() const { return m_arrays == 0 && m_dictionaries == 0 && !m_imageDictionary; }
    // A string, array or dictionary begins: one operand, where it stands alone.
    void countOperand();
    // "]", ">>", "{" or "}" that closes nothing.
    void strayCloser();
    bool continuesNumber(unsigned char c);

    State m_state = State::Normal;
    char m_token[3] = {};
    int m_tokenLength = 0;
    // The token is a number, and has its decimal point.
    bool m_number = false;
    bool m_numberDot = false;
    int m_stringNesting = 0;
    int m_depth = 0;
    int m_lowest = 0;
    int m_arrays = 0;
    int m_dictionaries = 0;
    // Operands since the last operator, up to a limit.
    int m_operands = 0;
    bool m_shortOperator = false;
    // Between "BI" and "ID": the inline image's dictionary.
    bool m_imageDictionary = false;
    // Inline image data runs from "ID" to "EI" standing alone.
    uint32_t m_recent = 0;
};
