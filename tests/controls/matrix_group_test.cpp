#include "controls/CtrlGroupMatrix.h"

#include "controls/CtrlGroupFactory.h"
#include "controls/CtrlGroupNumber.h"
#include "controls_fixture.h"
#include "data/MatrixCvsFile.h"
#include "data/MatrixData.h"
#include "data/SharedNames.h"
#include "support/FakeConfigManage.h"
#include "support/RecordingDialogService.h"
#include "support/TestData.h"

#include <QDir>
#include <QFile>
#include <QFont>
#include <QLabel>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <opencv2/imgcodecs.hpp>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>

namespace {

QString MatrixOption(const QString& key, const QString& value)
{
    return key + QLatin1Char('=') + value;
}

bool SameMatrix(const cv::Mat& a, const cv::Mat& b)
{
    return a.size() == b.size() && a.type() == b.type() && (a.empty() || cv::norm(a, b, cv::NORM_INF) == 0);
}

// Plays the user in the Matrix Config dialog: From XML with a path.
class XmlImportDialog : public IMatrixConfigDialog
{
public:
    explicit XmlImportDialog(const QString& path) : m_path(path) { SetMatrixConfigDialog(this); }
    ~XmlImportDialog() override { SetMatrixConfigDialog(nullptr); }
    int ShowMatrixConfig(SMatrixConfigValues& values) override
    {
        values.name = QStringLiteral("imported");
        values.fromXml = 1;
        values.xmlPath = m_path;
        return IDOK;
    }

private:
    QString m_path;
};

// What the matrix creator's "From XML" makes of a file.
cv::Mat ImportThroughCreator(const QString& path)
{
    XmlImportDialog dialog(path);
    CNewDataCreateMatrix creator;
    FakeConfigManage host;
    host.StartCreation(&creator);
    if (host.created.size() != 1)
        return cv::Mat(1, 1, CV_8UC(7));  // never equal to what the tests wrote
    std::unique_ptr<INewData> item(host.created[0]);
    return dynamic_cast<INewDataMatrix*>(item.get())->GetValue().clone();
}

class MatrixGroup : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        form.resize(430, 320);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    }

    // A group bound to a new item holding the matrix, laid out in the form.
    CCtrlGroupParameterMatrixEdit& Bind(const cv::Mat& matrix, const QString& options = QString(),
                                        const QString& name = QStringLiteral("m"))
    {
        item = std::make_unique<CNewDataMatrixData>();
        item->SetName(name);
        item->GetValue() = matrix;
        group = std::make_unique<CCtrlGroupParameterMatrixEdit>(&form, &owner);
        group->SetConfig(options);
        group->SetValue(ValueCarrying(item.get()));
        group->ApplyConfig();
        group->Layout(CLayoutRect(15, 10, 415, 310), GROUP_LAYOUT_STANDARD);
        group->Show();
        return *group;
    }
    CViewVarMatrix& Grid() { return *group->GetGrid(); }
    // Text of a data cell of the shown plane.
    QString Cell(int row, int column) { return Grid().GetCellText(row + 1, column + 1); }
    void Click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
    // Types a value into a data cell the way a user does: click, type, leave.
    void TypeInto(int row, int column, const QString& text)
    {
        const QPoint centre = Grid().GetCellRect(row + 1, column + 1).center();
        QTest::mouseClick(Grid().viewport(), Qt::LeftButton, Qt::NoModifier, centre);
        for (QChar ch : text) {
            QWidget* target = Grid().IsEditing() ? static_cast<QWidget*>(Grid().GetEditor()) : &Grid();
            QTest::keyClick(target, ch.toLatin1());
        }
    }
    QString Path(const QString& name) const { return folder.filePath(name); }
    void WriteFile(const QString& name, const QByteArray& bytes)
    {
        QFile file(Path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // The values of a ".cvs" file the group wrote, read into a DOUBLE plane.
    cv::Mat ReadCvs(const QString& name, int rows, int columns) const
    {
        CMatrixBlob plane;
        plane.m_nRows = rows;
        plane.m_nCols = columns;
        plane.m_nValueType = VARIANT_TYPE_DOUBLE;
        if (!plane.Allocate() || ReadMatrixPlaneCvs(Path(name), plane) != CVS_READ_DONE)
            return cv::Mat();
        cv::Mat values(rows, columns, CV_64F);
        std::memcpy(values.data, plane.m_pData, size_t(plane.m_nByteSize));
        return values;
    }
    cv::Mat PlaneValues(int channel)
    {
        const CMatrixBlob& plane = group->GetPlanes().at(channel);
        cv::Mat values(plane.m_nRows, plane.m_nCols, CV_64F);
        for (int r = 0; r < plane.m_nRows; ++r)
            for (int c = 0; c < plane.m_nCols; ++c)
                values.at<double>(r, c) = plane.GetAt(r, c).GetDouble();
        return values;
    }

    QTemporaryDir folder;
    RecordingDialogService dialogs;
    FakeForm form;
    FakeGroupParent owner;
    std::unique_ptr<CNewDataMatrixData> item;
    std::unique_ptr<CCtrlGroupParameterMatrixEdit> group;
};

// ------------------------------------------------------------------ planes

TEST_F(MatrixGroup, the_factory_makes_it_for_code_3)
{
    std::unique_ptr<ICtrlGroupParameter> made(CreateCtrlGroup(CTRL_GROUP_MATRIX, &form, &owner));
    EXPECT_NE(dynamic_cast<CCtrlGroupParameterMatrixEdit*>(made.get()), nullptr);
    EXPECT_EQ(made->GetControlCode(), CTRL_GROUP_MATRIX);
}

struct CellSizeCase
{
    int type;
    int valueType;
    int width;
    int height;
};

TEST_F(MatrixGroup, plane_type_and_cell_size_follow_the_depth)
{
    for (const CellSizeCase& c : {CellSizeCase{CV_8UC3, VARIANT_TYPE_BYTE, 30, 30},
                                  CellSizeCase{CV_16SC1, VARIANT_TYPE_INT, 50, 20},
                                  CellSizeCase{CV_32SC2, VARIANT_TYPE_INT, 50, 20},
                                  CellSizeCase{CV_32FC1, VARIANT_TYPE_FLOAT, 70, 20},
                                  CellSizeCase{CV_64FC1, VARIANT_TYPE_DOUBLE, 70, 20}}) {
        SCOPED_TRACE(c.type);
        // Small numbers, which the type's width shows whole.
        Bind(MakeTestImage(3, 4, c.type) / 32);
        EXPECT_EQ(group->GetElementType(), c.valueType);
        EXPECT_EQ(group->GetPlanes().size(), size_t(CV_MAT_CN(c.type)));
        EXPECT_EQ(group->GetPlanes()[0].m_nValueType, c.valueType);
        // Header row and column included.
        EXPECT_EQ(Grid().GetTotalSize(), QSize(5 * c.width + 1, 4 * c.height + 1));
    }
    // A given cell width stays whatever the type.
    Bind(MakeTestImage(3, 4, CV_8UC1), MatrixOption(MATRIX_SHOW_CELL_WIDTH, "44"));
    EXPECT_EQ(Grid().GetTotalSize(), QSize(5 * 44 + 1, 4 * 30 + 1));
}

// Every number shows whole: a column is as wide as the widest number of the
// matrix needs, never narrower than the width its type or its options give.
TEST_F(MatrixGroup, columns_are_wide_enough_for_the_widest_number)
{
    const struct
    {
        const char* what;
        cv::Mat matrix;
        QString options;
    } cases[] = {
        {"doubles", (cv::Mat_<double>(2, 2) << 255, -65535.5, 0.25, 3), QString()},
        {"ints", (cv::Mat_<int>(1, 3) << -2147483647, 7, 1000000), QString()},
        {"a scalar grid of a given width", (cv::Mat_<double>(4, 1) << 255, 1e6, 0, -3.5),
         MatrixOption(MATRIX_FOR_SCALAR, "1") + "," + MatrixOption(MATRIX_SHOW_MODE, "1") + "," +
             MatrixOption(MATRIX_SHOW_CELL_WIDTH, "70")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Bind(c.matrix, c.options);
        const QFontMetrics metrics(Grid().font());
        const int header = c.options.isEmpty() ? 1 : 0;
        for (int r = 0; r < c.matrix.rows; ++r)
            for (int col = 0; col < c.matrix.cols; ++col) {
                const QString text = Grid().GetCellText(r + header, col + header);
                EXPECT_GE(Grid().GetCellRect(r + header, col + header).width() - 8, metrics.horizontalAdvance(text))
                    << text.toStdString();
            }
        EXPECT_GE(Grid().GetCellRect(header, header).width(), c.options.isEmpty() ? 50 : 70);
    }

    // A number typed wider than the columns widens them; a scalar's grid,
    // sized by its cells, grows with them.
    for (const bool scalar : {false, true}) {
        SCOPED_TRACE(scalar ? "scalar grid" : "full grid");
        Bind(cv::Mat::zeros(4, 1, CV_64F),
             scalar ? MatrixOption(MATRIX_FOR_SCALAR, "1") + "," + MatrixOption(MATRIX_SHOW_MODE, "1") : QString());
        const int header = scalar ? 0 : 1;
        const int gridWidth = group->GetGridWidth();
        const QPoint cell = Grid().GetCellRect(header, header).center();
        QTest::mouseClick(Grid().viewport(), Qt::LeftButton, Qt::NoModifier, cell);
        for (QChar ch : QStringLiteral("-123456.25")) {
            QWidget* target = Grid().IsEditing() ? static_cast<QWidget*>(Grid().GetEditor()) : &Grid();
            QTest::keyClick(target, ch.toLatin1());
        }
        QTest::keyClick(Grid().GetEditor(), Qt::Key_Return);
        if (scalar)  // as the form does when the grid asks for more room
            group->Layout(CLayoutRect(15, 10, 415, 310), GROUP_LAYOUT_STANDARD);
        const QString text = Grid().GetCellText(header, header);
        EXPECT_EQ(text, QStringLiteral("-123456.250000"));
        EXPECT_GE(Grid().GetCellRect(header, header).width() - 8, QFontMetrics(Grid().font()).horizontalAdvance(text));
        if (scalar)
            EXPECT_GT(group->GetGridWidth(), gridWidth);
    }
}

TEST_F(MatrixGroup, channel_buttons_switch_planes_and_only_existing_channels_are_enabled)
{
    const cv::Mat matrix = MakeTestImage(3, 4, CV_8UC3);
    Bind(matrix);
    EXPECT_TRUE(group->GetChannelButton(0)->isChecked());
    EXPECT_EQ(group->GetCurrentChannel(), 0);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(group->GetChannelButton(k)->isEnabled(), k < 3) << k;
    EXPECT_EQ(Cell(2, 3), QString::number(matrix.at<cv::Vec3b>(2, 3)[0]));

    Click(group->GetChannelButton(1));
    EXPECT_EQ(group->GetCurrentChannel(), 1);
    EXPECT_EQ(Grid().GetData(), &group->GetPlanes()[1]);
    EXPECT_EQ(Cell(2, 3), QString::number(matrix.at<cv::Vec3b>(2, 3)[1]));
    EXPECT_FALSE(group->GetChannelButton(0)->isChecked());

    // ch4 is disabled: a click changes nothing.
    Click(group->GetChannelButton(3));
    EXPECT_EQ(group->GetCurrentChannel(), 1);
    EXPECT_TRUE(group->GetChannelButton(1)->isChecked());

    Click(group->GetChannelButton(2));
    EXPECT_EQ(Cell(0, 1), QString::number(matrix.at<cv::Vec3b>(0, 1)[2]));

    // The radios of another matrix group on the same form are a group of their own.
    CCtrlGroupParameterMatrixEdit other(&form, &owner);
    CNewDataMatrixData otherItem;
    otherItem.GetValue() = MakeTestImage(2, 2, CV_8UC2);
    other.SetValue(ValueCarrying(&otherItem));
    other.ApplyConfig();
    EXPECT_TRUE(other.GetChannelButton(0)->isChecked());
    EXPECT_TRUE(group->GetChannelButton(2)->isChecked());
}

TEST_F(MatrixGroup, edits_reach_the_item_when_the_value_is_collected)
{
    cv::Mat matrix = (cv::Mat_<cv::Vec2i>(2, 2) << cv::Vec2i(1, 2), cv::Vec2i(3, 4), cv::Vec2i(5, 6), cv::Vec2i(7, 8));
    Bind(matrix.clone(), QString(), QString());
    Click(group->GetChannelButton(1));
    TypeInto(1, 0, QStringLiteral("42"));
    EXPECT_EQ(item->GetValue().at<cv::Vec2i>(1, 0)[1], 6);  // not yet

    EXPECT_EQ(group->IsValid(), 1);  // commits the open edit
    CVariantValue value;
    group->GetValue(value, 0);
    EXPECT_EQ(value.GetObjectPointer(), item.get());
    EXPECT_EQ(item->GetValue().at<cv::Vec2i>(1, 0), cv::Vec2i(5, 42));
    EXPECT_EQ(item->GetValue().at<cv::Vec2i>(0, 0), cv::Vec2i(1, 2));

    // An unnamed item takes the caption as its name.
    group->SetConfig(MatrixOption(PARAMETER_TITLE_TEXT, "Matrix:"));
    group->ApplyConfig();
    group->GetValue(value, 0);
    EXPECT_EQ(item->GetName(), QStringLiteral("Matrix:"));
}

TEST_F(MatrixGroup, scalar_mode_shows_the_grid_alone_at_its_fixed_size)
{
    Bind(cv::Mat::zeros(4, 1, CV_64F), MatrixOption(MATRIX_FOR_SCALAR, "1") + "," + MatrixOption(MATRIX_SHOW_MODE, "1"));
    for (int k = 0; k < 4; ++k)
        EXPECT_FALSE(group->GetChannelButton(k)->isVisible());
    EXPECT_FALSE(group->GetToCvsButton()->isVisible());
    // No headers: one 70-wide column, four 20-high rows, and the frame around
    // them; no room for scroll bars in show mode 1.
    const int frame = 2 * Grid().frameWidth();
    EXPECT_EQ(group->GetGridWidth(), 71 + frame);
    EXPECT_EQ(group->GetGridHeight(), 81 + frame);
    const CLayoutRect used = group->Layout(CLayoutRect(15, 10, 415, 310), GROUP_LAYOUT_STANDARD);
    EXPECT_EQ(Grid().geometry(), QRect(15 + 125, 10, 76 + frame, 81 + frame));
    EXPECT_EQ(Grid().viewport()->size(), QSize(76, 81));
    EXPECT_EQ(used.top, 10 + 81 + frame);

    // Configured sizes win.
    Bind(cv::Mat::zeros(4, 1, CV_64F), MatrixOption(MATRIX_FOR_SCALAR, "1") + "," + MatrixOption(MATRIX_SHOW_SIZE_WIDTH, "120") +
                                           "," + MatrixOption(MATRIX_SHOW_SIZE_HEIGHT, "50"));
    EXPECT_EQ(group->GetGridWidth(), 120);
    EXPECT_EQ(group->GetGridHeight(), 50);
}

TEST_F(MatrixGroup, full_mode_layout_puts_radios_and_buttons_on_the_top_row)
{
    Bind(MakeTestImage(3, 4, CV_32FC2));
    const CLayoutRect used = group->Layout(CLayoutRect(15, 10, 715, 310), GROUP_LAYOUT_STANDARD);
    EXPECT_EQ(group->GetChannelButton(0)->geometry().topLeft(), QPoint(15, 10));
    EXPECT_EQ(group->GetFromCvsButton()->geometry(), QRect(715 - 66, 10, 66, 20));
    EXPECT_EQ(group->GetToXmlButton()->geometry(), QRect(715 - 279, 10, 66, 20));
    EXPECT_EQ(Grid().geometry(), QRect(15, 40, 705, 270));
    EXPECT_EQ(used, CLayoutRect(15, 310, 715, 310));
    EXPECT_FALSE(group->GetCaption()->isVisible());
}

// At every width a group is given, each channel choice and each button is
// whole, inside the group and clear of the others, so each can be clicked:
// where one row cannot hold them the buttons take a row of their own, and
// wrap where that is too narrow. The grid starts below them all.
TEST_F(MatrixGroup, channel_choices_and_buttons_never_cover_one_another)
{
    Bind(MakeTestImage(3, 4, CV_64FC3));
    for (int width = 260; width <= 700; width += 10) {
        SCOPED_TRACE(width);
        const CLayoutRect rect(15, 10, 15 + width, 310);
        group->Layout(rect, GROUP_LAYOUT_STANDARD);
        std::vector<QWidget*> controls{group->GetToXmlButton(), group->GetToImageButton(), group->GetToCvsButton(),
                                       group->GetFromCvsButton()};
        for (int k = 0; k < 4; ++k)
            controls.push_back(group->GetChannelButton(k));
        int lowest = rect.top;
        for (size_t i = 0; i < controls.size(); ++i) {
            const QRect placed = controls[i]->geometry();
            EXPECT_TRUE(rect.ToQRect().contains(placed)) << i;
            EXPECT_TRUE(controls[i]->isVisible()) << i;
            lowest = std::max(lowest, placed.bottom());
            for (size_t j = i + 1; j < controls.size(); ++j)
                EXPECT_FALSE(placed.intersects(controls[j]->geometry())) << i << " and " << j;
        }
        // A channel radio's label is whole in its place.
        for (int k = 0; k < 3; ++k)
            EXPECT_GE(group->GetChannelButton(k)->width(), group->GetChannelButton(k)->sizeHint().width());
        EXPECT_GT(Grid().geometry().top(), lowest);
        EXPECT_EQ(Grid().geometry().bottom(), rect.bottom - 1);
    }
}

// No data column is wider than the part of the grid that shows data, so
// scrolling by whole columns shows each one whole; the row headers keep the
// room their labels need, not the widest number's.
TEST_F(MatrixGroup, every_column_fits_the_data_area_beside_the_row_headers)
{
    cv::Mat matrix(3, 3, CV_64F, cv::Scalar(4));
    matrix.at<double>(1, 1) = 1e300;
    Bind(matrix);
    const int wanted = Grid().GetTotalSize().width();
    for (const int width : {200, 260, 300, 360}) {
        SCOPED_TRACE(width);
        group->Layout(CLayoutRect(15, 10, 15 + width, 310), GROUP_LAYOUT_STANDARD);
        QCoreApplication::processEvents();
        const int header = Grid().GetCellRect(0, 0).width();
        EXPECT_LE(header, 70);
        const int dataArea = Grid().viewport()->width() - header;
        for (int c = 1; c <= 3; ++c) {
            const int column = Grid().GetCellRect(1, c).width();
            EXPECT_LE(column, dataArea) << c;
            EXPECT_GE(column, std::min(dataArea, CViewVarMatrix::MaxFittedColumnWidth)) << c;
        }
    }
    // What the grid wants is what it would need were it wide enough.
    EXPECT_EQ(Grid().GetTotalSize().width(), wanted);
    EXPECT_EQ(wanted, 70 + 3 * CViewVarMatrix::MaxFittedColumnWidth + 1);
}

// Columns refitted to a new width place the view anew from its first
// visible column, which starts where the row headers end: an origin kept
// from the old widths drew a column under the headers and a blank data area.
TEST_F(MatrixGroup, after_a_resize_the_first_visible_column_starts_after_the_row_headers)
{
    cv::Mat matrix(3, 6, CV_64F, cv::Scalar(4));
    matrix.at<double>(1, 1) = 1e300;
    Bind(matrix);
    group->Layout(CLayoutRect(15, 10, 15 + 360, 310), GROUP_LAYOUT_STANDARD);
    QCoreApplication::processEvents();
    Grid().OnHScroll(SB_PAGERIGHT);
    Grid().OnHScroll(SB_PAGERIGHT);
    Grid().OnHScroll(SB_PAGERIGHT);
    ASSERT_GT(Grid().GetFirstVisibleColumn(), 1);
    for (const int width : {300, 200, 700}) {
        SCOPED_TRACE(width);
        group->Layout(CLayoutRect(15, 10, 15 + width, 310), GROUP_LAYOUT_STANDARD);
        QCoreApplication::processEvents();
        const int first = Grid().GetFirstVisibleColumn();
        EXPECT_EQ(Grid().GetCellRect(1, first).left() - Grid().GetOriginX(), Grid().GetCellRect(1, 0).width());
        EXPECT_EQ(Grid().horizontalScrollBar()->value(), Grid().GetOriginX());
    }
}

// A cell edit the cells cannot take keeps the group from being collected:
// the reason names the cell as the headers and channel choices label it,
// and the cell is brought wholly into view to be put right.
TEST_F(MatrixGroup, a_refused_cell_is_named_and_brought_into_view)
{
    Bind(cv::Mat::zeros(2, 12, CV_64FC2));
    Click(group->GetChannelButton(1));
    TypeInto(1, 2, QStringLiteral("2e"));
    ASSERT_TRUE(Grid().IsEditing());
    Grid().OnHScroll(SB_PAGERIGHT);
    Grid().OnHScroll(SB_PAGERIGHT);
    ASSERT_GT(Grid().GetFirstVisibleColumn(), 3);

    EXPECT_EQ(group->IsValid(), 0);
    EXPECT_EQ(group->GetInvalidText(),
              QStringLiteral("the cell at row1, col2 of ch2: \"2e\" is not a number: an exponent needs digits, as in 1e-5."));
    EXPECT_TRUE(Grid().viewport()->rect().contains(Grid().GetEditor()->geometry()));
    EXPECT_TRUE(Grid().GetEditor()->isVisible());

    // One channel: the cell alone.
    Bind(cv::Mat::zeros(2, 2, CV_32S));
    TypeInto(0, 1, QStringLiteral("3,"));
    EXPECT_EQ(group->IsValid(), 0);
    EXPECT_TRUE(group->GetInvalidText().startsWith(QStringLiteral("the cell at row0, col1: \"3,\" ")))
        << group->GetInvalidText().toStdString();
}

// Choosing another channel ends the cell's edit first: a valid text is
// written into its own channel; a refused one keeps its editor, its note and
// its channel, so that Ok names it. No editor goes over to another channel.
TEST_F(MatrixGroup, another_channel_chosen_ends_the_cells_edit_in_its_own_channel)
{
    struct Case
    {
        const char* typed;
        int type;
    };
    // 8-bit cells refuse what they cannot hold rather than keep its low 8 bits.
    for (const Case& c : {Case{"2e", CV_64FC3}, Case{"1e999", CV_64FC3}, Case{"300", CV_8UC3},
                          Case{"256", CV_8UC3}, Case{"-1", CV_8UC3}}) {
        const char* typed = c.typed;
        SCOPED_TRACE(typed);
        Bind(cv::Mat::zeros(2, 3, c.type));
        TypeInto(1, 2, QString::fromLatin1(typed));
        ASSERT_TRUE(Grid().IsEditing());
        Click(group->GetChannelButton(1));
        EXPECT_EQ(group->GetCurrentChannel(), 0);
        EXPECT_TRUE(group->GetChannelButton(0)->isChecked());
        EXPECT_FALSE(group->GetChannelButton(1)->isChecked());
        EXPECT_EQ(Grid().GetData(), &group->GetPlanes()[0]);
        ASSERT_TRUE(Grid().IsEditing());
        EXPECT_EQ(Grid().GetEditor()->text(), QString::fromLatin1(typed));
        ASSERT_NE(Grid().GetEditRefusalNote(), nullptr);
        EXPECT_TRUE(Grid().GetEditRefusalNote()->isVisible());
        EXPECT_EQ(group->IsValid(), 0);
        EXPECT_TRUE(group->GetInvalidText().startsWith(
            QStringLiteral("the cell at row1, col2 of ch1: \"%1\" ").arg(QString::fromLatin1(typed))))
            << group->GetInvalidText().toStdString();
        // Collected anyway, the value holds nothing of the refused text.
        CVariantValue value;
        group->GetValue(value, 0);
        EXPECT_EQ(cv::countNonZero(item->GetValue().reshape(1)), 0);
    }

    // The edges of 8-bit cells go in.
    Bind(cv::Mat::zeros(2, 3, CV_8UC3));
    TypeInto(1, 2, QStringLiteral("255"));
    Click(group->GetChannelButton(1));
    TypeInto(0, 0, QStringLiteral("0"));
    EXPECT_EQ(group->IsValid(), 1);
    EXPECT_EQ(PlaneValues(0).at<double>(1, 2), 255.0);

    // A number the cells take is written at the switch, in the channel it was typed in.
    Bind(cv::Mat::zeros(2, 3, CV_64FC3));
    TypeInto(1, 2, QStringLiteral("7"));
    Click(group->GetChannelButton(1));
    EXPECT_EQ(group->GetCurrentChannel(), 1);
    EXPECT_FALSE(Grid().IsEditing());
    EXPECT_EQ(PlaneValues(0).at<double>(1, 2), 7.0);
    EXPECT_EQ(PlaneValues(1).at<double>(1, 2), 0.0);
    EXPECT_EQ(group->IsValid(), 1);
}

TEST_F(MatrixGroup, channel_radios_leave_room_after_their_labels_in_the_font_drawn)
{
    // The form's font as a dialog gives it; a larger one must widen the row, not squeeze it.
    for (const int points : {8, 9, 14}) {
        SCOPED_TRACE(points);
        QFont font = form.font();
        font.setPointSize(points);
        form.setFont(font);
        Bind(MakeTestImage(3, 4, CV_32FC2));
        for (int k = 0; k < 4; ++k) {
            const CGroupRadioButton* radio = group->GetChannelButton(k);
            EXPECT_EQ(radio->font().pointSize(), points);
            EXPECT_EQ(radio->y(), 10);
            EXPECT_GE(radio->width(), radio->sizeHint().width());
            EXPECT_GE(radio->width(), 40);
            if (k < 3) {
                // The next indicator starts clear of this label.
                EXPECT_GE(group->GetChannelButton(k + 1)->x() - (radio->x() + radio->sizeHint().width()), 4);
            }
        }
    }
}

// --------------------------------------------------------------- .cvs files

TEST_F(MatrixGroup, to_cvs_proposes_the_channel_name_and_writes_the_shown_plane)
{
    const cv::Mat matrix = (cv::Mat_<cv::Vec2d>(2, 3) << cv::Vec2d(1, -1), cv::Vec2d(1, 0.5), cv::Vec2d(1, 2),
                            cv::Vec2d(1, 3), cv::Vec2d(1, 4), cv::Vec2d(1, 1e6));
    Bind(matrix, QString(), QStringLiteral("weights"));
    dialogs.QueuePath(Path("first"));  // no extension: the default one is added
    Click(group->GetToCvsButton());
    ASSERT_EQ(dialogs.fileDialogs().size(), 1u);
    EXPECT_EQ(dialogs.fileDialogs()[0].kind, RecordingDialogService::DialogKind::Save);
    EXPECT_EQ(dialogs.fileDialogs()[0].filter, QStringLiteral("cvs file(*.cvs)|*.cvs||"));
    EXPECT_EQ(dialogs.fileDialogs()[0].initial, QDir::currentPath() + QStringLiteral("/weights_ch0"));
    EXPECT_TRUE(SameMatrix(ReadCvs("first.cvs", 2, 3), cv::Mat::ones(2, 3, CV_64F)));

    // The second plane, with an edit not yet collected.
    Click(group->GetChannelButton(1));
    TypeInto(0, 0, QStringLiteral("7"));
    dialogs.QueuePath(Path("second.cvs"));
    Click(group->GetToCvsButton());
    EXPECT_EQ(dialogs.fileDialogs()[1].initial, QDir::currentPath() + QStringLiteral("/weights_ch1"));
    EXPECT_TRUE(SameMatrix(ReadCvs("second.cvs", 2, 3), (cv::Mat_<double>(2, 3) << 7, 0.5, 2, 3, 4, 1e6)));
    EXPECT_TRUE(dialogs.messages().empty());

    // Cancel writes nothing; a folder that does not exist is reported.
    dialogs.QueueCancel();
    Click(group->GetToCvsButton());
    dialogs.QueuePath(Path("missing/third.cvs"));
    Click(group->GetToCvsButton());
    EXPECT_EQ(dialogs.messageTexts(), QStringList({"Create CVS file failed!"}));
    EXPECT_FALSE(QFile::exists(Path("missing/third.cvs")));
}

TEST_F(MatrixGroup, an_int_plane_written_and_read_back_through_cvs_is_unchanged)
{
    const cv::Mat matrix = MakeTestImage(5, 7, CV_32SC1);
    Bind(matrix.clone());
    dialogs.QueuePath(Path("plane.cvs"));
    Click(group->GetToCvsButton());
    Bind(cv::Mat::zeros(5, 7, CV_32SC1));
    dialogs.QueuePath(Path("plane.cvs"));
    Click(group->GetFromCvsButton());
    EXPECT_EQ(dialogs.fileDialogs().back().kind, RecordingDialogService::DialogKind::Open);
    EXPECT_EQ(dialogs.fileDialogs().back().filter, QStringLiteral("cvs file(*.cvs)|*.cvs||"));
    EXPECT_EQ(dialogs.fileDialogs().back().initial, QString());
    EXPECT_TRUE(dialogs.messages().empty());
    cv::Mat expected;
    matrix.convertTo(expected, CV_64F);
    EXPECT_TRUE(SameMatrix(PlaneValues(0), expected));
    EXPECT_EQ(Cell(4, 6), QString::number(matrix.at<int>(4, 6)));
    // The item gets them when the value is collected.
    CVariantValue value;
    group->GetValue(value, 0);
    EXPECT_TRUE(SameMatrix(item->GetValue(), matrix));
}

TEST_F(MatrixGroup, a_bad_cvs_file_is_reported_with_its_reason_and_changes_nothing)
{
    Bind(cv::Mat::ones(2, 3, CV_64FC1) * 5);
    WriteFile(QStringLiteral("bad.cvs"), "1,2,3\n4,abc,6\n");
    dialogs.QueuePath(Path("bad.cvs"));
    Click(group->GetFromCvsButton());
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].text,
              QStringLiteral("Read CVS file:\n\t%1 \n\tfailed!\n\tline 2, value 2: \"abc\" is not a number.")
                  .arg(Path("bad.cvs")));
    EXPECT_EQ(dialogs.messages()[0].type, MB_ICONWARNING);
    // Not even the valid first line went in.
    EXPECT_TRUE(SameMatrix(PlaneValues(0), cv::Mat::ones(2, 3, CV_64F) * 5));

    // A number the cells cannot hold is refused the same way, not kept as its low 8 bits.
    dialogs.clear();
    Bind(cv::Mat(2, 3, CV_8UC3, cv::Scalar::all(5)));
    WriteFile(QStringLiteral("wide.cvs"), "5,300\n");
    dialogs.QueuePath(Path("wide.cvs"));
    Click(group->GetFromCvsButton());
    EXPECT_EQ(dialogs.messageTexts(),
              QStringList({QStringLiteral("Read CVS file:\n\t%1 \n\tfailed!\n\tline 1, value 2: \"300\" is out of range: "
                                          "8-bit cells hold whole numbers from 0 to 255.")
                               .arg(Path("wide.cvs"))}));
    EXPECT_TRUE(SameMatrix(PlaneValues(0), cv::Mat::ones(2, 3, CV_64F) * 5));

    dialogs.clear();
    dialogs.QueuePath(Path("absent.cvs"));
    Click(group->GetFromCvsButton());
    EXPECT_EQ(dialogs.messageTexts(), QStringList({"Open CVS file failed!"}));

    // Cancel does nothing.
    dialogs.clear();
    dialogs.QueueCancel();
    Click(group->GetFromCvsButton());
    EXPECT_TRUE(dialogs.messages().empty());
}

// --------------------------------------------------------- XML and images

TEST_F(MatrixGroup, to_xml_writes_what_the_matrix_creator_imports)
{
    const cv::Mat matrix = MakeTestImage(3, 4, CV_32FC2);
    Bind(matrix.clone(), QString(), QStringLiteral("cam"));
    dialogs.QueuePath(Path("cam"));
    Click(group->GetToXmlButton());
    ASSERT_EQ(dialogs.fileDialogs().size(), 1u);
    EXPECT_EQ(dialogs.fileDialogs()[0].filter, QStringLiteral("xml file(*.xml)|*.xml||"));
    EXPECT_EQ(dialogs.fileDialogs()[0].initial, QDir::currentPath() + QStringLiteral("/cam"));
    EXPECT_TRUE(dialogs.messages().empty());
    EXPECT_TRUE(SameMatrix(ImportThroughCreator(Path("cam.xml")), matrix));

    // Cell edits shown in the grid are exported; the item keeps its matrix until collected.
    Click(group->GetChannelButton(1));
    TypeInto(2, 3, QStringLiteral("-8.5"));
    dialogs.QueuePath(Path("edited.xml"));
    Click(group->GetToXmlButton());
    cv::Mat expected = matrix.clone();
    expected.at<cv::Vec2f>(2, 3)[1] = -8.5f;
    EXPECT_TRUE(SameMatrix(ImportThroughCreator(Path("edited.xml")), expected));
    EXPECT_TRUE(SameMatrix(item->GetValue(), matrix));
}

TEST_F(MatrixGroup, to_xml_failures_are_reported_and_leave_no_file)
{
    Bind(MakeTestImage(2, 2, CV_8UC1));
    dialogs.QueuePath(Path("missing/m.xml"));
    Click(group->GetToXmlButton());
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].text,
              QStringLiteral("Save matrix xml file:\n\t%1 \n\tfailed!").arg(Path("missing/m.xml")));
    EXPECT_EQ(dialogs.messages()[0].type, MB_ICONWARNING);
    EXPECT_FALSE(QFile::exists(Path("missing/m.xml")));
}

TEST_F(MatrixGroup, to_image_writes_a_readable_file)
{
    const cv::Mat matrix = MakeTestImage(3, 4, CV_8UC3);
    Bind(matrix.clone(), QString(), QStringLiteral("picture"));
    dialogs.QueuePath(Path("picture.png"));
    Click(group->GetToImageButton());
    ASSERT_EQ(dialogs.fileDialogs().size(), 1u);
    EXPECT_EQ(dialogs.fileDialogs()[0].filter, ImageFileFilter);
    EXPECT_EQ(dialogs.fileDialogs()[0].initial, QDir::currentPath() + QStringLiteral("/picture"));
    EXPECT_TRUE(dialogs.messages().empty());
    EXPECT_TRUE(SameMatrix(cv::imread(Path("picture.png").toStdString(), cv::IMREAD_UNCHANGED), matrix));

    // Without an extension the default one (jpg) is added.
    dialogs.QueuePath(Path("plain"));
    Click(group->GetToImageButton());
    EXPECT_EQ(cv::imread(Path("plain.jpg").toStdString()).size(), cv::Size(4, 3));
}

TEST_F(MatrixGroup, to_image_failures_are_reported)
{
    struct Case
    {
        const char* what;
        int type;
        const char* file;
    };
    for (const Case& c : {Case{"unknown extension", CV_8UC3, "x.abc"}, Case{"missing folder", CV_8UC3, "no/x.png"},
                          Case{"two channels as jpeg", CV_8UC2, "x.jpg"}}) {
        SCOPED_TRACE(c.what);
        dialogs.clear();
        Bind(MakeTestImage(3, 4, c.type));
        const QString path = Path(QString::fromLatin1(c.file));
        dialogs.QueuePath(path);
        Click(group->GetToImageButton());
        EXPECT_EQ(dialogs.messageTexts(), QStringList({QStringLiteral("save image file:\n\t%1 \tfailed!").arg(path)}));
        EXPECT_FALSE(QFile::exists(path));
    }
}

// ------------------------------------------------------------ notifications

TEST_F(MatrixGroup, a_change_of_the_shown_item_rebuilds_the_planes)
{
    Bind(cv::Mat::zeros(2, 2, CV_8UC1));
    CNewDataMatrixData source;
    source.GetValue() = MakeTestImage(3, 5, CV_16UC2);
    group->OnNewDataChanged(NewDataEventChanged, &source);
    EXPECT_TRUE(SameMatrix(item->GetValue(), source.GetValue()));
    EXPECT_NE(item->GetValue().data, source.GetValue().data);
    EXPECT_EQ(group->GetRows(), 3);
    EXPECT_EQ(group->GetColumns(), 5);
    EXPECT_EQ(group->GetChannels(), 2);
    EXPECT_TRUE(group->GetChannelButton(1)->isEnabled());
    EXPECT_EQ(Cell(2, 4), QString::number(source.GetValue().at<cv::Vec2w>(2, 4)[0]));
}

TEST_F(MatrixGroup, a_deleted_shape_removes_its_row)
{
    Bind((cv::Mat_<int>(4, 2) << 0, 1, 10, 11, 20, 21, 30, 31));
    group->OnShapeChanged(nullptr, nullptr, 2, 3, nullptr);
    EXPECT_TRUE(SameMatrix(PlaneValues(0), (cv::Mat_<double>(4, 2) << 0, 1, 10, 11, 30, 31, 0, 0)));
    EXPECT_EQ(Grid().GetAnchorRow(), 3);  // the row stays selected
}

} // namespace
