/*
 * Supplies the rect family's item texts, store helper, four creators and registration. RectText
 * passes only information labels, with no display labels, and each caller chooses the set: four
 * names for upright rects, five for the rotated one. The integer rect creator swaps per-field
 * entry for one record carrying an object pointer under ComposeRectControlCode and reads the
 * result back through ApplyComposedValue. The float, double and rotated creators give a
 * description and one label per field, and RegisterRectDataType binds the helper and creators to
 * sub-kinds 1 to 4.
 */
#include "data/RectData.h"

#include "data/SharedNames.h"

namespace {

// Position order matches NewDataValueFields<cv::Rect_>::At: x as left, y as top, then width and
// height.
const char* const RectInformationLabels[] = {"left", "top", "width", "height"};
// Five entries for the centre, size and angle of cv::RotatedRect, in the same index order as its
// At.
const char* const RotatedRectInformationLabels[] = {"center.x", "center.y", "width", "height", "angle"};

template <class Item>
QString RectText(const Item& item, QString& out, int type, std::span<const char* const> labels)
{
    // The empty first member of SNewDataFieldLabels leaves the display labels empty; the sub-type
    // name comes from RectTypeNames by sub-kind 1 to 4.
    out = FormatNewDataFieldsText(type, item.GetName(), RectTypeNames[NewDataItemTraits<Item>::SubKind],
                                  NewDataFieldsToTexts(item.GetValue(), type), SNewDataFieldLabels{{}, labels});
    return out;
}

} // namespace

template <>
QString COpenCVData<cv::Rect_<int>, 20, 1>::GetNewDataText(QString& out, int type) const
{
    return RectText(*this, out, type, RectInformationLabels);
}

template <>
QString COpenCVData<cv::Rect_<float>, 20, 2>::GetNewDataText(QString& out, int type) const
{
    return RectText(*this, out, type, RectInformationLabels);
}

template <>
QString COpenCVData<cv::Rect_<double>, 20, 3>::GetNewDataText(QString& out, int type) const
{
    return RectText(*this, out, type, RectInformationLabels);
}

// Sub-kind 4 takes the five rotated labels, since its value has five fields rather than four.
template <>
QString COpenCVData<cv::RotatedRect, 20, 4>::GetNewDataText(QString& out, int type) const
{
    return RectText(*this, out, type, RotatedRectInformationLabels);
}

CNewDataRectHelper::CNewDataRectHelper()
    : TNewDataFamilyHelper(QStringLiteral("Rect"), QStringLiteral("rect_data.dat"))
{
}

INewDataHelper* INewDataCreateRect::GetNewDataHelper()
{
    return CNewDataRectHelper::GetInstance();
}

CNewDataCreateRect2i::CNewDataCreateRect2i()
    : TNewDataCreateFields(QStringLiteral("Rect with left-top-width-height in integer."), {})
{
}

void CNewDataCreateRect2i::AppendValueRecords(std::vector<CParameterValue>& records, CNewDataRect2i* source)
{
    // Unlike the composed point field, this one is an object pointer even
    // without an item (a null one).
    CParameterValue record(0, ComposeRectControlCode);
    // The record was built with value type 0, and the pointer is the edited item, or null when a
    // new rect is being created.
    record.m_value.SetObjectPointer(source);
    records.push_back(record);
}

// Reads the rectangle back from the values the compose-rectangle group returned.
void CNewDataCreateRect2i::ApplyValues(CNewDataRect2i& item, const std::vector<CNamedValue>& values)
{
    ApplyComposedValue(item, values);
}

CNewDataCreateRect2f::CNewDataCreateRect2f()
    : TNewDataCreateFields(QStringLiteral("Rect with left-top-width-height in float."),
                           {QStringLiteral("Rect2f left:"), QStringLiteral("Rect2f top:"),
                            QStringLiteral("Rect2f width:"), QStringLiteral("Rect2f height:")})
{
}

CNewDataCreateRect2d::CNewDataCreateRect2d()
    : TNewDataCreateFields(QStringLiteral("Rect with left-top-width-height in double."),
                           {QStringLiteral("Rect2d left:"), QStringLiteral("Rect2d top:"),
                            QStringLiteral("Rect2d width:"), QStringLiteral("Rect2d height:")})
{
}

// Five labels for the five rotated fields, in At order; the angle is entered in degrees.
CNewDataCreateRotatedRect::CNewDataCreateRotatedRect()
    : TNewDataCreateFields(QStringLiteral("Rotated Rect with center-size-angle in float."),
                           {QStringLiteral("RotatedRect center x:"), QStringLiteral("RotatedRect center y:"),
                            QStringLiteral("RotatedRect size width:"), QStringLiteral("RotatedRect size height:"),
                            QStringLiteral("RotatedRect angle(degree):")})
{
}

int RegisterRectDataType()
{
    // Sub-kind numbers match the third template argument of each item type, with 4 for the rotated
    // rect.
    RegisterNewDataFamily(QStringLiteral("cv::Rect"), NewDataKindRect, CNewDataRectHelper::GetInstance(),
                          {
                              {QStringLiteral("cv::Rect2i"), 1, new CNewDataCreateRect2i},
                              {QStringLiteral("cv::Rect2f"), 2, new CNewDataCreateRect2f},
                              {QStringLiteral("cv::Rect2d"), 3, new CNewDataCreateRect2d},
                              {QStringLiteral("cv::RotatedRect"), 4, new CNewDataCreateRotatedRect},
                          });
    return 0;
}
