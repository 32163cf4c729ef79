#include "catalog/basicml/KMeansClustering.h"

namespace {
// The number of samples the library takes from the data: its rows, or the
// columns of a single row.
int SampleCount(const cv::Mat& data)
{
    return data.rows == 1 ? data.cols : data.rows;
}
}  // namespace

int CBasicMachineLearningKMeans::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat data = in.Matrix();
    const int k = in.Int();
    // The library works on the labels in place: a copy keeps the given item as it was.
    cv::Mat labels = in.MatrixCopy();
    const int type = in.Choice();
    const int maxCount = in.Int();
    const double epsilon = in.Double();
    const int attempts = in.Int();
    const int flags = in.Choice();
    // Given anything but one CV_32S label per sample, the library starts from
    // labels it allocates and never fills.
    if ((flags & cv::KMEANS_USE_INITIAL_LABELS) &&
        (labels.type() != CV_32SC1 || (labels.rows != 1 && labels.cols != 1) ||
         static_cast<long long>(labels.total()) != SampleCount(data)))
        return out.Refuse(QStringLiteral("KMEANS_USE_INITIAL_LABELS needs best_labels: one CV_32S label per sample "
                                         "of data (%1), in one row or one column.")
                              .arg(SampleCount(data)));
    // A NaN sample makes the library end without centres.
    if (data.depth() == CV_32F && !cv::checkRange(data))
        return out.Refuse(QStringLiteral("data holds a NaN or an infinite value."));
    cv::Mat centers;
    cv::kmeans(data, k, labels, cv::TermCriteria(type, maxCount, epsilon), attempts, flags, centers);
    out.Matrix(labels);
    return out.Matrix(centers);
}
