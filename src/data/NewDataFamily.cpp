/*
 * Builds the display, record or information text of a value-family item from its name and its
 * numbers, already formatted as text, with a label from the family's list before each number, then
 * cuts the result like every item text.
 */
#include "data/NewDataFamily.h"

QString FormatNewDataFieldsText(int type, const QString& name, const QString& typeName, const QStringList& numbers,
                                const SNewDataFieldLabels& labels)
{
    // A position past the end of its list gets an empty label, so three numbers with two display
    // labels give "name(x:1,y:2,3)".
    const auto label = [](std::span<const char* const> list, qsizetype i) {
        return i < static_cast<qsizetype>(list.size()) ? QString::fromLatin1(list[i]) : QString();
    };
    QString text;
    switch (type) {
    case NewDataTextDisplay:
        text = name + u'(';
        for (qsizetype i = 0; i < numbers.size(); ++i) {
            if (i > 0)
                text += u',';
            text += label(labels.display, i) + numbers[i];
        }
        text += u')';
        break;
    case NewDataTextRecord:
        text = name;
        for (const QString& number : numbers)
            text += u'\t' + number;
        break;
    case NewDataTextInformation:
        text = typeName + u':' + name;
        for (qsizetype i = 0; i < numbers.size(); ++i)
            text += QStringLiteral("\n\t") + label(labels.information, i) + u':' + numbers[i];
        break;
    default:
        break;
    }
    return CutNewDataText(std::move(text));
}
