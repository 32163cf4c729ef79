/*
 * Declares catalogue functions that read matrix elements as 2D vectors split over two matrices, or
 * as 2D or 3D points packed into channels. Each class names its inputs and then its results in
 * Declarations. The be_angle_in_degree boxes choose degrees over radians for every angle read or
 * written.
 */
#pragma once
// The elements of matrices as 2D or 3D vectors: polar coordinates,
// magnitudes and angles, and linear and perspective transforms of every
// element.

#include "calls/CatalogueFunction.h"

// With be_angle_in_degree ticked, angles run in degrees from 0 to 360; otherwise they are in
// radians. x 1 and y 1 give a magnitude of about 1.414 and an angle of 45, or about 0.785.
class CMatrixCartToPolar final : public TCatalogueFunction<CMatrixCartToPolar>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"carttopolar";
    static constexpr const char16_t* Description =
        u"The function cv::cartToPolar calculates either the magnitude, angle, or both for every 2D vector(x(I), "
        u"y(I)) :";
    static inline const SDeclaration Declarations[] = {
        MatrixParameter("x"), MatrixParameter("y"), CheckBox("be_angle_in_degree"),
        MatrixResult("dst_carttopolar_magnitude"), MatrixResult("dst_carttopolar_angle")};
    int Run(CRunArguments& in, CRunResults& out);
};

// x 5 and y 12 give 13; x and y must match in size and type.
class CMatrixMagnitude final : public TCatalogueFunction<CMatrixMagnitude>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"magnitude";
    static constexpr const char16_t* Description =
        u"The function cv::magnitude calculates the magnitude of 2D vectors formed from the corresponding elements "
        u"of x and y arrays :\n\tdst(I) = sqrt(x(I) ^ 2 + y(I) ^ 2 )";
    static inline const SDeclaration Declarations[] = {
        MatrixParameter("x"), MatrixParameter("y"), MatrixResult("dst_magnitude")};
    int Run(CRunArguments& in, CRunResults& out);
};

// x 0 and y 1 give 90 with be_angle_in_degree ticked and about 1.571 without. Negative angles wrap
// into 0 to 360, so x 0 and y -1 give 270.
class CMatrixPhase final : public TCatalogueFunction<CMatrixPhase>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"phase";
    static constexpr const char16_t* Description =
        u"The function cv::phase calculates the rotation angle of each 2D vector that is formed from the "
        u"corresponding elements of x and y :\n\t\tangle = atan2( y , x ).\n"
        u"The angle is estimated with an accuracy of about 0.3 degrees; when x(I) = y(I) = 0 it is 0.";
    static inline const SDeclaration Declarations[] = {MatrixParameter("x"), MatrixParameter("y"),
                                                       CheckBox("be_angle_in_degree"),
                                                       MatrixResult("dst_phase_angle")};
    int Run(CRunArguments& in, CRunResults& out);
};

// A magnitude of 2 with an angle of 90 read as degrees gives x of about 0 and y of 2.
class CMatrixPolarToCart final : public TCatalogueFunction<CMatrixPolarToCart>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"polartocart";
    static constexpr const char16_t* Description =
        u"The function cv::polarToCart calculates the Cartesian coordinates of each 2D vector represented by the "
        u"corresponding elements of magnitude and angle:\n\t\t x = magnitude * cos(angle), y = magnitude * "
        u"sin(angle).\nThe relative accuracy of the estimated coordinates is about 1e-6.";
    static inline const SDeclaration Declarations[] = {
        MatrixParameter("magnitude"), MatrixParameter("angle"), CheckBox("be_angle_in_degree"),
        MatrixResult("dst_plartocart_x"), MatrixResult("dst_plartocart_y")};
    int Run(CRunArguments& in, CRunResults& out);
};

// With m the 3x3 matrix diag(1, 1, 2), the 2-channel point (4, 6) gives (x', y', w') = (4, 6, 2)
// and so (2, 3).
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
    static inline const SDeclaration Declarations[] = {MatrixParameter("src"), MatrixParameter("m"),
                                                       MatrixResult("dst_persp_trans")};
    int Run(CRunArguments& in, CRunResults& out);
};

// When mtx has one more column than src has channels, the last column is an offset: mtx rows 1, 0,
// 5 and 0, 1, -1 map the 2-channel element (2, 3) to (7, 2).
class CMatrixTransform final : public TCatalogueFunction<CMatrixTransform>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"transform";
    static constexpr const char16_t* Description =
        u"The function cv::transform performs the matrix transformation of every element of the array src and "
        u"stores the results in dst.\n\tdst(I) = mtx * src(I) (when mtx.cols = src.channels()), or\n\t"
        u"dst(I) = mtx * [src(I); 1] (when mtx.cols = src.channels() + 1)";
    static inline const SDeclaration Declarations[] = {MatrixParameter("src"), MatrixParameter("mtx"),
                                                       MatrixResult("dst_transform")};
    int Run(CRunArguments& in, CRunResults& out);
};
