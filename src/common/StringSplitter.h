#pragma once
// Tokenizer for option strings, store records, saved parameters and matrix text.

#include <QString>
#include <QStringList>

enum EStringSplitterFlags : int {
    SPLIT_FLAG_ANY_SEPARATOR = 0x1,  // every separator character separates; else the first met fixes it
    SPLIT_FLAG_SKIP_EMPTY_RUN = 0x2, // two separators in a row give no empty token
    SPLIT_FLAG_TRIM_SOURCE = 0x4,    // trim spaces from both ends of the source
    SPLIT_FLAG_TRIM_TOKENS = 0x8,    // trim spaces from both ends of each token
    SPLIT_FLAG_DROP_EMPTY = 0x10,    // drop empty tokens (after trimming)
    SPLIT_FLAG_BRACKETS = 0x40,      // "[...]", "(...)", "{...}" stay in one token
};

// Fill m_strSeparators and m_strSource, call Split(), read m_tokens.
// Quotes and brackets stay in the tokens. Only U+0020 is trimmed.
class CStringSplitter
{
public:
    CStringSplitter() = default;
    void Split();

    int m_nEnabled = 1;
    int m_nFlags = SPLIT_FLAG_TRIM_SOURCE | SPLIT_FLAG_TRIM_TOKENS;
    QString m_strSeparators;
    QString m_strSource;
    QStringList m_tokens;
    // Without SPLIT_FLAG_ANY_SEPARATOR: the first separator met, kept for later splits.
    QChar m_chMatchedSeparator = QChar(0);

private:
    bool IsSeparator(QChar ch);
};
