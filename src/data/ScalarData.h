#pragma once
// The scalar family: four-element scalars of ints, floats and doubles as data
// items of kind 18, their creators, store helper and registration, and the
// converters between four values and the 4 x 1 matrix the creation dialog edits.
//
// The item types are the COpenCVData instances below; their texts are explicit
// specializations declared here, so every source file that makes or shows
// scalar items includes this header.

#include "data/NewDataFamily.h"

#include <opencv2/core.hpp>

using CNewDataScalar4i = COpenCVData<cv::Scalar_<int>, 18, 1>;
using CNewDataScalar4f = COpenCVData<cv::Scalar_<float>, 18, 2>;
using CNewDataScalar4d = COpenCVData<cv::Scalar_<double>, 18, 3>;

template <>
QString COpenCVData<cv::Scalar_<int>, 18, 1>::GetNewDataText(QString& out, int type) const;
template <>
QString COpenCVData<cv::Scalar_<float>, 18, 2>::GetNewDataText(QString& out, int type) const;
template <>
QString COpenCVData<cv::Scalar_<double>, 18, 3>::GetNewDataText(QString& out, int type) const;

template <class T>
struct NewDataValueFields<cv::Scalar_<T>>
{
    using Element = T;
    static constexpr int Count = 4;
    static auto& At(auto& value, int index) { return value[index]; }
};

// Elements (i, 0) of channel 0, i = 0 .. 3, written or read through the
// element conversions (so any depth works). Nothing happens when the matrix has
// fewer than 4 rows; an element that cannot be read leaves its out. Always 0.
int Int4ToMat(cv::Mat& matrix, int v0, int v1, int v2, int v3);
int Float4ToMat(cv::Mat& matrix, float v0, float v1, float v2, float v3);
int Double4ToMat(cv::Mat& matrix, double v0, double v1, double v2, double v3);
int MatToInt4(const cv::Mat& matrix, int& v0, int& v1, int& v2, int& v3);
int MatToFloat4(const cv::Mat& matrix, float& v0, float& v1, float& v2, float& v3);
// The double reader is MatToDouble4 of the matrix conversions.

// Index file "scalar_data.dat", default names Scalar_0, Scalar_1 ...
class CNewDataScalarHelper : public TNewDataFamilyHelper<CNewDataScalarHelper>
{
public:
    CNewDataScalarHelper();
};

class INewDataCreateScalar : public INewDataCreate
{
public:
    INewDataHelper* GetNewDataHelper() override;
};

// A scalar is edited as a 4 x 1 matrix in the matrix edit group: the dialog's
// second field carries a temporary matrix item (new-item flag set, so the group
// that shows it deletes it) and Ok reads the four values back from it.
template <class Item>
class TNewDataCreateScalar : public TNewDataCreateFields<Item, INewDataCreateScalar>
{
    using Base = TNewDataCreateFields<Item, INewDataCreateScalar>;

public:
    // gridTitle: the matrix field's title ("Scalar4i:").
    TNewDataCreateScalar(const QString& description, const QString& gridTitle);

    int CreateNewData(INewDataConfigManage* host, int modify, INewData* item, INewData* templateItem, int flags,
                      int valueType, int rows, int columns, INewDataChangeListener* callback) override;

protected:
    void AppendValueRecords(std::vector<CParameterValue>& records, Item* source) override;
    void ApplyValues(Item& item, const std::vector<CNamedValue>& values) override;

private:
    QString m_strGridTitle;
    // The matrix item handed to the host, until the host has shown it.
    INewData* m_pGridItem = nullptr;
};

class CNewDataCreateScalar4i : public TNewDataCreateScalar<CNewDataScalar4i>
{
public:
    CNewDataCreateScalar4i();
};

class CNewDataCreateScalar4f : public TNewDataCreateScalar<CNewDataScalar4f>
{
public:
    CNewDataCreateScalar4f();
};

class CNewDataCreateScalar4d : public TNewDataCreateScalar<CNewDataScalar4d>
{
public:
    CNewDataCreateScalar4d();
};

extern template class TNewDataCreateScalar<CNewDataScalar4i>;
extern template class TNewDataCreateScalar<CNewDataScalar4f>;
extern template class TNewDataCreateScalar<CNewDataScalar4d>;
