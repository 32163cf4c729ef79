#pragma once
// The rect family: upright rectangles (left, top, width, height) of ints,
// floats and doubles and rotated rectangles (centre, size, angle) as data items
// of kind 20, their creators, store helper and registration.
//
// The item types are the COpenCVData instances below; their texts are explicit
// specializations declared here, so every source file that makes or shows
// rect items includes this header.

#include "data/NewDataFamily.h"

#include <opencv2/core.hpp>

using CNewDataRect2i = COpenCVData<cv::Rect_<int>, 20, 1>;
using CNewDataRect2f = COpenCVData<cv::Rect_<float>, 20, 2>;
using CNewDataRect2d = COpenCVData<cv::Rect_<double>, 20, 3>;
using CNewDataRotatedRect = COpenCVData<cv::RotatedRect, 20, 4>;

template <>
QString COpenCVData<cv::Rect_<int>, 20, 1>::GetNewDataText(QString& out, int type) const;
template <>
QString COpenCVData<cv::Rect_<float>, 20, 2>::GetNewDataText(QString& out, int type) const;
template <>
QString COpenCVData<cv::Rect_<double>, 20, 3>::GetNewDataText(QString& out, int type) const;
template <>
QString COpenCVData<cv::RotatedRect, 20, 4>::GetNewDataText(QString& out, int type) const;

template <class T>
struct NewDataValueFields<cv::Rect_<T>>
{
    using Element = T;
    static constexpr int Count = 4;
    static auto& At(auto& value, int index)
    {
        return index == 0 ? value.x : index == 1 ? value.y : index == 2 ? value.width : value.height;
    }
};

template <>
struct NewDataValueFields<cv::RotatedRect>
{
    using Element = float;
    static constexpr int Count = 5;
    static auto& At(auto& value, int index)
    {
        return index == 0   ? value.center.x
               : index == 1 ? value.center.y
               : index == 2 ? value.size.width
               : index == 3 ? value.size.height
                            : value.angle;
    }
};

// Index file "rect_data.dat", default names Rect_0, Rect_1 ...
class CNewDataRectHelper : public TNewDataFamilyHelper<CNewDataRectHelper>
{
public:
    CNewDataRectHelper();
};

class INewDataCreateRect : public INewDataCreate
{
public:
    INewDataHelper* GetNewDataHelper() override;
};

// The integer rectangle is edited in one compose-rectangle group (control code 256).
class CNewDataCreateRect2i : public TNewDataCreateFields<CNewDataRect2i, INewDataCreateRect>
{
public:
    CNewDataCreateRect2i();

protected:
    void AppendValueRecords(std::vector<CParameterValue>& records, CNewDataRect2i* source) override;
    void ApplyValues(CNewDataRect2i& item, const std::vector<CNamedValue>& values) override;
};

class CNewDataCreateRect2f : public TNewDataCreateFields<CNewDataRect2f, INewDataCreateRect>
{
public:
    CNewDataCreateRect2f();
};

class CNewDataCreateRect2d : public TNewDataCreateFields<CNewDataRect2d, INewDataCreateRect>
{
public:
    CNewDataCreateRect2d();
};

class CNewDataCreateRotatedRect : public TNewDataCreateFields<CNewDataRotatedRect, INewDataCreateRect>
{
public:
    CNewDataCreateRotatedRect();
};

// Control code of the compose-rectangle group.
inline constexpr int ComposeRectControlCode = 256;
