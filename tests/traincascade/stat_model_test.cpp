/*
 * Tests cvPreprocessIndexArray, which turns a byte mask or an index list into one ascending row of
 * CV_32SC1 indices. It also checks that malformed arrays are refused with a fixed status, message,
 * function name and unit, and that three stat model classes report their default node names.
 * Results are read through RowValues, which checks the shape before copying the row out.
 */
#include "traincascade/TreeLearner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace stat_model_test {

// Records a failure unless the result is a single row of 32-bit ints, then copies its cols values
// from the row start.
std::vector<int> RowValues(const cv::Mat& m)
{
    EXPECT_EQ(m.type(), CV_32SC1);
    EXPECT_EQ(m.rows, 1);
    return std::vector<int>(m.ptr<int>(), m.ptr<int>() + m.cols);
}

TEST(PreprocessIndexArray, MasksAndListsBecomeAscendingRows)
{
    // Each mask entry stands for one variable, and the nonzero entries (1 and 3 here) select their
    // positions. The same mask as a column gives the same result.
    const cv::Mat row_mask = (cv::Mat_<uchar>(1, 5) << 0, 1, 0, 3, 0);
    EXPECT_EQ(RowValues(cvPreprocessIndexArray(row_mask, 5)), (std::vector<int>{1, 3}));
    EXPECT_EQ(RowValues(cvPreprocessIndexArray(row_mask.t(), 5)), (std::vector<int>{1, 3}));
    // In a signed mask -1 counts as selected, since only zero entries are left out.
    const cv::Mat signed_mask = (cv::Mat_<schar>(1, 3) << -1, 0, 2);
    EXPECT_EQ(RowValues(cvPreprocessIndexArray(signed_mask, 3)), (std::vector<int>{0, 2}));

    // A list of indices comes back sorted: 3, 1, 2 becomes 1, 2, 3, whether it is given as a row
    // or a column.
    const cv::Mat list = (cv::Mat_<int>(1, 3) << 3, 1, 2);
    EXPECT_EQ(RowValues(cvPreprocessIndexArray(list, 4)), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(RowValues(cvPreprocessIndexArray(list.t(), 4)), (std::vector<int>{1, 2, 3}));
    // Without the duplicate check, the repeated index 0 stays twice.
    const cv::Mat repeated = (cv::Mat_<int>(1, 2) << 0, 0);
    EXPECT_EQ(RowValues(cvPreprocessIndexArray(repeated, 4)), (std::vector<int>{0, 0}));

    // A column taken out of a wider matrix is not continuous.
    const cv::Mat wide = (cv::Mat_<int>(3, 2) << 2, 9, 0, 9, 1, 9);
    // The column 2, 0, 1 has elements one row stride apart, and it still comes back sorted as 0,
    // 1, 2.
    EXPECT_EQ(RowValues(cvPreprocessIndexArray(wide.col(0), 3)), (std::vector<int>{0, 1, 2}));
}

TEST(PreprocessIndexArray, RefusesBadArraysWithTheirStatus)
{
    struct Case {
        const char* name;
        cv::Mat array;
        int selectable;
        bool check_duplicates;
        int status;
        std::string message;
    };
    // Worked bounds: "short mask" has 4 entries for 5 variables, "long list" has 3 indices for 2
    // variables, and "equal to count" holds 4 where only 0 to 3 are valid.
    const Case cases[] = {
        {"empty", cv::Mat(), 5, false, cv::Error::StsBadArg, "Invalid index array"},
        {"2x2", cv::Mat(2, 2, CV_32SC1, cv::Scalar(0)), 5, false, cv::Error::StsBadSize,
         "the index array must be 1-dimensional"},
        {"all-zero mask", cv::Mat(1, 5, CV_8UC1, cv::Scalar(0)), 5, false, cv::Error::StsOutOfRange,
         "No components/input_variables is selected!"},
        {"short mask", cv::Mat(1, 4, CV_8UC1, cv::Scalar(1)), 5, false, cv::Error::StsUnmatchedSizes,
         "Component mask should contain as many elements as the total number of input variables"},
        {"long list", (cv::Mat_<int>(1, 3) << 0, 1, 2), 2, false, cv::Error::StsOutOfRange,
         "index array may not contain more elements than the total number of input variables"},
        {"negative", (cv::Mat_<int>(1, 2) << -1, 2), 4, false, cv::Error::StsOutOfRange,
         "the index array elements are out of range"},
        {"equal to count", (cv::Mat_<int>(1, 2) << 1, 4), 4, false, cv::Error::StsOutOfRange,
         "the index array elements are out of range"},
        {"duplicates", (cv::Mat_<int>(1, 2) << 0, 0), 4, true, cv::Error::StsBadArg,
         "There are duplicated index array elements"},
        {"float row", cv::Mat(1, 3, CV_32FC1, cv::Scalar(1)), 3, false, cv::Error::StsUnsupportedFormat,
         "Unsupported index array data type (it should be 8uC1, 8sC1 or 32sC1)"},
        {"two channels", cv::Mat(1, 3, CV_8UC2, cv::Scalar(1)), 3, false, cv::Error::StsUnsupportedFormat,
         "Unsupported index array data type (it should be 8uC1, 8sC1 or 32sC1)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            cvPreprocessIndexArray(c.array, c.selectable, c.check_duplicates);
            ADD_FAILURE() << "no error";
        } catch (const cv::Exception& e) {
            EXPECT_EQ(e.code, c.status);
            EXPECT_EQ(e.err, c.message);
            EXPECT_EQ(e.func, "cvPreprocessIndexArray");
            // The unit name reaches the exception's file field with the "traincascade\\" prefix
            // added.
            EXPECT_EQ(e.file, "traincascade\\old_ml_inner_functions");
        }
    }
}

TEST(StatModel, BaseNameAndDerivedNames)
{
    // Each class in the hierarchy has its own default node name.
    EXPECT_STREQ(CvStatModel().default_node_name, "my_stat_model");
    EXPECT_STREQ(CvBoost().default_node_name, "my_boost_tree");
    EXPECT_STREQ(CvBoostTree().default_node_name, "my_tree");
}

} // namespace stat_model_test
