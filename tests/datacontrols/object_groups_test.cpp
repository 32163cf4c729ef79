// The array, classifier, object-detector and detector-sample groups.

#include "datacontrols_fixture.h"

#include "data/ArrayData.h"
#include "datacontrols/CtrlGroupNewDataObjects.h"

namespace {

// Stands in for the model layer's test: FakeItem::tree marks a decision-tree model.
bool FakeTreeModelTest(const INewData& item)
{
    // The dynamic_cast yields null for any item that is not a FakeItem, so such items never count
    // as tree models.
    const auto* fake = dynamic_cast<const FakeItem*>(&item);
    return fake && fake->tree;
}

// Swaps the process-wide classifier tree-model test for the lifetime of one scope and puts the
// earlier test back on destruction, so later tests start from the state they had before.
class ScopedTreeModelTest
{
public:
    // SetClassifierTreeModelTest hands back the test it replaces, and that value is kept so the
    // destructor can restore it.
    explicit ScopedTreeModelTest(ClassifierTreeModelTest test) : m_previous(SetClassifierTreeModelTest(test)) {}
    ~ScopedTreeModelTest() { SetClassifierTreeModelTest(m_previous); }

private:
    ClassifierTreeModelTest m_previous;
};

class ObjectGroups : public DataGroupTest
{
};

TEST_F(ObjectGroups, PromptsNameTheDeclaredType)
{
    struct Case
    {
        int kind, subKind;
        QString prompt;
    };
    // Each row pairs a declared kind and sub-kind with the prompt the empty chip must show. A
    // classifier sub-kind with no name of its own, such as 9, falls back to the family prompt, as
    // does sub-kind 0.
    const Case cases[] = {
        {NewDataKindArray, 0, QStringLiteral("Drag in Array of matrix value")},
        {NewDataKindStatModel, 0, QStringLiteral("Drag in Classifier.")},
        {NewDataKindStatModel, 2, QStringLiteral("Drag in cv::ml::DTrees.")},
        {NewDataKindStatModel, 8, QStringLiteral("Drag in cv::ml::SVM.")},
        {NewDataKindStatModel, 9, QStringLiteral("Drag in Classifier.")},  // outside the table: the family
        {NewDataKindObjectDetector, 0, QStringLiteral("Drag in object detection.")},
        {NewDataKindObjectDetector, 1, QStringLiteral("Drag in cv::CascadeClassifier.")},
        {NewDataKindObjectDetector, 2, QStringLiteral("Drag in cv::dpm::DPMDetector.")},
        {NewDataKindDetectorSample, 1, QStringLiteral("Drag in sample data.")},
        {NewDataKindDetectorSample, 3, QStringLiteral("Drag in backgound data.")},
        {NewDataKindDetectorSample, -1, QStringLiteral("Drag in detector data.")},
    };
    for (const Case& c : cases) {
        CParameterConfig config = Declaration(c.kind, c.subKind);
        std::unique_ptr<ICtrlGroupParameter> group;
        IStaticNewData* chip = nullptr;
        // The kind picks the group class, and every kind not named in a case goes to the
        // detector-sample group. Each branch reads the chip pointer before moving the group into
        // the common owner, because the typed pointer is empty after the move.
        switch (c.kind) {
        case NewDataKindArray: {
            auto g = Make<CCtrlGroupNewDataArray>(&config);
            chip = g->GetChip();
            group = std::move(g);
            break;
        }
        case NewDataKindStatModel: {
            auto g = Make<CCtrlGroupNewDataClassifier>(&config);
            chip = g->GetChip();
            group = std::move(g);
            break;
        }
        case NewDataKindObjectDetector: {
            auto g = Make<CCtrlGroupNewDataObjectDetector>(&config);
            chip = g->GetChip();
            group = std::move(g);
            break;
        }
        default: {
            auto g = Make<CCtrlGroupNewDataDetectorSample>(&config);
            chip = g->GetChip();
            group = std::move(g);
            break;
        }
        }
        EXPECT_EQ(ChipText(chip).text, c.prompt) << c.kind << "/" << c.subKind;
        EXPECT_FALSE(ChipText(chip).itemText);
        // Once drops are turned off, the chip shows "Null." instead of the declared prompt,
        // whatever the kind.
        group->EnableDrop(0);
        EXPECT_EQ(ChipText(chip).text, QStringLiteral("Null.")) << c.kind << "/" << c.subKind;
    }
}

TEST_F(ObjectGroups, ChipsShowItemsOfTheirOwnKindOnly)
{
    CParameterConfig config = Declaration(NewDataKindStatModel, 0);
    FakeItem model(NewDataKindStatModel, 8, QStringLiteral("svm"));
    FakeItem detector(NewDataKindObjectDetector, 1, QStringLiteral("cascade"));
    auto group = Make<CCtrlGroupNewDataClassifier>(&config);
    // A classifier item is shown with its name and value lines and marked as item text. A detector
    // item in the same group leaves the chip on its prompt.
    group->ShowValue(Carrying(&model), 0, 0);
    EXPECT_TRUE(ChipText(group->GetChip()).itemText);
    EXPECT_EQ(ChipText(group->GetChip()).text, QStringLiteral("fake:svm\n\tvalue:0"));
    group->ShowValue(Carrying(&detector), 0, 0);
    EXPECT_EQ(ChipText(group->GetChip()).text, QStringLiteral("Drag in Classifier."));

    CNewDataArray array;
    array.SetName(QStringLiteral("frames"));
    CParameterConfig arrayConfig = Declaration(NewDataKindArray, 0);
    auto arrayGroup = Make<CCtrlGroupNewDataArray>(&arrayConfig);
    arrayGroup->ShowValue(Carrying(&array), 0, 0);
    // An array with no matrices still shows its name and a count of 0.
    EXPECT_EQ(ChipText(arrayGroup->GetChip()).text, QStringLiteral("frames(array of 0 matrix)"));
    // An array result without matrices: nothing to save or apply.
    EXPECT_FALSE(arrayGroup->GetSaveButton()->isEnabled());
    EXPECT_FALSE(arrayGroup->GetApplyButton()->isEnabled());
    group->Reset();
    arrayGroup->Reset();
}

TEST_F(ObjectGroups, ADecisionTreeDeclarationTakesModelsDerivedFromDecisionTrees)
{
    FakeItem normalBayes(NewDataKindStatModel, 1);
    FakeItem dtrees(NewDataKindStatModel, 2, QStringLiteral("dt"), true);
    FakeItem boost(NewDataKindStatModel, 3, QStringLiteral("boost"), true);
    FakeItem rtrees(NewDataKindStatModel, 4, QStringLiteral("rt"), true);
    FakeItem svm(NewDataKindStatModel, 8);
    // The sub-kind is a boost one, but the tree flag is false, so FakeTreeModelTest rejects it.
    FakeItem modelless(NewDataKindStatModel, 3);  // holds no model: the test says no
    FakeItem detector(NewDataKindObjectDetector, 2, QStringLiteral("dpm"), true);
    struct Case
    {
        int declared;
        INewData* item;
        bool accepted;
    };
    // Declared 2 takes sub-kinds 2, 3 and 4 only when the hook reports a tree model. Declared 4
    // takes only sub-kind 4. Declared 0 takes any classifier. A detector is refused even with the
    // tree flag, because its kind differs.
    const Case cases[] = {
        {2, &dtrees, true},  {2, &boost, true},       {2, &rtrees, true},     {2, &svm, false},
        {2, &normalBayes, false}, {2, &modelless, false}, {2, &detector, false},
        {4, &rtrees, true},  {4, &boost, false},      {4, &dtrees, false},
        {0, &svm, true},     {0, &boost, true},       {0, &detector, false},
    };
    // Installed once for the whole loop and restored when the test returns.
    ScopedTreeModelTest test(&FakeTreeModelTest);
    for (const Case& c : cases) {
        CParameterConfig config = Declaration(NewDataKindStatModel, c.declared);
        auto group = Make<CCtrlGroupNewDataClassifier>(&config);
        EXPECT_EQ(group->GetChip()->AcceptsData(c.item), c.accepted)
            << "declared " << c.declared << ", item " << c.item->GetSubKind();
        // The same rule decides a checked bind.
        EXPECT_EQ(group->ShowValue(Carrying(c.item), 1, 0), c.accepted ? 0 : -1);
        group->Reset();
    }

    // Until the model layer sets its test, only the plain rule holds.
    CParameterConfig config = Declaration(NewDataKindStatModel, 2);
    auto group = Make<CCtrlGroupNewDataClassifier>(&config);
    // With no hook installed, only an exact sub-kind match passes. Here dtrees (2) is accepted and
    // boost (3) is refused.
    SetClassifierTreeModelTest(nullptr);
    EXPECT_TRUE(group->GetChip()->AcceptsData(&dtrees));
    EXPECT_FALSE(group->GetChip()->AcceptsData(&boost));

    // Without a declaration the group's kind test takes every classifier.
    group->Reset();
    // After Reset, the chip no longer holds to sub-kind 2: svm is accepted, while a detector is
    // still refused on kind.
    EXPECT_TRUE(group->GetChip()->AcceptsData(&svm));
    EXPECT_FALSE(group->GetChip()->AcceptsData(&detector));
}

TEST_F(ObjectGroups, DetectorAndSampleChipsKeepTheDeclaredSubKind)
{
    FakeItem cascade(NewDataKindObjectDetector, 1);
    FakeItem dpm(NewDataKindObjectDetector, 2);
    FakeItem samples(NewDataKindDetectorSample, 1);
    CParameterConfig cascadeConfig = Declaration(NewDataKindObjectDetector, 1);
    auto detector = Make<CCtrlGroupNewDataObjectDetector>(&cascadeConfig);
    EXPECT_TRUE(detector->GetChip()->AcceptsData(&cascade));
    EXPECT_FALSE(detector->GetChip()->AcceptsData(&dpm));
    EXPECT_FALSE(detector->GetChip()->AcceptsData(&samples));

    // Dragged in from the tree.
    TreeDrag dpmDrag(TREE_NODE_DATA_ITEM, &dpm);
    TreeDrag cascadeDrag(TREE_NODE_DATA_ITEM, &cascade);
    // The dpm drop is refused by the cascade declaration. The cascade drop is accepted, and the
    // dropped item becomes the group's held item.
    EXPECT_FALSE(DragAndDrop(detector->GetChip(), dpmDrag.Data()).dropAccepted);
    EXPECT_TRUE(DragAndDrop(detector->GetChip(), cascadeDrag.Data()).dropAccepted);
    EXPECT_EQ(detector->GetHeldItem(), &cascade);

    CParameterConfig sampleConfig = Declaration(NewDataKindDetectorSample, 1, 0x603);
    auto sample = Make<CCtrlGroupNewDataDetectorSample>(&sampleConfig);
    EXPECT_TRUE(sample->GetChip()->AcceptsData(&samples));
    EXPECT_FALSE(sample->GetChip()->AcceptsData(&cascade));
    // Without declarations the groups test the kind.
    EXPECT_EQ(detector->AcceptsData(&dpm), 1);
    EXPECT_EQ(detector->AcceptsData(&samples), 0);
    EXPECT_EQ(sample->AcceptsData(&samples), 1);
    detector->Reset();
}

TEST_F(ObjectGroups, ChipSizes)
{
    // The layout area's left edge is 15 and its top is 40.
    const CLayoutRect rect(15, 40, 415, 300);
    // One declaration with kind 0 and sub-kind 0 is shared by all four groups, so only the group
    // class differs between rows.
    CParameterConfig config = Declaration(0, 0);
    std::vector<std::pair<std::unique_ptr<ICtrlGroupParameter>, QSize>> groups;
    groups.emplace_back(Make<CCtrlGroupNewDataArray>(&config), QSize(240, 80));
    groups.emplace_back(Make<CCtrlGroupNewDataClassifier>(&config), QSize(240, 140));
    groups.emplace_back(Make<CCtrlGroupNewDataObjectDetector>(&config), QSize(240, 80));
    groups.emplace_back(Make<CCtrlGroupNewDataDetectorSample>(&config), QSize(240, 80));
    for (auto& [group, size] : groups) {
        const CLayoutRect left = group->Layout(rect, GROUP_LAYOUT_STANDARD);
        const QRect chip = group->GetMainControl()->geometry();
        EXPECT_EQ(chip.size(), size) << group->GetControlCode();
        // Every chip starts 125 pixels right of the area's left edge, at 140, and at the area's
        // top.
        EXPECT_EQ(chip.topLeft(), QPoint(15 + 120 + 5, 40));
        // The area left for the next group starts right below the chip. The array chip is 80 high,
        // so the next group starts at 120; the classifier chip is 140 high, so it starts at 180.
        // The other edges stay as given.
        EXPECT_EQ(left, CLayoutRect(15, 40 + size.height(), 415, 300));
    }
}

} // namespace
