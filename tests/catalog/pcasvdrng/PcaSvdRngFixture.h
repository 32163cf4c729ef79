#pragma once
// The PCA, SVD and random-number groups, registered once per test program
// under a temporary program folder.

#include "catalog/CatalogueRunner.h"
#include "catalog/pca/PCAFunctions.h"
#include "catalog/rng/RNGFunctions.h"
#include "catalog/svd/SVDFunctions.h"
#include "support/TempProgramFolder.h"

#include <gtest/gtest.h>

#include <stdexcept>

class PcaSvdRngTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        static TempProgramFolder folder;
        const QString root = folder.path() + QStringLiteral("/functions/");
        CPCAFunctions::GetInstance()->LoadFunctions(root);
        CSVDFunctions::GetInstance()->LoadFunctions(root);
        CRNGFunctions::GetInstance()->LoadFunctions(root);
    }

    static const IFunctionGroup& Group(const QString& title)
    {
        for (const IFunctionGroup* group : Groups())
            if (group->GetName() == title)
                return *group;
        throw std::runtime_error("no group " + title.toStdString());
    }

    static std::vector<const IFunctionGroup*> Groups()
    {
        return {CPCAFunctions::GetInstance(), CSVDFunctions::GetInstance(), CRNGFunctions::GetInstance()};
    }

    // The function of that name in one of the three groups (their names differ).
    static IFunctionCall& Function(const QString& name)
    {
        for (const IFunctionGroup* group : Groups())
            if (IFunctionCall* function = FindGroupFunction(*group, name))
                return *function;
        throw std::runtime_error("no function " + name.toStdString());
    }
};

// Whether two matrices have the same size, type and elements.
inline bool SameMatrix(const cv::Mat& a, const cv::Mat& b)
{
    return a.size == b.size && a.type() == b.type() && (a.empty() || cv::norm(a, b, cv::NORM_INF) == 0.0);
}
