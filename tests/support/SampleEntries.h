#pragma once
// A detector sample entry for tests: an image path and its first rectangles,
// the other places empty.
//
// Header-only, so that the support library does not have to link the data layer.

#include "data/DetectorSampleData.h"

#include <initializer_list>

inline CDetectorSampleRecord SampleEntry(const QString& path, std::initializer_list<cv::Rect> rects)
{
    CDetectorSampleRecord record(path);
    size_t slot = 0;
    for (const cv::Rect& rect : rects)
        record.m_rects.at(slot++) = rect;
    return record;
}
