/*
 * Exercises CFormParametersCollect, the scrolling form that turns parameter declarations or value
 * records into control groups, collects their values in order, caches and freezes groups, and
 * passes requests to its host. The Form fixture parents the form to a FakeFunctionCallHost, and
 * BuildParameters rebuilds it the way the dialog does: ResetGroups, then BuildGroups over the
 * declared configs. CreationForm places the form in a data parameters host instead. The helpers
 * reach edits through dynamic_cast, and before the items are destroyed they release the item
 * pointers that groups hold.
 */
#include "controls/FormParametersCollect.h"

#include "controls/CtrlGroupFactory.h"
#include "controls/CtrlGroupFilePath.h"
#include "controls/CtrlGroupNumber.h"
#include "controls/CtrlGroupOption.h"
#include "controls/CtrlGroupText.h"
#include "controls/CtrlGroupUnavailable.h"
#include "data/SharedNames.h"
#include "form_test_fakes.h"
#include "support/FakeWorkspaceHost.h"
#include "support/RecordingDialogService.h"
#include "support/WaitFor.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Joins one KEY=value pair; callers join several pairs with commas.
QString FormOption(const QString& key, const QString& value)
{
    return key + QLatin1Char('=') + value;
}

// Only number and text groups give back a QLineEdit; any other group yields null, so callers use
// this just on those two kinds.
QLineEdit* EditOf(ICtrlGroupParameter* group)
{
    if (auto* number = dynamic_cast<CCtrlGroupParameterNumberEdit*>(group))
        return number->GetEdit();
    if (auto* text = dynamic_cast<CCtrlGroupParameterTextEdit*>(group))
        return text->GetEdit();
    return nullptr;
}

// Group titles in display order, used to check which declarations a build kept.
QStringList Captions(const CFormParametersCollect& form)
{
    QStringList captions;
    for (ICtrlGroupParameter* group : form.GetGroups())
        captions << group->GetTitleText();
    return captions;
}

// The items of a test die before the form: its groups must not hold them then.
void ForgetItems(CFormParametersCollect& form)
{
    // Replaces each held value with an empty variant.
    for (ICtrlGroupParameter* group : form.GetGroups())
        group->SetValue(CVariantValue());
}

// A creator of which only the data layer's name check is used here.
class NameCheckingCreator : public INewDataCreate
{
public:
    // Every override is inert and returns 0 or null.
    int RestoreNewData(const QStringList&) override { return 0; }
    int OnParametersCollectNotify(int, const std::vector<CNamedValue>&) override { return 0; }
    INewDataHelper* GetNewDataHelper() override { return nullptr; }
};

// An array group: hands out one number record per element and keeps what it is given back.
class FakeArrayGroup : public FakeDataGroup, public ICtrlGroupArrayElements
{
public:
    FakeArrayGroup(QWidget* parent, ICtrlGroupParent* owner) : FakeDataGroup(parent, owner, CTRL_GROUP_ARRAY) {}

    // Records each batch written back, so tests can count stores and read what was stored.
    int PutElementValues(const std::vector<CNamedValue>& values) override
    {
        put.push_back(values);
        return 0;
    }
    // For element index this yields one integer number record titled elementN with a maximum of
    // 100 and a value of index times 10, so element 1 shows 10 and a value of 500 fails
    // validation.
    int GetElementValues(int index, std::vector<CParameterValue>& records) override
    {
        CParameterValue record(VARIANT_TYPE_INT, CTRL_GROUP_NUMBER);
        record.m_strOptions = FormOption(PARAMETER_TITLE_TEXT, QStringLiteral("element%1").arg(index)) + QLatin1Char(',') +
                              FormOption(NUMBER_MAX_VALUE, QStringLiteral("100"));
        record.m_value = CVariantValue(index * 10);
        records.push_back(record);
        return 0;
    }

    std::vector<std::vector<CNamedValue>> put;
};

class Form : public ::testing::Test
{
protected:
    // Each test gets a form owned by host; tests that delete the form themselves set form to null
    // afterwards.
    void SetUp() override { form = MakeForm(&host); }

    // The fixed 430 by 300 geometry is what the layout and scroll numbers below are computed from.
    CFormParametersCollect* MakeForm(QWidget* parent, int tag = FORM_TAG_PARAMETERS)
    {
        auto* made = new CFormParametersCollect(tag, parent);
        made->setGeometry(0, 0, 430, 300);
        return made;
    }
    // Focus and message tests need an active window, and the test stops here if it never becomes
    // active.
    void ShowActive(QWidget& window)
    {
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    // Builds the declared parameters of the function as the dialog does.
    void BuildParameters(FakeFunction& f)
    {
        form->ResetGroups();
        // Mask 0x108 and a last argument of 1 are the values this fixture always uses for a
        // parameter build.
        form->BuildGroups(f.GetDeclaredConfigs(), PARAMETER_FLAG_PARAMETER, 0x108, 1, &f);
    }

    // Declarations outlive the form: declared first, destroyed last.
    FakeFunction function;
    RecordingDialogService dialogs;
    FakeFormMainFrame frame;
    FakeFunctionCallHost host;  // owns the form
    CFormParametersCollect* form = nullptr;
};

// ------------------------------------------------------------------ building

TEST_F(Form, each_form_shows_the_declarations_of_its_masks)
{
    // Five declarations with different flag masks; which titles each build shows is what tells the
    // masks apart.
    function.Declare(QStringLiteral("both"), 0x9, VARIANT_TYPE_INT, 0, 2);
    function.Declare(QStringLiteral("param"), 0x1, VARIANT_TYPE_INT, 0, 2);
    function.Declare(QStringLiteral("inout"), 0x603, VARIANT_TYPE_INT, 0, 2);
    function.Declare(QStringLiteral("result"), 0x500, VARIANT_TYPE_INT, 0, 2);
    function.Declare(QStringLiteral("input"), 0x8, VARIANT_TYPE_WCHAR, 0, 1);
    // SplitParameterConfigs fills the input and result lists that the builds below read.
    function.SplitParameterConfigs();

    // The input build keeps both and input, tells the function which form built the groups, and
    // hands the function the same group list the form shows.
    form->BuildGroups(function.GetInputConfigs(), PARAMETER_FLAG_INPUT, 0, 1, &function);
    EXPECT_EQ(Captions(*form), QStringList({"both", "input"}));
    EXPECT_EQ(function.lastGroupsForm, FORM_TAG_PARAMETERS);
    EXPECT_EQ(function.m_parameterGroups, form->GetGroups());

    form->ResetGroups();
    form->BuildGroups(function.GetDeclaredConfigs(), PARAMETER_FLAG_PARAMETER, 0x108, 1, &function);
    EXPECT_EQ(Captions(*form), QStringList({"param", "inout"}));
    // The second group points at the third declaration itself.
    EXPECT_EQ(form->GetGroups()[1]->GetConfig(), function.GetDeclaredConfigs()[2].get());
    EXPECT_EQ(form->GetBuildMode(), FORM_BUILD_DECLARATIONS);
    EXPECT_EQ(form->GetListener(), &function);

    form->ResetGroups();
    form->BuildGroups(function.GetResultConfigs(), 0x102, 0, 0, &function);
    // The result build lists result before inout, although inout was declared first.
    EXPECT_EQ(Captions(*form), QStringList({"result", "inout"}));
}

TEST_F(Form, groups_are_laid_out_in_rows_and_a_long_column_scrolls)
{
    for (int i = 0; i < 3; ++i)
        function.Declare(QStringLiteral("n%1").arg(i), 0x1, VARIANT_TYPE_INT, 0, 2,
                         FormOption(NUMBER_MIN_VALUE, "0") + "," + FormOption(NUMBER_MAX_VALUE, "10"));
    host.show();
    BuildParameters(function);

    ASSERT_EQ(form->GetGroups().size(), 3u);
    // Rows are 30 apart, so row i starts at 30 times i; each tail shows the declared range as min
    // - max.
    for (int i = 0; i < 3; ++i) {
        ICtrlGroupParameter* group = form->GetGroups()[i];
        SCOPED_TRACE(i);
        // 430 wide: bands 400 wide from 15; caption 120, tail 50, the edit between.
        EXPECT_EQ(group->GetCaption()->geometry(), QRect(15, 30 * i, 120, 20));
        EXPECT_EQ(EditOf(group)->geometry(), QRect(140, 30 * i, 220, 20));
        EXPECT_EQ(group->GetTail()->geometry(), QRect(365, 30 * i, 50, 20));
        EXPECT_EQ(group->GetTail()->text(), QStringLiteral("0 - 10"));
        EXPECT_TRUE(EditOf(group)->isVisible());
    }
    // Three rows end at 80, well inside the 300-high client, so the scroll size equals the client
    // and the scroll bar has no range.
    EXPECT_EQ(form->GetScrollSize(), QSize(430, 300));
    EXPECT_EQ(form->verticalScrollBar()->maximum(), 0);

    // Twelve rows end at 350 in a client 300 high.
    for (int i = 3; i < 12; ++i)
        function.Declare(QStringLiteral("n%1").arg(i), 0x1, VARIANT_TYPE_INT, 0, 2);
    BuildParameters(function);
    // With twelve rows, the last one starts at 330 and ends at 350. Once the column scrolls, the
    // scroll width narrows from 430 to 410, the canvas takes the full 350 height, and the view
    // stays at the top.
    EXPECT_EQ(form->GetScrollSize(), QSize(410, 350));
    EXPECT_EQ(form->GetScrollMaximum(), 350);
    EXPECT_EQ(form->GetCanvas()->height(), 350);
    EXPECT_GT(form->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(form->verticalScrollBar()->value(), 0);

    form->ResetGroups();
    // ResetGroups returns the scroll size and the canvas to the size of the client.
    EXPECT_EQ(form->GetScrollSize(), QSize(430, 300));
    EXPECT_EQ(form->GetCanvas()->size(), QSize(430, 300));
}

TEST_F(Form, a_matrix_grid_group_gets_a_tall_band_and_its_own_caption_row)
{
    // Makers for the listed codes exist while makers lives, so the declaration builds a
    // FakeDataGroup.
    ScopedFakeDataMakers makers{CTRL_GROUP_POLY_SINGLE_MATRIX};
    function.Declare(QStringLiteral("grid"), 0x1, 0, 21, CTRL_GROUP_POLY_SINGLE_MATRIX);
    function.Declare(QStringLiteral("after"), 0x1, VARIANT_TYPE_INT, 0, 2);
    BuildParameters(function);

    auto* grid = dynamic_cast<FakeDataGroup*>(form->GetGroups()[0]);
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->lastRect, CLayoutRect(15, 0, 415, 330));  // (3 x 400) / 4 + 30
    EXPECT_EQ(grid->lastFlags, GROUP_LAYOUT_TALL);
    // The next row starts 10 below the tall band's bottom at 330.
    EXPECT_EQ(form->GetGroups()[1]->GetCaption()->y(), 340);
}

// -------------------------------------------------------------- group cache

TEST_F(Form, a_cleared_form_reuses_the_group_cached_last_of_the_same_code)
{
    FakeFunction numbers;
    numbers.Declare(QStringLiteral("a"), 0x1, VARIANT_TYPE_INT, 0, 2);
    numbers.Declare(QStringLiteral("b"), 0x1, VARIANT_TYPE_INT, 0, 2);
    BuildParameters(numbers);
    ICtrlGroupParameter* a = form->GetGroups()[0];
    ICtrlGroupParameter* b = form->GetGroups()[1];
    form->ResetGroups();
    // After ResetGroups the last group built, b, is at the front of the cache, and each cached
    // group has lost its title and its config.
    EXPECT_EQ(form->GetCachedGroups().front(), b);
    EXPECT_TRUE(a->GetTitleText().isEmpty());
    EXPECT_EQ(a->GetConfig(), nullptr);

    FakeFunction one;
    one.Declare(QStringLiteral("c"), 0x1, VARIANT_TYPE_DOUBLE, 0, 0);  // code 0 resolves to a number
    BuildParameters(one);
    // The new build takes b, the front cached group of the same code, which leaves only a in the
    // cache.
    EXPECT_EQ(form->GetGroups()[0], b);
    EXPECT_EQ(form->GetCachedGroups(), std::list<ICtrlGroupParameter*>({a}));

    // A cached file path group waits for a file path declaration; a text declaration gets a text group.
    FakeFunction mixed;
    mixed.Declare(QStringLiteral("path"), 0x1, VARIANT_TYPE_WCHAR, 0, CTRL_GROUP_FILE_PATH);
    mixed.Declare(QStringLiteral("text"), 0x1, VARIANT_TYPE_WCHAR, 0, CTRL_GROUP_TEXT);
    BuildParameters(mixed);
    ICtrlGroupParameter* path = form->GetGroups()[0];
    ICtrlGroupParameter* text = form->GetGroups()[1];
    FakeFunction textOnly;
    textOnly.Declare(QStringLiteral("t"), 0x1, VARIANT_TYPE_WCHAR, 0, 0);
    BuildParameters(textOnly);
    // A text declaration with code 0 takes the cached text group and not the file path one, and
    // the file path declaration then takes the file path group.
    EXPECT_EQ(form->GetGroups()[0], text);
    FakeFunction pathOnly;
    pathOnly.Declare(QStringLiteral("p"), 0x1, VARIANT_TYPE_WCHAR, 0, CTRL_GROUP_FILE_PATH);
    BuildParameters(pathOnly);
    EXPECT_EQ(form->GetGroups()[0], path);
    form->ResetGroups();
}

TEST_F(Form, a_reused_number_group_keeps_its_number_type)
{
    // A double-typed number group is cleared and then reused for a record that names no type.
    CParameterValue typed(VARIANT_TYPE_DOUBLE, CTRL_GROUP_NUMBER);
    typed.m_strOptions = FormOption(NUMBER_TYPE, QString::number(VARIANT_TYPE_DOUBLE));
    typed.m_value = CVariantValue(2.5);
    form->BuildGroupsFromValues({typed}, 0);
    ICtrlGroupParameter* group = form->GetGroups()[0];
    form->ClearForm();

    // The record names no type: the group reads its edit as it did before.
    CParameterValue untyped(0, CTRL_GROUP_NUMBER);
    untyped.m_value = CVariantValue(QStringLiteral("1.25"));
    form->BuildGroupsFromValues({untyped}, 0);
    ASSERT_EQ(form->GetGroups()[0], group);
    auto* number = dynamic_cast<CCtrlGroupParameterNumberEdit*>(group);
    ASSERT_NE(number, nullptr);
    // The reused group keeps NUMBER_EDIT_DOUBLE, so the text 1.25 comes back as the double 1.25.
    EXPECT_EQ(number->GetNumberType(), NUMBER_EDIT_DOUBLE);
    CVariantValue value;
    group->GetValue(value, 0);
    EXPECT_EQ(value.GetType(), VARIANT_TYPE_DOUBLE);
    EXPECT_DOUBLE_EQ(value.GetDouble(), 1.25);
}

// ---------------------------------------------------------------- collecting

TEST_F(Form, values_are_collected_in_declaration_order_named_by_caption)
{
    function.Declare(QStringLiteral("width"), 0x1, VARIANT_TYPE_INT, 0, 2, QString(), "3");
    function.Declare(QStringLiteral("label"), 0x1, VARIANT_TYPE_WCHAR, 0, 1, QString(), "abc");
    function.Declare(QStringLiteral("scale"), 0x1, VARIANT_TYPE_DOUBLE, 0, 2, FormOption(PARAMETER_TITLE_TEXT, "Scale:"),
                     "0.5");
    function.Declare(QStringLiteral("mode"), 0x1, VARIANT_TYPE_INT, 0, 4,
                     FormOption(COMBO_OPTION_NAME_VALUES, "A:1|B:7"), "7");
    BuildParameters(function);
    // Only width's edit is changed; the other groups keep their declared defaults.
    EditOf(form->GetGroups()[0])->setText(QStringLiteral("12"));

    std::vector<CNamedValue> values;
    // A return of 0 means every group was valid. Each name is the title text when one is set, so
    // scale is named Scale:, and the combo with pairs A:1|B:7 yields 7 from its default.
    ASSERT_EQ(form->CollectValues(values), 0);
    ASSERT_EQ(values.size(), 4u);
    EXPECT_EQ(values[0].GetName(), QStringLiteral("width"));
    EXPECT_EQ(values[0].m_value.GetType(), VARIANT_TYPE_INT);
    EXPECT_EQ(values[0].ToInt(), 12);
    EXPECT_EQ(values[1].GetName(), QStringLiteral("label"));
    EXPECT_EQ(values[1].m_value.GetType(), VARIANT_TYPE_WCHAR);
    EXPECT_EQ(values[1].ToText(), QStringLiteral("abc"));
    EXPECT_EQ(values[2].GetName(), QStringLiteral("Scale:"));
    EXPECT_EQ(values[2].m_value.GetType(), VARIANT_TYPE_DOUBLE);
    EXPECT_EQ(values[3].ToInt(), 7);
    EXPECT_TRUE(dialogs.messages().empty());
}

TEST_F(Form, collecting_stops_at_the_first_invalid_group_with_its_message)
{
    function.Declare(QStringLiteral("ok"), 0x1, VARIANT_TYPE_INT, 0, 2, QString(), "1");
    function.Declare(QStringLiteral("high"), 0x1, VARIANT_TYPE_INT, 0, 2, FormOption(NUMBER_MAX_VALUE, "10"), "20");
    function.Declare(QStringLiteral("long"), 0x1, VARIANT_TYPE_WCHAR, 0, 1, FormOption(TEXT_MAX_LENGTH, "2"), "abcd");
    ShowActive(host);
    BuildParameters(function);

    std::vector<CNamedValue> values;
    // -1 means the form refused. Only the first invalid group, high, is reported, so the over-long
    // text in long raises no second message.
    EXPECT_EQ(form->CollectValues(values), -1);
    ASSERT_EQ(dialogs.messages().size(), 1u);
    // The fixed text, and beneath it the field and why it is refused.
    EXPECT_EQ(dialogs.messages()[0].text,
              QStringLiteral("Paramters is not completion\n\nhigh: 20 is above the greatest value 10."));
    EXPECT_EQ(dialogs.messages()[0].type, MB_ICONWARNING);
    // What came before stays; the focus is on the offending field.
    ASSERT_EQ(values.size(), 1u);
    EXPECT_EQ(values[0].GetName(), QStringLiteral("ok"));
    EXPECT_TRUE(EditOf(form->GetGroups()[1])->hasFocus());
}

TEST_F(Form, a_declaration_whose_code_makes_no_group_keeps_its_place)
{
    struct Case
    {
        const char* what;
        int kind;
        int code;
        int standInCode;
    };
    // Matrix items get their group from a higher layer; a video declared with
    // code 0 resolves to no code at all.
    for (const Case& c : {Case{"matrix data", 21, CTRL_GROUP_MATRIX_DATA, CTRL_GROUP_MATRIX_DATA},
                          Case{"video by code 0", 32, CTRL_GROUP_DERIVE, CTRL_GROUP_DERIVE}}) {
        SCOPED_TRACE(c.what);
        // A case is only meaningful when no maker is registered for its code.
        ASSERT_FALSE(HasCtrlGroupMaker(c.code));
        FakeFunction f;
        f.Declare(QStringLiteral("before"), 0x1, VARIANT_TYPE_INT, 0, 2, QString(), "3");
        f.Declare(QStringLiteral("src"), 0x1, 0, c.kind, c.code);
        f.Declare(QStringLiteral("after"), 0x1, VARIANT_TYPE_INT, 0, 2, QString(), "8");
        // The form still builds three groups. The middle one is a CCtrlGroupParameterUnavailable,
        // and it yields a null value under the declaration's name.
        BuildParameters(f);

        std::vector<CNamedValue> values;
        ASSERT_EQ(form->CollectValues(values), 0);
        ASSERT_EQ(values.size(), 3u);
        EXPECT_EQ(values[0].ToInt(), 3);
        EXPECT_EQ(values[1].GetName(), QStringLiteral("src"));
        EXPECT_EQ(values[1].m_value.GetType(), VARIANT_TYPE_NULL);
        EXPECT_EQ(values[2].GetName(), QStringLiteral("after"));
        EXPECT_EQ(values[2].ToInt(), 8);
        EXPECT_TRUE(dialogs.messages().empty());

        ASSERT_EQ(form->GetGroups().size(), 3u);
        auto* standIn = dynamic_cast<CCtrlGroupParameterUnavailable*>(form->GetGroups()[1]);
        ASSERT_NE(standIn, nullptr);
        // The group reports the code given in the case, including CTRL_GROUP_DERIVE for the video
        // declared with code 0.
        EXPECT_EQ(standIn->GetControlCode(), c.standInCode);
        EXPECT_EQ(standIn->GetConfig(), f.GetDeclaredConfigs()[1].get());
        EXPECT_EQ(f.m_parameterGroups, form->GetGroups());
        // Laid out in its own row between the others.
        EXPECT_EQ(standIn->GetCaption()->geometry(), QRect(15, 30, 120, 20));
        // Its note sits where an edit would, from 140 to 360.
        EXPECT_EQ(standIn->GetNote()->geometry(), QRect(140, 30, 220, 20));
        EXPECT_EQ(form->GetGroups()[2]->GetCaption()->y(), 60);
        form->ResetGroups();
    }
}

TEST_F(Form, a_stand_in_freezes_with_the_form_and_is_reused_until_its_code_gets_a_maker)
{
    function.Declare(QStringLiteral("n"), 0x1, VARIANT_TYPE_INT, 0, 2);
    function.Declare(QStringLiteral("m"), 0x1, 0, 21, CTRL_GROUP_MATRIX_DATA);
    host.show();
    BuildParameters(function);
    ICtrlGroupParameter* standIn = form->GetGroups()[1];
    // The QPointer becomes null if the note widget is deleted, which the end of the test checks.
    QPointer<QWidget> note = standIn->GetMainControl();
    // Freezing with a function key disables the note and records that key; DropFrozenGroups
    // enables it again and clears the frozen state.
    form->FreezeGroups(&function);
    EXPECT_FALSE(note->isEnabled());
    EXPECT_EQ(standIn->GetFrozenKey(), &function);
    form->DropFrozenGroups(&function);
    EXPECT_TRUE(note->isEnabled());
    EXPECT_EQ(standIn->IsFrozen(), 0);

    // Cached by its code and taken again for the same declaration.
    BuildParameters(function);
    EXPECT_EQ(form->GetGroups()[1], standIn);
    EXPECT_EQ(form->GetGroups()[1]->GetTitleText(), QStringLiteral("m"));

    // Once the higher layer registers its maker, the real group takes the place.
    ScopedFakeDataMakers makers{CTRL_GROUP_MATRIX_DATA};
    // With a maker registered, the rebuild makes a FakeDataGroup for the same declaration and
    // deletes the cached unavailable group together with its note.
    BuildParameters(function);
    EXPECT_NE(dynamic_cast<FakeDataGroup*>(form->GetGroups()[1]), nullptr);
    EXPECT_TRUE(note.isNull()) << "the cached stand-in was not dropped";
    form->ResetGroups();
}

TEST_F(Form, an_in_out_item_is_collected_as_a_temporary_copy)
{
    ScopedFakeDataMakers makers{CTRL_GROUP_MATRIX_DATA};
    function.Declare(QStringLiteral("dst"), 0x603, 0, 21, CTRL_GROUP_MATRIX_DATA);
    function.Declare(QStringLiteral("src"), 0x1, 0, 21, CTRL_GROUP_MATRIX_DATA);
    BuildParameters(function);
    NamedItem<21> a(QStringLiteral("a"));
    NamedItem<21> b(QStringLiteral("b"));
    form->GetGroups()[0]->ShowValue(Carrying(&a), 0, 0);
    form->GetGroups()[1]->ShowValue(Carrying(&b), 0, 0);

    std::vector<CNamedValue> values;
    // The value declared with 0x603 is collected as a new item: a different object from a, with
    // its new-item flag set, and the test deletes it. src is passed on as b itself.
    ASSERT_EQ(form->CollectValues(values), 0);
    INewData* copy = values[0].m_value.GetObjectPointer();
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, &a);
    EXPECT_EQ(copy->GetNewItemFlag(), 1);
    EXPECT_EQ(values[1].m_value.GetObjectPointer(), &b);
    delete copy;
    ForgetItems(*form);
}

// ------------------------------------------------------------ creation forms

class CreationForm : public Form
{
protected:
    // The form sits in a data parameters host at level 1 that hands out creator, and the workspace
    // item named taken gives the name check a clash to find.
    void SetUp() override
    {
        form = MakeForm(&dataHost);
        form->SetHostLevel(1);
        dataHost.creator = &creator;
        workspace.AddItem(new NamedItem<17>(QStringLiteral("taken")));
    }
    // The first record is the Name: text field that the name check applies to; the second is an
    // integer x of 4.
    std::vector<CParameterValue> Records(const QString& name)
    {
        CParameterValue nameRecord(VARIANT_TYPE_WCHAR, CTRL_GROUP_TEXT);
        nameRecord.m_strOptions = FormOption(PARAMETER_TITLE_TEXT, "Name:");
        nameRecord.m_value = CVariantValue(name);
        CParameterValue x(VARIANT_TYPE_INT, CTRL_GROUP_NUMBER);
        x.m_strOptions = FormOption(PARAMETER_TITLE_TEXT, "x:") + "," + FormOption(NUMBER_TYPE, "1");
        x.m_value = CVariantValue(4);
        return {nameRecord, x};
    }

    FakeWorkspaceHost workspace;
    NameCheckingCreator creator;
    FakeDataParametersHost dataHost;
};

TEST_F(CreationForm, a_new_item_needs_a_valid_free_name_the_stores_can_write)
{
    ShowActive(dataHost);
    struct Case
    {
        QString name;
        int expected;
        const char* message;
    };
    // Refused: a slash, an empty name, .., the existing name taken, and leading or trailing
    // spaces. Names with quotes, and non-Latin letters with a space inside, pass. For the length
    // cases, 66 copies of U+540D take 198 UTF-8 bytes and 67 copies take 201.
    const Case cases[] = {
        {"a/b", -1, "Data name is invalid"}, {"", -1, "Data name is invalid"}, {"..", -1, "Data name is invalid"},
        {"taken", -1, "Data name is invalid"}, {"a ", -1, "Data name is invalid"}, {" a", -1, "Data name is invalid"},
        {"fresh", 0, nullptr}, {"a\"b'c", 0, nullptr}, {QStringLiteral("名 字"), 0, nullptr},
        // 128 characters pass; 129, or more than 200 bytes in UTF-8, do not.
        {QString(128, u'x'), 0, nullptr}, {QString(129, u'x'), -1, "Data name is too long"},
        {QString(66, QChar(0x540D)), 0, nullptr}, {QString(67, QChar(0x540D)), -1, "Data name is too long"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        // Each case clears earlier messages and rebuilds from records, so each message list
        // belongs to one name only.
        dialogs.clear();
        form->ClearForm();
        form->BuildGroupsFromValues(Records(c.name), 0);
        EXPECT_EQ(form->GetBuildMode(), FORM_BUILD_RECORDS);
        std::vector<CNamedValue> values;
        EXPECT_EQ(form->CollectValues(values), c.expected);
        // A refused name shows exactly one message, collects nothing and focuses the name edit.
        if (c.expected < 0) {
            EXPECT_EQ(dialogs.messageTexts(), QStringList({QString::fromUtf8(c.message)}));
            EXPECT_TRUE(values.empty());
            EXPECT_TRUE(EditOf(form->GetGroups()[0])->hasFocus());
        } else {
            EXPECT_TRUE(dialogs.messages().empty());
            ASSERT_EQ(values.size(), 2u);
            EXPECT_EQ(values[0].GetName(), QStringLiteral("Name:"));
            EXPECT_EQ(values[0].ToText(), c.name);
            EXPECT_EQ(values[1].ToInt(), 4);
        }
    }
}

TEST_F(CreationForm, a_record_whose_code_makes_no_group_keeps_its_place_and_value)
{
    std::vector<CParameterValue> records = Records(QStringLiteral("fresh"));
    NamedItem<21> item(QStringLiteral("lena"));
    CParameterValue matrix(0, CTRL_GROUP_MATRIX_DATA);
    matrix.m_strOptions = FormOption(PARAMETER_TITLE_TEXT, "Matrix:");
    matrix.m_value = Carrying(&item);
    records.insert(records.begin() + 1, matrix);
    // The matrix record has no maker, so it becomes a CCtrlGroupParameterUnavailable placed
    // between the name and x.
    form->BuildGroupsFromValues(records, 0);

    ASSERT_EQ(form->GetGroups().size(), 3u);
    auto* standIn = dynamic_cast<CCtrlGroupParameterUnavailable*>(form->GetGroups()[1]);
    ASSERT_NE(standIn, nullptr);
    // The note shows the item's name, and the value collected for it is the item pointer itself; x
    // is still collected after it.
    EXPECT_EQ(standIn->GetNote()->text(), QStringLiteral("lena"));
    std::vector<CNamedValue> values;
    ASSERT_EQ(form->CollectValues(values), 0);
    ASSERT_EQ(values.size(), 3u);
    EXPECT_EQ(values[1].GetName(), QStringLiteral("Matrix:"));
    EXPECT_EQ(values[1].m_value.GetObjectPointer(), &item);
    EXPECT_EQ(values[2].GetName(), QStringLiteral("x:"));
    EXPECT_EQ(values[2].ToInt(), 4);

    // An array element's record as well.
    form->AppendExtraGroups({matrix}, 1, 0);
    ASSERT_EQ(form->GetExtraGroups().size(), 1u);
    EXPECT_NE(dynamic_cast<CCtrlGroupParameterUnavailable*>(form->GetExtraGroups()[0]), nullptr);
    ForgetItems(*form);
    // Extra groups are not in GetGroups, so ForgetItems does not reach this one.
    form->GetExtraGroups()[0]->SetValue(CVariantValue());
}

TEST_F(CreationForm, modifying_keeps_the_name_read_only_and_starts_in_the_second_field)
{
    ShowActive(dataHost);
    // A last argument of 1 makes the name edit read-only and focuses the second field, and the
    // existing name taken then passes collection.
    form->BuildGroupsFromValues(Records(QStringLiteral("taken")), 1);
    EXPECT_TRUE(EditOf(form->GetGroups()[0])->isReadOnly());
    EXPECT_TRUE(EditOf(form->GetGroups()[1])->hasFocus());
    std::vector<CNamedValue> values;
    EXPECT_EQ(form->CollectValues(values), 0);
    EXPECT_TRUE(dialogs.messages().empty());
}

TEST_F(CreationForm, array_elements_are_shown_switched_and_stored_below_the_fields)
{
    form->BuildGroupsFromValues(Records(QStringLiteral("fresh")), 0);
    FakeArrayGroup array(form->GetCanvas(), form);

    // Switching from -1 to element 0 stores nothing, makes array the active array group, and shows
    // element 0 as one extra group at 60, below the two fields.
    ASSERT_EQ(form->SwitchArrayElement(-1, 0, &array, 0), 0);
    EXPECT_EQ(form->GetActiveArrayGroup(), &array);
    ASSERT_EQ(form->GetExtraGroups().size(), 1u);
    ICtrlGroupParameter* element = form->GetExtraGroups()[0];
    EXPECT_EQ(element->GetTitleText(), QStringLiteral("element0"));
    EXPECT_EQ(element->GetCaption()->y(), 60);  // below the two fields
    EXPECT_TRUE(array.put.empty());

    EditOf(element)->setText(QStringLiteral("55"));
    // Moving from 0 to 1 first writes element 0's edited 55 back to the array, then shows element
    // 1 with its value of 10.
    ASSERT_EQ(form->SwitchArrayElement(0, 1, &array, 0), 0);
    ASSERT_EQ(array.put.size(), 1u);
    ASSERT_EQ(array.put[0].size(), 1u);
    EXPECT_EQ(array.put[0][0].GetName(), QStringLiteral("element0"));
    EXPECT_EQ(array.put[0][0].ToInt(), 55);
    ASSERT_EQ(form->GetExtraGroups().size(), 1u);
    EXPECT_EQ(form->GetExtraGroups()[0]->GetTitleText(), QStringLiteral("element1"));
    EXPECT_EQ(EditOf(form->GetExtraGroups()[0])->text(), QStringLiteral("10"));

    // An invalid element stays shown and nothing is stored.
    EditOf(form->GetExtraGroups()[0])->setText(QStringLiteral("500"));
    EXPECT_EQ(form->SwitchArrayElement(1, 2, &array, 0), -1);
    EXPECT_EQ(dialogs.messageTexts(),
              QStringList({"Paramters is not completion\n\nelement1: 500 is above the greatest value 100."}));
    EXPECT_EQ(array.put.size(), 1u);
    EXPECT_EQ(form->GetExtraGroups()[0]->GetTitleText(), QStringLiteral("element1"));

    EditOf(form->GetExtraGroups()[0])->setText(QStringLiteral("9"));
    // CommitExtraGroups stores the shown element without switching to another one.
    form->CommitExtraGroups();
    ASSERT_EQ(array.put.size(), 2u);
    EXPECT_EQ(array.put[1][0].ToInt(), 9);

    // ClearForm empties the shown and extra groups and drops the active array group, leaving all
    // three groups in the cache.
    form->ClearForm();
    EXPECT_TRUE(form->GetExtraGroups().empty());
    EXPECT_TRUE(form->GetGroups().empty());
    EXPECT_EQ(form->GetActiveArrayGroup(), nullptr);
    EXPECT_EQ(form->GetCachedGroups().size(), 3u);
}

// ------------------------------------------------------------------ freezing

TEST_F(Form, frozen_groups_come_back_with_their_function)
{
    FakeFunction first(QStringLiteral("first"));
    first.Declare(QStringLiteral("a"), 0x1, VARIANT_TYPE_INT, 0, 2);
    FakeFunction second(QStringLiteral("second"));
    second.Declare(QStringLiteral("b"), 0x1, VARIANT_TYPE_INT, 0, 2);
    host.show();

    BuildParameters(first);
    ICtrlGroupParameter* frozen = form->GetGroups()[0];
    QLineEdit* edit = EditOf(frozen);
    edit->setText(QStringLiteral("7"));
    // Freezing keys the groups on first and disables them.
    form->FreezeGroups(&first);
    EXPECT_FALSE(edit->isEnabled());
    EXPECT_EQ(frozen->GetFrozenKey(), &first);

    // The user shows another function while the first one runs.
    form->DetachGroups();
    // DetachGroups takes the groups off the form and hides them, and the build for second then
    // makes a new group instead of taking the frozen one.
    EXPECT_TRUE(form->GetGroups().empty());
    EXPECT_FALSE(edit->isVisible());
    BuildParameters(second);
    ICtrlGroupParameter* other = form->GetGroups()[0];
    EXPECT_NE(other, frozen);
    EXPECT_EQ(form->GetListener(), &second);

    form->RestoreFrozenGroups(&second);  // no snapshot: nothing changes
    EXPECT_EQ(form->GetGroups()[0], other);

    // Back to the first one: its frozen groups, value and function return, still disabled.
    form->RestoreFrozenGroups(&first);
    ASSERT_EQ(form->GetGroups().size(), 1u);
    EXPECT_EQ(form->GetGroups()[0], frozen);
    EXPECT_TRUE(edit->isVisible());
    EXPECT_FALSE(edit->isEnabled());
    EXPECT_EQ(edit->text(), QStringLiteral("7"));
    EXPECT_EQ(form->GetListener(), &first);
    // Restoring hides second's group and puts it at the front of the cache, and the snapshot stays
    // until it is dropped.
    EXPECT_FALSE(EditOf(other)->isVisible());
    EXPECT_EQ(form->GetCachedGroups().front(), other);
    EXPECT_EQ(form->GetSnapshots().size(), 1u);

    // DropFrozenGroups enables the groups again, clears their frozen state and discards the
    // snapshot, while the groups stay shown.
    form->DropFrozenGroups(&first);
    EXPECT_TRUE(edit->isEnabled());
    EXPECT_EQ(frozen->IsFrozen(), 0);
    EXPECT_TRUE(form->GetSnapshots().empty());
    EXPECT_EQ(form->GetGroups()[0], frozen);
    // The groups refer to the functions' declarations: the form goes first.
    delete form;
    form = nullptr;
}

TEST_F(Form, clearing_a_restored_snapshot_never_hands_its_groups_to_another_function)
{
    FakeFunction first(QStringLiteral("first"));
    first.Declare(QStringLiteral("a"), 0x1, VARIANT_TYPE_INT, 0, 2);
    FakeFunction second(QStringLiteral("second"));
    second.Declare(QStringLiteral("b"), 0x1, VARIANT_TYPE_INT, 0, 2);
    host.show();

    BuildParameters(first);
    ICtrlGroupParameter* frozen = form->GetGroups()[0];
    QLineEdit* edit = EditOf(frozen);
    edit->setText(QStringLiteral("7"));
    form->FreezeGroups(&first);
    form->RestoreFrozenGroups(&first);

    // ClearForm after a restore must keep the snapshot's groups out of the cache: second gets a
    // different group, and first's value stays 7 and hidden.
    form->ClearForm();
    BuildParameters(second);
    ASSERT_EQ(form->GetGroups().size(), 1u);
    EXPECT_NE(form->GetGroups()[0], frozen) << "a frozen group went to another function";
    EXPECT_EQ(edit->text(), QStringLiteral("7")) << "the running function's value was cleared";
    EXPECT_FALSE(edit->isVisible());

    // Unfreezing leaves first's group hidden, because second's group is the one on show.
    form->DropFrozenGroups(&first);
    EXPECT_EQ(frozen->IsFrozen(), 0);
    EXPECT_FALSE(edit->isVisible()) << "unfreezing must not show a group of another function";
    delete form;
    form = nullptr;
}

TEST_F(Form, destroying_the_form_deletes_cached_shown_and_snapshot_groups)
{
    ScopedFakeDataMakers makers{CTRL_GROUP_IMAGE, CTRL_GROUP_VIDEO};
    // s_live counts live fake groups. The four made across the snapshot, the cache and the shown
    // list must all be gone once own is destroyed.
    const int live = FakeDataGroup::s_live;
    function.Declare(QStringLiteral("image"), 0x1, 0, 21, CTRL_GROUP_IMAGE);
    function.Declare(QStringLiteral("video"), 0x1, 0, 32, CTRL_GROUP_VIDEO);
    {
        std::unique_ptr<CFormParametersCollect> own(MakeForm(&host));
        own->BuildGroups(function.GetDeclaredConfigs(), 0x1, 0x108, 1, &function);
        own->FreezeGroups(&function);
        own->DetachGroups();                    // two groups only the snapshot holds
        own->BuildGroups(function.GetDeclaredConfigs(), 0x1, 0x108, 1, &function);
        own->ResetGroups();                     // two in the cache
        own->BuildGroups(function.GetDeclaredConfigs(), 0x1, 0x108, 1, &function);  // shown again
        EXPECT_EQ(FakeDataGroup::s_live, live + 4);
    }
    EXPECT_EQ(FakeDataGroup::s_live, live);
}

// ------------------------------------------------------------------ requests

TEST_F(Form, a_data_group_change_reaches_the_function_with_its_position)
{
    ScopedFakeDataMakers makers{CTRL_GROUP_MATRIX_DATA};
    function.Declare(QStringLiteral("n"), 0x1, VARIANT_TYPE_INT, 0, 2);
    function.Declare(QStringLiteral("m"), 0x1, 0, 21, CTRL_GROUP_MATRIX_DATA);
    BuildParameters(function);
    NamedItem<21> item(QStringLiteral("m1"));
    form->GetGroups()[1]->ShowValue(Carrying(&item), 0, 0);
    // ShowValue on a shown data group reports one change carrying the form tag, the group's index
    // 1, the group itself and the item.
    ASSERT_EQ(function.changes.size(), 1u);
    EXPECT_EQ(function.changes[0].form, FORM_TAG_PARAMETERS);
    EXPECT_EQ(function.changes[0].index, 1);
    EXPECT_EQ(function.changes[0].group, form->GetGroups()[1]);
    EXPECT_EQ(function.changes[0].item, &item);

    // A group the form does not show tells nobody.
    FakeDataGroup stray(form->GetCanvas(), form, CTRL_GROUP_MATRIX_DATA);
    stray.ShowValue(Carrying(&item), 0, 0);
    EXPECT_EQ(function.changes.size(), 1u);
    ForgetItems(*form);
}

TEST_F(Form, requests_are_routed_by_host_level)
{
    NamedItem<21, 2> item(QStringLiteral("img"));
    // Sends seven requests in a fixed order; each host records the calls it receives, and the
    // lists below show which host took each request.
    auto send = [&item](CFormParametersCollect& f) {
        f.RequestApplyToNewData(&item, 21, 2, 1);
        f.RequestSaveImage(&item, 1);
        f.RequestNewDataFromValue(&item, 5);
        f.EditNewData(nullptr, &item, nullptr);
        f.RequestNewData(nullptr, 0, 21, 2, -1, -1);
        f.RequestCloseDocument(QStringLiteral("/a.png"));
        f.RequestOpenDocument(QStringLiteral("/a.png"));
    };

    // Level 0: everything through the function-call dialog, documents opened by the frame.
    send(*form);
    // At level 0 the close request reaches neither of the recording hosts.
    EXPECT_EQ(host.calls,
              QStringList({"apply 21 2 1", "saveImage 1", "newData 5", "edit", "request 0 21 2 -1 -1"}));
    EXPECT_EQ(frame.calls, QStringList({"open /a.png"}));

    // Level 1: creation requests to the dialog; apply, save and documents to the frame.
    FakeDataParametersHost dataHost;
    CFormParametersCollect* level1 = MakeForm(&dataHost);
    level1->SetHostLevel(1);
    frame.calls.clear();
    send(*level1);
    // At level 1 the dialog records the new data request with its kind, 21, only.
    EXPECT_EQ(dataHost.calls, QStringList({"edit", "request 21"}));
    EXPECT_EQ(frame.calls, QStringList({"apply 21 2 1", "saveImage 1", "close /a.png", "open /a.png"}));

    // Deeper: the nested dialog serves edits as well; only the top dialog closes documents.
    level1->SetHostLevel(2);
    frame.calls.clear();
    dataHost.calls.clear();
    send(*level1);
    EXPECT_EQ(dataHost.calls, QStringList({"edit", "request 21"}));
    EXPECT_EQ(frame.calls, QStringList({"apply 21 2 1", "saveImage 1", "open /a.png"}));
}

TEST_F(Form, a_groups_apply_button_reaches_the_host_through_the_form)
{
    ScopedFakeDataMakers makers{CTRL_GROUP_IMAGE};
    function.Declare(QStringLiteral("dst"), 0x900, 0, 21, CTRL_GROUP_IMAGE, QString(), QString(), 0, 2);
    form->BuildGroups(function.GetResultConfigs(), 0x102, 0, 0, &function);
    NamedItem<21, 2> item(QStringLiteral("dst"));
    ICtrlGroupParameter* group = form->GetGroups()[0];
    group->ShowValue(Carrying(&item), 0, 0);
    // Apply and save from the group reach the function-call host with the shown item, and the save
    // reports 0 here.
    group->OnGroupButtonNotify(GROUP_COMMAND_APPLY);
    group->OnGroupButtonNotify(GROUP_COMMAND_SAVE);
    EXPECT_EQ(host.calls, QStringList({"apply 21 2 1", "saveImage 0"}));
    EXPECT_EQ(host.items, std::vector<INewData*>({&item, &item}));
    // Clears the group's item pointer before item goes out of scope.
    group->SetValue(CVariantValue());
}

TEST_F(Form, video_steps_posted_to_the_form_run_the_video_groups)
{
    ScopedFakeDataMakers makers{CTRL_GROUP_VIDEO, CTRL_GROUP_IMAGE};
    function.Declare(QStringLiteral("video"), 0x8, 0, 32, CTRL_GROUP_VIDEO);
    function.Declare(QStringLiteral("image"), 0x8, 0, 21, CTRL_GROUP_IMAGE);
    form->BuildGroups(function.GetDeclaredConfigs(), 0x8, 0, 1, &function);
    auto* video = dynamic_cast<FakeDataGroup*>(form->GetGroups()[0]);
    auto* image = dynamic_cast<FakeDataGroup*>(form->GetGroups()[1]);

    // The step arrives as a posted message, so WaitFor gives the event loop time to deliver it;
    // only the video group counts a timer step.
    ASSERT_TRUE(PostMessage(form, WM_VIDEO_STEP, 0, 0));
    EXPECT_TRUE(WaitFor([&] { return video->timerSteps == 1; }));
    EXPECT_EQ(image->timerSteps, 0);
}

// ---------------------------------------------------------------------- keys

TEST_F(Form, enter_and_clipboard_keys_stay_with_the_focused_control)
{
    QDialog dialog;
    dialog.resize(500, 400);
    auto* ok = new QPushButton(QStringLiteral("OK"), &dialog);
    ok->setGeometry(10, 360, 80, 24);
    ok->setDefault(true);
    auto* outside = new QLineEdit(&dialog);
    outside->setGeometry(100, 360, 80, 24);
    int accepted = 0;
    QObject::connect(ok, &QPushButton::clicked, [&] { ++accepted; });
    int shortcuts = 0;
    auto* selectAll = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_A), &dialog);
    QObject::connect(selectAll, &QShortcut::activated, [&] { ++shortcuts; });

    CFormParametersCollect* inDialog = MakeForm(&dialog);
    function.Declare(QStringLiteral("n"), 0x1, VARIANT_TYPE_INT, 0, 2, QString(), "5");
    function.Declare(QStringLiteral("flag"), 0x1, VARIANT_TYPE_INT, 0, CTRL_GROUP_CHECK_BOX);
    inDialog->BuildGroups(function.GetDeclaredConfigs(), 0x1, 0x108, 1, &function);
    ShowActive(dialog);

    // Outside the form Enter presses the default button: the test can see it.
    outside->setFocus();
    QTest::keyClick(outside, Qt::Key_Return);
    EXPECT_EQ(accepted, 1);

    QLineEdit* edit = EditOf(inDialog->GetGroups()[0]);
    edit->setFocus();
    // Inside the form, neither Return nor Enter reaches the dialog's default button, so accepted
    // stays at 1.
    QTest::keyClick(edit, Qt::Key_Return);
    QTest::keyClick(edit, Qt::Key_Enter);
    EXPECT_EQ(accepted, 1);

    // A check box has no use for Ctrl+A, yet the window's shortcut does not fire.
    auto* check = dynamic_cast<CCtrlGroupParameterCheckBox*>(inDialog->GetGroups()[1]);
    ASSERT_NE(check, nullptr);
    QWidget* box = check->GetMainControl();
    box->setFocus();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(shortcuts, 0);
    outside->setFocus();
    QTest::keyClick(outside, Qt::Key_A, Qt::ControlModifier);  // QLineEdit takes Ctrl+A itself
    // Sent to the button, Ctrl+A fires the dialog's shortcut, which gives the single count
    // expected.
    QTest::keyClick(ok, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(shortcuts, 1);
}

} // namespace
