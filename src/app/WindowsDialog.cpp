/*
 * Shows the MDI area's visible document windows in creation order, with title and native path, and
 * acts on the selected rows. Each row stores its index into m_windows, which WindowOf maps back to
 * a window. UpdateButtons enables Activate for exactly one selected window, Save when any selected
 * document is modified, and Close for any selection. Save and Close each read GetSelectedWindows
 * and then rebuild the list with FillList, passing the windows to keep selected.
 */
#include "app/WindowsDialog.h"

#include "app/ChildFrame.h"
#include "app/ImageDocument.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

IImageDocument* DocumentOfWindow(QMdiSubWindow* window)
{
    // Null for subwindows that are not CChildFrame, which FillList then leaves out.
    auto* child = qobject_cast<CChildFrame*>(window);
    return child ? child->GetDocument() : nullptr;
}

}  // namespace

CWindowsDialog::CWindowsDialog(QMdiArea* area, QWidget* parent) : QDialog(parent), m_pArea(area)
{
    setObjectName(QStringLiteral("WindowsDialog"));
    setWindowTitle(WindowsDialogTitle);

    m_pList = new QTreeWidget(this);
    m_pList->setColumnCount(2);
    m_pList->setHeaderLabels({QStringLiteral("Title"), QStringLiteral("Path")});
    m_pList->setRootIsDecorated(false);
    m_pList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_pList->setAllColumnsShowFocus(true);
    m_pList->setUniformRowHeights(true);
    auto* label = new QLabel(QStringLiteral("Select &window:"), this);
    label->setBuddy(m_pList);

    m_pActivate = new QPushButton(QStringLiteral("&Activate"), this);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setDefault(true);
    m_pSave = new QPushButton(QStringLiteral("&Save"), this);
    m_pClose = new QPushButton(QStringLiteral("&Close Window(s)"), this);
    auto* buttons = new QVBoxLayout;
    // With auto-default off, focusing a button does not take Enter away from OK.
    for (QPushButton* button : {m_pActivate, ok, m_pSave, m_pClose}) {
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    buttons->addStretch(1);

    auto* listColumn = new QVBoxLayout;
    listColumn->addWidget(label);
    listColumn->addWidget(m_pList, 1);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(listColumn, 1);
    layout->addLayout(buttons);

    connect(m_pActivate, &QPushButton::clicked, this, &CWindowsDialog::OnActivate);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_pSave, &QPushButton::clicked, this, &CWindowsDialog::OnSave);
    connect(m_pClose, &QPushButton::clicked, this, &CWindowsDialog::OnCloseWindows);
    connect(m_pList, &QTreeWidget::itemSelectionChanged, this, &CWindowsDialog::UpdateButtons);
    // A double-click (or Enter) on a row activates that window.
    connect(m_pList, &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem* item) { Activate(WindowOf(item)); });

    // The area's current window starts out selected.
    std::vector<QMdiSubWindow*> active;
    if (m_pArea && m_pArea->currentSubWindow())
        active.push_back(m_pArea->currentSubWindow());
    FillList(active);
    // Titles set apart from the paths that follow them.
    m_pList->resizeColumnToContents(COLUMN_TITLE);
    // Two average characters of gap after the widest title.
    m_pList->setColumnWidth(COLUMN_TITLE, m_pList->columnWidth(COLUMN_TITLE) + 2 * fontMetrics().averageCharWidth());
    resize(560, 300);
}

void CWindowsDialog::FillList(const std::vector<QMdiSubWindow*>& selected)
{
    // Both are cleared together so row indices match m_windows positions.
    m_pList->clear();
    m_windows.clear();
    if (m_pArea) {
        for (QMdiSubWindow* window : m_pArea->subWindowList(QMdiArea::CreationOrder)) {
            IImageDocument* document = DocumentOfWindow(window);
            // A closed window lingers in the area until it is deleted.
            if (!document || window->isHidden())
                continue;
            auto* item = new QTreeWidgetItem(m_pList);
            item->setText(COLUMN_TITLE, window->windowTitle());
            item->setText(COLUMN_PATH, QDir::toNativeSeparators(document->GetPathName()));
            item->setToolTip(COLUMN_PATH, item->text(COLUMN_PATH));
            // The row number stored here is the position in m_windows of the window about to be
            // appended.
            item->setData(COLUMN_TITLE, Qt::UserRole, static_cast<int>(m_windows.size()));
            m_windows.emplace_back(window);
            if (std::find(selected.begin(), selected.end(), window) != selected.end()) {
                item->setSelected(true);
                if (!m_pList->currentItem())
                    m_pList->setCurrentItem(item, COLUMN_TITLE, QItemSelectionModel::NoUpdate);
            }
        }
    }
    UpdateButtons();
}

QMdiSubWindow* CWindowsDialog::WindowOf(const QTreeWidgetItem* item) const
{
    if (!item)
        return nullptr;
    const int row = item->data(COLUMN_TITLE, Qt::UserRole).toInt();
    // Indices outside m_windows give null, as does a window deleted since the list was filled.
    return row >= 0 && row < static_cast<int>(m_windows.size()) ? m_windows[static_cast<size_t>(row)].data() : nullptr;
}

std::vector<QMdiSubWindow*> CWindowsDialog::GetSelectedWindows() const
{
    std::vector<QMdiSubWindow*> windows;
    for (int i = 0; i < m_pList->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = m_pList->topLevelItem(i);
        // Rows whose window has been deleted are skipped; the order follows the list.
        if (QMdiSubWindow* window = WindowOf(item); window && item->isSelected())
            windows.push_back(window);
    }
    return windows;
}

void CWindowsDialog::UpdateButtons()
{
    const std::vector<QMdiSubWindow*> selected = GetSelectedWindows();
    const bool changed = std::any_of(selected.begin(), selected.end(), [](QMdiSubWindow* window) {
        IImageDocument* document = DocumentOfWindow(window);
        return document && document->IsModified();
    });
    // Activate needs exactly one window; Close works on any number.
    m_pActivate->setEnabled(selected.size() == 1);
    m_pSave->setEnabled(changed);
    m_pClose->setEnabled(!selected.empty());
}

void CWindowsDialog::OnActivate()
{
    const std::vector<QMdiSubWindow*> selected = GetSelectedWindows();
    if (selected.size() == 1)
        Activate(selected.front());
}

void CWindowsDialog::Activate(QMdiSubWindow* window)
{
    // Null window or area: nothing happens and the dialog stays open.
    if (!window || !m_pArea)
        return;
    m_pArea->setActiveSubWindow(window);
    accept();
}

void CWindowsDialog::OnSave()
{
    const std::vector<QMdiSubWindow*> selected = GetSelectedWindows();
    // One save a document, however many of its windows are selected; a failed
    // save reports itself and leaves its document changed, and the files not
    // to be written over are named in one box.
    const CImageSaveRefusals refusals;
    std::vector<IImageDocument*> saved;
    for (QMdiSubWindow* window : selected) {
        IImageDocument* document = DocumentOfWindow(window);
        // The saved list lets a document with several selected windows be saved once.
        if (!document || std::find(saved.begin(), saved.end(), document) != saved.end())
            continue;
        saved.push_back(document);
        if (document->IsModified())
            document->Save();
    }
    // The titles lose their changed marks.
    FillList(selected);
}

void CWindowsDialog::OnCloseWindows()
{
    const std::vector<QMdiSubWindow*> selected = GetSelectedWindows();
    // QPointer turns into null when a window is deleted, including one deleted by the close of
    // another.
    std::vector<QPointer<QMdiSubWindow>> windows(selected.begin(), selected.end());
    // A window's close may close or delete other windows of its document.
    for (const QPointer<QMdiSubWindow>& window : windows)
        if (window && !window->isHidden())
            window->close();
    std::vector<QMdiSubWindow*> left;
    // Windows still alive stay selected; FillList drops those that are now hidden.
    for (const QPointer<QMdiSubWindow>& window : windows)
        if (window)
            left.push_back(window);
    FillList(left);
}
