#pragma once
// The window of one view on an image document inside the main frame's
// document area. When it becomes the active window the main frame shows its
// document's image in the "Properties" pane.

#include <QMdiSubWindow>

class IImageDocument;

class CChildFrame : public QMdiSubWindow
{
    Q_OBJECT
public:
    // Shows the view (taken) of the document (not owned).
    CChildFrame(IImageDocument* document, QWidget* view, QWidget* parent = nullptr);

    IImageDocument* GetDocument() const { return m_pDocument; }

private:
    IImageDocument* m_pDocument;
};
