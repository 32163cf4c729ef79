/*
 * Supplies the scalar family's texts, conversions between four-element scalars and matrices,
 * helper, creators and registration. Unlike points and rects, a scalar is edited as a 4x1 matrix:
 * AppendValueRecords builds a zeroed matrix item of the element's depth, copies the source scalar
 * into it and appends it as a matrix record with scalar display options. ApplyValues takes the
 * second returned value and, if it is a matrix item, copies its four rows back into the scalar.
 * CreateNewData holds that matrix item in m_pGridItem for one call and deletes it only when the
 * base reports a negative result.
 */
#include "data/ScalarData.h"

#include "data/MatrixConversions.h"
#include "data/SharedNames.h"

namespace {

// Information labels only; scalars get no display labels, so the four fields are labelled by
// position.
const char* const ScalarInformationLabels[] = {"data0", "data1", "data2", "data3"};

template <class Item>
QString ScalarText(const Item& item, QString& out, int type)
{
    const SNewDataFieldLabels labels{{}, std::span(ScalarInformationLabels)};
    out = FormatNewDataFieldsText(type, item.GetName(), ScalarTypeNames[NewDataItemTraits<Item>::SubKind],
                                  NewDataFieldsToTexts(item.GetValue(), type), labels);
    return out;
}

// A matrix qualifies when it is two-dimensional with at least four rows; its column count is not
// checked here.
bool HasFourRows(const cv::Mat& matrix)
{
    return matrix.dims == 2 && matrix.rows >= 4;
}

template <class E>
int ValuesToMat(cv::Mat& matrix, const E (&values)[4])
{
    // A matrix that fails the check is left untouched and 0 is still returned.
    if (!HasFourRows(matrix))
        return 0;
    // Each value goes to row i, column 0, channel 0, wrapped in a CVariantValue for SetMatElement.
    for (int i = 0; i < 4; ++i)
        SetMatElement(CVariantValue(values[i]), matrix, i, 0, 0);
    return 0;
}

template <class E>
int MatToValues(const cv::Mat& matrix, E* const (&outs)[4])
{
    if (!HasFourRows(matrix))
        return 0;
    for (int i = 0; i < 4; ++i) {
        CVariantValue element;
        // Only elements read with result 0 overwrite their output, so a failed read leaves that
        // component as it was, e.g. if row 2 cannot be read only v0, v1 and v3 change.
        if (GetMatElement(matrix, element, i, 0, 0) == 0)
            *outs[i] = NewDataElement<E>::FromValue(element);
    }
    return 0;
}

// Overloads picked by the scalar's element type, so the template code below can call ScalarToMat
// and MatToScalar without naming the element.
void ScalarToMat(cv::Mat& matrix, const cv::Scalar_<int>& v)
{
    Int4ToMat(matrix, v[0], v[1], v[2], v[3]);
}
void ScalarToMat(cv::Mat& matrix, const cv::Scalar_<float>& v)
{
    Float4ToMat(matrix, v[0], v[1], v[2], v[3]);
}
void ScalarToMat(cv::Mat& matrix, const cv::Scalar_<double>& v)
{
    Double4ToMat(matrix, v[0], v[1], v[2], v[3]);
}

void MatToScalar(const cv::Mat& matrix, cv::Scalar_<int>& v)
{
    MatToInt4(matrix, v[0], v[1], v[2], v[3]);
}
void MatToScalar(const cv::Mat& matrix, cv::Scalar_<float>& v)
{
    MatToFloat4(matrix, v[0], v[1], v[2], v[3]);
}
void MatToScalar(const cv::Mat& matrix, cv::Scalar_<double>& v)
{
    MatToDouble4(matrix, v[0], v[1], v[2], v[3]);
}

} // namespace

template <>
QString COpenCVData<cv::Scalar_<int>, 18, 1>::GetNewDataText(QString& out, int type) const
{
    return ScalarText(*this, out, type);
}

template <>
QString COpenCVData<cv::Scalar_<float>, 18, 2>::GetNewDataText(QString& out, int type) const
{
    return ScalarText(*this, out, type);
}

template <>
QString COpenCVData<cv::Scalar_<double>, 18, 3>::GetNewDataText(QString& out, int type) const
{
    return ScalarText(*this, out, type);
}

// The braced list binds to the const E(&)[4] parameter, so E is deduced from the arguments, int
// here and float or double in the two below.
int Int4ToMat(cv::Mat& matrix, int v0, int v1, int v2, int v3)
{
    return ValuesToMat(matrix, {v0, v1, v2, v3});
}

int Float4ToMat(cv::Mat& matrix, float v0, float v1, float v2, float v3)
{
    return ValuesToMat(matrix, {v0, v1, v2, v3});
}

int Double4ToMat(cv::Mat& matrix, double v0, double v1, double v2, double v3)
{
    return ValuesToMat(matrix, {v0, v1, v2, v3});
}

// The outputs go in as an array of four pointers so MatToValues can write each one separately.
int MatToInt4(const cv::Mat& matrix, int& v0, int& v1, int& v2, int& v3)
{
    return MatToValues(matrix, {&v0, &v1, &v2, &v3});
}

int MatToFloat4(const cv::Mat& matrix, float& v0, float& v1, float& v2, float& v3)
{
    return MatToValues(matrix, {&v0, &v1, &v2, &v3});
}

CNewDataScalarHelper::CNewDataScalarHelper()
    : TNewDataFamilyHelper(QStringLiteral("Scalar"), QStringLiteral("scalar_data.dat"))
{
}

INewDataHelper* INewDataCreateScalar::GetNewDataHelper()
{
    return CNewDataScalarHelper::GetInstance();
}

// No field labels are given; the single matrix record replaces per-field entry, and gridTitle
// becomes that record's title.
template <class Item>
TNewDataCreateScalar<Item>::TNewDataCreateScalar(const QString& description, const QString& gridTitle)
    : Base(description, {}), m_strGridTitle(gridTitle)
{
}

template <class Item>
int TNewDataCreateScalar<Item>::CreateNewData(INewDataConfigManage* host, int modify, INewData* item,
                                              INewData* templateItem, int flags, int valueType, int rows,
                                              int columns, INewDataChangeListener* callback)
{
    // Reset before the base call so a pointer left from an earlier call is not deleted here.
    m_pGridItem = nullptr;
    const int result = Base::CreateNewData(host, modify, item, templateItem, flags, valueType, rows, columns,
                                           callback);
    // Nothing was shown: no group took the matrix item, so it is still ours.
    if (result < 0)
        delete m_pGridItem;
    // Cleared on every path, so the member holds no pointer once this call returns.
    m_pGridItem = nullptr;
    return result;
}

template <class Item>
void TNewDataCreateScalar<Item>::AppendValueRecords(std::vector<CParameterValue>& records, Item* source)
{
    using Element = typename Base::Element;
    // A fresh matrix item per record; the 4x1 shape gives one row per scalar component and the
    // depth follows Element, e.g. CV_32F for Scalar4f.
    auto* grid = new CNewDataMatrixData();
    grid->SetValue(cv::Mat::zeros(4, 1, cv::DataType<Element>::depth));
    grid->SetNewItemFlag(1);
    // With no source, as when creating, the matrix stays all zeros.
    if (source)
        ScalarToMat(grid->GetValue(), source->GetValue());
    // Kept so CreateNewData can delete it when the base call returns a negative result.
    m_pGridItem = grid;

    CParameterValue record(VARIANT_TYPE_MATRIX, 0);
    // MakeOptionText joins the grid title, show mode 1, the scalar flag and a cell width of 70
    // into one option text.
    record.m_strOptions = INewDataCreate::MakeOptionText({
        {PARAMETER_TITLE_TEXT, m_strGridTitle},
        {MATRIX_SHOW_MODE, QStringLiteral("1")},
        {MATRIX_FOR_SCALAR, QStringLiteral("1")},
        {MATRIX_SHOW_CELL_WIDTH, QStringLiteral("70")},
    });
    record.m_value.SetObjectPointer(grid);
    records.push_back(record);
}

template <class Item>
void TNewDataCreateScalar<Item>::ApplyValues(Item& item, const std::vector<CNamedValue>& values)
{
    // Index 1 is where the matrix value is expected; fewer than two values or a non-object value
    // leaves the scalar unchanged.
    if (values.size() < 2 || values[1].GetValue().GetType() != VARIANT_TYPE_OBJECT)
        return;
    // Values carry items as INewData*; anything but a matrix item leaves the scalar.
    auto* grid = dynamic_cast<INewDataMatrix*>(values[1].GetValue().GetObjectPointer());
    // MatToScalar copies only from a 2D matrix with at least four rows, so a smaller matrix also
    // leaves the scalar unchanged.
    if (grid)
        MatToScalar(grid->GetValue(), item.GetValue());
}

// Explicit instantiations, since the template's member definitions exist only in this file.
template class TNewDataCreateScalar<CNewDataScalar4i>;
template class TNewDataCreateScalar<CNewDataScalar4f>;
template class TNewDataCreateScalar<CNewDataScalar4d>;

CNewDataCreateScalar4i::CNewDataCreateScalar4i()
    : TNewDataCreateScalar(QStringLiteral("Scalar with 4 integer values,like Mat41i."), QStringLiteral("Scalar4i:"))
{
}

CNewDataCreateScalar4f::CNewDataCreateScalar4f()
    : TNewDataCreateScalar(QStringLiteral("Scalar whith 4 float values,like Mat41f."), QStringLiteral("Scalar4f:"))
{
}

CNewDataCreateScalar4d::CNewDataCreateScalar4d()
    : TNewDataCreateScalar(QStringLiteral("Scalar whith 4 double values,like Mat41d."), QStringLiteral("Scalar4d:"))
{
}

int RegisterScalarDataType()
{
    // Sub-kinds 1 to 3 match the third template argument of the int, float and double scalar item
    // types.
    RegisterNewDataFamily(QStringLiteral("cv::Scalar"), NewDataKindScalar, CNewDataScalarHelper::GetInstance(),
                          {
                              {QStringLiteral("cv::Scalar4i"), 1, new CNewDataCreateScalar4i},
                              {QStringLiteral("cv::Scalar4f"), 2, new CNewDataCreateScalar4f},
                              {QStringLiteral("cv::Scalar4d"), 3, new CNewDataCreateScalar4d},
                          });
    return 0;
}
