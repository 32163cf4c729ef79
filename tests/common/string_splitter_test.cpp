/*
 * Tests CStringSplitter by setting its public separator, source and flag fields directly, calling
 * Split(), and reading the resulting m_tokens list. A table of cases walks the flag bits through
 * quoting, bracket grouping, empty-token handling and trimming. Separate tests check the default
 * field values, that the separator matched by one split is reused by the next, and that a disabled
 * splitter leaves its earlier tokens untouched.
 */
#include "common/StringSplitter.h"

#include <gtest/gtest.h>

namespace {

struct SplitCase
{
    const char* label;
    QString source;
    QString separators;
    int flags;
    QStringList expected;
};

// Builds a fresh splitter for each call so that no matched separator carries over from an earlier
// case; the fields must be set before Split(), which reads them.
QStringList SplitOnce(const QString& source, const QString& separators, int flags)
{
    CStringSplitter splitter;
    splitter.m_nFlags = flags;
    splitter.m_strSeparators = separators;
    splitter.m_strSource = source;
    splitter.Split();
    return splitter.m_tokens;
}

} // namespace

TEST(StringSplitter, StartsEnabledWithDefaultFlags)
{
    CStringSplitter splitter;
    EXPECT_EQ(splitter.m_nEnabled, 1);
    EXPECT_EQ(splitter.m_nFlags, 12);
    EXPECT_TRUE(splitter.m_strSeparators.isEmpty());
    EXPECT_TRUE(splitter.m_chMatchedSeparator.isNull());
}

TEST(StringSplitter, SplitsByFlags)
{
    const QString e;  // an empty token
    // 12 is the constructor's default flags value (see StartsEnabledWithDefaultFlags), so most
    // rows add one bit to it. Without 0x1 only the first separator character found in the source
    // is used, which is why "a,b\tc" gives two tokens, not three.
    const SplitCase cases[] = {
        {"empty token kept", "a, b,,c", ",", 12, {"a", "b", e, "c"}},
        {"0x2 skips the empty token", "a, b,,c", ",", 12 | 0x2, {"a", "b", "c"}},
        {"first separator met fixes it", "a,b\tc", ",\t", 12, {"a", "b\tc"}},
        {"0x1: every separator separates", "a,b\tc", ",\t", 12 | 0x1, {"a", "b", "c"}},
        {"single quotes kept whole", "x,'p,q',y", ",", 12, {"x", "'p,q'", "y"}},
        {"double quotes kept whole", "x,\"p,q\",y", ",", 12, {"x", "\"p,q\"", "y"}},
        {"unclosed quote runs to the end", "a,'b,c", ",", 12, {"a", "'b,c"}},
        {"trailing separator", "a,b,", ",", 12, {"a", "b", e}},
        {"leading separator", ",a", ",", 12, {e, "a"}},
        {"separators only", ",,", ",", 12, {e, e, e}},
        {"no trimming without 0x4 and 0x8", "  a , b  ", ",", 0, {"  a ", " b  "}},
        {"only spaces are trimmed", "\ta\t, b\n", ",", 12, {"\ta\t", "b\n"}},
        {"0x10 drops empty tokens", " , a,,b, ", ",", 12 | 0x10, {"a", "b"}},
        {"brackets without 0x40 split", "f(a,b),c", ",", 12, {"f(a", "b)", "c"}},
        {"0x40 groups brackets", "f(a,b),[1,[2,3]],{x,y},c", ",", 12 | 0x40,
         {"f(a,b)", "[1,[2,3]]", "{x,y}", "c"}},
        {"0x40 counts only the region's own bracket", "(a,[b),c", ",", 12 | 0x40, {"(a,[b)", "c"}},
        {"no separators: one token", "a,b", "", 12, {"a,b"}},
        {"empty source", "", ",", 12, {}},
        {"spaces only", "   ", ",", 12, {}},
    };
    for (const SplitCase& c : cases)
        EXPECT_EQ(SplitOnce(c.source, c.separators, c.flags), c.expected) << c.label;
}

// The first split meets ';' before ',' and records it in m_chMatchedSeparator.
TEST(StringSplitter, MatchedSeparatorIsKeptForLaterSplits)
{
    CStringSplitter splitter;
    splitter.m_strSeparators = ",;";
    splitter.m_strSource = "a;b,c";
    splitter.Split();
    EXPECT_EQ(splitter.m_tokens, QStringList({"a", "b,c"}));
    EXPECT_EQ(splitter.m_chMatchedSeparator, QChar(';'));

    // The second split of "x,y;z" then cuts only at the stored ';', giving "x,y" and "z" instead
    // of three tokens.
    splitter.m_strSource = "x,y;z";
    splitter.Split();
    EXPECT_EQ(splitter.m_tokens, QStringList({"x,y", "z"}));
}

TEST(StringSplitter, DisabledSplitterLeavesTokens)
{
    CStringSplitter splitter;
    splitter.m_tokens = QStringList({"old"});
    splitter.m_strSeparators = ",";
    splitter.m_strSource = "a,b";
    // With m_nEnabled at 0, Split() leaves m_tokens alone, so the stale "old" list remains; after
    // re-enabling, the same source splits normally.
    splitter.m_nEnabled = 0;
    splitter.Split();
    EXPECT_EQ(splitter.m_tokens, QStringList({"old"}));

    splitter.m_nEnabled = 1;
    splitter.Split();
    EXPECT_EQ(splitter.m_tokens, QStringList({"a", "b"}));
}
