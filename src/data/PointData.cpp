/*
 * Supplies the point family's item texts, its store helper, its six creators and its registration.
 * Each GetNewDataText specialization goes through PointText, which trims the display and
 * information labels to the value's field count (two for Point_, three for Point3_). It then hands
 * the name, sub-type name and field texts to FormatNewDataFieldsText. The integer 2D creator
 * replaces per-field entry with one composed record under ComposePointControlCode and reads the
 * point back from the returned values. The other creators only pass a description and one label
 * per field, and RegisterPointDataType binds the helper and creators to sub-kinds 1 to 6.
 */
#include "data/PointData.h"

#include "data/SharedNames.h"

namespace {

// Indexed by field position; a 2D point uses only the first two entries, so the z labels are read
// only for Point3_ items.
const char* const PointDisplayLabels[] = {"x:", "y:", "z:"};
const char* const PointInformationLabels[] = {"x", "y", "z"};

template <class Item>
QString PointText(const Item& item, QString& out, int type)
{
    using Fields = NewDataValueFields<typename Item::ValueType>;
    // Fields::Count trims both arrays to the value's field count, e.g. Point_<float> gives two
    // spans of length 2 holding "x:", "y:" and "x", "y".
    const SNewDataFieldLabels labels{std::span(PointDisplayLabels, Fields::Count),
                                     std::span(PointInformationLabels, Fields::Count)};
    // The sub-type name is looked up in PointTypeNames by the item's sub-kind from
    // NewDataItemTraits, so that table needs entries for sub-kinds 1 to 6; the text is both stored
    // in out and returned.
    out = FormatNewDataFieldsText(type, item.GetName(), PointTypeNames[NewDataItemTraits<Item>::SubKind],
                                  NewDataFieldsToTexts(item.GetValue(), type), labels);
    return out;
}

} // namespace

template <>
QString COpenCVData<cv::Point_<int>, 17, 1>::GetNewDataText(QString& out, int type) const
{
    return PointText(*this, out, type);
}

template <>
QString COpenCVData<cv::Point_<float>, 17, 2>::GetNewDataText(QString& out, int type) const
{
    return PointText(*this, out, type);
}

template <>
QString COpenCVData<cv::Point_<double>, 17, 3>::GetNewDataText(QString& out, int type) const
{
    return PointText(*this, out, type);
}

template <>
QString COpenCVData<cv::Point3_<int>, 17, 4>::GetNewDataText(QString& out, int type) const
{
    return PointText(*this, out, type);
}

template <>
QString COpenCVData<cv::Point3_<float>, 17, 5>::GetNewDataText(QString& out, int type) const
{
    return PointText(*this, out, type);
}

template <>
QString COpenCVData<cv::Point3_<double>, 17, 6>::GetNewDataText(QString& out, int type) const
{
    return PointText(*this, out, type);
}

CNewDataPointHelper::CNewDataPointHelper()
    : TNewDataFamilyHelper(QStringLiteral("Point"), QStringLiteral("point_data.dat"))
{
}

// Every point creator shares this one helper instance, so all six sub-types go through the same
// family index file.
INewDataHelper* INewDataCreatePoint::GetNewDataHelper()
{
    return CNewDataPointHelper::GetInstance();
}

// No field labels are passed because the value is entered through the composed record appended
// below, not through per-field rows.
CNewDataCreatePoint2i::CNewDataCreatePoint2i()
    : TNewDataCreateFields(QStringLiteral("Point with 2 integer values."), {})
{
}

// AppendComposedRecord gets the item being edited, or null when creating, and the point group's
// control code 257.
void CNewDataCreatePoint2i::AppendValueRecords(std::vector<CParameterValue>& records, CNewDataPoint2i* source)
{
    AppendComposedRecord(records, source, ComposePointControlCode);
}

// ApplyComposedValue reads the point back from the values the composed group returned.
void CNewDataCreatePoint2i::ApplyValues(CNewDataPoint2i& item, const std::vector<CNamedValue>& values)
{
    ApplyComposedValue(item, values);
}

// One label per field, in field order x then y.
CNewDataCreatePoint2f::CNewDataCreatePoint2f()
    : TNewDataCreateFields(QStringLiteral("Point with 2 float values."),
                           {QStringLiteral("Point2f x:"), QStringLiteral("Point2f y:")})
{
}

CNewDataCreatePoint2d::CNewDataCreatePoint2d()
    : TNewDataCreateFields(QStringLiteral("Point with 2 double values."),
                           {QStringLiteral("Point2d x:"), QStringLiteral("Point2d y:")})
{
}

CNewDataCreatePoint3i::CNewDataCreatePoint3i()
    : TNewDataCreateFields(QStringLiteral("Point with 3 int values."),
                           {QStringLiteral("Point3i x:"), QStringLiteral("Point3i y:"), QStringLiteral("Point3i z:")})
{
}

CNewDataCreatePoint3f::CNewDataCreatePoint3f()
    : TNewDataCreateFields(QStringLiteral("Point with 3 float values."),
                           {QStringLiteral("Point3f x:"), QStringLiteral("Point3f y:"), QStringLiteral("Point3f z:")})
{
}

CNewDataCreatePoint3d::CNewDataCreatePoint3d()
    : TNewDataCreateFields(QStringLiteral("Point with 3 double values."),
                           {QStringLiteral("Point3d x:"), QStringLiteral("Point3d y:"), QStringLiteral("Point3d z:")})
{
}

int RegisterPointDataType()
{
    // The number in each entry is the sub-kind and matches the third template argument of the item
    // type that creator makes, e.g. 4 for CNewDataPoint3i.
    RegisterNewDataFamily(QStringLiteral("cv::Point"), NewDataKindPoint, CNewDataPointHelper::GetInstance(),
                          {
                              {QStringLiteral("cv::Point2i"), 1, new CNewDataCreatePoint2i},
                              {QStringLiteral("cv::Point2f"), 2, new CNewDataCreatePoint2f},
                              {QStringLiteral("cv::Point2d"), 3, new CNewDataCreatePoint2d},
                              {QStringLiteral("cv::Point3i"), 4, new CNewDataCreatePoint3i},
                              {QStringLiteral("cv::Point3f"), 5, new CNewDataCreatePoint3f},
                              {QStringLiteral("cv::Point3d"), 6, new CNewDataCreatePoint3d},
                          });
    return 0;
}
