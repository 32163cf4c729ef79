// The group's list and the declarations that saved-parameter files and the
// forms depend on.

#include "catalog/CatalogueGolden.h"
#include "catalog/CatalogueTestKit.h"
#include "catalog/histogramtemplate/ImageHistoAndTemplFunctions.h"

#include <QStringList>

#include <map>

using HistoTemplTest = TCatalogueTest<CImageHistoAndTemplFunctions>;

namespace {

// Finds a declaration row by a linear scan of the declared configs and returns the first whose
// name matches exactly. A missing row throws a runtime_error that names it, so the test fails with
// a message instead of dereferencing nothing.
const CParameterConfig& Row(const IFunctionCall& function, const QString& name)
{
    for (const ParameterConfigPtr& config : function.GetDeclaredConfigs())
        if (config->m_strName == name)
            return *config;
    throw std::runtime_error("no row " + name.toStdString());
}

}  // namespace

// Checks the group's name, the five function names in order, and the state each function has right
// after registration.
TEST_F(HistoTemplTest, GroupListsItsFiveFunctionsInOrder)
{
    EXPECT_EQ(TheGroup().GetName(), QStringLiteral("Image histograms and templates functions"));
    const QStringList expected = {"calchist", "comparehist", "emd", "calcbackproject", "matchtemplate"};
    QStringList names;
    for (IFunctionCall* function : TheGroup().GetFunctions()) {
        // The index is compared before the name is appended, so the first function must report 0,
        // the second 1, and so on: its index is its position in the list.
        EXPECT_EQ(function->GetIndex(), names.size());
        EXPECT_EQ(function->GetRefCount(), 1);
        EXPECT_EQ(function->m_nAsynchronous, 0);
        names << function->GetName();
    }
    EXPECT_EQ(names, expected);
    // Once the group is loaded, its current function is the first one listed, calchist.
    EXPECT_EQ(TheGroup().GetCurrentFunction(), TheGroup().GetFunctions().front());
}

TEST_F(HistoTemplTest, DeclarationTablesKeepTheirRowsAndIds)
{
    // Each string is one whole declaration row in the format GoldenRows produces. A row is
    // compared as a single text, so a change to any field, flag or default breaks it. Long option
    // texts are split over two adjacent raw literals that the compiler joins, so "...DIM_3D:"
    // followed by "3\"" reads "...DIM_3D:3\"".
    const std::pair<const char*, QStringList> tables[] = {
        {"calchist",
         {
             R"(0 | "src" | 0x9 | none | 21/1 | 0 | 22 | "" | "")",
             R"(1 | "mask" | 0x1001 | none | 21/1 | 0 | 22 | "" | "")",
             R"(2 | "dims" | 0x1 | integer | 0/0 | 0 | 4 | "1" | "COMBO_OPTION_NAME_VALUES=DIM_1D:1|DIM_2D:2|DIM_3D:)"
             R"(3")",
             R"(3 | "size_mtx" | 0x1 | none | 21/1 | 0 | 22 | "" | "")",
             R"(4 | "ranges_mtx" | 0x1 | none | 21/1 | 0 | 22 | "" | "")",
             R"(5 | "be_uniform" | 0x1 | integer | 0/0 | 0 | 5 | "1" | "")",
             R"(6 | "be_accumulate" | 0x1 | integer | 0/0 | 0 | 5 | "0" | "")",
             R"(7 | "dst_hist" | 0x500 | none | 0/0 | 0 | 514 | "" | "")"}},
        {"comparehist",
         {
             R"(0 | "H1" | 0x1 | none | 21/0 | 0 | 514 | "" | "")",
             R"(1 | "H2" | 0x1 | none | 21/0 | 0 | 514 | "" | "")",
             R"(2 | "method" | 0x1 | integer | 0/0 | 0 | 4 | "0" | "COMBO_OPTION_NAME_VALUES=HISTCMP_CORREL:0|HISTCM)"
             R"(P_CHISQR:1|HISTCMP_INTERSECT:2|HISTCMP_BHATTACHARYYA:3|HISTCMP_CHISQR_ALT:4|HISTCMP_KL_DIV:5")",
             R"(3 | "comp_result" | 0x100 | double | 0/0 | 0 | 2 | "" | "")"}},
        {"emd",
         {
             R"(0 | "signature1" | 0x1 | none | 21/1 | 0 | 22 | "" | "")",
             R"(1 | "signature2" | 0x1 | none | 21/1 | 0 | 22 | "" | "")",
             R"(2 | "disttype" | 0x1 | integer | 0/0 | 0 | 4 | "1" | "COMBO_OPTION_NAME_VALUES=DIST_USER:-1|DIST_L1:)"
             R"(1|DIST_L2:2|DIST_C:3")",
             R"(3 | "cost" | 0x1001 | none | 21/1 | 0 | 22 | "" | "")",
             R"(4 | "lowerbound" | 0x1 | float | 0/0 | 0 | 2 | "0" | "")",
             R"(5 | "emd_result" | 0x100 | float | 0/0 | 0 | 2 | "" | "")",
             R"(6 | "lowbound" | 0x100 | float | 0/0 | 0 | 2 | "" | "")",
             R"(7 | "dst_emd_flow" | 0x500 | none | 21/1 | 0 | 22 | "" | "")"}},
        {"calcbackproject",
         {
             R"(0 | "src" | 0x9 | none | 21/1 | 0 | 22 | "" | "")",
             R"(1 | "hist" | 0x1 | none | 21/0 | 0 | 514 | "" | "")",
             R"(2 | "ranges_mtx" | 0x1 | none | 21/1 | 0 | 22 | "" | "")",
             R"(3 | "scale" | 0x1 | double | 0/0 | 0 | 2 | "1" | "")",
             R"(4 | "be_uniform" | 0x1 | integer | 0/0 | 0 | 5 | "1" | "")",
             R"(5 | "dst_backproject" | 0x500 | none | 21/0 | 0 | 514 | "" | "")"}},
        {"matchtemplate",
         {
             R"(0 | "image" | 0x809 | none | 21/2 | 0 | 21 | "" | "")",
             R"(1 | "templ" | 0x808 | none | 21/2 | 0 | 21 | "" | "")",
             R"(2 | "method" | 0x1 | integer | 0/0 | 0 | 4 | "0" | "COMBO_OPTION_NAME_VALUES=TM_SQDIFF:0|TM_SQDIFF_N)"
             R"(ORMED:1|TM_CCORR:2|TM_CCORR_NORMED:3|TM_CCOEFF:4|TM_CCOEFF_NORMED:5")",
             R"(3 | "mask" | 0x1001 | none | 21/1 | 0 | 22 | "" | "")",
             R"(4 | "dst_matchtemplate" | 0x500 | none | 21/1 | 0 | 22 | "" | "")"}},
    };
    for (const auto& [name, rows] : tables) {
        // The trace names the function, so a mismatch shows which table failed.
        SCOPED_TRACE(name);
        EXPECT_EQ(GoldenRows(Function(QString::fromLatin1(name))), rows);
    }
    // The inputs form shows the 0x8 rows, in order.
    QStringList inputs;
    // Of matchtemplate's five rows, only image and templ reach the inputs form, and they keep
    // their declaration order.
    for (const ParameterConfigPtr& config : Function("matchtemplate").GetInputConfigs())
        inputs << config->m_strName;
    EXPECT_EQ(inputs, QStringList({"image", "templ"}));
}

TEST_F(HistoTemplTest, OptionListsComposeTheirExactTexts)
{
    // Each case names a function, one of its rows and the exact option text. An empty text means
    // the row offers no option list.
    const struct
    {
        const char* function;
        const char* row;
        const char* options;
    } cases[] = {
        {"calchist", "dims", "COMBO_OPTION_NAME_VALUES=DIM_1D:1|DIM_2D:2|DIM_3D:3"},
        {"comparehist", "method",
         "COMBO_OPTION_NAME_VALUES=HISTCMP_CORREL:0|HISTCMP_CHISQR:1|HISTCMP_INTERSECT:2|HISTCMP_BHATTACHARYYA:3|"
         "HISTCMP_CHISQR_ALT:4|HISTCMP_KL_DIV:5"},
        {"emd", "disttype", "COMBO_OPTION_NAME_VALUES=DIST_USER:-1|DIST_L1:1|DIST_L2:2|DIST_C:3"},
        {"matchtemplate", "method",
         "COMBO_OPTION_NAME_VALUES=TM_SQDIFF:0|TM_SQDIFF_NORMED:1|TM_CCORR:2|TM_CCORR_NORMED:3|TM_CCOEFF:4|"
         "TM_CCOEFF_NORMED:5"},
        {"calchist", "be_uniform", ""},
        {"emd", "lowerbound", ""},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(std::string(entry.function) + "/" + entry.row);
        // The comparison is exact, with no prefix match. Row throws if the function lacks the
        // named row.
        EXPECT_EQ(Row(Function(entry.function), entry.row).m_strOptions, QString::fromLatin1(entry.options));
    }
}

TEST_F(HistoTemplTest, DescriptionsKeepTheirQuotedTexts)
{
    const QString calcHist = Function("calchist").GetDescription();
    // The texts are compared verbatim, character for character, so any rewording of a description
    // fails here.
    EXPECT_TRUE(calcHist.startsWith(
        "The function cv::calcHist calculates the histogram of one or more arrays(Customized Info:Just support 1 "
        "matrix.)."));
    // The calchist description also has to end with the 3D tip, which follows a newline.
    EXPECT_TRUE(calcHist.endsWith("\nTips: If selected 3D demensions and function excuted well, the result "
                                  "histograms is a matrix array standing form a 3D matrix."));
    const std::pair<const char*, const char*> starts[] = {
        {"comparehist",
         "The function cv::compareHist compares two dense or two sparse histograms using the specified method."},
        {"calcbackproject", "The function cv::calcBackProject calculates the back project of the histogram."},
        {"emd", "The function computes the earth mover distance and/or a lower boundary of the distance between "
                "the two weighted point configurations."},
        {"matchtemplate", "The function slides through image, compares the overlapped patches of size w*h against "
                          "templ using the specified method and stores the comparison results in result."},
    };
    // For the other four functions only the opening sentence is fixed. The streamed name labels a
    // failing case.
    for (const auto& [name, text] : starts)
        EXPECT_TRUE(Function(name).GetDescription().startsWith(QString::fromLatin1(text))) << name;
}
