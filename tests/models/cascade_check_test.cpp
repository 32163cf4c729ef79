// The cascade check: every damaged cascade that the library would crash,
// hang or misread on is refused with a text, and sound cascades of both
// layouts load and detect as the library's own load does.

#include "ObjectDetectorFixture.h"

#include "support/FileBytes.h"

#include <opencv2/imgproc.hpp>

#include <cstring>
#include <vector>

namespace {

// An 8 x 8 Haar cascade of the current layout: one tree of two nodes, the
// second on a tilted feature.
const char* const HaarCascade = R"(<?xml version="1.0"?>
<opencv_storage>
<cascade type_id="opencv-cascade-classifier">
  <stageType>BOOST</stageType>
  <featureType>HAAR</featureType>
  <height>8</height>
  <width>8</width>
  <featureParams>
    <maxCatCount>0</maxCatCount></featureParams>
  <stageNum>1</stageNum>
  <stages>
    <_>
      <maxWeakCount>1</maxWeakCount>
      <stageThreshold>0.5</stageThreshold>
      <weakClassifiers>
        <_>
          <internalNodes>
            1 -2 0 0.1 0 -1 1 0.05</internalNodes>
          <leafValues>
            -1. 1. 0.5</leafValues></_></weakClassifiers></_></stages>
  <features>
    <_>
      <rects>
        <_>
          0 0 8 8 -1.</_>
        <_>
          2 2 4 4 4.</_></rects></_>
    <_>
      <rects>
        <_>
          4 0 4 4 -1.</_>
        <_>
          4 0 2 2 2.</_></rects>
      <tilted>1</tilted></_></features></cascade>
</opencv_storage>
)";

// An 8 x 8 LBP cascade of one stage, one stump and one feature.
const char* const LbpCascade = R"(<?xml version="1.0"?>
<opencv_storage>
<cascade>
  <stageType>BOOST</stageType>
  <featureType>LBP</featureType>
  <height>8</height>
  <width>8</width>
  <featureParams>
    <maxCatCount>256</maxCatCount></featureParams>
  <stageNum>1</stageNum>
  <stages>
    <_>
      <maxWeakCount>1</maxWeakCount>
      <stageThreshold>-0.5</stageThreshold>
      <weakClassifiers>
        <_>
          <internalNodes>
            0 -1 0 -1 -1 -1 -1 0 0 0 0</internalNodes>
          <leafValues>
            -1. 1.</leafValues></_></weakClassifiers></_></stages>
  <features>
    <_>
      <rect>
        0 0 2 2</rect></_></features></cascade>
</opencv_storage>
)";

// The same kind of tree in the old Haar layout, which only load(path) reads.
const char* const OldHaarCascade = R"(<?xml version="1.0"?>
<opencv_storage>
<square type_id="opencv-haar-classifier">
  <size>
    8 8</size>
  <stages>
    <_>
      <!-- stage 0 -->
      <trees>
        <_>
          <!-- tree 0 -->
          <_>
            <!-- root node -->
            <feature>
              <rects>
                <_>
                  0 0 8 8 -1.</_>
                <_>
                  2 2 4 4 4.</_></rects>
              <tilted>0</tilted></feature>
            <threshold>0.1</threshold>
            <left_val>-1.</left_val>
            <right_node>1</right_node></_>
          <_>
            <feature>
              <rects>
                <_>
                  3 3 2 2 -1.</_></rects>
              <tilted>0</tilted></feature>
            <threshold>-0.5</threshold>
            <left_val>0.2</left_val>
            <right_val>1.</right_val></_></_></trees>
      <stage_threshold>0.5</stage_threshold>
      <parent>-1</parent>
      <next>-1</next></_></stages></square>
</opencv_storage>
)";

// One change to a text: `from` must stand in it.
struct SDamage
{
    // Text to look for; only its first occurrence is replaced, so a pattern that also appears
    // later in the text (as it often does in the stock cascades) damages just one place.
    const char* from;
    // Replacement bytes; an empty string deletes `from`, as in the rows that drop a stage
    // threshold or a leaf.
    const char* to;
};

// Each test runs with the library's thread count pinned to one, so detection results come out in a
// fixed order and can be compared element by element.
class CascadeCheckTest : public ObjectDetectorFixture
{
protected:
    void SetUp() override
    {
        ObjectDetectorFixture::SetUp();
        // The thread count in force before the test is kept, so TearDown can restore it for later
        // tests in the same process.
        threads = cv::getNumThreads();
        // The order of detections depends on the thread count.
        cv::setNumThreads(1);
    }
    void TearDown() override
    {
        // Restored before the base teardown, the reverse of the order SetUp used.
        cv::setNumThreads(threads);
        ObjectDetectorFixture::TearDown();
    }

    // Writes the text with the damage done as a file of the test folder.
    QString Write(const QString& name, QByteArray text, const std::vector<SDamage>& damage = {})
    {
        // Damages apply in order, and each sees the text as the earlier ones left it. In "no
        // trees" the first change inserts "</weakClassifiers><no>", but the second pattern
        // "</_></weakClassifiers>" still matches the original closing tag, because the inserted
        // tag has no "</_>" before it.
        for (const SDamage& change : damage) {
            // A missing pattern is reported with the pattern itself, and the test goes on.
            EXPECT_TRUE(text.contains(change.from)) << change.from;
            // The replacement uses a position and a byte length rather than replace(from, to),
            // which would change every occurrence.
            text.replace(text.indexOf(change.from), qsizetype(std::strlen(change.from)), change.to);
        }
        // Every damaged row writes "damaged.xml", so each write overwrites the previous row's
        // file.
        const QString path = File(name);
        EXPECT_TRUE(WriteBytes(path, text));
        return path;
    }

    // Every window that reaches the last stages, with the stage it reached
    // and its sum there, ungrouped: what the cascade makes of each window.
    struct SCandidates
    {
        // The detection windows in image coordinates.
        std::vector<cv::Rect> windows;
        // For each window, the stage it reached.
        std::vector<int> levels;
        // For each window, its stage sum there.
        std::vector<double> weights;
        // The defaulted equality compares all three vectors in order, including the weights as
        // exact doubles; this is why the thread count is pinned.
        bool operator==(const SCandidates&) const = default;
    };
    // Runs detection with scale factor 1.2, minNeighbors 0 so no grouping happens, no size limits,
    // and outputRejectLevels on so levels and weights are filled.
    static SCandidates Detect(cv::CascadeClassifier& classifier, const cv::Mat& image)
    {
        SCandidates found;
        classifier.detectMultiScale(image, found.windows, found.levels, found.weights, 1.2, 0, 0, cv::Size(),
                                    cv::Size(), true);
        return found;
    }

    // Loads the file through LoadCascadeFile and through the library's own
    // load, compares what they find in the image, and returns how many
    // windows that is.
    size_t ExpectLoadedAsTheLibraryLoadsIt(const QString& path, const cv::Mat& image)
    {
        // Failures carry the file path, because the stock test calls this for every cascade.
        SCOPED_TRACE(path.toStdString());
        // `ours` is loaded through the program's check, `theirs` through
        // cv::CascadeClassifier::load.
        cv::CascadeClassifier ours, theirs;
        QString error;
        EXPECT_TRUE(LoadCascadeFile(path, ours, error)) << error.toStdString();
        EXPECT_TRUE(theirs.load(path.toStdString()));
        // If either load failed there is nothing to compare; 0 windows then also fails the
        // callers' EXPECT_GT.
        if (ours.empty() || theirs.empty())
            return 0;
        // The window size and the feature type must agree before the detections are compared.
        EXPECT_EQ(ours.getOriginalWindowSize(), theirs.getOriginalWindowSize());
        EXPECT_EQ(ours.getFeatureType(), theirs.getFeatureType());
        const SCandidates found = Detect(ours, image);
        // Both classifiers must give exactly the same candidates on the same image.
        EXPECT_TRUE(found == Detect(theirs, image));
        // Returns the count so callers can require that the comparison was not between two empty
        // results.
        return found.windows.size();
    }

    // The saved thread count; SetUp overwrites it.
    int threads = 1;
};

// The hand-written cascades of both layouts, and their CRLF copies, must load, match the library
// and find at least one window.
TEST_F(CascadeCheckTest, SoundCascadesOfBothLayoutsLoadAndDetectAsTheLibraryDoes)
{
    cv::Mat image;
    // The bright-squares image is shrunk to a quarter with area averaging before detection.
    cv::resize(BrightSquaresImage(), image, cv::Size(), 0.25, 0.25, cv::INTER_AREA);
    // Each call must return more than 0 windows, since two empty results would compare equal and
    // prove nothing.
    EXPECT_GT(ExpectLoadedAsTheLibraryLoadsIt(Write(QStringLiteral("haar.xml"), HaarCascade), image), 0u);
    EXPECT_GT(ExpectLoadedAsTheLibraryLoadsIt(Write(QStringLiteral("lbp.xml"), LbpCascade), image), 0u);
    EXPECT_GT(ExpectLoadedAsTheLibraryLoadsIt(Write(QStringLiteral("old.xml"), OldHaarCascade), image), 0u);
    // Line ends of carriage return and line feed separate numbers as well.
    EXPECT_GT(ExpectLoadedAsTheLibraryLoadsIt(
                  Write(QStringLiteral("haar-crlf.xml"), QByteArray(HaarCascade).replace("\n", "\r\n")), image),
              0u);
    // The old layout gets the same CRLF check as the current one.
    EXPECT_GT(ExpectLoadedAsTheLibraryLoadsIt(
                  Write(QStringLiteral("old-crlf.xml"), QByteArray(OldHaarCascade).replace("\n", "\r\n")), image),
              0u);
}

// A scene in which most stock cascades find windows: two drawn faces and a
// drawn number plate under fine noise, at half size.
cv::Mat StockScene()
{
    // The scene starts from the drawn-faces image; the plate is added before the conversion to
    // gray.
    cv::Mat image = DrawnFacesImage();
    // A 200 x 50 plate, filled light, framed dark and lettered; after halving it is 100 x 25.
    const cv::Rect plate(300, 400, 200, 50);
    cv::rectangle(image, plate, cv::Scalar::all(240), cv::FILLED);
    cv::rectangle(image, plate, cv::Scalar::all(20), 3);
    cv::putText(image, "A123BC", cv::Point(310, 440), cv::FONT_HERSHEY_SIMPLEX, 1.3, cv::Scalar::all(10), 3);
    cv::Mat gray;
    cv::cvtColor(image, gray, cv::COLOR_BGR2GRAY);
    // Halved with area averaging, like the test image above.
    cv::resize(gray, gray, cv::Size(), 0.5, 0.5, cv::INTER_AREA);
    // One channel of noise with the size of the gray image.
    cv::Mat noise(gray.size(), CV_8UC1);
    // The fixed seed makes the noise, and so the scene, the same on every run.
    cv::RNG(52).fill(noise, cv::RNG::NORMAL, 0, 12);
    // Adding two 8-bit Mats saturates, so the sum stays within 0..255.
    return gray + noise;
}

// Every stock cascade must match the library's own load on one shared scene.
TEST_F(CascadeCheckTest, EveryStockCascadeLoadsAndDetectsAsTheLibraryLoadsIt)
{
    // The scene is built once and reused for all 22 files.
    const cv::Mat scene = StockScene();
    int loaded = 0, finding = 0;
    // Both stock folders are looked up under the stock cascade path.
    for (const char* folder : {"haarcascades", "lbpcascades"}) {
        for (const QFileInfo& file :
             QDir(StockCascadePath(folder)).entryInfoList({QStringLiteral("*.xml")}, QDir::Files)) {
            const size_t found = ExpectLoadedAsTheLibraryLoadsIt(file.filePath(), scene);
            ++loaded;
            // A cascade counts as finding when it returns at least one window.
            finding += found > 0 ? 1 : 0;
            // The one cascade of the old layout, which is loaded from a copy.
            if (file.fileName() == "haarcascade_licence_plate_rus_16stages.xml")
                EXPECT_GT(found, 0u);
        }
    }
    // opencv-data's 17 Haar cascades (one of them of the old layout) and 5 LBP ones.
    EXPECT_EQ(loaded, 22);
    // Not every stock cascade finds something here, so only a lower bound of 16 of the 22 is
    // required.
    EXPECT_GE(finding, 16);
}

// Each row damages a sound text and expects a refusal whose message holds the row's text and the
// file's path.
TEST_F(CascadeCheckTest, DamagedCascadesAreRefusedWithWhatIsWrong)
{
    // The three hand-written cascades serve as the sound texts for most rows.
    const QByteArray haar(HaarCascade), lbp(LbpCascade), old(OldHaarCascade);
    // Stock cascades read from disk are the base of the last three rows.
    const QByteArray stockLbp = ReadBytes(StockCascadePath("lbpcascades/lbpcascade_frontalface.xml"));
    const QByteArray stockHaar = ReadBytes(StockFaceCascadePath());
    const QByteArray stockOld = ReadBytes(StockCascadePath("haarcascades/haarcascade_licence_plate_rus_16stages.xml"));
    // One row per damage: a label for the trace, the sound text, the changes, and a part of the
    // expected message.
    const struct
    {
        const char* label;
        // A reference to one of the QByteArrays above, which outlive `rows`.
        const QByteArray& text;
        std::vector<SDamage> damage;
        const char* says;
    } rows[] = {
        // What detectMultiScale crashed on.
        {"LBP tree naming feature 7 of 1", lbp, {{"0 -1 0 -1", "0 -1 7 -1"}}, "names feature 7; the cascade has 1 feature"},
        {"'%' before the node numbers", lbp, {{"            0 -1 0 -1", "            %0 -1 0 -1"}},
         "has \"%0\" in \"internalNodes\", which is not a plain decimal number"},
        {"a non-ASCII byte before the node numbers", lbp, {{"            0 -1 0 -1", "            \xE9" "0 -1 0 -1"}},
         "has \"\\xE90\" in \"internalNodes\""},
        // Numbers the parser reads as other numbers.
        {"octal width", haar, {{"<width>8</width>", "<width>010</width>"}}, "leading zero, which the library reads as octal"},
        {"feature index that wraps to 0", haar, {{"1 -2 0 0.1", "1 -2 4294967296 0.1"}}, "beyond the 32 bits"},
        {"hexadecimal feature index", haar, {{"1 -2 0 0.1", "1 -2 0x0 0.1"}}, "\"0x0\" in \"internalNodes\""},
        {"NaN threshold", haar, {{"1 -2 0 0.1", "1 -2 0 .nan"}}, "\".nan\" in \"internalNodes\""},
        {"text in a rectangle", haar, {{"2 2 4 4 4.", "2 2 4 four 4."}}, "\"four\" in \"rects\""},
        {"text in the window size", old, {{"    8 8</size>", "    8 x8</size>"}}, "\"x8\" in \"size\""},
        // Trees.
        {"Haar node naming feature 2 of 2", haar, {{"1 -2 0 0.1", "1 -2 2 0.1"}}, "node 0 names feature 2"},
        {"node past the tree", haar, {{"1 -2 0 0.1", "2 -2 0 0.1"}}, "node 0 leads to node 2; the tree has 2 node(s)"},
        {"leaf past the tree", haar, {{"1 -2 0 0.1", "1 -3 0 0.1"}}, "node 0 leads to leaf 3; the tree has 3 leaves"},
        {"node leading to itself", haar, {{"0 -1 1 0.05", "1 -1 1 0.05"}}, "node 1 is reached from two places"},
        {"one leaf short", haar, {{"-1. 1. 0.5", "-1. 1."}}, "2 node(s) and 2 leaves"},
        {"node cut short", haar, {{"0 -1 1 0.05", "0 -1 1"}}, "7 values in \"internalNodes\" in stage 0, tree 0"},
        {"LBP node without its last subset word", lbp, {{"0 0 0 0</internalNodes>", "0 0 0</internalNodes>"}},
         "each node has 11"},
        {"threshold beyond float", haar, {{"1 -2 0 0.1", "1 -2 0 1e39"}}, "not finite as a float"},
        {"leaf beyond float", haar, {{"-1. 1. 0.5", "-1. 1. -4e38"}}, "\"leafValues\" in stage 0, tree 0"},
        {"no stage threshold", haar, {{"<stageThreshold>0.5</stageThreshold>", ""}},
         "has no number \"stageThreshold\" in stage 0"},
        {"no trees", haar, {{"<weakClassifiers>", "<weakClassifiers></weakClassifiers><no>"}, {"</_></weakClassifiers>", "</_></no>"}},
         "\"weakClassifiers\" in stage 0"},
        {"no stages", lbp, {{"<stages>", "<stages></stages><none>"}, {"</_></stages>", "</_></none>"}}, "\"stages\""},
        // Features.
        {"rectangle outside the window", haar, {{"2 2 4 4 4.", "6 2 4 4 4."}}, "rectangle in feature 0 (6, 2, 4 x 4) outside the 8 x 8 window"},
        {"tilted rectangle outside the window", haar, {{"4 0 4 4 -1.", "3 0 4 4 -1."}}, "tilted rectangle in feature 1"},
        {"four rectangles", haar, {{"</_></rects></_>", "</_><_>0 0 1 1 1.</_><_>0 0 1 1 1.</_></rects></_>"}}, "of 4 rectangles"},
        {"rectangle without its weight", haar, {{"0 0 8 8 -1.", "0 0 8 8"}}, "not x, y, width, height and weight"},
        {"weight beyond float", haar, {{"2 2 4 4 4.", "2 2 4 4 1e39"}}, "\"rects\" in feature 0 that is not finite"},
        {"no features", haar, {{"<features>", "<features></features><none>"}, {"</features></cascade>", "</none></cascade>"}},
         "\"features\""},
        {"LBP blocks past the window", lbp, {{"0 0 2 2</rect>", "3 0 2 2</rect>"}}, "pass the edge of the 8 x 8 window"},
        {"LBP rectangle of five numbers", lbp, {{"0 0 2 2</rect>", "0 0 2 2 1</rect>"}}, "is not x, y, width and height"},
        {"LBP without 256 categories", lbp, {{"<maxCatCount>256", "<maxCatCount>16"}}, "\"maxCatCount\" 16; it must be 256"},
        {"Haar with categories", haar, {{"<maxCatCount>0", "<maxCatCount>256"}}, "\"maxCatCount\" 256; it must be 0"},
        {"empty window", haar, {{"<width>8</width>", "<width>0</width>"}}, "\"width\" 0; it must be 1 or more"},
        {"window too large to count", haar, {{"<width>8</width>", "<width>70000</width>"}, {"<height>8</height>", "<height>70000</height>"}},
         "more than the library can count"},
        {"other stage type", haar, {{"<stageType>BOOST", "<stageType>GAB"}}, "is not a boosted cascade"},
        {"other feature type", haar, {{"<featureType>HAAR", "<featureType>EDGE"}}, "feature type \"EDGE\""},
        // The old layout.
        {"old: node past the tree", old, {{"<right_node>1<", "<right_node>2<"}}, "node 0 leads to node 2"},
        {"old: node naming the root", old, {{"<right_node>1<", "<right_node>0<"}}, "\"right_node\" 0 in stage 0, tree 0, node 0"},
        {"old: a node reached twice", old, {{"<left_val>-1.</left_val>", "<left_node>1</left_node>"}}, "node 1 is reached from two places"},
        {"old: a node without its left child", old, {{"<left_val>0.2</left_val>", ""}}, "no whole number \"left_node\""},
        {"old: four rectangles", old, {{"3 3 2 2 -1.</_>", "3 3 2 2 -1.</_><_>0 0 1 1 1.</_><_>0 0 1 1 1.</_><_>0 0 1 1 1.</_>"}},
         "of 4 rectangles"},
        {"old: rectangle outside the window", old, {{"3 3 2 2 -1.", "7 3 2 2 -1."}}, "(7, 3, 2 x 2) outside the 8 x 8 window"},
        {"old: threshold of text", old, {{"<threshold>-0.5<", "<threshold>%-0.5<"}}, "\"%-0.5\" in \"threshold\""},
        {"old: size of one number", old, {{"    8 8</size>", "    8</size>"}}, "no \"size\" of width and height"},
        {"old: stage threshold beyond float", old, {{"<stage_threshold>0.5<", "<stage_threshold>1e300<"}}, "\"stage_threshold\""},
        // Stock cascades damaged.
        {"stock LBP naming feature 4600", stockLbp, {{"0 -1 46 -67130709", "0 -1 4600 -67130709"}}, "names feature 4600"},
        {"stock Haar with '%'", stockHaar, {{"0 -1 0 -3.1511999666690826e-02", "0 -1 %0 -3.1511999666690826e-02"}},
         "\"%0\" in \"internalNodes\""},
        {"stock old Haar rectangle outside", stockOld, {{"32 2 8 6 -1.", "32 2 40 6 -1."}}, "outside the 64 x 16 window"},
    };
    // The classifier is first given the square cascade, so each refused load can be checked to
    // leave that 8 x 8 cascade in place.
    cv::CascadeClassifier classifier;
    QString error;
    // Without the sound starting cascade the "keeps what it held" check below would mean nothing,
    // so this is an assertion.
    ASSERT_TRUE(LoadCascadeFile(squareCascade, classifier, error)) << error.toStdString();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        // An empty text means a stock file could not be read; stopping here avoids confusing
        // pattern failures.
        ASSERT_FALSE(row.text.isEmpty());
        // Each row gets the freshly damaged text in the same file.
        const QString path = Write(QStringLiteral("damaged.xml"), row.text, row.damage);
        // Cleared so a message left by the previous row cannot satisfy this row's contains check.
        error.clear();
        // The damaged file must be refused.
        EXPECT_FALSE(LoadCascadeFile(path, classifier, error));
        // The message must contain the row's expected text.
        EXPECT_TRUE(error.contains(QString::fromUtf8(row.says))) << error.toStdString();
        // The message must also name the file.
        EXPECT_TRUE(error.contains(path)) << error.toStdString();
        // The classifier keeps the cascade it held.
        EXPECT_EQ(classifier.getOriginalWindowSize(), cv::Size(8, 8));
    }
}

}  // namespace
