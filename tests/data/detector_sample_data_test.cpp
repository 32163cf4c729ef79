// Detector sample items: their texts, counts and rectangle matrices, and the
// sample text file: its exact bytes, what its reader makes of damaged lines,
// quoted paths and foreign encodings, and how reading and writing fail.

#include "DataRegistryFixture.h"
#include "data/DetectorSampleData.h"
#include "support/FileBytes.h"
#include "support/SampleEntries.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>
#include <sys/stat.h>

namespace {

// Builds a named sample set on the heap and moves the given records straight into its record
// vector, so a test starts from a known list without going through the file reader.
std::unique_ptr<CNewDataDetectorSampleData> Samples(const QString& name, std::vector<CDetectorSampleRecord> records)
{
    auto samples = std::make_unique<CNewDataDetectorSampleData>();
    samples->SetName(name);
    samples->GetRecords() = std::move(records);
    return samples;
}

TEST(DetectorSampleItems, CountsTextsAndRectangleMatrices)
{
    // Two entries sampled; the third's width-0 rectangle is kept but does not count.
    auto samples = Samples(QStringLiteral("faces"),
                           {SampleEntry("/a.png", {{1, 2, 3, 4}, {5, 6, 7, 8}}), SampleEntry("/b.png", {{0, 0, 9, 9}}),
                            SampleEntry("/c.png", {{4, 4, 0, 5}})});
    EXPECT_EQ(samples->GetKind(), 96);
    EXPECT_EQ(samples->GetSubKind(), 1);
    EXPECT_EQ(samples->IsNewDataEmpty(), 0);
    // The matrix count is the number of records (3). The sampled count is the records that hold at
    // least one rectangle of nonzero size: a and b, so 2. The rectangle count sums those
    // rectangles: 2 + 1 + 0 = 3. b's {0,0,9,9} counts because only width and height matter, not
    // position.
    EXPECT_EQ(samples->GetMatrixCount(), 3);
    EXPECT_EQ(samples->GetSampledCount(), 2);
    EXPECT_EQ(samples->GetRectCount(), 3);
    EXPECT_EQ(samples->GetRecords()[2].CountValidRects(), 0);
    EXPECT_EQ(samples->GetRecords()[2].HasValidRect(), 0);
    // The display text is name(total:sampled). An unknown text id such as 4 gives an empty string
    // rather than one of the other texts.
    EXPECT_EQ(Text(*samples, NewDataTextDisplay), "faces(3:2)");
    EXPECT_EQ(Text(*samples, NewDataTextInformation), "faces(DetectorSampleData) \n\t total:3\n\t sampled:2");
    EXPECT_EQ(Text(*samples, NewDataTextSampleSummary), "Detector Sample Files, \tTotal:3 \t Sampled:2");
    EXPECT_EQ(Text(*samples, 4), QString());
    // Every slot, the empty ones too, one row each.
    const cv::Mat rows = samples->GetMatrixAt(0);
    // Four int columns (x, y, width, height) by DetectorSampleRectSlots rows. Row 1 of record 0 is
    // its second rectangle {5,6,7,8}, so column 2 holds the width 7.
    ASSERT_EQ(rows.size(), cv::Size(4, DetectorSampleRectSlots));
    EXPECT_EQ(rows.type(), CV_32SC1);
    EXPECT_EQ(rows.at<int>(1, 2), 7);
    // Only the first two slots of record 0 are filled, so every row from 2 on must be all zero.
    EXPECT_EQ(cv::countNonZero(rows.rowRange(2, DetectorSampleRectSlots)), 0);
    // Indices outside [0, record count) give an empty matrix. 3 is one past the last record.
    EXPECT_TRUE(samples->GetMatrixAt(-1).empty());
    EXPECT_TRUE(samples->GetMatrixAt(3).empty());

    // Copies are whole and the target keeps its name; clones start clean.
    samples->SetDirtyFlag(1);
    // The dirty flag was set to 1 just above, and the clone must still report 0.
    std::unique_ptr<INewData> clone(samples->CloneNewData());
    auto* copy = dynamic_cast<CNewDataDetectorSampleData*>(clone.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetName(), "faces");
    EXPECT_EQ(copy->GetDirtyFlag(), 0);
    EXPECT_EQ(copy->GetRecords(), samples->GetRecords());
    auto target = Samples(QStringLiteral("other"), {SampleEntry("/x.png", {})});
    // CopyNewDataTo replaces the target's records with the source's but leaves the target's own
    // name, "other".
    samples->CopyNewDataTo(target.get());
    EXPECT_EQ(target->GetName(), "other");
    EXPECT_EQ(target->GetRecords(), samples->GetRecords());
}

TEST(DetectorSampleFile, LinesHoldTheRectanglesThatCountAndQuoteOddPaths)
{
    QStringList unwritable;
    // The count written on each line counts only rectangles of nonzero size, so b's {0,0,0,9} is
    // dropped and b is written with 2. A negative x such as -5 is kept.
    const QByteArray bytes = FormatDetectorSampleFile(
        {SampleEntry("/img/a.png", {}), SampleEntry("/img/b.png", {{1, 2, 3, 4}, {0, 0, 0, 9}, {-5, 6, 70, 80}}),
         SampleEntry("/my pics/c d.png", {{1, 1, 2, 2}}), SampleEntry("/it's.png", {}), SampleEntry("/say \"hi\".png", {}),
         SampleEntry("/both \"'.png", {}), SampleEntry("/line\nend.png", {})},
        &unwritable);
    // Lines end in CR LF, and an entry without rectangles is written with count 0. A path holding
    // a space or a single quote is wrapped in double quotes. A path holding a double quote is
    // wrapped in single quotes. A path holding both kinds of quote, or a line feed, is left out of
    // the bytes altogether.
    EXPECT_EQ(bytes, QByteArray("/img/a.png 0\r\n"
                                "/img/b.png 2 1 2 3 4 -5 6 70 80\r\n"
                                "\"/my pics/c d.png\" 1 1 1 2 2\r\n"
                                "\"/it's.png\" 0\r\n"
                                "'/say \"hi\".png' 0\r\n"));
    // The entries that could not be written are reported by path, in their input order.
    EXPECT_EQ(unwritable, QStringList({"/both \"'.png", "/line\nend.png"}));
}

// Every test gets a fresh temporary folder holding three image files, so the reader's existence
// check finds them. The dialog and running-info recorders capture the messages the loader and
// saver send.
class DetectorSampleFileRead : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // An ASSERT in SetUp stops the test before any file is written to a folder that does not
        // exist.
        ASSERT_TRUE(dir.isValid());
        // Only the existence of these files matters; their bytes are never parsed as an image.
        for (const char* name : {"a.png", "b c.png", "x.png"})
            ASSERT_TRUE(WriteBytes(dir.filePath(QLatin1String(name)), "not looked into"));
    }
    QString File(const char* name) const { return dir.filePath(QLatin1String(name)); }
    // Parses one line naming the file `x.png` of the folder.
    std::vector<CDetectorSampleRecord> Parse(const QByteArray& rest, QStringList& problems) const
    {
        std::vector<CDetectorSampleRecord> records;
        // The full path of x.png goes first as UTF-8, so `rest` only has to supply the count and
        // the coordinates, starting with the separating space.
        ParseDetectorSampleFile(File("x.png").toUtf8() + rest, records, &problems);
        return records;
    }

    // QTemporaryDir removes the folder and everything in it when the fixture is destroyed.
    QTemporaryDir dir;
    RecordingDialogService dialogs;
    RunningInfoRecorder info;
};

TEST_F(DetectorSampleFileRead, LinesReadAsTheFirstReadersReadThemAndDamageIsNamed)
{
    const cv::Rect r1(1, 2, 3, 4), r2(5, 6, 7, 8);
    // In the cut-short case, count 3 with nine numbers fills two groups, ignores the stray 9 and
    // names the shortfall. A bad count still yields the record, just with no rectangles. A bad
    // coordinate is stored as 0 and the group goes on. With two spaces, the empty field is read as
    // 0, so "1  2 3 4" gives {1,0,2,3} and the trailing 4 is never read.
    const struct {
        const char* what;
        QByteArray rest;
        std::vector<cv::Rect> rects;  // the slots read, in order
        const char* problem;          // empty: none
    } cases[] = {
        {"two rectangles", " 2 1 2 3 4 5 6 7 8\r\n", {r1, r2}, ""},
        {"a line feed alone ends a line", " 1 1 2 3 4\n", {r1}, ""},
        {"the last line needs no end", " 1 1 2 3 4", {r1}, ""},
        {"more fields than announced", " 1 1 2 3 4 5 6 7 8", {r1}, ""},
        {"a group cut short", " 3 1 2 3 4 5 6 7 8 9", {r1, r2}, "announces 3 rectangles but holds 2"},
        {"width 0 is stored", " 1 4 4 0 5", {{4, 4, 0, 5}}, ""},
        {"a count that is no number", " two 1 2 3 4", {}, "the count \"two\" is not a number"},
        {"a negative count", " -1 1 2 3 4", {}, "the count -1 is negative"},
        {"a coordinate that is no number", " 1 1 x 3 4", {{1, 0, 3, 4}}, "a coordinate is not a number"},
        {"two spaces make an empty field", " 1 1  2 3 4", {{1, 0, 2, 3}}, "a coordinate is not a number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QStringList problems;
        const std::vector<CDetectorSampleRecord> records = Parse(c.rest, problems);
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].m_strImagePath, File("x.png"));
        // Each record always holds exactly DetectorSampleRectSlots slots. Slots that were not read
        // stay as default rectangles, all zero.
        ASSERT_EQ(records[0].m_rects.size(), size_t(DetectorSampleRectSlots));
        for (size_t i = 0; i < records[0].m_rects.size(); ++i)
            EXPECT_EQ(records[0].m_rects[i], i < c.rects.size() ? c.rects[i] : cv::Rect()) << i;
        // A problem is prefixed "line N: " with a 1-based line number. Each damaged line gives
        // exactly one message, and a clean line gives none.
        if (*c.problem) {
            ASSERT_EQ(problems.size(), 1) << problems.join('|').toStdString();
            EXPECT_TRUE(problems[0].startsWith("line 1: ")) << problems[0].toStdString();
            EXPECT_TRUE(problems[0].contains(QLatin1String(c.problem))) << problems[0].toStdString();
        } else {
            EXPECT_TRUE(problems.isEmpty()) << problems.join('|').toStdString();
        }
    }

    // Eleven rectangles: ten places, the rest named.
    QByteArray eleven = " 11";
    // Builds " 11 1 0 1 1 2 0 1 1 ... 11 0 1 1": eleven one-by-one rectangles whose x runs from 1
    // to 11.
    for (int i = 1; i <= 11; ++i)
        eleven += QByteArray(" ") + QByteArray::number(i) + " 0 1 1";
    QStringList problems;
    const std::vector<CDetectorSampleRecord> records = Parse(eleven, problems);
    ASSERT_EQ(records.size(), 1u);
    // Only ten slots exist, so the tenth holds x 10. The eleventh rectangle is dropped and
    // reported once.
    EXPECT_EQ(records[0].CountValidRects(), 10);
    EXPECT_EQ(records[0].m_rects[9], cv::Rect(10, 0, 1, 1));
    ASSERT_EQ(problems.size(), 1);
    EXPECT_TRUE(problems[0].contains("an entry keeps the first 10")) << problems[0].toStdString();
}

TEST_F(DetectorSampleFileRead, DamagedLinesAndMissingImagesAreNamedAndTheRestIsRead)
{
    const QByteArray text = "\r\n" + File("a.png").toUtf8() + " 1 1 2 3 4\r\n" + "lonely\r\n" +
                            "\"" + File("b c.png").toUtf8() + "\" 0\r\n" + "/nowhere/gone.png 1 0 0 5 5\r\n" +
                            QByteArray("   \r\n");
    std::vector<CDetectorSampleRecord> records;
    QStringList problems;
    ParseDetectorSampleFile(text, records, &problems);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[1].m_strImagePath, File("b c.png"));
    EXPECT_EQ(records[2].m_strImagePath, "/nowhere/gone.png");
    EXPECT_EQ(records[2].CountValidRects(), 1);
    EXPECT_EQ(problems, QStringList({"line 3: no rectangle count follows the path; the line is skipped.",
                                     "line 5: the image \"/nowhere/gone.png\" does not exist."}));

    // A path with a space is quoted on writing and read back whole; a line
    // another program wrote in Latin-1 reads as Latin-1.
    const QString latin = dir.filePath(QStringLiteral("caf\u00e9.png"));
    ASSERT_TRUE(WriteBytes(latin, "x"));
    records.clear();
    problems.clear();
    // The writer's output for b c.png is a double-quoted line, and the next line is raw Latin-1
    // bytes. The é byte on its own is not valid UTF-8, yet the path still comes back equal to the
    // real file name and no problem is reported.
    ParseDetectorSampleFile(FormatDetectorSampleFile({SampleEntry(File("b c.png"), {{1, 1, 1, 1}})}) +
                                latin.toLatin1() + " 0\r\n",
                            records, &problems);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].m_strImagePath, File("b c.png"));
    EXPECT_EQ(records[0].CountValidRects(), 1);
    EXPECT_EQ(records[1].m_strImagePath, latin);
    EXPECT_TRUE(problems.isEmpty()) << problems.join('|').toStdString();
}

TEST_F(DetectorSampleFileRead, SavedFilesLoadBackExactly)
{
    auto samples = Samples(QStringLiteral("S"), {SampleEntry(File("a.png"), {{1, 2, 3, 4}, {5, 6, 7, 8}}),
                                                 SampleEntry(File("b c.png"), {}), SampleEntry(File("x.png"), {{0, 0, 1, 1}})});
    const QString path = File("samples.dat");
    // SaveToFile and LoadFromFile answer 1 on success.
    ASSERT_EQ(samples->SaveToFile(path), 1);
    CNewDataDetectorSampleData loaded;
    ASSERT_EQ(loaded.LoadFromFile(path), 1);
    EXPECT_EQ(loaded.GetRecords(), samples->GetRecords());
    // A clean round trip shows no dialog and records no running information.
    EXPECT_TRUE(dialogs.messages().empty());
    EXPECT_TRUE(info.records.empty());
}

TEST_F(DetectorSampleFileRead, FilesThatCannotBeReadOrWrittenSayWhichAndChangeNothingElse)
{
    auto held = Samples(QStringLiteral("S"), {SampleEntry(File("a.png"), {})});
    // mkfifo makes a named pipe, folder.dat is a directory, and missing.dat is never created.
    // These give three different ways for opening to fail.
    ASSERT_EQ(::mkfifo(File("pipe.dat").toLocal8Bit().constData(), 0600), 0);
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.dat")));
    for (const char* name : {"missing.dat", "pipe.dat", "folder.dat"}) {
        SCOPED_TRACE(name);
        dialogs.clear();
        info.records.clear();
        // The held records are refilled before each attempt, so the test can see that a failed
        // load empties them.
        held->GetRecords() = {SampleEntry(File("a.png"), {})};
        EXPECT_EQ(held->LoadFromFile(File(name)), 0);
        EXPECT_TRUE(held->GetRecords().empty());
        // Exactly one dialog per failure, naming the file in the fixed wording with a newline and
        // tabs.
        EXPECT_EQ(dialogs.messageTexts(), QStringList{QStringLiteral("Load sample data file:\n\t%1 \tfailed!").arg(File(name))});
        ASSERT_EQ(info.records.size(), 1u);
        EXPECT_EQ(info.records[0].m_nInfoType, RUNNING_INFO_ERROR);
        EXPECT_EQ(info.records[0].m_strSource, "CNewDataDetectorSampleData::LoadFromFile");
        // The running-info record repeats the dialog text at its start and may carry more after
        // it.
        EXPECT_TRUE(info.records[0].m_strContent.startsWith(dialogs.messageTexts().value(0)));
    }

    // An empty file reads nothing and says nothing.
    dialogs.clear();
    ASSERT_TRUE(WriteBytes(File("empty.dat"), QByteArray()));
    // An empty file loads nothing and answers 0, yet raises no dialog, unlike a file that cannot
    // be opened.
    EXPECT_EQ(held->LoadFromFile(File("empty.dat")), 0);
    EXPECT_TRUE(dialogs.messages().empty());

    // A damaged file: one message for the file, the entries that read are kept.
    ASSERT_TRUE(WriteBytes(File("damaged.dat"), File("a.png").toUtf8() + " 1 1 2 3 4\r\nbroken\r\n"));
    // A file with one good line and one broken line still answers 1 and keeps the good entry. It
    // raises a single dialog naming the file, not one per line.
    EXPECT_EQ(held->LoadFromFile(File("damaged.dat")), 1);
    EXPECT_EQ(held->GetMatrixCount(), 1);
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_TRUE(dialogs.messages()[0].text.contains(File("damaged.dat")));

    // A folder that cannot be made: the save says so; the old file stays whole.
    dialogs.clear();
    const QByteArray before = ReadBytes(File("damaged.dat"));
    // The target sits "inside" damaged.dat, which is a regular file, so the folder it needs cannot
    // be made.
    const QString blocked = File("damaged.dat") + QStringLiteral("/inside.dat");
    EXPECT_EQ(held->SaveToFile(blocked), 0);
    EXPECT_EQ(dialogs.messageTexts(), QStringList{QStringLiteral("Save sample data file:\n\t%1 \tfailed!").arg(blocked)});
    EXPECT_EQ(info.records.back().m_strSource, "CNewDataDetectorSampleData::SaveToFile");
    // The failed save must not touch damaged.dat, which was read just before.
    EXPECT_EQ(ReadBytes(File("damaged.dat")), before);
}

} // namespace
