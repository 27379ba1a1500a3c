#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <unordered_set>

// Counts the graphics-state saves (q) and restores (Q) of a page's content
// as it streams past, without building any objects. Pages that restore more
// than they save, or leave saves open, would otherwise let their state leak
// into a stamp drawn after them. It also sees where the content ends inside
// something a parser would go on reading into whatever follows, and what
// else it leaves open: marked-content sections (an optional-content section
// that is hidden hides all that follows), a text object, a compatibility
// section.
class ContentBalance
{
public:
    // What content does to the marked-content sections open where it is
    // drawn, read as MuPDF reads a form: its EMCs close sections opened
    // before it, and the sections it leaves open stay open after it.
    struct Sections
    {
        int closes = 0;
        int opens = 0;
        // This, then next.
        Sections then(Sections next) const;
        bool operator==(const Sections &) const = default;
    };
    // What a form drawn does to the sections open where it is drawn.
    struct FormEffect
    {
        // Poppler: the sections it leaves open, on top of those before it.
        int openSections = 0;
        // MuPDF.
        Sections inlineSections;
        bool operator==(const FormEffect &) const = default;
    };

    // What the content leaves open at its end (one of them where several are).
    enum class Unclosed { Nothing, String, HexString, InlineImage, Dictionary, Array };

    void feed(const unsigned char *data, size_t length);
    void finish();

    // The bytes fed.
    size_t length() const { return m_length; }
    // Restores beyond the saves at the lowest point (0 when balanced).
    int extraRestores() const { return -m_lowest; }
    // Saves minus restores over the whole content.
    int netDepth() const { return m_depth; }
    // After finish(): Nothing when content drawn after this one is read on its own.
    Unclosed unclosed() const;
    // Some operator has fewer operands than it takes ("/F1 Tf"): poppler
    // stops reading the content there, and so drops what is drawn after it.
    bool shortOperator() const { return m_shortOperator; }

    // Marked-content sections left open as poppler reads them: an EMC that
    // closes nothing is ignored, a form's EMCs close only what the form
    // opened, and what a form leaves open stays open after it.
    int openSections() const { return m_openSections; }
    // The same with the forms drawn read as part of the content, as MuPDF
    // reads them: their effects are those given to readFormsAs.
    Sections inlineSections() const { return m_inlineSections; }
    bool textObjectOpen() const { return m_textObject; }
    int openCompatibilitySections() const { return m_compatibility; }

    // The XObjects the content draws ("/Name Do"), by name.
    const std::unordered_set<std::string> &drawnNames() const { return m_drawnNames; }
    // The effects of the forms drawn, by name; a name not in it has none.
    void readFormsAs(std::map<std::string, FormEffect> effects) { m_formEffects = std::move(effects); }
    // Reading stops where the content draws the XObject named name: what is
    // open then is what it is drawn inside.
    void stopAtDrawing(std::string name) { m_stopAt = std::move(name); }
    bool stoppedAtDrawing() const { return m_stopped; }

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
    // The bytes read in each state; each returns where the next state begins.
    const unsigned char *readToken(const unsigned char *at, const unsigned char *end);
    const unsigned char *skipComment(const unsigned char *at, const unsigned char *end);
    const unsigned char *readString(const unsigned char *at, const unsigned char *end);
    const unsigned char *afterLessThan(const unsigned char *at);
    const unsigned char *afterGreaterThan(const unsigned char *at);
    const unsigned char *skipHexString(const unsigned char *at, const unsigned char *end);
    const unsigned char *skipInlineImage(const unsigned char *at, const unsigned char *end);
    void endToken();
    // A token outside any array or dictionary: an operand or an operator.
    void topLevelToken();
    // An operator outside any array or dictionary.
    void topLevelOperator(uint32_t op);
    bool atTopLevel() const { return m_arrays == 0 && m_dictionaries == 0 && !m_imageDictionary; }
    // A string, array or dictionary begins: one operand, where it stands alone.
    void countOperand();
    // "]", ">>", "{" or "}" that closes nothing.
    void strayCloser();
    bool continuesNumber(unsigned char c);

    State m_state = State::Normal;
    size_t m_length = 0;
    // Long enough for the names of what is drawn; operators are short.
    char m_token[128] = {};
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
    // The last name read as an operand, and whether it is the last operand:
    // what a "Do" draws.
    std::string m_lastName;
    bool m_nameOperand = false;
    int m_openSections = 0;
    Sections m_inlineSections;
    bool m_textObject = false;
    int m_compatibility = 0;
    std::unordered_set<std::string> m_drawnNames;
    std::map<std::string, FormEffect> m_formEffects;
    std::string m_stopAt;
    bool m_stopped = false;
    // Between "BI" and "ID": the inline image's dictionary.
    bool m_imageDictionary = false;
    // Inline image data runs from "ID" to "EI" standing alone.
    uint32_t m_recent = 0;
};
