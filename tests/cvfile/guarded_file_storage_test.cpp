// The guarded way into OpenCV's file parser: the table of texts the 4.6
// parser crashes or hangs on, each refused with a text naming the file; the
// texts XML allows that the parser mishandles, read as they mean; every file
// the library writes (matrices, models, the cascades it ships) parsed exactly
// as the library parses it; files that are not regular files never opened.

#include "cvfile/GuardedFileStorage.h"
#include "support/HostileFileStorageTexts.h"

#include <QDir>
#include <QTemporaryDir>
#include <opencv2/ml.hpp>
#include <opencv2/objdetect.hpp>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <fstream>
#include <stdexcept>

namespace {

// Fixture that gives each test its own temporary folder, so file-based entry points can be fed the
// same bytes as the in-memory ones. QTemporaryDir removes the folder and everything written into
// it when the fixture is destroyed after each test.
class GuardedFileStorageTest : public ::testing::Test
{
protected:
    std::string Write(const std::string& bytes, const std::string& name = "file.xml")
    {
        // The path is the folder, a slash and `name`, so `name` must be a bare file name. A later
        // Write with the same name truncates the earlier file, which the model test relies on as
        // it reuses "model.xml" on every pass.
        const std::string path = (dir.path() + QLatin1Char('/')).toStdString() + name;
        // The temporary stream is flushed and closed at the end of this statement, so the file is
        // complete before its path is returned.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    QTemporaryDir dir;
};

// Whether two parsed trees hold the same nodes, names and values; `where`
// says where they differ.
bool SameTree(const cv::FileNode& a, const cv::FileNode& b, std::string& where)
{
    // Comparing types first means the branches below can read both nodes with the same accessor. A
    // map against a sequence, or an int against a real, stops here before any value is read.
    if (a.type() != b.type()) {
        where = "type of " + a.name();
        return false;
    }
    // Containers compare element by element in order. For maps the keys must also match in the
    // same order, so two maps with the same entries in a different order count as different.
    if (a.isMap() || a.isSeq()) {
        if (a.size() != b.size()) {
            where = "size of " + a.name();
            return false;
        }
        // Only `a`'s end is tested; the equal sizes checked just above keep `j` within `b`.
        for (cv::FileNodeIterator i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j) {
            if (a.isMap() && (*i).name() != (*j).name()) {
                where = "key " + (*i).name();
                return false;
            }
            // The recursion shares one `where`, so the caller sees the description of the
            // innermost mismatch and stops there.
            if (!SameTree(*i, *j, where))
                return false;
        }
        return true;
    }
    // Leaf checks do not return early: each failing check overwrites `where`, and the result is
    // whether anything was written. The caller must therefore pass an empty `where`, or every leaf
    // would compare as different.
    if (a.isInt() && int(a) != int(b))
        where = "value of " + a.name();
    // Reals compare exactly, with two NaNs counted as equal because NaN never equals itself. This
    // is what lets the "nan" entry written by the library test pass.
    if (a.isReal() && !(double(a) == double(b) || (std::isnan(double(a)) && std::isnan(double(b)))))
        where = "value of " + a.name();
    if (a.isString() && a.string() != b.string())
        where = "text of " + a.name();
    return where.empty();
}

// The library's own parse of the text, beside the guarded one.
void ExpectParsedAsTheLibraryDoes(const std::string& text, const std::string& label)
{
    SCOPED_TRACE(label);
    // READ|MEMORY makes OpenCV parse the string itself rather than treat it as a file name. This
    // unguarded parse is the reference that the guarded parse must match node for node.
    cv::FileStorage plain(text, cv::FileStorage::READ | cv::FileStorage::MEMORY);
    cv::FileStorage guarded;
    std::string error;
    // A fatal assertion inside this void helper returns from the helper only. The calling test
    // goes on, and SCOPED_TRACE has already tagged the failure with the label.
    ASSERT_TRUE(OpenFileStorageText(text, label, guarded, error)) << error;
    std::string where;
    EXPECT_TRUE(SameTree(plain.root(), guarded.root(), where)) << where;
}

// Every hostile text goes through three entry points: the in-memory open, the open of the same
// bytes written to a file, and the vet of that file. Each must fail. The two opens must also leave
// the storage closed and quote the name they were given in double quotes.
TEST_F(GuardedFileStorageTest, TextsTheParserCrashesOrHangsOnAreRefusedWithATextNamingTheFile)
{
    for (const SHostileText& text : HostileFileStorageTexts()) {
        SCOPED_TRACE(text.label);
        cv::FileStorage storage;
        std::string error;
        // "pasted.xml" is only a label here; no such file is read, yet the error must still quote
        // it.
        EXPECT_FALSE(OpenFileStorageText(text.bytes, "pasted.xml", storage, error));
        EXPECT_NE(error.find("\"pasted.xml\""), std::string::npos) << error;
        EXPECT_FALSE(storage.isOpened());

        // For the file route the error must quote the full path that was opened, not just
        // "file.xml".
        const std::string path = Write(text.bytes);
        error.clear();
        EXPECT_FALSE(OpenFileStorageRead(path, storage, error));
        EXPECT_NE(error.find("\"" + path + "\""), std::string::npos) << error;
        EXPECT_FALSE(storage.isOpened());
        error.clear();
        // For vetting, only a non-empty error is required; its wording is not checked.
        EXPECT_FALSE(VetFileStorageFile(path, error));
        EXPECT_FALSE(error.empty());

        // A reader that takes JSON as well is as safe: only the JSON text is one.
        error.clear();
        SFileStorageLimits any;
        any.xmlOnly = false;
        // The comparison expects success exactly for the entry labelled "JSON" and failure for
        // every other label, so adding JSON acceptance admits no other hostile text.
        EXPECT_EQ(OpenFileStorageText(text.bytes, "pasted", storage, error, any), text.label == "JSON") << error;
    }
}

TEST_F(GuardedFileStorageTest, TextsTheParserMishandlesAreReadAsTheyMean)
{
    // Each text must open as a file and yield a 1×2 single-channel 8-bit matrix holding 7 and 9.
    // The node read is wrapped in GuardFileStorageRead so that an exception becomes a false return
    // with a message rather than ending the test.
    for (const SHostileText& text : NormalisedMatrixExportTexts()) {
        SCOPED_TRACE(text.label);
        cv::FileStorage storage;
        std::string error;
        ASSERT_TRUE(OpenFileStorageRead(Write(text.bytes), storage, error)) << error;
        cv::Mat matrix;
        ASSERT_TRUE(GuardFileStorageRead([&] { cv::read(storage["matrix_store"], matrix, cv::Mat()); }, "x", error))
            << error;
        // cv::Size(2, 1) is width 2, height 1: one row and two columns, so at(0,0) and at(0,1) are
        // the two stored values.
        ASSERT_EQ(matrix.type(), CV_8UC1);
        ASSERT_EQ(matrix.size(), cv::Size(2, 1));
        EXPECT_EQ(matrix.at<uchar>(0, 0), 7);
        EXPECT_EQ(matrix.at<uchar>(0, 1), 9);
    }
}

TEST_F(GuardedFileStorageTest, EverythingTheLibraryWritesParsesAsTheLibraryParsesIt)
{
    // With MEMORY|WRITE, the ".xml" name only selects the output format, and FORMAT_XML states it
    // again. Everything streamed into `out` is collected into one string at releaseAndGetString.
    cv::FileStorage out(".xml", cv::FileStorage::WRITE | cv::FileStorage::MEMORY | cv::FileStorage::FORMAT_XML);
    cv::RNG rng(3);
    // Every depth from CV_8U to CV_64F with 1 to 4 channels, each under a key such as "m0_1". The
    // fixed seed 3 makes the written text the same on every run.
    for (int depth = CV_8U; depth <= CV_64F; ++depth) {
        for (int channels = 1; channels <= 4; ++channels) {
            cv::Mat m(3, 5, CV_MAKETYPE(depth, channels));
            rng.fill(m, cv::RNG::UNIFORM, -1000, 1000);
            out << "m" + std::to_string(depth) + "_" + std::to_string(channels) << m;
        }
    }
    // The sizes {2, 3, 4} give a three-dimensional dense cube and a sparse matrix, so the
    // n-dimensional forms are covered as well as rows×cols.
    const int sizes[] = {2, 3, 4};
    cv::Mat cube(3, sizes, CV_32FC2);
    rng.fill(cube, cv::RNG::UNIFORM, 0, 1);
    cv::SparseMat sparse(3, sizes, CV_64F);
    sparse.ref<double>(1, 2, 3) = 4.5;
    const std::vector<cv::KeyPoint> keypoints{{1.5f, 2.5f, 3.f, 45.f, 0.5f, 1, 2}};
    // Edge values in one document: an empty and a 1×1 matrix, text with XML-special characters,
    // quotes, a backslash and a tab, a tiny double, NaN, and INT_MIN. INT_MIN is spelled
    // -2147483647 - 1 because the literal 2147483648 does not fit in an int.
    out << "empty" << cv::Mat() << "one" << cv::Mat(1, 1, CV_64F, cv::Scalar(0.25)) << "cube" << cube
        << "sparse" << sparse << "keypoints" << keypoints << "text" << "<&> \"quoted\" 'and' \\ tab\there"
        << "number" << 1e-300 << "nan" << std::nan("") << "integer" << -2147483647 - 1;
    // The "{" and "[" strings open a map and a sequence, and "}" and "]" close them. Inside the
    // sequence "two" is a plain string element, so the result is nested: {list: [1, "two", {x:
    // 3}]}.
    out << "nested" << "{" << "list" << "[" << 1 << "two" << "{" << "x" << 3 << "}" << "]" << "}";
    // The guarded parse must get past an XML comment that holds characters which are special
    // elsewhere in XML.
    out.writeComment("a comment - with a dash & <brackets>");
    const std::string text = out.releaseAndGetString();
    ExpectParsedAsTheLibraryDoes(text, "library matrices");

    cv::FileStorage guarded;
    std::string error;
    // Beyond tree equality, the cube and sparse matrix are read back from the guarded tree through
    // the library's own readers. A NORM_INF of 0 means every element is identical, and nzcount of
    // 1 means no element was invented.
    ASSERT_TRUE(OpenFileStorageText(text, "x", guarded, error)) << error;
    cv::Mat readCube;
    cv::SparseMat readSparse;
    guarded["cube"] >> readCube;
    guarded["sparse"] >> readSparse;
    EXPECT_EQ(cv::norm(readCube, cube, cv::NORM_INF), 0);
    EXPECT_EQ(readSparse.ref<double>(1, 2, 3), 4.5);
    EXPECT_EQ(readSparse.nzcount(), size_t(1));

    // Base64, which the library writes only when asked, is refused by name.
    cv::FileStorage base64(".xml", cv::FileStorage::WRITE | cv::FileStorage::MEMORY | cv::FileStorage::BASE64);
    base64 << "m" << cube;
    EXPECT_FALSE(OpenFileStorageText(base64.releaseAndGetString(), "b.xml", guarded, error));
    EXPECT_NE(error.find("base64 data (type_id=\"binary\") cannot be read here"), std::string::npos) << error;
}

TEST_F(GuardedFileStorageTest, ModelsTheLibraryWritesReadBackThroughTheGuard)
{
    // 40 two-feature samples from seed 5, each labelled 1 when its first feature exceeds its
    // second, so every model trains on the same data.
    cv::Mat samples(40, 2, CV_32F), responses(40, 1, CV_32S);
    cv::RNG rng(5);
    rng.fill(samples, cv::RNG::UNIFORM, -1, 1);
    for (int i = 0; i < samples.rows; ++i)
        responses.at<int>(i) = samples.at<float>(i, 0) > samples.at<float>(i, 1) ? 1 : 0;
    const cv::Ptr<cv::ml::TrainData> data = cv::ml::TrainData::create(samples, cv::ml::ROW_SAMPLE, responses);
    cv::Ptr<cv::ml::RTrees> trees = cv::ml::RTrees::create();
    const cv::Ptr<cv::ml::StatModel> trained[] = {cv::ml::SVM::create(), trees, cv::ml::Boost::create(),
                                                  cv::ml::KNearest::create()};
    for (const cv::Ptr<cv::ml::StatModel>& model : trained) {
        SCOPED_TRACE(model->getDefaultName());
        ASSERT_TRUE(model->train(data));
        // Write("", ...) creates or truncates "model.xml" and returns its path. save then fills
        // the file, so each loop pass reuses the one file.
        const std::string path = Write("", "model.xml");
        model->save(path);
        std::string error;
        cv::FileStorage storage;
        ASSERT_TRUE(OpenFileStorageRead(path, storage, error)) << error;
        cv::Mat expected, got;
        model->predict(samples, expected);
        cv::Ptr<cv::ml::StatModel> read;
        // A fresh, untrained model of the same kind receives the read. The final else covers
        // KNearest, the only other kind in `trained`.
        if (model.dynamicCast<cv::ml::SVM>())
            read = cv::ml::SVM::create();
        else if (model.dynamicCast<cv::ml::RTrees>())
            read = cv::ml::RTrees::create();
        else if (model.dynamicCast<cv::ml::Boost>())
            read = cv::ml::Boost::create();
        else
            read = cv::ml::KNearest::create();
        // The model's node is taken as the first top-level node of the saved file. Identical
        // predictions on all 40 samples then show that the guarded parse kept every number the
        // model uses.
        ASSERT_TRUE(GuardFileStorageRead([&] { read->read(storage.getFirstTopLevelNode()); }, path, error)) << error;
        read->predict(samples, got);
        EXPECT_EQ(cv::norm(expected, got, cv::NORM_INF), 0);
        std::ifstream file(path, std::ios::binary);
        // The saved bytes are also compared tree to tree against the library's own in-memory
        // parse.
        ExpectParsedAsTheLibraryDoes(std::string(std::istreambuf_iterator<char>(file), {}), path);
    }
}

TEST_F(GuardedFileStorageTest, TheCascadesTheLibraryShipsParseAndLoadAsBefore)
{
    int seen = 0;
    // QDir lists nothing for a folder that is absent, so a machine without the cascades only ends
    // up in the skip below.
    for (const char* folder : {"/usr/share/opencv4/haarcascades", "/usr/share/opencv4/lbpcascades"}) {
        for (const QString& name : QDir(QLatin1String(folder)).entryList({QStringLiteral("*.xml")}, QDir::Files)) {
            const std::string path = std::string(folder) + "/" + name.toStdString();
            SCOPED_TRACE(path);
            ++seen;
            cv::FileStorage plain(path, cv::FileStorage::READ);
            cv::FileStorage guarded;
            std::string error, where;
            ASSERT_TRUE(OpenFileStorageRead(path, guarded, error)) << error;
            EXPECT_TRUE(SameTree(plain.root(), guarded.root(), where)) << where;
            cv::CascadeClassifier cascade;
            bool read = false;
            // GuardFileStorageRead's return only says whether the lambda threw (an empty lambda
            // gives true, as tested further down). Whether the cascade took the node is caught
            // separately in `read`.
            ASSERT_TRUE(GuardFileStorageRead([&] { read = cascade.read(guarded.getFirstTopLevelNode()); }, path, error));
            // The old Haar form is read through load() alone: after vetting, the path goes there.
            if (!read) {
                ASSERT_TRUE(VetFileStorageFile(path, error)) << error;
                // load reopens the path with the library's unguarded parser, which is why the file
                // is vetted first.
                read = cascade.load(path);
            }
            EXPECT_TRUE(read);
            EXPECT_FALSE(cascade.empty());
        }
    }
    // The skip comes after the loops, so every installed file has been checked before the test
    // reports a skip.
    if (seen == 0)
        GTEST_SKIP() << "the opencv-data cascades are not installed";
}

TEST_F(GuardedFileStorageTest, WhatIsNotARegularFileIsNeverOpened)
{
    // Opening a FIFO for reading blocks until a writer appears, so the checks must refuse it by
    // its kind of file and never open it.
    const std::string fifo = (dir.path() + QStringLiteral("/fifo.xml")).toStdString();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Each case pairs a path with a fragment that all three checks below must place in their
    // error: CheckRegularFile, the open, and the vet.
    const struct {
        std::string path;
        const char* text;
    } cases[] = {{fifo, "is not a regular file"},
                 {"/dev/zero", "is not a regular file"},
                 {dir.path().toStdString(), "is a folder, not a file"},
                 {(dir.path() + QStringLiteral("/none.xml")).toStdString(), "does not exist"},
                 {"", "No file was given."}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        std::string error;
        EXPECT_FALSE(CheckRegularFile(c.path, error));
        EXPECT_NE(error.find(c.text), std::string::npos) << error;
        cv::FileStorage storage;
        error.clear();
        EXPECT_FALSE(OpenFileStorageRead(c.path, storage, error));
        EXPECT_NE(error.find(c.text), std::string::npos) << error;
        error.clear();
        EXPECT_FALSE(VetFileStorageFile(c.path, error));
        EXPECT_NE(error.find(c.text), std::string::npos) << error;
    }
    std::string error;
    // An ordinary file written to the same temporary folder passes, so the refusals above come
    // from the kind of file, not from its location.
    EXPECT_TRUE(CheckRegularFile(Write(MatrixExportText()), error)) << error;
}

TEST_F(GuardedFileStorageTest, LimitsHoldForFilesTextsAndNesting)
{
    // The matrix export text is 181 bytes, as the expected message states, so a 100-byte limit
    // refuses it both as a file and as a text.
    SFileStorageLimits small;
    small.maxBytes = 100;
    std::string error;
    cv::FileStorage storage;
    EXPECT_FALSE(OpenFileStorageRead(Write(MatrixExportText()), storage, error, small));
    EXPECT_NE(error.find("is too large (181 bytes, at most 100)"), std::string::npos) << error;
    EXPECT_FALSE(OpenFileStorageText(MatrixExportText(), "t", storage, error, small));
    EXPECT_NE(error.find("is too large"), std::string::npos) << error;

    // nested(d) wraps the value 1 in d−1 <a> elements inside opencv_storage, so the root counts as
    // level 1. For example, nested(10) has nine <a> levels plus the root, exactly 10 deep.
    const auto nested = [](int depth) {
        std::string text = "<?xml version=\"1.0\"?>\n<opencv_storage>";
        for (int i = 1; i < depth; ++i)
            text += "<a>";
        text += "1";
        for (int i = 1; i < depth; ++i)
            text += "</a>";
        return text + "</opencv_storage>\n";
    };
    SFileStorageLimits shallow;
    shallow.maxDepth = 10;
    // With the limit at 10, depth 10 is accepted and depth 11 refused, fixing the limit as
    // inclusive. The same boundary is then checked at the default depth.
    EXPECT_TRUE(OpenFileStorageText(nested(10), "t", storage, error, shallow)) << error;
    EXPECT_FALSE(OpenFileStorageText(nested(11), "t", storage, error, shallow));
    EXPECT_NE(error.find("nested more than 10 deep"), std::string::npos) << error;
    // The default depth is within what the parser's stack takes.
    EXPECT_TRUE(OpenFileStorageText(nested(SFileStorageLimits().maxDepth), "t", storage, error)) << error;
    EXPECT_FALSE(OpenFileStorageText(nested(SFileStorageLimits().maxDepth + 1), "t", storage, error));

    // A matrix that declares exactly what it holds is read; one value more declared is refused.
    const std::string exact = "<?xml version=\"1.0\"?>\n<opencv_storage><m type_id=\"opencv-matrix\"><rows>2</rows>"
                              "<cols>1</cols><dt>\"2i\"</dt><data>1 2 3 4</data></m></opencv_storage>\n";
    // rows 2, cols 1 and dt "2i" (two int channels) declare 2×1×2 = 4 values, and <data> holds
    // exactly 4.
    EXPECT_TRUE(OpenFileStorageText(exact, "t", storage, error)) << error;
    std::string more = exact;
    // The 7 characters "<rows>2" become "<rows>3", so the matrix declares 3×1×2 = 6 values while
    // the data still holds 4.
    more.replace(more.find("<rows>2"), 7, "<rows>3");
    EXPECT_FALSE(OpenFileStorageText(more, "t", storage, error));
    EXPECT_NE(error.find("the matrix \"m\" declares 3 x 1 x 2 values but holds 4."), std::string::npos) << error;
}

TEST_F(GuardedFileStorageTest, EveryExceptionOfARead)
{
    std::string error;
    // CV_Error throws cv::Exception; only its message "bad node" appears after the quoted name.
    EXPECT_FALSE(GuardFileStorageRead([] { CV_Error(cv::Error::StsBadArg, "bad node"); }, "f.xml", error));
    EXPECT_EQ(error, "The file \"f.xml\" cannot be read: bad node");
    EXPECT_FALSE(GuardFileStorageRead([] { throw std::length_error("basic_string::_M_create"); }, "f.xml", error));
    EXPECT_EQ(error, "The file \"f.xml\" cannot be read: basic_string::_M_create");
    // std::bad_alloc gets its own sentence instead of its what() text.
    EXPECT_FALSE(GuardFileStorageRead([] { throw std::bad_alloc(); }, "f.xml", error));
    EXPECT_EQ(error, "The file \"f.xml\" claims more memory than there is.");
    // Throwing a non-standard value such as an int still yields a sentence, with no colon and no
    // detail.
    EXPECT_FALSE(GuardFileStorageRead([] { throw 7; }, "f.xml", error));
    EXPECT_EQ(error, "The file \"f.xml\" cannot be read.");
    EXPECT_TRUE(GuardFileStorageRead([] {}, "f.xml", error));

    // The parser's errors say the line and what is wrong there.
    cv::FileStorage storage;
    EXPECT_FALSE(OpenFileStorageText("<?xml version=\"1.0\"?>\n<opencv_storage>\n<a>1a</a></opencv_storage>\n",
                                     "f.xml", storage, error));
    EXPECT_EQ(error, "The file \"f.xml\" cannot be read: line 3: There should be space between literals") << error;
}

}  // namespace
