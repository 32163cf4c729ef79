#include "controls/CtrlGroupFilePath.h"

#include "data/SharedNames.h"
#include "platform/DialogService.h"
#include "controls/SmallControls.h"

#include <QLineEdit>

CCtrlGroupParameterFilePath::CCtrlGroupParameterFilePath(QWidget* parent, ICtrlGroupParent* owner)
    : TCtrlGroupSingleControl(parent, owner, 8)
{
    // Only the dialogs and ShowValue change the path.
    SetEditReadOnly(m_pControl, true);
    m_pControl->setFrame(true);

    m_pBrowse = new CGroupButton(GROUP_COMMAND_BROWSE_PATH, this, parent);
    m_pBrowse->setText(QStringLiteral("..."));
    m_pBrowse->setFocusPolicy(Qt::StrongFocus);
    m_pBrowse->show();
    AddChildControl(m_pBrowse);
}

CCtrlGroupParameterFilePath::~CCtrlGroupParameterFilePath()
{
    delete m_pBrowse.data();
}

int CCtrlGroupParameterFilePath::Hide()
{
    TCtrlGroupSingleControl::Hide();
    if (m_pBrowse)
        m_pBrowse->hide();
    return 0;
}

int CCtrlGroupParameterFilePath::Show()
{
    TCtrlGroupSingleControl::Show();
    if (m_pBrowse)
        m_pBrowse->show();
    return 0;
}

CLayoutRect CCtrlGroupParameterFilePath::Layout(const CLayoutRect& rect, int flags)
{
    CLayoutRect controls = ICtrlGroupParameter::Layout(rect, flags);
    // A path needs room to be read: where the caption and tail leave too
    // little, the field takes a row of its own below the caption.
    if (controls.Width() - 25 < MinimumPathFieldWidth && !(flags & GROUP_LAYOUT_OWN_ROW))
        controls = ICtrlGroupParameter::Layout(rect, flags | GROUP_LAYOUT_OWN_ROW | GROUP_LAYOUT_NO_TAIL);
    if (m_pControl)
        m_pControl->setGeometry(controls.left, controls.top, controls.Width() - 25, GROUP_ROW_HEIGHT);
    if (m_pBrowse)
        m_pBrowse->setGeometry(controls.right - 20, controls.top, 20, GROUP_ROW_HEIGHT);
    return CLayoutRect(rect.left, controls.top + GROUP_ROW_HEIGHT, rect.right, rect.bottom);
}

int CCtrlGroupParameterFilePath::Reset()
{
    ICtrlGroupParameter::Reset();
    if (m_pControl)
        m_pControl->clear();
    if (m_pBrowse)
        m_pBrowse->setFocusPolicy(Qt::StrongFocus);
    return 0;
}

QWidget* CCtrlGroupParameterFilePath::ChainTabOrder(QWidget* previous)
{
    if (previous && m_pBrowse)
        QWidget::setTabOrder(previous, m_pBrowse);
    return m_pBrowse;
}

int CCtrlGroupParameterFilePath::ShowValue(const CVariantValue& value, int check, int releaseOld)
{
    // Kept as given, even when the file no longer exists.
    if (m_pControl)
        SetPath(value.GetText());
    return 0;
}

void CCtrlGroupParameterFilePath::SetPath(const QString& path)
{
    m_pControl->setText(path);
    // The field shows the path's end, the file's name; the whole path on hover.
    m_pControl->setToolTip(path);
}

int CCtrlGroupParameterFilePath::OnGroupButtonNotify(int commandId)
{
    if (commandId != GROUP_COMMAND_BROWSE_PATH || !m_pControl)
        return 0;
    // The dialogs start neither in the folder nor at the file of the current path.
    QString chosen;
    bool ok = false;
    IDialogService& dialogs = GetDialogService();
    if (m_nSelectFolder != 0)
        ok = dialogs.GetFolderPath(chosen, QString());
    else if (m_nReadFlag != 0)
        ok = dialogs.GetOpenFilePath(chosen, m_strFilter, QString());
    else
        ok = dialogs.GetSaveFilePath(chosen, m_strFilter, QString());
    // Cancel keeps the current path.
    if (ok)
        SetPath(chosen);
    return 0;
}

int CCtrlGroupParameterFilePath::ApplyConfig()
{
    ICtrlGroupParameter::ApplyConfig();
    m_nReadFlag = 1;
    m_nSelectFolder = 0;
    // Without the key a reused group keeps its previous filter.
    if (const CNamedValue* filter = FindOption(FILE_PATH_FILTER))
        m_strFilter = filter->ToText();
    if (const CNamedValue* read = FindOption(FILE_READ_FLAG))
        m_nReadFlag = read->ToInt();
    if (const CNamedValue* folder = FindOption(SELECT_FOLDER_FLAG))
        m_nSelectFolder = folder->ToInt();

    ShowValue(CVariantValue(InitialText()), 0, 0);
    return 0;
}

int CCtrlGroupParameterFilePath::IsValid()
{
    return (m_pControl && !m_pControl->text().isEmpty()) ? 1 : 0;
}

QString CCtrlGroupParameterFilePath::GetInvalidText()
{
    return IsValid() ? QString() : QStringLiteral("needs a path: choose one with the \"...\" button.");
}

int CCtrlGroupParameterFilePath::SetFocus()
{
    if (m_pBrowse)
        m_pBrowse->setFocus(Qt::OtherFocusReason);
    return 0;
}

CVariantValue& CCtrlGroupParameterFilePath::GetValue(CVariantValue& out, int copy)
{
    out.SetText(m_pControl ? m_pControl->text() : QString());
    return out;
}

int CCtrlGroupParameterFilePath::SetReadOnly()
{
    if (m_pBrowse)
        m_pBrowse->setFocusPolicy(Qt::ClickFocus);
    return 0;
}
