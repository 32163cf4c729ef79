#pragma once
// The structure OpenCV's DPM detector trusts in a model file. The library
// reads a model's vectors and filters by the counts the file declares and
// indexes them without checks: a file with a missing bias, too few pruning
// thresholds or part orders, a part order out of range, or filters of another
// element type reads past its arrays (found under valgrind), and a huge pyramid
// interval or padding runs for ever. These checks refuse such files first.

#include <string>

// Limits a model may not pass: far above the models the DPM training writes
// (interval 10, paddings and filters of a few cells, a handful of components).
struct SDpmModelLimits
{
    int maxBinSize = 64;
    int maxInterval = 100;
    int maxPadding = 64;       // cells
    int maxFilterCells = 64;   // either side of a filter
    int maxComponents = 64;
    int maxPartsPerComponent = 64;
};

// The number of HOG features a cell has in the library's feature pyramid.
inline constexpr int DpmFeatureCount = 32;

// True when the file is an OpenCV XML DPM model the library can use safely:
// every scalar present and in range, every vector and filter list as long as
// the counts say, every filter a 2-D CV_64F matrix whose width fits the feature
// and PCA dimensions, every part order naming a part of its component.
// Otherwise false with the reason, naming the file. The file is read through
// the guarded parser (VetFileStorageFile's checks included).
bool VetDpmModelFile(const std::string& path, std::string& error, const SDpmModelLimits& limits = {});
