#pragma once
// The matrix operation group, registered once per test program under a
// temporary program folder, and small checks its tests share.

#include "catalog/CatalogueRunner.h"
#include "catalog/matrixoperation/MatrixOperationFunctions.h"
#include "support/TempProgramFolder.h"

#include <gtest/gtest.h>
#include <opencv2/core.hpp>

#include <string>

class MatrixOperationTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        static TempProgramFolder folder;
        CMatrixOperationFunctions::GetInstance()->LoadFunctions(folder.path() + QStringLiteral("/functions/"));
    }

    static IFunctionCall& Function(const QString& name)
    {
        IFunctionCall* function = FindGroupFunction(*CMatrixOperationFunctions::GetInstance(), name);
        if (!function)
            throw std::runtime_error("no function " + name.toStdString());
        return *function;
    }
};

// Same size, type and elements (NaNs compare unequal). Two empty matrices are
// the same whatever their type.
inline ::testing::AssertionResult MatrixIdentical(const cv::Mat& actual, const cv::Mat& expected)
{
    if (actual.empty() && expected.empty())
        return ::testing::AssertionSuccess();
    if (actual.size != expected.size || actual.type() != expected.type())
        return ::testing::AssertionFailure() << "got " << actual.rows << "x" << actual.cols << " type "
                                             << actual.type() << ", expected " << expected.rows << "x"
                                             << expected.cols << " type " << expected.type();
    cv::Mat different;
    cv::compare(actual.reshape(1), expected.reshape(1), different, cv::CMP_NE);
    if (cv::countNonZero(different) != 0)
        return ::testing::AssertionFailure() << "elements differ:\n" << actual << "\nexpected\n" << expected;
    return ::testing::AssertionSuccess();
}

// A declaration as one line, "name flags value-type kind/sub control [default] {options}",
// so that a table of expected lines shows every difference at once.
inline std::string DescribeDeclaration(const CParameterConfig& config)
{
    return QStringLiteral("%1 0x%2 %3 %4/%5 %6 [%7] {%8}")
        .arg(config.m_strName)
        .arg(config.m_nFlags, 0, 16)
        .arg(config.m_nValueType)
        .arg(config.m_nDataKind)
        .arg(config.m_nSubKind)
        .arg(config.m_nControlCode)
        .arg(config.m_strDefault, config.m_strOptions)
        .toStdString();
}
