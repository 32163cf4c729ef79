#pragma once
// Small synthetic images and videos made inside the test.

#include "support/QtPrinters.h"

#include <QString>
#include <opencv2/core.hpp>

// A rows x cols matrix of `type` with a deterministic, non-constant pattern:
// element (r, c, channel k) is v = (31*r + 17*c + 7*k) % 251, as is for
// unsigned depths, v - 125 for CV_8S, v - 100 for CV_16S/CV_32S and
// v * 0.5 - 20 for floating-point depths. Empty for a non-positive size.
cv::Mat MakeTestImage(int rows, int cols, int type);

// Writes an MJPG AVI of `frames` BGR frames of `size` into `folder` (made when
// missing) under a name not used there yet, and returns its path; empty when
// it could not be written or does not open with the FFmpeg backend. Frame i is
// a uniform gray of level 16 + (32 * i) % 224, so frames 0..6 are told apart
// by their mean.
QString WriteTestVideo(const QString& folder, int frames, cv::Size size);
