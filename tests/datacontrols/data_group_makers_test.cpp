// The data groups through the control-group factory and the parameter forms.

#include "datacontrols_fixture.h"

#include "controls/CtrlGroupFactory.h"
#include "controls/FormParametersCollect.h"
#include "data/PointData.h"
#include "data/RectData.h"
#include "datacontrols/CtrlGroupNewDataObjects.h"
#include "datacontrols/CtrlGroupNewDataValues.h"
#include "datacontrols/DataCtrlGroupMakers.h"
#include "support/RecordingDialogService.h"

#include <QDir>
#include <QTest>

#include <typeindex>
#include <typeinfo>

namespace {

// Checks that the data control groups registered by RegisterDataCtrlGroupMakers come out of
// CreateCtrlGroup with the right class, code, owner and parent. It also checks that
// CFormParametersCollect builds, lays out, validates and resets such groups from CParameterConfig
// declarations. The fixture registers the makers before each test, so every test can look groups
// up by code. A third test runs only when a screenshot folder is set: it renders a parameters form
// beside a results form, with some groups bound to data, for a person to inspect.
class DataGroupMakers : public ::testing::Test
{
protected:
    void SetUp() override { RegisterDataCtrlGroupMakers(); }
};

// Each control code is paired with the exact dynamic class the factory must return for it; codes
// missing from this table are not exercised here.
const std::pair<int, std::type_index> Makers[] = {
    {17, typeid(CCtrlGroupNewDataPoint)},          {18, typeid(CCtrlGroupNewDataScalar)},
    {19, typeid(CCtrlGroupNewDataSize)},           {20, typeid(CCtrlGroupNewDataRect)},
    {22, typeid(CCtrlGroupNewDataMatrixData)},     {25, typeid(CCtrlGroupNewDataArray)},
    {26, typeid(CCtrlGroupNewDataClassifier)},     {27, typeid(CCtrlGroupNewDataObjectDetector)},
    {28, typeid(CCtrlGroupNewDataDetectorSample)},
};

TEST_F(DataGroupMakers, TheFactoryMakesEachGroupForItsCode)
{
    QWidget parent;
    RecordingOwner owner;
    for (const auto& [code, type] : Makers) {
        // The unique_ptr deletes each group at the end of its iteration, while parent and owner,
        // declared earlier, outlive every group.
        std::unique_ptr<ICtrlGroupParameter> group(CreateCtrlGroup(code, &parent, &owner));
        ASSERT_NE(group, nullptr) << code;
        // typeid on the dereferenced pointer yields the dynamic type, so a base or sibling class
        // fails even when the reported code matches.
        EXPECT_EQ(std::type_index(typeid(*group)), type) << code;
        EXPECT_EQ(group->GetControlCode(), code);
        EXPECT_EQ(group->GetOwner(), &owner);
        EXPECT_EQ(group->GetMainControl()->parentWidget(), &parent);
    }
    // Registering twice changes nothing.
    EXPECT_EQ(RegisterDataCtrlGroupMakers(), 0);
    // The second registration returned 0, and code 17 must still produce a point group afterwards.
    std::unique_ptr<ICtrlGroupParameter> again(CreateCtrlGroup(17, &parent, &owner));
    EXPECT_NE(dynamic_cast<CCtrlGroupNewDataPoint*>(again.get()), nullptr);
}

TEST_F(DataGroupMakers, FormsBuildDataGroupsForTheirDeclarations)
{
    // Kept alive for the whole test so the message raised by CollectValues can be read back from
    // messages().
    RecordingDialogService dialogs;
    struct Declared
    {
        // The first five fields and flags feed the CParameterConfig constructor; expectedCode is
        // the control code the form should pick for that declaration.
        int code, kind, subKind, matrixFlag, valueType;
        unsigned flags;
        int expectedCode;
    };
    // Rows with code 0 leave the choice to the form: kind 21 gives 22, and kind 17 gives 17 alone
    // but 22 once matrixFlag and valueType are 1. Rows with a nonzero code expect that same code
    // back.
    const Declared declared[] = {
        {0, 17, 1, 0, 0, 0x1, 17}, {0, 18, 3, 0, 0, 0x1, 18},  {0, 19, 1, 0, 0, 0x1, 19},
        {0, 20, 4, 0, 0, 0x1, 20}, {0, 21, 1, 0, 0, 0x1, 22},  {0, 17, 1, 1, 1, 0x1, 22},
        {25, 48, 0, 0, 0, 0x1001, 25}, {26, 64, 2, 0, 0, 0x1, 26}, {27, 80, 1, 0, 0, 0x1, 27},
        {28, 96, 1, 0, 0, 0x1, 28},
    };
    ParameterConfigList configs;
    for (const Declared& d : declared) {
        // The list size before the push names the config v0, v1 and so on and also fills the last
        // argument, so each name and index agree.
        configs.push_back(std::make_shared<CParameterConfig>(QStringLiteral("v%1").arg(configs.size()), d.flags,
                                                             d.valueType, d.kind, d.subKind, d.matrixFlag, d.code,
                                                             QString(), static_cast<int>(configs.size())));
    }

    QWidget host;
    // Tall enough for all ten groups to be laid out, so their stacking can be checked by geometry.
    host.resize(500, 1400);
    auto* form = new CFormParametersCollect(FORM_TAG_PARAMETERS, &host);
    form->setGeometry(0, 0, 500, 1400);
    form->BuildGroups(configs, PARAMETER_FLAG_PARAMETER, 0x108, 1, nullptr);
    ASSERT_EQ(form->GetGroups().size(), std::size(declared));
    int previousBottom = -1;
    for (size_t i = 0; i < std::size(declared); ++i) {
        ICtrlGroupParameter* group = form->GetGroups()[i];
        EXPECT_EQ(group->GetControlCode(), declared[i].expectedCode) << i;
        auto* chip = dynamic_cast<IStaticNewData*>(group->GetMainControl());
        ASSERT_NE(chip, nullptr) << i;
        // The chip must hold a pointer to the very config it was built from, not a copy of it.
        EXPECT_EQ(chip->GetDescriptor(), configs[i].get());
        EXPECT_TRUE(chip->IsDropEnabled());
        EXPECT_FALSE(ChipText(chip).text.isEmpty());
        // Stacked without overlap.
        EXPECT_GT(chip->geometry().top(), previousBottom) << i;
        previousBottom = chip->geometry().bottom();
    }

    // The first empty group that is not optional stops the collection.
    std::vector<CNamedValue> values;
    // Every group is empty here, yet exactly one message is expected, and CollectValues returns -1
    // to report the failure.
    EXPECT_EQ(form->CollectValues(values), -1);
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_TRUE(dialogs.messages()[0].text.startsWith(QStringLiteral("Paramters is not completion\n\n")));
    EXPECT_TRUE(dialogs.messages()[0].text.endsWith(QStringLiteral(": needs an item: drag one in from the workspace tree.")))
        << dialogs.messages()[0].text.toStdString();

    // Switching functions: reset groups are cached and their items let go.
    CNewDataPoint2i point;
    // Binding the point adds one change listener on it; ResetGroups must drop that listener,
    // leaving the count at 0.
    form->GetGroups()[0]->ShowValue(Carrying(&point), 1, 0);
    EXPECT_EQ(point.GetChangeListenerCount(), 1);
    form->ResetGroups();
    EXPECT_EQ(point.GetChangeListenerCount(), 0);
    delete form;

    // A results form lays its groups out with drops disabled: empty chips show "Null.".
    ParameterConfigList results{std::make_shared<CParameterConfig>(QStringLiteral("dst"), 0x100, 0, 20, 1, 0, 0,
                                                                  QString(), 0)};
    // Results configs use flags 0x100 and PARAMETER_FLAG_RESULT; with nothing bound, the single
    // chip must show the fixed text "Null.".
    auto* resultsForm = new CFormParametersCollect(FORM_TAG_RESULTS, &host);
    resultsForm->setGeometry(0, 0, 500, 400);
    resultsForm->BuildGroups(results, PARAMETER_FLAG_RESULT, 0, 0, nullptr);
    ASSERT_EQ(resultsForm->GetGroups().size(), 1u);
    auto* chip = dynamic_cast<IStaticNewData*>(resultsForm->GetGroups()[0]->GetMainControl());
    ASSERT_NE(chip, nullptr);
    EXPECT_EQ(ChipText(chip).text, QStringLiteral("Null."));
    delete resultsForm;
}

// Renders a form with several groups, empty and bound, one focused, for a
// person to look at: IMAGISCOPIA_CHIPS_SCREENSHOT names the PNG to write.
TEST_F(DataGroupMakers, ScreenshotOnRequest)
{
    // The variable names a folder; the picture is always written there as data_chips.png, and the
    // test is skipped when the variable is empty.
    const QString folder = qEnvironmentVariable("IMAGISCOPIA_SCREENSHOT_DIR");
    if (folder.isEmpty())
        GTEST_SKIP() << "set IMAGISCOPIA_SCREENSHOT_DIR to a folder for the picture";
    const QString path = QDir(folder).filePath(QStringLiteral("data_chips.png"));

    CNewDataPoint2i point;
    point.SetName(QStringLiteral("corner"));
    point.SetValue(cv::Point(120, -35));
    CNewDataRect2f rect;
    rect.SetName(QStringLiteral("roi_0"));
    rect.SetValue(cv::Rect2f(10.5f, 20.25f, 300.f, 200.f));
    CNewDataMatrixData matrix;
    matrix.SetName(QStringLiteral("matrix_0"));
    // A 480x640 three-channel matrix and a 12x2 integer matrix give two matrix chips of different
    // shapes to show.
    matrix.GetValue() = cv::Mat::zeros(480, 640, CV_8UC3);
    CNewDataMatrixData list;
    list.SetName(QStringLiteral("corners"));
    list.GetValue() = cv::Mat::zeros(12, 2, CV_32S);
    FakeItem model(NewDataKindStatModel, 4, QStringLiteral("forest"));

    ParameterConfigList configs;
    // Defaults of matrixFlag 0, valueType 0 and flags 0x1 match most declarations; names run
    // param0, param1 and so on by list position.
    auto declare = [&](int code, int kind, int subKind, int matrixFlag = 0, int valueType = 0, unsigned flags = 0x1) {
        configs.push_back(std::make_shared<CParameterConfig>(QStringLiteral("param%1").arg(configs.size()), flags,
                                                             valueType, kind, subKind, matrixFlag, code, QString(),
                                                             static_cast<int>(configs.size())));
    };
    declare(0, 17, 1);
    declare(0, 20, 2);
    declare(0, 21, 1);
    declare(0, 17, 1, 1, VARIANT_TYPE_INT);
    declare(26, 64, 2);
    declare(25, 48, 0, 0, 0, 0x1001);
    declare(27, 80, 1);
    declare(0, 18, 3);
    declare(26, 64, 1);
    declare(0, 17, 4, 1, VARIANT_TYPE_FLOAT);

    // Beside it a results form: drops disabled.
    ParameterConfigList results;
    // Every result uses flags 0x700 and code 0, so the form picks each control from kind and
    // subKind alone.
    auto result = [&](int kind, int subKind) {
        results.push_back(std::make_shared<CParameterConfig>(QStringLiteral("dst%1").arg(results.size()), 0x700, 0,
                                                             kind, subKind, 0, 0, QString(),
                                                             static_cast<int>(results.size())));
    };
    result(21, 1);
    result(20, 1);
    result(19, 2);
    CNewDataMatrixData emptyResult;

    QWidget host;
    host.resize(920, 1080);
    auto* form = new CFormParametersCollect(FORM_TAG_PARAMETERS, &host);
    form->setGeometry(0, 0, 460, 1080);
    form->BuildGroups(configs, PARAMETER_FLAG_PARAMETER, 0x108, 1, nullptr);
    auto* resultsForm = new CFormParametersCollect(FORM_TAG_RESULTS, &host);
    resultsForm->setGeometry(460, 0, 460, 1080);
    resultsForm->BuildGroups(results, PARAMETER_FLAG_RESULT, 0, 0, nullptr);
    // The default-constructed matrix is bound with the flag argument 0, unlike the parameter
    // groups bound with 1.
    resultsForm->GetGroups()[0]->ShowValue(Carrying(&emptyResult), 0, 0);
    const auto& groups = form->GetGroups();
    // Only the first five parameter groups are bound, so the remaining five show as empty chips in
    // the picture.
    groups[0]->ShowValue(Carrying(&point), 1, 0);
    groups[1]->ShowValue(Carrying(&rect), 1, 0);
    groups[2]->ShowValue(Carrying(&matrix), 1, 0);
    groups[3]->ShowValue(Carrying(&list), 1, 0);
    groups[4]->ShowValue(Carrying(&model), 0, 0);
    host.show();
    host.activateWindow();
    // Qt reports focus only inside the active window, so the wait must come before SetFocus and
    // the hasFocus check.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
    groups[1]->SetFocus();
    ASSERT_TRUE(groups[1]->GetMainControl()->hasFocus());
    // grab renders host with both forms, and save returns false if the PNG cannot be written.
    EXPECT_TRUE(host.grab().save(path));
    // Resetting before deletion lets the groups release the bound items, which are declared
    // earlier and outlive both forms.
    form->ResetGroups();
    resultsForm->ResetGroups();
    delete form;
    delete resultsForm;
}

} // namespace
