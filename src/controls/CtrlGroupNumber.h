#pragma once
// The number group (control code 2) and its edit, which filters typed
// characters against a number format (also the matrix grid's cell editor).

#include "controls/CtrlGroupSingleControl.h"

#include <QLineEdit>
#include <QPointer>

// Number types of the edit and the group.
enum ENumberEditType : int {
    NUMBER_EDIT_INTEGER = 0,
    NUMBER_EDIT_FLOAT = 1,   // single precision
    NUMBER_EDIT_DOUBLE = 2,
};

class CMyNumEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit CMyNumEdit(QWidget* parent);

    // -1 for decimals or digits means no limit; signed non-zero allows a leading "-".
    // Both limits are on the mantissa as typed: an exponent's digits count for
    // neither, so that "1.25e-12" fits two decimals and three digits. They keep
    // typing short and never refuse a well-formed exponent; what the exponent
    // makes of the value is held by the field's bounds and type range.
    int SetNumberFormat(int numberType, int maxDecimals, int maxDigits, int beSigned);

    // The keystroke filter: whether a typed printable character may go to the
    // edit, judged on the text without the selection (the character replaces
    // it) and the insertion point in that text. Pasted text is not filtered.
    // Real numbers take an exponent: "e" or "E" after a digit of the mantissa
    // with only digits after it, then an optional sign right after the marker.
    bool OnChar(char16_t character) const;

    int GetNumberType() const { return m_nNumberType; }
    int GetMaxDecimals() const { return m_nMaxDecimals; }
    int GetMaxDigits() const { return m_nMaxDigits; }
    int GetSigned() const { return m_nSigned; }

    // Why the last separator or exponent marker typed was refused (shown to
    // the user as a tooltip at the field); empty when none was.
    const QString& GetRefusalText() const { return m_strRefusal; }
    // A separator or exponent marker the number cannot take (a comma, point
    // or "e" in a whole number, a second point, a point in the exponent, a
    // second "e") goes into the text as typed instead of being dropped, so
    // that "1,5" never becomes 15 nor "1e3" 13; the owner then shows the text
    // as not valid (NumberTextProblem) and will not read it.
    void SetKeepRefusedCharacters(bool keep) { m_bKeepRefusedCharacters = keep; }

protected:
    // Control characters, shortcuts and keys without text go to the edit
    // unchecked; printable characters through OnChar, refused ones are dropped.
    // A comma is the decimal separator of the user's keyboard in many
    // languages: in a field that takes decimals it is a point. Where the field
    // cannot take a separator or an exponent marker, the refusal is shown with
    // a beep and a tooltip, so that "3,5" never silently becomes 35.
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The text without the selection, which a typed character replaces;
    // answers the insertion point in it.
    int TextWithoutSelection(QString& text) const;

    // Until SetNumberFormat no digit is accepted.
    int m_nMaxDigits = 0;
    int m_nSigned = 1;
    int m_nMaxDecimals = 0;
    int m_nNumberType = NUMBER_EDIT_INTEGER;
    QString m_strRefusal;
    bool m_bKeepRefusedCharacters = false;
};

// What keeps a number field's text from reading as exactly the one number it
// shows in a field of the number type, or empty. A whole number is an optional
// sign and digits within the int range; a real number is an optional sign, a
// mantissa with at least one digit and at most one point, and an optional
// exponent ("e" or "E", an optional sign, digits), within the type's range and
// not so near 0 that it would read as 0. Blanks around the number are allowed
// and an empty text reads 0, as the readers take them. Pasted texts such as
// "12abc" or "0x10", which the readers would take in part or otherwise, are not
// numbers here.
QString NumberTextProblem(const QString& text, int numberType);
// The same for a text typed into an 8-bit cell: a whole number from 0 to 255
// (its value would otherwise keep only its low 8 bits, "300" becoming 44).
QString ByteNumberTextProblem(const QString& text);

class CCtrlGroupParameterNumberEdit : public TCtrlGroupSingleControl<CMyNumEdit>
{
public:
    CCtrlGroupParameterNumberEdit(QWidget* parent, ICtrlGroupParent* owner);

    // Forgets the format and bounds; the number type stays as it was.
    int Reset() override;
    // The edit shows the value as text, a real number with the digits it needs
    // to read back the same; the value is not stored.
    int ShowValue(const CVariantValue& value, int check, int releaseOld) override;
    // The NUMBER keys (the bounds also become the tail text), then the held
    // value, the default text or "0".
    int ApplyConfig() override;
    // A number of the field's type (NumberTextProblem finds nothing) within
    // the given bounds, both inclusive.
    int IsValid() override;
    // What is wrong with the text, or empty.
    QString GetInvalidText() override;
    int SetFocus() override;
    // INT, FLOAT or DOUBLE read from the edit text ("" reads 0). A text that
    // IsValid refuses reads as far as the reader takes it ("12abc" reads 12);
    // forms never collect it.
    CVariantValue& GetValue(CVariantValue& out, int copy) override;
    // Read-only and out of the tab order.
    int SetReadOnly() override;

    CMyNumEdit* GetEdit() const { return m_pControl; }
    int GetNumberType() const { return m_nNumberType; }
    // The colour of a text that is not valid, readable on the field.
    static QColor InvalidTextColour(const QColor& base);

private:
    // The field shows whether its text is valid: the text in the invalid
    // colour and the reason as its tooltip.
    void MarkValidity();

    int m_nNumberType = NUMBER_EDIT_INTEGER;
    int m_nMaxDecimals = -1;
    int m_nMaxDigits = -1;
    int m_nSigned = 1;
    int m_nMinGiven = 0;
    int m_nMaxGiven = 0;
    // The bounds as written in the option string; converted at each check.
    QString m_strMin;
    QString m_strMax;
};
