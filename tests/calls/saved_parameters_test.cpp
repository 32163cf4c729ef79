/*
 * Checks how one function's remembered parameter values are held, written to its ".fps" file in a
 * group folder, and read back. SetSavedValue and RememberParameterValues store values by
 * declaration id and mark the function dirty. SaveToFile writes only a dirty function and then
 * clears the flag. The file is UTF-16LE: a first line "Asychronous", a tab and the flag, followed
 * by lines of id, name and value separated by tabs. LoadFromFile appends what it reads and reports
 * faults as running-information records. The fixture makes the group folder in a temporary program
 * folder and provides helpers to write a file's text, read back saved text and round-trip a
 * function.
 */
#include "calls/saved_parameters_support.h"

#include "data/NewData.h"
#include "support/FakeWorkspaceHost.h"
#include "support/SixDecimalLosses.h"
#include "support/TempProgramFolder.h"

#include <QDir>
#include <gtest/gtest.h>

#include <climits>
#include <limits>

namespace {

class SavedParameters : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        m_folder = m_root.path() + QStringLiteral("/functions/Test group/");
        // The group folder must exist before any save. SaveToFile is given this folder, not the
        // functions root.
        ASSERT_TRUE(QDir().mkpath(m_folder));
    }
    // The default name "blur" matches the functions created by the helpers below.
    QString FilePath(const QString& name = QStringLiteral("blur")) const { return m_folder + name + ".fps"; }
    // Loads a fresh function from the file's text.
    std::unique_ptr<CSavedParamsFunction> LoadText(const QString& text)
    {
        // The text is written as UTF-16LE with no mark. The load result is not checked here, so
        // faulty texts can be loaded as well.
        EXPECT_TRUE(WriteBytes(FilePath(), Utf16Le(text)));
        auto function = std::make_unique<CSavedParamsFunction>(QStringLiteral("blur"));
        function->LoadFromFile(m_folder);
        return function;
    }
    QString SavedText(CSavedParamsFunction& function)
    {
        // Setting the function dirty makes sure this save writes even when nothing changed since
        // the last one.
        function.m_nDirty = 1;
        EXPECT_EQ(function.SaveToFile(m_folder), 0);
        const QByteArray bytes = ReadBytes(FilePath(function.GetName()));
        // Two bytes make one UTF-16 unit, so the byte count is halved.
        return QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2);
    }

    // Saves the function and loads its file into a fresh one, which must load cleanly.
    std::unique_ptr<CSavedParamsFunction> SaveAndLoad(CSavedParamsFunction& function)
    {
        // Forces a write, then requires the fresh function to load with result 0 and no error
        // records. Any errors recorded are printed.
        function.m_nDirty = 1;
        EXPECT_EQ(function.SaveToFile(m_folder), 0);
        RunningInfoRecorder recorder;
        auto restored = std::make_unique<CSavedParamsFunction>(function.GetName());
        EXPECT_EQ(restored->LoadFromFile(m_folder), 0);
        EXPECT_EQ(recorder.ErrorCount(), 0) << recorder.AllContents().toStdString();
        return restored;
    }

    TempProgramFolder m_root;
    QString m_folder;
};

// Builds a narrow CHAR value from the UTF-8 bytes of the text.
CVariantValue NarrowText(const QString& text)
{
    CVariantValue value;
    value.SetAnsiText(text.toUtf8());
    return value;
}

CVariantValue ItemPointer(INewData* item)
{
    CVariantValue value;
    value.SetObjectPointer(item);
    return value;
}

TEST_F(SavedParameters, FileIsUtf16LeWithoutMarkAndWithoutFinalLineEnd)
{
    CSavedParamsFunction function(QStringLiteral("blur"));
    function.SetSavedValue(1, CVariantValue(3));
    function.SetSavedValue(2, CVariantValue(1.5));
    // A single set is enough to mark the function dirty.
    ASSERT_EQ(function.m_nDirty, 1);

    ASSERT_EQ(function.SaveToFile(m_folder), 0);
    // There is no byte-order mark and no line end after the last line. Lines appear in the order
    // the values were set.
    EXPECT_EQ(ReadBytes(FilePath()), Utf16Le(QStringLiteral("Asychronous\t0\n1\tksize\t3\n2\tsigma\t1.5")));
    EXPECT_EQ(function.m_nDirty, 0);
    // Written through a temporary file renamed over the target: nothing else is left.
    EXPECT_EQ(QDir(m_folder).entryList(QDir::Files), QStringList{QStringLiteral("blur.fps")});
}

TEST_F(SavedParameters, RoundTripRestoresEveryKindOfRememberedValue)
{
    // The workspace holds an item named "img". A data parameter is written by the item's name and
    // found again by that name.
    FakeWorkspaceHost workspace;
    INewData* image = new CNewDataMatrixData;
    image->SetName(QStringLiteral("img"));
    workspace.AddItem(image);

    CSavedParamsFunction function(QStringLiteral("blur"));
    function.m_nAsynchronous = 1;
    // The collected parameter values, in the order of the saveable declarations.
    const NamedValues parameters = {
        {QString(), CVariantValue(5)},
        {QString(), CVariantValue(0.00001)},
        {QString(), CVariantValue(2.25f)},
        {QString(), CVariantValue(QStringLiteral("hello world"))},
        {QString(), ItemPointer(image)},
        {QString(), ItemPointer(nullptr)},
    };
    // The six values pair in order with saveable ids 1 to 6. src (id 0) is skipped, and caption
    // (id 8) gets nothing. The function's current asynchronous flag is also copied into
    // m_nSavedAsynchronous.
    function.RememberParameterValues(parameters);
    EXPECT_EQ(function.m_nSavedAsynchronous, 1);
    ASSERT_EQ(function.SaveToFile(m_folder), 0);
    // In this text, 0.00001 is written as "1e-05", the item as its name "img", and the null item
    // as an empty value after the last tab.
    EXPECT_EQ(SavedText(function), QStringLiteral("Asychronous\t1\n1\tksize\t5\n2\tsigma\t1e-05\n3\talpha\t2.25\n"
                                                  "4\tlabel\thello world\n5\tmask\timg\n6\tdst\t"));

    CSavedParamsFunction restored(QStringLiteral("blur"));
    ASSERT_EQ(restored.LoadFromFile(m_folder), 0);
    EXPECT_EQ(restored.m_nSavedAsynchronous, 1);
    EXPECT_EQ(restored.m_nAsynchronous, 1);
    // Loading sets values without marking the function dirty.
    EXPECT_EQ(restored.m_nDirty, 0);

    const CVariantValue ksize = restored.GetSavedValue(1);
    EXPECT_EQ(ksize.GetType(), VARIANT_TYPE_INT);
    EXPECT_EQ(ksize.GetInt(), 5);
    const CVariantValue sigma = restored.GetSavedValue(2);
    EXPECT_EQ(sigma.GetType(), VARIANT_TYPE_DOUBLE);
    EXPECT_DOUBLE_EQ(sigma.GetDouble(), 0.00001);
    EXPECT_EQ(restored.GetSavedValue(3).GetType(), VARIANT_TYPE_FLOAT);
    EXPECT_FLOAT_EQ(restored.GetSavedValue(3).GetFloat(), 2.25f);
    EXPECT_EQ(restored.GetSavedValue(4).GetText(), QStringLiteral("hello world"));
    // Data parameters come back as the workspace item of the remembered name.
    EXPECT_EQ(restored.GetSavedValue(5).GetType(), VARIANT_TYPE_OBJECT);
    EXPECT_EQ(restored.GetSavedValue(5).GetObjectPointer(), image);
    EXPECT_EQ(restored.GetSavedValue(6).GetType(), VARIANT_TYPE_OBJECT);
    EXPECT_EQ(restored.GetSavedValue(6).GetObjectPointer(), nullptr);
    // Neither the input nor a declared result is remembered.
    EXPECT_EQ(restored.GetSavedValue(0).GetType(), VARIANT_TYPE_NULL);
    EXPECT_EQ(restored.GetSavedValue(7).GetType(), VARIANT_TYPE_NULL);

    // A renamed item is no longer found: the value carries no item.
    image->SetName(QStringLiteral("renamed"));
    // The name is looked up on each GetSavedValue call. After the rename, the same stored entry no
    // longer yields the item.
    const CVariantValue mask = restored.GetSavedValue(5);
    EXPECT_EQ(mask.GetType(), VARIANT_TYPE_OBJECT);
    EXPECT_EQ(mask.GetObjectPointer(), nullptr);
}

TEST_F(SavedParameters, OnlySaveableDeclarationsAreRememberedAndEverySetMarksDirty)
{
    CSavedParamsFunction function(QStringLiteral("blur"));
    // Ids 0 (an input), 7 (a declared result) and 99 (no declaration) are all ignored, and none of
    // them marks the function dirty.
    function.SetSavedValue(0, CVariantValue(QStringLiteral("input")));   // an input
    function.SetSavedValue(7, CVariantValue(1));                         // a declared result
    function.SetSavedValue(99, CVariantValue(1));                        // no declaration
    EXPECT_TRUE(function.m_savedValues.empty());
    EXPECT_EQ(function.m_nDirty, 0);
    ASSERT_EQ(function.SaveToFile(m_folder), 0);
    // A function that is not dirty writes no file, even when asked to save.
    EXPECT_FALSE(QFile::exists(FilePath()));  // not dirty: not written

    function.SetSavedValue(1, CVariantValue(3));
    function.m_nDirty = 0;
    // Setting an equal value still marks the function dirty. The existing entry is updated in
    // place, so the list keeps one entry.
    function.SetSavedValue(1, CVariantValue(3));  // the same value again
    EXPECT_EQ(function.m_nDirty, 1);
    ASSERT_EQ(function.m_savedValues.size(), 1u);  // updated in place
    function.SetSavedValue(1, CVariantValue(9));
    EXPECT_EQ(function.GetSavedValue(1).GetInt(), 9);
}

TEST_F(SavedParameters, RememberingPairsValuesWithSaveableDeclarationsInOrder)
{
    CSavedParamsFunction function(QStringLiteral("blur"));
    // Fewer values than declarations: the rest stays as it was.
    function.RememberParameterValues({{QString(), CVariantValue(7)}, {QString(), CVariantValue(2.5)}});
    ASSERT_EQ(function.m_savedValues.size(), 2u);
    // The first value takes the first saveable declaration, id 1. Its name is copied from the
    // declaration.
    EXPECT_EQ(function.m_savedValues[0].m_nId, 1);
    EXPECT_EQ(function.m_savedValues[0].m_strName, QStringLiteral("ksize"));
    EXPECT_EQ(function.m_savedValues[1].m_nId, 2);
    EXPECT_DOUBLE_EQ(function.GetSavedValue(2).GetDouble(), 2.5);

}

// The asynchronous flag is remembered and written when it changed, also for a
// function without a value to remember; an unchanged flag rewrites nothing.
TEST_F(SavedParameters, AChangedAsynchronousFlagIsWrittenEvenWithoutSaveableParameters)
{
    // A local function with only an input declaration, so it has no value to remember.
    class CNoParameters : public IFunctionCall
    {
    public:
        CNoParameters() : IFunctionCall(2, 0, QStringLiteral("plain"), 0, QString(), 0)
        {
            AddDeclared({QStringLiteral("src"), 0x808, 0, 21, 2, 0, 21, QString(), 0});
        }
        int FunctionExcute(NamedValues&, NamedValues&, NamedValues&) override { return 0; }
    } plain;
    // An empty list with an unchanged flag of 0 leaves the function clean.
    plain.RememberParameterValues({});
    EXPECT_EQ(plain.m_nDirty, 0) << "nothing changed";
    ASSERT_EQ(plain.SaveToFile(m_folder), 0);
    EXPECT_FALSE(QFile::exists(FilePath(QStringLiteral("plain"))));

    plain.m_nAsynchronous = 1;
    // The changed flag is copied and marks the function dirty. The file then holds only the flag
    // line.
    plain.RememberParameterValues({});
    EXPECT_EQ(plain.m_nSavedAsynchronous, 1);
    EXPECT_EQ(plain.m_nDirty, 1);
    ASSERT_EQ(plain.SaveToFile(m_folder), 0);
    EXPECT_EQ(ReadBytes(FilePath(QStringLiteral("plain"))), Utf16Le(QStringLiteral("Asychronous\t1")));

    // A fresh object reads the flag from the file into m_nAsynchronous.
    CNoParameters restarted;
    ASSERT_EQ(restarted.LoadFromFile(m_folder), 0);
    EXPECT_EQ(restarted.m_nAsynchronous, 1);

    // Back off again: written again.
    restarted.m_nAsynchronous = 0;
    restarted.RememberParameterValues({});
    ASSERT_EQ(restarted.SaveToFile(m_folder), 0);
    EXPECT_EQ(ReadBytes(FilePath(QStringLiteral("plain"))), Utf16Le(QStringLiteral("Asychronous\t0")));
}

// Real numbers are written as the shortest text that reads back the same
// value, bit for bit; files of the old writer (six decimals) still read.
TEST_F(SavedParameters, RealNumbersReadBackAsTheValuesWritten)
{
    CSavedParamsFunction function(QStringLiteral("blur"));
    const double tolerance = 1e-7;
    // 1e-7 is written as "1e-07" and the float 1e-9f as "1e-09", which are the shortest texts that
    // read back exactly.
    function.SetSavedValue(2, CVariantValue(tolerance));
    function.SetSavedValue(3, CVariantValue(1e-9f));
    EXPECT_EQ(SavedText(function), QStringLiteral("Asychronous\t0\n2\tsigma\t1e-07\n3\talpha\t1e-09"));
    auto restored = SaveAndLoad(function);
    EXPECT_EQ(restored->GetSavedValue(2).GetDouble(), tolerance);
    EXPECT_EQ(restored->GetSavedValue(3).GetFloat(), 1e-9f);

    // Each listed double must come back with the same bits after a save and load.
    for (const double value : SixDecimalLossDoubles) {
        function.SetSavedValue(2, CVariantValue(value));
        EXPECT_TRUE(SameBits(SaveAndLoad(function)->GetSavedValue(2).GetDouble(), value)) << value;
    }
    for (const float value : SixDecimalLossFloats) {
        function.SetSavedValue(3, CVariantValue(value));
        EXPECT_TRUE(SameBits(SaveAndLoad(function)->GetSavedValue(3).GetFloat(), value)) << value;
    }
    // A threshold of 1e300 is a short line, not 309 digits.
    function.SetSavedValue(2, CVariantValue(1e300));
    // The alpha line still holds the last float from the loop above.
    EXPECT_TRUE(SavedText(function).endsWith(QStringLiteral("\n2\tsigma\t1e+300\n3\talpha\t2.5e-05")));

    // A file of the old writer: six decimals, read as they are.
    const auto old = LoadText(QStringLiteral("Asychronous\t0\n2\tsigma\t0.333333\n3\talpha\t0.000000"));
    // Old six-decimal text is parsed as it stands, so "0.333333" gives exactly 0.333333.
    EXPECT_EQ(old->GetSavedValue(2).GetDouble(), 0.333333);
    EXPECT_EQ(old->GetSavedValue(3).GetFloat(), 0.0f);
}

TEST_F(SavedParameters, FilesLongerThan4094BytesAreReadWhole)
{
    CSavedParamsFunction function(QStringLiteral("blur"));
    QString longLabel;
    // 3000 characters make a 6000-byte value in UTF-16. label is set first, so its line comes
    // before the ksize line.
    for (int i = 0; i < 3000; ++i)
        longLabel += QChar(u'a' + i % 26);
    function.SetSavedValue(4, CVariantValue(longLabel));
    function.SetSavedValue(1, CVariantValue(11));  // its line lies past byte 6000
    function.SetSavedValue(2, CVariantValue(0.25));
    ASSERT_EQ(function.SaveToFile(m_folder), 0);
    // The size check confirms that the file really is longer than the lengths under test.
    ASSERT_GT(ReadBytes(FilePath()).size(), 6000);

    RunningInfoRecorder recorder;
    CSavedParamsFunction restored(QStringLiteral("blur"));
    ASSERT_EQ(restored.LoadFromFile(m_folder), 0);
    EXPECT_EQ(recorder.ErrorCount(), 0);
    EXPECT_EQ(restored.GetSavedValue(4).GetText(), longLabel);
    EXPECT_EQ(restored.GetSavedValue(1).GetInt(), 11);
    EXPECT_DOUBLE_EQ(restored.GetSavedValue(2).GetDouble(), 0.25);
}

TEST_F(SavedParameters, TabsAndLineEndsInValuesCannotBreakTheFile)
{
    const QString values[] = {
        QStringLiteral("a\tb"),
        QStringLiteral("first\nsecond"),
        QStringLiteral("carriage\r\nreturn"),
        QStringLiteral("C:\\temp\\new\tfolder\\"),  // backslashes beside a tab
        QStringLiteral("\\t is not a tab\n"),
        QStringLiteral("\t\t"),
    };
    for (const QString& value : values) {
        CSavedParamsFunction function(QStringLiteral("blur"));
        function.SetSavedValue(4, CVariantValue(value));
        // A line after the tricky value shows that the value did not spill into the following
        // lines.
        function.SetSavedValue(1, CVariantValue(5));  // a line after the escaped one
        ASSERT_EQ(function.SaveToFile(m_folder), 0);

        RunningInfoRecorder recorder;
        CSavedParamsFunction restored(QStringLiteral("blur"));
        ASSERT_EQ(restored.LoadFromFile(m_folder), 0) << value.toStdString();
        EXPECT_EQ(recorder.ErrorCount(), 0) << recorder.AllContents().toStdString();
        EXPECT_EQ(restored.GetSavedValue(4).GetText(), value);
        EXPECT_EQ(restored.GetSavedValue(1).GetInt(), 5);
        // Exactly two entries means the tab or line end inside the value produced no extra
        // entries.
        ASSERT_EQ(restored.m_savedValues.size(), 2u);
    }

    // The escaped form, and a value without tab or line end written as it is:
    // backslashes mean nothing on a line without the mark.
    CSavedParamsFunction function(QStringLiteral("blur"));
    function.SetSavedValue(4, CVariantValue(QStringLiteral("a\tb\\")));
    // The value a, tab, b, backslash is written with the tab as backslash-t and the backslash
    // doubled. A tab and the word "escaped" follow as a fourth field, which marks the line as
    // escaped.
    EXPECT_EQ(SavedText(function), QStringLiteral("Asychronous\t0\n4\tlabel\ta\\tb\\\\\tescaped"));
    function.SetSavedValue(4, CVariantValue(QStringLiteral("C:\\temp\\new")));
    // With no tab or line end, the value is written raw and its backslashes are kept as they are.
    EXPECT_EQ(SavedText(function), QStringLiteral("Asychronous\t0\n4\tlabel\tC:\\temp\\new"));
    const auto old = LoadText(QStringLiteral("Asychronous\t0\n4\tlabel\tC:\\temp\\new\\n"));
    // On an old line without the mark, the backslash followed by n stays two characters.
    EXPECT_EQ(old->GetSavedValue(4).GetText(), QStringLiteral("C:\\temp\\new\\n"));
}

TEST_F(SavedParameters, QuotesApostrophesAndBackslashesInTextsAndNamesSurviveSaveAndLoad)
{
    const QString texts[] = {
        QStringLiteral("a\"b"),
        QStringLiteral("it's"),
        QStringLiteral("\""),
        QStringLiteral("'"),
        QStringLiteral("\"quoted\" and 'quoted'"),
        QStringLiteral("C:\\\"dir\"\\"),
        QStringLiteral("\\\"\\'\\"),
        QStringLiteral("\"\tafter a quote"),  // a quote on an escaped line
    };
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        CSavedParamsFunction function(QStringLiteral("blur"));
        function.SetSavedValue(4, CVariantValue(text));
        // The same text is stored both as the wide label and as the narrow caption.
        function.SetSavedValue(8, NarrowText(text));
        function.SetSavedValue(1, CVariantValue(5));  // lines after the quoted ones
        function.SetSavedValue(2, CVariantValue(0.5));
        // A name is its declaration's, which never holds a tab.
        const QString name = QString(text).remove(QLatin1Char('\t'));
        // label and caption were set first, so they are the first two entries. Their names take
        // the quote-bearing text too.
        function.m_savedValues[0].m_strName = name;
        function.m_savedValues[1].m_strName = name + QLatin1Char('2');

        const auto restored = SaveAndLoad(function);
        // Four entries means no quote joined lines together or split them.
        ASSERT_EQ(restored->m_savedValues.size(), 4u);
        EXPECT_EQ(restored->m_savedValues[0].m_strName, name);
        EXPECT_EQ(restored->m_savedValues[1].m_strName, name + QLatin1Char('2'));
        EXPECT_EQ(restored->GetSavedValue(4).GetText(), text);
        EXPECT_EQ(restored->GetSavedValue(8).GetType(), VARIANT_TYPE_CHAR);
        EXPECT_EQ(restored->GetSavedValue(8).GetText(), text);
        EXPECT_EQ(restored->GetSavedValue(1).GetInt(), 5);
        EXPECT_DOUBLE_EQ(restored->GetSavedValue(2).GetDouble(), 0.5);
    }
}

TEST_F(SavedParameters, AnUnbalancedQuoteInAFileReadsAsData)
{
    RunningInfoRecorder recorder;
    // Quotes carry no meaning on reading: an unmatched quote in a name or value is kept as a plain
    // character and the following lines still read.
    const auto function = LoadText(QStringLiteral(
        "Asychronous\t1\n4\tla\"bel\tsay \"hi\n8\tcap'tion\tit's\n1\tksize\t7\n2\tsigma\t0.5"));
    EXPECT_EQ(recorder.ErrorCount(), 0) << recorder.AllContents().toStdString();
    EXPECT_EQ(function->m_nAsynchronous, 1);
    ASSERT_EQ(function->m_savedValues.size(), 4u);
    EXPECT_EQ(function->m_savedValues[0].m_strName, QStringLiteral("la\"bel"));
    EXPECT_EQ(function->GetSavedValue(4).GetText(), QStringLiteral("say \"hi"));
    EXPECT_EQ(function->m_savedValues[1].m_strName, QStringLiteral("cap'tion"));
    EXPECT_EQ(function->GetSavedValue(8).GetText(), QStringLiteral("it's"));
    EXPECT_EQ(function->GetSavedValue(1).GetInt(), 7);
    EXPECT_DOUBLE_EQ(function->GetSavedValue(2).GetDouble(), 0.5);
}

TEST_F(SavedParameters, CrLfLineEndsReadAsPlainLineEnds)
{
    // Passing 1 to the constructor sets the asynchronous flag, which the saved text carries.
    CSavedParamsFunction function(QStringLiteral("blur"), 1);
    function.SetSavedValue(1, CVariantValue(5));
    function.SetSavedValue(2, CVariantValue(0.25));
    function.SetSavedValue(3, CVariantValue(2.5f));
    function.SetSavedValue(4, CVariantValue(QStringLiteral("a\tb")));  // an escaped line
    function.SetSavedValue(8, NarrowText(QStringLiteral("narrow")));
    // As an editor on Windows leaves it, a final line end included.
    const QString text = SavedText(function).replace(QStringLiteral("\n"), QStringLiteral("\r\n")) + "\r\n";

    RunningInfoRecorder recorder;
    const auto restored = LoadText(text);  // its own default flag is 0
    EXPECT_EQ(recorder.ErrorCount(), 0) << recorder.AllContents().toStdString();
    EXPECT_EQ(restored->m_nAsynchronous, 1);
    EXPECT_EQ(restored->GetSavedValue(1).GetInt(), 5);
    EXPECT_DOUBLE_EQ(restored->GetSavedValue(2).GetDouble(), 0.25);
    EXPECT_FLOAT_EQ(restored->GetSavedValue(3).GetFloat(), 2.5f);
    EXPECT_EQ(restored->GetSavedValue(4).GetText(), QStringLiteral("a\tb"));
    EXPECT_EQ(restored->GetSavedValue(8).GetText(), QStringLiteral("narrow"));
}

// A number field reads the number it starts with and ignores the rest. Examples: "1abc" gives 1,
// "2.5e-1 rad" gives 0.25, "1.000000" gives id and INT 1, out-of-range integers clamp to INT_MAX
// or INT_MIN, ".5e" gives 0.5, "-inf" gives minus infinity, and "0x10" gives 16.
TEST_F(SavedParameters, NumberFieldsReadTheNumberTheyStartWith)
{
    const double infinity = std::numeric_limits<double>::infinity();
    struct Case
    {
        const char* text;
        int asynchronous;
        int ksize;
        double sigma;
        float alpha;
    };
    const Case cases[] = {
        {"Asychronous\t1abc\n1x\tksize\t12abc\n2\tsigma\t2.5e-1 rad\n3\talpha\t1.5f", 1, 12, 0.25, 1.5f},
        {"Asychronous\t1.000000\n1.000000\tksize\t3.000000\n2\tsigma\t+4\n3\talpha\t-2.", 1, 3, 4.0, -2.0f},
        {"Asychronous\t0\n1\tksize\t99999999999\n2\tsigma\t.5e\n3\talpha\t-0042", 0, INT_MAX, 0.5, -42.0f},
        {"Asychronous\t0\n1\tksize\t-99999999999\n2\tsigma\t-inf\n3\talpha\t0x10", 0, INT_MIN, -infinity, 16.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        RunningInfoRecorder recorder;
        const auto function = LoadText(QString::fromUtf8(c.text));
        // None of these texts counts as an error.
        EXPECT_EQ(recorder.ErrorCount(), 0) << recorder.AllContents().toStdString();
        EXPECT_EQ(function->m_nAsynchronous, c.asynchronous);
        EXPECT_EQ(function->GetSavedValue(1).GetType(), VARIANT_TYPE_INT);
        EXPECT_EQ(function->GetSavedValue(1).GetInt(), c.ksize);
        EXPECT_EQ(function->GetSavedValue(2).GetType(), VARIANT_TYPE_DOUBLE);
        EXPECT_DOUBLE_EQ(function->GetSavedValue(2).GetDouble(), c.sigma);
        EXPECT_EQ(function->GetSavedValue(3).GetType(), VARIANT_TYPE_FLOAT);
        EXPECT_FLOAT_EQ(function->GetSavedValue(3).GetFloat(), c.alpha);
    }
}

TEST_F(SavedParameters, ALeadingByteOrderMarkCharacterInATextSurvives)
{
    const QChar mark(0xFEFF);
    // One U+FEFF, one followed by "x", and two followed by "x". A leading mark character inside a
    // value must not be dropped as a byte-order mark.
    const QString texts[] = {QString(mark), mark + QStringLiteral("x"), QString(2, mark) + QStringLiteral("x")};
    for (const QString& text : texts) {
        SCOPED_TRACE(text.size());
        CSavedParamsFunction function(QStringLiteral("blur"));
        function.SetSavedValue(8, NarrowText(text));
        function.SetSavedValue(4, CVariantValue(text));
        const auto restored = SaveAndLoad(function);
        EXPECT_EQ(restored->GetSavedValue(8).GetText(), text);
        EXPECT_EQ(restored->GetSavedValue(4).GetText(), text);
    }
}

TEST_F(SavedParameters, ReadingKeepsTheFilesOwnRules)
{
    // Spaces around a text are trimmed with the line.
    EXPECT_EQ(LoadText(QStringLiteral("Asychronous\t0\n4\tlabel\t  padded  "))->GetSavedValue(4).GetText(),
              QStringLiteral("padded"));
    // Lines are appended in file order; the first value of an id is the one used.
    const auto twice = LoadText(QStringLiteral("Asychronous\t0\n1\tksize\t4\n1\tksize\t9"));
    // Both ksize lines are kept as entries, but reading ksize returns the 4 from the first line.
    EXPECT_EQ(twice->m_savedValues.size(), 2u);
    EXPECT_EQ(twice->GetSavedValue(1).GetInt(), 4);
    // Values read are appended to those already there.
    CSavedParamsFunction function(QStringLiteral("blur"));
    function.SetSavedValue(1, CVariantValue(2));
    // This reads the file left by the previous load, the one with two ksize lines. Its entries
    // come after the 2 already set, so that 2 is still the value found and the count is 3.
    function.LoadFromFile(m_folder);
    EXPECT_EQ(function.GetSavedValue(1).GetInt(), 2);
    EXPECT_EQ(function.m_savedValues.size(), 3u);
    // A missing file changes nothing and reports nothing.
    RunningInfoRecorder recorder;
    CSavedParamsFunction missing(QStringLiteral("missing"), 1);
    // A missing file returns 0 and leaves the flag that the constructor set.
    EXPECT_EQ(missing.LoadFromFile(m_folder), 0);
    EXPECT_EQ(missing.m_nAsynchronous, 1);
    EXPECT_TRUE(missing.m_savedValues.empty());
    EXPECT_TRUE(recorder.records.empty());
}

TEST_F(SavedParameters, BadFilesReportAnErrorAndLoadWhatIsSound)
{
    struct Case
    {
        const char* what;
        QByteArray bytes;
        const char* error;  // part of the error record; null when none is expected
        int asynchronous;   // the flag afterwards (the default is 0)
        bool ksize;         // ksize 7 was loaded
        bool label;         // label "x" was loaded
    };
    const auto text = [](const char* s) { return Utf16Le(QString::fromUtf8(s)); };
    // A file-level fault, such as odd bytes or an empty file, and a first-line fault each end the
    // load with an error. A bad parameter line is skipped while the other lines still load. A
    // first line that names another key still gives its flag. A leading FF FE byte pair is
    // accepted silently.
    const Case cases[] = {
        {"sound file", text("Asychronous\t1\n1\tksize\t7\n4\tlabel\tx"), nullptr, 1, true, true},
        {"blank lines", text("Asychronous\t1\n\n1\tksize\t7\n4\tlabel\tx\n"), nullptr, 1, true, true},
        {"byte-order mark", QByteArray("\xFF\xFE", 2) + text("Asychronous\t1\n1\tksize\t7"), nullptr, 1, true, false},
        // The first line is the flag line whatever it holds: a value there is lost.
        {"first line is a parameter line", text("1\tksize\t7\n4\tlabel\tx"), "line 1: the first line", 0, false,
         true},
        {"first line has another key", text("Asynchronous\t1\n1\tksize\t7"), "line 1: the first line is not", 1,
         true, false},
        {"first line has one field", text("garbage\n1\tksize\t7\n4\tlabel\tx"), "line 1: the first line", 0, true,
         true},
        {"first line is blank", text("\n1\tksize\t7\n4\tlabel\tx"), "line 1: the first line", 0, true, true},
        {"flag is missing", text("Asychronous\n1\tksize\t7"), "line 1: the first line has no asynchronous flag", 0,
         true, false},
        {"flag is not a number", text("Asychronous\tyes\n1\tksize\t7"), "line 1: the asynchronous flag", 0, true,
         false},
        {"too few fields", text("Asychronous\t1\n1\tksize\n4\tlabel\tx"), "line 2: fewer than three fields", 1,
         false, true},
        {"id is not a number", text("Asychronous\t0\nx\tksize\t7\n4\tlabel\tx"), "line 2: the id \"x\"", 0, false,
         true},
        {"value is not a number", text("Asychronous\t0\n1\tksize\tseven\n4\tlabel\tx"),
         "line 2: the value \"seven\" of ksize does not read as INT", 0, false, true},
        {"unknown id", text("Asychronous\t0\n42\tghost\t1\n1\tksize\t7"),
         "line 2: the function has no saved parameter with the id 42", 0, true, false},
        {"id of an input", text("Asychronous\t0\n0\tsrc\timg\n1\tksize\t7"),
         "line 2: the function has no saved parameter with the id 0", 0, true, false},
        {"odd number of bytes", text("Asychronous\t0\n4\tlabel\tx\n1\tksize\t7") + QByteArray(1, '\0'),
         "odd number of bytes", 0, true, true},
        {"empty file", QByteArray(), "the file is empty", 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case writes the same path, so each case loads a fresh copy of its own bytes.
        ASSERT_TRUE(WriteBytes(FilePath(), c.bytes));
        RunningInfoRecorder recorder;
        CSavedParamsFunction function(QStringLiteral("blur"));
        const int result = function.LoadFromFile(m_folder);
        // An expected error means -1 and exactly one record from LoadFromFile, naming the file
        // path and the fault.
        if (c.error) {
            EXPECT_EQ(result, -1);
            ASSERT_EQ(recorder.ErrorCount(), 1);
            EXPECT_EQ(recorder.records[0].m_strSource, QStringLiteral("IFunctionCallConfig::LoadFromFile"));
            EXPECT_TRUE(recorder.records[0].m_strContent.contains(FilePath()));
            EXPECT_TRUE(recorder.records[0].m_strContent.contains(QString::fromUtf8(c.error)))
                << recorder.records[0].m_strContent.toStdString();
        } else {
            EXPECT_EQ(result, 0);
            EXPECT_TRUE(recorder.records.empty()) << recorder.AllContents().toStdString();
        }
        // Whatever happens, the flag read is copied into both fields, and loading never marks the
        // function dirty.
        EXPECT_EQ(function.m_nAsynchronous, c.asynchronous);
        EXPECT_EQ(function.m_nSavedAsynchronous, c.asynchronous);
        EXPECT_EQ(function.GetSavedValue(1).GetType(), c.ksize ? VARIANT_TYPE_INT : VARIANT_TYPE_NULL);
        if (c.ksize) {
            EXPECT_EQ(function.GetSavedValue(1).GetInt(), 7);
        }
        EXPECT_EQ(function.GetSavedValue(4).GetText(), c.label ? QStringLiteral("x") : QString());
        EXPECT_EQ(function.m_nDirty, 0);
    }
}

TEST_F(SavedParameters, AFolderInPlaceOfTheFileIsReportedOnLoadAndOnSave)
{
    ASSERT_TRUE(QDir().mkpath(FilePath()));
    RunningInfoRecorder recorder;
    CSavedParamsFunction function(QStringLiteral("blur"));
    // A folder at the file's path counts as a load error. It is not treated as a missing file.
    EXPECT_EQ(function.LoadFromFile(m_folder), -1);
    EXPECT_EQ(recorder.ErrorCount(), 1);

    function.SetSavedValue(1, CVariantValue(3));
    // The save fails with -1, keeps the value to be saved and adds a second record, from
    // SaveToFile. The folder is left in place.
    EXPECT_EQ(function.SaveToFile(m_folder), -1);
    EXPECT_EQ(function.m_nDirty, 1);  // still to be saved
    ASSERT_EQ(recorder.ErrorCount(), 2);
    EXPECT_EQ(recorder.records[1].m_strSource, QStringLiteral("IFunctionCallConfig::SaveToFile"));
    EXPECT_TRUE(QFileInfo(FilePath()).isDir());
}

}  // namespace
