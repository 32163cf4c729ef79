/*
 * Gives matrix-make tests their group, loaded once per suite from a temporary program folder that
 * lasts until the program ends, a lookup that throws on unknown function names, and an exact
 * matrix comparison.
 */
#pragma once
// The matrix-making group, registered once per test program under a temporary
// program folder.

#include "catalog/CatalogueRunner.h"
#include "catalog/matrixmake/MatrixMakeFunctions.h"
#include "support/TempProgramFolder.h"

#include <gtest/gtest.h>

#include <stdexcept>

class MatrixMakeTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        static TempProgramFolder folder;
        CMatrixMakeFunctions::GetInstance()->LoadFunctions(folder.path() + QStringLiteral("/functions/"));
    }

    static IFunctionCall& Function(const QString& name)
    {
        IFunctionCall* function = FindGroupFunction(*CMatrixMakeFunctions::GetInstance(), name);
        if (!function)
            throw std::runtime_error("no function " + name.toStdString());
        return *function;
    }

    // Same size, type and elements.
    static bool SameMatrix(const cv::Mat& a, const cv::Mat& b)
    {
        if (a.size() != b.size() || a.type() != b.type())
            return false;
        // Empty matrices of equal size and type match; otherwise the largest absolute difference
        // must be zero.
        return a.empty() || cv::norm(a, b, cv::NORM_INF) == 0.0;
    }
};
