#pragma once
// The look and the controls of the document area's tab row: every tab drawn
// in one style, filled with its document's colour (taken in turn from a small
// palette when the document's first window opens, kept while any of its
// windows is open), a close button on the active tab only, and a button at
// the right end of the row whose menu lists every open window; choosing one
// activates it.

#include <QColor>
#include <QObject>
#include <QPointer>

#include <map>

class IImageDocument;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QTabBar;
class QToolButton;

class CDocumentTabs : public QObject
{
    Q_OBJECT
public:
    // The colours tabs take in turn: light enough for dark text in every look.
    static constexpr int PaletteSize = 8;
    static QColor PaletteColour(int index);

    // Takes over the tab row of the area, which must be in tabbed view.
    explicit CDocumentTabs(QMdiArea* area);
    ~CDocumentTabs() override;

    QTabBar* GetTabBar() const { return m_pTabBar; }
    QToolButton* GetMenuButton() const { return m_pMenuButton; }
    QMenu* GetDocumentMenu() const { return m_pMenu; }
    // The colour of a tab (its document's); invalid for no such tab.
    QColor GetTabColour(int index);
    // The close button of a tab; null for every tab but the current one.
    QWidget* GetCloseButton(int index) const;
    // The window a tab shows, or null.
    QMdiSubWindow* GetTabWindow(int index) const;
    // A document that closes gives its colour up at once: a new document may
    // come at its address before any tab asks for a colour again.
    void ForgetDocument(const IImageDocument* document);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The document of a window (the window itself for a window of none).
    const void* DocumentOf(QMdiSubWindow* window) const;
    void ForgetClosedDocuments();
    bool NeedsCloseButtonUpdate() const;
    void UpdateCloseButton();
    void PlaceMenuButton();
    void FillDocumentMenu();

    QMdiArea* m_pArea;
    QPointer<QTabBar> m_pTabBar;
    QToolButton* m_pMenuButton = nullptr;
    QMenu* m_pMenu = nullptr;
    std::map<const void*, int> m_colours;
    int m_nNextColour = 0;
    bool m_bPlacing = false;
    bool m_bUpdateQueued = false;
};
