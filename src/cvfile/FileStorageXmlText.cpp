#include "cvfile/FileStorageXmlText.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

bool IsAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsAsciiDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Names as the library reads them: a letter or '_', then letters, digits,
// '_' and '-'.
bool IsNameStart(char c)
{
    return IsAsciiLetter(c) || c == '_';
}

bool IsNameChar(char c)
{
    return IsAsciiLetter(c) || IsAsciiDigit(c) || c == '_' || c == '-';
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n';
}

std::string Shown(char c)
{
    if (static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x7f)
        return std::string("'") + c + "'";
    char code[8];
    std::snprintf(code, sizeof code, "0x%02X", static_cast<unsigned>(static_cast<unsigned char>(c)));
    return code;
}

// Line ends to line feeds, the byte-order mark dropped, control characters
// refused: what is left is the text the tokenizer walks.
bool PrepareText(const std::string& text, std::string& prepared, std::string& error)
{
    std::string::size_type at = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    prepared.clear();
    prepared.reserve(text.size() - at);
    int line = 1;
    for (; at < text.size(); ++at) {
        const char c = text[at];
        if (c == '\r') {
            prepared += '\n';
            ++line;
            if (at + 1 < text.size() && text[at + 1] == '\n')
                ++at;
            continue;
        }
        if (c == '\n')
            ++line;
        else if (static_cast<unsigned char>(c) < 0x20 && c != '\t') {
            error = "line " + std::to_string(line) + ": the control character " + Shown(c)
                    + " has no place in an XML file.";
            return false;
        }
        prepared += c;
    }
    return true;
}

class CXmlNormaliser
{
public:
    CXmlNormaliser(const std::string& text, std::string& out, int maxDepth)
        : m_text(text), m_out(out), m_nMaxDepth(maxDepth)
    {}

    bool Run(std::string& error)
    {
        m_out.clear();
        m_out.reserve(m_text.size() + 64);
        const bool done = Declaration() && Misc(false) && Element() && Misc(true);
        if (!done)
            error = "line " + std::to_string(m_nLine) + ": " + m_strError;
        return done;
    }

private:
    bool AtEnd() const { return m_nAt >= m_text.size(); }
    char Peek(std::size_t ahead = 0) const { return m_nAt + ahead < m_text.size() ? m_text[m_nAt + ahead] : '\0'; }
    bool StartsWith(const char* literal) const { return m_text.compare(m_nAt, std::strlen(literal), literal) == 0; }
    void Advance(std::size_t count = 1)
    {
        for (std::size_t i = 0; i < count && m_nAt < m_text.size(); ++i, ++m_nAt)
            m_nLine += m_text[m_nAt] == '\n' ? 1 : 0;
    }
    bool SkipBlanks()
    {
        const std::size_t from = m_nAt;
        while (!AtEnd() && IsBlank(Peek()))
            Advance();
        return m_nAt != from;
    }
    bool Fail(std::string text)
    {
        m_strError = std::move(text);
        return false;
    }
    bool FailAtEnd(const char* inside)
    {
        return Fail(std::string("the text ends inside ") + inside + ": the file is cut.");
    }

    bool Name(std::string& name, const char* what)
    {
        if (AtEnd())
            return FailAtEnd("a tag");
        if (!IsNameStart(Peek()))
            return Fail(std::string("a ") + what + " must start with a letter or '_', not " + Shown(Peek()) + ".");
        const std::size_t from = m_nAt;
        while (!AtEnd() && IsNameChar(Peek()))
            Advance();
        name.assign(m_text, from, m_nAt - from);
        return true;
    }

    // An entity reference at '&': one of XML's five or a character number.
    bool Entity(std::string& into)
    {
        std::size_t end = m_nAt + 1;
        while (end < m_text.size() && end - m_nAt <= 12 && m_text[end] != ';')
            ++end;
        if (end >= m_text.size() || m_text[end] != ';')
            return Fail("'&' starts no entity reference (write \"&amp;\" for '&').");
        const std::string name = m_text.substr(m_nAt + 1, end - m_nAt - 1);
        bool known = name == "lt" || name == "gt" || name == "amp" || name == "quot" || name == "apos";
        if (!known && name.size() > 1 && name[0] == '#') {
            const bool hex = name[1] == 'x';
            const std::size_t first = hex ? 2 : 1;
            known = name.size() > first;
            for (std::size_t i = first; i < name.size() && known; ++i)
                known = IsAsciiDigit(name[i]) || (hex && std::strchr("abcdefABCDEF", name[i]) != nullptr);
        }
        if (!known)
            return Fail("\"&" + name + ";\" is not an entity an OpenCV XML file can hold.");
        into.append(m_text, m_nAt, end + 1 - m_nAt);
        Advance(end + 1 - m_nAt);
        return true;
    }

    // Attributes up to the tag's end, written in the normal form. A
    // declaration ends with "?>", an element with '>' or "/>".
    bool Attributes(bool declaration, bool& empty)
    {
        for (;;) {
            const bool blank = SkipBlanks();
            if (AtEnd())
                return FailAtEnd("a tag");
            if (declaration && StartsWith("?>")) {
                Advance(2);
                m_out += "?>";
                return true;
            }
            if (!declaration && Peek() == '>') {
                Advance();
                m_out += '>';
                empty = false;
                return true;
            }
            if (!declaration && StartsWith("/>")) {
                Advance(2);
                m_out += "/>";
                empty = true;
                return true;
            }
            if (!blank)
                return Fail("a blank must stand before an attribute, not " + Shown(Peek()) + ".");
            std::string name;
            if (!Name(name, "attribute name"))
                return false;
            SkipBlanks();
            if (AtEnd())
                return FailAtEnd("a tag");
            if (Peek() != '=')
                return Fail("the attribute \"" + name + "\" must be followed by '=', not " + Shown(Peek()) + ".");
            Advance();
            SkipBlanks();
            if (AtEnd())
                return FailAtEnd("a tag");
            const char quote = Peek();
            if (quote != '"' && quote != '\'')
                return Fail("the value of the attribute \"" + name + "\" must stand in quotes.");
            Advance();
            std::string value;
            while (!AtEnd() && Peek() != quote) {
                if (Peek() == '<')
                    return Fail("'<' has no place in the value of the attribute \"" + name + "\".");
                if (Peek() == '&') {
                    if (!Entity(value))
                        return false;
                    continue;
                }
                value += IsBlank(Peek()) ? ' ' : Peek();
                Advance();
            }
            if (AtEnd())
                return FailAtEnd("the value of an attribute");
            Advance();
            // The parser decodes such an element as base64 and loops for ever
            // on content that is not; this program never writes it.
            if (name == "type_id" && value.find("binary") != std::string::npos)
                return Fail("base64 data (type_id=\"binary\") cannot be read here: write the file without "
                            "FileStorage::BASE64.");
            m_out += ' ';
            m_out += name;
            m_out += '=';
            m_out += quote;
            m_out += value;
            m_out += quote;
        }
    }

    bool Declaration()
    {
        if (!StartsWith("<?xml") || !(IsBlank(Peek(5)) || Peek(5) == '?'))
            return Fail("the text does not begin with an XML declaration (\"<?xml\").");
        Advance(5);
        m_out += "<?xml";
        bool empty = false;
        if (!Attributes(true, empty))
            return false;
        m_out += '\n';
        return true;
    }

    // A comment at "<!--", copied as it stands.
    bool Comment()
    {
        const std::size_t end = m_text.find("-->", m_nAt + 4);
        if (end == std::string::npos) {
            Advance(m_text.size() - m_nAt);
            return FailAtEnd("a comment");
        }
        m_out.append(m_text, m_nAt, end + 3 - m_nAt);
        Advance(end + 3 - m_nAt);
        return true;
    }

    bool RefuseMarkup()
    {
        if (StartsWith("<?"))
            return Fail("a processing instruction (\"<?\") has no place in an OpenCV XML file.");
        if (StartsWith("<![CDATA["))
            return Fail("a CDATA section has no place in an OpenCV XML file.");
        if (StartsWith("<!"))
            return Fail("a document type or other declaration (\"<!\") has no place in an OpenCV XML file.");
        return Fail("'<' starts no tag.");
    }

    // Blanks and comments before the root element or after it (`after`:
    // up to the end, where one line feed ends the normal form).
    bool Misc(bool after)
    {
        for (;;) {
            SkipBlanks();
            if (AtEnd()) {
                if (!after)
                    return Fail("the text ends before its root element: the file is cut.");
                m_out += '\n';
                return true;
            }
            if (StartsWith("<!--")) {
                if (!Comment())
                    return false;
                m_out += '\n';
                continue;
            }
            if (!after && Peek() == '<' && IsNameStart(Peek(1)))
                return true;
            if (after)
                return Fail("only blanks and comments may follow the root element, not " + Shown(Peek()) + ".");
            return Peek() == '<' ? RefuseMarkup() : Fail("text stands before the root element.");
        }
    }

    bool StartTag(std::vector<std::string>& open)
    {
        Advance();  // '<'
        std::string name;
        if (!Name(name, "tag name"))
            return false;
        m_out += '<';
        m_out += name;
        bool empty = false;
        if (!Attributes(false, empty))
            return false;
        if (!empty) {
            if (static_cast<int>(open.size()) >= m_nMaxDepth)
                return Fail("elements are nested more than " + std::to_string(m_nMaxDepth) + " deep.");
            open.push_back(std::move(name));
        }
        return true;
    }

    // The root element and everything inside it, without recursion.
    bool Element()
    {
        std::vector<std::string> open;
        if (!StartTag(open))
            return false;
        while (!open.empty()) {
            while (!AtEnd() && Peek() != '<') {
                if (Peek() == '&') {
                    if (!Entity(m_out))
                        return false;
                    continue;
                }
                m_out += Peek();
                Advance();
            }
            if (AtEnd())
                return Fail("the text ends inside the element <" + open.back() + ">: the file is cut.");
            if (StartsWith("<!--")) {
                if (!Comment())
                    return false;
            } else if (StartsWith("</")) {
                Advance(2);
                std::string name;
                if (!Name(name, "tag name"))
                    return false;
                SkipBlanks();
                if (AtEnd())
                    return FailAtEnd("a tag");
                if (Peek() != '>')
                    return Fail("the end tag </" + name + "> holds " + Shown(Peek()) + ".");
                Advance();
                if (name != open.back())
                    return Fail("the end tag </" + name + "> does not close <" + open.back() + ">.");
                m_out += "</" + name + ">";
                open.pop_back();
            } else if (IsNameStart(Peek(1))) {
                if (!StartTag(open))
                    return false;
            } else {
                return RefuseMarkup();
            }
        }
        return true;
    }

    const std::string& m_text;
    std::string& m_out;
    const int m_nMaxDepth;
    std::size_t m_nAt = 0;
    int m_nLine = 1;
    std::string m_strError;
};

}  // namespace

bool NormaliseFileStorageXml(const std::string& text, std::string& normal, std::string& error, int maxDepth)
{
    std::string prepared;
    if (!PrepareText(text, prepared, error))
        return false;
    return CXmlNormaliser(prepared, normal, maxDepth).Run(error);
}
