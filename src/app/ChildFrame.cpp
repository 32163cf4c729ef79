#include "app/ChildFrame.h"

CChildFrame::CChildFrame(IImageDocument* document, QWidget* view, QWidget* parent)
    : QMdiSubWindow(parent), m_pDocument(document)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWidget(view);
}
