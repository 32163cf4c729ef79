// The matrix operations in the group's order, the eight kept in shared slots,
// their descriptions, and the declaration rows users' saved files rely on,
// written as the golden file writes them.

#include "catalog/CatalogueGolden.h"
#include "catalog/CatalogueTestKit.h"
#include "catalog/matrixoperation/MatrixOperationFunctions.h"

#include "calls/CatalogueRegistrar.h"

#include <map>
#include <vector>

using MatrixOperationTest = TCatalogueTest<CMatrixOperationFunctions>;

namespace {

// Registered names, in the group's order, from its first function, from flip
// and from perspectivetransform on.
const char* const FirstTwentyFour[] = {
    "abs",          "absdiff",         "add",          "addweighted", "bitwiseand",  "bitwisenot",
    "bitwiseor",    "bitwisexor",      "calccovarmatrix", "carttopolar", "checkrange", "compare",
    "completesymm", "convertscaleabs", "countnonzero", "dct",         "dft",         "cvtcolor",
    "determinant",  "divide",          "eigen",        "eigenNonSymmetric", "exp",   "extractchannel"};
// Twenty-four names that must follow flip, one index apart each.
const char* const FromFlip[] = {"flip", "gemm", "inrange", "insertchannel", "invert", "log", "lut", "magnitude",
    "mahalanobis", "max", "mean", "meanstddev", "merge2", "merge3", "min", "minmaxindex", "minmaxloc", "mixchannels",
    "mulspectrums", "multiply", "multransposed", "norm1", "norm2", "normalize"};
// Twenty-three names; SolverGroupDeclarationsAreTheSavedLayout requires its expected map to be
// this size.
const QStringList FromPerspectiveTransform = {
    "perspectivetransform", "phase", "polartocart", "pow", "randu", "randn", "randShuffle", "reduce",
    "repeat", "scaleadd", "setidentity", "solve", "solvecubic", "solvepoly", "sort", "sortidx",
    "split", "sqrt", "subtract", "sum", "trace", "transform", "transpose"};

// The rows as the forms list them: the declared list, then the result list
// (results, then the in/out rows again).
std::string ListedRows(const IFunctionCall& function)
{
    QStringList rows;
    // Declared rows first, then result rows; an in/out row sits in both lists, so it appears twice
    // (see completesymm's "mtx", first and last).
    for (const auto* list : {&function.GetDeclaredConfigs(), &function.GetResultConfigs()})
        for (const ParameterConfigPtr& config : *list)
            rows << GoldenRow(*config);
    // One string per function, so a mismatch shows the whole block in the failure message.
    return rows.join('\n').toStdString();
}

// Every row once, in the order of the ids.
std::string RowsById(const IFunctionCall& function)
{
    QStringList rows;
    // DeclarationsById gives one slot per id; a slot without a declaration prints "(no row)", so a
    // gap in the ids shows in the diff.
    for (const CParameterConfig* config : DeclarationsById(function))
        rows << (config ? GoldenRow(*config) : QStringLiteral("(no row)"));
    return rows.join('\n').toStdString();
}

std::string Joined(const QStringList& rows)
{
    // Joins the expected rows the same way the helpers join the actual ones, so the two compare as
    // single strings.
    return rows.join('\n').toStdString();
}

}  // namespace

// ------------------------------------------------------- order and slots

TEST_F(MatrixOperationTest, ArithmeticFunctionsStandFirstInTheGroupsOrder)
{
    // The group's own list, in registration order.
    const auto& functions = CMatrixOperationFunctions::GetInstance()->GetFunctions();
    // Guards the indexing below.
    ASSERT_GE(functions.size(), std::size(FirstTwentyFour));
    for (int i = 0; i < static_cast<int>(std::size(FirstTwentyFour)); ++i) {
        SCOPED_TRACE(i);
        const IFunctionCall* function = functions[static_cast<size_t>(i)];
        // The position in the list, the stored index and the registered name must all agree for
        // each of the first twenty-four.
        EXPECT_EQ(function->GetName(), FirstTwentyFour[i]);
        EXPECT_EQ(function->GetIndex(), i);
        // Each of these carries the group code 2.
        EXPECT_EQ(function->m_nGroupCode, 2);
        // Every parameter is a declared row; none is an input config.
        EXPECT_TRUE(function->GetInputConfigs().empty());
    }
    // The three shared ones are the very objects of the group.
    for (const char* slot : {"carttopolar", "dct", "dft"})
        EXPECT_EQ(GetSharedFunction(slot), &Function(slot)) << slot;
}

TEST_F(MatrixOperationTest, StatisticsFunctionsStandInTheGroupOrder)
{
    // The later positions are counted from flip's index, so the test does not fix where this block
    // starts.
    IFunctionCall& first = Function("flip");
    for (int i = 0; i < static_cast<int>(std::size(FromFlip)); ++i) {
        SCOPED_TRACE(FromFlip[i]);
        // GetFunction looks functions up by index; the ASSERT stops the test before a null
        // function is used.
        IFunctionCall* function = CMatrixOperationFunctions::GetInstance()->GetFunction(first.GetIndex() + i);
        ASSERT_NE(function, nullptr);
        EXPECT_EQ(function->GetName(), FromFlip[i]);
        EXPECT_EQ(function->GetIndex(), first.GetIndex() + i);
    }
    // Kept for the groups that list them again.
    EXPECT_EQ(GetSharedFunction(QStringLiteral("mahalanobis")), &Function("mahalanobis"));
    EXPECT_EQ(GetSharedFunction(QStringLiteral("mulspectrums")), &Function("mulspectrums"));
    // Neither max nor minmaxloc has a description.
    EXPECT_TRUE(Function("max").GetDescription().isEmpty());
    EXPECT_TRUE(Function("minmaxloc").GetDescription().isEmpty());
    // Compared in full, including the newline and tab.
    EXPECT_EQ(Function("magnitude").GetDescription(),
        "The function cv::magnitude calculates the magnitude of 2D vectors formed from the corresponding elements "
        "of x and y arrays :\n\tdst(I) = sqrt(x(I) ^ 2 + y(I) ^ 2 )");
    // The trailing space is part of the text.
    EXPECT_TRUE(Function("mixchannels").GetDescription().endsWith(QLatin1String("rows. ")));
}

TEST_F(MatrixOperationTest, SolverGroupOrderAndSharedSlots)
{
    const std::vector<IFunctionCall*>& functions = CMatrixOperationFunctions::GetInstance()->GetFunctions();
    // Positions are counted from perspectivetransform's index.
    const int first = Function("perspectivetransform").GetIndex();
    for (int i = 0; i < FromPerspectiveTransform.size(); ++i) {
        // Stops before indexing past the end of the group's list.
        ASSERT_LT(static_cast<size_t>(first + i), functions.size());
        const IFunctionCall& function = *functions[static_cast<size_t>(first + i)];
        EXPECT_EQ(function.GetName(), FromPerspectiveTransform[i]);
        EXPECT_EQ(function.GetIndex(), first + i);
    }
    // transpose closes the group.
    EXPECT_EQ(functions.back()->GetName(), "transpose");

    // These three are shared, and the shared slot holds this group's own object.
    for (const char* slot : {"perspectivetransform", "polartocart", "transform"})
        EXPECT_EQ(GetSharedFunction(slot), &Function(slot)) << slot;
    // These have no shared slot at all.
    for (const char* unshared : {"phase", "transpose", "solve"})
        EXPECT_EQ(GetSharedFunction(unshared), nullptr) << unshared;
}

// ----------------------------------------------------------- descriptions

TEST_F(MatrixOperationTest, ArithmeticDescriptionsKeepTheirTexts)
{
    // Each of these has an empty description.
    for (const char* name : {"abs", "absdiff", "add", "bitwiseand", "bitwisenot", "bitwiseor", "bitwisexor",
                             "checkrange", "countnonzero"})
        EXPECT_TRUE(Function(name).GetDescription().isEmpty()) << name;
    // Compared in full, tabs, newlines and trailing spaces included; addweighted's text ends with
    // "; ".
    const std::map<QString, QString> whole = {
        {"addweighted",
         "The function addWeighted calculates the weighted sum of two arrays as follows :\n"
         "\tdst = src1 * alpha + src2 * beta + gamma; "},
        {"eigen",
         "The function cv::eigen calculates just eigenvalues, or eigenvalues and eigenvectors of the symmetric "
         "matrix src :\t\n\tsrc*eigenvectors.row(i).t() = eigenvalues.at<srcType>(i)*eigenvectors.row(i).t()"},
        {"compare",
         "Performs the per-element comparison of two arrays or an array and scalar value.\nCustomized "
         "info::If src2 is not as same size as src1 and is not 1*1 matrix, src2 is changed as cv::Scalar innerly."},
        {"carttopolar",
         "The function cv::cartToPolar calculates either the magnitude, angle, or both for every 2D vector(x(I), "
         "y(I)) :"},
        {"extractchannel", "Extracts a single channel from src (coi is 0-based index)."},
    };
    // Checks each entry by its registered name.
    for (const auto& [name, text] : whole)
        EXPECT_EQ(Function(name).GetDescription(), text) << name.toStdString();
    // Only the end is fixed; the text before it is not checked.
    EXPECT_TRUE(Function("dct").GetDescription().endsWith(
        "\nTips:The function idct is not supported, as its function is implement by the flag DCT_INVERSE"));
    EXPECT_TRUE(Function("dft").GetDescription().endsWith(
        "\nThe reverse function idft is not supportted as its function is implemented by the flag DFT_INVERSE."));
    // Only the opening, up to its first newline, is fixed.
    EXPECT_TRUE(Function("divide").GetDescription().startsWith(
        "The function cv::divide divides one array by another:dst(I) = saturate(src1(I)*scale / src2(I)) or a "
        "scalar by an array when there is no src1 : dst(I) = saturate(scale / src2(I))\n"));
}

// The empty texts are listed with the whole ones, so they must stay empty.
TEST_F(MatrixOperationTest, SolverGroupDescriptions)
{
    // Given whole.
    const std::map<QString, QString> whole = {
        {"pow", ""},
        {"setidentity", ""},
        {"repeat", "The function cv::repeat duplicates the input array one or more times along each of the two axes."},
        {"solvecubic", "The function solveCubic finds the real roots of a cubic equation."},
        {"solvepoly", "The function cv::solvePoly finds real and complex roots of a polynomial equation."},
        {"sum",
         "The function cv::sum calculates and returns the sum of array elements, independently for each channel."},
        {"trace", "The function cv::trace returns the sum of the diagonal elements of the matrix mtx ."},
        {"transpose", "The function cv::transpose transposes the matrix src:\n\tdst(i, j) = src(j, i)"},
    };
    // Compared as std::string, so a failure prints both texts readably.
    for (const auto& [name, text] : whole)
        EXPECT_EQ(Function(name).GetDescription().toStdString(), text.toStdString()) << name.toStdString();

    // Given by their first sentence.
    const std::map<QString, QString> opening = {
        {"perspectivetransform",
         "The function cv::perspectiveTransform transforms every element of src by treating it as a 2D or 3D vector, "
         "in the following way :\n\t(x, y, z) -> (x'/w, y' / w, z'/w)."},
        {"phase",
         "The function cv::phase calculates the rotation angle of each 2D vector that is formed from the "
         "corresponding elements of x and y :\n\t\tangle = atan2( y , x )."},
        {"polartocart",
         "The function cv::polarToCart calculates the Cartesian coordinates of each 2D vector represented by the "
         "corresponding elements of magnitude and angle:\n\t\t x = magnitude * cos(angle), y = magnitude * "
         "sin(angle)."},
        {"randu", "Generates a single uniformly-distributed random number or an array of random numbers."},
        {"randn",
         "The function cv::randn fills the matrix dst with normally distributed random numbers with the specified "
         "mean vector and the standard deviation matrix."},
        {"randShuffle",
         "The function cv::randShuffle shuffles the specified 1D array by randomly choosing pairs of elements and "
         "swapping them."},
        {"reduce",
         "The function #reduce reduces the matrix to a vector by treating the matrix rows/columns as a set of 1D "
         "vectors and performing the specified operation on the vectors until a single row/column is obtained."},
        {"scaleadd",
         "The function scaleAdd is one of the classical primitive linear algebra operations, known as DAXPY or SAXPY "
         "in[BLAS]."},
        {"solve",
         "The function cv::solve solves a linear system or least-squares problem (the latter is possible with SVD or "
         "QR methods, or by specifying the flag #DECOMP_NORMAL)."},
        {"sort", "The function cv::sort sorts each matrix row or each matrix column in ascending or descending order."},
        {"sortidx",
         "The function cv::sortIdx sorts each matrix row or each matrix column in the ascending or descending order."},
        {"split", "The function cv::split splits a multi-channel array into separate single-channel arrays."},
        {"sqrt", "The function cv::sqrt calculates a square root of each input array element."},
        {"subtract", "Calculates the per-element difference between two arrays or array and a scalar."},
        {"transform",
         "The function cv::transform performs the matrix transformation of every element of the array src and stores "
         "the results in dst."},
    };
    // Only these openings are fixed; later sentences may change without failing the test.
    for (const auto& [name, text] : opening)
        EXPECT_TRUE(Function(name).GetDescription().startsWith(text)) << name.toStdString();
}

// ----------------------------------------------------------- declarations

TEST_F(MatrixOperationTest, ArithmeticDeclarationsKeepTheirRowsIdsAndOptionTexts)
{
    // Declared rows, then the result list (results, then the in/out rows).
    const std::map<QString, QStringList> expected = {
        {"addweighted",
          {R"(0 | "src1" | 0x1 | none | 21/1 | 0 | 22 | "" | "")",
           R"(1 | "alpha" | 0x1 | double | 0/0 | 0 | 2 | "1" | "")",
           R"(2 | "src2" | 0x1 | none | 21/1 | 0 | 22 | "" | "")",
           R"(3 | "beta" | 0x1 | double | 0/0 | 0 | 2 | "1" | "")",
           R"(4 | "gamma" | 0x1 | double | 0/0 | 0 | 2 | "1" | "")",
           R"(5 | "dst_addweighted" | 0x500 | none | 21/1 | 0 | 22 | "" | "")"}},
        {"divide",
          {R"(0 | "src1" | 0x1001 | none | 21/1 | 0 | 22 | "" | "")",
           R"(1 | "src2" | 0x1 | none | 21/1 | 0 | 22 | "" | "")",
           R"(2 | "scale" | 0x1 | double | 0/0 | 0 | 2 | "1" | "")",
           R"(3 | "dst_divide" | 0x500 | none | 21/1 | 0 | 22 | "" | "")"}},
        {"checkrange",
          {R"(0 | "src" | 0x1 | none | 21/1 | 0 | 22 | "" | "")",
           R"(1 | "minval" | 0x1 | double | 0/0 | 0 | 2 | "" | "")",
           R"(2 | "maxval" | 0x1 | double | 0/0 | 0 | 2 | "" | "")",
           R"(3 | "be_out_of_range" | 0x100 | integer | 0/0 | 0 | 5 | "" | "")",
           R"(4 | "dst_first_pos" | 0x100 | integer | 17/1 | 0 | 17 | "" | "")"}},
        {"compare",
          {R"(0 | "src1" | 0x1 | none | 21/1 | 0 | 22 | "" | "")",
           R"(1 | "src2" | 0x1 | none | 21/1 | 0 | 22 | "" | "")",
           R"(2 | "compop" | 0x1 | integer | 0/0 | 0 | 4 | "0" | "COMBO_OPTION_NAME_VALUES=CMP_EQ:0|CMP_GT:1|)"
           R"(CMP_GE:2|CMP_LT:3|CMP_LE:4|CMP_NE:5")",
           R"(3 | "dst_compare" | 0x500 | none | 21/1 | 0 | 22 | "" | "")"}},
        {"completesymm",
          {R"(0 | "mtx" | 0x603 | none | 21/1 | 0 | 22 | "" | "")",
           R"(1 | "be_lower_to_upper" | 0x1 | integer | 0/0 | 0 | 5 | "0" | "")",
           R"(0 | "mtx" | 0x603 | none | 21/1 | 0 | 22 | "" | "")"}},
        {"calccovarmatrix",
          {R"(0 | "samples" | 0x1 | none | 21/1 | 0 | 22 | "" | "")",
           R"(1 | "mean" | 0x1001 | none | 21/1 | 0 | 22 | "" | "")",
           R"(2 | "flags" | 0x1 | integer | 0/0 | 0 | 6 | "0" |)"
           R"( "MULTI_CHECKBOX_OPTION_NAME_VALUES=COVAR_NORMAL:1|COVAR_SCRAMBLED:0|COVAR_USE_AVG:2|)"
           R"(COVAR_SCALE:4|COVAR_ROWS:8|COVAR_COLS:16,MULTI_CHECKBOX_LINE_OPTION_COUNT=2,)"
           R"(MULTI_CHECKBOX_CHECK_WIDTH=120")",
           R"(3 | "dst_covar" | 0x500 | none | 21/1 | 0 | 22 | "" | "")",
           R"(4 | "dst_covar_outmean" | 0x500 | none | 21/1 | 0 | 22 | "" | "")"}},
        {"carttopolar",
          {R"(0 | "x" | 0x1 | none | 21/1 | 0 | 22 | "" | "")",
           R"(1 | "y" | 0x1 | none | 21/1 | 0 | 22 | "" | "")",
           R"(2 | "be_angle_in_degree" | 0x1 | integer | 0/0 | 0 | 5 | "0" | "")",
           R"(3 | "dst_carttopolar_magnitude" | 0x500 | none | 21/1 | 0 | 22 | "" | "")",
           R"(4 | "dst_carttopolar_angle" | 0x500 | none | 21/1 | 0 | 22 | "" | "")"}},
        {"convertscaleabs",
          {R"(0 | "src" | 0x1 | none | 21/1 | 0 | 22 | "" | "")",
           R"(1 | "alpha" | 0x1 | double | 0/0 | 0 | 2 | "1" | "")",
           R"(2 | "beta" | 0x1 | double | 0/0 | 0 | 2 | "0" | "")",
           R"(3 | "dst_conv_scale_abs" | 0x500 | none | 21/1 | 0 | 22 | "" | "")"}},
        {"countnonzero",
          {R"(0 | "src" | 0x1 | none | 21/1 | 0 | 22 | "" | "")",
           R"(1 | "count" | 0x100 | integer | 0/0 | 0 | 2 | "" | "")"}},
        {"dct",
          {R"(0 | "src" | 0x1 | none | 21/1 | 0 | 22 | "" | "")",
           R"(1 | "flags" | 0x1 | integer | 0/0 | 0 | 6 | "0" |)"
           R"( "MULTI_CHECKBOX_OPTION_NAME_VALUES=DCT_INVERSE:1|)"
           R"(DCT_ROWS:4,MULTI_CHECKBOX_LINE_OPTION_COUNT=2,MULTI_CHECKBOX_CHECK_WIDTH=120")",
           R"(2 | "dst_dct" | 0x500 | none | 21/1 | 0 | 22 | "" | "")"}},
        {"dft",
          {R"(0 | "src" | 0x1 | none | 21/1 | 0 | 22 | "" | "")",
           R"(1 | "flags" | 0x1 | integer | 0/0 | 0 | 6 | "0" |)"
           R"( "MULTI_CHECKBOX_OPTION_NAME_VALUES=DFT_INVERSE:1|DFT_SCALE:2|DFT_ROWS:4|DFT_COMPLEX_OUTPUT:16|)"
           R"(DFT_REAL_OUTPUT:32|DFT_COMPLEX_INPUT:64,MULTI_CHECKBOX_LINE_OPTION_COUNT=2,)"
           R"(MULTI_CHECKBOX_CHECK_WIDTH=120")",
           R"(2 | "nonzerorows" | 0x1 | integer | 0/0 | 0 | 2 | "0" | "")",
           R"(3 | "dst_dft" | 0x500 | none | 21/1 | 0 | 22 | "" | "")"}},
        {"cvtcolor",
          {R"(0 | "src" | 0x1 | none | 21/1 | 0 | 22 | "" | "")",
           R"(1 | "code" | 0x1 | integer | 0/0 | 0 | 4 | "4" | "COMBO_OPTION_NAME_VALUES=COLOR_BGR2RGB:4|)"
           R"(COLOR_RGB2BGR:4|COLOR_RGBA2BGRA:5|COLOR_BGRA2RGBA:5|COLOR_RGB2RGBA:0|COLOR_BGR2BGRA:0|)"
           R"(COLOR_RGBA2RGB:1|COLOR_BGRA2BGR:1|COLOR_RGB2BGRA:2|COLOR_RGBA2BGR:3|COLOR_BGRA2RGB:3|)"
           R"(COLOR_BGR2RGBA:2|COLOR_RGB2GRAY:7|COLOR_BGR2GRAY:6|COLOR_GRAY2RGB:8|COLOR_GRAY2BGR:8|)"
           R"(COLOR_RGBA2GRAY:11|COLOR_BGRA2GRAY:10|COLOR_GRAY2RGBA:9|COLOR_GRAY2BGRA:9|COLOR_RGB2YCrCb:37|)"
           R"(COLOR_BGR2YCrCb:36|COLOR_YCrCb2RGB:39|COLOR_YCrCb2BGR:38|COLOR_RGB2HSV:41|COLOR_BGR2HSV:40|)"
           R"(COLOR_HSV2RGB:55|COLOR_HSV2BGR:54|COLOR_RGB2HLS:53|COLOR_BGR2HLS:52|COLOR_HLS2RGB:61|)"
           R"(COLOR_HLS2BGR:60")",
           R"(2 | "dst_cvtcolor" | 0x500 | none | 21/1 | 0 | 22 | "" | "")"}},
        {"determinant",
          {R"(0 | "src" | 0x1 | none | 21/1 | 0 | 22 | "" | "")",
           R"(1 | "dst_determinant" | 0x100 | double | 0/0 | 0 | 2 | "" | "")"}},
        {"eigenNonSymmetric",
          {R"(0 | "src" | 0x1 | none | 21/1 | 0 | 22 | "" | "")",
           R"(1 | "dst_eigenNonSymmetricvalues" | 0x500 | none | 21/1 | 0 | 22 | "" | "")",
           R"(2 | "dst_eigenNonSymmetricvectors" | 0x500 | none | 21/1 | 0 | 22 | "" | "")"}},
        {"extractchannel",
          {R"(0 | "src" | 0x1 | none | 21/1 | 0 | 22 | "" | "")",
           R"(1 | "coi" | 0x1 | integer | 0/0 | 0 | 2 | "0" | "")",
           R"(2 | "dst_extractchannel" | 0x500 | none | 21/1 | 0 | 22 | "" | "")"}},

    };
    // ListedRows repeats the in/out rows, so completesymm ends with its "mtx" row again.
    for (const auto& [name, rows] : expected)
        EXPECT_EQ(ListedRows(Function(name)), Joined(rows)) << name.toStdString();
}

TEST_F(MatrixOperationTest, StatisticsDeclarationsOfRepresentativeFunctions)
{
    // Compared through RowsById, so each row appears once in id order; insertchannel's in/out
    // "dst" stays at id 1.
    const std::map<QString, QStringList> expected = {
        {"gemm",
          {R"(0 | "src1" | 0x1 | none | 21/1 | 0 | 22 | "" | "")",
           R"(1 | "src2" | 0x1 | none | 21/1 | 0 | 22 | "" | "")",
           R"(2 | "alpha" | 0x1 | double | 0/0 | 0 | 2 | "1" | "")",
           R"(3 | "src3" | 0x1 | none | 21/1 | 0 | 22 | "" | "")",
           R"(4 | "beta" | 0x1 | double | 0/0 | 0 | 2 | "0" | "")",
           R"(5 | "flags" | 0x1 | integer | 0/0 | 0 | 6 | "1" | "MULTI_CHECKBOX_OPTION_NAME_VALUES=GEMM_1_T:1|)"
           R"(GEMM_2_T:2|GEMM_3_T:4,MULTI_CHECKBOX_LINE_OPTION_COUNT=2,MULTI_CHECKBOX_CHECK_WIDTH=120")",
           R"(6 | "dst_gemm" | 0x500 | none | 21/1 | 0 | 22 | "" | "")"}},
        {"invert",
          {R"(0 | "src" | 0x1 | none | 21/1 | 0 | 22 | "" | "")",
           R"(1 | "flag" | 0x1 | integer | 0/0 | 0 | 4 | "0" | "COMBO_OPTION_NAME_VALUES=DECOMP_LU:0|)"
           R"(DECOMP_SVD:1|DECOMP_CHOLESKY:3")",
           R"(2 | "dst_invert" | 0x500 | none | 21/1 | 0 | 22 | "" | "")"}},
        {"insertchannel",
          {R"(0 | "src" | 0x1 | none | 21/1 | 0 | 22 | "" | "")",
           R"(1 | "dst" | 0x603 | none | 21/1 | 0 | 22 | "" | "")",
           R"(2 | "coi" | 0x1 | integer | 0/0 | 0 | 2 | "0" | "")"}},
        {"mixchannels",
          {R"(0 | "src" | 0x1 | none | 21/1 | 0 | 22 | "" | "")",
           R"(1 | "dst" | 0x1 | none | 21/1 | 0 | 22 | "" | "")",
           R"(2 | "from_to_pair" | 0x1 | integer | 0/0 | 1 | 22 | "" | "")",
           R"(3 | "dst_mixchannels" | 0x500 | none | 21/1 | 0 | 22 | "" | "")"}},
        {"mean",
          {R"(0 | "src" | 0x1 | none | 21/1 | 0 | 22 | "" | "")",
           R"(1 | "mask" | 0x1001 | none | 21/1 | 0 | 22 | "" | "")",
           R"(2 | "dst_mean" | 0x500 | double | 18/3 | 0 | 18 | "" | "")"}},
        {"meanstddev",
          {R"(0 | "src" | 0x1 | none | 21/1 | 0 | 22 | "" | "")",
           R"(1 | "mask" | 0x1001 | none | 21/1 | 0 | 22 | "" | "")",
           R"(2 | "dst_meanstddev_mean" | 0x500 | double | 18/3 | 0 | 18 | "" | "")",
           R"(3 | "dst_meanstddev_stddev" | 0x500 | none | 21/1 | 0 | 22 | "" | "")"}},
        {"minmaxindex",
          {R"(0 | "src" | 0x1 | none | 21/1 | 0 | 22 | "" | "")",
           R"(1 | "mask" | 0x1001 | none | 21/1 | 0 | 22 | "" | "")",
           R"(2 | "min" | 0x100 | double | 0/0 | 0 | 2 | "" | "")",
           R"(3 | "max" | 0x100 | double | 0/0 | 0 | 2 | "" | "")",
           R"(4 | "dst_minidx" | 0x500 | integer | 21/1 | 0 | 22 | "" | "")",
           R"(5 | "dst_maxidx" | 0x500 | integer | 21/1 | 0 | 22 | "" | "")"}},
        {"minmaxloc",
          {R"(0 | "src" | 0x1 | none | 21/1 | 0 | 22 | "" | "")",
           R"(1 | "mask" | 0x1001 | none | 21/1 | 0 | 22 | "" | "")",
           R"(2 | "min" | 0x100 | double | 0/0 | 0 | 2 | "" | "")",
           R"(3 | "max" | 0x100 | double | 0/0 | 0 | 2 | "" | "")",
           R"(4 | "dst_minloc" | 0x500 | integer | 17/1 | 0 | 17 | "" | "")",
           R"(5 | "dst_maxloc" | 0x500 | integer | 17/1 | 0 | 17 | "" | "")"}},
        {"mahalanobis",
          {R"(0 | "v1" | 0x1 | none | 21/1 | 0 | 22 | "" | "")",
           R"(1 | "v2" | 0x1 | none | 21/1 | 0 | 22 | "" | "")",
           R"(2 | "icovar" | 0x1 | none | 21/1 | 0 | 22 | "" | "")",
           R"(3 | "dst_malalanobis" | 0x100 | double | 0/0 | 0 | 2 | "" | "")"}},
        {"mulspectrums",
          {R"(0 | "a" | 0x1 | none | 21/1 | 0 | 22 | "" | "")",
           R"(1 | "b" | 0x1 | none | 21/1 | 0 | 22 | "" | "")",
           R"(2 | "flags" | 0x1 | integer | 0/0 | 0 | 6 | "0" |)"
           R"( "MULTI_CHECKBOX_OPTION_NAME_VALUES=DFT_ROWS:4,MULTI_CHECKBOX_LINE_OPTION_COUNT=2,)"
           R"(MULTI_CHECKBOX_CHECK_WIDTH=120")",
           R"(3 | "be_conj" | 0x1 | integer | 0/0 | 0 | 5 | "0" | "")",
           R"(4 | "dst_mulspectrums" | 0x500 | none | 21/1 | 0 | 22 | "" | "")"}},
        {"multransposed",
          {R"(0 | "src" | 0x1 | none | 21/1 | 0 | 22 | "" | "")",
           R"(1 | "aTa" | 0x1 | integer | 0/0 | 0 | 5 | "1" | "")",
           R"(2 | "delta" | 0x1001 | none | 21/1 | 0 | 22 | "" | "")",
           R"(3 | "scale" | 0x1 | double | 0/0 | 0 | 2 | "1" | "")",
           R"(4 | "dst_multransposed" | 0x500 | none | 21/1 | 0 | 22 | "" | "")"}},
        {"norm1",
          {R"(0 | "src" | 0x1 | none | 21/1 | 0 | 22 | "" | "")",
           R"(1 | "normtype" | 0x1 | integer | 0/0 | 0 | 4 | "4" | "COMBO_OPTION_NAME_VALUES=NORM_INF:1|)"
           R"(NORM_L1:2|NORM_L2:4|NORM_L2SQR:5|NORM_HAMMING:6|NORM_HAMMING2:7")",
           R"(2 | "mask" | 0x1001 | none | 21/1 | 0 | 22 | "" | "")",
           R"(3 | "norm" | 0x100 | double | 0/0 | 0 | 2 | "" | "")"}},
        {"norm2",
          {R"(0 | "src1" | 0x1 | none | 21/1 | 0 | 22 | "" | "")",
           R"(1 | "src2" | 0x1 | none | 21/1 | 0 | 22 | "" | "")",
           R"(2 | "normtype" | 0x1 | integer | 0/0 | 0 | 4 | "4" | "COMBO_OPTION_NAME_VALUES=NORM_INF:1|)"
           R"(NORM_L1:2|NORM_L2:4|NORM_L2SQR:5|NORM_HAMMING:6|NORM_HAMMING2:7")",
           R"(3 | "is_relative" | 0x1 | integer | 0/0 | 0 | 5 | "0" | "")",
           R"(4 | "mask" | 0x1001 | none | 21/1 | 0 | 22 | "" | "")",
           R"(5 | "norm" | 0x100 | double | 0/0 | 0 | 2 | "" | "")"}},
        {"normalize",
          {R"(0 | "src" | 0x1 | none | 21/1 | 0 | 22 | "" | "")",
           R"(1 | "alpha" | 0x1 | double | 0/0 | 0 | 2 | "1" | "")",
           R"(2 | "beta" | 0x1 | double | 0/0 | 0 | 2 | "0" | "")",
           R"(3 | "normtype" | 0x1 | integer | 0/0 | 0 | 4 | "4" | "COMBO_OPTION_NAME_VALUES=NORM_INF:1|)"
           R"(NORM_L1:2|NORM_L2:4|NORM_MINMAX:32")",
           R"(4 | "mask" | 0x1001 | none | 21/1 | 0 | 22 | "" | "")",
           R"(5 | "dst_normalize" | 0x500 | none | 21/1 | 0 | 22 | "" | "")"}},
        {"flip",
          {R"(0 | "src" | 0x1 | none | 21/1 | 0 | 22 | "" | "")",
           R"(1 | "flipcode" | 0x1 | integer | 0/0 | 0 | 2 | "0" | "")",
           R"(2 | "dst_flip" | 0x500 | none | 21/1 | 0 | 22 | "" | "")"}},
        {"multiply",
          {R"(0 | "src1" | 0x1 | none | 21/1 | 0 | 22 | "" | "")",
           R"(1 | "src2" | 0x1 | none | 21/1 | 0 | 22 | "" | "")",
           R"(2 | "scale" | 0x1 | double | 0/0 | 0 | 2 | "1" | "")",
           R"(3 | "dst_multiply" | 0x500 | none | 21/1 | 0 | 22 | "" | "")"}},

    };
    // A missing id would show here as "(no row)".
    for (const auto& [name, rows] : expected)
        EXPECT_EQ(RowsById(Function(name)), Joined(rows)) << name.toStdString();
    // from_to_pair is a list of integers carried by a matrix item.
    EXPECT_EQ(DeclarationsById(Function("mixchannels"))[2]->m_nMatrixFlag, 1);
    // No function of the group has inputs; the in/out dst stands last among the results.
    for (const char* name : FromFlip)
        EXPECT_TRUE(Function(name).GetInputConfigs().empty()) << name;
    // Guards the back() call.
    ASSERT_FALSE(Function("insertchannel").GetResultConfigs().empty());
    // Though its id is 1, "dst" comes after every other result config.
    EXPECT_EQ(Function("insertchannel").GetResultConfigs().back()->m_strName, "dst");
}

TEST_F(MatrixOperationTest, SolverGroupDeclarationsAreTheSavedLayout)
{
    // Compared with ListedRows, so the in/out rows of randu, randn, randShuffle and setidentity
    // appear again at the end.
    const std::map<QString, QStringList> expected = {
        {"perspectivetransform",
          {R"(0 | "src" | 0x1 | none | 21/1 | 0 | 22 | "" | "")",
           R"(1 | "m" | 0x1 | none | 21/1 | 0 | 22 | "" | "")",
           R"(2 | "dst_persp_trans" | 0x500 | none | 21/1 | 0 | 22 | "" | "")"}},
        {"phase",
          {R"(0 | "x" | 0x1 | none | 21/1 | 0 | 22 | "" | "")",
           R"(1 | "y" | 0x1 | none | 21/1 | 0 | 22 | "" | "")",
           R"(2 | "be_angle_in_degree" | 0x1 | integer | 0/0 | 0 | 5 | "0" | "")",
           R"(3 | "dst_phase_angle" | 0x500 | none | 21/1 | 0 | 22 | "" | "")"}},
        {"polartocart",
          {R"(0 | "magnitude" | 0x1 | none | 21/1 | 0 | 22 | "" | "")",
           R"(1 | "angle" | 0x1 | none | 21/1 | 0 | 22 | "" | "")",
           R"(2 | "be_angle_in_degree" | 0x1 | integer | 0/0 | 0 | 5 | "0" | "")",
           R"(3 | "dst_plartocart_x" | 0x500 | none | 21/1 | 0 | 22 | "" | "")",
           R"(4 | "dst_plartocart_y" | 0x500 | none | 21/1 | 0 | 22 | "" | "")"}},
        {"pow",
          {R"(0 | "src" | 0x1 | none | 21/1 | 0 | 22 | "" | "")",
           R"(1 | "power" | 0x1 | double | 0/0 | 0 | 2 | "0" | "")",
           R"(2 | "dst_pow" | 0x500 | none | 21/1 | 0 | 22 | "" | "")"}},
        {"randu",
          {R"(0 | "src" | 0x603 | none | 21/1 | 0 | 22 | "" | "")",
           R"(1 | "low" | 0x1 | none | 21/1 | 0 | 22 | "" | "")",
           R"(2 | "high" | 0x1 | none | 21/1 | 0 | 22 | "" | "")",
           R"(0 | "src" | 0x603 | none | 21/1 | 0 | 22 | "" | "")"}},
        {"randn",
          {R"(0 | "src" | 0x603 | none | 21/1 | 0 | 22 | "" | "")",
           R"(1 | "mean" | 0x1 | none | 21/1 | 0 | 22 | "" | "")",
           R"(2 | "stddev" | 0x1 | none | 21/1 | 0 | 22 | "" | "")",
           R"(0 | "src" | 0x603 | none | 21/1 | 0 | 22 | "" | "")"}},
        {"randShuffle",
          {R"(0 | "src" | 0x603 | none | 21/1 | 0 | 22 | "" | "")",
           R"(1 | "iterfactor" | 0x1 | double | 0/0 | 0 | 2 | "1" | "")",
           R"(0 | "src" | 0x603 | none | 21/1 | 0 | 22 | "" | "")"}},
        {"reduce",
          {R"(0 | "src" | 0x1 | none | 21/1 | 0 | 22 | "" | "")",
           R"(1 | "dim" | 0x1 | integer | 0/0 | 0 | 2 | "0" | "")",
           R"(2 | "reducetype" | 0x1 | integer | 0/0 | 0 | 4 | "0" | "COMBO_OPTION_NAME_VALUES=REDUCE_SUM:0|)"
           R"(REDUCE_AVG:1|REDUCE_MAX:2|REDUCE_MIN:3")",
           R"(3 | "dst_reduce" | 0x500 | none | 21/1 | 0 | 22 | "" | "")"}},
        {"repeat",
          {R"(0 | "src" | 0x1 | none | 21/1 | 0 | 22 | "" | "")",
           R"(1 | "ny" | 0x1 | integer | 0/0 | 0 | 2 | "2" | "")",
           R"(2 | "nx" | 0x1 | integer | 0/0 | 0 | 2 | "2" | "")",
           R"(3 | "dst_repeat" | 0x500 | none | 21/1 | 0 | 22 | "" | "")"}},
        {"scaleadd",
          {R"(0 | "src1" | 0x1 | none | 21/1 | 0 | 22 | "" | "")",
           R"(1 | "alpha" | 0x1 | double | 0/0 | 0 | 2 | "1" | "")",
           R"(2 | "src2" | 0x1 | none | 21/1 | 0 | 22 | "" | "")",
           R"(3 | "dst_scaleadd" | 0x500 | none | 21/1 | 0 | 22 | "" | "")"}},
        {"setidentity",
          {R"(0 | "mtx" | 0x603 | none | 21/1 | 0 | 22 | "" | "")",
           R"(1 | "s" | 0x1 | double | 18/3 | 0 | 18 | "" | "")",
           R"(0 | "mtx" | 0x603 | none | 21/1 | 0 | 22 | "" | "")"}},
        {"solve",
          {R"(0 | "src1" | 0x1 | none | 21/1 | 0 | 22 | "" | "")",
           R"(1 | "src2" | 0x1 | none | 21/1 | 0 | 22 | "" | "")",
           R"(2 | "reducetype" | 0x1 | integer | 0/0 | 0 | 4 | "0" | "COMBO_OPTION_NAME_VALUES=DECOMP_LU:0|)"
           R"(DECOMP_SVD:1|DECOMP_EIG:2|DECOMP_CHOLESKY:3|DECOMP_QR:4|DECOMP_NORMAL:16")",
           R"(3 | "dst_solve" | 0x500 | none | 21/1 | 0 | 22 | "" | "")"}},
        {"solvecubic",
          {R"(0 | "coeffs" | 0x1 | none | 21/1 | 0 | 22 | "" | "")",
           R"(1 | "dst_solvecubic_roots" | 0x500 | none | 21/1 | 0 | 22 | "" | "")"}},
        {"solvepoly",
          {R"(0 | "coeffs" | 0x1 | none | 21/1 | 0 | 22 | "" | "")",
           R"(1 | "maxiters" | 0x1 | integer | 0/0 | 0 | 2 | "300" | "")",
           R"(2 | "dst_solvepoly_roots" | 0x500 | none | 21/1 | 0 | 22 | "" | "")"}},
        {"sort",
          {R"(0 | "src" | 0x1 | none | 21/1 | 0 | 22 | "" | "")",
           R"(1 | "row_column" | 0x1 | integer | 0/0 | 0 | 4 | "0" |)"
           R"( "COMBO_OPTION_NAME_VALUES=SORT_EVERY_ROW:0|SORT_EVERY_COLUMN:1")",
           R"(2 | "asc_desc" | 0x1 | integer | 0/0 | 0 | 4 | "0" |)"
           R"( "COMBO_OPTION_NAME_VALUES=CV_SORT_ASCENDING:0|CV_SORT_DESCENDING:16")",
           R"(3 | "dst_sort" | 0x500 | none | 21/1 | 0 | 22 | "" | "")"}},
        {"sortidx",
          {R"(0 | "src" | 0x1 | none | 21/1 | 0 | 22 | "" | "")",
           R"(1 | "row_column" | 0x1 | integer | 0/0 | 0 | 4 | "0" |)"
           R"( "COMBO_OPTION_NAME_VALUES=SORT_EVERY_ROW:0|SORT_EVERY_COLUMN:1")",
           R"(2 | "asc_desc" | 0x1 | integer | 0/0 | 0 | 4 | "0" |)"
           R"( "COMBO_OPTION_NAME_VALUES=CV_SORT_ASCENDING:0|CV_SORT_DESCENDING:16")",
           R"(3 | "dst_sortidx" | 0x500 | none | 21/1 | 0 | 22 | "" | "")"}},
        {"split",
          {R"(0 | "src" | 0x1 | none | 21/1 | 0 | 22 | "" | "")",
           R"(1 | "dst_split_channel_0" | 0x500 | none | 21/1 | 0 | 22 | "" | "")",
           R"(2 | "dst_split_channel_1" | 0x500 | none | 21/1 | 0 | 22 | "" | "")",
           R"(3 | "dst_split_channel_2" | 0x500 | none | 21/1 | 0 | 22 | "" | "")"}},
        {"sqrt",
          {R"(0 | "src" | 0x1 | none | 21/1 | 0 | 22 | "" | "")",
           R"(1 | "dst_sqrt" | 0x500 | none | 21/1 | 0 | 22 | "" | "")"}},
        {"subtract",
          {R"(0 | "src1" | 0x1 | none | 21/1 | 0 | 22 | "" | "")",
           R"(1 | "src2" | 0x1 | none | 21/1 | 0 | 22 | "" | "")",
           R"(2 | "mask" | 0x1001 | none | 21/1 | 0 | 22 | "" | "")",
           R"(3 | "dst_subtract" | 0x500 | none | 21/1 | 0 | 22 | "" | "")"}},
        {"sum",
          {R"(0 | "src" | 0x1 | none | 21/1 | 0 | 22 | "" | "")",
           R"(1 | "dst_sum" | 0x500 | double | 18/3 | 0 | 18 | "" | "")"}},
        {"trace",
          {R"(0 | "src" | 0x1 | none | 21/1 | 0 | 22 | "" | "")",
           R"(1 | "dst_trace" | 0x500 | double | 18/3 | 0 | 18 | "" | "")"}},
        {"transform",
          {R"(0 | "src" | 0x1 | none | 21/1 | 0 | 22 | "" | "")",
           R"(1 | "mtx" | 0x1 | none | 21/1 | 0 | 22 | "" | "")",
           R"(2 | "dst_transform" | 0x500 | none | 21/1 | 0 | 22 | "" | "")"}},
        {"transpose",
          {R"(0 | "src" | 0x1 | none | 21/1 | 0 | 22 | "" | "")",
           R"(1 | "dst_transpose" | 0x500 | none | 21/1 | 0 | 22 | "" | "")"}},

    };
    // The map must have one entry per name in the block from perspectivetransform on; a key cannot
    // repeat.
    ASSERT_EQ(expected.size(), static_cast<size_t>(FromPerspectiveTransform.size()));
    for (const auto& [name, rows] : expected) {
        SCOPED_TRACE(name.toStdString());
        const IFunctionCall& function = Function(name);
        // A name missing from the group fails at the Function lookup before this comparison.
        EXPECT_EQ(ListedRows(function), Joined(rows));
        // As in the other blocks, each parameter is a declared row, not an input.
        EXPECT_TRUE(function.GetInputConfigs().empty());
    }
}

// ------------------------------------------------------ declared options

TEST_F(MatrixOperationTest, OptionsAndFlagsOutsideTheirListsAreRefusedByName)
{
    const struct
    {
        // Registered function name.
        const char* function;
        // Declared parameter that gets the value outside its list.
        const char* parameter;
        // For a combo list it is a value not in the list; for a checkbox list it has a bit no
        // option holds. For example, gemm's 9 is 8 | 1: 1 is GEMM_1_T, but no option holds 8.
        int value;
        const char* rule;  // the start of the kit's text
    } cases[] = {
        {"compare", "compop", 6, "must be one of CMP_EQ (0), "},
        {"cvtcolor", "code", 12, "must be one of COLOR_BGR2RGB (4), "},
        {"invert", "flag", 2, "must be one of DECOMP_LU (0), DECOMP_SVD (1), DECOMP_CHOLESKY (3);"},
        {"norm1", "normtype", 32, "must be one of NORM_INF (1), "},
        {"norm2", "normtype", 3, "must be one of NORM_INF (1), "},
        {"normalize", "normtype", 5, "must be one of NORM_INF (1), NORM_L1 (2), NORM_L2 (4), NORM_MINMAX (32);"},
        {"solve", "reducetype", 5, "must be one of DECOMP_LU (0), "},
        {"sort", "row_column", 2, "must be one of SORT_EVERY_ROW (0), SORT_EVERY_COLUMN (1);"},
        {"sortidx", "asc_desc", 1, "must be one of CV_SORT_ASCENDING (0), CV_SORT_DESCENDING (16);"},
        {"calccovarmatrix", "flags", 32, "may combine only COVAR_NORMAL (1), "},
        {"dct", "flags", 2, "may combine only DCT_INVERSE (1), DCT_ROWS (4);"},
        {"dft", "flags", 8, "may combine only DFT_INVERSE (1), "},
        {"gemm", "flags", 9, "may combine only GEMM_1_T (1), GEMM_2_T (2), GEMM_3_T (4);"},
        {"mulspectrums", "flags", 1, "may combine only DFT_ROWS (4);"},
    };
    // Every parameter the Supply callback is asked for receives an item holding this 3x3 float
    // matrix, so only the bad option is left to cause a refusal.
    const cv::Mat grid = TestMatrix(3, 3, CV_32F);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.function);
        // New for each case, so no item outlives its run.
        CTestItems items;
        const SCatalogueRun run = Runner(c.function)
                                      .Supply([&](const CParameterConfig&) { return items.Matrix(grid); })
                                      .Int(c.parameter, c.value)
                                      .Run();
        // The message is "<function>: the parameter \"<name>\" " followed by the rule. A single
        // value list reads "must be one of"; a combinable flags list reads "may combine only".
        EXPECT_TRUE(Refused(run, QStringLiteral("%1: the parameter \"%2\" %3")
                                     .arg(QLatin1String(c.function), QLatin1String(c.parameter), QLatin1String(c.rule))));
        // The message ends by quoting the value that was refused, for example " it is 6." for
        // compare.
        EXPECT_TRUE(run.error.endsWith(QStringLiteral(" it is %1.").arg(c.value))) << run.error.toStdString();
    }
}
