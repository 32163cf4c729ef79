#pragma once
// The typed head of a parameter declaration. Creators also describe the fields
// of their creation dialogs with it, which is why it lives with the data items.

#include "common/VariantValue.h"

#include <QString>

class CParameterValue
{
public:
    CParameterValue() = default;
    CParameterValue(int valueType, int controlCode) : m_nValueType(valueType), m_nControlCode(controlCode) {}

    int m_nValueType = 0;        // EVariantType of a plain value; 0 for a data item
    QString m_strOptions;        // "KEY=value,KEY=value"
    CVariantValue m_value;       // current value (NULL in a declaration)
    int m_nControlCode = 0;      // control group code; 0 derives it
};
