/*
 * Declares the discrete cosine transform, the discrete Fourier transform and the spectrum product,
 * with flag sets drawn from the shared MatrixOperationOptions tables. Each Run reads arguments in
 * the order listed in Declarations.
 */
#pragma once
// Discrete cosine and Fourier transforms, and products of spectra.

#include "calls/CatalogueFunction.h"
#include "catalog/matrixoperation/MatrixOperationOptions.h"

class CMatrixDCT final : public TCatalogueFunction<CMatrixDCT>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"dct";
    static constexpr const char16_t* Description =
        u"The function chooses the mode of operation by looking at the flags and size of the input array:\n"
        u"If (flags & DCT_INVERSE) == 0, it performs a forward 1D or 2D transform; otherwise an inverse one.\n"
        u"If (flags & DCT_ROWS) != 0, it performs a 1D transform of each row.\n"
        u"If the array is a single column or a single row, it performs a 1D transform.\n"
        u"If none of the above holds, it performs a 2D transform.\n"
        u"Tips:The function idct is not supported, as its function is implement by the flag DCT_INVERSE";
    // flags defaults to 0, a forward transform chosen as 1D or 2D by the shape of src; the inverse
    // comes from DCT_INVERSE, not from a separate function.
    static inline const SDeclaration Declarations[] = {
        MatrixParameter("src"), Flags("flags", MatrixOperationOptions::DctFlagRows, 0), MatrixResult("dst_dct")};
    int Run(CRunArguments& in, CRunResults& out);
};

class CMatrixDFT final : public TCatalogueFunction<CMatrixDFT>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"dft";
    static constexpr const char16_t* Description =
        u"The function cv::dft performs forwarding the Fourier transform of a 1D vector of N elements or "
        u"forwarding the 2D Fourier transform of a M x N matrix or reversing transform respectively.\n"
        u"A forward transform of a real array gives, unless DFT_COMPLEX_OUTPUT is set, a packed CCS array of the "
        u"input's size.\n"
        u"DFT_ROWS transforms each row; a single row or column gets a 1D transform, any other array a 2D one.\n"
        u"The reverse function idft is not supportted as its function is implemented by the flag DFT_INVERSE.";
    // With flags 0, a real M x N src gives a packed CCS result of the same size. nonzerorows is
    // read after the flags and defaults to 0, which processes every row.
    static inline const SDeclaration Declarations[] = {
        MatrixParameter("src"), Flags("flags", MatrixOperationOptions::DftFlagRows, 0), IntNumber("nonzerorows", "0"),
        MatrixResult("dst_dft")};
    int Run(CRunArguments& in, CRunResults& out);
};

class CMatrixMulSpectrums final : public TCatalogueFunction<CMatrixMulSpectrums>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"mulspectrums";
    static constexpr const char16_t* Description =
        u"The function cv::mulSpectrums performs the per-element multiplication of the two CCS-packed or complex "
        u"matrices that are results of a real or complex Fourier transform."
        u"\nTogether with dft and its inverse it calculates the convolution of two arrays quickly; with be_conj "
        u"ticked (b conjugated) it calculates their correlation."
        u"\nCCS-packed matrices are multiplied as the complex matrices they pack.";
    // a and b are expected to be spectra of equal size and type, as dft produces. be_conj is read
    // as an integer, and any nonzero value conjugates b, turning the product into a correlation.
    static inline const SDeclaration Declarations[] = {MatrixParameter("a"), MatrixParameter("b"),
        Flags("flags", MatrixOperationOptions::MulSpectrumsFlagRows, 0), CheckBox("be_conj"),
        MatrixResult("dst_mulspectrums")};
    int Run(CRunArguments& in, CRunResults& out);
};
