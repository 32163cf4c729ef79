// The trainer's sample readers: positives from a sample vector file,
// negatives cut from background images over a pyramid of scales.

#include "FeatureTestSupport.h"
#include "support/SyntheticCascadeData.h"
#include "traincascade/imagestorage.h"

#include <gtest/gtest.h>
#include <opencv2/imgcodecs.hpp>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

using featuretests::CaughtError;
using synthcascade::TempFolder;

std::string WriteText(const std::string& path, const std::string& text)
{
    // Writing in binary keeps \r\n line endings intact. The path is returned so the call can feed
    // create directly.
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

std::string WriteImage(const std::string& path, cv::Size size, int seed)
{
    cv::Mat img(size, CV_8UC1);
    // A fixed seed gives repeatable content, and PNG stores the bytes losslessly, so reread pixels
    // match.
    cv::RNG(seed).fill(img, cv::RNG::UNIFORM, 0, 256);
    cv::imwrite(path, img);
    return path;
}

// Samples whose pixels tell them apart: sample k holds k + 10 * pixel.
std::vector<cv::Mat> NumberedSamples(int count, cv::Size size)
{
    std::vector<cv::Mat> samples;
    for (int k = 0; k < count; ++k) {
        cv::Mat sample(size, CV_8UC1);
        for (int p = 0; p < size.area(); ++p)
            sample.at<uchar>(p / size.width, p % size.width) = static_cast<uchar>(k + 10 * p);
        samples.push_back(sample);
    }
    return samples;
}

TEST(PositiveReader, DeliversTheSamplesInOrderUntilTheFileIsOverAndRestartsAtTheFirst)
{
    TempFolder folder;
    const std::vector<cv::Mat> samples = NumberedSamples(3, cv::Size(4, 3));
    ASSERT_TRUE(synthcascade::WriteVectorFile(folder / "s.vec", samples));
    CvCascadeImageReader::PosReader reader;
    std::string error;
    // count and vecSize come from the file: 3 samples of 4 x 3 = 12 pixels.
    ASSERT_TRUE(reader.create(folder / "s.vec", error)) << error;
    EXPECT_EQ(reader.count, 3);
    EXPECT_EQ(reader.vecSize, 12);
    cv::Mat img(3, 4, CV_8UC1);
    for (int pass = 0; pass < 2; ++pass) {
        for (const cv::Mat& sample : samples) {
            ASSERT_TRUE(reader.get(img));
            EXPECT_EQ(cv::norm(img, sample, cv::NORM_INF), 0);
        }
        // After the last sample, get returns false until restart rewinds. The second pass checks
        // that the same order comes back.
        EXPECT_FALSE(reader.get(img)) << "the file is over";
        reader.restart();
    }
}

TEST(PositiveReader, RefusesDamagedOrEmptyFilesWithATextNamingThem)
{
    TempFolder folder;
    const std::vector<cv::Mat> samples = NumberedSamples(9, cv::Size(4, 3));
    struct Case {
        const char* name;
        std::function<void(const std::string&)> make;
        const char* text;
    } cases[] = {
        {"short header", [](const std::string& p) { WriteText(p, std::string("\x05\0\0\0\x0c\0", 6)); },
         "wrong file format for"},
        {"announces 10, holds 9", [&](const std::string& p) { synthcascade::WriteVectorFile(p, samples, 10); },
         "announces 10 samples of 12 pixels, but it holds 9"},
        {"no samples", [&](const std::string& p) { synthcascade::WriteVectorFile(p, {}, 0); }, "holds no samples"},
        {"negative count", [&](const std::string& p) { synthcascade::WriteVectorFile(p, samples, -3); },
         "holds no samples"},
        {"size 0", [](const std::string& p) { WriteText(p, std::string("\x01\0\0\0\0\0\0\0\0\0\0\0\0", 13)); },
         "gives 0 pixels a sample"},
        {"size beyond the file", [](const std::string& p) {
             WriteText(p, std::string("\x01\0\0\0\xff\xff\xff\x0f\0\0\0\0\0", 13));
         },
         "holds 0"},
    };
    for (const Case& c : cases) {
        const std::string path = folder / (std::string(c.name) + ".vec");
        c.make(path);
        CvCascadeImageReader::PosReader reader;
        std::string error;
        // These files open, so create reports the damage by throwing rather than through error.
        const cv::Exception e = CaughtError([&] { reader.create(path, error); });
        EXPECT_NE(e.msg.find(c.text), std::string::npos) << c.name << ": " << e.msg;
        EXPECT_NE(e.msg.find(path), std::string::npos) << c.name;
    }
}

TEST(PositiveReader, AMissingFileOrAFolderIsNotOpenedAndSaysWhy)
{
    TempFolder folder;
    // A missing file and a folder make create return false, with the path named in error and no
    // exception.
    for (const std::string& path : {folder / "missing.vec", folder.path}) {
        CvCascadeImageReader::PosReader reader;
        std::string error;
        EXPECT_FALSE(reader.create(path, error));
        EXPECT_NE(error.find(path), std::string::npos) << error;
    }
}

TEST(NegativeReader, ListRulesCommentsEmptyLinesAndTrailingBlanks)
{
    TempFolder folder;
    struct Case {
        std::string list;
        std::vector<std::string> files;
    } cases[] = {
        {"a.png\r\nb.png\r\n\r\nc.png\r\n", {"a.png", "b.png"}},
        {"#comment\r\na.png  \t\r\n  \r\nb.png\r\n", {"a.png"}},
        {"a b.png\nlast.png", {"a b.png", "last.png"}},
        {"", {}},
    };
    for (const Case& c : cases) {
        CvCascadeImageReader::NegReader reader;
        std::string error;
        ASSERT_TRUE(reader.create(WriteText(folder / "bg.txt", c.list), cv::Size(24, 24), error));
        EXPECT_EQ(reader.imageFiles, c.files) << c.list;
    }
}

// The levels and window places a 100 x 50 image gives a 24 x 24 window from
// the start offset (0, 0): 48 x 24 (two windows), 67 x 33 (four), 95 x 47
// (two rows of six); the next scale is above 1, so the next image follows.
TEST(NegativeReader, ScansThePyramidOfAnImageFromItsSmallestLevel)
{
    TempFolder folder;
    const std::string a = WriteImage(folder / "a.png", cv::Size(100, 50), 1);
    const std::string b = WriteImage(folder / "b.png", cv::Size(60, 60), 2);
    CvCascadeImageReader::NegReader reader;
    std::string error;
    ASSERT_TRUE(reader.create(WriteText(folder / "bg.txt", a + "\r\n" + b + "\r\n"), cv::Size(24, 24), error));
    cv::Mat window(24, 24, CV_8UC1);
    std::vector<std::pair<cv::Size, cv::Point>> seen;
    // 19 cuts: the 18 windows listed below from image a, then the first from b.
    for (int i = 0; i < 19; ++i) {
        // The place is read before get, because get moves point past the window it cuts.
        const cv::Point at = reader.point;
        ASSERT_TRUE(reader.get(window));
        if (i == 0) {
            // src is the whole image as read; img is the current level.
            ASSERT_EQ(reader.src.size(), cv::Size(100, 50));
        }
        seen.emplace_back(reader.img.size(), at);
    }
    std::vector<std::pair<cv::Size, cv::Point>> expected;
    expected.emplace_back(cv::Size(48, 24), cv::Point(0, 0));
    expected.emplace_back(cv::Size(48, 24), cv::Point(12, 0));
    for (int x = 0; x <= 36; x += 12)
        expected.emplace_back(cv::Size(67, 33), cv::Point(x, 0));
    for (int y = 0; y <= 12; y += 12)
        for (int x = 0; x <= 60; x += 12)
            expected.emplace_back(cv::Size(95, 47), cv::Point(x, y));
    // Each entry pairs the window's place with the level it was cut from,
    // read after the cut: the cut that ends a level already shows the next.
    for (std::size_t i = 0; i + 1 < expected.size(); ++i) {
        EXPECT_EQ(seen[i].second, expected[i].second) << i;
        const bool endsLevel = expected[i + 1].first != expected[i].first;
        if (!endsLevel) {
            EXPECT_EQ(seen[i].first, expected[i].first) << i;
        }
    }
    EXPECT_EQ(seen[18].second, cv::Point(1, 0)) << "image b at the offset of the second entry";
    EXPECT_EQ(reader.src.size(), cv::Size(60, 60));

    // The first window is the level's top-left corner.
    CvCascadeImageReader::NegReader again;
    ASSERT_TRUE(again.create(folder / "bg.txt", cv::Size(24, 24), error));
    ASSERT_TRUE(again.get(window));
    cv::Mat level;
    // INTER_LINEAR_EXACT must match the reader's resize for the windows to be bit-equal. The first
    // level of a is 48 x 24.
    cv::resize(cv::imread(a, cv::IMREAD_GRAYSCALE), level, cv::Size(48, 24), 0, 0, cv::INTER_LINEAR_EXACT);
    EXPECT_EQ(cv::norm(window, level(cv::Rect(0, 0, 24, 24)), cv::NORM_INF), 0);
}

TEST(NegativeReader, StartOffsetsMoveOnePixelAPassOverTheList)
{
    TempFolder folder;
    const std::string a = WriteImage(folder / "a.png", cv::Size(200, 100), 3);
    const std::string b = WriteImage(folder / "b.png", cv::Size(150, 120), 4);
    CvCascadeImageReader::NegReader two;
    std::string error;
    ASSERT_TRUE(two.create(WriteText(folder / "two.txt", a + "\n" + b + "\n"), cv::Size(24, 24), error));
    // In the two-entry list, the x offset rises by one at each load of b and a keeps b's offset. A
    // single-entry list reaches (1, 0) on its first advance.
    const std::vector<std::pair<cv::Size, cv::Point>> expected = {
        {{200, 100}, {0, 0}}, {{150, 120}, {1, 0}}, {{200, 100}, {1, 0}}, {{150, 120}, {2, 0}}, {{200, 100}, {2, 0}}};
    for (const auto& [size, offset] : expected) {
        ASSERT_TRUE(two.advanceImage());
        EXPECT_EQ(two.src.size(), size);
        EXPECT_EQ(two.offset, offset);
    }
    CvCascadeImageReader::NegReader one;
    ASSERT_TRUE(one.create(WriteText(folder / "one.txt", a + "\n"), cv::Size(24, 24), error));
    ASSERT_TRUE(one.advanceImage());
    EXPECT_EQ(one.offset, cv::Point(1, 0));
}

// The list and each picture it names are read only when they are regular
// files within their size limits: a FIFO would block the reader, a huge
// sparse file fill the memory.
TEST(NegativeReader, RefusesAListThatIsNoRegularFileOrTooLarge)
{
    TempFolder folder;
    const std::string fifo = folder / "list.fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string sparse = folder / "sparse.txt";
    // truncate makes a 2 GiB file without writing data, so its reported size is large while it
    // holds no content.
    ASSERT_EQ(::truncate(WriteText(sparse, "").c_str(), off_t(2) << 30), 0);
    const std::string small = WriteText(folder / "small.txt", std::string(100, 'a') + "\n");
    struct Case {
        const char* name;
        std::string path;
        std::uint64_t limit;
        const char* text;
    } cases[] = {
        {"folder", folder.path, CvCascadeImageReader::NegReader::MaxListBytes, "is a folder"},
        {"fifo", fifo, CvCascadeImageReader::NegReader::MaxListBytes, "is not a regular file"},
        {"missing", folder / "none.txt", CvCascadeImageReader::NegReader::MaxListBytes, "does not exist"},
        {"2 GB sparse", sparse, CvCascadeImageReader::NegReader::MaxListBytes,
         "has 2147483648 bytes; it may have at most 268435456."},
        {"one byte over", small, 100, "has 101 bytes; it may have at most 100."},
    };
    for (const Case& c : cases) {
        CvCascadeImageReader::NegReader reader;
        reader.maxListBytes = c.limit;
        std::string error;
        const auto started = std::chrono::steady_clock::now();
        EXPECT_FALSE(reader.create(c.path, cv::Size(24, 24), error)) << c.name;
        // The 5 second bound catches a create that blocks on the FIFO.
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5)) << c.name;
        EXPECT_NE(error.find(c.text), std::string::npos) << c.name << ": " << error;
        EXPECT_NE(error.find(c.path), std::string::npos) << c.name << ": " << error;
        EXPECT_TRUE(reader.imageFiles.empty()) << c.name;
    }
    // A size equal to the limit passes: 101 bytes with maxListBytes 101.
    CvCascadeImageReader::NegReader atLimit;
    atLimit.maxListBytes = 101;
    std::string error;
    EXPECT_TRUE(atLimit.create(small, cv::Size(24, 24), error)) << error;
    EXPECT_EQ(atLimit.imageFiles.size(), 1u);
}

TEST(NegativeReader, SkipsPicturesThatAreNoRegularFilesOrTooLarge)
{
    TempFolder folder;
    const std::string fifo = folder / "picture.png";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string large = WriteImage(folder / "large.png", cv::Size(300, 300), 6);
    const std::string good = WriteImage(folder / "good.png", cv::Size(60, 50), 7);
    // A FIFO, a folder named like a picture and a picture one byte over the limit all come before
    // the only usable entry.
    std::filesystem::create_directory(folder / "folder.png");
    // Were the FIFO opened, the reader would block in it: this writer ends
    // such a read and tells.
    std::atomic<bool> done{false}, opened{false};
    std::thread unblocker([&] {
        while (!done) {
            // A non-blocking write open of a FIFO succeeds only while a reader has it open. That
            // both lets such a reader go on and records that it happened.
            const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) {
                opened = true;
                ::close(fd);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    CvCascadeImageReader::NegReader reader;
    // One byte below the large PNG's size puts that picture just over the limit.
    reader.maxPictureBytes = std::filesystem::file_size(large) - 1;
    std::string error;
    ASSERT_TRUE(reader.create(WriteText(folder / "bg.txt",
                                        fifo + "\n" + folder / "folder.png" + "\n" + large + "\n" + good + "\n"),
                              cv::Size(24, 24), error));
    cv::Mat window(24, 24, CV_8UC1);
    EXPECT_TRUE(reader.get(window));
    EXPECT_EQ(reader.src.size(), cv::Size(60, 50)) << "the first usable picture is the last of the list";
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE(reader.get(window));
    EXPECT_EQ(reader.src.size(), cv::Size(60, 50)) << "round the list, the others are skipped again";
    // done is set only after every get, and join waits for the thread's last try, so opened covers
    // the whole run.
    done = true;
    unblocker.join();
    EXPECT_FALSE(opened) << "the FIFO was opened";

    // At the limit the large picture is read.
    CvCascadeImageReader::NegReader atLimit;
    // A size equal to maxPictureBytes is accepted.
    atLimit.maxPictureBytes = std::filesystem::file_size(large);
    ASSERT_TRUE(atLimit.create(WriteText(folder / "large.txt", large + "\n"), cv::Size(24, 24), error));
    EXPECT_TRUE(atLimit.get(window));
    EXPECT_EQ(atLimit.src.size(), cv::Size(300, 300));
}

TEST(NegativeReader, GivesNothingWhenNoImageIsUsable)
{
    TempFolder folder;
    const std::string small = WriteImage(folder / "small.png", cv::Size(20, 40), 5);
    // Three lists with nothing usable: an image smaller than the 24 x 24 window plus a missing
    // file, a path never written in this folder, and an empty list. create still succeeds, but get
    // must return false.
    for (const std::string& list : {small + "\n" + folder / "missing.png" + "\n", folder / "s.vec" + "\n",
                                    std::string()}) {
        CvCascadeImageReader::NegReader reader;
        std::string error;
        ASSERT_TRUE(reader.create(WriteText(folder / "bg.txt", list), cv::Size(24, 24), error));
        cv::Mat window(24, 24, CV_8UC1);
        EXPECT_FALSE(reader.get(window)) << list;
    }
}

} // namespace
