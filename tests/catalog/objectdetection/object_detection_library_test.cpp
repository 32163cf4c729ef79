// Every detection against the direct library call on the same detector file,
// image and values: the library is the oracle.

#include "ObjectDetectionTest.h"

#include "catalog/objectdetection/DetectionRows.h"

#include <opencv2/imgproc.hpp>

namespace {

// Zero sizes are passed on to the library as given. The label of one case states that 0 x 0 means
// no limit.
struct SDetectionCase
{
    const char* label;
    QString cascade;
    cv::Mat image;
    double scaleFactor;
    int minNeighbors;
    cv::Size minSize;
    cv::Size maxSize;
};

class ObjectDetectionLibraryTest : public ObjectDetectionTest
{
protected:
    // Built on each call, because squareCascade is only set in SetUp.
    std::vector<SDetectionCase> Cases() const
    {
        cv::Mat facesGray;
        // The gray and BGRA copies check that one- and four-channel images give what the library
        // gives for them.
        cv::cvtColor(DrawnFacesImage(), facesGray, cv::COLOR_BGR2GRAY);
        cv::Mat facesAlpha;
        cv::cvtColor(DrawnFacesImage(), facesAlpha, cv::COLOR_BGR2BGRA);
        return {
            {"squares", squareCascade, BrightSquaresImage(), 1.1, 3, {}, {}},
            {"squares ungrouped", squareCascade, BrightSquaresImage(), 1.2, 0, {}, {}},
            {"squares 20 to 50", squareCascade, BrightSquaresImage(), 1.1, 2, {20, 20}, {50, 50}},
            {"faces", StockFaceCascadePath(), DrawnFacesImage(), 1.1, 3, {}, {}},
            {"faces gray", StockFaceCascadePath(), facesGray, 1.05, 4, {100, 100}, {}},
            {"faces with alpha", StockFaceCascadePath(), facesAlpha, 1.3, 1, {}, {300, 300}},
            {"lbp faces", StockCascadePath("lbpcascades/lbpcascade_frontalface.xml"), DrawnFacesImage(), 1.1, 3, {}, {}},
            {"nothing there", StockFaceCascadePath(), BrightSquaresImage(), 1.1, 3, {}, {}},
            {"sizes 0 x 0 mean none", squareCascade, BrightSquaresImage(), 1.5, 3, {0, 0}, {0, 0}},
        };
    }
    // made owns the size items, so it must outlive Run. The cascade item goes to the fixture's
    // items.
    CCatalogueRunner Runner(const char* function, const SDetectionCase& c, CTestItems& made)
    {
        CCatalogueRunner runner(Function(QLatin1String(function)));
        runner.Item(QStringLiteral("detector"), Cascade(c.cascade))
            .Image(QStringLiteral("image"), c.image)
            .Double(QStringLiteral("scale_factor"), c.scaleFactor)
            .Int(QStringLiteral("min_neighbors"), c.minNeighbors)
            .Item(QStringLiteral("min_size"), made.Size(c.minSize.width, c.minSize.height))
            .Item(QStringLiteral("max_size"), made.Size(c.maxSize.width, c.maxSize.height));
        return runner;
    }
};

TEST_F(ObjectDetectionLibraryTest, DetectMultiScale1GivesTheLibrarysRectangles)
{
    // Counts detections over all cases, so the check cannot pass on all-empty results.
    int found = 0;
    for (const SDetectionCase& c : Cases()) {
        SCOPED_TRACE(c.label);
        CTestItems made;
        const SCatalogueRun run = Runner("CascadeDetectMultiScale1", c, made).Run();
        ASSERT_EQ(run.result, 0) << run.error.toStdString();
        std::vector<cv::Rect> objects;
        // Each comparison loads a fresh classifier from the same file and passes flags 0.
        Library(c.cascade).detectMultiScale(c.image, objects, c.scaleFactor, c.minNeighbors, 0, c.minSize, c.maxSize);
        ASSERT_EQ(run.Count(), 1);
        EXPECT_TRUE(SameMatrix(run.MatrixAt(0), RectRows(objects)));
        // Nothing found is a 0 x 4 CV_32S matrix.
        EXPECT_EQ(run.MatrixAt(0).cols, 4);
        EXPECT_EQ(run.MatrixAt(0).type(), CV_32SC1);
        found += run.MatrixAt(0).rows;
    }
    // At least 7 rectangles in total prove the cases really detect something.
    EXPECT_GT(found, 6);
}

TEST_F(ObjectDetectionLibraryTest, DetectMultiScale2GivesTheLibrarysRectanglesAndNumbers)
{
    for (const SDetectionCase& c : Cases()) {
        SCOPED_TRACE(c.label);
        CTestItems made;
        const SCatalogueRun run = Runner("CascadeDetectMultiScale2", c, made).Run();
        ASSERT_EQ(run.result, 0) << run.error.toStdString();
        std::vector<cv::Rect> objects;
        std::vector<int> numbers;
        Library(c.cascade).detectMultiScale(c.image, objects, numbers, c.scaleFactor, c.minNeighbors, 0, c.minSize,
                                            c.maxSize);
        ASSERT_EQ(run.Count(), 2);
        EXPECT_TRUE(SameMatrix(run.MatrixAt(0), RectRows(objects)));
        // The int neighbour counts form a CV_32S column.
        EXPECT_TRUE(SameMatrix(run.MatrixAt(1), Column(numbers)));
        EXPECT_EQ(run.MatrixAt(1).type(), CV_32SC1);
    }
}

TEST_F(ObjectDetectionLibraryTest, DetectMultiScale3GivesTheLibrarysLevelsAndWeights)
{
    for (const SDetectionCase& c : Cases()) {
        // With the levels every window that reaches the last stage is a
        // candidate: the one-stage square cascade makes tens of thousands,
        // which the library groups for minutes. Ungrouped they are quick.
        if (c.cascade == squareCascade && c.minNeighbors > 0)
            continue;
        SCOPED_TRACE(c.label);
        CTestItems made;
        CCatalogueRunner runner = Runner("CascadeDetectMultiScale3", c, made);
        const SCatalogueRun run = runner.Run();  // be_reject_levels is ticked by default
        ASSERT_EQ(run.result, 0) << run.error.toStdString();
        std::vector<cv::Rect> objects;
        std::vector<int> levels;
        std::vector<double> weights;
        cv::CascadeClassifier library = Library(c.cascade);
        // The final true asks for reject levels, matching the runner's default.
        library.detectMultiScale(c.image, objects, levels, weights, c.scaleFactor, c.minNeighbors, 0, c.minSize,
                                 c.maxSize, true);
        ASSERT_EQ(run.Count(), 3);
        EXPECT_TRUE(SameMatrix(run.MatrixAt(0), RectRows(objects)));
        EXPECT_TRUE(SameMatrix(run.MatrixAt(1), Column(levels)));
        EXPECT_TRUE(SameMatrix(run.MatrixAt(2), Column(weights)));
        EXPECT_EQ(run.MatrixAt(2).type(), CV_64FC1);

        // Without the levels the rectangles are those of the plain call, and
        // the levels and weights stay empty.
        const SCatalogueRun plain = runner.Int(QStringLiteral("be_reject_levels"), 0).Run();
        ASSERT_EQ(plain.result, 0) << plain.error.toStdString();
        library.detectMultiScale(c.image, objects, c.scaleFactor, c.minNeighbors, 0, c.minSize, c.maxSize);
        ASSERT_EQ(plain.Count(), 3);
        EXPECT_TRUE(SameMatrix(plain.MatrixAt(0), RectRows(objects)));
        EXPECT_EQ(plain.MatrixAt(1).rows, 0);
        EXPECT_EQ(plain.MatrixAt(2).rows, 0);
    }
}

TEST_F(ObjectDetectionLibraryTest, DpmDetectGivesTheLibrarysDetections)
{
    // A second model with different parts, root cells and filter value, so two models differ.
    const QString second = folder.filePath(QStringLiteral("car.xml"));
    STestDpmModel car;
    car.partsPerComponent = 2;
    car.rootCells = 2;
    car.filterValue = 0.02;
    ASSERT_TRUE(WriteTestDpmModel(second, car));
    cv::Mat gray;
    cv::cvtColor(DrawnFacesImage(), gray, cv::COLOR_BGR2GRAY);
    const struct
    {
        const char* label;
        QString models;
        cv::Mat image;
    } rows[] = {
        {"one model", dpmModel, DrawnFacesImage()},
        {"two models", dpmModel + "," + second, DrawnFacesImage()},
        {"gray", second, gray},
        {"squares", dpmModel, BrightSquaresImage()},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        const cv::Mat before = row.image.clone();
        CCatalogueRunner runner(Function(QStringLiteral("DPMDetect")));
        runner.Item(QStringLiteral("detector"), Dpm(row.models)).Image(QStringLiteral("image"), row.image);
        const SCatalogueRun run = runner.Run();
        ASSERT_EQ(run.result, 0) << run.error.toStdString();

        std::vector<std::string> files;
        // The same text is split for the library's file list.
        SplitTextByComma(files, row.models);
        // The library gets a clone, so a conversion it makes cannot reach the row's image.
        cv::Mat image = row.image.clone();
        std::vector<cv::dpm::DPMDetector::ObjectDetection> detections;
        cv::dpm::DPMDetector::create(files)->detect(image, detections);
        // Each detection is a float row: x, y, width, height, score, class.
        cv::Mat expected(static_cast<int>(detections.size()), 6, CV_32F);
        for (int i = 0; i < expected.rows; ++i) {
            const auto& d = detections[static_cast<size_t>(i)];
            const float row[] = {float(d.rect.x), float(d.rect.y), float(d.rect.width), float(d.rect.height), d.score,
                                 float(d.classID)};
            std::copy(std::begin(row), std::end(row), expected.ptr<float>(i));
        }
        ASSERT_EQ(run.Count(), 1);
        EXPECT_TRUE(SameMatrix(run.MatrixAt(0), expected));
        // Each row must find something, so the match is not one of two empty matrices.
        EXPECT_GT(run.MatrixAt(0).rows, 0);
        // The library converts the image it is given; the item's pixels stay.
        EXPECT_TRUE(SameMatrix(row.image, before));
    }
}

TEST(ObjectDetectionConversions, VectorsBecomeOneColumnOfTheirElementType)
{
    cv::Mat matrix;
    // The count is the return value, and the column takes the vector's element type.
    EXPECT_EQ(ConvertVectorToMat(matrix, std::vector<int>{3, -1}), 2);
    EXPECT_TRUE(SameMatrix(matrix, (cv::Mat_<int>(2, 1) << 3, -1)));
    EXPECT_EQ(ConvertVectorToMat(matrix, std::vector<double>{0.25}), 1);
    EXPECT_TRUE(SameMatrix(matrix, (cv::Mat_<double>(1, 1) << 0.25)));
    // An empty vector still gives a 0-row CV_32FC1 column.
    EXPECT_EQ(ConvertVectorToMat(matrix, std::vector<float>{}), 0);
    EXPECT_EQ(matrix.rows, 0);
    EXPECT_EQ(matrix.type(), CV_32FC1);
    // Another element type leaves the matrix as it was.
    EXPECT_EQ(ConvertVectorToMat(matrix, std::vector<char>{'a'}), 0);
    EXPECT_EQ(matrix.type(), CV_32FC1);
}

}  // namespace
