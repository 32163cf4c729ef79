#pragma once
// The file path group (control code 8): a read-only edit showing a file or
// folder path and a "..." button that chooses it with the open, save or folder
// dialog of the dialog service.

#include "controls/CtrlGroupSingleControl.h"

#include <QPointer>

class QLineEdit;

// Command id of the "..." button.
inline constexpr int GROUP_COMMAND_BROWSE_PATH = 17;
// The least width of the path field beside its caption; less, and the field
// takes a row of its own.
inline constexpr int MinimumPathFieldWidth = 160;

class CCtrlGroupParameterFilePath : public TCtrlGroupSingleControl<QLineEdit>
{
public:
    CCtrlGroupParameterFilePath(QWidget* parent, ICtrlGroupParent* owner);
    ~CCtrlGroupParameterFilePath() override;

    int Hide() override;
    int Show() override;
    // The edit fills the control rectangle but the last 25 pixels, the 20 by
    // 20 button sits at its right end; on a row of its own below the caption
    // when the flags leave it narrower than MinimumPathFieldWidth.
    CLayoutRect Layout(const CLayoutRect& rect, int flags) override;
    // Empties the path and puts the button back in the tab order; the filter stays.
    int Reset() override;
    // Only the button joins the chain.
    QWidget* ChainTabOrder(QWidget* previous) override;
    // The edit shows the value as text; the value is not stored.
    int ShowValue(const CVariantValue& value, int check, int releaseOld) override;
    // 17 opens the chooser; every other command, "save..." and "<<apply" included, is ignored.
    int OnGroupButtonNotify(int commandId) override;
    // FILE_PATH_FILTER, FILE_READ_FLAG and SELECT_FOLDER_FLAG, then the held
    // value, the default text or nothing.
    int ApplyConfig() override;
    // Valid when a path is shown.
    int IsValid() override;
    QString GetInvalidText() override;
    int SetFocus() override;
    // WIDE CHAR value of the shown path.
    CVariantValue& GetValue(CVariantValue& out, int copy) override;
    // The button leaves the tab order and stays clickable.
    int SetReadOnly() override;

    QLineEdit* GetEdit() const { return m_pControl; }
    CGroupButton* GetBrowseButton() const { return m_pBrowse; }
    const QString& GetFilter() const { return m_strFilter; }
    int GetReadFlag() const { return m_nReadFlag; }
    int GetSelectFolderFlag() const { return m_nSelectFolder; }

private:
    // The edit shows the path, its tooltip the whole of it.
    void SetPath(const QString& path);

    QPointer<CGroupButton> m_pBrowse;
    QString m_strFilter;
    int m_nReadFlag = 1;
    int m_nSelectFolder = 0;
};
