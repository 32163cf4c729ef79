// The dataset readers on good files and on a table of damaged ones: every
// header field cut, foreign magic numbers, counts and sizes larger than the
// file. A damaged file is refused with a text saying what is wrong, before
// anything is allocated for its records.

#include "tools/DatasetFiles.h"
#include "tools/DatasetTestFiles.h"
#include "support/FileBytes.h"

#include <QTemporaryDir>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <string>

namespace {

// Each test gets its own temporary folder, and Write puts the bytes in a file there. A failed
// write only fails the expectation, and the path is still returned, so the reader then meets a
// missing file.
class DatasetFilesTest : public ::testing::Test
{
protected:
    QString Write(const QByteArray& bytes, const QString& name = QStringLiteral("file"))
    {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(WriteBytes(path, bytes));
        return path;
    }
    QTemporaryDir dir;
};

bool SameBytes(const cv::Mat& a, const cv::Mat& b)
{
    // Equal only when both have the same dimensions and type and their largest absolute difference
    // is zero, so every byte matches.
    return a.size == b.size && a.type() == b.type() && cv::norm(a, b, cv::NORM_INF) == 0;
}

TEST_F(DatasetFilesTest, MnistFilesGiveTheirPicturesAndLabelsInOrder)
{
    const std::vector<cv::Mat> pictures = NoisePictures(3, 2, 5, CV_8UC1);
    CMnistImageFile images;
    ASSERT_TRUE(images.Open(Write(MnistImageBytes(pictures), "images"))) << images.Error().toStdString();
    CMnistLabelFile labels;
    // The label 255 checks that the label byte is read back as unsigned.
    ASSERT_TRUE(labels.Open(Write(MnistLabelBytes({7, 0, 255}), "labels"))) << labels.Error().toStdString();
    EXPECT_EQ(images.Count(), 3);
    EXPECT_EQ(labels.Count(), 3);
    EXPECT_EQ(images.Rows(), 2);
    EXPECT_EQ(images.Cols(), 5);
    for (int i = 0; i < 3; ++i) {
        cv::Mat picture;
        int label = -1;
        ASSERT_TRUE(images.Next(picture));
        ASSERT_TRUE(labels.Next(label));
        EXPECT_TRUE(SameBytes(picture, pictures[static_cast<size_t>(i)])) << i;
        EXPECT_EQ(label, (std::vector<int>{7, 0, 255})[static_cast<size_t>(i)]);
    }
}

TEST_F(DatasetFilesTest, CifarRecordsBecomeBlueGreenRedPictures)
{
    const std::vector<cv::Mat> pictures = NoisePictures(2, 3, 4, CV_8UC3);
    CCifarBatchFile batch;
    ASSERT_TRUE(batch.Open(Write(CifarBytes({{9, pictures[0]}, {200, pictures[1]}})), 4, 3))
        << batch.Error().toStdString();
    // 37 bytes per record: one label byte, then 4 x 3 pixels in each of the three planes, so 1 +
    // 36.
    EXPECT_EQ(batch.RecordSize(), 37);
    ASSERT_EQ(batch.Count(), 2);
    for (const auto& [label, picture] : {std::pair{9, pictures[0]}, std::pair{200, pictures[1]}}) {
        int read = -1;
        cv::Mat image;
        ASSERT_TRUE(batch.Next(read, image));
        EXPECT_EQ(read, label);
        EXPECT_TRUE(SameBytes(image, picture));
    }
    // A record's first plane is red: a pure red picture is (0, 0, 255) in blue, green, red order.
    const cv::Mat red(1, 1, CV_8UC3, cv::Scalar(0, 0, 255));
    // The label byte 1, then the red plane 0xff, then the green and blue planes 0.
    ASSERT_EQ(CifarBytes({{1, red}}), QByteArray("\x01\xff\x00\x00", 4));
}

struct SDamagedFile
{
    std::string label;
    QByteArray bytes;
    const char* text;  // what the refusal says
};

// Every MNIST image file that is cut before its first whole image, foreign,
// or announces sizes no file could hold.
std::vector<SDamagedFile> DamagedMnistImageFiles()
{
    // Three 2 x 3 pictures of 6 bytes each, so the whole file is 16 + 18 = 34 bytes.
    const std::vector<cv::Mat> pictures = NoisePictures(3, 2, 3, CV_8UC1);
    const QByteArray whole = MnistImageBytes(pictures);
    std::vector<SDamagedFile> files;
    // Cut in every header field, then inside every picture.
    for (int length = 0; length < 16; ++length)
        files.push_back({"cut at " + std::to_string(length), whole.left(length), "too short for the 16-byte header"});
    // Lengths 16 to 21 hold the full header but less than one 6-byte picture, so the file holds no
    // whole image.
    for (qsizetype length = 16; length < 16 + 6; ++length)
        files.push_back({"cut at " + std::to_string(length), whole.left(length),
                         "bytes long: it holds 0 whole images."});
    files.push_back(
        {"label magic", MnistImageBytes(pictures, {.magic = 0x801}), "magic number is 0x00000801, not 0x00000803"});
    files.push_back(
        {"little-endian magic", MnistImageBytes(pictures, {.magic = 0x03080000}), "not an MNIST image file"});
    files.push_back({"text file", QByteArray("hello, these are not pixels at all"), "not an MNIST image file"});
    files.push_back({"zero images", MnistImageBytes(pictures, {.count = 0}), "holds no images"});
    files.push_back({"zero rows", MnistImageBytes(pictures, {.rows = 0}), "images of 0 x 3 pixels"});
    files.push_back({"zero columns", MnistImageBytes(pictures, {.cols = 0}), "images of 2 x 0 pixels"});
    // Sizes whose product overflows 32 and 64 bits.
    files.push_back(
        {"larger pictures", MnistImageBytes(pictures, {.rows = 0x10000, .cols = 0x10000}), "holds 0 whole images"});
    // All three fields set to 0xffffffff. Their product overflows 64 bits, and the expected text
    // shows the sizes as the unsigned values written.
    files.push_back({"largest sizes",
                     MnistImageBytes(pictures, {.count = 0xffffffff, .rows = 0xffffffff, .cols = 0xffffffff}),
                     "of 4294967295 x 4294967295 pixels"});
    return files;
}

TEST_F(DatasetFilesTest, DamagedMnistImageFilesAreRefusedWithWhatIsWrong)
{
    for (const SDamagedFile& file : DamagedMnistImageFiles()) {
        SCOPED_TRACE(file.label);
        CMnistImageFile images;
        // The refusal must come from Open itself, and Count stays 0, so nothing is counted for a
        // damaged file.
        EXPECT_FALSE(images.Open(Write(file.bytes)));
        EXPECT_TRUE(images.Error().contains(QLatin1String(file.text))) << images.Error().toStdString();
        EXPECT_EQ(images.Count(), 0);
    }
}

TEST_F(DatasetFilesTest, DamagedMnistLabelFilesAreRefusedWithWhatIsWrong)
{
    // An 8-byte header followed by three label bytes, 11 bytes in all.
    const QByteArray whole = MnistLabelBytes({1, 2, 3});
    std::vector<SDamagedFile> files;
    for (int length = 0; length < 8; ++length)
        files.push_back({"cut at " + std::to_string(length), whole.left(length), "too short for the 8-byte header"});
    // The header is complete but no label byte follows, so 0 labels are held out of the 3
    // announced.
    files.push_back({"cut at 8", whole.left(8), "announces 3 labels, but is 8 bytes long: it holds 0."});
    // An image file handed to the label reader is refused by its magic number 0x803.
    files.push_back({"an image file", MnistImageBytes(NoisePictures(1, 1, 1, CV_8UC1)),
                     "magic number is 0x00000803, not 0x00000801"});
    // The count is forged to 0 while two label bytes still follow the header.
    files.push_back({"zero labels", MnistLabelBytes({1, 2}, 0x801, 0), "holds no labels"});
    for (const SDamagedFile& file : files) {
        SCOPED_TRACE(file.label);
        CMnistLabelFile labels;
        EXPECT_FALSE(labels.Open(Write(file.bytes)));
        EXPECT_TRUE(labels.Error().contains(QLatin1String(file.text))) << labels.Error().toStdString();
        EXPECT_EQ(labels.Count(), 0);
    }
}

// A file cut short, or holding fewer records than its header announces,
// gives its whole records; what is missing is told by the announced count and
// the bytes left over.
TEST_F(DatasetFilesTest, ShortFilesGiveTheirWholeRecords)
{
    const std::vector<cv::Mat> pictures = NoisePictures(3, 2, 3, CV_8UC1);
    const QByteArray images = MnistImageBytes(pictures);
    const QByteArray labels = MnistLabelBytes({1, 2, 3});
    const QByteArray batch = CifarBytes({{1, NoisePictures(1, 3, 4, CV_8UC3)[0]}, {2, NoisePictures(1, 3, 4, CV_8UC3)[0]}});
    // Worked cases: "images cut in the second" is 16 + 6 + 5 bytes, so one whole picture and 5
    // bytes left over. "batch cut at 73" is 37 + 36, so one record and 36 over. With width 5,
    // records are 1 + 5 x 3 x 3 = 46 bytes, and the 74-byte batch gives one record and 28 over.
    const struct
    {
        std::string label;
        QByteArray bytes;
        // count is the number of whole records, announced is the header's count, and leftOver is
        // the number of bytes after the last whole record. CIFAR batches have no header, so they
        // announce -1.
        qint64 count, announced, leftOver;
    } cases[] = {
        {"images cut in the second", images.left(16 + 6 + 5), 1, 3, 5},
        {"images cut after the second", images.left(16 + 12), 2, 3, 0},
        {"images cut in the third", images.chopped(1), 2, 3, 5},
        {"one image more announced", MnistImageBytes(pictures, {.count = 4}), 3, 4, 0},
        {"largest count", MnistImageBytes(pictures, {.count = 0xffffffff}), 3, 0xffffffff, 0},
        {"fewer images announced: the rest unread", MnistImageBytes(pictures, {.count = 2}), 2, 2, 0},
        {"labels cut at 9", labels.left(9), 1, 3, 0},
        {"labels cut at 10", labels.left(10), 2, 3, 0},
        {"largest label count", MnistLabelBytes({1, 2}, 0x801, 0xffffffff), 2, 0xffffffff, 0},
        {"batch cut at 38", batch.left(38), 1, -1, 1},
        {"batch cut at 73", batch.left(73), 1, -1, 36},
        {"batch of other pictures (46-byte records)", batch, 1, -1, 28},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const QString path = Write(c.bytes);
        CMnistImageFile imageFile;
        CMnistLabelFile labelFile;
        CCifarBatchFile batchFile;
        CDatasetRecordFile* file = nullptr;
        bool opened = false;
        // The reader is picked from the case label. Names starting with "batch" open as CIFAR
        // pictures 5 wide when the name holds "other", 4 wide otherwise, and 3 high. Names holding
        // "label" open as label files, and the rest as image files.
        if (c.label.starts_with("batch")) {
            file = &batchFile;
            opened = batchFile.Open(path, c.label.find("other") != std::string::npos ? 5 : 4, 3);
        } else if (c.label.find("label") != std::string::npos) {
            file = &labelFile;
            opened = labelFile.Open(path);
        } else {
            file = &imageFile;
            opened = imageFile.Open(path);
        }
        ASSERT_TRUE(opened) << file->Error().toStdString();
        EXPECT_EQ(file->Count(), c.count);
        EXPECT_EQ(file->Announced(), c.announced);
        EXPECT_EQ(file->LeftOverBytes(), c.leftOver);
        EXPECT_EQ(file->FileName(), path);
        // Every whole record reads.
        for (qint64 i = 0; i < c.count; ++i) {
            cv::Mat picture;
            int label = 0;
            // Reading needs each type's own Next. The base pointer only serves the queries all
            // three readers share.
            EXPECT_TRUE(file == &imageFile ? imageFile.Next(picture)
                                           : file == &labelFile ? labelFile.Next(label) : batchFile.Next(label, picture))
                << i;
        }
    }
}

TEST_F(DatasetFilesTest, CifarBatchesMustHoldAWholeRecordOfTheGivenSize)
{
    const std::vector<cv::Mat> pictures = NoisePictures(2, 3, 4, CV_8UC3);
    const QByteArray whole = CifarBytes({{1, pictures[0]}, {2, pictures[1]}});  // 2 x 37 bytes
    struct SCase
    {
        std::string label;
        QByteArray bytes;
        int width, height;
        const char* text;
    };
    std::vector<SCase> cases{{"empty", QByteArray(), 4, 3, "is empty"}};
    // One byte, and one byte short of a whole 37-byte record.
    for (int length : {1, 36})
        cases.push_back({"cut at " + std::to_string(length), whole.left(length), 4, 3, "shorter than one record"});
    // A record of INT_MAX x INT_MAX pixels cannot be sized in int. The expected text requires the
    // refusal to name those sizes instead of wrapping.
    cases.push_back(
        {"largest sizes", whole, INT_MAX, INT_MAX, "shorter than one record (2147483647 x 2147483647 pixels"});
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.label);
        CCifarBatchFile batch;
        EXPECT_FALSE(batch.Open(Write(c.bytes), c.width, c.height));
        EXPECT_TRUE(batch.Error().contains(QLatin1String(c.text))) << batch.Error().toStdString();
        EXPECT_EQ(batch.Count(), 0);
    }
    // The same bytes read as pictures of one row of 6 fit: the size is the caller's to know.
    CCifarBatchFile batch;
    // 12 x 1 x 3 + 1 = 37, the same record size as 4 x 3, so the 74 bytes read as two records.
    EXPECT_TRUE(batch.Open(Write(whole), 12, 1));
    EXPECT_EQ(batch.Count(), 2);
}

TEST_F(DatasetFilesTest, MissingFoldersAndFilesThatShrinkAreClearErrors)
{
    CMnistImageFile images;
    EXPECT_FALSE(images.Open(dir.filePath(QStringLiteral("none"))));
    // The error message for a missing file is checked word for word, with the full path inside
    // quotes.
    EXPECT_EQ(images.Error(), QStringLiteral("The file \"%1\" does not exist.").arg(dir.filePath("none")));
    EXPECT_FALSE(images.Open(dir.path()));
    EXPECT_TRUE(images.Error().contains(QLatin1String("is a folder, not a file"))) << images.Error().toStdString();
    // A pipe would block the open for ever, freezing the window; a device never ends.
    const QString pipe = dir.filePath(QStringLiteral("pipe"));
    // Makes a named pipe in the temporary folder, and the test stops if it cannot.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    // All three readers and ReadCifarClassNames must refuse both a named pipe and /dev/zero by
    // their file type.
    for (const QString& path : {pipe, QStringLiteral("/dev/zero")}) {
        SCOPED_TRACE(path.toStdString());
        CMnistLabelFile labels;
        CCifarBatchFile batch;
        QStringList names;
        EXPECT_FALSE(images.Open(path));
        EXPECT_FALSE(labels.Open(path));
        EXPECT_FALSE(batch.Open(path, 32, 32));
        const QString namesError = ReadCifarClassNames(path, names);
        for (const QString& error : {images.Error(), labels.Error(), batch.Error(), namesError})
            EXPECT_TRUE(error.contains(QLatin1String("is not a regular file"))) << error.toStdString();
    }

    // Checked whole, then cut while it is read (past what a read buffers ahead).
    const QString path = Write(MnistImageBytes(NoisePictures(3, 200, 200, CV_8UC1)));
    // Opened while whole: three 200 x 200 pictures of 40000 bytes each after the 16-byte header.
    ASSERT_TRUE(images.Open(path));
    // Cut to the header, one picture and 5 bytes, so the first Next still succeeds and the second
    // runs out early.
    ASSERT_TRUE(QFile::resize(path, 16 + 40000 + 5));
    cv::Mat picture;
    ASSERT_TRUE(images.Next(picture));
    EXPECT_FALSE(images.Next(picture));
    EXPECT_TRUE(images.Error().contains(QLatin1String("changed while it was read"))) << images.Error().toStdString();
}

TEST_F(DatasetFilesTest, ClassNamesAreLinesThatCanNameOneFolder)
{
    QStringList names;
    // Line ends of either kind; empty lines keep their place; the last line end starts no line.
    EXPECT_EQ(ReadCifarClassNames(Write("airplane\r\nautomobile\n\nbird\n"), names), QString());
    EXPECT_EQ(names, QStringList({"airplane", "automobile", "", "bird"}));
    EXPECT_EQ(ReadCifarClassNames(Write("cat"), names), QString());
    EXPECT_EQ(names, QStringList({"cat"}));
    // No file (or a folder): no names, the labels are numbered.
    EXPECT_EQ(ReadCifarClassNames(dir.filePath(QStringLiteral("none")), names), QString());
    EXPECT_TRUE(names.isEmpty());
    EXPECT_EQ(ReadCifarClassNames(dir.path(), names), QString());
    EXPECT_TRUE(names.isEmpty());
    QByteArray most;
    // Exactly CifarMaxClassNames lines c0, c1, and so on, which is accepted. The refused table
    // adds one line to the same text.
    for (int i = 0; i < CifarMaxClassNames; ++i)
        most += "c" + QByteArray::number(i) + "\n";
    EXPECT_EQ(ReadCifarClassNames(Write(most), names), QString());
    EXPECT_EQ(names.size(), CifarMaxClassNames);
    EXPECT_EQ(ReadCifarClassNames(Write(QByteArray(CifarMaxClassNameBytes, 'n')), names), QString());

    const struct
    {
        QByteArray text;
        const char* error;
    } refused[] = {
        {"cat\n..\n", "line 2 of"},
        {".\n", "line 1 of"},
        {"a/b\n", "\"a/b\", cannot name a folder"},
        {"../../etc\n", "cannot name a folder"},
        {"a\\b\n", "cannot name a folder"},
        {"tab\tname\n", "cannot name a folder"},
        {QByteArray(CifarMaxClassNameBytes + 1, 'n') + "\n", "line 1 of"},
        {QByteArray(5000, 'n'), "longer than a folder name may be"},
        {most + "one more\n", "more than 256 lines"},
    };
    // Each refused text must give an error holding the expected words and leave names empty, even
    // though an earlier call filled it.
    for (const auto& c : refused) {
        SCOPED_TRACE(c.error);
        const QString error = ReadCifarClassNames(Write(c.text), names);
        EXPECT_TRUE(error.contains(QLatin1String(c.error))) << error.toStdString();
        EXPECT_TRUE(names.isEmpty());
    }
}

}  // namespace
