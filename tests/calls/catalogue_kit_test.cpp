// The catalogue kit: option texts, declaration ids, registration with shared
// slots, the run boundary around a body and its results.

#include "calls/CatalogueFunction.h"
#include "calls/CatalogueGroup.h"
#include "calls/CatalogueRegistrar.h"
#include "data/NewData.h"
#include "data/PointData.h"
#include "platform/RunningInfo.h"
#include "support/RunningInfoRecorder.h"
#include "support/TempProgramFolder.h"

#include <gtest/gtest.h>

#include <opencv2/core.hpp>

namespace {

constexpr SOptionRow SvdFlags[] = {{u"SVD_NULL", 0}, {u"SVD_NO_UV", 2}, {u"SVD_FULL_UV", 4}};
constexpr SOptionRow WarpFlags[] = {{u"WARP_FILL_OUTLIERS", 8}, {u"WARP_INVERSE_MAP", 16}};
constexpr SOptionRow OneRow[] = {{u"ONLY", -3}};

TEST(CatalogueOptionTexts, ComposeTheExactTexts)
{
    // Each row becomes name:value, and rows are joined with '|' after the fixed prefix, so three
    // rows give two separators.
    EXPECT_EQ(ComboOptionText(SvdFlags), "COMBO_OPTION_NAME_VALUES=SVD_NULL:0|SVD_NO_UV:2|SVD_FULL_UV:4");
    // For these two rows the multi-check text adds a line count of 2 and a check width of 120
    // after the name-value list, separated by commas.
    EXPECT_EQ(MultiCheckOptionText(WarpFlags),
              "MULTI_CHECKBOX_OPTION_NAME_VALUES=WARP_FILL_OUTLIERS:8|WARP_INVERSE_MAP:16,"
              "MULTI_CHECKBOX_LINE_OPTION_COUNT=2,MULTI_CHECKBOX_CHECK_WIDTH=120");
    // An empty bound is left out along with its key, and with both bounds empty the whole text is
    // empty rather than a bare comma.
    EXPECT_EQ(NumberRangeText("0", "10"), "NUMBER_MIN_VALUE=0,NUMBER_MAX_VALUE=10");
    EXPECT_EQ(NumberRangeText("1", ""), "NUMBER_MIN_VALUE=1");
    EXPECT_EQ(NumberRangeText("", ""), "");
    // One row: nothing after the value; negative values keep their sign.
    EXPECT_EQ(ComboOptionText(OneRow), "COMBO_OPTION_NAME_VALUES=ONLY:-3");
    EXPECT_EQ(OptionListText({}), "");

    // The default value 4 is kept both as its text "4" and as an int-typed declaration, and
    // control 4 marks it as a combo.
    const SDeclaration option = Option("flags", SvdFlags, 4);
    EXPECT_EQ(option.defaultText, "4");
    EXPECT_EQ(option.control, 4);
    EXPECT_EQ(option.valueType, VARIANT_TYPE_INT);
    // Flags differs from Option by control 6 and by carrying the multi-check text instead of the
    // combo text.
    const SDeclaration flags = Flags("flags", WarpFlags, 0);
    EXPECT_EQ(flags.control, 6);
    EXPECT_EQ(flags.options, MultiCheckOptionText(WarpFlags));
}

// Three parameters and two results.
class CKitFirst final : public TCatalogueFunction<CKitFirst>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"first";
    static constexpr const char16_t* Description = u"The first.\n\tIndented.";
    static inline const SDeclaration Declarations[] = {
        MatrixParameter("src"), DoubleNumber("scale", "2"), Option("kind", SvdFlags, 2), MatrixResult("dst_first"),
        DoubleResult("sum")};
    // The body must read values in declaration order: matrix, then double, then int. With src [1,
    // 2], scale 3 and kind 4, dst is [3, 6], its sum 9 plus kind gives 13, and the return of
    // out.Double becomes the run's code, 0 here.
    int Run(CRunArguments& in, CRunResults& out)
    {
        const cv::Mat src = in.Matrix();
        const double scale = in.Double();
        const int kind = in.Int();
        cv::Mat dst = src * scale;
        out.Matrix(dst);
        return out.Double(cv::sum(dst)[0] + kind);
    }
};

// Appends a result, then fails in the library.
class CKitFailing final : public TCatalogueFunction<CKitFailing>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"failing";
    static constexpr const char16_t* Description = u"";
    static inline const SDeclaration Declarations[] = {MatrixParameter("src1"), MatrixParameter("src2"),
                                                       MatrixResult("dst"), MatrixResult("sum")};
    int Run(CRunArguments& in, CRunResults& out)
    {
        const cv::Mat src1 = in.Matrix();
        const cv::Mat src2 = in.Matrix();
        // A result is appended before cv::add throws on mismatched sizes, which shows that the run
        // boundary drops results already appended when the body fails.
        out.Matrix(src1.clone());
        cv::Mat dst;
        cv::add(src1, src2, dst);
        return out.Matrix(dst);
    }
};

// Gives a point and returns the failure code itself.
class CKitRefusing final : public TCatalogueFunction<CKitRefusing>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"refusing";
    static constexpr const char16_t* Description = u"";
    static inline const SDeclaration Declarations[] = {Separator(), IntNumber("n", "0"), PointResult("p")};
    int Run(CRunArguments& in, CRunResults& out)
    {
        // The Separator declaration still takes a value slot, so it has to be skipped before n is
        // read; otherwise the int would be read from the wrong position.
        in.Skip();
        const int n = in.Int();
        // The point is appended before the checks so that the two return paths show what happens
        // to results: Error drops them and gives -1, while Warning keeps them and gives 1.
        out.Point(cv::Point(n, n));
        if (n < 0)
            return out.Error("n must not be negative");
        if (n == 0)
            return out.Warning("n is zero");
        return 0;
    }
};

class CKitOwnerGroup : public TFunctionGroup<CKitOwnerGroup, 113>
{
public:
    void RegisterFunctions(CCatalogueRegistrar& registrar)
    {
        registrar.Add<CKitFirst>();
        // Passing a slot name registers this function under "kit.failing", so other groups can
        // list the same object instead of building their own.
        registrar.Add<CKitFailing>(QStringLiteral("kit.failing"));
        registrar.Add<CKitRefusing>();
    }
};

class CKitListingGroup : public TFunctionGroup<CKitListingGroup, 114>
{
public:
    void RegisterFunctions(CCatalogueRegistrar& registrar)
    {
        // The listing finds the owner's object through the slot, which needs CKitOwnerGroup to
        // have loaded first.
        registrar.AddShared(QStringLiteral("kit.failing"));
        registrar.Add<CKitFirst>();
        // This slot was never registered, so it is reported as one error and skipped, and the
        // remaining registrations still run.
        registrar.AddShared(QStringLiteral("kit.never.registered"));
        // A listing whose owner is not built: no record, no place.
        registrar.AddSharedIfPresent(QStringLiteral("kit.owner.not.built"));
    }
};

// Lists the same slots optionally: the present one is listed like AddShared does.
class CKitOptionalListingGroup : public TFunctionGroup<CKitOptionalListingGroup, 115>
{
public:
    void RegisterFunctions(CCatalogueRegistrar& registrar)
    {
        registrar.Add<CKitRefusing>();
        // An absent slot is skipped without any record, while the present one is listed exactly as
        // AddShared would list it.
        registrar.AddSharedIfPresent(QStringLiteral("kit.owner.not.built"));
        registrar.AddSharedIfPresent(QStringLiteral("kit.failing"));
    }
};

class CatalogueKitTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // A static folder lives for the whole suite, so every group loads from the same root.
        static TempProgramFolder folder;
        const QString root = folder.path() + QStringLiteral("/functions/");
        // The owner must load before the listing groups; otherwise their AddShared calls would
        // find no "kit.failing" slot.
        CKitOwnerGroup::GetInstance()->LoadFunctions(root);
        // The recorder is created after the owner loads, so it only sees records made while the
        // listing group loads.
        RunningInfoRecorder recorder;
        CKitListingGroup::GetInstance()->LoadFunctions(root);
        s_missingSlotErrors = recorder.ErrorCount();
        s_missingSlotText = recorder.AllContents();
        RunningInfoRecorder optional;
        CKitOptionalListingGroup::GetInstance()->LoadFunctions(root);
        s_optionalListingRecords = optional.AllContents();
    }
    static inline QString s_optionalListingRecords;
    static inline int s_missingSlotErrors = 0;
    static inline QString s_missingSlotText;

    // Index 0 is CKitFirst, 1 is the shared CKitFailing and 2 is CKitRefusing, following the order
    // of Add calls in CKitOwnerGroup.
    static IFunctionCall& Owned(int index) { return *CKitOwnerGroup::GetInstance()->GetFunction(index); }

    // The value carries only the item's address under an empty name, so the item has to outlive
    // the run that reads it.
    static CNamedValue MatrixValue(INewData& item)
    {
        CVariantValue value;
        value.SetObjectPointer(&item);
        return CNamedValue(QString(), value);
    }
};

TEST_F(CatalogueKitTest, RegistrationNumbersFunctionsAndDeclarations)
{
    const IFunctionCall& first = Owned(0);
    EXPECT_EQ(first.GetName(), "first");
    EXPECT_EQ(first.GetDescription(), "The first.\n\tIndented.");
    EXPECT_EQ(first.m_nGroupCode, 2);
    EXPECT_EQ(first.m_nAsynchronous, 0);
    ASSERT_EQ(first.GetDeclaredConfigs().size(), 3u);
    ASSERT_EQ(first.GetResultConfigs().size(), 2u);
    // Ids run through parameters and then results within one function: 0 to 2 for parameters, and
    // 3 and 4 for the two results.
    for (int id = 0; id < 3; ++id)
        EXPECT_EQ(first.GetDeclaredConfigs()[static_cast<size_t>(id)]->m_nId, id);
    EXPECT_EQ(first.GetResultConfigs()[0]->m_nId, 3);
    EXPECT_EQ(first.GetResultConfigs()[1]->m_nId, 4);
    EXPECT_EQ(first.GetDeclaredConfigs()[2]->m_strOptions, ComboOptionText(SvdFlags));
    // The next function counts its ids from 0 again.
    EXPECT_EQ(Owned(1).GetDeclaredConfigs()[0]->m_nId, 0);
    EXPECT_EQ(Owned(1).GetIndex(), 1);
    EXPECT_EQ(Owned(2).GetIndex(), 2);
}

TEST_F(CatalogueKitTest, ASharedFunctionIsOneObjectWithItsOwnersIdentity)
{
    const CKitListingGroup& listing = *CKitListingGroup::GetInstance();
    // The missing slot is reported once and left out; nothing else is lost.
    EXPECT_EQ(s_missingSlotErrors, 1);
    EXPECT_TRUE(s_missingSlotText.contains("kit.never.registered")) << s_missingSlotText.toStdString();
    ASSERT_EQ(listing.GetFunctionCount(), 2);
    EXPECT_EQ(listing.GetFunction(0), &Owned(1));
    EXPECT_EQ(listing.GetFunction(0)->GetIndex(), 1);
    // The count of 3 covers the owner plus the two listing groups that hold the same object.
    EXPECT_EQ(Owned(1).GetRefCount(), 3);  // with the optional listing's
    EXPECT_EQ(GetSharedFunction("kit.failing"), &Owned(1));
    // The listing group's own function is numbered from 0 regardless.
    EXPECT_EQ(listing.GetFunction(1)->GetIndex(), 0);
    EXPECT_NE(listing.GetFunction(1), &Owned(0));
    // The first listed function, here the shared one, is the group's current function.
    EXPECT_EQ(listing.GetCurrentFunction(), listing.GetFunction(0));
}

TEST_F(CatalogueKitTest, AnOptionalListingTakesOnlyWhatIsThereAndRecordsNothing)
{
    EXPECT_FALSE(s_missingSlotText.contains("kit.owner.not.built")) << s_missingSlotText.toStdString();
    EXPECT_TRUE(s_optionalListingRecords.isEmpty()) << s_optionalListingRecords.toStdString();
    const CKitOptionalListingGroup& group = *CKitOptionalListingGroup::GetInstance();
    ASSERT_EQ(group.GetFunctionCount(), 2);
    EXPECT_EQ(group.GetFunction(0)->GetName(), "refusing");
    EXPECT_EQ(group.GetFunction(1), &Owned(1));
    EXPECT_EQ(Owned(1).GetRefCount(), 3);
}

TEST_F(CatalogueKitTest, ABodyReadsInOrderAndAppendsInOrder)
{
    CNewDataMatrixData src;
    src.SetValue((cv::Mat_<double>(1, 2) << 1, 2));
    NamedValues inputs, parameters{MatrixValue(src), CNamedValue("scale", CVariantValue(3.0)),
                                   CNamedValue("kind", CVariantValue(4))},
        results;
    // Results come back as item pointers that the caller deletes afterwards.
    ASSERT_EQ(Owned(0).RunFunction(inputs, parameters, results, 0, nullptr), 0);
    ASSERT_EQ(results.size(), 2u);
    auto* dst = dynamic_cast<CNewDataMatrixData*>(results[0].m_value.GetObjectPointer());
    ASSERT_NE(dst, nullptr);
    EXPECT_EQ(dst->GetValue().at<double>(0, 1), 6.0);
    EXPECT_EQ(results[1].m_value.GetType(), VARIANT_TYPE_DOUBLE);
    EXPECT_EQ(results[1].m_value.GetDouble(), 13.0);
    delete dst;
}

TEST_F(CatalogueKitTest, AFailingRunHandsBackNoResults)
{
    CNewDataMatrixData a, b;
    a.SetValue(cv::Mat::ones(2, 2, CV_8U));
    b.SetValue(cv::Mat::ones(3, 3, CV_8U));
    NamedValues inputs, parameters{MatrixValue(a), MatrixValue(b)}, results;
    // An exception from the library ends the run with -1, puts OpenCV's message in the error text,
    // and leaves results empty even though one had been appended.
    EXPECT_EQ(Owned(1).RunFunction(inputs, parameters, results, 0, nullptr), -1);
    EXPECT_TRUE(results.empty());
    EXPECT_TRUE(Owned(1).GetErrorText().contains("Sizes of input arguments do not match"))
        << Owned(1).GetErrorText().toStdString();

    // A value the declarations do not give is a clear error, not a wrong read.
    NamedValues missing{MatrixValue(a)};
    EXPECT_EQ(Owned(1).RunFunction(inputs, missing, results, 0, nullptr), -1);
    EXPECT_TRUE(results.empty());
    EXPECT_TRUE(Owned(1).GetErrorText().contains("\"src2\" was given no value")) << Owned(1).GetErrorText().toStdString();
}

TEST_F(CatalogueKitTest, ErrorsDropResultsAndWarningsKeepThem)
{
    struct Case {
        int n;
        int result;
        size_t results;
        const char* text;
    };
    // Each case lists n, the expected return, the result count and the expected text. For example,
    // n = 0 returns 1 with the point kept, and n = -1 returns -1 with no results.
    const Case cases[] = {{-1, -1, 0, "n must not be negative"}, {0, 1, 1, "n is zero"}, {5, 0, 1, nullptr}};
    for (const Case& c : cases) {
        // The empty first value fills the Separator's slot that the body skips.
        NamedValues inputs, parameters{CNamedValue(), CNamedValue("n", CVariantValue(c.n))}, results;
        EXPECT_EQ(Owned(2).RunFunction(inputs, parameters, results, 0, nullptr), c.result) << c.n;
        ASSERT_EQ(results.size(), c.results) << c.n;
        if (c.text) {
            // Both error and warning messages are read back through GetErrorText.
            EXPECT_EQ(Owned(2).GetErrorText(), c.text);
        }
        for (CNamedValue& value : results) {
            auto* point = dynamic_cast<CNewDataPoint2i*>(value.m_value.GetObjectPointer());
            ASSERT_NE(point, nullptr);
            EXPECT_EQ(point->GetValue(), cv::Point(c.n, c.n));
            delete point;
        }
    }
}

TEST_F(CatalogueKitTest, MatrixDataDeclarationsTakeImagesButNotOtherKinds)
{
    // An image item is accepted where a matrix is declared, while a point item is refused before
    // the body produces anything.
    CNewDataMatrixImage image;
    image.SetValue(cv::Mat(1, 2, CV_64F, cv::Scalar(1)));
    CNewDataPoint2i point;
    NamedValues inputs, results;
    NamedValues withImage{MatrixValue(image), CNamedValue("scale", CVariantValue(1.0)),
                          CNamedValue("kind", CVariantValue(0))};
    ASSERT_EQ(Owned(0).RunFunction(inputs, withImage, results, 0, nullptr), 0) << Owned(0).GetErrorText().toStdString();
    // The caller owns these results, so they are freed before the vector is reused for the next
    // run.
    for (CNamedValue& value : results)
        delete value.m_value.GetObjectPointer();
    results.clear();

    NamedValues withPoint{MatrixValue(point), CNamedValue("scale", CVariantValue(1.0)),
                          CNamedValue("kind", CVariantValue(0))};
    EXPECT_EQ(Owned(0).RunFunction(inputs, withPoint, results, 0, nullptr), -1);
    EXPECT_TRUE(results.empty());
    // The refusal is reported with its own error text and -1, and no results are produced.
    EXPECT_TRUE(Owned(0).GetErrorText().contains("does not take the item")) << Owned(0).GetErrorText().toStdString();
}

}  // namespace
