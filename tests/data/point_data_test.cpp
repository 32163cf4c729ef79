/*
 * Tests the six point classes of kind 17 and the point family's creator. The first tests check the
 * display, record and description texts, independence from the locale, cloning and copying. The
 * creator tests run a fake configuration frame over the fixture's workspace: starting a creation
 * or an edit shows a dialog of records, and Collect feeds values back, creating or changing items.
 * The last tests parse record lines through the family helper and check that a restore without a
 * workspace, or with commits refused, keeps nothing.
 */
#include "DataRegistryFixture.h"

#include "data/PointData.h"
#include "data/SharedNames.h"

#include <QLocale>
#include <clocale>

namespace {

// Returns a new item owned by the caller, who wraps it in a unique_ptr or hands it to the
// workspace.
template <class Item>
Item* MakePoint(const QString& name, const typename Item::ValueType& value)
{
    auto* item = new Item;
    item->SetName(name);
    item->SetValue(value);
    return item;
}

TEST(PointTexts, AllSixSubKinds)
{
    std::unique_ptr<INewData> items[] = {
        std::unique_ptr<INewData>(MakePoint<CNewDataPoint2i>(QStringLiteral("a"), cv::Point2i(3, -4))),
        std::unique_ptr<INewData>(MakePoint<CNewDataPoint2f>(QStringLiteral("b"), cv::Point2f(0.1f, 2.5f))),
        std::unique_ptr<INewData>(MakePoint<CNewDataPoint2d>(QStringLiteral("p"), cv::Point2d(1.5, -2))),
        std::unique_ptr<INewData>(MakePoint<CNewDataPoint3i>(QStringLiteral("c"), cv::Point3i(1, 2, -3))),
        std::unique_ptr<INewData>(MakePoint<CNewDataPoint3f>(QStringLiteral("d"), cv::Point3f(-0.5f, 0, 1e6f))),
        std::unique_ptr<INewData>(MakePoint<CNewDataPoint3d>(QStringLiteral("e"), cv::Point3d(1.0 / 3, 1e-7, -1e9))),
    };
    // Columns are text types 1, 2 and 3. The display text prints every floating value with six
    // decimals; the record text prints the shortest form that reads back, such as 1e+06 and
    // 0.3333333333333333; the description puts the class name first, then one tab-indented
    // coordinate per line.
    const char* expected[][3] = {
        {"a(x:3,y:-4)", "a\t3\t-4", "cv::Point2i:a\n\tx:3\n\ty:-4"},
        {"b(x:0.100000,y:2.500000)", "b\t0.1\t2.5", "cv::Point2f:b\n\tx:0.100000\n\ty:2.500000"},
        {"p(x:1.500000,y:-2.000000)", "p\t1.5\t-2", "cv::Point2d:p\n\tx:1.500000\n\ty:-2.000000"},
        {"c(x:1,y:2,z:-3)", "c\t1\t2\t-3", "cv::Point3i:c\n\tx:1\n\ty:2\n\tz:-3"},
        {"d(x:-0.500000,y:0.000000,z:1000000.000000)", "d\t-0.5\t0\t1e+06",
         "cv::Point3f:d\n\tx:-0.500000\n\ty:0.000000\n\tz:1000000.000000"},
        {"e(x:0.333333,y:0.000000,z:-1000000000.000000)", "e\t0.3333333333333333\t1e-07\t-1e+09",
         "cv::Point3d:e\n\tx:0.333333\n\ty:0.000000\n\tz:-1000000000.000000"},
    };
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(items[i]->GetKind(), 17);
        EXPECT_EQ(items[i]->GetSubKind(), i + 1);
        for (int type = 1; type <= 3; ++type)
            EXPECT_EQ(Text(*items[i], type), QString::fromUtf8(expected[i][type - 1])) << type;
        // Other text types, including negative ones, give an empty text.
        for (int type : {0, 4, 5, -1})
            EXPECT_EQ(Text(*items[i], type), QString()) << type;
        EXPECT_EQ(items[i]->IsNewDataEmpty(), 0);
    }
}

TEST(PointTexts, IndependentOfTheLocale)
{
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const std::string cLocale = std::setlocale(LC_NUMERIC, nullptr);
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");  // may be missing; Qt's default above is set anyway
    CNewDataPoint2d point;
    point.SetName(QStringLiteral("p"));
    point.SetValue(cv::Point2d(1.5, -2));
    // The record text must still read 1.5 and -2, with no decimal comma.
    const QString record = Text(point, NewDataTextRecord);
    // Both locales are restored before the check, so a failure does not carry the German settings
    // into later tests.
    std::setlocale(LC_NUMERIC, cLocale.c_str());
    QLocale::setDefault(previous);
    EXPECT_EQ(record, "p\t1.5\t-2");
}

TEST(PointItems, CloneAndCopy)
{
    CNewDataPoint3f point;
    point.SetName(QStringLiteral("p"));
    point.SetValue(cv::Point3f(1, 2, 3));
    point.SetDirtyFlag(1);
    std::unique_ptr<INewData> clone(point.CloneNewData());
    auto* copy = dynamic_cast<CNewDataPoint3f*>(clone.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetName(), "p");
    EXPECT_EQ(copy->GetValue(), cv::Point3f(1, 2, 3));
    // The clone keeps the name and value but not the dirty flag set above.
    EXPECT_EQ(copy->GetDirtyFlag(), 0);
    EXPECT_EQ(Text(*copy, NewDataTextDisplay), "p(x:1.000000,y:2.000000,z:3.000000)");

    CNewDataPoint3d other;
    point.CopyNewDataTo(&other);  // another class: left alone
    // A default-constructed Point3d is all zeros, so any copied coordinate would show here.
    EXPECT_EQ(other.GetValue(), cv::Point3d(0, 0, 0));
}

class PointCreatorTest : public DataRegistryFixture
{
protected:
    // The fake frame works on the fixture's workspace, where created items land.
    FakeConfigManage frame{&workspace};
};

struct DialogRow {
    int subKind;
    const char* description;
    int valueType;
    std::vector<const char*> titles;
};

// One row for each point sub-kind except 1, whose dialog has a single composed field and is tested
// separately. Value type 1 is int, 2 is float and 5 is double, matching the NUMBER_TYPE option.
const DialogRow DialogRows[] = {
    {2, "Point with 2 float values.", 2, {"Point2f x:", "Point2f y:"}},
    {3, "Point with 2 double values.", 5, {"Point2d x:", "Point2d y:"}},
    {4, "Point with 3 int values.", 1, {"Point3i x:", "Point3i y:", "Point3i z:"}},
    {5, "Point with 3 float values.", 2, {"Point3f x:", "Point3f y:", "Point3f z:"}},
    {6, "Point with 3 double values.", 5, {"Point3d x:", "Point3d y:", "Point3d z:"}},
};

TEST_F(PointCreatorTest, NumberDialogsOfANewPoint)
{
    // All sub-kinds share the point helper's default-name counter, so names run Point_0, Point_1
    // and onward through the rows.
    int expectedCounter = 0;
    for (const DialogRow& row : DialogRows) {
        SCOPED_TRACE(row.subKind);
        ASSERT_EQ(frame.StartCreation(Creator(17, row.subKind)), 0);
        const FakeConfigManage::Shown& shown = frame.shown.back();
        EXPECT_EQ(shown.description, QString::fromLatin1(row.description));
        // One name record, then one number record per coordinate.
        ASSERT_EQ(shown.records.size(), row.titles.size() + 1);
        const CParameterValue& name = shown.records[0];
        // The name record has value type 6 and starts with the next default name.
        EXPECT_EQ(name.m_nValueType, 6);
        EXPECT_EQ(name.m_nControlCode, 0);
        EXPECT_EQ(name.m_strOptions, "PARAMETER_TITLE_TEXT=Name:");
        EXPECT_EQ(name.m_value.GetText(), QStringLiteral("Point_%1").arg(expectedCounter++));
        for (size_t i = 0; i < row.titles.size(); ++i) {
            const CParameterValue& number = shown.records[i + 1];
            EXPECT_EQ(number.m_nValueType, row.valueType);
            EXPECT_EQ(number.m_nControlCode, 0);
            EXPECT_EQ(number.m_strOptions, QStringLiteral("PARAMETER_TITLE_TEXT=%1,NUMBER_TYPE=%2")
                                               .arg(QString::fromLatin1(row.titles[i]))
                                               .arg(row.valueType));
            // A new point's numbers start without a value, so the dialog shows them empty rather
            // than 0.
            EXPECT_EQ(number.m_value.GetType(), VARIANT_TYPE_NULL);
        }
        // Closed with 0, unlike the 1 the other tests pass to apply; the counter had already moved
        // on when the name was given.
        frame.Collect(0);
    }
}

TEST_F(PointCreatorTest, IntegerPointDialogHasOneComposedField)
{
    // Command 32778 reaches the first sub-type, cv::Point2i, the same creator as Creator(17, 1).
    ASSERT_EQ(frame.StartCreation(GetNewDataTypeByCommand(32778)->GetCreator()), 0);
    const FakeConfigManage::Shown& shown = frame.shown.back();
    EXPECT_EQ(shown.description, "Point with 2 integer values.");
    ASSERT_EQ(shown.records.size(), 2u);
    EXPECT_EQ(shown.records[0].m_value.GetText(), "Point_0");
    EXPECT_EQ(shown.records[1].m_nValueType, 0);
    // Sub-kind 1 shows one record of value type 0 with control code 257 and no options, instead of
    // separate numbers.
    EXPECT_EQ(shown.records[1].m_nControlCode, 257);
    EXPECT_TRUE(shown.records[1].m_strOptions.isEmpty());
    EXPECT_EQ(shown.records[1].m_value.GetType(), VARIANT_TYPE_NULL);

    // Ok: the composed group's own item is copied into the new one.
    CNewDataPoint2i groupItem;
    groupItem.SetValue(cv::Point2i(7, -8));
    CVariantValue reference;
    reference.SetObjectPointer(&groupItem);
    // The second value is an object pointer to a point item; applying copies its coordinates into
    // a newly created item named ip.
    frame.Collect(1, {CNamedValue(QString(), CVariantValue(QStringLiteral("ip"))), CNamedValue(QString(), reference)});
    ASSERT_EQ(workspace.Items(17).size(), 1u);
    auto* item = dynamic_cast<CNewDataPoint2i*>(workspace.Items(17)[0]);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetName(), "ip");
    EXPECT_EQ(item->GetValue(), cv::Point2i(7, -8));
    // The workspace holds a new item, not the group's own item.
    EXPECT_NE(item, &groupItem);
}

TEST_F(PointCreatorTest, IntegerPointModificationRefersToTheItem)
{
    auto* item = MakePoint<CNewDataPoint2i>(QStringLiteral("ip"), cv::Point2i(1, 2));
    workspace.AddItem(item);
    ASSERT_EQ(frame.EditNewDataBy(Creator(17, 1), item, nullptr, 0), 0);
    const CParameterValue& field = frame.shown.back().records[1];
    // When editing, the composed field points at the edited item itself.
    EXPECT_EQ(field.m_value.GetType(), VARIANT_TYPE_OBJECT);
    EXPECT_EQ(field.m_value.GetObjectPointer(), item);
    // A missing group value leaves the coordinates as they were.
    frame.Collect(1, {CNamedValue(QString(), CVariantValue(QStringLiteral("ip2")))});
    EXPECT_EQ(item->GetName(), "ip2");
    EXPECT_EQ(item->GetValue(), cv::Point2i(1, 2));
}

TEST_F(PointCreatorTest, OkAppliesTheNumbersOfEverySubKind)
{
    const auto values = [](const char* name, std::initializer_list<CVariantValue> numbers) {
        std::vector<CNamedValue> list{CNamedValue(QString(), CVariantValue(QString::fromLatin1(name)))};
        for (const CVariantValue& number : numbers)
            list.emplace_back(QString(), number);
        return list;
    };
    frame.StartCreation(Creator(17, 2));
    frame.Collect(1, values("f", {CVariantValue(0.25f), CVariantValue(-1.0f)}));
    frame.StartCreation(Creator(17, 4));
    frame.Collect(1, values("i3", {CVariantValue(1), CVariantValue(-2), CVariantValue(3)}));
    frame.StartCreation(Creator(17, 5));
    frame.Collect(1, values("f3", {CVariantValue(1.5f), CVariantValue(2.5f), CVariantValue(3.5f)}));
    // Numbers of another type are converted; a missing one stays 0.
    frame.StartCreation(Creator(17, 6));
    // d3 gets an int 7 and the text 8.5, both converted to doubles, and no third value, so z stays
    // 0.
    frame.Collect(1, values("d3", {CVariantValue(7), CVariantValue(QStringLiteral("8.5"))}));

    // Items appear in the order they were created, and Collect(1) left each of them dirty.
    const std::vector<INewData*> items = workspace.Items(17);
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(dynamic_cast<CNewDataPoint2f&>(*items[0]).GetValue(), cv::Point2f(0.25f, -1.0f));
    EXPECT_EQ(dynamic_cast<CNewDataPoint3i&>(*items[1]).GetValue(), cv::Point3i(1, -2, 3));
    EXPECT_EQ(dynamic_cast<CNewDataPoint3f&>(*items[2]).GetValue(), cv::Point3f(1.5f, 2.5f, 3.5f));
    EXPECT_EQ(dynamic_cast<CNewDataPoint3d&>(*items[3]).GetValue(), cv::Point3d(7, 8.5, 0));
    for (INewData* item : items)
        EXPECT_EQ(item->GetDirtyFlag(), 1);
}

TEST_F(PointCreatorTest, ModifyingAPoint3fShowsItsCoordinatesAndRenames)
{
    auto* item = MakePoint<CNewDataPoint3f>(QStringLiteral("old"), cv::Point3f(1.5f, -2, 3));
    workspace.AddItem(item);
    ASSERT_EQ(frame.EditNewDataBy(Creator(17, 5), item, nullptr, 0), 0);
    const std::vector<CParameterValue>& records = frame.shown.back().records;
    // Editing fills the dialog from the item: the name first, then each coordinate as a float
    // variant.
    EXPECT_EQ(records[0].m_value.GetText(), "old");
    EXPECT_EQ(records[1].m_value.GetType(), VARIANT_TYPE_FLOAT);
    EXPECT_EQ(records[1].m_value.GetFloat(), 1.5f);
    EXPECT_EQ(records[2].m_value.GetFloat(), -2.0f);
    EXPECT_EQ(records[3].m_value.GetFloat(), 3.0f);
    // Sending the shown values back with only the name replaced renames the item in place. The
    // coordinates round-trip unchanged and no second item is created.
    std::vector<CNamedValue> values = frame.ShownValues();
    values[0] = CNamedValue(QString(), CVariantValue(QStringLiteral("new")));
    frame.Collect(1, values);
    EXPECT_EQ(item->GetName(), "new");
    EXPECT_EQ(item->GetValue(), cv::Point3f(1.5f, -2, 3));
    EXPECT_EQ(workspace.Items(17).size(), 1u);
}

TEST_F(PointCreatorTest, RestoreFromRecords)
{
    INewDataHelper* helper = Helper(17);
    // Each record is tab-separated: a creator index within the family, the name, then the
    // coordinates. Index 0 is sub-kind 1, so 3 is Point3i and 5 is Point3d.
    helper->ParseDataRecord(QStringLiteral("0\tP\t3\t4"));
    helper->ParseDataRecord(QStringLiteral("3\tq\t1\t2"));
    helper->ParseDataRecord(QStringLiteral("1\tf\t0.1\t2"));
    // The name is trimmed, and values past the last coordinate are ignored.
    helper->ParseDataRecord(QStringLiteral("5\t  blank ends  \t1\t2\t3\t99\t100"));
    // Numbers are read from their leading digits, so 12abc gives 12 and abc gives 0. A missing
    // coordinate, as in the q record, is also 0.
    helper->ParseDataRecord(QStringLiteral("0\tbad\t12abc\tabc"));
    const std::vector<INewData*> items = workspace.Items(17);
    ASSERT_EQ(items.size(), 5u);
    EXPECT_EQ(Text(*items[0], NewDataTextRecord), "P\t3\t4");
    EXPECT_EQ(dynamic_cast<CNewDataPoint2i&>(*items[0]).GetValue(), cv::Point2i(3, 4));
    EXPECT_EQ(dynamic_cast<CNewDataPoint3i&>(*items[1]).GetValue(), cv::Point3i(1, 2, 0));
    EXPECT_EQ(Text(*items[2], NewDataTextRecord), "f\t0.1\t2");
    EXPECT_EQ(items[3]->GetName(), "blank ends");
    EXPECT_EQ(dynamic_cast<CNewDataPoint3d&>(*items[3]).GetValue(), cv::Point3d(1, 2, 3));
    EXPECT_EQ(dynamic_cast<CNewDataPoint2i&>(*items[4]).GetValue(), cv::Point2i(12, 0));
    // Restored items are neither dirty nor marked modified in the workspace, and each node's
    // creator matches its sub-kind.
    for (INewData* item : items) {
        EXPECT_EQ(item->GetDirtyFlag(), 0);
        EXPECT_FALSE(workspace.FindNode(item)->modified);
        EXPECT_EQ(workspace.FindNode(item)->creator, Creator(17, item->GetSubKind()));
    }
    // The name counter moved on once per restored record, reaching 5, even though every record
    // brings its own name.
    EXPECT_EQ(helper->GetNameCounter(), 5);
}

TEST_F(PointCreatorTest, RestoreWithoutAWorkspaceKeepsNothing)
{
    SetWorkspaceHost(nullptr);
    // With no workspace host, the restore returns -1.
    EXPECT_EQ(Creator(17, 1)->RestoreNewData(QStringList{"0", "P", "1", "2"}), -1);
    SetWorkspaceHost(&workspace);
    workspace.refuseCommits = true;
    // With the workspace refusing commits, the restore also returns -1 and no item is left behind.
    EXPECT_EQ(Creator(17, 1)->RestoreNewData(QStringList{"0", "P", "1", "2"}), -1);
    EXPECT_TRUE(workspace.Items(17).empty());
}

} // namespace
