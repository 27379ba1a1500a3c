/*
 * Reads page content byte by byte as a state machine and records what it leaves open or closes too
 * often: graphics states, marked sections, text objects, strings, arrays and dictionaries. feed()
 * takes the data in pieces of any size, finish() ends the last token, and the results, such as
 * unclosed(), are meant to be read after that. The position within a token, string or image is
 * kept in members, so a piece may end anywhere. Several rules follow how poppler splits tokens and
 * counts operands, since the same bytes must be understood the same way.
 */
#include "stamp/source/ContentBalance.h"

#include <algorithm>
#include <array>

namespace {

enum CharClass : unsigned char { Regular, White, Delimiter };

// One look-up per byte: this runs over every byte of every page.
constexpr std::array<CharClass, 256> charClasses = [] {
    // The entries start as 0, which is Regular, so only white space and delimiters need to be set.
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

// recent holds the last four bytes, the newest lowest: " EI " is 0x20454920. A zero byte counts as
// white space, so an "EI" right at the start of the data, with nothing before it, is found too.
bool endsInlineImage(uint32_t recent)
{
    // White space, "EI", white space (or the end).
    return ((recent >> 8) & 0xffff) == (('E' << 8) | 'I') && isWhite((recent >> 24) & 0xff) && isWhite(recent & 0xff);
}

// "BT" becomes 0x4254. Four letters fit; being constexpr, the result can serve as a case label,
// and topLevelToken() packs the token it read in the same way.
constexpr uint32_t packed(const char *name)
{
    uint32_t key = 0;
    for (; *name; ++name)
        key = (key << 8) | static_cast<unsigned char>(*name);
    return key;
}

// The operands an operator takes where their number is fixed, as poppler
// checks it before drawing; -1 for the others.
int operandsTaken(uint32_t op)
{
    switch (op) {
    case packed("'"):
    case packed("BMC"):
    case packed("CS"):
    case packed("Do"):
    case packed("G"):
    case packed("J"):
    case packed("M"):
    case packed("MP"):
    case packed("TJ"):
    case packed("TL"):
    case packed("Tc"):
    case packed("Tj"):
    case packed("Tr"):
    case packed("Ts"):
    case packed("Tw"):
    case packed("Tz"):
    case packed("cs"):
    case packed("g"):
    case packed("gs"):
    case packed("i"):
    case packed("j"):
    case packed("ri"):
    case packed("sh"):
    case packed("w"): return 1;
    case packed("BDC"):
    case packed("DP"):
    case packed("TD"):
    case packed("Td"):
    case packed("Tf"):
    case packed("d"):
    case packed("d0"):
    case packed("l"):
    case packed("m"): return 2;
    case packed("\""):
    case packed("RG"):
    case packed("rg"): return 3;
    case packed("K"):
    case packed("k"):
    case packed("re"):
    case packed("v"):
    case packed("y"): return 4;
    case packed("Tm"):
    case packed("c"):
    case packed("cm"):
    case packed("d1"): return 6;
    // No count of operands is below -1, so an operator not listed here is never found short.
    default: return -1;
    }
}

// More than any operator takes.
constexpr int operandLimit = 64;

} // namespace

bool ContentBalance::continuesNumber(unsigned char c)
{
    if (c >= '0' && c <= '9')
        return true;
    // A second point ends the number: "1.2.3" reads as 1.2 and .3. A minus before the point ends
    // it too, so "1-2" is 1 and -2, while "1.2-3" stays one token.
    if (c == '.' && !m_numberDot) {
        m_numberDot = true;
        return true;
    }
    // A minus sign after the point is skipped, as Adobe Reader does.
    return c == '-' && m_numberDot;
}

void ContentBalance::strayCloser()
{
    // Poppler reads it as an operator it does not know, which takes the
    // operands before it.
    if (atTopLevel())
        m_operands = 0;
}

void ContentBalance::countOperand()
{
    if (atTopLevel()) {
        // Capped, so that a long run of operands cannot overflow the count; the cap lies above
        // what any operator here takes.
        m_operands = std::min(m_operands + 1, operandLimit);
        // Cleared for each operand; topLevelToken() sets it again after this call when the operand
        // is a name.
        m_nameOperand = false;
    }
}

ContentBalance::Sections ContentBalance::Sections::then(Sections next) const
{
    // An opening on this side is cancelled by a closing in next. One open section followed by
    // content that closes two and opens one: closed is 1, which leaves one closing and one
    // opening.
    const int closed = std::min(opens, next.closes);
    return Sections{closes + next.closes - closed, opens - closed + next.opens};
}

void ContentBalance::topLevelOperator(uint32_t op)
{
    switch (op) {
    case packed("BDC"):
    case packed("BMC"):
        // Two counts are kept: m_openSections ignores an EMC with nothing open, while
        // m_inlineSections remembers it as a closing that reaches outside this content.
        ++m_openSections;
        m_inlineSections = m_inlineSections.then({0, 1});
        break;
    case packed("EMC"):
        m_openSections = std::max(0, m_openSections - 1);
        m_inlineSections = m_inlineSections.then({1, 0});
        break;
    // A flag and not a count: a second BT changes nothing, and one ET ends the text object.
    case packed("BT"): m_textObject = true; break;
    case packed("ET"): m_textObject = false; break;
    case packed("BX"): ++m_compatibility; break;
    case packed("EX"): m_compatibility = std::max(0, m_compatibility - 1); break;
    case packed("Do"):
        // Only a "Do" with a name as its single operand is taken to draw something.
        if (!m_nameOperand || m_operands != 1)
            break;
        // The scan ends before this form's effect is added, so the counts describe the content as
        // it stands just before the drawing.
        if (!m_stopAt.empty() && m_lastName == m_stopAt) {
            m_stopped = true;
            break;
        }
        m_drawnNames.insert(m_lastName);
        if (const auto effect = m_formEffects.find(m_lastName); effect != m_formEffects.end()) {
            // What the form leaves open is carried into the page's own counts, as if its content
            // stood here.
            m_openSections += effect->second.openSections;
            m_inlineSections = m_inlineSections.then(effect->second.inlineSections);
        }
        break;
    default: break;
    }
}

void ContentBalance::topLevelToken()
{
    const char first = m_token[0];
    const bool number = (first >= '0' && first <= '9') || first == '+' || first == '-' || first == '.';
    const auto spelled = [this](const char *word, int length) {
        return m_tokenLength == length && m_token[0] == word[0] && m_token[1] == word[1] && m_token[2] == word[2];
    };
    if (number || first == '/' || spelled("true", 4) || spelled("false", 5) || spelled("null", 4)) {
        countOperand();
        if (first == '/') {
            // The length can exceed the buffer, so a very long name is cut to the part that was
            // kept.
            m_lastName.assign(m_token, std::min<size_t>(size_t(m_tokenLength), sizeof m_token));
            m_nameOperand = true;
        }
        return;
    }
    // No operator in the tables above is longer than three letters, so longer words only take the
    // operands.
    if (m_tokenLength <= 3) {
        uint32_t op = 0;
        for (int i = 0; i < m_tokenLength; ++i)
            op = (op << 8) | static_cast<unsigned char>(m_token[i]);
        // "1 0 0 rg" has the three operands it needs; "0 0 rg" has two and sets the flag.
        if (m_operands < operandsTaken(op))
            m_shortOperator = true;
        topLevelOperator(op);
    }
    // Every operator uses up the operands before it, known or not.
    m_operands = 0;
    m_nameOperand = false;
}

void ContentBalance::endToken()
{
    // Set first, because "ID" below replaces it with InlineImage.
    m_state = State::Normal;
    if (atTopLevel())
        topLevelToken();
    if (m_tokenLength == 1 && m_token[0] == 'q') {
        ++m_depth;
    } else if (m_tokenLength == 1 && m_token[0] == 'Q') {
        --m_depth;
        // The lowest point is kept because the final depth can hide it: "Q q" starting from 0 ends
        // at 0 but has been at -1.
        if (m_depth < m_lowest)
            m_lowest = m_depth;
    } else if (m_tokenLength == 2 && m_token[0] == 'B' && m_token[1] == 'I') {
        // Stays set until "ID", so content that ends between the two is reported as an unclosed
        // image.
        m_imageDictionary = true;
    } else if (m_tokenLength == 2 && m_token[0] == 'I' && m_token[1] == 'D') {
        // What follows is raw image data, in which a "q" or "(" means nothing.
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
        countOperand();
        m_state = State::String;
        m_stringNesting = 1;
        break;
    case '<':
        countOperand();
        // The next byte decides between a hex string and a dictionary; either is one operand, so
        // it is counted here already.
        m_state = State::LessThan;
        break;
    case '>': m_state = State::GreaterThan; break;
    case '[':
        // Counted before m_arrays goes up, so the array is judged by the level it starts on.
        countOperand();
        ++m_arrays;
        break;
    // A stray closing bracket opens nothing.
    case ']':
        if (m_arrays > 0)
            --m_arrays;
        else
            strayCloser();
        break;
    case ')': break;
    case '{':
    case '}': strayCloser(); break;
    default:
        // A name ("/q") is a token too, so it never counts as an operator.
        if (c == '/' || charClasses[c] == Regular) {
            m_state = State::Token;
            m_token[0] = static_cast<char>(c);
            m_tokenLength = 1;
            // Judged by the first character alone; continuesNumber() then decides how far the
            // number reaches.
            m_number = (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
            m_numberDot = c == '.';
        }
    }
}

// Each state runs through its bytes in a loop of its own: tokens and
// strings make up most of a page. Each returns where reading goes on.
const unsigned char *ContentBalance::readToken(const unsigned char *at, const unsigned char *end)
{
    for (; at < end && charClasses[*at] == Regular; ++at) {
        // Poppler ends a number where a character cannot go on with
        // it, and reads what follows as a token of its own ("12x":
        // 12, then x).
        if (m_number && !continuesNumber(*at))
            break;
        // Operators are short; names of what is drawn are kept whole.
        if (m_tokenLength < int(sizeof m_token))
            m_token[m_tokenLength] = static_cast<char>(*at);
        // Counts on past the buffer, so that a long word cut off there is not mistaken for a short
        // one.
        ++m_tokenLength;
    }
    // The piece ended inside the token or right behind it. The state stays Token, and the next
    // feed() or finish() settles it.
    if (at == end)
        return at;
    endToken();
    if (m_stopped)
        return at;
    // The white space after "ID" is the last before the image data.
    if (m_state == State::InlineImage)
        ++at;
    else
        startNormal(*at++);
    return at;
}

const unsigned char *ContentBalance::skipComment(const unsigned char *at, const unsigned char *end)
{
    // The line end is not consumed; Normal reads it next, as white space.
    for (; at < end; ++at)
        if (*at == '\n' || *at == '\r') {
            m_state = State::Normal;
            break;
        }
    return at;
}

const unsigned char *ContentBalance::readString(const unsigned char *at, const unsigned char *end)
{
    // Nested parentheses belong to the string: "(a(b)c)" counts 1, 2, 1, 0. A backslash leaves the
    // loop so that feed() can drop the byte after it, and "\)" closes nothing.
    for (; at < end && m_state == State::String; ++at) {
        const unsigned char c = *at;
        if (c == '\\')
            m_state = State::StringEscape;
        else if (c == '(')
            ++m_stringNesting;
        else if (c == ')' && --m_stringNesting == 0)
            m_state = State::Normal;
    }
    return at;
}

const unsigned char *ContentBalance::afterLessThan(const unsigned char *at)
{
    if (*at == '<') {
        ++m_dictionaries;
        m_state = State::Normal;
    } else {
        // "<>" is an empty hex string. Any other byte is taken as part of the string and needs no
        // second look.
        m_state = *at == '>' ? State::Normal : State::HexString;
    }
    return at + 1;
}

const unsigned char *ContentBalance::afterGreaterThan(const unsigned char *at)
{
    m_state = State::Normal;
    // A single ">" is dropped, and the byte after it is handed back to be read as ordinary
    // content.
    if (*at != '>')
        return at;
    if (m_dictionaries > 0)
        --m_dictionaries;
    else
        strayCloser();
    return at + 1;
}

const unsigned char *ContentBalance::skipHexString(const unsigned char *at, const unsigned char *end)
{
    for (; at < end; ++at)
        if (*at == '>') {
            m_state = State::Normal;
            return at + 1;
        }
    return at;
}

const unsigned char *ContentBalance::skipInlineImage(const unsigned char *at, const unsigned char *end)
{
    for (; at < end; ++at) {
        // Kept in a member, so an "EI" split between two pieces is still found.
        m_recent = (m_recent << 8) | *at;
        if (endsInlineImage(m_recent)) {
            m_state = State::Normal;
            // "EI" is consumed here and does not pass through endToken(), so the operands are
            // cleared here.
            m_operands = 0;
            return at + 1;
        }
    }
    return at;
}

void ContentBalance::feed(const unsigned char *data, size_t length)
{
    m_length += length;
    const unsigned char *at = data;
    const unsigned char *const end = data + length;
    // The handlers are called with at least one byte left, which afterLessThan() and
    // afterGreaterThan() rely on. A handler that consumes nothing changes the state, so the loop
    // still moves on.
    while (at < end && !m_stopped) {
        switch (m_state) {
        case State::Normal: startNormal(*at++); break;
        case State::Token: at = readToken(at, end); break;
        case State::Comment: at = skipComment(at, end); break;
        case State::String: at = readString(at, end); break;
        case State::StringEscape:
            m_state = State::String;
            ++at;
            break;
        case State::LessThan: at = afterLessThan(at); break;
        case State::GreaterThan: at = afterGreaterThan(at); break;
        case State::HexString: at = skipHexString(at, end); break;
        case State::InlineImage: at = skipInlineImage(at, end); break;
        }
    }
}

// To be called once, after the last feed(). Content ending in "Q" has no byte that ends the token,
// and content ending in "EI" has no white space after it; the first is closed here, and for the
// second a space is assumed.
void ContentBalance::finish()
{
    if (m_stopped)
        return;
    if (m_state == State::Token)
        endToken();
    else if (m_state == State::InlineImage && endsInlineImage((m_recent << 8) | ' '))
        m_state = State::Normal;
}

ContentBalance::Unclosed ContentBalance::unclosed() const
{
    // The state comes before the counters because it is the innermost: "[ (abc" is reported as an
    // open string, not as an array. A lone "<" at the end counts as a hex string.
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
