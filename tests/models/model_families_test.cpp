// The registry as the application fills it, with this layer's model families:
// the nine families in their fixed order, the model families in their slots
// with the sub-types, menu commands and index files that users' menus and
// stores know.

#include "data/NewDataRegistry.h"
#include "models/ModelFamilies.h"
#include "support/TempProgramFolder.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <vector>

namespace {

// Every test gets the application's registration alone, built fresh in SetUp and released in
// TearDown.
class ModelFamiliesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ReleaseDataTypes();
        RegisterDataTypes(GetModelFamilyRegistrations());
    }
    void TearDown() override { ReleaseDataTypes(); }
};

TEST_F(ModelFamiliesTest, TheApplicationsRegistrationGivesTheNineFamiliesInOrder)
{
    const CNewDataTypeNode& root = GetNewDataTypeRoot();
    QStringList families;
    std::vector<int> kinds;
    for (int i = 0; i < root.GetChildCount(); ++i) {
        families << root.GetChild(i)->GetName();
        kinds.push_back(root.GetChild(i)->GetKind());
    }
    EXPECT_EQ(families, (QStringList{"cv::Point", "cv::Scalar", "cv::Size", "cv::Rect", "cv::Matrix", "Classifier",
                                     "ObjectDetector", "DetectorSample", "Array"}));
    // The order is that of registration, not of kind: Array, kind 48, comes last, after the model
    // families 64, 80 and 96.
    EXPECT_EQ(kinds, (std::vector<int>{17, 18, 19, 20, 21, 64, 80, 96, 48}));
}

TEST_F(ModelFamiliesTest, TheModelFamiliesKeepTheirSubTypesCommandsAndIndexFiles)
{
    TempProgramFolder folder;
    ASSERT_TRUE(folder.isValid());
    const QString stores = folder.path() + QLatin1Char('/');
    // Each row holds a family's position among the root's children, its index file, its sub-type
    // names in order, and the menu command of its first sub-type.
    const struct
    {
        int family;
        const char* indexFile;
        QStringList subTypes;
        int firstCommand;
    } rows[] = {
        {5, "classifier_data.dat",
         {"cv::ml::NormalBayesClassifier", "cv::ml::DTrees", "cv::ml::Boost", "cv::ml::RTrees", "cv::ml::EM",
          "cv::ml::KNearest", "cv::ml::ANN_MLP", "cv::ml::SVM"},
         32795},
        {6, "object_detector_data.dat", {"cv::CascadeClassifier", "cv::dpm::DPMDetector"}, 32803},
        {7, "detector_sample_data.dat", {"DetectorSampleData"}, 32805},
    };
    for (const auto& row : rows) {
        const CNewDataTypeNode* family = GetNewDataTypeRoot().GetChild(row.family);
        ASSERT_NE(family, nullptr);
        SCOPED_TRACE(family->GetName().toStdString());
        ASSERT_EQ(family->GetChildCount(), row.subTypes.size());
        for (int s = 0; s < family->GetChildCount(); ++s) {
            const CNewDataTypeNode* node = family->GetChild(s);
            EXPECT_EQ(node->GetName(), row.subTypes[s]);
            // Sub-kinds are numbered from 1 in sub-type order.
            EXPECT_EQ(node->GetSubKind(), s + 1);
            // Commands run on consecutively from the first one, so 32795 + 1 finds cv::ml::DTrees.
            EXPECT_EQ(GetNewDataTypeByCommand(row.firstCommand + s), node);
            ASSERT_NE(node->GetCreator(), nullptr);
            // Every sub-type's creator shares its family's helper.
            EXPECT_EQ(node->GetCreator()->GetNewDataHelper(), family->GetHelper());
        }
        // Loading a family that has no file yet makes its empty index file.
        ASSERT_NE(family->GetHelper(), nullptr);
        // Loading from a folder that has no index file succeeds and creates that file empty.
        EXPECT_EQ(family->GetHelper()->LoadDataFile(stores), 0);
        EXPECT_TRUE(QFileInfo(stores + QLatin1String(row.indexFile)).isFile()) << row.indexFile;
    }
    // Exactly three files result, one index per model family, so loading creates nothing else in
    // the folder.
    EXPECT_EQ(QDir(stores).entryList(QDir::Files).size(), 3);
}

} // namespace
