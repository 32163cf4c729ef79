// The detector sample group: SampleDataAdd merging items, and SampleMakeVector
// against the library (each sample is the library's grey read of the image,
// cut and resized by the rule), with the file's exact length, the count
// message, entries that cannot be cut out named, refusals, write errors and
// stops that leave an older file whole.

#include "catalog/CatalogueTestKit.h"
#include "catalog/detectorsample/DetectorSampleFunctions.h"
#include "calls/RunContext.h"
#include "calls/RunResults.h"
#include "data/DetectorSampleData.h"
#include "support/FileBytes.h"
#include "support/SampleEntries.h"
#include "support/FileSizeLimit.h"
#include "support/RecordingDialogService.h"
#include "support/RunningInfoRecorder.h"
#include "tools/SampleVectorFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

namespace {

const QString AddName = QStringLiteral("SampleDataAdd");
const QString MakeName = QStringLiteral("SampleMakeVector");

// Fixture on the kit's catalogue test for the detector sample group; each test gets its own
// temporary folder, item store and recorders for message boxes and running info, all released when
// the test ends.
class DetectorSampleFunctionsTest : public TCatalogueTest<CDetectorSampleFunctions>
{
protected:
    // The item goes to items, which keeps it alive until the test ends; the raw pointer returned
    // is only borrowed and must not be deleted by the caller.
    CNewDataDetectorSampleData* Samples(const QString& name, std::vector<CDetectorSampleRecord> records)
    {
        auto samples = std::make_unique<CNewDataDetectorSampleData>();
        samples->SetName(name);
        samples->GetRecords() = std::move(records);
        return static_cast<CNewDataDetectorSampleData*>(items.Own(std::move(samples)));
    }
    // A noise picture written as PNG; its path.
    QString Picture(const char* name, int rows, int cols, int type, int seed)
    {
        // A failed write is reported but does not stop the test, so a later read of the path would
        // then fail on its own.
        const QString path = dir.filePath(QLatin1String(name));
        EXPECT_TRUE(cv::imwrite(path.toStdString(), TestMatrix(rows, cols, type, seed)));
        return path;
    }
    QString Vec(const char* name = "out.vec") const { return dir.filePath(QLatin1String(name)); }

    SCatalogueRun Make(INewData* samples, int width, int height, const QString& path)
    {
        // Runs SampleMakeVector through the kit with the four values the tests vary: the item, the
        // sample width and height, and the output path.
        CCatalogueRunner runner = Runner(MakeName);
        runner.Item("sample_data", samples).Int("width", width).Int("height", height);
        runner.Value("vector_file", CVariantValue(path));
        return runner.Run();
    }
    // What the library gives for each valid rectangle of the entries, in order.
    static std::vector<cv::Mat> LibrarySamples(const std::vector<CDetectorSampleRecord>& records, cv::Size size)
    {
        std::vector<cv::Mat> samples;
        for (const CDetectorSampleRecord& record : records) {
            // Each picture is read as one grey channel, so a colour entry is also compared in
            // grey.
            const cv::Mat gray = cv::imread(record.m_strImagePath.toStdString(), cv::IMREAD_GRAYSCALE);
            for (const cv::Rect& rect : record.ValidRects()) {
                cv::Mat sample;
                // Area averaging is chosen only when the rectangle is at least the sample size
                // both ways: for a 24 x 24 sample, an 80 x 60 rectangle shrinks by area, while 12
                // x 40 or 39 x 20 is scaled with exact linear interpolation.
                const bool shrink = rect.width >= size.width && rect.height >= size.height;
                cv::resize(gray(rect), sample, size, 0, 0, shrink ? cv::INTER_AREA : cv::INTER_LINEAR_EXACT);
                samples.push_back(sample);
            }
        }
        return samples;
    }
    static std::vector<cv::Mat> ReadBack(const QString& path, cv::Size size, int& count)
    {
        CSampleVectorReader reader;
        std::string error;
        // count is the number the header announces, which is checked on its own against the number
        // of samples Next returns.
        EXPECT_TRUE(reader.Open(path.toStdString(), error)) << error;
        count = reader.Count();
        std::vector<cv::Mat> samples;
        cv::Mat sample;
        // Each sample is cloned because a cv::Mat copy shares its pixels and sample is filled
        // again on every pass.
        while (reader.Next(sample, size, error))
            samples.push_back(sample.clone());
        return samples;
    }

    QTemporaryDir dir;
    CTestItems items;
    // Records every message box a run shows; tests call clear() on it between runs that each check
    // for none or exactly one.
    RecordingDialogService dialogs;
    RunningInfoRecorder info;
};

TEST_F(DetectorSampleFunctionsTest, SampleDataAddAppendsTheSecondItemsEntriesInOrder)
{
    // The three entries repeat "/a.png", so the merge must keep entries with equal paths as
    // separate entries.
    const std::vector<CDetectorSampleRecord> two = {SampleEntry("/a.png", {{1, 1, 5, 5}}), SampleEntry("/b.png", {})};
    const std::vector<CDetectorSampleRecord> three = {SampleEntry("/c.png", {}), SampleEntry("/a.png", {{2, 2, 3, 3}}),
                                                      SampleEntry("/d.png", {})};
    CNewDataDetectorSampleData* first = Samples(QStringLiteral("first"), two);
    CNewDataDetectorSampleData* second = Samples(QStringLiteral("second"), three);
    // five is the expected merge: first's two entries followed by second's three, in that order.
    std::vector<CDetectorSampleRecord> five = two;
    five.insert(five.end(), three.begin(), three.end());
    const struct {
        const char* what;
        CNewDataDetectorSampleData* sample2;
        std::vector<CDetectorSampleRecord> expected;
    } cases[] = {
        {"2 and 3 give 5, duplicates kept", second, five},
        {"an item added to itself doubles", first, {two[0], two[1], two[0], two[1]}},
        {"an empty item adds nothing", Samples(QStringLiteral("empty"), {}), two},
    };
    // Each case runs the function on first and the case's second item; the run hands back one new
    // item and leaves both inputs as they were.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CCatalogueRunner runner = Runner(AddName);
        runner.Item("sample1", first).Item("sample2", c.sample2);
        const SCatalogueRun run = runner.Run();
        ASSERT_EQ(run.result, 0) << run.error.toStdString();
        ASSERT_EQ(run.Count(), 1);
        // The result under the first item's name, for "<<apply" and "save...".
        const auto* result = run.ItemAs<CNewDataDetectorSampleData>(0);
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(result->GetName(), "first");
        EXPECT_EQ(result->GetRecords(), c.expected);
        // The run worked on a copy of the first item (an in/out value); the items stay.
        EXPECT_EQ(first->GetRecords(), two);
        EXPECT_EQ(second->GetRecords(), three);
    }

    // Given the item itself, the run changes it in place and marks it for the next save.
    NamedValues inputs, parameters, results;
    // Called directly with object pointers, the function gets the live item as sample1; its dirty
    // flag is cleared first so the check below sees the run set it.
    CVariantValue value1, value2;
    value1.SetObjectPointer(first);
    value2.SetObjectPointer(second);
    parameters.emplace_back(QStringLiteral("sample1"), value1);
    parameters.emplace_back(QStringLiteral("sample2"), value2);
    first->SetDirtyFlag(0);
    ASSERT_EQ(Function(AddName).RunFunction(inputs, parameters, results, 0, nullptr), 0);
    // Two entries from first plus three from second, the same five as the first case, but now held
    // in first itself.
    EXPECT_EQ(first->GetRecords(), five);
    EXPECT_EQ(first->GetDirtyFlag(), 1);
    ASSERT_EQ(results.size(), 1u);
    // The call hands back one result object that the caller must free; first and second stay owned
    // by items.
    delete results[0].m_value.GetObjectPointer();
}

TEST_F(DetectorSampleFunctionsTest, SampleMakeVectorWritesWhatTheLibraryCutsAndScales)
{
    // An 80 x 60 grey and a 40 x 50 colour noise picture; the colour one checks that samples come
    // from a grey read.
    const QString gray = Picture("gray.png", 60, 80, CV_8UC1, 1);
    const QString colour = Picture("colour.png", 50, 40, CV_8UC3, 2);
    // Two, none and one rectangle; the sample's own size, larger, narrower, lower.
    const std::vector<CDetectorSampleRecord> records = {
        SampleEntry(gray, {{5, 5, 24, 24}, {0, 0, 80, 60}, {0, 0, 0, 9}}), SampleEntry(colour, {}),
        SampleEntry(colour, {{3, 4, 12, 40}, {1, 2, 39, 20}})};
    // At 24 x 24 the first rectangle needs no scaling and both colour rectangles are enlarged one
    // way; at 20 x 10 only the 12-wide rectangle is enlarged.
    for (const cv::Size size : {cv::Size(24, 24), cv::Size(20, 10)}) {
        SCOPED_TRACE(size);
        const SCatalogueRun run = Make(Samples(QStringLiteral("S"), records), size.width, size.height, Vec());
        ASSERT_EQ(run.result, 0) << run.error.toStdString();
        // Four samples: two from the first entry, whose zero-wide rectangle is not counted, none
        // from the second and two from the third.
        EXPECT_EQ(run.NumberAt(0), 4);
        // A 12-byte header plus, per sample, one byte and two per pixel: 24 x 24 gives 12 + 4 x
        // 1153 = 4624 bytes, 20 x 10 gives 12 + 4 x 401 = 1616.
        EXPECT_EQ(QFileInfo(Vec()).size(), 12 + 4 * (1 + 2 * size.area()));
        int count = 0;
        const std::vector<cv::Mat> written = ReadBack(Vec(), size, count);
        EXPECT_EQ(count, 4);
        const std::vector<cv::Mat> library = LibrarySamples(records, size);
        ASSERT_EQ(written.size(), library.size());
        // The written samples must equal the library's own cut and resize, pixel for pixel and in
        // entry order.
        for (size_t i = 0; i < written.size(); ++i)
            EXPECT_TRUE(SameMatrix(written[i], library[i])) << "sample " << i;
    }
    // Every marked rectangle here could be used, so no message box is shown for either size.
    EXPECT_TRUE(dialogs.messages().empty()) << dialogs.messageTexts().join('|').toStdString();

    // Nothing marked: a 12-byte file announcing none, and no message.
    const SCatalogueRun none = Make(Samples(QStringLiteral("N"), {SampleEntry(gray, {})}), 24, 24, Vec("none.vec"));
    ASSERT_EQ(none.result, 0);
    EXPECT_EQ(none.NumberAt(0), 0);
    EXPECT_EQ(ReadBytes(Vec("none.vec")), QByteArray::fromHex("00000000" "40020000" "00000000"));
    EXPECT_TRUE(dialogs.messages().empty());
}

TEST_F(DetectorSampleFunctionsTest, EntriesThatCannotBeCutOutAreNamedAndTheHeaderCountsWhatWasWritten)
{
    // A 30 x 30 picture, a file named like a PNG that holds text, and a path never written, so
    // each way an entry can fail is present.
    const QString gray = Picture("gray.png", 30, 30, CV_8UC1, 3);
    ASSERT_TRUE(WriteBytes(dir.filePath("notes.png"), "not a picture"));
    const std::vector<CDetectorSampleRecord> records = {
        SampleEntry(dir.filePath("gone.png"), {{0, 0, 5, 5}}),
        SampleEntry(gray, {{0, 0, 10, 10}, {25, 25, 10, 10}, {0, 0, 30, 30}}),  // the second reaches outside
        SampleEntry(dir.filePath("notes.png"), {{0, 0, 5, 5}}),
        SampleEntry(gray, {{2, 2, 8, 8}})};
    const SCatalogueRun run = Make(Samples(QStringLiteral("S"), records), 8, 8, Vec());
    ASSERT_EQ(run.result, 0) << run.error.toStdString();
    // Six rectangles are marked in all, but only two are written; the returned number, the header
    // count, the reader and the file length must all agree on two.
    EXPECT_EQ(run.NumberAt(0), 2);
    int count = 0;
    EXPECT_EQ(ReadBack(Vec(), cv::Size(8, 8), count).size(), 2u);
    EXPECT_EQ(count, 2);
    // Two 8 x 8 samples: 12 + 2 x (1 + 2 x 64) = 270 bytes.
    EXPECT_EQ(QFileInfo(Vec()).size(), 12 + 2 * (1 + 2 * 64));
    // All failures go into one box that opens with the marked and processed counts, then names
    // each failing entry by index and path or by rectangle.
    ASSERT_EQ(dialogs.messages().size(), 1u);
    const QString message = dialogs.messages()[0].text;
    EXPECT_TRUE(message.startsWith("maked samples:6, but processed samples:2!\n")) << message.toStdString();
    EXPECT_TRUE(message.contains("entry 0 (" + dir.filePath("gone.png") + "): ")) << message.toStdString();
    EXPECT_TRUE(message.contains("rectangle 1 (25, 25, 10, 10) reaches outside the 30 x 30 image"))
        << message.toStdString();
    EXPECT_TRUE(message.contains("is no image the library reads")) << message.toStdString();
    // The same shortfall is logged once as a warning in the running info.
    EXPECT_EQ(info.CountOfType(RUNNING_INFO_WARNING), 1);

    // A sample size of 0: nothing can be written, which the message says.
    dialogs.clear();
    // A width of 0 alone means no entry yields a sample, and the file is just a header of 12 zero
    // bytes.
    const SCatalogueRun empty = Make(Samples(QStringLiteral("S"), records), 0, 24, Vec("zero.vec"));
    ASSERT_EQ(empty.result, 0) << empty.error.toStdString();
    EXPECT_EQ(empty.NumberAt(0), 0);
    EXPECT_EQ(ReadBytes(Vec("zero.vec")), QByteArray(12, '\0'));
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_TRUE(dialogs.messages()[0].text.startsWith("maked samples:6, but processed samples:0!"));
}

TEST_F(DetectorSampleFunctionsTest, RefusalsWriteErrorsAndStopsLeaveTheOlderFileWhole)
{
    // A 40 x 40 picture with two rectangles; out.vec already holds other text, so each check can
    // see whether it was replaced.
    const QString gray = Picture("gray.png", 40, 40, CV_8UC1, 4);
    CNewDataDetectorSampleData* samples = Samples(QStringLiteral("S"), {SampleEntry(gray, {{0, 0, 40, 40}, {5, 5, 20, 20}})});
    ASSERT_TRUE(WriteBytes(Vec(), "older file"));
    const struct {
        const char* what;
        int width;
        int height;
        QString path;
        const char* text;
    } refusals[] = {
        {"no path", 24, 24, QString(), "vector_file: no path was given."},
        {"negative", -24, -24, Vec(), "SampleMakeVector: the parameter \"width\" must be at least 0; it is -24."},
        {"too large", 65536, 65536, Vec(), "width x height must be at most"},
        {"no folder", 24, 24, dir.filePath("missing/out.vec"), "open sample vector file failed!"},
    };
    // Each case must be refused with its text, and afterwards out.vec must still hold its older
    // text.
    for (const auto& c : refusals) {
        SCOPED_TRACE(c.what);
        dialogs.clear();
        EXPECT_TRUE(Refused(Make(samples, c.width, c.height, c.path), QLatin1String(c.text)));
        EXPECT_EQ(ReadBytes(Vec()), QByteArray("older file"));
    }
    // The file that cannot be made is also told in a box, as the run ends.
    EXPECT_EQ(dialogs.messageTexts(), QStringList{"open sample vector file failed!"});

    // A full disk: the run fails with the system's reason; no file claims samples it lacks.
    {
        // The 64-byte limit is far under the 12 + 2 x (1 + 2 x 576) = 2318 bytes two 24 x 24
        // samples need; the assert makes sure the limit is really in place before relying on it.
        FileSizeLimit limit(64);
        ASSERT_TRUE(limit.active());
        EXPECT_TRUE(Refused(Make(samples, 24, 24, Vec()), QStringLiteral("vector_file: Cannot")));
    }
    // After the failed write, out.vec keeps its old text and no other file is left in the folder,
    // so a partial or temporary file beside it would fail the test.
    EXPECT_EQ(ReadBytes(Vec()), QByteArray("older file"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"gray.png", "out.vec"}));

    // Stopped before its first sample: nothing handed back, nothing written.
    CRunContext context;
    // The stop is requested before the body runs, so the run must end before its first sample.
    context.RequestStop();
    NamedValues inputs, parameters, results;
    CVariantValue item;
    item.SetObjectPointer(samples);
    parameters.emplace_back(QStringLiteral("sample_data"), item);
    parameters.emplace_back(QStringLiteral("width"), CVariantValue(24));
    parameters.emplace_back(QStringLiteral("height"), CVariantValue(24));
    // RunBody receives the list exactly as built here, so every row the function reads is
    // supplied, "seperator" with an empty value.
    parameters.emplace_back(QStringLiteral("seperator"), CVariantValue());
    parameters.emplace_back(QStringLiteral("vector_file"), CVariantValue(Vec()));
    // A stopped run returns -1 with the shared stop text, hands back no result and writes nothing.
    EXPECT_EQ(Function(MakeName).RunBody(context, inputs, parameters, results), -1);
    EXPECT_EQ(context.GetErrorText(), StoppedRunText);
    EXPECT_TRUE(results.empty());
    EXPECT_EQ(ReadBytes(Vec()), QByteArray("older file"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"gray.png", "out.vec"}));
}

} // namespace
