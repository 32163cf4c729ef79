// TEMPORARY: registrations of the families whose own files are still being
// written (scalar, size, rect, matrix, array). Each block registers the family
// node with its name, kind, helper (prefix and index file) and sub-type nodes,
// with creators that make and restore nothing yet. When a family's own
// registration function arrives, its block here is deleted; when all are gone,
// so is this file.

#include "data/NewDataFamily.h"

namespace {

template <class Helper>
INewDataHelper* GetPendingHelper()
{
    return Helper::GetInstance();
}

template <class Helper>
std::vector<SNewDataSubType> PendingSubTypes(std::initializer_list<std::pair<const char*, int>> subTypes)
{
    std::vector<SNewDataSubType> nodes;
    for (const auto& [name, subKind] : subTypes)
        nodes.push_back({QString::fromLatin1(name), subKind, new CNewDataCreateWaiting(&GetPendingHelper<Helper>)});
    return nodes;
}

} // namespace

// ---- scalar (pending) ----
namespace {
class CPendingScalarHelper : public TNewDataFamilyHelper<CPendingScalarHelper>
{
public:
    CPendingScalarHelper() : TNewDataFamilyHelper(QStringLiteral("Scalar"), QStringLiteral("scalar_data.dat")) {}
};
} // namespace

int RegisterScalarDataType()
{
    RegisterNewDataFamily(QStringLiteral("cv::Scalar"), NewDataKindScalar, CPendingScalarHelper::GetInstance(),
                          PendingSubTypes<CPendingScalarHelper>(
                              {{"cv::Scalar4i", 1}, {"cv::Scalar4f", 2}, {"cv::Scalar4d", 3}}));
    return 0;
}

// ---- size (pending) ----
namespace {
class CPendingSizeHelper : public TNewDataFamilyHelper<CPendingSizeHelper>
{
public:
    CPendingSizeHelper() : TNewDataFamilyHelper(QStringLiteral("Size"), QStringLiteral("size_data.dat")) {}
};
} // namespace

int RegisterSizeDataType()
{
    RegisterNewDataFamily(QStringLiteral("cv::Size"), NewDataKindSize, CPendingSizeHelper::GetInstance(),
                          PendingSubTypes<CPendingSizeHelper>(
                              {{"cv::Size2i", 1}, {"cv::Size2f", 2}, {"cv::Size2d", 3}}));
    return 0;
}

// ---- rect (pending) ----
namespace {
class CPendingRectHelper : public TNewDataFamilyHelper<CPendingRectHelper>
{
public:
    CPendingRectHelper() : TNewDataFamilyHelper(QStringLiteral("Rect"), QStringLiteral("rect_data.dat")) {}
};
} // namespace

int RegisterRectDataType()
{
    RegisterNewDataFamily(QStringLiteral("cv::Rect"), NewDataKindRect, CPendingRectHelper::GetInstance(),
                          PendingSubTypes<CPendingRectHelper>(
                              {{"cv::Rect2i", 1}, {"cv::Rect2f", 2}, {"cv::Rect2d", 3}, {"cv::RotatedRect", 4}}));
    return 0;
}

// ---- matrix (pending) ----
namespace {
class CPendingMatrixHelper : public TNewDataFamilyHelper<CPendingMatrixHelper>
{
public:
    CPendingMatrixHelper() : TNewDataFamilyHelper(QStringLiteral("Matrix"), QStringLiteral("matrix_data.dat")) {}
};
} // namespace

int RegisterMatrixDataType()
{
    RegisterNewDataFamily(QStringLiteral("cv::Matrix"), NewDataKindMatrix, CPendingMatrixHelper::GetInstance(),
                          PendingSubTypes<CPendingMatrixHelper>({{"cv::Matrix", 1}}));
    return 0;
}

// ---- array (pending) ----
namespace {
class CPendingArrayHelper : public TNewDataFamilyHelper<CPendingArrayHelper>
{
public:
    CPendingArrayHelper() : TNewDataFamilyHelper(QStringLiteral("Array"), QStringLiteral("array_data.dat")) {}
};
} // namespace

int RegisterArrayDataType()
{
    RegisterNewDataFamily(QStringLiteral("Array"), NewDataKindArray, CPendingArrayHelper::GetInstance(),
                          PendingSubTypes<CPendingArrayHelper>({{"Array", 0}}));
    return 0;
}
