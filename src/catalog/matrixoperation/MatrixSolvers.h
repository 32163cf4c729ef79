/*
 * Declares the three solver functions, each with a Name, a Description and a Declarations array
 * whose order is the order in which Run reads arguments and appends results.
 */
#pragma once
// Solvers of linear systems and of cubic and polynomial equations.

#include "calls/CatalogueFunction.h"
#include "calls/CatalogueOptions.h"

class CMatrixSolve final : public TCatalogueFunction<CMatrixSolve>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"solve";
    static constexpr const char16_t* Description =
        u"The function cv::solve solves a linear system or least-squares problem (the latter is possible with SVD "
        u"or QR methods, or by specifying the flag #DECOMP_NORMAL).\n"
        u"It finds dst that minimises |src1 * dst - src2|; DECOMP_LU and DECOMP_CHOLESKY need a non-singular src1.";
    // The decomposition option draws on DecompositionRows and defaults to cv::DECOMP_LU, which
    // requires a non-singular square src1; a least-squares solution needs SVD, QR or
    // DECOMP_NORMAL.
    static inline const SDeclaration Declarations[] = {MatrixParameter("src1"), MatrixParameter("src2"),
                                                       Option("reducetype", DecompositionRows, cv::DECOMP_LU),
                                                       MatrixResult("dst_solve")};
    int Run(CRunArguments& in, CRunResults& out);
};

class CMatrixSolveCubic final : public TCatalogueFunction<CMatrixSolveCubic>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"solvecubic";
    static constexpr const char16_t* Description = u"The function solveCubic finds the real roots of a cubic equation.";
    // coeffs is expected to hold three or four coefficients.
    static inline const SDeclaration Declarations[] = {MatrixParameter("coeffs"),
                                                       MatrixResult("dst_solvecubic_roots")};
    int Run(CRunArguments& in, CRunResults& out);
};

class CMatrixSolvePoly final : public TCatalogueFunction<CMatrixSolvePoly>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"solvepoly";
    static constexpr const char16_t* Description =
        u"The function cv::solvePoly finds real and complex roots of a polynomial equation.";
    // maxiters defaults to 300; a constant polynomial produces an empty roots matrix, which Run
    // flags with a warning.
    static inline const SDeclaration Declarations[] = {MatrixParameter("coeffs"), IntNumber("maxiters", "300"),
                                                       MatrixResult("dst_solvepoly_roots")};
    int Run(CRunArguments& in, CRunResults& out);
};
