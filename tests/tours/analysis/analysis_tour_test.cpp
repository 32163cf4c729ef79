// A person analysing an image at the running workbench: edges, lines and
// circles found, a region flood-filled, histograms computed and compared, and a
// template cut out of the image found again. The real main frame, its workspace
// tree, the function-call dialog and the image windows are driven as a person
// drives them: the image opened through File Open, functions opened by a
// double-click in the tree, items dragged from the tree onto chips, Run,
// "<<apply" and "save..." clicked. IMAGISCOPIA_SCREENSHOT_DIR, when set, names
// the folder that receives what the person sees at each step.

#include "app/OutputWnd.h"
#include "app/RunningInfoList.h"
#include "data/MatrixData.h"
#include "data/PointData.h"
#include "data/RectData.h"
#include "datacontrols/CtrlGroupNewDataCompose.h"
#include "tours/TourSupport.h"

#include <QFile>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

namespace {

const QString AnalysisGroup = QStringLiteral("Image analysis functions");
const QString HistogramGroup = QStringLiteral("Image histograms and templates functions");
const QString FilterGroup = QStringLiteral("Filter and Convolution functions");
const QString MatrixMakeGroup = QStringLiteral("Ceate matrix functions");
const QString MatrixOperationGroup = QStringLiteral("Matrix operation functions");

// The scene: a black 200 x 150 picture with three straight white lines and a
// filled white circle apart from them.
const cv::Point CircleCentre(150, 60);
constexpr int CircleRadius = 25;
cv::Mat MakeScene()
{
    cv::Mat scene(150, 200, CV_8UC3, cv::Scalar::all(0));
    const cv::Scalar white = cv::Scalar::all(255);
    cv::line(scene, {10, 132}, {110, 132}, white, 2);
    cv::line(scene, {20, 10}, {20, 110}, white, 2);
    cv::line(scene, {40, 110}, {105, 45}, white, 2);
    cv::circle(scene, CircleCentre, CircleRadius, white, cv::FILLED);
    return scene;
}
cv::Mat Disc()
{
    cv::Mat disc(150, 200, CV_8U, cv::Scalar(0));
    cv::circle(disc, CircleCentre, CircleRadius, cv::Scalar(255), cv::FILLED);
    return disc;
}
cv::Rect CircleBounds()
{
    return cv::boundingRect(Disc());
}
// The template: the left part of the circle, so that it fits nowhere else.
const cv::Rect TemplateRegion(118, 48, 40, 36);

class AnalysisTour : public TourTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(TourTest::SetUp());
        // The workspace the person saved earlier: the small items the functions
        // take besides images (bin counts and ranges, a seed point, colours, a
        // kernel size, the default anchor).
        ASSERT_NO_FATAL_FAILURE(WriteStore("matrix_data.dat", "0\tbins\t1\t1\t1\t1\t0\t32\r\n"
                                                              "0\tranges\t1\t2\t1\t1\t0\t0\t256\r\n"));
        ASSERT_NO_FATAL_FAILURE(WriteStore("point_data.dat",
                                           QStringLiteral("0\tseed\t%1\t%2\r\n0\tanchor\t-1\t-1\r\n")
                                               .arg(CircleCentre.x)
                                               .arg(CircleCentre.y)));
        ASSERT_NO_FATAL_FAILURE(
            WriteStore("scalar_data.dat", "2\tgrey\t128.000000\t128.000000\t128.000000\t0.000000\r\n"
                                          "2\texact\t0.000000\t0.000000\t0.000000\t0.000000\r\n"));
        ASSERT_NO_FATAL_FAILURE(WriteStore("size_data.dat", "0\tk5\t5\t5\r\n"));

        ASSERT_NO_FATAL_FAILURE(ShowFrame(true));
        ASSERT_EQ(dialogs.messages().size(), 0u) << dialogs.messageTexts().join(u'|').toStdString();
        for (const char* name : {"bins", "ranges", "seed", "anchor", "grey", "exact", "k5"})
            ASSERT_NE(pane->FindNewDataByName(QString::fromLatin1(name)), nullptr) << name;

        scenePath = folder.filePath(QStringLiteral("scene.png"));
        ASSERT_TRUE(cv::imwrite(scenePath.toStdString(), MakeScene()));
    }

    // The newest line of the output pane.
    QString LastOutputLine() const
    {
        QAbstractItemModel* model = frame->GetOutputPane()->GetList()->model();
        const int row = model->rowCount() - 1;
        return row < 0 ? QString() : model->index(row, CRunningInfoList::COLUMN_CONTENT).data().toString();
    }

    // What the person sees, named for this tour.
    static QString ShotName(const QString& name) { return QStringLiteral("analysis_%1.png").arg(name); }
    static void Shot(QWidget* widget, const QString& name) { SaveScreenshot(widget, ShotName(name)); }

    QString scenePath;
};

TEST_F(AnalysisTour, EdgesLinesAndCirclesAreFoundAndABlankImageHasNoCircle)
{
    CPixmorantDoc* scene = OpenImage(scenePath);
    ASSERT_NE(scene, nullptr);
    Shot(frame.get(), QStringLiteral("opened"));

    // Edges: a map of the image's size, edges along the lines and the circle's rim only.
    ASSERT_NE(ShowFunction(AnalysisGroup, QStringLiteral("canny")), nullptr);
    ASSERT_TRUE(Drag(QStringLiteral("scene"), Input(QStringLiteral("image"))));
    Type(Edit(Parameter(QStringLiteral("threshold1"))), QStringLiteral("50"));
    Type(Edit(Parameter(QStringLiteral("threshold2"))), QStringLiteral("150"));
    Run();
    EXPECT_EQ(ResultNames(), QStringList{"dst_canny_edges"});
    EXPECT_TRUE(ShownAsImage(Result(QStringLiteral("dst_canny_edges"))));
    const cv::Mat edges = MatrixOf(Result(QStringLiteral("dst_canny_edges")));
    ASSERT_EQ(edges.size(), cv::Size(200, 150));
    ASSERT_EQ(edges.type(), CV_8UC1);
    EXPECT_GT(cv::countNonZero(edges), 300);
    EXPECT_EQ(cv::countNonZero(edges(cv::Rect(140, 50, 20, 20))), 0) << "no edge inside the filled circle";
    EXPECT_GT(cv::countNonZero(edges(cv::Rect(CircleBounds().x - 2, CircleBounds().y - 2, 5, 60))), 0);
    Shot(dialog, QStringLiteral("canny"));

    // The edge map saved to a file and opened as an image of its own.
    const QString edgesPath = folder.filePath(QStringLiteral("edges.png"));
    SaveResultImage(Result(QStringLiteral("dst_canny_edges")), edgesPath);
    ASSERT_NE(OpenImage(edgesPath), nullptr);

    // Line segments on the edge map: one-degree steps, long segments only.
    ASSERT_NE(ShowFunction(AnalysisGroup, QStringLiteral("houghlinesp")), nullptr);
    ASSERT_TRUE(Drag(QStringLiteral("edges"), Input(QStringLiteral("image"))));
    Type(Edit(Parameter(QStringLiteral("theta"))), QStringLiteral("0.0174533"));
    Type(Edit(Parameter(QStringLiteral("threshold"))), QStringLiteral("40"));
    Type(Edit(Parameter(QStringLiteral("minLineLength"))), QStringLiteral("50"));
    Type(Edit(Parameter(QStringLiteral("maxLineGap"))), QStringLiteral("5"));
    Run();
    // Segments are a list of numbers, shown as a matrix's description.
    EXPECT_FALSE(ShownAsImage(Result(QStringLiteral("dst_houghlinesp"))));
    const cv::Mat lines = MatrixOf(Result(QStringLiteral("dst_houghlinesp")));
    ASSERT_EQ(lines.type(), CV_32SC4);
    ASSERT_GE(lines.total(), 3u);
    bool horizontal = false, vertical = false, diagonal = false;
    for (size_t i = 0; i < lines.total(); ++i) {
        const cv::Vec4i l = lines.at<cv::Vec4i>(static_cast<int>(i));
        const int dx = std::abs(l[2] - l[0]), dy = std::abs(l[3] - l[1]);
        horizontal |= dy <= 2 && dx >= 80 && std::abs(l[1] - 132) <= 3;
        vertical |= dx <= 2 && dy >= 80 && std::abs(l[0] - 20) <= 3;
        diagonal |= std::abs(dx - dy) <= 4 && dx >= 45;
        // Nothing from the circle's rim: no segment lies in the circle's corner of the picture.
        EXPECT_FALSE(std::min(l[0], l[2]) > 120 && std::min(l[1], l[3]) < 90)
            << l[0] << ',' << l[1] << ' ' << l[2] << ',' << l[3];
    }
    EXPECT_TRUE(horizontal && vertical && diagonal) << lines;
    Shot(dialog, QStringLiteral("houghlinesp"));

    // Circles on the picture: the one circle, its centre and radius close to the drawn ones.
    ASSERT_NE(ShowFunction(AnalysisGroup, QStringLiteral("houghcircles")), nullptr);
    ASSERT_TRUE(Drag(QStringLiteral("scene"), Input(QStringLiteral("image"))));
    Type(Edit(Parameter(QStringLiteral("param2"))), QStringLiteral("30"));
    Type(Edit(Parameter(QStringLiteral("minRadius"))), QStringLiteral("15"));
    Type(Edit(Parameter(QStringLiteral("maxRadius"))), QStringLiteral("40"));
    Run();
    EXPECT_EQ(dialogs.beepCount(), 0) << LastOutputLine().toStdString();
    const cv::Mat circles = MatrixOf(Result(QStringLiteral("dst_houghcircles")));
    ASSERT_EQ(circles.type(), CV_32FC3);
    ASSERT_EQ(circles.total(), 1u) << circles;
    const cv::Vec3f circle = circles.at<cv::Vec3f>(0);
    EXPECT_NEAR(circle[0], CircleCentre.x, 4.0);
    EXPECT_NEAR(circle[1], CircleCentre.y, 4.0);
    EXPECT_NEAR(circle[2], CircleRadius, 4.0);
    Shot(dialog, QStringLiteral("houghcircles"));

    // A blank picture: no circle, said as a warning (a beep and the output pane), no result.
    const QString blankPath = folder.filePath(QStringLiteral("blank.png"));
    ASSERT_TRUE(cv::imwrite(blankPath.toStdString(), cv::Mat(150, 200, CV_8UC3, cv::Scalar::all(0))));
    ASSERT_NE(OpenImage(blankPath), nullptr);
    ASSERT_TRUE(Drag(QStringLiteral("blank"), Input(QStringLiteral("image"))));
    const int beeps = dialogs.beepCount();
    Run();
    EXPECT_EQ(dialogs.beepCount(), beeps + 1);
    EXPECT_TRUE(LastOutputLine().contains(QStringLiteral("get zero circle."))) << LastOutputLine().toStdString();
    EXPECT_TRUE(MatrixOf(Result(QStringLiteral("dst_houghcircles"))).empty());
    Shot(frame.get(), QStringLiteral("zero_circle"));
}

TEST_F(AnalysisTour, FloodFillFillsTheRegionOfTheSeedAndAppliesToTheOpenImage)
{
    CPixmorantDoc* scene = OpenImage(scenePath);
    ASSERT_NE(scene, nullptr);
    ASSERT_NE(ShowFunction(AnalysisGroup, QStringLiteral("floodfill")), nullptr);
    ASSERT_TRUE(Drag(QStringLiteral("scene"), Input(QStringLiteral("image"))));
    ASSERT_TRUE(Drag(QStringLiteral("seed"), Parameter(QStringLiteral("seedpoint"))));
    ASSERT_TRUE(Drag(QStringLiteral("grey"), Parameter(QStringLiteral("newval"))));
    ASSERT_TRUE(Drag(QStringLiteral("exact"), Parameter(QStringLiteral("lodiff"))));
    ASSERT_TRUE(Drag(QStringLiteral("exact"), Parameter(QStringLiteral("updiff"))));
    Run();

    // The filled image, the mask and the filled region's bounds, in that order.
    EXPECT_EQ(ResultNames(), (QStringList{"image", "mask", "rect"}));
    EXPECT_TRUE(ShownAsImage(Result(QStringLiteral("image"))));
    EXPECT_EQ(Result(QStringLiteral("image"))->GetCaption()->text(), "scene - copy");
    const cv::Mat filled = MatrixOf(Result(QStringLiteral("image")));
    ASSERT_EQ(filled.size(), cv::Size(200, 150));
    EXPECT_EQ(filled.at<cv::Vec3b>(CircleCentre), cv::Vec3b(128, 128, 128));
    EXPECT_EQ(filled.at<cv::Vec3b>(132, 50), cv::Vec3b(255, 255, 255)) << "the lines are no part of the region";
    EXPECT_EQ(filled.at<cv::Vec3b>(5, 5), cv::Vec3b(0, 0, 0));
    const cv::Mat mask = MatrixOf(Result(QStringLiteral("mask")));
    ASSERT_EQ(mask.size(), cv::Size(202, 152));
    EXPECT_EQ(cv::countNonZero(mask(cv::Rect(1, 1, 200, 150)) != Disc() / 255), 0);
    auto* rect = Held<CNewDataRect2i>(Result(QStringLiteral("rect")));
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->GetValue(), CircleBounds());
    ScrollTo(Result(QStringLiteral("rect"))->GetMainControl());
    Shot(dialog, QStringLiteral("floodfill_rect"));
    // The open picture is untouched until the person applies the result.
    EXPECT_EQ(scene->GetImage()->GetValue().at<cv::Vec3b>(CircleCentre), cv::Vec3b(255, 255, 255));
    Shot(dialog, QStringLiteral("floodfill"));

    ClickButton(Result(QStringLiteral("image")), GROUP_COMMAND_APPLY);
    EXPECT_EQ(dialogs.messages().size(), 0u) << dialogs.messageTexts().join(u'|').toStdString();
    EXPECT_EQ(scene->GetImage()->GetValue().at<cv::Vec3b>(CircleCentre), cv::Vec3b(128, 128, 128));
    EXPECT_TRUE(scene->IsModified());
    Shot(frame.get(), QStringLiteral("floodfill_applied"));
}

TEST_F(AnalysisTour, HistogramsOfAPictureAndOfItsBlurredCopyAreComparedAndDiffer)
{
    ASSERT_NE(OpenImage(scenePath), nullptr);

    // The blurred copy: a 5 x 5 box blur of the picture, saved and opened.
    ASSERT_NE(ShowFunction(FilterGroup, QStringLiteral("blur")), nullptr);
    ASSERT_TRUE(Drag(QStringLiteral("scene"), Input(QStringLiteral("src"))));
    ASSERT_TRUE(Drag(QStringLiteral("k5"), Parameter(QStringLiteral("ksize"))));
    ASSERT_TRUE(Drag(QStringLiteral("anchor"), Parameter(QStringLiteral("anchor"))));
    Run();
    const QString blurredPath = folder.filePath(QStringLiteral("blurred.png"));
    EXPECT_TRUE(ShownAsImage(Result(QStringLiteral("dst_blur"))));
    SaveResultImage(Result(QStringLiteral("dst_blur")), blurredPath);
    ASSERT_NE(OpenImage(blurredPath), nullptr);

    // Each picture's 32-bin histogram of its first channel, kept as items.
    ASSERT_NE(ShowFunction(HistogramGroup, QStringLiteral("calchist")), nullptr);
    for (const char* picture : {"scene", "blurred"}) {
        SCOPED_TRACE(picture);
        ASSERT_TRUE(Drag(QString::fromLatin1(picture), Input(QStringLiteral("src"))));
        ASSERT_TRUE(Drag(QStringLiteral("bins"), Parameter(QStringLiteral("size_mtx"))));
        ASSERT_TRUE(Drag(QStringLiteral("ranges"), Parameter(QStringLiteral("ranges_mtx"))));
        Run();
        ICtrlGroupParameter* histogram = Result(QStringLiteral("dst_hist"));
        EXPECT_FALSE(ShownAsImage(histogram));
        const cv::Mat counts = MatrixOf(histogram);
        ASSERT_EQ(counts.size(), cv::Size(1, 32));
        EXPECT_EQ(cv::sum(counts)[0], 200.0 * 150.0);
        Shot(dialog, QStringLiteral("calchist_") + QString::fromLatin1(picture));
        const QString saved = QStringLiteral("hist_") + QString::fromLatin1(picture);
        ASSERT_NE(SaveResultAsItem(histogram, saved, ShotName(QStringLiteral("save_") + saved)), nullptr);
    }
    const cv::Mat sceneCounts = dynamic_cast<INewDataMatrix*>(TreeItem(QStringLiteral("hist_scene")))->GetValue();
    const cv::Mat blurredCounts = dynamic_cast<INewDataMatrix*>(TreeItem(QStringLiteral("hist_blurred")))->GetValue();
    // Only black and white in the picture; the blur adds the greys between.
    EXPECT_EQ(cv::countNonZero(sceneCounts), 2);
    EXPECT_GT(cv::countNonZero(blurredCounts), 2);

    // Correlation: 1 for a histogram with itself, less for the two pictures.
    ASSERT_NE(ShowFunction(HistogramGroup, QStringLiteral("comparehist")), nullptr);
    const auto compare = [this](const char* h1, const char* h2) {
        EXPECT_TRUE(Drag(QString::fromLatin1(h1), Parameter(QStringLiteral("H1"))));
        EXPECT_TRUE(Drag(QString::fromLatin1(h2), Parameter(QStringLiteral("H2"))));
        Run();
        return NumberShown(QStringLiteral("comp_result"));
    };
    EXPECT_NEAR(compare("hist_scene", "hist_scene"), 1.0, 1e-6);
    const double correlation = compare("hist_scene", "hist_blurred");
    EXPECT_NEAR(correlation, cv::compareHist(sceneCounts, blurredCounts, cv::HISTCMP_CORREL), 1e-4);
    EXPECT_LT(correlation, 0.9999);
    EXPECT_GT(correlation, 0.5);
    Shot(dialog, QStringLiteral("comparehist"));
}

TEST_F(AnalysisTour, ATemplateCutFromThePictureIsFoundWhereItWasCut)
{
    CPixmorantDoc* scene = OpenImage(scenePath);
    ASSERT_NE(scene, nullptr);

    // The cut: a region of the picture, picked on its image window.
    ASSERT_NE(ShowFunction(MatrixMakeGroup, QStringLiteral("MakeMatrixInMatrix")), nullptr);
    ASSERT_TRUE(Drag(QStringLiteral("scene"), Input(QStringLiteral("src"))));
    auto* region = dynamic_cast<CCtrlGroupNewDataComposeRect*>(Parameter(QStringLiteral("roi")));
    ASSERT_NE(region, nullptr);
    ASSERT_EQ(region->GetSubGroups().size(), 4u);
    // The rectangle tool is on: the person draws the region on the image window.
    EXPECT_EQ(scene->GetToolType(), IMAGE_TOOL_RECTANGLE);
    DragOnWindow(*scene, {TemplateRegion.x, TemplateRegion.y},
                 {TemplateRegion.x + TemplateRegion.width, TemplateRegion.y + TemplateRegion.height});
    // The region's four edits follow the rectangle, which stays on the image.
    QStringList shown;
    for (CCtrlGroupParameterNumberEdit* field : region->GetSubGroups())
        shown << Edit(field)->text();
    EXPECT_EQ(shown, (QStringList{"118", "48", "40", "36"}));
    EXPECT_EQ(RectanglesOf(*scene), std::vector<cv::Rect>{TemplateRegion});
    Run();
    ICtrlGroupParameter* cut = Result(QStringLiteral("new_matrix"));
    EXPECT_TRUE(ShownAsImage(cut));
    const cv::Mat cutValue = MatrixOf(cut);
    ASSERT_EQ(cutValue.size(), TemplateRegion.size());
    EXPECT_EQ(cv::norm(cutValue, MakeScene()(TemplateRegion), cv::NORM_INF), 0);
    Shot(dialog, QStringLiteral("make_matrix_in_matrix"));
    Shot(frame.get(), QStringLiteral("make_matrix_in_matrix_image"));
    // Shown as an image, it is saved as an image file and opened as one.
    const QString cutPath = folder.filePath(QStringLiteral("cut.png"));
    SaveResultImage(cut, cutPath);
    ASSERT_NE(OpenImage(cutPath), nullptr);

    // The match of the template over the picture, kept as an item.
    ASSERT_NE(ShowFunction(HistogramGroup, QStringLiteral("matchtemplate")), nullptr);
    ASSERT_TRUE(Drag(QStringLiteral("scene"), Input(QStringLiteral("image"))));
    ASSERT_TRUE(Drag(QStringLiteral("cut"), Input(QStringLiteral("templ"))));
    Run();
    ICtrlGroupParameter* match = Result(QStringLiteral("dst_matchtemplate"));
    const cv::Mat scores = MatrixOf(match);
    ASSERT_EQ(scores.size(), cv::Size(200 - TemplateRegion.width + 1, 150 - TemplateRegion.height + 1));
    Shot(dialog, QStringLiteral("matchtemplate"));
    ASSERT_NE(SaveResultAsItem(match, QStringLiteral("scores"), ShotName(QStringLiteral("save_scores"))), nullptr);

    // Squared differences: the best match is the least, zero where the template was cut.
    ASSERT_NE(ShowFunction(MatrixOperationGroup, QStringLiteral("minmaxloc")), nullptr);
    ASSERT_TRUE(Drag(QStringLiteral("scores"), Parameter(QStringLiteral("src"))));
    Run();
    auto* best = Held<CNewDataPoint2i>(Result(QStringLiteral("dst_minloc")));
    ASSERT_NE(best, nullptr);
    EXPECT_EQ(best->GetValue(), TemplateRegion.tl());
    QLineEdit* least = Edit(Result(QStringLiteral("min")));
    ASSERT_NE(least, nullptr);
    EXPECT_NEAR(least->text().toDouble(), 0.0, 1e-3) << least->text().toStdString();
    Shot(dialog, QStringLiteral("minmaxloc"));
}

}  // namespace
