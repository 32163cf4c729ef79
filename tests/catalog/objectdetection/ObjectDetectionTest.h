#pragma once
// The object-detection group under test, with detector items loaded from the
// stock cascades and from files the tests write.

#include "catalog/CatalogueTestKit.h"
#include "catalog/objectdetection/ObjectDetectionFunctions.h"
#include "models/ObjectDetectorItems.h"
#include "support/DetectorTestFiles.h"

#include <QDir>
#include <QFileInfo>

class ObjectDetectionTest : public TCatalogueTest<CObjectDetectionFunctions>
{
protected:
    void SetUp() override
    {
        // As in the workbench: the library computes on one thread, so that
        // its detections come in one order.
        cv::setNumThreads(1);
        ASSERT_TRUE(folder.isValid());
        squareCascade = folder.filePath(QStringLiteral("square.xml"));
        ASSERT_TRUE(WriteSquareCascade(squareCascade));
        dpmModel = folder.filePath(QStringLiteral("person.xml"));
        ASSERT_TRUE(WriteTestDpmModel(dpmModel));
        ASSERT_TRUE(QFileInfo(StockFaceCascadePath()).isFile())
            << "the stock cascades are missing: install opencv-data (scripts/setup.sh)";
    }

    // A cascade item holding the file's cascade (none for an empty path).
    CNewDataObjectDetectorCascade* Cascade(const QString& file, const QString& name = QStringLiteral("detector"))
    {
        auto item = std::make_unique<CNewDataObjectDetectorCascade>();
        item->SetName(name);
        QString error;
        if (!file.isEmpty())
            EXPECT_TRUE(LoadCascadeFile(file, *item->GetValue(), error)) << error.toStdString();
        return static_cast<CNewDataObjectDetectorCascade*>(items.Own(std::move(item)));
    }
    // A DPM item made from the model files (none for an empty text).
    CNewDataObjectDetectorDPM* Dpm(const QString& models)
    {
        auto item = std::make_unique<CNewDataObjectDetectorDPM>();
        item->SetName(QStringLiteral("dpm"));
        if (!models.isEmpty()) {
            cv::Ptr<cv::dpm::DPMDetector> detector;
            QString error;
            EXPECT_TRUE(CreateDpmDetector(models, QString(), detector, error)) << error.toStdString();
            item->SetValue(detector);
            item->SetFileNames(models);
        }
        return static_cast<CNewDataObjectDetectorDPM*>(items.Own(std::move(item)));
    }

    // The library's detections with the same cascade file and values.
    static cv::CascadeClassifier Library(const QString& file)
    {
        cv::CascadeClassifier classifier;
        EXPECT_TRUE(classifier.load(file.toStdString()));
        return classifier;
    }
    static cv::Mat RectRows(const std::vector<cv::Rect>& rects)
    {
        cv::Mat rows(static_cast<int>(rects.size()), 4, CV_32S);
        for (int i = 0; i < rows.rows; ++i) {
            const cv::Rect& r = rects[static_cast<size_t>(i)];
            rows.at<int>(i, 0) = r.x;
            rows.at<int>(i, 1) = r.y;
            rows.at<int>(i, 2) = r.width;
            rows.at<int>(i, 3) = r.height;
        }
        return rows;
    }
    template <class T>
    static cv::Mat Column(const std::vector<T>& values)
    {
        cv::Mat column(static_cast<int>(values.size()), 1, cv::traits::Type<T>::value);
        for (int i = 0; i < column.rows; ++i)
            column.at<T>(i, 0) = values[static_cast<size_t>(i)];
        return column;
    }

    // The program folder of the test: CascadeLoad copies into its store.
    TempProgramFolder folder;
    QString squareCascade;
    QString dpmModel;
    CTestItems items;
};
