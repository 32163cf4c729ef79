// Names, texts and records through every store: quotes, apostrophes,
// backslashes and non-ASCII letters come back as written; names given twice
// are renamed, older odd names kept; one bad record never blocks a family.

#include "support/FileBytes.h"
#include "DataRegistryFixture.h"

#include "common/TextHelpers.h"
#include "data/ArrayData.h"
#include "data/MatrixData.h"
#include "data/MatrixStore.h"
#include "data/PointData.h"
#include "data/RectData.h"
#include "data/ScalarData.h"
#include "data/SizeData.h"
#include "support/OddItemNames.h"
#include "support/TestData.h"

#include <QFileInfo>

#include <functional>
#include <memory>

namespace {

QString RecordTextOf(const INewData& item)
{
    QString text;
    return item.GetNewDataText(text, NewDataTextRecord);
}

// The records of a family's items and its group tree, in tree order.
QStringList Describe(FakeWorkspaceHost::Node& node)
{
    QStringList lines;
    for (auto& child : node.children) {
        if (child->IsGroup()) {
            lines << QStringLiteral("group %1 {").arg(child->groupName);
            lines += Describe(*child);
            lines << QStringLiteral("}");
        } else {
            lines << RecordTextOf(*child->item);
        }
    }
    return lines;
}

class StoreNames : public DataRegistryFixture
{
protected:
    QString IndexFile(const char* name) const { return dataFolder + QString::fromLatin1(name); }

    // Saves the family of `kind` from the workspace, loads it into a fresh one
    // and answers what each holds.
    std::pair<QStringList, QStringList> RoundTrip(int kind, FakeWorkspaceHost& loaded)
    {
        EXPECT_EQ(workspace.SaveFamily(kind, dataFolder), 0);
        // Saved, the items name the value files the save gave them.
        const QStringList saved = Describe(workspace.Family(kind));
        EXPECT_EQ(loaded.LoadFamily(kind, dataFolder), 0);
        return {saved, Describe(loaded.Family(kind))};
    }
};

// Names a person can give, and group names, in every store.
TEST_F(StoreNames, QuotesApostrophesAndLettersRoundTripThroughEveryStore)
{
    const QString names[] = {
        QStringLiteral("a\"b"), QStringLiteral("it's"), QStringLiteral("\""), QStringLiteral("'"),
        QStringLiteral("名 字"), QStringLiteral("x \" y ' z"), QStringLiteral("(a[b{c"),
    };
    struct Family
    {
        int kind;
        std::function<INewData*(int)> make;
    };
    const Family families[] = {
        {17, [](int i) { auto* p = new CNewDataPoint2d; p->SetValue({i + 0.5, -i - 0.25}); return p; }},
        {18, [](int i) { auto* s = new CNewDataScalar4d; s->SetValue(cv::Scalar(i, 1, 2, 3)); return s; }},
        {19, [](int i) { auto* s = new CNewDataSize2f; s->SetValue({i + 1.5f, 2.0f}); return s; }},
        {20, [](int i) { auto* r = new CNewDataRect2i; r->SetValue({i, 1, 2, 3}); return r; }},
        {21, [](int i) {  // small and big matrices
             auto* m = new CNewDataMatrixData;
             m->SetValue(i % 2 ? MakeTestImage(40, 40, CV_32FC1) : MakeTestImage(2, 3, CV_8UC3));
             return m;
         }},
        {48, [](int i) -> INewData* {
             auto* a = new CNewDataArray;
             a->GetMatrices() = {MakeTestImage(2, 2 + i, CV_16SC1)};
             return a;
         }},
    };
    for (const Family& family : families) {
        SCOPED_TRACE(family.kind);
        FakeWorkspaceHost::Node* quoted = workspace.AddGroup(family.kind, QStringLiteral("\""));
        FakeWorkspaceHost::Node* inner = workspace.AddGroup(family.kind, QStringLiteral("it's \"g\""), quoted);
        for (int i = 0; i < static_cast<int>(std::size(names)); ++i) {
            INewData* item = family.make(i);
            item->SetName(names[i]);
            item->SetDirtyFlag(1);
            workspace.AddItem(item, i < 2 ? inner : i < 4 ? quoted : nullptr);
        }
        FakeWorkspaceHost loaded;
        const auto [saved, back] = RoundTrip(family.kind, loaded);
        EXPECT_EQ(back, saved);
        EXPECT_EQ(back.size(), std::size(names) + 4);
    }
    EXPECT_TRUE(dialogs.messages().empty()) << dialogs.messageTexts().join('|').toStdString();
    EXPECT_TRUE(info.records.empty());
}

// A backslash cannot start a new name (a matrix's or an array's name can
// become a file name), but where a name never names a file, one an older file
// holds saves and loads as it is; so does a group's.
TEST_F(StoreNames, BackslashesRoundTripWhereTheyNameNoFile)
{
    const std::pair<int, INewData*> items[] = {
        {17, new CNewDataPoint2i}, {18, new CNewDataScalar4i}, {19, new CNewDataSize2d},
        {20, new CNewDataRotatedRect}, {21, new CNewDataMatrixData},
    };
    for (const auto& [kind, item] : items) {
        SCOPED_TRACE(kind);
        if (kind == 21)
            static_cast<CNewDataMatrixData*>(item)->SetValue(MakeTestImage(2, 2, CV_64FC2));
        item->SetName(QStringLiteral("back\\slash"));
        item->SetDirtyFlag(1);
        workspace.AddItem(item, workspace.AddGroup(kind, QStringLiteral("g\\h")));
        FakeWorkspaceHost loaded;
        const auto [saved, back] = RoundTrip(kind, loaded);
        EXPECT_EQ(back, saved);
        EXPECT_EQ(back.size(), 3);
    }
    EXPECT_TRUE(dialogs.messages().empty());
}

// A file another version wrote with unbalanced quotes reads record by record.
TEST_F(StoreNames, AHandMadeFileWithQuotesReadsEveryRecord)
{
    ASSERT_TRUE(WriteBytes(IndexFile("point_data.dat"),
                           Utf16Le(QStringLiteral("0\ta\"b\t1\t2\r\n0\tc'd\t3\t4\r\n524288\t\"\t1\r\n0\te\t5\t6\r\n"))));
    FakeWorkspaceHost loaded;
    ASSERT_EQ(loaded.LoadFamily(17, dataFolder), 0);
    EXPECT_EQ(Describe(loaded.Family(17)),
              (QStringList{"a\"b\t1\t2", "c'd\t3\t4", "group \" {", "e\t5\t6", "}"}));
    EXPECT_TRUE(dialogs.messages().empty());
}

// "a " came back as "a" from older files: a second item with a name the file
// gave already is renamed by the family's rule and reported, so no two items
// share a name, nor a value file.
TEST_F(StoreNames, ANameGivenTwiceIsRenamedAtLoadAndReported)
{
    ASSERT_TRUE(WriteBytes(IndexFile("point_data.dat"),
                           Utf16Le(QStringLiteral("0\ta\t1\t2\r\n0\ta \t3\t4\r\n0\tb\t5\t6\r\n0\ta\t7\t8\r\n"))));
    FakeWorkspaceHost loaded;
    ASSERT_EQ(loaded.LoadFamily(17, dataFolder), 0);
    const QStringList records = Describe(loaded.Family(17));
    ASSERT_EQ(records.size(), 4);
    EXPECT_EQ(records[0], "a\t1\t2");
    EXPECT_EQ(records[2], "b\t5\t6");
    const QString second = records[1].section(u'\t', 0, 0);
    const QString fourth = records[3].section(u'\t', 0, 0);
    EXPECT_TRUE(second.startsWith("a_")) << second.toStdString();
    EXPECT_TRUE(fourth.startsWith("a_")) << fourth.toStdString();
    EXPECT_NE(second, fourth);
    ASSERT_EQ(dialogs.messages().size(), 1u);
    const QString text = dialogs.messages()[0].text;
    EXPECT_TRUE(text.contains("holds names given twice")) << text.toStdString();
    EXPECT_TRUE(text.contains("\"a\" -> \"" + second + "\""));
    EXPECT_EQ(info.CountOfType(RUNNING_INFO_WARNING), 1);

    // Two big matrices of one name get a value file each.
    const QString folder = GetModuleDirectory() + QStringLiteral("MatrixStore/");
    ASSERT_TRUE(QDir().mkpath(folder));
    cv::Mat first = MakeTestImage(40, 40, CV_8UC1);
    cv::Mat other = MakeTestImage(40, 40, CV_8UC1) + 1;
    ASSERT_TRUE(WriteMatrixValueFile(folder + "one.mdat", first, VARIANT_TYPE_BYTE));
    ASSERT_TRUE(WriteMatrixValueFile(folder + "two.mdat", other, VARIANT_TYPE_BYTE));
    ASSERT_TRUE(WriteBytes(IndexFile("matrix_data.dat"),
                           Utf16Le(QStringLiteral("0\tm\t40\t40\t8\t1\t1\t%1one.mdat\r\n0\tm\t40\t40\t8\t1\t1\t%1two.mdat\r\n")
                                       .arg(folder))));
    FakeWorkspaceHost matrices;
    ASSERT_EQ(matrices.LoadFamily(21, dataFolder), 0);
    const std::vector<INewData*> items = matrices.Items(21);
    ASSERT_EQ(items.size(), 2u);
    ASSERT_NE(items[0]->GetName(), items[1]->GetName());
    for (INewData* item : items)
        item->SetDirtyFlag(1);
    ASSERT_EQ(matrices.SaveFamily(21, dataFolder), 0);
    FakeWorkspaceHost again;
    ASSERT_EQ(again.LoadFamily(21, dataFolder), 0);
    ASSERT_EQ(again.Items(21).size(), 2u);
    EXPECT_EQ(cv::norm(dynamic_cast<CNewDataMatrixData*>(again.Items(21)[0])->GetValue(), first, cv::NORM_INF), 0);
    EXPECT_EQ(cv::norm(dynamic_cast<CNewDataMatrixData*>(again.Items(21)[1])->GetValue(), other, cv::NORM_INF), 0);
}

// Names the program would not make today stay where they never name a file,
// noted once per file; they are refused only as value-file names.
TEST_F(StoreNames, OlderOddNamesAreKeptAndNotedOnce)
{
    ASSERT_TRUE(WriteBytes(IndexFile("point_data.dat"),
                           Utf16Le(QStringLiteral("0\ta/b\t1\t2\r\n0\tc\\d\t3\t4\r\n0\t..\t5\t6\r\n0\tx\u0001y\t7\t8\r\n"))));
    FakeWorkspaceHost loaded;
    ASSERT_EQ(loaded.LoadFamily(17, dataFolder), 0);
    EXPECT_EQ(Describe(loaded.Family(17)),
              (QStringList{"a/b\t1\t2", "c\\d\t3\t4", "..\t5\t6", "x\u0001y\t7\t8"}));
    EXPECT_TRUE(dialogs.messages().empty());
    ASSERT_EQ(info.CountOfType(RUNNING_INFO_WARNING), 1);
    EXPECT_TRUE(info.records[0].m_strContent.contains("kept as they are"));

    // They save and load again as they are.
    for (INewData* item : loaded.Items(17))
        item->SetDirtyFlag(1);
    FakeWorkspaceHost again;
    const QStringList saved = Describe(loaded.Family(17));
    ASSERT_EQ(loaded.SaveFamily(17, dataFolder), 0);
    ASSERT_EQ(again.LoadFamily(17, dataFolder), 0);
    EXPECT_EQ(Describe(again.Family(17)), saved);
}

// The odd names an older or hand-edited index may hold (a leading U+FEFF, a
// lone surrogate, folders) come back as they were in the families that keep
// their values in the index.
TEST_F(StoreNames, OddNamesOfTheValueFamiliesComeBackAsTheyWere)
{
    const std::pair<int, std::function<INewData*()>> families[] = {
        {17, [] { return new CNewDataPoint2d; }},
        {18, [] { return new CNewDataScalar4i; }},
        {19, [] { return new CNewDataSize2f; }},
        {20, [] { return new CNewDataRect2i; }},
    };
    for (const auto& [kind, make] : families) {
        SCOPED_TRACE(kind);
        QStringList names;
        for (const auto& [what, name] : OddItemNames()) {
            INewData* item = make();
            item->SetName(name);
            item->SetDirtyFlag(1);
            workspace.AddItem(item);
            names << name;
        }
        FakeWorkspaceHost loaded;
        const auto [saved, back] = RoundTrip(kind, loaded);
        EXPECT_EQ(back, saved);
        QStringList loadedNames;
        for (const INewData* item : loaded.Items(kind))
            loadedNames << item->GetName();
        EXPECT_EQ(loadedNames, names);
    }
}

// No two items of one save write one value file: two of one name get a file
// each, and two that name one file (copies made behind the store's back) do not
// both keep it.
TEST_F(StoreNames, AValueFileIsNeverSharedByTwoItems)
{
    std::vector<CNewDataMatrixData*> items;
    for (int value : {1, 2}) {
        auto* item = new CNewDataMatrixData;
        item->SetName(QStringLiteral("m"));
        item->SetValue(cv::Mat(40, 40, CV_8UC1, cv::Scalar(value)));
        item->SetDirtyFlag(1);
        workspace.AddItem(item);
        items.push_back(item);
    }
    ASSERT_EQ(workspace.SaveFamily(21, dataFolder), 0);
    EXPECT_NE(items[0]->GetValueFile(), items[1]->GetValueFile());
    FakeWorkspaceHost loaded;
    ASSERT_EQ(loaded.LoadFamily(21, dataFolder), 0);
    ASSERT_EQ(loaded.Items(21).size(), 2u);
    EXPECT_EQ(dynamic_cast<CNewDataMatrixData*>(loaded.Items(21)[1])->GetValue().at<uchar>(0, 0), 2);

    items[1]->NoteValueFile(items[0]->GetValueFile());
    items[1]->GetValue() = items[0]->GetValue().clone();
    EXPECT_EQ(workspace.SaveFamily(21, dataFolder), -1);
    EXPECT_EQ(items[0]->GetDirtyFlag(), 0);
    EXPECT_EQ(items[1]->GetDirtyFlag(), 1);
    ASSERT_FALSE(dialogs.messages().empty());
    EXPECT_TRUE(dialogs.messages().back().text.contains("another data of this save uses its value file"));
}

// A record keeps every number as the shortest text that reads back as the
// same value (-0.0 keeps its sign); the texts for reading print one C-locale
// "%f", ties of the exact binary value rounding to even, as printf prints them.
TEST_F(StoreNames, RecordsAreExactAndTextsPrintAsPrintfDoes)
{
    CNewDataPoint2d point;
    point.SetName(QStringLiteral("p"));
    point.SetValue({-0.0, 0.0078125});  // 0.007812|5: a tie, to even
    EXPECT_EQ(RecordTextOf(point), "p\t-0\t0.0078125");
    EXPECT_EQ(Text(point, NewDataTextDisplay), "p(x:-0.000000,y:0.007812)");
    CNewDataScalar4f scalar;
    scalar.SetName(QStringLiteral("s"));
    scalar.SetValue(cv::Scalar_<float>(2.5e-7f, -0.0f, 0.0234375f, 1e10f));
    EXPECT_EQ(RecordTextOf(scalar), "s\t2.5e-07\t-0\t0.0234375\t1e+10");
    EXPECT_EQ(DoubleToText(0.0234375), "0.023438");   // ...375 is above the tie
    EXPECT_EQ(DoubleToText(0.0000005), "0.000000");   // just below 5e-7 in binary
    EXPECT_EQ(DoubleToText(-0.0, 2), "-0.00");
}

// The writer puts at most 1,024 values in a record, but a record another
// version wrote with more is read; and a matrix without columns but with
// channels round-trips (it has no buffer to point into).
TEST_F(StoreNames, MatrixRecordsBeyondTheWritersLimitsRead)
{
    QString record = QStringLiteral("0\tm\t1\t2000\t8\t1\t0");
    for (int i = 0; i < 2000; ++i)
        record += u'\t' + QString::number(i % 256);
    ASSERT_TRUE(WriteBytes(IndexFile("matrix_data.dat"), Utf16Le(record + QStringLiteral("\r\n"))));
    FakeWorkspaceHost loaded;
    ASSERT_EQ(loaded.LoadFamily(21, dataFolder), 0);
    ASSERT_EQ(loaded.Items(21).size(), 1u);
    const cv::Mat read = dynamic_cast<CNewDataMatrixData*>(loaded.Items(21)[0])->GetValue();
    ASSERT_EQ(read.size(), cv::Size(2000, 1));
    EXPECT_EQ(read.at<uchar>(0, 1999), 1999 % 256);
    EXPECT_TRUE(dialogs.messages().empty());

    auto* empty = new CNewDataMatrixData;
    empty->SetName(QStringLiteral("z"));
    empty->SetValue(cv::Mat(3, 0, CV_8UC3));
    empty->SetDirtyFlag(1);
    workspace.AddItem(empty);
    FakeWorkspaceHost back;
    const auto [saved, restored] = RoundTrip(21, back);
    EXPECT_EQ(restored, saved);
    EXPECT_EQ(saved, QStringList{"z\t3\t0\t8\t3\t0"});
}

} // namespace
