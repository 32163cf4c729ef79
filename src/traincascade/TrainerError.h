#pragma once
// The trainer's errors are OpenCV exceptions that read like the library's own:
// a status code, the message, the function (class and operation) and the
// trainer unit that raised them as the source. They leave the trainer
// unchanged and become the text of the run that called it.

#include <opencv2/core.hpp>

#include <string>

namespace traincascade {

[[noreturn]] inline void RaiseError(int status, const std::string& message, const char* function, const char* unit,
                                    int line = 0)
{
    cv::error(cv::Exception(status, message, function, std::string("traincascade\\") + unit, line));
    // cv::error always throws; this keeps the compiler's noreturn check quiet.
    throw cv::Exception(status, message, function, unit, line);
}

} // namespace traincascade

// A failed assertion of the trainer: status -215 with the asserted expression
// as its message, like CV_Assert.
#define TRAINER_ASSERT(expr, function, unit)                                                                  \
    do {                                                                                                       \
        if (!(expr))                                                                                           \
            ::traincascade::RaiseError(cv::Error::StsAssert, #expr, function, unit, __LINE__);                 \
    } while (false)
