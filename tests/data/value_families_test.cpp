// The scalar, size and rect families: texts, creation dialogs, restoring and
// the round trip through their index files.

#include "support/FileBytes.h"
#include "DataRegistryFixture.h"

#include "data/RectData.h"
#include "data/ScalarData.h"
#include "data/SharedNames.h"
#include "data/SizeData.h"

#include <QFile>
#include <map>
#include <memory>
#include <typeinfo>

namespace {

// Builds an item of class Item with a name and value and returns it as an owning INewData pointer.
// Callers either keep it or release() it into the workspace.
template <class Item>
std::unique_ptr<INewData> Make(const QString& name, const typename Item::ValueType& value)
{
    auto item = std::make_unique<Item>();
    item->SetName(name);
    item->SetValue(value);
    return item;
}

// Collects one host's record texts for a family in Items order, so comparing two hosts' lists
// checks both values and order.
QStringList RecordsOf(FakeWorkspaceHost& host, int kind)
{
    QStringList records;
    for (INewData* item : host.Items(kind))
        records << Text(*item, NewDataTextRecord);
    return records;
}

// Wraps the values as unnamed CNamedValue entries in the shape Collect takes: the name first, then
// the fields in dialog order.
std::vector<CNamedValue> ValueList(std::initializer_list<CVariantValue> values)
{
    std::vector<CNamedValue> list;
    for (const CVariantValue& value : values)
        list.emplace_back(QString(), value);
    return list;
}

CVariantValue TextValue(const char* text)
{
    return CVariantValue(QString::fromUtf8(text));
}

// Wraps a raw item pointer as an object-typed value, the way the composed Rect2i field and the
// scalar grid field carry their items.
CVariantValue Object(INewData* item)
{
    CVariantValue value;
    value.SetObjectPointer(item);
    return value;
}

// ------------------------------------------------------------------- texts

struct TextRow
{
    // This is the item under test; its class decides the expected kind, sub-kind and texts.
    std::shared_ptr<INewData> item;
    int kind;
    int subKind;
    // The display, record and information fields give the expected text for each of the three text
    // types.
    const char* display;
    const char* record;
    const char* information;
};

TEST(ValueFamilyTexts, EverySubKind)
{
    // Each row shows the rules. Display and information texts print six decimals, so 0.1234567
    // becomes 0.123457 and 1e6f becomes 1000000.000000. The record keeps the shortest exact text,
    // such as 0.1234567 and 1e+06. Sub-kinds run 1 for int, 2 for float, 3 for double and 4 for
    // the rotated rect.
    const TextRow rows[] = {
        {Make<CNewDataScalar4i>("c", cv::Scalar_<int>(1, 2, 3, -4)), 18, 1, "c(1,2,3,-4)", "c\t1\t2\t3\t-4",
         "cv::Scalar(INT):c\n\tdata0:1\n\tdata1:2\n\tdata2:3\n\tdata3:-4"},
        {Make<CNewDataScalar4f>("f", cv::Scalar_<float>(0.1f, -2.5f, 0, 1e6f)), 18, 2,
         "f(0.100000,-2.500000,0.000000,1000000.000000)", "f\t0.1\t-2.5\t0\t1e+06",
         "cv::Scalar(FLOAT):f\n\tdata0:0.100000\n\tdata1:-2.500000\n\tdata2:0.000000\n\tdata3:1000000.000000"},
        {Make<CNewDataScalar4d>("red", cv::Scalar_<double>(0, 0, 255, 0.1234567)), 18, 3,
         "red(0.000000,0.000000,255.000000,0.123457)", "red\t0\t0\t255\t0.1234567",
         "cv::Scalar(DOUBLE):red\n\tdata0:0.000000\n\tdata1:0.000000\n\tdata2:255.000000\n\tdata3:0.123457"},
        {Make<CNewDataSize2i>("k", cv::Size_<int>(5, 3)), 19, 1, "k(5,3)", "k\t5\t3", "cv::Size2i:k\n\twidth:5\n\theight:3"},
        {Make<CNewDataSize2f>("s", cv::Size_<float>(1.5f, -2.25f)), 19, 2, "s(1.500000,-2.250000)",
         "s\t1.5\t-2.25", "cv::Size2f:s\n\twidth:1.500000\n\theight:-2.250000"},
        {Make<CNewDataSize2d>("d", cv::Size_<double>(0.1234567, 0)), 19, 3, "d(0.123457,0.000000)",
         "d\t0.1234567\t0", "cv::Size2d:d\n\twidth:0.123457\n\theight:0.000000"},
        {Make<CNewDataRect2i>("r", cv::Rect_<int>(1, 2, 3, 4)), 20, 1, "r(1,2,3,4)", "r\t1\t2\t3\t4",
         "cv::Rect2i:r\n\tleft:1\n\ttop:2\n\twidth:3\n\theight:4"},
        {Make<CNewDataRect2f>("roi", cv::Rect_<float>(10, 20, 30.5f, 40)), 20, 2,
         "roi(10.000000,20.000000,30.500000,40.000000)", "roi\t10\t20\t30.5\t40",
         "cv::Rect2f:roi\n\tleft:10.000000\n\ttop:20.000000\n\twidth:30.500000\n\theight:40.000000"},
        {Make<CNewDataRect2d>("pi", cv::Rect_<double>(3.14159265, -1, -2, 1e9)), 20, 3,
         "pi(3.141593,-1.000000,-2.000000,1000000000.000000)",
         "pi\t3.14159265\t-1\t-2\t1e+09",
         "cv::Rect2d:pi\n\tleft:3.141593\n\ttop:-1.000000\n\twidth:-2.000000\n\theight:1000000000.000000"},
        {Make<CNewDataRotatedRect>("rr", cv::RotatedRect(cv::Point2f(1.5f, 2), cv::Size2f(3, 4.25f), -30)), 20, 4,
         "rr(1.500000,2.000000,3.000000,4.250000,-30.000000)",
         "rr\t1.5\t2\t3\t4.25\t-30",
         "cv::RotatedRect:rr\n\tcenter.x:1.500000\n\tcenter.y:2.000000\n\twidth:3.000000\n\theight:4.250000"
         "\n\tangle:-30.000000"},
    };
    for (const TextRow& row : rows) {
        SCOPED_TRACE(row.record);
        EXPECT_EQ(row.item->GetKind(), row.kind);
        EXPECT_EQ(row.item->GetSubKind(), row.subKind);
        EXPECT_EQ(Text(*row.item, NewDataTextDisplay), QString::fromUtf8(row.display));
        EXPECT_EQ(Text(*row.item, NewDataTextRecord), QString::fromUtf8(row.record));
        EXPECT_EQ(Text(*row.item, NewDataTextInformation), QString::fromUtf8(row.information));
        // Only the three named text types produce text; any other type, including -1, gives an
        // empty string.
        for (int type : {0, 4, 5, -1})
            EXPECT_EQ(Text(*row.item, type), QString()) << type;
        EXPECT_EQ(row.item->IsNewDataEmpty(), 0);

        // A clone carries the same texts; a fresh item of the class is all zero and still not empty.
        std::unique_ptr<INewData> clone(row.item->CloneNewData());
        EXPECT_EQ(typeid(*clone), typeid(*row.item));
        EXPECT_EQ(Text(*clone, NewDataTextInformation), QString::fromUtf8(row.information));
        EXPECT_EQ(clone->GetDirtyFlag(), 0);
    }
}

TEST(ValueFamilyItems, NewItemsAreZeroAndCopiesStayWithinTheClass)
{
    CNewDataRotatedRect rotated;
    // A default item has an empty name, so its record starts with a tab; the rotated rect then has
    // five zeros and the scalar four.
    EXPECT_EQ(Text(rotated, NewDataTextRecord), "\t0\t0\t0\t0\t0");
    EXPECT_EQ(rotated.IsNewDataEmpty(), 0);
    CNewDataScalar4i scalar;
    EXPECT_EQ(Text(scalar, NewDataTextRecord), "\t0\t0\t0\t0");

    CNewDataRect2i rect;
    rect.SetValue(cv::Rect(1, 2, 3, 4));
    CNewDataRect2i target;
    target.SetName(QStringLiteral("keep"));
    // CopyNewDataTo moves only the value across; the target keeps its own name, "keep".
    rect.CopyNewDataTo(&target);
    EXPECT_EQ(target.GetValue(), cv::Rect(1, 2, 3, 4));
    EXPECT_EQ(target.GetName(), "keep");
    CNewDataRect2f other;
    // The target is of another class, so it stays equal to a default Rect2f.
    rect.CopyNewDataTo(&other);  // another class: left alone
    EXPECT_EQ(other.GetValue(), cv::Rect2f());
}

// -------------------------------------------------------------- converters

TEST(ScalarConverters, WriteAndReadColumnZeroOfChannelZero)
{
    cv::Mat ints = cv::Mat::zeros(4, 2, CV_32SC2);
    // The four values go down column 0, channel 0, rows 0 to 3. Channel 1 and column 1 stay zero,
    // and INT_MAX survives unchanged in CV_32S.
    EXPECT_EQ(Int4ToMat(ints, 1, -2, 3, 2147483647), 0);
    EXPECT_EQ(ints.at<cv::Vec2i>(1, 0), cv::Vec2i(-2, 0));
    EXPECT_EQ(ints.at<cv::Vec2i>(3, 0)[0], 2147483647);
    for (int r = 0; r < 4; ++r)
        EXPECT_EQ(ints.at<cv::Vec2i>(r, 1), cv::Vec2i(0, 0));
    // The 9s act as sentinels, so any value MatToInt4 fails to write would show.
    int i[4] = {9, 9, 9, 9};
    MatToInt4(ints, i[0], i[1], i[2], i[3]);
    EXPECT_EQ(std::vector<int>(i, i + 4), (std::vector<int>{1, -2, 3, 2147483647}));

    // Values are converted to and from the matrix depth.
    cv::Mat bytes = cv::Mat::zeros(5, 1, CV_8U);
    // Only the first four rows are written, so the fifth row of the 5×1 byte matrix stays 0. Row 1
    // holds 200.
    Double4ToMat(bytes, 1.9, 200, 3, 4);
    EXPECT_EQ(bytes.at<uchar>(1, 0), 200);
    EXPECT_EQ(bytes.at<uchar>(4, 0), 0);
    float f[4] = {};
    MatToFloat4(bytes, f[0], f[1], f[2], f[3]);
    EXPECT_EQ(f[1], 200.0f);
    cv::Mat doubles = cv::Mat::zeros(4, 1, CV_64F);
    // These are converted through a double matrix into ints: 0.5 reads back as 0 and -1.5 as -1.
    Float4ToMat(doubles, 0.5f, -1.5f, 2, 3);
    MatToInt4(doubles, i[0], i[1], i[2], i[3]);
    EXPECT_EQ(std::vector<int>(i, i + 4), (std::vector<int>{0, -1, 2, 3}));
}

TEST(ScalarConverters, FewerThanFourRowsOrNoColumnDoNothing)
{
    // The three inputs are too few rows, no matrix at all, and four rows without a column. Every
    // converter still returns 0, so the return value does not say whether anything was written.
    for (cv::Mat matrix : {cv::Mat(3, 1, CV_32S, cv::Scalar(7)), cv::Mat(), cv::Mat(4, 0, CV_32S)}) {
        EXPECT_EQ(Int4ToMat(matrix, 1, 2, 3, 4), 0);
        EXPECT_EQ(Float4ToMat(matrix, 1, 2, 3, 4), 0);
        EXPECT_EQ(Double4ToMat(matrix, 1, 2, 3, 4), 0);
        if (matrix.rows == 3) {
            // The three-row matrix keeps all its 7s, so nothing was written into it.
            EXPECT_EQ(cv::countNonZero(matrix == 7), 3);
        }
        // The sentinels 5 to 8 must survive, showing that the readers leave their outputs alone as
        // well.
        int i[4] = {5, 6, 7, 8};
        float f[4] = {5, 6, 7, 8};
        EXPECT_EQ(MatToInt4(matrix, i[0], i[1], i[2], i[3]), 0);
        EXPECT_EQ(MatToFloat4(matrix, f[0], f[1], f[2], f[3]), 0);
        EXPECT_EQ(std::vector<int>(i, i + 4), (std::vector<int>{5, 6, 7, 8}));
        EXPECT_EQ(std::vector<float>(f, f + 4), (std::vector<float>{5, 6, 7, 8}));
    }
}

// ---------------------------------------------------------- registry wiring

class ValueFamilyTest : public DataRegistryFixture
{
protected:
    // The fake dialog host works on the fixture's workspace. It records each shown dialog in
    // `shown` and each created or changed item in `created`, and it sets `editing` while a dialog
    // is open.
    FakeConfigManage frame{&workspace};
};

TEST_F(ValueFamilyTest, MenuCommandsReachTheFamilyCreators)
{
    // Each menu command is paired with the creator class it must reach, in the order scalars,
    // sizes, rects, then the rotated rect.
    const std::pair<int, const std::type_info*> expected[] = {
        {32784, &typeid(CNewDataCreateScalar4i)}, {32785, &typeid(CNewDataCreateScalar4f)},
        {32786, &typeid(CNewDataCreateScalar4d)}, {32787, &typeid(CNewDataCreateSize2i)},
        {32788, &typeid(CNewDataCreateSize2f)},   {32789, &typeid(CNewDataCreateSize2d)},
        {32790, &typeid(CNewDataCreateRect2i)},   {32791, &typeid(CNewDataCreateRect2f)},
        {32792, &typeid(CNewDataCreateRect2d)},   {32793, &typeid(CNewDataCreateRotatedRect)},
    };
    for (const auto& [command, type] : expected) {
        SCOPED_TRACE(command);
        CNewDataTypeNode* node = GetNewDataTypeByCommand(command);
        ASSERT_NE(node, nullptr);
        ASSERT_NE(node->GetCreator(), nullptr);
        EXPECT_EQ(typeid(*node->GetCreator()), *type);
    }
    // Helper(kind) must be the very singleton each helper class holds for its family.
    EXPECT_EQ(Helper(18), CNewDataScalarHelper::PeekInstance());
    EXPECT_EQ(Helper(19), CNewDataSizeHelper::PeekInstance());
    EXPECT_EQ(Helper(20), CNewDataRectHelper::PeekInstance());
    // These are the index file names that SaveFamily writes into the data folder.
    EXPECT_EQ(CNewDataScalarHelper::GetInstance()->GetFileName(), "scalar_data.dat");
    EXPECT_EQ(CNewDataSizeHelper::GetInstance()->GetFileName(), "size_data.dat");
    EXPECT_EQ(CNewDataRectHelper::GetInstance()->GetFileName(), "rect_data.dat");
    // The rotated-rect creator belongs to the rect helper at index 3, one less than its sub-kind.
    EXPECT_EQ(Creator(20, 4)->GetNewDataHelper(), Helper(20));
    EXPECT_EQ(GetNewDataCreatorIndex(Helper(20), Creator(20, 4)), 3);

    // After ReleaseDataTypes the helper singletons are gone, so PeekInstance returns null.
    ReleaseDataTypes();
    EXPECT_EQ(CNewDataScalarHelper::PeekInstance(), nullptr);
    EXPECT_EQ(CNewDataRectHelper::PeekInstance(), nullptr);
}

// ------------------------------------------------------ index file round trip

TEST_F(ValueFamilyTest, EverySubKindRoundTripsThroughItsIndexFile)
{
    struct Family
    {
        int kind;
        const char* file;
        const char* firstRecords;  // the start of the saved file
    };
    // A group is saved as a line carrying its name and its item count (2 here), followed by its
    // items.
    FakeWorkspaceHost::Node* group = workspace.AddGroup(18, QStringLiteral("colours"));
    workspace.AddItem(Make<CNewDataScalar4d>("red", cv::Scalar(0, 0, 255, 0)).release(), group);
    // INT_MIN is written as -2147483647 - 1 because 2147483648 does not fit in an int, so the
    // literal -2147483648 would not have int type.
    workspace.AddItem(Make<CNewDataScalar4i>("i", cv::Scalar_<int>(-1, 2, -2147483647 - 1, 4)).release(), group);
    workspace.AddItem(Make<CNewDataScalar4f>("f", cv::Scalar_<float>(0.1f, 0, -3.5f, 1e-7f)).release());
    workspace.AddItem(Make<CNewDataSize2i>("ksize", cv::Size(5, 3)).release());
    workspace.AddItem(Make<CNewDataSize2f>("sf", cv::Size2f(-1.5f, 0)).release());
    // This non-ASCII name must survive the UTF-16LE index file.
    workspace.AddItem(Make<CNewDataSize2d>("尺寸 d", cv::Size2d(0.1234567, 1e6)).release());
    workspace.AddItem(Make<CNewDataRect2f>("roi", cv::Rect2f(10, 20, 30.5f, 40)).release());
    workspace.AddItem(Make<CNewDataRect2i>("box", cv::Rect(-1, 2, 0, 4)).release());
    FakeWorkspaceHost::Node* windows = workspace.AddGroup(20, QStringLiteral("windows"));
    workspace.AddItem(Make<CNewDataRect2d>("pi", cv::Rect2d(3.14159265, 0, 1, 2)).release(), windows);
    // The angle 370 must be written as 370, not folded into a smaller angle.
    workspace.AddItem(
        Make<CNewDataRotatedRect>("rr", cv::RotatedRect(cv::Point2f(1, 2), cv::Size2f(3, 4), 370)).release(),
        windows);
    // 4e-7f would be 0.000000 in six decimals; the record keeps it as 4e-07.
    workspace.AddItem(Make<CNewDataRect2f>("tiny", cv::Rect2f(4e-7f, 1, 2, 3)).release());

    // Records follow insertion order within a kind and start with the sub-kind minus one: red
    // (Scalar4d) gets 2, i (Scalar4i) gets 0 and f gets 1.
    const Family families[] = {
        {18, "scalar_data.dat",
         "524288\tcolours\t2\r\n2\tred\t0\t0\t255\t0\r\n"
         "0\ti\t-1\t2\t-2147483648\t4\r\n1\tf\t0.1\t0\t-3.5\t1e-07\r\n"},
        {19, "size_data.dat", "0\tksize\t5\t3\r\n1\tsf\t-1.5\t0\r\n2\t尺寸 d\t0.1234567\t1e+06\r\n"},
        {20, "rect_data.dat",
         "1\troi\t10\t20\t30.5\t40\r\n0\tbox\t-1\t2\t0\t4\r\n524288\twindows\t2\r\n"
         "2\tpi\t3.14159265\t0\t1\t2\r\n"
         "3\trr\t1\t2\t3\t4\t370\r\n"
         "1\ttiny\t4e-07\t1\t2\t3\r\n"},
    };
    for (const Family& family : families) {
        SCOPED_TRACE(family.file);
        const QString path = dataFolder + QString::fromLatin1(family.file);
        ASSERT_EQ(workspace.SaveFamily(family.kind, dataFolder), 0);
        const QByteArray saved = ReadBytes(path);
        // Only the start of the file is pinned, so anything after these records is not
        // constrained.
        EXPECT_TRUE(saved.startsWith(Utf16Le(QString::fromUtf8(family.firstRecords))));
        // A save leaves every item of the family with a dirty flag of 0.
        for (INewData* item : workspace.Items(family.kind))
            EXPECT_EQ(item->GetDirtyFlag(), 0);

        FakeWorkspaceHost loaded;
        ASSERT_EQ(loaded.LoadFamily(family.kind, dataFolder), 0);
        EXPECT_EQ(loaded.WaitingGroupCount(), 0);
        // Every value comes back as it was, so its record is the same.
        EXPECT_EQ(RecordsOf(loaded, family.kind), RecordsOf(workspace, family.kind));
        for (INewData* item : loaded.Items(family.kind)) {
            // Each loaded item's node must name the creator that matches its kind and sub-kind.
            EXPECT_EQ(loaded.FindNode(item)->creator, Creator(family.kind, item->GetSubKind()));
            EXPECT_EQ(item->GetDirtyFlag(), 0);
        }
        // Saving what was just loaded must reproduce the same bytes, which shows that a load
        // followed by a save is stable.
        ASSERT_EQ(loaded.SaveFamily(family.kind, dataFolder), 0);
        EXPECT_EQ(ReadBytes(path), saved);
    }
    EXPECT_TRUE(dialogs.messages().empty());

    // Values with more than six decimals are kept exactly.
    FakeWorkspaceHost loaded;
    // The same host loads two families. Index 2 of sizes is the non-ASCII size item, and indexes 2
    // and 4 of rects are pi and tiny, following the file order.
    loaded.LoadFamily(19, dataFolder);
    EXPECT_EQ(dynamic_cast<CNewDataSize2d&>(*loaded.Items(19)[2]).GetValue().width, 0.1234567);
    loaded.LoadFamily(20, dataFolder);
    EXPECT_EQ(dynamic_cast<CNewDataRect2d&>(*loaded.Items(20)[2]).GetValue().x, 3.14159265);
    EXPECT_EQ(dynamic_cast<CNewDataRect2f&>(*loaded.Items(20)[4]).GetValue().x, 4e-7f);
}

// ------------------------------------------------------------ restoring

TEST_F(ValueFamilyTest, RestoreFillsWhatTheRecordHasAndIgnoresTheRest)
{
    struct Row
    {
        int kind;
        const char* record;
        const char* restored;  // record text of the item, or null for none
    };
    // Missing numbers become 0 and extra ones are ignored. For "12abc" only the leading digits
    // count, "abc" gives 0 and "-0.5e1" gives -5. A name without numbers, a leading field past the
    // family's last sub-kind, or -1 restores nothing.
    const Row rows[] = {
        {18, "0\ttwo\t1\t2", "two\t1\t2\t0\t0"},
        {18, "2\tmore\t1\t2\t3\t4\t5\t6", "more\t1\t2\t3\t4"},
        {18, "1\tbad\t12abc\tabc\t-0.5e1\t", "bad\t12\t0\t-5\t0"},
        {18, "0\tname only", nullptr},
        {19, "0\tone\t7", "one\t7\t0"},
        {19, "2\textra\t1.5\t2.5\t3.5", "extra\t1.5\t2.5"},
        {19, "3\tno creator\t1\t2", nullptr},
        {20, "0\tbox\t1\t2", "box\t1\t2\t0\t0"},
        {20, "0\tbad\t12abc\tabc\t3\t4", "bad\t12\t0\t3\t4"},
        {20, "3\tfour\t1\t2\t3\t4", "four\t1\t2\t3\t4\t0"},
        {20, "1\textra\t0.5\t1\t2\t3\t99", "extra\t0.5\t1\t2\t3"},
        {20, "4\tno creator\t1\t2\t3\t4", nullptr},
        {20, "-1\tnegative\t1\t2", nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.record);
        const size_t before = workspace.Items(row.kind).size();
        const int counter = Helper(row.kind)->GetNameCounter();
        // ParseDataRecord returns 0 even when it restores nothing.
        EXPECT_EQ(Helper(row.kind)->ParseDataRecord(QString::fromUtf8(row.record)), 0);
        const std::vector<INewData*> items = workspace.Items(row.kind);
        // Every data record of three or more fields advances the name counter, restored or not.
        EXPECT_EQ(Helper(row.kind)->GetNameCounter(), counter + (QString::fromUtf8(row.record).count(u'\t') >= 2));
        if (!row.restored) {
            EXPECT_EQ(items.size(), before);
            continue;
        }
        ASSERT_EQ(items.size(), before + 1);
        EXPECT_EQ(Text(*items.back(), NewDataTextRecord), QString::fromUtf8(row.restored));
        // A restored item comes back clean, with neither its dirty flag nor its node marked
        // changed.
        EXPECT_EQ(items.back()->GetDirtyFlag(), 0);
        EXPECT_FALSE(workspace.FindNode(items.back())->modified);
    }
}

TEST_F(ValueFamilyTest, ARefusedRestoreKeepsNothing)
{
    // With commits refused, each RestoreNewData returns -1 and leaves no item behind in any of the
    // three families.
    workspace.refuseCommits = true;
    EXPECT_EQ(Creator(18, 3)->RestoreNewData(QStringList{"2", "s", "1", "2", "3", "4"}), -1);
    EXPECT_EQ(Creator(19, 1)->RestoreNewData(QStringList{"0", "s", "1", "2"}), -1);
    EXPECT_EQ(Creator(20, 4)->RestoreNewData(QStringList{"3", "r", "1", "2", "3", "4", "5"}), -1);
    EXPECT_TRUE(workspace.Items(18).empty());
    EXPECT_TRUE(workspace.Items(19).empty());
    EXPECT_TRUE(workspace.Items(20).empty());
}

// ----------------------------------------------------- number-field dialogs

struct NumberDialogRow
{
    int kind;
    int subKind;
    const char* prefix;
    const char* description;
    int valueType;
    // One title per number field, in dialog order after the name.
    std::vector<const char*> titles;
};

// These are the creators whose dialogs are a name plus one plain number field per value. Rect2i
// and the scalars use other dialog forms, which are tested below.
const NumberDialogRow NumberDialogs[] = {
    {19, 1, "Size", "Size with 2 integer values.", 1, {"Size2i width:", "Size2i height:"}},
    {19, 2, "Size", "Size with 2 float values.", 2, {"Size2f width:", "Size2f height:"}},
    {19, 3, "Size", "Size with 2 double values.", 5, {"Size2d width:", "Size2d height:"}},
    {20, 2, "Rect", "Rect with left-top-width-height in float.", 2,
     {"Rect2f left:", "Rect2f top:", "Rect2f width:", "Rect2f height:"}},
    {20, 3, "Rect", "Rect with left-top-width-height in double.", 5,
     {"Rect2d left:", "Rect2d top:", "Rect2d width:", "Rect2d height:"}},
    {20, 4, "Rect", "Rotated Rect with center-size-angle in float.", 2,
     {"RotatedRect center x:", "RotatedRect center y:", "RotatedRect size width:", "RotatedRect size height:",
      "RotatedRect angle(degree):"}},
};

TEST_F(ValueFamilyTest, NumberDialogsOfANewItem)
{
    // The default name is the prefix and a per-family counter. Every opening advances it,
    // including cancelled ones, so sizes go Size_0, Size_1, Size_2.
    std::map<int, int> counters;  // per family: each opening takes the next default name
    for (const NumberDialogRow& row : NumberDialogs) {
        SCOPED_TRACE(row.description);
        ASSERT_EQ(frame.StartCreation(Creator(row.kind, row.subKind)), 0);
        const FakeConfigManage::Shown& shown = frame.shown.back();
        EXPECT_EQ(shown.description, QString::fromLatin1(row.description));
        EXPECT_EQ(shown.modify, 0);
        // The dialog holds one name record followed by one record per number title.
        ASSERT_EQ(shown.records.size(), row.titles.size() + 1);
        const CParameterValue& name = shown.records[0];
        EXPECT_EQ(name.m_nValueType, 6);
        EXPECT_EQ(name.m_nControlCode, 0);
        EXPECT_EQ(name.m_strOptions, "PARAMETER_TITLE_TEXT=Name:");
        EXPECT_EQ(name.m_value.GetText(),
                  QStringLiteral("%1_%2").arg(QString::fromLatin1(row.prefix)).arg(counters[row.kind]++));
        for (size_t i = 0; i < row.titles.size(); ++i) {
            const CParameterValue& number = shown.records[i + 1];
            EXPECT_EQ(number.m_nValueType, row.valueType);
            EXPECT_EQ(number.m_nControlCode, 0);
            // The options combine the field title with a NUMBER_TYPE equal to the field's value
            // type.
            EXPECT_EQ(number.m_strOptions, QStringLiteral("PARAMETER_TITLE_TEXT=%1,NUMBER_TYPE=%2")
                                               .arg(QString::fromLatin1(row.titles[i]))
                                               .arg(row.valueType));
            // For a new item the number fields start null, not 0.
            EXPECT_EQ(number.m_value.GetType(), VARIANT_TYPE_NULL);
        }
        // Cancel: nothing made, the host free again.
        frame.Collect(0);
        EXPECT_EQ(frame.editing, 0);
        EXPECT_FALSE(Creator(row.kind, row.subKind)->IsCreating());
    }
    EXPECT_TRUE(frame.created.empty());
    EXPECT_TRUE(workspace.Items(19).empty());
    EXPECT_TRUE(workspace.Items(20).empty());
}

TEST_F(ValueFamilyTest, OkMakesANewDirtyItemFromTheNumbers)
{
    frame.StartCreation(Creator(19, 1));
    frame.Collect(1, ValueList({TextValue("k"), CVariantValue(5), CVariantValue(3)}));
    frame.StartCreation(Creator(19, 2));
    // The double 2.25 goes into a float field and is converted.
    frame.Collect(1, ValueList({TextValue("sf"), CVariantValue(1.5f), CVariantValue(2.25)}));
    frame.StartCreation(Creator(20, 2));
    frame.Collect(1, ValueList({TextValue("roi"), CVariantValue(10.0f), CVariantValue(20.0f), CVariantValue(30.5f),
                             CVariantValue(40.0f)}));
    // Numbers of another type are converted; missing ones stay 0.
    frame.StartCreation(Creator(20, 3));
    // The int 7 and the text "8.5" are converted, and the two missing fields stay 0, which gives
    // "d\t7\t8.5\t0\t0".
    frame.Collect(1, ValueList({TextValue("d"), CVariantValue(7), TextValue("8.5")}));
    frame.StartCreation(Creator(20, 4));
    frame.Collect(1, ValueList({TextValue("rr"), CVariantValue(1.0f), CVariantValue(2.0f), CVariantValue(3.0f),
                             CVariantValue(4.0f), CVariantValue(-45.0f)}));

    const std::vector<INewData*> sizes = workspace.Items(19);
    const std::vector<INewData*> rects = workspace.Items(20);
    ASSERT_EQ(sizes.size(), 2u);
    ASSERT_EQ(rects.size(), 3u);
    EXPECT_EQ(Text(*sizes[0], NewDataTextRecord), "k\t5\t3");
    EXPECT_EQ(Text(*sizes[1], NewDataTextRecord), "sf\t1.5\t2.25");
    EXPECT_EQ(Text(*rects[0], NewDataTextRecord), "roi\t10\t20\t30.5\t40");
    EXPECT_EQ(Text(*rects[1], NewDataTextRecord), "d\t7\t8.5\t0\t0");
    EXPECT_EQ(Text(*rects[2], NewDataTextRecord), "rr\t1\t2\t3\t4\t-45");
    for (INewData* item : {sizes[0], sizes[1], rects[0], rects[1], rects[2]}) {
        // Unlike a restored item, one made through the dialog starts dirty and its node is marked
        // changed.
        EXPECT_EQ(item->GetDirtyFlag(), 1);
        EXPECT_TRUE(workspace.FindNode(item)->modified);
    }
    EXPECT_EQ(frame.editing, 0);
}

TEST_F(ValueFamilyTest, ModifyingPrefillsAndChangesTheSameItem)
{
    auto* size = static_cast<CNewDataSize2f*>(workspace.AddItem(Make<CNewDataSize2f>("s", {1.5f, 2.25f}).release()));
    // In modify mode the dialog opens prefilled with the item's name and float values.
    ASSERT_EQ(frame.EditNewDataBy(Creator(19, 2), size, nullptr, 0), 0);
    {
        const FakeConfigManage::Shown& shown = frame.shown.back();
        EXPECT_EQ(shown.modify, 1);
        EXPECT_EQ(shown.records[0].m_value.GetText(), "s");
        EXPECT_EQ(shown.records[1].m_value.GetType(), VARIANT_TYPE_FLOAT);
        EXPECT_EQ(shown.records[1].m_value.GetFloat(), 1.5f);
        EXPECT_EQ(shown.records[2].m_value.GetFloat(), 2.25f);
    }
    // While the dialog is open the item may be neither deleted nor overwritten.
    EXPECT_EQ(workspace.DeleteItem(size), -1);
    CNewDataSize2f result;
    EXPECT_EQ(workspace.ApplyResult(&result, size), -1);
    frame.Collect(1, ValueList({TextValue("renamed"), CVariantValue(3.0f), CVariantValue(4.0f)}));
    EXPECT_EQ(size->GetName(), "renamed");
    EXPECT_EQ(size->GetValue(), cv::Size2f(3, 4));
    EXPECT_EQ(size->GetDirtyFlag(), 1);
    // Once the dialog closes, the item has no change listeners left. It was changed in place, so
    // the family still has one item.
    EXPECT_EQ(size->GetChangeListenerCount(), 0);
    EXPECT_EQ(workspace.Items(19).size(), 1u);

    auto* rect = static_cast<CNewDataRect2d*>(
        workspace.AddItem(Make<CNewDataRect2d>("r", cv::Rect2d(1, 2.5, 3, 4)).release()));
    ASSERT_EQ(frame.EditNewDataBy(Creator(20, 3), rect, nullptr, 0), 0);
    // Value 0 is the name and values 1 to 4 are left, top, width and height. Replacing value 4
    // therefore sets the height to -9.
    std::vector<CNamedValue> values = frame.ShownValues();
    ASSERT_EQ(values.size(), 5u);
    EXPECT_EQ(values[2].GetValue().GetType(), VARIANT_TYPE_DOUBLE);
    EXPECT_EQ(values[2].GetValue().GetDouble(), 2.5);
    values[4] = CNamedValue(QString(), CVariantValue(-9.0));
    frame.Collect(1, values);
    EXPECT_EQ(rect->GetName(), "r");
    EXPECT_EQ(rect->GetValue(), cv::Rect2d(1, 2.5, 3, -9));
    ASSERT_FALSE(frame.created.empty());
    // A modification reports the same item it changed, not a new one.
    EXPECT_EQ(frame.created.back(), rect);
    EXPECT_EQ(workspace.Items(20).size(), 1u);
}

TEST_F(ValueFamilyTest, CancelledModificationLeavesTheItemAndCanBeRepeated)
{
    auto* rotated = static_cast<CNewDataRotatedRect*>(workspace.AddItem(
        Make<CNewDataRotatedRect>("rr", cv::RotatedRect(cv::Point2f(1, 2), cv::Size2f(3, 4), 5)).release()));
    // Cancelling must release the item each time, so the second round can open the dialog again.
    // Record 5 is the angle.
    for (int round = 0; round < 2; ++round) {
        ASSERT_EQ(frame.EditNewDataBy(Creator(20, 4), rotated, nullptr, 0), 0);
        EXPECT_EQ(frame.shown.back().records[5].m_value.GetFloat(), 5.0f);
        frame.Collect(0);
        EXPECT_EQ(rotated->GetName(), "rr");
        EXPECT_EQ(rotated->GetValue().angle, 5.0f);
        EXPECT_EQ(rotated->GetChangeListenerCount(), 0);
        EXPECT_EQ(frame.editing, 0);
    }
    // With no dialog open, the item can be deleted.
    EXPECT_EQ(workspace.DeleteItem(rotated), 0);
}

TEST_F(ValueFamilyTest, SavingAResultAsNewDataSeedsNameAndValues)
{
    auto result = Make<CNewDataSize2d>("blur", cv::Size2d(0.5, 7));
    // NewDataCreateCopyName seeds the dialog with the result's name plus "_copy" and with its
    // values.
    ASSERT_EQ(frame.StartCreation(Creator(19, 3), result.get(), NewDataCreateCopyName), 0);
    const std::vector<CParameterValue>& records = frame.shown.back().records;
    EXPECT_EQ(records[0].m_value.GetText(), "blur_copy");
    EXPECT_EQ(records[1].m_value.GetDouble(), 0.5);
    EXPECT_EQ(records[2].m_value.GetDouble(), 7.0);
    frame.Collect(1, frame.ShownValues());
    ASSERT_EQ(workspace.Items(19).size(), 1u);
    INewData* saved = workspace.Items(19)[0];
    // OK stores a new item; the result object stays separate and is left without listeners.
    EXPECT_NE(saved, result.get());
    EXPECT_EQ(Text(*saved, NewDataTextRecord), "blur_copy\t0.5\t7");
    EXPECT_EQ(result->GetChangeListenerCount(), 0);
}

// --------------------------------------------------- composed Rect2i dialog

TEST_F(ValueFamilyTest, IntegerRectDialogHasOneComposedField)
{
    // Command 32790 reaches the Rect2i creator, per the command table above. A fresh fixture's
    // counter gives the name Rect_0.
    ASSERT_EQ(frame.StartCreation(GetNewDataTypeByCommand(32790)->GetCreator()), 0);
    const FakeConfigManage::Shown& shown = frame.shown.back();
    EXPECT_EQ(shown.description, "Rect with left-top-width-height in integer.");
    ASSERT_EQ(shown.records.size(), 2u);
    EXPECT_EQ(shown.records[0].m_value.GetText(), "Rect_0");
    const CParameterValue& field = shown.records[1];
    EXPECT_EQ(field.m_nValueType, 0);
    EXPECT_EQ(field.m_nControlCode, 256);
    EXPECT_TRUE(field.m_strOptions.isEmpty());
    // A new item's composed field carries an object value that points to nothing.
    EXPECT_EQ(field.m_value.GetType(), VARIANT_TYPE_OBJECT);  // a null object pointer
    EXPECT_EQ(field.m_value.GetObjectPointer(), nullptr);

    // Ok: the compose group's own item is copied into the new one.
    CNewDataRect2i groupItem;
    groupItem.SetValue(cv::Rect(7, -8, 9, 10));
    // On OK the new item takes the name and a copy of the group item's value; it is a different
    // object from the group item.
    frame.Collect(1, ValueList({TextValue("box"), Object(&groupItem)}));
    ASSERT_EQ(workspace.Items(20).size(), 1u);
    auto* item = dynamic_cast<CNewDataRect2i*>(workspace.Items(20)[0]);
    ASSERT_NE(item, nullptr);
    EXPECT_NE(item, &groupItem);
    EXPECT_EQ(item->GetName(), "box");
    EXPECT_EQ(item->GetValue(), cv::Rect(7, -8, 9, 10));

    // A cancelled second opening still used up a default name.
    frame.StartCreation(Creator(20, 1));
    frame.Collect(0);
    frame.StartCreation(Creator(20, 1));
    // Rect_0 was used by the first opening and Rect_1 by the cancelled one, so the third shows
    // Rect_2.
    EXPECT_EQ(frame.shown.back().records[0].m_value.GetText(), "Rect_2");
    // A null or foreign group item leaves the rectangle zero.
    CNewDataRect2f foreign;
    foreign.SetValue(cv::Rect2f(1, 1, 1, 1));
    // A Rect2f is not of the creator's class, so its 1,1,1,1 is ignored and the new item stays all
    // zero.
    frame.Collect(1, ValueList({TextValue("zero"), Object(&foreign)}));
    ASSERT_EQ(workspace.Items(20).size(), 2u);
    EXPECT_EQ(Text(*workspace.Items(20)[1], NewDataTextRecord), "zero\t0\t0\t0\t0");
}

TEST_F(ValueFamilyTest, IntegerRectModificationRefersToTheItem)
{
    INewData* item = workspace.AddItem(Make<CNewDataRect2i>("box", cv::Rect(1, 2, 3, 4)).release());
    ASSERT_EQ(frame.EditNewDataBy(Creator(20, 1), item, nullptr, 0), 0);
    // In modify mode the composed field points at the edited item itself; OK then copies the group
    // item's value and the new name into it.
    EXPECT_EQ(frame.shown.back().records[1].m_value.GetObjectPointer(), item);
    CNewDataRect2i groupItem;
    groupItem.SetValue(cv::Rect(5, 6, 7, 8));
    frame.Collect(1, ValueList({TextValue("box2"), Object(&groupItem)}));
    EXPECT_EQ(Text(*item, NewDataTextRecord), "box2\t5\t6\t7\t8");
}

// ------------------------------------------------------------ scalar dialog

class ScalarDialogTest : public ValueFamilyTest
{
protected:
    // The matrix item of the shown dialog; the test plays the matrix edit group,
    // which owns it (new-item flag) and deletes it when it lets it go.
    CNewDataMatrixData* TakeGrid()
    {
        // The grid arrives as the object value of record 1.
        const CVariantValue& value = frame.shown.back().records.at(1).m_value;
        EXPECT_EQ(value.GetType(), VARIANT_TYPE_OBJECT);
        auto* grid = dynamic_cast<CNewDataMatrixData*>(value.GetObjectPointer());
        EXPECT_NE(grid, nullptr);
        // The grid is kept in `grids` so the fixture deletes it when it ends, as the owning edit
        // group would.
        if (grid)
            grids.emplace_back(grid);
        return grid;
    }
    // Owns every grid taken during a test.
    std::vector<std::unique_ptr<INewData>> grids;
};

TEST_F(ScalarDialogTest, NewScalarDialogShowsAZeroFourByOneGrid)
{
    const struct
    {
        int subKind;
        const char* description;
        const char* title;
        int depth;
    } rows[] = {
        {1, "Scalar with 4 integer values,like Mat41i.", "Scalar4i:", CV_32S},
        {2, "Scalar whith 4 float values,like Mat41f.", "Scalar4f:", CV_32F},
        {3, "Scalar whith 4 double values,like Mat41d.", "Scalar4d:", CV_64F},
    };
    int counter = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.title);
        // 32783 plus the sub-kind gives 32784 to 32786, the three scalar creators in the command
        // table.
        ASSERT_EQ(frame.StartCreation(GetNewDataTypeByCommand(32783 + row.subKind)->GetCreator()), 0);
        const FakeConfigManage::Shown& shown = frame.shown.back();
        EXPECT_EQ(shown.description, QString::fromLatin1(row.description));
        ASSERT_EQ(shown.records.size(), 2u);
        EXPECT_EQ(shown.records[0].m_nValueType, 6);
        EXPECT_EQ(shown.records[0].m_strOptions, "PARAMETER_TITLE_TEXT=Name:");
        EXPECT_EQ(shown.records[0].m_value.GetText(), QStringLiteral("Scalar_%1").arg(counter++));
        const CParameterValue& field = shown.records[1];
        EXPECT_EQ(field.m_nValueType, 7);
        EXPECT_EQ(field.m_nControlCode, 0);
        // The options ask for a scalar-mode matrix view with a fixed cell width, titled by
        // sub-kind.
        EXPECT_EQ(field.m_strOptions, QStringLiteral("PARAMETER_TITLE_TEXT=%1,MATRIX_SHOW_MODE=1,MATRIX_FOR_SCALAR=1,"
                                                     "MATRIX_SHOW_CELL_WIDTH=70")
                                          .arg(QString::fromLatin1(row.title)));
        CNewDataMatrixData* grid = TakeGrid();
        ASSERT_NE(grid, nullptr);
        // The grid is a new-item, unnamed 4×1 column of the sub-kind's depth, all zero. cv::Size
        // takes the width first, so (1, 4) means one column of four rows.
        EXPECT_EQ(grid->GetNewItemFlag(), 1);
        EXPECT_TRUE(grid->GetName().isEmpty());
        EXPECT_EQ(grid->GetValue().type(), row.depth);
        EXPECT_EQ(grid->GetValue().size(), cv::Size(1, 4));
        EXPECT_EQ(cv::countNonZero(grid->GetValue()), 0);
        frame.Collect(0);
        EXPECT_EQ(frame.editing, 0);
    }
    EXPECT_TRUE(workspace.Items(18).empty());
}

TEST_F(ScalarDialogTest, OkReadsTheGridIntoANewItem)
{
    frame.StartCreation(Creator(18, 1));
    CNewDataMatrixData* grid = TakeGrid();
    ASSERT_NE(grid, nullptr);
    // A cv::Mat built from a vector with copy=true is a 4×1 CV_32S column holding 1 to 4.
    grid->SetValue(cv::Mat(std::vector<int>{1, 2, 3, 4}, true));
    frame.Collect(1, frame.ShownValues());  // the name as proposed, the grid as edited

    frame.StartCreation(Creator(18, 2));
    grid = TakeGrid();
    // In the record, 1e-3f comes back as the shortest text "0.001".
    grid->SetValue(cv::Mat(std::vector<float>{0.5f, -1, 2, 1e-3f}, true));
    std::vector<CNamedValue> values = frame.ShownValues();
    values[0] = CNamedValue(QString(), TextValue("f"));
    frame.Collect(1, values);

    const std::vector<INewData*> items = workspace.Items(18);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(Text(*items[0], NewDataTextInformation),
              "cv::Scalar(INT):Scalar_0\n\tdata0:1\n\tdata1:2\n\tdata2:3\n\tdata3:4");
    EXPECT_EQ(Text(*items[1], NewDataTextRecord), "f\t0.5\t-1\t2\t0.001");
    EXPECT_EQ(items[1]->GetDirtyFlag(), 1);
    // The grid stays the group's: the scalar never refers to it.
    EXPECT_EQ(grid->GetNewItemFlag(), 1);
}

TEST_F(ScalarDialogTest, ModifyingAScalar4dShowsItsElementsAndChangesTheSameItem)
{
    auto* item = static_cast<CNewDataScalar4d*>(
        workspace.AddItem(Make<CNewDataScalar4d>("s", cv::Scalar(1.5, 2, 3, 4)).release()));
    ASSERT_EQ(frame.EditNewDataBy(Creator(18, 3), item, nullptr, 0), 0);
    EXPECT_EQ(frame.shown.back().modify, 1);
    EXPECT_EQ(frame.shown.back().records[0].m_value.GetText(), "s");
    CNewDataMatrixData* grid = TakeGrid();
    ASSERT_NE(grid, nullptr);
    // The grid starts out as the item's four elements, as a 4×1 double column.
    EXPECT_EQ(cv::norm(grid->GetValue(), cv::Mat(cv::Vec4d(1.5, 2, 3, 4)), cv::NORM_INF), 0.0);

    // The grid is edited in place and then submitted unchanged, so the new row 3 becomes the
    // scalar's fourth element.
    grid->GetValue().at<double>(3, 0) = -7.25;
    std::vector<CNamedValue> values = frame.ShownValues();
    values[0] = CNamedValue(QString(), TextValue("t"));
    frame.Collect(1, values);
    EXPECT_EQ(workspace.Items(18).size(), 1u);
    EXPECT_EQ(item->GetName(), "t");
    EXPECT_EQ(item->GetValue(), cv::Scalar(1.5, 2, 3, -7.25));
    EXPECT_EQ(item->GetChangeListenerCount(), 0);
}

TEST_F(ScalarDialogTest, AGridThatCannotBeReadLeavesTheElements)
{
    auto* item = static_cast<CNewDataScalar4i*>(
        workspace.AddItem(Make<CNewDataScalar4i>("s", cv::Scalar_<int>(1, 2, 3, 4)).release()));
    // Fewer than four rows.
    frame.EditNewDataBy(Creator(18, 1), item, nullptr, 0);
    // A three-row grid cannot be read, so the item's elements stay 1 to 4.
    TakeGrid()->SetValue(cv::Mat::zeros(3, 1, CV_32S));
    frame.Collect(1, frame.ShownValues());
    EXPECT_EQ(item->GetValue(), cv::Scalar_<int>(1, 2, 3, 4));
    // No grid value, and a value that is not a matrix item.
    frame.EditNewDataBy(Creator(18, 1), item, nullptr, 0);
    TakeGrid();
    // These are two more unreadable submissions: one with no grid value, and one whose object is
    // not a matrix item. Each opening still hands its grid to TakeGrid to delete.
    frame.Collect(1, ValueList({TextValue("s")}));
    frame.EditNewDataBy(Creator(18, 1), item, nullptr, 0);
    TakeGrid();
    CNewDataRect2i notAMatrix;
    frame.Collect(1, ValueList({TextValue("s"), Object(&notAMatrix)}));
    EXPECT_EQ(item->GetValue(), cv::Scalar_<int>(1, 2, 3, 4));
    // A grid of another depth is converted.
    frame.EditNewDataBy(Creator(18, 1), item, nullptr, 0);
    // A 5×2 double grid has more rows and columns than needed. Only column 0's first four values
    // are read and converted to int: 9.9 becomes 9 and -1.5 becomes -1.
    cv::Mat wide = cv::Mat::zeros(5, 2, CV_64F);
    cv::Mat(std::vector<double>{9.9, -1.5, 3, 4, 5}, true).copyTo(wide.col(0));
    TakeGrid()->SetValue(wide);
    frame.Collect(1, frame.ShownValues());
    EXPECT_EQ(item->GetValue(), cv::Scalar_<int>(9, -1, 3, 4));
    EXPECT_EQ(item->GetChangeListenerCount(), 0);
}

TEST_F(ScalarDialogTest, SavingAResultSeedsTheGrid)
{
    auto result = Make<CNewDataScalar4d>("mean", cv::Scalar(10, 20, 30, 40));
    // NewDataCreateReferName proposes the result's name plus "_refered" and seeds the grid with
    // the result's values.
    ASSERT_EQ(frame.StartCreation(Creator(18, 3), result.get(), NewDataCreateReferName), 0);
    EXPECT_EQ(frame.shown.back().records[0].m_value.GetText(), "mean_refered");
    CNewDataMatrixData* grid = TakeGrid();
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(cv::norm(grid->GetValue(), cv::Mat(cv::Vec4d(10, 20, 30, 40)), cv::NORM_INF), 0.0);
    frame.Collect(1, frame.ShownValues());
    ASSERT_EQ(workspace.Items(18).size(), 1u);
    EXPECT_EQ(Text(*workspace.Items(18)[0], NewDataTextRecord),
              "mean_refered\t10\t20\t30\t40");
}

TEST_F(ScalarDialogTest, AHostThatShowsNothingEndsTheCreation)
{
    // With showAnswer at -1 the host shows nothing, so StartCreation fails and leaves neither the
    // host editing nor the creator creating.
    frame.showAnswer = -1;
    EXPECT_EQ(frame.StartCreation(Creator(18, 2)), -1);
    EXPECT_EQ(frame.editing, 0);
    EXPECT_FALSE(Creator(18, 2)->IsCreating());
    // The grid was the creator's to delete; the records the host kept are not used.
    frame.showAnswer = 0;
    // The next opening works normally; its grid is taken for deletion and the dialog is cancelled,
    // so no scalar is made.
    ASSERT_EQ(frame.StartCreation(Creator(18, 2)), 0);
    TakeGrid();
    frame.Collect(0);
    EXPECT_TRUE(workspace.Items(18).empty());
}

} // namespace
