// The dataset unpackers on synthetic MNIST and CIFAR-10 files: folders per
// label, files named by the running count holding the source's pixels as the
// library encodes them; damaged files, unsafe class names, failed writes and
// stops leave the store folder as it was.

#include "catalog/CatalogueTestKit.h"
#include "catalog/tool/ToolFunctions.h"
#include "calls/RunResults.h"
#include "support/FileBytes.h"
#include "support/FileSizeLimit.h"
#include "support/RunningInfoRecorder.h"
#include "tools/DatasetTestFiles.h"

#include <QDirIterator>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <opencv2/imgcodecs.hpp>

#include <chrono>
#include <string>
#include <thread>

namespace {

// The names under which the fixture finds the two unpackers; every refusal message checked below
// starts with one of them followed by ": ".
const QString Cifar = QStringLiteral("UnpackCIFAR10ImageDataFile");
const QString Mnist = QStringLiteral("UnpackMNISTImageDataFile");

// Each test gets a fresh temporary folder, and Store() names a folder inside it that does not
// exist until a run makes it, so tests can check that refused or stopped runs never create it.
class ToolUnpackTest : public TCatalogueTest<CToolFunctions>
{
protected:
    // Writes the bytes into the test's temporary folder and returns the full path so it can go
    // straight into a run; a failed write fails the test without stopping it.
    QString Write(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(WriteBytes(path, bytes));
        return path;
    }
    QString Store() const { return dir.filePath(QStringLiteral("store")); }

    // Sets the five parameters the CIFAR unpacker reads and runs it once; width and height go in
    // as integers, the paths as variant values.
    SCatalogueRun RunCifar(const QString& meta, const QString& data, int width, int height, const QString& store)
    {
        CCatalogueRunner runner = Runner(Cifar);
        runner.Value("image_meta_file", CVariantValue(meta)).Value("image_data_file", CVariantValue(data));
        runner.Int("width", width).Int("height", height).Value("image_store_dir", CVariantValue(store));
        return runner.Run();
    }
    // Like RunCifar but with the MNIST parameters: an image file, a label file and the store
    // folder, with no picture size, since the tests never pass one.
    SCatalogueRun RunMnist(const QString& images, const QString& labels, const QString& store)
    {
        CCatalogueRunner runner = Runner(Mnist);
        runner.Value("image_data_file", CVariantValue(images)).Value("image_label_file", CVariantValue(labels));
        runner.Value("image_store_dir", CVariantValue(store));
        return runner.Run();
    }

    // Everything under the folder, relative to it, folders ending in '/'.
    static QStringList Contents(const QString& folder)
    {
        QStringList found;
        // Hidden entries are listed too, so a stray dot file would make a comparison fail; the
        // iterator walks all subfolders.
        QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            // The trailing '/' tells a folder from a file, so a folder standing at an image's name
            // (such as "2/3.bmp/") shows up as different from the image.
            found << QDir(folder).relativeFilePath(it.filePath()) +
                         (it.fileInfo().isDir() ? QStringLiteral("/") : QString());
        }
        // Sorting makes the comparison independent of the iteration order; for example "2/" sorts
        // before "2/5.bmp".
        found.sort();
        return found;
    }

    // The file holds the picture as the library encodes it, and reads back as it.
    static void ExpectPicture(const QString& path, const cv::Mat& picture)
    {
        SCOPED_TRACE(path.toStdString());
        std::vector<uchar> encoded;
        // The expected bytes come from encoding the picture as BMP, matching the .bmp names, so
        // the file must equal the library's own encoding exactly.
        ASSERT_TRUE(cv::imencode(".bmp", picture, encoded));
        EXPECT_EQ(ReadBytes(path),
                  QByteArray(reinterpret_cast<const char*>(encoded.data()), qsizetype(encoded.size())));
        // Decoding the file unchanged must also give back the source matrix, which checks channels
        // and depth as well as bytes.
        EXPECT_TRUE(SameMatrix(cv::imread(path.toStdString(), cv::IMREAD_UNCHANGED), picture));
    }

    QTemporaryDir dir;
};

TEST_F(ToolUnpackTest, CifarRecordsGoToTheirClassFoldersNamedByTheRunningCount)
{
    const std::vector<cv::Mat> pictures = NoisePictures(6, 3, 4, CV_8UC3);
    // One label per picture; the files are named by the record's position, not by a count per
    // label.
    const int labels[] = {1, 0, 1, 7, 3, 2};
    std::vector<std::pair<int, cv::Mat>> records;
    for (size_t i = 0; i < pictures.size(); ++i)
        records.emplace_back(labels[i], pictures[i]);
    // Label 2 has an empty line, label 7 no line: both go to their numbers;
    // "frog" gets its folder without images.
    const QString meta = Write("meta.txt", "cat\r\ndog\r\n\r\nbird\r\nfrog\r\n");
    // Trace of the names: record 0 has label 1, the second line, so it becomes dog/0.bmp; record 3
    // has label 7, beyond the five lines, so it becomes 7/3.bmp; record 5 has label 2, whose line
    // is empty, so it becomes 2/5.bmp.
    const SCatalogueRun run = RunCifar(meta, Write("batch.bin", CifarBytes(records)), 4, 3, Store());
    ASSERT_EQ(run.result, 0) << run.error.toStdString();
    // The run gives back a single integer result, the number of images written.
    ASSERT_EQ(run.Count(), 1);
    EXPECT_EQ(run.ValueAt(0).GetType(), VARIANT_TYPE_INT);
    EXPECT_EQ(run.NumberAt(0), 6);
    EXPECT_EQ(Contents(Store()), QStringList({"2/", "2/5.bmp", "7/", "7/3.bmp", "bird/", "bird/4.bmp", "cat/",
                                              "cat/1.bmp", "dog/", "dog/0.bmp", "dog/2.bmp", "frog/"}));
    const char* files[] = {"dog/0.bmp", "cat/1.bmp", "dog/2.bmp", "7/3.bmp", "bird/4.bmp", "2/5.bmp"};
    for (size_t i = 0; i < pictures.size(); ++i)
        ExpectPicture(Store() + QLatin1Char('/') + QLatin1String(files[i]), pictures[i]);

    // Without a class-name file every label goes to its number.
    const QString other = dir.filePath(QStringLiteral("numbered"));
    // none.txt is never written, so a missing class-name file is accepted here, unlike a missing
    // MNIST label file; the batch written above is reused.
    const SCatalogueRun numbered =
        RunCifar(dir.filePath(QStringLiteral("none.txt")), dir.filePath(QStringLiteral("batch.bin")), 4, 3, other);
    ASSERT_EQ(numbered.result, 0) << numbered.error.toStdString();
    EXPECT_EQ(Contents(other), QStringList({"0/", "0/1.bmp", "1/", "1/0.bmp", "1/2.bmp", "2/", "2/5.bmp", "3/",
                                            "3/4.bmp", "7/", "7/3.bmp"}));
}

TEST_F(ToolUnpackTest, MnistImagesGoToTheFoldersOfTheirLabels)
{
    const std::vector<cv::Mat> pictures = NoisePictures(5, 3, 4, CV_8UC1);
    const QString images = Write("images.idx", MnistImageBytes(pictures));
    // 255, the largest label byte, gets its own folder like any other value.
    const QString labels = Write("labels.idx", MnistLabelBytes({3, 3, 0, 9, 255}));
    const SCatalogueRun run = RunMnist(images, labels, Store());
    ASSERT_EQ(run.result, 0) << run.error.toStdString();
    EXPECT_EQ(run.NumberAt(0), 5);
    EXPECT_EQ(Contents(Store()),
              QStringList({"0/", "0/2.bmp", "255/", "255/4.bmp", "3/", "3/0.bmp", "3/1.bmp", "9/", "9/3.bmp"}));
    const char* files[] = {"3/0.bmp", "3/1.bmp", "0/2.bmp", "9/3.bmp", "255/4.bmp"};
    for (size_t i = 0; i < pictures.size(); ++i)
        ExpectPicture(Store() + QLatin1Char('/') + QLatin1String(files[i]), pictures[i]);
}

// Short files: the whole records are unpacked, the rest is left out and the
// run says so in the log beside the number of images it wrote.
TEST_F(ToolUnpackTest, ShortFilesGiveTheirWholeRecordsAndTheRunSaysWhatItLeftOut)
{
    // The recorder collects the log records written while it lives; the lambda returns only the
    // warnings and clears the records, so each check sees the latest run alone.
    RunningInfoRecorder log;
    const auto warnings = [&] {
        QStringList texts;
        for (const CRunningInfoRecord& record : log.records)
            if (record.m_nInfoType == RUNNING_INFO_WARNING)
                texts << record.m_strContent;
        log.records.clear();
        return texts;
    };

    // A CIFAR batch of three records and a cut fourth.
    const std::vector<cv::Mat> colour = NoisePictures(4, 2, 3, CV_8UC3);
    // With 3-by-2 colour pictures a record is 1 label byte plus 18 pixel bytes, 19 in all; four
    // records make 76 bytes, and chopping 5 leaves 71, three whole records and 14 bytes of the
    // fourth, as the warning says.
    const QByteArray batch = CifarBytes({{0, colour[0]}, {1, colour[1]}, {0, colour[2]}, {1, colour[3]}});
    const QString cut = Write("cut.bin", batch.chopped(5));
    const SCatalogueRun cifar = RunCifar(Write("names.txt", "a\nb\n"), cut, 3, 2, Store());
    ASSERT_EQ(cifar.result, 0) << cifar.error.toStdString();
    EXPECT_EQ(cifar.NumberAt(0), 3);
    // The three whole records are written; the cut fourth, whose label is 1, leaves no b/3.bmp.
    EXPECT_EQ(Contents(Store()), QStringList({"a/", "a/0.bmp", "a/2.bmp", "b/", "b/1.bmp"}));
    ExpectPicture(Store() + QStringLiteral("/a/2.bmp"), colour[2]);
    EXPECT_EQ(warnings(), QStringList(QStringLiteral(
                              "UnpackCIFAR10ImageDataFile: wrote 3 images; left out: the last 14 bytes of \"%1\", "
                              "less than a whole 19-byte record.")
                                          .arg(cut)));

    // MNIST: images cut in the fourth, labels for two of the three whole ones.
    const std::vector<cv::Mat> grey = NoisePictures(4, 2, 2, CV_8UC1);
    // Each 2-by-2 grey picture is 4 bytes; chopping 1 leaves 3 bytes of the fourth, so three
    // images are whole, and only two of them have labels.
    const QString images = Write("cut.idx", MnistImageBytes(grey).chopped(1));
    const QString labels = Write("short.lbl", MnistLabelBytes({5, 6}));
    const QString mnistStore = dir.filePath(QStringLiteral("mnist"));
    const SCatalogueRun mnist = RunMnist(images, labels, mnistStore);
    ASSERT_EQ(mnist.result, 0) << mnist.error.toStdString();
    EXPECT_EQ(mnist.NumberAt(0), 2);
    // The image without a label is left out, not filed under a made-up one.
    EXPECT_EQ(Contents(mnistStore), QStringList({"5/", "5/0.bmp", "6/", "6/1.bmp"}));
    ExpectPicture(mnistStore + QStringLiteral("/6/1.bmp"), grey[1]);
    // One warning reports both shortfalls, the cut image and the unlabelled whole image.
    EXPECT_EQ(warnings(),
              QStringList(QStringLiteral("UnpackMNISTImageDataFile: wrote 2 images; left out: \"%1\" announces 4 "
                                         "images but holds 3 whole ones (its last 3 bytes are a cut image); 1 image "
                                         "after the last label of \"%2\".")
                              .arg(images, labels)));

    // A label file cut short of what its header announces.
    const QString cutLabels = Write("cut.lbl", MnistLabelBytes({1, 2, 3, 4}).chopped(2));
    const QString third = dir.filePath(QStringLiteral("third"));
    const SCatalogueRun labelled = RunMnist(Write("whole.idx", MnistImageBytes(grey)), cutLabels, third);
    ASSERT_EQ(labelled.result, 0) << labelled.error.toStdString();
    EXPECT_EQ(labelled.NumberAt(0), 2);
    EXPECT_EQ(Contents(third), QStringList({"1/", "1/0.bmp", "2/", "2/1.bmp"}));
    // The label file's path appears twice in the warning, which is why %1 is used twice.
    EXPECT_EQ(warnings(),
              QStringList(QStringLiteral("UnpackMNISTImageDataFile: wrote 2 images; left out: \"%1\" announces 4 "
                                         "labels but holds 2; 2 images after the last label of \"%1\".")
                              .arg(cutLabels)));

    // More labels than images: every image is unpacked, nothing left out.
    const QString fourth = dir.filePath(QStringLiteral("fourth"));
    // Reuses the four-image file written above; the fifth label has no image and brings no
    // warning.
    const SCatalogueRun more = RunMnist(dir.filePath("whole.idx"), Write("more.lbl", MnistLabelBytes({1, 1, 1, 1, 9})),
                                        fourth);
    ASSERT_EQ(more.result, 0) << more.error.toStdString();
    EXPECT_EQ(more.NumberAt(0), 4);
    EXPECT_TRUE(warnings().isEmpty());
}

TEST_F(ToolUnpackTest, UnpackingAgainKeepsTheOldFilesAndNumbersTakenNamesOverTheRun)
{
    // The two runs unpack different picture sets, so the checks below can tell which run wrote
    // each file.
    const std::vector<cv::Mat> first = NoisePictures(3, 2, 2, CV_8UC1, 1), second = NoisePictures(4, 2, 2, CV_8UC1, 2);
    ASSERT_EQ(
        RunMnist(Write("a.idx", MnistImageBytes(first)), Write("a.lbl", MnistLabelBytes({1, 1, 2})), Store()).result,
        0);
    // Something that is not a file stands at one of the names: it is taken too.
    ASSERT_TRUE(QDir().mkpath(Store() + QStringLiteral("/2/3.bmp")));
    // The second run counts from 0 again; each taken name gets "_" and the count, so 1/0.bmp
    // becomes 1/0_0.bmp and the folder at 2/3.bmp sends image 3 to 2/3_3.bmp.
    const SCatalogueRun run =
        RunMnist(Write("b.idx", MnistImageBytes(second)), Write("b.lbl", MnistLabelBytes({1, 1, 2, 2})), Store());
    ASSERT_EQ(run.result, 0) << run.error.toStdString();
    EXPECT_EQ(run.NumberAt(0), 4);
    EXPECT_EQ(Contents(Store()), QStringList({"1/", "1/0.bmp", "1/0_0.bmp", "1/1.bmp", "1/1_1.bmp", "2/", "2/2.bmp",
                                              "2/2_2.bmp", "2/3.bmp/", "2/3_3.bmp"}));
    // The first run's files keep their own pictures, so nothing was overwritten.
    ExpectPicture(Store() + QStringLiteral("/1/0.bmp"), first[0]);
    ExpectPicture(Store() + QStringLiteral("/2/2.bmp"), first[2]);
    ExpectPicture(Store() + QStringLiteral("/1/0_0.bmp"), second[0]);
    ExpectPicture(Store() + QStringLiteral("/2/3_3.bmp"), second[3]);
}

// Each case must be refused with a message holding its text, prefixed by the tool's name, and
// without the store folder being made.
TEST_F(ToolUnpackTest, DamagedFilesAndUnsafeNamesAreRefusedBeforeAnythingIsWritten)
{
    const std::vector<cv::Mat> pictures = NoisePictures(3, 2, 3, CV_8UC1);
    const QByteArray mnist = MnistImageBytes(pictures);
    const QString goodImages = Write("good.idx", mnist), goodLabels = Write("good.lbl", MnistLabelBytes({1, 2, 3}));
    // Two 2-by-2 colour records of 13 bytes each (1 label byte and 12 pixel bytes).
    const QByteArray batch =
        CifarBytes({{0, NoisePictures(1, 2, 2, CV_8UC3)[0]}, {1, NoisePictures(1, 2, 2, CV_8UC3)[0]}});
    const QString goodBatch = Write("good.bin", batch), goodMeta = Write("good.txt", "a\nb\n");
    struct SCase
    {
        std::string label;
        // Each case keeps the run to make, so all files are written before any run starts.
        std::function<SCatalogueRun()> run;
        const char* text;
    };
    std::vector<SCase> cases;
    const auto mnistCase = [&](std::string label, const QByteArray& images, const QByteArray& labels,
                               const char* text) {
        const QString i = Write(QString::fromStdString(label + ".idx"), images),
                      l = Write(QString::fromStdString(label + ".lbl"), labels);
        // The lambda copies the two paths and captures the fixture, so it can still run after this
        // call returns.
        cases.push_back({"MNIST " + label, [=, this] { return RunMnist(i, l, Store()); }, text});
    };
    // The IDX image header is 16 bytes (magic, count, rows and columns, four each), so every
    // length from 0 to 15 leaves it incomplete.
    for (int length = 0; length < 16; length += 1)
        mnistCase("images cut at " + std::to_string(length), mnist.left(length), MnistLabelBytes({1, 2, 3}),
                  "image_data_file: \"");
    // Twenty bytes are the 16-byte header plus 4 bytes of the first 6-byte picture, so no image is
    // whole.
    mnistCase("images cut in the first picture", mnist.left(20), MnistLabelBytes({1, 2, 3}), "holds 0 whole images");
    // 0x801 is the IDX label-file magic, so an image file carrying it is refused.
    mnistCase("images with the labels' magic", MnistImageBytes(pictures, {.magic = 0x801}), MnistLabelBytes({1, 2, 3}),
              "is not an MNIST image file");
    mnistCase("no images", MnistImageBytes({}), MnistLabelBytes({}), "holds no images");
    // The IDX label header is 8 bytes, so 6 leaves it incomplete.
    mnistCase("labels cut at 6", mnist, MnistLabelBytes({1, 2, 3}).left(6), "image_label_file: \"");
    // A header announcing three labels with no label bytes behind it is refused, whereas a partly
    // cut label file is only warned about.
    mnistCase("labels announced but missing", mnist, MnistLabelBytes({}, 0x801, 3), "announces 3 labels");
    cases.push_back({"MNIST without a label file",
                     [&] { return RunMnist(goodImages, dir.filePath("none.lbl"), Store()); },
                     "image_label_file: The file \""});
    // A pipe given for a dataset file would block the run, and the window, for ever.
    const QString pipe = dir.filePath(QStringLiteral("pipe"));
    // mkfifo makes a named pipe with no writer; these cases pass only if the unpackers refuse it
    // instead of opening it for reading.
    EXPECT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    cases.push_back({"MNIST images from a pipe", [&] { return RunMnist(pipe, goodLabels, Store()); },
                     "image_data_file: \""});
    cases.push_back({"MNIST labels from a pipe", [&] { return RunMnist(goodImages, pipe, Store()); },
                     "is not a regular file"});
    // An empty store path is refused by name rather than read as the current folder.
    cases.push_back({"MNIST without a store folder", [&] { return RunMnist(goodImages, goodLabels, QString()); },
                     "image_store_dir: no path was given."});

    const auto cifarCase = [&](std::string label, const QByteArray& meta, const QByteArray& data, int width,
                               const char* text) {
        const QString m = Write(QString::fromStdString(label + ".txt"), meta),
                      d = Write(QString::fromStdString(label + ".bin"), data);
        // Height is fixed at 2; only the width varies between the CIFAR cases.
        cases.push_back({"CIFAR " + label, [=, this] { return RunCifar(m, d, width, 2, Store()); }, text});
    };
    cifarCase("empty batch", "a\n", QByteArray(), 2, "image_data_file: \"");
    // Twelve bytes are one short of a 13-byte record.
    cifarCase("batch shorter than a record", "a\n", batch.left(12), 2, "shorter than one record");
    cifarCase("width 0", "a\n", batch, 0, "UnpackCIFAR10ImageDataFile: the parameter \"width\" must be at least 1; it is 0.");
    // The message names the line of the class-name file that holds "..".
    cifarCase("parent class", "a\n..\n", batch, 2, "line 2 of");
    // A class name reaching outside the store; the check after the loop makes sure no "outside"
    // folder appeared.
    cifarCase("class path", "../outside\n", batch, 2, "cannot name a folder inside the store folder");
    cifarCase("class with a backslash", "a\\b\n", batch, 2, "cannot name a folder");
    cases.push_back({"CIFAR without a batch", [&] { return RunCifar(goodMeta, QString(), 2, 2, Store()); },
                     "image_data_file: no path was given."});
    // dir.path() is the temporary folder itself, a folder standing where a file is expected.
    cases.push_back({"CIFAR batch is a folder", [&] { return RunCifar(goodMeta, dir.path(), 2, 2, Store()); },
                     "is a folder, not a file"});
    cases.push_back({"CIFAR batch from a pipe", [&] { return RunCifar(goodMeta, pipe, 2, 2, Store()); },
                     "image_data_file: \""});
    cases.push_back({"CIFAR class names from a pipe", [&] { return RunCifar(pipe, goodBatch, 2, 2, Store()); },
                     "image_meta_file: \""});
    // A negative height is refused with its value shown.
    cases.push_back(
        {"CIFAR height below 1", [&] { return RunCifar(goodMeta, goodBatch, 2, -5, Store()); },
                     "the parameter \"height\" must be at least 1; it is -5."});

    for (const SCase& c : cases) {
        SCOPED_TRACE(c.label);
        const SCatalogueRun run = c.run();
        EXPECT_TRUE(Refused(run, QLatin1String(c.text)));
        // The prefix is chosen from the case label's first word, MNIST or CIFAR.
        EXPECT_TRUE(run.error.startsWith(QLatin1String(c.label.starts_with("MNIST") ? "UnpackMNISTImageDataFile: "
                                                                                    : "UnpackCIFAR10ImageDataFile: ")))
            << run.error.toStdString();
        // Checked after every case, so a later case cannot hide a store folder made by an earlier
        // one.
        EXPECT_FALSE(QFileInfo::exists(Store())) << "the store folder was made";
    }
    // Nothing was written beside the store folder either.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("outside"))));
}

TEST_F(ToolUnpackTest, AFailedWriteRemovesWhatTheRunWrote)
{
    // Label 9's folder cannot be made: a file of that name stands there.
    ASSERT_TRUE(WriteBytes(Store() + QStringLiteral("/9"), "keep"));
    // A file the run did not write, which must still be there after the rollback.
    ASSERT_TRUE(WriteBytes(Store() + QStringLiteral("/1/old.bmp"), "old"));
    const QString images = Write("images.idx", MnistImageBytes(NoisePictures(4, 2, 2, CV_8UC1)));
    // Images 0 and 1 go to 1/0.bmp and 2/1.bmp before label 9 fails; both are removed along with
    // folder 2, which the run made, while folder 1 and old.bmp stay.
    const SCatalogueRun run = RunMnist(images, Write("labels.idx", MnistLabelBytes({1, 2, 9, 1})), Store());
    EXPECT_TRUE(
        Refused(run, QStringLiteral("image_store_dir: \"%1/9\" is a file, not a folder. The 2 images this run had "
                                    "written were removed.")
                         .arg(Store())));
    EXPECT_EQ(Contents(Store()), QStringList({"1/", "1/old.bmp", "9"}));

    // A write that fails (a full disk, here a file size limit) is no success.
    QFile::remove(Store() + QStringLiteral("/9"));
    const QString labels = Write("labels2.idx", MnistLabelBytes({1, 2, 3, 1}));
    // A 40-by-40 grey picture has 1600 pixels, so its BMP is bound to exceed the 1000-byte limit
    // set below.
    const QString big = Write("big.idx", MnistImageBytes(NoisePictures(4, 40, 40, CV_8UC1)));
    auto limit = std::make_unique<FileSizeLimit>(1000);
    ASSERT_TRUE(limit->active());
    const SCatalogueRun limited = RunMnist(big, labels, Store());
    // The limit is lifted right after the run, so the checks and later writes are not affected by
    // it.
    limit.reset();
    // The first image, label 1 at count 0, is the write that fails.
    EXPECT_TRUE(Refused(limited, QStringLiteral("cannot write \"%1/1/0.bmp\"").arg(Store())));
    // Only what was there before the run remains; the folders for labels 2 and 3 are not there.
    EXPECT_EQ(Contents(Store()), QStringList({"1/", "1/old.bmp"}));
}

TEST_F(ToolUnpackTest, AStoppedRunEndsBetweenImagesAndLeavesTheStoreAsItWas)
{
    // Twenty thousand 1-by-1 records make the run long enough to be stopped while it is working.
    const int count = 20000;
    std::vector<std::pair<int, cv::Mat>> records;
    const cv::Mat dot(1, 1, CV_8UC3, cv::Scalar(1, 2, 3));
    for (int i = 0; i < count; ++i)
        records.emplace_back(i % 10, dot);
    // These tests call RunBody directly with their own run context, so the parameters are listed
    // in full.
    NamedValues inputs, results;
    const QString batch = Write("many.bin", CifarBytes(records));
    NamedValues parameters{CNamedValue("image_meta_file", CVariantValue(dir.filePath("none.txt"))),
                           CNamedValue("image_data_file", CVariantValue(batch)),
                           CNamedValue("width", CVariantValue(1)),
                           CNamedValue("height", CVariantValue(1)),
                           CNamedValue("seperator", CVariantValue()),
                           CNamedValue("image_store_dir", CVariantValue(Store()))};

    // Stopped before the first image.
    CRunContext stopped;
    // A stop requested before the body starts: it must return -1 with the stop text, give no
    // results and make no store folder.
    stopped.RequestStop();
    EXPECT_EQ(Function(Cifar).RunBody(stopped, inputs, parameters, results), -1);
    EXPECT_EQ(stopped.GetErrorText(), StoppedRunText);
    EXPECT_TRUE(results.empty());
    EXPECT_FALSE(QFileInfo::exists(Store()));

    // Stopped once it has reported some progress.
    CRunContext context;
    int result = 0;
    // The body runs on another thread while this one waits for progress to reach 1, giving up
    // after 60 seconds.
    std::thread worker([&] { result = Function(Cifar).RunBody(context, inputs, parameters, results); });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (context.GetProgress() < 1 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The progress seen just before stopping must show the run was under way but not finished.
    const int progress = context.GetProgress();
    context.RequestStop();
    worker.join();
    EXPECT_GE(progress, 1);
    EXPECT_LT(progress, 100);
    EXPECT_EQ(result, -1);
    EXPECT_EQ(context.GetErrorText(), StoppedRunText);
    EXPECT_TRUE(results.empty());
    // Even with images already written, the store did not exist before, so the stopped run removes
    // it entirely.
    EXPECT_FALSE(QFileInfo::exists(Store()));
}

}  // namespace
