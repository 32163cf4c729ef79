// The group's list and the declarations that saved-parameter files and the
// forms depend on.

#include "catalog/CatalogueGolden.h"
#include "catalog/CatalogueTestKit.h"
#include "catalog/imageanalysis/ImageAnalysisFunctions.h"
#include "catalog/matrixoperation/MatrixOperationFunctions.h"

#include <QStringList>

// After the matrix operations, which own the transforms the group lists again.
using ImageAnalysisTest = TCatalogueTest<CImageAnalysisFunctions, CMatrixOperationFunctions>;

namespace {

// Collects each config's m_strName in list order. Comparing the result with a QStringList
// therefore checks both the names and their order, and an empty config list gives an empty list.
QStringList Names(const ParameterConfigList& configs)
{
    QStringList names;
    for (const ParameterConfigPtr& config : configs)
        names << config->m_strName;
    return names;
}

// Searches GetDeclaredConfigs in order and returns the first declaration with the given name. If a
// name is declared twice, as floodfill declares "mask" in two rows, the earlier one in that order
// wins. When nothing matches it throws instead of returning a reference to nothing, and gtest
// reports the exception as a test failure.
const CParameterConfig& Declared(const IFunctionCall& function, const QString& name)
{
    for (const ParameterConfigPtr& config : function.GetDeclaredConfigs())
        if (config->m_strName == name)
            return *config;
    // The message carries the missing name, so a failing case shows which declaration was looked
    // up.
    throw std::runtime_error("no declaration " + name.toStdString());
}

}  // namespace

// Pins the group's full order: the three functions shared with the matrix operations come first,
// then the group's own ten. The group's current function must be the first one listed.
TEST_F(ImageAnalysisTest, GroupListsTheSharedTransformsFirstThenItsOwnTen)
{
    // Thirteen names in all. Positions 0 to 2 are the shared transforms and positions 3 to 12 are
    // the group's own functions, which the two loops below rely on.
    const QStringList expected = {
        "dft",         "mulspectrums",      "dct",       "integral",  "canny",   "houghlines",   "houghlinesp",
        "houghcircles", "distancetransform", "floodfill", "watershed", "grabcut", "pyrmeanshift"};
    QStringList names;
    for (IFunctionCall* function : TheGroup().GetFunctions())
        names << function->GetName();
    // ASSERT rather than EXPECT, because the loops index names and functions up to 12 and must not
    // run on a shorter list.
    ASSERT_EQ(names, expected);
    EXPECT_EQ(TheGroup().GetCurrentFunction(), TheGroup().GetFunctions().front());

    const auto& functions = TheGroup().GetFunctions();
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(names[i].toStdString());
        // Identity of pointers, not equal names: the group must hold the same object the matrix
        // operations registered.
        EXPECT_EQ(functions[i], GetSharedFunction(names[i]));  // the very object of the matrix operations
        // A shared function is expected to be counted twice, one more than each own function
        // below. This matches the two groups of this fixture that both list it.
        EXPECT_EQ(functions[i]->GetRefCount(), 2);
    }
    // The own functions are numbered from zero, with the shared ones left out. Integral at
    // position 3 has index 0, canny at 4 has index 1, and pyrmeanshift at 12 has index 9.
    for (int i = 3; i < 13; ++i) {
        SCOPED_TRACE(names[i].toStdString());
        EXPECT_EQ(functions[i]->GetIndex(), i - 3);
        EXPECT_EQ(functions[i]->GetRefCount(), 1);
    }
}

TEST_F(ImageAnalysisTest, DeclarationTablesKeepTheirRowsAndIds)
{
    // Each string is one declaration row as GoldenRows formats it, and the whole list is compared.
    // Adding, dropping, reordering or changing any row of any function fails the test. The long
    // option rows are split over adjacent raw literals, which the compiler joins into one string,
    // so a split may fall mid-word ("D" then "IST_MASK_3"). The joined text equals the option
    // strings checked in OptionTextsAreComposedExactly.
    const std::pair<const char*, QStringList> tables[] = {
        {"integral",
         {
             R"(0 | "src" | 0x809 | none | 21/2 | 0 | 21 | "" | "")",
             R"(1 | "dst_integral_sum" | 0x500 | none | 21/1 | 0 | 22 | "" | "")",
             R"(2 | "dst_integral_sqsum" | 0x500 | none | 21/1 | 0 | 22 | "" | "")",
             R"(3 | "dst_integral_tilted" | 0x500 | none | 21/1 | 0 | 22 | "" | "")"}},
        {"canny",
         {
             R"(0 | "image" | 0x809 | none | 21/2 | 0 | 21 | "" | "")",
             R"(1 | "threshold1" | 0x1 | double | 0/0 | 0 | 2 | "0" | "")",
             R"(2 | "threshold2" | 0x1 | double | 0/0 | 0 | 2 | "1" | "")",
             R"(3 | "apertureSize" | 0x1 | integer | 0/0 | 0 | 2 | "3" | "")",
             R"(4 | "L2gradient" | 0x1 | integer | 0/0 | 0 | 5 | "0" | "")",
             R"(5 | "dst_canny_edges" | 0x500 | none | 21/0 | 0 | 21 | "" | "")"}},
        {"houghlines",
         {
             R"(0 | "image" | 0x809 | none | 21/2 | 0 | 21 | "" | "")",
             R"(1 | "rho" | 0x1 | double | 0/0 | 0 | 2 | "1" | "")",
             R"(2 | "theta" | 0x1 | double | 0/0 | 0 | 2 | "1" | "")",
             R"(3 | "threshold" | 0x1 | integer | 0/0 | 0 | 2 | "1" | "")",
             R"(4 | "srn" | 0x1 | double | 0/0 | 0 | 2 | "0" | "")",
             R"(5 | "stn" | 0x1 | double | 0/0 | 0 | 2 | "0" | "")",
             R"(6 | "min_theta" | 0x1 | double | 0/0 | 0 | 2 | "0" | "")",
             R"(7 | "max_theta" | 0x1 | double | 0/0 | 0 | 2 | "3.141593" | "")",
             R"(8 | "dst_houghlines" | 0x500 | none | 21/1 | 0 | 22 | "" | "")"}},
        {"houghlinesp",
         {
             R"(0 | "image" | 0x809 | none | 21/2 | 0 | 21 | "" | "")",
             R"(1 | "rho" | 0x1 | double | 0/0 | 0 | 2 | "1" | "")",
             R"(2 | "theta" | 0x1 | double | 0/0 | 0 | 2 | "1" | "")",
             R"(3 | "threshold" | 0x1 | integer | 0/0 | 0 | 2 | "1" | "")",
             R"(4 | "minLineLength" | 0x1 | double | 0/0 | 0 | 2 | "0" | "")",
             R"(5 | "maxLineGap" | 0x1 | double | 0/0 | 0 | 2 | "0" | "")",
             R"(6 | "dst_houghlinesp" | 0x500 | none | 21/1 | 0 | 22 | "" | "")"}},
        {"houghcircles",
         {
             R"(0 | "image" | 0x809 | none | 21/2 | 0 | 21 | "" | "")",
             R"(1 | "method" | 0x1 | integer | 0/0 | 0 | 4 | "3" | "COMBO_OPTION_NAME_VALUES=HOUGH_GRADIENT:3")",
             R"(2 | "dp" | 0x1 | double | 0/0 | 0 | 2 | "2" | "")",
             R"(3 | "minDist" | 0x1 | double | 0/0 | 0 | 2 | "100" | "")",
             R"(4 | "param1" | 0x1 | double | 0/0 | 0 | 2 | "100" | "")",
             R"(5 | "param2" | 0x1 | double | 0/0 | 0 | 2 | "100" | "")",
             R"(6 | "minRadius" | 0x1 | integer | 0/0 | 0 | 2 | "0" | "")",
             R"(7 | "maxRadius" | 0x1 | integer | 0/0 | 0 | 2 | "0" | "")",
             R"(8 | "dst_houghcircles" | 0x500 | none | 21/1 | 0 | 22 | "" | "")"}},
        {"distancetransform",
         {
             R"(0 | "src" | 0x809 | none | 21/2 | 0 | 21 | "" | "")",
             R"(1 | "distancetype" | 0x1 | integer | 0/0 | 0 | 4 | "1" | "COMBO_OPTION_NAME_VALUES=DIST_L1:1|DIST_L2)"
             R"(:2|DIST_C:3")",
             R"(2 | "masksize" | 0x1 | integer | 0/0 | 0 | 4 | "3" | "COMBO_OPTION_NAME_VALUES=DIST_MASK_PRECISE:0|D)"
             R"(IST_MASK_3:3|DIST_MASK_5:5")",
             R"(3 | "labeltype" | 0x1 | integer | 0/0 | 0 | 4 | "0" | "COMBO_OPTION_NAME_VALUES=DIST_LABEL_CCOMP:0|D)"
             R"(IST_LABEL_PIXEL:1")",
             R"(4 | "dst_distancetransform" | 0x500 | none | 21/1 | 0 | 22 | "" | "")",
             R"(5 | "dst_distancetransform_labels" | 0x500 | none | 21/1 | 0 | 22 | "" | "")"}},
        {"floodfill",
         {
             R"(0 | "image" | 0xe0b | none | 21/2 | 0 | 21 | "" | "")",
             R"(1 | "mask" | 0x1001 | none | 21/1 | 0 | 22 | "" | "")",
             R"(2 | "seedpoint" | 0x1 | none | 17/1 | 0 | 17 | "" | "")",
             R"(3 | "newval" | 0x1 | none | 18/3 | 0 | 18 | "" | "")",
             R"(4 | "lodiff" | 0x1 | none | 18/3 | 0 | 18 | "" | "")",
             R"(5 | "updiff" | 0x1 | none | 18/3 | 0 | 18 | "" | "")",
             R"(6 | "neighbor" | 0x1 | integer | 0/0 | 0 | 2 | "4" | "")",
             R"(7 | "maskvalue" | 0x1 | integer | 0/0 | 0 | 2 | "0" | "")",
             R"(8 | "floodflag" | 0x1 | integer | 0/0 | 0 | 6 | "0" | "MULTI_CHECKBOX_OPTION_NAME_VALUES=FLOODFILL_F)"
             R"(IXED_RANGE:65536|FLOODFILL_MASK_ONLY:131072,MULTI_CHECKBOX_LINE_OPTION_COUNT=2,MULTI_CHECKBOX_CHECK_)"
             R"(WIDTH=180")",
             R"(9 | "mask" | 0x402 | none | 21/1 | 0 | 22 | "" | "")",
             R"(10 | "rect" | 0x402 | none | 20/1 | 0 | 20 | "" | "")"}},
        {"watershed",
         {
             R"(0 | "image" | 0x809 | none | 21/2 | 0 | 21 | "" | "")",
             R"(1 | "markers" | 0x403 | none | 21/1 | 0 | 22 | "" | "")"}},
        {"grabcut",
         {
             R"(0 | "image" | 0x809 | none | 21/2 | 0 | 21 | "" | "")",
             R"(1 | "mask" | 0x1403 | none | 21/1 | 0 | 22 | "" | "")",
             R"(2 | "rect" | 0x1 | none | 20/1 | 0 | 20 | "" | "")",
             R"(3 | "bgdmodel" | 0x1403 | none | 21/1 | 0 | 22 | "" | "")",
             R"(4 | "fgdmodel" | 0x1403 | none | 21/1 | 0 | 22 | "" | "")",
             R"(5 | "itercount" | 0x1 | integer | 0/0 | 0 | 2 | "10" | "")",
             R"(6 | "mode" | 0x1 | integer | 0/0 | 0 | 4 | "0" | "COMBO_OPTION_NAME_VALUES=GC_INIT_WITH_RECT:0|GC_IN)"
             R"(IT_WITH_MASK:1|GC_EVAL:2|GC_EVAL_FREEZE_MODEL:3")"}},
        {"pyrmeanshift",
         {
             R"(0 | "src" | 0x809 | none | 21/2 | 0 | 21 | "" | "")",
             R"(1 | "sp" | 0x1 | double | 0/0 | 0 | 2 | "20" | "")",
             R"(2 | "sr" | 0x1 | double | 0/0 | 0 | 2 | "40" | "")",
             R"(3 | "maxlevel" | 0x1 | integer | 0/0 | 0 | 2 | "2" | "")",
             R"(4 | "termcri_type" | 0x1 | integer | 0/0 | 0 | 4 | "3" | "COMBO_OPTION_NAME_VALUES=TERM_CRITER_MAX:1)"
             R"(|TERM_CRITER_EPS:2|TERM_CRITER_MAX_EPS:3")",
             R"(5 | "termcri_max" | 0x1 | integer | 0/0 | 0 | 2 | "20" | "")",
             R"(6 | "termcri_epsi" | 0x1 | double | 0/0 | 0 | 2 | "0.03" | "")",
             R"(7 | "dst_pyrmeanshift" | 0xd00 | none | 21/2 | 0 | 21 | "" | "")"}},
    };
    // Each table entry is checked separately, and the trace names the function whose rows differ.
    for (const auto& [name, rows] : tables) {
        SCOPED_TRACE(name);
        // The function is looked up by name, so every key above must be a name the group lists.
        EXPECT_EQ(GoldenRows(Function(QString::fromLatin1(name))), rows);
    }
}

// Checks which declarations the function treats as inputs and which as results, in declaration
// order. Floodfill's image is both an input and a result, while watershed's and grabcut's in/out
// matrices appear only among the results. The rules test passes watershed's markers as a
// parameter, not as an input.
TEST_F(ImageAnalysisTest, InOutDeclarationsFollowTheDeclaredResults)
{
    const struct
    {
        const char* function;
        QStringList inputs;
        QStringList results;
    } cases[] = {
        {"floodfill", {"image"}, {"image", "mask", "rect"}},
        {"watershed", {"image"}, {"markers"}},
        {"grabcut", {"image"}, {"mask", "bgdmodel", "fgdmodel"}},
        {"distancetransform", {"src"}, {"dst_distancetransform", "dst_distancetransform_labels"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.function);
        const IFunctionCall& function = Function(QString::fromLatin1(c.function));
        // Names keeps config order, so both the membership and the order of the inputs are fixed.
        EXPECT_EQ(Names(function.GetInputConfigs()), c.inputs);
        // The results list also fixes the order in which runs hand back their items, which the
        // rules tests read by position.
        EXPECT_EQ(Names(function.GetResultConfigs()), c.results);
    }
}

// Compares each declaration's option text character for character, as the forms read it. The last
// case checks that a plain integer declaration carries an empty option text.
TEST_F(ImageAnalysisTest, OptionTextsAreComposedExactly)
{
    const struct
    {
        const char* function;
        const char* declaration;
        const char* options;
    } cases[] = {
        {"houghcircles", "method", "COMBO_OPTION_NAME_VALUES=HOUGH_GRADIENT:3"},
        {"distancetransform", "distancetype", "COMBO_OPTION_NAME_VALUES=DIST_L1:1|DIST_L2:2|DIST_C:3"},
        {"distancetransform", "masksize", "COMBO_OPTION_NAME_VALUES=DIST_MASK_PRECISE:0|DIST_MASK_3:3|DIST_MASK_5:5"},
        {"distancetransform", "labeltype", "COMBO_OPTION_NAME_VALUES=DIST_LABEL_CCOMP:0|DIST_LABEL_PIXEL:1"},
        {"floodfill", "floodflag",
         "MULTI_CHECKBOX_OPTION_NAME_VALUES=FLOODFILL_FIXED_RANGE:65536|FLOODFILL_MASK_ONLY:131072,"
         "MULTI_CHECKBOX_LINE_OPTION_COUNT=2,MULTI_CHECKBOX_CHECK_WIDTH=180"},
        {"grabcut", "mode",
         "COMBO_OPTION_NAME_VALUES=GC_INIT_WITH_RECT:0|GC_INIT_WITH_MASK:1|GC_EVAL:2|GC_EVAL_FREEZE_MODEL:3"},
        {"pyrmeanshift", "termcri_type",
         "COMBO_OPTION_NAME_VALUES=TERM_CRITER_MAX:1|TERM_CRITER_EPS:2|TERM_CRITER_MAX_EPS:3"},
        {"floodfill", "neighbor", ""},
    };
    for (const auto& c : cases) {
        // The trace joins function and declaration, since distancetransform appears three times.
        SCOPED_TRACE(std::string(c.function) + "." + c.declaration);
        const IFunctionCall& function = Function(QString::fromLatin1(c.function));
        // This goes through Declared, so an unknown declaration name throws rather than comparing
        // against nothing.
        EXPECT_EQ(Declared(function, QString::fromLatin1(c.declaration)).m_strOptions, QString::fromLatin1(c.options));
    }
}

TEST_F(ImageAnalysisTest, DescriptionsCarryTheirNotes)
{
    // The note is matched verbatim, wording and all, so any edit to the text in the functions must
    // be made here too.
    const QString gray = QStringLiteral(
        "Customized Info: The image should be gray-image, and it'll be converted to be innerly if it's not.");
    for (const char* name : {"houghlines", "houghlinesp", "houghcircles", "distancetransform"}) {
        SCOPED_TRACE(name);
        // Prefixing '\n' requires the note to be appended on its own line after the description,
        // not merely somewhere in it.
        EXPECT_TRUE(Function(QString::fromLatin1(name)).GetDescription().endsWith(QLatin1Char('\n') + gray));
    }
    // The tip is matched with its trailing space, which is part of the text.
    EXPECT_TRUE(Function("floodfill").GetDescription().endsWith(
        QStringLiteral("\nTips: Operation mask that should be a single-channel 8-bit image, 2 pixels wider and 2 "
                       "pixels taller than image. ")));
    // For integral only the opening sentence is fixed.
    EXPECT_TRUE(
        Function("integral").GetDescription().startsWith(QStringLiteral("Calculates the integral of an image.")));
}
