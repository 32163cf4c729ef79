/*
 * Checks what the PCA, SVD and RNG groups declare, without running any of their functions.
 * TCatalogueTest loads the three groups, and Function finds a function by name in any of them. One
 * test checks group titles and function order. Another compares each function's declared
 * parameters against fixed lists, with GoldenRows rendering one text row per parameter. The
 * remaining tests check option texts, result lists and description texts.
 */
#include "catalog/CatalogueGolden.h"
#include "catalog/CatalogueTestKit.h"
#include "catalog/pca/PCAFunctions.h"
#include "catalog/rng/RNGFunctions.h"
#include "catalog/svd/SVDFunctions.h"

#include <QStringList>

namespace {

// The three groups, loaded in the program's order: PCA, SVD, then RNG.
using PcaSvdRngTest = TCatalogueTest<CRNGFunctions, CPCAFunctions, CSVDFunctions>;

// Gathers the m_strName of each config in list order; an empty list gives an empty QStringList.
QStringList Names(const ParameterConfigList& configs)
{
    QStringList names;
    for (const ParameterConfigPtr& config : configs)
        names << config->m_strName;
    return names;
}

// For each group, checks its title and function count, each function's name at its position, an
// index equal to that position and an empty input list.
TEST_F(PcaSvdRngTest, GroupsListTheirFunctionsInOrder)
{
    const struct
    {
        const IFunctionGroup* group;
        QString title;
        QStringList names;
    } groups[] = {
        {CPCAFunctions::GetInstance(), QStringLiteral("PCA functions"), {"project", "backproject"}},
        {CSVDFunctions::GetInstance(), QStringLiteral("SVD functions"), {"compute", "backsubst", "solvez"}},
        {CRNGFunctions::GetInstance(), QStringLiteral("RNG functions"), {"uniform", "gaussian", "fill"}},
    };
    for (const auto& [group, title, names] : groups) {
        EXPECT_EQ(group->GetName(), title);
        // ASSERT rather than EXPECT, so a wrong count ends the test before the loop indexes past
        // the end; the cast compares the size_t count with QStringList's int size.
        ASSERT_EQ(static_cast<int>(group->GetFunctions().size()), names.size()) << title.toStdString();
        for (int i = 0; i < names.size(); ++i) {
            // GetFunctions is read again for each index; the cast turns the int counter into the
            // vector's index type.
            const IFunctionCall* function = group->GetFunctions()[static_cast<size_t>(i)];
            EXPECT_EQ(function->GetName(), names[i]);
            EXPECT_EQ(function->GetIndex(), i);
            EXPECT_TRUE(function->GetInputConfigs().empty()) << "no declaration of these groups is an input";
        }
    }
}

// Each text row is one declared parameter as GoldenRows renders it, with its index first and its
// name in quotes. The whole list is compared, so both order and count matter.
TEST_F(PcaSvdRngTest, DeclarationTablesInRegistrationOrder)
{
    // Rows too long for one line are two raw literals side by side, which the compiler joins into
    // one string, so the break inside PCA_DATA_AS_COL is not part of the text. project and
    // backproject differ only in the retainedVariance default, 0.001 against 0.0001, matching the
    // library calls in the run tests.
    const std::pair<const char*, QStringList> tables[] = {
        {"project",
         {
             R"(0 | "PCA_data" | 0x1 | none | 21/1 | 0 | 22 | "" | "")",
             R"(1 | "PCA_mean" | 0x1 | none | 21/1 | 0 | 22 | "" | "")",
             R"(2 | "PCA_flags" | 0x1 | integer | 0/0 | 0 | 4 | "0" | "COMBO_OPTION_NAME_VALUES=PCA_DATA_AS_ROW:0|PC)"
             R"(A_DATA_AS_COL:1")",
             R"(3 | "PCA_retainedVariance" | 0x1 | double | 0/0 | 0 | 2 | "0.001" | "")",
             R"(4 | "seperator" | 0x1 | none | 0/0 | 0 | 15 | "0" | "")",
             R"(5 | "project_vec" | 0x1 | none | 21/1 | 0 | 22 | "" | "")",
             R"(6 | "dst_pca_project" | 0x500 | none | 21/1 | 0 | 22 | "" | "")"}},
        {"backproject",
         {
             R"(0 | "PCA_data" | 0x1 | none | 21/1 | 0 | 22 | "" | "")",
             R"(1 | "PCA_mean" | 0x1 | none | 21/1 | 0 | 22 | "" | "")",
             R"(2 | "PCA_flags" | 0x1 | integer | 0/0 | 0 | 4 | "0" | "COMBO_OPTION_NAME_VALUES=PCA_DATA_AS_ROW:0|PC)"
             R"(A_DATA_AS_COL:1")",
             R"(3 | "PCA_retainedVariance" | 0x1 | double | 0/0 | 0 | 2 | "0.0001" | "")",
             R"(4 | "seperator" | 0x1 | none | 0/0 | 0 | 15 | "0" | "")",
             R"(5 | "backproject_vec" | 0x1 | none | 21/1 | 0 | 22 | "" | "")",
             R"(6 | "dst_pca_backproject" | 0x500 | none | 21/1 | 0 | 22 | "" | "")"}},
        {"compute",
         {
             R"(0 | "src" | 0x1 | none | 21/1 | 0 | 22 | "" | "")",
             R"(1 | "flags" | 0x1 | integer | 0/0 | 0 | 4 | "0" | "COMBO_OPTION_NAME_VALUES=SVD_NULL:0|SVD_NO_UV:2|S)"
             R"(VD_FULL_UV:4")",
             R"(2 | "SVD_MODIFY_A" | 0x1 | integer | 0/0 | 0 | 5 | "0" | "")",
             R"(3 | "dst_svd_w" | 0x500 | none | 21/1 | 0 | 22 | "" | "")",
             R"(4 | "dst_svd_u" | 0x500 | none | 21/1 | 0 | 22 | "" | "")",
             R"(5 | "dst_svd_vt" | 0x500 | none | 21/1 | 0 | 22 | "" | "")"}},
        {"backsubst",
         {
             R"(0 | "w" | 0x1 | none | 21/1 | 0 | 22 | "" | "")",
             R"(1 | "u" | 0x1 | none | 21/1 | 0 | 22 | "" | "")",
             R"(2 | "vt" | 0x1 | none | 21/1 | 0 | 22 | "" | "")",
             R"(3 | "rhs" | 0x1 | none | 21/1 | 0 | 22 | "" | "")",
             R"(4 | "dst_backsubst" | 0x500 | none | 21/1 | 0 | 22 | "" | "")"}},
        {"solvez",
         {
             R"(0 | "src" | 0x1 | none | 21/1 | 0 | 22 | "" | "")",
             R"(1 | "dst_solvez" | 0x500 | none | 21/1 | 0 | 22 | "" | "")"}},
        {"uniform",
         {
             R"(0 | "a" | 0x1 | double | 0/0 | 0 | 2 | "0" | "")",
             R"(1 | "b" | 0x1 | double | 0/0 | 0 | 2 | "1" | "")",
             R"(2 | "int_rng" | 0x100 | integer | 0/0 | 0 | 2 | "" | "")",
             R"(3 | "float_rng" | 0x100 | float | 0/0 | 0 | 2 | "" | "")",
             R"(4 | "double_rng" | 0x100 | double | 0/0 | 0 | 2 | "" | "")"}},
        {"gaussian",
         {
             R"(0 | "sigma" | 0x1 | double | 0/0 | 0 | 2 | "" | "")",
             R"(1 | "gaussian" | 0x100 | double | 0/0 | 0 | 2 | "" | "")"}},
        {"fill",
         {
             R"(0 | "mat" | 0x603 | none | 21/1 | 0 | 22 | "" | "")",
             R"(1 | "distType" | 0x1 | integer | 0/0 | 0 | 4 | "0" | "COMBO_OPTION_NAME_VALUES=RNG_UNIFORM:0|RNG_NOR)"
             R"(MAL:1")",
             R"(2 | "a" | 0x1 | none | 21/1 | 0 | 22 | "" | "")",
             R"(3 | "b" | 0x1 | none | 21/1 | 0 | 22 | "" | "")",
             R"(4 | "be_saturaterange" | 0x1 | integer | 0/0 | 0 | 5 | "0" | "")"}},
    };
    // Each function's rows are compared in full, and the function name is streamed on failure.
    for (const auto& [name, rows] : tables)
        EXPECT_EQ(GoldenRows(Function(QString::fromLatin1(name))), rows) << name;
}

TEST_F(PcaSvdRngTest, OptionTextsAreTheLiteralTexts)
{
    // options takes the declared config at a row index with at(), which throws on an index past
    // the end instead of reading out of bounds.
    auto options = [](const QString& function, int row) {
        return Function(function).GetDeclaredConfigs().at(static_cast<size_t>(row))->m_strOptions;
    };
    // Both PCA functions declare the same flag list, so one expected text serves both.
    const QString pcaFlags = QStringLiteral("COMBO_OPTION_NAME_VALUES=PCA_DATA_AS_ROW:0|PCA_DATA_AS_COL:1");
    EXPECT_EQ(options("project", 2), pcaFlags);
    EXPECT_EQ(options("backproject", 2), pcaFlags);
    EXPECT_EQ(options("compute", 1), QStringLiteral("COMBO_OPTION_NAME_VALUES=SVD_NULL:0|SVD_NO_UV:2|SVD_FULL_UV:4"));
    EXPECT_EQ(options("fill", 1), QStringLiteral("COMBO_OPTION_NAME_VALUES=RNG_UNIFORM:0|RNG_NORMAL:1"));
    EXPECT_EQ(options("compute", 2), QString()) << "the check box carries no options";
}

TEST_F(PcaSvdRngTest, ResultListsEndWithTheInOutMatrix)
{
    // fill's only result is mat, the matrix it both takes and fills; uniform and compute list
    // their three outputs in declaration order.
    EXPECT_EQ(Names(Function("fill").GetResultConfigs()), QStringList{"mat"});
    EXPECT_EQ(Names(Function("uniform").GetResultConfigs()), (QStringList{"int_rng", "float_rng", "double_rng"}));
    EXPECT_EQ(Names(Function("compute").GetResultConfigs()), (QStringList{"dst_svd_w", "dst_svd_u", "dst_svd_vt"}));
}

// Descriptions are compared in full where the whole text is fixed here; for three functions only a
// beginning or an end is checked.
TEST_F(PcaSvdRngTest, DescriptionTexts)
{
    EXPECT_EQ(Function("project").GetDescription(),
              QStringLiteral("The methods project one or more vectors to the principal component subspace, where "
                             "each vector projection is represented by coefficients in the principal component "
                             "basis."));
    EXPECT_EQ(Function("backsubst").GetDescription(), QStringLiteral("Perform back substitution for SVD."));
    EXPECT_EQ(Function("fill").GetDescription(), QStringLiteral("Fills arrays with random numbers."));
    EXPECT_EQ(Function("solvez").GetDescription(),
              QStringLiteral("The method finds a unit-length solution x of a singular linear system A*x = 0. "
                             "Depending on the rank of A, there can be no solutions, a single solution or an "
                             "infinite number of solutions."));
    EXPECT_EQ(Function("uniform").GetDescription(),
              QStringLiteral("The methods transform the state using the MWC algorithm and return the next "
                             "uniformly-distributed random number of the specified type, deduced from the input "
                             "parameter type, from the range[a, b).\nCustomized Info:Call uniform 3 times for each "
                             "value type,int float double."));
    // Texts that begin with the library's words and go on in our own: their beginnings.
    EXPECT_TRUE(Function("backproject").GetDescription().startsWith("The methods are inverse operations to "
                                                                    "PCA::project. \n"));
    EXPECT_TRUE(Function("gaussian").GetDescription().startsWith("The method transforms the state using the MWC "
                                                                 "algorithm and returns the\t"));
    // compute is checked at both ends; its middle is not compared.
    const QString compute = Function("compute").GetDescription();
    EXPECT_TRUE(compute.startsWith("The operator performs the singular value decomposition of the supplied matrix."));
    EXPECT_TRUE(compute.endsWith(
        "\nCustomized Info:The flags is splitted into 2 parts, as documented, 'The flags can be any one of "
        "cv::SVD::MODIFY_A, cv::SVD::NO_UV, or cv::SVD::FULL_UV.The latter two are mutually exclusive, but either "
        "can be combined with the first.'"));
}

}  // namespace
