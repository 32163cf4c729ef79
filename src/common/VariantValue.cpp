/*
 * Implements tagged values and the matrix plane they can carry. A CMatrixBlob points at a heap
 * SharedBlock holding the element bytes and an atomic count. Copies raise the count, Release
 * lowers it, and the holder that drops it to 0 deletes the block, so planes are shared and never
 * duplicated. A CVariantValue keeps numbers in a union, texts in a QString or QByteArray, and owns
 * at most one CMatrixBlob, so copying a value duplicates texts but shares matrix data. Every
 * setter calls Clear first, and the getters convert between numbers and texts through the
 * locale-independent helpers of TextHelpers.
 */
#include "common/VariantValue.h"
#include "common/TextHelpers.h"

#include <QStringDecoder>

#include <atomic>
#include <climits>
#include <cstring>
#include <memory>
#include <new>

QString GetValueTypeName(int type)
{
    switch (type) {
    case VARIANT_TYPE_INT: return QStringLiteral("INT");
    case VARIANT_TYPE_FLOAT: return QStringLiteral("FLOAT");
    case VARIANT_TYPE_CHAR: return QStringLiteral("CHAR");
    case VARIANT_TYPE_BINARY: return QStringLiteral("BINARY");
    case VARIANT_TYPE_DOUBLE: return QStringLiteral("DOUBLE");
    case VARIANT_TYPE_WCHAR: return QStringLiteral("WIDE CHAR");
    case VARIANT_TYPE_BYTE: return QStringLiteral("BYTE");
    default: return QStringLiteral("NULL");
    }
}

// ---------------------------------------------------------------- CMatrixBlob

// The data and its count live together, so the last blob to let go frees both.
struct CMatrixBlob::SharedBlock
{
    // Starts at 1 for the blob that allocates the block. CopyFrom adds one per sharer, and Release
    // deletes the block when its decrement takes the count from 1 to 0.
    std::atomic<int> count{1};
    // Null when the plane has no bytes (zero rows or columns, or an element type of size 0); the
    // block and its count exist all the same.
    std::unique_ptr<unsigned char[]> data;
};

// Members start at their defaults, so the Release inside CopyFrom finds nothing to let go.
CMatrixBlob::CMatrixBlob(const CMatrixBlob& other)
{
    CopyFrom(other);
}

// Takes over the share without touching the count. The source keeps its sizes and type but no
// data, so its destructor releases nothing.
CMatrixBlob::CMatrixBlob(CMatrixBlob&& other) noexcept
    : m_nRows(other.m_nRows), m_nCols(other.m_nCols), m_nValueType(other.m_nValueType),
      m_pData(other.m_pData), m_nByteSize(other.m_nByteSize), m_pShared(other.m_pShared)
{
    other.m_pData = nullptr;
    other.m_pShared = nullptr;
    other.m_nByteSize = 0;
}

// Self-assignment is skipped because Release could free the very block CopyFrom would then share.
CMatrixBlob& CMatrixBlob::operator=(const CMatrixBlob& other)
{
    if (this != &other) {
        Release();
        CopyFrom(other);
    }
    return *this;
}

CMatrixBlob& CMatrixBlob::operator=(CMatrixBlob&& other) noexcept
{
    if (this != &other) {
        Release();
        m_nRows = other.m_nRows;
        m_nCols = other.m_nCols;
        m_nValueType = other.m_nValueType;
        m_pData = other.m_pData;
        m_nByteSize = other.m_nByteSize;
        m_pShared = other.m_pShared;
        other.m_pData = nullptr;
        other.m_pShared = nullptr;
        other.m_nByteSize = 0;
    }
    return *this;
}

CMatrixBlob::~CMatrixBlob()
{
    Release();
}

// Types other than the four plane types give 0, which GetRow, GetAt and SetAt treat as no data.
int CMatrixBlob::GetElementSize(int valueType)
{
    switch (valueType) {
    case VARIANT_TYPE_BYTE: return 1;
    case VARIANT_TYPE_INT:
    case VARIANT_TYPE_FLOAT: return 4;
    case VARIANT_TYPE_DOUBLE: return 8;
    default: return 0;
    }
}

int CMatrixBlob::GetElementSize() const
{
    return GetElementSize(m_nValueType);
}

bool CMatrixBlob::Allocate()
{
    // Never write into data another blob still reads: start a block of our own.
    Release();
    if (m_nRows < 0 || m_nCols < 0)
        return false;
    // The product is computed in 64 bits so the check sees overflow. For example, 50000 x 50000
    // INT elements give 10,000,000,000 bytes, which is over INT_MAX, so Allocate fails and leaves
    // an empty plane.
    const long long bytes = static_cast<long long>(m_nRows) * m_nCols * GetElementSize();
    if (bytes > INT_MAX)
        return false;
    // With nothrow, a failed allocation returns false instead of throwing.
    auto* shared = new (std::nothrow) SharedBlock;
    if (!shared)
        return false;
    if (bytes > 0) {
        // The trailing () zero-fills the new bytes.
        shared->data.reset(new (std::nothrow) unsigned char[static_cast<size_t>(bytes)]());
        if (!shared->data) {
            delete shared;
            return false;
        }
    }
    m_pShared = shared;
    m_pData = shared->data.get();
    m_nByteSize = static_cast<int>(bytes);
    return true;
}

void CMatrixBlob::CopyFrom(const CMatrixBlob& other)
{
    if (this == &other)
        return;
    // The count goes up before Release. When this blob already shares the other's block, the count
    // therefore never reaches 0 in between and the block survives.
    if (other.m_pShared)
        other.m_pShared->count.fetch_add(1, std::memory_order_relaxed);
    Release();
    m_nRows = other.m_nRows;
    m_nCols = other.m_nCols;
    m_nValueType = other.m_nValueType;
    m_pData = other.m_pData;
    m_nByteSize = other.m_nByteSize;
    m_pShared = other.m_pShared;
}

void CMatrixBlob::Release()
{
    // acq_rel lets the thread that drops the last share see every write the other holders made
    // before releasing. The increment in CopyFrom can be relaxed because its caller already holds
    // a share.
    if (m_pShared && m_pShared->count.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete m_pShared;
    m_pShared = nullptr;
    m_pData = nullptr;
    m_nByteSize = 0;
}

int CMatrixBlob::GetRefCount() const
{
    return m_pShared ? m_pShared->count.load(std::memory_order_relaxed) : 0;
}

unsigned char* CMatrixBlob::GetRow(int row) const
{
    const int elementSize = GetElementSize();
    if (!m_pData || elementSize == 0 || row < 0 || row >= m_nRows)
        return nullptr;
    // Rows lie one after another. In a DOUBLE plane of 3 columns, row 2 starts 2 x 3 x 8 = 48
    // bytes in; size_t keeps the product from overflowing int.
    return m_pData + static_cast<size_t>(row) * m_nCols * elementSize;
}

CVariantValue CMatrixBlob::GetAt(int row, int col) const
{
    unsigned char* start = GetRow(row);
    if (!start || col < 0 || col >= m_nCols)
        return CVariantValue();
    unsigned char* p = start + static_cast<size_t>(col) * GetElementSize();
    switch (m_nValueType) {
    case VARIANT_TYPE_BYTE: return CVariantValue(*p);
    // memcpy reads the element whatever the alignment of its address inside the byte block.
    case VARIANT_TYPE_INT: { int v; std::memcpy(&v, p, sizeof v); return CVariantValue(v); }
    case VARIANT_TYPE_FLOAT: { float v; std::memcpy(&v, p, sizeof v); return CVariantValue(v); }
    case VARIANT_TYPE_DOUBLE: { double v; std::memcpy(&v, p, sizeof v); return CVariantValue(v); }
    default: return CVariantValue();
    }
}

bool CMatrixBlob::SetAt(int row, int col, const CVariantValue& value)
{
    unsigned char* start = GetRow(row);
    if (!start || col < 0 || col >= m_nCols)
        return false;
    unsigned char* p = start + static_cast<size_t>(col) * GetElementSize();
    switch (m_nValueType) {
    // Values pass through the value's getters: 300 stored in a BYTE plane becomes 300 & 0xFF = 44,
    // and the double 2.9 in an INT plane becomes 2.
    case VARIANT_TYPE_BYTE: *p = value.GetByte(); return true;
    case VARIANT_TYPE_INT: { int v = value.GetInt(); std::memcpy(p, &v, sizeof v); return true; }
    case VARIANT_TYPE_FLOAT: { float v = value.GetFloat(); std::memcpy(p, &v, sizeof v); return true; }
    case VARIANT_TYPE_DOUBLE: { double v = value.GetDouble(); std::memcpy(p, &v, sizeof v); return true; }
    default: return false;
    }
}

// -------------------------------------------------------------- CVariantValue

CVariantValue::CVariantValue(const CVariantValue& other)
{
    // The new value's pointers are still null here, which CopyPayload relies on because it
    // overwrites m_pBlob without deleting it.
    CopyPayload(other);
}

CVariantValue::CVariantValue(CVariantValue&& other) noexcept
    : m_nType(other.m_nType), m_nSize(other.m_nSize), m_pBlob(other.m_pBlob), m_pObject(other.m_pObject),
      m_pList(std::move(other.m_pList)), m_scalar(other.m_scalar), m_strText(std::move(other.m_strText)), m_bytes(std::move(other.m_bytes))
{
    // Nulled before Clear so that Clear does not delete the plane just taken over; Clear then
    // leaves the source a NULL value.
    other.m_pBlob = nullptr;
    other.Clear();
}

CVariantValue& CVariantValue::operator=(const CVariantValue& other)
{
    if (this != &other) {
        Clear();
        CopyPayload(other);
    }
    return *this;
}

CVariantValue& CVariantValue::operator=(CVariantValue&& other) noexcept
{
    if (this != &other) {
        Clear();
        m_nType = other.m_nType;
        m_nSize = other.m_nSize;
        m_pBlob = other.m_pBlob;
        m_pObject = other.m_pObject;
        m_pList = std::move(other.m_pList);
        m_scalar = other.m_scalar;
        m_strText = std::move(other.m_strText);
        m_bytes = std::move(other.m_bytes);
        other.m_pBlob = nullptr;
        other.Clear();
    }
    return *this;
}

CVariantValue::~CVariantValue()
{
    // Deleting the plane releases only its share; other values sharing the data keep the block.
    delete m_pBlob;
}

// The caller must have cleared m_pBlob. The item pointer and the list are shared, while a plane
// becomes a new CMatrixBlob that raises the shared count by one.
void CVariantValue::CopyPayload(const CVariantValue& other)
{
    m_nType = other.m_nType;
    m_nSize = other.m_nSize;
    m_pObject = other.m_pObject;
    m_pList = other.m_pList;
    m_scalar = other.m_scalar;
    m_strText = other.m_strText;
    m_bytes = other.m_bytes;
    if (other.m_pBlob)
        m_pBlob = new CMatrixBlob(*other.m_pBlob);
}

void CVariantValue::Clear()
{
    delete m_pBlob;
    m_pBlob = nullptr;
    m_strText = QString();
    m_bytes = QByteArray();
    m_pObject = nullptr;
    m_pList.reset();
    // Zeroing the double, the widest member, clears every byte of the union.
    m_scalar.d = 0;
    m_nSize = 0;
    m_nType = VARIANT_TYPE_NULL;
}

void CVariantValue::SetByte(unsigned char value)
{
    Clear();
    m_nType = VARIANT_TYPE_BYTE;
    m_nSize = 1;
    m_scalar.b = value;
}

void CVariantValue::SetInt(int value)
{
    Clear();
    m_nType = VARIANT_TYPE_INT;
    m_nSize = 4;
    m_scalar.i = value;
}

void CVariantValue::SetFloat(float value)
{
    Clear();
    m_nType = VARIANT_TYPE_FLOAT;
    m_nSize = 4;
    m_scalar.f = value;
}

void CVariantValue::SetDouble(double value)
{
    Clear();
    m_nType = VARIANT_TYPE_DOUBLE;
    m_nSize = 8;
    m_scalar.d = value;
}

void CVariantValue::SetAnsiText(const QByteArray& text)
{
    Clear();
    m_nType = VARIANT_TYPE_CHAR;
    if (!text.isNull()) {
        m_bytes = text;
        // The size counts a terminator: "abc" gives 4, an empty but non-null array gives 1, and a
        // null one stays at 0.
        m_nSize = static_cast<int>(text.size()) + 1;
    }
}

void CVariantValue::SetText(const QString& text)
{
    Clear();
    m_nType = VARIANT_TYPE_WCHAR;
    if (!text.isNull()) {
        m_strText = text;
        // The size is the bytes of the UTF-16 units plus a terminator: "abc" gives (3 + 1) x 2 =
        // 8.
        m_nSize = (static_cast<int>(text.size()) + 1) * static_cast<int>(sizeof(char16_t));
    }
}

INewData* CVariantValue::SetObjectPointer(INewData* item)
{
    // Read before Clear, which nulls m_pObject. Since every setter clears, it is non-null only
    // when the value held tag 256.
    INewData* previous = m_pObject;
    Clear();
    m_nType = VARIANT_TYPE_OBJECT;
    m_pObject = item;
    return previous;
}

void CVariantValue::SetMatrixList(std::shared_ptr<const CMatrixListResult> list)
{
    Clear();
    m_nType = VARIANT_TYPE_MATRIX_LIST;
    m_pList = std::move(list);
}

void CVariantValue::SetMatrixBlob(const CMatrixBlob& blob)
{
    // Share first: the given plane may be our own.
    auto* copy = new CMatrixBlob(blob);
    // Clear deletes the old plane, but the copy made above already holds its own share, so data
    // common to both survives.
    Clear();
    m_nType = VARIANT_TYPE_MATRIX;
    m_pBlob = copy;
}

unsigned char CVariantValue::GetByte() const
{
    // Low 8 bits of GetInt: -1 gives 255, 300 gives 44, and the double 3.9 gives 3.
    return static_cast<unsigned char>(static_cast<unsigned>(GetInt()) & 0xFFu);
}

// Float to int truncating toward 0; out-of-range values and NaN are clamped
// (NaN gives 0) instead of being undefined.
static int TruncateToInt(double value)
{
    // NaN is the only value that is not equal to itself.
    if (!(value == value))
        return 0;
    // 3e9 gives INT_MAX; inside the range the cast truncates, so -2.7 gives -2.
    if (value >= 2147483647.0)
        return INT_MAX;
    if (value <= -2147483648.0)
        return INT_MIN;
    return static_cast<int>(value);
}

int CVariantValue::GetInt() const
{
    switch (m_nType) {
    case VARIANT_TYPE_INT: return m_scalar.i;
    case VARIANT_TYPE_FLOAT: return TruncateToInt(m_scalar.f);
    case VARIANT_TYPE_DOUBLE: return TruncateToInt(m_scalar.d);
    case VARIANT_TYPE_CHAR:
    // Texts give their leading integer: "12.7" gives 12 and "abc" gives 0.
    case VARIANT_TYPE_WCHAR: return TextToInt(GetText());
    case VARIANT_TYPE_BYTE: return m_scalar.b;
    // BINARY, matrix, item and list tags convert to 0.
    default: return 0;
    }
}

float CVariantValue::GetFloat() const
{
    switch (m_nType) {
    // Ints above 2^24 round to the nearest float: 16777217 gives 16777216.
    case VARIANT_TYPE_INT: return static_cast<float>(m_scalar.i);
    case VARIANT_TYPE_FLOAT: return m_scalar.f;
    case VARIANT_TYPE_DOUBLE: return static_cast<float>(m_scalar.d);
    case VARIANT_TYPE_CHAR:
    case VARIANT_TYPE_WCHAR: return TextToFloat(GetText());
    case VARIANT_TYPE_BYTE: return m_scalar.b;
    default: return 0.0f;
    }
}

double CVariantValue::GetDouble() const
{
    switch (m_nType) {
    case VARIANT_TYPE_INT: return m_scalar.i;
    case VARIANT_TYPE_FLOAT: return m_scalar.f;
    case VARIANT_TYPE_DOUBLE: return m_scalar.d;
    case VARIANT_TYPE_CHAR:
    case VARIANT_TYPE_WCHAR: return TextToDouble(GetText());
    case VARIANT_TYPE_BYTE: return m_scalar.b;
    default: return 0.0;
    }
}

// QString::fromUtf8 drops a leading U+FEFF as a byte-order mark; here it is
// part of the text.
static QString NarrowToText(const QByteArray& bytes)
{
    // Only bytes that open with the UTF-8 form of U+FEFF need the decoder; everything else takes
    // the plain conversion.
    if (!bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes);
    // Stateless: a cut sequence at the end becomes U+FFFD, as fromUtf8 makes it.
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(bytes);
}

QString CVariantValue::GetText() const
{
    switch (m_nType) {
    case VARIANT_TYPE_INT: return IntToText(m_scalar.i, 0);
    // Precision 0 means six decimals: 0.5f gives "0.500000".
    case VARIANT_TYPE_FLOAT: return FloatToText(m_scalar.f, 0);
    case VARIANT_TYPE_DOUBLE: return DoubleToText(m_scalar.d, 0);
    // Decoded anew on every call. BINARY bytes are never turned into text and fall to the empty
    // default.
    case VARIANT_TYPE_CHAR: return NarrowToText(m_bytes);
    case VARIANT_TYPE_WCHAR: return m_strText;
    case VARIANT_TYPE_BYTE: return IntToText(m_scalar.b, 0);
    default: return QString();
    }
}
