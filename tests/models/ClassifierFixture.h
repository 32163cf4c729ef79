#pragma once
// Shared by the statistical-model tests: the registry as the application
// fills it, a temporary program folder with its "data" folder, the fake
// workspace, recorded message boxes and running-information records, and
// models trained on a small set of two classes.

#include "ItemText.h"
#include "data/NewDataRegistry.h"
#include "models/ClassifierCreators.h"
#include "models/ClassifierItems.h"
#include "models/ClassifierStore.h"
#include "models/ModelFamilies.h"
#include "platform/RunningInfo.h"
#include "support/FakeConfigManage.h"
#include "support/FakeWorkspaceHost.h"
#include "support/RecordingDialogService.h"
#include "support/RunningInfoRecorder.h"
#include "support/TempProgramFolder.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <opencv2/ml.hpp>

class ClassifierFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ReleaseDataTypes();
        RegisterDataTypes(GetModelFamilyRegistrations());
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(QDir().mkpath(folder.filePath(QStringLiteral("data"))));
        dataFolder = folder.filePath(QStringLiteral("data")) + u'/';
        storeFolder = folder.filePath(QStringLiteral("ClassifierStore")) + u'/';
    }
    void TearDown() override { ReleaseDataTypes(); }

    static INewDataCreateClassifier* Creator(int subKind)
    {
        CNewDataTypeNode* node = FindNewDataType(NewDataKindStatModel, subKind);
        return node ? dynamic_cast<INewDataCreateClassifier*>(node->GetCreator()) : nullptr;
    }
    static INewDataHelper* Helper()
    {
        CNewDataTypeNode* node = FindNewDataType(NewDataKindStatModel, 1);
        return node ? node->GetCreator()->GetNewDataHelper() : nullptr;
    }

    // A new item of the sub-kind with a new model, named, in the workspace.
    INewData* AddItem(int subKind, const QString& name, bool dirty = true)
    {
        INewData* item = MakeClassifierItem(subKind);
        item->SetName(name);
        SetStatModelOfNewData(item, CreateClassifierModel(subKind));
        item->SetDirtyFlag(dirty ? 1 : 0);
        return workspace.AddItem(item);
    }

    int Save() { return workspace.SaveFamily(NewDataKindStatModel, dataFolder); }
    // A new start: a new registry and workspace load the family.
    void Restart(FakeWorkspaceHost& loaded)
    {
        ReleaseDataTypes();
        RegisterDataTypes(GetModelFamilyRegistrations());
        dialogs.clear();
        info.records.clear();
        EXPECT_EQ(loaded.LoadFamily(NewDataKindStatModel, dataFolder), 0);
    }
    QStringList StoreFiles() const { return QDir(storeFolder).entryList(QDir::Files, QDir::Name); }

    TempProgramFolder folder;
    QString dataFolder;
    QString storeFolder;
    RecordingDialogService dialogs;
    RunningInfoRecorder info;
    FakeWorkspaceHost workspace;
};

// Twenty samples of two well-apart classes in two variables.
inline void TwoClasses(cv::Mat& samples, cv::Mat& labels)
{
    samples.create(20, 2, CV_32F);
    labels.create(20, 1, CV_32S);
    for (int i = 0; i < 20; ++i) {
        const int label = i % 2;
        samples.at<float>(i, 0) = static_cast<float>(label * 10 + (i % 5) * 0.3);
        samples.at<float>(i, 1) = static_cast<float>(label * 10 + (i % 3) * 0.4);
        labels.at<int>(i) = label;
    }
}

// Trains the model on the two classes (a network without layers gets 2-3-1 first).
inline bool TrainClassifier(cv::ml::StatModel& model)
{
    cv::Mat samples;
    cv::Mat labels;
    TwoClasses(samples, labels);
    if (auto* network = dynamic_cast<cv::ml::ANN_MLP*>(&model)) {
        if (network->getLayerSizes().empty()) {
            // Layers clear the output range; the activation function sets it again.
            const int activation = GetAnnActivationFunction(*network);
            const cv::Mat sizes = (cv::Mat_<int>(1, 3) << 2, 3, 1);
            network->setLayerSizes(sizes);
            network->setActivationFunction(activation);
        }
        network->setTermCriteria(cv::TermCriteria(cv::TermCriteria::COUNT, 20, 0));
        cv::Mat responses;
        labels.convertTo(responses, CV_32F);
        return network->train(samples, cv::ml::ROW_SAMPLE, responses) && network->isTrained();
    }
    if (auto* trees = dynamic_cast<cv::ml::DTrees*>(&model))
        trees->setMinSampleCount(2);
    if (auto* mixture = dynamic_cast<cv::ml::EM*>(&model))
        mixture->setClustersNumber(2);
    return model.train(samples, cv::ml::ROW_SAMPLE, labels) && model.isTrained();
}

