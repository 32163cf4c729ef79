// A person working with the contours of a drawn picture of shapes at the
// running workbench: the outer contours found, kept in the workspace and drawn
// back onto the picture, then split into one item per contour, one shape
// measured and the shapes compared. The real main frame, its tree, the
// function-call dialog and the image window are driven as a person drives
// them: File Open, a double-click on a function, items dragged from the tree
// onto chips, options picked from their lists, numbers typed, a box ticked,
// Run, "save..." and "<<apply". IMAGISCOPIA_SCREENSHOT_DIR, when set, names the
// folder that receives what the person sees at each step.

#include "data/ArrayData.h"
#include "data/MatrixData.h"
#include "data/RectData.h"
#include "dialogs/DlgMatrixConfig.h"
#include "dialogs/DlgParametersCollect.h"
#include "tours/TourSupport.h"

#include <QCheckBox>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <set>
#include <vector>

namespace {

const QString ContourGroup = QStringLiteral("Image contour functions");
const QString HelperGroup = QStringLiteral("Help functions");

// The corners the shapes are drawn with: a tilted rectangle and one triangle
// twice, the second at double size.
const std::vector<cv::Point> Tilted = {{30, 70}, {90, 40}, {105, 70}, {45, 100}};
const std::vector<cv::Point> SmallTriangle = {{140, 40}, {170, 40}, {150, 70}};
const std::vector<cv::Point> BigTriangle = {{150, 90}, {210, 90}, {170, 150}};

cv::Mat MakeShapes()
{
    cv::Mat picture(160, 240, CV_8UC3, cv::Scalar::all(0));
    cv::fillPoly(picture, std::vector<std::vector<cv::Point>>{Tilted, SmallTriangle, BigTriangle},
                 cv::Scalar::all(255));
    return picture;
}

class ContourTour : public TourTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(TourTest::SetUp());
        ASSERT_NO_FATAL_FAILURE(WriteStore("scalar_data.dat", "2\tred\t0.000000\t0.000000\t255.000000\t0.000000\r\n"));
        ASSERT_NO_FATAL_FAILURE(ShowFrame(true));
        ASSERT_EQ(dialogs.messages().size(), 0u) << dialogs.messageTexts().join(u'|').toStdString();
        ASSERT_NE(pane->FindNewDataByName(QStringLiteral("red")), nullptr);
        picturePath = folder.filePath(QStringLiteral("shapes.png"));
        ASSERT_TRUE(cv::imwrite(picturePath.toStdString(), MakeShapes()));
    }

    static void Shot(QWidget* widget, const QString& name)
    {
        SaveScreenshot(widget, QStringLiteral("contour_%1.png").arg(name));
    }

    QString picturePath;
};

TEST_F(ContourTour, ContoursFoundAreKeptDrawnBackSplitMeasuredAndCompared)
{
    CPixmorantDoc* shapes = OpenImage(picturePath);
    ASSERT_NE(shapes, nullptr);
    Shot(frame.get(), QStringLiteral("opened"));

    // Finding: the stored method names no entry, so its list starts blank and
    // a run stops at the form; the person picks the mode and the method.
    ASSERT_NE(ShowFunction(ContourGroup, QStringLiteral("findcontours")), nullptr);
    ASSERT_TRUE(Drag(QStringLiteral("shapes"), Input(QStringLiteral("image"))));
    QComboBox* method = Combo(Parameter(QStringLiteral("method")));
    ASSERT_NE(method, nullptr);
    EXPECT_EQ(method->currentIndex(), -1);
    Shot(dialog, QStringLiteral("findcontours_no_method"));
    ChooseEntry(Combo(Parameter(QStringLiteral("mode"))), QStringLiteral("RETR_EXTERNAL"));
    ChooseEntry(method, QStringLiteral("CHAIN_APPROX_SIMPLE"));
    Run();
    auto* found = Held<CNewDataArray>(Result(QStringLiteral("dst_contours")));
    ASSERT_NE(found, nullptr);
    std::vector<std::vector<cv::Point>> contours;
    std::vector<cv::Vec4i> hierarchy;
    cv::Mat gray;
    cv::cvtColor(MakeShapes(), gray, cv::COLOR_BGR2GRAY);
    cv::findContours(gray, contours, hierarchy, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_SIMPLE);
    ASSERT_EQ(contours.size(), 3u);
    ASSERT_EQ(found->GetMatrixCount(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(cv::norm(found->GetMatrixAt(i), cv::Mat(contours[static_cast<size_t>(i)], true).reshape(1),
                           cv::NORM_INF),
                  0)
            << i;
    auto* links = Held<INewDataMatrix>(Result(QStringLiteral("dst_contours_hierarchy")));
    ASSERT_NE(links, nullptr);
    EXPECT_EQ(cv::norm(links->GetValue(), cv::Mat(hierarchy, true), cv::NORM_INF), 0);
    Shot(dialog, QStringLiteral("findcontours"));

    // The contour set kept as "found": its editor shows the first contour's points.
    ClickButton(Result(QStringLiteral("dst_contours")), GROUP_COMMAND_SAVE);
    CDlgParametersCollect* parameters = frame->GetParametersDialog();
    ASSERT_TRUE(parameters->isVisible());
    Type(qobject_cast<QLineEdit*>(parameters->GetForm()->GetGroups().front()->GetMainControl()),
         QStringLiteral("found"));
    Shot(parameters, QStringLiteral("save_found"));
    Click(parameters->GetOkButton());
    ASSERT_NE(dynamic_cast<CNewDataArray*>(TreeItem(QStringLiteral("found"))), nullptr);
    // The hierarchy kept as "links", named in Matrix Config.
    bool configured = false;
    OnNextModal<CDlgMatrixConfig>([&](CDlgMatrixConfig& config) {
        configured = true;
        Type(config.GetNameEdit(), QStringLiteral("links"));
        Click(config.GetOkButton());
    });
    ClickButton(Result(QStringLiteral("dst_contours_hierarchy")), GROUP_COMMAND_SAVE);
    EXPECT_TRUE(configured);
    ASSERT_TRUE(parameters->isVisible());
    Click(parameters->GetOkButton());
    ASSERT_NE(dynamic_cast<INewDataMatrix*>(TreeItem(QStringLiteral("links"))), nullptr);

    // Drawing: the kept set and hierarchy, red and two pixels wide, onto the picture.
    ASSERT_NE(ShowFunction(ContourGroup, QStringLiteral("drawcontours")), nullptr);
    ASSERT_TRUE(Drag(QStringLiteral("shapes"), Input(QStringLiteral("image"))));
    ASSERT_TRUE(Drag(QStringLiteral("found"), Parameter(QStringLiteral("contours"))));
    ASSERT_TRUE(Drag(QStringLiteral("red"), Parameter(QStringLiteral("color"))));
    Type(Edit(Parameter(QStringLiteral("thickness"))), QStringLiteral("2"));
    ASSERT_TRUE(Drag(QStringLiteral("links"), Parameter(QStringLiteral("hierarchy"))));
    Run();
    auto* drawn = Held<INewDataMatrix>(Result(QStringLiteral("image")));
    ASSERT_NE(drawn, nullptr);
    cv::Mat expected = MakeShapes();
    cv::drawContours(expected, contours, -1, cv::Scalar(0, 0, 255), 2, cv::LINE_8, hierarchy, 999999);
    EXPECT_EQ(cv::norm(drawn->GetValue(), expected, cv::NORM_INF), 0);
    Shot(dialog, QStringLiteral("drawcontours"));
    // The open picture changes only when the person applies the result.
    const cv::Point rim = contours[0][0];
    EXPECT_EQ(shapes->GetImage()->GetValue().at<cv::Vec3b>(rim), cv::Vec3b(255, 255, 255));
    ClickButton(Result(QStringLiteral("image")), GROUP_COMMAND_APPLY);
    EXPECT_EQ(shapes->GetImage()->GetValue().at<cv::Vec3b>(rim), cv::Vec3b(0, 0, 255));
    EXPECT_TRUE(shapes->IsModified());
    Shot(frame.get(), QStringLiteral("drawcontours_applied"));

    // Splitting: the three contours of "found" taken from the first on, filed
    // by the autosave as a group of the tree, one matrix item per contour.
    ASSERT_NE(ShowFunction(HelperGroup, QStringLiteral("SplitArray")), nullptr);
    ASSERT_TRUE(Drag(QStringLiteral("found"), Parameter(QStringLiteral("src_array"))));
    Type(Edit(Parameter(QStringLiteral("split_position"))), QStringLiteral("0"));
    Type(Edit(Parameter(QStringLiteral("split_count"))), QStringLiteral("3"));
    auto* autosave = qobject_cast<QCheckBox*>(Parameter(QStringLiteral("be_autosave_ingroup"))->GetMainControl());
    ASSERT_NE(autosave, nullptr);
    Click(autosave);
    ASSERT_TRUE(autosave->isChecked());
    Run();
    const auto split = [](size_t i) { return QStringLiteral("splits_of_found(3)_%1").arg(i); };
    ASSERT_TRUE(WaitFor([&] { return pane->FindNewDataByName(split(2)) != nullptr; }));
    for (size_t i = 0; i < contours.size(); ++i) {
        const cv::Mat points = MatrixOf(TreeItem(split(i)));
        EXPECT_TRUE(points.size() == cv::Size(2, static_cast<int>(contours[i].size())) &&
                    cv::norm(points, cv::Mat(contours[i], true).reshape(1), cv::NORM_INF) == 0)
            << i;
    }
    Shot(dialog, QStringLiteral("splitarray"));
    tree->expandAll();
    Shot(frame.get(), QStringLiteral("splitarray_tree"));

    // Which found contour is which shape: the one around a point inside it.
    const auto around = [&](cv::Point2f inside) {
        for (size_t i = 0; i < contours.size(); ++i)
            if (cv::pointPolygonTest(contours[i], inside, false) > 0)
                return i;
        ADD_FAILURE() << "no contour around " << inside;
        return size_t(0);
    };
    const size_t tilted = around({67, 70}), smallTriangle = around({150, 50}), bigTriangle = around({175, 110});
    ASSERT_EQ(std::set<size_t>({tilted, smallTriangle, bigTriangle}).size(), 3u);

    // Measuring the tilted rectangle: the library's box of its found contour,
    // within a pixel of the box of the corners it was drawn with.
    ASSERT_NE(ShowFunction(ContourGroup, QStringLiteral("minarearect")), nullptr);
    ASSERT_TRUE(Drag(split(tilted), Parameter(QStringLiteral("contour"))));
    Run();
    auto* box = Held<CNewDataRotatedRect>(Result(QStringLiteral("dst_minarearect")));
    ASSERT_NE(box, nullptr);
    const cv::RotatedRect library = cv::minAreaRect(contours[tilted]);
    EXPECT_EQ(box->GetValue().center, library.center);
    EXPECT_EQ(box->GetValue().size, library.size);
    EXPECT_EQ(box->GetValue().angle, library.angle);
    const cv::RotatedRect ofCorners = cv::minAreaRect(Tilted);
    EXPECT_NEAR(box->GetValue().center.x, ofCorners.center.x, 1.0);
    EXPECT_NEAR(box->GetValue().center.y, ofCorners.center.y, 1.0);
    EXPECT_NEAR(box->GetValue().size.area(), ofCorners.size.area(), 0.1 * ofCorners.size.area());
    Shot(dialog, QStringLiteral("minarearect"));

    ASSERT_NE(ShowFunction(ContourGroup, QStringLiteral("arclength")), nullptr);
    ASSERT_TRUE(Drag(split(tilted), Parameter(QStringLiteral("contour"))));
    Run();
    EXPECT_NEAR(NumberShown(QStringLiteral("arclength")), cv::arcLength(contours[tilted], true), 1e-4);
    Shot(dialog, QStringLiteral("arclength"));

    // Comparing by moments: a triangle and its double match closely, the
    // triangle and the rectangle do not.
    ASSERT_NE(ShowFunction(ContourGroup, QStringLiteral("matchshapes")), nullptr);
    const auto match = [&](size_t first, size_t second) {
        EXPECT_TRUE(Drag(split(first), Parameter(QStringLiteral("contour1"))));
        EXPECT_TRUE(Drag(split(second), Parameter(QStringLiteral("contour2"))));
        Run();
        const double shown = NumberShown(QStringLiteral("match_result"));
        EXPECT_NEAR(shown, cv::matchShapes(contours[first], contours[second], cv::CONTOURS_MATCH_I1, 0), 1e-4);
        return shown;
    };
    const double triangles = match(smallTriangle, bigTriangle);
    EXPECT_LT(triangles, 0.01);
    Shot(dialog, QStringLiteral("matchshapes_triangles"));
    const double unlike = match(smallTriangle, tilted);
    EXPECT_GT(unlike, 10 * triangles);
    Shot(dialog, QStringLiteral("matchshapes_unlike"));
}

}  // namespace
