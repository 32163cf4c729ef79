#pragma once
// What the statistical-model function tests share: the group loaded once,
// classifier items holding models made with the workbench's defaults, and
// data sets made here with known classes, one in the layout of the UCI
// letter-recognition file (a capital letter, then 16 integer features 0..15).

#include "catalog/CatalogueTestKit.h"
#include "catalog/statmodelml/StatModelMachineLearningFunctions.h"
#include "models/ClassifierItems.h"

#include <opencv2/ml.hpp>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

// A classifier item of the sub-kind holding `model` (a new model of the
// sub-kind when none is given), owned by `items`.
inline INewData* ClassifierItem(CTestItems& items, int subKind, cv::Ptr<cv::ml::StatModel> model = {},
                                const QString& name = QStringLiteral("model"))
{
    INewData* item = items.Own(std::unique_ptr<INewData>(MakeClassifierItem(subKind)));
    item->SetName(name);
    SetStatModelOfNewData(item, model ? model : CreateClassifierModel(subKind));
    return item;
}

class StatModelTest : public TCatalogueTest<CStatModelMachineLearningFunctions>
{
public:
    // The workbench runs the library on one thread; so do the direct calls here.
    void SetUp() override { cv::setNumThreads(1); }

    // A classifier item owned by the test.
    INewData* Classifier(int subKind, cv::Ptr<cv::ml::StatModel> model = {},
                         const QString& name = QStringLiteral("model"))
    {
        return ClassifierItem(items, subKind, std::move(model), name);
    }
    static cv::Ptr<cv::ml::StatModel> ModelOf(const INewData* item) { return GetStatModelOfNewData(item); }

    CTestItems items;
};

// Samples in rows (CV_32F) and their responses.
struct SDataSet
{
    cv::Mat samples;
    cv::Mat responses;
};

// `perLetter` samples of each of the first `letters` capitals: 16 integer
// features near the letter's own centre, the letter's code as a CV_32S response.
inline SDataSet LetterData(int letters, int perLetter, int seed = 5)
{
    cv::RNG rng(static_cast<uint64>(seed));
    cv::Mat centres(letters, 16, CV_32F);
    rng.fill(centres, cv::RNG::UNIFORM, 2, 14);
    SDataSet data{cv::Mat(letters * perLetter, 16, CV_32F), cv::Mat(letters * perLetter, 1, CV_32S)};
    for (int i = 0; i < data.samples.rows; ++i) {
        const int letter = i % letters;
        data.responses.at<int>(i) = 'A' + letter;
        for (int j = 0; j < 16; ++j) {
            const double value = std::round(centres.at<float>(letter, j) + rng.gaussian(1.5));
            data.samples.at<float>(i, j) = static_cast<float>(std::clamp(value, 0.0, 15.0));
        }
    }
    return data;
}

// Three round clusters in the plane, 30 points each; responses are the cluster.
inline SDataSet ClusterData(int seed = 3)
{
    cv::RNG rng(static_cast<uint64>(seed));
    const float centres[3][2] = {{0, 0}, {8, 1}, {3, 7}};
    SDataSet data{cv::Mat(90, 2, CV_32F), cv::Mat(90, 1, CV_32S)};
    for (int i = 0; i < 90; ++i) {
        const int cluster = i % 3;
        data.samples.at<float>(i, 0) = centres[cluster][0] + static_cast<float>(rng.gaussian(1.0));
        data.samples.at<float>(i, 1) = centres[cluster][1] + static_cast<float>(rng.gaussian(1.0));
        data.responses.at<int>(i) = cluster;
    }
    return data;
}
