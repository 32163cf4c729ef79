// The image group and its chip: the picture and its fit, the texts of a chip
// without a picture, the Delete key, shape editing through an attached shape
// source, and the reactions to shape and grid events.

#include "datacontrols_fixture.h"

#include "calls/ShapeSource.h"
#include "controls/CtrlGroupFactory.h"
#include "controls/FormParametersCollect.h"
#include "controls/ImageDrawing.h"
#include "controls/OverlayShapes.h"
#include "controls/ShapeTools.h"
#include "controls/ViewVarMatrix.h"
#include "data/NewData.h"
#include "datacontrols/CtrlGroupNewDataMatrixImage.h"
#include "datacontrols/DataCtrlGroupMakers.h"
#include "support/RecordingDialogService.h"
#include "support/WaitFor.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QPainter>
#include <QTest>

#include <opencv2/core.hpp>

#include <cmath>

namespace {

// Blue, green, red as OpenCV stores them.
const cv::Scalar Red(0, 0, 255);
const QRgb RedRgb = qRgb(255, 0, 0);

// A shape source as an image document is one: it owns its shapes and has a
// current tool; the events it raises are recorded instead of dispatched.
class FakeShapeSource : public IShapeSource
{
public:
    struct Raised
    {
        QWidget* sender;
        int index, event;
        IShape* shape;
    };

    explicit FakeShapeSource(std::initializer_list<IShape*> shapes = {}, ITool* tool = nullptr)
    {
        m_vecShapes.assign(shapes);
        m_pCurrentTool = tool;
    }
    ~FakeShapeSource() override
    {
        for (IShape* shape : m_vecShapes)
            delete shape;
    }
    CShapeRectangle& Rect(int index) { return *dynamic_cast<CShapeRectangle*>(m_vecShapes.at(index)); }

    int RaiseShapeChanged(QWidget* sender, int index, int event, IShape* shape) override
    {
        raised.push_back({sender, index, event, shape});
        return 0;
    }

    std::vector<Raised> raised;
};

// Counts the paint events a widget receives.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        return false;
    }
    int count = 0;
};

class ImageGroup : public ::testing::Test
{
protected:
    void SetUp() override
    {
        parent.resize(430, 300);
        image.SetName(QStringLiteral("picture"));
        image.GetValue() = cv::Mat(80, 100, CV_8UC3, Red);
    }

    // A group bound to the declaration with the options, its chip over the
    // whole of a 400 x 260 band.
    std::unique_ptr<CCtrlGroupNewDataMatrixImage> Make(CParameterConfig* config, const QString& options = {})
    {
        auto group = std::make_unique<CCtrlGroupNewDataMatrixImage>(&parent, &owner);
        if (!options.isEmpty())
            group->SetConfig(options);
        group->SetParameterConfig(config);
        group->ApplyConfig();
        group->Layout(CLayoutRect(10, 10, 410, 300),
                      GROUP_LAYOUT_OWN_ROW | GROUP_LAYOUT_NO_TAIL | GROUP_LAYOUT_STRETCH);
        group->Show();
        return group;
    }
    void ShowActive()
    {
        parent.show();
        parent.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&parent));
    }
    // A shown group with the image bound and the source attached, once the picture is drawn.
    std::unique_ptr<CCtrlGroupNewDataMatrixImage> ShowWithSource(FakeShapeSource& source,
                                                                  const QString& options = {})
    {
        auto group = Make(&config, options);
        group->ShowValue(Carrying(&image), 1, 0);
        group->SetShapeSource(&source);
        parent.show();
        parent.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&parent));
        EXPECT_TRUE(WaitFor([&] { return !group->GetChip()->GetImageRect().isEmpty(); }));
        return group;
    }
    // What the chip shows, as the screen would.
    static QImage Shown(QWidget* chip) { return chip->grab().toImage().convertToFormat(QImage::Format_RGB32); }
    // The picture the chip should show: the window colour, the image drawn at
    // the top left with the shapes, framed in the focus colour when focused.
    static QImage Expected(QWidget* chip, const cv::Mat& matrix, int fitMode, const std::vector<IShape*>* shapes,
                           int selected, bool focused = false)
    {
        QImage picture(chip->size(), QImage::Format_RGB32);
        picture.fill(chip->palette().color(QPalette::Window));
        QPainter painter(&picture);
        const QRect drawn = DrawImageInRect(painter, matrix, picture.rect(), fitMode,
                                            IMAGE_ALIGN_LEFT | IMAGE_ALIGN_TOP, shapes, selected, nullptr, nullptr);
        if (focused) {
            painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
            painter.setPen(ChipFocusColour);
            painter.drawRect(drawn.adjusted(0, 0, -1, -1));
        }
        return picture;
    }
    // Whether the action repaints the widget; pending paints are done first.
    static bool Repaints(PaintCounter& counter, const std::function<void()>& action)
    {
        QCoreApplication::processEvents();
        const int before = counter.count;
        action();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        return counter.count > before;
    }

    QWidget parent;
    RecordingOwner owner;
    CParameterConfig config = Declaration(NewDataKindMatrix, ImageMatrixSubKind);
    CNewDataMatrixImage image;
};

TEST_F(ImageGroup, TakesAllTheHeightItIsGiven)
{
    auto group = Make(&config);
    EXPECT_EQ(group->GetControlCode(), CTRL_GROUP_IMAGE);
    EXPECT_EQ(group->GetMainControl(), group->GetChip());
    const CLayoutRect rect(15, 40, 415, 300);
    EXPECT_EQ(group->Layout(rect, GROUP_LAYOUT_STANDARD), CLayoutRect(15, 300, 415, 300));
    EXPECT_EQ(group->GetChip()->geometry(), QRect(15 + 125, 40, 400 - 125 - 55, 260));
    // Caption on its own row: the chip starts 30 lower at the left edge, down to the bottom.
    EXPECT_EQ(group->Layout(rect, GROUP_LAYOUT_TALL), CLayoutRect(15, 300, 415, 300));
    EXPECT_EQ(group->GetChip()->geometry(), QRect(15, 70, 400, 230));
}

// The fit mode comes from the declaration's options, 4 without one: an image
// smaller than the chip keeps its size at the top left; mode 1 fills the chip.
TEST_F(ImageGroup, DrawsTheImageInTheDeclaredFitMode)
{
    struct Case
    {
        QString options;
        int fitMode;
        QRect drawn;
    };
    const Case cases[] = {
        {QString(), IMAGE_FIT_KEEP_ASPECT_NO_ENLARGE, QRect(0, 0, 100, 80)},
        {QStringLiteral("IMAGE_FIT_MODE=4"), IMAGE_FIT_KEEP_ASPECT_NO_ENLARGE, QRect(0, 0, 100, 80)},
        {QStringLiteral("IMAGE_FIT_MODE=1"), IMAGE_FIT_STRETCH, QRect(0, 0, 400, 260)},
        // Keep aspect: 100 x 80 grows to the chip's height, 260 / 80 = 3.25.
        {QStringLiteral("IMAGE_FIT_MODE=2"), IMAGE_FIT_KEEP_ASPECT, QRect(0, 0, 325, 260)},
    };
    for (const Case& c : cases) {
        auto group = Make(&config, c.options);
        ASSERT_EQ(group->ShowValue(Carrying(&image), 1, 0), 0);
        CStaticNewDataMatrixImage* chip = group->GetChip();
        ASSERT_EQ(chip->size(), QSize(400, 260));
        EXPECT_EQ(chip->GetFitMode(), c.fitMode) << c.options.toStdString();
        const QImage shown = Shown(chip);
        EXPECT_EQ(chip->GetImageRect(), c.drawn) << c.options.toStdString();
        EXPECT_EQ(shown, Expected(chip, image.GetValue(), c.fitMode, nullptr, -1)) << c.options.toStdString();
        // Red exactly where the image lies; outside it the window colour, with no frame at the edges.
        const QRect& d = c.drawn;
        EXPECT_EQ(shown.pixel(d.left(), d.top()), RedRgb);
        EXPECT_EQ(shown.pixel(d.right(), d.bottom()), RedRgb);
        const QRgb background = chip->palette().color(QPalette::Window).rgb();
        if (d.right() < 399) {
            EXPECT_EQ(shown.pixel(d.right() + 1, 0), background);
        }
        if (d.bottom() < 259) {
            EXPECT_EQ(shown.pixel(0, d.bottom() + 1), background);
        }
        EXPECT_NE(shown.pixel(399, 259), ChipFrameColour.rgb());
    }
}

// With the focus the image, not the chip, is framed in the focus colour.
TEST_F(ImageGroup, FocusFramesTheImage)
{
    auto group = Make(&config);
    group->ShowValue(Carrying(&image), 1, 0);
    ShowActive();
    group->SetFocus();
    ASSERT_TRUE(group->GetChip()->hasFocus());
    const QImage shown = Shown(group->GetChip());
    const QRgb focus = ChipFocusColour.rgb();
    EXPECT_EQ(shown.pixel(0, 0), focus);
    EXPECT_EQ(shown.pixel(99, 79), focus);
    EXPECT_EQ(shown.pixel(50, 79), focus);
    EXPECT_EQ(shown.pixel(50, 40), RedRgb);
    EXPECT_EQ(shown.pixel(100, 80), group->GetChip()->palette().color(QPalette::Window).rgb());
    EXPECT_NE(shown.pixel(399, 259), focus);
}

// Without a picture the chip shows one centred line on its grey fill: the
// prompt while drops are enabled (input forms), "Null." for no item and "Not
// valid image data." for one it cannot draw while they are disabled (result forms).
TEST_F(ImageGroup, TextsOfAChipWithoutAPicture)
{
    CNewDataMatrixImage deep;
    deep.GetValue() = cv::Mat(40, 40, CV_16UC3, cv::Scalar(1000, 2000, 3000));
    CNewDataMatrixImage empty;
    CNewDataMatrixImage twoChannels;
    twoChannels.GetValue() = cv::Mat(40, 40, CV_8UC2, cv::Scalar(9, 9));
    FakeItem notAMatrix(NewDataKindMatrix, ImageMatrixSubKind);
    struct Case
    {
        const char* what;
        INewData* item;
        int drops;
        QString text;
    };
    const Case cases[] = {
        {"nothing, input form", nullptr, 1, ImageChipPrompt},
        {"nothing, result form", nullptr, 0, ChipNullText},
        {"16-bit, input form", &deep, 1, ImageChipPrompt},
        {"16-bit, result form", &deep, 0, ImageChipInvalidText},
        {"empty matrix", &empty, 0, ImageChipInvalidText},
        {"not a matrix", &notAMatrix, 0, ImageChipInvalidText},
        // Two channels make no picture: blank would say nothing.
        {"two channels", &twoChannels, 0, ImageChipInvalidText},
        {"two channels, input form", &twoChannels, 1, ImageChipPrompt},
    };
    auto group = Make(&config);
    CStaticNewDataMatrixImage* chip = group->GetChip();
    for (const Case& c : cases) {
        group->EnableDrop(c.drops);
        group->ShowValue(Carrying(c.item), 0, 0);
        EXPECT_EQ(ChipText(chip).text, c.text) << c.what;
        const QImage shown = Shown(chip);
        EXPECT_EQ(chip->GetImageRect(), QRect(0, 0, 0, 0)) << c.what;
        // Grey to the edges (no dark frame) and the text centred.
        EXPECT_EQ(shown.pixel(0, 0), ChipFillColour.rgb()) << c.what;
        EXPECT_EQ(shown.pixel(399, 259), ChipFillColour.rgb()) << c.what;
        const QRect ink = InkBounds(shown);
        ASSERT_FALSE(ink.isEmpty()) << c.what;
        EXPECT_NEAR(ink.center().x(), 200, 3) << c.what;
        EXPECT_NEAR(ink.center().y(), 130, 8) << c.what;
    }
}

// Counts the Delete presses that reach a window.
class DeletePressCounter : public QObject
{
public:
    explicit DeletePressCounter(QWidget* widget) { widget->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete)
            ++count;
        return false;
    }
    int count = 0;
};

// The chip takes Delete for itself: neither a Delete shortcut of the window
// fires nor does the key reach the window.
TEST_F(ImageGroup, DeleteKeyHasNoEffect)
{
    auto group = Make(&config);
    group->ShowValue(Carrying(&image), 1, 0);
    DeletePressCounter reachingParent(&parent);
    int deletes = 0;
    QAction deleteAction(&parent);
    deleteAction.setShortcut(QKeySequence::Delete);
    deleteAction.setShortcutContext(Qt::WindowShortcut);
    QObject::connect(&deleteAction, &QAction::triggered, [&] { ++deletes; });
    parent.addAction(&deleteAction);
    QWidget other(&parent);
    other.setFocusPolicy(Qt::StrongFocus);
    other.setGeometry(0, 0, 5, 5);
    ShowActive();

    // Elsewhere in the window the shortcut fires.
    other.setFocus();
    QTest::keyClick(&other, Qt::Key_Delete);
    ASSERT_EQ(deletes, 1);

    const size_t changes = owner.changes.size();
    group->SetFocus();
    ASSERT_TRUE(group->GetChip()->hasFocus());
    QTest::keyClick(group->GetChip(), Qt::Key_Delete);
    QTest::keyClick(group->GetChip(), Qt::Key_Delete, Qt::ShiftModifier);
    EXPECT_EQ(deletes, 1);
    EXPECT_EQ(reachingParent.count, 0);
    EXPECT_EQ(group->GetHeldItem(), &image);
    EXPECT_EQ(owner.changes.size(), changes);
    EXPECT_TRUE(group->GetChip()->hasFocus());
}

// Shape, region and grid events: with no source attached nothing happens;
// with one, removals and resets move the selection, a chosen grid row selects
// its shape, and the chip repaints.
TEST_F(ImageGroup, ReactionsToShapeAndGridEvents)
{
    struct Case
    {
        const char* what;
        bool source;
        int selectedBefore;
        std::function<int(CCtrlGroupNewDataMatrixImage&)> event;
        int selectedAfter;
        bool repaints;
    };
    const auto changed = [](int index, int event) {
        return [=](CCtrlGroupNewDataMatrixImage& g) {
            return g.OnShapeChanged(nullptr, nullptr, index, event, nullptr);
        };
    };
    const auto grid = [](int event, LPARAM value) {
        return [=](CCtrlGroupNewDataMatrixImage& g) { return g.OnMatrixViewNotify(nullptr, event, value, nullptr); };
    };
    const auto region = [](CCtrlGroupNewDataMatrixImage& g) {
        return g.OnShapeRegion(nullptr, nullptr, 1, 2, 3, 4, nullptr);
    };
    const Case cases[] = {
        {"no source: reset", false, 1, changed(-1, SHAPE_EVENT_RESET), 1, false},
        {"no source: removal", false, 1, changed(1, SHAPE_EVENT_REMOVED), 1, false},
        {"no source: grid row", false, -1, grid(MATRIX_VIEW_ROW_HEADER, 2), -1, false},
        {"no source: region", false, -1, region, -1, false},
        {"reset", true, 1, changed(-1, SHAPE_EVENT_RESET), -1, true},
        {"selected one removed", true, 1, changed(1, SHAPE_EVENT_REMOVED), -1, true},
        {"one before it removed", true, 2, changed(0, SHAPE_EVENT_REMOVED), 1, true},
        {"one after it removed", true, 1, changed(2, SHAPE_EVENT_REMOVED), 1, true},
        {"moved", true, 1, changed(0, SHAPE_EVENT_MOVED), 1, true},
        {"grid row", true, -1, grid(MATRIX_VIEW_ROW_HEADER, 2), 2, true},
        {"grid cell", true, 0, grid(MATRIX_VIEW_CELL_WRITTEN, 0x00010002), 0, true},
        {"grid selection", true, 0, grid(MATRIX_VIEW_SELECTION, 0), 0, false},
        {"region", true, 0, region, 0, true},
    };
    FakeShapeSource source;
    auto group = Make(&config);
    group->ShowValue(Carrying(&image), 1, 0);
    CStaticNewDataMatrixImage* chip = group->GetChip();
    PaintCounter counter(chip);
    ShowActive();
    for (const Case& c : cases) {
        group->SetShapeSource(c.source ? &source : nullptr);
        chip->SetSelectedShape(c.selectedBefore);
        int answer = -1;
        EXPECT_EQ(Repaints(counter, [&] { answer = c.event(*group); }), c.repaints) << c.what;
        EXPECT_EQ(answer, 0) << c.what;
        EXPECT_EQ(chip->GetSelectedShape(), c.selectedAfter) << c.what;
    }
}

// A grid row chosen selects that shape in the chip's own drawing: highlighted, on the image.
TEST_F(ImageGroup, GridRowSelectsTheShapeInThePicture)
{
    FakeShapeSource source{new CShapeRectangle(5, 5, 20, 20), new CShapePoint(60, 30),
                           new CShapeRectangle(40, 50, 30, 20)};
    auto group = Make(&config);
    group->ShowValue(Carrying(&image), 1, 0);
    group->SetShapeSource(&source);
    CStaticNewDataMatrixImage* chip = group->GetChip();
    EXPECT_EQ(Shown(chip), Expected(chip, image.GetValue(), 4, &source.GetShapes(), -1));
    group->OnMatrixViewNotify(nullptr, MATRIX_VIEW_ROW_HEADER, 2, nullptr);
    const QImage selected = Shown(chip);
    EXPECT_EQ(selected, Expected(chip, image.GetValue(), 4, &source.GetShapes(), 2));
    EXPECT_NE(selected, Expected(chip, image.GetValue(), 4, &source.GetShapes(), -1));
}

// With a source but no tool, a press edits nothing (not even the selection)
// and still gives the focus; a double-click still edits the item.
TEST_F(ImageGroup, SourceWithoutToolOnlyTakesTheFocus)
{
    FakeShapeSource source{new CShapeRectangle(10, 10, 20, 20)};
    QWidget other(&parent);
    other.setFocusPolicy(Qt::StrongFocus);
    auto group = ShowWithSource(source);
    other.setFocus();
    CStaticNewDataMatrixImage* chip = group->GetChip();
    ASSERT_EQ(chip->GetImageRect(), QRect(0, 0, 100, 80));

    QTest::mousePress(chip, Qt::LeftButton, Qt::NoModifier, QPoint(15, 15));
    QTest::mouseMove(chip, QPoint(40, 40));
    QTest::mouseRelease(chip, Qt::LeftButton, Qt::NoModifier, QPoint(40, 40));
    EXPECT_TRUE(chip->hasFocus());
    EXPECT_EQ(chip->GetSelectedShape(), -1);
    EXPECT_EQ(source.Rect(0).GetPosition(), QPoint(10, 10));
    EXPECT_TRUE(source.raised.empty());
    EXPECT_EQ(chip->cursor().shape(), Qt::ArrowCursor);

    QTest::mouseDClick(chip, Qt::LeftButton, Qt::NoModifier, QPoint(15, 15));
    ASSERT_EQ(owner.edits.size(), 1u);
    EXPECT_EQ(owner.edits[0], &image);
}

// Dragging a shape on the chip moves it in the source's list and announces
// it once, at the release; the tool's cursor shows over the chip.
TEST_F(ImageGroup, DraggingAShapeAnnouncesItOnceAtTheRelease)
{
    FakeShapeSource source({new CShapeRectangle(10, 10, 20, 20), new CShapeRectangle(50, 40, 20, 20)},
                           CToolRectangle::GetInstance());
    // Stretched over the 400 x 260 chip: a quarter of an image pixel per chip pixel on both axes.
    image.GetValue() = cv::Mat(65, 100, CV_8UC3, Red);
    auto group = ShowWithSource(source, QStringLiteral("IMAGE_FIT_MODE=1"));
    CStaticNewDataMatrixImage* chip = group->GetChip();
    ASSERT_EQ(chip->GetImageRect(), QRect(0, 0, 400, 260));
    ASSERT_EQ(chip->GetScaleX(), 0.25f);
    ASSERT_EQ(chip->GetScaleY(), 0.25f);
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QCoreApplication::sendEvent(chip, &enter);
    EXPECT_EQ(chip->cursor().shape(), CToolRectangle::GetInstance()->GetCursor().shape());

    // Pressed 5 image pixels right of and below the corner of the second shape.
    QTest::mousePress(chip, Qt::LeftButton, Qt::NoModifier, QPoint(220, 180));
    EXPECT_EQ(chip->GetSelectedShape(), 1);
    QTest::mouseMove(chip, QPoint(260, 192));
    QTest::mouseMove(chip, QPoint(300, 204));
    EXPECT_TRUE(source.raised.empty());
    QTest::mouseRelease(chip, Qt::LeftButton, Qt::NoModifier, QPoint(300, 204));
    ASSERT_EQ(source.raised.size(), 1u);
    EXPECT_EQ(source.raised[0].sender, chip);
    EXPECT_EQ(source.raised[0].index, 1);
    EXPECT_EQ(source.raised[0].event, SHAPE_EVENT_MOVED);
    EXPECT_EQ(source.raised[0].shape, source.GetShapes()[1]);
    EXPECT_EQ(source.Rect(1).GetPosition(), QPoint(70, 46));
    EXPECT_EQ(source.Rect(1).width, 20);
    EXPECT_EQ(source.Rect(0).GetPosition(), QPoint(10, 10));
    // The picture shows the shape where it now is, highlighted.
    ASSERT_TRUE(WaitFor([&] {
        return Shown(chip) == Expected(chip, image.GetValue(), IMAGE_FIT_STRETCH, &source.GetShapes(), 1, true);
    }));
    group->SetShapeSource(nullptr);
    EXPECT_EQ(chip->cursor().shape(), Qt::ArrowCursor);
}

// A drag under way when a hook attaches another source ends unannounced: the
// release does not report the new source's shape as moved.
TEST_F(ImageGroup, ChangingTheSourceEndsADragUnannounced)
{
    FakeShapeSource first({new CShapeRectangle(10, 10, 20, 20)}, CToolRectangle::GetInstance());
    FakeShapeSource second({new CShapeRectangle(10, 10, 20, 20)}, CToolRectangle::GetInstance());
    auto group = ShowWithSource(first);
    CStaticNewDataMatrixImage* chip = group->GetChip();
    QTest::mousePress(chip, Qt::LeftButton, Qt::NoModifier, QPoint(15, 15));
    QTest::mouseMove(chip, QPoint(25, 25));
    ASSERT_EQ(first.Rect(0).GetPosition(), QPoint(20, 20));
    group->SetShapeSource(&second);
    QTest::mouseMove(chip, QPoint(35, 35));
    QTest::mouseRelease(chip, Qt::LeftButton, Qt::NoModifier, QPoint(35, 35));
    EXPECT_TRUE(first.raised.empty());
    EXPECT_TRUE(second.raised.empty());
    EXPECT_EQ(second.Rect(0).GetPosition(), QPoint(10, 10));
}

// While a new rectangle is drawn its outline shows over the picture; at the
// release it replaces the selected shape.
TEST_F(ImageGroup, DrawingARectangleShowsItsOutlineThenReplacesTheSelectedShape)
{
    FakeShapeSource source({new CShapeRectangle(5, 5, 10, 10), new CShapeRectangle(20, 5, 10, 10)},
                           CToolRectangle::GetInstance());
    auto group = ShowWithSource(source);
    CStaticNewDataMatrixImage* chip = group->GetChip();
    chip->SetSelectedShape(1);
    group->SetFocus();
    const QImage before = Expected(chip, image.GetValue(), 4, &source.GetShapes(), 1, true);
    ASSERT_TRUE(WaitFor([&] { return Shown(chip) == before; }));

    QTest::mousePress(chip, Qt::LeftButton, Qt::NoModifier, QPoint(40, 30));
    QTest::mouseMove(chip, QPoint(55, 40));
    QTest::mouseMove(chip, QPoint(70, 60));
    // The picture with the tool's highlighted outline from (40, 30) to (70, 60) over it.
    QImage drawing = before.copy();
    {
        QPainter painter(&drawing);
        const CShapeRectangle outline(40, 30, 30, 30);
        CToolRectangle::GetInstance()->DrawShape(painter, &outline, {0, 0}, 1.0f, 1.0f, true);
    }
    ASSERT_NE(drawing, before);
    EXPECT_TRUE(WaitFor([&] { return Shown(chip) == drawing; }));
    EXPECT_TRUE(source.raised.empty());

    QTest::mouseRelease(chip, Qt::LeftButton, Qt::NoModifier, QPoint(70, 60));
    ASSERT_EQ(source.raised.size(), 1u);
    EXPECT_EQ(source.raised[0].index, 1);
    EXPECT_EQ(source.Rect(1).x, 40);
    EXPECT_EQ(source.Rect(1).y, 30);
    EXPECT_EQ(source.Rect(1).width, 30);
    EXPECT_EQ(source.Rect(1).height, 30);
    EXPECT_EQ(source.Rect(0).x, 5);
    ASSERT_TRUE(WaitFor(
        [&] { return Shown(chip) == Expected(chip, image.GetValue(), 4, &source.GetShapes(), 1, true); }));
}

// Once the image is gone there is nothing to press on: its shapes stay as they are.
TEST_F(ImageGroup, NoEditingWhereNoImageIsShown)
{
    FakeShapeSource source({new CShapeRectangle(10, 10, 20, 20)}, CToolRectangle::GetInstance());
    auto group = ShowWithSource(source);
    CStaticNewDataMatrixImage* chip = group->GetChip();
    group->ShowValue(CVariantValue(), 0, 0);
    ASSERT_TRUE(WaitFor([&] { return chip->GetImageRect().isEmpty(); }));

    QTest::mousePress(chip, Qt::LeftButton, Qt::NoModifier, QPoint(15, 15));
    QTest::mouseMove(chip, QPoint(45, 45));
    QTest::mouseRelease(chip, Qt::LeftButton, Qt::NoModifier, QPoint(45, 45));
    EXPECT_EQ(chip->GetSelectedShape(), -1);
    EXPECT_EQ(source.Rect(0).GetPosition(), QPoint(10, 10));
    EXPECT_TRUE(source.raised.empty());
}

// Without a declaration the group takes images only; a declaration of any
// matrix (sub-kind 0) takes matrix data as well.
TEST_F(ImageGroup, AcceptsImagesOrWhatTheDeclarationAllows)
{
    CNewDataMatrixData data;
    data.GetValue() = cv::Mat(4, 4, CV_8UC1, cv::Scalar(7));
    auto bare = std::make_unique<CCtrlGroupNewDataMatrixImage>(&parent, &owner);
    EXPECT_EQ(bare->AcceptsData(&image), 1);
    EXPECT_EQ(bare->AcceptsData(&data), 0);
    EXPECT_EQ(bare->AcceptsData(nullptr), 0);
    {
        TreeDrag drag(TREE_NODE_DATA_ITEM, &data);
        const DragOutcome refused = DragAndDrop(bare->GetChip(), drag.Data());
        EXPECT_FALSE(refused.moveAccepted);
        EXPECT_EQ(bare->GetHeldItem(), nullptr);
    }
    {
        TreeDrag drag(TREE_NODE_IMAGE, &image);
        EXPECT_TRUE(DragAndDrop(bare->GetChip(), drag.Data()).dropAccepted);
        EXPECT_EQ(bare->GetHeldItem(), &image);
    }

    CParameterConfig anyMatrix = Declaration(NewDataKindMatrix, 0);
    auto group = Make(&anyMatrix);
    TreeDrag drag(TREE_NODE_DATA_ITEM, &data);
    EXPECT_TRUE(DragAndDrop(group->GetChip(), drag.Data()).dropAccepted);
    EXPECT_EQ(group->GetHeldItem(), &data);
    // Matrix data of 8 bits is a picture too.
    EXPECT_EQ(ChipText(group->GetChip()).itemText, true);
}

// Forms make the image group for code 21: an input form shows a 16-bit image
// as the prompt, a result form says it is not valid.
TEST_F(ImageGroup, FormsBuildTheImageGroupForCode21)
{
    RegisterDataCtrlGroupMakers();
    RecordingDialogService dialogs;
    std::unique_ptr<ICtrlGroupParameter> made(CreateCtrlGroup(CTRL_GROUP_IMAGE, &parent, &owner));
    EXPECT_NE(dynamic_cast<CCtrlGroupNewDataMatrixImage*>(made.get()), nullptr);
    made.reset();

    CNewDataMatrixImage deep;
    deep.GetValue() = cv::Mat(40, 40, CV_16UC1, cv::Scalar(40000));
    QWidget host;
    host.resize(900, 400);
    const auto declare = [](unsigned flags) {
        return ParameterConfigList{std::make_shared<CParameterConfig>(QStringLiteral("src"), flags, 0, 21, 2, 0,
                                                                      CTRL_GROUP_IMAGE, QString(), 0)};
    };
    struct Case
    {
        int tag;
        unsigned flags;
        int drops;
        QString text;
    };
    const Case cases[] = {
        {FORM_TAG_PARAMETERS, PARAMETER_FLAG_INPUT, 1, ImageChipPrompt},
        {FORM_TAG_RESULTS, PARAMETER_FLAG_RESULT, 0, ImageChipInvalidText},
    };
    for (const Case& c : cases) {
        auto* form = new CFormParametersCollect(c.tag, &host);
        form->setGeometry(0, 0, 450, 400);
        const ParameterConfigList configs = declare(c.flags);
        form->BuildGroups(configs, c.flags, 0, c.drops, nullptr);
        ASSERT_EQ(form->GetGroups().size(), 1u);
        auto* group = dynamic_cast<CCtrlGroupNewDataMatrixImage*>(form->GetGroups()[0]);
        ASSERT_NE(group, nullptr);
        group->ShowValue(Carrying(&deep), 0, 0);
        EXPECT_EQ(ChipText(group->GetChip()).text, c.text);
        form->ResetGroups();
        delete form;
    }
}

// Renders an input form with an image group holding a picture with two
// shapes, one selected, for a person to look at:
// Writes image_group.png into the folder IMAGISCOPIA_SCREENSHOT_DIR names.
TEST_F(ImageGroup, ScreenshotOnRequest)
{
    const QString folder = qEnvironmentVariable("IMAGISCOPIA_SCREENSHOT_DIR");
    if (folder.isEmpty())
        GTEST_SKIP() << "set IMAGISCOPIA_SCREENSHOT_DIR to a folder for the picture";
    const QString path = QDir(folder).filePath(QStringLiteral("image_group.png"));
    RegisterDataCtrlGroupMakers();

    // A landscape: a sky fading to the horizon, a sun, green hills.
    CNewDataMatrixImage picture;
    picture.SetName(QStringLiteral("landscape"));
    cv::Mat scene(300, 480, CV_8UC3);
    for (int y = 0; y < scene.rows; ++y) {
        for (int x = 0; x < scene.cols; ++x) {
            const double hill = 200 + 30 * std::sin(x / 60.0) + 15 * std::sin(x / 23.0);
            const double sun = std::hypot(x - 360.0, y - 80.0);
            cv::Vec3b& pixel = scene.at<cv::Vec3b>(y, x);
            if (y > hill)
                pixel = cv::Vec3b(40, static_cast<uchar>(150 - (y - hill) / 2), 60);
            else if (sun < 35)
                pixel = cv::Vec3b(80, 220, 255);
            else
                pixel = cv::Vec3b(255, static_cast<uchar>(180 + y / 5), static_cast<uchar>(120 + y / 3));
        }
    }
    picture.GetValue() = scene;
    FakeShapeSource source({new CShapeRectangle(310, 35, 100, 90), new CShapePoint(120, 215)},
                           CToolRectangle::GetInstance());

    QWidget host;
    host.resize(460, 420);
    auto* form = new CFormParametersCollect(FORM_TAG_PARAMETERS, &host);
    form->setGeometry(0, 0, 460, 420);
    const ParameterConfigList configs{std::make_shared<CParameterConfig>(
        QStringLiteral("src"), PARAMETER_FLAG_INPUT, 0, 21, 2, 0, CTRL_GROUP_IMAGE, QString(), 0)};
    form->BuildGroups(configs, PARAMETER_FLAG_INPUT, 0, 1, nullptr);
    auto* group = dynamic_cast<CCtrlGroupNewDataMatrixImage*>(form->GetGroups().at(0));
    ASSERT_NE(group, nullptr);
    group->ShowValue(Carrying(&picture), 1, 0);
    group->SetShapeSource(&source);
    group->GetChip()->SetSelectedShape(0);
    host.show();
    host.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
    group->SetFocus();
    EXPECT_TRUE(host.grab().save(path));
    group->SetShapeSource(nullptr);
    form->ResetGroups();
    delete form;
}

} // namespace
