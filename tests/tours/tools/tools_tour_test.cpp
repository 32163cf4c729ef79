// A person at the running workbench unpacks datasets: a CIFAR-10 batch and its
// class names chosen with the file dialogs, the picture size typed, a store
// folder picked, Run, the count read off the results, and one unpacked picture
// opened in its window; then an MNIST pair whose label file belongs to another
// set is refused with a clear text in the output pane, and the right one
// unpacks. IMAGISCOPIA_SCREENSHOT_DIR, when set, names the folder that
// receives what the person sees at each step.

#include "app/OutputWnd.h"
#include "app/RunningInfoList.h"
#include "calls/FunctionCall.h"
#include "controls/CtrlGroupFilePath.h"
#include "support/FileBytes.h"
#include "tools/DatasetTestFiles.h"
#include "tours/TourSupport.h"

#include <QDirIterator>
#include <opencv2/imgproc.hpp>

#include <vector>

namespace {

const QString ToolGroup = QStringLiteral("Tool functions");

// Thirty-two pixel pictures a person tells apart: an orange disc for "cat", a
// blue square for "dog", a green triangle for "bird", each moved a little.
cv::Mat ClassPicture(int label, int variant)
{
    cv::Mat picture(32, 32, CV_8UC3, cv::Scalar(40 + 20 * variant, 40, 40));
    const cv::Point shift(variant * 2, variant);
    if (label == 0)
        cv::circle(picture, cv::Point(14, 14) + shift, 9, cv::Scalar(0, 140, 255), cv::FILLED);
    else if (label == 1)
        cv::rectangle(picture, cv::Rect(6, 6, 16, 16) + shift, cv::Scalar(255, 80, 0), cv::FILLED);
    else {
        const std::vector<cv::Point> triangle{cv::Point(15, 4) + shift, cv::Point(4, 26) + shift,
                                              cv::Point(26, 26) + shift};
        cv::fillConvexPoly(picture, triangle, cv::Scalar(0, 200, 0));
    }
    return picture;
}

// A white digit on black, 28 x 28 as in MNIST.
cv::Mat DigitPicture(int digit)
{
    cv::Mat picture(28, 28, CV_8UC1, cv::Scalar(0));
    cv::putText(picture, std::to_string(digit), cv::Point(6, 23), cv::FONT_HERSHEY_SIMPLEX, 0.9, cv::Scalar(255), 2);
    return picture;
}

QStringList FilesUnder(const QString& folder)
{
    QStringList found;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        found << QDir(folder).relativeFilePath(it.next());
    found.sort();
    return found;
}

class ToolsTour : public TourTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(TourTest::SetUp());
        ASSERT_NO_FATAL_FAILURE(ShowFrame(true));
    }

    QString Write(const QString& name, const QByteArray& bytes)
    {
        const QString path = folder.filePath(QStringLiteral("downloads/") + name);
        EXPECT_TRUE(WriteBytes(path, bytes));
        return path;
    }

    int OutputRows() const { return frame->GetOutputPane()->GetList()->model()->rowCount(); }

    static void Shot(QWidget* widget, const QString& name)
    {
        SaveScreenshot(widget, QStringLiteral("tools_%1.png").arg(name));
    }
};

TEST_F(ToolsTour, ACifarBatchIsUnpackedIntoClassFoldersAndAPictureOpened)
{
    std::vector<std::pair<int, cv::Mat>> records;
    for (int i = 0; i < 9; ++i)
        records.emplace_back(i % 3, ClassPicture(i % 3, i / 3));
    const QString batch = Write(QStringLiteral("data_batch_1.bin"), CifarBytes(records));
    const QString meta = Write(QStringLiteral("batches.meta.txt"), "cat\ndog\nbird\n");
    const QString store = folder.filePath(QStringLiteral("unpacked"));

    ASSERT_NE(ShowFunction(ToolGroup, QStringLiteral("UnpackCIFAR10ImageDataFile")), nullptr);
    ASSERT_NO_FATAL_FAILURE(Browse(QStringLiteral("image_meta_file"), meta));
    ASSERT_NO_FATAL_FAILURE(Browse(QStringLiteral("image_data_file"), batch));
    Type(Edit(Parameter(QStringLiteral("width"))), QStringLiteral("32"));
    Type(Edit(Parameter(QStringLiteral("height"))), QStringLiteral("32"));
    ASSERT_NO_FATAL_FAILURE(Browse(QStringLiteral("image_store_dir"), store));
    // The files were asked for with the declared filter, the store with the folder picker.
    ASSERT_EQ(dialogs.fileDialogs().size(), 3u);
    EXPECT_EQ(dialogs.fileDialogs()[0].kind, RecordingDialogService::DialogKind::Open);
    EXPECT_EQ(dialogs.fileDialogs()[0].filter, QStringLiteral("image meta file(*.*)|*.*||"));
    EXPECT_EQ(dialogs.fileDialogs()[2].kind, RecordingDialogService::DialogKind::Folder);
    Shot(dialog, QStringLiteral("cifar_parameters"));

    Run();
    EXPECT_EQ(NumberShown(QStringLiteral("unpack_images")), 9);
    EXPECT_EQ(FilesUnder(store), QStringList({"bird/2.bmp", "bird/5.bmp", "bird/8.bmp", "cat/0.bmp", "cat/3.bmp",
                                              "cat/6.bmp", "dog/1.bmp", "dog/4.bmp", "dog/7.bmp"}));
    Shot(dialog, QStringLiteral("cifar_result"));

    // The fifth picture, a dog, opened from its folder: the pixels of the batch.
    CPixmorantDoc* document = OpenImage(store + QStringLiteral("/dog/4.bmp"));
    ASSERT_NE(document, nullptr);
    const cv::Mat shown = document->GetImage()->GetValue();
    ASSERT_EQ(shown.size(), cv::Size(32, 32));
    ASSERT_EQ(shown.type(), CV_8UC3);
    EXPECT_EQ(cv::norm(shown, records[4].second, cv::NORM_INF), 0);
    Shot(frame.get(), QStringLiteral("cifar_picture_opened"));
}

TEST_F(ToolsTour, AShortMnistLabelFileLeavesTheUnlabelledImagesOutAndSaysSo)
{
    std::vector<cv::Mat> digits;
    std::vector<int> labels;
    for (int i = 0; i < 6; ++i) {
        digits.push_back(DigitPicture((i * 7) % 10));
        labels.push_back((i * 7) % 10);
    }
    const QString images = Write(QStringLiteral("t10k-images-idx3-ubyte"), MnistImageBytes(digits));
    const QString otherLabels = Write(QStringLiteral("train-labels-idx1-ubyte"), MnistLabelBytes({1, 2, 3, 4, 5}));
    const QString rightLabels = Write(QStringLiteral("t10k-labels-idx1-ubyte"), MnistLabelBytes(labels));
    const QString shortStore = folder.filePath(QStringLiteral("five"));
    const QString store = folder.filePath(QStringLiteral("digits"));

    ASSERT_NE(ShowFunction(ToolGroup, QStringLiteral("UnpackMNISTImageDataFile")), nullptr);
    ASSERT_NO_FATAL_FAILURE(Browse(QStringLiteral("image_data_file"), images));
    ASSERT_NO_FATAL_FAILURE(Browse(QStringLiteral("image_label_file"), otherLabels));
    ASSERT_NO_FATAL_FAILURE(Browse(QStringLiteral("image_store_dir"), shortStore));

    // Five labels for six images: the five labelled ones are unpacked, the
    // last is left out (not filed under a made-up label), and the log says so.
    Run();
    EXPECT_EQ(NumberShown(QStringLiteral("unpack_images")), 5);
    EXPECT_EQ(FilesUnder(shortStore), QStringList({"1/0.bmp", "2/1.bmp", "3/2.bmp", "4/3.bmp", "5/4.bmp"}));
    bool told = false;
    for (int row = 0; row < OutputRows(); ++row) {
        const CRunningInfoRecord* record = frame->GetOutputPane()->GetList()->GetRecord(row);
        told = told || (record && record->m_nInfoType == RUNNING_INFO_WARNING
                        && record->m_strContent.contains(QStringLiteral(
                            "UnpackMNISTImageDataFile: wrote 5 images; left out: 1 image after the last label of")));
    }
    EXPECT_TRUE(told);
    Shot(frame.get(), QStringLiteral("mnist_short_labels"));

    dialogs.clear();
    ASSERT_NO_FATAL_FAILURE(Browse(QStringLiteral("image_label_file"), rightLabels));
    ASSERT_NO_FATAL_FAILURE(Browse(QStringLiteral("image_store_dir"), store));
    Run();
    EXPECT_EQ(NumberShown(QStringLiteral("unpack_images")), 6);
    EXPECT_EQ(FilesUnder(store), QStringList({"0/0.bmp", "1/3.bmp", "4/2.bmp", "5/5.bmp", "7/1.bmp", "8/4.bmp"}));
    CPixmorantDoc* document = OpenImage(store + QStringLiteral("/7/1.bmp"));
    ASSERT_NE(document, nullptr);
    // The grey picture opens grey: one channel, the pixels of the file.
    const cv::Mat shown = document->GetImage()->GetValue();
    ASSERT_EQ(shown.type(), CV_8UC1);
    EXPECT_EQ(cv::norm(shown, digits[1], cv::NORM_INF), 0);
    Shot(frame.get(), QStringLiteral("mnist_unpacked"));
}

}  // namespace
