#pragma once
// Detector files and pictures made inside the tests: a cascade whose response
// is known, DPM models (sound or with one part spoiled), pictures they and the
// stock cascades find objects in, and the paths of the stock cascades that
// Debian's opencv-data installs.

#include "support/QtPrinters.h"

#include <QString>
#include <opencv2/core.hpp>

// "/usr/share/opencv4/<relative>", e.g. "haarcascades/haarcascade_frontalface_default.xml".
QString StockCascadePath(const char* relative);
// The stock frontal-face Haar cascade.
QString StockFaceCascadePath();

// A one-stage, one-stump 8 x 8 cascade that fires on windows whose centre is
// brighter than their surround; `featureType` "HAAR", or "HOG" for a cascade
// OpenCV 4 refuses. True when written.
bool WriteSquareCascade(const QString& path, const char* featureType = "HAAR");
// 300 x 200 8-bit gray: a dark ground with two bright squares (40 and 60
// pixels) that the square cascade finds.
cv::Mat BrightSquaresImage();
// 640 x 480 BGR: two drawn faces (about 180 and 120 pixels tall) that the
// stock frontal-face cascades find.
cv::Mat DrawnFacesImage();

// A DPM model of the library's layout. The defaults make a sound model; each
// field may spoil one part of it for the model checks.
struct STestDpmModel
{
    int components = 1;
    int partsPerComponent = 1;
    int rootCells = 1;
    int partCells = 2;
    int pcaDim = 5;
    int interval = 5;
    int binSize = 8;
    int padding = 2;
    int features = 32;
    double scoreThreshold = -10.0;
    double filterValue = 0.01;
    int filterDepth = CV_64F;
    // -1: as many as the model needs.
    int biasCount = -1;
    int rootPcaFilterCount = -1;
    int pruningLength = -1;    // per component: 4 * parts + 4
    int partOrderLength = -1;  // per component: 2 * parts + 2
    int partOrderValue = 0;
    int anchorLength = 3;
    int deformationLength = 4;
    int locationWeightLength = 3;
    int coefficientColumns = -1;  // pcaDim
};
bool WriteTestDpmModel(const QString& path, const STestDpmModel& model = {});
