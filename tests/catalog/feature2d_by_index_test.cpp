/*
 * Checks that CreateFeature2DByIndex maps indices 0 to 7 to eight OpenCV feature detectors in a
 * fixed order, each built with the settings listed below, and gives an empty pointer for any other
 * index. Every detector is run once on a small image, so a detector that cannot work on a plain
 * 8-bit picture shows up as a throw.
 */
#include "catalog/cameramodels/Feature2DByIndex.h"

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

namespace {

TEST(FeatureDetectors, EveryIndexBuildsItsDetectorWithTheFixedSettings)
{
    // Names as the library reports them through getDefaultName, in index order.
    const char* names[] = {"Feature2D.SimpleBlobDetector", "Feature2D.BRISK", "Feature2D.ORB",
                           "Feature2D.MSER", "Feature2D.FastFeatureDetector", "Feature2D.AgastFeatureDetector",
                           "Feature2D.KAZE", "Feature2D.AKAZE"};
    // A filled white square on black gives the detectors edges and corners to work on; only the
    // absence of exceptions is checked, not the keypoints found.
    cv::Mat image = cv::Mat::zeros(96, 96, CV_8UC1);
    cv::rectangle(image, cv::Rect(30, 30, 36, 36), cv::Scalar(255), cv::FILLED);
    for (int index = 0; index < 8; ++index) {
        SCOPED_TRACE(index);
        cv::Ptr<cv::Feature2D> detector = CreateFeature2DByIndex(index);
        ASSERT_FALSE(detector.empty());
        EXPECT_EQ(detector->getDefaultName(), names[index]);
        std::vector<cv::KeyPoint> keypoints;
        EXPECT_NO_THROW(detector->detect(image, keypoints));
    }

    // dynamicCast gives an empty pointer if index 2 built anything other than ORB, and the assert
    // stops the test before the getters are called on it.
    auto orb = CreateFeature2DByIndex(2).dynamicCast<cv::ORB>();
    ASSERT_TRUE(orb);
    EXPECT_EQ(orb->getMaxFeatures(), 500);
    EXPECT_FLOAT_EQ(static_cast<float>(orb->getScaleFactor()), 1.2f);
    EXPECT_EQ(orb->getNLevels(), 8);
    EXPECT_EQ(orb->getEdgeThreshold(), 31);
    EXPECT_EQ(orb->getFirstLevel(), 0);
    EXPECT_EQ(orb->getWTA_K(), 2);
    EXPECT_EQ(orb->getScoreType(), cv::ORB::HARRIS_SCORE);
    EXPECT_EQ(orb->getPatchSize(), 31);
    EXPECT_EQ(orb->getFastThreshold(), 20);

    auto mser = CreateFeature2DByIndex(3).dynamicCast<cv::MSER>();
    ASSERT_TRUE(mser);
    EXPECT_EQ(mser->getDelta(), 5);
    EXPECT_EQ(mser->getMinArea(), 60);
    EXPECT_EQ(mser->getMaxArea(), 14400);

    auto fast = CreateFeature2DByIndex(4).dynamicCast<cv::FastFeatureDetector>();
    ASSERT_TRUE(fast);
    EXPECT_EQ(fast->getThreshold(), 10);
    EXPECT_TRUE(fast->getNonmaxSuppression());
    EXPECT_EQ(fast->getType(), cv::FastFeatureDetector::TYPE_9_16);

    auto agast = CreateFeature2DByIndex(5).dynamicCast<cv::AgastFeatureDetector>();
    ASSERT_TRUE(agast);
    EXPECT_EQ(agast->getThreshold(), 10);
    EXPECT_EQ(agast->getType(), cv::AgastFeatureDetector::OAST_9_16);

    auto kaze = CreateFeature2DByIndex(6).dynamicCast<cv::KAZE>();
    ASSERT_TRUE(kaze);
    EXPECT_FALSE(kaze->getExtended());
    EXPECT_FALSE(kaze->getUpright());
    EXPECT_EQ(kaze->getNOctaves(), 4);
    EXPECT_EQ(kaze->getNOctaveLayers(), 4);
    EXPECT_EQ(kaze->getDiffusivity(), cv::KAZE::DIFF_PM_G2);

    auto akaze = CreateFeature2DByIndex(7).dynamicCast<cv::AKAZE>();
    ASSERT_TRUE(akaze);
    EXPECT_EQ(akaze->getDescriptorType(), cv::AKAZE::DESCRIPTOR_MLDB);
    EXPECT_EQ(akaze->getDescriptorSize(), 0);
    EXPECT_EQ(akaze->getDescriptorChannels(), 3);
    EXPECT_EQ(akaze->getNOctaves(), 4);
}

TEST(FeatureDetectors, IndicesOutsideTheListGiveNone)
{
    // One index below the range, the first one past it and a far value; each must give an empty
    // pointer, not some other detector.
    for (int index : {-1, 8, 1000})
        EXPECT_TRUE(CreateFeature2DByIndex(index).empty()) << index;
}

}  // namespace
