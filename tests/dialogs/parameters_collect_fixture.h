#pragma once
// The data-parameters dialog in its setting: the registry of data types, a
// workspace, recorded message boxes, and a main frame standing in for the one
// the shell will have (it owns the level-1 dialog and follows the host
// protocol). Helpers play the person at the dialog and at the modal dialogs a
// creator opens.

#include "controls/CtrlGroupFactory.h"
#include "controls/CtrlGroupParameter.h"
#include "controls/SmallControls.h"
#include "data/NewDataConfigManage.h"
#include "data/NewDataFamily.h"
#include "data/NewDataRegistry.h"
#include "data/WorkspaceHost.h"
#include "dialogs/DlgMatrixConfig.h"
#include "dialogs/DlgParametersCollect.h"
#include "dialogs_fixture.h"
#include "platform/DialogService.h"
#include "support/FakeWorkspaceHost.h"
#include "support/ModalDialogs.h"
#include "support/RecordingDialogService.h"
#include "support/TempProgramFolder.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

inline const QString FrameEditingText = QStringLiteral("Parameter is editing, complete it or quit!");

// The main frame's side of the creations: one at a time under its editing
// flag, refused with FrameEditingText (its dialog brought forward); records
// shown in its own level-1 dialog; new items committed to the workspace.
class TestMainFrame : public INewDataConfigManage
{
public:
    TestMainFrame() : dialog(1) {}

    int CheckEditing()
    {
        if (!editing)
            return 0;
        ShowMessageBox(FrameEditingText, MB_ICONWARNING);
        dialog.raise();
        dialog.activateWindow();
        return -1;
    }
    // A data menu command (32778 + flat index).
    int NewDataCommand(int command)
    {
        CNewDataTypeNode* node = GetNewDataTypeByCommand(command);
        if (!node || CheckEditing() != 0)
            return -1;
        editing = 1;
        return node->GetCreator()->CreateNewData(this, 0, nullptr, nullptr, 0, 0, -1, -1, nullptr);
    }
    // "save..." of a result (or "New Data (Same Style)" with flag 2).
    int CreateNewDataFromResult(INewData* item, int flags)
    {
        CNewDataTypeNode* node = FindNewDataType(item->GetKind(), item->GetKind() == NewDataKindMatrix ? 1 : item->GetSubKind());
        if (!node || CheckEditing() != 0)
            return -1;
        editing = 1;
        return node->GetCreator()->CreateNewData(this, 0, item, nullptr, flags, 0, -1, -1, nullptr);
    }
    // A double click on the item's tree node.
    int Modify(INewData* item) { return EditNewDataBy(CreatorOf(item), item, nullptr, 0); }

    int OnCtrlGroupValueChanged(ICtrlGroupParameter*, INewData*, INewData*) override { return 0; }
    void EditNewData(INewDataChangeListener*, INewData* item, INewData* templateItem) override
    {
        if (INewDataCreate* creator = item ? CreatorOf(item) : nullptr)
            EditNewDataBy(creator, item, templateItem, 0);
    }
    void RequestNewData(INewDataChangeListener* callback, int valueType, int kind, int subKind, int rows,
                        int columns) override
    {
        CNewDataTypeNode* node = FindNewDataType(kind, subKind);
        if (!node || CheckEditing() != 0)
            return;
        editing = 1;
        node->GetCreator()->CreateNewData(this, 0, nullptr, nullptr, 0, valueType, rows, columns, callback);
    }
    int ShowNewDataParameters(INewDataCreate* creator, const QString& description,
                              const std::vector<CParameterValue>& records, int modify) override
    {
        return dialog.OpenParameters(creator, description, records, modify);
    }
    int OnNewDataCreated(int kind, INewDataCreate* creator, INewData* item, int modify) override
    {
        editing = 0;
        return WorkspaceCommitNewData(kind, creator, item, modify, 0);
    }
    int SetNewDataEditing(int flag) override
    {
        const int previous = editing;
        editing = flag;
        return previous;
    }
    int EditNewDataBy(INewDataCreate* creator, INewData* item, INewData* templateItem, int) override
    {
        if (!creator || CheckEditing() != 0)
            return -1;
        editing = 1;
        return creator->CreateNewData(this, 1, item, templateItem, 0, 0, -1, -1, nullptr);
    }

    int editing = 0;
    CDlgParametersCollect dialog;

private:
    static INewDataCreate* CreatorOf(INewData* item)
    {
        CNewDataTypeNode* node = FindNewDataType(item->GetKind(), item->GetKind() == NewDataKindMatrix ? 1 : item->GetSubKind());
        return node ? node->GetCreator() : nullptr;
    }
};

// A data group asking for an item: records what it is told and owns the items it receives.
class TestRequester : public INewDataChangeListener
{
public:
    ~TestRequester() override
    {
        for (INewData* item : received)
            delete item;
    }
    int OnNewDataChanged(int code, INewData* item) override
    {
        codes.push_back(code);
        if (code == NewDataEventCreated && item)
            received.push_back(item);
        return 0;
    }
    std::vector<int> codes;
    std::vector<INewData*> received;
};

// Stands in for the composed point and rectangle groups (codes 257 and 256)
// until the real ones exist: like them it edits a temporary item of its own,
// into which a given item is copied; its one edit takes the numbers separated
// by commas.
template <class Item>
class TestComposeGroup : public ICtrlGroupParameter
{
public:
    using Fields = NewDataValueFields<typename NewDataItemTraits<Item>::Value>;
    using Element = typename Fields::Element;

    TestComposeGroup(QWidget* parent, ICtrlGroupParent* owner, int code) : ICtrlGroupParameter(parent, owner, code)
    {
        m_pEdit = new QLineEdit(parent);
        m_pEdit->show();
        AddChildControl(m_pEdit);
        m_pMainControl = m_pEdit;
    }
    ~TestComposeGroup() override { delete m_pEdit.data(); }

    int Hide() override
    {
        ICtrlGroupParameter::Hide();
        m_pEdit->hide();
        return 0;
    }
    int Show() override
    {
        ICtrlGroupParameter::Show();
        m_pEdit->show();
        return 0;
    }
    CLayoutRect Layout(const CLayoutRect& rect, int flags) override { return LayoutControlRow(rect, flags, m_pEdit); }
    QWidget* ChainTabOrder(QWidget* previous) override
    {
        if (previous)
            QWidget::setTabOrder(previous, m_pEdit);
        return m_pEdit;
    }
    int SetValue(const CVariantValue& value) override
    {
        Item* own = dynamic_cast<Item*>(GetHeldItem());
        if (!own) {
            own = new Item();
            own->SetNewItemFlag(1);
            m_value.SetObjectPointer(own);
        }
        if (auto* given = dynamic_cast<Item*>(value.GetObjectPointer()); given && given != own)
            given->CopyNewDataTo(own);
        QStringList numbers;
        for (int i = 0; i < Fields::Count; ++i)
            numbers << QString::number(Fields::At(own->GetValue(), i));
        m_pEdit->setText(numbers.join(u','));
        return 0;
    }
    CVariantValue& GetValue(CVariantValue& out, int) override
    {
        if (Item* own = dynamic_cast<Item*>(GetHeldItem())) {
            const QStringList numbers = m_pEdit->text().split(u',');
            for (int i = 0; i < Fields::Count && i < numbers.size(); ++i)
                Fields::At(own->GetValue(), i) = NewDataElement<Element>::FromText(numbers[i]);
        }
        out = m_value;
        return out;
    }
    int SetFocus() override
    {
        m_pEdit->setFocus();
        return 0;
    }
    int SetReadOnly() override
    {
        m_pEdit->setReadOnly(true);
        return 0;
    }

    QLineEdit* GetEdit() const { return m_pEdit; }

private:
    QPointer<QLineEdit> m_pEdit;
};

// Registers a maker for a code while it lives, unless the code has one already;
// removes only what it registered.
class ScopedTestMaker
{
public:
    ScopedTestMaker(int code, CtrlGroupMaker maker) : m_code(code)
    {
        if (!HasCtrlGroupMaker(code)) {
            RegisterCtrlGroupMaker(code, std::move(maker));
            m_registered = true;
        }
    }
    ~ScopedTestMaker()
    {
        if (m_registered)
            RegisterCtrlGroupMaker(m_code, nullptr);
    }
    bool Registered() const { return m_registered; }

private:
    int m_code;
    bool m_registered = false;
};

class ParametersCollectFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ReleaseDataTypes();
        RegisterDataTypes();
        ASSERT_TRUE(folder.isValid());
        frame = std::make_unique<TestMainFrame>();
        SetMatrixConfigDialog(&matrixConfig);
    }
    void TearDown() override
    {
        SetMatrixConfigDialog(nullptr);
        // The dialogs end what they still show while the creators exist.
        frame.reset();
        ReleaseDataTypes();
    }

    CDlgParametersCollect& Dialog() { return frame->dialog; }
    // The data menu command of a flat registry index.
    int NewData(int flatIndex) { return frame->NewDataCommand(NewDataMenuCommandFirst + flatIndex); }
    static INewDataCreate* Creator(int kind, int subKind)
    {
        CNewDataTypeNode* node = FindNewDataType(kind, subKind);
        return node ? node->GetCreator() : nullptr;
    }

    static std::vector<ICtrlGroupParameter*> Groups(const CDlgParametersCollect& dialog)
    {
        return dialog.GetForm()->GetGroups();
    }
    static QStringList Captions(const CDlgParametersCollect& dialog)
    {
        QStringList captions;
        for (ICtrlGroupParameter* group : Groups(dialog))
            captions << group->GetTitleText();
        return captions;
    }
    static QLineEdit* EditOf(ICtrlGroupParameter* group)
    {
        return group ? qobject_cast<QLineEdit*>(group->GetMainControl()) : nullptr;
    }
    static QStringList FieldTexts(const CDlgParametersCollect& dialog)
    {
        QStringList texts;
        for (ICtrlGroupParameter* group : Groups(dialog)) {
            QLineEdit* edit = EditOf(group);
            texts << (edit ? edit->text() : QStringLiteral("<no edit>"));
        }
        return texts;
    }
    // Replaces a field's text as a person does.
    static void Type(QLineEdit* edit, const QString& text)
    {
        ASSERT_NE(edit, nullptr);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }
    static void Click(QWidget* button) { QTest::mouseClick(button, Qt::LeftButton); }
    static QString Display(const INewData& item)
    {
        QString text;
        return item.GetNewDataText(text, 1);
    }

    TempProgramFolder folder;
    RecordingDialogService dialogs;
    FakeWorkspaceHost workspace;
    CDlgMatrixConfig matrixConfig;
    std::unique_ptr<TestMainFrame> frame;
};
