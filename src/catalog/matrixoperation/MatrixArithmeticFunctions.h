#pragma once
// Matrix operations 0 to 23: per-element arithmetic, bitwise operations and
// comparisons, conversions and discrete transforms, covariance, symmetry,
// determinant and eigen decomposition.

#include "calls/CatalogueFunction.h"

class CMatrixAbs final : public TCatalogueFunction<CMatrixAbs>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"abs";
    static constexpr const char16_t* Description = u"";
    static inline const SDeclaration Declarations[] = {MatrixParameter("src"), MatrixResult("dst_abs")};
    int Run(CRunArguments& in, CRunResults& out);
};
