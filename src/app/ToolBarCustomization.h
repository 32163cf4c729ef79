#pragma once
// The person's own toolbars: the frame's toolbars laid out anew, up to ten
// user toolbars, a customisation dialog whose commands are dragged onto them,
// buttons dragged between toolbars or off them (while the dialog is open, or
// with Alt held at any time), and 16 x 16 user images for buttons.
//
// A layout is the command ids of a toolbar's buttons in order, 0 for a
// separator; the customize button (when the toolbar has one) always stays at
// the end and is no part of it. Layouts, user toolbars and the images given
// to commands are kept in the profile and read back before the frame's
// window state, so that user toolbars take their saved places.

#include <QDialog>
#include <QIcon>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPixmap>
#include <QPoint>
#include <QPointer>
#include <QString>

#include <functional>
#include <vector>

class CDlgCustomizeToolBars;
class QAction;
class QMainWindow;
class QMenu;
class QListWidget;
class QMimeData;
class QPushButton;
class QTabWidget;
class QToolBar;

inline const QString ToolBarLayoutsKey = QStringLiteral("Workspace/ToolBarLayouts");
inline const QString UserToolBarNamesKey = QStringLiteral("Workspace/UserToolBarNames");
inline const QString ToolBarImagesKey = QStringLiteral("Workspace/ToolBarImages");
inline const QString UserToolBarObjectName = QStringLiteral("UserToolBar%1");
inline const QString UserImagesFileName = QStringLiteral("UserImages.bmp");
inline constexpr int MaxUserToolBars = 10;
inline constexpr qint64 UserImagesMaxBytes = 819200;
inline constexpr int UserImageSize = 16;

// Texts, translated where they are shown.
inline constexpr const char* CustomizeText = "Customize...";
inline constexpr const char* UserToolBarNameText = "Toolbar %1";
inline constexpr const char* TooManyUserToolBarsText = "No more than 10 user toolbars can be made.";
inline constexpr const char* AllCommandsText = "All commands";

// The 16 x 16 images cut from the picture at `path`, row by row, each row
// left to right. Empty when the file is missing, no regular file, larger than
// UserImagesMaxBytes, no picture, or smaller than one image: none of these is
// an error.
QList<QPixmap> LoadUserImages(const QString& path);

// Layouts as the profile keeps them: ids separated by blanks, "-" for a
// separator. Reading gives false for a text that is not such a list.
QString LayoutToText(const QList<int>& layout);
bool LayoutFromText(const QString& text, QList<int>& layout);

class CToolBarCustomization : public QObject
{
    Q_OBJECT
public:
    // The action of a command id, or null.
    using CommandLookup = std::function<QAction*(int)>;
    // A category of the dialog's Commands page.
    struct SCategory
    {
        QString title;
        QList<QAction*> commands;
    };

    CToolBarCustomization(QMainWindow* frame, QAction* customize, CommandLookup lookup);
    ~CToolBarCustomization() override;

    // A toolbar of the frame: its buttons now are the layout Reset gives back.
    void AddFrameToolBar(QToolBar* bar, bool customizeButton);
    // The menus whose commands the Commands page lists, one category each;
    // the commands of `skipped` submenus (the recent files) are left out.
    void SetCommandMenus(const QList<QMenu*>& menus, const QList<QMenu*>& skipped)
    {
        m_menus = menus;
        m_skippedMenus = skipped;
    }
    // Reads the stored layouts, user toolbars and given images, and the user
    // images from `userImagesPath`. Before the frame's window state.
    void Restore(const QString& userImagesPath);
    // Writes the layouts, user toolbars and given images.
    void Save() const;

    // ---- toolbars
    // The frame's toolbars, then the user toolbars in the order made.
    QList<QToolBar*> GetToolBars() const;
    QList<QToolBar*> GetUserToolBars() const;
    bool IsUserToolBar(const QToolBar* bar) const;
    // A new user toolbar (the first free "Toolbar N" without a name), docked
    // at the top; null, after a message, when ten exist.
    QToolBar* CreateUserToolBar(const QString& name = QString());
    // The name a new user toolbar gets; empty when ten exist.
    QString NextUserToolBarName() const;
    bool RenameUserToolBar(QToolBar* bar, const QString& name);
    bool DeleteUserToolBar(QToolBar* bar);
    // A frame's toolbar back to the buttons the frame gave it.
    bool ResetToolBar(QToolBar* bar);

    // ---- buttons (indices count the layout; an index past it means the end)
    QList<int> GetLayout(const QToolBar* bar) const;
    // Unknown ids, the customize command and repeated ids are left out.
    bool SetLayout(QToolBar* bar, const QList<int>& layout);
    // A command at `index`; a command the toolbar holds already moves there.
    bool InsertCommand(QToolBar* bar, int index, int id);
    bool MoveButton(QToolBar* from, int fromIndex, QToolBar* to, int toIndex);
    bool RemoveButton(QToolBar* bar, int index);
    // Where a drop at `pos` (toolbar coordinates) puts a button.
    int DropIndex(const QToolBar* bar, const QPoint& pos) const;

    // ---- user images
    const QList<QPixmap>& GetUserImages() const { return m_userImages; }
    // User image `index` on the command's buttons and menu entries; -1 gives
    // the command its own image back.
    bool SetUserImage(int id, int index);
    int GetUserImage(int id) const { return m_givenImages.value(id, -1); }

    // ---- the dialog and the drags
    // Command 126: shows the modeless dialog, made on first use, or raises it.
    void ShowDialog();
    CDlgCustomizeToolBars* GetDialog() const { return m_pDialog; }
    // While the dialog shows, buttons are dragged without Alt.
    bool IsCustomizing() const;
    std::vector<SCategory> GetCategories() const;
    // Drag payloads; a drop takes only this process's own.
    QMimeData* MakeCommandMimeData(int id) const;
    QMimeData* MakeButtonMimeData(const QToolBar* bar, int index) const;
    // What a drop of `data` at `pos` on the toolbar does: a command is
    // inserted, a button moved. False when the payload is none of ours.
    bool Drop(QToolBar* bar, const QPoint& pos, const QMimeData* data);

signals:
    // A toolbar was made, renamed, deleted, reset or given other buttons.
    void ToolBarsChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct SToolBar
    {
        QPointer<QToolBar> bar;
        QList<int> defaultLayout;  // frame's toolbars only
        bool customizeButton = false;
        int userSlot = 0;          // 1 to MaxUserToolBars for user toolbars
    };
    SToolBar* Find(const QToolBar* bar);
    const SToolBar* Find(const QToolBar* bar) const;
    void Manage(QToolBar* bar);
    // The first free user toolbar number, 0 when ten exist.
    int FreeUserSlot() const;
    QToolBar* MakeUserToolBar(int slot, const QString& name);
    bool ApplyLayout(SToolBar& entry, const QList<int>& layout);
    bool IsCommand(int id) const;
    void Changed();
    void StartButtonDrag(QToolBar* bar, QAction* action);
    void ApplyUserImage(int id);

    QMainWindow* m_pFrame;
    QAction* m_pCustomize;
    CommandLookup m_lookup;
    std::vector<SToolBar> m_bars;
    QList<QMenu*> m_menus;
    QList<QMenu*> m_skippedMenus;
    QList<QPixmap> m_userImages;
    QMap<int, int> m_givenImages;
    QMap<int, QIcon> m_ownIcons;
    QByteArray m_token;
    QPointer<CDlgCustomizeToolBars> m_pDialog;
    // A button pressed to be dragged.
    QPointer<QToolBar> m_pressBar;
    QPointer<QAction> m_pressAction;
    QPoint m_pressPos;
    bool m_bRestoring = false;
};

// The customisation dialog: the commands by category, to drag onto a
// toolbar, and the toolbars with their visibility, New..., Rename...,
// Delete and Reset.
class CDlgCustomizeToolBars : public QDialog
{
    Q_OBJECT
public:
    CDlgCustomizeToolBars(CToolBarCustomization& customization, QWidget* parent);

    QTabWidget* GetTabs() const { return m_pTabs; }
    QListWidget* GetCategoryList() const { return m_pCategories; }
    QListWidget* GetCommandList() const { return m_pCommands; }
    QListWidget* GetToolBarList() const { return m_pToolBars; }
    QPushButton* GetNewButton() const { return m_pNew; }
    QPushButton* GetRenameButton() const { return m_pRename; }
    QPushButton* GetDeleteButton() const { return m_pDelete; }
    QPushButton* GetResetButton() const { return m_pReset; }
    QPushButton* GetAppearanceButton() const { return m_pAppearance; }
    // The toolbar chosen in the Toolbars page, or null.
    QToolBar* GetChosenToolBar() const;
    void ChooseToolBar(const QToolBar* bar);
    // The command chosen in the Commands page, or 0.
    int GetChosenCommand() const;

private:
    void FillCommands();
    void FillToolBars();
    void UpdateChecks();
    void UpdateButtons();
    void OnNew();
    void OnRename();
    void OnAppearance();

    CToolBarCustomization& m_customization;
    std::vector<CToolBarCustomization::SCategory> m_categories;
    QTabWidget* m_pTabs = nullptr;
    QListWidget* m_pCategories = nullptr;
    QListWidget* m_pCommands = nullptr;
    QListWidget* m_pToolBars = nullptr;
    QPushButton* m_pNew = nullptr;
    QPushButton* m_pRename = nullptr;
    QPushButton* m_pDelete = nullptr;
    QPushButton* m_pReset = nullptr;
    QPushButton* m_pAppearance = nullptr;
    bool m_bFilling = false;
};
