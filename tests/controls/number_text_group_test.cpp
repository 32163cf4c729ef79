/*
 * Drives the number and text parameter groups through a real, exposed Qt form with simulated keys,
 * pastes and direct calls, and checks what each edit then shows, reads back and reports as valid.
 * The NumberGroup fixture builds each group in one fixed order: options, then declaration, then
 * ApplyConfig, then layout and show. Every group shares the fixture's form and parent. The
 * keystroke filter is table-driven through a parameterised suite. The later tests cover refusal
 * marking, exponent parsing, pasted text, initial text, bounds, reset, read-only focus, tab
 * chaining and the rendered layout. TextGroup reuses the same fixture with a text-group builder.
 */
#include "controls/CtrlGroupNumber.h"
#include "controls/CtrlGroupText.h"

#include "calls/ParameterConfig.h"
#include "controls/ColourContrast.h"
#include "controls/GroupButton.h"
#include "controls_fixture.h"

#include <QDir>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// Fixture shared by every test in the file: one shown form and one group parent that all groups
// built by a test attach to.
class NumberGroup : public ::testing::Test
{
protected:
    // Shows the form and waits until it is exposed, so that key clicks, focus changes and tooltips
    // act on a visible window; the ASSERT ends the test if the window never appears.
    void SetUp() override
    {
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    }
    // A configured number group laid out as the forms do.
    std::unique_ptr<CCtrlGroupParameterNumberEdit> Make(const QString& options, CParameterConfig* config = nullptr)
    {
        // ApplyConfig runs only after both the options and the declaration are set, so it sees
        // both; config may be null, in which case only the option string configures the group.
        auto group = std::make_unique<CCtrlGroupParameterNumberEdit>(&form, &owner);
        group->SetConfig(options);
        group->SetParameterConfig(config);
        group->ApplyConfig();
        group->Layout(CLayoutRect(15, 10, 415, 400), GROUP_LAYOUT_STANDARD);
        group->Show();
        return group;
    }
    // Collects the group's value at index 0 into a default CVariantValue, which is the form the
    // tests compare against.
    static CVariantValue Read(ICtrlGroupParameter& group)
    {
        CVariantValue value;
        group.GetValue(value, 0);
        return value;
    }

    // Both members outlive every group a test makes, because the groups are locals of the test
    // body and are destroyed first.
    FakeForm form;
    FakeGroupParent owner;
};

// Types one character the way the keyboard does; "\b" is backspace.
void Type(QWidget* edit, const QString& key)
{
    // Backspace needs its key code. ASCII goes through keyClick as a character. Anything wider,
    // such as a CJK or Latin-1 character, is sent as an unknown key that carries only its text, so
    // the edit's filter sees the character itself.
    if (key == QStringLiteral("\b"))
        QTest::keyClick(edit, Qt::Key_Backspace);
    else if (key.at(0).unicode() < 128)
        QTest::keyClick(edit, key.at(0).toLatin1());
    else
        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, key, Qt::NoModifier);
}

// ------------------------------------------------------- keystroke filter

struct KeyCase
{
    // Label printed when the expectation fails.
    const char* what;
    // Option string given to Make, such as the constants below.
    const char* options;
    // Text put in the edit before the key.
    const char* text;
    int selectFrom;   // selection start, or the caret when length is 0
    int selectLength; // negative: selected backwards, the caret at its start
    // UTF-8 text of the one key typed; "\b" means backspace.
    const char* key;
    // Whole edit text expected after the key, whether the key was taken or refused.
    const char* expected;
};

// Runs NumberGroup's setup for each KeyCase of the suite instantiated below.
class NumberKeys : public NumberGroup, public ::testing::WithParamInterface<KeyCase>
{
};

TEST_P(NumberKeys, filters_each_keystroke)
{
    // Each case starts from a freshly made group, so no text or format carries over between cases.
    const KeyCase& c = GetParam();
    auto group = Make(QString::fromLatin1(c.options));
    CMyNumEdit* edit = group->GetEdit();
    // setText bypasses the keystroke filter, so starting texts the filter would refuse, such as
    // "1e-" or "-123", can be set up directly.
    edit->setText(QString::fromLatin1(c.text));
    // A zero length places only the caret. Otherwise setSelection selects the range; with a
    // negative length such as (4, -4) on "-123", it selects the whole text backwards and leaves
    // the caret at 0.
    if (c.selectLength == 0)
        edit->setCursorPosition(c.selectFrom);
    else
        edit->setSelection(c.selectFrom, c.selectLength);

    // Exactly one key goes through the filter, so the expected text shows whether that single key
    // was taken.
    Type(edit, QString::fromUtf8(c.key));
    EXPECT_EQ(edit->text(), QString::fromLatin1(c.expected)) << c.what;
}

// These option strings map through GetNumberType and the value tests to integer (1),
// single-precision (2) and double (5) fields, optionally unsigned, with one decimal, with two
// decimals, or limited to three digits.
const char* const Int = "NUMBER_TYPE=1";
const char* const IntUnsigned = "NUMBER_TYPE=1,NUMBER_BE_SIGNED=0";
const char* const Float1 = "NUMBER_TYPE=2,NUMBER_PRECISION=1";
const char* const Double = "NUMBER_TYPE=5";
const char* const Double2 = "NUMBER_TYPE=5,NUMBER_PRECISION=2";
const char* const Digits3 = "NUMBER_TYPE=5,NUMBER_MAX_DIGITAL=3";

// Worked cases: with Double2, a dot typed at caret 1 of "123" leaves two decimals and is taken
// ("1.23"), while at caret 0 it would leave three and is refused. Digits3 counts only mantissa
// digits, so "-1.25" already has three and refuses a fourth, but the exponent digit in "123e4" is
// still taken. A minus is taken only at position 0 of a signed field, including when it replaces a
// whole selection.
INSTANTIATE_TEST_SUITE_P(
    ByNumberType, NumberKeys,
    ::testing::Values(
        KeyCase{"digit", Int, "", 0, 0, "5", "5"},
        KeyCase{"letter", Int, "12", 2, 0, "a", "12"},
        KeyCase{"plus", Int, "12", 2, 0, "+", "12"},
        KeyCase{"space", Int, "12", 2, 0, " ", "12"},
        KeyCase{"exponent", Double, "12", 2, 0, "e", "12e"},
        KeyCase{"exponent in a float", Float1, "2", 1, 0, "E", "2E"},
        KeyCase{"exponent sign", Double, "1e", 2, 0, "-", "1e-"},
        KeyCase{"exponent plus", Double, "1E", 2, 0, "+", "1E+"},
        KeyCase{"exponent sign when unsigned", "NUMBER_TYPE=5,NUMBER_BE_SIGNED=0", "1e", 2, 0, "-", "1e-"},
        KeyCase{"second exponent sign", Double, "1e-", 3, 0, "-", "1e-"},
        KeyCase{"sign before the exponent's sign", Double, "1e-", 2, 0, "+", "1e-"},
        KeyCase{"sign after an exponent digit", Double, "1e5", 3, 0, "-", "1e5"},
        KeyCase{"exponent digit past the digit limit", Digits3, "123e", 4, 0, "4", "123e4"},
        KeyCase{"mantissa digit past the digit limit", Digits3, "123e5", 3, 0, "4", "123e5"},
        KeyCase{"exponent digit past the decimals", Double2, "1.25e", 5, 0, "7", "1.25e7"},
        KeyCase{"dot leaving two decimals before an exponent", Double2, "123e5", 1, 0, ".", "1.23e5"},
        KeyCase{"wide character", Double, "12", 2, 0, "\xe4\xb8\xad", "12"},
        KeyCase{"latin-1 digit-like", Double, "12", 2, 0, "\xc2\xb2", "12"},
        KeyCase{"backspace passes", Int, "12", 2, 0, "\b", "1"},
        KeyCase{"minus at the start", Int, "12", 0, 0, "-", "-12"},
        KeyCase{"minus inside", Int, "12", 1, 0, "-", "12"},
        KeyCase{"minus at the end", Int, "12", 2, 0, "-", "12"},
        KeyCase{"second leading minus", Int, "-12", 0, 0, "-", "-12"},
        KeyCase{"minus when unsigned", IntUnsigned, "12", 0, 0, "-", "12"},
        KeyCase{"minus into empty unsigned", IntUnsigned, "", 0, 0, "-", ""},
        KeyCase{"digit before the minus", Int, "-5", 0, 0, "3", "3-5"},
        KeyCase{"dot in an integer, kept", Int, "12", 2, 0, ".", "12."},
        KeyCase{"dot in a double", Double, "12", 1, 0, ".", "1.2"},
        KeyCase{"second dot, kept", Double, "1.5", 3, 0, ".", "1.5."},
        KeyCase{"comma in a double", Double, "12", 1, 0, ",", "1.2"},
        KeyCase{"comma in a float", Float1, "3", 1, 0, ",", "3."},
        KeyCase{"comma in an integer, kept", Int, "12", 2, 0, ",", "12,"},
        KeyCase{"comma after a dot, kept", Double, "1.5", 3, 0, ",", "1.5,"},
        KeyCase{"dot leaving two decimals", Double2, "123", 1, 0, ".", "1.23"},
        KeyCase{"dot leaving three decimals", Double2, "123", 0, 0, ".", "123"},
        KeyCase{"decimal beyond precision", Double2, "1.25", 4, 0, "7", "1.25"},
        KeyCase{"digit before the dot", Double2, "1.25", 0, 0, "7", "71.25"},
        KeyCase{"digit limit counts no sign or dot", Digits3, "-1.25", 5, 0, "3", "-1.25"},
        KeyCase{"digit under the limit", Digits3, "1.2", 3, 0, "3", "1.23"},
        KeyCase{"digit over the limit", Digits3, "123", 3, 0, "4", "123"},
        KeyCase{"minus over a whole selection", Int, "123", 0, 3, "-", "-"},
        KeyCase{"minus over a backward selection", Int, "-123", 4, -4, "-", "-"},
        KeyCase{"minus over a selection not at the start", Int, "123", 1, 2, "-", "123"},
        KeyCase{"decimal replacing a selected decimal", Float1, "1.2", 2, 1, "5", "1.5"},
        KeyCase{"digit replacing a selection at the limit", Digits3, "123", 0, 1, "9", "923"}));

// A decimal comma typed in a field that takes decimals is its point, whatever
// the locale. A separator the field cannot take is kept as typed, never
// dropped ("1,5" in a whole-number field must not become 15): the refusal is
// shown, the text reads as not valid in a colour readable on the field, and
// its tooltip says why.
TEST_F(NumberGroup, a_decimal_comma_is_the_point_and_a_separator_that_does_not_fit_is_kept_and_marked)
{
    // A double field with the comma typed between digits shows that the comma is turned into the
    // point and the result reads as 3.5, with no refusal and a valid state.
    auto dbl = Make(QStringLiteral("NUMBER_TYPE=5"));
    dbl->GetEdit()->clear();
    QTest::keyClicks(dbl->GetEdit(), QStringLiteral("3,5"));
    EXPECT_EQ(dbl->GetEdit()->text(), QStringLiteral("3.5"));
    EXPECT_DOUBLE_EQ(Read(*dbl).GetDouble(), 3.5);
    EXPECT_TRUE(dbl->GetEdit()->GetRefusalText().isEmpty());
    EXPECT_EQ(dbl->IsValid(), 1);
    // The valid text colour is remembered so that each refused case can show a different colour
    // and then return to exactly this one.
    const QColor plainText = dbl->GetEdit()->palette().color(QPalette::Text);

    // Each case gives the option string, the keys typed, the transient refusal shown in the
    // tooltip, and the lasting reason kept as the invalid text and the edit's tooltip.
    const struct
    {
        const char* options;
        const char* typed;
        const char* refusal;
        const char* reason;
    } cases[] = {
        {"NUMBER_TYPE=1", "1,5", "This field takes whole numbers only.", "\"1,5\" is not a whole number."},
        {"NUMBER_TYPE=1", "1.5", "This field takes whole numbers only.", "\"1.5\" is not a whole number."},
        {"NUMBER_TYPE=5", "1.5,2", "This number cannot take a decimal separator here.",
         "\"1.5,2\" is not a number: decimals take one point, as in 1.5."},
    };
    // Each case gets a new group but shares the application's single tooltip, which is hidden at
    // the end of each iteration so the next isVisible check starts clean.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        auto group = Make(QString::fromLatin1(c.options));
        CMyNumEdit* edit = group->GetEdit();
        edit->clear();
        // Typed key by key so the filter, not setText, decides what stays.
        QTest::keyClicks(edit, QString::fromLatin1(c.typed));
        // The separator is kept as typed, so "1,5" does not collapse into 15 in an integer field.
        EXPECT_EQ(edit->text(), QString::fromLatin1(c.typed));
        EXPECT_TRUE(QToolTip::isVisible());
        EXPECT_EQ(QToolTip::text(), QString::fromLatin1(c.refusal));
        EXPECT_EQ(group->IsValid(), 0);
        EXPECT_EQ(group->GetInvalidText(), QString::fromLatin1(c.reason));
        EXPECT_EQ(edit->toolTip(), QString::fromLatin1(c.reason));
        const QColor shown = edit->palette().color(QPalette::Text);
        EXPECT_NE(shown, plainText);
        // The refused colour must still reach the contrast ratio required for text against the
        // field's own base colour.
        EXPECT_GE(ContrastRatio(shown, edit->palette().color(QPalette::Base)), TextContrastRatio);

        // Put right, it reads as any valid field.
        edit->selectAll();
        // Selecting all and typing "15" replaces the bad text with a number every case's field
        // takes.
        QTest::keyClicks(edit, QStringLiteral("15"));
        // Becoming valid again restores the plain colour and clears the tooltip, so the marking
        // does not outlive the error.
        EXPECT_EQ(group->IsValid(), 1);
        EXPECT_EQ(edit->palette().color(QPalette::Text), plainText);
        EXPECT_TRUE(edit->toolTip().isEmpty());
        QToolTip::hideText();
    }
}

// An exponent marker the number cannot take, or a separator in the exponent,
// is kept as typed and refused visibly like a separator: dropped, the digits
// typed next would join into another number ("1e3" into 13, "1e5.5" into 1e55).
TEST_F(NumberGroup, a_refused_exponent_marker_or_a_point_in_the_exponent_is_kept_and_marked)
{
    // The three refusal texts the filter shows: integer fields refuse any exponent marker as not
    // whole, and other fields name the exponent or the separator.
    const char* const wholeOnly = "This field takes whole numbers only.";
    const char* const noExponent = "This number cannot take an exponent here.";
    const char* const noSeparator = "This number cannot take a decimal separator here.";
    // Each case sets a starting text and caret, types one key, and expects that key kept in place
    // along with the given refusal.
    const struct
    {
        const char* options;
        const char* text;
        int caret;
        char key;
        const char* kept;
        const char* refusal;
    } cases[] = {
        {"NUMBER_TYPE=1", "12", 2, 'e', "12e", wholeOnly},
        {"NUMBER_TYPE=1", "12", 2, 'E', "12E", wholeOnly},
        {"NUMBER_TYPE=5", "", 0, 'e', "e", noExponent},
        {"NUMBER_TYPE=5", "-", 1, 'e', "-e", noExponent},
        {"NUMBER_TYPE=5", "1e5", 3, 'e', "1e5e", noExponent},
        {"NUMBER_TYPE=2", "1.5", 1, 'e', "1e.5", noExponent},
        {"NUMBER_TYPE=5", "1e5", 3, '.', "1e5.", noSeparator},
        {"NUMBER_TYPE=5", "1e5", 3, ',', "1e5,", noSeparator},
    };
    // Unlike the separator test, this one also checks GetRefusalText on the edit, the transient
    // text behind the tooltip.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kept);
        auto group = Make(QString::fromLatin1(c.options));
        CMyNumEdit* edit = group->GetEdit();
        edit->setText(QString::fromLatin1(c.text));
        edit->setCursorPosition(c.caret);
        // Worked case: "1.5" in a single-precision field with the caret at 1 becomes "1e.5". An
        // exponent before the point is refused, but the marker stays in the text.
        QTest::keyClick(edit, c.key);
        EXPECT_EQ(edit->text(), QString::fromLatin1(c.kept));
        EXPECT_EQ(edit->GetRefusalText(), QString::fromLatin1(c.refusal));
        EXPECT_TRUE(QToolTip::isVisible());
        EXPECT_EQ(QToolTip::text(), QString::fromLatin1(c.refusal));
        EXPECT_EQ(group->IsValid(), 0);
        // Only the presence of a lasting reason is checked here; its wording is covered by the
        // next test.
        EXPECT_FALSE(edit->toolTip().isEmpty());
        QToolTip::hideText();
    }
}

// What a person types with an exponent is collected as exactly that number,
// or the field refuses it with the reason; it never reads as another number.
TEST_F(NumberGroup, a_number_typed_with_an_exponent_is_collected_as_typed_or_refused_with_the_reason)
{
    const char* const Dbl = "NUMBER_TYPE=5";
    const char* const Flt = "NUMBER_TYPE=2";
    const char* const Whole = "NUMBER_TYPE=1";
    // NaN marks a case that must be refused. Because NaN compares unequal to everything, the loop
    // tests it with std::isnan.
    const double refused = std::nan("");
    // Each case gives the option string, the keys, the text expected after filtering, the expected
    // value, and the invalid reason, which is empty when the text is valid.
    const struct
    {
        const char* options;
        const char* typed;
        const char* shown;  // the edit's text after the keys
        double value;       // NaN when refused
        const char* reason;
    } cases[] = {
        {Dbl, "1e-05", "1e-05", 1e-05, ""},
        {Dbl, "1E3", "1E3", 1000, ""},
        {Dbl, "2.5e+2", "2.5e+2", 250, ""},
        {Dbl, "-1e-6", "-1e-6", -1e-6, ""},
        {Dbl, "3.25e7", "3.25e7", 3.25e7, ""},
        {Dbl, "1.7976931348623157e308", "1.7976931348623157e308", 1.7976931348623157e308, ""},
        {Flt, "1e-05", "1e-05", 1e-05, ""},
        {Flt, "1E3", "1E3", 1000, ""},
        {Flt, "2.5e+2", "2.5e+2", 250, ""},
        {Flt, "-1e-6", "-1e-6", -1e-6, ""},
        {Flt, "3.25e7", "3.25e7", 3.25e7, ""},
        {Dbl, "1e", "1e", refused, "\"1e\" is not a number: an exponent needs digits, as in 1e-5."},
        {Dbl, "1e-", "1e-", refused, "\"1e-\" is not a number: an exponent needs digits, as in 1e-5."},
        {Flt, "2.5E+", "2.5E+", refused, "\"2.5E+\" is not a number: an exponent needs digits, as in 1e-5."},
        {Dbl, "1e400", "1e400", refused,
         "\"1e400\" is out of range: this field holds numbers from about -1.8e308 to 1.8e308."},
        {Dbl, "-1e400", "-1e400", refused,
         "\"-1e400\" is out of range: this field holds numbers from about -1.8e308 to 1.8e308."},
        {Flt, "1e39", "1e39", refused,
         "\"1e39\" is out of range: this field holds numbers from about -3.4e38 to 3.4e38."},
        {Dbl, "1e-400", "1e-400", refused, "\"1e-400\" is too near 0: this field would read it as 0."},
        {Flt, "1e-50", "1e-50", refused, "\"1e-50\" is too near 0: this field would read it as 0."},
        {Whole, "1e3", "1e3", refused, "\"1e3\" is not a whole number."},
        {Whole, "1E3", "1E3", refused, "\"1E3\" is not a whole number."},
        // The exponent's sign is no sign of a whole number: it goes as any
        // inner minus does, and the kept "e" still marks the text.
        {Whole, "-1e-6", "-1e6", refused, "\"-1e6\" is not a whole number."},
        // Past the int range a whole number would be clamped.
        {Whole, "99999999999", "99999999999", refused,
         "\"99999999999\" is out of range: whole numbers here go from -2147483648 to 2147483647."},
        // A value within the type is held to the field's bounds, shown exactly.
        {"NUMBER_TYPE=5,NUMBER_MAX_VALUE=100", "1e3", "1e3", refused, "1000.000000 is above the greatest value 100."},
        {"NUMBER_TYPE=5,NUMBER_MIN_VALUE=1e-6", "1e-7", "1e-7", refused,
         "0.0000001 is below the least value 1e-6."},
        {"NUMBER_TYPE=5,NUMBER_MIN_VALUE=1e-6", "2e-6", "2e-6", 2e-6, ""},
    };
    // Each case hides any tooltip first and uses a new group, so a refusal from an earlier case
    // cannot leak into this one.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.options) + " " + c.typed);
        QToolTip::hideText();
        auto group = Make(QString::fromLatin1(c.options));
        CMyNumEdit* edit = group->GetEdit();
        edit->clear();
        QTest::keyClicks(edit, QString::fromLatin1(c.typed));
        EXPECT_EQ(edit->text(), QString::fromLatin1(c.shown));
        // The reason and the edit's tooltip carry the same text, and for valid cases both are
        // empty.
        EXPECT_EQ(group->GetInvalidText(), QString::fromUtf8(c.reason));
        EXPECT_EQ(edit->toolTip(), QString::fromUtf8(c.reason));
        // A refused case stops after checking invalidity, because its partial read value is not
        // meaningful here.
        if (std::isnan(c.value)) {
            EXPECT_EQ(group->IsValid(), 0);
            continue;
        }
        EXPECT_EQ(group->IsValid(), 1);
        const CVariantValue value = Read(*group);
        // Single-precision fields yield a float value, so the expected double is narrowed to float
        // before the exact comparison. For example, 3.25e7 must come back as exactly
        // static_cast<float>(3.25e7).
        if (value.GetType() == VARIANT_TYPE_FLOAT)
            EXPECT_EQ(value.GetFloat(), static_cast<float>(c.value));
        else
            EXPECT_EQ(value.GetDouble(), c.value);
    }

    // A held real shown in exponent form (the shortest exact text) reads back as itself.
    auto real = Make(QString::fromLatin1(Dbl));
    // ShowValue of 1e-20 must produce exponent text that reads back to exactly the same double,
    // not the six-decimal text that would read as 0.
    real->ShowValue(CVariantValue(1e-20), 0, 0);
    EXPECT_EQ(real->GetEdit()->text(), QStringLiteral("1e-20"));
    EXPECT_EQ(real->IsValid(), 1);
    EXPECT_EQ(Read(*real).GetDouble(), 1e-20);
    auto single = Make(QString::fromLatin1(Flt));
    // 3e38f lies within the single-precision range (about 3.4e38), so it is shown and read back
    // valid and exactly equal.
    single->ShowValue(CVariantValue(3e38f), 0, 0);
    EXPECT_EQ(single->IsValid(), 1);
    EXPECT_EQ(Read(*single).GetFloat(), 3e38f);
}

// Pasted text is not filtered by keystrokes: a text that is not one number as
// written is invalid, whatever part of it the reader would take.
TEST_F(NumberGroup, a_pasted_text_that_is_not_one_number_is_invalid)
{
    // Each case gives the option string, the pasted text, and the reason expected, which is empty
    // when the paste must be valid.
    const struct
    {
        const char* options;
        const char* pasted;
        const char* reason;
    } cases[] = {
        {"NUMBER_TYPE=1", "12abc", "\"12abc\" is not a whole number."},
        {"NUMBER_TYPE=1", "3-5", "\"3-5\" is not a whole number."},
        {"NUMBER_TYPE=1", "-", "\"-\" is not a whole number."},
        {"NUMBER_TYPE=1", "2147483648", "\"2147483648\" is out of range: whole numbers here go from -2147483648 to "
                                        "2147483647."},
        {"NUMBER_TYPE=1", "-2147483648", ""},
        {"NUMBER_TYPE=1", " +12 ", ""},
        {"NUMBER_TYPE=2", "12abc", "\"12abc\" is not a number."},
        {"NUMBER_TYPE=5", "2.5x", "\"2.5x\" is not a number."},
        {"NUMBER_TYPE=5", "0x10", "\"0x10\" is not a number."},
        {"NUMBER_TYPE=5", "inf", "\"inf\" is not a number."},
        {"NUMBER_TYPE=5", "nan", "\"nan\" is not a number."},
        {"NUMBER_TYPE=5", "1e5e3", "\"1e5e3\" is not a number."},
        {"NUMBER_TYPE=5", "1e3.5", "\"1e3.5\" is not a number."},
        {"NUMBER_TYPE=5", ".", "\".\" is not a number."},
        {"NUMBER_TYPE=5", "1 2", "\"1 2\" is not a number."},
        {"NUMBER_TYPE=5", " -.5e+1 ", ""},
        {"NUMBER_TYPE=5", "1.", ""},
    };
    // Pasting replaces the selected whole text with the clipboard contents in one step, so the
    // keystroke filter never runs and the text must stay exactly as pasted.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pasted);
        auto group = Make(QString::fromLatin1(c.options));
        CMyNumEdit* edit = group->GetEdit();
        edit->selectAll();
        QApplication::clipboard()->setText(QString::fromLatin1(c.pasted));
        QTest::keySequence(edit, QKeySequence::Paste);
        ASSERT_EQ(edit->text(), QString::fromLatin1(c.pasted));
        EXPECT_EQ(group->GetInvalidText(), QString::fromLatin1(c.reason));
        // A non-empty reason means invalid (0); an empty one means valid (1). For example, " +12 "
        // and "-2147483648" are valid, since surrounding spaces and the int minimum are accepted.
        EXPECT_EQ(group->IsValid(), *c.reason ? 0 : 1);
    }
}

TEST_F(NumberGroup, an_unformatted_edit_takes_no_digit)
{
    // A CMyNumEdit made directly, with no number format set, refuses digits until SetNumberFormat
    // gives it a type; the second round of the same keys then goes in.
    CMyNumEdit edit(&form);
    edit.show();
    QTest::keyClicks(&edit, QStringLiteral("12"));
    EXPECT_EQ(edit.text(), QString());
    edit.SetNumberFormat(NUMBER_EDIT_INTEGER, -1, -1, 1);
    QTest::keyClicks(&edit, QStringLiteral("12"));
    EXPECT_EQ(edit.text(), QStringLiteral("12"));
}

// ---------------------------------------------------------- value reading

TEST_F(NumberGroup, pasted_text_is_not_filtered_and_reads_up_to_the_first_other_character)
{
    // Although a text such as "12abc" is invalid, the read stops at the first character that is
    // not part of the number. So "12abc" reads 12, "abc" reads 0 and "3-5" reads 3, all as an int.
    auto group = Make(QStringLiteral("NUMBER_TYPE=1"));
    CMyNumEdit* edit = group->GetEdit();
    edit->clear();
    QApplication::clipboard()->setText(QStringLiteral("12abc"));
    QTest::keySequence(edit, QKeySequence::Paste);
    ASSERT_EQ(edit->text(), QStringLiteral("12abc"));
    CVariantValue value = Read(*group);
    EXPECT_EQ(value.GetType(), VARIANT_TYPE_INT);
    EXPECT_EQ(value.GetInt(), 12);

    edit->setText(QStringLiteral("abc"));
    EXPECT_EQ(Read(*group).GetInt(), 0);
    edit->setText(QStringLiteral("3-5"));
    EXPECT_EQ(Read(*group).GetInt(), 3);
}

TEST_F(NumberGroup, value_type_follows_the_number_type)
{
    // The value's variant type follows the field type: single precision gives a float (2.5 from
    // "2.5x", read up to the 'x') and double gives a double.
    auto group = Make(QStringLiteral("NUMBER_TYPE=2"));
    group->GetEdit()->setText(QStringLiteral("2.5x"));
    CVariantValue value = Read(*group);
    EXPECT_EQ(value.GetType(), VARIANT_TYPE_FLOAT);
    EXPECT_FLOAT_EQ(value.GetFloat(), 2.5f);

    auto dbl = Make(QStringLiteral("NUMBER_TYPE=5"));
    dbl->GetEdit()->setText(QStringLiteral("-0.125"));
    value = Read(*dbl);
    EXPECT_EQ(value.GetType(), VARIANT_TYPE_DOUBLE);
    EXPECT_DOUBLE_EQ(value.GetDouble(), -0.125);
}

TEST_F(NumberGroup, number_type_comes_from_the_key_or_the_declaration_and_survives_reuse)
{
    // A double declaration with default text "1.5" and no NUMBER_TYPE key makes the group a double
    // field that shows the default.
    CParameterConfig doubleDecl(QStringLiteral("alpha"), 0x1, VARIANT_TYPE_DOUBLE, 0, 0, 0, 2, QStringLiteral("1.5"), 1);
    auto group = Make(QString(), &doubleDecl);
    EXPECT_EQ(group->GetNumberType(), NUMBER_EDIT_DOUBLE);
    EXPECT_EQ(group->GetEdit()->text(), QStringLiteral("1.5"));

    // The key wins over the declaration.
    group->Reset();
    // After Reset, a NUMBER_TYPE key applied alongside the same double declaration sets the type
    // to integer, so the key takes precedence over the declared type.
    group->SetConfig(QStringLiteral("NUMBER_TYPE=1"));
    group->SetParameterConfig(&doubleDecl);
    group->ApplyConfig();
    EXPECT_EQ(group->GetNumberType(), NUMBER_EDIT_INTEGER);

    // Reused for a declaration outside the mapping: the type of the previous use stays.
    CParameterConfig textDecl(QStringLiteral("name"), 0x1, VARIANT_TYPE_WCHAR, 0, 0, 0, 2, QString(), 2);
    // A text declaration is not mapped to a number type, so the group keeps integer from its
    // previous use instead of falling back to a default.
    group->Reset();
    group->SetParameterConfig(&textDecl);
    group->ApplyConfig();
    EXPECT_EQ(group->GetNumberType(), NUMBER_EDIT_INTEGER);
    // A NUMBER_TYPE value the group does not map also leaves the type unchanged, both in the group
    // and in its edit.
    group->Reset();
    group->SetConfig(QStringLiteral("NUMBER_TYPE=3"));
    group->ApplyConfig();
    EXPECT_EQ(group->GetNumberType(), NUMBER_EDIT_INTEGER);
    EXPECT_EQ(group->GetEdit()->GetNumberType(), NUMBER_EDIT_INTEGER);
}

TEST_F(NumberGroup, initial_text_is_the_held_value_else_the_default_else_0)
{
    // With no held value and no declaration default, the edit shows "0".
    auto bare = Make(QStringLiteral("NUMBER_TYPE=1"));
    EXPECT_EQ(bare->GetEdit()->text(), QStringLiteral("0"));

    // A declaration whose default is an empty QString leaves the edit empty instead of showing
    // "0".
    CParameterConfig noDefault(QStringLiteral("k"), 0x1, VARIANT_TYPE_INT, 0, 0, 0, 2, QString(), 1);
    auto empty = Make(QString(), &noDefault);
    EXPECT_EQ(empty->GetEdit()->text(), QString());
    // An empty field reads 0 and is valid when 0 lies within the bounds.
    EXPECT_EQ(Read(*empty).GetInt(), 0);
    EXPECT_EQ(empty->IsValid(), 1);

    // Built by hand rather than with Make, because SetValue must come before ApplyConfig for the
    // held value to be shown; Make applies the configuration first.
    auto held = std::make_unique<CCtrlGroupParameterNumberEdit>(&form, &owner);
    held->SetValue(CVariantValue(2.5));
    held->SetParameterConfig(&noDefault);
    held->ApplyConfig();
    // The held value wins over the declaration's default and is shown with six decimals, so 2.5
    // becomes "2.500000".
    EXPECT_EQ(held->GetEdit()->text(), QStringLiteral("2.500000"));

    // ShowValue shows without storing.
    held->ShowValue(CVariantValue(9), 0, 0);
    EXPECT_EQ(held->GetEdit()->text(), QStringLiteral("9"));
    // The held value is still 2.5 after ShowValue put "9" in the edit.
    EXPECT_DOUBLE_EQ(held->GetHeldValue().GetDouble(), 2.5);

    // A real number six decimals do not hold is shown with the digits it needs,
    // so that the field reads back the value shown (a remembered 1e-7 is not run as 0).
    const struct { CVariantValue value; const char* text; } shown[] = {
        {CVariantValue(1e-7), "0.0000001"}, {CVariantValue(0.25), "0.250000"}, {CVariantValue(1e-7f), "0.0000001"},
    };
    // The double field shows 1e-7 with the seven decimals it needs ("0.0000001"), shows 0.25 with
    // the usual six, and shows a float 1e-7 the same way, so each shown text reads back to its
    // value.
    auto real = Make(QStringLiteral("NUMBER_TYPE=5"));
    for (const auto& c : shown) {
        real->ShowValue(c.value, 0, 0);
        EXPECT_EQ(real->GetEdit()->text(), QString::fromLatin1(c.text));
    }
    real->ShowValue(CVariantValue(1e-7), 0, 0);
    EXPECT_EQ(Read(*real).GetDouble(), 1e-7);
    // So does a value the group holds when its configuration is applied (a creation record's).
    real->SetValue(CVariantValue(1e-7));
    real->ApplyConfig();
    EXPECT_EQ(real->GetEdit()->text(), QStringLiteral("0.0000001"));
    EXPECT_EQ(Read(*real).GetDouble(), 1e-7);
}

// ---------------------------------------------------------------- bounds

TEST_F(NumberGroup, bounds_are_inclusive_and_shown_in_the_tail)
{
    // Once bounds are set, the tail shows the bounds ("1 - 100") in place of the configured tail
    // text "MB".
    auto group = Make(QStringLiteral("NUMBER_TYPE=1,NUMBER_MIN_VALUE=1,NUMBER_MAX_VALUE=100,PARAMETER_TAIL_TEXT=MB"));
    EXPECT_EQ(group->GetTail()->text(), QStringLiteral("1 - 100"));
    // Both bounds are inclusive. The empty text is invalid here because it reads as 0, which is
    // below the minimum of 1.
    struct { const char* text; int valid; } cases[] = {
        {"0", 0}, {"1", 1}, {"50", 1}, {"100", 1}, {"101", 0}, {"-3", 0}, {"", 0},
    };
    for (const auto& c : cases) {
        group->GetEdit()->setText(QString::fromLatin1(c.text));
        EXPECT_EQ(group->IsValid(), c.valid) << c.text;
    }
}

TEST_F(NumberGroup, one_bound_gives_half_a_tail)
{
    // With one bound the tail keeps the separator and leaves the other side empty. With no bounds,
    // the configured tail text is shown unchanged.
    auto minOnly = Make(QStringLiteral("NUMBER_MIN_VALUE=1"));
    EXPECT_EQ(minOnly->GetTail()->text(), QStringLiteral("1 - "));
    auto maxOnly = Make(QStringLiteral("NUMBER_MAX_VALUE=10"));
    EXPECT_EQ(maxOnly->GetTail()->text(), QStringLiteral(" - 10"));
    auto none = Make(QStringLiteral("PARAMETER_TAIL_TEXT=MB"));
    EXPECT_EQ(none->GetTail()->text(), QStringLiteral("MB"));
}

TEST_F(NumberGroup, single_precision_is_compared_widened_to_double)
{
    // Single-precision values are widened before the comparison: 0.1f widens to about
    // 0.10000000149, which exceeds the double bound 0.1, so the text equal to the bound is
    // invalid.
    auto single = Make(QStringLiteral("NUMBER_TYPE=2,NUMBER_MAX_VALUE=0.1"));
    single->GetEdit()->setText(QStringLiteral("0.1"));
    EXPECT_EQ(single->IsValid(), 0);

    // In a double field the same text equals the bound exactly and is valid, while -0.6 lies below
    // the minimum -0.5.
    auto dbl = Make(QStringLiteral("NUMBER_TYPE=5,NUMBER_MIN_VALUE=-0.5,NUMBER_MAX_VALUE=0.1"));
    dbl->GetEdit()->setText(QStringLiteral("0.1"));
    EXPECT_EQ(dbl->IsValid(), 1);
    dbl->GetEdit()->setText(QStringLiteral("-0.6"));
    EXPECT_EQ(dbl->IsValid(), 0);
}

TEST_F(NumberGroup, reset_forgets_format_and_bounds_but_keeps_the_number_type)
{
    // The field starts as double, one decimal, unsigned, capped at 1 and read-only, so that Reset
    // has every one of these settings to undo.
    auto group = Make(QStringLiteral("NUMBER_TYPE=5,NUMBER_PRECISION=1,NUMBER_BE_SIGNED=0,NUMBER_MAX_VALUE=1"));
    group->SetReadOnly();
    group->Reset();
    EXPECT_EQ(group->GetEdit()->text(), QString());
    EXPECT_FALSE(group->GetEdit()->isReadOnly());
    EXPECT_TRUE(group->GetEdit()->focusPolicy() & Qt::TabFocus);
    EXPECT_EQ(group->GetTail()->text(), QString());
    // Reset clears the text, the read-only state and the tail, and restores tab focus, but the
    // number type stays double.
    EXPECT_EQ(group->GetNumberType(), NUMBER_EDIT_DOUBLE);

    // ApplyConfig with the stored options gone brings back the default format (GetMaxDecimals -1,
    // GetSigned 1) and no bound, so 5 is valid.
    group->ApplyConfig();
    EXPECT_EQ(group->GetEdit()->GetMaxDecimals(), -1);
    EXPECT_EQ(group->GetEdit()->GetSigned(), 1);
    group->GetEdit()->setText(QStringLiteral("5"));
    EXPECT_EQ(group->IsValid(), 1);
}

TEST_F(NumberGroup, read_only_leaves_the_tab_order_and_focus_goes_to_the_end)
{
    // SetFocus clears the selection and places the caret at the end of the text, for example 4 in
    // "1234".
    auto group = Make(QStringLiteral("NUMBER_TYPE=1"));
    group->GetEdit()->setText(QStringLiteral("1234"));
    group->GetEdit()->setSelection(0, 2);
    group->SetFocus();
    EXPECT_TRUE(group->GetEdit()->hasFocus());
    EXPECT_FALSE(group->GetEdit()->hasSelectedText());
    EXPECT_EQ(group->GetEdit()->cursorPosition(), 4);

    // With this declaration the edit comes out read-only and outside the tab order, and a typed
    // '7' is dropped; the text stays empty because the default is empty.
    CParameterConfig result(QStringLiteral("count"), 0x100, VARIANT_TYPE_INT, 0, 0, 0, 2, QString(), 1);
    auto shown = Make(QString(), &result);
    EXPECT_TRUE(shown->GetEdit()->isReadOnly());
    EXPECT_FALSE(shown->GetEdit()->focusPolicy() & Qt::TabFocus);
    QTest::keyClick(shown->GetEdit(), '7');
    EXPECT_EQ(shown->GetEdit()->text(), QString());
}

TEST_F(NumberGroup, chain_tab_order_answers_the_edit)
{
    auto first = Make(QStringLiteral("NUMBER_TYPE=1"));
    auto second = Make(QStringLiteral("NUMBER_TYPE=1"));
    // ChainTabOrder returns the widget that ends the group's tab chain so that the next group can
    // continue from it; nullptr starts a new chain.
    QWidget* last = first->ChainTabOrder(nullptr);
    EXPECT_EQ(last, first->GetEdit());
    EXPECT_EQ(second->ChainTabOrder(last), second->GetEdit());
    // Chaining the second group after the first makes focus move from the first edit straight to
    // the second.
    EXPECT_EQ(first->GetEdit()->nextInFocusChain(), second->GetEdit());
}

// ------------------------------------------------------------- text group

class TextGroup : public NumberGroup
{
protected:
    // Builds a text group in the same order Make uses for number groups.
    std::unique_ptr<CCtrlGroupParameterTextEdit> MakeText(const QString& options, CParameterConfig* config = nullptr)
    {
        auto group = std::make_unique<CCtrlGroupParameterTextEdit>(&form, &owner);
        group->SetConfig(options);
        group->SetParameterConfig(config);
        group->ApplyConfig();
        group->Layout(CLayoutRect(15, 10, 415, 400), GROUP_LAYOUT_STANDARD);
        group->Show();
        return group;
    }
};

TEST_F(TextGroup, max_length_limits_typing_and_a_longer_shown_text_is_invalid)
{
    // TEXT_MAX_LENGTH=4 stops typing after four characters, so "abcdef" becomes "abcd" and stays
    // valid.
    auto group = MakeText(QStringLiteral("TEXT_MAX_LENGTH=4"));
    QTest::keyClicks(group->GetEdit(), QStringLiteral("abcdef"));
    EXPECT_EQ(group->GetEdit()->text(), QStringLiteral("abcd"));
    EXPECT_EQ(group->IsValid(), 1);

    // ShowValue bypasses the length limit, so the longer text is shown but reported invalid, with
    // the limit given in the reason.
    group->ShowValue(CVariantValue(QStringLiteral("abcdefg")), 0, 0);
    EXPECT_EQ(group->GetEdit()->text(), QStringLiteral("abcdefg"));
    EXPECT_EQ(group->IsValid(), 0);
    EXPECT_EQ(group->GetInvalidText(), QStringLiteral("longer than 4 characters."));

    // Reset drops the limit along with the other configuration, so the text is valid again and
    // eight characters can be typed.
    group->Reset();
    EXPECT_EQ(group->IsValid(), 1);
    QTest::keyClicks(group->GetEdit(), QStringLiteral("abcdefgh"));
    EXPECT_EQ(group->GetEdit()->text(), QStringLiteral("abcdefgh"));
}

TEST_F(TextGroup, text_read_only_stays_a_tab_stop_but_set_read_only_does_not)
{
    // TEXT_READONLY makes the edit read-only but keeps it a tab stop, whereas SetReadOnly also
    // takes it out of the tab order; Reset undoes both.
    auto group = MakeText(QStringLiteral("TEXT_READONLY=1"));
    EXPECT_TRUE(group->GetEdit()->isReadOnly());
    EXPECT_TRUE(group->GetEdit()->focusPolicy() & Qt::TabFocus);
    group->SetReadOnly();
    EXPECT_FALSE(group->GetEdit()->focusPolicy() & Qt::TabFocus);
    group->Reset();
    EXPECT_FALSE(group->GetEdit()->isReadOnly());
    EXPECT_TRUE(group->GetEdit()->focusPolicy() & Qt::TabFocus);
}

// A field the configuration makes read-only (the name of an item a result
// makes, a number result) looks read-only and takes no caret, not even by a
// click or by the form's first focus: a caret in it would look editable while
// typing there is lost. Reset gives the field back to the next user.
TEST_F(TextGroup, a_read_only_field_looks_read_only_and_takes_no_focus)
{
    // An editable text field supplies the base colour that read-only fields must differ from, and
    // it is the widget that must keep focus.
    auto editable = MakeText(QString());
    const QColor editableBase = editable->GetEdit()->palette().color(QPalette::Base);
    auto name = MakeText(QStringLiteral("PARAMETER_TITLE_TEXT=Name:,PARAMETER_GROUP_READONLY=1"));
    auto number = Make(QStringLiteral("NUMBER_TYPE=1,PARAMETER_GROUP_READONLY=1"));
    // The same checks run on a read-only text edit and a read-only number edit through their
    // shared QLineEdit base.
    for (QLineEdit* edit : {static_cast<QLineEdit*>(name->GetEdit()), static_cast<QLineEdit*>(number->GetEdit())}) {
        SCOPED_TRACE(edit->metaObject()->className());
        EXPECT_TRUE(edit->isReadOnly());
        EXPECT_NE(edit->palette().color(QPalette::Base), editableBase);
        // Focus is first put on the editable field, so a click that wrongly took focus would show
        // up as a change.
        editable->GetEdit()->setFocus();
        QTest::mouseClick(edit, Qt::LeftButton);
        EXPECT_FALSE(edit->hasFocus());
        // The typed keys must be dropped; the number field's "0" checked below shows that nothing
        // went in.
        QTest::keyClicks(edit, QStringLiteral("12"));
    }
    // SetFocus on a read-only group does not move focus, so the editable field still has it
    // afterwards.
    name->SetFocus();
    number->SetFocus();
    EXPECT_TRUE(editable->GetEdit()->hasFocus());
    EXPECT_EQ(number->GetEdit()->text(), QStringLiteral("0"));

    // Reset and a plain ApplyConfig hand the field back as an ordinary edit with strong focus that
    // takes focus on a click.
    name->Reset();
    name->ApplyConfig();
    EXPECT_EQ(name->GetEdit()->focusPolicy(), Qt::StrongFocus);
    QTest::mouseClick(name->GetEdit(), Qt::LeftButton);
    EXPECT_TRUE(name->GetEdit()->hasFocus());
}

TEST_F(TextGroup, value_is_the_wide_text_and_initial_text_follows_value_then_default)
{
    // A wide-text declaration with default "img" gives the edit its initial text. The keys typed
    // are added after it, and the value is read back as VARIANT_TYPE_WCHAR.
    CParameterConfig decl(QStringLiteral("name"), 0x1, VARIANT_TYPE_WCHAR, 0, 0, 0, 1, QStringLiteral("img"), 1);
    auto group = MakeText(QString(), &decl);
    EXPECT_EQ(group->GetEdit()->text(), QStringLiteral("img"));
    QTest::keyClicks(group->GetEdit(), QStringLiteral("_2"));
    CVariantValue value = Read(*group);
    EXPECT_EQ(value.GetType(), VARIANT_TYPE_WCHAR);
    EXPECT_EQ(value.GetText(), QStringLiteral("img_2"));

    // As with the number group, SetValue before ApplyConfig makes the held text win over the
    // default.
    auto held = std::make_unique<CCtrlGroupParameterTextEdit>(&form, &owner);
    held->SetValue(CVariantValue(QStringLiteral("Name")));
    held->SetParameterConfig(&decl);
    held->ApplyConfig();
    EXPECT_EQ(held->GetEdit()->text(), QStringLiteral("Name"));

    // With no declaration and no held value, a text group starts empty; a number group would show
    // "0" instead.
    auto bare = MakeText(QString());
    EXPECT_EQ(bare->GetEdit()->text(), QString());
}

// -------------------------------------------------------------- the look

// A form with a number group showing its tail and both buttons, rendered
// offscreen. Set CONTROLS_SCREENSHOT to a file path to keep the picture.
TEST_F(NumberGroup, rendered_group_has_no_overlapping_controls)
{
    // The form is resized to the area the layout is given, so the containment check below tests
    // the layout against a known size.
    form.resize(430, 140);
    auto group = std::make_unique<CCtrlGroupParameterNumberEdit>(&form, &owner);
    group->SetConfig(QStringLiteral("PARAMETER_TITLE_TEXT=Buffer size:,NUMBER_TYPE=1,NUMBER_MIN_VALUE=1,"
                                    "NUMBER_MAX_VALUE=100"));
    group->ApplyConfig();
    // These flags ask for the group's own row, a 120-wide caption and stretching, together with
    // further bits given by the raw value.
    const int flags = GROUP_LAYOUT_OWN_ROW | GROUP_LAYOUT_CAPTION_120 | GROUP_LAYOUT_STRETCH | 0x300;
    // Layout returns the area it used, and the second group is placed from that area's top.
    const CLayoutRect used = group->Layout(CLayoutRect(15, 10, 415, 130), flags);
    group->Show();
    // Both buttons are enabled so they are drawn in their active state and counted among the
    // visible children.
    group->GetSaveButton()->setEnabled(true);
    group->GetApplyButton()->setEnabled(true);
    group->GetEdit()->setText(QStringLiteral("42"));

    auto second = std::make_unique<CCtrlGroupParameterNumberEdit>(&form, &owner);
    second->SetConfig(QStringLiteral("PARAMETER_TITLE_TEXT=Level:,NUMBER_TYPE=5,PARAMETER_TAIL_TEXT=px"));
    second->ApplyConfig();
    second->Layout(CLayoutRect(15, used.top + 10, 415, 130), GROUP_LAYOUT_STANDARD);
    second->Show();

    // Only children with a non-zero size are collected, so controls given no room by the layout
    // are left out of the overlap check.
    std::vector<QWidget*> shown;
    for (auto* g : {static_cast<ICtrlGroupParameter*>(group.get()), static_cast<ICtrlGroupParameter*>(second.get())}) {
        for (QWidget* child : g->GetChildren()) {
            if (child->width() > 0 && child->height() > 0)
                shown.push_back(child);
        }
    }
    // Every visible child must lie inside the form and must not intersect any other, checked once
    // for each pair.
    for (size_t i = 0; i < shown.size(); ++i) {
        EXPECT_TRUE(form.rect().contains(shown[i]->geometry())) << i;
        for (size_t j = i + 1; j < shown.size(); ++j)
            EXPECT_FALSE(shown[i]->geometry().intersects(shown[j]->geometry())) << i << " " << j;
    }
    // The texts fit their controls.
    for (QLabel* label : {group->GetCaption(), group->GetTail(), second->GetCaption(), second->GetTail()})
        EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width()) << label->text().toStdString();
    // A button's text must be strictly narrower than the button, leaving room for its frame,
    // whereas a label may be exactly as wide as its text.
    for (QPushButton* button : {static_cast<QPushButton*>(group->GetSaveButton()),
                                static_cast<QPushButton*>(group->GetApplyButton())})
        EXPECT_LT(button->fontMetrics().horizontalAdvance(button->text()), button->width());

    // The grab must succeed on every run. The picture is written to a file only when the
    // environment variable read below names a folder.
    const QPixmap picture = form.grab();
    EXPECT_FALSE(picture.isNull());
    if (const QString folder = qEnvironmentVariable("IMAGISCOPIA_SCREENSHOT_DIR"); !folder.isEmpty()) {
        EXPECT_TRUE(picture.save(QDir(folder).filePath(QStringLiteral("number_text_groups.png"))));
    }
}

} // namespace
