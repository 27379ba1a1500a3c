/*
 * Counts the q and Q operators of a PDF content stream, skipping strings, comments, names and
 * inline image data, where the same letters are no operators. feed runs a state machine over the
 * bytes and keeps its state between calls, so a token may be split across two pieces; endToken
 * judges each finished token. finish must follow the last piece, or an operator at the very end
 * goes uncounted.
 */
#include "stamp/ContentBalance.h"

namespace {

bool isWhite(unsigned char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0';
}

bool isDelimiter(unsigned char c)
{
    return c == '(' || c == ')' || c == '<' || c == '>' || c == '[' || c == ']' || c == '{' || c == '}' || c == '/'
           || c == '%';
}

} // namespace

void ContentBalance::endToken()
{
    if (m_tokenLength == 1 && m_token[0] == 'q') {
        ++m_depth;
    } else if (m_tokenLength == 1 && m_token[0] == 'Q') {
        --m_depth;
        // From depth 0 and lowest 0, "Q q" ends at depth 0 with m_lowest at -1, so a Q that came
        // before its q still shows.
        if (m_depth < m_lowest)
            m_lowest = m_depth;
    } else if (m_tokenLength == 2 && m_token[0] == 'I' && m_token[1] == 'D') {
        m_state = State::InlineImage;
        // Cleared to zero bytes, which isWhite accepts, so "EI " as the first bytes of the data
        // already ends the image.
        m_recent = 0;
        m_tokenLength = 0;
        return;
    }
    m_tokenLength = 0;
    m_state = State::Normal;
}

void ContentBalance::feed(const unsigned char *data, size_t length)
{
    for (size_t i = 0; i < length; ++i) {
        const unsigned char c = data[i];
        switch (m_state) {
        case State::Token:
            if (isWhite(c) || isDelimiter(c)) {
                endToken();
                if (m_state == State::InlineImage)
                    break;
            } else {
                // Only the first three characters matter: q, Q and ID are short.
                if (m_tokenLength < 3)
                    m_token[m_tokenLength] = static_cast<char>(c);
                // Counting goes on past the stored characters: "IDxy" ends with length 4 and is
                // not taken for ID.
                ++m_tokenLength;
                break;
            }
            // The byte that ended the token is judged as well: in "q(" the bracket ends q and also
            // opens a string.
            [[fallthrough]];
        case State::Normal:
            if (c == '%') {
                m_state = State::Comment;
            } else if (c == '(') {
                m_state = State::String;
                m_stringNesting = 1;
            } else if (c == '<') {
                m_state = State::Angle;
            } else if (c == '/' || (!isWhite(c) && !isDelimiter(c))) {
                // A name ("/q") is a token too, so it never counts as an operator.
                m_state = State::Token;
                m_token[0] = static_cast<char>(c);
                m_tokenLength = 1;
            }
            break;
        case State::Comment:
            if (c == '\n' || c == '\r')
                m_state = State::Normal;
            break;
        case State::String:
            if (c == '\\')
                m_state = State::StringEscape;
            else if (c == '(')
                ++m_stringNesting;
            else if (c == ')' && --m_stringNesting == 0)
                m_state = State::Normal;
            break;
        // The byte after a backslash is skipped, so "\)" neither closes the string nor changes the
        // nesting.
        case State::StringEscape: m_state = State::String; break;
        case State::Angle:
            // "<<" opens a dictionary, "<>" is an empty hex string; else a hex string runs.
            m_state = c == '<' || c == '>' ? State::Normal : State::HexString;
            break;
        case State::HexString:
            if (c == '>')
                m_state = State::Normal;
            break;
        case State::InlineImage:
            // Look for white space, "EI", white space (or the end).
            m_recent = (m_recent << 8) | c;
            if (isWhite(c) && ((m_recent >> 8) & 0xffff) == (('E' << 8) | 'I') && isWhite((m_recent >> 24) & 0xff))
                m_state = State::Normal;
            break;
        }
    }
}

void ContentBalance::finish()
{
    if (m_state == State::Token)
        endToken();
}
