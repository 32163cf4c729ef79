#pragma once
// What the tests of a catalogue group share:
// - TCatalogueTest<Group, Earlier...>: the group registered once per test
//   program, after the groups whose functions it lists, under a temporary
//   program folder; Function(name) finds a function of the group;
// - CTestItems: value, matrix, image and array items owned by a test;
// - small deterministic matrices (TestMatrix) and matrix assertions
//   (SameMatrix, NearMatrix), and Refused() for a failed run;
// - SLibraryCase and ExpectMatchesLibrary(): a function against the direct
//   library call on the same inputs, the library being the oracle;
// - SRefusalCase and ExpectRefused(): runs that must fail with a text.
// Declarations are pinned by the golden files (CatalogueGolden.h), runs of
// odd inputs and of every option by the one sweep (catalogue_sweep_test.cpp).

#include "catalog/CatalogueRunner.h"
#include "calls/FunctionGroup.h"
#include "data/ArrayData.h"
#include "data/NewData.h"
#include "data/PointData.h"
#include "data/RectData.h"
#include "data/ScalarData.h"
#include "data/SizeData.h"
#include "support/TempProgramFolder.h"

#include <gtest/gtest.h>
#include <opencv2/core.hpp>

#include <functional>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

class CTestItems;

// The values a test gives a run besides the declared defaults: items made
// for it, and values set on the runner.
using RunValues = std::function<void(CCatalogueRunner&, CTestItems&)>;

// One row of a table of runs that must fail: the function, its values, and a
// part of the text its failure gives (TCatalogueTest::ExpectRefused).
struct SRefusalCase
{
    const char* function;
    RunValues given;
    QString text;
    const char* label = "";  // tells apart rows of one function
};

// ------------------------------------------------------------- the fixture

// Group is the group under test; Earlier are the groups registered before it
// (the owners of the functions it lists again), in the program's order.
template <class Group, class... Earlier>
class TCatalogueTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        static TempProgramFolder folder;
        static const bool loaded = [] {
            const QString root = folder.path() + QStringLiteral("/functions/");
            (Earlier::GetInstance()->LoadFunctions(root), ...);
            Group::GetInstance()->LoadFunctions(root);
            return true;
        }();
        (void)loaded;
    }

    static Group& TheGroup() { return *Group::GetInstance(); }

    // The function of the group under test, else of an earlier group.
    static IFunctionCall& Function(const QString& name)
    {
        if (IFunctionCall* function = FindGroupFunction(TheGroup(), name))
            return *function;
        IFunctionCall* found = nullptr;
        ((found = found ? found : FindGroupFunction(*Earlier::GetInstance(), name)), ...);
        if (!found)
            throw std::runtime_error("no function " + name.toStdString());
        return *found;
    }

    static CCatalogueRunner Runner(const QString& name) { return CCatalogueRunner(Function(name)); }

    // Each case fails: -1, its text, and no result. `prepare` readies the
    // runner of every case before the case's own values (a supplier of the
    // items it leaves as they come, say).
    static void ExpectRefused(std::initializer_list<SRefusalCase> cases, const RunValues& prepare = {})
    {
        for (const SRefusalCase& c : cases)
            ExpectRefusedCase(c, prepare);
    }
    template <size_t N>
    static void ExpectRefused(const SRefusalCase (&cases)[N], const RunValues& prepare = {})
    {
        for (const SRefusalCase& c : cases)
            ExpectRefusedCase(c, prepare);
    }

private:
    static void ExpectRefusedCase(const SRefusalCase& c, const RunValues& prepare);
};

// -------------------------------------------------------------- test items

// Items made for a test and deleted with it.
class CTestItems
{
public:
    INewData* Point(int x, int y) { return Keep<CNewDataPoint2i>(cv::Point(x, y)); }
    INewData* Point2f(float x, float y) { return Keep<CNewDataPoint2f>(cv::Point2f(x, y)); }
    INewData* Size(int width, int height) { return Keep<CNewDataSize2i>(cv::Size(width, height)); }
    INewData* Size2f(float width, float height) { return Keep<CNewDataSize2f>(cv::Size2f(width, height)); }
    INewData* Scalar(const cv::Scalar& value) { return Keep<CNewDataScalar4d>(value); }
    INewData* Scalar(double v0, double v1 = 0, double v2 = 0, double v3 = 0) { return Scalar(cv::Scalar(v0, v1, v2, v3)); }
    INewData* Rect(const cv::Rect& rect) { return Keep<CNewDataRect2i>(rect); }
    INewData* RotatedRect(const cv::RotatedRect& rect) { return Keep<CNewDataRotatedRect>(rect); }
    INewData* Matrix(const cv::Mat& matrix, const QString& name = QStringLiteral("matrix"))
    {
        return KeepMatrix(std::make_unique<CNewDataMatrixData>(), matrix, name);
    }
    INewData* Image(const cv::Mat& matrix, const QString& name = QStringLiteral("image"))
    {
        return KeepMatrix(std::make_unique<CNewDataMatrixImage>(), matrix, name);
    }
    INewData* Array(const std::vector<cv::Mat>& matrices, const QString& name = QStringLiteral("array"))
    {
        auto array = std::make_unique<CNewDataArray>();
        array->GetMatrices() = matrices;
        array->SetName(name);
        m_items.push_back(std::move(array));
        return m_items.back().get();
    }
    // Any item the test made; the test items delete it.
    INewData* Own(std::unique_ptr<INewData> item)
    {
        m_items.push_back(std::move(item));
        return m_items.back().get();
    }

private:
    template <class Item, class Value>
    INewData* Keep(const Value& value)
    {
        auto item = std::make_unique<Item>();
        item->SetValue(value);
        m_items.push_back(std::move(item));
        return m_items.back().get();
    }
    INewData* KeepMatrix(std::unique_ptr<INewDataMatrix> item, const cv::Mat& matrix, const QString& name)
    {
        item->SetValue(matrix);
        item->SetName(name);
        m_items.push_back(std::move(item));
        return m_items.back().get();
    }

    std::vector<std::unique_ptr<INewData>> m_items;
};

// ------------------------------------------------------ matrices and checks

// A small deterministic matrix of the type: uniform noise in 0..256 (float
// types included), the same for the same seed.
inline cv::Mat TestMatrix(int rows, int cols, int type, int seed = 7)
{
    cv::Mat matrix(rows, cols, type);
    cv::RNG rng(static_cast<uint64>(seed));
    rng.fill(matrix, cv::RNG::UNIFORM, 0, 256);
    return matrix;
}

// Same dimensions, sizes, type and elements (a NaN equals no element). Two
// empty matrices are the same whatever their type.
inline ::testing::AssertionResult SameMatrix(const cv::Mat& actual, const cv::Mat& expected)
{
    if (actual.empty() && expected.empty())
        return ::testing::AssertionSuccess();
    if (actual.size != expected.size || actual.type() != expected.type())
        return ::testing::AssertionFailure() << "got dims " << actual.dims << " " << actual.rows << "x" << actual.cols
                                             << " type " << actual.type() << ", expected dims " << expected.dims
                                             << " " << expected.rows << "x" << expected.cols << " type "
                                             << expected.type();
    cv::Mat different;
    cv::compare(actual.reshape(1, 1), expected.reshape(1, 1), different, cv::CMP_NE);
    if (cv::countNonZero(different) != 0) {
        if (actual.dims <= 2 && actual.total() <= 64)
            return ::testing::AssertionFailure() << "elements differ:\n" << actual << "\nexpected\n" << expected;
        return ::testing::AssertionFailure() << cv::countNonZero(different) << " elements differ";
    }
    return ::testing::AssertionSuccess();
}

// Same dimensions, sizes and type, elements within `tolerance` of each other.
inline ::testing::AssertionResult NearMatrix(const cv::Mat& actual, const cv::Mat& expected, double tolerance)
{
    if (actual.empty() && expected.empty())
        return ::testing::AssertionSuccess();
    if (actual.size != expected.size || actual.type() != expected.type())
        return SameMatrix(actual, expected);
    const double difference = cv::norm(actual.reshape(1, 1), expected.reshape(1, 1), cv::NORM_INF);
    if (!(difference <= tolerance))
        return ::testing::AssertionFailure() << "elements differ by " << difference << " > " << tolerance;
    return ::testing::AssertionSuccess();
}

// A failed run: -1, an error text containing `text`, and nothing handed back.
inline ::testing::AssertionResult Refused(const SCatalogueRun& run, const QString& text)
{
    if (run.result != -1)
        return ::testing::AssertionFailure() << "result " << run.result << " (" << run.error.toStdString() << ")";
    if (!run.error.contains(text))
        return ::testing::AssertionFailure() << "error \"" << run.error.toStdString() << "\" lacks \""
                                             << text.toStdString() << "\"";
    if (run.Count() != 0)
        return ::testing::AssertionFailure() << run.Count() << " results";
    return ::testing::AssertionSuccess();
}

// ------------------------------------------------- against the library

// A number, or the fields of a value item, as a 1 x n CV_64F row: the form in
// which ExpectMatchesLibrary compares results that are not matrices.
inline cv::Mat Values(std::initializer_list<double> values)
{
    return cv::Mat(std::vector<double>(values), true).reshape(1, 1);
}

// Result i of a run as ExpectMatchesLibrary compares it: a matrix or image
// item's matrix; a point, size, rectangle, rotated rectangle or scalar item's
// fields as Values(); a number as Values({n}).
inline cv::Mat ResultAsMatrix(const SCatalogueRun& run, int i)
{
    const INewData* item = run.ItemAt(i);
    if (!item)
        return Values({run.NumberAt(i)});
    if (const auto* matrix = dynamic_cast<const INewDataMatrix*>(item))
        return matrix->GetValue();
    if (const auto* p = dynamic_cast<const CNewDataPoint2i*>(item))
        return Values({double(p->GetValue().x), double(p->GetValue().y)});
    if (const auto* p = dynamic_cast<const CNewDataPoint2f*>(item))
        return Values({p->GetValue().x, p->GetValue().y});
    if (const auto* s = dynamic_cast<const CNewDataSize2i*>(item))
        return Values({double(s->GetValue().width), double(s->GetValue().height)});
    if (const auto* s = dynamic_cast<const CNewDataSize2f*>(item))
        return Values({s->GetValue().width, s->GetValue().height});
    if (const auto* r = dynamic_cast<const CNewDataRect2i*>(item)) {
        const cv::Rect v = r->GetValue();
        return Values({double(v.x), double(v.y), double(v.width), double(v.height)});
    }
    if (const auto* r = dynamic_cast<const CNewDataRotatedRect*>(item)) {
        const cv::RotatedRect v = r->GetValue();
        return Values({v.center.x, v.center.y, v.size.width, v.size.height, v.angle});
    }
    if (const auto* s = dynamic_cast<const CNewDataScalar4d*>(item))
        return Values({s->GetValue()[0], s->GetValue()[1], s->GetValue()[2], s->GetValue()[3]});
    ADD_FAILURE() << "result " << i << " is an item ExpectMatchesLibrary cannot compare";
    return cv::Mat();
}

// One row of a table that compares a function with the direct library call:
// the values it is given (besides its declared defaults) and what the
// library gives for them, one matrix per result in result order.
struct SLibraryCase
{
    const char* function;
    std::function<void(CCatalogueRunner&, CTestItems&)> given;
    std::function<std::vector<cv::Mat>()> library;
    double tolerance = 0.0;  // 0: exact
    const char* label = "";  // tells apart rows of one function
};

// The library's outputs of a call that writes one matrix.
inline std::vector<cv::Mat> LibraryOutput(const std::function<void(cv::Mat&)>& call)
{
    cv::Mat dst;
    call(dst);
    return {dst};
}

// Runs the case's function with its values and compares every result.
inline void ExpectMatchesLibrary(IFunctionCall& function, const SLibraryCase& c)
{
    SCOPED_TRACE(std::string(c.function) + (*c.label ? std::string(" ") + c.label : std::string()));
    CTestItems items;
    CCatalogueRunner runner(function);
    if (c.given)
        c.given(runner, items);
    const SCatalogueRun run = runner.Run();
    ASSERT_EQ(run.result, 0) << run.error.toStdString();
    const std::vector<cv::Mat> expected = c.library();
    ASSERT_EQ(run.Count(), static_cast<int>(expected.size()));
    for (int i = 0; i < run.Count(); ++i) {
        const cv::Mat actual = ResultAsMatrix(run, i);
        const cv::Mat& wanted = expected[static_cast<size_t>(i)];
        if (c.tolerance > 0.0)
            EXPECT_TRUE(NearMatrix(actual, wanted, c.tolerance)) << "result " << i;
        else
            EXPECT_TRUE(SameMatrix(actual, wanted)) << "result " << i;
    }
}

template <class Group, class... Earlier>
void TCatalogueTest<Group, Earlier...>::ExpectRefusedCase(const SRefusalCase& c, const RunValues& prepare)
{
    SCOPED_TRACE(std::string(c.function) + (*c.label ? std::string(" ") + c.label : std::string()) + ": "
                 + c.text.toStdString());
    CTestItems items;
    CCatalogueRunner runner(Function(QString::fromLatin1(c.function)));
    if (prepare)
        prepare(runner, items);
    if (c.given)
        c.given(runner, items);
    EXPECT_TRUE(Refused(runner.Run(), c.text));
}
