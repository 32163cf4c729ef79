// A person finding faces at the running workbench: a cascade detector made
// from the data menu, the stock frontal-face cascade loaded into it with
// CascadeLoad, the faces of a picture found with CascadeDetectMultiScale1,
// the found rectangles kept as a matrix and drawn on the picture with the
// drawing group's "rectangles", the drawing saved to a file and opened; then
// the workbench closed with its data saved and started again, the detector
// still holding its cascade. IMAGISCOPIA_SCREENSHOT_DIR, when set, names the
// folder that receives what the person sees at each step.

#include "controls/CtrlGroupFilePath.h"
#include "models/ObjectDetectorItems.h"
#include "support/DetectorTestFiles.h"
#include "tours/TourSupport.h"

#include <QCheckBox>
#include <QFile>
#include <QMenu>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/objdetect.hpp>

namespace {

const QString DetectionGroup = QStringLiteral("Object detection functions");
const QString DrawingGroup = QStringLiteral("Image drawing functions");
const cv::Scalar Green(40, 220, 40, 0);

class DetectionTour : public TourTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(TourTest::SetUp());
        // The workspace saved earlier: a size of 0 x 0 (no bound) and a colour.
        ASSERT_NO_FATAL_FAILURE(WriteStore("size_data.dat", "0\tany\t0\t0\r\n"));
        ASSERT_NO_FATAL_FAILURE(WriteStore("scalar_data.dat", "0\tgreen\t40\t220\t40\t0\r\n"));
        picturePath = folder.filePath(QStringLiteral("portraits.png"));
        ASSERT_TRUE(cv::imwrite(picturePath.toStdString(), DrawnFacesImage()));
        ASSERT_TRUE(QFileInfo(StockFaceCascadePath()).isFile()) << "install opencv-data (scripts/setup.sh)";
        ASSERT_NO_FATAL_FAILURE(ShowFrame(true));
    }

    static void Shot(QWidget* widget, const QString& name)
    {
        SaveScreenshot(widget, QStringLiteral("detection_%1.png").arg(name));
    }

    QString Label(const QString& name) const
    {
        INewData* item = pane->FindNewDataByName(name);
        QTreeWidgetItem* node = item ? pane->FindNodeOfItem(item) : nullptr;
        return node ? node->text(0) : QString();
    }

    QString picturePath;
};

}  // namespace

TEST_F(DetectionTour, TheStockCascadeFindsTheFacesWhichAreDrawnAndTheDetectorSurvivesARestart)
{
    CPixmorantDoc* picture = OpenImage(picturePath);
    ASSERT_NE(picture, nullptr);

    // A new detector holds nothing yet, and says so in the tree.
    CNewDataObjectDetectorCascade* detector =
        MakeCascadeDetector(QStringLiteral("faces"), QStringLiteral("detection_01_create_detector.png"));
    ASSERT_NE(detector, nullptr);
    EXPECT_TRUE(Label(QStringLiteral("faces")).startsWith(QStringLiteral("faces(cv::CascadeClassifier empty!)")))
        << Label(QStringLiteral("faces")).toStdString();

    // CascadeLoad: the detector dragged in, the stock cascade chosen, Run.
    ASSERT_NE(ShowFunction(DetectionGroup, QStringLiteral("CascadeLoad")), nullptr);
    ASSERT_TRUE(Drag(QStringLiteral("faces"), Input(QStringLiteral("detector"))));
    ASSERT_NO_FATAL_FAILURE(Browse(QStringLiteral("trained_file"), StockFaceCascadePath()));
    Run();
    auto* loaded = Result(QStringLiteral("result_load"));
    ASSERT_NE(loaded, nullptr);
    auto* box = qobject_cast<QCheckBox*>(loaded->GetMainControl());
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isChecked());
    EXPECT_TRUE(Label(QStringLiteral("faces")).startsWith(QStringLiteral("faces(cv::CascadeClassifier)")))
        << Label(QStringLiteral("faces")).toStdString();
    EXPECT_TRUE(QFile::exists(folder.filePath(QStringLiteral("ObjectDetectorStore/faces.xml"))));
    tree->expandAll();
    Shot(frame.get(), QStringLiteral("02_cascade_loaded"));

    // CascadeDetectMultiScale1 on the picture, sizes unbounded.
    ChooseEntry(dialog->GetFunctionCombo(), QStringLiteral("CascadeDetectMultiScale1"));
    ASSERT_TRUE(Drag(QStringLiteral("faces"), Input(QStringLiteral("detector"))));
    ASSERT_TRUE(Drag(QStringLiteral("portraits"), Input(QStringLiteral("image"))));
    ASSERT_TRUE(Drag(QStringLiteral("any"), Parameter(QStringLiteral("min_size"))));
    ASSERT_TRUE(Drag(QStringLiteral("any"), Parameter(QStringLiteral("max_size"))));
    Run();
    cv::CascadeClassifier library(StockFaceCascadePath().toStdString());
    cv::setNumThreads(1);
    std::vector<cv::Rect> faces;
    library.detectMultiScale(DrawnFacesImage(), faces, 1.1, 3);
    ASSERT_EQ(faces.size(), 2u);
    const cv::Mat found = MatrixOf(Result(QStringLiteral("rects_detected_objects")));
    ASSERT_EQ(found.rows, 2);
    ASSERT_EQ(found.type(), CV_32SC1);
    for (int i = 0; i < found.rows; ++i)
        EXPECT_EQ(cv::Rect(found.at<int>(i, 0), found.at<int>(i, 1), found.at<int>(i, 2), found.at<int>(i, 3)),
                  faces[static_cast<size_t>(i)]);
    Shot(dialog, QStringLiteral("03_faces_found"));
    ASSERT_NE(SaveResultAsItem(Result(QStringLiteral("rects_detected_objects")), QStringLiteral("found"),
                               QStringLiteral("detection_04_found_as_item.png")),
              nullptr);

    // The drawing group's rectangles: the found matrix drawn in green on the picture.
    ASSERT_NE(ShowFunction(DrawingGroup, QStringLiteral("rectangles")), nullptr);
    ASSERT_TRUE(Drag(QStringLiteral("portraits"), Input(QStringLiteral("image"))));
    ASSERT_TRUE(Drag(QStringLiteral("found"), Parameter(QStringLiteral("rects"))));
    ASSERT_TRUE(Drag(QStringLiteral("green"), Parameter(QStringLiteral("color"))));
    Type(Edit(Parameter(QStringLiteral("thickness"))), QStringLiteral("3"));
    Run();
    cv::Mat expected = DrawnFacesImage();
    for (const cv::Rect& face : faces)
        cv::rectangle(expected, face, Green, 3);
    ICtrlGroupParameter* drawn = Result(QStringLiteral("image"));
    ASSERT_NE(drawn, nullptr);
    EXPECT_EQ(cv::norm(MatrixOf(drawn), expected, cv::NORM_INF), 0.0);
    Shot(dialog, QStringLiteral("05_faces_drawn"));
    const QString savedPath = folder.filePath(QStringLiteral("found_faces.png"));
    SaveResultImage(drawn, savedPath);
    ASSERT_NE(OpenImage(savedPath), nullptr);
    Shot(frame.get(), QStringLiteral("06_drawing_opened"));

    // Closed with the data saved; at the next start the detector holds its cascade.
    dialogs.QueueAnswer(IDYES);
    frame->close();
    ASSERT_FALSE(frame->isVisible()) << dialogs.messageTexts().join(u'|').toStdString();
    frame.reset();
    ASSERT_NO_FATAL_FAILURE(ShowFrame(true));
    auto* restored = dynamic_cast<CNewDataObjectDetectorCascade*>(pane->FindNewDataByName(QStringLiteral("faces")));
    ASSERT_NE(restored, nullptr);
    EXPECT_FALSE(restored->IsCascadeEmpty());
    EXPECT_EQ(restored->GetValue()->getOriginalWindowSize(), cv::Size(24, 24));
    EXPECT_EQ(Label(QStringLiteral("faces")), QStringLiteral("faces(cv::CascadeClassifier)"));
    tree->expandAll();
    Shot(frame.get(), QStringLiteral("07_after_restart"));
}
