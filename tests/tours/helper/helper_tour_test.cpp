// A person at the running workbench with an image open: rectangles held in a
// matrix shown on the image's window, one dragged there and another edited in
// the grid, the function left; then a sticker merged onto the picture at a
// point dragged on its window. The real main frame, tree, function-call
// dialog and image windows are driven as a person drives them.
// IMAGISCOPIA_SCREENSHOT_DIR, when set, names the folder that receives what
// the person sees at each step.

#include "app/OutputWnd.h"
#include "app/RunningInfoList.h"
#include "controls/CtrlGroupMatrix.h"
#include "controls/ViewVarMatrix.h"
#include "data/ArrayData.h"
#include "data/MatrixData.h"
#include "datacontrols/CtrlGroupNewDataCompose.h"
#include "datacontrols/CtrlGroupNewDataPoly.h"
#include "dialogs/DlgParametersCollect.h"
#include "tours/TourSupport.h"

#include <QCheckBox>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <vector>

namespace {

const QString HelperGroup = QStringLiteral("Help functions");
const QString AppsGroup = QStringLiteral("Apps");

// A grey 200 x 150 picture with a blue and a red patch, and a green sticker
// of 30 x 20 with a white bar.
cv::Mat MakeScene()
{
    cv::Mat scene(150, 200, CV_8UC3, cv::Scalar::all(90));
    cv::rectangle(scene, cv::Rect(20, 30, 60, 40), cv::Scalar(200, 60, 0), cv::FILLED);
    cv::rectangle(scene, cv::Rect(120, 50, 40, 60), cv::Scalar(0, 40, 210), cv::FILLED);
    return scene;
}
cv::Mat MakeSticker()
{
    cv::Mat sticker(20, 30, CV_8UC3, cv::Scalar(40, 200, 40));
    cv::rectangle(sticker, cv::Rect(0, 8, 30, 4), cv::Scalar::all(255), cv::FILLED);
    return sticker;
}

std::vector<cv::Point> PointsOf(CPixmorantDoc& document)
{
    std::vector<cv::Point> points;
    for (IShape* shape : document.GetShapes())
        if (const auto* point = dynamic_cast<const CShapePoint*>(shape))
            points.emplace_back(point->x, point->y);
    return points;
}

class HelperTour : public TourTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(TourTest::SetUp());
        // The workspace saved earlier: two boxes as rows of a matrix, and a point.
        ASSERT_NO_FATAL_FAILURE(
            WriteStore("matrix_data.dat", "0\tboxes\t2\t4\t1\t1\t0\t20\t30\t60\t40\t120\t50\t40\t60\r\n"));
        ASSERT_NO_FATAL_FAILURE(WriteStore("point_data.dat", "0\tcorner\t10\t15\r\n"));
        ASSERT_NO_FATAL_FAILURE(ShowFrame(true));
        for (const char* name : {"boxes", "corner"})
            ASSERT_NE(pane->FindNewDataByName(QString::fromLatin1(name)), nullptr) << name;
        scenePath = folder.filePath(QStringLiteral("scene.png"));
        stickerPath = folder.filePath(QStringLiteral("sticker.png"));
        ASSERT_TRUE(cv::imwrite(scenePath.toStdString(), MakeScene()));
        ASSERT_TRUE(cv::imwrite(stickerPath.toStdString(), MakeSticker()));
    }

    static void Shot(QWidget* widget, const QString& name)
    {
        SaveScreenshot(widget, QStringLiteral("helper_%1.png").arg(name));
    }

    QString scenePath, stickerPath;
};

TEST_F(HelperTour, RectanglesInAMatrixAreEditedOnTheImageAndInTheGrid)
{
    // Nothing went wrong at start-up, the applications' missing listings included.
    for (int row = 0; row < frame->GetOutputPane()->GetList()->model()->rowCount(); ++row)
        EXPECT_NE(frame->GetOutputPane()->GetList()->GetRecord(row)->m_nInfoType, RUNNING_INFO_ERROR)
            << frame->GetOutputPane()->GetList()->GetRecord(row)->m_strContent.toStdString();

    CPixmorantDoc* scene = OpenImage(scenePath);
    ASSERT_NE(scene, nullptr);
    ASSERT_NE(ShowFunction(HelperGroup, QStringLiteral("RectanglesInImage")), nullptr);
    ASSERT_TRUE(Drag(QStringLiteral("scene"), Input("image")));
    ASSERT_TRUE(Drag(QStringLiteral("boxes"), Parameter("rectangle_container")));

    // The boxes stand on the image's window, and on the image chip.
    EXPECT_EQ(RectanglesOf(*scene), (std::vector<cv::Rect>{{20, 30, 60, 40}, {120, 50, 40, 60}}));
    EXPECT_EQ(scene->GetToolType(), IMAGE_TOOL_RECTANGLE);
    auto* image = dynamic_cast<CCtrlGroupNewDataMatrixImage*>(Input("image"));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetChip()->GetShapeSource(), scene);
    Shot(frame.get(), QStringLiteral("rectangles_shown"));

    // The blue box dragged 25 right and 15 down: its grid row follows.
    DragOnWindow(*scene, {40, 40}, {65, 55});
    EXPECT_EQ(RectanglesOf(*scene).front(), cv::Rect(45, 45, 60, 40));
    auto* container = dynamic_cast<CCtrlGroupNewDataPolySingleMatrixData*>(Parameter("rectangle_container"));
    ASSERT_NE(container, nullptr);
    CViewVarMatrix* grid = container->GetMatrixEdit()->GetGrid();
    const auto cell = [grid](int row, int column) {
        return grid->GetCellText(grid->GetHeaderRows() + row, grid->GetHeaderColumns() + column);
    };
    EXPECT_EQ(QStringList({cell(0, 0), cell(0, 1), cell(0, 2), cell(0, 3)}), QStringList({"45", "45", "60", "40"}));

    // The red box's x typed into its row: the box moves on the window.
    const QRect xCell = grid->GetCellRect(grid->GetHeaderRows() + 1, grid->GetHeaderColumns());
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, xCell.center());
    for (const char ch : {'1', '3', '0'})
        QTest::keyClick(grid->IsEditing() ? static_cast<QWidget*>(grid->GetEditor()) : grid, ch);
    // A click on the next cell writes the edit.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier,
                      grid->GetCellRect(grid->GetHeaderRows() + 1, grid->GetHeaderColumns() + 1).center());
    EXPECT_EQ(cell(1, 0), QStringLiteral("130"));
    EXPECT_EQ(RectanglesOf(*scene).back(), cv::Rect(130, 50, 40, 60));
    Shot(frame.get(), QStringLiteral("rectangles_moved"));

    Run();
    const cv::Mat expected = (cv::Mat_<int>(2, 4) << 45, 45, 60, 40, 130, 50, 40, 60);
    const cv::Mat result = MatrixOf(Result("rectangles_in_image"));
    EXPECT_TRUE(result.size() == expected.size() && result.type() == CV_32S && cv::norm(result, expected, cv::NORM_INF) == 0)
        << result;
    Shot(dialog, QStringLiteral("rectangles_result"));

    // Another function: the boxes leave the window.
    ASSERT_NE(ShowFunction(HelperGroup, QStringLiteral("ReverseMask")), nullptr);
    EXPECT_TRUE(scene->GetShapes().empty());
    EXPECT_EQ(scene->GetToolType(), IMAGE_TOOL_NONE);
    Shot(frame.get(), QStringLiteral("rectangles_left"));
}

TEST_F(HelperTour, AStickerIsMergedWhereThePointIsDraggedOnThePicture)
{
    CPixmorantDoc* scene = OpenImage(scenePath);
    ASSERT_NE(scene, nullptr);
    ASSERT_NE(OpenImage(stickerPath), nullptr);
    ASSERT_NE(ShowFunction(AppsGroup, QStringLiteral("mergeimages")), nullptr);
    // The application's own function, then the two static backgrounds the
    // background-subtraction group shares with it.
    ASSERT_EQ(dialog->GetFunctionCombo()->count(), 3);
    EXPECT_EQ(dialog->GetFunctionCombo()->itemText(1), QStringLiteral("GetStaticBGImage"));
    EXPECT_EQ(dialog->GetFunctionCombo()->itemText(2), QStringLiteral("GetStaticBGImage3"));
    ASSERT_TRUE(Drag(QStringLiteral("sticker"), Input("fg_img")));
    ASSERT_TRUE(Drag(QStringLiteral("corner"), Parameter("pos")));
    ASSERT_TRUE(Drag(QStringLiteral("scene"), Input("bg_img")));

    // The position stands as a point on the picture's window.
    EXPECT_EQ(PointsOf(*scene), std::vector<cv::Point>{cv::Point(10, 15)});
    EXPECT_EQ(scene->GetToolType(), IMAGE_TOOL_POINT);
    Shot(frame.get(), QStringLiteral("merge_point_shown"));

    // The point dragged onto the red patch: the position's fields follow.
    DragOnWindow(*scene, {10, 15}, {130, 70});
    EXPECT_EQ(PointsOf(*scene), std::vector<cv::Point>{cv::Point(130, 70)});
    auto* position = dynamic_cast<CCtrlGroupNewDataComposePoint*>(Parameter("pos"));
    ASSERT_NE(position, nullptr);
    CVariantValue value;
    position->GetValue(value, 0);
    auto* point = dynamic_cast<CNewDataPoint2i*>(value.GetObjectPointer());
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(point->GetValue(), cv::Point(130, 70));

    Run();
    cv::Mat expected = MakeScene();
    MakeSticker().copyTo(expected(cv::Rect(130, 70, 30, 20)));
    const cv::Mat merged = MatrixOf(Result("image_merged"));
    ASSERT_EQ(merged.size(), expected.size());
    EXPECT_EQ(cv::norm(merged, expected, cv::NORM_INF), 0);
    Shot(frame.get(), QStringLiteral("merge_point_dragged"));
    Shot(dialog, QStringLiteral("merge_result"));

    ASSERT_NE(ShowFunction(HelperGroup, QStringLiteral("ReverseMask")), nullptr);
    EXPECT_TRUE(scene->GetShapes().empty());
}

TEST_F(HelperTour, ThreeBoxesMergedIntoAnArrayAreSplitIntoATreeGroup)
{
    // The boxes three times over, kept as an array item through "save...".
    ASSERT_NE(ShowFunction(HelperGroup, QStringLiteral("MergeIntoArray")), nullptr);
    for (const char* matrix : {"matrix1", "matrix2", "matrix3"})
        ASSERT_TRUE(Drag(QStringLiteral("boxes"), Parameter(matrix)));
    Run();
    ICtrlGroupParameter* merged = Result("new_merged_array");
    auto* array = Held<CNewDataArray>(merged);
    ASSERT_NE(array, nullptr);
    ASSERT_EQ(array->GetMatrixCount(), 3);
    Shot(dialog, QStringLiteral("merge_into_array"));
    Click(merged->GetSaveButton());
    CDlgParametersCollect* parameters = frame->GetParametersDialog();
    ASSERT_TRUE(parameters->isVisible()) << dialogs.messageTexts().join(u'|').toStdString();
    Click(parameters->GetOkButton());
    auto* kept = dynamic_cast<CNewDataArray*>(pane->FindNewDataByName(QStringLiteral("new_merged_array")));
    ASSERT_NE(kept, nullptr);

    // Split with the autosave ticked: the three copies become a group of the tree.
    ASSERT_NE(ShowFunction(HelperGroup, QStringLiteral("SplitArray")), nullptr);
    ASSERT_TRUE(Drag(QStringLiteral("new_merged_array"), Parameter("src_array")));
    auto* autosave = qobject_cast<QCheckBox*>(Parameter("be_autosave_ingroup")->GetMainControl());
    ASSERT_NE(autosave, nullptr);
    Click(autosave);
    ASSERT_TRUE(autosave->isChecked());
    Run();
    // The rest is shown; the split matrices are filed in the tree instead.
    for (ICtrlGroupParameter* shown : dialog->GetResultsForm()->GetGroups()) {
        if (shown->GetConfig() && shown->GetConfig()->m_strName != QLatin1String("new_array_after_split")) {
            EXPECT_EQ(shown->GetHeldItem(), nullptr) << shown->GetConfig()->m_strName.toStdString();
        }
    }
    const QString group = QStringLiteral("splits_of_new_merged_array(3)");
    ASSERT_TRUE(WaitFor([&] { return pane->FindNewDataByName(group + QStringLiteral("_2")) != nullptr; }));
    for (int i = 0; i < 3; ++i) {
        auto* split = dynamic_cast<INewDataMatrix*>(pane->FindNewDataByName(group + QStringLiteral("_%1").arg(i)));
        ASSERT_NE(split, nullptr) << i;
        EXPECT_EQ(split->GetValue().size(), cv::Size(4, 2));
        EXPECT_NE(split->GetValue().data, kept->GetMatrices()[static_cast<size_t>(i)].data) << "a copy";
        QTreeWidgetItem* node = pane->FindNodeOfItem(split);
        ASSERT_TRUE(node && node->parent());
        EXPECT_EQ(tree->GetNodeText(node->parent()), group);
    }
    EXPECT_EQ(kept->GetMatrixCount(), 3) << "the source is left as it was";
    tree->expandAll();
    Shot(frame.get(), QStringLiteral("split_group"));
}

}  // namespace
