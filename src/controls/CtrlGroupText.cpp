#include "controls/CtrlGroupText.h"

#include "data/SharedNames.h"
#include "controls/SmallControls.h"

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
    : TCtrlGroupSingleControl(parent, owner, 1)
{
}

int CCtrlGroupParameterTextEdit::Reset()
{
    ICtrlGroupParameter::Reset();
    if (m_pControl) {
        m_pControl->clear();
        SetEditReadOnly(m_pControl, false);
        m_pControl->setFocusPolicy(Qt::StrongFocus);
    }
    m_nMaxLength = -1;
    SetTypingLimit(0);
    return 0;
}

int CCtrlGroupParameterTextEdit::ShowValue(const CVariantValue& value, int check, int releaseOld)
{
    if (m_pControl)
        m_pControl->setText(value.GetText());
    return 0;
}

void CCtrlGroupParameterTextEdit::SetTypingLimit(int limit)
{
    if (!m_pControl)
        return;
    const QValidator* old = m_pControl->validator();
    // A limit of 0 means no limit, as for the system edit.
    m_pControl->setValidator(limit > 0 ? new CTextLengthValidator(limit, m_pControl) : nullptr);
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
        if (m_pControl)
            SetEditReadOnly(m_pControl, true);
    }
    ShowValue(CVariantValue(InitialText()), 0, 0);
    return 0;
}

int CCtrlGroupParameterTextEdit::IsValid()
{
    if (m_nMaxLength == -1)
        return 1;
    const qsizetype length = m_pControl ? m_pControl->text().size() : 0;
    return length <= m_nMaxLength ? 1 : 0;
}

QString CCtrlGroupParameterTextEdit::GetInvalidText()
{
    return IsValid() ? QString() : QStringLiteral("longer than %1 characters.").arg(m_nMaxLength);
}

int CCtrlGroupParameterTextEdit::SetFocus()
{
    // A read-only field takes no focus: a caret in it would look editable.
    if (!m_pControl || m_pControl->focusPolicy() == Qt::NoFocus)
        return 0;
    m_pControl->deselect();
    m_pControl->setCursorPosition(static_cast<int>(m_pControl->text().size()));
    m_pControl->setFocus(Qt::OtherFocusReason);
    return 0;
}

CVariantValue& CCtrlGroupParameterTextEdit::GetValue(CVariantValue& out, int copy)
{
    out.SetText(m_pControl ? m_pControl->text() : QString());
    return out;
}

int CCtrlGroupParameterTextEdit::SetReadOnly()
{
    if (m_pControl) {
        SetEditReadOnly(m_pControl, true);
        // Not even a click gives it the caret, which would make it look editable.
        m_pControl->setFocusPolicy(Qt::NoFocus);
    }
    return 0;
}
