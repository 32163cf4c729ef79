/*
 * Tests the input, parameter and result forms by building their groups from a fake function's
 * declarations, feeding values through the groups or ShowResults, and checking captions, geometry,
 * remembered items, listeners and ownership. The fixture's members are built in order and
 * destroyed in reverse. The fake group makers come first and are removed last, and the host comes
 * last and goes first, taking any forms still parented to it before the functions and makers they
 * use. Each test declares parameters, splits them where the form reads inputs or results, builds a
 * form and deletes it itself.
 */
#include "controls/FunctionForms.h"

#include "controls/CtrlGroupFactory.h"
#include "controls/CtrlGroupNumber.h"
#include "controls/CtrlGroupText.h"
#include "data/ArrayData.h"
#include "data/SharedNames.h"
#include "form_test_fakes.h"
#include "support/FakeWorkspaceHost.h"
#include "support/RecordingDialogService.h"

#include <QLineEdit>
#include <QPixmap>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

QString FormsOption(const QString& key, const QString& value)
{
    // Joins one option as key=value. Callers join several with commas, as in the screenshot test's
    // minimum and maximum.
    return key + QLatin1Char('=') + value;
}

FakeDataGroup* DataGroup(CFormParametersCollect& form, size_t index)
{
    // Null when the index is past the end or the group is not a fake data group (a number or text
    // group), so callers can assert on it.
    return index < form.GetGroups().size() ? dynamic_cast<FakeDataGroup*>(form.GetGroups()[index]) : nullptr;
}

class FunctionForms : public ::testing::Test
{
protected:
    template <class FormClass>
    FormClass* Make()
    {
        // Parenting to the host lets the host delete any form a test leaves behind.
        auto* form = new FormClass(&host);
        // The 430 width is what the layout expectations rely on: groups span x 15 to 415, which is
        // 430 less 15.
        form->setGeometry(0, 0, 430, 300);
        return form;
    }
    static void BuildInputs(CFormParametersCollect& form, FakeFunction& f)
    {
        // Reset first so groups from an earlier build are dropped before the new declarations are
        // turned into groups.
        form.ResetGroups();
        form.BuildGroups(f.GetInputConfigs(), PARAMETER_FLAG_INPUT, 0, 1, &f);
    }
    static void BuildResults(CFormParametersCollect& form, FakeFunction& f)
    {
        // Values are released before the groups are reset; the list-result test shows a rebuild
        // then drops the per-element items and temporary declarations.
        form.ReleaseValues();
        form.ResetGroups();
        form.BuildGroups(f.GetResultConfigs(), 0x102, 0, 0, &f);
    }

    // First member, so these codes have makers before any form builds groups and keep them until
    // every form is gone.
    ScopedFakeDataMakers makers{CTRL_GROUP_IMAGE, CTRL_GROUP_MATRIX_DATA, CTRL_GROUP_VIDEO, CTRL_GROUP_STAT_MODEL,
                                CTRL_GROUP_OBJECT_DETECTOR};
    RecordingDialogService dialogs;
    // Installs itself as the main frame for the fixture's lifetime and restores the previous one
    // when destroyed.
    FakeFormMainFrame frame;
    FakeWorkspaceHost workspace;
    // Functions outlive the forms that show them.
    FakeFunction first{QStringLiteral("first")};
    FakeFunction second{QStringLiteral("second")};
    // Declared last, so it is destroyed before the functions and the makers.
    FakeFunctionCallHost host;  // owns the forms
};

// -------------------------------------------------------------------- inputs

TEST_F(FunctionForms, input_captions_name_the_item_they_hold)
{
    // Three data inputs; positions 0, 1 and 2 in the form follow declaration order.
    first.Declare(QStringLiteral("src"), 0x808, 0, 21, CTRL_GROUP_IMAGE);
    // Differs from src only by the 0x1000 bit, and its empty caption reads "mask-" rather than the
    // bare name.
    first.Declare(QStringLiteral("mask"), 0x1808, 0, 21, CTRL_GROUP_IMAGE);
    first.Declare(QStringLiteral("video"), 0x8, 0, 32, CTRL_GROUP_VIDEO);
    first.SplitParameterConfigs();
    auto* inputs = Make<CFormParametersCollectForInputs>();
    BuildInputs(*inputs, first);
    FakeDataGroup* src = DataGroup(*inputs, 0);
    FakeDataGroup* mask = DataGroup(*inputs, 1);
    FakeDataGroup* video = DataGroup(*inputs, 2);
    ASSERT_TRUE(src && mask && video);
    EXPECT_EQ(mask->GetCaption()->text(), QStringLiteral("mask-"));

    // Stack items, so every ShowValue below passes releaseOld 0 to keep the group from deleting
    // the item it replaces.
    NamedItem<21, 2> lena(QStringLiteral("lena"));
    NamedItem<21, 2> other(QStringLiteral("other"));
    // With check 0 the fake skips AcceptsData, stores the value and tells its owner, which renames
    // the caption.
    src->ShowValue(Carrying(&lena), 0, 0);
    EXPECT_EQ(src->GetCaption()->text(), QStringLiteral("src - lena"));
    src->ShowValue(Carrying(&other), 0, 0);
    EXPECT_EQ(src->GetCaption()->text(), QStringLiteral("src - other"));

    mask->ShowValue(Carrying(&lena), 0, 0);
    EXPECT_EQ(mask->GetCaption()->text(), QStringLiteral("mask - lena"));
    // An empty value puts the caption back to the bare name without the dash.
    mask->ShowValue(CVariantValue(), 0, 0);
    EXPECT_EQ(mask->GetCaption()->text(), QStringLiteral("mask"));

    // The caption keeps only the file name without folders and the last extension, so
    // "walk.01.mp4" becomes "walk.01".
    NamedItem<32, 0> clip(QStringLiteral("/home/me/videos/walk.01.mp4"));
    video->ShowValue(Carrying(&clip), 0, 0);
    EXPECT_EQ(video->GetCaption()->text(), QStringLiteral("video - walk.01"));

    // The function hears of every change, with the form and the position.
    ASSERT_EQ(first.changes.size(), 5u);
    // Five changes come in: two for src, two for mask and one for video, so entry 4 is the video
    // at position 2.
    EXPECT_EQ(first.changes[4].form, FORM_TAG_INPUTS);
    EXPECT_EQ(first.changes[4].index, 2);
    EXPECT_EQ(first.changes[4].item, &clip);
    // SetValue stores without telling the owner, unlike ShowValue, so the form is not notified as
    // src is emptied before deletion.
    src->SetValue(CVariantValue());
    delete inputs;
}

TEST_F(FunctionForms, inputs_and_results_lay_out_captions_above_tall_pictures)
{
    first.Declare(QStringLiteral("src"), 0x808, 0, 21, CTRL_GROUP_IMAGE);
    first.Declare(QStringLiteral("k"), 0x8, VARIANT_TYPE_INT, 0, 2);
    first.SplitParameterConfigs();
    auto* inputs = Make<CFormParametersCollectForInputs>();
    BuildInputs(*inputs, first);

    FakeDataGroup* src = DataGroup(*inputs, 0);
    ASSERT_NE(src, nullptr);
    // The picture group gets a tall band: its chip fills from controls.top 30 to rect.bottom 330,
    // so the fake's height is 330 - 30 = 300.
    EXPECT_EQ(src->lastRect, CLayoutRect(15, 0, 415, 330));
    EXPECT_EQ(src->lastFlags, GROUP_LAYOUT_TALL);
    EXPECT_EQ(src->dropEnabled, 1);
    EXPECT_EQ(src->GetCaption()->geometry(), QRect(15, 0, 240, 20));
    EXPECT_EQ(src->GetChip()->geometry(), QRect(15, 30, 400, 300));
    // The number's caption row at 340, its edit a row below over the full width.
    ICtrlGroupParameter* k = inputs->GetGroups()[1];
    // The next caption starts at 340, 10 below the chip's bottom at 330; the edit sits 30 below
    // that caption at 370.
    EXPECT_EQ(k->GetCaption()->geometry(), QRect(15, 340, 240, 20));
    EXPECT_EQ(k->GetMainControl()->geometry(), QRect(15, 370, 400, 20));
    // The extent keeps the gap below the last group.
    EXPECT_EQ(inputs->GetScrollMaximum(), 400);

    // Results add the buttons their declarations ask for.
    second.Declare(QStringLiteral("plain"), 0x100, 0, 21, CTRL_GROUP_MATRIX_DATA);
    // The 0x200 bit turns into the apply flag, 0x400 into save, and 0x700 gives both.
    second.Declare(QStringLiteral("apply"), 0x300, 0, 21, CTRL_GROUP_MATRIX_DATA);
    second.Declare(QStringLiteral("save"), 0x500, 0, 21, CTRL_GROUP_MATRIX_DATA);
    second.Declare(QStringLiteral("both"), 0x700, 0, 21, CTRL_GROUP_MATRIX_DATA);
    auto* results = Make<CFormParametersCollectForResults>();
    BuildResults(*results, second);
    ASSERT_EQ(results->GetGroups().size(), 4u);
    EXPECT_EQ(DataGroup(*results, 0)->lastFlags, GROUP_LAYOUT_TALL);
    EXPECT_EQ(DataGroup(*results, 1)->lastFlags, GROUP_LAYOUT_TALL | GROUP_LAYOUT_APPLY);
    EXPECT_EQ(DataGroup(*results, 2)->lastFlags, GROUP_LAYOUT_TALL | GROUP_LAYOUT_SAVE);
    EXPECT_EQ(DataGroup(*results, 3)->lastFlags, GROUP_LAYOUT_TALL | GROUP_LAYOUT_APPLY | GROUP_LAYOUT_SAVE);
    FakeDataGroup* both = DataGroup(*results, 3);
    // Save sits flush with the right edge at 415 - 66; apply sits left of it at 415 - 137, that is
    // 66 + 5 + 66 from the edge.
    EXPECT_EQ(both->GetSaveButton()->geometry(), QRect(415 - 66, both->lastRect.top, 66, 20));
    EXPECT_EQ(both->GetApplyButton()->geometry(), QRect(415 - 137, both->lastRect.top, 66, 20));
    // Results turn drop off, while the input group above had it turned on.
    EXPECT_EQ(DataGroup(*results, 0)->dropEnabled, 0);
    delete inputs;
    delete results;
}

TEST_F(FunctionForms, the_first_image_input_is_offered_to_the_next_function)
{
    first.Declare(QStringLiteral("src"), 0x808, 0, 21, CTRL_GROUP_IMAGE);
    first.SplitParameterConfigs();
    second.Declare(QStringLiteral("k"), 0x8, VARIANT_TYPE_INT, 0, 2);
    second.Declare(QStringLiteral("image"), 0x808, 0, 21, CTRL_GROUP_IMAGE);
    second.SplitParameterConfigs();
    auto* inputs = Make<CFormParametersCollectForInputs>();

    // On the heap because it is deleted partway through, after the form is told of its deletion.
    auto* lena = new NamedItem<21, 2>(QStringLiteral("lena"));
    BuildInputs(*inputs, first);
    DataGroup(*inputs, 0)->ShowValue(Carrying(lena), 0, 0);
    EXPECT_EQ(inputs->GetLastImage(), lena);
    // Remembering the item makes the form one of its change listeners.
    EXPECT_EQ(lena->GetChangeListenerCount(), 1);

    BuildInputs(*inputs, second);
    // The image group is at position 1 because the number k comes first, yet it still receives the
    // remembered image and names it in its caption.
    EXPECT_EQ(DataGroup(*inputs, 1)->GetHeldItem(), lena);
    EXPECT_EQ(DataGroup(*inputs, 1)->GetCaption()->text(), QStringLiteral("image - lena"));

    // Deleting the item from the workspace clears the memory.
    lena->NotifyChanged(NewDataEventDeleting);
    // A deleting event makes the form forget the item.
    EXPECT_EQ(inputs->GetLastImage(), nullptr);
    delete lena;
    // The group still points at the deleted item, so it is emptied before the rebuild.
    DataGroup(*inputs, 1)->SetValue(CVariantValue());
    BuildInputs(*inputs, second);
    EXPECT_EQ(DataGroup(*inputs, 1)->GetHeldItem(), nullptr);

    // Emptying the first group forgets as well; the form stops listening.
    NamedItem<21, 2> kept(QStringLiteral("kept"));
    BuildInputs(*inputs, first);
    DataGroup(*inputs, 0)->ShowValue(Carrying(&kept), 0, 0);
    // Emptying the first image group through ShowValue also makes the form forget and stop
    // listening.
    DataGroup(*inputs, 0)->ShowValue(CVariantValue(), 0, 0);
    EXPECT_EQ(inputs->GetLastImage(), nullptr);
    EXPECT_EQ(kept.GetChangeListenerCount(), 0);

    // A form destroyed while it remembers an item leaves no listener behind.
    DataGroup(*inputs, 0)->ShowValue(Carrying(&kept), 0, 0);
    EXPECT_EQ(kept.GetChangeListenerCount(), 1);
    // Emptied without telling the form, so the form still remembers kept when deleted and its
    // destructor must drop the listener.
    DataGroup(*inputs, 0)->SetValue(CVariantValue());
    delete inputs;
    EXPECT_EQ(kept.GetChangeListenerCount(), 0);
}

TEST_F(FunctionForms, a_remembered_model_goes_to_the_first_group_that_accepts_it)
{
    // A model input of kind 64 with sub-kind 3; AcceptsData takes only items whose sub-kind
    // matches.
    first.Declare(QStringLiteral("model"), 0x8, 0, 64, CTRL_GROUP_STAT_MODEL, QString(), QString(), 0, 3);
    first.SplitParameterConfigs();
    second.Declare(QStringLiteral("image"), 0x808, 0, 21, CTRL_GROUP_IMAGE);
    second.Declare(QStringLiteral("boost"), 0x8, 0, 64, CTRL_GROUP_STAT_MODEL, QString(), QString(), 0, 2);
    second.Declare(QStringLiteral("svm"), 0x8, 0, 64, CTRL_GROUP_STAT_MODEL, QString(), QString(), 0, 3);
    second.SplitParameterConfigs();
    auto* inputs = Make<CFormParametersCollectForInputs>();

    NamedItem<64, 3> svm(QStringLiteral("svm1"));
    BuildInputs(*inputs, first);
    DataGroup(*inputs, 0)->ShowValue(Carrying(&svm), 0, 0);
    EXPECT_EQ(inputs->GetLastStatModel(), &svm);

    // The image group takes no model, and the sub-kind 2 group refuses the sub-kind 3 item, so
    // only position 2 receives it.
    BuildInputs(*inputs, second);
    EXPECT_EQ(DataGroup(*inputs, 0)->GetHeldItem(), nullptr);
    EXPECT_EQ(DataGroup(*inputs, 1)->GetHeldItem(), nullptr);  // a Boost group refuses an SVM
    EXPECT_EQ(DataGroup(*inputs, 2)->GetHeldItem(), &svm);
    delete inputs;
}

// ---------------------------------------------------------------- parameters

TEST_F(FunctionForms, parameters_show_the_values_used_last)
{
    // The workspace holds a different item of the same name. Saved items are resolved by name to
    // the workspace copy, not to the saved pointer.
    workspace.AddItem(new NamedItem<21, 1>(QStringLiteral("lena")));
    first.Declare(QStringLiteral("k"), 0x1, VARIANT_TYPE_INT, 0, 2, QString(), "3");
    first.Declare(QStringLiteral("label"), 0x1, VARIANT_TYPE_WCHAR, 0, 1, QString(), "none");
    first.Declare(QStringLiteral("fresh"), 0x1, VARIANT_TYPE_DOUBLE, 0, 2, QString(), "0.5");
    first.Declare(QStringLiteral("matrix"), 0x1, 0, 21, CTRL_GROUP_MATRIX_DATA);
    // Declared with sub-kind 2, so the sub-kind 1 workspace item is refused and the group stays
    // empty.
    first.Declare(QStringLiteral("image"), 0x1, 0, 21, CTRL_GROUP_IMAGE, QString(), QString(), 0, 2);
    // Saved values are set by declaration position; position 2 has none, so its default shows.
    first.SetSavedValue(0, CVariantValue(9));
    first.SetSavedValue(1, CVariantValue(QStringLiteral("remembered")));
    NamedItem<21, 1> lenaLike(QStringLiteral("lena"));
    first.SetSavedValue(3, Carrying(&lenaLike));
    first.SetSavedValue(4, Carrying(&lenaLike));

    auto* parameters = Make<CFormParametersCollectForParameters>();
    parameters->BuildGroups(first.GetDeclaredConfigs(), 0x1, 0x108, 1, &first);
    ASSERT_EQ(parameters->GetGroups().size(), 5u);
    auto text = [&](size_t i) { return static_cast<QLineEdit*>(parameters->GetGroups()[i]->GetMainControl())->text(); };
    EXPECT_EQ(text(0), QStringLiteral("9"));
    EXPECT_EQ(text(1), QStringLiteral("remembered"));
    EXPECT_EQ(text(2), QStringLiteral("0.5"));  // nothing remembered: the default
    // The workspace item of the remembered name, unless the group no longer takes it.
    INewData* lena = workspace.FindNewDataByName(QStringLiteral("lena"));
    EXPECT_EQ(DataGroup(*parameters, 3)->GetHeldItem(), lena);
    EXPECT_EQ(DataGroup(*parameters, 4)->GetHeldItem(), nullptr);
    // Emptied without notifying, since the group holds the workspace's item, not one the test
    // owns.
    DataGroup(*parameters, 3)->SetValue(CVariantValue());
    delete parameters;
}

// ------------------------------------------------------------------- results

TEST_F(FunctionForms, results_are_shown_named_and_owned_by_the_form)
{
    // The item shown here has no name, and the form names it after its declaration.
    first.Declare(QStringLiteral("dst"), 0x900, 0, 21, CTRL_GROUP_IMAGE, QString(), QString(), 0, 2);
    first.Declare(QStringLiteral("count"), 0x100, VARIANT_TYPE_INT, 0, 2);
    first.Declare(QStringLiteral("inout"), 0x603, 0, 21, CTRL_GROUP_MATRIX_DATA);
    first.SplitParameterConfigs();
    auto* results = Make<CFormParametersCollectForResults>();
    BuildResults(*results, first);

    bool dstDeleted = false;
    bool copyDeleted = false;
    auto* dst = new NamedItem<21, 2>(QString(), &dstDeleted);
    auto* copy = new NamedItem<21, 1>(QStringLiteral("lena"), &copyDeleted);
    // Marked as a new item, which the form shows as "lena - copy" in the caption while the item
    // keeps its own name.
    copy->SetNewItemFlag(1);
    std::vector<CNamedValue> values{{QString(), Carrying(dst)}, {QString(), CVariantValue(5)},
                                    {QString(), Carrying(copy)}};
    // Values are matched to result groups by position: dst, then count, then inout.
    results->ShowResults(values);

    EXPECT_EQ(DataGroup(*results, 0)->GetHeldItem(), dst);
    EXPECT_EQ(dst->GetName(), QStringLiteral("dst"));
    EXPECT_EQ(static_cast<QLineEdit*>(results->GetGroups()[1]->GetMainControl())->text(), QStringLiteral("5"));
    EXPECT_EQ(DataGroup(*results, 2)->GetCaption()->text(), QStringLiteral("lena - copy"));
    EXPECT_EQ(copy->GetName(), QStringLiteral("lena"));

    // Results never ask for new items.
    results->GetGroups()[0]->GetOwner()->RequestNewData(nullptr, 0, 21, 2, -1, -1);
    // The request reaches the form as owner and goes no further, so the host records nothing.
    EXPECT_TRUE(host.calls.isEmpty());

    // Deleting the form deletes both items it was shown, which the flags set by the item
    // destructors confirm.
    delete results;
    EXPECT_TRUE(dstDeleted);
    EXPECT_TRUE(copyDeleted);
}

TEST_F(FunctionForms, a_list_result_shows_one_matrix_group_per_element)
{
    first.Declare(QStringLiteral("n"), 0x100, VARIANT_TYPE_INT, 0, 2);
    // Matrix flag 1 marks this result as a list; each per-element group is later checked to carry
    // flag 0.
    first.Declare(QStringLiteral("dst"), 0xd00, 0, 21, CTRL_GROUP_IMAGE, QString(), QString(), 1, 2);
    first.Declare(QStringLiteral("late"), 0x100, VARIANT_TYPE_INT, 0, 2);
    first.SplitParameterConfigs();
    auto* results = Make<CFormParametersCollectForResults>();
    BuildResults(*results, first);
    ASSERT_EQ(results->GetGroups().size(), 3u);

    // Levels of 8x8, 4x4 and 2x2, each filled with its level number.
    std::vector<cv::Mat> levels;  // headers sharing the data
    for (int level = 0; level < 3; ++level)
        levels.push_back(cv::Mat(8 >> level, 8 >> level, CV_8UC1, cv::Scalar(level)));
    std::vector<CNamedValue> values{{QString(), CVariantValue(3)}};
    // Appends the list as one value, so values[1] is the list and values[2] is the 9 added next.
    AddMatrixListResult(levels, values);
    values.emplace_back(QString(), CVariantValue(9));
    // A weak pointer, so the test can see the list freed once the form has taken its elements.
    std::weak_ptr<const CMatrixListResult> list = values[1].m_value.GetMatrixList();
    results->ShowResults(values);

    // The single list group becomes three element groups at positions 1 to 3, titled dst0 to dst2,
    // with temporary declarations numbered 0 to 2.
    ASSERT_EQ(results->GetGroups().size(), 4u);
    EXPECT_EQ(values[1].m_value.GetType(), VARIANT_TYPE_NULL);  // the list is gone
    EXPECT_TRUE(list.expired());
    EXPECT_EQ(static_cast<QLineEdit*>(results->GetGroups()[0]->GetMainControl())->text(), QStringLiteral("3"));
    for (int j = 0; j < 3; ++j) {
        SCOPED_TRACE(j);
        FakeDataGroup* group = DataGroup(*results, j + 1);
        ASSERT_NE(group, nullptr);
        const QString name = QStringLiteral("dst%1").arg(j);
        EXPECT_EQ(group->GetTitleText(), name);
        const CParameterConfig* config = group->GetConfig();
        ASSERT_NE(config, nullptr);
        EXPECT_EQ(config->m_nTemporary, 1);
        EXPECT_EQ(config->m_nId, j);
        EXPECT_EQ(config->m_nMatrixFlag, 0);
        EXPECT_EQ(config->m_nFlags, 0xd00u);
        EXPECT_EQ(config->m_nSubKind, 2);
        EXPECT_EQ(group->lastFlags, GROUP_LAYOUT_TALL | GROUP_LAYOUT_SAVE);
        auto* item = dynamic_cast<CNewDataMatrixData*>(group->GetHeldItem());
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->GetName(), name);
        // The shown matrix shares its pixels with the source level.
        EXPECT_EQ(item->GetValue().data, levels[j].data);
    }
    EXPECT_EQ(results->GetTemporaryConfigs().size(), 3u);
    // The function's result groups are updated to the expanded list.
    EXPECT_EQ(first.m_resultGroups, results->GetGroups());

    // The next run clears them: items and temporary declarations go.
    BuildResults(*results, first);
    EXPECT_TRUE(results->GetTemporaryConfigs().empty());
    EXPECT_EQ(results->GetGroups().size(), 3u);
    EXPECT_EQ(results->GetGroups()[1]->GetTitleText(), QStringLiteral("dst"));
    delete results;
}

TEST_F(FunctionForms, double_clicking_a_result_offers_it_as_new_data_unless_empty)
{
    auto* results = Make<CFormParametersCollectForResults>();
    CNewDataMatrixData empty;
    CNewDataArray emptyArray;
    CNewDataMatrixData full;
    full.SetValue(cv::Mat::eye(2, 2, CV_32F));
    CNewDataArray fullArray;
    fullArray.GetMatrices().push_back(cv::Mat::eye(2, 2, CV_32F));

    // An empty matrix or array gets an error message and never reaches the host.
    results->EditNewData(nullptr, &empty, nullptr);
    results->EditNewData(nullptr, &emptyArray, nullptr);
    ASSERT_EQ(dialogs.messages().size(), 2u);
    EXPECT_EQ(dialogs.messages()[0].text, QStringLiteral("It's empty matrix!"));
    EXPECT_EQ(dialogs.messages()[0].type, MB_ICONERROR);
    EXPECT_EQ(dialogs.messages()[1].text, QStringLiteral("It's empty array!"));
    EXPECT_EQ(dialogs.messages()[1].type, MB_ICONERROR);
    EXPECT_TRUE(host.calls.isEmpty());

    // A null item is ignored quietly; each non-empty item is passed to the host's
    // CreateNewDataFromResult with flags 5.
    results->EditNewData(nullptr, nullptr, nullptr);
    results->EditNewData(nullptr, &full, nullptr);
    results->EditNewData(nullptr, &fullArray, nullptr);
    EXPECT_EQ(host.calls, QStringList({"newData 5", "newData 5"}));
    EXPECT_EQ(host.items, std::vector<INewData*>({&full, &fullArray}));
    delete results;
}

// ---------------------------------------------------------------- screenshots

TEST_F(FunctionForms, screenshots_of_a_parameters_and_a_results_form)
{
    // Options for a number group, joined by commas.
    first.Declare(QStringLiteral("ksize"), 0x1, VARIANT_TYPE_INT, 0, 2,
                  FormsOption(NUMBER_MIN_VALUE, "1") + "," + FormsOption(NUMBER_MAX_VALUE, "31"), "3");
    first.Declare(QStringLiteral("sigma"), 0x1, VARIANT_TYPE_DOUBLE, 0, 2, FormsOption(PARAMETER_TAIL_TEXT, "px"),
                  "1.500000");
    first.Declare(QStringLiteral("scale"), 0x1001, VARIANT_TYPE_FLOAT, 0, 2, QString(), "0.5");
    first.Declare(QStringLiteral("title"), 0x1, VARIANT_TYPE_WCHAR, 0, 1, FormsOption(TEXT_MAX_LENGTH, "16"), "result");
    first.Declare(QStringLiteral("borderType"), 0x1, VARIANT_TYPE_INT, 0, 4,
                  FormsOption(COMBO_OPTION_NAME_VALUES,
                         "BORDER_CONSTANT:0|BORDER_REPLICATE:1|BORDER_REFLECT:2|BORDER_REFLECT_101:4"),
                  "4");
    first.Declare(QStringLiteral("line"), 0x1, 0, 0, CTRL_GROUP_SEPARATOR);
    first.Declare(QStringLiteral("normalize"), 0x1, VARIANT_TYPE_INT, 0, CTRL_GROUP_CHECK_BOX, QString(), "1");
    first.Declare(QStringLiteral("file"), 0x1, VARIANT_TYPE_WCHAR, 0, CTRL_GROUP_FILE_PATH, QString(), "/tmp/a.png");
    auto* parameters = Make<CFormParametersCollectForParameters>();
    parameters->setGeometry(0, 0, 480, 320);
    // The host is shown and exposed before building, so the grabs render laid-out widgets.
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    parameters->BuildGroups(first.GetDeclaredConfigs(), 0x1, 0x108, 1, &first);
    ASSERT_EQ(parameters->GetGroups().size(), 8u);
    // Pictures for a person to look at, written only on request.
    const QString folder = qEnvironmentVariable("IMAGISCOPIA_SCREENSHOT_DIR");
    // Files are written only when the folder variable is set, but the grab is checked either way.
    if (!folder.isEmpty()) {
        EXPECT_TRUE(parameters->grab().save(folder + QStringLiteral("/parameters_form.png")));
    }
    EXPECT_FALSE(parameters->grab().isNull());

    second.Declare(QStringLiteral("count"), 0x100, VARIANT_TYPE_INT, 0, 2);
    second.Declare(QStringLiteral("name"), 0x100, VARIANT_TYPE_WCHAR, 0, 1);
    second.Declare(QStringLiteral("dst"), 0xd00, 0, 21, CTRL_GROUP_IMAGE, QString(), QString(), 1, 2);
    auto* results = Make<CFormParametersCollectForResults>();
    results->setGeometry(0, 0, 480, 640);
    BuildResults(*results, second);
    std::vector<CNamedValue> values{{QString(), CVariantValue(2)},
                                    {QString(), CVariantValue(QStringLiteral("pyramid"))}};
    // Two elements replace the list group, so count, name and two element groups make four.
    AddMatrixListResult({cv::Mat(16, 16, CV_8UC1), cv::Mat(8, 8, CV_8UC1)}, values);
    results->ShowResults(values);
    ASSERT_EQ(results->GetGroups().size(), 4u);
    if (!folder.isEmpty()) {
        EXPECT_TRUE(results->grab().save(folder + QStringLiteral("/results_form.png")));
    }
    EXPECT_FALSE(results->grab().isNull());
    delete parameters;
    delete results;
}

} // namespace
