#include "controls/ImageDrawing.h"

#include "controls/OverlayShapes.h"
#include "controls/ShapeGeometry.h"
#include "platform/RunningInfo.h"

#include <QImage>
#include <QPainter>
#include <QtEndian>

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

const QString DrawSource = QStringLiteral("CPixmorantView::DrawImageInRect");
const QString NotContinuousText = QStringLiteral("Try to draw not continued matrix image.");

// Where an image of the given size starts on one axis of the target.
int AlignedStart(int targetSize, int imageSize, int alignment, int startFlag, int endFlag)
{
    if (alignment & startFlag)
        return 0;
    if (alignment & endFlag)
        return targetSize - imageSize;
    return (targetSize - imageSize) / 2;
}

float Ratio(int imageSize, int targetSize)
{
    return targetSize > 0 ? static_cast<float>(imageSize) / static_cast<float>(targetSize)
                          : std::numeric_limits<float>::infinity();
}

// The drawn rectangle and the scales for the image in a target of W x H.
QRect FitImage(int columns, int rows, int width, int height, int fitMode, int alignment, float& scaleX, float& scaleY)
{
    if (fitMode == IMAGE_FIT_ORIGINAL) {
        scaleX = scaleY = 1.0f;
        return {0, 0, columns, rows};
    }
    if (fitMode == IMAGE_FIT_KEEP_ASPECT || fitMode == IMAGE_FIT_KEEP_ASPECT_NO_ENLARGE) {
        const float fx = Ratio(columns, width);
        const float fy = Ratio(rows, height);
        if (fitMode == IMAGE_FIT_KEEP_ASPECT_NO_ENLARGE && fx < 1.0f && fy < 1.0f) {
            scaleX = scaleY = 1.0f;
            return {AlignedStart(width, columns, alignment, IMAGE_ALIGN_LEFT, IMAGE_ALIGN_RIGHT),
                    AlignedStart(height, rows, alignment, IMAGE_ALIGN_TOP, IMAGE_ALIGN_BOTTOM), columns, rows};
        }
        if (fx > fy) {
            scaleX = scaleY = fx;
            const int h = TruncateToInt(static_cast<float>(rows) / fx);
            return {0, AlignedStart(height, h, alignment, IMAGE_ALIGN_TOP, IMAGE_ALIGN_BOTTOM), width, h};
        }
        scaleX = scaleY = fy;
        const int w = TruncateToInt(static_cast<float>(columns) / fy);
        return {AlignedStart(width, w, alignment, IMAGE_ALIGN_LEFT, IMAGE_ALIGN_RIGHT), 0, w, height};
    }
    scaleX = Ratio(columns, width);
    scaleY = Ratio(rows, height);
    return {0, 0, width, height};
}

// The matrix's pixels as an image, without copying them: each row is read at
// its own address, so a region of a larger matrix shows as it is.
QImage WrapMatrix(const cv::Mat& image)
{
    const auto* data = image.ptr<uchar>();
    const auto stride = static_cast<qsizetype>(image.step[0]);
    switch (image.channels()) {
    case 1:
        return QImage(data, image.cols, image.rows, stride, QImage::Format_Grayscale8);
    case 3:
        return QImage(data, image.cols, image.rows, stride, QImage::Format_BGR888);
    default:
        // Blue, green, red and an unused byte: a 32-bit word 0xXXRRGGBB read on
        // a little-endian machine, where the fourth byte is not blended.
        if constexpr (Q_BYTE_ORDER == Q_LITTLE_ENDIAN)
            return QImage(data, image.cols, image.rows, stride, QImage::Format_RGB32);
        else
            return QImage(data, image.cols, image.rows, stride, QImage::Format_RGBX8888).rgbSwapped();
    }
}

// The part of the target the painter can still change, in its logical
// coordinates; the whole target when the painter is rotated or scaled.
QRect PaintableArea(const QPainter& painter, const QRect& target)
{
    QRect area = target;
    const QTransform transform = painter.combinedTransform();
    if (transform.type() > QTransform::TxTranslate)
        return area;
    if (const QPaintDevice* device = painter.device())
        area &= QRect(0, 0, device->width(), device->height()).translated(-transform.dx(), -transform.dy());
    if (painter.hasClipping())
        area &= painter.clipBoundingRect().toAlignedRect();
    return area;
}

void DrawPixels(QPainter& painter, const QImage& picture, const QRect& drawn)
{
    painter.save();
    // Nearest neighbour, as the original colour-on-colour stretching.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    if (drawn.size() == picture.size()) {
        // Own size: only what can be seen is painted, not a huge image's whole area.
        const QRect visible = PaintableArea(painter, drawn);
        if (!visible.isEmpty())
            painter.drawImage(visible.topLeft(), picture, visible.translated(-drawn.topLeft()));
    } else {
        // Scaled: the painter samples one source pixel per target pixel.
        painter.drawImage(QRectF(drawn), picture, QRectF(picture.rect()));
    }
    painter.restore();
}

} // namespace

QRect FitImageRect(int columns, int rows, const QSize& target, int fitMode, int alignment)
{
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    return FitImage(columns, rows, std::max(0, target.width()), std::max(0, target.height()), fitMode, alignment,
                    scaleX, scaleY);
}

QRect DrawImageInRect(QPainter& painter, cv::Mat image, const QRect& target, int fitMode, int alignment,
                      const std::vector<IShape*>* shapes, int selectedShape, float* scaleX, float* scaleY)
{
    QRect drawn(0, 0, 0, 0);
    float sx = 1.0f;
    float sy = 1.0f;
    const int channels = image.channels();
    // Only 8-bit pictures of 1, 3 or 4 channels have a picture format; two
    // channels would be read as 5-5-5 colour, more than four have none.
    const bool drawable = !image.empty() && image.dims == 2 && image.depth() == CV_8U
                          && (channels == 1 || channels == 3 || channels == 4);
    if (drawable) {
        // A grey matrix is shown through a grey picture, which is not a copy
        // of the matrix; only a colour one read from its own rows is noted.
        if (channels != 1 && !image.isContinuous())
            SendRunningInfo(RUNNING_INFO_NORMAL, DrawSource, NotContinuousText);
        // A 32-bit picture reads whole words: a matrix placed off word
        // boundaries (made over foreign memory) is copied into aligned memory.
        if (channels == 4
            && (reinterpret_cast<std::uintptr_t>(image.data) % 4 != 0 || image.step[0] % 4 != 0))
            image = image.clone();
        drawn = FitImage(image.cols, image.rows, std::max(0, target.width()), std::max(0, target.height()),
                         fitMode, alignment, sx, sy);
        if (!drawn.isEmpty())
            DrawPixels(painter, WrapMatrix(image), drawn);
        if (shapes) {
            const QPoint origin = drawn.topLeft();
            const int count = static_cast<int>(shapes->size());
            for (int i = 0; i < count; ++i) {
                if (i != selectedShape && (*shapes)[static_cast<size_t>(i)])
                    (*shapes)[static_cast<size_t>(i)]->Draw(painter, origin, sx, sy, false);
            }
            if (selectedShape >= 0 && selectedShape < count && (*shapes)[static_cast<size_t>(selectedShape)])
                (*shapes)[static_cast<size_t>(selectedShape)]->Draw(painter, origin, sx, sy, true);
        }
    }
    if (scaleX)
        *scaleX = sx;
    if (scaleY)
        *scaleY = sy;
    return drawn;
}
