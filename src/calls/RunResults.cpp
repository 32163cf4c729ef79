/*
 * Collects a body's results in a pending list and moves them into the run's results only on
 * Commit; the typed methods wrap new items as object pointers, and the destructor deletes whatever
 * was not committed. Deferred changes wait beside them and reach the context only on Commit, while
 * the status methods write the context's error text and return 1 or -1 for the body to return.
 */
#include "calls/RunResults.h"

#include "calls/ArgumentHelpers.h"
#include "data/ArrayData.h"
#include "data/NewData.h"
#include "data/PointData.h"
#include "data/RectData.h"
#include "data/ScalarData.h"
#include "data/SizeData.h"

#include <memory>

namespace {
template <class Item, class Value>
INewData* MakeItem(const Value& value, const QString& name)
{
    // The caller owns the new item until Item hands it to the pending list.
    auto* item = new Item();
    item->SetValue(value);
    item->SetName(name);
    return item;
}
}  // namespace

const QString StoppedRunText = QStringLiteral("The run was stopped before it finished.");

CRunResults::CRunResults(std::vector<CNamedValue>& results, CRunContext& context, const QString& function)
    : m_results(results)
    , m_context(context)
    , m_strFunction(function)
{
}

CRunResults::~CRunResults()
{
    // Whatever was not committed belongs to nobody else: a list result frees
    // itself with its value, items are deleted here.
    for (CNamedValue& value : m_pending)
        delete value.m_value.GetObjectPointer();
}

void CRunResults::Commit()
{
    for (CNamedValue& value : m_pending)
        m_results.push_back(std::move(value));
    m_pending.clear();
    // Deferred changes reach the context only here, so a body that fails before Commit leaves none
    // behind.
    for (auto& [item, change] : m_pendingChanges)
        m_context.NoteChangeAfterRun(item, std::move(change));
    m_pendingChanges.clear();
}

int CRunResults::Item(INewData* item)
{
    CVariantValue carried;
    carried.SetObjectPointer(item);
    // The value itself is unnamed; the name, if any, is on the item.
    m_pending.emplace_back(QString(), carried);
    return 0;
}

int CRunResults::Matrix(const cv::Mat& matrix, const QString& name)
{
    return Item(MakeItem<CNewDataMatrixData>(matrix, name));
}

int CRunResults::Image(const cv::Mat& matrix, const QString& name)
{
    return Item(MakeItem<CNewDataMatrixImage>(matrix, name));
}

int CRunResults::FilledImage(const cv::Mat& matrix)
{
    if (matrix.empty())
        return Refuse(QStringLiteral("the result is empty; is the source image empty?"));
    return Image(matrix);
}

int CRunResults::MatrixLike(const INewData* like, const cv::Mat& matrix, const QString& name)
{
    // Only a matrix-kind item of the image subkind yields an image; a null `like` or any other
    // item yields matrix data.
    if (like && like->GetKind() == NewDataKindMatrix && like->GetSubKind() == NewDataSubKindImage)
        return Image(matrix, name);
    return Matrix(matrix, name);
}

int CRunResults::Point(const cv::Point& point, const QString& name)
{
    return Item(MakeItem<CNewDataPoint2i>(point, name));
}

int CRunResults::Point2f(const cv::Point2f& point, const QString& name)
{
    return Item(MakeItem<CNewDataPoint2f>(point, name));
}

int CRunResults::Size(const cv::Size& size, const QString& name)
{
    return Item(MakeItem<CNewDataSize2i>(size, name));
}

int CRunResults::Rect(const cv::Rect& rect, const QString& name)
{
    return Item(MakeItem<CNewDataRect2i>(rect, name));
}

int CRunResults::RotatedRect(const cv::RotatedRect& rect, const QString& name)
{
    return Item(MakeItem<CNewDataRotatedRect>(rect, name));
}

int CRunResults::Scalar(const cv::Scalar& scalar, const QString& name)
{
    return Item(MakeItem<CNewDataScalar4d>(scalar, name));
}

int CRunResults::Int(int value)
{
    m_pending.emplace_back(QString(), CVariantValue(value));
    return 0;
}

int CRunResults::Float(float value)
{
    m_pending.emplace_back(QString(), CVariantValue(value));
    return 0;
}

int CRunResults::Double(double value)
{
    m_pending.emplace_back(QString(), CVariantValue(value));
    return 0;
}

int CRunResults::Empty()
{
    // A default-constructed CNamedValue.
    m_pending.emplace_back();
    return 0;
}

int CRunResults::MatrixList(std::vector<cv::Mat> matrices)
{
    std::vector<CNamedValue> list;
    // AddMatrixListResult fills a local list first; its entries are then appended in order after
    // the earlier results.
    AddMatrixListResult(std::move(matrices), list);
    for (CNamedValue& value : list)
        m_pending.push_back(std::move(value));
    return 0;
}

int CRunResults::Array(std::vector<cv::Mat> matrices, const QString& name)
{
    auto* array = new CNewDataArray();
    // The matrices are moved in, so the array shares their data rather than copying it.
    array->GetMatrices() = std::move(matrices);
    array->SetName(name);
    return Item(array);
}

int CRunResults::Warning(const QString& text)
{
    m_context.SetErrorText(text);
    return 1;
}

int CRunResults::Error(const QString& text)
{
    m_context.SetErrorText(text);
    return -1;
}

int CRunResults::Refuse(const QString& text)
{
    // Example: function "blur" and text "bad size" give "blur: bad size"; an empty function name
    // leaves the text alone.
    return Error(m_strFunction.isEmpty() ? text : m_strFunction + QStringLiteral(": ") + text);
}

int CRunResults::Stopped()
{
    return Error(StoppedRunText);
}

void CRunResults::MarkChanged(INewData* item)
{
    // Unlike ChangeAfterRun, this goes to the context at once, not through Commit.
    m_context.NoteChangedItem(item);
}

void CRunResults::ChangeAfterRun(INewData* item, std::function<void()> change)
{
    m_pendingChanges.emplace_back(item, std::move(change));
}
