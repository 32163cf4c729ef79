// The catalogue kit's second part: row builders and shared option tables,
// declared bounds and option lists held at run time, long runs that report
// progress and stop, per-function asynchronous defaults, items a run changes
// in place or once it has succeeded, and the readers of rotated rectangles and
// arrays.

#include "calls/CatalogueFunction.h"
#include "calls/CatalogueGroup.h"
#include "calls/CatalogueOptions.h"
#include "calls/CatalogueRegistrar.h"
#include "calls/ArgumentHelpers.h"
#include "data/ArrayData.h"
#include "data/NewData.h"
#include "data/RectData.h"
#include "data/SizeData.h"
#include "support/ChangeCounter.h"
#include "support/FileBytes.h"
#include "support/RunOutcomeRecorder.h"
#include "support/TempProgramFolder.h"
#include "support/WaitFor.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>
#include <opencv2/calib3d.hpp>
#include <opencv2/core.hpp>
#include <opencv2/video/tracking.hpp>

#include <atomic>
#include <thread>

namespace {

// ------------------------------------------------------------ row builders

struct SBuilderCase
{
    const char* what;
    SDeclaration row;
    unsigned flags;
    int valueType;
    // matrixFlag is compared with the row's arrayFlag; in the table it is 1 only for the two list
    // results and for the rows that take numbers or points as a matrix.
    int kind, subKind, matrixFlag;
    int control;
};

// Each builder's row is compared field by field with fixed numbers. Chained modifiers change only
// the field they touch: WithoutApply().Optional() turns the in/out matrix's 0x603 into 0x1403, and
// WithControl moves "matrix shown as an image" from control 512 to 21 while keeping its flags and
// kinds.
TEST(CatalogueRowBuilders, EachShapeHasItsFlagsKindAndControl)
{
    // Fields in order: flags, value type, kind, sub-kind, array flag, control.
    const SBuilderCase cases[] = {
        {"matrix", MatrixParameter("m"), 0x1, 0, 21, 1, 0, 22},
        {"optional matrix", OptionalMatrixParameter("m"), 0x1001, 0, 21, 1, 0, 22},
        {"matrix input", MatrixInput("m"), 0x9, 0, 21, 1, 0, 22},
        {"in/out matrix", InOutMatrix("m"), 0x603, 0, 21, 1, 0, 22},
        {"in/out matrix, save only, optional", InOutMatrix("m").WithoutApply().Optional(), 0x1403, 0, 21, 1, 0, 22},
        {"matrix result", MatrixResult("m"), 0x500, 0, 21, 1, 0, 22},
        {"image", ImageParameter("i"), 0x1, 0, 21, 2, 0, 21},
        {"image input", ImageInput("i"), 0x809, 0, 21, 2, 0, 21},
        {"in/out image", InOutImage("i"), 0xe0b, 0, 21, 2, 0, 21},
        {"image result", ImageResult("i"), 0xd00, 0, 21, 2, 0, 21},
        {"any matrix input", AnyMatrixInput("a"), 0x9, 0, 21, 0, 0, 512},
        {"any matrix result", AnyMatrixResult("a"), 0x500, 0, 21, 0, 0, 512},
        {"matrix or array", MatrixOrArrayParameter("h"), 0x1, 0, 21, 0, 0, 514},
        {"matrix or array result", MatrixOrArrayResult("h"), 0x500, 0, 0, 0, 0, 514},
        {"array", ArrayParameter("a"), 0x1, 0, 48, 0, 0, 25},
        {"array result", ArrayResult("a"), 0x500, 0, 48, 0, 0, 25},
        {"matrix list result", MatrixListResult("l"), 0x500, 0, 21, 1, 1, 22},
        {"image list result", ImageListResult("l"), 0xd00, 0, 21, 2, 1, 21},
        {"numbers as a matrix", NumbersMatrixParameter("n", VARIANT_TYPE_INT), 0x1, 1, 0, 0, 1, 22},
        {"points as a matrix", PointsMatrixParameter("p", VARIANT_TYPE_INT), 0x1, 1, 17, 1, 1, 22},
        {"point", PointParameter("p"), 0x1, 0, 17, 1, 0, 17},
        {"integer point", PointParameter("p", VARIANT_TYPE_INT), 0x1, 1, 17, 1, 0, 17},
        {"float point", Point2fParameter("p"), 0x1, 0, 17, 2, 0, 17},
        {"size", SizeParameter("s"), 0x1, 0, 19, 1, 0, 19},
        {"float size", Size2fParameter("s"), 0x1, 0, 19, 2, 0, 19},
        {"scalar", ScalarParameter("s"), 0x1, 0, 18, 3, 0, 18},
        {"integer scalar", IntScalarParameter("s", VARIANT_TYPE_INT), 0x1, 1, 18, 1, 0, 18},
        {"integer scalar, no value type", IntScalarParameter("c"), 0x1, 0, 18, 1, 0, 18},
        {"rectangle", RectParameter("r"), 0x1, 0, 20, 1, 0, 20},
        {"rotated rectangle", RotatedRectParameter("r"), 0x1, 0, 20, 4, 0, 20},
        {"point result", PointResult("p"), 0x100, 1, 17, 1, 0, 17},
        {"float point result", Point2fResult("p"), 0x100, 2, 17, 2, 0, 17},
        {"size result", SizeResult("s"), 0x100, 1, 19, 1, 0, 19},
        {"float size result", Size2fResult("s"), 0x100, 2, 19, 2, 0, 19},
        {"scalar result", ScalarResult("s"), 0x100, 5, 18, 3, 0, 18},
        {"rectangle result", RectResult("r"), 0x100, 0, 20, 1, 0, 20},
        {"rotated rectangle result", RotatedRectResult("r"), 0x100, 0, 20, 4, 0, 20},
        {"composed rectangle", ComposedRectParameter("r", VARIANT_TYPE_INT), 0x1, 1, 20, 1, 0, 256},
        {"composed point", ComposedPointParameter("p"), 0x1, 0, 17, 1, 0, 257},
        {"video", VideoParameter("v"), 0x1, 0, 32, 0, 0, 24},
        {"statistical model", StatModelParameter("m", 8), 0x1, 0, 64, 8, 0, 26},
        {"object detector", ObjectDetectorParameter("d"), 0x1, 0, 80, 0, 0, 27},
        {"detector samples", DetectorSampleParameter("s"), 0x1, 0, 96, 1, 0, 28},
        {"text", TextParameter("t"), 0x1, 6, 0, 0, 0, 1},
        {"file path", FilePathParameter("f"), 0x1, 6, 0, 0, 0, 8},
        {"integer", IntNumber("n", "1"), 0x1, 1, 0, 0, 0, 2},
        {"float", FloatNumber("n", "1"), 0x1, 2, 0, 0, 0, 2},
        {"double", DoubleNumber("n", "1"), 0x1, 5, 0, 0, 0, 2},
        {"check box", CheckBox("c"), 0x1, 1, 0, 0, 0, 5},
        {"separator", Separator(), 0x1, 0, 0, 0, 0, 15},
        {"integer result", IntResult("n"), 0x100, 1, 0, 0, 0, 2},
        {"integer result as a check box", IntResult("n", CTRL_GROUP_CHECK_BOX), 0x100, 1, 0, 0, 0, 5},
        {"float result", FloatResult("n"), 0x100, 2, 0, 0, 0, 2},
        {"double result", DoubleResult("n"), 0x100, 5, 0, 0, 0, 2},
        {"image input without the parameter flag", ImageInput("t").WithFlags(PARAMETER_FLAG_INPUT | PARAMETER_FLAG_IMAGE),
         0x808, 0, 21, 2, 0, 21},
        {"unremembered image input", UnrememberedImageInput("t"), 0x808, 0, 21, 2, 0, 21},
        {"point kept as an item", PointItemResult("p"), 0x500, 1, 17, 1, 0, 17},
        {"float point kept as an item", Point2fItemResult("p", VARIANT_TYPE_NULL), 0x500, 0, 17, 2, 0, 17},
        {"scalar kept as an item", ScalarItemResult("s"), 0x500, 5, 18, 3, 0, 18},
        {"rectangle kept as an item", RectItemResult("r"), 0x500, 0, 20, 1, 0, 20},
        {"rotated rectangle kept as an item", RotatedRectItemResult("r"), 0x500, 0, 20, 4, 0, 20},
        {"matrix shown as an image", AnyMatrixResult("e").WithControl(CTRL_GROUP_IMAGE), 0x500, 0, 21, 0, 0, 21},
    };
    for (const SBuilderCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.row.flags, c.flags);
        EXPECT_EQ(c.row.valueType, c.valueType);
        EXPECT_EQ(c.row.kind, c.kind);
        EXPECT_EQ(c.row.subKind, c.subKind);
        EXPECT_EQ(c.row.arrayFlag, c.matrixFlag);
        EXPECT_EQ(c.row.control, c.control);
    }
    EXPECT_EQ(Separator().name, "seperator");
    EXPECT_EQ(Separator().defaultText, "0");
    // WithRange appends its bounds to the options text, the minimum before the maximum, joined by
    // a comma to any options given with the number. An empty bound, like the maximum in the next
    // line, is left out.
    EXPECT_EQ(IntNumber("n", "0").WithRange("0", "10").options, "NUMBER_MIN_VALUE=0,NUMBER_MAX_VALUE=10");
    EXPECT_EQ(IntNumber("n", "0", "NUMBER_TYPE=1").WithRange("1", "").options, "NUMBER_TYPE=1,NUMBER_MIN_VALUE=1");
}

// The kit keeps these values as numbers (its headers may not include calib3d):
// each stands for the library's constant of its name.
static_assert(CalibrationFlagRows[0].value == cv::CALIB_USE_INTRINSIC_GUESS);
static_assert(CalibrationFlagRows[1].value == cv::CALIB_FIX_ASPECT_RATIO);
static_assert(CalibrationFlagRows[2].value == cv::CALIB_FIX_PRINCIPAL_POINT);
static_assert(CalibrationFlagRows[3].value == cv::CALIB_ZERO_TANGENT_DIST);
static_assert(CalibrationFlagRows[4].value == cv::CALIB_FIX_FOCAL_LENGTH);
static_assert(CalibrationFlagRows[5].value == cv::CALIB_FIX_K1);
static_assert(CalibrationFlagRows[6].value == cv::CALIB_FIX_K2);
static_assert(CalibrationFlagRows[7].value == cv::CALIB_FIX_K3);
static_assert(CalibrationFlagRows[8].value == cv::CALIB_FIX_INTRINSIC);
static_assert(CalibrationFlagRows[9].value == cv::CALIB_SAME_FOCAL_LENGTH);
static_assert(CalibrationFlagRows[10].value == cv::CALIB_FIX_K4);
static_assert(CalibrationFlagRows[11].value == cv::CALIB_FIX_K5);
static_assert(CalibrationFlagRows[12].value == cv::CALIB_FIX_K6);
static_assert(CalibrationFlagRows[13].value == cv::CALIB_RATIONAL_MODEL);
static_assert(CalibrationFlagRows[14].value == cv::CALIB_THIN_PRISM_MODEL);
static_assert(CalibrationFlagRows[15].value == cv::CALIB_FIX_S1_S2_S3_S4);
static_assert(CalibrationFlagRows[16].value == cv::CALIB_TILTED_MODEL);
static_assert(CalibrationFlagRows[17].value == cv::CALIB_FIX_TAUX_TAUY);
static_assert(CalibrationFlagRows[18].value == cv::CALIB_USE_EXTRINSIC_GUESS);
// The count ensures that a row added or removed without its own check here fails the build.
static_assert(std::size(CalibrationFlagRows) == 19);
static_assert(OpticalFlowFlagRows[0].value == cv::OPTFLOW_USE_INITIAL_FLOW);
static_assert(OpticalFlowFlagRows[1].value == cv::OPTFLOW_LK_GET_MIN_EIGENVALS);
static_assert(OpticalFlowFlagRows[2].value == cv::OPTFLOW_FARNEBACK_GAUSSIAN);
// Same count guard for the optical flow rows.
static_assert(std::size(OpticalFlowFlagRows) == 3);

// ComboOptionText gives "COMBO_OPTION_NAME_VALUES=" followed by name:value pairs joined by '|', in
// the table's own order. The warp table is the filter table plus BORDER_TRANSPARENT:5 at the end,
// and LinearOrNearestRows lists 1 before 0.
TEST(CatalogueOptionTables, SubsetsKeepTheLabelsAndTakeTheirOwnOrder)
{
    EXPECT_EQ(ComboOptionText(FilterBorderRows),
              "COMBO_OPTION_NAME_VALUES=BORDER_CONSTANT:0|BORDER_REPLICATE:1|BORDER_REFLECT:2|BORDER_WRAP:3|"
              "BORDER_REFLECT_101:4|BORDER_ISOLATED:16");
    EXPECT_EQ(ComboOptionText(WarpBorderRows),
              "COMBO_OPTION_NAME_VALUES=BORDER_CONSTANT:0|BORDER_REPLICATE:1|BORDER_REFLECT:2|BORDER_WRAP:3|"
              "BORDER_REFLECT_101:4|BORDER_ISOLATED:16|BORDER_TRANSPARENT:5");
    EXPECT_EQ(ComboOptionText(LinearOrNearestRows), "COMBO_OPTION_NAME_VALUES=INTER_LINEAR:1|INTER_NEAREST:0");
    EXPECT_EQ(ComboOptionText(HammingNormRows), "COMBO_OPTION_NAME_VALUES=NORM_HAMMING:6|NORM_HAMMING2:7");
    EXPECT_EQ(ComboOptionText(EmdDistanceTypeRows),
              "COMBO_OPTION_NAME_VALUES=DIST_USER:-1|DIST_L1:1|DIST_L2:2|DIST_C:3");
}

// ---------------------------------------------------- checks at run time

constexpr SOptionRow Modes[] = {{u"MODE_A", 0}, {u"MODE_B", 2}, {u"MODE_C", 5}};
// Each row is a single bit, so an accepted flag set is 0, 1, 4 or 5; 6 includes the bit 2, which
// neither row has.
constexpr SOptionRow Bits[] = {{u"BIT_X", 1}, {u"BIT_Y", 4}};

// The values match the Modes rows, which the "enum" row checks what Enum<EMode> reads against.
enum class EMode { A = 0, B = 2, C = 5 };

// Reads a bounded integer, a bounded double, an option, a set of flags and
// an enum, and hands them back.
class CKitChecked final : public TCatalogueFunction<CKitChecked>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"checked";
    static constexpr const char16_t* Description = u"";
    // The reads in Run follow these rows one for one, each in.* call taking the next row, so the
    // two orders must match.
    static inline const SDeclaration Declarations[] = {
        IntNumber("count", "3").WithRange("1", "100"),
        DoubleNumber("ratio", "-1").WithRange("0", "1"),  // a default outside its own range
        IntNumber("floor", "0").WithRange("-5", ""),
        Option("mode", Modes, 0),
        Flags("bits", Bits, 0),
        Option("enum", Modes, 2),
        Option("free", Modes, 0),
        IntResult("sum")};
    // Sums every read value so that one integer result shows all seven came through; the cast cuts
    // the double toward zero.
    int Run(CRunArguments& in, CRunResults& out)
    {
        const int count = in.Int();
        const double ratio = in.Double();
        const int floor = in.Int();
        const int mode = in.Choice();
        const int bits = in.FlagSet();
        const EMode e = in.Enum<EMode>();
        const int free = in.Int();  // passed on whatever it is
        return out.Int(count + static_cast<int>(ratio) + floor + mode + bits + static_cast<int>(e) + free);
    }
};

// A long loop of `steps` steps, each waiting for the test's go-ahead while
// `gated`; stopped, it ends at the next step. Gives the steps it made.
class CKitLoop final : public TCatalogueFunction<CKitLoop>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"loop";
    static constexpr const char16_t* Description = u"";
    // Read by the test below as this function's m_nAsynchronous default.
    static constexpr int Asynchronous = 1;
    static inline const SDeclaration Declarations[] = {IntNumber("steps", "4"), IntResult("made")};
    // Step `made` waits until s_allowed is greater than `made`; the large default never holds a
    // step back.
    static inline std::atomic<int> s_allowed{1000000};
    // The number of finished steps, for the test to read while the worker runs.
    static inline std::atomic<int> s_made{0};
    int Run(CRunArguments& in, CRunResults& out)
    {
        const int steps = in.Int();
        int made = 0;
        for (; made < steps; ++made) {
            // GoOn reports `made` out of `steps` as progress and returns false once a stop is
            // requested; with 10 steps, reaching step 2 reports 20 %.
            if (!in.GoOn(made, steps))
                return out.Stopped();
            // The wait also ends on a stop, so a stopped run finishes instead of waiting for a
            // go-ahead that never comes.
            while (s_allowed.load() <= made && !in.Context().IsStopRequested())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            s_made.store(made + 1);
        }
        // A last report of steps out of steps gives 100 %; its result is ignored, so a stop
        // arriving at this point still hands back the count.
        in.GoOn(made, steps);
        return out.Int(made);
    }
};

// Changes its input matrix in place and says so.
class CKitInPlace final : public TCatalogueFunction<CKitInPlace>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"inplace";
    static constexpr const char16_t* Description = u"";
    static inline const SDeclaration Declarations[] = {MatrixParameter("target"), IntResult("done")};
    static inline std::atomic<bool> s_gate{true};
    int Run(CRunArguments& in, CRunResults& out)
    {
        // The item itself is changed here, not a copy of it.
        INewData* item = in.Item();
        auto* matrix = dynamic_cast<INewDataMatrix*>(item);
        matrix->GetValue().setTo(cv::Scalar(42));
        // Records the item so that its change is announced; the test below sees the announcement
        // on the UI thread once the run ends.
        out.MarkChanged(item);
        // Keeps the run open while the test checks that nothing has been announced yet.
        while (!s_gate.load() && !in.Context().IsStopRequested())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return out.Int(1);
    }
};

// Prepares a change of its input matrix that waits for the end of the run;
// fails when asked to, after preparing it.
class CKitAfterRun final : public TCatalogueFunction<CKitAfterRun>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"afterrun";
    static constexpr const char16_t* Description = u"";
    static inline const SDeclaration Declarations[] = {MatrixParameter("target"), CheckBox("fail"),
                                                       IntResult("done")};
    static inline std::atomic<bool> s_gate{true};
    // Set by the change itself, to tell the test which thread made it.
    static inline std::atomic<bool> s_changedOnUiThread{false};
    int Run(CRunArguments& in, CRunResults& out)
    {
        INewData* item = in.Item();
        const bool fail = in.Int() != 0;
        // The lambda runs later, not here; it captures only the item pointer, so the item must
        // outlive the run.
        out.ChangeAfterRun(item, [item] {
            s_changedOnUiThread = QThread::currentThread() == QCoreApplication::instance()->thread();
            dynamic_cast<INewDataMatrix*>(item)->GetValue().setTo(cv::Scalar(7));
        });
        while (!s_gate.load() && !in.Context().IsStopRequested())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // The change is registered before the refusal, so the test can show that a failed run
        // drops a change it has already registered.
        if (fail)
            return out.Refuse(QStringLiteral("asked to fail."));
        return out.Int(1);
    }
};

// Reads a rotated rectangle and the matrices of an array; refuses an empty
// result by the function's name.
class CKitReaders final : public TCatalogueFunction<CKitReaders>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"readers";
    static constexpr const char16_t* Description = u"";
    static inline const SDeclaration Declarations[] = {RotatedRectParameter("box"), ArrayParameter("list"),
                                                       RotatedRectResult("box_out"), ImageResult("first")};
    int Run(CRunArguments& in, CRunResults& out)
    {
        // The box is read before the list, as the rows declare them.
        const cv::RotatedRect box = in.RotatedRect();
        const std::vector<cv::Mat> list = in.Matrices();
        out.RotatedRect(box);
        // An empty list gives an empty matrix, which FilledImage refuses with the text the test
        // expects; otherwise the first matrix is handed back.
        return out.FilledImage(list.empty() ? cv::Mat() : list.front());
    }
};

// Bounded rows: a count, a proportion above 0 and at most 1, a shift whose
// default lies outside its bound, and a window size.
class CKitBounded final : public TCatalogueFunction<CKitBounded>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"bounded";
    static constexpr const char16_t* Description = u"";
    // AtLeast, Above, AtMost and Between store bounds that are checked at run time, and the
    // declared default gets no exemption: "shift" defaults to -1 and is refused.
    static inline const SDeclaration Declarations[] = {
        IntNumber("levels", "8").AtLeast(1),
        FloatNumber("rank", "0.6").Above(0).AtMost(1),
        IntNumber("shift", "-1").AtLeast(0),
        SizeParameter("window").Between(1, 1024),
        DoubleResult("sum")};
    int Run(CRunArguments& in, CRunResults& out)
    {
        const int levels = in.Int();
        const float rank = in.Float();
        const int shift = in.Int();
        const cv::Size window = in.Size();
        // Summed into one double result; only whether the run succeeds matters to the test.
        return out.Double(levels + rank + shift + window.width + window.height);
    }
};

// The cursor's copies and defaulted readers: writes into the copies of both
// matrices, reads a float size with the library's default for none and a
// rectangle with its item, and an option list whose text replaced its table.
class CKitCopies final : public TCatalogueFunction<CKitCopies>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"copies";
    static constexpr const char16_t* Description = u"";
    static inline const SDeclaration Declarations[] = {
        MatrixParameter("given"),
        InOutMatrix("target"),
        Size2fParameter("density").Optional(),
        RectParameter("window").Optional(),
        Option("retold", Modes, 0).WithOptions("COMBO_OPTION_NAME_VALUES=ONLY:9"),
        MatrixResult("given_out"),
        SizeResult("density_out")};
    int Run(CRunArguments& in, CRunResults& out)
    {
        // MatrixCopy and ItemMatrixCopy give copies, so the writes below leave the items as they
        // were.
        cv::Mat given = in.MatrixCopy();
        CRunArguments::SItemMatrix target = in.ItemMatrixCopy();
        // With no item, the given default (10, 10) is read.
        const cv::Size2f density = in.Size2f(cv::Size2f(10, 10));
        // ItemRect keeps the item's name with its rectangle; with no item, both are empty.
        const CRunArguments::SItemRect window = in.ItemRect();
        // The row's text replaced its table, so the 9 listed in the text is accepted.
        const int retold = in.Choice();
        given.setTo(cv::Scalar(retold));
        target.matrix.setTo(cv::Scalar(1));
        out.Matrix(given);
        out.Matrix(target.matrix, target.Name());
        // The float size is cut to whole numbers: (3.5, 4) gives (3, 4).
        out.Size(cv::Size(static_cast<int>(density.width), static_cast<int>(density.height)));
        return out.Rect(window.rect, window.Name());
    }
};

// The order of the Add calls fixes each function's index for Function(): 0 checked, 1 loop, 2
// inplace, 3 readers, 4 bounded, 5 copies, 6 afterrun.
class CKitCheckGroup : public TFunctionGroup<CKitCheckGroup, 115>
{
public:
    void RegisterFunctions(CCatalogueRegistrar& registrar)
    {
        registrar.Add<CKitChecked>();
        registrar.Add<CKitLoop>();
        registrar.Add<CKitInPlace>();
        registrar.Add<CKitReaders>();
        registrar.Add<CKitBounded>();
        registrar.Add<CKitCopies>();
        registrar.Add<CKitAfterRun>();
    }
};

class CatalogueKitChecksTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Static, so the folder outlives the suite's set-up; the group loads once for every test
        // here.
        static TempProgramFolder folder;
        CKitCheckGroup::GetInstance()->LoadFunctions(folder.path() + QStringLiteral("/functions/"));
    }
    // Looks a function up by the index that registration order gave it.
    static IFunctionCall& Function(int index) { return *CKitCheckGroup::GetInstance()->GetFunction(index); }

    // Wraps an item pointer with an empty name, the way the item-carrying parameters are passed
    // below.
    static CNamedValue Carrying(INewData* item)
    {
        CVariantValue value;
        value.SetObjectPointer(item);
        return CNamedValue(QString(), value);
    }
};

// The defaults form a passing case: count 3 in 1..100, ratio 0.5 in 0..1, floor 0 at least -5,
// mode 2 and e 5 in Modes, bits 5 = BIT_X | BIT_Y. free is 9, which is in no list but is never
// checked.
struct SCheckedCase
{
    const char* name;
    int count = 3;
    double ratio = 0.5;
    int floor = 0;
    int mode = 2;
    int bits = 5;
    int e = 5;
    int free = 9;
    const char* error = nullptr;  // the exact text; null: the run succeeds
};

TEST_F(CatalogueKitChecksTest, DeclaredBoundsAndOptionsHoldAtRunTime)
{
    // The fields are positional: count, ratio, floor, mode, bits, e, free, then error; any field
    // left out takes its default above.
    const SCheckedCase cases[] = {
        {"values inside"},
        {"at the bounds", 1, 1.0, -5, 0, 0, 0},
        {"the declared default outside its range", 3, -1.0},
        {"below the minimum", 0, 0.5, 0, 2, 5, 5, 9,
         "checked: the parameter \"count\" must lie between 1 and 100; it is 0."},
        {"above the maximum", 101, 0.5, 0, 2, 5, 5, 9,
         "checked: the parameter \"count\" must lie between 1 and 100; it is 101."},
        {"a double above the maximum", 3, 1.25, 0, 2, 5, 5, 9,
         "checked: the parameter \"ratio\" must lie between 0 and 1; it is 1.25."},
        {"a NaN", 3, std::nan(""), 0, 2, 5, 5, 9,
         "checked: the parameter \"ratio\" must lie between 0 and 1; it is nan."},
        {"below a lone minimum", 3, 0.5, -6, 2, 5, 5, 9, "checked: the parameter \"floor\" must be at least -5; it is -6."},
        {"outside the option list", 3, 0.5, 0, 3, 5, 5, 9,
         "checked: the parameter \"mode\" must be one of MODE_A (0), MODE_B (2), MODE_C (5); it is 3."},
        {"a flag outside the set", 3, 0.5, 0, 2, 6, 5, 9,
         "checked: the parameter \"bits\" may combine only BIT_X (1), BIT_Y (4); it is 6."},
        {"a bad enum", 3, 0.5, 0, 2, 5, -1, 9,
         "checked: the parameter \"enum\" must be one of MODE_A (0), MODE_B (2), MODE_C (5); it is -1."},
        {"a value outside a list read as it is", 3, 0.5, 0, 2, 5, 5, 77},
    };
    for (const SCheckedCase& c : cases) {
        SCOPED_TRACE(c.name);
        NamedValues inputs, results;
        // Named after the rows; the last one, "free", is passed on as given.
        NamedValues parameters{CNamedValue("count", CVariantValue(c.count)), CNamedValue("ratio", CVariantValue(c.ratio)),
                               CNamedValue("floor", CVariantValue(c.floor)), CNamedValue("mode", CVariantValue(c.mode)),
                               CNamedValue("bits", CVariantValue(c.bits)),   CNamedValue("enum", CVariantValue(c.e)),
                               CNamedValue("free", CVariantValue(c.free))};
        // The 0 here, unlike the 1 of the worker runs below, gives the final result on return.
        const int result = Function(0).RunFunction(inputs, parameters, results, 0, nullptr);
        if (c.error) {
            EXPECT_EQ(result, -1);
            EXPECT_EQ(Function(0).GetErrorText(), QString::fromUtf8(c.error));
            // A refused run hands back no results.
            EXPECT_TRUE(results.empty());
        } else {
            EXPECT_EQ(result, 0) << Function(0).GetErrorText().toStdString();
            ASSERT_EQ(results.size(), 1u);
            // Matches CKitChecked's sum: the defaults give 3 + 0 + 0 + 2 + 5 + 5 + 9 = 24. With
            // the declared default ratio of -1, which lies outside its range yet is accepted, the
            // sum is 23.
            EXPECT_EQ(results[0].m_value.GetInt(),
                      c.count + static_cast<int>(c.ratio) + c.floor + c.mode + c.bits + c.e + c.free);
        }
    }
}

TEST(CatalogueRowBounds, LeaveTheRowsTextsAsTheyAre)
{
    const CParameterConfig plain = IntNumber("n", "3").ToConfig(2);
    const CParameterConfig bounded = IntNumber("n", "3").AtLeast(1).AtMost(9).ToConfig(2);
    // A bound leaves the row's options, default, flags and control untouched; it lives only in
    // m_bound.
    EXPECT_EQ(bounded.m_strOptions, plain.m_strOptions);
    EXPECT_EQ(bounded.m_strDefault, plain.m_strDefault);
    EXPECT_EQ(bounded.m_nFlags, plain.m_nFlags);
    EXPECT_EQ(bounded.m_nControlCode, plain.m_nControlCode);
    EXPECT_FALSE(plain.m_bound.IsSet());
    EXPECT_TRUE(bounded.m_bound.IsSet());
    // A declared range stays the form's text beside a bound.
    EXPECT_EQ(IntNumber("n", "0").WithRange("0", "10").AtMost(5).options, "NUMBER_MIN_VALUE=0,NUMBER_MAX_VALUE=10");
}

// The defaults pass: levels 8 is at least 1, rank 0.6 lies in (0, 1], shift 0 is at least 0, and
// the 3 x 3 window lies within 1..1024 on both sides.
struct SBoundedCase
{
    const char* name;
    int levels = 8;
    double rank = 0.6;
    int shift = 0;
    cv::Size window{3, 3};
    const char* error = nullptr;  // the exact text; null: the run succeeds
};

TEST_F(CatalogueKitChecksTest, RowBoundsHoldEveryValueTheirDefaultsIncluded)
{
    // rank 0 fails because its minimum is excluded. shift -1 is refused even though it is the
    // row's own default. A size fails if either of its sides lies outside the bound.
    const SBoundedCase cases[] = {
        {"inside"},
        {"at the bounds", 1, 1.0, 0, {1, 1024}},
        {"below a minimum", 0, 0.6, 0, {3, 3}, "bounded: the parameter \"levels\" must be at least 1; it is 0."},
        {"at an excluded minimum", 8, 0.0, 0, {3, 3},
         "bounded: the parameter \"rank\" must lie above 0 and at most 1; it is 0."},
        {"above a maximum", 8, 1.5, 0, {3, 3}, "bounded: the parameter \"rank\" must lie above 0 and at most 1; it is 1.5."},
        {"a NaN", 8, std::nan(""), 0, {3, 3}, "bounded: the parameter \"rank\" must lie above 0 and at most 1; it is nan."},
        {"the default outside its bound", 8, 0.6, -1, {3, 3}, "bounded: the parameter \"shift\" must be at least 0; it is -1."},
        {"a side of a size", 8, 0.6, 0, {5, 0},
         "bounded: the parameter \"window\" must lie between 1 and 1024 in width and height; it is 5 x 0."},
        {"the other side", 8, 0.6, 0, {1025, 5},
         "bounded: the parameter \"window\" must lie between 1 and 1024 in width and height; it is 1025 x 5."},
    };
    for (const SBoundedCase& c : cases) {
        SCOPED_TRACE(c.name);
        CNewDataSize2i window;
        window.SetValue(c.window);
        NamedValues inputs, results;
        NamedValues parameters{CNamedValue("levels", CVariantValue(c.levels)),
                               CNamedValue("rank", CVariantValue(static_cast<float>(c.rank))),
                               CNamedValue("shift", CVariantValue(c.shift)), Carrying(&window)};
        const int result = Function(4).RunFunction(inputs, parameters, results, 0, nullptr);
        if (c.error) {
            EXPECT_EQ(result, -1);
            EXPECT_EQ(Function(4).GetErrorText(), QString::fromUtf8(c.error));
            EXPECT_TRUE(results.empty());
        } else {
            EXPECT_EQ(result, 0) << Function(4).GetErrorText().toStdString();
            EXPECT_EQ(results.size(), 1u);
        }
    }
}

TEST(CatalogueRowBounds, HoldAValueASavedFileCarries)
{
    TempProgramFolder root;
    // The saved file gives levels 0, rank 0.5 and shift 2; levels 0 then breaks its AtLeast(1)
    // bound.
    const QString folder = root.path() + QStringLiteral("/functions/Kit/");
    ASSERT_TRUE(WriteBytes(folder + QStringLiteral("bounded.fps"),
                           Utf16Le(QStringLiteral("Asychronous\t0\n0\tlevels\t0\n1\trank\t0.5\n2\tshift\t2"))));
    // Built directly, outside the group, and given its rows by Declare before it loads.
    CKitBounded function(2, 0, QStringLiteral("bounded"), 0, QString(), 0);
    CCatalogueRegistrar::Declare(function, CKitBounded::Declarations);
    ASSERT_EQ(function.LoadFromFile(folder), 0);
    // Loading takes the value as it stands; only the run refuses it.
    ASSERT_EQ(function.GetSavedValue(0).GetInt(), 0);
    CNewDataSize2i window;
    window.SetValue(cv::Size(3, 3));
    CVariantValue item;
    item.SetObjectPointer(&window);
    NamedValues inputs, results;
    // The parameters come from the saved values, so the run sees exactly what the file held.
    NamedValues parameters{CNamedValue("levels", function.GetSavedValue(0)),
                           CNamedValue("rank", function.GetSavedValue(1)),
                           CNamedValue("shift", function.GetSavedValue(2)), CNamedValue("window", item)};
    EXPECT_EQ(function.RunFunction(inputs, parameters, results, 0, nullptr), -1);
    EXPECT_EQ(function.GetErrorText(), QStringLiteral("bounded: the parameter \"levels\" must be at least 1; it is 0."));
    EXPECT_TRUE(results.empty());
}

TEST_F(CatalogueKitChecksTest, CopiesLeaveTheItemsAndDefaultsStandForNoItem)
{
    CNewDataMatrixData given, target;
    given.SetValue(cv::Mat(2, 2, CV_8U, cv::Scalar(5)));
    target.SetValue(cv::Mat(1, 3, CV_8U, cv::Scalar(7)));
    target.SetName(QStringLiteral("target"));
    CNewDataSize2f density;
    density.SetValue(cv::Size2f(3.5f, 4));
    CNewDataRect2i window;
    window.SetValue(cv::Rect(1, 2, 3, 4));
    window.SetName(QStringLiteral("window"));
    // With items, the readers take them; without, null pointers stand for no item.
    for (const bool withItems : {true, false}) {
        SCOPED_TRACE(withItems);
        NamedValues inputs, results;
        NamedValues parameters{Carrying(&given), Carrying(&target), Carrying(withItems ? &density : nullptr),
                               Carrying(withItems ? &window : nullptr), CNamedValue("retold", CVariantValue(9))};
        ASSERT_EQ(Function(5).RunFunction(inputs, parameters, results, 0, nullptr), 0)
            << Function(5).GetErrorText().toStdString();
        ASSERT_EQ(results.size(), 4u);
        // Result 0 is given_out, 1 is the target copy under its name, 2 is the size and 3 is the
        // rectangle.
        const auto item = [&](size_t i) { return results[i].m_value.GetObjectPointer(); };
        EXPECT_EQ(dynamic_cast<INewDataMatrix*>(item(0))->GetValue().at<uchar>(0, 0), 9);
        EXPECT_EQ(item(1)->GetName(), QStringLiteral("target"));
        EXPECT_EQ(dynamic_cast<INewDataMatrix*>(item(1))->GetValue().at<uchar>(0, 2), 1);
        // Written into copies: the items keep their values.
        EXPECT_EQ(given.GetValue().at<uchar>(1, 1), 5);
        EXPECT_EQ(target.GetValue().at<uchar>(0, 2), 7);
        // (3.5, 4) is cut to (3, 4); without an item, the default (10, 10) comes through.
        EXPECT_EQ(dynamic_cast<CNewDataSize2i*>(item(2))->GetValue(), withItems ? cv::Size(3, 4) : cv::Size(10, 10));
        EXPECT_EQ(dynamic_cast<CNewDataRect2i*>(item(3))->GetValue(), withItems ? cv::Rect(1, 2, 3, 4) : cv::Rect());
        EXPECT_EQ(item(3)->GetName(), withItems ? QStringLiteral("window") : QString());
        // The run made these items, and the test frees them.
        for (CNamedValue& value : results)
            delete value.m_value.GetObjectPointer();
    }
}

TEST(CatalogueOptionTables, TheCursorReadsTheTableARowWasBuiltFrom)
{
    // Option keeps its key and a copy of the table; row 2 is MODE_C, with value 5.
    const CParameterConfig option = Option("mode", Modes, 2).ToConfig(0);
    EXPECT_EQ(option.m_strTableKey, "COMBO_OPTION_NAME_VALUES");
    ASSERT_EQ(option.m_optionTable.size(), std::size(Modes));
    EXPECT_EQ(option.m_optionTable[2].value, 5);
    // Flags use the multi-checkbox key instead of the combo key.
    const CParameterConfig flags = Flags("bits", Bits, 0).ToConfig(1);
    EXPECT_EQ(flags.m_strTableKey, "MULTI_CHECKBOX_OPTION_NAME_VALUES");
    // A text given instead drops the table: the cursor reads the text.
    const CParameterConfig retold = Option("mode", Modes, 2).WithOptions("COMBO_OPTION_NAME_VALUES=ONLY:9").ToConfig(0);
    EXPECT_TRUE(retold.m_strTableKey.isEmpty());
    EXPECT_TRUE(retold.m_optionTable.empty());
    EXPECT_EQ(MatrixTypeText(cv::Mat(1, 1, CV_32FC3)), "CV_32FC3");
}

TEST_F(CatalogueKitChecksTest, AFunctionClassGivesItsAsynchronousDefault)
{
    // CKitChecked declares no Asynchronous and gets 0; CKitLoop's constant gives 1.
    EXPECT_EQ(Function(0).m_nAsynchronous, 0);
    EXPECT_EQ(Function(1).m_nAsynchronous, 1);
}

// --------------------------------------------------------- stop and progress

TEST_F(CatalogueKitChecksTest, ALongRunReportsProgressAndStopsWithinOneStep)
{
    IFunctionCall& loop = Function(1);
    // An s_allowed of 2 lets steps 0 and 1 through and holds step 2, after GoOn(2, 10) has
    // reported 20 %.
    CKitLoop::s_allowed = 2;
    CKitLoop::s_made = 0;
    NamedValues inputs, parameters{CNamedValue("steps", CVariantValue(10))}, results;
    RunOutcomeRecorder receiver;
    // The 1 runs the function on a worker, and RunFunction returns at once.
    ASSERT_EQ(loop.RunFunction(inputs, parameters, results, 1, &receiver), FUNCTION_RUN_ASYNCHRONOUS);
    ASSERT_TRUE(WaitFor([&] { return loop.GetRunProgress() == 20; }, 10000)) << loop.GetRunProgress();
    EXPECT_EQ(CKitLoop::s_made.load(), 2);

    // StopThread sets the state to ended at once, before the body has seen the stop.
    loop.StopThread();
    EXPECT_EQ(loop.GetRunState(), RUN_STATE_ENDED);
    // The body sees the stop at its next step and ends: no step after it.
    ASSERT_TRUE(WaitFor([&] { return !loop.HasRunningThread(); }, 10000));
    // The held step leaves its wait on the stop and still records 3 before GoOn refuses the next
    // step, so 3 is the most it can reach.
    EXPECT_LE(CKitLoop::s_made.load(), 3);
    // Its completion is discarded: nothing comes back.
    ASSERT_TRUE(WaitFor([&] { return !receiver.outcomes.empty(); }, 10000));
    // The outcome is marked as not current and carries no results.
    EXPECT_FALSE(receiver.outcomes[0].current);
    EXPECT_TRUE(receiver.outcomes[0].results.empty());
    // Reset so that later tests can start runs on this function again.
    loop.SetRunState(RUN_STATE_IDLE);
}

TEST_F(CatalogueKitChecksTest, AStoppedBodyHandsBackNothingAndSaysSo)
{
    // A headless run whose context is stopped before it starts.
    CRunContext context;
    context.RequestStop();
    NamedValues inputs, parameters{CNamedValue("steps", CVariantValue(3))}, results;
    CKitLoop::s_allowed = 1000000;
    // GoOn(0, 3) already returns false, so the body ends at its first step with -1 and hands back
    // no results.
    EXPECT_EQ(Function(1).RunBody(context, inputs, parameters, results), -1);
    EXPECT_TRUE(results.empty());
    EXPECT_EQ(context.GetErrorText(), StoppedRunText);

    // Finished runs report 100 %.
    CRunContext finished;
    // With the stop gone and no step held, the final GoOn(3, 3) reports 100 %.
    EXPECT_EQ(Function(1).RunBody(finished, inputs, parameters, results), 0);
    EXPECT_EQ(finished.GetProgress(), 100);
    results.clear();
}

TEST(CatalogueRunContext, ProgressIsAPercentageOfTheTotal)
{
    CRunContext context;
    // Progress is -1 until the first report.
    EXPECT_EQ(context.GetProgress(), -1);
    EXPECT_TRUE(context.GoOn(1, 3));
    // 1 of 3 gives 33, with the percentage cut down.
    EXPECT_EQ(context.GetProgress(), 33);
    EXPECT_TRUE(context.GoOn(5, 0));  // no total: the progress stays
    EXPECT_EQ(context.GetProgress(), 33);
    // Counts beyond 32 bits still give 100, without overflow.
    EXPECT_TRUE(context.GoOn(7'000'000'000'000LL, 7'000'000'000'000LL));
    EXPECT_EQ(context.GetProgress(), 100);
    // A negative count is held at 0.
    EXPECT_TRUE(context.GoOn(-4, 10));
    EXPECT_EQ(context.GetProgress(), 0);
    context.RequestStop();
    // After a stop, GoOn returns false whatever it reports.
    EXPECT_FALSE(context.GoOn(2, 10));
}

// ------------------------------------------------ items changed in place

TEST_F(CatalogueKitChecksTest, AnItemChangedInPlaceIsAnnouncedOnTheUiThreadWhenTheRunEnds)
{
    IFunctionCall& inPlace = Function(2);
    CNewDataMatrixData target;
    target.SetValue(cv::Mat::zeros(2, 2, CV_8U));
    // Counts change notifications and notes the thread they arrive on.
    CChangeCounter counter;
    target.AddChangeListener(&counter);

    // On the UI thread: told as soon as the run returns.
    {
        NamedValues inputs, parameters{Carrying(&target)}, results;
        // A synchronous run returns only after the change has been announced.
        ASSERT_EQ(inPlace.RunFunction(inputs, parameters, results, 0, nullptr), 0);
        EXPECT_EQ(counter.changes.load(), 1);
        EXPECT_TRUE(counter.onUiThread.load());
        // The announcement also sets the item's dirty flag.
        EXPECT_EQ(target.GetDirtyFlag(), 1);
        EXPECT_EQ(target.GetValue().at<uchar>(1, 1), 42);
    }

    // On a worker: told on the UI thread once the completion arrives, not before.
    target.SetDirtyFlag(0);
    CKitInPlace::s_gate = false;
    {
        NamedValues inputs, parameters{Carrying(&target)}, results;
        ASSERT_EQ(inPlace.RunFunction(inputs, parameters, results, 1, nullptr), FUNCTION_RUN_ASYNCHRONOUS);
        // The body is held at its gate; 20 ms later there is still only the first announcement.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_EQ(counter.changes.load(), 1);
        CKitInPlace::s_gate = true;
        ASSERT_TRUE(WaitFor([&] { return counter.changes.load() == 2; }, 10000));
        EXPECT_TRUE(counter.onUiThread.load());
        EXPECT_EQ(target.GetDirtyFlag(), 1);
    }

    // Stopped, the run still changed the item: told when it has ended.
    CKitInPlace::s_gate = false;
    {
        NamedValues inputs, parameters{Carrying(&target)}, results;
        ASSERT_EQ(inPlace.RunFunction(inputs, parameters, results, 1, nullptr), FUNCTION_RUN_ASYNCHRONOUS);
        // Stopped while held at its gate, whose loop ends on the stop; the change it already made
        // is still announced.
        inPlace.StopThread();
        ASSERT_TRUE(WaitFor([&] { return counter.changes.load() == 3; }, 10000));
        EXPECT_TRUE(counter.onUiThread.load());
    }
    // The state is reset and the gate reopened; then the worker must end before `target` goes out
    // of scope, because a held run still uses it. The listener is removed last.
    inPlace.SetRunState(RUN_STATE_IDLE);
    CKitInPlace::s_gate = true;
    ASSERT_TRUE(WaitFor([&] { return !inPlace.HasRunningThread(); }, 10000));
    target.RemoveChangeListener(&counter);
}

// A change left to the end of the run is made on the UI thread, after a run
// that succeeded and was not stopped, and announced once; otherwise the item
// stays as it was and nobody is told.
TEST_F(CatalogueKitChecksTest, AChangeLeftToTheEndOfTheRunIsMadeOnlyForATakenSuccess)
{
    IFunctionCall& afterRun = Function(6);
    CNewDataMatrixData target;
    CChangeCounter counter;
    target.AddChangeListener(&counter);
    // Runs once with the given choices and deletes any result items the run handed back.
    auto run = [&](int fail, int asynchronous) {
        NamedValues inputs, parameters{Carrying(&target), CNamedValue("fail", CVariantValue(fail))}, results;
        const int result = afterRun.RunFunction(inputs, parameters, results, asynchronous, nullptr);
        for (CNamedValue& value : results)
            delete value.m_value.GetObjectPointer();
        return result;
    };
    auto value = [&] { return target.GetValue().at<uchar>(0, 0); };
    // Filled with zeros so that the change's 7 can be seen.
    target.SetValue(cv::Mat::zeros(2, 2, CV_8U));

    // A failure on the UI thread: nothing changes, nobody is told.
    EXPECT_EQ(run(1, 0), -1);
    EXPECT_EQ(value(), 0);
    EXPECT_EQ(counter.changes.load(), 0);
    EXPECT_EQ(target.GetDirtyFlag(), 0);

    // A success on the UI thread: changed and told once.
    EXPECT_EQ(run(0, 0), 0);
    EXPECT_EQ(value(), 7);
    EXPECT_EQ(counter.changes.load(), 1);
    EXPECT_TRUE(CKitAfterRun::s_changedOnUiThread.load());
    // The announcement set the dirty flag as well.
    EXPECT_EQ(target.GetDirtyFlag(), 1);

    // On a worker: changed when the completion arrives on the UI thread.
    target.SetValue(cv::Mat::zeros(2, 2, CV_8U));
    CKitAfterRun::s_changedOnUiThread = false;
    // The gate is closed so the value can be checked while the body is still running.
    CKitAfterRun::s_gate = false;
    ASSERT_EQ(run(0, 1), FUNCTION_RUN_ASYNCHRONOUS);
    // Not changed yet: the change waits for the completion to arrive.
    EXPECT_EQ(value(), 0);
    CKitAfterRun::s_gate = true;
    ASSERT_TRUE(WaitFor([&] { return counter.changes.load() == 2; }, 10000));
    EXPECT_EQ(value(), 7);
    EXPECT_TRUE(CKitAfterRun::s_changedOnUiThread.load());

    // Stopped, even after the body has succeeded: never changed, nobody told.
    target.SetValue(cv::Mat::zeros(2, 2, CV_8U));
    CKitAfterRun::s_gate = false;
    ASSERT_EQ(run(0, 1), FUNCTION_RUN_ASYNCHRONOUS);
    // Stopped while held at its gate; the body then succeeds, but the stop decides the outcome.
    afterRun.StopThread();
    CKitAfterRun::s_gate = true;
    ASSERT_TRUE(WaitFor([&] { return !afterRun.HasRunningThread(); }, 10000));
    // Delivers any queued completion before the checks, so a change made by it would show up in
    // them.
    QCoreApplication::processEvents();
    EXPECT_EQ(value(), 0);
    EXPECT_EQ(counter.changes.load(), 2);
    afterRun.SetRunState(RUN_STATE_IDLE);

    // A failure on a worker: the same.
    ASSERT_EQ(run(1, 1), FUNCTION_RUN_ASYNCHRONOUS);
    // Waits for the ended state; the exit code is then the body's -1.
    ASSERT_TRUE(WaitFor([&] { return afterRun.GetRunState() == RUN_STATE_ENDED; }, 10000));
    EXPECT_EQ(afterRun.GetThreadExitCode(), -1);
    EXPECT_EQ(value(), 0);
    EXPECT_EQ(counter.changes.load(), 2);
    afterRun.SetRunState(RUN_STATE_IDLE);
    target.RemoveChangeListener(&counter);
}

// ----------------------------------------------------------------- readers

TEST_F(CatalogueKitChecksTest, RotatedRectanglesAndArraysAreRead)
{
    CNewDataRotatedRect rotated;
    rotated.SetValue(cv::RotatedRect(cv::Point2f(5, 6), cv::Size2f(4, 2), 30));
    CNewDataRect2i upright;
    upright.SetValue(cv::Rect(2, 4, 6, 8));
    upright.SetName(QStringLiteral("upright"));
    CNewDataArray array;
    // Two matrices; the first, 2 x 3 filled with 7, is the one handed back.
    array.GetMatrices() = {cv::Mat(2, 3, CV_8UC1, cv::Scalar(7)), cv::Mat(1, 1, CV_32F)};
    CNewDataArray empty;

    // One case succeeds, one passes an upright rectangle where a rotated one is read, and one
    // passes an empty array, whose empty first image is refused.
    struct SCase
    {
        INewData* box;
        INewData* list;
        cv::RotatedRect expected;
        const char* error;
    } cases[] = {
        {&rotated, &array, rotated.GetValue(), nullptr},
        {&upright, &array, {}, "readers: the parameter \"box\" does not take the item \"upright\" (kind 20, sub-kind 1)."},
        {&rotated, &empty, {}, "readers: the result is empty; is the source image empty?"},
    };
    for (const SCase& c : cases) {
        NamedValues inputs, parameters{Carrying(c.box), Carrying(c.list)}, results;
        const int result = Function(3).RunFunction(inputs, parameters, results, 0, nullptr);
        if (c.error) {
            EXPECT_EQ(result, -1);
            EXPECT_EQ(Function(3).GetErrorText(), c.error);
            EXPECT_TRUE(results.empty());
            continue;
        }
        ASSERT_EQ(result, 0) << Function(3).GetErrorText().toStdString();
        ASSERT_EQ(results.size(), 2u);
        auto* box = dynamic_cast<CNewDataRotatedRect*>(results[0].m_value.GetObjectPointer());
        auto* first = dynamic_cast<CNewDataMatrixImage*>(results[1].m_value.GetObjectPointer());
        ASSERT_TRUE(box && first);
        // Centre, size and angle are compared one by one.
        EXPECT_EQ(box->GetValue().center, c.expected.center);
        EXPECT_EQ(box->GetValue().size, c.expected.size);
        EXPECT_EQ(box->GetValue().angle, c.expected.angle);
        EXPECT_EQ(first->GetValue().data, array.GetMatrices()[0].data);  // shared, not copied
        // The run created these items, and the test owns them now.
        delete box;
        delete first;
    }
}

}  // namespace
