/*
 * Fills the matrix-operation group by handing each of its 71 function classes to the registrar,
 * one Add call per class. The class is the template argument, so its static Name, Description and
 * Declarations travel with the type and no other data is given here. Eight calls also pass a
 * string, and where the class's code is shown that string equals its Name. A new entry needs both
 * the include of its header above and its own Add call.
 */
#include "catalog/matrixoperation/MatrixOperationFunctions.h"

#include "catalog/matrixoperation/MatrixBitwiseComparisons.h"
#include "catalog/matrixoperation/MatrixChannels.h"
#include "catalog/matrixoperation/MatrixConversions.h"
#include "catalog/matrixoperation/MatrixElementArithmetic.h"
#include "catalog/matrixoperation/MatrixLinearAlgebra.h"
#include "catalog/matrixoperation/MatrixProducts.h"
#include "catalog/matrixoperation/MatrixRandomFills.h"
#include "catalog/matrixoperation/MatrixRearrangements.h"
#include "catalog/matrixoperation/MatrixSolvers.h"
#include "catalog/matrixoperation/MatrixSpectralTransforms.h"
#include "catalog/matrixoperation/MatrixStatistics.h"
#include "catalog/matrixoperation/MatrixVectorTransforms.h"

// The group's order; a name given to Add is the program-wide slot of a
// function that later groups list again.
void CMatrixOperationFunctions::RegisterFunctions(CCatalogueRegistrar& registrar)
{
    // The calls run nearly but not strictly by class name: CMatrixCvtColor follows the Fourier
    // pair and randu comes before randn, so a new entry's place is set by hand.
    registrar.Add<CMatrixAbs>();
    registrar.Add<CMatrixAbsDiff>();
    registrar.Add<CMatrixAdd>();
    registrar.Add<CMatrixAddWeighted>();
    registrar.Add<CMatrixBitwiseAnd>();
    registrar.Add<CMatrixBitwiseNot>();
    registrar.Add<CMatrixBitwiseOr>();
    registrar.Add<CMatrixBitwiseXor>();
    registrar.Add<CMatrixCalcCovarMatrix>();
    // The eight calls with a string are this one, dct, dft, mahalanobis, mulspectrums,
    // perspectivetransform, polartocart and transform.
    registrar.Add<CMatrixCartToPolar>(QStringLiteral("carttopolar"));
    registrar.Add<CMatrixCheckRange>();
    registrar.Add<CMatrixCompare>();
    registrar.Add<CMatrixCompleteSymm>();
    registrar.Add<CMatrixConvertScaleAbs>();
    registrar.Add<CMatrixCountNonZero>();
    registrar.Add<CMatrixDCT>(QStringLiteral("dct"));
    registrar.Add<CMatrixDFT>(QStringLiteral("dft"));
    registrar.Add<CMatrixCvtColor>();
    registrar.Add<CMatrixDeterminant>();
    registrar.Add<CMatrixDivide>();
    registrar.Add<CMatrixEigen>();
    registrar.Add<CMatrixEigenNonSymmetric>();
    registrar.Add<CMatrixExp>();
    registrar.Add<CMatrixExtractChannel>();
    registrar.Add<CMatrixFlip>();
    registrar.Add<CMatrixGemm>();
    registrar.Add<CMatrixInRange>();
    registrar.Add<CMatrixInsertChannel>();
    registrar.Add<CMatrixInvert>();
    registrar.Add<CMatrixLog>();
    registrar.Add<CMatrixLUT>();
    registrar.Add<CMatrixMagnitude>();
    // The string repeats CMatrixMahalanobis's Name, u"mahalanobis", in the QString form Add takes.
    registrar.Add<CMatrixMahalanobis>(QStringLiteral("mahalanobis"));
    registrar.Add<CMatrixMax>();
    registrar.Add<CMatrixMean>();
    registrar.Add<CMatrixMeanStdDev>();
    registrar.Add<CMatrixMerge2>();
    registrar.Add<CMatrixMerge3>();
    registrar.Add<CMatrixMin>();
    registrar.Add<CMatrixMinMaxIndex>();
    registrar.Add<CMatrixMinMaxLoc>();
    registrar.Add<CMatrixMixChannels>();
    registrar.Add<CMatrixMulSpectrums>(QStringLiteral("mulspectrums"));
    registrar.Add<CMatrixMultiply>();
    registrar.Add<CMatrixMulTransposed>();
    registrar.Add<CMatrixNorm1>();
    registrar.Add<CMatrixNorm2>();
    registrar.Add<CMatrixNormalize>();
    registrar.Add<CMatrixPerspectiveTransform>(QStringLiteral("perspectivetransform"));
    registrar.Add<CMatrixPhase>();
    registrar.Add<CMatrixPolarToCart>(QStringLiteral("polartocart"));
    registrar.Add<CMatrixPow>();
    registrar.Add<CMatrixRandu>();
    registrar.Add<CMatrixRandn>();
    registrar.Add<CMatrixRandShuffle>();
    registrar.Add<CMatrixReduce>();
    registrar.Add<CMatrixRepeat>();
    registrar.Add<CMatrixScaleAdd>();
    registrar.Add<CMatrixSetIdentity>();
    registrar.Add<CMatrixSolve>();
    registrar.Add<CMatrixSolveCubic>();
    registrar.Add<CMatrixSolvePoly>();
    registrar.Add<CMatrixSort>();
    registrar.Add<CMatrixSortIdx>();
    registrar.Add<CMatrixSplit>();
    registrar.Add<CMatrixSqrt>();
    registrar.Add<CMatrixSubtract>();
    registrar.Add<CMatrixSum>();
    registrar.Add<CMatrixTrace>();
    // As with mahalanobis, perspectivetransform and polartocart, the string here is the class's
    // own Name, u"transform".
    registrar.Add<CMatrixTransform>(QStringLiteral("transform"));
    registrar.Add<CMatrixTranspose>();
}
