#include "controls/CtrlGroupNumber.h"

#include "calls/ParameterConfig.h"
#include "common/TextHelpers.h"
#include "data/SharedNames.h"
#include "controls/ColourContrast.h"
#include "controls/SmallControls.h"

#include <QApplication>
#include <QKeyEvent>
#include <QToolTip>

#include <cmath>

// --------------------------------------------------------------- CMyNumEdit

CMyNumEdit::CMyNumEdit(QWidget* parent)
    : QLineEdit(parent)
{
}

int CMyNumEdit::SetNumberFormat(int numberType, int maxDecimals, int maxDigits, int beSigned)
{
    m_nNumberType = numberType;
    m_nMaxDecimals = maxDecimals;
    m_nMaxDigits = maxDigits;
    m_nSigned = beSigned;
    return 0;
}

namespace {

bool IsNumberTextDigit(QChar ch)
{
    return ch >= u'0' && ch <= u'9';
}

bool IsNumberTextMarker(QChar ch)
{
    return ch == u'e' || ch == u'E';
}

bool IsNumberTextSign(QChar ch)
{
    return ch == u'-' || ch == u'+';
}

} // namespace

int CMyNumEdit::TextWithoutSelection(QString& text) const
{
    text = this->text();
    int insertion = cursorPosition();
    if (hasSelectedText()) {
        const int start = selectionStart();
        const int length = static_cast<int>(selectedText().size());
        text.remove(start, length);
        if (insertion >= start + length)
            insertion -= length;
    }
    return insertion;
}

bool CMyNumEdit::OnChar(char16_t character) const
{
    // The typed character replaces the selection: judge the text without it.
    QString text;
    const int insertion = TextWithoutSelection(text);
    const int textLength = static_cast<int>(text.size());
    const QChar minus = QLatin1Char('-');
    const QChar dot = QLatin1Char('.');
    const bool integer = m_nNumberType == NUMBER_EDIT_INTEGER;
    // What follows an exponent marker is the exponent, not the mantissa the
    // limits are about.
    int markerAt = -1;
    for (int i = 0; i < textLength && markerAt < 0; ++i) {
        if (IsNumberTextMarker(text.at(i)))
            markerAt = i;
    }
    const int mantissaEnd = markerAt >= 0 ? markerAt : textLength;
    const bool inExponent = markerAt >= 0 && insertion > markerAt;

    if (character == u'-' || character == u'+') {
        // The exponent's sign, right after its marker; it is not the number's
        // sign, so an unsigned field takes it too.
        if (!integer && insertion > 0 && IsNumberTextMarker(text.at(insertion - 1))
            && (insertion == textLength || !IsNumberTextSign(text.at(insertion))))
            return true;
        return character == u'-' && insertion == 0 && m_nSigned != 0
               && (text.isEmpty() || !text.startsWith(minus));
    }

    if (character == u'.') {
        if (integer || text.contains(dot) || inExponent)
            return false;
        if (m_nMaxDecimals != -1 && mantissaEnd - insertion > m_nMaxDecimals)
            return false;
        return true;
    }

    if (IsNumberTextMarker(QChar(character))) {
        if (integer || markerAt >= 0)
            return false;
        // A digit of the mantissa before it, and after it only digits, which
        // become the exponent.
        bool digitBefore = false;
        for (int i = 0; i < insertion; ++i)
            digitBefore = digitBefore || IsNumberTextDigit(text.at(i));
        if (!digitBefore)
            return false;
        for (int i = insertion; i < textLength; ++i) {
            if (!IsNumberTextDigit(text.at(i)))
                return false;
        }
        return true;
    }

    if (character > 255 || character < u'0' || character > u'9')
        return false;
    // Neither limit counts the exponent's digits.
    if (inExponent)
        return true;
    if (m_nMaxDigits != -1) {
        int count = 0;
        for (int i = 0; i < mantissaEnd; ++i) {
            if (IsNumberTextDigit(text.at(i)))
                ++count;
        }
        if (count >= m_nMaxDigits)
            return false;
    }
    if (m_nMaxDecimals != -1) {
        const int dotAt = static_cast<int>(text.indexOf(dot));
        if (dotAt >= 0 && dotAt < insertion && mantissaEnd - dotAt - 1 >= m_nMaxDecimals)
            return false;
    }
    return true;
}

void CMyNumEdit::keyPressEvent(QKeyEvent* event)
{
    const QString typed = event->text();
    const bool shortcut = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    // Control characters (backspace, Enter, the clipboard shortcuts) and DEL
    // are the edit's own business.
    if (typed.isEmpty() || shortcut || typed.at(0).unicode() < 0x20 || typed.at(0).unicode() == 0x7F) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    m_strRefusal.clear();
    for (const QChar ch : typed) {
        const bool separator = ch == u'.' || ch == u',';
        const bool marker = IsNumberTextMarker(ch);
        if ((separator || marker) && !OnChar(separator ? u'.' : ch.unicode())) {
            const bool integer = m_nNumberType == NUMBER_EDIT_INTEGER;
            m_strRefusal = integer     ? QStringLiteral("This field takes whole numbers only.")
                           : separator ? QStringLiteral("This number cannot take a decimal separator here.")
                                       : QStringLiteral("This number cannot take an exponent here.");
            QToolTip::showText(mapToGlobal(cursorRect().bottomLeft()), m_strRefusal, this);
            QApplication::beep();
            // Kept as typed where dropping it would join two numbers into one
            // (digits typed after a dropped "e" would join the mantissa); a
            // separator refused only for the decimals it would leave is dropped.
            QString rest;
            const int insertion = TextWithoutSelection(rest);
            bool afterMarker = false;
            for (int i = 0; i < insertion; ++i)
                afterMarker = afterMarker || IsNumberTextMarker(rest.at(i));
            const bool joins = integer || marker || afterMarker || rest.contains(u'.') || rest.contains(u',');
            if (m_bKeepRefusedCharacters && joins) {
                QLineEdit::keyPressEvent(event);
                return;
            }
            event->accept();
            return;
        }
        if (!separator && !marker && !OnChar(ch.unicode())) {
            // Dropped without a sound, and not passed on to the form.
            event->accept();
            return;
        }
    }
    if (typed.contains(u',')) {
        // The decimal comma goes in as the point that stored numbers use.
        insert(QString(typed).replace(u',', u'.'));
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

namespace {

enum class ENumberTextForm { Empty, Whole, Real, OpenExponent, Other };

// The form of a number text, blanks around it left out. nonZero: a digit of
// the mantissa is not 0.
ENumberTextForm ScanNumberText(const QString& text, bool& nonZero)
{
    int begin = 0;
    int end = static_cast<int>(text.size());
    while (begin < end && IsNumberTextBlank(text.at(begin)))
        ++begin;
    while (end > begin && IsNumberTextBlank(text.at(end - 1)))
        --end;
    if (begin == end)
        return ENumberTextForm::Empty;
    int i = begin;
    if (IsNumberTextSign(text.at(i)))
        ++i;
    int digits = 0;
    bool point = false;
    for (; i < end; ++i) {
        const QChar ch = text.at(i);
        if (IsNumberTextDigit(ch)) {
            ++digits;
            nonZero = nonZero || ch != u'0';
        } else if (ch == u'.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (digits == 0)
        return ENumberTextForm::Other;
    if (i == end)
        return point ? ENumberTextForm::Real : ENumberTextForm::Whole;
    if (!IsNumberTextMarker(text.at(i)))
        return ENumberTextForm::Other;
    ++i;
    if (i < end && IsNumberTextSign(text.at(i)))
        ++i;
    int exponentDigits = 0;
    while (i < end && IsNumberTextDigit(text.at(i))) {
        ++exponentDigits;
        ++i;
    }
    if (i < end)
        return ENumberTextForm::Other;
    return exponentDigits == 0 ? ENumberTextForm::OpenExponent : ENumberTextForm::Real;
}

} // namespace

QString NumberTextProblem(const QString& text, int numberType)
{
    bool nonZero = false;
    const ENumberTextForm form = ScanNumberText(text, nonZero);
    if (form == ENumberTextForm::Empty)
        return QString();
    if (numberType == NUMBER_EDIT_INTEGER) {
        // A separator or exponent the edit kept because dropping it would have
        // changed the number, or a pasted text the reader would take in part.
        if (form != ENumberTextForm::Whole)
            return QStringLiteral("\"%1\" is not a whole number.").arg(text);
        bool inRange = false;
        text.trimmed().toInt(&inRange);
        if (!inRange)
            return QStringLiteral("\"%1\" is out of range: whole numbers here go from -2147483648 to 2147483647.")
                .arg(text);
        return QString();
    }
    if (text.contains(u',') || text.count(u'.') > 1)
        return QStringLiteral("\"%1\" is not a number: decimals take one point, as in 1.5.").arg(text);
    if (form == ENumberTextForm::OpenExponent)
        return QStringLiteral("\"%1\" is not a number: an exponent needs digits, as in 1e-5.").arg(text);
    if (form == ENumberTextForm::Other)
        return QStringLiteral("\"%1\" is not a number.").arg(text);
    const bool single = numberType == NUMBER_EDIT_FLOAT;
    const double value = single ? static_cast<double>(TextToFloat(text)) : TextToDouble(text);
    // The readers give an infinity past the type's range and 0 below its
    // smallest step: neither is the number typed.
    if (std::isinf(value))
        return single ? QStringLiteral("\"%1\" is out of range: this field holds numbers from about -3.4e38 to "
                                       "3.4e38.")
                            .arg(text)
                      : QStringLiteral("\"%1\" is out of range: this field holds numbers from about -1.8e308 to "
                                       "1.8e308.")
                            .arg(text);
    if (value == 0 && nonZero)
        return QStringLiteral("\"%1\" is too near 0: this field would read it as 0.").arg(text);
    return QString();
}

QString ByteNumberTextProblem(const QString& text)
{
    bool nonZero = false;
    if (ScanNumberText(text, nonZero) != ENumberTextForm::Whole)
        return NumberTextProblem(text, NUMBER_EDIT_INTEGER);
    // Past the int range too: the text names the cells' own range.
    bool inRange = false;
    const qlonglong value = text.trimmed().toLongLong(&inRange);
    if (!inRange || value < 0 || value > 255)
        return QStringLiteral("\"%1\" is out of range: 8-bit cells hold whole numbers from 0 to 255.").arg(text);
    return QString();
}

// -------------------------------------------------------------- the group

CCtrlGroupParameterNumberEdit::CCtrlGroupParameterNumberEdit(QWidget* parent, ICtrlGroupParent* owner)
    : TCtrlGroupSingleControl(parent, owner, 2)
{
    m_pControl->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_pControl->SetKeepRefusedCharacters(true);
    QObject::connect(m_pControl, &QLineEdit::textChanged, m_pControl, [this] { MarkValidity(); });
}

QColor CCtrlGroupParameterNumberEdit::InvalidTextColour(const QColor& base)
{
    return ReadableColour(QColor(200, 0, 0), base);
}

void CCtrlGroupParameterNumberEdit::MarkValidity()
{
    if (!m_pControl)
        return;
    const QString problem = GetInvalidText();
    // Only the roles set here; the rest follows the look.
    const bool readOnly = m_pControl->isReadOnly();
    const QColor base = readOnly ? m_pControl->palette().color(QPalette::Window)
                                 : m_pControl->parentWidget()->palette().color(QPalette::Base);
    QPalette palette;
    if (readOnly)
        palette.setColor(QPalette::Base, base);
    if (!problem.isEmpty())
        palette.setColor(QPalette::Text, InvalidTextColour(base));
    m_pControl->setPalette(palette);
    m_pControl->setToolTip(problem);
}

int CCtrlGroupParameterNumberEdit::Reset()
{
    ICtrlGroupParameter::Reset();
    if (m_pControl) {
        m_pControl->clear();
        SetEditReadOnly(m_pControl, false);
        m_pControl->setFocusPolicy(Qt::StrongFocus);
    }
    m_nMaxDecimals = -1;
    m_nMaxDigits = -1;
    m_nSigned = 1;
    m_nMinGiven = 0;
    m_nMaxGiven = 0;
    m_strMin.clear();
    m_strMax.clear();
    MarkValidity();
    return 0;
}

int CCtrlGroupParameterNumberEdit::ShowValue(const CVariantValue& value, int check, int releaseOld)
{
    if (!m_pControl)
        return 0;
    // The field is read back when the function runs: a real number shows
    // every digit it needs ("%lf" when six decimals hold it), so that a
    // remembered 1e-7 is not run as 0.
    switch (value.GetType()) {
    case VARIANT_TYPE_DOUBLE: m_pControl->setText(DoubleToExactText(value.GetDouble())); break;
    case VARIANT_TYPE_FLOAT: m_pControl->setText(FloatToExactText(value.GetFloat())); break;
    default: m_pControl->setText(value.GetText()); break;
    }
    return 0;
}

namespace {
// NUMBER_TYPE and declarations use the value-type numbers.
int NumberTypeOfValueType(int valueType)
{
    switch (valueType) {
    case VARIANT_TYPE_INT: return NUMBER_EDIT_INTEGER;
    case VARIANT_TYPE_FLOAT: return NUMBER_EDIT_FLOAT;
    case VARIANT_TYPE_DOUBLE: return NUMBER_EDIT_DOUBLE;
    default: return -1;
    }
}
} // namespace

int CCtrlGroupParameterNumberEdit::ApplyConfig()
{
    ICtrlGroupParameter::ApplyConfig();

    // Outside the mapping the type of the previous use stays.
    int numberType = -1;
    if (const CNamedValue* type = FindOption(NUMBER_TYPE))
        numberType = NumberTypeOfValueType(type->ToInt());
    else if (m_pConfig)
        numberType = NumberTypeOfValueType(m_pConfig->m_nValueType);
    if (numberType != -1)
        m_nNumberType = numberType;

    if (const CNamedValue* precision = FindOption(NUMBER_PRECISION))
        m_nMaxDecimals = precision->ToInt();
    if (const CNamedValue* digits = FindOption(NUMBER_MAX_DIGITAL))
        m_nMaxDigits = digits->ToInt();
    if (const CNamedValue* minimum = FindOption(NUMBER_MIN_VALUE)) {
        m_nMinGiven = 1;
        m_strMin = minimum->ToText();
    }
    if (const CNamedValue* maximum = FindOption(NUMBER_MAX_VALUE)) {
        m_nMaxGiven = 1;
        m_strMax = maximum->ToText();
    }
    if (m_nMinGiven || m_nMaxGiven) {
        QString tail;
        if (m_nMinGiven)
            tail += m_strMin;
        tail += QStringLiteral(" - ");
        if (m_nMaxGiven)
            tail += m_strMax;
        SetTailText(tail);
    }
    if (const CNamedValue* beSigned = FindOption(NUMBER_BE_SIGNED))
        m_nSigned = beSigned->ToInt();
    if (m_pControl)
        m_pControl->SetNumberFormat(m_nNumberType, m_nMaxDecimals, m_nMaxDigits, m_nSigned);

    // The value itself, not its text: a real number held by a creation record
    // shows every digit it needs, as ShowValue does for it.
    ShowValue(InitialValue(CVariantValue(QStringLiteral("0"))), 0, 0);
    MarkValidity();
    return 0;
}

CVariantValue& CCtrlGroupParameterNumberEdit::GetValue(CVariantValue& out, int copy)
{
    const QString text = m_pControl ? m_pControl->text() : QString();
    switch (m_nNumberType) {
    case NUMBER_EDIT_INTEGER: out.SetInt(TextToInt(text)); break;
    case NUMBER_EDIT_FLOAT: out.SetFloat(TextToFloat(text)); break;
    case NUMBER_EDIT_DOUBLE: out.SetDouble(TextToDouble(text)); break;
    default: out.Clear(); break;
    }
    return out;
}

int CCtrlGroupParameterNumberEdit::IsValid()
{
    return GetInvalidText().isEmpty() ? 1 : 0;
}

QString CCtrlGroupParameterNumberEdit::GetInvalidText()
{
    const QString text = m_pControl ? m_pControl->text() : QString();
    const QString problem = NumberTextProblem(text, m_nNumberType);
    if (!problem.isEmpty())
        return problem;
    const bool integer = m_nNumberType == NUMBER_EDIT_INTEGER;
    CVariantValue value;
    GetValue(value, 0);
    // A real shown with the digits it needs: "%lf" would show 1e-7 as 0.
    const QString shown = integer                              ? value.GetText()
                          : m_nNumberType == NUMBER_EDIT_FLOAT ? FloatToExactText(value.GetFloat())
                                                               : DoubleToExactText(value.GetDouble());
    if (m_nMinGiven && (integer ? value.GetInt() < TextToInt(m_strMin) : value.GetDouble() < TextToDouble(m_strMin)))
        return QStringLiteral("%1 is below the least value %2.").arg(shown, m_strMin);
    if (m_nMaxGiven && (integer ? value.GetInt() > TextToInt(m_strMax) : value.GetDouble() > TextToDouble(m_strMax)))
        return QStringLiteral("%1 is above the greatest value %2.").arg(shown, m_strMax);
    return QString();
}

int CCtrlGroupParameterNumberEdit::SetFocus()
{
    // A read-only field takes no focus: a caret in it would look editable.
    if (!m_pControl || m_pControl->isReadOnly())
        return 0;
    m_pControl->deselect();
    m_pControl->setCursorPosition(static_cast<int>(m_pControl->text().size()));
    m_pControl->setFocus(Qt::OtherFocusReason);
    return 0;
}

int CCtrlGroupParameterNumberEdit::SetReadOnly()
{
    if (m_pControl) {
        SetEditReadOnly(m_pControl, true);
        m_pControl->setFocusPolicy(Qt::NoFocus);
        MarkValidity();
    }
    return 0;
}
