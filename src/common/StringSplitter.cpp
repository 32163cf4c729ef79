/*
 * Splits m_strSource into m_tokens with a one-pass state machine. It tracks quote state, bracket
 * depth and whether the last character was a separator. Raw pieces are gathered first; only
 * afterwards are they trimmed and, optionally, dropped when empty. IsSeparator can latch the first
 * separator found and keep it across calls.
 */
#include "common/StringSplitter.h"

#include <vector>

namespace {

// Only U+0020: tabs and line ends are data.
QString TrimSpaces(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin] == QLatin1Char(' '))
        ++begin;
    while (end > begin && text[end - 1] == QLatin1Char(' '))
        --end;
    return text.mid(begin, end - begin);
}

QChar ClosingBracket(QChar open)
{
    switch (open.unicode()) {
    case u'[': return QLatin1Char(']');
    case u'(': return QLatin1Char(')');
    case u'{': return QLatin1Char('}');
    // The null QChar marks "not an opening bracket", which Split tests with isNull.
    default: return QChar(0);
    }
}

} // namespace

// Without SPLIT_FLAG_ANY_SEPARATOR, separators ",;" on "a;b,c" latch ';' and give "a" and "b,c".
// Split never resets the latch.
bool CStringSplitter::IsSeparator(QChar ch)
{
    if (m_strSeparators.isEmpty())
        return false;
    if (m_nFlags & SPLIT_FLAG_ANY_SEPARATOR)
        return m_strSeparators.contains(ch);
    if (!m_chMatchedSeparator.isNull())
        return ch == m_chMatchedSeparator;
    if (m_strSeparators.contains(ch)) {
        m_chMatchedSeparator = ch;
        return true;
    }
    return false;
}

void CStringSplitter::Split()
{
    // Returns before clearing, so a disabled splitter keeps the tokens of its last split.
    if (!m_nEnabled)
        return;
    m_tokens.clear();
    const QString source = (m_nFlags & SPLIT_FLAG_TRIM_SOURCE) ? TrimSpaces(m_strSource) : m_strSource;

    std::vector<QString> pushed;
    QString token;
    bool inSingleQuotes = false;
    bool inDoubleQuotes = false;
    bool previousWasSeparator = false;
    int depth = 0;
    QChar open;
    QChar close;

    for (const QChar ch : source) {
        if (inSingleQuotes) {
            token += ch;
            if (ch == QLatin1Char('\''))
                inSingleQuotes = false;
        } else if (inDoubleQuotes) {
            token += ch;
            if (ch == QLatin1Char('"'))
                inDoubleQuotes = false;
        } else if (previousWasSeparator && IsSeparator(ch)) {
            if (!(m_nFlags & SPLIT_FLAG_SKIP_EMPTY_RUN))
                pushed.push_back(token);
        } else if (depth > 0) {
            token += ch;
            if (ch == open)
                ++depth;
            else if (ch == close)
                --depth;
        } else {
            previousWasSeparator = false;
            if (ch == QLatin1Char('"') || ch == QLatin1Char('\'')) {
                token += ch;
                (ch == QLatin1Char('"') ? inDoubleQuotes : inSingleQuotes) = true;
            } else if (IsSeparator(ch)) {
                pushed.push_back(token);
                token.clear();
                previousWasSeparator = true;
            } else if ((m_nFlags & SPLIT_FLAG_BRACKETS) && !ClosingBracket(ch).isNull()) {
                token += ch;
                open = ch;
                close = ClosingBracket(ch);
                depth = 1;
            } else {
                token += ch;
            }
        }
    }
    // A trailing separator adds an empty last token ("a," gives "a", ""). An empty source gives no
    // tokens.
    if (!token.isEmpty() || previousWasSeparator)
        pushed.push_back(token);

    // Trimming comes before the empty test, so an all-space token is dropped when both flags are
    // set.
    for (QString& piece : pushed) {
        if (m_nFlags & SPLIT_FLAG_TRIM_TOKENS)
            piece = TrimSpaces(piece);
        if ((m_nFlags & SPLIT_FLAG_DROP_EMPTY) && piece.isEmpty())
            continue;
        m_tokens.append(piece);
    }
}
