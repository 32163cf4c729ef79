// What the detection functions refuse before the library sees it, and how
// CascadeLoad changes the detector item and its store copy.

#include "ObjectDetectionTest.h"

#include "support/FileBytes.h"

#include <QFile>

#include <functional>

namespace {

using ObjectDetectionRulesTest = ObjectDetectionTest;

// The refusals every cascade detection shares: each would otherwise crash,
// never end, or end with a library text that does not name the fault.
TEST_F(ObjectDetectionRulesTest, CascadeDetectionsRefuseWhatMakesNoSense)
{
    // Merging two copies of the test image doubles its channel count; the row labelled two
    // channels expects the refusal naming the accepted counts 1, 3 or 4.
    cv::Mat twoChannels;
    cv::merge(std::vector<cv::Mat>{BrightSquaresImage(), BrightSquaresImage()}, twoChannels);
    // The same pixels converted to CV_32F; the refusal names both the required depth and the one
    // it found.
    cv::Mat floats;
    BrightSquaresImage().convertTo(floats, CV_32F);
    // Each row changes one input after the valid defaults set in the loop, and gives part of the
    // expected refusal text; given also gets the run's CTestItems to make size items.
    const struct
    {
        const char* label;
        std::function<void(CCatalogueRunner&, CTestItems&)> given;
        const char* says;
    } rows[] = {
        {"never loaded", [this](auto& r, auto&) { r.Item(QStringLiteral("detector"), Cascade(QString(), "empty")); },
         "the detector \"empty\" holds no cascade"},
        {"empty image", [](auto& r, auto&) { r.Image(QStringLiteral("image"), cv::Mat()); },
         "The matrix \"image\" is empty"},
        {"float image", [&](auto& r, auto&) { r.Image(QStringLiteral("image"), floats); }, "must be 8-bit (CV_8U); it is CV_32F"},
        {"two channels", [&](auto& r, auto&) { r.Image(QStringLiteral("image"), twoChannels); }, "1, 3 or 4 channels"},
        {"factor 1", [](auto& r, auto&) { r.Double(QStringLiteral("scale_factor"), 1.0); }, "the parameter \"scale_factor\" must be above 1; it is 1."},
        {"factor below 1", [](auto& r, auto&) { r.Double(QStringLiteral("scale_factor"), 0.5); }, "must be above 1; it is 0.5."},
        {"factor NaN", [](auto& r, auto&) { r.Double(QStringLiteral("scale_factor"), std::nan("")); }, "must be above 1; it is nan."},
        {"factor infinite", [](auto& r, auto&) { r.Double(QStringLiteral("scale_factor"), HUGE_VAL); }, "would overflow"},
        {"factor overflowing the window", [](auto& r, auto&) { r.Double(QStringLiteral("scale_factor"), 3e8); },
         "would overflow"},
        {"factor too near 1", [](auto& r, auto&) { r.Double(QStringLiteral("scale_factor"), 1.00001); },
         "searched at"},
        {"min above max", [](auto& r, auto& made) {
             // Only the width of min_size exceeds max_size here (50 against 40, while 20 is below
             // 40), and that alone is refused.
             r.Item(QStringLiteral("min_size"), made.Size(50, 20)).Item(QStringLiteral("max_size"), made.Size(40, 40));
         }, "min_size (50 x 20) is larger than max_size (40 x 40)"},
        {"negative size", [](auto& r, auto& made) { r.Item(QStringLiteral("min_size"), made.Size(-5, 5)); },
         "the parameter \"min_size\" must be at least 0 in width and height; it is -5 x 5."},
    };
    // Every row runs against each of the three detection functions: twelve rows times three
    // functions makes 36 runs.
    for (const char* function : {"CascadeDetectMultiScale1", "CascadeDetectMultiScale2", "CascadeDetectMultiScale3"}) {
        for (const auto& row : rows) {
            SCOPED_TRACE(std::string(function) + ": " + row.label);
            CTestItems made;
            CCatalogueRunner runner(Function(QLatin1String(function)));
            // These defaults make a run with nothing to refuse: a loaded square cascade, the test
            // image and zero sizes. row.given then sets one input under a name already set.
            runner.Item(QStringLiteral("detector"), Cascade(squareCascade))
                .Image(QStringLiteral("image"), BrightSquaresImage())
                .Item(QStringLiteral("min_size"), made.Size(0, 0))
                .Item(QStringLiteral("max_size"), made.Size(0, 0));
            row.given(runner, made);
            EXPECT_TRUE(Refused(runner.Run(), QLatin1String(row.says)));
        }
    }
}

// While a marker holds a detector's object, each of the five functions below refuses; once the
// marker goes, the same runner goes through.
TEST_F(ObjectDetectionRulesTest, ADetectorInUseByAnotherRunIsNotUsedAgain)
{
    CNewDataObjectDetectorCascade* cascade = Cascade(StockFaceCascadePath());
    CNewDataObjectDetectorDPM* dpm = Dpm(dpmModel);
    CTestItems made;
    const struct
    {
        const char* function;
        INewData* detector;
        // object is the pointer the detector item holds, the one CObjectDetectorUse marks as
        // taken.
        const void* object;
    } rows[] = {
        {"CascadeLoad", cascade, cascade->GetValue().get()},
        {"CascadeDetectMultiScale1", cascade, cascade->GetValue().get()},
        {"CascadeDetectMultiScale2", cascade, cascade->GetValue().get()},
        {"CascadeDetectMultiScale3", cascade, cascade->GetValue().get()},
        {"DPMDetect", dpm, dpm->GetValue().get()},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.function);
        CCatalogueRunner runner(Function(QLatin1String(row.function)));
        // Every run gets the inputs that any of the five functions reads: trained_file for
        // CascadeLoad and the sizes for the multi-scale detections.
        runner.Item(QStringLiteral("detector"), row.detector)
            .Image(QStringLiteral("image"), DrawnFacesImage())
            .Value(QStringLiteral("trained_file"), CVariantValue(StockFaceCascadePath()))
            .Item(QStringLiteral("min_size"), made.Size(0, 0))
            .Item(QStringLiteral("max_size"), made.Size(0, 0));
        {
            // otherRun lives only to the end of this block and stands for another run that holds
            // the object.
            CObjectDetectorUse otherRun(row.object);
            EXPECT_TRUE(Refused(runner.Run(), QStringLiteral("is in use by another run")));
        }
        // With the marker gone, the same runner runs again and must succeed with a result of 0 or
        // above.
        EXPECT_GE(runner.Run().result, 0);
    }
}

TEST_F(ObjectDetectionRulesTest, DpmDetectRefusesWhatTheLibraryCannotTake)
{
    CNewDataObjectDetectorDPM* loaded = Dpm(dpmModel);
    // A four-channel image; DPMDetect takes only one or three channels.
    cv::Mat alpha(240, 320, CV_8UC4, cv::Scalar::all(9));
    // The last row's 4097 x 4096 image has 16781312 pixels, 4096 more than the 16777216 (4096 x
    // 4096) named in the refusal.
    const struct
    {
        const char* label;
        INewData* detector;
        cv::Mat image;
        const char* says;
    } rows[] = {
        {"no model", Dpm(QString()), DrawnFacesImage(), "holds no model"},
        {"empty image", loaded, cv::Mat(), "The matrix \"image\" is empty"},
        {"four channels", loaded, alpha, "1 or 3 channels; it has 4"},
        {"too many pixels", loaded, cv::Mat(4097, 4096, CV_8UC1, cv::Scalar(1)), "at most 16777216"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        CCatalogueRunner runner(Function(QStringLiteral("DPMDetect")));
        runner.Item(QStringLiteral("detector"), row.detector).Image(QStringLiteral("image"), row.image);
        EXPECT_TRUE(Refused(runner.Run(), QLatin1String(row.says)));
    }
    // An image too small for the model's pyramid ends with the library's own text.
    CCatalogueRunner small(Function(QStringLiteral("DPMDetect")));
    // A 4 x 4 three-channel image passes the function's own checks on channels and pixel count, so
    // it reaches the library.
    small.Item(QStringLiteral("detector"), loaded).Image(QStringLiteral("image"), cv::Mat(4, 4, CV_8UC3, cv::Scalar(1)));
    EXPECT_TRUE(Refused(small.Run(), QStringLiteral("too small")));
}

// ---------------------------------------------------------------- loading

class CascadeLoadTest : public ObjectDetectionTest
{
protected:
    // Runs CascadeLoad once on the given detector and file through a new runner and returns that
    // run's outcome.
    SCatalogueRun Load(INewData* detector, const QString& file)
    {
        CCatalogueRunner runner(Function(QStringLiteral("CascadeLoad")));
        runner.Item(QStringLiteral("detector"), detector).Value(QStringLiteral("trained_file"), CVariantValue(file));
        return runner.Run();
    }
};

TEST_F(CascadeLoadTest, ALoadedCascadeIsCopiedIntoTheStoreAndTheItemMarkedChanged)
{
    // The item starts empty and is named faces, and the store copy takes that name as faces.xml.
    CNewDataObjectDetectorCascade* item = Cascade(QString(), "faces");
    const SCatalogueRun run = Load(item, StockFaceCascadePath());
    ASSERT_EQ(run.result, 0) << run.error.toStdString();
    ASSERT_EQ(run.Count(), 1);
    // The single result is an int: 1 after this load, 0 in the failure rows below, and 1 again
    // when only the store copy fails.
    EXPECT_EQ(run.ValueAt(0).GetType(), VARIANT_TYPE_INT);
    EXPECT_EQ(run.ValueAt(0).GetInt(), 1);
    EXPECT_FALSE(item->IsCascadeEmpty());
    // The stock face cascade has a 24 x 24 window and the square cascade an 8 x 8 one, so the
    // window shows which file is held.
    EXPECT_EQ(item->GetValue()->getOriginalWindowSize(), cv::Size(24, 24));
    EXPECT_EQ(item->GetDirtyFlag(), 1);
    // The copy lies in ObjectDetectorStore under the program folder and is named after the item.
    const QString store = folder.filePath(QStringLiteral("ObjectDetectorStore/faces.xml"));
    EXPECT_EQ(item->GetStoreFile(), store);
    EXPECT_EQ(ReadBytes(store), ReadBytes(StockFaceCascadePath()));

    // Loading another file into the item replaces its copy.
    ASSERT_EQ(Load(item, squareCascade).result, 0);
    EXPECT_EQ(ReadBytes(store), ReadBytes(squareCascade));
    EXPECT_EQ(item->GetValue()->getOriginalWindowSize(), cv::Size(8, 8));
}

TEST_F(CascadeLoadTest, AFileThatDoesNotLoadKeepsTheCascadeAndSaysWhy)
{
    // The item first holds the square cascade and its store copy. The dirty flag is then cleared,
    // so the first row shows that a failed load sets it again.
    CNewDataObjectDetectorCascade* item = Cascade(squareCascade, "kept");
    ASSERT_EQ(Load(item, squareCascade).result, 0);
    item->SetDirtyFlag(0);
    const QString hog = folder.filePath(QStringLiteral("hog.xml"));
    // Written with HOG passed, this file is refused as a HOG cascade; text.xml holds plain text
    // that is not OpenCV XML.
    ASSERT_TRUE(WriteSquareCascade(hog, "HOG"));
    const QString text = folder.filePath(QStringLiteral("text.xml"));
    ASSERT_TRUE(WriteBytes(text, "no cascade"));
    // Four kinds of failure: a HOG cascade, a file that is not OpenCV XML, a missing path, and the
    // DPM model file, which is refused as unreadable.
    const struct
    {
        QString file;
        const char* says;
    } rows[] = {
        {hog, "HOG cascade"},
        {text, "is not an OpenCV XML file"},
        {folder.filePath(QStringLiteral("none.xml")), "does not exist"},
        {dpmModel, "cannot be read"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.file.toStdString());
        const SCatalogueRun run = Load(item, row.file);
        // A failed load gives result 1 and a message, and still returns one result, the int 0.
        EXPECT_EQ(run.result, 1);
        EXPECT_TRUE(run.error.contains(QLatin1String(row.says))) << run.error.toStdString();
        EXPECT_TRUE(run.error.contains(QLatin1String("The detector keeps what it held.")));
        ASSERT_EQ(run.Count(), 1);
        EXPECT_EQ(run.ValueAt(0).GetInt(), 0);
        // The 8 x 8 window and the store bytes show that the earlier square cascade and its copy
        // stay as they were.
        EXPECT_EQ(item->GetValue()->getOriginalWindowSize(), cv::Size(8, 8));
        EXPECT_EQ(ReadBytes(item->GetStoreFile()), ReadBytes(squareCascade));
        // Marked changed all the same, as a load through the item is.
        EXPECT_EQ(item->GetDirtyFlag(), 1);
    }
}

TEST_F(CascadeLoadTest, ACopyIntoTheStoreThatFailsIsReportedAndTheCascadeStaysLoaded)
{
    // A plain file where the store folder should be makes the copy fail, while the load itself
    // succeeds.
    ASSERT_TRUE(WriteBytes(folder.filePath(QStringLiteral("ObjectDetectorStore")), "a file, not a folder"));
    CNewDataObjectDetectorCascade* item = Cascade(QString(), "faces");
    const SCatalogueRun run = Load(item, StockFaceCascadePath());
    EXPECT_EQ(run.result, 1);
    EXPECT_TRUE(run.error.contains(QLatin1String("copying it into the store failed"))) << run.error.toStdString();
    ASSERT_EQ(run.Count(), 1);
    // The int is 1 because the cascade did load; result 1 and the error report only the copy, and
    // no store file is recorded.
    EXPECT_EQ(run.ValueAt(0).GetInt(), 1);
    EXPECT_FALSE(item->IsCascadeEmpty());
    EXPECT_TRUE(item->GetStoreFile().isEmpty());
}

}  // namespace
