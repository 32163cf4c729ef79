// The shared test helpers every layer relies on.
#include "common/TextHelpers.h"
#include "support/TempProgramFolder.h"
#include "support/TestData.h"
#include "support/WaitFor.h"

#include <QFileInfo>
#include <QTimer>
#include <gtest/gtest.h>
#include <opencv2/videoio.hpp>

// While a TempProgramFolder lives, GetModuleDirectory returns its path with a trailing slash.
// Nested folders stack, and the outer one takes effect again when the inner one ends.
TEST(TempProgramFolder, IsTheProgramFolderWhileItLives)
{
    QString outerPath;
    {
        TempProgramFolder outer;
        ASSERT_TRUE(outer.isValid());
        outerPath = outer.path();
        EXPECT_EQ(GetModuleDirectory(), outer.path() + "/");
        EXPECT_EQ(outer.filePath("data/a.txt"), outer.path() + "/data/a.txt");
        {
            TempProgramFolder inner;
            EXPECT_EQ(GetModuleDirectory(), inner.path() + "/");
        }
        EXPECT_EQ(GetModuleDirectory(), outer.path() + "/");
    }
    // The folder is removed when the object ends, and the module directory no longer points at it.
    EXPECT_FALSE(QFileInfo::exists(outerPath));
    EXPECT_NE(GetModuleDirectory(), outerPath + "/");
}

TEST(MakeTestImage, DeterministicPatternOfTheAskedType)
{
    const cv::Mat a = MakeTestImage(5, 7, CV_8UC3);
    ASSERT_EQ(a.type(), CV_8UC3);
    // cv::Size is width first, so an image of 5 rows and 7 columns compares equal to Size(7, 5).
    ASSERT_EQ(a.size(), cv::Size(7, 5));
    // The same size and type give an identical image: the infinity norm of the difference is 0.
    EXPECT_EQ(cv::norm(a, MakeTestImage(5, 7, CV_8UC3), cv::NORM_INF), 0.0);
    // Mat::at takes the row first, so (2, 3) is row 2, column 3.
    EXPECT_EQ(a.at<cv::Vec3b>(2, 3), cv::Vec3b(113, 120, 127));
    const cv::Mat f = MakeTestImage(3, 3, CV_32FC1);
    EXPECT_FLOAT_EQ(f.at<float>(0, 0), -20.0f);
    EXPECT_FLOAT_EQ(f.at<float>(1, 1), 4.0f);
    EXPECT_TRUE(MakeTestImage(0, 4, CV_8UC1).empty());
}

TEST(WriteTestVideo, WritesFramesTheFileBackendReads)
{
    TempProgramFolder folder;
    const QString path = WriteTestVideo(folder.filePath("videos"), 5, cv::Size(64, 48));
    ASSERT_FALSE(path.isEmpty());
    EXPECT_NE(WriteTestVideo(folder.filePath("videos"), 1, cv::Size(64, 48)), path); // a new name
    cv::VideoCapture capture(path.toStdString(), cv::CAP_FFMPEG);
    ASSERT_TRUE(capture.isOpened());
    EXPECT_EQ(capture.get(cv::CAP_PROP_FRAME_COUNT), 5);
    cv::Mat frame;
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(capture.read(frame)) << i;
        EXPECT_EQ(frame.size(), cv::Size(64, 48));
        // The first-channel mean of frame i is expected near 16 + 32 i, for example 144 for frame
        // 4, within a tolerance of 3.
        EXPECT_NEAR(cv::mean(frame)[0], 16 + 32 * i, 3.0) << i;
    }
    EXPECT_FALSE(capture.read(frame));
    // Asking for zero frames writes no file and returns an empty path.
    EXPECT_TRUE(WriteTestVideo(folder.path(), 0, cv::Size(64, 48)).isEmpty());
}

TEST(WaitFor, ProcessesEventsUntilTheConditionOrTimeout)
{
    bool fired = false;
    // The flag can only be set if WaitFor processes events, so success shows that it runs the
    // event loop; the second call returns false after 30 ms.
    QTimer::singleShot(20, [&] { fired = true; });
    EXPECT_TRUE(WaitFor([&] { return fired; }));
    EXPECT_FALSE(WaitFor([] { return false; }, 30));
}
