#pragma once
// Shared by the workspace tree tests: a fresh data-type registry, a temporary
// program folder with prepared store files, recorded message boxes, a fake
// frame, a small function-group registry, and the pane filled from them.

#include "app/PaneFunctionTree.h"
#include "app/ViewTree.h"
#include "app/WorkspaceTreeHost.h"
#include "calls/FunctionCall.h"
#include "calls/FunctionGroup.h"
#include "data/NewDataRegistry.h"
#include "data/PointData.h"
#include "data/SizeData.h"
#include "data/WorkspaceHost.h"
#include "support/FileBytes.h"
#include "support/RecordingDialogService.h"
#include "support/TempProgramFolder.h"

#include "FakeWorkspaceFrame.h"

#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

class CTreeTestFunction : public IFunctionCall
{
public:
    explicit CTreeTestFunction(const QString& name) : IFunctionCall(0, 0, name, 0, QString(), 0) {}
    int FunctionExcute(NamedValues&, NamedValues&, NamedValues&) override { return 0; }
};

// A group of plain functions; gives back its references when it goes.
class CTreeTestGroup : public IFunctionGroup
{
public:
    CTreeTestGroup(const QString& name, const QStringList& functions)
    {
        m_strName = name;
        for (const QString& function : functions)
            m_functions.push_back(new CTreeTestFunction(function));
    }
    ~CTreeTestGroup() override
    {
        for (IFunctionCall* function : m_functions)
            function->Release();
    }
};

// Watches an item; objects to every query while busy.
class BusyListener : public INewDataChangeListener
{
public:
    int OnNewDataChanged(int code, INewData*) override
    {
        codes.push_back(code);
        return 0;
    }
    int OnNewDataQuery(int, INewData*) override { return busy ? 1 : 0; }

    bool busy = true;
    std::vector<int> codes;
};

class WorkspaceTreeFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        ReleaseDataTypes();
        RegisterDataTypes();
        m_savedGroups = std::move(FunctionGroupRegistry);
        FunctionGroupRegistry = {&filters, &matrices};
    }
    void TearDown() override
    {
        pane.reset();
        ReleaseDataTypes();
        FunctionGroupRegistry = std::move(m_savedGroups);
    }

    QString DataFile(const QString& name) const { return folder.filePath(QStringLiteral("data/") + name); }
    // A store file as the helpers write it: UTF-16LE without byte-order mark.
    void WriteStore(const QString& name, const QString& text) { ASSERT_TRUE(WriteBytes(DataFile(name), Utf16Le(text))); }

    void Fill()
    {
        pane = std::make_unique<CPaneFunctionTree>();
        pane->SetFrame(&frame);
        pane->SetGroupNameAsker([this](bool rename, void* typeNode, QString& name) {
            asked.push_back({rename, typeNode, name});
            if (groupNames.empty())
                return false;
            name = groupNames.front();
            groupNames.erase(groupNames.begin());
            return true;
        });
        pane->SetMenuRunner([this](QMenu& menu, const QPoint&) { shownMenus.push_back(&menu); });
        pane->resize(320, 900);
        pane->FillWorkspaceTree(folder.path() + u'/');
        tree = pane->GetTree();
    }
    void ShowExpanded()
    {
        pane->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(pane.get()));
        tree->expandAll();
    }

    QTreeWidgetItem* TypeNode(int kind) const { return pane->FindNodeByKind(TREE_NODE_DATA_TYPE + kind); }
    static INewDataCreate* Creator(int kind, int subKind)
    {
        CNewDataTypeNode* node = FindNewDataType(kind, subKind);
        return node ? node->GetCreator() : nullptr;
    }
    // A new point item committed the way a creator's dialog commits it.
    CNewDataPoint2i* CommitPoint(const QString& name, int x, int y)
    {
        auto* item = new CNewDataPoint2i;
        item->SetName(name);
        item->SetValue(cv::Point(x, y));
        EXPECT_EQ(WorkspaceCommitNewData(NewDataKindPoint, Creator(NewDataKindPoint, 1), item, 0, 0), 0);
        return item;
    }
    QTreeWidgetItem* NodeOf(INewData* item) const { return pane->FindNodeOfItem(item); }
    // The first node below the Data zone whose item or group has the name.
    QTreeWidgetItem* Named(const QString& name) const
    {
        if (INewData* item = pane->FindNewDataByName(name))
            return NodeOf(item);
        return pane->FindGroupByName(nullptr, name);
    }

    // The shape below a node: items by name, groups as name{...}.
    QString Shape(QTreeWidgetItem* node) const
    {
        QStringList parts;
        for (int i = 0; i < node->childCount(); ++i) {
            QTreeWidgetItem* child = node->child(i);
            const CFunctionTreeNode* record = CViewTreeFunction::GetNodeRecord(child);
            if (record->kind == TREE_NODE_DATA_GROUP)
                parts << tree->GetNodeText(child) + u'{' + Shape(child) + u'}';
            else if (record->item)
                parts << record->item->GetName();
        }
        return parts.join(u',');
    }
    static bool Marked(QTreeWidgetItem* node) { return node && node->text(0).endsWith(TreeNodeModifiedMark); }

    struct Asked
    {
        bool rename;
        void* typeNode;
        QString preset;
    };

    TempProgramFolder folder;
    RecordingDialogService dialogs;
    FakeWorkspaceFrame frame;
    CTreeTestGroup filters{QStringLiteral("Filter functions"), {QStringLiteral("blur"), QStringLiteral("sobel")}};
    CTreeTestGroup matrices{QStringLiteral("Matrix functions"), {QStringLiteral("add")}};
    std::unique_ptr<CPaneFunctionTree> pane;
    CViewTreeFunction* tree = nullptr;
    std::vector<QString> groupNames;
    std::vector<Asked> asked;
    std::vector<QMenu*> shownMenus;

private:
    std::vector<IFunctionGroup*> m_savedGroups;
};
