// The statistical-model items: their three texts for every model class, the
// model they share with their copies, and the access the statistical-model
// functions and the classifier chip use.

#include "ClassifierFixture.h"
#include "ClassifierParameterReadings.h"

#include "data/MatrixData.h"
#include "datacontrols/CtrlGroupNewDataObjects.h"
#include "support/RunningInfoRecorder.h"

#include <memory>

namespace {

// NewItem only works for sub-kinds 1 to 8: MakeClassifierItem returns null outside that range, as
// the first test checks, and the next line would then dereference it. The unique_ptr takes
// ownership of the raw item it returns.
std::unique_ptr<INewData> NewItem(int subKind, const QString& name)
{
    std::unique_ptr<INewData> item(MakeClassifierItem(subKind));
    item->SetName(name);
    // The model is created apart from the item and attached to it. A new item's model is
    // untrained, so every item made here shows the "not trained!" mark until TrainClassifier runs
    // on its model.
    SetStatModelOfNewData(item.get(), CreateClassifierModel(subKind));
    return item;
}

// Each of the eight sub-kinds gives an item of kind 64 whose sub-kind is the one asked for. Its
// display text is the item name followed, in parentheses, by the library class and the untrained
// mark. Text types 0, 4 and 5 come back empty.
TEST(ClassifierItems, KindsSubKindsAndTypeNames)
{
    // The names are indexed by sub-kind minus one, so sub-kind 1 maps to
    // "cv::ml::NormalBayesClassifier" and 8 to "cv::ml::SVM". Reordering the array breaks the
    // match with the sub-kind numbering.
    const char* const names[] = {"cv::ml::NormalBayesClassifier", "cv::ml::DTrees", "cv::ml::Boost",
                                 "cv::ml::RTrees", "cv::ml::EM", "cv::ml::KNearest", "cv::ml::ANN_MLP",
                                 "cv::ml::SVM"};
    for (int subKind = 1; subKind <= 8; ++subKind) {
        SCOPED_TRACE(subKind);
        const std::unique_ptr<INewData> item = NewItem(subKind, QStringLiteral("m"));
        EXPECT_EQ(item->GetKind(), 64);
        EXPECT_EQ(item->GetSubKind(), subKind);
        // An item holding a model counts as not empty even though the model is untrained.
        EXPECT_EQ(item->IsNewDataEmpty(), 0);
        // For sub-kind 3 and the name "m" the expected text is "m(cv::ml::Boost not trained!)".
        EXPECT_EQ(TextOf(*item, NewDataTextDisplay), QStringLiteral("m(%1 not trained!)").arg(names[subKind - 1]));
        for (int type : {0, 4, 5})
            EXPECT_EQ(TextOf(*item, type), QString()) << type;
        ASSERT_NE(GetStatModelOfNewData(item.get()), nullptr);
    }
    // Sub-kinds 0 and 9 lie just outside 1 to 8. They produce no item, and 9 also produces no
    // model.
    EXPECT_EQ(MakeClassifierItem(0), nullptr);
    EXPECT_EQ(MakeClassifierItem(9), nullptr);
    EXPECT_EQ(CreateClassifierModel(9), nullptr);
}

TEST(ClassifierItems, InformationTextsOfNewModels)
{
    const struct
    {
        int subKind;
        const char* text;
    } rows[] = {
        {1, "n:cv::ml::NormalBayesClassifier\n\tisClassifier:true\n\tisTrained:false\n\tvariant count:0"},
        {2, "n:cv::ml::DTrees\n\tisClassifier:false\n\tisTrained:false\n\tvariant count:0"
            "\n\t\t\t\tmax cat:10\t max dep:25\t min samples:10\n\tcvFolds:0\t use srg:0"
            "\n\t use 1sr:1\t trunc tree:1\n\t\t\t\tregression accuracy:0.010000"},
        {3, "n:cv::ml::Boost\n\tisClassifier:true\n\tisTrained:false\n\tvariant count:0"
            "\n\t\t\t\tboost type:1\t weak count:100\n\tweight trim rate:0.950000"
            "\n\t\t\t\tmax cat:10\t max dep:1\t min samples:10\n\tcvFolds:0\t use srg:0"
            "\n\t use 1sr:1\t trunc tree:1\n\t\t\t\tregression accuracy:0.010000"},
        {4, "n:cv::ml::RTrees\n\tisClassifier:false\n\tisTrained:false\n\tvariant count:0"
            "\n\t\t\t\tcalc var imp:0\t act var count:0"
            "\n\t\t\tmax cat:10\t max dep:5\t min samples:10\n\tcvFolds:0\t use srg:0"
            "\n\t use 1sr:0\t trunc tree:0\n\t\t\t\tregression accuracy:0.000000"},
        {5, "n:cv::ml::EM\n\tisClassifier:true\n\tisTrained:false\n\tvariant count:0"
            "\n\t\t\t\tcluster num:5\n\tcov mat type:1"},
        {6, "n:cv::ml::KNearest\n\tisClassifier:true\n\tisTrained:false\n\tvariant count:0"
            "\n\t\t\t\tdefault K:10\n\tget is classifier:1\n\tEmax:2147483647\n\talgorithm type:1"},
        {7, "n:cv::ml::ANN_MLP\n\tisClassifier:false\n\tisTrained:false\n\tvariant count:0"
            "\n\t\t\t\ttrain method:1"},
        {8, "n:cv::ml::SVM\n\tisClassifier:true\n\tisTrained:false\n\tvariant count:0"
            "\n\t\t\t\ttype:100\n\tgamma:1.000000\n\tcoef0:0.000000\n\tdegree:0.000000"},
    };
    // Each row must match exactly, so changing any default parameter, tab or number format of a
    // model class breaks that class's row. For example, Boost is created with depth 1 and 100 weak
    // trees, while DTrees is created with depth 25.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.subKind);
        EXPECT_EQ(TextOf(*NewItem(row.subKind, QStringLiteral("n")), NewDataTextInformation),
                  QString::fromLatin1(row.text));
    }
}

TEST(ClassifierItems, ATrainedModelShowsWithoutTheMarkAndItsVariables)
{
    for (int subKind = 1; subKind <= 8; ++subKind) {
        SCOPED_TRACE(subKind);
        const std::unique_ptr<INewData> item = NewItem(subKind, QStringLiteral("t"));
        // TrainClassifier trains the item's own model through the pointer the item returns. The
        // item therefore sees the change without being told.
        ASSERT_TRUE(TrainClassifier(*GetStatModelOfNewData(item.get())));
        const QString display = TextOf(*item, NewDataTextDisplay);
        EXPECT_TRUE(display.startsWith(QStringLiteral("t(cv::ml::"))) << display.toStdString();
        EXPECT_FALSE(display.contains(QStringLiteral("not trained"))) << display.toStdString();
        const QString information = TextOf(*item, NewDataTextInformation);
        // After training, the information text shows the variable count of 2 that the fixture's
        // training data gives every class.
        EXPECT_TRUE(information.contains(QStringLiteral("\n\tisTrained:true\n\tvariant count:2")))
            << information.toStdString();
    }
}

TEST(ClassifierItems, CopiesShareTheModelAndKeepNoModelFile)
{
    const std::unique_ptr<INewData> source = NewItem(ClassifierSubKindSvm, QStringLiteral("svm"));
    auto* svm = static_cast<CNewDataClassifierSVM*>(source.get());
    // A model file is noted only on the source, and the source is marked dirty. The clone, checked
    // below, starts with no model file and a dirty flag of 0, whatever the source had.
    svm->NoteModelFile(QStringLiteral("/store/svm.1.xml"));
    source->SetDirtyFlag(1);
    const cv::Ptr<cv::ml::StatModel> model = GetStatModelOfNewData(source.get());

    std::unique_ptr<INewData> clone(source->CloneNewData());
    auto* copy = dynamic_cast<CNewDataClassifierSVM*>(clone.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetName(), QStringLiteral("svm"));
    EXPECT_EQ(copy->GetDirtyFlag(), 0);
    // The two items compare equal as pointers: the clone holds the very same model object, not a
    // copy of it.
    EXPECT_EQ(GetStatModelOfNewData(clone.get()), model);
    EXPECT_TRUE(copy->GetModelFile().isEmpty());

    // A training through one is seen through the other.
    ASSERT_TRUE(TrainClassifier(*GetStatModelOfNewData(clone.get())));
    // The source's display text loses its mark because the clone trained the one shared model.
    EXPECT_EQ(TextOf(*source, NewDataTextDisplay), QStringLiteral("svm(cv::ml::SVM)"));

    // An applied result: the target takes the model and releases its own.
    const std::unique_ptr<INewData> target = NewItem(ClassifierSubKindSvm, QStringLiteral("other"));
    // A weak pointer watches the target's own model without keeping it alive. Its expiry after
    // CopyNewDataTo shows that the target dropped the last reference to that model.
    const std::weak_ptr<cv::ml::StatModel> previous = GetStatModelOfNewData(target.get());
    source->CopyNewDataTo(target.get());
    EXPECT_EQ(GetStatModelOfNewData(target.get()), model);
    EXPECT_TRUE(previous.expired());
    // CopyNewDataTo moves the model across but leaves the target's name as "other".
    EXPECT_EQ(target->GetName(), QStringLiteral("other"));

    // Deleting holders leaves the model to the last one.
    clone.reset();
    // Three references remain once the clone is reset. A reference kept anywhere else by either
    // item would raise the count above 3.
    EXPECT_EQ(model.use_count(), 3);  // source, target and this test
}

TEST(ClassifierItems, TheModelOfAnItemAndOnlyOfAClassifier)
{
    EXPECT_EQ(GetStatModelOfNewData(nullptr), nullptr);
    CNewDataMatrixData matrix;
    EXPECT_EQ(GetStatModelOfNewData(&matrix), nullptr);
    // A matrix item has no model to give and refuses one to set, so both calls fail without
    // touching it.
    EXPECT_FALSE(SetStatModelOfNewData(&matrix, CreateClassifierModel(ClassifierSubKindSvm)));

    const std::unique_ptr<INewData> trees = NewItem(ClassifierSubKindDTrees, QStringLiteral("t"));
    // A model of another class does not go into the item.
    EXPECT_FALSE(SetStatModelOfNewData(trees.get(), CreateClassifierModel(ClassifierSubKindSvm)));
    // After the refused set, the DTrees item still holds a model that casts to cv::ml::DTrees.
    EXPECT_NE(dynamic_cast<cv::ml::DTrees*>(GetStatModelOfNewData(trees.get()).get()), nullptr);
}

TEST(ClassifierItems, TreeModelsCrossValidateNotAtAll)
{
    for (int subKind : {2, 3, 4}) {
        // Sub-kinds 2, 3 and 4 all derive from cv::ml::DTrees, so the dynamicCast succeeds for
        // each and the fold count can be read through the base class.
        auto trees = CreateClassifierModel(subKind).dynamicCast<cv::ml::DTrees>();
        ASSERT_NE(trees, nullptr);
        EXPECT_EQ(trees->getCVFolds(), 0) << subKind;
        // 4.6 crashes training a DTrees with its default of 10 folds.
        EXPECT_TRUE(TrainClassifier(*trees)) << subKind;
    }
}

class ClassifierChip : public ClassifierFixture
{
};

TEST_F(ClassifierChip, ADecisionTreeInputTakesTheModelsDerivedFromDecisionTrees)
{
    // The predicate from GetClassifierTreeModelTest answers, for any item, whether it holds a
    // tree-derived model.
    const ClassifierTreeModelTest test = GetClassifierTreeModelTest();
    ASSERT_NE(test, nullptr);
    // A run's values are checked by the same rule as the chip's drops.
    const CParameterConfig treeInput(QStringLiteral("classifier"), PARAMETER_FLAG_INPUT, 0, NewDataKindStatModel, 2, 0,
                                     26, QString(), 0);
    const CParameterConfig forestInput(QStringLiteral("classifier"), PARAMETER_FLAG_INPUT, 0, NewDataKindStatModel, 4,
                                       0, 26, QString(), 0);
    for (int subKind = 1; subKind <= 8; ++subKind) {
        const std::unique_ptr<INewData> item = NewItem(subKind, QStringLiteral("m"));
        // For example, sub-kind 3 (Boost) passes the predicate and the tree input but not the
        // forest input, and sub-kind 5 passes none of the three checks.
        EXPECT_EQ(test(*item), subKind >= 2 && subKind <= 4) << subKind;
        EXPECT_EQ(DeclarationAcceptsItem(treeInput, *item), subKind >= 2 && subKind <= 4) << subKind;
        EXPECT_EQ(DeclarationAcceptsItem(forestInput, *item), subKind == 4) << subKind;
    }
    CNewDataMatrixData matrix;
    // An item without a model, such as a matrix, never passes the predicate or the tree input.
    EXPECT_FALSE(test(matrix));
    EXPECT_FALSE(DeclarationAcceptsItem(treeInput, matrix));
}

TEST(ClassifierItems, TheNetworksRealActivationFunctionWithAndWithoutLayers)
{
    auto network = CreateClassifierModel(ClassifierSubKindAnnMlp).dynamicCast<cv::ml::ANN_MLP>();
    // A fresh network from CreateClassifierModel reports SIGMOID_SYM before it has any layers.
    EXPECT_EQ(GetAnnActivationFunction(*network), cv::ml::ANN_MLP::SIGMOID_SYM);
    network->setActivationFunction(cv::ml::ANN_MLP::GAUSSIAN);
    EXPECT_EQ(GetAnnActivationFunction(*network), cv::ml::ANN_MLP::GAUSSIAN);
    // Reading the activation function must leave the layer sizes untouched; here they stay empty.
    EXPECT_TRUE(network->getLayerSizes().empty());  // asking left it as it was
    ASSERT_TRUE(TrainClassifier(*network));
    // Changing the activation after training reads back at once, and the network still reports
    // itself trained.
    network->setActivationFunction(cv::ml::ANN_MLP::LEAKYRELU);
    EXPECT_EQ(GetAnnActivationFunction(*network), cv::ml::ANN_MLP::LEAKYRELU);
    EXPECT_TRUE(network->isTrained());
}

TEST(ClassifierItems, ACopyOfAModelTrainsOnItsOwn)
{
    for (int subKind = 1; subKind <= 8; ++subKind) {
        SCOPED_TRACE(subKind);
        const cv::Ptr<cv::ml::StatModel> model = CreateClassifierModel(subKind);
        // Untrained: the parameters.
        if (auto svm = model.dynamicCast<cv::ml::SVM>())
            svm->setC(7.5);
        cv::Ptr<cv::ml::StatModel> copy = CloneClassifierModel(subKind, *model);
        ASSERT_NE(copy, nullptr);
        // The copy is a distinct object, so training the model afterwards leaves this untrained
        // copy unchanged, as the next check confirms.
        EXPECT_NE(copy, model);
        EXPECT_FALSE(copy->isTrained());
        if (auto svm = copy.dynamicCast<cv::ml::SVM>())
            EXPECT_EQ(svm->getC(), 7.5);
        // Trained: the whole model.
        ASSERT_TRUE(TrainClassifier(*model));
        copy = CloneClassifierModel(subKind, *model);
        ASSERT_NE(copy, nullptr);
        EXPECT_TRUE(copy->isTrained());
        cv::Mat samples;
        cv::Mat labels;
        TwoClasses(samples, labels);
        cv::Mat expected;
        cv::Mat got;
        // Both models answer the same samples. An infinity norm of 0 means every answer matches
        // exactly.
        model->predict(samples, expected);
        copy->predict(samples, got);
        // checkRange fails on NaN or infinite answers, which would otherwise make the norm below
        // meaningless.
        EXPECT_TRUE(cv::checkRange(got)) << got;
        EXPECT_EQ(cv::norm(expected, got, cv::NORM_INF), 0);
    }
    // Of another class: none, with the reason.
    QString error;
    // The lambda returns a trained SVM. Asking for a DTrees copy of it returns null and writes the
    // reason, naming both classes, into error.
    EXPECT_EQ(CloneClassifierModel(ClassifierSubKindDTrees, *[] {
                  auto svm = cv::ml::SVM::create();
                  TrainClassifier(*svm);
                  return svm;
              }(), &error),
              nullptr);
    EXPECT_TRUE(error.contains(QStringLiteral("holds a cv::ml::SVM model, not a cv::ml::DTrees model")))
        << error.toStdString();
}

// A copy that trains on its own has every parameter of its model, the
// network's activation parameters included, trained or not; the file a
// trained model writes leaves some of them out.
TEST(ClassifierItems, ACopyKeepsEveryParameterOfEveryKind)
{
    for (int subKind = 1; subKind <= 8; ++subKind) {
        SCOPED_TRACE(subKind);
        const cv::Ptr<cv::ml::StatModel> model = CreateClassifierModel(subKind);
        // Every parameter of the model is set from the value 2, so the readings of a copy cannot
        // pass merely by matching defaults.
        SetEveryParameter(*model, 2);
        const QString untrained = ParameterReadings(*model).join(u'\n');
        // Both copy functions are checked on the untrained model: each must give an untrained
        // model whose readings match the original line for line.
        const cv::Ptr<cv::ml::StatModel> copies[] = {CopyClassifierParameters(subKind, *model),
                                                     CloneClassifierModel(subKind, *model)};
        for (const cv::Ptr<cv::ml::StatModel>& copy : copies) {
            ASSERT_NE(copy, nullptr);
            EXPECT_FALSE(copy->isTrained());
            EXPECT_EQ(ParameterReadings(*copy).join(u'\n').toStdString(), untrained.toStdString());
        }
        ASSERT_TRUE(TrainClassifier(*model));
        const QString trained = ParameterReadings(*model).join(u'\n');
        // On a trained model the two functions differ. CopyClassifierParameters gives an untrained
        // model with the same parameters, while CloneClassifierModel gives a trained one; both
        // read the same as the original.
        const cv::Ptr<cv::ml::StatModel> parameters = CopyClassifierParameters(subKind, *model);
        const cv::Ptr<cv::ml::StatModel> clone = CloneClassifierModel(subKind, *model);
        ASSERT_NE(parameters, nullptr);
        ASSERT_NE(clone, nullptr);
        EXPECT_FALSE(parameters->isTrained());
        EXPECT_TRUE(clone->isTrained());
        EXPECT_EQ(ParameterReadings(*parameters).join(u'\n').toStdString(), trained.toStdString());
        EXPECT_EQ(ParameterReadings(*clone).join(u'\n').toStdString(), trained.toStdString());
    }
}

// 4.6 clears a network's output range when it is given layers, which only
// setting the activation function makes again; trained without it, a network
// answers NaN. A network given its layers as its dialog gives them learns.
TEST(ClassifierItems, ANetworkGivenItsLayersLearnsNumbers)
{
    const cv::Ptr<cv::ml::ANN_MLP> network = cv::ml::ANN_MLP::create();
    // Two inputs, three hidden units and one output, matching the two variables of TwoClasses.
    network->setLayerSizes(std::vector<int>{2, 3, 1});
    network->setActivationFunction(cv::ml::ANN_MLP::GAUSSIAN);
    // The copy is made after the activation was set, so it must carry GAUSSIAN, as the next check
    // confirms, before it is trained.
    const cv::Ptr<cv::ml::StatModel> copy = CopyClassifierParameters(ClassifierSubKindAnnMlp, *network);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(GetAnnActivationFunction(dynamic_cast<cv::ml::ANN_MLP&>(*copy)), cv::ml::ANN_MLP::GAUSSIAN);
    ASSERT_TRUE(TrainClassifier(*copy));
    cv::Mat samples;
    cv::Mat labels;
    TwoClasses(samples, labels);
    cv::Mat answers;
    copy->predict(samples, answers);
    // checkRange fails if any answer is NaN, which is what a network trained without its output
    // range gives.
    EXPECT_TRUE(cv::checkRange(answers)) << answers;
}

} // namespace
