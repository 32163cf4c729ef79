/*
 * Tests CVariantValue, a tagged value that can hold null, int, float, double, byte, wide or narrow
 * text, an object pointer, a shared matrix list or a reference-counted CMatrixBlob, together with
 * CMatrixBlob itself and CNamedValue. Conversion tests fix how each tag turns into int, byte,
 * double, float and text, and check that the cast operators agree with the getters. Lifetime tests
 * use counting destructors and deleters to show that object pointers are never deleted, that
 * matrix lists and blob data are shared by copies and freed with the last one, and that blob
 * reference counts stay right when values are copied on two threads at once.
 */
#include "common/VariantValue.h"

#include <gtest/gtest.h>

#include <climits>
#include <thread>
#include <vector>

namespace {

// Builds a CHAR-tagged value from raw bytes; the cases below show that GetText decodes these bytes
// as UTF-8.
CVariantValue Narrow(const char* text)
{
    CVariantValue value;
    value.SetAnsiText(QByteArray(text));
    return value;
}

// Items are only forward-declared here: the values never look at them, so
// any distinct addresses stand for items.
INewData* ItemAt(void* address)
{
    return reinterpret_cast<INewData*>(address);
}

CVariantValue Object(void* pointer)
{
    CVariantValue value;
    value.SetObjectPointer(ItemAt(pointer));
    return value;
}

// Dimensions and element type must be set before Allocate, which reads them. EXPECT is used
// because gtest's ASSERT macros cannot appear in a function that returns a value.
CMatrixBlob MakePlane(int rows, int cols, int type)
{
    CMatrixBlob blob;
    blob.m_nRows = rows;
    blob.m_nCols = cols;
    blob.m_nValueType = type;
    EXPECT_TRUE(blob.Allocate());
    return blob;
}

// Counts destructions so a test can see that a value never deletes its object.
struct Tracked
{
    // Only the address of a Tracked object is handed to a value, so its destructor count shows
    // whether anything deleted it.
    explicit Tracked(int* deaths) : m_deaths(deaths) {}
    ~Tracked() { ++*m_deaths; }
    int* m_deaths;
};

} // namespace

TEST(VariantValue, ConversionsByTag)
{
    int object = 0;
    struct Case
    {
        const char* label;
        CVariantValue value;
        int asInt;
        int asByte;
        double asDouble;
        QString asText;
    };
    // Int conversion truncates toward zero (-2.7f gives -2) and clamps out-of-range doubles to
    // INT_MAX. Byte is the int's low eight bits: 300 gives 44, -1 gives 255, and the clamped 1e20
    // gives 255. Text reads a number prefix, so "2.5e1x" is 2 as an int but 25.0 as a double.
    // Floats and doubles print with six decimals, and object values convert to 0 and "".
    const Case cases[] = {
        {"NULL", CVariantValue(), 0, 0, 0.0, ""},
        {"INT 300", CVariantValue(300), 300, 44, 300.0, "300"},
        {"INT -1", CVariantValue(-1), -1, 255, -1.0, "-1"},
        {"FLOAT -2.7", CVariantValue(-2.7f), -2, 254, double(-2.7f), "-2.700000"},
        {"FLOAT 1.5", CVariantValue(1.5f), 1, 1, 1.5, "1.500000"},
        {"DOUBLE 0.95", CVariantValue(0.95), 0, 0, 0.95, "0.950000"},
        {"DOUBLE 1e20 clamps", CVariantValue(1e20), INT_MAX, 255, 1e20, "100000000000000000000.000000"},
        {"BYTE 200", CVariantValue(static_cast<unsigned char>(200)), 200, 200, 200.0, "200"},
        {"WIDE 12abc", CVariantValue(QString("12abc")), 12, 12, 12.0, "12abc"},
        {"WIDE abc", CVariantValue(QString("abc")), 0, 0, 0.0, "abc"},
        {"WIDE 300", CVariantValue(QString(" 300")), 300, 44, 300.0, " 300"},
        {"WIDE 2.5e1x", CVariantValue(QString("2.5e1x")), 2, 2, 25.0, "2.5e1x"},
        {"CHAR UTF-8", Narrow("7 \xc3\xbc"), 7, 7, 7.0, QString::fromUtf8("7 \xc3\xbc")},
        // A leading U+FEFF is text, not a mark to drop (and no blank before a number).
        {"CHAR U+FEFF first", Narrow("\xef\xbb\xbf" "7\xc3"), 0, 0, 0.0, QStringLiteral(u"\uFEFF7\uFFFD")},
        {"CHAR bad UTF-8", Narrow("a\xff" "b\xc3"), 0, 0, 0.0, QStringLiteral(u"a\uFFFDb\uFFFD")},
        {"object", Object(&object), 0, 0, 0.0, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.value.GetInt(), c.asInt) << c.label;
        EXPECT_EQ(c.value.GetByte(), c.asByte) << c.label;
        EXPECT_DOUBLE_EQ(c.value.GetDouble(), c.asDouble) << c.label;
        EXPECT_FLOAT_EQ(c.value.GetFloat(), static_cast<float>(c.asDouble)) << c.label;
        EXPECT_EQ(c.value.GetText(), c.asText) << c.label;
        // The conversion operators are the same conversions.
        EXPECT_EQ(static_cast<int>(c.value), c.asInt) << c.label;
        EXPECT_EQ(static_cast<QString>(c.value), c.asText) << c.label;
    }
}

TEST(VariantValue, TagsAndSizes)
{
    EXPECT_EQ(CVariantValue().GetType(), VARIANT_TYPE_NULL);
    // GetSize counts payload bytes: 4 for int and float, 8 for double and 1 for byte. Wide text
    // counts two bytes per character plus a two-byte terminator ("ab" gives 6), and narrow text
    // one byte per character plus one ("ab" gives 3).
    EXPECT_EQ(CVariantValue(1).GetSize(), 4);
    EXPECT_EQ(CVariantValue(1.0f).GetSize(), 4);
    EXPECT_EQ(CVariantValue(1.0).GetSize(), 8);
    EXPECT_EQ(CVariantValue(static_cast<unsigned char>(1)).GetSize(), 1);
    EXPECT_EQ(CVariantValue(QString("ab")).GetSize(), 6);
    EXPECT_EQ(Narrow("ab").GetSize(), 3);
    EXPECT_EQ(Narrow("ab").GetType(), VARIANT_TYPE_CHAR);

    // A null QString still gets the WCHAR tag but has size 0, while an empty QString carries its
    // terminator and has size 2.
    const CVariantValue nullText = CVariantValue::ConstructText(QString());
    EXPECT_EQ(nullText.GetType(), VARIANT_TYPE_WCHAR);
    EXPECT_EQ(nullText.GetSize(), 0);
    EXPECT_TRUE(nullText.GetText().isEmpty());
    EXPECT_EQ(CVariantValue::ConstructText(QString("")).GetSize(), 2);

    CVariantValue value(QString("text"));
    // Setting another kind of value replaces both the tag and the payload; Clear returns the value
    // to NULL with size 0.
    value.SetInt(5);
    EXPECT_EQ(value.GetType(), VARIANT_TYPE_INT);
    EXPECT_EQ(value.GetText(), "5");
    value.Clear();
    EXPECT_EQ(value.GetType(), VARIANT_TYPE_NULL);
    EXPECT_EQ(value.GetSize(), 0);
}

TEST(VariantValue, TypeNames)
{
    // Codes that no tag uses, such as 7, 9, 256 and -1, all give "NULL"; the matrix-list test
    // shows that tag also gives "NULL".
    const std::pair<int, const char*> names[] = {
        {0, "NULL"}, {1, "INT"}, {2, "FLOAT"}, {3, "CHAR"}, {4, "BINARY"}, {5, "DOUBLE"},
        {6, "WIDE CHAR"}, {7, "NULL"}, {8, "BYTE"}, {256, "NULL"}, {-1, "NULL"}, {9, "NULL"},
    };
    for (const auto& [type, name] : names)
        EXPECT_EQ(GetValueTypeName(type), QString(name)) << type;
}

TEST(VariantValue, CopiesAndMovesKeepTheirOwnPayload)
{
    CVariantValue original(QString("abc"));
    // The copy owns its own text, so changing the original afterwards leaves it as "abc".
    CVariantValue copy = CVariantValue::ConstructCopy(original);
    original.SetText("changed");
    EXPECT_EQ(copy.GetText(), "abc");

    CVariantValue assigned(3);
    assigned.Assign(copy);
    EXPECT_EQ(assigned.GetText(), "abc");
    // Self-assignment must keep the payload rather than release it before copying.
    assigned.Assign(assigned);
    EXPECT_EQ(assigned.GetText(), "abc");

    CVariantValue moved(std::move(assigned));
    EXPECT_EQ(moved.GetText(), "abc");
    // A moved-from value is left NULL.
    EXPECT_EQ(assigned.GetType(), VARIANT_TYPE_NULL);

    std::vector<CNamedValue> values;
    // A hundred push_backs force the vector to reallocate, so each CNamedValue must survive being
    // moved or copied into new storage.
    for (int i = 0; i < 100; ++i)
        values.push_back(CNamedValue::ConstructInt(QString("p%1").arg(i), i));
    EXPECT_EQ(values[42].GetName(), "p42");
    EXPECT_EQ(static_cast<int>(values[42]), 42);
}

TEST(VariantValue, ObjectPointerIsNeverOwned)
{
    int deaths = 0;
    {
        Tracked first(&deaths);
        Tracked second(&deaths);
        CVariantValue value;
        // SetObjectPointer returns the pointer it replaces, nullptr the first time.
        EXPECT_EQ(value.SetObjectPointer(ItemAt(&first)), nullptr);
        EXPECT_EQ(value.GetType(), VARIANT_TYPE_OBJECT);
        EXPECT_EQ(value.SetObjectPointer(ItemAt(&second)), ItemAt(&first));
        {
            // A copy shares the pointer; clearing the copy, or replacing the original's payload
            // with an int, drops the pointer without deleting the object.
            CVariantValue copy(value);
            EXPECT_EQ(copy.GetObjectPointer(), ItemAt(&second));
            copy.Clear();
            EXPECT_EQ(copy.GetObjectPointer(), nullptr);
        }
        EXPECT_EQ(value.GetObjectPointer(), ItemAt(&second));
        value.SetInt(1);
        EXPECT_EQ(value.GetObjectPointer(), nullptr);
        EXPECT_EQ(deaths, 0);
    }
    // Both deaths come only from the Tracked objects leaving scope.
    EXPECT_EQ(deaths, 2);
}

// A list result is shared by the copies of its value and freed with the last
// one, whatever the value is turned into; it is never an item pointer.
TEST(VariantValue, MatrixListIsSharedAndFreedWithTheLastValue)
{
    int freed = 0;
    int token = 0;
    {
        CVariantValue value;
        value.SetMatrixList(std::shared_ptr<const CMatrixListResult>(
            reinterpret_cast<const CMatrixListResult*>(&token), [&freed](const CMatrixListResult*) { ++freed; }));
        EXPECT_EQ(value.GetType(), VARIANT_TYPE_MATRIX_LIST);
        EXPECT_EQ(value.GetObjectPointer(), nullptr);
        EXPECT_EQ(value.GetText(), "");
        EXPECT_EQ(GetValueTypeName(value.GetType()), "NULL");
        CVariantValue copy(value);
        CVariantValue moved(std::move(copy));
        EXPECT_EQ(moved.GetMatrixList().get(), value.GetMatrixList().get());
        // The count is 2, for value and moved; the move left copy empty.
        EXPECT_EQ(moved.GetMatrixList().use_count(), 2);
        value.SetObjectPointer(nullptr);  // a new payload lets go of the list
        EXPECT_EQ(value.GetMatrixList(), nullptr);
        EXPECT_EQ(freed, 0);
        CVariantValue assigned;
        assigned = moved;
        moved.Clear();
        // After value lets go, assigned and moved still hold the list; clearing moved leaves
        // assigned, so it is freed only when assigned leaves scope.
        EXPECT_EQ(freed, 0);
    }
    EXPECT_EQ(freed, 1);
}

TEST(MatrixBlob, AllocatesZeroedPlanes)
{
    const std::pair<int, int> sizes[] = {
        {VARIANT_TYPE_BYTE, 1}, {VARIANT_TYPE_INT, 4}, {VARIANT_TYPE_FLOAT, 4}, {VARIANT_TYPE_DOUBLE, 8}};
    for (const auto& [type, elementSize] : sizes) {
        // Allocate zero-fills rows * cols * element size bytes and sets the reference count to 1.
        // GetRow(r) is m_pData + r * cols * element size, so row 2 of a 3x5 int plane starts 40
        // bytes in.
        CMatrixBlob blob = MakePlane(3, 5, type);
        EXPECT_EQ(blob.GetElementSize(), elementSize);
        EXPECT_EQ(blob.m_nByteSize, 15 * elementSize);
        EXPECT_EQ(blob.GetRefCount(), 1);
        EXPECT_EQ(blob.GetRow(2), blob.m_pData + 2 * 5 * elementSize);
        for (int i = 0; i < blob.m_nByteSize; ++i)
            ASSERT_EQ(blob.m_pData[i], 0);
    }

    // A blob that was never allocated has count 0, null rows and NULL elements.
    CMatrixBlob empty;
    EXPECT_EQ(empty.GetRefCount(), 0);
    EXPECT_EQ(empty.GetRow(0), nullptr);
    EXPECT_EQ(empty.GetAt(0, 0).GetType(), VARIANT_TYPE_NULL);

    // CHAR is not a plane element type: Allocate still returns true, since MakePlane expects it,
    // but reserves no bytes and no rows.
    CMatrixBlob other = MakePlane(2, 2, VARIANT_TYPE_CHAR);
    EXPECT_EQ(other.m_nByteSize, 0);
    EXPECT_EQ(other.GetRow(0), nullptr);
}

TEST(MatrixBlob, RefusesBadSizes)
{
    // Negative dimensions and a product as large as 100000 x 100000 doubles are refused, leaving
    // no data and a count of 0.
    const std::pair<int, int> bad[] = {{-1, 4}, {4, -1}, {100000, 100000}};
    for (const auto& [rows, cols] : bad) {
        CMatrixBlob blob;
        blob.m_nRows = rows;
        blob.m_nCols = cols;
        blob.m_nValueType = VARIANT_TYPE_DOUBLE;
        EXPECT_FALSE(blob.Allocate()) << rows << "x" << cols;
        EXPECT_EQ(blob.m_pData, nullptr);
        EXPECT_EQ(blob.GetRefCount(), 0);
    }
}

TEST(MatrixBlob, ElementsConvertToThePlaneType)
{
    CMatrixBlob bytes = MakePlane(2, 2, VARIANT_TYPE_BYTE);
    // SetAt converts to the plane's type, so text "300" stored as a byte reads back as 44, the
    // same low-byte rule as GetByte.
    EXPECT_TRUE(bytes.SetAt(1, 1, CVariantValue(QString("300"))));
    EXPECT_EQ(bytes.GetAt(1, 1).GetType(), VARIANT_TYPE_BYTE);
    EXPECT_EQ(bytes.GetAt(1, 1).GetInt(), 44);

    CMatrixBlob doubles = MakePlane(2, 3, VARIANT_TYPE_DOUBLE);
    EXPECT_TRUE(doubles.SetAt(1, 2, CVariantValue(QString("2.5"))));
    EXPECT_DOUBLE_EQ(doubles.GetAt(1, 2).GetDouble(), 2.5);
    EXPECT_TRUE(doubles.SetAt(0, 0, CVariantValue(7)));
    EXPECT_DOUBLE_EQ(doubles.GetAt(0, 0).GetDouble(), 7.0);

    CMatrixBlob ints = MakePlane(1, 1, VARIANT_TYPE_INT);
    // A float stored into an int plane truncates toward zero, so -2.7f becomes -2.
    EXPECT_TRUE(ints.SetAt(0, 0, CVariantValue(-2.7f)));
    EXPECT_EQ(ints.GetAt(0, 0).GetInt(), -2);

    // A 2x3 plane accepts rows 0 to 1 and columns 0 to 2; outside these, SetAt returns false and
    // GetAt gives NULL.
    for (const auto& [row, col] : {std::pair{-1, 0}, {2, 0}, {0, -1}, {0, 3}}) {
        EXPECT_FALSE(doubles.SetAt(row, col, CVariantValue(1))) << row << "," << col;
        EXPECT_EQ(doubles.GetAt(row, col).GetType(), VARIANT_TYPE_NULL) << row << "," << col;
    }
}

TEST(MatrixBlob, CopiesShareDataUntilTheLastLetsGo)
{
    CVariantValue first;
    {
        CMatrixBlob plane = MakePlane(2, 2, VARIANT_TYPE_INT);
        plane.SetAt(0, 1, CVariantValue(9));
        // SetMatrixBlob shares the plane's data, so the count is 2 while plane is alive, falls to
        // 1 after it leaves scope, and the data survives.
        first.SetMatrixBlob(plane);
        EXPECT_EQ(plane.GetRefCount(), 2);
    }
    ASSERT_NE(first.GetMatrixBlob(), nullptr);
    EXPECT_EQ(first.GetType(), VARIANT_TYPE_MATRIX);
    EXPECT_EQ(first.GetMatrixBlob()->GetRefCount(), 1);
    EXPECT_TRUE(first.GetText().isEmpty());
    EXPECT_EQ(first.GetInt(), 0);

    CVariantValue second(first);
    // Each value holds its own CMatrixBlob object, but both point at the same m_pData and share
    // one count.
    ASSERT_NE(second.GetMatrixBlob(), first.GetMatrixBlob());
    EXPECT_EQ(second.GetMatrixBlob()->m_pData, first.GetMatrixBlob()->m_pData);
    EXPECT_EQ(first.GetMatrixBlob()->GetRefCount(), 2);

    // A write through one copy is seen by the other: the data is shared.
    second.GetMatrixBlob()->SetAt(1, 0, CVariantValue(5));
    EXPECT_EQ(first.GetMatrixBlob()->GetAt(1, 0).GetInt(), 5);

    first.Clear();
    EXPECT_EQ(first.GetMatrixBlob(), nullptr);
    EXPECT_EQ(second.GetMatrixBlob()->GetRefCount(), 1);
    EXPECT_EQ(second.GetMatrixBlob()->GetAt(0, 1).GetInt(), 9);  // still alive (the sanitizer build checks)

    // Setting a value's own plane again keeps it alive.
    second.SetMatrixBlob(*second.GetMatrixBlob());
    EXPECT_EQ(second.GetMatrixBlob()->GetAt(0, 1).GetInt(), 9);
    EXPECT_EQ(second.GetMatrixBlob()->GetRefCount(), 1);
}

TEST(MatrixBlob, CountSurvivesCopiesOnTwoThreads)
{
    CVariantValue value;
    value.SetMatrixBlob(MakePlane(4, 4, VARIANT_TYPE_FLOAT));
    // Two threads each make 40000 paired increments and decrements of the shared count; it must
    // end at 1, as it started.
    auto churn = [&value] {
        for (int i = 0; i < 20000; ++i) {
            CVariantValue copy(value);
            CVariantValue moved(std::move(copy));
            (void)moved;
        }
    };
    std::thread a(churn);
    std::thread b(churn);
    a.join();
    b.join();
    EXPECT_EQ(value.GetMatrixBlob()->GetRefCount(), 1);
}

TEST(NamedValue, ConvertsThroughItsValue)
{
    // CNamedValue pairs a name with a CVariantValue and converts through it: 2.75f gives 2 as an
    // int and "2.750000" as text, and " 12 px" reads as 12.
    const CNamedValue number = CNamedValue::ConstructFloat("threshold", 2.75f);
    EXPECT_EQ(number.GetName(), "threshold");
    EXPECT_EQ(static_cast<int>(number), 2);
    EXPECT_FLOAT_EQ(static_cast<float>(number), 2.75f);
    EXPECT_EQ(number.ToText(), "2.750000");

    const CNamedValue text = CNamedValue::ConstructText("size", " 12 px");
    EXPECT_EQ(text.ToInt(), 12);
    EXPECT_EQ(static_cast<QString>(text), " 12 px");

    // A default CNamedValue has an empty name and a NULL value. Assign copies both the name and
    // the value, and assigning it to itself keeps them.
    CNamedValue copy;
    EXPECT_TRUE(copy.GetName().isEmpty());
    EXPECT_EQ(copy.GetValue().GetType(), VARIANT_TYPE_NULL);
    copy.Assign(CNamedValue::ConstructWithValue("d", CVariantValue(0.5)));
    copy.Assign(copy);
    EXPECT_EQ(copy.GetName(), "d");
    EXPECT_DOUBLE_EQ(static_cast<double>(copy), 0.5);
}
