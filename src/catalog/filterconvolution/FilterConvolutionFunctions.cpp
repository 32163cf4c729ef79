/*
 * Registers the filter and convolution functions, whose classes come from the border and
 * threshold, linear filter, morphology and kernel, and smoothing headers, with the catalogue
 * registrar.
 */
#include "catalog/filterconvolution/FilterConvolutionFunctions.h"

#include "catalog/filterconvolution/BorderThresholdFunctions.h"
#include "catalog/filterconvolution/LinearFilterFunctions.h"
#include "catalog/filterconvolution/MorphologyKernelFunctions.h"
#include "catalog/filterconvolution/SmoothingFunctions.h"

void CFilterConvolutionFunctions::RegisterFunctions(CCatalogueRegistrar& registrar)
{
    // Eighteen Add calls, one per function class; thresholds and borders come first, then
    // smoothing, derivatives, morphology and kernels.
    registrar.Add<CFilterConvolutionCopyMakeBorder>();
    registrar.Add<CFilterConvolutionThreshold>();
    registrar.Add<CFilterConvolutionAdaptiveThreshold>();
    registrar.Add<CFilterConvolutionBlur>();
    registrar.Add<CFilterConvolutionBoxFilter>();
    registrar.Add<CFilterConvolutionMedianBlur>();
    registrar.Add<CFilterConvolutionGaussianBlur>();
    registrar.Add<CFilterConvolutionBilateralFilter>();
    registrar.Add<CFilterConvolutionSobel>();
    registrar.Add<CFilterConvolutionLaplacian>();
    registrar.Add<CFilterConvolutionErode>();
    registrar.Add<CFilterConvolutionDilate>();
    registrar.Add<CFilterConvolutionMorphologyEx>();
    registrar.Add<CFilterConvolutionGetStructuringElement>();
    registrar.Add<CFilterConvolutionFilter2D>();
    registrar.Add<CFilterConvolutionSepFilter2D>();
    registrar.Add<CFilterConvolutionGetDerivKernels>();
    registrar.Add<CFilterConvolutionGetGaussianKernel>();
}
