#pragma once
// Stands in for the main frame's workspace: a tree per data kind of groups and
// items, placed the way the frame places restored records (a group with members
// receives the next records), name checks answered from that tree, and the
// frame's save walk over a family. Owns the items committed to it. Installs
// itself as the workspace host while it lives.
//
// Header-only, so that the support library does not have to link the data layer.

#include "data/NewData.h"
#include "data/NewDataRegistry.h"
#include "data/WorkspaceHost.h"
#include "platform/DialogService.h"
#include "platform/TextFile.h"
#include "support/QtPrinters.h"

#include <QString>
#include <map>
#include <memory>
#include <vector>

class FakeWorkspaceHost : public IWorkspaceHost
{
public:
    struct Node
    {
        QString groupName;                  // a group when item is null
        INewData* item = nullptr;           // owned
        INewDataCreate* creator = nullptr;
        bool modified = false;
        std::vector<std::unique_ptr<Node>> children;

        bool IsGroup() const { return item == nullptr; }
        ~Node() { delete item; }
    };

    FakeWorkspaceHost() : m_previous(GetWorkspaceHost()) { SetWorkspaceHost(this); }
    ~FakeWorkspaceHost() override { SetWorkspaceHost(m_previous); }
    FakeWorkspaceHost(const FakeWorkspaceHost&) = delete;
    FakeWorkspaceHost& operator=(const FakeWorkspaceHost&) = delete;

    // The type node of a kind (made on first use).
    Node& Family(int kind) { return m_families[kind]; }

    // Adds an item as a commit would (owned from then on), under the group or
    // the type node of its kind; the creator is the registry's for its sub-kind.
    INewData* AddItem(INewData* item, Node* group = nullptr)
    {
        CNewDataTypeNode* type = FindNewDataType(item->GetKind(), item->GetSubKind());
        Node* parent = group ? group : &Family(item->GetKind());
        auto node = std::make_unique<Node>();
        node->item = item;
        node->creator = type ? type->GetCreator() : nullptr;
        parent->children.push_back(std::move(node));
        return item;
    }
    Node* AddGroup(int kind, const QString& name, Node* parent = nullptr)
    {
        auto node = std::make_unique<Node>();
        node->groupName = name;
        Node* into = parent ? parent : &Family(kind);
        into->children.push_back(std::move(node));
        return into->children.back().get();
    }

    // Every item of a kind in tree order.
    std::vector<INewData*> Items(int kind)
    {
        std::vector<INewData*> items;
        Collect(Family(kind), items);
        return items;
    }
    Node* FindNode(INewData* item)
    {
        for (auto& [kind, family] : m_families) {
            if (Node* node = FindNode(family, item))
                return node;
        }
        return nullptr;
    }

    // The frame's save of one family: open, the records in tree order, close.
    // The superseded value files go on a background thread; the tests look at
    // the folders only once they are gone.
    int SaveFamily(int kind, const QString& folder)
    {
        INewDataHelper* helper = HelperOfKind(kind);
        if (!helper)
            return -1;
        helper->OpenDataFileForSave(folder);
        WriteChildren(helper, Family(kind));
        const int result = helper->CloseDataFile();
        WaitForFileRemovals();
        return result;
    }
    int LoadFamily(int kind, const QString& folder)
    {
        INewDataHelper* helper = HelperOfKind(kind);
        return helper ? helper->LoadDataFile(folder) : -1;
    }

    // The tree's delete: refused ("The data is editing!") while a listener objects.
    int DeleteItem(INewData* item)
    {
        if (item->QueryListeners(NewDataEventDeleting)) {
            ShowMessageBox(QStringLiteral("The data is editing!"), MB_ICONWARNING);
            return -1;
        }
        item->NotifyChanged(NewDataEventDeleting);
        for (auto& [kind, family] : m_families) {
            if (RemoveNode(family, item))
                return 0;
        }
        delete item;
        return 0;
    }
    // The frame's apply of a result: refused while a listener of the target objects.
    int ApplyResult(INewData* result, INewData* target)
    {
        if (target->QueryListeners(NewDataEventChanged)) {
            ShowMessageBox(QStringLiteral("The data is editing!"), MB_ICONWARNING);
            return -1;
        }
        result->CopyNewDataTo(target);
        target->NotifyChanged(NewDataEventChanged);
        return 0;
    }

    // IWorkspaceHost
    int IsNewDataNameFree(const QString& name) override { return FindNewDataByName(name) ? 0 : 1; }
    int IsGroupNameFree(void* node, const QString& name) override
    {
        const auto freeIn = [&](const Node& parent) {
            for (const auto& child : parent.children) {
                if (child->IsGroup() && child->groupName == name)
                    return false;
            }
            return true;
        };
        if (node)
            return freeIn(*static_cast<Node*>(node)) ? 1 : 0;
        for (auto& [kind, family] : m_families) {
            if (!freeIn(family))
                return 0;
        }
        return 1;
    }
    int AddNewDataGroup(INewDataHelper* helper, const QString& groupName, int memberCount) override
    {
        addedGroups.push_back({groupName, memberCount});
        Node* parent = m_waiting.empty() ? &Family(KindOfHelper(helper)) : m_waiting.back().first;
        auto node = std::make_unique<Node>();
        node->groupName = groupName;
        Node* group = node.get();
        parent->children.push_back(std::move(node));
        PlacedOne();
        if (memberCount > 0)
            m_waiting.emplace_back(group, memberCount);
        return 0;
    }
    int CommitNewData(int kind, INewDataCreate* creator, INewData* item, int modify, int restoring) override
    {
        ++commitCount;
        if (modify) {
            item->NotifyChanged(NewDataEventChanged);
            return 0;
        }
        if (refuseCommits)
            return -1;
        Node* parent = m_waiting.empty() ? &Family(kind) : m_waiting.back().first;
        auto node = std::make_unique<Node>();
        node->item = item;
        node->creator = creator;
        node->modified = !restoring;
        parent->children.push_back(std::move(node));
        PlacedOne();
        if (creator)
            creator->NotifyCreateCallback();
        return 0;
    }
    INewData* FindNewDataByName(const QString& name) override
    {
        for (auto& [kind, family] : m_families) {
            if (INewData* item = FindByName(family, name))
                return item;
        }
        return nullptr;
    }

    // Groups still waiting for members (a store that ended early).
    int WaitingGroupCount() const { return static_cast<int>(m_waiting.size()); }

    std::vector<std::pair<QString, int>> addedGroups;
    int commitCount = 0;
    bool refuseCommits = false;

private:
    static void Collect(Node& parent, std::vector<INewData*>& items)
    {
        for (auto& child : parent.children) {
            if (child->IsGroup())
                Collect(*child, items);
            else
                items.push_back(child->item);
        }
    }
    static Node* FindNode(Node& parent, INewData* item)
    {
        for (auto& child : parent.children) {
            if (child->item == item)
                return child.get();
            if (Node* found = FindNode(*child, item))
                return found;
        }
        return nullptr;
    }
    static INewData* FindByName(Node& parent, const QString& name)
    {
        for (auto& child : parent.children) {
            if (child->item && child->item->GetName() == name)
                return child->item;
            if (INewData* found = FindByName(*child, name))
                return found;
        }
        return nullptr;
    }
    static bool RemoveNode(Node& parent, INewData* item)
    {
        for (auto it = parent.children.begin(); it != parent.children.end(); ++it) {
            if ((*it)->item == item) {
                parent.children.erase(it);
                return true;
            }
            if (RemoveNode(**it, item))
                return true;
        }
        return false;
    }
    static INewDataHelper* HelperOfKind(int kind)
    {
        CNewDataTypeNode& root = GetNewDataTypeRoot();
        for (int i = 0; i < root.GetChildCount(); ++i) {
            if (root.GetChild(i)->GetKind() == kind)
                return root.GetChild(i)->GetHelper();
        }
        return nullptr;
    }
    static int KindOfHelper(INewDataHelper* helper)
    {
        CNewDataTypeNode& root = GetNewDataTypeRoot();
        for (int i = 0; i < root.GetChildCount(); ++i) {
            if (root.GetChild(i)->GetHelper() == helper)
                return root.GetChild(i)->GetKind();
        }
        return 0;
    }
    static void WriteChildren(INewDataHelper* helper, Node& parent)
    {
        for (auto& child : parent.children) {
            if (child->IsGroup()) {
                helper->WriteGroupRecord(child->groupName, static_cast<int>(child->children.size()));
                WriteChildren(helper, *child);
            } else {
                helper->WriteNewDataRecord(child->creator, child->item);
            }
        }
    }
    // A node was placed: it fills one place of the group waiting for members.
    void PlacedOne()
    {
        if (!m_waiting.empty() && --m_waiting.back().second == 0)
            m_waiting.pop_back();
    }

    IWorkspaceHost* m_previous = nullptr;
    std::map<int, Node> m_families;
    std::vector<std::pair<Node*, int>> m_waiting;
};
