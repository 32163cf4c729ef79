/*
 * Implements the value chips for points, scalars, sizes and rectangles, the matrix chip, and two
 * group overrides. Each value chip recognises an item by its kind and builds its prompt from the
 * type name of the declared sub-kind. The matrix chip reads its declaration (kind, sub-kind, value
 * type, array flag) to tell a plain matrix from a list stored one value per row, and chooses its
 * text, prompt and acceptance from that. Small helpers in the anonymous namespace check kinds and
 * find a matrix item's data.
 */
#include "datacontrols/CtrlGroupNewDataValues.h"

#include "calls/ParameterConfig.h"
#include "common/VariantValue.h"
#include "controls/CtrlGroupFactory.h"
#include "data/NewDataRegistry.h"
#include "data/SharedNames.h"

namespace {

QString ValuePrompt(const QString& typeName)
{
    return QStringLiteral("Drag in %1 value").arg(typeName);
}

bool IsKind(const INewData* item, int kind)
{
    return item && item->GetKind() == kind;
}

// The matrix of a matrix item; null for any other item.
const INewDataMatrix* MatrixOf(const INewData* item)
{
    // The kind is checked before the cast, so only items that report the matrix kind are cast;
    // every other item gives null.
    return IsKind(item, NewDataKindMatrix) ? dynamic_cast<const INewDataMatrix*>(item) : nullptr;
}

bool HasMatrixData(const INewData* item)
{
    const INewDataMatrix* matrix = MatrixOf(item);
    // A matrix item whose cv::Mat has no data pointer counts as empty: the chip does not recognise
    // it, and the prompt says it is empty.
    return matrix && matrix->GetValue().data;
}

} // namespace

// ------------------------------------------------------------- value chips

bool CStaticNewDataPoint::RecognisesItem(const INewData& item) const
{
    return item.GetKind() == NewDataKindPoint;
}

QString CStaticNewDataPoint::GetPrompt() const
{
    return ValuePrompt(TypeNameAt(PointTypeNames, GetDescriptorSubKind()));
}

bool CStaticNewDataScalar::RecognisesItem(const INewData& item) const
{
    return item.GetKind() == NewDataKindScalar;
}

QString CStaticNewDataScalar::GetPrompt() const
{
    return ValuePrompt(TypeNameAt(ScalarTypeNames, GetDescriptorSubKind()));
}

bool CStaticNewDataSize::RecognisesItem(const INewData& item) const
{
    return item.GetKind() == NewDataKindSize;
}

QString CStaticNewDataSize::GetPrompt() const
{
    return ValuePrompt(TypeNameAt(SizeTypeNames, GetDescriptorSubKind()));
}

bool CStaticNewDataRect::RecognisesItem(const INewData& item) const
{
    return item.GetKind() == NewDataKindRect;
}

QString CStaticNewDataRect::GetPrompt() const
{
    return ValuePrompt(TypeNameAt(RectTypeNames, GetDescriptorSubKind()));
}

// ------------------------------------------------------------- matrix chip

bool CStaticNewDataMatrixData::RecognisesItem(const INewData& item) const
{
    return HasMatrixData(&item);
}

QString CStaticNewDataMatrixData::GetElementTypeName() const
{
    if (!m_pDescriptor)
        return QString();
    if (m_pDescriptor->m_nDataKind != 0)
        return GetNewDataTypeName(m_pDescriptor->m_nDataKind, m_pDescriptor->m_nSubKind);
    return GetValueTypeName(m_pDescriptor->m_nValueType);
}

SChipText CStaticNewDataMatrixData::GetChipText() const
{
    if (HasMatrixData(m_pItem)) {
        // Without a declaration, or for a matrix declaration, the item's own information text is
        // shown; a list declaration gets the formatted line with rows and columns instead.
        if (!m_pDescriptor || m_pDescriptor->m_nDataKind == NewDataKindMatrix) {
            QString text;
            m_pItem->GetNewDataText(text, NewDataTextInformation);
            return {text, true};
        }
        // MatrixOf cannot be null here, because HasMatrixData already found a matrix item.
        const cv::Mat& matrix = MatrixOf(m_pItem)->GetValue();
        return {FormatNewDataText("cv::Mat(%s):%s for %s\n\trows:%d\n\tcolumns:%d",
                                  qUtf8Printable(GetValueTypeName(m_pDescriptor->m_nValueType)),
                                  qUtf8Printable(m_pItem->GetName()), qUtf8Printable(GetElementTypeName()),
                                  matrix.rows, matrix.cols),
                true};
    }
    if (IsDropEnabled())
        return {GetPrompt(), false};
    // With drops disabled, a held empty matrix shows the empty-matrix text, and no item shows the
    // null text.
    return {m_pItem ? MatrixChipEmptyText : ChipNullText, false};
}

QString CStaticNewDataMatrixData::GetPrompt() const
{
    if (!m_pDescriptor)
        return MatrixOf(m_pItem) && !HasMatrixData(m_pItem) ? MatrixChipEmptyPromptText : MatrixChipPrompt;
    if (m_pDescriptor->m_nDataKind == NewDataKindMatrix) {
        if (m_pDescriptor->m_nValueType == 0)
            return MatrixChipPrompt;
        return QStringLiteral("Drag in %1 value Matrix").arg(GetValueTypeName(m_pDescriptor->m_nValueType));
    }
    return QStringLiteral("Drag in Matrix for %1").arg(GetElementTypeName());
}

bool CStaticNewDataMatrixData::AcceptsData(INewData* item)
{
    // A null item is always accepted, so the chip can be cleared.
    if (!item)
        return true;
    if (item->GetKind() != NewDataKindMatrix)
        return false;
    if (!m_pDescriptor)
        return m_pOwnerGroup && m_pOwnerGroup->AcceptsData(item) != 0;
    if (m_pDescriptor->m_nDataKind == NewDataKindMatrix)
        return true;
    // A list declaration without the array flag takes no matrix at all.
    if (!m_pDescriptor->m_nMatrixFlag)
        return false;
    if (m_pDescriptor->m_nDataKind == 0)
        return true;
    // Example: if the count is 2, a 5x3 matrix passes (3 >= 2) and a 5x1 matrix fails; a count of
    // 0 or less refuses every matrix.
    const int columns = GetArrayColumnCount(m_pDescriptor->m_nDataKind, m_pDescriptor->m_nSubKind);
    const INewDataMatrix* matrix = MatrixOf(item);
    return columns > 0 && matrix && matrix->GetValue().cols >= columns;
}

QString CStaticNewDataMatrixData::GetAcceptedText() const
{
    if (!m_pDescriptor || m_pDescriptor->m_nDataKind == NewDataKindMatrix)
        return QStringLiteral("a matrix or an image (cv::Mat)");
    if (!m_pDescriptor->m_nMatrixFlag)
        return IStaticNewData::GetAcceptedText();
    const int columns = GetArrayColumnCount(m_pDescriptor->m_nDataKind, m_pDescriptor->m_nSubKind);
    // For kind 0, or when the column count is unknown, the text names no minimum number of
    // columns.
    if (m_pDescriptor->m_nDataKind == 0 || columns <= 0)
        return QStringLiteral("a matrix (one %1 per row)").arg(GetElementTypeName());
    return QStringLiteral("a matrix of at least %1 columns (one %2 per row)").arg(columns).arg(GetElementTypeName());
}

// ------------------------------------------------------------------ groups

CLayoutRect CCtrlGroupNewDataRect::Layout(const CLayoutRect& rect, int flags)
{
    const CParameterConfig* config = GetConfig();
    // A missing config, or sub-kind 0 or 1, keeps the height at 80; sub-kind 2 and above use 100.
    const int height = config && config->m_nSubKind > 1 ? WideRectChipHeight : RectChipHeight;
    return LayoutChip(rect, flags, ValueChipWidth, height);
}

int CCtrlGroupNewDataMatrixData::EnableDrop(int enable)
{
    // Without a config the base always receives 1, so drops stay enabled; the result is whatever
    // the base returns.
    return TCtrlGroupNewDataOfKind::EnableDrop(HasConfig() ? enable : 1);
}
