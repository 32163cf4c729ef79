/*
 * Holds the base statistical model's empty construction and teardown, and cvPreprocessIndexArray.
 * That function turns a one-row or one-column index array into a one-row CV_32S list of variable
 * indices. A byte array is read as a mask whose nonzero positions are selected, while an int array
 * is sorted, range-checked and optionally checked for duplicates. Every bad input raises an OpenCV
 * exception through RaiseError instead of returning.
 */
#include "traincascade/TreeLearner.h"

#include "traincascade/TrainerError.h"

#include <algorithm>

namespace {

constexpr const char* kOldMlInnerUnit = "old_ml_inner_functions";

} // namespace

CvStatModel::CvStatModel() : default_node_name("my_stat_model") {}

// The base's own clear is empty, so destroying a derived model that was never
// trained releases nothing twice.
CvStatModel::~CvStatModel() { CvStatModel::clear(); }

void CvStatModel::clear() {}

cv::Mat cvPreprocessIndexArray(const cv::Mat& idx_arr, int data_arr_size, bool check_for_duplicates)
{
    constexpr const char* func = "cvPreprocessIndexArray";
    if (idx_arr.dims != 2 || idx_arr.rows < 1 || idx_arr.cols < 1 || idx_arr.data == nullptr)
        traincascade::RaiseError(cv::Error::StsBadArg, "Invalid index array", func, kOldMlInnerUnit);
    if (idx_arr.rows != 1 && idx_arr.cols != 1)
        traincascade::RaiseError(cv::Error::StsBadSize, "the index array must be 1-dimensional", func,
                                 kOldMlInnerUnit);

    // One of the two dimensions is 1, so this is the vector's length.
    const int total = idx_arr.rows + idx_arr.cols - 1;
    const bool is_row = idx_arr.rows == 1;
    const int type = idx_arr.type();
    cv::Mat result;

    // CV_8S is read as bytes too, which still tells zero from nonzero. The mask [0, 1, 1, 0] for 4
    // variables gives [1, 2].
    if (type == CV_8UC1 || type == CV_8SC1) {
        if (total != data_arr_size)
            traincascade::RaiseError(cv::Error::StsUnmatchedSizes,
                                     "Component mask should contain as many elements as the total number of input "
                                     "variables",
                                     func, kOldMlInnerUnit);
        std::vector<int> selected;
        for (int e = 0; e < total; ++e) {
            const uchar v = is_row ? idx_arr.at<uchar>(0, e) : idx_arr.at<uchar>(e, 0);
            if (v != 0)
                selected.push_back(e);
        }
        if (selected.empty())
            traincascade::RaiseError(cv::Error::StsOutOfRange, "No components/input_variables is selected!", func,
                                     kOldMlInnerUnit);
        // The copy lets the result outlive the local vector, and the reshape makes it a single
        // row.
        result = cv::Mat(selected, true).reshape(1, 1);
    } else if (type == CV_32SC1) {
        // With 5 variables, [3, 0, 3] sorts to [0, 3, 3]: that is in range, but it is refused as a
        // duplicate when the check is on.
        if (total > data_arr_size)
            traincascade::RaiseError(cv::Error::StsOutOfRange,
                                     "index array may not contain more elements than the total number of input "
                                     "variables",
                                     func, kOldMlInnerUnit);
        std::vector<int> values(static_cast<size_t>(total));
        for (int e = 0; e < total; ++e)
            values[static_cast<size_t>(e)] = is_row ? idx_arr.at<int>(0, e) : idx_arr.at<int>(e, 0);
        // Sorting lets the range check read just the front and back. It also means the result
        // comes back in ascending order, not in the caller's order.
        std::sort(values.begin(), values.end());
        if (values.front() < 0 || values.back() >= data_arr_size)
            traincascade::RaiseError(cv::Error::StsOutOfRange, "the index array elements are out of range", func,
                                     kOldMlInnerUnit);
        if (check_for_duplicates) {
            for (size_t i = 1; i < values.size(); ++i)
                if (values[i] <= values[i - 1])
                    traincascade::RaiseError(cv::Error::StsBadArg, "There are duplicated index array elements", func,
                                             kOldMlInnerUnit);
        }
        result = cv::Mat(values, true).reshape(1, 1);
    } else {
        traincascade::RaiseError(cv::Error::StsUnsupportedFormat,
                                 "Unsupported index array data type (it should be 8uC1, 8sC1 or 32sC1)", func,
                                 kOldMlInnerUnit);
    }
    return result;
}
