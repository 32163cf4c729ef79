#pragma once
// What the workspace tree pane asks of the main frame: opening the creators'
// dialogs for an item, showing a function in the function-call dialog, and
// the image documents behind the Image zone. The main frame implements it;
// until a frame is set the pane's commands that need it do nothing.

#include <QString>

class IFunctionCall;
class IFunctionGroup;
class INewData;
class INewDataCreate;

class IWorkspaceFrame
{
public:
    virtual ~IWorkspaceFrame() = default;

    // "New Data（Same Style）": the creator's dialog opens for a new item that
    // takes this item as its model.
    virtual void NewDataSameStyle(INewDataCreate* creator, INewData* item) = 0;
    // Opens the creator's dialog to modify the item; -1 when refused (an edit
    // is open already). With focusBypass 1 the dialog keeps the focus that the
    // tree's own click handling would take back.
    virtual int EditNewDataBy(INewDataCreate* creator, INewData* item, INewData* templateItem, int focusBypass) = 0;
    // Shows the group and function (null: the group's current one) in the
    // function-call dialog.
    virtual void ShowFunctionCall(IFunctionGroup* group, IFunctionCall* function, int focusBypass) = 0;
    // Opens the image file as a document, or brings its open document forward.
    virtual void OpenImageDocument(const QString& path) = 0;
    // Saves the open image document of that path when it is modified; nothing
    // when no document has that path.
    virtual void SaveImageDocument(const QString& path) = 0;
    // Brings the main window to the foreground (after a refusal shown to the user).
    virtual void BringToForeground() = 0;
};
