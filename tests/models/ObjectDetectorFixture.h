#pragma once
// The object-detector tests' ground: the registry as the application fills it,
// a temporary program folder with its data folder, the fake workspace, the
// creators' host, recorded message boxes and log records, and the cascade and
// DPM files the tests load.

#include "ItemText.h"
#include "data/NewDataRegistry.h"
#include "models/DpmModelCheck.h"
#include "models/ModelFamilies.h"
#include "models/ObjectDetectorFamily.h"
#include "models/ObjectDetectorItems.h"
#include "support/DetectorTestFiles.h"
#include "support/FakeConfigManage.h"
#include "support/FakeWorkspaceHost.h"
#include "support/RecordingDialogService.h"
#include "support/RunningInfoRecorder.h"
#include "support/TempProgramFolder.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <memory>

class ObjectDetectorFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ReleaseDataTypes();
        RegisterDataTypes(GetModelFamilyRegistrations());
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(QDir().mkpath(folder.filePath(QStringLiteral("data"))));
        ASSERT_TRUE(QDir().mkpath(folder.filePath(QStringLiteral("files"))));
        dataFolder = folder.filePath(QStringLiteral("data")) + u'/';
        squareCascade = folder.filePath(QStringLiteral("files/square.xml"));
        ASSERT_TRUE(WriteSquareCascade(squareCascade));
        dpmModel = folder.filePath(QStringLiteral("files/person.xml"));
        ASSERT_TRUE(WriteTestDpmModel(dpmModel));
        ASSERT_TRUE(QFileInfo(StockFaceCascadePath()).isFile())
            << "the stock cascades are missing: install opencv-data (scripts/setup.sh)";
    }
    void TearDown() override { ReleaseDataTypes(); }

    static INewDataCreate* Creator(int subKind)
    {
        CNewDataTypeNode* node = FindNewDataType(NewDataKindObjectDetector, subKind);
        return node ? node->GetCreator() : nullptr;
    }
    QString File(const QString& name) const { return folder.filePath(QStringLiteral("files/") + name); }

    // A cascade item holding the file's cascade and its store copy, added to `into`.
    CNewDataObjectDetectorCascade* AddLoadedCascade(FakeWorkspaceHost& into, const QString& name, const QString& file)
    {
        auto* item = new CNewDataObjectDetectorCascade();
        item->SetName(name);
        item->SetDirtyFlag(1);
        QString error;
        EXPECT_TRUE(LoadCascadeFile(file, *item->GetValue(), error)) << error.toStdString();
        EXPECT_EQ(CopyCascadeFileToStore(item, file, &error), 0) << error.toStdString();
        into.AddItem(item);
        return item;
    }

    // A new start of the program: a fresh registry (its helper and creators)
    // and a fresh workspace that loads the family's index file.
    std::unique_ptr<FakeWorkspaceHost> Restart()
    {
        ReleaseDataTypes();
        RegisterDataTypes(GetModelFamilyRegistrations());
        auto restarted = std::make_unique<FakeWorkspaceHost>();
        EXPECT_EQ(restarted->LoadFamily(NewDataKindObjectDetector, dataFolder), 0);
        return restarted;
    }

    TempProgramFolder folder;
    QString dataFolder;
    QString squareCascade;
    QString dpmModel;
    RecordingDialogService dialogs;
    RunningInfoRecorder info;
    FakeWorkspaceHost workspace;
};

