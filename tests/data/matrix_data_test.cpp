/*
 * Exercises the matrix data items with GoogleTest: their display and information texts, the
 * mapping from OpenCV depth to value type, building items by size and fill, cloning, and their
 * place in the data type registry. It also covers the creator that turns the Matrix Config
 * dialog's answers into a workspace item. A fake dialog, registered through SetMatrixConfigDialog,
 * records each set of values the creator presets and plays the user's edits. The fixture's frame
 * shows the creation parameters and collects them, so a creation runs StartCreation, then the
 * dialog, then the parameter page, then Collect. The XML import tests write files to the fixture's
 * folder and check that a sound export under the expected node becomes an item, while cut,
 * malformed or hostile files are refused with a message box and one error record giving the
 * reason.
 */
#include "DataRegistryFixture.h"

#include "data/MatrixData.h"
#include "data/SharedNames.h"
#include "support/FileBytes.h"
#include "support/HostileFileStorageTexts.h"
#include "support/TestData.h"

#include <QFile>
#include <functional>
#include <memory>

namespace {

// Builds an owned item of the given matrix class with its name set and its value replaced by
// `matrix`; the default class is CNewDataMatrixData, and passing CNewDataMatrixImage gives an
// image item.
template <class Item = CNewDataMatrixData>
std::unique_ptr<Item> MakeMatrix(const QString& name, const cv::Mat& matrix)
{
    auto item = std::make_unique<Item>();
    item->SetName(name);
    item->GetValue() = matrix;
    return item;
}

// Equal only when type and size match and no element differs: NORM_INF of the difference is the
// largest absolute element difference, so 0 means exact equality. The norm is skipped for empty
// matrices, so two empties of the same type count as equal.
bool SameMatrix(const cv::Mat& a, const cv::Mat& b)
{
    return a.type() == b.type() && a.size() == b.size() && (a.empty() || cv::norm(a, b, cv::NORM_INF) == 0);
}

// Plain data items show size, channels and depth in their display text, while image items show
// only the name. Display types other than the three named ones give an empty string, as the 0, 5
// and -1 loop checks.
TEST(MatrixTexts, DisplayInformationAndImageInformation)
{
    auto data = MakeMatrix(QStringLiteral("m"), cv::Mat(3, 4, CV_32FC2));
    EXPECT_EQ(Text(*data, NewDataTextDisplay), "m(r:3,c:4,ch2,CV_32F)");
    EXPECT_EQ(Text(*data, NewDataTextInformation), "cv::Mat(FLOAT):m\n\trows:3\n\tcolumns:4\n\tchannels:2\n\tdepth:CV_32F");
    EXPECT_EQ(Text(*data, NewDataTextImageInformation), "Image m with rows:3 columns:4.\n\tchannels:2\n\tdepth:CV_32F");
    for (int type : {0, 5, -1})
        EXPECT_EQ(Text(*data, type), QString()) << type;

    auto image = MakeMatrix<CNewDataMatrixImage>(QStringLiteral("img"), cv::Mat(2, 2, CV_8UC3));
    EXPECT_EQ(Text(*image, NewDataTextDisplay), "img");
    EXPECT_EQ(Text(*image, NewDataTextInformation), "cv::Mat(BYTE):img\n\trows:2\n\tcolumns:2\n\tchannels:3\n\tdepth:CV_8U");

    // A default cv::Mat is 0 x 0 with type CV_8UC1, which is why the empty item reads
    // r:0,c:0,ch1,CV_8U and reports itself empty with 1.
    auto empty = MakeMatrix(QStringLiteral("e"), cv::Mat());
    EXPECT_EQ(Text(*empty, NewDataTextDisplay), "e(r:0,c:0,ch1,CV_8U)");
    EXPECT_EQ(empty->IsNewDataEmpty(), 1);
}

// Pins the value type each OpenCV depth maps to, using the codes the creation parameters' combo
// lists (BYTE:8, INT:1, FLOAT:2, DOUBLE:5). Both byte depths give 8, the 16-bit and 32-bit integer
// depths give 1, 32F and 16F give 2, and 64F gives 5.
TEST(MatrixValueTypes, EveryDepth)
{
    const struct {
        int depth;
        int valueType;
        const char* name;
    } rows[] = {{CV_8U, 8, "CV_8U"},   {CV_8S, 8, "CV_8S"},   {CV_16U, 1, "CV_16U"}, {CV_16S, 1, "CV_16S"},
                {CV_32S, 1, "CV_32S"}, {CV_32F, 2, "CV_32F"}, {CV_64F, 5, "CV_64F"}, {CV_16F, 2, "CV_16F"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Three channels let the test check that GetMatValueType reports the channel count apart
        // from the depth. Its two out parameters start at -1 so that a value left unwritten shows
        // up.
        const cv::Mat matrix(2, 2, CV_MAKETYPE(row.depth, 3));
        int depth = -1, channels = -1;
        EXPECT_EQ(GetMatValueType(matrix, &depth, &channels), row.valueType);
        EXPECT_EQ(depth, row.depth);
        EXPECT_EQ(channels, 3);
        auto item = MakeMatrix(QStringLiteral("x"), matrix);
        EXPECT_EQ(Text(*item, NewDataTextDisplay), QStringLiteral("x(r:2,c:2,ch3,%1)").arg(row.name));
    }
}

// CreateMatrixItem takes name, rows, columns, value type, channels and fill mode, and returns a
// raw pointer that the test takes ownership of; a fresh item has sub kind 1 and a clear dirty
// flag.
TEST(MatrixItems, CreateMatrixItem)
{
    std::unique_ptr<CNewDataMatrixData> eye(CreateMatrixItem(QStringLiteral("e"), 3, 3, VARIANT_TYPE_FLOAT, 3, MatrixFillEye));
    EXPECT_EQ(eye->GetName(), "e");
    EXPECT_EQ(eye->GetSubKind(), 1);
    EXPECT_EQ(eye->GetDirtyFlag(), 0);
    ASSERT_EQ(eye->GetValue().type(), CV_32FC3);
    // The library's eye and ones set channel 0 only.
    EXPECT_EQ(eye->GetValue().at<cv::Vec3f>(1, 1), cv::Vec3f(1, 0, 0));
    EXPECT_EQ(eye->GetValue().at<cv::Vec3f>(0, 1), cv::Vec3f(0, 0, 0));

    std::unique_ptr<CNewDataMatrixData> ones(CreateMatrixItem(QStringLiteral("o"), 2, 3, VARIANT_TYPE_DOUBLE, 1, MatrixFillOnes));
    EXPECT_TRUE(SameMatrix(ones->GetValue(), cv::Mat::ones(2, 3, CV_64F)));
    // Fill mode 7 is expected to give zeros, here in two int channels, CV_32SC2.
    std::unique_ptr<CNewDataMatrixData> zeros(CreateMatrixItem(QStringLiteral("z"), 2, 2, VARIANT_TYPE_INT, 2, 7));
    EXPECT_TRUE(SameMatrix(zeros->GetValue(), cv::Mat::zeros(2, 2, CV_32SC2)));
    // CHAR and any other value type: one-channel bytes.
    std::unique_ptr<CNewDataMatrixData> chars(CreateMatrixItem(QStringLiteral("c"), 2, 2, VARIANT_TYPE_CHAR, 3, 0));
    EXPECT_EQ(chars->GetValue().type(), CV_8UC1);

    // Bad sizes give an empty matrix, never an exception.
    for (auto [rows, columns, channels] : {std::tuple{-1, 2, 1}, std::tuple{2, -5, 1}, std::tuple{2, 2, 0},
                                           std::tuple{2, 2, CV_CN_MAX + 1}}) {
        std::unique_ptr<CNewDataMatrixData> bad(CreateMatrixItem(QStringLiteral("b"), rows, columns, 8, channels, 0));
        EXPECT_TRUE(bad->GetValue().empty());
    }
    // Zero rows is accepted as a size: the matrix counts as empty, yet it keeps its 5 columns and
    // the requested CV_32FC2 type, unlike the refused sizes above.
    std::unique_ptr<CNewDataMatrixData> noRows(CreateMatrixItem(QStringLiteral("n"), 0, 5, VARIANT_TYPE_FLOAT, 2, 1));
    EXPECT_TRUE(noRows->GetValue().empty());
    EXPECT_EQ(noRows->GetValue().cols, 5);
    EXPECT_EQ(noRows->GetValue().type(), CV_32FC2);
}

// The clone must be a CNewDataMatrixImage with the same name and its own pixel buffer: writing 9
// into the copy leaves the source's 7 untouched.
TEST(MatrixItems, ClonesOwnTheirPixels)
{
    auto image = MakeMatrix<CNewDataMatrixImage>(QStringLiteral("img"), cv::Mat(2, 2, CV_8UC1, cv::Scalar(7)));
    std::unique_ptr<INewData> clone(image->CloneNewData());
    auto* copy = dynamic_cast<CNewDataMatrixImage*>(clone.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetName(), "img");
    copy->GetValue().at<uchar>(0, 0) = 9;
    EXPECT_EQ(image->GetValue().at<uchar>(0, 0), 7);
}

// ------------------------------------------------------------ registration

class MatrixRegistryTest : public DataRegistryFixture
{
};

// Looks up the matrix type by family and sub kind, by list index and by menu command, and requires
// all three to reach the same node. Command 32778 + 16 = 32794 is the value the creation test
// below sends through the menu.
TEST_F(MatrixRegistryTest, MatrixAndArrayFamilies)
{
    CNewDataTypeNode* matrix = FindNewDataType(21, 1);
    ASSERT_NE(matrix, nullptr);
    EXPECT_EQ(matrix->GetName(), "cv::Matrix");
    EXPECT_NE(dynamic_cast<CNewDataCreateMatrix*>(matrix->GetCreator()), nullptr);
    EXPECT_EQ(GetNewDataTypeByIndex(16), matrix);
    EXPECT_EQ(GetNewDataTypeByCommand(32778 + 16), matrix);
    // Sub kind 2 of the same family is expected to find nothing.
    EXPECT_EQ(FindNewDataType(21, 2), nullptr);
    EXPECT_EQ(matrix->GetCreator()->GetNewDataHelper(), CNewDataMatrixHelper::GetInstance());
    EXPECT_EQ(Helper(21), CNewDataMatrixHelper::GetInstance());
    // The matrix creator is expected at index 0 of its helper's creators, and asking for the
    // default name yields "Matrix_0" without creating anything.
    EXPECT_EQ(GetNewDataCreatorIndex(Helper(21), matrix->GetCreator()), 0);
    QString name;
    EXPECT_EQ(Helper(21)->GetDefaultNewDataName(name), "Matrix_0");

    // Index 28 is the array type and 29 gives null; the root's children 4 and 8 are the two
    // families' nodes.
    CNewDataTypeNode* array = FindNewDataType(48, 0);
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(array->GetName(), "Array");
    EXPECT_EQ(GetNewDataTypeByIndex(28), array);
    EXPECT_EQ(GetNewDataTypeByIndex(29), nullptr);
    EXPECT_EQ(Helper(48)->GetDefaultNewDataName(name), "Array_0");
    EXPECT_EQ(GetNewDataTypeRoot().GetChild(4)->GetName(), "cv::Matrix");
    EXPECT_EQ(GetNewDataTypeRoot().GetChild(8)->GetName(), "Array");
}

// ---------------------------------------------------------------- creator

// Stands in for the Matrix Config dialog: records what it was given, then
// plays the user through `user` and answers `answer`.
class FakeMatrixConfigDialog : public IMatrixConfigDialog
{
public:
    // Registers itself as the dialog the creator calls when constructed, and unregisters when
    // destroyed, so a fixture holding it as a member has it in place for every test body.
    FakeMatrixConfigDialog() { SetMatrixConfigDialog(this); }
    ~FakeMatrixConfigDialog() override { SetMatrixConfigDialog(nullptr); }

    // Records the values as the creator preset them, before the user's edits, so `shown` tells
    // what was asked. `user` runs only when the answer is IDOK, so a cancelled dialog changes
    // nothing.
    int ShowMatrixConfig(SMatrixConfigValues& values) override
    {
        shown.push_back(values);
        if (answer == IDOK && user)
            user(values);
        return answer;
    }

    // Tests set `answer` to IDCANCEL to play a cancel and set `user` to change the values on OK;
    // `shown` keeps one entry per call, in order.
    int answer = IDOK;
    std::function<void(SMatrixConfigValues&)> user;
    std::vector<SMatrixConfigValues> shown;
};

class MatrixCreatorTest : public DataRegistryFixture
{
protected:
    // Working matrices fetched through Working() are owned by the test, so they are deleted here,
    // before the base fixture's own teardown runs.
    void TearDown() override
    {
        for (INewData* item : workingItems)
            delete item;
        DataRegistryFixture::TearDown();
    }

    // Family 21, sub kind 1: the node the registry test above names cv::Matrix.
    INewDataCreate* MatrixCreator() { return Creator(21, 1); }
    // The working matrix of the last shown parameters; deleted by the fixture as
    // the matrix editor would release it.
    CNewDataMatrixData* Working()
    {
        // Reads the last parameter set the frame showed; at() throws if fewer than six records
        // were shown. Record 5 is the "Matrix:" record, whose value holds the working item. Each
        // pointer is listed only once, so calling Working() several times in one test does not
        // delete it twice.
        const auto& records = frame.shown.back().records;
        auto* item = dynamic_cast<CNewDataMatrixData*>(records.at(5).m_value.GetObjectPointer());
        if (item && std::find(workingItems.begin(), workingItems.end(), item) == workingItems.end())
            workingItems.push_back(item);
        return item;
    }
    // Releases the item into the workspace, which owns it from then on; the returned raw pointer
    // stays usable for checks.
    CNewDataMatrixData* AddMatrix(const QString& name, const cv::Mat& matrix)
    {
        auto* item = MakeMatrix(name, matrix).release();
        workspace.AddItem(item);
        return item;
    }

    // `frame` works on the base fixture's workspace. Members are destroyed in reverse order, so
    // `dialog` unregisters before `frame` goes.
    FakeConfigManage frame{&workspace};
    FakeMatrixConfigDialog dialog;
    std::vector<INewData*> workingItems;
};

// Drives creation from the menu command. The dialog must be asked with the family defaults, then
// six creation parameters are shown, all read-only except the matrix itself. Collect with OK must
// then add a separate copy of the edited working matrix.
TEST_F(MatrixCreatorTest, MenuRoadShowsTheDialogThenTheCreationParameters)
{
    dialog.user = [](SMatrixConfigValues& v) {
        v.rows = 2;
        v.columns = 3;
        v.valueType = VARIANT_TYPE_FLOAT;
        v.channels = 2;
        v.fillMode = MatrixFillOnes;
    };
    ASSERT_EQ(frame.StartCreation(GetNewDataTypeByCommand(32794)->GetCreator()), 0);
    ASSERT_EQ(dialog.shown.size(), 1u);
    const SMatrixConfigValues& asked = dialog.shown[0];
    // The defaults the creator presets: name from the family counter, 1 x 1, value type 8, one
    // channel, fill 0 and nothing locked.
    EXPECT_EQ(asked.name, "Matrix_0");
    EXPECT_EQ(std::tie(asked.rows, asked.columns, asked.valueType, asked.channels, asked.fillMode, asked.lockMask),
              std::tuple(1, 1, 8, 1, 0, 0));

    ASSERT_EQ(frame.shown.size(), 1u);
    const FakeConfigManage::Shown& shown = frame.shown[0];
    // The description and the record values come from the dialog's answer, not its defaults: 2 x
    // 3, two FLOAT channels.
    EXPECT_EQ(shown.description, "Matrix Matrix_0 with rows:2 columns:3 channels:2 in FLOAT values.");
    EXPECT_EQ(shown.modify, 0);
    ASSERT_EQ(shown.records.size(), 6u);
    const struct {
        int valueType;
        int controlCode;
        const char* options;
    } expected[] = {
        {6, 0, "PARAMETER_TITLE_TEXT=Name:,PARAMETER_GROUP_READONLY=1"},
        {1, 0, "PARAMETER_TITLE_TEXT=Matrix Rows:,PARAMETER_GROUP_READONLY=1,NUMBER_TYPE=1"},
        {1, 0, "PARAMETER_TITLE_TEXT=Matrix Columns:,PARAMETER_GROUP_READONLY=1,NUMBER_TYPE=1"},
        {1, 4, "PARAMETER_TITLE_TEXT=Data Type:,PARAMETER_GROUP_READONLY=1,COMBO_OPTION_NAME_VALUES=BYTE:8|INT:1|FLOAT:2|DOUBLE:5"},
        {1, 0, "PARAMETER_TITLE_TEXT=Channels:,PARAMETER_GROUP_READONLY=1,NUMBER_TYPE=1"},
        {7, 0, "PARAMETER_TITLE_TEXT=Matrix:"},
    };
    // The name, the four numbers and the matrix use value types 6, 1 and 7. Only the data type
    // record has control code 4, with its combo of codes.
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(shown.records[i].m_nValueType, expected[i].valueType);
        EXPECT_EQ(shown.records[i].m_nControlCode, expected[i].controlCode);
        EXPECT_EQ(shown.records[i].m_strOptions, QString::fromLatin1(expected[i].options));
    }
    EXPECT_EQ(shown.records[0].m_value.GetText(), "Matrix_0");
    EXPECT_EQ(shown.records[1].m_value.GetInt(), 2);
    EXPECT_EQ(shown.records[2].m_value.GetInt(), 3);
    EXPECT_EQ(shown.records[3].m_value.GetInt(), 2);
    // Record 3 holds 2, the FLOAT code in that combo list.
    EXPECT_EQ(shown.records[4].m_value.GetInt(), 2);
    CNewDataMatrixData* working = Working();
    ASSERT_NE(working, nullptr);
    // The working item is flagged as new and already filled with ones by the chosen fill mode;
    // `editing` shows the frame stays in an edit until Collect.
    EXPECT_EQ(working->GetNewItemFlag(), 1);
    EXPECT_TRUE(SameMatrix(working->GetValue(), cv::Mat::ones(2, 3, CV_32FC2)));
    EXPECT_EQ(frame.editing, 1);

    // The user edits the matrix and presses OK.
    working->GetValue().at<cv::Vec2f>(1, 2) = cv::Vec2f(5, 6);
    // Collect with code 1 and the shown values accepts. The new item comes out dirty, and its
    // buffer must differ from the working one, so later edits to the working matrix cannot reach
    // it.
    ASSERT_EQ(frame.Collect(1, frame.ShownValues()), 0);
    ASSERT_EQ(workspace.Items(21).size(), 1u);
    auto* created = dynamic_cast<CNewDataMatrixData*>(workspace.Items(21)[0]);
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->GetName(), "Matrix_0");
    EXPECT_EQ(created->GetDirtyFlag(), 1);
    EXPECT_TRUE(SameMatrix(created->GetValue(), working->GetValue()));
    EXPECT_NE(created->GetValue().data, working->GetValue().data);
    EXPECT_EQ(frame.editing, 0);
}

// A request from elsewhere presets the dialog from the requested value type and sizes, where -1
// means a size is not given. In the expected masks, a given row count adds 0x1, a given column
// count adds 0x2, a non-zero value type adds 0x4, and either size adds 0x10 | 0x20.
TEST_F(MatrixCreatorTest, ARequestPresetsAndLocksWhatTheGroupNeeds)
{
    struct Case {
        int valueType, rows, columns;
        // rows, columns, value type, channels, fill mode, lock mask shown
        std::tuple<int, int, int, int, int, int> expected;
    };
    const Case cases[] = {
        {1, -1, 2, {1, 2, 1, 1, 0, 0x2 | 0x4 | 0x10 | 0x20}},
        {0, 3, -1, {3, 1, 8, 1, 0, 0x1 | 0x10 | 0x20}},
        {5, -1, -1, {1, 1, 5, 1, 0, 0x4}},
        {0, -1, -1, {1, 1, 8, 1, 0, 0}},
    };
    dialog.answer = IDCANCEL;
    for (const Case& c : cases) {
        // Packs the case into one trace number; for example, value type 1, rows -1 and columns 2
        // give 100 - 10 + 2 = 92.
        SCOPED_TRACE(c.valueType * 100 + c.rows * 10 + c.columns);
        // Value type 0 presets 8, the byte code, while a given value type is kept as it is.
        frame.RequestNewData(nullptr, c.valueType, 21, 1, c.rows, c.columns);
        const SMatrixConfigValues& asked = dialog.shown.back();
        EXPECT_EQ(std::tie(asked.rows, asked.columns, asked.valueType, asked.channels, asked.fillMode, asked.lockMask),
                  c.expected);
        // Cancel creates nothing and ends the editing.
        EXPECT_EQ(frame.editing, 0);
    }
    // Every dialog was cancelled, so no parameters were shown and no item was made.
    EXPECT_TRUE(frame.shown.empty());
    EXPECT_TRUE(workspace.Items(21).empty());
}

TEST_F(MatrixCreatorTest, CancelAndAMissingDialogCreateNothing)
{
    // Covers both ways out before the parameters. CreateNewData called directly returns -1 on
    // cancel and clears the editing flag set just before. Then, with no dialog registered,
    // StartCreation fails the same way.
    dialog.answer = IDCANCEL;
    frame.editing = 1;
    EXPECT_EQ(MatrixCreator()->CreateNewData(&frame, 0, nullptr, nullptr, 0, 0, -1, -1, nullptr), -1);
    EXPECT_EQ(frame.editing, 0);
    EXPECT_FALSE(MatrixCreator()->IsCreating());

    SetMatrixConfigDialog(nullptr);
    EXPECT_EQ(frame.StartCreation(MatrixCreator()), -1);
    EXPECT_EQ(frame.editing, 0);
    EXPECT_TRUE(frame.shown.empty());
}

// An empty name, one with a slash and ".." are each refused after the dialog closes, with one
// "Data name is invalid" message per name and no parameters shown.
TEST_F(MatrixCreatorTest, NamesTheDialogCannotStoreAreRefused)
{
    for (const QString& name : {QString(), QStringLiteral("a/b"), QStringLiteral("..")}) {
        // Captures `name` by reference; it is the loop's current element, which stays alive while
        // StartCreation runs.
        dialog.user = [&](SMatrixConfigValues& v) { v.name = name; };
        EXPECT_EQ(frame.StartCreation(MatrixCreator()), -1);
        EXPECT_EQ(frame.editing, 0);
    }
    EXPECT_TRUE(frame.shown.empty());
    EXPECT_EQ(dialogs.messageTexts(), QStringList(3, "Data name is invalid"));
}

// Creating from an existing result with the copy-name flag sets fill mode -1 and the lock mask to
// 63, all six low bits. A matrix of shorts is CV_16S, which maps to INT, value type 1.
TEST_F(MatrixCreatorTest, SavingAResultAsNewDataLocksItsShape)
{
    cv::Mat values = (cv::Mat_<short>(2, 2) << 1, -2, 3, -4);
    auto result = MakeMatrix(QStringLiteral("blur"), values);
    ASSERT_EQ(frame.StartCreation(MatrixCreator(), result.get(), NewDataCreateCopyName), 0);
    const SMatrixConfigValues& asked = dialog.shown.back();
    EXPECT_EQ(asked.name, "blur_copy");
    EXPECT_EQ(std::tie(asked.rows, asked.columns, asked.valueType, asked.channels, asked.fillMode, asked.lockMask),
              std::tuple(2, 2, 1, 1, -1, 63));
    EXPECT_EQ(frame.shown.back().description, "Matrix blur_copy with rows:2 columns:2 channels:1 in INT values.");
    // The working matrix is a deep copy of the result, in the result's own depth.
    EXPECT_TRUE(SameMatrix(Working()->GetValue(), values));
    // Different data pointers show that the working matrix does not share the result's buffer.
    EXPECT_NE(Working()->GetValue().data, values.data);
    frame.Collect(1, frame.ShownValues());
    ASSERT_EQ(workspace.Items(21).size(), 1u);
    EXPECT_EQ(workspace.Items(21)[0]->GetName(), "blur_copy");
    EXPECT_TRUE(SameMatrix(dynamic_cast<CNewDataMatrixData*>(workspace.Items(21)[0])->GetValue(), values));

    // The refer-name flag derives "blur_refered". Collect(0) then cancels, so the workspace still
    // holds only the first copy.
    ASSERT_EQ(frame.StartCreation(MatrixCreator(), result.get(), NewDataCreateReferName), 0);
    EXPECT_EQ(dialog.shown.back().name, "blur_refered");
    ASSERT_NE(Working(), nullptr);
    frame.Collect(0);
    EXPECT_EQ(workspace.Items(21).size(), 1u);
}

TEST_F(MatrixCreatorTest, AResultKeptAgainIsProposedTheFirstFreeName)
{
    // A result kept from the results form: no Matrix Config dialog, and the
    // name is read-only in the parameters, so a taken "<name>_copy" was a dead end.
    AddMatrix(QStringLiteral("objects_copy"), cv::Mat());
    // "objects_copy" is taken, so the first free suffix is _1. Once that item is added, the next
    // run must give _2, leaving three items and no message.
    auto result = MakeMatrix(QStringLiteral("objects"), cv::Mat(2, 3, CV_32S, cv::Scalar(7)));
    for (const char* expected : {"objects_copy_1", "objects_copy_2"}) {
        // With the from-item flag the dialog is skipped, so the proposed name appears only in the
        // first parameter record.
        ASSERT_EQ(frame.StartCreation(MatrixCreator(), result.get(), NewDataCreateCopyName | NewDataCreateFromItem), 0);
        ASSERT_FALSE(frame.shown.empty());
        EXPECT_EQ(frame.shown.back().records[0].m_value.GetText(), expected);
        frame.Collect(1, frame.ShownValues());
        EXPECT_NE(WorkspaceFindNewDataByName(QString::fromLatin1(expected)), nullptr);
    }
    EXPECT_EQ(workspace.Items(21).size(), 3u);
    EXPECT_TRUE(dialogs.messageTexts().isEmpty());
}

// NewDataCreateFromItem alone builds the working matrix from the source item without the dialog
// and takes the next family name: Matrix_0 is taken, so the name is Matrix_1.
TEST_F(MatrixCreatorTest, FlagFourBuildsFromTheItemWithoutTheDialog)
{
    AddMatrix(QStringLiteral("Matrix_0"), cv::Mat());
    auto source = MakeMatrix(QStringLiteral("src"), cv::Mat(4, 5, CV_64FC2, cv::Scalar(1.5, -2)));
    ASSERT_EQ(frame.StartCreation(MatrixCreator(), source.get(), NewDataCreateFromItem), 0);
    EXPECT_TRUE(dialog.shown.empty());
    const FakeConfigManage::Shown& shown = frame.shown.back();
    EXPECT_EQ(shown.records[0].m_value.GetText(), "Matrix_1");
    EXPECT_EQ(shown.description, "Matrix Matrix_1 with rows:4 columns:5 channels:2 in DOUBLE values.");
    EXPECT_TRUE(SameMatrix(Working()->GetValue(), source->GetValue()));
    // Collect(0) cancels, and the frame must leave editing mode.
    frame.Collect(0);
    EXPECT_EQ(frame.editing, 0);

    // A result saved by double-click (flags 1 and 4): its name with "_copy",
    // and a cancelled save takes no name of the family's counter.
    ASSERT_EQ(frame.StartCreation(MatrixCreator(), source.get(), NewDataCreateFromItem | NewDataCreateCopyName), 0);
    EXPECT_TRUE(dialog.shown.empty());
    EXPECT_EQ(frame.shown.back().records[0].m_value.GetText(), "src_copy");
    frame.Collect(0);
    // Traces the counter. Matrix_1 was proposed and cancelled, and the copy-named run in between
    // used "src_copy". The next plain run proposes Matrix_2, so the cancelled Matrix_1 kept its
    // number while the cancelled copy took none.
    ASSERT_EQ(frame.StartCreation(MatrixCreator(), source.get(), NewDataCreateFromItem), 0);
    EXPECT_EQ(frame.shown.back().records[0].m_value.GetText(), "Matrix_2");
    frame.Collect(0);
}

// Editing an existing item through a template shows the parameters in modify mode without the
// dialog. The working matrix starts from the template's values, and on OK those values are copied
// into the same item, which keeps its name.
TEST_F(MatrixCreatorTest, ModifyingCopiesTheEditedValuesIntoTheSameItem)
{
    CNewDataMatrixData* item = AddMatrix(QStringLiteral("m"), (cv::Mat_<uchar>(1, 3) << 1, 2, 3));
    auto templateItem = MakeMatrix(QStringLiteral("t"), (cv::Mat_<uchar>(1, 3) << 7, 8, 9));
    ASSERT_EQ(frame.EditNewDataBy(MatrixCreator(), item, templateItem.get(), 0), 0);
    EXPECT_TRUE(dialog.shown.empty());
    const FakeConfigManage::Shown& shown = frame.shown.back();
    EXPECT_EQ(shown.modify, 1);
    EXPECT_EQ(shown.records[0].m_value.GetText(), "m");
    // The template's values replace the item's in the working matrix.
    EXPECT_TRUE(SameMatrix(Working()->GetValue(), templateItem->GetValue()));

    // While the dialog is open the item is neither deleted nor overwritten.
    EXPECT_EQ(workspace.DeleteItem(item), -1);
    EXPECT_EQ(workspace.ApplyResult(templateItem.get(), item), -1);

    // One edit on top of the template: 7, 8, 9 becomes 7, 42, 9 in the item after Collect.
    Working()->GetValue().at<uchar>(0, 1) = 42;
    ASSERT_EQ(frame.Collect(1, frame.ShownValues()), 0);
    EXPECT_TRUE(SameMatrix(item->GetValue(), (cv::Mat_<uchar>(1, 3) << 7, 42, 9)));
    // The item's buffer must differ from the working one, which the fixture deletes later.
    EXPECT_NE(item->GetValue().data, Working()->GetValue().data);
    EXPECT_EQ(item->GetName(), "m");
    EXPECT_EQ(item->GetDirtyFlag(), 1);  // told code 1 by the host
    // No change listener may remain on the item after the edit ends.
    EXPECT_EQ(item->GetChangeListenerCount(), 0);
    EXPECT_EQ(workspace.Items(21).size(), 1u);
    EXPECT_EQ(frame.editing, 0);
}

// When the frame's showing of the parameters answers -1, creation fails and the creator must not
// stay in its creating state.
TEST_F(MatrixCreatorTest, AHostThatShowsNothingEndsTheCreation)
{
    frame.showAnswer = -1;
    dialog.user = [](SMatrixConfigValues& v) { v.rows = 2; };
    EXPECT_EQ(frame.StartCreation(MatrixCreator()), -1);
    EXPECT_EQ(frame.editing, 0);
    EXPECT_FALSE(MatrixCreator()->IsCreating());
}

// ------------------------------------------------------------ XML import

class MatrixXmlImportTest : public MatrixCreatorTest
{
protected:
    QString XmlPath(const char* name) const { return folder.filePath(QString::fromLatin1(name)); }
    // Plays a user who picks XML import in the dialog. The lambda captures by value because `user`
    // is stored in the dialog beyond this call. An import must finish within StartCreation, with
    // no parameters shown, no edit left open and the creator idle, whether or not an item results.
    void ImportFrom(const QString& path, const QString& name = QStringLiteral("cam"))
    {
        dialog.user = [=](SMatrixConfigValues& v) {
            v.name = name;
            v.fromXml = 1;
            v.xmlPath = path;
        };
        EXPECT_EQ(frame.StartCreation(MatrixCreator()), 0);
        EXPECT_EQ(frame.editing, 0);
        EXPECT_FALSE(MatrixCreator()->IsCreating());
        EXPECT_TRUE(frame.shown.empty());
    }
};

// A 2 x 2 three-channel double matrix written under "matrix_store" must come back as a dirty item
// with the dialog's name, equal in type and size and exact in every value, 1e-9 included, with no
// message and no info record.
TEST_F(MatrixXmlImportTest, TheMatrixStoreNodeBecomesANewItem)
{
    const cv::Mat stored = (cv::Mat_<cv::Vec3d>(2, 2) << cv::Vec3d(1, 2, 3), cv::Vec3d(-4, 5.5, 6),
                            cv::Vec3d(7, 8, 9), cv::Vec3d(0, 0, 1e-9));
    const QString path = XmlPath("cam.xml");
    {
        // The inner scope closes the storage, so the file is complete before the import reads it.
        cv::FileStorage storage(path.toStdString(), cv::FileStorage::WRITE | cv::FileStorage::FORMAT_XML);
        storage << "matrix_store" << stored;
    }
    ImportFrom(path);
    ASSERT_EQ(workspace.Items(21).size(), 1u);
    auto* item = dynamic_cast<CNewDataMatrixData*>(workspace.Items(21)[0]);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetName(), "cam");
    EXPECT_EQ(item->GetDirtyFlag(), 1);
    EXPECT_TRUE(SameMatrix(item->GetValue(), stored));
    EXPECT_TRUE(dialogs.messages().empty());
    EXPECT_TRUE(info.records.empty());
}

// A matrix file of another program (its own node names) gives an item with an
// empty matrix, and a warning that says which node was looked for and which
// nodes the file has; no message box.
TEST_F(MatrixXmlImportTest, AFileWithoutTheNodeGivesAnEmptyItemAndSaysWhy)
{
    const cv::Mat stored = cv::Mat::eye(3, 3, CV_64F);
    // The listing of node names is capped: with 22 nodes the warning ends at "n19", "n20" and sums
    // up the rest as "and 2 more". A file with no node has its own wording.
    const struct {
        const char* label;
        std::vector<std::string> nodes;
        const char* listed;
    } cases[] = {
        {"calibration", {"camera_matrix", "dist_coeffs"}, "its top-level nodes are \"camera_matrix\", \"dist_coeffs\""},
        {"no node at all", {}, "it has no top-level node"},
        {"many nodes",
         {"n01", "n02", "n03", "n04", "n05", "n06", "n07", "n08", "n09", "n10", "n11", "n12", "n13", "n14",
          "n15", "n16", "n17", "n18", "n19", "n20", "n21", "n22"},
         "\"n19\", \"n20\" and 2 more"},
    };
    // Every case adds one more item named "other" to the same workspace, so the expected count
    // grows by one per case.
    size_t made = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const QString path = XmlPath("other.xml");
        {
            cv::FileStorage storage(path.toStdString(), cv::FileStorage::WRITE | cv::FileStorage::FORMAT_XML);
            for (const std::string& node : c.nodes)
                storage << node << stored;
        }
        // Clears the message boxes and records of the previous case, so each case sees only its
        // own warning.
        dialogs.clear();
        info.records.clear();
        ImportFrom(path, QStringLiteral("other"));
        ASSERT_EQ(workspace.Items(21).size(), ++made);
        EXPECT_EQ(workspace.Items(21).back()->GetName(), "other");
        EXPECT_EQ(workspace.Items(21).back()->IsNewDataEmpty(), 1);
        EXPECT_TRUE(dialogs.messages().empty());
        ASSERT_EQ(info.records.size(), 1u);
        EXPECT_EQ(info.records[0].m_nInfoType, RUNNING_INFO_WARNING);
        EXPECT_EQ(info.records[0].m_strSource, "CNewDataCreateMatrix::CreateNewData");
        const QString& text = info.records[0].m_strContent;
        // The text is checked in three pieces so that the node listing in the middle can vary by
        // case.
        EXPECT_TRUE(text.startsWith(QStringLiteral("The file \"%1\" has no node \"matrix_store\" (").arg(path)))
            << text.toStdString();
        EXPECT_TRUE(text.contains(QString::fromLatin1(c.listed))) << text.toStdString();
        EXPECT_TRUE(text.endsWith(QStringLiteral("): the matrix \"other\" is empty."))) << text.toStdString();
    }
}

// A missing file and one cut inside the rows element are both expected to fail to load, each with
// one message box naming the path, one error record and no item.
TEST_F(MatrixXmlImportTest, MissingAndMalformedFilesAreReported)
{
    const QString missing = XmlPath("missing.xml");
    const QString malformed = XmlPath("bad.xml");
    {
        QFile file(malformed);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The text stops right after "<rows>2", leaving three elements open.
        file.write("<?xml version=\"1.0\"?>\n<opencv_storage>\n<matrix_store type_id=\"opencv-matrix\">\n<rows>2");
    }
    for (const QString& path : {missing, malformed}) {
        SCOPED_TRACE(path.toStdString());
        dialogs.clear();
        info.records.clear();
        ImportFrom(path);
        EXPECT_EQ(dialogs.messageTexts(), QStringList(QStringLiteral("Load matrix xml file:\n\t%1 \tfailed!").arg(path)));
        ASSERT_EQ(info.records.size(), 1u);
        EXPECT_EQ(info.records[0].m_nInfoType, RUNNING_INFO_ERROR);
        EXPECT_EQ(info.records[0].m_strSource, "CNewDataCreateMatrix::CreateNewData");
    }
    EXPECT_TRUE(workspace.Items(21).empty());
}

// A file that is not a sound export is refused as a whole: the import's message
// box, one error record with the reason, no item. OpenCV's parser crashes on
// some of these files when it is handed them unchecked.
class MatrixXmlRefusalTest : public MatrixXmlImportTest
{
protected:
    // Imports the file, expects it refused and returns the reason.
    QString ImportRefused(const QString& path)
    {
        dialogs.clear();
        info.records.clear();
        ImportFrom(path);
        const QString message = QStringLiteral("Load matrix xml file:\n\t%1 \tfailed!").arg(path);
        EXPECT_EQ(dialogs.messageTexts(), QStringList(message));
        EXPECT_TRUE(workspace.Items(21).empty());
        // An empty return marks a wrong record count, already reported through ADD_FAILURE.
        if (info.records.size() != 1) {
            ADD_FAILURE() << info.records.size() << " records";
            return QString();
        }
        EXPECT_EQ(info.records[0].m_nInfoType, RUNNING_INFO_ERROR);
        EXPECT_EQ(info.records[0].m_strSource, "CNewDataCreateMatrix::CreateNewData");
        const QString& content = info.records[0].m_strContent;
        EXPECT_TRUE(content.startsWith(message + u'\n')) << content.toStdString();
        // The error record must be the message box text, a newline, then the reason. For content
        // of message + "\n" + "is empty.", this returns "is empty.", read from message.size() + 1
        // onward.
        return content.mid(message.size() + 1);
    }
};

// The text the matrix editor's export writes for `matrix`.
QByteArray ExportText(const cv::Mat& matrix)
{
    // In memory mode the file name only selects the format by its extension, and the text comes
    // back from releaseAndGetString. MatrixXmlNodeName is the node name shared with the import
    // code.
    cv::FileStorage storage(".xml", cv::FileStorage::WRITE | cv::FileStorage::MEMORY | cv::FileStorage::FORMAT_XML);
    storage << MatrixXmlNodeName << matrix;
    return QByteArray::fromStdString(storage.releaseAndGetString());
}

QByteArray InStorage(const QByteArray& content)
{
    // Wraps node text in the XML declaration and the opencv_storage root element.
    return "<?xml version=\"1.0\"?>\n<opencv_storage>\n" + content + "\n</opencv_storage>\n";
}

// A matrix node of the export's form around `fields`.
QByteArray MatrixNode(const char* fields)
{
    // Adds the opencv-matrix type attribute, so the cases below differ only in their fields.
    return InStorage(QByteArray("<matrix_store type_id=\"opencv-matrix\">") + fields + "</matrix_store>");
}

TEST_F(MatrixXmlRefusalTest, MalformedFilesAreRefusedWithTheCheckReason)
{
    // A sound two-channel float export, cut at chosen points. "type_id=" is 8 bytes, so that cut
    // ends just after '='. "<data>" is 6 bytes, so indexOf + 12 keeps six characters of the data.
    const QByteArray sound = ExportText(cv::Mat(2, 3, CV_32FC2, cv::Scalar(1, 2)));
    const struct {
        const char* label;
        QByteArray bytes;
        const char* reason;
        bool exists = true;
    } cases[] = {
        {"8-byte declaration cut after '='", "<?xml n=", "line 1: the text ends inside a tag: the file is cut."},
        {"export cut right after type_id=", sound.left(sound.indexOf("type_id=") + 8),
         "line 3: the text ends inside a tag: the file is cut."},
        {"export cut inside the data", sound.left(sound.indexOf("<data>") + 12), "the text ends inside the element <data>"},
        {"empty file", "", "is empty."},
        {"not XML", "2;3;CV_32FC2\n1 2 1 2 1 2\n", "is not an OpenCV XML file: it does not begin with \"<?xml\"."},
        {"two root elements", sound + "<opencv_storage/>\n", "only blanks and comments may follow the root element"},
        {"missing file", "", "does not exist.", false},
    };
    // The same path serves every case. Removing it first stops the missing-file case, which writes
    // nothing, from reading an earlier case's file.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const QString path = XmlPath("bad.xml");
        QFile::remove(path);
        if (c.exists) {
            ASSERT_TRUE(WriteBytes(path, c.bytes));
        }
        const QString reason = ImportRefused(path);
        // Each reason must contain both its expected phrase and the path.
        EXPECT_TRUE(reason.contains(QString::fromLatin1(c.reason))) << reason.toStdString();
        EXPECT_TRUE(reason.contains(path)) << reason.toStdString();
    }
}

// The texts from HostileFileStorageTexts must be refused with a reason that begins with the quoted
// path. NormalisedMatrixExportTexts are variants that must import as the 1 x 2 byte matrix 7, 9.
TEST_F(MatrixXmlRefusalTest, TextsTheLibraryCrashesOrHangsOnAreRefused)
{
    const QString path = XmlPath("hostile.xml");
    for (const SHostileText& text : HostileFileStorageTexts()) {
        SCOPED_TRACE(text.label);
        ASSERT_TRUE(WriteBytes(path, QByteArray::fromStdString(text.bytes)));
        const QString reason = ImportRefused(path);
        EXPECT_TRUE(reason.startsWith(QStringLiteral("The file \"%1\" ").arg(path))) << reason.toStdString();
    }
    // What XML allows where the library mishandles it imports as the export it is.
    size_t imported = 0;
    for (const SHostileText& text : NormalisedMatrixExportTexts()) {
        SCOPED_TRACE(text.label);
        ASSERT_TRUE(WriteBytes(path, QByteArray::fromStdString(text.bytes)));
        ImportFrom(path);
        ASSERT_EQ(workspace.Items(21).size(), ++imported);
        const cv::Mat& read = dynamic_cast<CNewDataMatrixData*>(workspace.Items(21).back())->GetValue();
        EXPECT_TRUE(SameMatrix(read, (cv::Mat_<uchar>(1, 2) << 7, 9)));
    }
}

// The export of a 2 x 2 double matrix is cut at every length from 0 up to two bytes short of the
// whole. For example, a 300-byte export is tried at lengths 0 to 298.
TEST_F(MatrixXmlRefusalTest, EveryCutOfAnExportIsRefused)
{
    const QByteArray sound = ExportText((cv::Mat_<double>(2, 2) << 1, -2.5, 3e10, 4));
    const QString path = XmlPath("cut.xml");
    // Only the final line end can go without harm.
    for (qsizetype cut = 0; cut < sound.size() - 1; ++cut) {
        SCOPED_TRACE(sound.left(cut).toStdString());
        ASSERT_TRUE(WriteBytes(path, sound.left(cut)));
        EXPECT_FALSE(ImportRefused(path).isEmpty());
        // Stops at the first failing length, so it is reported once rather than again for every
        // longer cut.
        if (HasFailure())
            break;
    }
}

// Each file holds a matrix_store node that is not a readable matrix. Reasons are checked with
// contains, so cases with an empty expected reason accept any wording, which is why a non-empty
// reason is checked on its own.
TEST_F(MatrixXmlRefusalTest, ANodeThatIsNoSoundMatrixIsRefusedBeforeItIsRead)
{
    const struct {
        const char* label;
        QByteArray bytes;
        const char* reason;  // empty: OpenCV's own
    } cases[] = {
        {"a number", InStorage("<matrix_store>5</matrix_store>"), "The node \"matrix_store\" is not a matrix."},
        {"a map of something else", InStorage("<matrix_store><a>1</a></matrix_store>"),
         "The node \"matrix_store\" is not a matrix."},
        {"a sequence", InStorage("<matrix_store><_>1</_><_>2</_></matrix_store>"),
         "The node \"matrix_store\" is not a matrix."},
        {"cols of garbage", MatrixNode("<rows>1</rows><cols>abc</cols><dt>u</dt><data>1</data>"),
         "the matrix \"matrix_store\" has a size that is not a whole number."},
        {"negative sizes", MatrixNode("<rows>-2</rows><cols>-3</cols><dt>u</dt><data>1 2 3 4 5 6</data>"),
         "has no valid size"},
        {"fractional rows", MatrixNode("<rows>2.5</rows><cols>2</cols><dt>u</dt><data>1 2 3 4 5</data>"),
         "has a size that is not a whole number."},
        {"rows without cols", MatrixNode("<rows>2</rows><dt>u</dt><data>1 2</data>"), "has no valid size"},
        {"4 GiB of columns", MatrixNode("<rows>1</rows><cols>536870912</cols><dt>d</dt><data>1</data>"),
         "the matrix \"matrix_store\" declares 1 x 536870912 x 1 values but holds 1."},
        {"a product beyond 64 bits",
         MatrixNode("<rows>2000000000</rows><cols>2000000000</cols><dt>\"4d\"</dt><data>1</data>"),
         "declares 2000000000 x 2000000000 x 4 values but holds 1."},
        {"cols past the int range", MatrixNode("<rows>1</rows><cols>99999999999</cols><dt>u</dt><data>1</data>"),
         "\"matrix_store\""},
        {"fewer values than rows x cols", MatrixNode("<rows>2</rows><cols>3</cols><dt>f</dt><data>1 2 3 4 5</data>"),
         "the matrix \"matrix_store\" declares 2 x 3 x 1 values but holds 5."},
        {"more values than rows x cols", MatrixNode("<rows>1</rows><cols>1</cols><dt>f</dt><data>1 2</data>"),
         "1 value(s), but holds 2."},
        {"channels not in the data", MatrixNode("<rows>2</rows><cols>1</cols><dt>\"3d\"</dt><data>1 2</data>"),
         "declares 2 x 1 x 3 values but holds 2."},
        {"no data", MatrixNode("<rows>1</rows><cols>1</cols><dt>d</dt><data></data>"), "but holds 0."},
        {"text as data", MatrixNode("<rows>1</rows><cols>1</cols><dt>d</dt><data>\"one\"</data>"),
         "The data of the matrix \"matrix_store\" are not numbers."},
        {"text among the data", MatrixNode("<rows>1</rows><cols>2</cols><dt>d</dt><data>1 x</data>"), ""},
        {"unknown element type", MatrixNode("<rows>1</rows><cols>1</cols><dt>zz</dt><data>1</data>"),
         "The matrix \"matrix_store\" has an unknown element type \"zz\"."},
        {"too many channels", MatrixNode("<rows>1</rows><cols>1</cols><dt>\"513u\"</dt><data>1</data>"),
         "declares 1 x 1 x 513 values but holds 1."},
        {"no element type", MatrixNode("<rows>1</rows><cols>1</cols><data>1</data>"), "The matrix \"matrix_store\" has no element type."},
        {"more dimensions than a matrix has",
         InStorage("<matrix_store type_id=\"opencv-nd-matrix\"><sizes>" + QByteArray("1 ").repeated(33) +
                   "</sizes><dt>u</dt><data>1</data></matrix_store>"),
         "The matrix \"matrix_store\" has 33 dimensions, more than 32."},
        {"sizes not matching the data",
         InStorage("<matrix_store type_id=\"opencv-nd-matrix\"><sizes>2 1 2</sizes><dt>w</dt><data>1 2 3</data>"
                   "</matrix_store>"),
         "declares a size of 2 x 1 x 2 with 1 channel(s), 4 value(s), but holds 3."},
        // Well-formed XML that OpenCV's parser itself refuses.
        {"a document type", "<?xml version=\"1.0\"?>\n<!DOCTYPE opencv_storage>\n<opencv_storage/>\n", ""},
        {"a storage that is no map", "<?xml version=\"1.0\"?>\n<opencv_storage>5</opencv_storage>\n", ""},
    };
    // Worked sizes: 536870912 columns of doubles would need 536870912 x 8 = 4294967296 bytes, yet
    // the data holds one value. 99999999999 exceeds the int maximum of 2147483647, and 513
    // channels exceed CV_CN_MAX. Sizes 2 1 2 need 4 values, but 3 are given.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const QString path = XmlPath("node.xml");
        ASSERT_TRUE(WriteBytes(path, c.bytes));
        const QString reason = ImportRefused(path);
        EXPECT_FALSE(reason.isEmpty());
        EXPECT_TRUE(reason.contains(QString::fromLatin1(c.reason))) << reason.toStdString();
    }
}

// Each case's export must come back with the same type, sizes and raw bytes; an empty matrix is
// only checked for emptiness. The names m0, m1 and so on keep each import distinct.
TEST_F(MatrixXmlImportTest, SoundExportsImportAsTheyAre)
{
    // Sizes for the three-dimensional case: 2 x 1 x 3.
    const int cube[] = {2, 1, 3};
    const struct {
        const char* label;
        cv::Mat matrix;
    } cases[] = {
        {"one value, written without a sequence", (cv::Mat_<double>(1, 1) << -0.125)},
        {"signed bytes in two channels", MakeTestImage(3, 4, CV_8SC2)},
        {"half floats", MakeTestImage(2, 3, CV_16FC1)},
        {"five channels", MakeTestImage(1, 2, CV_8UC(5))},
        {"integers over many lines", MakeTestImage(40, 50, CV_32SC4)},
        {"three dimensions", cv::Mat(3, cube, CV_16UC1, cv::Scalar(7))},
        {"empty", cv::Mat()},
        {"no rows", cv::Mat(0, 3, CV_32FC1)},
    };
    size_t count = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const QString path = XmlPath("sound.xml");
        ASSERT_TRUE(WriteBytes(path, ExportText(c.matrix)));
        ImportFrom(path, QStringLiteral("m%1").arg(count));
        EXPECT_TRUE(dialogs.messages().empty());
        ASSERT_EQ(workspace.Items(21).size(), ++count);
        const cv::Mat& imported = dynamic_cast<CNewDataMatrixData*>(workspace.Items(21).back())->GetValue();
        if (c.matrix.empty()) {
            EXPECT_TRUE(imported.empty());
            continue;
        }
        EXPECT_EQ(imported.type(), c.matrix.type());
        // Compares the full size list, so the three-dimensional case checks every dimension, not
        // just rows and columns.
        ASSERT_EQ(imported.size, c.matrix.size);
        // The raw byte comparison reads total() * elemSize() bytes from each data pointer, which
        // is valid only for continuous matrices. For the "no rows" case both byte strings are
        // empty.
        ASSERT_TRUE(imported.isContinuous() && c.matrix.isContinuous());
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(imported.data), imported.total() * imported.elemSize()),
                  QByteArray(reinterpret_cast<const char*>(c.matrix.data), c.matrix.total() * c.matrix.elemSize()));
    }
}

} // namespace
