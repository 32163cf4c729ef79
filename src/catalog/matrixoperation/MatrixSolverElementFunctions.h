/*
 * Declares the element-wise and vector-wise entries. Each is a final class that gives its Name,
 * the Description shown to users and a Declarations table of parameters followed by any result
 * rows. The table's order is the order in which the matching Run reads its arguments, so rows and
 * reads have to change together. Most entries end in MatrixResult rows. randu, randn, randShuffle
 * and setidentity instead open with an InOutMatrix row and get that matrix back under its own
 * name.
 */
#pragma once
// Matrix operations that work element by element or vector by vector: vector
// transforms and angles, powers, roots, scaled sums and differences, and the
// random fills and identity that change a copy of the user's matrix in place.

#include "calls/CatalogueFunction.h"
#include "common/VariantValue.h"
#include "data/NewData.h"

class CMatrixPerspectiveTransform final : public TCatalogueFunction<CMatrixPerspectiveTransform>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"perspectivetransform";
    static constexpr const char16_t* Description =
        u"The function cv::perspectiveTransform transforms every element of src by treating it as a 2D or 3D "
        u"vector, in the following way :\n\t(x, y, z) -> (x'/w, y' / w, z'/w).\n"
        u"where (x', y', z', w') = m * (x, y, z, 1) and w = w' when w' is not 0, else infinity. "
        u"src has 2 or 3 channels; m is a 3x3 or 4x4 floating-point matrix.";
    // src holds one point per element in 2 or 3 channels; with a 3x3 m of diagonal (2, 2, 1), the
    // point (1, 3) gives (2, 6, 1) and so (2, 6).
    static inline const SDeclaration Declarations[] = {MatrixParameter("src"), MatrixParameter("m"),
                                                       MatrixResult("dst_persp_trans")};
    int Run(CRunArguments& in, CRunResults& out);
};

class CMatrixPhase final : public TCatalogueFunction<CMatrixPhase>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"phase";
    static constexpr const char16_t* Description =
        u"The function cv::phase calculates the rotation angle of each 2D vector that is formed from the "
        u"corresponding elements of x and y :\n\t\tangle = atan2( y , x ).\n"
        u"The angle is estimated with an accuracy of about 0.3 degrees; when x(I) = y(I) = 0 it is 0.";
    // y must match x in size and type. With the box unticked the angle is in radians: x = 0, y = 1
    // gives about 1.5708, and with it ticked about 90.
    static inline const SDeclaration Declarations[] = {MatrixParameter("x"), MatrixParameter("y"),
                                                       CheckBox("be_angle_in_degree"),
                                                       MatrixResult("dst_phase_angle")};
    int Run(CRunArguments& in, CRunResults& out);
};

class CMatrixPolarToCart final : public TCatalogueFunction<CMatrixPolarToCart>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"polartocart";
    static constexpr const char16_t* Description =
        u"The function cv::polarToCart calculates the Cartesian coordinates of each 2D vector represented by the "
        u"corresponding elements of magnitude and angle:\n\t\t x = magnitude * cos(angle), y = magnitude * "
        u"sin(angle).\nThe relative accuracy of the estimated coordinates is about 1e-6.";
    // The results are separate x and y matrices of the angle's size; magnitude 2 at angle 90 with
    // degrees ticked gives x near 0 and y 2.
    static inline const SDeclaration Declarations[] = {
        MatrixParameter("magnitude"), MatrixParameter("angle"), CheckBox("be_angle_in_degree"),
        MatrixResult("dst_plartocart_x"), MatrixResult("dst_plartocart_y")};
    int Run(CRunArguments& in, CRunResults& out);
};

class CMatrixPow final : public TCatalogueFunction<CMatrixPow>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"pow";
    static constexpr const char16_t* Description = u"";
    // power starts at 0, which turns every element into 1; power 2 turns [2, 3] into [4, 9].
    static inline const SDeclaration Declarations[] = {MatrixParameter("src"), DoubleNumber("power", "0"),
                                                       MatrixResult("dst_pow")};
    int Run(CRunArguments& in, CRunResults& out);
};

class CMatrixRandu final : public TCatalogueFunction<CMatrixRandu>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"randu";
    static constexpr const char16_t* Description =
        u"Generates a single uniformly-distributed random number or an array of random numbers.\n"
        u"The function fills src with random numbers from the range [low, high), per channel.";
    // low and high may hold one value per channel: low (0, 0, 0) and high (256, 256, 256) cover
    // the whole range of a 3-channel 8-bit matrix.
    static inline const SDeclaration Declarations[] = {InOutMatrix("src"), MatrixParameter("low"),
                                                       MatrixParameter("high")};
    int Run(CRunArguments& in, CRunResults& out);
};

class CMatrixRandn final : public TCatalogueFunction<CMatrixRandn>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"randn";
    static constexpr const char16_t* Description =
        u"The function cv::randn fills the matrix dst with normally distributed random numbers with the specified "
        u"mean vector and the standard deviation matrix.\n"
        u"The generated values are clipped to the range of the matrix's element type.";
    // mean and stddev give one value per channel; mean 128 and stddev 10 on an 8-bit matrix put
    // most values between 108 and 148.
    static inline const SDeclaration Declarations[] = {InOutMatrix("src"), MatrixParameter("mean"),
                                                       MatrixParameter("stddev")};
    int Run(CRunArguments& in, CRunResults& out);
};

class CMatrixRandShuffle final : public TCatalogueFunction<CMatrixRandShuffle>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"randShuffle";
    static constexpr const char16_t* Description =
        u"The function cv::randShuffle shuffles the specified 1D array by randomly choosing pairs of elements and "
        u"swapping them.\nThe number of such swap operations is src.rows*src.cols*iterfactor.";
    // With iterfactor 2 a 1x10 matrix gets 20 swaps.
    static inline const SDeclaration Declarations[] = {InOutMatrix("src"), DoubleNumber("iterfactor", "1")};
    int Run(CRunArguments& in, CRunResults& out);
};

class CMatrixScaleAdd final : public TCatalogueFunction<CMatrixScaleAdd>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"scaleadd";
    static constexpr const char16_t* Description =
        u"The function scaleAdd is one of the classical primitive linear algebra operations, known as DAXPY or "
        u"SAXPY in[BLAS].\nIt calculates the sum of a scaled array and another array:\n\t"
        u"dst(I) = alpha * src1(I) + src2(I)";
    // alpha starts at 1, making the result the plain sum src1 + src2.
    static inline const SDeclaration Declarations[] = {MatrixParameter("src1"), DoubleNumber("alpha", "1"),
                                                       MatrixParameter("src2"), MatrixResult("dst_scaleadd")};
    int Run(CRunArguments& in, CRunResults& out);
};

class CMatrixSetIdentity final : public TCatalogueFunction<CMatrixSetIdentity>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"setidentity";
    static constexpr const char16_t* Description = u"";
    static inline const SDeclaration Declarations[] = {
        InOutMatrix("mtx"), Declaration("s", 0x1, VARIANT_TYPE_DOUBLE, NewDataKindScalar, 3, 0, 18, QString())};
    // Run writes s on the diagonal of the in/out mtx and 0 elsewhere, keeping its size and type.
    int Run(CRunArguments& in, CRunResults& out);
};

class CMatrixSqrt final : public TCatalogueFunction<CMatrixSqrt>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"sqrt";
    static constexpr const char16_t* Description =
        u"The function cv::sqrt calculates a square root of each input array element.\n"
        u"For multi-channel arrays each channel is processed independently; the accuracy is about that of the "
        u"built-in std::sqrt.";
    // cv::sqrt takes only 32- or 64-bit floating-point input; a float src [4, 9] gives [2, 3].
    static inline const SDeclaration Declarations[] = {MatrixParameter("src"), MatrixResult("dst_sqrt")};
    int Run(CRunArguments& in, CRunResults& out);
};

class CMatrixSubtract final : public TCatalogueFunction<CMatrixSubtract>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"subtract";
    static constexpr const char16_t* Description =
        u"Calculates the per-element difference between two arrays or array and a scalar.\n\t"
        u"dst(I) = saturate(src1(I) - src2(I)) if mask(I) != 0";
    // mask is the only optional row; when it is left empty every element is subtracted.
    static inline const SDeclaration Declarations[] = {MatrixParameter("src1"), MatrixParameter("src2"),
                                                       OptionalMatrixParameter("mask"),
                                                       MatrixResult("dst_subtract")};
    int Run(CRunArguments& in, CRunResults& out);
};

class CMatrixTransform final : public TCatalogueFunction<CMatrixTransform>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"transform";
    static constexpr const char16_t* Description =
        u"The function cv::transform performs the matrix transformation of every element of the array src and "
        u"stores the results in dst.\n\tdst(I) = mtx * src(I) (when mtx.cols = src.channels()), or\n\t"
        u"dst(I) = mtx * [src(I); 1] (when mtx.cols = src.channels() + 1)";
    // mtx must have src.channels() or src.channels() + 1 columns, and its row count sets the
    // channel count of dst, so a 2x3 mtx on 2-channel points gives 2-channel results.
    static inline const SDeclaration Declarations[] = {MatrixParameter("src"), MatrixParameter("mtx"),
                                                       MatrixResult("dst_transform")};
    int Run(CRunArguments& in, CRunResults& out);
};
