// The chip: what it draws, how it takes drags and drops from the workspace
// tree, and its double-click and focus.

#include "datacontrols_fixture.h"

#include "data/PointData.h"
#include "data/ScalarData.h"
#include "datacontrols/CtrlGroupNewDataMatrixImage.h"
#include "datacontrols/CtrlGroupNewDataObjects.h"
#include "datacontrols/CtrlGroupNewDataValues.h"
#include "support/RunningInfoRecorder.h"
#include "support/WaitFor.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QFontMetrics>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QToolTip>

namespace {

class Chip : public ::testing::Test
{
protected:
    void SetUp() override
    {
        parent.resize(430, 300);
        group = std::make_unique<CCtrlGroupNewDataPoint>(&parent, &owner);
        group->SetParameterConfig(&config);
        group->ApplyConfig();
        group->Layout(CLayoutRect(15, 0, 415, 300), GROUP_LAYOUT_STANDARD);
        group->Show();
        point.SetName(QStringLiteral("p"));
        point.SetValue(cv::Point(3, 4));
        other.SetName(QStringLiteral("q"));
        other.SetValue(cv::Point(7, 8));
    }
    void ShowActive()
    {
        parent.show();
        parent.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&parent));
    }
    CStaticNewDataPoint* chip() const { return group->GetChip(); }

    QWidget parent;
    RecordingOwner owner;
    CParameterConfig config = Declaration(NewDataKindPoint, 1);
    // Items outlive the group that shows them.
    CNewDataPoint2i point;
    CNewDataPoint2i other;
    std::unique_ptr<CCtrlGroupNewDataPoint> group;
};

TEST_F(Chip, ShowsThePromptNullOrTheItemsText)
{
    EXPECT_EQ(ChipText(chip()).text, QStringLiteral("Drag in cv::Point2i value"));
    EXPECT_FALSE(ChipText(chip()).itemText);

    // Frozen: drops refused, the prompt stays.
    group->Freeze(this);
    EXPECT_EQ(ChipText(chip()).text, QStringLiteral("Drag in cv::Point2i value"));
    group->Unfreeze();

    // Drops disabled (a result form): "Null.".
    group->EnableDrop(0);
    EXPECT_EQ(ChipText(chip()).text, QStringLiteral("Null."));
    group->EnableDrop(1);

    ASSERT_EQ(group->ShowValue(Carrying(&point), 1, 0), 0);
    const SChipText shown = ChipText(chip());
    EXPECT_TRUE(shown.itemText);
    EXPECT_EQ(shown.text, QStringLiteral("cv::Point2i:p\n\tx:3\n\ty:4"));

    // An item the chip does not recognise is shown by the prompt.
    FakeItem size(NewDataKindSize, 1);
    group->ShowValue(Carrying(&size), 0, 0);
    EXPECT_EQ(ChipText(chip()).text, QStringLiteral("Drag in cv::Point2i value"));
    group->EnableDrop(0);
    EXPECT_EQ(ChipText(chip()).text, QStringLiteral("Null."));
    group->Reset();
}

TEST_F(Chip, FrameShowsTheKeyboardFocusAndAClickTakesIt)
{
    QLineEdit editor(&parent);
    editor.setGeometry(300, 250, 100, 20);
    editor.show();
    ShowActive();
    editor.setFocus();
    ASSERT_TRUE(editor.hasFocus());

    auto frameAndFill = [this] {
        const QImage image = chip()->grab().toImage();
        return std::make_pair(image.pixelColor(0, image.height() / 2), image.pixelColor(1, 1));
    };
    EXPECT_EQ(frameAndFill().first, QColor(64, 64, 64));
    EXPECT_EQ(frameAndFill().second, QColor(192, 192, 192));

    QTest::mouseClick(chip(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    EXPECT_TRUE(chip()->hasFocus());
    EXPECT_EQ(frameAndFill().first, QColor(0, 84, 153));
    const QImage focused = chip()->grab().toImage();
    EXPECT_EQ(focused.pixelColor(focused.width() - 1, focused.height() - 1), QColor(0, 84, 153));
    EXPECT_EQ(focused.pixelColor(focused.width() / 2, 0), QColor(0, 84, 153));

    editor.setFocus();
    EXPECT_EQ(frameAndFill().first, QColor(64, 64, 64));

    // A tab stop: the form's focus chain reaches it.
    EXPECT_EQ(chip()->focusPolicy(), Qt::StrongFocus);
}

TEST_F(Chip, DrawsTheItemTextTopLeftWithIndentedLinesAndThePromptCentred)
{
    const QImage prompt = chip()->grab().toImage();
    const QRect promptInk = InkBounds(prompt);
    ASSERT_FALSE(promptInk.isEmpty());
    EXPECT_NEAR(promptInk.center().x(), prompt.width() / 2, 3);
    EXPECT_NEAR(promptInk.center().y(), prompt.height() / 2, 3);

    group->ShowValue(Carrying(&point), 0, 0);
    const QImage item = chip()->grab().toImage();
    const QRect itemInk = InkBounds(item);
    ASSERT_FALSE(itemInk.isEmpty());
    EXPECT_GE(itemInk.left(), 6);
    EXPECT_LE(itemInk.left(), 8);
    EXPECT_GE(itemInk.top(), 2);
    EXPECT_LE(itemInk.top(), 6);

    // Three lines; the second and third begin one indentation in, not at the
    // margin and not as a tab glyph or a gap of eight characters.
    const int line = QFontMetrics(chip()->font()).lineSpacing();
    const int indent = chip()->GetIndentWidth();
    EXPECT_GT(indent, 4);
    const int firstLeft = LeftmostInk(item, 2, 2 + line);
    const int secondLeft = LeftmostInk(item, 2 + line, 2 + 2 * line);
    const int thirdLeft = LeftmostInk(item, 2 + 2 * line, 2 + 3 * line);
    ASSERT_GE(secondLeft, 0);
    ASSERT_GE(thirdLeft, 0);
    EXPECT_NEAR(secondLeft - firstLeft, indent, 2);
    EXPECT_NEAR(thirdLeft - firstLeft, indent, 2);
    // All three lines fit in the 60-pixel point chip.
    EXPECT_LE(2 + 3 * line, chip()->height() - 2);
}

TEST_F(Chip, TakesTheParentsFontAtNormalWeight)
{
    QWidget boldParent;
    QFont bold = boldParent.font();
    bold.setPointSize(11);
    bold.setBold(true);
    boldParent.setFont(bold);
    CCtrlGroupNewDataPoint boldGroup(&boldParent, &owner);
    EXPECT_EQ(boldGroup.GetChip()->font().weight(), QFont::Normal);
    EXPECT_EQ(boldGroup.GetChip()->font().pointSize(), 11);
    EXPECT_EQ(boldGroup.GetChip()->font().family(), bold.family());
}

TEST_F(Chip, APromptWiderThanTheChipStaysInsideIt)
{
    CParameterConfig scalarConfig = Declaration(NewDataKindScalar, 3);
    CCtrlGroupNewDataScalar scalar(&parent, &owner);
    scalar.SetParameterConfig(&scalarConfig);
    scalar.ApplyConfig();
    scalar.Layout(CLayoutRect(15, 100, 415, 300), GROUP_LAYOUT_STANDARD);
    const QString prompt = ChipText(scalar.GetChip()).text;
    EXPECT_EQ(prompt, QStringLiteral("Drag in cv::Scalar(DOUBLE) value"));
    const QImage image = scalar.GetChip()->grab().toImage();
    const QRect ink = InkBounds(image);
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_GE(ink.left(), ChipTextInsetX - 1);
    EXPECT_LE(ink.right(), image.width() - ChipTextInsetX);
    // A prompt that fits stays on one centred line.
    const QRect pointInk = InkBounds(chip()->grab().toImage());
    EXPECT_LT(pointInk.height(), QFontMetrics(chip()->font()).lineSpacing() + 2);
}

// A classifier's information text with pending parameters: a line longer
// than the chip is wide, and lines led by a run of tabs.
class TextItem : public FakeItem
{
public:
    explicit TextItem(QString text) : FakeItem(NewDataKindStatModel, 8, QStringLiteral("svm_a")), text(std::move(text))
    {
    }
    QString GetNewDataText(QString& out, int type) const override
    {
        out = type == NewDataTextInformation ? text : GetName();
        return out;
    }
    QString text;
};

using ChipLongText = DataGroupTest;

TEST_F(ChipLongText, ALineWiderThanTheChipBreaksAndTheChipHoldsEveryRow)
{
    TextItem item(QStringLiteral("svm_a:cv::ml::SVM\n\tisTrained:true\n\t\t\t\ttype:100\n\tgamma:1.000000\n"
                                 "\tparameters changed since trained, used by the next training:\n\t\t\t\ttype:100\n"
                                 "\tgamma:0.500000"));
    CParameterConfig config = Declaration(NewDataKindStatModel, 0);
    auto group = Make<CCtrlGroupNewDataClassifier>(&config);
    group->ShowValue(Carrying(&item), 0, 0);
    // The width the function-call dialog's column gives an input.
    const CLayoutRect rest = group->Layout(CLayoutRect(15, 0, 225, 600), GROUP_LAYOUT_STANDARD);
    IStaticNewData* chip = group->GetChip();
    ASSERT_LE(chip->width(), 210);
    // The group answers the room below the whole chip.
    EXPECT_GE(rest.top, chip->y() + chip->height());

    const QImage image = chip->grab().toImage();
    const int line = QFontMetrics(chip->font()).lineSpacing();
    auto rowLeft = [&](int row) { return LeftmostInk(image, 2 + row * line, 2 + (row + 1) * line); };
    int rows = 0;
    while (rowLeft(rows) >= 0)
        ++rows;
    // Seven lines, the long one on more than one row; the chip holds them all.
    EXPECT_GT(rows, 7);
    EXPECT_LE(2 + rows * line, chip->height() - 2);
    // Nothing is cut at the right of the text.
    int cut = 0;
    for (int y = ChipTextInsetY; y < image.height() - ChipTextInsetY; ++y)
        cut += IsInk(image.pixelColor(image.width() - ChipTextInsetX - 1, y)) ? 1 : 0;
    EXPECT_EQ(cut, 0);
    // A run of tabs is one indentation, as one tab is; the long line's rest
    // is one indentation further in.
    const int indent = chip->GetIndentWidth();
    EXPECT_NEAR(rowLeft(1) - rowLeft(0), indent, 2);
    EXPECT_NEAR(rowLeft(2), rowLeft(1), 2);
    for (int row = 5; row < rows - 2; ++row)
        EXPECT_NEAR(rowLeft(row) - rowLeft(4), indent, 2) << row;
    EXPECT_NEAR(rowLeft(rows - 2), rowLeft(rows - 1), 2);
    EXPECT_NEAR(rowLeft(1) - rowLeft(0), indent, 2);
}

// ------------------------------------------------------------------ drops

using ChipDrop = Chip;

TEST_F(ChipDrop, LinkDropBindsTheTreesItemAndTheTreeKeepsItsNode)
{
    TreeDrag drag(TREE_NODE_DATA_ITEM, &point);
    const DragOutcome outcome = DragAndDrop(chip(), drag.Data());
    EXPECT_TRUE(outcome.moveAccepted);
    EXPECT_TRUE(outcome.dropAccepted);
    // A link, never a move: the tree removes a node only on a move.
    EXPECT_EQ(outcome.dropAction, Qt::LinkAction);
    EXPECT_EQ(group->GetHeldItem(), &point);
    EXPECT_EQ(chip()->GetItem(), &point);
    EXPECT_EQ(point.GetChangeListenerCount(), 1);
    ASSERT_EQ(owner.changes.size(), 1u);
    EXPECT_EQ(owner.changes[0].item, &point);

    // The same item again changes nothing and tells nobody.
    EXPECT_TRUE(DragAndDrop(chip(), drag.Data()).dropAccepted);
    EXPECT_EQ(owner.changes.size(), 1u);
    EXPECT_EQ(point.GetChangeListenerCount(), 1);

    // Read-only (result flag) does not stop drops.
    group->SetReadOnly();
    TreeDrag second(TREE_NODE_DATA_ITEM, &other);
    EXPECT_TRUE(DragAndDrop(chip(), second.Data()).dropAccepted);
    EXPECT_EQ(group->GetHeldItem(), &other);
    EXPECT_EQ(point.GetChangeListenerCount(), 0);
}

TEST_F(ChipDrop, RefusesWhatDoesNotFit)
{
    CNewDataPoint2f wrongSubKind;
    FakeItem wrongKind(NewDataKindSize, 1);
    struct Case
    {
        const char* what;
        std::int32_t nodeKind;
        INewData* item;
    };
    const Case cases[] = {
        {"a group of items", TREE_NODE_DATA_GROUP, &point},
        {"a data-type node", TREE_NODE_DATA_TYPE + static_cast<std::int32_t>(NewDataKindPoint), &point},
        {"a function node", TREE_NODE_FUNCTION, &point},
        {"another sub-kind", TREE_NODE_DATA_ITEM, &wrongSubKind},
        {"another kind", TREE_NODE_DATA_ITEM, &wrongKind},
    };
    for (const Case& c : cases) {
        TreeDrag drag(c.nodeKind, c.item);
        const DragOutcome outcome = DragAndDrop(chip(), drag.Data());
        EXPECT_FALSE(outcome.moveAccepted) << c.what;
        EXPECT_FALSE(outcome.dropAccepted) << c.what;
    }

    // No tree payload at all.
    QMimeData text;
    text.setText(QStringLiteral("p"));
    EXPECT_FALSE(DragAndDrop(chip(), &text).dropAccepted);
    EXPECT_EQ(chip()->OnDrop(&text, DROPEFFECT_LINK, DROPEFFECT_COPY, QPoint()), DROPEFFECT_NONE);

    // The node is deleted while the drag is on.
    auto doomed = std::make_unique<CFunctionTreeNode>(TREE_NODE_DATA_ITEM, nullptr, &point, 0);
    QMimeData data;
    SetTreeNodePayload(&data, CTreeNodeDragRegistry::RegisterNode(doomed.get()));
    const DragOutcome outcome = DragAndDrop(chip(), &data, [&] { doomed.reset(); });
    EXPECT_TRUE(outcome.moveAccepted);
    EXPECT_FALSE(outcome.dropAccepted);

    // A fitting item while drops are disabled or the group is frozen.
    TreeDrag fitting(TREE_NODE_DATA_ITEM, &point);
    group->EnableDrop(0);
    EXPECT_EQ(chip()->OnDragOver(fitting.Data(), Qt::NoModifier, QPoint()), DROPEFFECT_NONE);
    EXPECT_FALSE(DragAndDrop(chip(), fitting.Data()).dropAccepted);
    group->EnableDrop(1);
    group->Freeze(this);
    EXPECT_EQ(chip()->OnDragOver(fitting.Data(), Qt::NoModifier, QPoint()), DROPEFFECT_NONE);
    EXPECT_EQ(chip()->OnDrop(fitting.Data(), DROPEFFECT_LINK, DROPEFFECT_COPY, QPoint()), DROPEFFECT_NONE);
    EXPECT_FALSE(DragAndDrop(chip(), fitting.Data()).dropAccepted);
    group->Unfreeze();
    EXPECT_EQ(chip()->OnDragOver(fitting.Data(), Qt::NoModifier, QPoint()), DROPEFFECT_LINK);

    EXPECT_EQ(group->GetHeldItem(), nullptr);
    EXPECT_TRUE(owner.changes.empty());
    EXPECT_EQ(point.GetChangeListenerCount(), 0);
}

// Enter and a move on a chip, as Qt delivers them while a drag crosses it;
// whether the move was taken.
bool DragAcross(QWidget* chip, const QMimeData* data)
{
    const QPoint point(8, 8);
    QDragEnterEvent enter(point, TreeDragActions, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(chip, &enter);
    QDragMoveEvent move(point, TreeDragActions, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(chip, &move);
    return move.isAccepted();
}

// The drag leaves the chip with the cursor at `global`: on another window, or
// still on the chip where Qt ends a drag let go on a refusing window.
void DragLeaves(QWidget* chip, const QPoint& global)
{
    QCursor::setPos(global);
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(chip, &leave);
}

// A refused drag says why where the person is looking, at the cursor, as long
// as it is on the input; the log records the refusal only where the item is
// let go: what the input takes, what the item is, and how to come by what it
// takes. A drag that passes over an input on its way logs nothing.
TEST_F(ChipDrop, ARefusalSaysWhyAtTheCursorAndTheLogOnlyWhereTheItemIsLetGo)
{
    ShowActive();
    CNewDataPoint2f subpixel;
    subpixel.SetName(QStringLiteral("subpixel"));
    CNewDataScalar4d red;
    red.SetName(QStringLiteral("red"));
    CNewDataMatrixData matrix;
    matrix.SetName(QStringLiteral("thresholded"));
    matrix.SetValue(cv::Mat(4, 4, CV_8U, cv::Scalar(255)));

    CParameterConfig colour(QStringLiteral("color"), PARAMETER_FLAG_PARAMETER, VARIANT_TYPE_INT, NewDataKindScalar,
                            1, 0, 0, QString(), 2);
    CCtrlGroupNewDataScalar scalar(&parent, &owner);
    scalar.SetParameterConfig(&colour);
    scalar.ApplyConfig();
    scalar.Layout(CLayoutRect(15, 100, 415, 300), GROUP_LAYOUT_STANDARD);
    CParameterConfig src(QStringLiteral("image"), PARAMETER_FLAG_INPUT, 0, NewDataKindMatrix, 2, 0, 0, QString(), 3);
    CCtrlGroupNewDataMatrixImage image(&parent, &owner);
    image.SetParameterConfig(&src);
    image.ApplyConfig();
    image.Layout(CLayoutRect(15, 200, 415, 300), GROUP_LAYOUT_STANDARD);
    scalar.Show();
    image.Show();

    const struct
    {
        const char* what;
        QWidget* chip;
        std::int32_t nodeKind;
        INewData* item;
        QString text;
    } cases[] = {
        {"another point type", chip(), TREE_NODE_DATA_ITEM, &subpixel,
         "value takes a point (cv::Point2i); \"subpixel\" is a point (cv::Point2f). Make one of that type with the "
         "NEW_DATA menu."},
        {"a DOUBLE scalar where INT is needed", scalar.GetMainControl(), TREE_NODE_DATA_ITEM, &red,
         "color takes a scalar (cv::Scalar(INT)); \"red\" is a scalar (cv::Scalar(DOUBLE)). Make one of that type "
         "with the NEW_DATA menu."},
        {"a matrix where an image is needed", image.GetMainControl(), TREE_NODE_DATA_ITEM, &matrix,
         "image takes an image (cv::Mat as image); \"thresholded\" is a matrix (cv::Mat as data). A matrix becomes "
         "an image through an image file: \"save...\" of an image result, or \"To image...\" in a matrix's editor, "
         "writes one, and File > Open opens it into the Image zone. \"<<apply\" copies a result into an open image "
         "of the result's name."},
        {"a group of items", chip(), TREE_NODE_DATA_GROUP, &point,
         "value takes one item at a time: drag an item, not a group of them."},
    };
    const QPoint elsewhere = parent.mapToGlobal(QPoint(parent.width() - 2, parent.height() - 2));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.chip->isVisible());
        ASSERT_FALSE(c.chip->geometry().contains(parent.mapFromGlobal(elsewhere)));
        const QPoint onChip = c.chip->mapToGlobal(QPoint(8, 8));
        RunningInfoRecorder log;
        TreeDrag drag(c.nodeKind, c.item);
        // Passing over: the reason at the cursor, nothing in the log.
        EXPECT_FALSE(DragAcross(c.chip, drag.Data()));
        EXPECT_TRUE(QToolTip::isVisible());
        EXPECT_EQ(QToolTip::text(), c.text);
        DragLeaves(c.chip, elsewhere);
        EXPECT_TRUE(log.records.empty());
        EXPECT_TRUE(WaitFor([] { return !QToolTip::isVisible(); }));

        // Let go on the input (Qt then tells it only that the drag left): logged once.
        EXPECT_FALSE(DragAcross(c.chip, drag.Data()));
        DragLeaves(c.chip, onChip);
        ASSERT_EQ(log.records.size(), 1u);
        EXPECT_EQ(log.records[0].m_nInfoType, RUNNING_INFO_WARNING);
        EXPECT_EQ(log.records[0].m_strSource, QStringLiteral("Drag and drop"));
        EXPECT_EQ(log.records[0].m_strContent, c.text);
        EXPECT_TRUE(WaitFor([] { return !QToolTip::isVisible(); }));

        // A drop the input refuses: logged once more.
        EXPECT_FALSE(DragAndDrop(c.chip, drag.Data()).dropAccepted);
        ASSERT_EQ(log.records.size(), 2u);
        EXPECT_EQ(log.records[1].m_strContent, c.text);
    }

    // A matrix crosses the point and the colour inputs, which refuse it, and
    // is dropped on the image input, which refuses it too: one record, for
    // the image input.
    RunningInfoRecorder log;
    TreeDrag drag(TREE_NODE_DATA_ITEM, &matrix);
    for (QWidget* crossed : {static_cast<QWidget*>(chip()), scalar.GetMainControl()}) {
        EXPECT_FALSE(DragAcross(crossed, drag.Data()));
        DragLeaves(crossed, image.GetMainControl()->mapToGlobal(QPoint(8, 8)));
    }
    EXPECT_TRUE(log.records.empty());
    EXPECT_FALSE(DragAndDrop(image.GetMainControl(), drag.Data()).dropAccepted);
    ASSERT_EQ(log.records.size(), 1u);
    EXPECT_TRUE(log.records[0].m_strContent.startsWith(QStringLiteral("image takes an image")))
        << log.records[0].m_strContent.toStdString();

    // A point crosses the image input on its way to the point input, which takes it: not a word.
    log.records.clear();
    TreeDrag fitting(TREE_NODE_DATA_ITEM, &point);
    EXPECT_FALSE(DragAcross(image.GetMainControl(), fitting.Data()));
    EXPECT_TRUE(QToolTip::isVisible());
    DragLeaves(image.GetMainControl(), chip()->mapToGlobal(QPoint(8, 8)));
    EXPECT_TRUE(DragAndDrop(chip(), fitting.Data()).dropAccepted);
    EXPECT_EQ(group->GetHeldItem(), &point);
    EXPECT_TRUE(WaitFor([] { return !QToolTip::isVisible(); }));
    EXPECT_TRUE(log.records.empty());
}

TEST_F(ChipDrop, AcceptanceFollowsTheDeclarationOrTheGroupsKind)
{
    CNewDataPoint3i point3;
    FakeItem size(NewDataKindSize, 1);
    EXPECT_TRUE(chip()->AcceptsData(nullptr));
    EXPECT_TRUE(chip()->AcceptsData(&point));
    EXPECT_FALSE(chip()->AcceptsData(&point3));  // declared sub-kind 1, item 4
    EXPECT_FALSE(chip()->AcceptsData(&size));

    CParameterConfig any = Declaration(NewDataKindPoint, 0);
    group->SetParameterConfig(&any);
    group->ApplyConfig();
    EXPECT_TRUE(chip()->AcceptsData(&point3));
    EXPECT_FALSE(chip()->AcceptsData(&size));

    // Without a declaration the group's kind test decides.
    group->Reset();
    EXPECT_EQ(chip()->GetDescriptor(), nullptr);
    EXPECT_TRUE(chip()->AcceptsData(&point3));
    EXPECT_FALSE(chip()->AcceptsData(&size));
    EXPECT_TRUE(chip()->AcceptsData(nullptr));
}

TEST_F(ChipDrop, CopyDropFillsTheGroupsOwnItemAndLeavesTheTreesItemAlone)
{
    // A creation dialog's field: its own item, copies dropped content into it.
    group->SetDropOption(0);
    group->SetDropEffect(static_cast<int>(DROPEFFECT_COPY));
    CNewDataPoint2i own;
    group->SetValue(Carrying(&own));
    owner.changes.clear();
    RecordingListener watcher;
    own.AddChangeListener(&watcher);

    TreeDrag drag(TREE_NODE_DATA_ITEM, &point);
    const DragOutcome outcome = DragAndDrop(chip(), drag.Data());
    EXPECT_TRUE(outcome.dropAccepted);
    EXPECT_EQ(outcome.dropAction, Qt::CopyAction);
    EXPECT_EQ(group->GetHeldItem(), &own);
    EXPECT_EQ(own.GetValue(), cv::Point(3, 4));
    EXPECT_EQ(own.GetDirtyFlag(), 1);
    EXPECT_EQ(watcher.codes, std::vector<int>{NewDataEventChanged});
    EXPECT_TRUE(owner.changes.empty());
    // The tree's item: same value, not marked, nobody listening.
    EXPECT_EQ(point.GetValue(), cv::Point(3, 4));
    EXPECT_EQ(point.GetDirtyFlag(), 0);
    EXPECT_EQ(point.GetChangeListenerCount(), 0);
    own.RemoveChangeListener(&watcher);
    group->Reset();
}

TEST_F(ChipDrop, ImageAndVideoNodesCarryTheirItems)
{
    CNewDataMatrixImage image;
    CCtrlGroupNewDataMatrixData matrixGroup(&parent, &owner);
    image.GetValue() = cv::Mat(2, 2, CV_8UC1, cv::Scalar(1));
    for (std::int32_t kind : {TREE_NODE_IMAGE, TREE_NODE_VIDEO}) {
        matrixGroup.ShowValue(CVariantValue(), 0, 0);
        TreeDrag drag(kind, &image);
        EXPECT_TRUE(DragAndDrop(matrixGroup.GetChip(), drag.Data()).dropAccepted) << kind;
        EXPECT_EQ(matrixGroup.GetHeldItem(), &image) << kind;
    }
}

TEST_F(ChipDrop, ARedirectedChipDropsAndEditsThroughTheTargetsGroup)
{
    // Drops on this chip go to the point group's chip, with its rules and its group.
    CParameterConfig sizeConfig = Declaration(NewDataKindSize, 0);
    CCtrlGroupNewDataSize nested(&parent, &owner);
    nested.SetParameterConfig(&sizeConfig);
    nested.ApplyConfig();
    nested.Layout(CLayoutRect(15, 100, 415, 300), GROUP_LAYOUT_STANDARD);
    nested.SetDropRedirect(chip());

    TreeDrag drag(TREE_NODE_DATA_ITEM, &point);
    EXPECT_TRUE(DragAndDrop(nested.GetChip(), drag.Data()).dropAccepted);
    EXPECT_EQ(group->GetHeldItem(), &point);
    EXPECT_EQ(nested.GetHeldItem(), nullptr);

    // The target's state decides: frozen target, no drop.
    group->Freeze(this);
    TreeDrag again(TREE_NODE_DATA_ITEM, &other);
    EXPECT_FALSE(DragAndDrop(nested.GetChip(), again.Data()).dropAccepted);
    group->Unfreeze();

    // A double-click edits through the target's group.
    QTest::mouseDClick(nested.GetChip(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    ASSERT_EQ(owner.edits.size(), 1u);
    EXPECT_EQ(owner.edits[0], &point);
    EXPECT_EQ(owner.editCallbacks[0], static_cast<INewDataChangeListener*>(group.get()));
}

// ------------------------------------------------------------- double-click

TEST_F(Chip, DoubleClickEditsUnbindsWithShiftOrRequestsANewItem)
{
    // Empty: a request for the declared kind.
    QTest::mouseDClick(chip(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    ASSERT_EQ(owner.requests.size(), 1u);
    EXPECT_EQ(owner.requests[0].kind, NewDataKindPoint);
    EXPECT_EQ(owner.requests[0].subKind, 1);

    group->ShowValue(Carrying(&point), 0, 0);
    QTest::mouseDClick(chip(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    ASSERT_EQ(owner.edits.size(), 1u);
    EXPECT_EQ(owner.edits[0], &point);

    // Shift with drops disabled: nothing.
    group->EnableDrop(0);
    QTest::mouseDClick(chip(), Qt::LeftButton, Qt::ShiftModifier, QPoint(10, 10));
    EXPECT_EQ(group->GetHeldItem(), &point);
    EXPECT_EQ(owner.edits.size(), 1u);

    // Shift with drops enabled unbinds and tells the owner.
    group->EnableDrop(1);
    owner.changes.clear();
    QTest::mouseDClick(chip(), Qt::LeftButton, Qt::ShiftModifier, QPoint(10, 10));
    EXPECT_EQ(group->GetHeldItem(), nullptr);
    EXPECT_EQ(chip()->GetItem(), nullptr);
    EXPECT_EQ(point.GetChangeListenerCount(), 0);
    ASSERT_EQ(owner.changes.size(), 1u);
    EXPECT_EQ(owner.changes[0].item, nullptr);
    EXPECT_EQ(owner.changes[0].previous, &point);
    EXPECT_EQ(owner.edits.size(), 1u);
}

// An input's item can be let go with the Delete key or the chip's menu, as
// with Shift+double-click; not on a result, nor while a run uses it. The
// image chip keeps Delete for itself, and its menu still empties it.
TEST_F(Chip, DeleteAndTheMenuEmptyAnInput)
{
    // What the menu offered: its first entry's text and whether it was on.
    QString offered;
    bool offeredEnabled = false;
    IStaticNewData::SetMenuRunner([&](QMenu& menu, const QPoint&) {
        QAction* first = menu.actions().value(0);
        offered = first ? first->text() : QString();
        offeredEnabled = first && first->isEnabled();
        if (offeredEnabled)
            first->trigger();
    });
    auto rightClick = [](QWidget* widget) {
        QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(10, 10), widget->mapToGlobal(QPoint(10, 10)));
        QCoreApplication::sendEvent(widget, &click);
    };
    ShowActive();

    group->ShowValue(Carrying(&point), 0, 0);
    chip()->setFocus();
    QTest::keyClick(chip(), Qt::Key_Delete);
    EXPECT_EQ(group->GetHeldItem(), nullptr);
    EXPECT_EQ(point.GetChangeListenerCount(), 0);

    group->ShowValue(Carrying(&point), 0, 0);
    rightClick(chip());
    EXPECT_EQ(offered, ChipEmptyCommandText);
    EXPECT_EQ(group->GetHeldItem(), nullptr);

    // Nothing to empty, a result (drops off), a frozen input: the entry is off, Delete does nothing.
    rightClick(chip());
    EXPECT_FALSE(offeredEnabled);
    group->ShowValue(Carrying(&point), 0, 0);
    for (int step = 0; step < 2; ++step) {
        SCOPED_TRACE(step == 0 ? "a result" : "frozen");
        if (step == 0)
            group->EnableDrop(0);
        else
            group->Freeze(this);
        QTest::keyClick(chip(), Qt::Key_Delete);
        rightClick(chip());
        EXPECT_FALSE(offeredEnabled);
        EXPECT_EQ(group->GetHeldItem(), &point);
        group->EnableDrop(1);
        group->Unfreeze();
    }

    CParameterConfig src(QStringLiteral("image"), PARAMETER_FLAG_INPUT | PARAMETER_FLAG_OPTIONAL, 0, NewDataKindMatrix,
                         2, 0, 0, QString(), 3);
    CCtrlGroupNewDataMatrixImage image(&parent, &owner);
    image.SetParameterConfig(&src);
    image.ApplyConfig();
    CNewDataMatrixImage picture;
    picture.SetValue(cv::Mat(8, 8, CV_8UC3, cv::Scalar(1, 2, 3)));
    image.ShowValue(Carrying(&picture), 0, 0);
    image.GetMainControl()->setFocus();
    QTest::keyClick(image.GetMainControl(), Qt::Key_Delete);
    EXPECT_EQ(image.GetHeldItem(), &picture);
    rightClick(image.GetMainControl());
    EXPECT_EQ(image.GetHeldItem(), nullptr);
    IStaticNewData::SetMenuRunner({});
}

} // namespace
