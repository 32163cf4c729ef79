#pragma once
// The size family: two-dimensional sizes of ints, floats and doubles as data
// items of kind 19, their creators, store helper and registration.
//
// The item types are the COpenCVData instances below; their texts are explicit
// specializations declared here, so every source file that makes or shows
// size items includes this header.

#include "data/NewDataFamily.h"

#include <opencv2/core.hpp>

using CNewDataSize2i = COpenCVData<cv::Size_<int>, 19, 1>;
using CNewDataSize2f = COpenCVData<cv::Size_<float>, 19, 2>;
using CNewDataSize2d = COpenCVData<cv::Size_<double>, 19, 3>;

template <>
QString COpenCVData<cv::Size_<int>, 19, 1>::GetNewDataText(QString& out, int type) const;
template <>
QString COpenCVData<cv::Size_<float>, 19, 2>::GetNewDataText(QString& out, int type) const;
template <>
QString COpenCVData<cv::Size_<double>, 19, 3>::GetNewDataText(QString& out, int type) const;

template <class T>
struct NewDataValueFields<cv::Size_<T>>
{
    using Element = T;
    static constexpr int Count = 2;
    static auto& At(auto& value, int index) { return index == 0 ? value.width : value.height; }
};

// Index file "size_data.dat", default names Size_0, Size_1 ...
class CNewDataSizeHelper : public TNewDataFamilyHelper<CNewDataSizeHelper>
{
public:
    CNewDataSizeHelper();
};

class INewDataCreateSize : public INewDataCreate
{
public:
    INewDataHelper* GetNewDataHelper() override;
};

// Every size, the integer one included, is edited in two number fields.
class CNewDataCreateSize2i : public TNewDataCreateFields<CNewDataSize2i, INewDataCreateSize>
{
public:
    CNewDataCreateSize2i();
};

class CNewDataCreateSize2f : public TNewDataCreateFields<CNewDataSize2f, INewDataCreateSize>
{
public:
    CNewDataCreateSize2f();
};

class CNewDataCreateSize2d : public TNewDataCreateFields<CNewDataSize2d, INewDataCreateSize>
{
public:
    CNewDataCreateSize2d();
};
