/*
 * Tests CPropertiesWnd, the dock that shows a matrix item's eight properties in a read-only
 * two-column grid. ShowImageProperties fills values kept by PROP_ index, whatever order the rows
 * are shown in. Toolbar commands switch between creation and alphabetic order and expand the grid.
 * The helpers read the shown rows for order and GetPropertyValue for values, so each check can
 * look at one or the other. The pane is docked in a shown main window, so geometry, focus and font
 * checks run against real layout.
 */
#include "app/PropertiesWnd.h"
#include "controls/CtrlGroupParameter.h"
#include "data/NewData.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMainWindow>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <memory>

namespace {

const QStringList CreationOrder = {"Matrix Name", "File Path", "Rows", "Columns",
                                   "Channels",    "Dims",      "Depth", "Type"};
// The same eight names sorted; "File Path" comes before "Matrix Name".
const QStringList AlphabeticOrder = {"Channels",    "Columns", "Depth", "Dims",
                                     "File Path", "Matrix Name", "Rows", "Type"};

// Every shown row as "name=value", top to bottom.
QStringList ShownRows(const CPropertiesWnd& pane)
{
    QStringList rows;
    const QTreeWidget* grid = pane.GetGrid();
    // Reads top-level rows only. ShownNames cuts at the first '=', which works because no name
    // contains '='.
    for (int row = 0; row < grid->topLevelItemCount(); ++row)
        rows << grid->topLevelItem(row)->text(0) + '=' + grid->topLevelItem(row)->text(1);
    return rows;
}

QStringList ShownNames(const CPropertiesWnd& pane)
{
    QStringList names;
    for (const QString& row : ShownRows(pane))
        names << row.section('=', 0, 0);
    return names;
}

QStringList Values(const CPropertiesWnd& pane)
{
    QStringList values;
    // Reads by property index, so the result does not depend on the sort mode the grid is showing.
    for (int property = 0; property < PROP_COUNT; ++property)
        values << pane.GetPropertyValue(property);
    return values;
}

std::unique_ptr<CNewDataMatrixImage> MakeImage(const QString& name, const cv::Mat& pixels)
{
    // The caller owns the image, so ShowImageProperties is shown an item it does not own.
    auto image = std::make_unique<CNewDataMatrixImage>();
    image->SetName(name);
    image->SetValue(pixels);
    return image;
}

// The pane docked at the right of a main window, as the frame holds it.
class PropertiesPane : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The frame parents and deletes the pane; m_pPane is a plain non-owning pointer.
        m_pPane = new CPropertiesWnd(&m_frame);
        m_frame.addDockWidget(Qt::RightDockWidgetArea, m_pPane);
        m_frame.setCentralWidget(new QWidget(&m_frame));
        m_frame.resize(700, 400);
        // A 200-pixel dock in a 700-pixel window. Waiting for exposure makes row rectangles and
        // column widths real before tests read them.
        m_frame.resizeDocks({m_pPane}, {200}, Qt::Horizontal);
        m_frame.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_frame));
    }

    void Click(int command)
    {
        // Clicks the toolbar button for the action, as a user would. The ASSERT returns only from
        // this helper, not from the test.
        QWidget* button = m_pPane->GetToolBar()->widgetForAction(m_pPane->GetCommand(command));
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
    }

    QMainWindow m_frame;
    CPropertiesWnd* m_pPane = nullptr;
};

TEST_F(PropertiesPane, StartsWithTheEightEmptyPropertiesInCreationOrder)
{
    EXPECT_EQ(m_pPane->windowTitle(), QStringLiteral("Properties"));
    EXPECT_EQ(ShownNames(*m_pPane), CreationOrder);
    EXPECT_EQ(Values(*m_pPane), QStringList(PROP_COUNT, QString()));
    EXPECT_EQ(GetCtrlId(m_pPane->GetGrid()), CPropertiesWnd::GridCtrlId);
    EXPECT_TRUE(m_pPane->GetGrid()->isHeaderHidden());
    // Shown for reading only.
    EXPECT_FALSE(m_pPane->GetGrid()->topLevelItem(0)->flags() & Qt::ItemIsEditable);

    // 154 and 151 are shown with pictures; 152 and 153 exist hidden.
    for (int command : {ID_PROPERTIES_EXPAND_ALL, ID_PROPERTIES_SORT_ALPHABETIC}) {
        SCOPED_TRACE(command);
        QAction* action = m_pPane->GetCommand(command);
        ASSERT_NE(action, nullptr);
        EXPECT_TRUE(action->isVisible());
        EXPECT_FALSE(action->icon().isNull());
        EXPECT_TRUE(m_pPane->GetToolBar()->widgetForAction(action)->isVisible());
    }
    for (int command : {ID_PROPERTIES_152, ID_PROPERTIES_153}) {
        ASSERT_NE(m_pPane->GetCommand(command), nullptr);
        EXPECT_FALSE(m_pPane->GetCommand(command)->isVisible());
    }
    // An id the pane does not know gives nullptr rather than an action.
    EXPECT_EQ(m_pPane->GetCommand(999), nullptr);
}

TEST_F(PropertiesPane, ShowsTheNumbersAndDepthNameOfAMatrix)
{
    const int sizes3d[] = {2, 3, 4};
    struct Case
    {
        const char* what;
        cv::Mat matrix;
        QStringList rowsColumnsChannelsDimsDepthType;
    };
    // Type is OpenCV's code, depth plus 8 per extra channel: CV_32FC2 gives 5 + 8 = 13 and
    // CV_64FC(10) gives 6 + 72 = 78. A 3-D matrix reports rows and columns as -1. An empty matrix
    // reads 0, 0, 1 channel, 0 dims, CV_8U, type 0.
    const Case cases[] = {
        {"8-bit colour", cv::Mat::zeros(480, 640, CV_8UC3), {"480", "640", "3", "2", "CV_8U", "16"}},
        {"8-bit gray", cv::Mat::zeros(1, 7, CV_8UC1), {"1", "7", "1", "2", "CV_8U", "0"}},
        {"float pairs", cv::Mat::zeros(5, 3, CV_32FC2), {"5", "3", "2", "2", "CV_32F", "13"}},
        {"half float", cv::Mat::zeros(2, 2, CV_16FC1), {"2", "2", "1", "2", "CV_16F", "7"}},
        {"signed 8-bit", cv::Mat::zeros(2, 2, CV_8SC4), {"2", "2", "4", "2", "CV_8S", "25"}},
        {"double, many channels", cv::Mat::zeros(2, 2, CV_64FC(10)), {"2", "2", "10", "2", "CV_64F", "78"}},
        {"three dimensions", cv::Mat(3, sizes3d, CV_16UC1, cv::Scalar(0)), {"-1", "-1", "1", "3", "CV_16U", "2"}},
        {"empty", cv::Mat(), {"0", "0", "1", "0", "CV_8U", "0"}},
    };
    // Each case reuses the pane, so every call must overwrite all values left by the one before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto image = MakeImage(QStringLiteral("lena"), c.matrix);
        EXPECT_EQ(m_pPane->ShowImageProperties(image.get(), QStringLiteral("/home/u/pictures/lena.png")), 0);
        const QStringList expected =
            QStringList{QStringLiteral("lena"), QStringLiteral("/home/u/pictures/lena.png")} + c.rowsColumnsChannelsDimsDepthType;
        EXPECT_EQ(Values(*m_pPane), expected);
    }

    // Any matrix item, not only images; the shown rows carry the same values.
    CNewDataMatrixData data;
    data.SetName(QStringLiteral("weights"));
    data.SetValue(cv::Mat::zeros(4, 9, CV_32SC2));
    // The empty path shows as an empty value.
    m_pPane->ShowImageProperties(&data, QString());
    EXPECT_EQ(ShownRows(*m_pPane),
              (QStringList{"Matrix Name=weights", "File Path=", "Rows=4", "Columns=9", "Channels=2", "Dims=2",
                           "Depth=CV_32S", "Type=12"}));
}

TEST_F(PropertiesPane, NoImageItemEmptiesEveryValue)
{
    const auto image = MakeImage(QStringLiteral("a"), cv::Mat::zeros(3, 3, CV_8UC3));
    COpenCVData<cv::Point, NewDataKindPoint, 1> point;
    point.SetName(QStringLiteral("p"));
    // The pane is refilled before each try, so clearing is seen both for nullptr and for an item
    // that is not a matrix; both return 0.
    for (INewData* other : {static_cast<INewData*>(nullptr), static_cast<INewData*>(&point)}) {
        m_pPane->ShowImageProperties(image.get(), QStringLiteral("/tmp/a.png"));
        ASSERT_EQ(m_pPane->GetPropertyValue(PROP_CHANNELS), QStringLiteral("3"));
        EXPECT_EQ(m_pPane->ShowImageProperties(other, QStringLiteral("/tmp/b.png")), 0);
        EXPECT_EQ(Values(*m_pPane), QStringList(PROP_COUNT, QString()));
    }
}

TEST_F(PropertiesPane, SortButtonOrdersByNameAndBack)
{
    const auto image = MakeImage(QStringLiteral("img"), cv::Mat::zeros(2, 5, CV_8UC3));
    m_pPane->ShowImageProperties(image.get(), QStringLiteral("/p/img.png"));
    const QStringList creationRows = ShownRows(*m_pPane);
    m_pPane->GetGrid()->setCurrentItem(m_pPane->GetGrid()->topLevelItem(PROP_DEPTH));

    Click(ID_PROPERTIES_SORT_ALPHABETIC);
    EXPECT_TRUE(m_pPane->IsAlphabeticMode());
    EXPECT_TRUE(m_pPane->GetCommand(ID_PROPERTIES_SORT_ALPHABETIC)->isChecked());
    EXPECT_EQ(ShownNames(*m_pPane), AlphabeticOrder);
    // Values move with their names; the current property stays current.
    EXPECT_EQ(ShownRows(*m_pPane),
              (QStringList{"Channels=3", "Columns=5", "Depth=CV_8U", "Dims=2", "File Path=/p/img.png",
                           "Matrix Name=img", "Rows=2", "Type=16"}));
    EXPECT_EQ(m_pPane->GetGrid()->currentItem()->text(0), QStringLiteral("Depth"));

    // Values shown while sorted land on the right rows.
    const auto gray = MakeImage(QStringLiteral("gray"), cv::Mat::zeros(1, 1, CV_8UC1));
    // Shown while sorted, the gray item's values must land on the rows named for them.
    m_pPane->ShowImageProperties(gray.get(), QStringLiteral("/p/gray.png"));
    EXPECT_TRUE(ShownRows(*m_pPane).contains(QStringLiteral("Channels=1")));
    EXPECT_TRUE(ShownRows(*m_pPane).contains(QStringLiteral("Matrix Name=gray")));
    // The first image is shown again so the rows match creationRows after sorting is switched off.
    m_pPane->ShowImageProperties(image.get(), QStringLiteral("/p/img.png"));

    Click(ID_PROPERTIES_SORT_ALPHABETIC);
    EXPECT_FALSE(m_pPane->IsAlphabeticMode());
    EXPECT_FALSE(m_pPane->GetCommand(ID_PROPERTIES_SORT_ALPHABETIC)->isChecked());
    EXPECT_EQ(ShownRows(*m_pPane), creationRows);

    // Expand all changes neither order nor values, and stays available.
    Click(ID_PROPERTIES_EXPAND_ALL);
    EXPECT_EQ(ShownRows(*m_pPane), creationRows);
    EXPECT_TRUE(m_pPane->GetCommand(ID_PROPERTIES_EXPAND_ALL)->isEnabled());
}

TEST_F(PropertiesPane, ValuesTakeTheWidthLeftByTheNames)
{
    const QString path = QStringLiteral("/home/someone/pictures/holidays/2024/seaside/evening-at-the-harbour.png");
    const auto image = MakeImage(QStringLiteral("evening-at-the-harbour"), cv::Mat::zeros(2, 2, CV_8UC3));
    m_pPane->ShowImageProperties(image.get(), path);
    QApplication::processEvents();

    const QTreeWidget* grid = m_pPane->GetGrid();
    ASSERT_LE(m_pPane->width(), 260);
    // The name column must fit the longest name, the two columns must fill the viewport, and
    // values must get more than a third of it.
    const int names = grid->columnWidth(0);
    EXPECT_GE(names, grid->fontMetrics().horizontalAdvance(QStringLiteral("Matrix Name")));
    EXPECT_GE(names + grid->columnWidth(1), grid->viewport()->width());
    EXPECT_GT(grid->columnWidth(1), grid->viewport()->width() / 3);
    // Too long for the column: elided in the middle, the whole path in the tooltip.
    EXPECT_EQ(grid->textElideMode(), Qt::ElideMiddle);
    EXPECT_EQ(grid->topLevelItem(PROP_FILE_PATH)->toolTip(1), path);
}

TEST_F(PropertiesPane, DescriptionAreaNamesTheCurrentProperty)
{
    ASSERT_TRUE(m_pPane->GetDescription()->isVisible());
    QTreeWidget* grid = m_pPane->GetGrid();
    // A real click, so the current row changes the way the description area reacts to.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      grid->visualItemRect(grid->topLevelItem(PROP_FILE_PATH)).center());
    EXPECT_EQ(grid->currentItem(), grid->topLevelItem(PROP_FILE_PATH));
    EXPECT_TRUE(m_pPane->GetDescription()->text().contains(QStringLiteral("File Path")));
}

TEST_F(PropertiesPane, FocusGoesToTheGrid)
{
    // The window must be active for hasFocus to report true.
    m_frame.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&m_frame));
    m_pPane->setFocus();
    EXPECT_TRUE(m_pPane->GetGrid()->hasFocus());
}

TEST_F(PropertiesPane, FollowsTheApplicationFont)
{
    const QFont before = QApplication::font();
    QFont larger = before;
    larger.setPointSize(before.pointSize() + 5);
    QApplication::setFont(larger);
    // Sizes are read while the larger font is set, and the font is restored before any check, so a
    // failing check cannot leave the larger font to later tests.
    const int gridSize = m_pPane->GetGrid()->font().pointSize();
    const int descriptionSize = m_pPane->GetDescription()->font().pointSize();
    QApplication::setFont(before);
    EXPECT_EQ(gridSize, larger.pointSize());
    EXPECT_EQ(descriptionSize, larger.pointSize());
    EXPECT_EQ(m_pPane->GetGrid()->font().pointSize(), before.pointSize());
}

} // namespace
