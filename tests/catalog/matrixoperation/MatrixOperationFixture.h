#pragma once
// The matrix operation group, registered once per test program under a
// temporary program folder.

#include "catalog/CatalogueRunner.h"
#include "catalog/matrixoperation/MatrixOperationFunctions.h"
#include "support/TempProgramFolder.h"

#include <gtest/gtest.h>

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
