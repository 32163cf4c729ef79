/*
 * Tests the comma-separated matrix text files: WriteMatrixPlaneCvs saves one plane as text, and
 * ReadMatrixPlaneCvs fills an existing plane from a file, returning CVS_READ_DONE,
 * CVS_READ_MALFORMED or CVS_READ_NOT_OPENED, with a reason in the optional error string. The
 * reader takes the row count, column count and cell type from the plane it is given, so every read
 * target is built beforehand with the wanted shape and type. Each test makes a plane from a
 * cv::Mat through PlaneOf and writes its input into a fresh temporary folder through the fixture.
 * Results are compared as doubles through ValuesOf and SameValues, or as raw bytes with memcmp
 * when exact bits matter. Failed reads are also checked to leave every cell of the target as it
 * was.
 */
#include "data/MatrixCvsFile.h"

#include "data/MatrixConversions.h"
#include "support/FileBytes.h"
#include "support/TestData.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include <sys/stat.h>

namespace {

// Puts each UTF-16 code unit high byte first, with no byte-order mark; for example 'A' (0x0041)
// becomes the bytes 0x00 0x41.
QByteArray Utf16Be(const QString& text)
{
    QByteArray bytes;
    for (QChar ch : text) {
        bytes.append(static_cast<char>(ch.unicode() >> 8));
        bytes.append(static_cast<char>(ch.unicode() & 0xFF));
    }
    return bytes;
}

// The one plane of a single-channel matrix (a copy: the matrix keeps its data).
CMatrixBlob PlaneOf(const cv::Mat& matrix)
{
    // SplitMatToBlobs gives one blob per channel; any count other than one yields a
    // default-constructed blob, not the first channel.
    std::vector<CMatrixBlob> planes = SplitMatToBlobs(matrix);
    return planes.size() == 1 ? planes[0] : CMatrixBlob();
}

// The plane's values as doubles, for comparing any element type.
cv::Mat ValuesOf(const CMatrixBlob& plane)
{
    // Reading every cell through GetAt(...).GetDouble() lets byte, int, float and double planes
    // all be checked against one CV_64F expected matrix.
    cv::Mat values(plane.m_nRows, plane.m_nCols, CV_64F);
    for (int r = 0; r < plane.m_nRows; ++r)
        for (int c = 0; c < plane.m_nCols; ++c)
            values.at<double>(r, c) = plane.GetAt(r, c).GetDouble();
    return values;
}

bool SameValues(const cv::Mat& a, const cv::Mat& b)
{
    // The type check means both sides must be CV_64F, so expected matrices are built as doubles;
    // an infinity norm of 0 means no element differs.
    return a.size() == b.size() && a.type() == b.type() && cv::norm(a, b, cv::NORM_INF) == 0;
}

class CvsFile : public ::testing::Test
{
protected:
    // Each test gets its own folder, which QTemporaryDir deletes when the fixture is destroyed.
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }
    QString Path(const QString& name) const { return folder.filePath(name); }
    QString Write(const QByteArray& bytes)
    {
        // Every call uses the same name, so each case overwrites the previous case's input; EXPECT
        // lets a write failure show up later as a failed read.
        const QString path = Path(QStringLiteral("in.cvs"));
        EXPECT_TRUE(WriteBytes(path, bytes));
        return path;
    }

    QTemporaryDir folder;
};

// ------------------------------------------------------------------ writing

struct WriteCase
{
    const char* what;
    cv::Mat matrix;
    const char* text;
};

TEST_F(CvsFile, writes_each_element_type_as_unicode_text_with_crlf_lines)
{
    // The expected text is Latin-1 and widened below; e.g. 1e-7f prints as "1e-07" and 1.0/3 needs
    // 16 digits to read back as the same double.
    const std::vector<WriteCase> cases{
        {"byte as %d", (cv::Mat_<uchar>(2, 2) << 0, 255, 7, 30), "0,255\r\n7,30\r\n"},
        {"int as %d", (cv::Mat_<int>(1, 3) << -7, 123456, 0), "-7,123456,0\r\n"},
        // Reals as the shortest text that reads back the same value of the type.
        {"float", (cv::Mat_<float>(1, 3) << 1.5f, -0.25f, 1e-7f), "1.5,-0.25,1e-07\r\n"},
        {"double", (cv::Mat_<double>(2, 1) << 1e6, 1.0 / 3), "1e+06\r\n0.3333333333333333\r\n"},
    };
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = Path(QStringLiteral("out.cvs"));
        QString error;
        ASSERT_TRUE(WriteMatrixPlaneCvs(path, PlaneOf(c.matrix), &error)) << error.toStdString();
        // The file must start with the FF FE mark, then each character as two little-endian bytes,
        // so "0," becomes 30 00 2C 00.
        EXPECT_EQ(ReadBytes(path), QByteArray("\xFF\xFE", 2) + Utf16Le(QString::fromLatin1(c.text)));
    }
}

TEST_F(CvsFile, a_failed_write_gives_the_reason_and_leaves_the_file_as_it_was)
{
    const CMatrixBlob plane = PlaneOf(cv::Mat::ones(2, 2, CV_32S));
    QString error;
    // A missing parent folder makes the write fail with a reason and no file is created.
    EXPECT_FALSE(WriteMatrixPlaneCvs(Path(QStringLiteral("missing/out.cvs")), plane, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFile::exists(Path(QStringLiteral("missing/out.cvs"))));

    // The target is a folder: the old entry stays and nothing is half written.
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("taken.cvs")));
    error.clear();
    EXPECT_FALSE(WriteMatrixPlaneCvs(Path(QStringLiteral("taken.cvs")), plane, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(QFileInfo(Path(QStringLiteral("taken.cvs"))).isDir());
}

// ------------------------------------------------------------------ reading

TEST_F(CvsFile, a_large_plane_survives_the_round_trip_across_read_chunks)
{
    // About 400 KB of UTF-16: lines cross the reader's chunk boundaries.
    const cv::Mat matrix = MakeTestImage(3000, 7, CV_64FC1);
    const CMatrixBlob written = PlaneOf(matrix);
    ASSERT_TRUE(WriteMatrixPlaneCvs(Path(QStringLiteral("large.cvs")), written));
    // Same shape and type as the written plane because the reader fills cells but does not size
    // the plane.
    CMatrixBlob read = PlaneOf(cv::Mat::zeros(3000, 7, CV_64FC1));
    QString error;
    ASSERT_EQ(ReadMatrixPlaneCvs(Path(QStringLiteral("large.cvs")), read, &error), CVS_READ_DONE)
        << error.toStdString();
    // Comparing bytes rather than values proves every double came back with identical bits.
    EXPECT_EQ(std::memcmp(read.m_pData, written.m_pData, size_t(read.m_nByteSize)), 0);
}

TEST_F(CvsFile, nan_and_infinity_written_by_the_writer_read_back)
{
    const double inf = std::numeric_limits<double>::infinity();
    const cv::Mat matrix = (cv::Mat_<double>(1, 3) << std::nan(""), inf, -inf);
    ASSERT_TRUE(WriteMatrixPlaneCvs(Path(QStringLiteral("special.cvs")), PlaneOf(matrix)));
    CMatrixBlob read = PlaneOf(cv::Mat::zeros(1, 3, CV_64FC1));
    QString error;
    ASSERT_EQ(ReadMatrixPlaneCvs(Path(QStringLiteral("special.cvs")), read, &error), CVS_READ_DONE)
        << error.toStdString();
    // NaN never equals itself, so it is checked with isnan while the infinities can use EXPECT_EQ.
    EXPECT_TRUE(std::isnan(read.GetAt(0, 0).GetDouble()));
    EXPECT_EQ(read.GetAt(0, 1).GetDouble(), inf);
    EXPECT_EQ(read.GetAt(0, 2).GetDouble(), -inf);
}

struct ReadCase
{
    const char* what;
    QByteArray bytes;
};

TEST_F(CvsFile, reads_ascii_and_unicode_files_with_either_line_end)
{
    // Two lines into a 3 x 3 INT plane: row 3 keeps its cells; the 4th piece is ignored.
    const QString crlf = QStringLiteral("7,,9\r\n-4, 5 ,6,99\r\n");
    const QString lf = QStringLiteral("7,,9\n-4, 5 ,6,99");
    const std::vector<ReadCase> cases{
        {"ascii crlf", crlf.toLatin1()},
        {"ascii lf, no final line end", lf.toLatin1()},
        {"utf-8 mark", QByteArray("\xEF\xBB\xBF") + lf.toUtf8()},
        {"utf-16le mark", QByteArray("\xFF\xFE", 2) + Utf16Le(crlf)},
        {"utf-16le mark, lf", QByteArray("\xFF\xFE", 2) + Utf16Le(lf)},
        {"utf-16le without mark", Utf16Le(crlf)},
        {"utf-16be mark", QByteArray("\xFE\xFF", 2) + Utf16Be(crlf)},
        {"utf-16be without mark", Utf16Be(lf)},
    };
    // Row 1: the empty middle piece becomes 0; row 2: spaces around " 5 " are accepted and the
    // extra "99" dropped; row 3 is absent from the file and keeps the ones the plane started with.
    const cv::Mat expected = (cv::Mat_<double>(3, 3) << 7, 0, 9, -4, 5, 6, 1, 1, 1);
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh plane of ones per case, so a case that wrote nothing would show as ones in rows
        // 1 and 2.
        CMatrixBlob plane = PlaneOf(cv::Mat::ones(3, 3, CV_32SC1));
        QString error;
        ASSERT_EQ(ReadMatrixPlaneCvs(Write(c.bytes), plane, &error), CVS_READ_DONE) << error.toStdString();
        EXPECT_TRUE(SameValues(ValuesOf(plane), expected)) << ValuesOf(plane);
    }
}

// Each piece is read as the number it writes ("1e3" is a thousand) and goes
// into a cell as that number; a fraction into whole-number cells is cut toward 0.
TEST_F(CvsFile, each_piece_goes_into_its_cell_as_the_number_it_writes)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double floatMax = std::numeric_limits<float>::max();
    struct Case
    {
        int depth;
        const char* line;
        std::vector<double> values;
    };
    const std::vector<Case> cases{
        {CV_8U, "0,255,2.75,1e2,+5,-0.5,,1e-400", {0, 255, 2, 100, 5, 0, 0, 0}},
        {CV_32S, "2147483647,-2147483648,1e3,1.5,-2.9,2147483647.99999999,-2e9,2.5e-1",
         {2147483647, -2147483648.0, 1000, 1, -2, 2147483647, -2e9, 0}},
        {CV_32F, "300,-1,2.75,1e2,3.4028235e38,-3.4028235e38,inf,-inf",
         {300, -1, 2.75, 100, floatMax, -floatMax, inf, -inf}},
        {CV_64F, "1e308,-1.7976931348623157e308,inf,-inf,4.9e-324,0.1,,1e3",
         {1e308, -std::numeric_limits<double>::max(), inf, -inf, 4.9e-324, 0.1, 0, 1000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        CMatrixBlob plane = PlaneOf(cv::Mat::ones(1, static_cast<int>(c.values.size()), c.depth));
        QString error;
        ASSERT_EQ(ReadMatrixPlaneCvs(Write(QByteArray(c.line) + "\n"), plane, &error), CVS_READ_DONE)
            << error.toStdString();
        // Built as an N x 1 column of doubles; reshape(1, 1) turns it into the 1 x N row the plane
        // holds.
        const cv::Mat expected(c.values, true);
        EXPECT_TRUE(SameValues(ValuesOf(plane), expected.reshape(1, 1))) << ValuesOf(plane);
    }
}

// A piece the cells cannot hold is refused as a piece that is not a number
// is: its line and value named, and the plane keeps everything it held.
TEST_F(CvsFile, a_number_the_cells_cannot_hold_is_refused_and_changes_nothing)
{
    struct Case
    {
        int depth;
        const char* piece;
        const char* reason;
    };
    // "inf" gets the out-of-range reason, but "nan" gets its own "is not a number" wording that
    // still names the range.
    const char* const bytes = "is out of range: 8-bit cells hold whole numbers from 0 to 255.";
    const char* const ints = "is out of range: 32-bit cells hold whole numbers from -2147483648 to 2147483647.";
    const char* const floats = "is out of range: single-precision cells hold numbers from about -3.4e38 to 3.4e38.";
    const char* const doubles =
        "is out of range: double-precision cells hold numbers from about -1.8e308 to 1.8e308.";
    const std::vector<Case> cases{
        {CV_8U, "300", bytes},
        {CV_8U, "256", bytes},
        {CV_8U, "-1", bytes},
        {CV_8U, "1e3", bytes},
        {CV_8U, "255.5e1", bytes},
        {CV_8U, "inf", bytes},
        {CV_8U, "nan", "is not a number: 8-bit cells hold whole numbers from 0 to 255."},
        {CV_32S, "3000000000", ints},
        {CV_32S, "2147483648", ints},
        {CV_32S, "-2147483649", ints},
        {CV_32S, "99999999999999999999999", ints},
        {CV_32S, "1e10", ints},
        {CV_32S, "1e999", ints},
        {CV_32S, "-inf", ints},
        {CV_32S, "nan", "is not a number: 32-bit cells hold whole numbers from -2147483648 to 2147483647."},
        {CV_32F, "1e39", floats},
        {CV_32F, "-3.5e38", floats},
        {CV_32F, "1e999", floats},
        {CV_32F, "1e-50", "is too near 0: single-precision cells would hold it as 0."},
        {CV_64F, "1e999", doubles},
        {CV_64F, "-1e309", doubles},
        {CV_64F, "1e-400", "is too near 0: double-precision cells would hold it as 0."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.piece);
        // All cells start at 9; the valid line "1,2" must not be stored either, so a failing piece
        // anywhere leaves the whole plane unchanged.
        CMatrixBlob plane = PlaneOf(cv::Mat(2, 2, c.depth, cv::Scalar(9)));
        QString error;
        EXPECT_EQ(ReadMatrixPlaneCvs(Write(QByteArray("1,2\n3,") + c.piece + "\n"), plane, &error),
                  CVS_READ_MALFORMED);
        // Lines and values are counted from 1, and the bad piece is quoted as written.
        EXPECT_EQ(error, QStringLiteral("line 2, value 2: \"%1\" %2").arg(c.piece, c.reason));
        EXPECT_TRUE(SameValues(ValuesOf(plane), cv::Mat(2, 2, CV_64F, cv::Scalar(9))));
    }
}

// Whatever the writer writes of any cell type reads back bit for bit.
TEST_F(CvsFile, every_plane_the_writer_writes_reads_back_unchanged)
{
    using F = std::numeric_limits<float>;
    using D = std::numeric_limits<double>;
    // -0.0 equals 0.0 as a number, so only the byte comparison below proves its sign bit survives;
    // denorm_min and min test the smallest values each type can hold.
    const std::vector<cv::Mat> matrices{
        (cv::Mat_<uchar>(1, 3) << 0, 255, 128),
        (cv::Mat_<int>(1, 3) << INT_MIN, INT_MAX, 0),
        (cv::Mat_<float>(1, 8) << F::max(), -F::max(), F::denorm_min(), F::min(), F::infinity(), -F::infinity(),
         -0.0f, 0.1f),
        (cv::Mat_<double>(1, 7) << D::max(), -D::max(), D::denorm_min(), D::min(), D::infinity(), -0.0, 0.1),
    };
    for (const cv::Mat& matrix : matrices) {
        SCOPED_TRACE(matrix.depth());
        const CMatrixBlob written = PlaneOf(matrix);
        const QString path = Path(QStringLiteral("round.cvs"));
        ASSERT_TRUE(WriteMatrixPlaneCvs(path, written));
        // Starting from ones means a cell the reader skipped would differ from the written bytes.
        CMatrixBlob read = PlaneOf(cv::Mat::ones(matrix.size(), matrix.type()));
        QString error;
        ASSERT_EQ(ReadMatrixPlaneCvs(path, read, &error), CVS_READ_DONE) << error.toStdString();
        EXPECT_EQ(std::memcmp(read.m_pData, written.m_pData, size_t(read.m_nByteSize)), 0)
            << ReadBytes(path).toStdString();
    }
    // A single-precision NaN is NaN again (a double one: above).
    const CMatrixBlob written = PlaneOf(cv::Mat(1, 1, CV_32F, cv::Scalar(std::nan(""))));
    ASSERT_TRUE(WriteMatrixPlaneCvs(Path(QStringLiteral("nan.cvs")), written));
    CMatrixBlob read = PlaneOf(cv::Mat::zeros(1, 1, CV_32F));
    ASSERT_EQ(ReadMatrixPlaneCvs(Path(QStringLiteral("nan.cvs")), read), CVS_READ_DONE);
    EXPECT_TRUE(std::isnan(read.GetAt(0, 0).GetFloat()));
}

TEST_F(CvsFile, a_bad_file_is_refused_with_its_reason_and_changes_nothing)
{
    struct BadCase
    {
        const char* what;
        QByteArray bytes;
        const char* reason;  // empty: any reason
    };
    // The fullwidth digit accepts any non-empty reason. The 50-character piece is shortened in the
    // reason and marked with "...". The marked UTF-16 case has 7 bytes, leaving an odd 5 after the
    // mark. The UTF-8 case has C3 followed by '(' where a continuation byte must be.
    const std::vector<BadCase> cases{
        {"text in a later line", "1,2,3\n4,abc,6\n", "line 2, value 2: \"abc\" is not a number."},
        {"number followed by text", "1,2x,3\n", "line 1, value 2: \"2x\" is not a number."},
        {"two signs", "1,+-2,3\n", "line 1, value 2: \"+-2\" is not a number."},
        {"hexadecimal", "0x10\n", "line 1, value 1: \"0x10\" is not a number."},
        {"two numbers in one piece", "1 2\n", "line 1, value 1: \"1 2\" is not a number."},
        {"a non-ascii digit", QStringLiteral("1,\uFF12\n").toUtf8(), ""},
        {"a long piece is cut in the reason", "1," + QByteArray(50, 'z') + "\n",
         "line 1, value 2: \"zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz...\" is not a number."},
        {"odd byte count after a utf-16 mark", QByteArray("\xFF\xFE" "1\0,\0" "2", 7),
         "The file is not UTF-16 text (odd number of bytes)."},
        {"invalid utf-8", QByteArray("1,\xC3\x28,3\n"), "The file is not valid text."},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The expression ones * 5 becomes a cv::Mat before PlaneOf takes it, giving a plane of
        // fives.
        CMatrixBlob plane = PlaneOf(cv::Mat::ones(2, 3, CV_64FC1) * 5);
        QString error;
        EXPECT_EQ(ReadMatrixPlaneCvs(Write(c.bytes), plane, &error), CVS_READ_MALFORMED);
        if (*c.reason)
            EXPECT_EQ(error, QString::fromUtf8(c.reason));
        else
            EXPECT_FALSE(error.isEmpty());
        // Not even the valid first line went in.
        EXPECT_TRUE(SameValues(ValuesOf(plane), cv::Mat::ones(2, 3, CV_64F) * 5));
    }

    CMatrixBlob plane = PlaneOf(cv::Mat::ones(2, 3, CV_64FC1));
    QString error;
    // A file that does not exist is CVS_READ_NOT_OPENED, not CVS_READ_MALFORMED.
    EXPECT_EQ(ReadMatrixPlaneCvs(Path(QStringLiteral("absent.cvs")), plane, &error), CVS_READ_NOT_OPENED);
    EXPECT_FALSE(error.isEmpty());
    // A pipe would block the read for ever; a device never ends.
    const QString pipe = Path(QStringLiteral("pipe.cvs"));
    // Creates a named pipe readable and writable by its owner only; mkfifo returns 0 on success.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    for (const QString& path : {pipe, QStringLiteral("/dev/zero")}) {
        EXPECT_EQ(ReadMatrixPlaneCvs(path, plane, &error), CVS_READ_NOT_OPENED);
        EXPECT_TRUE(error.contains(QStringLiteral("is not a regular file"))) << error.toStdString();
    }
    // The plane is checked once, after all three failed opens, and still holds its ones.
    EXPECT_TRUE(SameValues(ValuesOf(plane), cv::Mat::ones(2, 3, CV_64F)));
}

TEST_F(CvsFile, a_line_without_end_past_the_limit_is_refused_before_it_fills_the_memory)
{
    // 16 Mi characters is the longest line taken; a file of digits alone is one line.
    const QString path = Write(QByteArray((1 << 24) + 2, '1'));
    CMatrixBlob plane = PlaneOf(cv::Mat::ones(1, 1, CV_64FC1));
    QString error;
    EXPECT_EQ(ReadMatrixPlaneCvs(path, plane, &error), CVS_READ_MALFORMED);
    EXPECT_EQ(error, QStringLiteral("Line 1 is too long."));
    // The single cell still holds 1 after the refusal.
    EXPECT_EQ(plane.GetAt(0, 0).GetDouble(), 1.0);
}

} // namespace
