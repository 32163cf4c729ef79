/*
 * Checks that RaiseError and TRAINER_ASSERT throw a cv::Exception that carries the given status,
 * message and function, with the unit name prefixed by "traincascade\\" as its file. A failed
 * TRAINER_ASSERT uses StsAssert and the condition's own text as its message.
 */
#include "traincascade/TrainerError.h"

#include <gtest/gtest.h>

TEST(TrainerError, CarriesStatusFunctionAndUnit)
{
    try {
        traincascade::RaiseError(cv::Error::StsOutOfRange, "the index array elements are out of range",
                                 "cvPreprocessIndexArray", "old_ml_inner_functions");
        FAIL() << "no exception";
    } catch (const cv::Exception& e) {
        EXPECT_EQ(e.code, cv::Error::StsOutOfRange);
        EXPECT_EQ(e.err, "the index array elements are out of range");
        EXPECT_EQ(e.func, "cvPreprocessIndexArray");
        EXPECT_EQ(e.file, "traincascade\\old_ml_inner_functions");
    }
    try {
        const int count = 0;
        TRAINER_ASSERT(count > 0, "CvBoost::train", "old_ml_boost");
        FAIL() << "no exception";
    } catch (const cv::Exception& e) {
        EXPECT_EQ(e.code, cv::Error::StsAssert);
        EXPECT_EQ(e.err, "count > 0");
        EXPECT_EQ(e.file, "traincascade\\old_ml_boost");
    }
}
