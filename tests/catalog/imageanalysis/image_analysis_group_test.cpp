// The group's list and the declarations that saved-parameter files and the
// forms depend on.

#include "catalog/CatalogueTestKit.h"
#include "catalog/imageanalysis/ImageAnalysisFunctions.h"
#include "catalog/matrixoperation/MatrixOperationFunctions.h"

#include <QStringList>

// After the matrix operations, which own the transforms the group lists again.
using ImageAnalysisTest = TCatalogueTest<CImageAnalysisFunctions, CMatrixOperationFunctions>;

namespace {

// Every declaration once, by id: "name flags(hex) valuetype kind/sub control default".
QString DeclarationRows(const IFunctionCall& function)
{
    QStringList rows;
    for (const CParameterConfig* config : DeclarationsById(function)) {
        if (!config) {
            rows << QStringLiteral("gap");
            continue;
        }
        rows << QStringLiteral("%1 %2 %3 %4/%5 %6 %7")
                    .arg(config->m_strName)
                    .arg(config->m_nFlags, 0, 16)
                    .arg(config->m_nValueType)
                    .arg(config->m_nDataKind)
                    .arg(config->m_nSubKind)
                    .arg(config->m_nControlCode)
                    .arg(config->m_strDefault);
    }
    return rows.join(QStringLiteral("; "));
}

QStringList Names(const ParameterConfigList& configs)
{
    QStringList names;
    for (const ParameterConfigPtr& config : configs)
        names << config->m_strName;
    return names;
}

const CParameterConfig& Declared(const IFunctionCall& function, const QString& name)
{
    for (const ParameterConfigPtr& config : function.GetDeclaredConfigs())
        if (config->m_strName == name)
            return *config;
    throw std::runtime_error("no declaration " + name.toStdString());
}

}  // namespace

TEST_F(ImageAnalysisTest, GroupListsTheSharedTransformsFirstThenItsOwnTen)
{
    const QStringList expected = {
        "dft",         "mulspectrums",      "dct",       "integral",  "canny",   "houghlines",   "houghlinesp",
        "houghcircles", "distancetransform", "floodfill", "watershed", "grabcut", "pyrmeanshift"};
    QStringList names;
    for (IFunctionCall* function : TheGroup().GetFunctions())
        names << function->GetName();
    ASSERT_EQ(names, expected);
    EXPECT_EQ(TheGroup().GetCurrentFunction(), TheGroup().GetFunctions().front());

    const auto& functions = TheGroup().GetFunctions();
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(names[i].toStdString());
        EXPECT_EQ(functions[i], GetSharedFunction(names[i]));  // the very object of the matrix operations
        EXPECT_EQ(functions[i]->GetRefCount(), 2);
    }
    for (int i = 3; i < 13; ++i) {
        SCOPED_TRACE(names[i].toStdString());
        EXPECT_EQ(functions[i]->GetIndex(), i - 3);
        EXPECT_EQ(functions[i]->GetRefCount(), 1);
    }
}

TEST_F(ImageAnalysisTest, DeclarationTablesKeepTheirRowsAndIds)
{
    const std::pair<const char*, const char*> tables[] = {
        {"integral", "src 809 0 21/2 21 ; dst_integral_sum 500 0 21/1 22 ; dst_integral_sqsum 500 0 21/1 22 ; "
                     "dst_integral_tilted 500 0 21/1 22 "},
        {"canny", "image 809 0 21/2 21 ; threshold1 1 5 0/0 2 0; threshold2 1 5 0/0 2 1; apertureSize 1 1 0/0 2 3; "
                  "L2gradient 1 1 0/0 5 0; dst_canny_edges 500 0 21/0 21 "},
        {"houghlines", "image 809 0 21/2 21 ; rho 1 5 0/0 2 1; theta 1 5 0/0 2 1; threshold 1 1 0/0 2 1; "
                       "srn 1 5 0/0 2 0; stn 1 5 0/0 2 0; min_theta 1 5 0/0 2 0; max_theta 1 5 0/0 2 3.141593; "
                       "dst_houghlines 500 0 21/1 22 "},
        {"houghlinesp", "image 809 0 21/2 21 ; rho 1 5 0/0 2 1; theta 1 5 0/0 2 1; threshold 1 1 0/0 2 1; "
                        "minLineLength 1 5 0/0 2 0; maxLineGap 1 5 0/0 2 0; dst_houghlinesp 500 0 21/1 22 "},
        {"houghcircles", "image 809 0 21/2 21 ; method 1 1 0/0 4 3; dp 1 5 0/0 2 2; minDist 1 5 0/0 2 100; "
                         "param1 1 5 0/0 2 100; param2 1 5 0/0 2 100; minRadius 1 1 0/0 2 0; "
                         "maxRadius 1 1 0/0 2 0; dst_houghcircles 500 0 21/1 22 "},
        {"distancetransform", "src 809 0 21/2 21 ; distancetype 1 1 0/0 4 1; masksize 1 1 0/0 4 3; "
                              "labeltype 1 1 0/0 4 0; dst_distancetransform 500 0 21/1 22 ; "
                              "dst_distancetransform_labels 500 0 21/1 22 "},
        {"floodfill", "image e0b 0 21/2 21 ; mask 1001 0 21/1 22 ; seedpoint 1 0 17/1 17 ; newval 1 0 18/3 18 ; "
                      "lodiff 1 0 18/3 18 ; updiff 1 0 18/3 18 ; neighbor 1 1 0/0 2 4; maskvalue 1 1 0/0 2 0; "
                      "floodflag 1 1 0/0 6 0; mask 402 0 21/1 22 ; rect 402 0 20/1 20 "},
        {"watershed", "image 809 0 21/2 21 ; markers 403 0 21/1 22 "},
        {"grabcut", "image 809 0 21/2 21 ; mask 1403 0 21/1 22 ; rect 1 0 20/1 20 ; bgdmodel 1403 0 21/1 22 ; "
                    "fgdmodel 1403 0 21/1 22 ; itercount 1 1 0/0 2 10; mode 1 1 0/0 4 0"},
        {"pyrmeanshift", "src 809 0 21/2 21 ; sp 1 5 0/0 2 20; sr 1 5 0/0 2 40; maxlevel 1 1 0/0 2 2; "
                         "termcri_type 1 1 0/0 4 3; termcri_max 1 1 0/0 2 20; termcri_epsi 1 5 0/0 2 0.03; "
                         "dst_pyrmeanshift d00 0 21/2 21 "},
    };
    for (const auto& [name, rows] : tables) {
        SCOPED_TRACE(name);
        EXPECT_EQ(DeclarationRows(Function(QString::fromLatin1(name))), QString::fromLatin1(rows));
    }
}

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
        EXPECT_EQ(Names(function.GetInputConfigs()), c.inputs);
        EXPECT_EQ(Names(function.GetResultConfigs()), c.results);
    }
}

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
        SCOPED_TRACE(std::string(c.function) + "." + c.declaration);
        const IFunctionCall& function = Function(QString::fromLatin1(c.function));
        EXPECT_EQ(Declared(function, QString::fromLatin1(c.declaration)).m_strOptions, QString::fromLatin1(c.options));
    }
}

TEST_F(ImageAnalysisTest, DescriptionsCarryTheirNotes)
{
    const QString gray = QStringLiteral(
        "Customized Info: The image should be gray-image, and it'll be converted to be innerly if it's not.");
    for (const char* name : {"houghlines", "houghlinesp", "houghcircles", "distancetransform"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(Function(QString::fromLatin1(name)).GetDescription().endsWith(QLatin1Char('\n') + gray));
    }
    EXPECT_TRUE(Function("floodfill").GetDescription().endsWith(
        QStringLiteral("\nTips: Operation mask that should be a single-channel 8-bit image, 2 pixels wider and 2 "
                       "pixels taller than image. ")));
    EXPECT_TRUE(
        Function("integral").GetDescription().startsWith(QStringLiteral("Calculates the integral of an image.")));
}
