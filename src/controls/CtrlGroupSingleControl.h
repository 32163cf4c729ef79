#pragma once
// The common part of groups built around one main widget (text, number,
// option list, check box, file path): the widget is created with the group,
// registered as a child and the main control, shown and hidden with the group,
// laid out as the one control row and chained as the group's tab stop.
// Groups with more controls override what differs.

#include "controls/CtrlGroupParameter.h"

#include <QPointer>
#include <QWidget>

template <class Widget>
class TCtrlGroupSingleControl : public ICtrlGroupParameter
{
public:
    ~TCtrlGroupSingleControl() override { delete m_pControl.data(); }

    int Hide() override
    {
        ICtrlGroupParameter::Hide();
        if (m_pControl)
            m_pControl->hide();
        return 0;
    }

    int Show() override
    {
        ICtrlGroupParameter::Show();
        if (m_pControl)
            m_pControl->show();
        return 0;
    }

    // The widget fills the control rectangle, one row high.
    CLayoutRect Layout(const CLayoutRect& rect, int flags) override
    {
        return LayoutControlRow(rect, flags, m_pControl);
    }

    QWidget* ChainTabOrder(QWidget* previous) override
    {
        if (previous && m_pControl)
            QWidget::setTabOrder(previous, m_pControl);
        return m_pControl;
    }

protected:
    // The widget starts empty-sized, shown and in the tab order; the subclass
    // adds its own settings after this.
    TCtrlGroupSingleControl(QWidget* parent, ICtrlGroupParent* owner, int controlCode)
        : ICtrlGroupParameter(parent, owner, controlCode)
    {
        m_pControl = new Widget(parent);
        m_pControl->setGeometry(0, 0, 0, 0);
        m_pControl->setFocusPolicy(Qt::StrongFocus);
        m_pControl->show();
        AddChildControl(m_pControl);
        m_pMainControl = m_pControl;
    }

    QPointer<Widget> m_pControl;
};
