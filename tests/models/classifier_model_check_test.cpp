// Statistical-model files as the library writes them, damaged as a fuzzer
// damaged them: every one is refused with a text naming the file and the
// fault before the library reads or uses what it would crash on, and the
// model given to the reader stays as it was. Every model the library writes,
// of every kind and in its variants, still loads, predicts the same and
// writes the same text.

#include "ClassifierFixture.h"

#include "data/SharedNames.h"
#include "support/FileBytes.h"

#include <QRegularExpression>

#include <functional>
#include <map>

namespace {

using ModelPtr = cv::Ptr<cv::ml::StatModel>;

// Sixty samples of three variables: 0 ordered, 1 of whole numbers 0 to 4
// (categorical where the data says so), 2 ordered; in three classes.
void ThreeVariables(cv::Mat& samples, cv::Mat& classes)
{
    // The samples are 60 rows of three float variables, and the classes are one int column.
    samples.create(60, 3, CV_32F);
    classes.create(60, 1, CV_32S);
    for (int i = 0; i < 60; ++i) {
        const int label = i % 3;
        // Column 0 separates the classes. i % 7 adds at most 1.2, so class 0 lies in 0 to 1.2,
        // class 1 in 3 to 4.2 and class 2 in 6 to 7.2. For example, i = 5 (class 2) gives 6 + 1.0
        // = 7.0.
        samples.at<float>(i, 0) = static_cast<float>(label * 3 + (i % 7) * 0.2);
        // The value always lies in 0 to 4, so the column can be declared categorical with five
        // categories. For example, i = 4 (class 1) gives 29 % 5 = 4.
        samples.at<float>(i, 1) = static_cast<float>((i * 7 + label) % 5);
        // Column 2 cycles through 0, 1.5, 3 and 4.5, independent of the class.
        samples.at<float>(i, 2) = static_cast<float>((i % 4) * 1.5);
        classes.at<int>(i) = label;
    }
}

// The three variables with variable 1 categorical, as training data for the
// responses (classes, or ordered values) on the variables `active` (all when empty).
cv::Ptr<cv::ml::TrainData> CategoricalData(const cv::Mat& responses, const cv::Mat& active = cv::Mat())
{
    cv::Mat samples;
    cv::Mat classes;
    ThreeVariables(samples, classes);
    // Int responses are treated as classes (categorical) and anything else as regression
    // (ordered). The types row has four entries: the three variables, then the response.
    const int response = responses.type() == CV_32S ? cv::ml::VAR_CATEGORICAL : cv::ml::VAR_ORDERED;
    const cv::Mat types =
        (cv::Mat_<uchar>(1, 4) << cv::ml::VAR_ORDERED, cv::ml::VAR_CATEGORICAL, cv::ml::VAR_ORDERED, response);
    // active is passed as the variable index, and an empty matrix keeps all three variables.
    return cv::ml::TrainData::create(samples, cv::ml::ROW_SAMPLE, responses, active, cv::noArray(), cv::noArray(),
                                     types);
}

cv::Mat ThreeClasses()
{
    cv::Mat samples;
    cv::Mat classes;
    // Only the labels are kept; the samples are rebuilt by whoever needs them.
    ThreeVariables(samples, classes);
    return classes;
}

// Labels of `count` samples, the i-th `label(i)`.
cv::Mat Labels(int count, const std::function<int(int)>& label)
{
    cv::Mat labels(count, 1, CV_32S);
    for (int i = 0; i < count; ++i)
        labels.at<int>(i) = label(i);
    return labels;
}

// A tree model that trains on a small set.
template <class Model>
cv::Ptr<Model> Tree()
{
    cv::Ptr<Model> tree = Model::create();
    // Zero folds, depth 4 and at least two samples per node let a tree train quickly on the 20 or
    // 60 samples used here.
    tree->setCVFolds(0);
    tree->setMaxDepth(4);
    tree->setMinSampleCount(2);
    return tree;
}

// The samples a model is asked about: those it learnt from, or whole numbers
// 0 to 4 in three columns (a tree trained on some variables reads a sample's
// columns through its list, so any column may stand for a categorical one).
enum class ESamples { TwoClasses, ThreeVariables, Categories };

// name is also the lookup key in BaseModel, so it must match that function's strings exactly. make
// trains a new model on every call and returns null if training fails.
struct SVariant
{
    const char* name;
    int subKind;
    std::function<ModelPtr()> make;
    ESamples samples = ESamples::TwoClasses;
};

// The models of every kind in the variants their files differ in.
const std::vector<SVariant>& Variants()
{
    // The list of factories is built once, on the first call, by the static initializer. Models
    // themselves are not cached here.
    static const std::vector<SVariant> variants = [] {
        std::vector<SVariant> v;
        // trainedAs builds a factory that creates the sub-kind's model, applies the optional
        // setUp, and then trains it with TrainClassifier.
        const auto trainedAs = [](int subKind, const std::function<void(cv::ml::StatModel&)>& setUp = {}) {
            return [subKind, setUp] {
                // A new decision tree's depth of 25 takes seconds to train under the sanitizers.
                ModelPtr model = subKind == ClassifierSubKindDTrees ? ModelPtr(Tree<cv::ml::DTrees>())
                                                                    : CreateClassifierModel(subKind);
                if (setUp)
                    setUp(*model);
                return TrainClassifier(*model) ? model : ModelPtr();
            };
        };
        // All eight entries share one name, so BaseModel tells them apart by sub-kind.
        for (int subKind = 1; subKind <= 8; ++subKind)
            v.push_back({"trained as the fixture trains it", subKind, trainedAs(subKind)});

        // Normal Bayes: some variables only, one class.
        v.push_back({"Normal Bayes on two of three variables", ClassifierSubKindNormalBayes, [] {
                         auto model = cv::ml::NormalBayesClassifier::create();
                         cv::Mat samples;
                         cv::Mat classes;
                         ThreeVariables(samples, classes);
                         // Training on variables 1 and 2 only makes the written file carry a
                         // "var_idx" of "1 2". One of the damages edits exactly that list.
                         const cv::Mat active = (cv::Mat_<int>(1, 2) << 1, 2);
                         model->train(cv::ml::TrainData::create(samples, cv::ml::ROW_SAMPLE, classes, active));
                         return ModelPtr(model);
                     },
                     ESamples::ThreeVariables});
        v.push_back({"Normal Bayes of one class", ClassifierSubKindNormalBayes, [] {
                         auto model = cv::ml::NormalBayesClassifier::create();
                         cv::Mat samples;
                         cv::Mat labels;
                         TwoClasses(samples, labels);
                         // All 20 samples are labelled 4, so the model learns a single class.
                         model->train(samples, cv::ml::ROW_SAMPLE, Labels(20, [](int) { return 4; }));
                         return ModelPtr(model);
                     }});

        // Trees: categorical variables, regression on some variables only, one and three classes.
        v.push_back({"decision tree on a categorical variable", ClassifierSubKindDTrees, [] {
                         auto tree = Tree<cv::ml::DTrees>();
                         // Variable 1 is categorical with categories 0 to 4, and only variables 1
                         // and 2 are active. That is why the questions asked of this model come
                         // from ESamples::Categories.
                         tree->train(CategoricalData(ThreeClasses(), (cv::Mat_<int>(1, 2) << 1, 2)));
                         return ModelPtr(tree);
                     },
                     ESamples::Categories});
        v.push_back({"regression tree on two of three variables", ClassifierSubKindDTrees, [] {
                         auto tree = Tree<cv::ml::DTrees>();
                         cv::Mat samples;
                         cv::Mat classes;
                         ThreeVariables(samples, classes);
                         // The float response 2·col0 + col2 makes this a regression tree on
                         // variables 0 and 2.
                         const cv::Mat responses = samples.col(0) * 2 + samples.col(2);
                         const cv::Mat active = (cv::Mat_<int>(1, 2) << 0, 2);
                         tree->train(cv::ml::TrainData::create(samples, cv::ml::ROW_SAMPLE, responses, active));
                         return ModelPtr(tree);
                     },
                     ESamples::ThreeVariables});
        v.push_back({"decision tree of one class", ClassifierSubKindDTrees, [] {
                         auto tree = Tree<cv::ml::DTrees>();
                         cv::Mat samples;
                         cv::Mat labels;
                         TwoClasses(samples, labels);
                         tree->train(samples, cv::ml::ROW_SAMPLE, Labels(20, [](int) { return 3; }));
                         return ModelPtr(tree);
                     }});
        v.push_back({"boosted trees on a categorical variable", ClassifierSubKindBoost, [] {
                         auto boost = Tree<cv::ml::Boost>();
                         boost->setWeakCount(3);
                         boost->setMaxDepth(2);
                         // Labels 5 and 7 are not contiguous: rows with i % 3 == 0 get 5 (20 rows)
                         // and the other 40 rows get 7.
                         boost->train(CategoricalData(Labels(60, [](int i) { return i % 3 == 0 ? 5 : 7; })));
                         return ModelPtr(boost);
                     },
                     ESamples::ThreeVariables});
        // With classes = 1 every label is i % 1 = 0; with classes = 3 the labels cycle through 0,
        // 1 and 2.
        for (int classes : {1, 3})
            v.push_back({classes == 1 ? "boosted trees of one class" : "boosted trees of three classes",
                         ClassifierSubKindBoost, [classes] {
                             auto boost = Tree<cv::ml::Boost>();
                             boost->setWeakCount(3);
                             cv::Mat samples;
                             cv::Mat labels;
                             TwoClasses(samples, labels);
                             boost->train(samples, cv::ml::ROW_SAMPLE,
                                          Labels(20, [classes](int i) { return i % classes; }));
                             return ModelPtr(boost);
                         }});
        v.push_back({"forest on a categorical variable with importances", ClassifierSubKindRTrees, [] {
                         auto forest = Tree<cv::ml::RTrees>();
                         forest->setCalculateVarImportance(true);
                         // A count-only criterion of 3 stops the forest at three trees.
                         forest->setTermCriteria(cv::TermCriteria(cv::TermCriteria::COUNT, 3, 0));
                         forest->train(CategoricalData(Labels(60, [](int i) { return i % 3 == 0 ? 5 : 7; })));
                         return ModelPtr(forest);
                     },
                     ESamples::ThreeVariables});
        v.push_back({"regression forest", ClassifierSubKindRTrees, [] {
                         auto forest = Tree<cv::ml::RTrees>();
                         forest->setTermCriteria(cv::TermCriteria(cv::TermCriteria::COUNT, 3, 0));
                         cv::Mat samples;
                         cv::Mat classes;
                         ThreeVariables(samples, classes);
                         // col0 − col2 is a float response, so the forest does regression.
                         forest->train(samples, cv::ml::ROW_SAMPLE, samples.col(0) - samples.col(2));
                         return ModelPtr(forest);
                     },
                     ESamples::ThreeVariables});

        // EM: every covariance type.
        for (int type : {cv::ml::EM::COV_MAT_SPHERICAL, cv::ml::EM::COV_MAT_GENERIC})
            v.push_back({"EM of another covariance type", ClassifierSubKindEM,
                         trainedAs(ClassifierSubKindEM, [type](cv::ml::StatModel& m) {
                             dynamic_cast<cv::ml::EM&>(m).setCovarianceMatrixType(type);
                         })});
        // KNearest: a k-d tree (written under a name of its own) and regression.
        v.push_back({"k nearest by a k-d tree", ClassifierSubKindKNearest,
                     trainedAs(ClassifierSubKindKNearest, [](cv::ml::StatModel& m) {
                         dynamic_cast<cv::ml::KNearest&>(m).setAlgorithmType(cv::ml::KNearest::KDTREE);
                     })});
        v.push_back({"k nearest regression", ClassifierSubKindKNearest,
                     trainedAs(ClassifierSubKindKNearest, [](cv::ml::StatModel& m) {
                         // Turning the classifier flag off makes the model answer with an average
                         // of its neighbours' responses instead of a vote.
                         dynamic_cast<cv::ml::KNearest&>(m).setIsClassifier(false);
                     })});
        // Networks: without a hidden layer, two hidden layers, other activations.
        const struct
        {
            std::vector<int> layers;
            int activation;
        } networks[] = {{{2, 1}, cv::ml::ANN_MLP::IDENTITY},
                        {{2, 4, 3, 1}, cv::ml::ANN_MLP::LEAKYRELU},
                        {{2, 3, 1}, cv::ml::ANN_MLP::GAUSSIAN}};
        for (const auto& network : networks)
            v.push_back({"network of other layers", ClassifierSubKindAnnMlp,
                         trainedAs(ClassifierSubKindAnnMlp, [network](cv::ml::StatModel& m) {
                             auto& ann = dynamic_cast<cv::ml::ANN_MLP&>(m);
                             // The layers are set before the activation, the order the item test's
                             // network needs in order to learn.
                             ann.setLayerSizes(network.layers);
                             ann.setActivationFunction(network.activation);
                         })});
        // SVM: every type and kernel, three classes (a linear one writes compressed vectors).
        const struct
        {
            int type;
            int kernel;
        } svms[] = {{cv::ml::SVM::NU_SVC, cv::ml::SVM::POLY},    {cv::ml::SVM::ONE_CLASS, cv::ml::SVM::RBF},
                    {cv::ml::SVM::EPS_SVR, cv::ml::SVM::SIGMOID}, {cv::ml::SVM::NU_SVR, cv::ml::SVM::CHI2},
                    {cv::ml::SVM::C_SVC, cv::ml::SVM::INTER}};
        for (const auto& svm : svms)
            v.push_back({"SVM of another type and kernel", ClassifierSubKindSvm, [svm] {
                             auto model = cv::ml::SVM::create();
                             model->setType(svm.type);
                             model->setKernel(svm.kernel);
                             // Degree is read by POLY, nu by the NU types and ONE_CLASS, and p by
                             // EPS_SVR. Setting all three lets one factory serve every row.
                             model->setDegree(2);
                             model->setNu(0.5);
                             model->setP(0.1);
                             cv::Mat samples;
                             cv::Mat labels;
                             TwoClasses(samples, labels);
                             // The regression types need float responses, so their labels are
                             // converted to CV_32F.
                             if (svm.type == cv::ml::SVM::EPS_SVR || svm.type == cv::ml::SVM::NU_SVR)
                                 labels.convertTo(labels, CV_32F);
                             model->train(samples, cv::ml::ROW_SAMPLE, labels);
                             return ModelPtr(model);
                         }});
        for (int kernel : {cv::ml::SVM::LINEAR, cv::ml::SVM::RBF})
            v.push_back({"SVM of three classes", ClassifierSubKindSvm, [kernel] {
                             auto model = cv::ml::SVM::create();
                             model->setKernel(kernel);
                             cv::Mat samples;
                             cv::Mat classes;
                             ThreeVariables(samples, classes);
                             // The classes from ThreeVariables give three labels, so the SVM holds
                             // one decision function per pair of classes.
                             model->train(samples, cv::ml::ROW_SAMPLE, classes);
                             return ModelPtr(model);
                         },
                         ESamples::ThreeVariables});
        v.push_back({"SVM of one variable", ClassifierSubKindSvm, [] {
                         auto model = cv::ml::SVM::create();
                         cv::Mat samples;
                         cv::Mat labels;
                         TwoClasses(samples, labels);
                         // Only column 0 is trained on, cloned so that it is continuous. The
                         // model's variable count is 1, and SamplesFor narrows its questions to
                         // match.
                         model->train(samples.col(0).clone(), cv::ml::ROW_SAMPLE, labels);
                         return ModelPtr(model);
                     }});
        return v;
    }();
    return variants;
}

// What the model answers, sample by sample (a k-d tree answers one sample at a time).
cv::Mat RowAnswers(const cv::ml::StatModel& model, const cv::Mat& samples)
{
    cv::Mat answers;
    for (int i = 0; i < samples.rows; ++i) {
        cv::Mat answer;
        // Each answer is flattened to one row and stacked, so the result has one row per sample
        // whatever shape predict gives.
        model.predict(samples.row(i), answer);
        answers.push_back(answer.reshape(1, 1));
    }
    return answers;
}

cv::Mat SamplesFor(const SVariant& variant, const ModelPtr& model)
{
    cv::Mat samples;
    cv::Mat labels;
    switch (variant.samples) {
    case ESamples::TwoClasses: TwoClasses(samples, labels); break;
    case ESamples::ThreeVariables: ThreeVariables(samples, labels); break;
    case ESamples::Categories:
        samples.create(25, 3, CV_32F);
        for (int i = 0; i < samples.rows; ++i)
            for (int j = 0; j < samples.cols; ++j)
                samples.at<float>(i, j) = static_cast<float>((i + j * (i / 5)) % 5);
        break;
    }
    // A model trained on one variable gets only column 0.
    return model->getVarCount() == 1 ? samples.col(0).clone() : samples;
}

TEST(ClassifierModelFiles, EveryModelTheLibraryWritesLoadsPredictsAndWritesTheSame)
{
    for (const SVariant& variant : Variants()) {
        SCOPED_TRACE(testing::Message() << variant.name << ", sub-kind " << variant.subKind);
        const ModelPtr model = variant.make();
        ASSERT_NE(model, nullptr);
        ASSERT_TRUE(model->isTrained());
        std::string text;
        QString error;
        // Each variant is written, read back under the name "written", and must then answer the
        // same samples exactly.
        ASSERT_TRUE(WriteClassifierModelText(*model, text, error)) << error.toStdString();
        ModelPtr read;
        ASSERT_TRUE(ReadClassifierModelText(variant.subKind, text, QStringLiteral("written"), read, error))
            << error.toStdString();
        ASSERT_NE(read, nullptr);
        const cv::Mat samples = SamplesFor(variant, model);
        EXPECT_EQ(cv::norm(RowAnswers(*read, samples), RowAnswers(*model, samples), cv::NORM_INF), 0);
        std::string again;
        ASSERT_TRUE(WriteClassifierModelText(*read, again, error));
        // The second write must equal the first byte for byte, so the reader keeps every field the
        // library writes.
        EXPECT_EQ(again, text);
    }
}

// What the library writes of models it has not trained: a network with
// layers reads back as trained; the others are refused as untrained.
TEST(ClassifierModelFiles, UntrainedModelsTheLibraryWrites)
{
    auto network = cv::ml::ANN_MLP::create();
    // This network has layers but is never trained; even so, its written file reads back and
    // writes the same text.
    network->setLayerSizes(std::vector<int>{2, 3, 1});
    network->setActivationFunction(cv::ml::ANN_MLP::SIGMOID_SYM);
    std::string text;
    QString error;
    ASSERT_TRUE(WriteClassifierModelText(*network, text, error));
    ModelPtr read;
    ASSERT_TRUE(ReadClassifierModelText(ClassifierSubKindAnnMlp, text, QStringLiteral("net"), read, error))
        << error.toStdString();
    std::string again;
    ASSERT_TRUE(WriteClassifierModelText(*read, again, error));
    EXPECT_EQ(again, text);

    // Sub-kinds the library writes when untrained are listed here, including a network without
    // layers. Each file is refused with ClassifierTypeNames indexed by sub-kind.
    for (int subKind : {ClassifierSubKindNormalBayes, ClassifierSubKindEM, ClassifierSubKindKNearest,
                        ClassifierSubKindAnnMlp}) {
        SCOPED_TRACE(subKind);
        ASSERT_TRUE(WriteClassifierModelText(*CreateClassifierModel(subKind), text, error));
        const ModelPtr kept = CreateClassifierModel(subKind);
        // kept and model start as the same pointer. A refused read must leave model pointing at
        // kept, not null and not a half-read model.
        ModelPtr model = kept;
        EXPECT_FALSE(ReadClassifierModelText(subKind, text, QStringLiteral("new.xml"), model, error));
        EXPECT_EQ(model, kept);
        EXPECT_EQ(error, QStringLiteral("The file \"new.xml\" holds no trained %1 model.")
                             .arg(ClassifierTypeNames[subKind]));
    }
}

// ------------------------------------------------------------ damaged files

// The trained models the damaged files are written from, trained once.
enum class EBase {
    Bayes, Tree, CategoricalTree, Boost, BoostOfOneClass, Forest, Mixture, Nearest, Network, Svm, OneClassSvm,
    SvmOfThreeClasses
};

int SubKindOf(EBase base)
{
    switch (base) {
    case EBase::Bayes: return ClassifierSubKindNormalBayes;
    case EBase::Tree:
    case EBase::CategoricalTree: return ClassifierSubKindDTrees;
    case EBase::Boost:
    case EBase::BoostOfOneClass: return ClassifierSubKindBoost;
    case EBase::Forest: return ClassifierSubKindRTrees;
    case EBase::Mixture: return ClassifierSubKindEM;
    case EBase::Nearest: return ClassifierSubKindKNearest;
    case EBase::Network: return ClassifierSubKindAnnMlp;
    // This default maps Svm, OneClassSvm and SvmOfThreeClasses to the SVM sub-kind.
    default: return ClassifierSubKindSvm;
    }
}

ModelPtr BaseModel(EBase base)
{
    // The cache lives for the whole process, so each base is trained once and shared by every
    // damage. operator[] inserts a null pointer on first access, which is what the check below
    // relies on.
    static std::map<EBase, ModelPtr> trained;
    ModelPtr& model = trained[base];
    if (model)
        return model;
    // The lookup returns the first variant with this name, and sub-kind 0 matches any sub-kind.
    // For "SVM of three classes" this is the LINEAR entry, which the kernel loop adds before RBF.
    const auto variant = [](const char* name, int subKind = 0) {
        for (const SVariant& v : Variants())
            if (std::string(v.name) == name && (subKind == 0 || v.subKind == subKind))
                return v.make();
        return ModelPtr();
    };
    switch (base) {
    case EBase::Bayes: model = variant("Normal Bayes on two of three variables"); break;
    case EBase::CategoricalTree: model = variant("decision tree on a categorical variable"); break;
    case EBase::BoostOfOneClass: model = variant("boosted trees of one class"); break;
    case EBase::SvmOfThreeClasses: model = variant("SVM of three classes"); break;
    case EBase::OneClassSvm: {
        // The one-class SVM is built here because its variant shares the name "SVM of another type
        // and kernel" with four others.
        auto svm = cv::ml::SVM::create();
        svm->setType(cv::ml::SVM::ONE_CLASS);
        svm->setNu(0.5);
        model = svm;
        TrainClassifier(*model);
        break;
    }
    // Tree, Boost, Forest, Mixture, Nearest, Network and Svm take the fixture-trained entry of
    // their sub-kind.
    default: model = variant("trained as the fixture trains it", SubKindOf(base)); break;
    }
    return model;
}

// The text with the first match of `pattern` replaced (\1 … \9 name its groups).
bool Damage(std::string& text, const char* pattern, const char* replacement)
{
    const QRegularExpression expression(QString::fromLatin1(pattern));
    QString whole = QString::fromStdString(text);
    const QRegularExpressionMatch match = expression.match(whole);
    if (!match.hasMatch())
        return false;
    QString after = QString::fromLatin1(replacement);
    // Groups are substituted from the highest number down. In "\\1100000", group 1 is followed by
    // the literal digits 100000, and "\\140" is group 1 followed by 40.
    for (int group = expression.captureCount(); group >= 1; --group)
        after.replace(QStringLiteral("\\%1").arg(group), match.captured(group));
    // Only the first match is replaced, in place, so later nodes or entries keep their written
    // text.
    whole.replace(match.capturedStart(), match.capturedLength(), after);
    text = whole.toStdString();
    // Returning false when nothing matched lets the test fail loudly if the written format
    // changes, rather than testing an undamaged file.
    return true;
}

struct SModelDamage
{
    const char* name;
    EBase base;
    const char* pattern;
    const char* replacement;
    const char* fault;  // part of the refusal
};

// The split node of a tree's first nodes, and its first child.
#define FIRST_SPLIT R"((<nodes>\s*<_>[\s\S]*?</splits></_>))"
#define FIRST_CHILD R"((\s*<_>[\s\S]*?</_>))"

// Each entry writes its base model, replaces the first match of pattern, and expects fault inside
// the refusal. For example, the boosted-trees cut keeps \1, the first split node, then closes
// "</nodes>", so node 0 splits with no child. Some faults are prefixes only, such as "\"trees\"
// has ", because the count that follows depends on the base model.
const SModelDamage Damages[] = {
    // What the library crashed on.
    {"an SVM naming support vector 100000", EBase::Svm, R"((<index>\s*)\d+)", "\\1100000",
     "decision function 0 names support vector 100000 of "},
    {"a one-class SVM whose decision function holds no support vector", EBase::OneClassSvm,
     R"(<sv_count>\d+</sv_count>([\s\S]*?)<alpha>[^<]*</alpha>)", "<sv_count>0</sv_count>\\1",
     "decision function 0 \"sv_count\" is 0; it must be "},
    {"a one-class SVM without support vectors", EBase::OneClassSvm,
     R"(<sv_total>\d+</sv_total>\s*<support_vectors>[\s\S]*?</support_vectors>)", "<sv_total>0</sv_total>",
     "\"sv_total\" is 0; it must be at least 1"},
    {"a decision tree of format 1", EBase::Tree, "<format>3</format>", "<format>1</format>",
     "\"format\" is 1; it must be 3"},
    {"boosted trees cut after a split", EBase::Boost, FIRST_SPLIT R"([\s\S]*?</nodes>)", "\\1</nodes>",
     "node 0 splits but lacks a child (the tree is cut)"},
    {"boosted trees cut after a split's first child, which read and predict but crash at write", EBase::Boost,
     FIRST_SPLIT FIRST_CHILD R"([\s\S]*?</nodes>)", "\\1\\2</nodes>", "splits but lacks a child (the tree is cut)"},
    {"an SVM whose variable count is not a number", EBase::Svm, "<var_count>2</var_count>", "<var_count>x</var_count>",
     "\"var_count\" is not a whole number"},

    // Normal Bayes: class lists against the labels, matrices against the variables.
    {"Normal Bayes missing a class's mean", EBase::Bayes, R"((<avg>\s*)<_ [\s\S]*?</_>)", "\\1",
     "\"avg\" has 2 entries; the model needs 3"},
    {"Normal Bayes with a rotation of another size", EBase::Bayes,
     R"((<cov_rotate_mats>\s*<_ type_id="opencv-matrix">\s*)<rows>2</rows>\s*<cols>2)", "\\1<rows>1</rows><cols>4",
     "\"cov_rotate_mats\" of class 0 is 1 x 4; the model needs 2 x 2"},
    {"Normal Bayes naming a variable twice", EBase::Bayes, R"((<var_idx[\s\S]*?<data>\s*)1 2)", "\\12 2",
     "\"var_idx\" names variable 2 out of order"},

    // Trees: indices the library follows, and sizes it takes from the file.
    {"a decision tree naming class 7 of 2", EBase::Tree, R"(<norm_class_idx>1</norm_class_idx>)",
     "<norm_class_idx>7</norm_class_idx>", "names class 7 of 2"},
    {"a decision tree splitting on its response", EBase::Tree, R"(<var>\d+</var>)", "<var>2</var>",
     "split \"var\" is 2, outside 0 to 1"},
    {"a decision tree classifier without class labels", EBase::Tree, R"(<class_labels>[^<]*</class_labels>)", "",
     "a classifier has no \"class_labels\""},
    {"a decision tree naming category 40 of 5", EBase::CategoricalTree, R"((<(not_)?in>\s*)\d+)", "\\140",
     "names category 40 of variable 1, which has 5"},
    {"a decision tree whose categories lie past its map", EBase::CategoricalTree, R"((<cat_ofs>\s*0 0 )0 5)",
     "\\10 2000000000", "the categories of variable 1 lie outside \"cat_map\""},
    {"a decision tree whose variables are read as places in its list", EBase::CategoricalTree,
     R"(<global_var_idx>1</global_var_idx>)", "", "\"global_var_idx\" is missing"},
    {"a decision tree with a node after its tree", EBase::Tree, "</nodes>",
     "<_><depth>0</depth><value>1.</value><norm_class_idx>1</norm_class_idx></_></nodes>", "belong to no tree"},
    {"boosted trees with an empty tree", EBase::Boost, R"(<_>\s*<nodes>[\s\S]*?</nodes></_>)", "<_><nodes></nodes></_>",
     "tree 0 has no nodes"},
    {"boosted trees of one class that can name a second class", EBase::BoostOfOneClass, R"(<value>-[^<]*)",
     "<value>100.",
     "a boosted classifier of one class can sum to a second class"},
    {"a forest of format 2", EBase::Forest, "<format>3</format>", "<format>2</format>",
     "\"format\" is 2; it must be 3"},
    {"a forest naming class -1", EBase::Forest, R"(<norm_class_idx>0</norm_class_idx>)",
     "<norm_class_idx>-1</norm_class_idx>", "names class -1 of 2"},
    {"a forest whose tree count is not its trees'", EBase::Forest, R"(<ntrees>\d+)", "<ntrees>100000000",
     "\"trees\" has "},

    // EM: clusters against weights, means and covariances.
    {"EM missing a covariance", EBase::Mixture, R"((<covs>\s*)<_ [\s\S]*?</_>)", "\\1",
     "\"covs\" has 1 entries; the model needs 2"},
    {"EM of more clusters than means", EBase::Mixture, "<nclusters>2</nclusters>", "<nclusters>3</nclusters>",
     "\"means\" has 2 rows for 3 clusters"},
    {"EM whose means are floats", EBase::Mixture,
     R"((<means type_id="opencv-matrix">\s*<rows>2</rows>\s*<cols>2</cols>\s*<dt>)d)",
     "\\1f", "\"means\" is not a matrix of the element type the library writes"},

    // KNearest: responses against samples.
    {"k nearest with fewer responses than samples", EBase::Nearest,
     R"((<responses type_id="opencv-matrix">\s*<rows>)20)"
     R"((</rows>\s*<cols>1</cols>\s*<dt>f</dt>\s*<data>\s*)[^\s<]+ [^\s<]+ )",
     "\\118\\2", "\"responses\" is 18 x 1; the model needs 20 x 1"},
    {"k nearest without responses", EBase::Nearest, R"(<responses[\s\S]*?</responses>)", "",
     "\"responses\" is 0 x 0; the model needs 20 x 1"},
    {"k nearest with integer responses", EBase::Nearest,
     R"((<responses type_id="opencv-matrix">\s*<rows>20</rows>\s*<cols>1</cols>\s*<dt>)f)", "\\1i",
     "\"responses\" is not a matrix of the element type"},

    // Networks: layers against weights and scales.
    {"a network with a hidden layer its weights do not hold", EBase::Network, R"((<layer_sizes>\s*)2 3 1)", "\\12 4 1",
     "the weights of layer 1 holds 9 numbers; it needs 12"},
    {"a network missing a layer's weights", EBase::Network, R"((<weights>\s*)<_>[\s\S]*?</_>)", "\\1",
     "\"weights\" has 1 entries; the model needs 2"},
    {"a network with a short input scale", EBase::Network, R"((<input_scale>\s*)[^\s<]+)", "\\1",
     "\"input_scale\" holds 3 numbers; it needs 4"},
    {"a network of one layer", EBase::Network, R"((<layer_sizes>\s*)2 3 1)", "\\12",
     "\"layer_sizes\" has one layer"},

    // SVM: vectors against the count, decision functions against the classes.
    {"an SVM with fewer weights than support vectors", EBase::Svm, R"((<alpha>\s*)[^\s<]+)", "\\1",
     "decision function 0 \"alpha\" holds "},
    {"an SVM with a short support vector", EBase::Svm, R"((<support_vectors>\s*<_>\s*)[^\s<]+)", "\\1",
     "\"support_vectors\" entry 0 holds 1 numbers; it needs 2"},
    {"an SVM declaring more support vectors than it holds", EBase::Svm, R"(<sv_total>\d+)", "<sv_total>100000",
     "\"support_vectors\" has "},
    {"an SVM of three classes missing a decision function", EBase::SvmOfThreeClasses,
     R"((<decision_functions>\s*)<_>[\s\S]*?</_>)", "\\1", "\"decision_functions\" has 2 entries; the model needs 3"},
    {"an SVM declaring more classes than its labels", EBase::Svm, "<class_count>2</class_count>",
     "<class_count>3</class_count>", "\"class_labels\" is 2 x 1; the model needs 1 x 3"},
    {"an SVM whose index is shorter than its count", EBase::Svm, R"((<index>\s*)[^\s<]+)", "\\1",
     "decision function 0 \"index\" holds "},
};

TEST(ClassifierModelFiles, DamagedFilesAreRefusedWithTheirFaultAndLeaveTheModel)
{
    // The file name contains a space, and the expected text must still quote the full path.
    TempProgramFolder folder;
    const QString path = folder.filePath(QStringLiteral("damaged model.xml"));
    for (const SModelDamage& damage : Damages) {
        SCOPED_TRACE(damage.name);
        const int subKind = SubKindOf(damage.base);
        const ModelPtr base = BaseModel(damage.base);
        ASSERT_NE(base, nullptr);
        std::string text;
        QString error;
        ASSERT_TRUE(WriteClassifierModelText(*base, text, error));
        // The damage must match the written text; otherwise the entry is testing an intact file.
        ASSERT_TRUE(Damage(text, damage.pattern, damage.replacement)) << text;
        ASSERT_TRUE(WriteBytes(path, QByteArray::fromStdString(text)));

        const ModelPtr kept = CreateClassifierModel(subKind);
        ModelPtr model = kept;
        EXPECT_FALSE(ReadClassifierModelFile(subKind, path, model, error));
        EXPECT_EQ(model, kept);
        // The refusal must begin with the quoted path and the type name of the sub-kind. The
        // damage's own fault text comes after that.
        const QString expected = QStringLiteral("The file \"%1\" holds a %2 model that cannot be used: ")
                                     .arg(path, ClassifierTypeNames[subKind]);
        EXPECT_TRUE(error.startsWith(expected)) << error.toStdString();
        EXPECT_TRUE(error.contains(QString::fromLatin1(damage.fault))) << error.toStdString();

        // The same text handed over in memory (a copy of a model).
        EXPECT_FALSE(ReadClassifierModelText(subKind, text, QStringLiteral("the copied model"), model, error));
        EXPECT_EQ(model, kept);
        EXPECT_TRUE(error.contains(QString::fromLatin1(damage.fault))) << error.toStdString();
    }
}

// A tree file without its list of variables reads (its splits name the
// variables themselves); the library writes such a model back without
// "global_var_idx", and that file reads back as the same model.
TEST(ClassifierModelFiles, TreeFilesWithoutTheirVariableListReadBackAsTheProgramWritesThem)
{
    const struct
    {
        EBase base;
        ESamples samples;
    } cases[] = {{EBase::CategoricalTree, ESamples::Categories},
                 {EBase::Boost, ESamples::TwoClasses},
                 {EBase::Forest, ESamples::TwoClasses}};
    for (const auto& row : cases) {
        const int subKind = SubKindOf(row.base);
        SCOPED_TRACE(subKind);
        std::string text;
        QString error;
        ASSERT_TRUE(WriteClassifierModelText(*BaseModel(row.base), text, error));
        // Removing "var_idx" leaves the splits naming the variables directly. The reader must
        // still accept the model.
        ASSERT_TRUE(Damage(text, R"(<var_idx>[^<]*</var_idx>)", "")) << text;
        ModelPtr read;
        ASSERT_TRUE(ReadClassifierModelText(subKind, text, QStringLiteral("listless"), read, error))
            << error.toStdString();
        std::string written;
        ASSERT_TRUE(WriteClassifierModelText(*read, written, error));
        ModelPtr again;
        ASSERT_TRUE(ReadClassifierModelText(subKind, written, QStringLiteral("written"), again, error))
            << error.toStdString();
        // A temporary variant supplies only the kind of samples; the variable count comes from the
        // read model.
        const cv::Mat samples = SamplesFor({"", subKind, {}, row.samples}, read);
        // The comparison is between the first read and its re-read, not the base model, since the
        // listless file is the starting point.
        EXPECT_EQ(cv::norm(RowAnswers(*again, samples), RowAnswers(*read, samples), cv::NORM_INF), 0);
        std::string rewritten;
        ASSERT_TRUE(WriteClassifierModelText(*again, rewritten, error));
        // The text written after the first read is the stable form: reading it and writing again
        // gives it back byte for byte.
        EXPECT_EQ(rewritten, written);
    }
}

} // namespace
