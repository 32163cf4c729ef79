#include "catalog/objectdetection/CascadeDetectionFunctions.h"

#include "data/MatrixConversions.h"
#include "data/NewDataRegistry.h"
#include "models/ObjectDetectorItems.h"

#include <climits>
#include <cmath>

namespace {

using CascadeItem = COpenCVData<cv::Ptr<cv::CascadeClassifier>, NewDataKindObjectDetector, ObjectDetectorSubKindCascade>;

// Most image sizes a detection searches: a scale factor nearer to 1 would
// take hours and, very near, never end.
constexpr double MaxSearchedScales = 10000;

// What the three detections read before their own values.
struct SCascadeDetection
{
    INewData* item = nullptr;
    cv::Ptr<cv::CascadeClassifier> classifier;
    cv::Mat image;
    double scaleFactor = 0.0;
    int minNeighbors = 0;
    cv::Size minSize;
    cv::Size maxSize;
};

QString SizeText(const cv::Size& size)
{
    return QStringLiteral("%1 x %2").arg(size.width).arg(size.height);
}

// Reads the shared values (their rows hold the scale factor above 1 and the
// sizes to no negative side). Empty, or the text of what the library would
// refuse unclearly (an empty cascade, an image that is not 8-bit) or never
// finish with (a window size that overflows, too many scales).
QString ReadCascadeDetection(CRunArguments& in, SCascadeDetection& d)
{
    d.item = in.Item();
    d.image = in.FilledMatrix();
    d.scaleFactor = in.Double();
    d.minNeighbors = in.Int();
    d.minSize = in.Size();
    d.maxSize = in.Size();
    if (const auto* cascade = dynamic_cast<const CascadeItem*>(d.item)) {
        std::lock_guard lock(ObjectDetectorValueLock());
        d.classifier = cascade->GetValue();
    }
    if (!d.classifier || d.classifier->empty())
        return QStringLiteral("the detector \"%1\" holds no cascade: load a cascade file into it with CascadeLoad first.")
            .arg(d.item->GetName());
    if (d.image.depth() != CV_8U)
        return QStringLiteral("the image must be 8-bit (CV_8U); it is %1.").arg(GetMatDepthName(d.image.depth()));
    const int channels = d.image.channels();
    if (channels != 1 && channels != 3 && channels != 4)
        return QStringLiteral("the image must have 1, 3 or 4 channels; it has %1.").arg(channels);
    // The library grows its window until it passes the image: one step past
    // the image must still fit an int, or the window wraps and the search never ends.
    const double side = std::max(d.image.cols, d.image.rows);
    if (side * d.scaleFactor >= INT_MAX / 2.0)
        return QStringLiteral("scale_factor %1 is too large for an image of %2: the searched window would overflow.")
            .arg(d.scaleFactor)
            .arg(SizeText(d.image.size()));
    const cv::Size window = d.classifier->getOriginalWindowSize();
    const double scales = std::log(side / std::max(1, std::min(window.width, window.height))) / std::log(d.scaleFactor);
    if (scales > MaxSearchedScales)
        return QStringLiteral("scale_factor %1 is so near to 1 that the image would be searched at %2 sizes; at most "
                              "%3 are searched.")
            .arg(d.scaleFactor)
            .arg(std::ceil(scales), 0, 'f', 0)
            .arg(MaxSearchedScales);
    // A max_size of 0 x 0 means the image.
    if (d.maxSize != cv::Size() && (d.minSize.width > d.maxSize.width || d.minSize.height > d.maxSize.height))
        return QStringLiteral("min_size (%1) is larger than max_size (%2): no object could be found.")
            .arg(SizeText(d.minSize), SizeText(d.maxSize));
    return QString();
}

// Reads the shared values, then runs `detect` (which reads the function's own
// values, if any, detects and appends the results) while no other run uses
// the classifier.
template <class Detect>
int RunCascadeDetection(CRunArguments& in, CRunResults& out, Detect detect)
{
    SCascadeDetection d;
    if (const QString refusal = ReadCascadeDetection(in, d); !refusal.isEmpty())
        return out.Refuse(refusal);
    CObjectDetectorUse use(d.classifier.get());
    if (!use.Acquired())
        return out.Refuse(DetectorInUseText(d.item->GetName()));
    return detect(d);
}

int AppendRects(CRunResults& out, const std::vector<cv::Rect>& objects)
{
    cv::Mat rects;
    RectsToMat(rects, objects, 0);
    return out.Matrix(rects);
}

}  // namespace

int CObjectDetectionCascadeLoad::Run(CRunArguments& in, CRunResults& out)
{
    INewData* item = in.Item();
    const QString path = in.Text();
    auto* cascade = dynamic_cast<CNewDataObjectDetectorCascade*>(item);
    if (!cascade)
        return out.Refuse(QStringLiteral("the detector \"%1\" is not a cascade item.").arg(item->GetName()));
    cv::Ptr<cv::CascadeClassifier> classifier;
    {
        std::lock_guard lock(ObjectDetectorValueLock());
        classifier = cascade->GetValue();
    }
    CObjectDetectorUse use(classifier.get());
    if (!use.Acquired())
        return out.Refuse(DetectorInUseText(item->GetName()));
    // A file that does not load leaves the cascade the item holds.
    cv::CascadeClassifier loaded;
    QString error;
    const bool ok = LoadCascadeFile(path, loaded, error);
    if (ok) {
        std::lock_guard lock(ObjectDetectorValueLock());
        *classifier = loaded;
    }
    out.MarkChanged(item);
    out.Int(ok ? 1 : 0);
    if (!ok)
        return out.Warning(error + QStringLiteral(" The detector keeps what it held."));
    // The next start restores the cascade from its copy in the store.
    if (CopyCascadeFileToStore(cascade, path, &error) < 0)
        return out.Warning(QStringLiteral("The cascade was loaded, but copying it into the store failed, so it will "
                                          "not be restored at the next start: %1")
                               .arg(error));
    return 0;
}

int CObjectDetectionCascadeDetectMultiScale1::Run(CRunArguments& in, CRunResults& out)
{
    return RunCascadeDetection(in, out, [&](const SCascadeDetection& d) {
        std::vector<cv::Rect> objects;
        d.classifier->detectMultiScale(d.image, objects, d.scaleFactor, d.minNeighbors, 0, d.minSize, d.maxSize);
        return AppendRects(out, objects);
    });
}

int CObjectDetectionCascadeDetectMultiScale2::Run(CRunArguments& in, CRunResults& out)
{
    return RunCascadeDetection(in, out, [&](const SCascadeDetection& d) {
        std::vector<cv::Rect> objects;
        std::vector<int> numDetections;
        d.classifier->detectMultiScale(d.image, objects, numDetections, d.scaleFactor, d.minNeighbors, 0, d.minSize,
                                       d.maxSize);
        AppendRects(out, objects);
        cv::Mat numbers;
        ConvertVectorToMat(numbers, numDetections);
        return out.Matrix(numbers);
    });
}

int CObjectDetectionCascadeDetectMultiScale3::Run(CRunArguments& in, CRunResults& out)
{
    return RunCascadeDetection(in, out, [&](const SCascadeDetection& d) {
        const bool outputRejectLevels = in.Int() != 0;
        std::vector<cv::Rect> objects;
        std::vector<int> rejectLevels;
        std::vector<double> levelWeights;
        // Without the levels' output, 4.6 asserts on the empty level lists once
        // an object is found; the overload without them groups the objects the
        // same way.
        if (outputRejectLevels)
            d.classifier->detectMultiScale(d.image, objects, rejectLevels, levelWeights, d.scaleFactor,
                                           d.minNeighbors, 0, d.minSize, d.maxSize, true);
        else
            d.classifier->detectMultiScale(d.image, objects, d.scaleFactor, d.minNeighbors, 0, d.minSize, d.maxSize);
        AppendRects(out, objects);
        cv::Mat levels, weights;
        ConvertVectorToMat(levels, rejectLevels);
        ConvertVectorToMat(weights, levelWeights);
        out.Matrix(levels);
        return out.Matrix(weights);
    });
}
