// The point, scalar, size, rectangle and matrix-data groups.

#include "datacontrols_fixture.h"

#include "data/ArrayData.h"
#include "data/PointData.h"
#include "data/RectData.h"
#include "data/ScalarData.h"
#include "data/SizeData.h"
#include "datacontrols/CtrlGroupNewDataValues.h"

namespace {

// Reuses DataGroupTest, whose Make takes a declaration pointer, which may be null.
class ValueGroups : public DataGroupTest
{
};

// Each case is a control code, a sub-kind and the chip size it must be laid out at.
TEST_F(ValueGroups, ChipSizes)
{
    struct Case
    {
        int code, subKind;
        QSize size;
    };
    const Case cases[] = {
        {17, 1, {185, 60}}, {17, 4, {185, 60}}, {17, 6, {185, 60}},  // three-dimensional points too
        {18, 3, {185, 80}}, {19, 2, {185, 60}},
        {20, 0, {185, 80}}, {20, 1, {185, 80}}, {20, 2, {185, 100}}, {20, 3, {185, 100}}, {20, 4, {185, 100}},
        {22, 1, {240, 80}},
    };
    // Read as left, top, right and bottom: 15, 40, 415 and 300.
    const CLayoutRect rect(15, 40, 415, 300);
    for (const Case& c : cases) {
        // Code 22 is built from a kind 21 declaration, so the code the group reports need not
        // equal the declared kind.
        CParameterConfig config = Declaration(c.code == 22 ? 21 : c.code, c.subKind);
        std::unique_ptr<ICtrlGroupParameter> group;
        switch (c.code) {
        case 17: group = Make<CCtrlGroupNewDataPoint>(&config); break;
        case 18: group = Make<CCtrlGroupNewDataScalar>(&config); break;
        case 19: group = Make<CCtrlGroupNewDataSize>(&config); break;
        case 20: group = Make<CCtrlGroupNewDataRect>(&config); break;
        default: group = Make<CCtrlGroupNewDataMatrixData>(&config); break;
        }
        EXPECT_EQ(group->GetControlCode(), c.code);
        const CLayoutRect left = group->Layout(rect, GROUP_LAYOUT_STANDARD);
        const QRect chip = group->GetMainControl()->geometry();
        EXPECT_EQ(chip.size(), c.size) << c.code << "/" << c.subKind;
        // The chip starts 125 pixels right of the band's left edge, on the band's top line.
        EXPECT_EQ(chip.topLeft(), QPoint(15 + 120 + 5, 40));
        // The band left over begins below the chip, e.g. a chip 80 high leaves it at top 120.
        EXPECT_EQ(left, CLayoutRect(15, 40 + c.size.height(), 415, 300)) << c.code << "/" << c.subKind;
        // Caption on its own row: the chip starts 30 lower at the left edge.
        group->Layout(rect, GROUP_LAYOUT_STANDARD | GROUP_LAYOUT_OWN_ROW);
        EXPECT_EQ(group->GetMainControl()->geometry().topLeft(), QPoint(15, 70));
    }
    // A rectangle group without a declaration.
    CCtrlGroupNewDataRect rectGroup(&parent, &owner);
    rectGroup.Layout(rect, GROUP_LAYOUT_STANDARD);
    EXPECT_EQ(rectGroup.GetChip()->size(), QSize(185, 80));
    // A band narrower than the chip (a 240-pixel form column) narrows it, so its frame stays in view.
    CParameterConfig matrix = Declaration(21, 1);
    auto narrow = Make<CCtrlGroupNewDataMatrixData>(&matrix);
    // The band is 225 - 15 = 210 wide, so the chip shrinks from 240 to 210; in the tall layout it
    // starts on its own row at (15, 70).
    narrow->Layout(CLayoutRect(15, 40, 225, 300), GROUP_LAYOUT_TALL);
    EXPECT_EQ(narrow->GetChip()->geometry(), QRect(15, 70, 210, 80));
}

TEST_F(ValueGroups, PromptsNameTheDeclaredType)
{
    struct Case
    {
        int kind, subKind;
        QString prompt;
    };
    // Sub-kind 0, and sub-kind 7 for kind 20, leave the type name empty, hence the two spaces in
    // "Drag in  value".
    const Case cases[] = {
        {17, 1, QStringLiteral("Drag in cv::Point2i value")},
        {17, 6, QStringLiteral("Drag in cv::Point3d value")},
        {17, 0, QStringLiteral("Drag in  value")},  // any sub-kind: no type name
        {18, 2, QStringLiteral("Drag in cv::Scalar(FLOAT) value")},
        {19, 3, QStringLiteral("Drag in cv::Size2d value")},
        {20, 4, QStringLiteral("Drag in cv::RotatedRect value")},
        {20, 7, QStringLiteral("Drag in  value")},
    };
    for (const Case& c : cases) {
        CParameterConfig config = Declaration(c.kind, c.subKind);
        std::unique_ptr<ICtrlGroupParameter> group;
        switch (c.kind) {
        case 17: group = Make<CCtrlGroupNewDataPoint>(&config); break;
        case 18: group = Make<CCtrlGroupNewDataScalar>(&config); break;
        case 19: group = Make<CCtrlGroupNewDataSize>(&config); break;
        default: group = Make<CCtrlGroupNewDataRect>(&config); break;
        }
        auto* chip = dynamic_cast<IStaticNewData*>(group->GetMainControl());
        ASSERT_NE(chip, nullptr);
        EXPECT_EQ(ChipText(chip).text, c.prompt);
        // A result form disables drops.
        group->EnableDrop(0);
        EXPECT_EQ(ChipText(chip).text, QStringLiteral("Null."));
    }
}

TEST_F(ValueGroups, ValueChipsShowTheirItemsInformation)
{
    CNewDataScalar4d scalar;
    scalar.SetName(QStringLiteral("s"));
    scalar.SetValue(cv::Scalar(1, 2, 3, 4));
    CNewDataRect2i rect;
    rect.SetName(QStringLiteral("r"));
    rect.SetValue(cv::Rect(1, 2, 30, 40));
    CParameterConfig scalarConfig = Declaration(18, 0);
    CParameterConfig rectConfig = Declaration(20, 1);
    auto scalarGroup = Make<CCtrlGroupNewDataScalar>(&scalarConfig);
    auto rectGroup = Make<CCtrlGroupNewDataRect>(&rectConfig);
    // ShowValue returns 0 for both items.
    ASSERT_EQ(scalarGroup->ShowValue(Carrying(&scalar), 1, 0), 0);
    ASSERT_EQ(rectGroup->ShowValue(Carrying(&rect), 1, 0), 0);
    QString expected;
    // The scalar chip shows exactly the item's own information text; the check below pins only how
    // it starts.
    EXPECT_EQ(ChipText(scalarGroup->GetChip()).text, scalar.GetNewDataText(expected, NewDataTextInformation));
    EXPECT_TRUE(ChipText(scalarGroup->GetChip()).text.startsWith(QStringLiteral("cv::Scalar(DOUBLE):s\n\t")));
    EXPECT_EQ(ChipText(rectGroup->GetChip()).text,
              QStringLiteral("cv::Rect2i:r\n\tleft:1\n\ttop:2\n\twidth:30\n\theight:40"));
    // Held by a result form, the text stays.
    rectGroup->EnableDrop(0);
    EXPECT_TRUE(ChipText(rectGroup->GetChip()).itemText);
    scalarGroup->Reset();
    rectGroup->Reset();
}

// ---------------------------------------------------------------- matrices

CNewDataMatrixData* Matrix(const QString& name, int rows, int cols, int type = CV_32S)
{
    // Heap-allocated for the caller to own; when rows or columns is 0 or less the matrix stays
    // empty.
    auto* item = new CNewDataMatrixData;
    item->SetName(name);
    if (rows > 0 && cols > 0)
        item->GetValue() = cv::Mat::zeros(rows, cols, type);
    return item;
}

TEST_F(ValueGroups, MatrixChipAcceptsByDeclarationAndColumns)
{
    // Column counts 1 to 5 plus an empty matrix, to test the column count each declared element
    // type needs.
    std::unique_ptr<CNewDataMatrixData> one(Matrix(QStringLiteral("one"), 5, 1));
    std::unique_ptr<CNewDataMatrixData> two(Matrix(QStringLiteral("two"), 5, 2));
    std::unique_ptr<CNewDataMatrixData> three(Matrix(QStringLiteral("three"), 1, 3));
    std::unique_ptr<CNewDataMatrixData> four(Matrix(QStringLiteral("four"), 9, 4));
    std::unique_ptr<CNewDataMatrixData> five(Matrix(QStringLiteral("five"), 2, 5));
    std::unique_ptr<CNewDataMatrixData> empty(Matrix(QStringLiteral("empty"), 0, 0));
    CNewDataMatrixImage image;
    image.GetValue() = cv::Mat::zeros(4, 4, CV_8UC3);

    struct Case
    {
        const char* what;
        int kind, subKind, matrixFlag;
        INewData* item;
        bool accepted;
    };
    // Each case gives kind, sub-kind and matrix flag. A null item is always accepted; with the
    // matrix flag each element type wants its own column count (2 for the first point sub-kind, 3
    // for the 3-D one, 4 for scalars and rectangles, 5 for rotated rectangles), and an empty
    // matrix passes only a plain matrix declaration.
    const Case cases[] = {
        {"nothing (unbinding)", 17, 1, 1, nullptr, true},
        {"matrix declaration", 21, 1, 0, one.get(), true},
        {"matrix declaration, an image", 21, 1, 0, &image, true},
        {"matrix declaration, empty matrix", 21, 1, 0, empty.get(), true},
        {"point without the array flag", 17, 1, 0, four.get(), false},
        {"numbers of any column count", 0, 0, 1, one.get(), true},
        {"point list, 1 column", 17, 1, 1, one.get(), false},
        {"point list, 2 columns", 17, 1, 1, two.get(), true},
        {"point list, 5 columns", 17, 2, 1, five.get(), true},
        {"3-d point list, 2 columns", 17, 4, 1, two.get(), false},
        {"3-d point list, 3 columns", 17, 6, 1, three.get(), true},
        {"scalar list, 3 columns", 18, 1, 1, three.get(), false},
        {"scalar list, 4 columns", 18, 3, 1, four.get(), true},
        {"size list, 2 columns", 19, 1, 1, two.get(), true},
        {"size list, 1 column", 19, 1, 1, one.get(), false},
        {"rectangle list, 3 columns", 20, 1, 1, three.get(), false},
        {"rectangle list, 4 columns", 20, 0, 1, four.get(), true},
        {"rotated rectangle list, 4 columns", 20, 4, 1, four.get(), false},
        {"rotated rectangle list, 5 columns", 20, 4, 1, five.get(), true},
        {"point list, empty matrix", 17, 1, 1, empty.get(), false},
        {"array list", 48, 0, 1, five.get(), false},
    };
    for (const Case& c : cases) {
        // Argument order is kind, sub-kind, flags, value type, matrix flag.
        CParameterConfig config = Declaration(c.kind, c.subKind, PARAMETER_FLAG_INPUT, VARIANT_TYPE_INT, c.matrixFlag);
        auto group = Make<CCtrlGroupNewDataMatrixData>(&config);
        EXPECT_EQ(group->GetChip()->AcceptsData(c.item), c.accepted) << c.what;
    }

    // Items of other kinds, whatever the declaration.
    CNewDataPoint2i point;
    CNewDataScalar4d scalar;
    CNewDataSize2i size;
    CNewDataRect2i rect;
    CNewDataVideo video;
    CNewDataArray array;
    array.GetMatrices().push_back(cv::Mat::zeros(2, 5, CV_32S));
    CParameterConfig any = Declaration(0, 0, PARAMETER_FLAG_INPUT, VARIANT_TYPE_INT, 1);
    CParameterConfig matrixDeclaration = Declaration(21, 0);
    // The null entry makes a group without a declaration; non-matrix items are refused in all
    // three.
    for (CParameterConfig* config : {&any, &matrixDeclaration, static_cast<CParameterConfig*>(nullptr)}) {
        auto group = Make<CCtrlGroupNewDataMatrixData>(config);
        for (INewData* item : std::initializer_list<INewData*>{&point, &scalar, &size, &rect, &video, &array})
            EXPECT_FALSE(group->GetChip()->AcceptsData(item)) << item->GetKind();
    }

    // Without a declaration the group takes every matrix, images too.
    CCtrlGroupNewDataMatrixData bare(&parent, &owner);
    EXPECT_TRUE(bare.GetChip()->AcceptsData(&image));
    EXPECT_TRUE(bare.GetChip()->AcceptsData(empty.get()));
}

TEST_F(ValueGroups, MatrixChipTexts)
{
    std::unique_ptr<CNewDataMatrixData> points(Matrix(QStringLiteral("m"), 5, 2));
    std::unique_ptr<CNewDataMatrixData> empty(Matrix(QStringLiteral("e"), 0, 0));
    struct Case
    {
        const char* what;
        bool declared;
        int kind, subKind, matrixFlag, valueType;
        INewData* item;
        bool dropEnabled;
        QString text;
        bool itemText;
    };
    QString information;
    // The two cases whose item text is the matrix's own information compare against this string.
    points->GetNewDataText(information, NewDataTextInformation);
    // The "for" label comes from the declaration, not the data: the number-list case names DOUBLE
    // although the matrix holds CV_32S elements.
    const Case cases[] = {
        {"no declaration, matrix", false, 0, 0, 0, 0, points.get(), true, information, true},
        {"matrix declaration, matrix", true, 21, 1, 0, VARIANT_TYPE_INT, points.get(), false, information, true},
        {"point list", true, 17, 1, 1, VARIANT_TYPE_INT, points.get(), true,
         QStringLiteral("cv::Mat(INT):m for cv::Point2i\n\trows:5\n\tcolumns:2"), true},
        {"number list", true, 0, 0, 1, VARIANT_TYPE_DOUBLE, points.get(), false,
         QStringLiteral("cv::Mat(DOUBLE):m for DOUBLE\n\trows:5\n\tcolumns:2"), true},
        {"no declaration, empty matrix", false, 0, 0, 0, 0, empty.get(), true,
         QStringLiteral("Empty matrix.(Just drag in new one!)"), false},
        {"no declaration, nothing", false, 0, 0, 0, 0, nullptr, true, QStringLiteral("Drag in Matrix"), false},
        {"matrix declaration, no value type", true, 21, 0, 0, 0, nullptr, true, QStringLiteral("Drag in Matrix"),
         false},
        {"matrix declaration of doubles", true, 21, 1, 0, VARIANT_TYPE_DOUBLE, empty.get(), true,
         QStringLiteral("Drag in DOUBLE value Matrix"), false},
        {"point list, empty", true, 17, 1, 1, VARIANT_TYPE_INT, nullptr, true,
         QStringLiteral("Drag in Matrix for cv::Point2i"), false},
        {"number list, empty", true, 0, 0, 1, VARIANT_TYPE_INT, nullptr, true, QStringLiteral("Drag in Matrix for INT"),
         false},
        {"result, empty matrix", true, 21, 1, 0, 0, empty.get(), false, QStringLiteral("Empty matrix."), false},
        {"result, nothing", true, 21, 1, 0, 0, nullptr, false, QStringLiteral("Null."), false},
    };
    for (const Case& c : cases) {
        CParameterConfig config = Declaration(c.kind, c.subKind, PARAMETER_FLAG_INPUT, c.valueType, c.matrixFlag);
        auto group = Make<CCtrlGroupNewDataMatrixData>(c.declared ? &config : nullptr);
        group->ShowValue(Carrying(c.item), 0, 0);
        // Drops are switched after the value is shown, so the text reflects both.
        group->GetChip()->EnableDrop(c.dropEnabled ? 1 : 0);
        const SChipText shown = ChipText(group->GetChip());
        EXPECT_EQ(shown.text, c.text) << c.what;
        EXPECT_EQ(shown.itemText, c.itemText) << c.what;
        group->Reset();
    }
}

TEST_F(ValueGroups, MatrixGroupWithoutDeclarationKeepsDropsEnabled)
{
    CCtrlGroupNewDataMatrixData group(&parent, &owner);
    // Without a declaration, turning drops off still leaves them on.
    EXPECT_EQ(group.EnableDrop(0), 1);
    EXPECT_TRUE(group.GetChip()->IsDropEnabled());

    CParameterConfig config = Declaration(21, 1);
    group.SetParameterConfig(&config);
    group.ApplyConfig();
    // With a declaration the call turns them off; the returns here, 1, 1, then 0, match the drop
    // state just before each call.
    EXPECT_EQ(group.EnableDrop(0), 1);
    EXPECT_FALSE(group.GetChip()->IsDropEnabled());
    EXPECT_EQ(ChipText(group.GetChip()).text, QStringLiteral("Null."));
    EXPECT_EQ(group.EnableDrop(1), 0);
}

TEST_F(ValueGroups, ACreationDialogsMatrixFieldTakesADroppedMatrixsContent)
{
    // As the creation dialog's form sets a field up: its own item, copy drops, drop mode 0.
    std::unique_ptr<CNewDataMatrixData> dropped(Matrix(QStringLiteral("tree"), 3, 2, CV_64F));
    dropped->GetValue().at<double>(1, 1) = 7.5;
    // Given to the group as its value; the drop below copies into it instead of replacing it.
    auto* own = new CNewDataMatrixData;
    CCtrlGroupNewDataMatrixData group(&parent, &owner);
    group.SetValue(Carrying(own));
    group.SetDropOption(0);
    // Drop option, copy effect and disabled drops are set up before ApplyConfig runs.
    group.SetDropEffect(static_cast<int>(DROPEFFECT_COPY));
    group.ApplyConfig();
    group.EnableDrop(0);
    EXPECT_EQ(ChipText(group.GetChip()).text, QStringLiteral("Empty matrix.(Just drag in new one!)"));

    TreeDrag drag(TREE_NODE_DATA_ITEM, dropped.get());
    // The group still holds its own item afterwards, now carrying the dropped 3x2 content
    // including 7.5 at (1, 1).
    EXPECT_TRUE(DragAndDrop(group.GetChip(), drag.Data()).dropAccepted);
    EXPECT_EQ(group.GetHeldItem(), own);
    ASSERT_EQ(own->GetValue().rows, 3);
    EXPECT_EQ(own->GetValue().at<double>(1, 1), 7.5);
    // Its own copy of the elements.
    EXPECT_NE(own->GetValue().data, dropped->GetValue().data);
    EXPECT_TRUE(ChipText(group.GetChip()).itemText);
    // Copying from the dropped item does not mark it dirty.
    EXPECT_EQ(dropped->GetDirtyFlag(), 0);
    group.ClearValue();
    EXPECT_EQ(group.GetHeldItem(), nullptr);
}

} // namespace
