#pragma once
// The workspace the save-crash tests save, kill and load again: items of every
// family with stored values (points, scalars, sizes, rectangles, small and big
// matrices, arrays), whose values all come from one number, the generation of
// the save that wrote them. An item read back whole gives its generation; a
// mix of two saves, or a cut value file, gives none.

#include "data/ArrayData.h"
#include "data/MatrixData.h"
#include "data/PointData.h"
#include "data/RectData.h"
#include "data/ScalarData.h"
#include "data/SizeData.h"
#include "support/FakeWorkspaceHost.h"

#include <QString>
#include <opencv2/core.hpp>

#include <vector>

// The families, in the order a save writes them.
inline constexpr int CrashFamilies[] = {17, 18, 19, 20, 21, 48};

// Big matrices change shape with the generation, arrays their length: a value
// file of another save never fits a record by chance.
inline cv::Mat CrashBigMatrix(int generation)
{
    return cv::Mat(64 + generation % 5, 64, CV_64F, cv::Scalar(generation));
}

inline std::vector<cv::Mat> CrashArray(int generation)
{
    return std::vector<cv::Mat>(1 + generation % 2, cv::Mat(16, 16, CV_32F, cv::Scalar(generation)));
}

// Gives every item the values of the generation and marks it dirty.
inline void SetCrashGeneration(FakeWorkspaceHost& workspace, int g)
{
    for (int kind : CrashFamilies) {
        for (INewData* item : workspace.Items(kind)) {
            if (auto* point = dynamic_cast<CNewDataPoint2i*>(item))
                point->SetValue({g, 2 * g});
            else if (auto* scalar = dynamic_cast<CNewDataScalar4d*>(item))
                scalar->SetValue(cv::Scalar(g, g, g, g));
            else if (auto* size = dynamic_cast<CNewDataSize2i*>(item))
                size->SetValue({g, g});
            else if (auto* rect = dynamic_cast<CNewDataRect2i*>(item))
                rect->SetValue({g, g, g, g});
            else if (auto* matrix = dynamic_cast<CNewDataMatrixData*>(item))
                matrix->SetValue(item->GetName().startsWith(u'b') ? CrashBigMatrix(g)
                                                                  : cv::Mat(2, 2, CV_32S, cv::Scalar(g)));
            else if (auto* array = dynamic_cast<CNewDataArray*>(item))
                array->GetMatrices() = CrashArray(g);
            item->SetDirtyFlag(1);
        }
    }
}

// Two points, scalars, sizes and rectangles, two small and four big matrices
// and two arrays, some in a group, all of generation g.
inline void FillCrashWorkspace(FakeWorkspaceHost& workspace, int g)
{
    const auto add = [&](INewData* item, const QString& name, bool grouped) {
        item->SetName(name);
        workspace.AddItem(item, grouped ? workspace.AddGroup(item->GetKind(), QStringLiteral("g ") + name) : nullptr);
    };
    for (int i = 0; i < 2; ++i) {
        const QString n = QString::number(i);
        add(new CNewDataPoint2i, "p" + n, i == 1);
        add(new CNewDataScalar4d, "s" + n, false);
        add(new CNewDataSize2i, "z" + n, false);
        add(new CNewDataRect2i, "r" + n, i == 0);
        add(new CNewDataMatrixData, "m" + n, false);
        add(new CNewDataArray, "a" + n, i == 1);
    }
    for (int i = 0; i < 4; ++i)
        add(new CNewDataMatrixData, "b" + QString::number(i), i == 2);
    SetCrashGeneration(workspace, g);
}

// The generation an item holds whole; -1 for values no single save wrote.
inline int CrashGenerationOf(INewData* item)
{
    const auto same = [](const cv::Mat& matrix, const cv::Mat& expected) {
        return matrix.type() == expected.type() && matrix.size() == expected.size() &&
               cv::norm(matrix, expected, cv::NORM_INF) == 0;
    };
    if (auto* point = dynamic_cast<CNewDataPoint2i*>(item))
        return point->GetValue().y == 2 * point->GetValue().x ? point->GetValue().x : -1;
    if (auto* scalar = dynamic_cast<CNewDataScalar4d*>(item)) {
        const cv::Scalar v = scalar->GetValue();
        return v[1] == v[0] && v[2] == v[0] && v[3] == v[0] ? int(v[0]) : -1;
    }
    if (auto* size = dynamic_cast<CNewDataSize2i*>(item))
        return size->GetValue().height == size->GetValue().width ? size->GetValue().width : -1;
    if (auto* rect = dynamic_cast<CNewDataRect2i*>(item)) {
        const cv::Rect r = rect->GetValue();
        return r.y == r.x && r.width == r.x && r.height == r.x ? r.x : -1;
    }
    if (auto* matrix = dynamic_cast<CNewDataMatrixData*>(item)) {
        const cv::Mat& m = matrix->GetValue();
        if (m.empty())
            return -1;
        const int first = m.depth() == CV_64F ? static_cast<int>(m.at<double>(0, 0)) : m.at<int>(0, 0);
        const cv::Mat expected = item->GetName().startsWith(u'b') ? CrashBigMatrix(first)
                                                                   : cv::Mat(2, 2, CV_32S, cv::Scalar(first));
        return same(m, expected) ? first : -1;
    }
    if (auto* array = dynamic_cast<CNewDataArray*>(item)) {
        const std::vector<cv::Mat>& matrices = array->GetMatrices();
        if (matrices.empty() || matrices[0].empty())
            return -1;
        const int first = static_cast<int>(matrices[0].at<float>(0, 0));
        const std::vector<cv::Mat> expected = CrashArray(first);
        if (matrices.size() != expected.size())
            return -1;
        for (size_t i = 0; i < matrices.size(); ++i)
            if (!same(matrices[i], expected[i]))
                return -1;
        return first;
    }
    return -1;
}
