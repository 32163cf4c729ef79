#include "cvfile/FileStorageXmlText.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

namespace {

constexpr bool IsAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

constexpr bool IsAsciiDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Names as the library reads them: a letter or '_', then letters, digits,
// '_' and '-'.
bool IsNameStart(char c)
{
    return IsAsciiLetter(c) || c == '_';
}

// By table, made at compile time: every byte of every tag name is asked about.
constexpr std::array<bool, 256> NameChars = [] {
    std::array<bool, 256> names{};
    for (int c = 0; c < 256; ++c)
        names[std::size_t(c)] = IsAsciiLetter(char(c)) || IsAsciiDigit(char(c)) || c == '_' || c == '-';
    return names;
}();

bool IsNameChar(char c)
{
    return NameChars[static_cast<unsigned char>(c)];
}

// Short texts, compared in place (a library call costs more than the compare).
bool SameText(const char* a, const char* b, std::size_t size)
{
    for (std::size_t i = 0; i < size; ++i)
        if (a[i] != b[i])
            return false;
    return true;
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

// Whether the text is walked as it stands: no byte-order mark, carriage
// return or control character other than tab and line feed. The library's
// own files are such texts, and large ones are not copied for the walk.
bool IsPreparedText(const std::string& text)
{
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0)
        return false;
    const auto bad = [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return static_cast<unsigned char>((byte < 0x20) & (byte != '\t') & (byte != '\n'));
    };
    // Blocks of a fixed length, without an early exit, so that the compiler
    // checks many bytes at once.
    constexpr std::size_t Block = 64;
    const char* at = text.data();
    const char* const end = at + text.size();
    for (; end - at >= std::ptrdiff_t(Block); at += Block) {
        unsigned char any = 0;
        for (std::size_t i = 0; i < Block; ++i)
            any |= bad(at[i]);
        if (any)
            return false;
    }
    return std::none_of(at, end, bad);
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

    // `same` says that the normal form is the text itself (the library's own
    // files are): `out` is then left empty rather than copied.
    bool Run(bool& same, std::string& error)
    {
        m_out.clear();
        const bool done = Declaration() && Misc(false) && Element() && Misc(true);
        if (!done) {
            // Lines are counted only for the error: a long text is not walked twice.
            const auto line = 1 + std::count(m_text.begin(), m_text.begin() + std::ptrdiff_t(m_nAt), '\n');
            error = "line " + std::to_string(line) + ": " + m_strError;
            return false;
        }
        if (m_bSame && m_nSame != m_text.size())
            Diverge();
        same = m_bSame;
        return true;
    }

    bool NamesDt() const { return m_bNamesDt; }

private:
    bool AtEnd() const { return m_nAt >= m_text.size(); }
    char Peek(std::size_t ahead = 0) const { return m_nAt + ahead < m_text.size() ? m_text[m_nAt + ahead] : '\0'; }
    template <std::size_t N>
    bool StartsWith(const char (&literal)[N]) const
    {
        if (m_text.size() - m_nAt < N - 1)
            return false;
        for (std::size_t i = 0; i + 1 < N; ++i)
            if (m_text[m_nAt + i] != literal[i])
                return false;
        return true;
    }
    void Advance(std::size_t count = 1) { m_nAt = std::min(m_nAt + count, m_text.size()); }
    bool SkipBlanks()
    {
        const char* const text = m_text.data();
        const std::size_t from = m_nAt;
        const std::size_t size = m_text.size();
        std::size_t at = from;
        while (at < size && IsBlank(text[at]))
            ++at;
        m_nAt = at;
        return at != from;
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

    // The normal form is written only from where it first differs from the
    // text; up to there it is the text's first m_nSame bytes.
    void Diverge()
    {
        m_bSame = false;
        m_out.reserve(m_text.size() + 64);
        m_out.assign(m_text, 0, m_nSame);
    }
    void Emit(std::string_view piece)
    {
        if (m_bSame) {
            // A name is a view into the text, mostly at the very place.
            const char* const here = m_text.data() + m_nSame;
            if (m_text.size() - m_nSame >= piece.size() &&
                (piece.data() == here || SameText(here, piece.data(), piece.size()))) {
                m_nSame += piece.size();
                return;
            }
            Diverge();
        }
        m_out += piece;
    }
    void Emit(char c)
    {
        if (m_bSame) {
            if (m_nSame < m_text.size() && m_text[m_nSame] == c) {
                ++m_nSame;
                return;
            }
            Diverge();
        }
        m_out += c;
    }
    // The text from `from` to the place, as it stands.
    void EmitFrom(std::size_t from)
    {
        if (m_bSame && from == m_nSame)
            m_nSame = m_nAt;
        else
            Emit(std::string_view(m_text).substr(from, m_nAt - from));
    }

    // The name at the place, as a view into the text.
    bool Name(std::string_view& name, const char* what)
    {
        if (AtEnd())
            return FailAtEnd("a tag");
        if (!IsNameStart(Peek()))
            return Fail(std::string("a ") + what + " must start with a letter or '_', not " + Shown(Peek()) + ".");
        // Locals, so that the loop keeps them in registers.
        const char* const text = m_text.data();
        const std::size_t from = m_nAt;
        const std::size_t size = m_text.size();
        std::size_t at = from;
        while (at < size && IsNameChar(text[at]))
            ++at;
        m_nAt = at;
        name = std::string_view(text + from, at - from);
        return true;
    }

    // An entity reference at '&': one of XML's five or a character number;
    // the place moves past it.
    bool Entity()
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
                Emit("?>");
                return true;
            }
            if (!declaration && Peek() == '>') {
                Advance();
                Emit('>');
                empty = false;
                return true;
            }
            if (!declaration && StartsWith("/>")) {
                Advance(2);
                Emit("/>");
                empty = true;
                return true;
            }
            if (!blank)
                return Fail("a blank must stand before an attribute, not " + Shown(Peek()) + ".");
            std::string_view view;
            if (!Name(view, "attribute name"))
                return false;
            const std::string name(view);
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
                    const std::size_t from = m_nAt;
                    if (!Entity())
                        return false;
                    value.append(m_text, from, m_nAt - from);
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
            Emit(' ');
            Emit(name);
            Emit('=');
            Emit(quote);
            Emit(value);
            Emit(quote);
        }
    }

    bool Declaration()
    {
        if (!StartsWith("<?xml") || !(IsBlank(Peek(5)) || Peek(5) == '?'))
            return Fail("the text does not begin with an XML declaration (\"<?xml\").");
        Advance(5);
        Emit("<?xml");
        bool empty = false;
        if (!Attributes(true, empty))
            return false;
        Emit('\n');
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
        const std::size_t from = m_nAt;
        Advance(end + 3 - m_nAt);
        EmitFrom(from);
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
                Emit('\n');
                return true;
            }
            if (StartsWith("<!--")) {
                if (!Comment())
                    return false;
                Emit('\n');
                continue;
            }
            if (!after && Peek() == '<' && IsNameStart(Peek(1)))
                return true;
            if (after)
                return Fail("only blanks and comments may follow the root element, not " + Shown(Peek()) + ".");
            return Peek() == '<' ? RefuseMarkup() : Fail("text stands before the root element.");
        }
    }

    bool StartTag(std::vector<std::string_view>& open)
    {
        Advance();  // '<'
        std::string_view name;
        if (!Name(name, "tag name"))
            return false;
        m_bNamesDt = m_bNamesDt || name == "dt";
        Emit('<');
        Emit(name);
        bool empty = false;
        if (!Attributes(false, empty))
            return false;
        if (!empty) {
            if (static_cast<int>(open.size()) >= m_nMaxDepth)
                return Fail("elements are nested more than " + std::to_string(m_nMaxDepth) + " deep.");
            open.push_back(name);
        }
        return true;
    }

    // Content up to the next markup, as it stands. Most runs between tags
    // are a few blanks: those are stepped over byte by byte, long ones found
    // with memchr.
    bool Content()
    {
        const char* const text = m_text.data();
        const std::size_t size = m_text.size();
        std::size_t from = m_nAt;
        for (;;) {
            std::size_t at = m_nAt;
            const std::size_t shortEnd = std::min(size, at + 32);
            while (at < shortEnd && text[at] != '<' && text[at] != '&')
                ++at;
            if (at == shortEnd && at < size) {
                const auto* tag = static_cast<const char*>(std::memchr(text + at, '<', size - at));
                const std::size_t end = tag ? std::size_t(tag - text) : size;
                const auto* entity = static_cast<const char*>(std::memchr(text + at, '&', end - at));
                at = entity ? std::size_t(entity - text) : end;
            }
            m_nAt = at;
            if (at >= size || text[at] == '<')
                break;
            if (!Entity())
                return false;
        }
        EmitFrom(from);
        return true;
    }

    // A tag at the place without attributes or blanks, "<name>" or the
    // "</name>" that closes the open element, in a text that is its own
    // normal form so far: it is taken in one step (the library's large files
    // are almost nothing else). False leaves every other tag to the full
    // walk, which also refuses what is wrong.
    bool PlainTag(std::vector<std::string_view>& open)
    {
        if (!m_bSame || m_nSame != m_nAt)
            return false;
        const char* const text = m_text.data();
        const std::size_t size = m_text.size();
        const std::size_t at = m_nAt;
        if (at + 1 < size && text[at + 1] == '/') {
            const std::string_view closes = open.back();
            const std::size_t end = at + 2 + closes.size();
            if (end >= size || text[end] != '>' || !SameText(text + at + 2, closes.data(), closes.size()))
                return false;
            open.pop_back();
            m_nAt = m_nSame = end + 1;
            return true;
        }
        if (at + 1 >= size || !IsNameStart(text[at + 1]) || static_cast<int>(open.size()) >= m_nMaxDepth)
            return false;
        std::size_t end = at + 2;
        while (end < size && IsNameChar(text[end]))
            ++end;
        if (end >= size || text[end] != '>')
            return false;
        const std::string_view name(text + at + 1, end - at - 1);
        m_bNamesDt = m_bNamesDt || name == "dt";
        open.push_back(name);
        m_nAt = m_nSame = end + 1;
        return true;
    }

    // The root element and everything inside it, without recursion.
    bool Element()
    {
        std::vector<std::string_view> open;
        if (!StartTag(open))
            return false;
        while (!open.empty()) {
            if (!Content())
                return false;
            if (AtEnd())
                return Fail("the text ends inside the element <" + std::string(open.back()) + ">: the file is cut.");
            if (PlainTag(open))
                continue;
            if (StartsWith("<!--")) {
                if (!Comment())
                    return false;
            } else if (Peek(1) == '/') {
                Advance(2);
                std::string_view name;
                if (!Name(name, "tag name"))
                    return false;
                SkipBlanks();
                if (AtEnd())
                    return FailAtEnd("a tag");
                if (Peek() != '>')
                    return Fail("the end tag </" + std::string(name) + "> holds " + Shown(Peek()) + ".");
                Advance();
                if (name.size() != open.back().size() || !SameText(name.data(), open.back().data(), name.size()))
                    return Fail("the end tag </" + std::string(name) + "> does not close <" + std::string(open.back())
                                + ">.");
                Emit("</");
                Emit(name);
                Emit('>');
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
    bool m_bSame = true;
    std::size_t m_nSame = 0;
    bool m_bNamesDt = false;
    std::string m_strError;
};

}  // namespace

bool CheckFileStorageXml(const std::string& text, std::string& normal, SFileStorageXmlFacts& facts,
                         std::string& error, int maxDepth)
{
    std::string prepared;
    const bool asItStands = IsPreparedText(text);
    if (!asItStands && !PrepareText(text, prepared, error))
        return false;
    CXmlNormaliser normaliser(asItStands ? text : prepared, normal, maxDepth);
    bool same = false;
    if (!normaliser.Run(same, error))
        return false;
    // A prepared text that the walk left as it was is still not the text.
    if (same && !asItStands)
        normal = std::move(prepared);
    facts.normal = same && asItStands;
    facts.namesDt = normaliser.NamesDt();
    return true;
}

bool NormaliseFileStorageXml(const std::string& text, std::string& normal, std::string& error, int maxDepth)
{
    SFileStorageXmlFacts facts;
    if (!CheckFileStorageXml(text, normal, facts, error, maxDepth))
        return false;
    if (facts.normal)
        normal = text;
    return true;
}
