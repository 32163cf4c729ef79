/*
 * Checks the registry of new-data types that the fixture fills before each test. The registry is a
 * nameless root holding nine family nodes: each family owns a helper, and each of its sub-type
 * nodes owns a creator. Sub-types can also be reached by a flat index, a command id, or a kind and
 * sub-kind pair, and the first test checks that every lookup agrees with a walk of the tree. Later
 * tests cover registering twice, releasing and rebuilding the registry, model families supplied by
 * the caller, the name tables for kinds and matrix depths, and which names a new data item may
 * take.
 */
#include "DataRegistryFixture.h"

#include "data/PointData.h"

#include <string>
#include <utility>
#include <vector>

namespace {

using RegistryTest = DataRegistryFixture;

// One expected family: its name and kind, then the name and sub-kind of each sub-type in registry
// order.
struct FamilyRow {
    const char* name;
    int kind;
    std::vector<std::pair<const char*, int>> subTypes;
};

TEST_F(RegistryTest, FamiliesSubTypesAndCommandIdsInTheFixedOrder)
{
    // Rows follow registry order, which is not sorted by kind: the array family, kind 48, comes
    // last, after the model families 64, 80 and 96.
    const std::vector<FamilyRow> expected = {
        {"cv::Point", 17, {{"cv::Point2i", 1}, {"cv::Point2f", 2}, {"cv::Point2d", 3}, {"cv::Point3i", 4},
                           {"cv::Point3f", 5}, {"cv::Point3d", 6}}},
        {"cv::Scalar", 18, {{"cv::Scalar4i", 1}, {"cv::Scalar4f", 2}, {"cv::Scalar4d", 3}}},
        {"cv::Size", 19, {{"cv::Size2i", 1}, {"cv::Size2f", 2}, {"cv::Size2d", 3}}},
        {"cv::Rect", 20, {{"cv::Rect2i", 1}, {"cv::Rect2f", 2}, {"cv::Rect2d", 3}, {"cv::RotatedRect", 4}}},
        {"cv::Matrix", 21, {{"cv::Matrix", 1}}},
        {"Classifier", 64, {{"cv::ml::NormalBayesClassifier", 1}, {"cv::ml::DTrees", 2}, {"cv::ml::Boost", 3},
                            {"cv::ml::RTrees", 4}, {"cv::ml::EM", 5}, {"cv::ml::KNearest", 6},
                            {"cv::ml::ANN_MLP", 7}, {"cv::ml::SVM", 8}}},
        {"ObjectDetector", 80, {{"cv::CascadeClassifier", 1}, {"cv::dpm::DPMDetector", 2}}},
        {"DetectorSample", 96, {{"DetectorSampleData", 1}}},
        {"Array", 48, {{"Array", 0}}},
    };
    const CNewDataTypeNode& root = GetNewDataTypeRoot();
    EXPECT_TRUE(root.GetName().isEmpty());
    ASSERT_EQ(root.GetChildCount(), static_cast<int>(expected.size()));
    // Counts sub-types across all families and serves as the flat index, so the first scalar
    // sub-type has flat 6 and command id 4096 + 6.
    int flat = 0;
    for (int f = 0; f < root.GetChildCount(); ++f) {
        const CNewDataTypeNode* family = root.GetChild(f);
        SCOPED_TRACE(expected[f].name);
        EXPECT_EQ(family->GetName(), QString::fromLatin1(expected[f].name));
        EXPECT_EQ(family->GetKind(), expected[f].kind);
        // Family nodes carry a kind and a helper only. Sub-type nodes carry a sub-kind, a command
        // id and a creator, and report kind 0, so each lookup below must start from the right
        // level.
        EXPECT_EQ(family->GetSubKind(), 0);
        EXPECT_EQ(family->GetCommandId(), 0);
        EXPECT_NE(family->GetHelper(), nullptr);
        EXPECT_EQ(family->GetCreator(), nullptr);
        ASSERT_EQ(family->GetChildCount(), static_cast<int>(expected[f].subTypes.size()));
        for (int s = 0; s < family->GetChildCount(); ++s, ++flat) {
            const CNewDataTypeNode* node = family->GetChild(s);
            EXPECT_EQ(node->GetName(), QString::fromLatin1(expected[f].subTypes[s].first));
            EXPECT_EQ(node->GetSubKind(), expected[f].subTypes[s].second);
            EXPECT_EQ(node->GetKind(), 0);
            EXPECT_EQ(node->GetCommandId(), 4096 + flat);
            EXPECT_EQ(node->GetHelper(), nullptr);
            ASSERT_NE(node->GetCreator(), nullptr);
            // A creator points back to its family's helper, and its position within that helper
            // equals its child index s.
            EXPECT_EQ(node->GetCreator()->GetNewDataHelper(), family->GetHelper());
            EXPECT_EQ(GetNewDataTypeByIndex(flat), node);
            EXPECT_EQ(GetNewDataCreatorByIndex(family->GetHelper(), s), node->GetCreator());
            EXPECT_EQ(GetNewDataCreatorIndex(family->GetHelper(), node->GetCreator()), s);
            // The kind is taken from the family, since the sub-type node itself reports kind 0.
            EXPECT_EQ(FindNewDataType(family->GetKind(), node->GetSubKind()), node);
        }
    }
    // 6 + 3 + 3 + 4 + 1 + 8 + 2 + 1 + 1 = 29 sub-types, so flat index 29 is already past the end.
    EXPECT_EQ(flat, 29);
    EXPECT_EQ(GetNewDataTypeByIndex(29), nullptr);
    EXPECT_EQ(GetNewDataTypeByIndex(-1), nullptr);
}

TEST_F(RegistryTest, MenuCommandsReachTheFirst28SubTypesOnly)
{
    // Command 32778 maps to flat index 0, so a command is 32778 plus the flat index: cv::Rect2i at
    // flat 12 gives 32790, and DetectorSampleData at flat 27 gives 32805.
    ASSERT_NE(GetNewDataTypeByCommand(32790), nullptr);
    EXPECT_EQ(GetNewDataTypeByCommand(32790)->GetName(), "cv::Rect2i");
    ASSERT_NE(GetNewDataTypeByCommand(32805), nullptr);
    EXPECT_EQ(GetNewDataTypeByCommand(32805)->GetName(), "DetectorSampleData");
    EXPECT_EQ(GetNewDataTypeByCommand(32778)->GetName(), "cv::Point2i");
    EXPECT_EQ(GetNewDataTypeByCommand(32777), nullptr);
    // 32806 would be flat 28, the Array sub-type, which has no menu command; 32777 lies before the
    // first command.
    EXPECT_EQ(GetNewDataTypeByCommand(32806), nullptr);
    // Sweeps a wide band around the range to make sure no command anywhere reaches the Array
    // sub-type.
    for (int command = 32700; command < 32900; ++command) {
        if (CNewDataTypeNode* node = GetNewDataTypeByCommand(command)) {
            EXPECT_NE(node->GetName(), "Array") << command;
        }
    }
}

TEST_F(RegistryTest, LookupsThatFindNothing)
{
    EXPECT_EQ(FindNewDataType(21, 2), nullptr);  // images have no creator
    // Sub-kind 0 names a family node, which FindNewDataType does not return. The Array sub-type is
    // the exception, because its own sub-kind is 0.
    EXPECT_EQ(FindNewDataType(17, 0), nullptr);
    // Kind 32 has a name in the name table but no family in the registry.
    EXPECT_EQ(FindNewDataType(32, 0), nullptr);
    ASSERT_NE(FindNewDataType(48, 0), nullptr);

    INewDataHelper* points = Helper(17);
    // The point family has six creators, indices 0 to 5, so 6 is one past the end.
    EXPECT_EQ(GetNewDataCreatorByIndex(points, 6), nullptr);
    EXPECT_EQ(GetNewDataCreatorByIndex(points, -1), nullptr);
    EXPECT_EQ(GetNewDataCreatorByIndex(nullptr, 0), nullptr);
    EXPECT_EQ(GetNewDataCreatorIndex(points, Creator(18, 1)), -1);  // a creator of another family
    EXPECT_EQ(GetNewDataCreatorIndex(points, nullptr), -1);
}

TEST_F(RegistryTest, RegisteringTwiceKeepsOneRegistry)
{
    INewDataHelper* points = Helper(17);
    // The fixture has already registered, so these calls find the registry filled and add no
    // families, no sub-types and no new helper.
    RegisterDataTypes();
    RegisterPointDataType();
    EXPECT_EQ(GetNewDataTypeRoot().GetChildCount(), 9);
    EXPECT_EQ(GetNewDataTypeByIndex(0)->GetCommandId(), 4096);
    EXPECT_EQ(GetNewDataTypeRoot().GetChild(0)->GetChildCount(), 6);
    EXPECT_EQ(Helper(17), points);
}

// The three model families are registered by whoever fills the registry, each
// in its slot between the matrices and the arrays; a null entry keeps the
// placeholder.
TEST_F(RegistryTest, TheCallerRegistersTheModelFamiliesInTheirSlots)
{
    // Which registration ran, and how many families stood before it then.
    static std::vector<std::pair<std::string, int>> calls;
    // The vector is static so the capture-less lambdas below can reach it. It is cleared because a
    // static survives repeated runs of the test.
    calls.clear();
    // Empties the registry the fixture filled, so RegisterDataTypes takes its full path and calls
    // the model registrations.
    ReleaseDataTypes();
    SModelFamilyRegistrations models;
    models.classifier = [] {
        calls.emplace_back("classifier", GetNewDataTypeRoot().GetChildCount());
        return RegisterWaitingClassifierDataType();
    };
    models.objectDetector = nullptr;
    models.detectorSample = [] {
        calls.emplace_back("sample", GetNewDataTypeRoot().GetChildCount());
        return RegisterWaitingDetectorSampleDataType();
    };
    RegisterDataTypes(models);
    // The classifier runs after the five geometry families. The sample sees seven, because the
    // null detector entry had already left its placeholder at index 6.
    EXPECT_EQ(calls, (std::vector<std::pair<std::string, int>>{{"classifier", 5}, {"sample", 7}}));
    std::vector<int> kinds;
    for (int i = 0; i < GetNewDataTypeRoot().GetChildCount(); ++i)
        kinds.push_back(GetNewDataTypeRoot().GetChild(i)->GetKind());
    EXPECT_EQ(kinds, (std::vector<int>{17, 18, 19, 20, 21, 64, 80, 96, 48}));
    // 32804 is flat 26, the second detector sub-type, so the placeholder carries the detector's
    // sub-types and command ids.
    EXPECT_EQ(GetNewDataTypeByCommand(32804)->GetName(), "cv::dpm::DPMDetector");

    // Filled already: nobody registers again.
    RegisterDataTypes(models);
    EXPECT_EQ(calls.size(), 2u);
}

TEST_F(RegistryTest, ReleaseDeletesTheHelpersAndANewRegistryStartsAfresh)
{
    CNewDataPointHelper* helper = CNewDataPointHelper::GetInstance();
    ASSERT_EQ(Helper(17), helper);
    QString name;
    helper->GetDefaultNewDataName(name);
    // One default name moved the counter from 0 to 1; the rebuilt helper starting at 0 shows it is
    // a new object.
    EXPECT_EQ(helper->GetNameCounter(), 1);

    ReleaseDataTypes();
    EXPECT_EQ(GetNewDataTypeRoot().GetChildCount(), 0);
    // Releasing the registry also destroys the point helper singleton, so PeekInstance, which does
    // not create one, finds none.
    EXPECT_EQ(CNewDataPointHelper::PeekInstance(), nullptr);
    EXPECT_EQ(GetNewDataTypeByIndex(0), nullptr);

    RegisterDataTypes();
    EXPECT_EQ(GetNewDataTypeByIndex(0)->GetCommandId(), 4096);
    EXPECT_EQ(Helper(17)->GetNameCounter(), 0);
}

TEST_F(RegistryTest, ReleaseHelperMakesTheNextUseAFreshOne)
{
    // Kept on the family node, so take it off the registry first.
    ReleaseDataTypes();
    CNewDataPointHelper* first = CNewDataPointHelper::GetInstance();
    QString name;
    first->GetDefaultNewDataName(name);
    first->ReleaseHelper();
    EXPECT_EQ(CNewDataPointHelper::PeekInstance(), nullptr);
    CNewDataPointHelper* second = CNewDataPointHelper::GetInstance();
    EXPECT_EQ(second->GetNameCounter(), 0);
    // Released again so the singleton created here does not outlive the test.
    second->ReleaseHelper();
}

TEST(NewDataTypeName, ByKindAndSubKind)
{
    // Names are looked up by sub-kind within a kind. Video and array give one name whatever the
    // sub-kind, and kind 64 has no entry.
    const struct {
        int kind, subKind;
        const char* name;
    } cases[] = {
        {17, 1, "cv::Point2i"}, {17, 6, "cv::Point3d"}, {18, 1, "cv::Scalar(INT)"}, {19, 3, "cv::Size2d"},
        {20, 4, "cv::RotatedRect"}, {21, 0, "cv::Mat"}, {21, 1, "cv::Mat as data"}, {21, 2, "cv::Mat as image"},
        {32, 0, "video"}, {32, 77, "video"}, {48, 5, "array"}, {64, 1, ""}, {0, 0, ""},
        // Outside the tables: empty, never past their end.
        {17, 7, ""}, {17, -1, ""}, {18, 4, ""}, {20, 5, ""}, {21, 3, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetNewDataTypeName(c.kind, c.subKind), QString::fromLatin1(c.name)) << c.kind << "," << c.subKind;
}

TEST(MatDepthName, DepthsZeroToSeven)
{
    // Names indexed by OpenCV depth codes 0 to 7; depths outside that range give a null QString
    // rather than reading past the array.
    const char* names[] = {"CV_8U", "CV_8S", "CV_16U", "CV_16S", "CV_32S", "CV_32F", "CV_64F", "CV_16F"};
    for (int depth = 0; depth < 8; ++depth)
        EXPECT_EQ(GetMatDepthName(depth), QString::fromLatin1(names[depth]));
    EXPECT_EQ(GetMatDepthName(8), QString());
    EXPECT_EQ(GetMatDepthName(-1), QString());
}

TEST(NewDataName, ValidNames)
{
    // Accepted: inner spaces, dots after the first character, quotes, non-Latin text and a
    // character outside the basic plane.
    const QString valid[] = {
        QStringLiteral("p"), QStringLiteral("Point_0"), QStringLiteral("a b"), QStringLiteral("..a"),
        QStringLiteral("a.b"), QStringLiteral("数据"), QStringLiteral("x:1,y=2"), QStringLiteral("a\"b'c"),
        QStringLiteral("dpm \U0001F600"),
    };
    for (const QString& name : valid)
        EXPECT_TRUE(IsValidNewDataName(name)) << name.toStdString();
}

TEST(NewDataName, InvalidNames)
{
    // Rejected: empty or blank names, names of only dots, leading or trailing space (including the
    // ideographic space), path separators, C0 and C1 control characters, and DEL.
    const QString invalid[] = {
        QString(), QStringLiteral(""), QStringLiteral("   "), QStringLiteral("."), QStringLiteral(".."),
        QStringLiteral(" lead"), QStringLiteral("trail "), QStringLiteral("a\u3000"),
        QStringLiteral(" .. "), QStringLiteral("a/b"), QStringLiteral("a\\b"), QStringLiteral("a\tb"),
        QStringLiteral("a\rb"), QStringLiteral("a\nb"), QStringLiteral("end\n"), QString(QChar(0)),
        QStringLiteral("bell\a"), QStringLiteral("del\x7f"), QString(QChar(0x85)) + QStringLiteral("c1"),
        // A lone UTF-16 surrogate is written as a replacement character and read back changed.
        QStringLiteral("dpm") + QChar(0xD83D), QString(QChar(0xDE00)) + QStringLiteral("dpm"),
        QStringLiteral("a") + QChar(0xDE00) + QChar(0xD83D) + QStringLiteral("b"),
    };
    for (const QString& name : invalid)
        EXPECT_FALSE(IsValidNewDataName(name)) << name.toStdString();
}

} // namespace
