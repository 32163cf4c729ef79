/*
 * Checks that loading the function groups from a temporary program folder registers 23 groups in a
 * fixed order. Each group must be the instance its class's GetInstance returns, be named with the
 * title loaded for its title id, and have a folder of that name under functions/. The fixture
 * clears FunctionGroupRegistry after each test so that registrations do not carry into the next
 * one.
 */
#include "app/StartUp.h"
#include "calls/FunctionGroupTitles.h"
#include "catalog/CatalogueGroups.h"
#include "support/TempProgramFolder.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <set>

namespace {

class StartUp : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        // The trailing slash lets a group title be appended directly to form that group's folder
        // path.
        m_functionsRoot = m_root.path() + QStringLiteral("/functions/");
    }
    void TearDown() override { FunctionGroupRegistry.clear(); }

    TempProgramFolder m_root;
    QString m_functionsRoot;
};

TEST_F(StartUp, TheTwentyThreeGroupsAreCreatedInOrderWithTheirTitles)
{
    struct Row
    {
        IFunctionGroup* (*getter)();
        int titleId;
        const char* title;
    };
// Each row wraps GetInstance in a lambda, so the instance is fetched only in the loop after
// loading, next to the title id and the expected title.
#define ROW(Class, id, title) {[]() -> IFunctionGroup* { return Class::GetInstance(); }, id, title}
    const Row rows[] = {
        ROW(CMatrixMakeFunctions, 145, "Ceate matrix functions"),
        ROW(CMatrixOperationFunctions, 113, "Matrix operation functions"),
        ROW(CImageDrawingFunctions, 112, "Image drawing functions"),
        ROW(CPCAFunctions, 114, "PCA functions"),
        ROW(CSVDFunctions, 115, "SVD functions"),
        ROW(CRNGFunctions, 116, "RNG functions"),
        ROW(CFilterConvolutionFunctions, 117, "Filter and Convolution functions"),
        ROW(CImageTransformFunctions, 118, "Image transform functions"),
        ROW(CImageAnalysisFunctions, 119, "Image analysis functions"),
        ROW(CImageHistoAndTemplFunctions, 120, "Image histograms and templates functions"),
        ROW(CImageContourFunctions, 121, "Image contour functions"),
        ROW(CImageBackgroundSubtractionFunctions, 126, "Image background subtraction functions"),
        ROW(CImageKeypointsFunctions, 129, "Image keypoints functions"),
        ROW(CImageTrackingFunctions, 132, "Image tracing functions"),
        ROW(CImageCameraModelsFunctions, 133, "Camera models functions"),
        ROW(CImageProjectionAndStereoFunctions, 135, "Image projects and 3D vision functions"),
        ROW(CBasicMachineLearningFunctions, 136, "Basic machine learning functions"),
        ROW(CStatModelMachineLearningFunctions, 138, "Statistical model machine learning functions"),
        ROW(CObjectDetectionFunctions, 140, "Object detection functions"),
        ROW(CDetectorSampleFunctions, 141, "Object detection functions"),
        ROW(CHelperFunctions, 134, "Help functions"),
        ROW(CToolFunctions, 146, "Tool functions"),
        ROW(CAppsFunctions, 147, "Apps"),
    };
#undef ROW

    // The rows are indexed by registration order, so both the returned count and the registry size
    // must be exactly 23 before indexing.
    ASSERT_EQ(LoadFunctionGroups(m_functionsRoot), 23);
    ASSERT_EQ(FunctionGroupRegistry.size(), 23u);
    std::set<IFunctionGroup*> distinct;
    for (size_t i = 0; i < 23; ++i) {
        SCOPED_TRACE(rows[i].title);
        const QString title = QString::fromUtf8(rows[i].title);
        EXPECT_EQ(FunctionGroupRegistry[i], rows[i].getter());  // the singleton
        EXPECT_EQ(FunctionGroupRegistry[i]->GetName(), title);
        EXPECT_EQ(LoadGroupTitle(rows[i].titleId), title);
        EXPECT_TRUE(QFileInfo(m_functionsRoot + title).isDir());
        distinct.insert(FunctionGroupRegistry[i]);
    }
    // 23 distinct pointers in the set show that no two registry slots hold the same instance.
    EXPECT_EQ(distinct.size(), 23u);
    // Groups 19 and 20 share one folder.
    EXPECT_EQ(QDir(m_functionsRoot).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 22);
    // An unknown title id yields an empty title rather than failing.
    EXPECT_TRUE(LoadGroupTitle(999).isEmpty());
}

} // namespace
