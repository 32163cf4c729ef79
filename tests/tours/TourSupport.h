#pragma once
// What the tours share: a person's clicks, typing and tree-to-chip drags on
// the real main frame, and pictures of the steps. Each tour is its own
// program, so everything here is inline.

#include "app/MainFrame.h"
#include "app/PaneFunctionTree.h"
#include "app/PixmorantDoc.h"
#include "app/ViewTree.h"
#include "dialogs/DlgFunctionsCall.h"
#include "controls/CtrlGroupParameter.h"
#include "controls/DragDrop.h"
#include "controls/FunctionForms.h"
#include "controls/OleDataSource.h"
#include "platform/Profile.h"
#include "support/FileBytes.h"
#include "support/RecordingDialogService.h"
#include "support/TempProgramFolder.h"

#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// Answers the next modal dialog of type T once it is up: the dialog's own
// event loop runs the answer, which is why it cannot be done in line.
template <class T>
void OnNextModal(std::function<void(T&)> act)
{
    QTimer::singleShot(0, [act = std::move(act)] {
        T* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!dialog) {
            OnNextModal<T>(act);
            return;
        }
        act(*dialog);
        if (dialog->isVisible())
            dialog->reject();
    });
}

// A person can press only a button that shows and is enabled.
inline void Click(QWidget* button)
{
    ASSERT_NE(button, nullptr);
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
        tree = frame->GetTreePane()->GetTree();
        ASSERT_NE(tree, nullptr);
        dialog = frame->GetFunctionsCallDialog();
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
        const QPoint from = tree->visualItemRect(node).center();
        const QPoint step(QApplication::startDragDistance() + 4, 0);
        QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, from);
        QTest::mouseMove(viewport, from + step);
        QTest::mouseMove(viewport, from + 2 * step);
        QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, from + 2 * step);
        tree->SetDragRunner({});
        EXPECT_TRUE(started) << "no drag from " << node->text(0).toStdString();
        return dropped;
    }

    // A click then a double click on the node, scrolled into view; the point
    // clicked, for a tour that finishes the gesture with the release.
    QPoint DoubleClickNode(QTreeWidgetItem* node)
    {
        tree->scrollToItem(node);
        const QPoint at = tree->visualItemRect(node).center();
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        return at;
    }

    TempProgramFolder folder;
    RecordingDialogService dialogs;
    std::unique_ptr<CMainFrame> frame;
    CViewTreeFunction* tree = nullptr;
    CDlgFunctionsCall* dialog = nullptr;
};
