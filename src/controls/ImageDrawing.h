#pragma once
// The one routine that draws a matrix as a picture, with its overlay shapes:
// used by the image views, the image chip and the video chip.

#include <QRect>
#include <QSize>

#include <opencv2/core.hpp>

#include <vector>

class IShape;
class QPainter;

// How an image fills its target: any value other than 2, 3 and 4 draws as 1.
enum EImageFitMode : int {
    IMAGE_FIT_STRETCH = 1,                // each axis scaled on its own
    IMAGE_FIT_KEEP_ASPECT = 2,            // one factor, touching the target on one axis
    IMAGE_FIT_ORIGINAL = 3,               // own size at the painter's origin
    IMAGE_FIT_KEEP_ASPECT_NO_ENLARGE = 4, // as 2, but an image smaller on both axes keeps its size
};

// Alignment bits. Neither left nor right centres horizontally, neither top nor
// bottom vertically; left wins over right and top over bottom.
inline constexpr int IMAGE_ALIGN_LEFT = 1;
inline constexpr int IMAGE_ALIGN_RIGHT = 2;
inline constexpr int IMAGE_ALIGN_TOP = 4;
inline constexpr int IMAGE_ALIGN_BOTTOM = 8;

// Draws an 8-bit matrix of 1, 3 or 4 channels (blue-green-red order, the
// fourth byte ignored) fitted into a target of target.width() x
// target.height() placed at the painter's origin (the target's own left and
// top are not used), then the shapes: all but the selected one plain in list
// order, the selected one (when its index lies in the list) highlighted last.
// Answers the rectangle the image was drawn in and writes the scales (image
// pixels per target pixel) through the non-null pointers. Other depths, 2 or
// more than 4 channels and empty matrices draw nothing: empty rectangle,
// scales 1. The matrix is neither copied nor changed; only what the painter's
// clip lets through is painted.
QRect DrawImageInRect(QPainter& painter, cv::Mat image, const QRect& target, int fitMode, int alignment,
                      const std::vector<IShape*>* shapes, int selectedShape, float* scaleX, float* scaleY);
// The rectangle DrawImageInRect draws an image of columns x rows in, for a
// target of that size, without drawing.
QRect FitImageRect(int columns, int rows, const QSize& target, int fitMode, int alignment);
