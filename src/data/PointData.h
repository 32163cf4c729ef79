#pragma once
// The point family: two- and three-dimensional points of ints, floats and
// doubles as data items of kind 17, their creators, store helper and registration.
//
// The item types are the COpenCVData instances below; their texts are explicit
// specializations declared here, so every source file that makes or shows
// point items includes this header.

#include "data/NewDataFamily.h"

#include <opencv2/core.hpp>

using CNewDataPoint2i = COpenCVData<cv::Point_<int>, 17, 1>;
using CNewDataPoint2f = COpenCVData<cv::Point_<float>, 17, 2>;
using CNewDataPoint2d = COpenCVData<cv::Point_<double>, 17, 3>;
using CNewDataPoint3i = COpenCVData<cv::Point3_<int>, 17, 4>;
using CNewDataPoint3f = COpenCVData<cv::Point3_<float>, 17, 5>;
using CNewDataPoint3d = COpenCVData<cv::Point3_<double>, 17, 6>;

template <>
QString COpenCVData<cv::Point_<int>, 17, 1>::GetNewDataText(QString& out, int type) const;
template <>
QString COpenCVData<cv::Point_<float>, 17, 2>::GetNewDataText(QString& out, int type) const;
template <>
QString COpenCVData<cv::Point_<double>, 17, 3>::GetNewDataText(QString& out, int type) const;
template <>
QString COpenCVData<cv::Point3_<int>, 17, 4>::GetNewDataText(QString& out, int type) const;
template <>
QString COpenCVData<cv::Point3_<float>, 17, 5>::GetNewDataText(QString& out, int type) const;
template <>
QString COpenCVData<cv::Point3_<double>, 17, 6>::GetNewDataText(QString& out, int type) const;

template <class T>
struct NewDataValueFields<cv::Point_<T>>
{
    using Element = T;
    static constexpr int Count = 2;
    static auto& At(auto& value, int index) { return index == 0 ? value.x : value.y; }
};

template <class T>
struct NewDataValueFields<cv::Point3_<T>>
{
    using Element = T;
    static constexpr int Count = 3;
    static auto& At(auto& value, int index) { return index == 0 ? value.x : index == 1 ? value.y : value.z; }
};

// Index file "point_data.dat", default names Point_0, Point_1 ...
class CNewDataPointHelper : public TNewDataFamilyHelper<CNewDataPointHelper>
{
public:
    CNewDataPointHelper();
};

class INewDataCreatePoint : public INewDataCreate
{
public:
    INewDataHelper* GetNewDataHelper() override;
};

// The integer point is edited in one composed point group (control code 257).
class CNewDataCreatePoint2i : public TNewDataCreateFields<CNewDataPoint2i, INewDataCreatePoint>
{
public:
    CNewDataCreatePoint2i();

protected:
    void AppendValueRecords(std::vector<CParameterValue>& records, CNewDataPoint2i* source) override;
    void ApplyValues(CNewDataPoint2i& item, const std::vector<CNamedValue>& values) override;
};

class CNewDataCreatePoint2f : public TNewDataCreateFields<CNewDataPoint2f, INewDataCreatePoint>
{
public:
    CNewDataCreatePoint2f();
};

class CNewDataCreatePoint2d : public TNewDataCreateFields<CNewDataPoint2d, INewDataCreatePoint>
{
public:
    CNewDataCreatePoint2d();
};

class CNewDataCreatePoint3i : public TNewDataCreateFields<CNewDataPoint3i, INewDataCreatePoint>
{
public:
    CNewDataCreatePoint3i();
};

class CNewDataCreatePoint3f : public TNewDataCreateFields<CNewDataPoint3f, INewDataCreatePoint>
{
public:
    CNewDataCreatePoint3f();
};

class CNewDataCreatePoint3d : public TNewDataCreateFields<CNewDataPoint3d, INewDataCreatePoint>
{
public:
    CNewDataCreatePoint3d();
};

// Control code of the composed integer point group.
inline constexpr int ComposePointControlCode = 257;
