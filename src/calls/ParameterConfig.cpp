#include "calls/ParameterConfig.h"

#include "data/NewData.h"

CParameterConfig::CParameterConfig(const QString& name, unsigned flags, int valueType, int dataKind, int subKind,
                                   int matrixFlag, int controlCode, const QString& defaultText, int id,
                                   int temporaryMark)
    : CParameterValue(valueType, controlCode)
    , m_strName(name)
    , m_nMatrixFlag(matrixFlag)
    , m_nDataKind(dataKind)
    , m_nSubKind(subKind)
    , m_nId(id)
    , m_nFlags(flags)
    , m_strDefault(defaultText)
    , m_nTemporary(temporaryMark)
{
}

bool CParameterConfig::IsImage() const
{
    return (m_nFlags & PARAMETER_FLAG_IMAGE) || m_nSubKind == 2;
}

bool DeclarationAcceptsItem(const CParameterConfig& config, const INewData& item)
{
    if (config.m_nMatrixFlag)
        return item.GetKind() == NewDataKindMatrix;
    // The matrix-data and polymorphic matrix groups take images too; the
    // matrix-or-array group takes both families.
    if ((config.m_nControlCode == 22 || config.m_nControlCode == 512) && config.m_nDataKind == NewDataKindMatrix)
        return item.GetKind() == NewDataKindMatrix;
    if (config.m_nControlCode == 514)
        return item.GetKind() == NewDataKindMatrix || item.GetKind() == NewDataKindArray;
    return item.GetKind() == config.m_nDataKind && (config.m_nSubKind == 0 || config.m_nSubKind == item.GetSubKind());
}
