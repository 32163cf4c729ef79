#pragma once
// The text group (control code 1): a wide text in a single-line edit.

#include "controls/CtrlGroupSingleControl.h"

#include <QPointer>

class QLineEdit;

class CCtrlGroupParameterTextEdit : public TCtrlGroupSingleControl<QLineEdit>
{
public:
    CCtrlGroupParameterTextEdit(QWidget* parent, ICtrlGroupParent* owner);

    int Reset() override;
    // The edit shows the value as text; the value is not stored.
    int ShowValue(const CVariantValue& value, int check, int releaseOld) override;
    // TEXT_MAX_LENGTH and TEXT_READONLY, then the held value, the default text or nothing.
    int ApplyConfig() override;
    // No maximum (-1), or at most that many characters.
    int IsValid() override;
    QString GetInvalidText() override;
    int SetFocus() override;
    // WIDE CHAR value of the edit text.
    CVariantValue& GetValue(CVariantValue& out, int copy) override;
    // Read-only and out of the tab order.
    int SetReadOnly() override;

    QLineEdit* GetEdit() const { return m_pControl; }
    int GetMaxLength() const { return m_nMaxLength; }

private:
    void SetTypingLimit(int limit);

    int m_nMaxLength = -1;
};
