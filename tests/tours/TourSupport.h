#pragma once
// What the tours share: a person's clicks, typing, list picks and
// tree-to-chip drags on the real main frame, opening pictures and functions,
// running them, and pictures of the steps. Each tour is its own program, so
// everything here is inline.

#include "app/MainFrame.h"
#include "app/PaneFunctionTree.h"
#include "app/PixmorantDoc.h"
#include "app/PixmorantView.h"
#include "app/ViewTree.h"
#include "calls/FunctionGroup.h"
#include "dialogs/DlgFunctionsCall.h"
#include "dialogs/DlgMatrixConfig.h"
#include "dialogs/DlgParametersCollect.h"
#include "controls/CtrlGroupFilePath.h"
#include "controls/CtrlGroupParameter.h"
#include "controls/DragDrop.h"
#include "controls/FunctionForms.h"
#include "controls/OleDataSource.h"
#include "controls/OverlayShapes.h"
#include "data/MatrixData.h"
#include "datacontrols/CtrlGroupNewDataMatrixImage.h"
#include "datacontrols/CtrlGroupNewDataPoly.h"
#include "models/ObjectDetectorItems.h"
#include "platform/Profile.h"
#include "support/FileBytes.h"
#include "support/ModalDialogs.h"
#include "support/RecordingDialogService.h"
#include "support/TempProgramFolder.h"
#include "support/WaitFor.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QScrollArea>
#include <QTest>
#include <QTimer>
#include <opencv2/core.hpp>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

// A person can press only a button that shows and is enabled.
inline void Click(QWidget* button)
{
    ASSERT_NE(button, nullptr);
    // Run takes clicks again a moment after a run on a worker ended.
    WaitFor([button] { return button->isEnabled(); });
    ASSERT_TRUE(button->isVisible() && button->isEnabled())
        << "hidden or disabled: " << button->objectName().toStdString();
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
}

// Replaces the field's text by keystrokes, so that validators and signals see them.
inline void Type(QLineEdit* edit, const QString& text)
{
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
    EXPECT_EQ(edit->text(), text);
}

// Saves a picture of the widget as `fileName` when IMAGISCOPIA_SCREENSHOT_DIR
// names a folder; without it the tours take no pictures.
inline void SaveScreenshot(QWidget* widget, const QString& fileName)
{
    const QString folder = qEnvironmentVariable("IMAGISCOPIA_SCREENSHOT_DIR");
    if (folder.isEmpty())
        return;
    // Pending layouts and repaints first, so the picture is what a person sees.
    QCoreApplication::processEvents();
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_TRUE(widget->grab().save(QDir(folder).filePath(fileName))) << fileName.toStdString();
}

// Picks the entry from the combo box's open list with the mouse.
inline void ChooseEntry(QComboBox* combo, const QString& text)
{
    ASSERT_NE(combo, nullptr);
    const int index = combo->findText(text);
    ASSERT_GE(index, 0) << text.toStdString();
    combo->showPopup();
    QAbstractItemView* list = combo->view();
    ASSERT_TRUE(WaitFor([list] { return list->isVisible(); }));
    const QModelIndex entry = list->model()->index(index, combo->modelColumn(), combo->rootModelIndex());
    list->scrollTo(entry);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualRect(entry).center());
    EXPECT_TRUE(WaitFor([list] { return !list->isVisible(); }));
    EXPECT_EQ(combo->currentText(), text);
}

// Drags with the mouse on the document's image window, from one image pixel to
// another: a press, a move in two steps and a release (the window shows the
// picture at its size, from its corner).
inline void DragOnWindow(CPixmorantDoc& document, QPoint from, QPoint to)
{
    ASSERT_FALSE(document.GetViews().empty());
    QWidget* view = document.GetViews().front()->viewport();
    QTest::mousePress(view, Qt::LeftButton, {}, from);
    QTest::mouseMove(view, (from + to) / 2);
    QTest::mouseMove(view, to);
    QTest::mouseRelease(view, Qt::LeftButton, {}, to);
}

// The rectangles standing on the document's image window, in their order.
inline std::vector<cv::Rect> RectanglesOf(CPixmorantDoc& document)
{
    std::vector<cv::Rect> rects;
    for (IShape* shape : document.GetShapes())
        if (const auto* rect = dynamic_cast<const CShapeRectangle*>(shape))
            rects.emplace_back(rect->x, rect->y, rect->width, rect->height);
    return rects;
}

// The group of the form declared under `name`: captions change with the items
// shown, declared names do not. A failure when there is none.
inline ICtrlGroupParameter* GroupNamed(CFormParametersCollect* form, const QString& name)
{
    for (ICtrlGroupParameter* group : form->GetGroups())
        if (group->GetConfig() && group->GetConfig()->m_strName == name)
            return group;
    ADD_FAILURE() << "no group " << name.toStdString();
    return nullptr;
}

// The running main frame in a temporary program folder, with its profile
// there and the dialogs answered by `dialogs`.
class TourTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        SetProfileFile(folder.filePath(QStringLiteral("profile.ini")));
    }
    void TearDown() override
    {
        frame.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SetProfileFile(QString());
    }

    // A store file of the workspace saved earlier, read when the frame starts.
    void WriteStore(const QString& name, const QString& text)
    {
        ASSERT_TRUE(WriteBytes(folder.filePath(QStringLiteral("data/") + name), Utf16Le(text)));
    }

    // Creates the frame and shows it at a fixed size, so that the pictures match run to run.
    void ShowFrame(bool imageDocuments)
    {
        frame = std::make_unique<CMainFrame>();
        ASSERT_EQ(frame->OnCreate(), 0);
        if (imageDocuments)
            InstallImageDocuments(*frame);
        frame->resize(1280, 800);
        frame->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
        pane = frame->GetTreePane();
        tree = pane->GetTree();
        ASSERT_NE(tree, nullptr);
        dialog = frame->GetFunctionsCallDialog();
    }

    // File > Open answered with the path, as a person opens a picture: its
    // window opens and the Image zone holds the picture under the file's base
    // name. The document, or null.
    CPixmorantDoc* OpenImage(const QString& path)
    {
        dialogs.QueuePath(path);
        frame->GetCommand(ID_FILE_OPEN)->trigger();
        auto* document = dynamic_cast<CPixmorantDoc*>(frame->FindDocumentByPath(path));
        EXPECT_NE(document, nullptr) << path.toStdString() << ' ' << dialogs.messageTexts().join(u'|').toStdString();
        if (!document)
            return nullptr;
        EXPECT_FALSE(document->GetViews().empty());
        EXPECT_EQ(pane->FindImageDataByName(QFileInfo(path).completeBaseName()), document->GetImage());
        return document;
    }

    // A double-click on the function's node in the Method zone, as a person
    // opens a function: the dialog shows it, its group and its name in the
    // lists. The function, or null when it is not the one shown.
    IFunctionCall* ShowFunction(const QString& groupTitle, const QString& name)
    {
        IFunctionCall* function = nullptr;
        for (IFunctionGroup* group : FunctionGroupRegistry)
            if (group->GetName() == groupTitle)
                for (IFunctionCall* candidate : group->GetFunctions())
                    if (candidate->GetName() == name)
                        function = candidate;
        EXPECT_NE(function, nullptr) << groupTitle.toStdString() << " / " << name.toStdString();
        QTreeWidgetItem* node = function ? FindFunctionNode(pane->GetMethodZone(), function) : nullptr;
        EXPECT_NE(node, nullptr) << name.toStdString();
        if (!node)
            return nullptr;
        tree->expandItem(node->parent());
        DoubleClickNode(node);
        EXPECT_TRUE(WaitFor([this] { return dialog->isVisible(); }));
        EXPECT_EQ(dialog->GetCurrentFunction(), function);
        EXPECT_EQ(dialog->GetGroupCombo()->currentText(), groupTitle);
        EXPECT_EQ(dialog->GetFunctionCombo()->currentText(), name);
        return dialog->isVisible() && dialog->GetCurrentFunction() == function ? function : nullptr;
    }

    // The data menu command that makes items of the kind and sub-kind.
    QAction* NewDataCommand(int kind, int subKind) const
    {
        CNewDataTypeNode* wanted = FindNewDataType(kind, subKind);
        for (int command = NewDataMenuCommandFirst; command <= NewDataMenuCommandLast; ++command)
            if (GetNewDataTypeByCommand(command) == wanted)
                return frame->GetCommand(command);
        return nullptr;
    }

    // NEW_DATA › object_detector › cv::CascadeClassifier, the name typed into
    // the creation dialog (saved as `screenshot` when given), Ok.
    CNewDataObjectDetectorCascade* MakeCascadeDetector(const QString& name, const QString& screenshot = QString())
    {
        QAction* command = nullptr;
        for (QAction* family : frame->GetNewDataMenu()->actions())
            if (family->menu() && family->text() == QStringLiteral("object_detector"))
                for (QAction* entry : family->menu()->actions())
                    if (entry->text() == QStringLiteral("cv::CascadeClassifier"))
                        command = entry;
        EXPECT_NE(command, nullptr);
        if (!command)
            return nullptr;
        command->trigger();
        CDlgParametersCollect* creation = frame->GetParametersDialog();
        EXPECT_TRUE(creation->isVisible()) << dialogs.messageTexts().join(u'|').toStdString();
        if (!creation->isVisible())
            return nullptr;
        QLineEdit* nameEdit = Edit(creation->GetForm()->GetGroups().front());
        EXPECT_NE(nameEdit, nullptr);
        if (!nameEdit)
            return nullptr;
        EXPECT_EQ(nameEdit->text(), QStringLiteral("ObjectDetector_0"));
        Type(nameEdit, name);
        if (!screenshot.isEmpty())
            SaveScreenshot(creation, screenshot);
        Click(creation->GetOkButton());
        EXPECT_FALSE(creation->isVisible()) << dialogs.messageTexts().join(u'|').toStdString();
        return dynamic_cast<CNewDataObjectDetectorCascade*>(pane->FindNewDataByName(name));
    }

    // "..." of the path parameter, the file or folder dialog answered with the path.
    void Browse(const QString& parameter, const QString& path)
    {
        auto* group = dynamic_cast<CCtrlGroupParameterFilePath*>(Parameter(parameter));
        ASSERT_NE(group, nullptr) << parameter.toStdString();
        dialogs.QueuePath(path);
        ScrollTo(group->GetBrowseButton());
        Click(group->GetBrowseButton());
        EXPECT_EQ(group->GetEdit()->text(), path);
    }

    // The groups of the dialog's three forms, by declared name.
    ICtrlGroupParameter* Input(const QString& name) const { return GroupNamed(dialog->GetInputsForm(), name); }
    ICtrlGroupParameter* Parameter(const QString& name) const { return GroupNamed(dialog->GetParametersForm(), name); }
    ICtrlGroupParameter* Result(const QString& name) const { return GroupNamed(dialog->GetResultsForm(), name); }

    // The group's text or number field, or null for another kind of group.
    static QLineEdit* Edit(ICtrlGroupParameter* group)
    {
        return group ? qobject_cast<QLineEdit*>(group->GetMainControl()) : nullptr;
    }
    // The group's option list, or null for another kind of group.
    static QComboBox* Combo(ICtrlGroupParameter* group)
    {
        return group ? qobject_cast<QComboBox*>(group->GetMainControl()) : nullptr;
    }
    // What shows of the group: a matrix group holding an item shows whichever
    // of its nested groups fits the item, with that one's chip and buttons.
    static ICtrlGroupParameter* Shown(ICtrlGroupParameter* group)
    {
        if (auto* poly = dynamic_cast<CCtrlGroupNewDataPolyMatrix*>(group); poly && poly->GetActiveGroup())
            return poly->GetActiveGroup();
        if (auto* poly = dynamic_cast<CCtrlGroupNewDataPolySingleMatrixData*>(group); poly && poly->GetActiveGroup())
            return poly->GetActiveGroup();
        if (auto* poly = dynamic_cast<CCtrlGroupNewDataPoly3DMatrix*>(group); poly && poly->GetActiveGroup())
            return poly->GetActiveGroup();
        return group;
    }
    // Whether the group draws its item as a picture rather than as text.
    static bool ShownAsImage(ICtrlGroupParameter* group)
    {
        return group && dynamic_cast<CStaticNewDataMatrixImage*>(Shown(group)->GetMainControl()) != nullptr;
    }
    // The item the group holds, when it is of that kind.
    template <class Item>
    static Item* Held(ICtrlGroupParameter* group)
    {
        return group ? dynamic_cast<Item*>(group->GetHeldItem()) : nullptr;
    }
    // The matrix of the item, or of the item the group holds; empty for another kind.
    static cv::Mat MatrixOf(INewData* item)
    {
        auto* matrix = dynamic_cast<INewDataMatrix*>(item);
        return matrix ? matrix->GetValue() : cv::Mat();
    }
    static cv::Mat MatrixOf(ICtrlGroupParameter* group) { return MatrixOf(group ? group->GetHeldItem() : nullptr); }

    // Scrolls the form until the control is in view, as a person does.
    static void ScrollTo(QWidget* control)
    {
        if (!control)
            return;
        for (QWidget* parent = control->parentWidget(); parent; parent = parent->parentWidget())
            if (auto* form = qobject_cast<QScrollArea*>(parent))
                form->ensureWidgetVisible(control, 0, 0);
        QCoreApplication::processEvents();
    }
    // Clicks "save..." or "<<apply" of the group, scrolled into view.
    static void ClickButton(ICtrlGroupParameter* group, int command)
    {
        ICtrlGroupParameter* shown = Shown(group);
        ASSERT_NE(shown, nullptr);
        QWidget* button = command == GROUP_COMMAND_SAVE ? shown->GetSaveButton() : shown->GetApplyButton();
        ScrollTo(button);
        Click(button);
    }

    // The workspace item of that name, else the picture of that name in the Image zone.
    INewData* TreeItem(const QString& name) const
    {
        if (INewData* item = pane->FindNewDataByName(name))
            return item;
        return pane->FindImageDataByName(name);
    }

    // Drags the named item from the tree onto the group's chip where it shows,
    // scrolled into view, as a person does; true when the chip took it.
    bool Drag(const QString& name, ICtrlGroupParameter* group)
    {
        INewData* item = TreeItem(name);
        QTreeWidgetItem* node = item ? pane->FindNodeOfItem(item) : nullptr;
        // Dropped where the group shows: a matrix group holding an item shows that item's chip.
        QWidget* target = group ? Shown(group)->GetMainControl() : nullptr;
        if (!node || !target) {
            ADD_FAILURE() << "nothing to drag " << name.toStdString();
            return false;
        }
        const std::string onto = name.toStdString() + " on " +
                                 (group->GetConfig() ? group->GetConfig()->m_strName.toStdString() : std::string());
        SCOPED_TRACE(onto);
        const bool dropped = DragNode(node, target, [target] {
            ScrollTo(target);
            // A wide chip may reach past its column: the cursor rests on the middle of what shows of it.
            const QRect shown = target->visibleRegion().boundingRect();
            EXPECT_FALSE(shown.isEmpty());
            return shown.center();
        });
        EXPECT_TRUE(dropped) << onto;
        return dropped;
    }

    // "save..." of an image result, answered with a file name: the file is written.
    void SaveResultImage(ICtrlGroupParameter* result, const QString& path)
    {
        dialogs.QueuePath(path);
        ClickButton(result, GROUP_COMMAND_SAVE);
        EXPECT_TRUE(QFile::exists(path)) << dialogs.messageTexts().join(u'|').toStdString();
    }

    // "save..." of a matrix result: the Matrix Config dialog takes the name,
    // the data-parameters dialog shows the values (saved as the screenshot
    // `screenshot`, when given) and Ok puts the new item in the tree.
    INewDataMatrix* SaveResultAsItem(ICtrlGroupParameter* result, const QString& name,
                                     const QString& screenshot = QString())
    {
        bool configured = false;
        OnNextModal<CDlgMatrixConfig>([&](CDlgMatrixConfig& config) {
            configured = true;
            Type(config.GetNameEdit(), name);
            Click(config.GetOkButton());
        });
        ClickButton(result, GROUP_COMMAND_SAVE);
        EXPECT_TRUE(configured);
        CDlgParametersCollect* parameters = frame->GetParametersDialog();
        EXPECT_TRUE(parameters->isVisible());
        if (!parameters->isVisible())
            return nullptr;
        if (!screenshot.isEmpty())
            SaveScreenshot(parameters, screenshot);
        Click(parameters->GetOkButton());
        EXPECT_FALSE(parameters->isVisible()) << dialogs.messageTexts().join(u'|').toStdString();
        auto* item = dynamic_cast<INewDataMatrix*>(pane->FindNewDataByName(name));
        EXPECT_NE(item, nullptr) << name.toStdString();
        return item;
    }

    // Presses Run and waits until the function is idle again (and `finished`,
    // when given, holds); the run raises no message box. A worker's run (a
    // training) may take far longer under the sanitizers on a busy machine.
    void Run(const std::function<bool()>& finished = {})
    {
        const size_t messages = dialogs.messages().size();
        Click(dialog->GetRunButton());
        ASSERT_TRUE(WaitFor(
            [this, &finished] {
                return dialog->GetCurrentFunction()->GetRunState() == RUN_STATE_IDLE && (!finished || finished());
            },
            60000))
            << dialogs.messageTexts().join(u'|').toStdString();
        EXPECT_EQ(dialogs.messages().size(), messages) << dialogs.messageTexts().join(u'|').toStdString();
    }

    // The results' declared names, in the form's order.
    QStringList ResultNames() const
    {
        QStringList names;
        for (ICtrlGroupParameter* group : dialog->GetResultsForm()->GetGroups())
            names << (group->GetConfig() ? group->GetConfig()->m_strName : QString());
        return names;
    }

    // Reads a number result off its field, as a person reads it.
    double NumberShown(const QString& result) const
    {
        QLineEdit* field = Edit(Result(result));
        EXPECT_NE(field, nullptr) << result.toStdString();
        bool number = false;
        const double value = field ? field->text().toDouble(&number) : 0;
        EXPECT_TRUE(number) << (field ? field->text().toStdString() : std::string());
        return value;
    }

    // Presses on the node and moves away as a person starts a drag. The tree's
    // own payload then reaches the target as the drag-enter, drag-move and drop
    // events Qt sends the widget under the cursor, at `aim()` (the target's
    // centre by default), computed once the drag has started. True when the
    // target took it.
    bool DragNode(QTreeWidgetItem* node, QWidget* target, const std::function<QPoint()>& aim = {})
    {
        bool started = false;
        bool dropped = false;
        tree->SetDragRunner([&](COleDataSourceEx& source, DROPEFFECT allowed) -> DROPEFFECT {
            started = true;
            const QPoint at = aim ? aim() : target->rect().center();
            // Nothing of the window covers the target where the cursor rests.
            QWidget* window = target->window();
            EXPECT_EQ(window->childAt(target->mapTo(window, at)), target);
            const Qt::DropActions actions = ToDropActions(allowed);
            const QMimeData* data = source.GetMimeData();
            QDragEnterEvent enter(at, actions, data, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(target, &enter);
            QDragMoveEvent move(at, actions, data, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(target, &move);
            if (!move.isAccepted()) {
                QDragLeaveEvent leave;
                QCoreApplication::sendEvent(target, &leave);
                return DROPEFFECT_NONE;
            }
            QDropEvent drop(at, actions, data, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(target, &drop);
            dropped = drop.isAccepted();
            return dropped ? FromDropActions(drop.dropAction()) : DROPEFFECT_NONE;
        });
        tree->scrollToItem(node);
        QWidget* viewport = tree->viewport();
        const QPoint from = VisibleCentre(node);
        const QPoint step(QApplication::startDragDistance() + 4, 0);
        QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, from);
        QTest::mouseMove(viewport, from + step);
        QTest::mouseMove(viewport, from + 2 * step);
        QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, from + 2 * step);
        tree->SetDragRunner({});
        EXPECT_TRUE(started) << "no drag from " << node->text(0).toStdString();
        return dropped;
    }

    // The centre of the part of the node's row the tree shows: a long name
    // makes the row wider than the tree, and its centre falls outside.
    QPoint VisibleCentre(QTreeWidgetItem* node) const
    {
        return tree->visualItemRect(node).intersected(tree->viewport()->rect()).center();
    }

    // A click then a double click on the node, scrolled into view; the point
    // clicked, for a tour that finishes the gesture with the release.
    QPoint DoubleClickNode(QTreeWidgetItem* node)
    {
        tree->scrollToItem(node);
        const QPoint at = VisibleCentre(node);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        return at;
    }

    TempProgramFolder folder;
    RecordingDialogService dialogs;
    std::unique_ptr<CMainFrame> frame;
    CPaneFunctionTree* pane = nullptr;
    CViewTreeFunction* tree = nullptr;
    CDlgFunctionsCall* dialog = nullptr;

private:
    static QTreeWidgetItem* FindFunctionNode(QTreeWidgetItem* below, const IFunctionCall* function)
    {
        for (int i = 0; i < below->childCount(); ++i) {
            QTreeWidgetItem* child = below->child(i);
            const CFunctionTreeNode* record = CViewTreeFunction::GetNodeRecord(child);
            if (record && record->kind == TREE_NODE_FUNCTION && record->ref == function)
                return child;
            if (QTreeWidgetItem* found = FindFunctionNode(child, function))
                return found;
        }
        return nullptr;
    }
};
