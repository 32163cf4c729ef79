#include "catalog/matrixoperation/MatrixOperationFixture.h"

#include <opencv2/core.hpp>

TEST_F(MatrixOperationTest, AbsMatchesTheLibrary)
{
    const cv::Mat src = (cv::Mat_<float>(2, 2) << -1, 2, -3.5f, 0);
    const SCatalogueRun run = CCatalogueRunner(Function("abs")).Matrix("src", src).Run();
    ASSERT_EQ(run.result, 0) << run.error.toStdString();
    ASSERT_EQ(run.Count(), 1);
    EXPECT_EQ(cv::norm(run.MatrixAt(0), cv::Mat(cv::abs(src)), cv::NORM_INF), 0.0);
}
