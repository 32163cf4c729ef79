#pragma once
// Tagged values that carry every input, parameter and result of a function,
// and the shared matrix plane they can hold.

#include <QString>
#include <QByteArray>
#include <cstdint>
#include <memory>

class INewData;
class CMatrixListResult;

// Tag of a CVariantValue. The numbers are stored in files and declarations.
enum EVariantType : int {
    VARIANT_TYPE_NULL = 0,
    VARIANT_TYPE_INT = 1,
    VARIANT_TYPE_FLOAT = 2,
    VARIANT_TYPE_CHAR = 3,       // narrow (UTF-8) text
    VARIANT_TYPE_BINARY = 4,     // byte block
    VARIANT_TYPE_DOUBLE = 5,
    VARIANT_TYPE_WCHAR = 6,      // wide text
    VARIANT_TYPE_MATRIX = 7,     // a CMatrixBlob sharing its data
    VARIANT_TYPE_BYTE = 8,
    VARIANT_TYPE_OBJECT = 256,   // a data item (INewData*), never owned
    VARIANT_TYPE_MATRIX_LIST = 257,  // the matrices of a list result, shared by the copies
};

// Name of a tag: "NULL", "INT", "FLOAT", "CHAR", "BINARY", "DOUBLE", "WIDE CHAR", "BYTE";
// 7, 256, 257 and unknown tags give "NULL".
QString GetValueTypeName(int type);

class CVariantValue;

// One matrix plane: rows x columns elements of one type (VARIANT_TYPE_BYTE, _INT,
// _FLOAT or _DOUBLE), row by row. Copies share the data; the count is atomic so
// copies may live on different threads (the data itself is not guarded).
class CMatrixBlob
{
public:
    CMatrixBlob() = default;                      // empty plane: no rows, no data, no count
    CMatrixBlob(const CMatrixBlob& other);        // CopyFrom
    CMatrixBlob(CMatrixBlob&& other) noexcept;
    CMatrixBlob& operator=(const CMatrixBlob& other);  // Release, then CopyFrom
    CMatrixBlob& operator=(CMatrixBlob&& other) noexcept;
    ~CMatrixBlob();                               // Release

    // Allocates zeroed data for m_nRows x m_nCols elements of m_nValueType with a
    // new count of 1, letting go of any data held before. False (and an empty
    // plane) for negative sizes or a size that does not fit in an int.
    bool Allocate();
    // Copies all fields and shares the data and count (count + 1).
    void CopyFrom(const CMatrixBlob& other);
    // Count - 1; at 0 the data is freed. Leaves an empty plane (sizes kept).
    void Release();

    // 1 BYTE, 4 INT and FLOAT, 8 DOUBLE, 0 any other type.
    int GetElementSize() const;
    static int GetElementSize(int valueType);
    // Start of a row; null for another type, a row out of range or no data.
    unsigned char* GetRow(int row) const;
    // Element as a value of the plane's type; NULL value when out of range.
    CVariantValue GetAt(int row, int col) const;
    // Stores a value converted to the plane's type (GetByte, GetInt, GetFloat
    // or GetDouble of the value); false when out of range or no data.
    bool SetAt(int row, int col, const CVariantValue& value);
    // Number of blobs sharing the data; 0 when there is none.
    int GetRefCount() const;

    int m_nRows = 0;
    int m_nCols = 0;
    int m_nValueType = 0;             // EVariantType of the elements
    unsigned char* m_pData = nullptr; // points into the shared block
    int m_nByteSize = 0;

private:
    struct SharedBlock;
    SharedBlock* m_pShared = nullptr;
};

// A tagged value. Copies duplicate texts, share a matrix plane or a matrix
// list, and copy the item pointer without touching the item.
//
// What a value carries beyond numbers and texts is typed: a data item travels
// as its INewData* (tag 256, not owned), a list result as a shared
// CMatrixListResult (tag 257, freed with the last value holding it). Nothing
// else is ever stored as a pointer.
class CVariantValue
{
public:
    CVariantValue() = default;                    // NULL
    explicit CVariantValue(int value) { SetInt(value); }
    explicit CVariantValue(float value) { SetFloat(value); }
    explicit CVariantValue(double value) { SetDouble(value); }
    explicit CVariantValue(unsigned char value) { SetByte(value); }
    explicit CVariantValue(const QString& text) { SetText(text); }
    CVariantValue(const CVariantValue& other);    // ConstructCopy
    CVariantValue(CVariantValue&& other) noexcept;
    CVariantValue& operator=(const CVariantValue& other);  // Assign
    CVariantValue& operator=(CVariantValue&& other) noexcept;
    ~CVariantValue();

    static CVariantValue ConstructByte(unsigned char value) { return CVariantValue(value); }
    static CVariantValue ConstructInt(int value) { return CVariantValue(value); }
    static CVariantValue ConstructFloat(float value) { return CVariantValue(value); }
    static CVariantValue ConstructDouble(double value) { return CVariantValue(value); }
    // A null QString gives a WIDE CHAR value without text (size 0).
    static CVariantValue ConstructText(const QString& text) { return CVariantValue(text); }
    static CVariantValue ConstructCopy(const CVariantValue& other) { return CVariantValue(other); }
    void Assign(const CVariantValue& other) { *this = other; }

    void Clear();
    void SetByte(unsigned char value);
    void SetInt(int value);
    void SetFloat(float value);
    void SetDouble(double value);
    void SetAnsiText(const QByteArray& text);     // CHAR; a null array gives size 0
    void SetText(const QString& text);            // WIDE CHAR; a null text gives size 0
    // Stores the item (not owned) under tag 256 and returns the item held
    // before the call (null unless the value held one).
    INewData* SetObjectPointer(INewData* item);
    // Tag 257: the matrices of a list result, shared with every copy of the value.
    void SetMatrixList(std::shared_ptr<const CMatrixListResult> list);
    // Tag 7: a new plane sharing the data of the given one.
    void SetMatrixBlob(const CMatrixBlob& blob);

    int GetType() const { return m_nType; }
    // Payload bytes: 4 INT/FLOAT, 8 DOUBLE, 1 BYTE, texts with their terminator, else 0.
    int GetSize() const { return m_nSize; }
    // The item of a tag-256 value; null for every other tag.
    INewData* GetObjectPointer() const { return m_pObject; }
    // The list of a tag-257 value; null for every other tag.
    const std::shared_ptr<const CMatrixListResult>& GetMatrixList() const { return m_pList; }
    // The plane of a tag-7 value, else null.
    const CMatrixBlob* GetMatrixBlob() const { return m_pBlob; }
    CMatrixBlob* GetMatrixBlob() { return m_pBlob; }

    unsigned char GetByte() const;
    int GetInt() const;
    float GetFloat() const;
    double GetDouble() const;
    // Numbers as "%d", "%f", "%lf"; texts as they are; other tags give "".
    QString GetText() const;

    unsigned char ToByte() const { return GetByte(); }
    int ToInt() const { return GetInt(); }
    float ToFloat() const { return GetFloat(); }
    double ToDouble() const { return GetDouble(); }
    QString ToText() const { return GetText(); }
    operator int() const { return GetInt(); }
    operator float() const { return GetFloat(); }
    operator double() const { return GetDouble(); }
    operator QString() const { return GetText(); }

private:
    void CopyPayload(const CVariantValue& other);

    int m_nType = VARIANT_TYPE_NULL;
    int m_nSize = 0;
    CMatrixBlob* m_pBlob = nullptr;   // owned, tag 7 only
    INewData* m_pObject = nullptr;    // not owned, tag 256 only
    std::shared_ptr<const CMatrixListResult> m_pList;  // tag 257 only
    union {
        int i;
        float f;
        double d;
        unsigned char b;
    } m_scalar = {0};
    QString m_strText;                // WIDE CHAR payload
    QByteArray m_bytes;               // CHAR and BINARY payload
};

// A value with a name: the element of every function's inputs, parameters and results.
class CNamedValue
{
public:
    CNamedValue() = default;
    CNamedValue(const QString& name, const CVariantValue& value) : m_value(value), m_strName(name) {}

    static CNamedValue ConstructWithValue(const QString& name, const CVariantValue& value) { return CNamedValue(name, value); }
    static CNamedValue ConstructInt(const QString& name, int value) { return CNamedValue(name, CVariantValue(value)); }
    static CNamedValue ConstructFloat(const QString& name, float value) { return CNamedValue(name, CVariantValue(value)); }
    static CNamedValue ConstructText(const QString& name, const QString& text) { return CNamedValue(name, CVariantValue(text)); }
    static CNamedValue ConstructCopy(const CNamedValue& other) { return CNamedValue(other); }
    void Assign(const CNamedValue& other) { *this = other; }

    QString GetName() const { return m_strName; }
    CVariantValue& GetValue() { return m_value; }
    const CVariantValue& GetValue() const { return m_value; }

    unsigned char ToByte() const { return m_value.GetByte(); }
    int ToInt() const { return m_value.GetInt(); }
    float ToFloat() const { return m_value.GetFloat(); }
    double ToDouble() const { return m_value.GetDouble(); }
    QString ToText() const { return m_value.GetText(); }
    operator int() const { return m_value.GetInt(); }
    operator float() const { return m_value.GetFloat(); }
    operator double() const { return m_value.GetDouble(); }
    operator QString() const { return m_value.GetText(); }

    CVariantValue m_value;
    QString m_strName;
};
