/*
 * Tests the free text and file helpers: number formatting at a given precision, exact and shortest
 * round-trip number texts, clamping integer and hex parsers, real parsers, record field splitting,
 * tail cutting, whole-second time differences, path splitting and the module, directory and
 * unique-file path functions. Number texts are compared with fixed strings and then read back
 * through TextToDouble or TextToFloat, so each writer is checked together with its reader. One
 * test switches the C locale and the C++ global locale to a comma-decimal locale, repeats a set of
 * number checks and restores the saved locale. File tests work inside QTemporaryDir folders and
 * change the current folder only for the duration of one test.
 */
#include "common/TextHelpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cfloat>
#include <clocale>
#include <climits>
#include <cmath>
#include <cstring>
#include <locale>
#include <string>

namespace {

// Creates or truncates an empty file. A failing ASSERT_TRUE inside this void helper returns only
// from the helper, not from the calling test.
void Touch(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
}

// Names under which a comma-decimal locale may be installed.
const char* const kCommaLocales[] = {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8", "fr_FR.utf8", "nl_NL.UTF-8"};

// Checks that the process locale really writes a decimal comma.
bool UsesDecimalComma()
{
    char buffer[16];
    // snprintf follows the C locale in effect, so this checks what the locale actually prints
    // rather than trusting that setlocale accepted the name.
    std::snprintf(buffer, sizeof buffer, "%.1f", 0.5);
    return std::string(buffer) == "0,5";
}

// Results that must be the same under any locale: output always uses a dot, and "1,25" reads as
// 1.0 because parsing stops at the comma.
void ExpectLocaleFreeNumbers()
{
    EXPECT_EQ(DoubleToText(0.5, 2), "0.50");
    EXPECT_EQ(DoubleToText(-1234.5, 0), "-1234.500000");
    EXPECT_EQ(FloatToText(1.5f, 0), "1.500000");
    EXPECT_EQ(DoubleToStoredText(-1234.5), "-1234.5");
    EXPECT_EQ(FloatToStoredText(2.5e-5f), "2.5e-05");
    EXPECT_EQ(IntToText(1234567, 0), "1234567");
    EXPECT_DOUBLE_EQ(TextToDouble("1.25"), 1.25);
    EXPECT_DOUBLE_EQ(TextToDouble("1,25"), 1.0);
    EXPECT_FLOAT_EQ(TextToFloat("2.5"), 2.5f);
}

} // namespace

TEST(TextHelpers, FormatsNumbersWithPrecision)
{
    // IntToText pads with zeros up to the given width. A width of 0, a negative width or one above
    // 20 gives the plain number. The sign goes before the padding, so -7 at width 3 gives "-007",
    // and a number longer than the width is never cut.
    const struct { int value; int precision; const char* expected; } ints[] = {
        {7, 3, "007"}, {7, 0, "7"}, {7, 21, "7"}, {7, -1, "7"}, {-7, 3, "-007"}, {1234, 2, "1234"},
        {7, 20, "00000000000000000007"}, {INT_MIN, 0, "-2147483648"},
    };
    for (const auto& c : ints)
        EXPECT_EQ(IntToText(c.value, c.precision), c.expected) << c.value << " p" << c.precision;

    // The precision is the count of decimals. 0 and values above 20 fall back to six decimals, the
    // "%lf" default, as 0.5 at 0 and 21 both giving "0.500000" show.
    const struct { double value; int precision; const char* expected; } doubles[] = {
        {0.5, 2, "0.50"}, {0.5, 0, "0.500000"}, {0.5, 21, "0.500000"}, {0.95, 0, "0.950000"},
        {2.0 / 3.0, 1, "0.7"}, {-0.25, 1, "-0.2"}, {1.0, 20, "1.00000000000000000000"},
        // Longer than the 39 characters a fixed buffer would keep: nothing is cut.
        {1e40, 0, "10000000000000000303786028427003666890752.000000"},
    };
    for (const auto& c : doubles)
        EXPECT_EQ(DoubleToText(c.value, c.precision), c.expected) << c.value << " p" << c.precision;

    EXPECT_EQ(FloatToText(1.5f, 0), "1.500000");
    EXPECT_EQ(FloatToText(0.1f, 3), "0.100");
    EXPECT_EQ(FloatToText(0.1f, 0), "0.100000");
    // Ten decimals expose the value the float really holds, 0.1000000015, so digits beyond the
    // float's precision are printed rather than rounded away.
    EXPECT_EQ(FloatToText(0.1f, 10), "0.1000000015");
    // Only that some text comes out is checked; its form is not fixed here.
    EXPECT_FALSE(PointerToText(&ints).isEmpty());
}

// Stored numbers read back as the same value; what six decimals hold keeps its "%lf" text.
TEST(TextHelpers, ExactTextsReadBackAsTheSameValue)
{
    // If the six-decimal "%lf" text reads back to the same value it is kept, as 1.5 gives
    // "1.500000". Otherwise another form appears: 1e-7 would print as "0.000000", so "0.0000001"
    // is used, and 1e-20 gives "1e-20". Infinities print as "inf" and "-inf" and read back.
    const struct { double value; const char* expected; } doubles[] = {
        {1.5, "1.500000"}, {0.00001, "0.000010"}, {-0.0, "-0.000000"}, {0.0, "0.000000"},
        {1e-7, "0.0000001"}, {1.0 / 3.0, "0.3333333333333333"}, {-2.5e-9, "-0.0000000025"},
        {1e-20, "1e-20"}, {6.02214076e-300, "6.02214076e-300"},
        {HUGE_VAL, "inf"}, {-HUGE_VAL, "-inf"},
    };
    for (const auto& c : doubles) {
        const QString text = DoubleToExactText(c.value);
        EXPECT_EQ(text, c.expected) << c.value;
        // Exact equality is used because the text must restore the very same value. -0.0 equals
        // 0.0 under ==, so the sign of zero is checked only through the expected text.
        EXPECT_EQ(TextToDouble(text), c.value) << text.toStdString();
    }
    // NaN never equals itself, so only that the read-back value is a NaN is tested.
    EXPECT_TRUE(std::isnan(TextToDouble(DoubleToExactText(std::nan("")))));
    // Below 1e15 "%lf" holds whole numbers; past it, where "%lf" would spell out
    // every integer digit of the binary value, the shortest form stands.
    EXPECT_EQ(DoubleToExactText(123456789012345.0), "123456789012345.000000");
    EXPECT_EQ(DoubleToExactText(1e40), "1e+40");
    EXPECT_EQ(DoubleToExactText(-1e300), "-1e+300");
    EXPECT_EQ(DoubleToExactText(1234567890123456.0), "1234567890123456");

    // Floats follow the same rule at float precision: 1/3f needs eight digits, "0.33333334", to
    // read back, more than six decimals give.
    const struct { float value; const char* expected; } floats[] = {
        {2.25f, "2.250000"}, {0.1f, "0.100000"}, {1e-7f, "0.0000001"}, {1.0f / 3.0f, "0.33333334"}, {3e-30f, "3e-30"},
        {3.4e38f, "3.4e+38"},
    };
    for (const auto& c : floats) {
        const QString text = FloatToExactText(c.value);
        EXPECT_EQ(text, c.expected) << c.value;
        EXPECT_EQ(TextToFloat(text), c.value) << text.toStdString();
    }
}

// What a file keeps: the shortest text of the value, read back bit for bit by
// the readers as they are (a comma-decimal locale: NumbersIgnoreACommaDecimalLocale).
TEST(TextHelpers, StoredTextsAreTheShortestThatReadBackBitForBit)
{
    // DoubleToStoredText gives the shortest digits that restore the value. Whole numbers drop the
    // point ("3"), negative zero keeps its sign ("-0"), exponent forms carry at least two exponent
    // digits ("3e-07"), and 17 significant digits appear only where fewer would not restore the
    // value, as for DBL_MAX.
    const struct { double value; const char* expected; } doubles[] = {
        {0.5, "0.5"}, {3.0, "3"}, {-0.0, "-0"}, {0.1, "0.1"}, {3e-7, "3e-07"}, {-4e-7, "-4e-07"},
        {0.1234567890123, "0.1234567890123"}, {-1.2345678901234567e-10, "-1.2345678901234568e-10"},
        {1e300, "1e+300"}, {DBL_MIN, "2.2250738585072014e-308"}, {DBL_TRUE_MIN, "5e-324"},
        {DBL_MAX, "1.7976931348623157e+308"}, {HUGE_VAL, "inf"}, {-HUGE_VAL, "-inf"},
    };
    for (const auto& c : doubles) {
        const QString text = DoubleToStoredText(c.value);
        EXPECT_EQ(text, c.expected) << c.value;
        const double back = TextToDouble(text);
        // memcmp compares the bytes, so a negative zero read back as positive, or any last-bit
        // difference, fails here even where == would pass.
        EXPECT_EQ(std::memcmp(&back, &c.value, sizeof back), 0) << text.toStdString();
    }
    EXPECT_TRUE(std::isnan(TextToDouble(DoubleToStoredText(std::nan("")))));

    const struct { float value; const char* expected; } floats[] = {
        {0.5f, "0.5"}, {3e-7f, "3e-07"}, {0.12345679f, "0.12345679"}, {1.17549435e-38f, "1.1754944e-38"},
        {3.4e38f, "3.4e+38"}, {2.5e-5f, "2.5e-05"}, {0.1f, "0.1"}, {-0.0f, "-0"}, {FLT_TRUE_MIN, "1e-45"},
    };
    for (const auto& c : floats) {
        const QString text = FloatToStoredText(c.value);
        EXPECT_EQ(text, c.expected) << c.value;
        const float back = TextToFloat(text);
        EXPECT_EQ(std::memcmp(&back, &c.value, sizeof back), 0) << text.toStdString();
    }
    // AppendStoredText adds the same shortest text to the end of an existing string, for floats
    // and doubles alike, with nothing placed between successive values.
    QString appended = QStringLiteral("x");
    AppendStoredText(appended, 2.5e-5f);
    AppendStoredText(appended, 1e300);
    EXPECT_EQ(appended, "x2.5e-051e+300");
}

TEST(TextHelpers, ParsesIntegersLikeWtoiButClamps)
{
    // TextToInt skips leading whitespace, takes one optional sign, then decimal digits up to the
    // first other character, so "0x1F" stops at 'x' and gives 0. Values past the int range clamp
    // to INT_MAX or INT_MIN instead of wrapping.
    const struct { const char* text; int expected; } cases[] = {
        {"42", 42}, {"  42abc", 42}, {"\t\n 7", 7}, {"-17", -17}, {"+5", 5}, {"3.9", 3}, {"abc", 0},
        {"", 0}, {"- 5", 0}, {"--5", 0}, {"0x1F", 0},
        {"2147483647", INT_MAX}, {"2147483648", INT_MAX}, {"99999999999999999999999", INT_MAX},
        {"-2147483648", INT_MIN}, {"-2147483649", INT_MIN}, {"-99999999999999999999999", INT_MIN},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TextToInt(c.text), c.expected) << c.text;
}

TEST(TextHelpers, ParsesHexAndFloatingPoint)
{
    // HexTextToInt takes an optional sign and "0x" prefix, reads hex digits up to the first other
    // character ("12g4" gives 0x12) and clamps like TextToInt. "  -10" is minus hex 10, that is
    // -16.
    const struct { const char* text; int expected; } hex[] = {
        {"ff", 255}, {"0x1A", 26}, {"  -10", -16}, {"7fffffff", INT_MAX}, {"ffffffffff", INT_MAX},
        {"-ffffffffff", INT_MIN}, {"zz", 0}, {"", 0}, {"12g4", 0x12},
    };
    for (const auto& c : hex)
        EXPECT_EQ(HexTextToInt(c.text), c.expected) << c.text;

    // Both real parsers skip leading blanks, read the longest number prefix and ignore what
    // follows, so "  2.5e1xyz" gives 25. A "0x" prefix is read as hex, so "0x10" gives 16, and
    // text with no number gives 0.
    const struct { const char* text; double expected; } reals[] = {
        {"2.5", 2.5}, {"  2.5e1xyz", 25.0}, {".5", 0.5}, {"-3", -3.0}, {"abc", 0.0}, {"", 0.0},
        {"1e-3", 0.001}, {"0x10", 16.0},
    };
    for (const auto& c : reals) {
        EXPECT_DOUBLE_EQ(TextToDouble(c.text), c.expected) << c.text;
        EXPECT_FLOAT_EQ(TextToFloat(c.text), static_cast<float>(c.expected)) << c.text;
    }
    // An overflowing exponent yields infinity rather than a clamped finite value.
    EXPECT_TRUE(std::isinf(TextToDouble("1e400")));
    // Exact equality with the compiler's own literals checks that each parser rounds "0.1" to the
    // nearest value of its own type.
    EXPECT_EQ(TextToFloat("0.1"), 0.1f);
    EXPECT_EQ(TextToDouble("0.1"), 0.1);
}

TEST(TextHelpers, NumbersIgnoreACommaDecimalLocale)
{
    // The pointer setlocale returns may be overwritten by later calls, so the current locale name
    // is copied into a std::string first.
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    const char* found = nullptr;
    // Tries each candidate until one is accepted and really prints "0,5".
    for (const char* name : kCommaLocales) {
        if (std::setlocale(LC_ALL, name) && UsesDecimalComma()) {
            found = name;
            break;
        }
    }
    // The saved locale is restored before GTEST_SKIP, which returns from the test at once.
    if (!found) {
        std::setlocale(LC_ALL, saved.c_str());
        GTEST_SKIP() << "no comma-decimal locale is installed";
    }
    ExpectLocaleFreeNumbers();
    std::setlocale(LC_ALL, saved.c_str());

    // The C++ global locale sets the C locale as well.
    const std::locale previous = std::locale::global(std::locale(found));
    // Confirms the global locale change reached the C locale, so the second pass runs under a
    // comma locale set the other way.
    ASSERT_TRUE(UsesDecimalComma());
    ExpectLocaleFreeNumbers();
    std::locale::global(previous);
    // The C locale is also restored from the saved name, since the earlier setlocale calls changed
    // it while the C++ global locale stayed as it was.
    std::setlocale(LC_ALL, saved.c_str());
}

TEST(TextHelpers, SplitsRecordFieldsWithoutQuoteHandling)
{
    const struct {
        QString record;
        QStringList fields;
    } cases[] = {
        {"0\ta\"b\t1", {"0", "a\"b", "1"}},
        {"0\t'\t\"", {"0", "'", "\""}},
        {" 3 \t a b \t\t", {"3", "a b", "", ""}},
        {"(x\ty)\t[z", {"(x", "y)", "[z"}},
        {"back\\slash", {"back\\slash"}},
        {"", {""}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SplitRecordFields(c.record, u'\t'), c.fields) << c.record.toStdString();
}

TEST(TextHelpers, CutsTextTail)
{
    // CutTextTail removes n characters from the end and returns 0. When n reaches or exceeds the
    // length the text becomes empty; n of 0 leaves it unchanged.
    const struct { const char* text; int n; const char* expected; } cases[] = {
        {"abc", 5, ""}, {"abc", 3, ""}, {"abc", 1, "ab"}, {"abc", 0, "abc"}, {"", 2, ""},
    };
    for (const auto& c : cases) {
        QString text = c.text;
        EXPECT_EQ(CutTextTail(text, c.n), 0);
        EXPECT_EQ(text, c.expected) << c.text << " by " << c.n;
    }
}

TEST(TextHelpers, SecondsBetweenTruncatesEachTime)
{
    // UTC times keep any local-time shift out of the differences.
    const QDateTime base(QDate(2021, 3, 4), QTime(12, 0, 0), Qt::UTC);
    // 0.9 s and 0.1 s both truncate to second 0, so the difference is 0, not a rounded value.
    EXPECT_EQ(GetSecondsBetween(base.addMSecs(900), base.addMSecs(100)), 0);
    EXPECT_EQ(GetSecondsBetween(base.addSecs(10), base), 10);
    EXPECT_EQ(GetSecondsBetween(base, base.addSecs(75)), -75);
    // Whole seconds are taken before subtracting: 12:00:00.900 to 12:00:01.100 is one second.
    EXPECT_EQ(GetSecondsBetween(base.addMSecs(1100), base.addMSecs(900)), 1);
    // Only the low 32 bits are kept.
    const QDateTime epoch = QDateTime::fromSecsSinceEpoch(0, Qt::UTC);
    // 2^32 + 5 seconds after the epoch keeps only its low 32 bits, which gives 5.
    EXPECT_EQ(GetSecondsBetween(QDateTime::fromSecsSinceEpoch((qint64(1) << 32) + 5, Qt::UTC), epoch), 5);
    // An invalid QDateTime gives 0 rather than a difference from base.
    EXPECT_EQ(GetSecondsBetween(QDateTime(), base), 0);
}

TEST(TextHelpers, SplitsPaths)
{
    // GetDirectoryPart keeps everything up to and including the last '/'. A bare name has no '/'
    // and gives "".
    EXPECT_EQ(GetDirectoryPart("/x/y/img.png"), "/x/y/");
    EXPECT_EQ(GetDirectoryPart("/x/y/"), "/x/y/");
    EXPECT_EQ(GetDirectoryPart("img.png"), "");

    // GetFileNamePart returns the last path component. With keep false it cuts that component at
    // its last '.' and writes the rest to extension; otherwise, or with no dot, extension stays
    // "unchanged". A dot in a folder name ("/a.b/file") does not count, and ".hidden" gives an
    // empty name with extension "hidden".
    const struct { const char* path; bool keep; const char* name; const char* extension; } cases[] = {
        {"/a.b/file", false, "file", "unchanged"},
        {"/x/img.png", false, "img", "png"},
        {"/x/img.png", true, "img.png", "unchanged"},
        {"/x/a.tar.gz", false, "a.tar", "gz"},
        {"name.txt", false, "name", "txt"},
        {"/x/dir/", false, "", "unchanged"},
        {"/x/.hidden", false, "", "hidden"},
    };
    for (const auto& c : cases) {
        QString extension = "unchanged";
        EXPECT_EQ(GetFileNamePart(c.path, c.keep, extension), c.name) << c.path;
        EXPECT_EQ(extension, c.extension) << c.path;
    }
}

TEST(TextHelpers, ModuleDirectoryCanBeOverridden)
{
    // The standard directory is read first so that it can be compared once the override is
    // cleared.
    const QString standard = GetModuleDirectory();
    ASSERT_TRUE(standard.endsWith('/'));
    EXPECT_TRUE(IsDirectoryPath(standard));

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // SetModuleDirectory adds a trailing '/' when one is missing and does not double an existing
    // one. An empty QString removes the override.
    SetModuleDirectory(dir.path());
    EXPECT_EQ(GetModuleDirectory(), dir.path() + "/");
    SetModuleDirectory(dir.path() + "/");
    EXPECT_EQ(GetModuleDirectory(), dir.path() + "/");
    SetModuleDirectory(QString());
    EXPECT_EQ(GetModuleDirectory(), standard);
}

TEST(TextHelpers, TellsFilesFromFolders)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath("f.txt");
    Touch(file);
    // The two predicates never both hold here: a folder is not an existing file, a file is not a
    // directory, and missing or empty paths are neither.
    EXPECT_TRUE(IsDirectoryPath(dir.path()));
    EXPECT_FALSE(IsExistingFilePath(dir.path()));
    EXPECT_TRUE(IsExistingFilePath(file));
    EXPECT_FALSE(IsDirectoryPath(file));
    EXPECT_FALSE(IsExistingFilePath(dir.filePath("missing")));
    EXPECT_FALSE(IsDirectoryPath(dir.filePath("missing")));
    EXPECT_FALSE(IsExistingFilePath(""));
    EXPECT_FALSE(IsDirectoryPath(""));
}

TEST(TextHelpers, CreatesAbsoluteDirectoryTrees)
{
    QTemporaryDir dir;
    QTemporaryDir elsewhere;
    ASSERT_TRUE(dir.isValid() && elsewhere.isValid());
    const QString saved = QDir::currentPath();
    // An absolute path must not be rebuilt under the current folder.
    QDir::setCurrent(elsewhere.path());

    // The last component is taken as a file name: folders a/b/c are made but no file.txt, and 0
    // means success. The empty check of elsewhere shows that nothing was built under the current
    // folder.
    EXPECT_EQ(CreateDirectoryTree(dir.path() + "/a/b/c/file.txt"), 0);
    EXPECT_TRUE(IsDirectoryPath(dir.path() + "/a/b/c"));
    EXPECT_FALSE(IsExistingFilePath(dir.path() + "/a/b/c/file.txt"));
    EXPECT_TRUE(QDir(elsewhere.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());

    // A doubled leading slash, a doubled inner slash and a trailing '/' still resolve to dir/d/e.
    // With the trailing '/' the last component is empty, so e itself is created.
    EXPECT_EQ(CreateDirectoryTree("//" + dir.path().mid(1) + "/d//e/"), 0);
    EXPECT_TRUE(IsDirectoryPath(dir.path() + "/d/e"));

    // Relative paths are built under the current folder; a bare name creates nothing.
    EXPECT_EQ(CreateDirectoryTree("rel/sub/x.txt"), 0);
    EXPECT_TRUE(IsDirectoryPath(elsewhere.path() + "/rel/sub"));
    EXPECT_EQ(CreateDirectoryTree("plain.txt"), 0);

    // A file standing where a folder should be.
    Touch(dir.path() + "/blocker");
    // A regular file where a folder is needed makes creation fail with -1.
    EXPECT_EQ(CreateDirectoryTree(dir.path() + "/blocker/x/file.txt"), -1);

    QDir::setCurrent(saved);
}

TEST(TextHelpers, MakesUniqueFilePaths)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());

    // A free path is left alone, its folders created.
    QString path = dir.path() + "/x/img.png";
    // MakeUniqueFilePath returns the next suffix counter. A free path is kept and the start value
    // 1 comes back unchanged, with the folders created.
    EXPECT_EQ(MakeUniqueFilePath(path, 1), 1);
    EXPECT_EQ(path, dir.path() + "/x/img.png");
    EXPECT_TRUE(IsDirectoryPath(dir.path() + "/x"));

    Touch(path);
    // Each taken candidate moves the counter on: "img.png" is taken, so "img_1.png" is used and 2
    // is returned.
    EXPECT_EQ(MakeUniqueFilePath(path, 1), 2);
    EXPECT_EQ(path, dir.path() + "/x/img_1.png");

    Touch(dir.path() + "/x/img_1.png");
    Touch(dir.path() + "/x/img_2.png");
    path = dir.path() + "/x/img.png";
    // img, img_1 and img_2 are taken, so img_3 is chosen and the returned counter is 4, one past
    // the suffix used.
    EXPECT_EQ(MakeUniqueFilePath(path, 1), 4);
    EXPECT_EQ(path, dir.path() + "/x/img_3.png");

    // A name without extension gets a final ".".
    path = dir.path() + "/x/data";
    Touch(path);
    // Counting starts at the given value, so suffix 5 is used and 6 comes back. With no extension,
    // the '.' is still written before the empty extension.
    EXPECT_EQ(MakeUniqueFilePath(path, 5), 6);
    EXPECT_EQ(path, dir.path() + "/x/data_5.");

    // A folder in the way counts as taken.
    path = dir.path() + "/x";
    // The folder "x" counts as taken, and since it has no extension the result is "x_1.".
    EXPECT_EQ(MakeUniqueFilePath(path, 1), 2);
    EXPECT_EQ(path, dir.path() + "/x_1.");
}
