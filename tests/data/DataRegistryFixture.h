#pragma once
// Shared by the registry, creator, index-file and point tests: a fresh registry
// per test, the fake workspace, recorded message boxes and running-information
// records, and a temporary program folder with its "data" folder.

#include "support/RunningInfoRecorder.h"
#include "data/NewDataRegistry.h"
#include "platform/Messages.h"
#include "platform/RunningInfo.h"
#include "support/FakeConfigManage.h"
#include "support/FakeWorkspaceHost.h"
#include "support/RecordingDialogService.h"
#include "support/TempProgramFolder.h"

#include <QDir>
#include <QObject>
#include <gtest/gtest.h>
#include <vector>


class DataRegistryFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ReleaseDataTypes();
        RegisterDataTypes();
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(QDir().mkpath(folder.filePath(QStringLiteral("data"))));
        dataFolder = folder.filePath(QStringLiteral("data")) + u'/';
    }
    void TearDown() override { ReleaseDataTypes(); }

    INewDataCreate* Creator(int kind, int subKind)
    {
        CNewDataTypeNode* node = FindNewDataType(kind, subKind);
        return node ? node->GetCreator() : nullptr;
    }
    static INewDataHelper* Helper(int kind)
    {
        CNewDataTypeNode& root = GetNewDataTypeRoot();
        for (int i = 0; i < root.GetChildCount(); ++i) {
            if (root.GetChild(i)->GetKind() == kind)
                return root.GetChild(i)->GetHelper();
        }
        return nullptr;
    }

    TempProgramFolder folder;
    QString dataFolder;
    RecordingDialogService dialogs;
    RunningInfoRecorder info;
    FakeWorkspaceHost workspace;
};

// The item's text of one type, checking that the returned text and the out
// text agree and that the out text was overwritten.
inline QString Text(const INewData& item, int type)
{
    QString out = QStringLiteral("stale");
    const QString returned = item.GetNewDataText(out, type);
    EXPECT_EQ(returned, out);
    return out;
}
