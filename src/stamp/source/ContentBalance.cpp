#include "stamp/source/ContentBalance.h"

#include <array>

namespace {

enum CharClass : unsigned char { Regular, White, Delimiter };

// One look-up per byte: this runs over every byte of every page.
constexpr std::array<CharClass, 256> charClasses = [] {
    std::array<CharClass, 256> classes{};
    for (const unsigned char c : {' ', '\n', '\r', '\t', '\f', '\0'})
        classes[c] = White;
    for (const unsigned char c : {'(', ')', '<', '>', '[', ']', '{', '}', '/', '%'})
        classes[c] = Delimiter;
    return classes;
}();

bool isWhite(unsigned char c)
{
    return charClasses[c] == White;
}

bool endsInlineImage(uint32_t recent)
{
    // White space, "EI", white space (or the end).
    return ((recent >> 8) & 0xffff) == (('E' << 8) | 'I') && isWhite((recent >> 24) & 0xff) && isWhite(recent & 0xff);
}

} // namespace

void ContentBalance::endToken()
{
    m_state = State::Normal;
    if (m_tokenLength == 1 && m_token[0] == 'q') {
        ++m_depth;
    } else if (m_tokenLength == 1 && m_token[0] == 'Q') {
        --m_depth;
        if (m_depth < m_lowest)
            m_lowest = m_depth;
    } else if (m_tokenLength == 2 && m_token[0] == 'B' && m_token[1] == 'I') {
        m_imageDictionary = true;
    } else if (m_tokenLength == 2 && m_token[0] == 'I' && m_token[1] == 'D') {
        m_state = State::InlineImage;
        m_imageDictionary = false;
        m_recent = 0;
    }
    m_tokenLength = 0;
}

// c read outside any token, string or comment.
void ContentBalance::startNormal(unsigned char c)
{
    switch (c) {
    case '%': m_state = State::Comment; break;
    case '(':
        m_state = State::String;
        m_stringNesting = 1;
        break;
    case '<': m_state = State::LessThan; break;
    case '>': m_state = State::GreaterThan; break;
    case '[': ++m_arrays; break;
    // A stray closing bracket opens nothing; parsers skip it.
    case ']':
        if (m_arrays > 0)
            --m_arrays;
        break;
    case ')':
    case '{':
    case '}': break;
    default:
        // A name ("/q") is a token too, so it never counts as an operator.
        if (c == '/' || charClasses[c] == Regular) {
            m_state = State::Token;
            m_token[0] = static_cast<char>(c);
            m_tokenLength = 1;
        }
    }
}

void ContentBalance::feed(const unsigned char *data, size_t length)
{
    // Each state runs through its bytes in a loop of its own: tokens and
    // strings make up most of a page.
    const unsigned char *at = data;
    const unsigned char *const end = data + length;
    while (at < end) {
        switch (m_state) {
        case State::Normal: startNormal(*at++); break;
        case State::Token:
            for (; at < end && charClasses[*at] == Regular; ++at) {
                // Only the first three characters matter: q, Q, BI and ID are short.
                if (m_tokenLength < 3)
                    m_token[m_tokenLength] = static_cast<char>(*at);
                ++m_tokenLength;
            }
            if (at == end)
                return;
            endToken();
            // The white space after "ID" is the last before the image data.
            if (m_state == State::InlineImage)
                ++at;
            else
                startNormal(*at++);
            break;
        case State::Comment:
            for (; at < end; ++at)
                if (*at == '\n' || *at == '\r') {
                    m_state = State::Normal;
                    break;
                }
            break;
        case State::String:
            for (; at < end && m_state == State::String; ++at) {
                const unsigned char c = *at;
                if (c == '\\')
                    m_state = State::StringEscape;
                else if (c == '(')
                    ++m_stringNesting;
                else if (c == ')' && --m_stringNesting == 0)
                    m_state = State::Normal;
            }
            break;
        case State::StringEscape:
            m_state = State::String;
            ++at;
            break;
        case State::LessThan:
            if (*at == '<') {
                ++m_dictionaries;
                m_state = State::Normal;
            } else {
                m_state = *at == '>' ? State::Normal : State::HexString;
            }
            ++at;
            break;
        case State::GreaterThan:
            m_state = State::Normal;
            if (*at == '>') {
                if (m_dictionaries > 0)
                    --m_dictionaries;
                ++at;
            }
            break;
        case State::HexString:
            for (; at < end; ++at)
                if (*at == '>') {
                    m_state = State::Normal;
                    ++at;
                    break;
                }
            break;
        case State::InlineImage:
            for (; at < end; ++at) {
                m_recent = (m_recent << 8) | *at;
                if (endsInlineImage(m_recent)) {
                    m_state = State::Normal;
                    ++at;
                    break;
                }
            }
            break;
        }
    }
}

void ContentBalance::finish()
{
    if (m_state == State::Token)
        endToken();
    else if (m_state == State::InlineImage && endsInlineImage((m_recent << 8) | ' '))
        m_state = State::Normal;
}

ContentBalance::Unclosed ContentBalance::unclosed() const
{
    switch (m_state) {
    case State::String:
    case State::StringEscape: return Unclosed::String;
    case State::LessThan:
    case State::HexString: return Unclosed::HexString;
    case State::InlineImage: return Unclosed::InlineImage;
    default: break;
    }
    if (m_imageDictionary)
        return Unclosed::InlineImage;
    if (m_dictionaries > 0)
        return Unclosed::Dictionary;
    if (m_arrays > 0)
        return Unclosed::Array;
    return Unclosed::Nothing;
}
