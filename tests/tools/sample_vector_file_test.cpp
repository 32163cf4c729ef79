// Sample vector files: their exact bytes, samples read back as written, the
// resize rule against the library's calls, atomic replacement, write errors,
// and the reader's refusal of damaged files before it reads a sample.

#include "tools/SampleVectorFile.h"
#include "support/FileBytes.h"
#include "support/FileSizeLimit.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// A single-channel 8-bit picture of uniform noise. The same seed gives the same pixels.
cv::Mat Noise(int rows, int cols, int seed)
{
    cv::Mat image(rows, cols, CV_8UC1);
    cv::RNG(static_cast<uint64>(seed)).fill(image, cv::RNG::UNIFORM, 0, 256);
    return image;
}

bool Same(const cv::Mat& a, const cv::Mat& b)
{
    return a.size() == b.size() && a.type() == b.type() && cv::norm(a, b, cv::NORM_INF) == 0;
}

// Each value's four bytes are appended in the machine's own byte order, to build raw header
// fields.
QByteArray Int32s(std::initializer_list<qint32> values)
{
    QByteArray bytes;
    for (const qint32 value : values)
        bytes.append(reinterpret_cast<const char*>(&value), 4);
    return bytes;
}

class SampleVectorFileTest : public ::testing::Test
{
protected:
    // The path inside the temporary folder, encoded as a file name for the readers and writers
    // that take std::string.
    std::string Path(const char* name) const { return QFile::encodeName(dir.filePath(QLatin1String(name))).toStdString(); }
    // Hidden files are listed too, so a temporary file left behind would show in the checks that
    // only out.vec remains.
    QStringList Files() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); }

    QTemporaryDir dir;
    std::string error;
};

TEST_F(SampleVectorFileTest, HeaderAndSamplesAsTheTrainerReadsThem)
{
    const std::vector<cv::Mat> samples = {Noise(2, 3, 1), Noise(2, 3, 2)};
    CSampleVectorWriter writer;
    // Width 3 and height 2, matching the 2-row, 3-column samples.
    ASSERT_TRUE(writer.Open(Path("out.vec"), 3, 2, error)) << error;
    for (const cv::Mat& sample : samples)
        ASSERT_TRUE(writer.Write(sample, error)) << error;
    ASSERT_TRUE(writer.Commit(error)) << error;
    EXPECT_EQ(writer.Written(), 2);

    // 12 + n (1 + 2wh) bytes: the count, w x h, two 16-bit zeros, then each
    // sample a zero byte and its pixels row by row as 16-bit values.
    QByteArray expected = Int32s({2, 6}) + QByteArray(4, '\0');
    for (const cv::Mat& sample : samples) {
        expected += '\0';
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 3; ++c)
                expected += QByteArray(1, char(sample.at<uchar>(r, c))) + QByteArray(1, '\0');
    }
    const QByteArray written = ReadBytes(dir.filePath("out.vec"));
    EXPECT_EQ(written.size(), SampleVectorHeaderBytes + 2 * SampleVectorSampleBytes(6));
    EXPECT_EQ(written, expected);
    EXPECT_EQ(Files(), QStringList{"out.vec"});

    CSampleVectorReader reader;
    ASSERT_TRUE(reader.Open(Path("out.vec"), error)) << error;
    EXPECT_EQ(reader.Count(), 2);
    EXPECT_EQ(reader.SampleSize(), 6);
    cv::Mat read;
    // A 2 x 2 request does not fit the 6-pixel samples. It is refused without using up a sample,
    // since both samples still read in order below.
    EXPECT_FALSE(reader.Next(read, cv::Size(2, 2), error));
    EXPECT_NE(error.find("do not fit"), std::string::npos) << error;
    for (const cv::Mat& sample : samples) {
        ASSERT_TRUE(reader.Next(read, cv::Size(3, 2), error)) << error;
        EXPECT_TRUE(Same(read, sample));
    }
    // Past the last announced sample, Next fails.
    EXPECT_FALSE(reader.Next(read, cv::Size(3, 2), error));
}

TEST_F(SampleVectorFileTest, SamplesShrinkByAreaAndGrowByExactInterpolation)
{
    const cv::Mat image = Noise(60, 80, 3);
    const struct {
        cv::Rect rect;
        int interpolation;
    } cases[] = {
        {{5, 5, 30, 30}, cv::INTER_AREA},           // the sample's size: copied unchanged
        {{0, 0, 61, 45}, cv::INTER_AREA},           // larger both ways
        {{10, 4, 20, 40}, cv::INTER_LINEAR_EXACT},  // narrower
        {{10, 4, 50, 12}, cv::INTER_LINEAR_EXACT},  // lower
    };
    // Each case must match cv::resize with the interpolation given for it. The sample comes from
    // MakeSampleVectorSample for the rectangle at 30 x 30.
    for (const auto& c : cases) {
        cv::Mat direct;
        cv::resize(image(c.rect), direct, cv::Size(30, 30), 0, 0, c.interpolation);
        EXPECT_TRUE(Same(MakeSampleVectorSample(image, c.rect, cv::Size(30, 30)), direct)) << c.rect;
    }
    EXPECT_TRUE(Same(MakeSampleVectorSample(image, {5, 5, 30, 30}, cv::Size(30, 30)), image({5, 5, 30, 30})));
    // The rectangle reaches past the 80 x 60 picture, so a cv::Exception is expected.
    EXPECT_THROW(MakeSampleVectorSample(image, {70, 50, 20, 20}, cv::Size(30, 30)), cv::Exception);
}

TEST_F(SampleVectorFileTest, TheTargetChangesOnlyAtCommitAndAFailedWriteLeavesItWhole)
{
    // The target already holds other bytes, which must survive everything below except a commit.
    ASSERT_TRUE(WriteBytes(dir.filePath("out.vec"), "older file"));
    {
        CSampleVectorWriter writer;
        ASSERT_TRUE(writer.Open(Path("out.vec"), 2, 2, error)) << error;
        ASSERT_TRUE(writer.Write(Noise(2, 2, 4), error));
        // Stopped before it committed: the temporary file goes.
    }
    // The writer was destroyed without Commit, so the old contents stay and no other file is left
    // in the folder.
    EXPECT_EQ(ReadBytes(dir.filePath("out.vec")), QByteArray("older file"));
    EXPECT_EQ(Files(), QStringList{"out.vec"});

    // A full disk: the samples do not fit, the error says so and the old file stays.
    CSampleVectorWriter writer;
    // Samples of 100 x 100 take 1 + 20000 bytes each, far more than the 4096-byte limit below
    // allows.
    ASSERT_TRUE(writer.Open(Path("out.vec"), 100, 100, error)) << error;
    bool failed = false;
    {
        FileSizeLimit limit(4096);
        ASSERT_TRUE(limit.active());
        const cv::Mat sample = Noise(100, 100, 5);
        for (int i = 0; i < 200 && !failed; ++i)
            failed = !writer.Write(sample, error);
        // The failure may show at a Write or only at Commit, and either one counts.
        failed = failed || !writer.Commit(error);
    }
    EXPECT_TRUE(failed);
    EXPECT_NE(error.find("Cannot"), std::string::npos) << error;
    EXPECT_EQ(ReadBytes(dir.filePath("out.vec")), QByteArray("older file"));
    EXPECT_EQ(Files(), QStringList{"out.vec"});

    // A folder that does not exist.
    CSampleVectorWriter nowhere;
    // Open fails for a folder that does not exist, and the error names the path.
    EXPECT_FALSE(nowhere.Open(Path("missing/out.vec"), 2, 2, error));
    EXPECT_NE(error.find("missing/out.vec"), std::string::npos) << error;
}

TEST_F(SampleVectorFileTest, DamagedFilesAreRefusedBeforeASampleIsRead)
{
    // A header announcing 2 samples of 4 pixels, and one sample of 1 + 8 = 9 zero bytes.
    const QByteArray header2x4 = Int32s({2, 4, 0});
    const QByteArray sample(SampleVectorSampleBytes(4), '\0');
    const struct {
        const char* what;
        QByteArray bytes;
        const char* reason;
    } cases[] = {
        {"cut header", Int32s({1, 4}), "shorter than the 12-byte header"},
        {"negative count", Int32s({-1, 4, 0}), "announces -1 samples"},
        {"negative size", Int32s({1, -4, 0}), "of -4 pixels"},
        {"one of two samples", header2x4 + sample, "announces 2 samples but holds 1"},
        {"huge count", Int32s({0x7FFFFFFF, 0x3FFFFFFF, 0}) + sample, "holds 0"},
    };
    // In "huge count", a single sample of 0x3FFFFFFF pixels is far larger than the 9 bytes that
    // follow, so the file holds 0 whole samples. Each file must be refused by Open with its
    // reason.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(WriteBytes(dir.filePath("bad.vec"), c.bytes));
        CSampleVectorReader reader;
        EXPECT_FALSE(reader.Open(Path("bad.vec"), error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    CSampleVectorReader reader;
    // A named pipe is refused by its type, and a missing file with "does not exist".
    ASSERT_EQ(::mkfifo(Path("pipe.vec").c_str(), 0600), 0);
    EXPECT_FALSE(reader.Open(Path("pipe.vec"), error));
    EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
    EXPECT_FALSE(reader.Open(Path("none.vec"), error));
    EXPECT_NE(error.find("does not exist"), std::string::npos) << error;
}

} // namespace
