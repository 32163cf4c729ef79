// The one reader of sample vector files: the faults its callers turn into
// their own texts, and the trainer's texts for a file cut under it.

#include "FeatureTestSupport.h"
#include "support/SyntheticCascadeData.h"
#include "traincascade/SampleVectorReader.h"
#include "traincascade/imagestorage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using featuretests::CaughtError;
using synthcascade::TempFolder;

// Packs each value as its four raw bytes in the machine's byte order. For example, Int32s({2, 4,
// 0}) gives twelve bytes: a count of 2, a sample size of 4 and a zero third field.
std::string Int32s(std::initializer_list<std::int32_t> values)
{
    std::string bytes;
    for (std::int32_t v : values)
        bytes.append(reinterpret_cast<const char*>(&v), 4);
    return bytes;
}

// The temporary stream is flushed and closed when the statement ends, so the file is complete
// before any reader opens it.
void WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// Sample k is filled with 10k + 1, so one pixel tells which sample was read: 1 for the first and
// 11 for the second.
std::vector<cv::Mat> Samples(int count, cv::Size size)
{
    std::vector<cv::Mat> samples;
    for (int k = 0; k < count; ++k)
        samples.emplace_back(size, CV_8UC1, cv::Scalar(10 * k + 1));
    return samples;
}

// The header's numbers stay readable after a refusal: the trainer words its
// texts from them.
TEST(SampleVectorReader, DamagedHeadersGiveTheirFaultAndKeepTheHeadersNumbers)
{
    TempFolder folder;
    // One zero-filled sample of four pixels, sized to what the file format gives a sample of that
    // area.
    const std::string sample(static_cast<std::size_t>(SampleVectorSampleBytes(4)), '\0');
    const struct {
        const char* what;
        std::string bytes;
        CSampleVectorReader::EFault fault;
        int count, size;
        std::int64_t held;
    } cases[] = {
        {"cut header", Int32s({1, 4}), CSampleVectorReader::FaultShortHeader, 0, 0, 0},
        {"negative count", Int32s({-1, 4, 0}), CSampleVectorReader::FaultBadHeader, -1, 4, 0},
        {"negative size", Int32s({1, -4, 0}), CSampleVectorReader::FaultBadHeader, 1, -4, 0},
        {"size past the limit", Int32s({1, 0x40000000, 0}), CSampleVectorReader::FaultBadHeader, 1, 0x40000000, 0},
        {"one of two samples", Int32s({2, 4, 0}) + sample, CSampleVectorReader::FaultFewerSamples, 2, 4, 1},
        {"huge count", Int32s({0x7FFFFFFF, 0x3FFFFFFF, 0}) + sample, CSampleVectorReader::FaultFewerSamples,
         0x7FFFFFFF, 0x3FFFFFFF, 0},
        {"no samples", Int32s({0, 4, 0}), CSampleVectorReader::FaultNone, 0, 4, 0},
        {"two samples and a spare byte", Int32s({2, 4, 0}) + sample + sample + "x", CSampleVectorReader::FaultNone,
         2, 4, 2},
    };
    // Every case rewrites the same path, so each reader sees only that case's bytes. The expected
    // count and size are the header's own numbers, even when Open refuses. Held is the number of
    // whole samples the file has room for. In "huge count" the one 4-pixel sample is far smaller
    // than a sample of size 0x3FFFFFFF, so Held is 0. In "two samples and a spare byte" the extra
    // byte is not a fault and Held is 2.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = folder / "file.vec";
        WriteBytes(path, c.bytes);
        CSampleVectorReader reader;
        std::string error;
        // Open returns true only when the case expects no fault; the error text is printed to show
        // a refusal.
        EXPECT_EQ(reader.Open(path, error), c.fault == CSampleVectorReader::FaultNone) << error;
        EXPECT_EQ(reader.Fault(), c.fault);
        EXPECT_EQ(reader.IsOpen(), c.fault == CSampleVectorReader::FaultNone);
        EXPECT_EQ(reader.Count(), c.count);
        EXPECT_EQ(reader.SampleSize(), c.size);
        EXPECT_EQ(reader.Held(), c.held);
        EXPECT_EQ(reader.Path(), path);
        if (c.fault != CSampleVectorReader::FaultNone) {
            // Every refusal's text names the path of the file it refused.
            EXPECT_NE(error.find(path), std::string::npos) << error;
        }
    }

    CSampleVectorReader reader;
    std::string error;
    // A named pipe, a missing file and the folder itself are each refused with FaultNotRegular;
    // the same reader object is reused for all three.
    ASSERT_EQ(::mkfifo((folder / "pipe.vec").c_str(), 0600), 0);
    for (const std::string& path : {folder / "pipe.vec", folder / "none.vec", folder.path}) {
        EXPECT_FALSE(reader.Open(path, error)) << path;
        EXPECT_EQ(reader.Fault(), CSampleVectorReader::FaultNotRegular) << path;
    }
}

// A file cut after its header was checked: the fault tells a cut at a
// sample's start from a cut inside one, and the trainer says which. The
// samples are larger than the stream's buffer, so that the cut is met.
TEST(SampleVectorReader, AFileCutUnderTheReaderIsTold)
{
    TempFolder folder;
    const std::string path = folder / "s.vec";
    const cv::Size size(100, 100);
    const std::int64_t sampleBytes = SampleVectorSampleBytes(size.area());
    const struct {
        const char* what;
        std::int64_t length;
        CSampleVectorReader::EFault fault;
        const char* trainerText;
    } cases[] = {
        {"at the second sample", SampleVectorHeaderBytes + sampleBytes, CSampleVectorReader::FaultEndsBeforeSample,
         "insufficient count of samples"},
        {"inside the second sample", SampleVectorHeaderBytes + sampleBytes + 5,
         CSampleVectorReader::FaultEndsInsideSample, "incorrect structure"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The file is written again for each case, because the previous case truncated it.
        ASSERT_TRUE(synthcascade::WriteVectorFile(path, Samples(3, size)));
        CSampleVectorReader reader;
        CvCascadeImageReader::PosReader trainerReader;
        std::string error;
        // Both readers open before the cut, so the header checks pass and the cut is met only
        // while samples are being read.
        ASSERT_TRUE(reader.Open(path, error)) << error;
        ASSERT_TRUE(trainerReader.create(path, error)) << error;
        // The first length keeps exactly one whole sample; the second keeps five more bytes, part
        // of the second sample.
        ASSERT_EQ(::truncate(path.c_str(), c.length), 0);

        cv::Mat sample(size, CV_8UC1);
        // The first sample is still whole, and its last pixel is 1 because sample 0 is filled with
        // 1.
        ASSERT_TRUE(reader.Next(sample, size, error)) << error;
        EXPECT_EQ(sample.at<uchar>(99, 99), 1);
        EXPECT_FALSE(reader.Next(sample, size, error));
        EXPECT_EQ(reader.Fault(), c.fault);

        // The trainer's reader also gets the first sample and then throws on the second. Its
        // message tells the two kinds of cut apart.
        ASSERT_TRUE(trainerReader.get(sample));
        EXPECT_NE(CaughtError([&] { trainerReader.get(sample); }).msg.find(c.trainerText), std::string::npos);
    }
}

// A reader handed on keeps its place in the file; the one it came from has
// no file any more.
TEST(SampleVectorReader, AMovedReaderGoesOnWhereItWas)
{
    TempFolder folder;
    const std::string path = folder / "s.vec";
    ASSERT_TRUE(synthcascade::WriteVectorFile(path, Samples(3, cv::Size(2, 2))));
    CSampleVectorReader first;
    std::string error;
    ASSERT_TRUE(first.Open(path, error)) << error;
    cv::Mat sample;
    ASSERT_TRUE(first.Next(sample, cv::Size(2, 2), error));
    // The moved-from reader is left closed and its Next fails. The new reader continues from the
    // second sample, whose pixel is 11.
    CSampleVectorReader second(std::move(first));
    EXPECT_FALSE(first.IsOpen());
    EXPECT_FALSE(first.Next(sample, cv::Size(2, 2), error));
    ASSERT_TRUE(second.Next(sample, cv::Size(2, 2), error)) << error;
    EXPECT_EQ(sample.at<uchar>(0, 0), 11);
    // Restart goes back to the first sample, so the next read gives pixel value 1 again.
    second.Restart();
    ASSERT_TRUE(second.Next(sample, cv::Size(2, 2), error)) << error;
    EXPECT_EQ(sample.at<uchar>(0, 0), 1);
}

} // namespace
