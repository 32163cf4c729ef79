#include "controls/CtrlGroupText.h"

#include "calls/ParameterConfig.h"
#include "data/SharedNames.h"

#include <QLineEdit>
#include <QValidator>

namespace {

// Limits what the user types or pastes; text set by the program is shown in
// full, so that a longer value still fails IsValid instead of being cut.
class CTextLengthValidator : public QValidator
{
public:
    CTextLengthValidator(int limit, QObject* parent) : QValidator(parent), m_nLimit(limit) {}

    State validate(QString& input, int&) const override
    {
        return input.size() > m_nLimit ? Invalid : Acceptable;
    }

private:
    int m_nLimit;
};

} // namespace

CCtrlGroupParameterTextEdit::CCtrlGroupParameterTextEdit(QWidget* parent, ICtrlGroupParent* owner)
    : ICtrlGroupParameter(parent, owner, 1)
{
    m_pEdit = new QLineEdit(parent);
    m_pEdit->setGeometry(0, 0, 0, 0);
    m_pEdit->setFocusPolicy(Qt::StrongFocus);
    m_pEdit->show();
    AddChildControl(m_pEdit);
    m_pMainControl = m_pEdit;
}

CCtrlGroupParameterTextEdit::~CCtrlGroupParameterTextEdit()
{
    delete m_pEdit.data();
}

int CCtrlGroupParameterTextEdit::Hide()
{
    ICtrlGroupParameter::Hide();
    if (m_pEdit)
        m_pEdit->hide();
    return 0;
}

int CCtrlGroupParameterTextEdit::Show()
{
    ICtrlGroupParameter::Show();
    if (m_pEdit)
        m_pEdit->show();
    return 0;
}

CLayoutRect CCtrlGroupParameterTextEdit::Layout(const CLayoutRect& rect, int flags)
{
    return LayoutControlRow(rect, flags, m_pEdit);
}

int CCtrlGroupParameterTextEdit::Reset()
{
    ICtrlGroupParameter::Reset();
    if (m_pEdit) {
        m_pEdit->clear();
        m_pEdit->setReadOnly(false);
        m_pEdit->setFocusPolicy(Qt::StrongFocus);
    }
    m_nMaxLength = -1;
    SetTypingLimit(0);
    return 0;
}

QWidget* CCtrlGroupParameterTextEdit::ChainTabOrder(QWidget* previous)
{
    if (previous && m_pEdit)
        QWidget::setTabOrder(previous, m_pEdit);
    return m_pEdit;
}

int CCtrlGroupParameterTextEdit::ShowValue(const CVariantValue& value, int check, int releaseOld)
{
    if (m_pEdit)
        m_pEdit->setText(value.GetText());
    return 0;
}

void CCtrlGroupParameterTextEdit::SetTypingLimit(int limit)
{
    if (!m_pEdit)
        return;
    const QValidator* old = m_pEdit->validator();
    // A limit of 0 means no limit, as for the system edit.
    m_pEdit->setValidator(limit > 0 ? new CTextLengthValidator(limit, m_pEdit) : nullptr);
    delete old;
}

int CCtrlGroupParameterTextEdit::ApplyConfig()
{
    ICtrlGroupParameter::ApplyConfig();
    if (const CNamedValue* maxLength = FindOption(TEXT_MAX_LENGTH)) {
        m_nMaxLength = maxLength->ToInt();
        SetTypingLimit(m_nMaxLength);
    }
    if (const CNamedValue* readOnly = FindOption(TEXT_READONLY); readOnly && readOnly->ToInt() != 0) {
        if (m_pEdit)
            m_pEdit->setReadOnly(true);
    }
    QString text;
    if (m_value.GetType() != VARIANT_TYPE_NULL)
        text = m_value.GetText();
    else if (m_pConfig)
        text = m_pConfig->m_strDefault;
    ShowValue(CVariantValue(text), 0, 0);
    return 0;
}

int CCtrlGroupParameterTextEdit::IsValid()
{
    if (m_nMaxLength == -1)
        return 1;
    const qsizetype length = m_pEdit ? m_pEdit->text().size() : 0;
    return length <= m_nMaxLength ? 1 : 0;
}

int CCtrlGroupParameterTextEdit::SetFocus()
{
    if (!m_pEdit)
        return 0;
    m_pEdit->deselect();
    m_pEdit->setCursorPosition(static_cast<int>(m_pEdit->text().size()));
    m_pEdit->setFocus(Qt::OtherFocusReason);
    return 0;
}

CVariantValue& CCtrlGroupParameterTextEdit::GetValue(CVariantValue& out, int copy)
{
    out.SetText(m_pEdit ? m_pEdit->text() : QString());
    return out;
}

int CCtrlGroupParameterTextEdit::SetReadOnly()
{
    if (m_pEdit) {
        m_pEdit->setReadOnly(true);
        m_pEdit->setFocusPolicy(Qt::ClickFocus);
    }
    return 0;
}
