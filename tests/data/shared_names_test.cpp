/*
 * Tests the shared name tables and filter strings. Each type-name table, turned into a list
 * through TABLE, must match its expected names index by index. The image filter's first pair shows
 * "*.jpg" but selects only "*.jpeg". Every file filter must be label and pattern pairs with no
 * empty part, ended by "||". The option keys must equal their own names.
 */
#include "data/SharedNames.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

QStringList ToList(const QString* first, const QString* last)
{
    // Copies the range [first, last) in order; an empty range gives an empty list.
    return QStringList(first, last);
}

// Needs a real array whose bound is known here, since std::begin and std::end cannot size a
// pointer.
#define TABLE(t) ToList(std::begin(t), std::end(t))

TEST(SharedNames, TypeNameTablesAreIndexedBySubKind)
{
    struct Case {
        const char* table;
        QStringList names;
        QStringList expected;
    };
    // The expected lists fix each name to its index, so adding, dropping or reordering a table
    // entry fails here.
    const Case cases[] = {
        {"Point", TABLE(PointTypeNames),
         {"", "cv::Point2i", "cv::Point2f", "cv::Point2d", "cv::Point3i", "cv::Point3f", "cv::Point3d"}},
        {"Scalar", TABLE(ScalarTypeNames), {"", "cv::Scalar(INT)", "cv::Scalar(FLOAT)", "cv::Scalar(DOUBLE)"}},
        {"Size", TABLE(SizeTypeNames), {"", "cv::Size2i", "cv::Size2f", "cv::Size2d"}},
        {"Rect", TABLE(RectTypeNames), {"", "cv::Rect2i", "cv::Rect2f", "cv::Rect2d", "cv::RotatedRect"}},
        {"Matrix", TABLE(MatrixTypeNames), {"cv::Mat", "cv::Mat as data", "cv::Mat as image"}},
        {"Classifier", TABLE(ClassifierTypeNames),
         {"Classifier", "cv::ml::NormalBayesClassifier", "cv::ml::DTrees", "cv::ml::Boost", "cv::ml::RTrees",
          "cv::ml::EM", "cv::ml::KNearest", "cv::ml::ANN_MLP", "cv::ml::SVM"}},
        {"ObjectDetector", TABLE(ObjectDetectorTypeNames),
         {"object detection", "cv::CascadeClassifier", "cv::dpm::DPMDetector"}},
        {"DetectorSample", TABLE(DetectorSampleTypeNames),
         {"detector data", "sample data", "vector data", "backgound data"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.names, c.expected) << c.table;
}

TEST(SharedNames, ImageFilterFirstEntryShowsJpgButSelectsJpegOnly)
{
    const QStringList parts = ImageFileFilter.split(QLatin1Char('|'));
    // Stops before parts[1] is read when the filter has fewer than two parts.
    ASSERT_GE(parts.size(), 2);
    EXPECT_EQ(parts[0], QStringLiteral("Jpeg file(*.jpg)"));
    EXPECT_EQ(parts[1], QStringLiteral("*.jpeg"));
}

TEST(SharedNames, FiltersArePairsEndedByTwoBars)
{
    for (const QString& filter : {ImageFileFilter, VideoFileFilter, XmlFileFilter}) {
        ASSERT_TRUE(filter.endsWith(QStringLiteral("||"))) << filter.toStdString();
        // chopped(2) drops the ending bars first: "A(*.a)|*.a||" splits into two parts, while
        // splitting it whole gives four, two of them empty.
        const QStringList parts = filter.chopped(2).split(QLatin1Char('|'));
        EXPECT_EQ(parts.size() % 2, 0) << filter.toStdString();
        for (const QString& part : parts)
            EXPECT_FALSE(part.isEmpty()) << filter.toStdString();
    }
}

TEST(SharedNames, OptionKeyNamesAreTheirValues)
{
    EXPECT_EQ(PARAMETER_TITLE_TEXT, QStringLiteral("PARAMETER_TITLE_TEXT"));
    EXPECT_EQ(MULTI_CHECKBOX_OPTION_NAME_VALUES, QStringLiteral("MULTI_CHECKBOX_OPTION_NAME_VALUES"));
    EXPECT_EQ(IMAGE_FIT_MODE, QStringLiteral("IMAGE_FIT_MODE"));
}

}  // namespace
