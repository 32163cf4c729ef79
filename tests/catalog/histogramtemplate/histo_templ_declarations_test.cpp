// The group's list and the declarations that saved-parameter files and the
// forms depend on.

#include "catalog/CatalogueTestKit.h"
#include "catalog/histogramtemplate/ImageHistoAndTemplFunctions.h"

#include <QStringList>

#include <map>

using HistoTemplTest = TCatalogueTest<CImageHistoAndTemplFunctions>;

namespace {

// Every row once, by id: "name flags(hex) value-type kind/sub control [default]".
QStringList Rows(const IFunctionCall& function)
{
    QStringList rows;
    for (const CParameterConfig* config : DeclarationsById(function)) {
        if (!config) {
            rows << QStringLiteral("gap");
            continue;
        }
        rows << QStringLiteral("%1 %2 %3 %4/%5 %6 [%7]")
                    .arg(config->m_strName)
                    .arg(config->m_nFlags, 0, 16)
                    .arg(config->m_nValueType)
                    .arg(config->m_nDataKind)
                    .arg(config->m_nSubKind)
                    .arg(config->m_nControlCode)
                    .arg(config->m_strDefault);
    }
    return rows;
}

const CParameterConfig& Row(const IFunctionCall& function, const QString& name)
{
    for (const ParameterConfigPtr& config : function.GetDeclaredConfigs())
        if (config->m_strName == name)
            return *config;
    throw std::runtime_error("no row " + name.toStdString());
}

}  // namespace

TEST_F(HistoTemplTest, GroupListsItsFiveFunctionsInOrder)
{
    EXPECT_EQ(TheGroup().GetName(), QStringLiteral("Image histograms and templates functions"));
    const QStringList expected = {"calchist", "comparehist", "emd", "calcbackproject", "matchtemplate"};
    QStringList names;
    for (IFunctionCall* function : TheGroup().GetFunctions()) {
        EXPECT_EQ(function->GetIndex(), names.size());
        EXPECT_EQ(function->GetRefCount(), 1);
        EXPECT_EQ(function->m_nAsynchronous, 0);
        names << function->GetName();
    }
    EXPECT_EQ(names, expected);
    EXPECT_EQ(TheGroup().GetCurrentFunction(), TheGroup().GetFunctions().front());
}

TEST_F(HistoTemplTest, DeclarationTablesKeepTheirRowsAndIds)
{
    const struct
    {
        const char* function;
        QStringList rows;
    } tables[] = {
        {"calchist",
         {"src 9 0 21/1 22 []", "mask 1001 0 21/1 22 []", "dims 1 1 0/0 4 [1]", "size_mtx 1 0 21/1 22 []",
          "ranges_mtx 1 0 21/1 22 []", "be_uniform 1 1 0/0 5 [1]", "be_accumulate 1 1 0/0 5 [0]",
          "dst_hist 500 0 0/0 514 []"}},
        {"comparehist", {"H1 1 0 21/0 514 []", "H2 1 0 21/0 514 []", "method 1 1 0/0 4 [0]",
                         "comp_result 100 5 0/0 2 []"}},
        {"emd",
         {"signature1 1 0 21/1 22 []", "signature2 1 0 21/1 22 []", "disttype 1 1 0/0 4 [1]",
          "cost 1001 0 21/1 22 []", "lowerbound 1 2 0/0 2 [0]", "emd_result 100 2 0/0 2 []",
          "lowbound 100 2 0/0 2 []", "dst_emd_flow 500 0 21/1 22 []"}},
        {"calcbackproject",
         {"src 9 0 21/1 22 []", "hist 1 0 21/0 514 []", "ranges_mtx 1 0 21/1 22 []", "scale 1 5 0/0 2 [1]",
          "be_uniform 1 1 0/0 5 [1]", "dst_backproject 500 0 21/0 514 []"}},
        {"matchtemplate", {"image 809 0 21/2 21 []", "templ 808 0 21/2 21 []", "method 1 1 0/0 4 [0]",
                           "mask 1001 0 21/1 22 []", "dst_matchtemplate 500 0 21/1 22 []"}},
    };
    for (const auto& [name, rows] : tables) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Rows(Function(QString::fromLatin1(name))), rows);
    }
    // The inputs form shows the 0x8 rows, in order.
    QStringList inputs;
    for (const ParameterConfigPtr& config : Function("matchtemplate").GetInputConfigs())
        inputs << config->m_strName;
    EXPECT_EQ(inputs, QStringList({"image", "templ"}));
}

TEST_F(HistoTemplTest, OptionListsComposeTheirExactTexts)
{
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
        EXPECT_EQ(Row(Function(entry.function), entry.row).m_strOptions, QString::fromLatin1(entry.options));
    }
}

TEST_F(HistoTemplTest, DescriptionsKeepTheirQuotedTexts)
{
    const QString calcHist = Function("calchist").GetDescription();
    EXPECT_TRUE(calcHist.startsWith(
        "The function cv::calcHist calculates the histogram of one or more arrays(Customized Info:Just support 1 "
        "matrix.)."));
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
    for (const auto& [name, text] : starts)
        EXPECT_TRUE(Function(name).GetDescription().startsWith(QString::fromLatin1(text))) << name;
}
