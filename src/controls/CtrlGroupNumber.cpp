#include "controls/CtrlGroupNumber.h"

#include "calls/ParameterConfig.h"
#include "common/TextHelpers.h"
#include "data/SharedNames.h"
#include "controls/ColourContrast.h"
#include "controls/SmallControls.h"

#include <QApplication>
#include <QKeyEvent>
#include <QToolTip>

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

bool CMyNumEdit::OnChar(char16_t character) const
{
    // The typed character replaces the selection: judge the text without it.
    QString text = this->text();
    int insertion = cursorPosition();
    if (hasSelectedText()) {
        const int start = selectionStart();
        const int length = static_cast<int>(selectedText().size());
        text.remove(start, length);
        if (insertion >= start + length)
            insertion -= length;
    }
    const int textLength = static_cast<int>(text.size());
    const QChar minus = QLatin1Char('-');
    const QChar dot = QLatin1Char('.');

    if (character == u'-')
        return insertion == 0 && m_nSigned != 0 && (text.isEmpty() || !text.startsWith(minus));

    if (character == u'.') {
        if (text.contains(dot) || m_nNumberType == NUMBER_EDIT_INTEGER)
            return false;
        if (m_nMaxDecimals != -1 && textLength - insertion > m_nMaxDecimals)
            return false;
        return true;
    }

    if (character > 255 || character < u'0' || character > u'9')
        return false;
    if (m_nMaxDigits != -1) {
        int count = textLength;
        if (text.contains(dot))
            --count;
        if (text.contains(minus))
            --count;
        if (count >= m_nMaxDigits)
            return false;
    }
    if (m_nMaxDecimals != -1) {
        const int dotAt = static_cast<int>(text.indexOf(dot));
        if (dotAt >= 0 && dotAt < insertion && textLength - dotAt - 1 >= m_nMaxDecimals)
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
        if (separator && !OnChar(u'.')) {
            const bool integer = m_nNumberType == NUMBER_EDIT_INTEGER;
            m_strRefusal = integer ? QStringLiteral("This field takes whole numbers only.")
                                   : QStringLiteral("This number cannot take a decimal separator here.");
            QToolTip::showText(mapToGlobal(cursorRect().bottomLeft()), m_strRefusal, this);
            // Kept as typed where dropping it would join two numbers into one;
            // a separator refused for the decimals it would leave is dropped.
            const bool joins = integer || text().contains(u'.') || text().contains(u',');
            if (m_bKeepRefusedSeparators && joins) {
                QLineEdit::keyPressEvent(event);
                return;
            }
            QApplication::beep();
            event->accept();
            return;
        }
        if (!separator && !OnChar(ch.unicode())) {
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

// -------------------------------------------------------------- the group

CCtrlGroupParameterNumberEdit::CCtrlGroupParameterNumberEdit(QWidget* parent, ICtrlGroupParent* owner)
    : TCtrlGroupSingleControl(parent, owner, 2)
{
    m_pControl->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_pControl->SetKeepRefusedSeparators(true);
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
    const bool integer = m_nNumberType == NUMBER_EDIT_INTEGER;
    // A separator the edit kept because dropping it would have changed the number.
    if (integer && (text.contains(u'.') || text.contains(u',')))
        return QStringLiteral("\"%1\" is not a whole number.").arg(text);
    if (!integer && (text.contains(u',') || text.count(u'.') > 1))
        return QStringLiteral("\"%1\" is not a number: decimals take one point, as in 1.5.").arg(text);
    CVariantValue value;
    GetValue(value, 0);
    if (m_nMinGiven && (integer ? value.GetInt() < TextToInt(m_strMin) : value.GetDouble() < TextToDouble(m_strMin)))
        return QStringLiteral("%1 is below the least value %2.").arg(value.GetText(), m_strMin);
    if (m_nMaxGiven && (integer ? value.GetInt() > TextToInt(m_strMax) : value.GetDouble() > TextToDouble(m_strMax)))
        return QStringLiteral("%1 is above the greatest value %2.").arg(value.GetText(), m_strMax);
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
