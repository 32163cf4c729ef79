/*
 * Builds the detector inputs the tests use, on disk and in memory: stock cascade paths under a
 * fixed install folder, a tiny hand-written cascade, gray and colour pictures with bright squares
 * or drawn faces, and DPM model files written through cv::FileStorage. Each writer returns false
 * when its file cannot be opened. The pictures are returned by value and share nothing.
 * STestDpmModel fields steer WriteTestDpmModel, where a negative count takes the size the other
 * fields imply.
 */
#include "support/DetectorTestFiles.h"

#include <QFile>

#include <opencv2/imgproc.hpp>

#include <string>
#include <vector>

QString StockCascadePath(const char* relative)
{
    // The path is only joined, not checked, so a test that needs the file must see for itself that
    // it exists.
    return QStringLiteral("/usr/share/opencv4/") + QLatin1String(relative);
}

QString StockFaceCascadePath()
{
    return StockCascadePath("haarcascades/haarcascade_frontalface_default.xml");
}

// featureType is pasted into the XML as it stands, so it must be plain text; the rest of the
// cascade is fixed.
bool WriteSquareCascade(const QString& path, const char* featureType)
{
    // The stump's feature: four times the centre 4 x 4 minus the whole window.
    const QByteArray text = QByteArray(R"(<?xml version="1.0"?>
<opencv_storage>
<cascade>
  <stageType>BOOST</stageType>
  <featureType>)") + featureType + R"(</featureType>
  <height>8</height>
  <width>8</width>
  <stageParams><maxWeakCount>1</maxWeakCount></stageParams>
  <featureParams><maxCatCount>0</maxCatCount></featureParams>
  <stageNum>1</stageNum>
  <stages>
    <_>
      <maxWeakCount>1</maxWeakCount>
      <stageThreshold>0.5</stageThreshold>
      <weakClassifiers>
        <_>
          <internalNodes>0 -1 0 0.1</internalNodes>
          <leafValues>-1. 1.</leafValues></_></weakClassifiers></_>
  </stages>
  <features>
    <_>
      <rects>
        <_>0 0 8 8 -1.</_>
        <_>2 2 4 4 4.</_></rects></_>
  </features>
</cascade>
</opencv_storage>
)";
    QFile file(path);
    // True only when the file opened and the whole text was written; a short write gives false.
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

cv::Mat BrightSquaresImage()
{
    // cv::Mat takes rows first, so this is 200 rows by 300 columns of gray 20, and the squares at
    // 230 stand 210 levels brighter.
    cv::Mat image(200, 300, CV_8UC1, cv::Scalar(20));
    cv::rectangle(image, cv::Rect(50, 60, 40, 40), cv::Scalar(230), cv::FILLED);
    cv::rectangle(image, cv::Rect(180, 100, 60, 60), cv::Scalar(230), cv::FILLED);
    return image;
}

namespace {
// A light oval with dark brows, eyes and mouth: the pattern the frontal-face
// cascades look for.
void DrawFace(cv::Mat& image, cv::Point centre, int size)
{
    // at turns offsets given as fractions of size into pixels from the centre, and extent does the
    // same for half-axes: with size 90 the oval reaches 72 pixels to each side and 90 above and
    // below, so it is 180 tall.
    const auto at = [&](double dx, double dy) {
        return centre + cv::Point(cvRound(dx * size), cvRound(dy * size));
    };
    const auto extent = [&](double w, double h) { return cv::Size(cvRound(w * size), cvRound(h * size)); };
    cv::ellipse(image, centre, extent(0.8, 1.0), 0, 0, 360, cv::Scalar(200, 200, 200), cv::FILLED, cv::LINE_AA);
    for (const double side : {-1.0, 1.0}) {
        cv::ellipse(image, at(0.35 * side, -0.38), extent(0.22, 0.05), 0, 0, 360, cv::Scalar(60, 60, 60), cv::FILLED,
                    cv::LINE_AA);
        cv::ellipse(image, at(0.35 * side, -0.2), extent(0.16, 0.08), 0, 0, 360, cv::Scalar(40, 40, 40), cv::FILLED,
                    cv::LINE_AA);
    }
    cv::ellipse(image, at(0, 0.1), extent(0.08, 0.2), 0, 0, 360, cv::Scalar(170, 170, 170), cv::FILLED, cv::LINE_AA);
    cv::ellipse(image, at(0, 0.5), extent(0.3, 0.08), 0, 0, 360, cv::Scalar(80, 80, 80), cv::FILLED, cv::LINE_AA);
}
}  // namespace

cv::Mat DrawnFacesImage()
{
    cv::Mat image(480, 640, CV_8UC3, cv::Scalar(90, 110, 100));
    DrawFace(image, cv::Point(180, 220), 90);
    DrawFace(image, cv::Point(460, 240), 60);
    return image;
}

bool WriteTestDpmModel(const QString& path, const STestDpmModel& m)
{
    // A negative field takes the fallback: with the defaults, biasCount -1 gives one bias per
    // component and pruningLength -1 gives 4 * 1 + 4 = 8 values per component.
    const auto orDefault = [](int value, int fallback) { return value < 0 ? fallback : value; };
    const int parts = m.partsPerComponent;
    cv::FileStorage storage(path.toStdString(), cv::FileStorage::WRITE | cv::FileStorage::FORMAT_XML);
    if (!storage.isOpened())
        return false;
    storage << "SBin" << m.binSize << "Interval" << m.interval << "MaxSizeX" << m.padding << "MaxSizeY" << m.padding
            << "NumComponents" << m.components << "NumFeatures" << m.features << "PCADim" << m.pcaDim
            << "ScoreThreshold" << m.scoreThreshold;
    // 32 rows by the coefficient columns, so the defaults give a 32 x 5 identity.
    cv::Mat coefficients = cv::Mat::eye(32, orDefault(m.coefficientColumns, m.pcaDim), CV_64F);
    storage << "PCAcoeff" << coefficients;
    storage << "Bias" << std::vector<double>(static_cast<size_t>(orDefault(m.biasCount, m.components)), 0.5);
    const auto filters = [&](const char* name, int count, int cells, int perCell) {
        storage << name << "[";
        for (int i = 0; i < count; ++i) {
            // Each filter has cells rows and cells * perCell columns of filterDepth, filled with
            // filterValue times its one-based index. The default root filter is 1 x 32 of 0.01,
            // and the default part filter is 2 x 64 of 0.01.
            cv::Mat filter(cells, cells * perCell, m.filterDepth);
            filter.setTo(cv::Scalar(m.filterValue * (i + 1)));
            storage << filter;
        }
        storage << "]";
    };
    filters("RootFilters", m.components, m.rootCells, m.features);
    filters("RootPCAFilters", orDefault(m.rootPcaFilterCount, m.components), m.rootCells, m.pcaDim);
    filters("PartFilters", m.components * parts, m.partCells, m.features);
    filters("PartPCAFilters", m.components * parts, m.partCells, m.pcaDim);
    const auto lists = [&](const char* name, int count, const std::vector<double>& values) {
        storage << name << "[";
        for (int i = 0; i < count; ++i)
            storage << values;
        storage << "]";
    };
    lists("PrunThreshold", m.components,
          std::vector<double>(static_cast<size_t>(orDefault(m.pruningLength, 4 * parts + 4)), -100.0));
    lists("Anchor", m.components * parts, std::vector<double>(static_cast<size_t>(m.anchorLength), 1.0));
    std::vector<double> deformation{0.1, 0.0, 0.1, 0.0};
    // resize keeps the first deformationLength values or pads with zeros: length 2 gives {0.1,
    // 0.0}, and length 6 adds two zeros.
    deformation.resize(static_cast<size_t>(m.deformationLength), 0.0);
    lists("Deformation", m.components * parts, deformation);
    storage << "NumParts" << std::vector<int>(static_cast<size_t>(m.components), parts);
    storage << "PartOrder" << "[";
    for (int c = 0; c < m.components; ++c) {
        std::vector<int> order(static_cast<size_t>(orDefault(m.partOrderLength, 2 * parts + 2)));
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = m.partOrderValue > 0 ? m.partOrderValue : static_cast<int>(i % static_cast<size_t>(parts + 1));
        storage << order;
    }
    storage << "]";
    lists("LocationWeight", m.components, std::vector<double>(static_cast<size_t>(m.locationWeightLength), 0.0));
    // release writes the closing tags and closes the file.
    storage.release();
    return true;
}
