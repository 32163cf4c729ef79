#pragma once
// The common part of groups built around one main widget (text, number,
// option list, check box, file path): the widget is created with the group,
// registered as a child and the main control, shown and hidden with the group,
// laid out as the one control row and chained as the group's tab stop.
// Groups with more controls override what differs.

#include "controls/CtrlGroupParameter.h"

#include <QComboBox>
#include <QLineEdit>
#include <QStringList>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <type_traits>

// The width an edit field needs to show the text whole with its frame and margins.
int LineEditWidthFor(const QLineEdit* edit, const QString& text);
// The width a closed list box needs to show the widest of the texts whole.
int ComboBoxWidthFor(const QComboBox* combo, const QStringList& texts);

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

    // An edit field needs its text (and a few digits at least), a list its
    // widest entry; other widgets their size hint, which holds their text.
    int ContentWidth() const override
    {
        if (!m_pControl)
            return 0;
        if constexpr (std::is_base_of_v<QLineEdit, Widget>)
            return std::max(LineEditWidthFor(m_pControl, m_pControl->text()),
                            LineEditWidthFor(m_pControl, QStringLiteral("00000000")));
        else if constexpr (std::is_base_of_v<QComboBox, Widget>) {
            QStringList entries;
            for (int i = 0; i < m_pControl->count(); ++i)
                entries << m_pControl->itemText(i);
            return ComboBoxWidthFor(m_pControl, entries);
        } else
            return m_pControl->sizeHint().width();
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
