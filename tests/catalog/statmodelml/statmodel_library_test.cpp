// Every kind of model trained, asked and measured through the functions and
// directly with the library, with the same parameters, data and seeds: the
// library is the oracle. A training leaves the item's former model as it was
// and hands the item a model of its own.

#include "StatModelTestSupport.h"

#include "catalog/statmodelml/ModelRecordConversions.h"
#include "data/ArrayData.h"

#include <string>
#include <vector>

namespace {

using Direct = cv::ml::StatModel;

// A query of the trained model: the function's values and the library's
// answer from the model trained directly.
struct SQuery
{
    // function is the catalogue function to run on the trained item.
    const char* function;
    // given sets the function's inputs. It may be empty, in which case only the classifier is
    // passed.
    std::function<void(CCatalogueRunner&)> given;
    // library gives the expected results from the directly trained model, in the function's result
    // order.
    std::function<std::vector<cv::Mat>(Direct&)> library;
};

// One model kind: its parameters, the training through a function and the
// same training made directly, and what is asked of the trained model.
struct SKindCase
{
    const char* label;
    int subKind;
    // The same configure step is applied to the item's first model and to the direct one, so both
    // start from equal parameters.
    std::function<void(Direct&)> configure;
    const char* training;
    std::function<void(CCatalogueRunner&)> trainingValues;
    // trainDirectly returns the library's trained flag, which is compared with the function's
    // first result.
    std::function<bool(Direct&)> trainDirectly;
    std::vector<SQuery> queries;
    // What the training function gives after its trained flag, made directly.
    std::function<std::vector<cv::Mat>()> trainingOutputs = {};
};

// The global RNG is set to this state before each function training and before each direct one.
// Shuffling and random initialisation then make the same choices on both sides.
constexpr uint64 Seed = 0x5eed;

// The matrices of a run's results, an array's one by one; a value as a 1 x 1 row.
std::vector<cv::Mat> ResultMatrices(const SCatalogueRun& run, int from = 0)
{
    std::vector<cv::Mat> matrices;
    for (int i = from; i < run.Count(); ++i) {
        if (const auto* array = dynamic_cast<const CNewDataArray*>(run.ItemAt(i))) {
            for (const cv::Mat& m : array->GetMatrices())
                matrices.push_back(m);
            continue;
        }
        matrices.push_back(ResultAsMatrix(run, i));
    }
    return matrices;
}

void ExpectSameMatrices(const std::vector<cv::Mat>& actual, const std::vector<cv::Mat>& expected)
{
    // A length mismatch stops this helper before any indexing, and the per-result checks then name
    // the index that differs.
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i)
        EXPECT_TRUE(SameMatrix(actual[i], expected[i])) << "result " << i;
}

// A scalar such as a predicted value or a rho is wrapped as a one-value row, the form a function's
// single-value result is compared in.
cv::Mat Row(double value)
{
    return Values({value});
}

// This wraps the samples as row-sample TrainData and sets the train/test ratio. With shuffle false
// the split follows row order; with true it draws on the global RNG, which is why the seed is set
// first.
cv::Ptr<cv::ml::TrainData> Split(const SDataSet& data, double ratio, bool shuffle = false)
{
    cv::Ptr<cv::ml::TrainData> split = cv::ml::TrainData::create(data.samples, cv::ml::ROW_SAMPLE, data.responses);
    split->setTrainTestSplitRatio(ratio, shuffle);
    return split;
}

CCatalogueRunner& GiveData(CCatalogueRunner& r, const SDataSet& data)
{
    return r.Matrix("samples", data.samples).Matrix("responses", data.responses);
}

template <class Model>
Model& As(Direct& model)
{
    // A reference dynamic_cast throws std::bad_cast on the wrong kind, so a mismatched case fails
    // instead of running on a wrong model.
    return dynamic_cast<Model&>(model);
}

TEST_F(StatModelTest, EveryKindTrainsAndAnswersAsTheLibraryDoes)
{
    // Six letters with 12 samples each give 72 rows. The probe uses seed 11 so its samples are
    // unseen, and two letters give boosting a two-class set of 60 rows.
    const SDataSet letters = LetterData(6, 12);
    const SDataSet probe = LetterData(6, 2, 11);
    const SDataSet twoLetters = LetterData(2, 30);
    const SDataSet clusters = ClusterData();
    // The cluster probe takes the first six rows of a separate cluster draw with seed 8.
    const cv::Mat clusterProbe = ClusterData(8).samples.rowRange(0, 6);
    // The network learns one output per letter, 1 for its own.
    SDataSet oneHot{letters.samples, cv::Mat::zeros(letters.samples.rows, 6, CV_32F)};
    for (int i = 0; i < letters.samples.rows; ++i)
        oneHot.responses.at<float>(i, letters.responses.at<int>(i) - 'A') = 1.0f;
    // Rows 0, 1 and 2 belong to clusters 0, 1 and 2 (i % 3), so each initial mean starts inside
    // its own cluster.
    const cv::Mat initialMeans = clusters.samples.rowRange(0, 3).clone();
    cv::Mat initialProbabilities = cv::Mat::zeros(clusters.samples.rows, 3, CV_64F);
    for (int i = 0; i < clusters.samples.rows; ++i)
        initialProbabilities.at<double>(i, i % 3) = 1.0;
    // The row is laid out as a grid (min, max, logStep) and matches the ParamGrid(0.5, 20, 3) used
    // in the direct training.
    const cv::Mat cGrid = (cv::Mat_<double>(1, 3) << 0.5, 20, 3);

    auto predict = [&](const cv::Mat& samples, int flags = 0) {
        // The predict flags pass through unchanged on both sides. The expected results are the
        // returned value as a row, then the output matrix.
        return SQuery{"Predict", [=](CCatalogueRunner& r) { r.Matrix("samples", samples).Int("predict_flag", flags); },
                      [=](Direct& m) {
                          cv::Mat out;
                          const float value = m.predict(samples, out, flags);
                          return std::vector<cv::Mat>{Row(value), out};
                      }};
    };
    // The test part of an 80/20 split of the training set.
    auto error = [&](const SDataSet& data) {
        return SQuery{"calcerror",
                      [=](CCatalogueRunner& r) {
                          GiveData(r, data);
                          // Here be_test 1 corresponds to calcError's test = true on an unshuffled
                          // 0.8 split, so the error is measured on the last fifth of the rows.
                          r.Double("train_ratio", 0.8).Int("be_test", 1);
                      },
                      [=](Direct& m) {
                          cv::Mat out;
                          const float value = m.calcError(Split(data, 0.8), true, out);
                          return std::vector<cv::Mat>{Row(value), out};
                      }};
    };
    // A fresh three-cluster EM is trained with the seed reset, and its log-likelihoods, labels and
    // probabilities are returned. These are compared with the training function's results after
    // its flag.
    auto emTrainingOutputs = [](std::function<void(cv::ml::EM&, cv::Mat&, cv::Mat&, cv::Mat&)> train) {
        return [=] {
            cv::Ptr<cv::ml::EM> m = CreateClassifierModel(ClassifierSubKindEM).dynamicCast<cv::ml::EM>();
            m->setClustersNumber(3);
            cv::Mat ll, labels, probs;
            cv::theRNG().state = Seed;
            train(*m, ll, labels, probs);
            return std::vector<cv::Mat>{ll, labels, probs};
        };
    };
    // The four flags choose which tree parts are asked. A part not asked stays an empty matrix on
    // the library side, so four results are always expected.
    auto treeStructures = [](int roots, int nodes, int splits, int subsets) {
        return SQuery{"DTreesGetTrainStructures",
                      [=](CCatalogueRunner& r) {
                          r.Int("is_get_roots", roots).Int("is_get_nodes", nodes);
                          r.Int("is_get_splits", splits).Int("is_get_subsets", subsets);
                      },
                      [=](Direct& m) {
                          const auto& trees = As<cv::ml::DTrees>(m);
                          cv::Mat n, s;
                          if (nodes)
                              DTreeNodesToMat(n, trees.getNodes());
                          if (splits)
                              DTreeSplitsToMat(s, trees.getSplits());
                          // Passing true to cv::Mat copies the vectors, so the returned matrices
                          // do not point into the trees' storage.
                          return std::vector<cv::Mat>{roots ? cv::Mat(trees.getRoots(), true) : cv::Mat(), n, s,
                                                      subsets ? cv::Mat(trees.getSubsets(), true) : cv::Mat()};
                      }};
    };

    const SKindCase cases[] = {
        {"normal Bayes, train2", ClassifierSubKindNormalBayes, [](Direct&) {}, "train2",
         [&](CCatalogueRunner& r) { GiveData(r, letters); },
         [&](Direct& m) { return m.train(letters.samples, cv::ml::ROW_SAMPLE, letters.responses); },
         {predict(probe.samples), predict(probe.samples, cv::ml::StatModel::RAW_OUTPUT), error(letters),
          {"NormBayPredictProb", [&](CCatalogueRunner& r) { r.Matrix("samples", probe.samples); },
           [&](Direct& m) {
               cv::Mat out, probabilities;
               const float value = As<cv::ml::NormalBayesClassifier>(m).predictProb(probe.samples, out, probabilities);
               return std::vector<cv::Mat>{Row(value), out, probabilities};
           }}}},
        {"decision tree, train1 on a shuffled 90 % part", ClassifierSubKindDTrees,
         [](Direct& m) {
             // A depth of 8 and a minimum of 2 samples per node apply to both the item's model and
             // the direct one.
             As<cv::ml::DTrees>(m).setMaxDepth(8);
             As<cv::ml::DTrees>(m).setMinSampleCount(2);
         },
         "train1",
         [&](CCatalogueRunner& r) {
             GiveData(r, letters);
             // No train_ratio is given here, while the direct training uses a shuffled 0.9 split.
             r.Int("be_shuffle", 1);
         },
         [&](Direct& m) { return m.train(Split(letters, 0.9, true)); },
         {predict(probe.samples), error(letters), treeStructures(1, 1, 1, 1)}},
        {"boosted trees, train2", ClassifierSubKindBoost, [](Direct&) {}, "train2",
         [&](CCatalogueRunner& r) { GiveData(r, twoLetters); },
         [&](Direct& m) { return m.train(twoLetters.samples, cv::ml::ROW_SAMPLE, twoLetters.responses); },
         {predict(probe.samples), predict(probe.samples, cv::ml::StatModel::RAW_OUTPUT), error(twoLetters),
          treeStructures(1, 1, 0, 0)}},
        {"random trees, train1 on all", ClassifierSubKindRTrees,
         [](Direct& m) {
             As<cv::ml::RTrees>(m).setCalculateVarImportance(true);
             As<cv::ml::RTrees>(m).setMaxDepth(6);
         },
         "train1", [&](CCatalogueRunner& r) { GiveData(r, letters).Double("train_ratio", 0.0); },
         [&](Direct& m) { return m.train(Split(letters, 0.0)); },
         {predict(probe.samples), error(letters), treeStructures(1, 0, 0, 0),
          {"RTreesGetVarImportance", {},
           [](Direct& m) { return std::vector<cv::Mat>{As<cv::ml::RTrees>(m).getVarImportance()}; }},
          {"RTreesGetVotes",
           [&](CCatalogueRunner& r) {
               r.Matrix("samples", probe.samples).Int("predict_flag1", cv::ml::StatModel::RAW_OUTPUT);
               // RAW_OUTPUT (1) and PREDICT_SUM (256) together are the 257 passed to getVotes
               // directly.
               r.Int("predict_flag2", cv::ml::DTrees::PREDICT_SUM);
           },
           [&](Direct& m) {
               cv::Mat votes;
               As<cv::ml::RTrees>(m).getVotes(probe.samples, votes, 257);
               return std::vector<cv::Mat>{votes};
           }}}},
        {"mixture, EMTrainEM", ClassifierSubKindEM, [](Direct& m) { As<cv::ml::EM>(m).setClustersNumber(3); },
         "EMTrainEM", [&](CCatalogueRunner& r) { r.Matrix("samples", clusters.samples); },
         [&](Direct& m) { return As<cv::ml::EM>(m).trainEM(clusters.samples); },
         {predict(clusterProbe), error(clusters),
          {"EMGetTrainStructures",
           [](CCatalogueRunner& r) { r.Int("is_get_weights", 1).Int("is_get_means", 1).Int("is_get_covs", 1); },
           [](Direct& m) {
               const auto& em = As<cv::ml::EM>(m);
               std::vector<cv::Mat> all{em.getWeights(), em.getMeans()}, covs;
               em.getCovs(covs);
               all.insert(all.end(), covs.begin(), covs.end());
               return all;
           }},
          {"EMPredict2", [&](CCatalogueRunner& r) { r.Matrix("samples", clusterProbe.row(2)); },
           [&](Direct& m) {
               cv::Mat probabilities;
               const cv::Vec2d scored = As<cv::ml::EM>(m).predict2(clusterProbe.row(2), probabilities);
               // predict2 gives a likelihood and a cluster index. These are returned as a two-row
               // double column ahead of the probabilities.
               return std::vector<cv::Mat>{cv::Mat(std::vector<double>{scored[0], scored[1]}, true), probabilities};
           }}},
         emTrainingOutputs([&](cv::ml::EM& m, cv::Mat& ll, cv::Mat& l, cv::Mat& p) {
             m.trainEM(clusters.samples, ll, l, p);
         })},
        {"mixture, EMTrainE with initial means", ClassifierSubKindEM,
         [](Direct& m) { As<cv::ml::EM>(m).setClustersNumber(3); }, "EMTrainE",
         [&](CCatalogueRunner& r) { r.Matrix("samples", clusters.samples).Matrix("means0", initialMeans); },
         [&](Direct& m) { return As<cv::ml::EM>(m).trainE(clusters.samples, initialMeans); },
         {predict(clusterProbe)},
         emTrainingOutputs([&](cv::ml::EM& m, cv::Mat& ll, cv::Mat& l, cv::Mat& p) {
             // No initial covariances or weights are given, only the initial means.
             m.trainE(clusters.samples, initialMeans, cv::noArray(), cv::noArray(), ll, l, p);
         })},
        {"mixture, EMTrainM from probabilities", ClassifierSubKindEM,
         [](Direct& m) { As<cv::ml::EM>(m).setClustersNumber(3); }, "EMTrainM",
         [&](CCatalogueRunner& r) { r.Matrix("samples", clusters.samples).Matrix("probs0", initialProbabilities); },
         [&](Direct& m) { return As<cv::ml::EM>(m).trainM(clusters.samples, initialProbabilities); },
         {predict(clusterProbe)},
         emTrainingOutputs([&](cv::ml::EM& m, cv::Mat& ll, cv::Mat& l, cv::Mat& p) {
             m.trainM(clusters.samples, initialProbabilities, ll, l, p);
         })},
        {"k nearest, train2", ClassifierSubKindKNearest, [](Direct& m) { As<cv::ml::KNearest>(m).setDefaultK(5); },
         "train2", [&](CCatalogueRunner& r) { GiveData(r, letters); },
         [&](Direct& m) { return m.train(letters.samples, cv::ml::ROW_SAMPLE, letters.responses); },
         {predict(probe.samples), error(letters),
          {"KNearFindNearest", [&](CCatalogueRunner& r) { r.Matrix("samples", probe.samples).Int("k", 3); },
           [&](Direct& m) {
               cv::Mat results, responses, distances;
               As<cv::ml::KNearest>(m).findNearest(probe.samples, 3, results, responses, distances);
               return std::vector<cv::Mat>{results, responses, distances};
           }}}},
        {"network, train2", ClassifierSubKindAnnMlp,
         [](Direct& m) {
             auto& network = As<cv::ml::ANN_MLP>(m);
             // There are 16 inputs for the 16 features, 8 hidden units, and 6 outputs, one per
             // letter of the one-hot responses.
             network.setLayerSizes(std::vector<int>{16, 8, 6});
             network.setActivationFunction(cv::ml::ANN_MLP::SIGMOID_SYM);
             // A fixed count of 60 iterations, with no epsilon, ends both trainings after the same
             // number of steps.
             network.setTermCriteria(cv::TermCriteria(cv::TermCriteria::COUNT, 60, 0));
         },
         "train2", [&](CCatalogueRunner& r) { GiveData(r, oneHot); },
         [&](Direct& m) { return m.train(oneHot.samples, cv::ml::ROW_SAMPLE, oneHot.responses); },
         {predict(probe.samples),
          {"ANN_MLP_GetWeights", [](CCatalogueRunner& r) { r.Int("layer_index", 1); },
           [](Direct& m) { return std::vector<cv::Mat>{As<cv::ml::ANN_MLP>(m).getWeights(1)}; }},
          {"ANN_MLP_GetWeights", [](CCatalogueRunner& r) { r.Int("layer_index", 3); },
           [](Direct& m) { return std::vector<cv::Mat>{As<cv::ml::ANN_MLP>(m).getWeights(3)}; }}}},
        {"support vectors, SVMTrainAuto2 with the default grids", ClassifierSubKindSvm, [](Direct&) {},
         "SVMTrainAuto2",
         [&](CCatalogueRunner& r) {
             GiveData(r, letters);
             // Four folds are used for the automatic search on both sides, with the library's
             // default grids.
             r.Int("kFold", 4);
         },
         [&](Direct& m) {
             return As<cv::ml::SVM>(m).trainAuto(letters.samples, cv::ml::ROW_SAMPLE, letters.responses, 4);
         },
         {predict(probe.samples), error(letters),
          {"SVMGetTrainStructures",
           [](CCatalogueRunner& r) {
               // Six classes give 6·5/2 = 15 one-against-one decision functions, so index 4
               // exists. The direct side asks getDecisionFunction(4).
               r.Int("is_get_sup_vec", 1).Int("is_get_unc_sup_vec", 1).Int("is_get_dec_fun", 1).Int("fun_index", 4);
           },
           [](Direct& m) {
               auto& svm = As<cv::ml::SVM>(m);
               cv::Mat alpha, svidx;
               const double rho = svm.getDecisionFunction(4, alpha, svidx);
               return std::vector<cv::Mat>{svm.getSupportVectors(), svm.getUncompressedSupportVectors(), Row(rho),
                                           alpha, svidx};
           }}}},
        {"support vectors, SVMTrainAuto1 on an 80 % part with a C grid", ClassifierSubKindSvm,
         [](Direct& m) { As<cv::ml::SVM>(m).setKernel(cv::ml::SVM::LINEAR); }, "SVMTrainAuto1",
         [&](CCatalogueRunner& r) {
             GiveData(r, letters);
             // c_grid maps to the C grid, be_balanced 1 to the final true of trainAuto, and
             // train_ratio 0.8 to the unshuffled split.
             r.Double("train_ratio", 0.8).Int("kFold", 3).Matrix("c_grid", cGrid).Int("be_balanced", 1);
         },
         [&](Direct& m) {
             const cv::ml::ParamGrid c(0.5, 20, 3);
             using S = cv::ml::SVM;
             // All grids except C are the library defaults, passed explicitly because trainAuto's
             // balanced argument comes last.
             return As<S>(m).trainAuto(Split(letters, 0.8), 3, c, S::getDefaultGrid(S::GAMMA), S::getDefaultGrid(S::P),
                                       S::getDefaultGrid(S::NU), S::getDefaultGrid(S::COEF),
                                       S::getDefaultGrid(S::DEGREE), true);
         },
         {predict(probe.samples)}},
        {"support vectors, train2", ClassifierSubKindSvm, [](Direct& m) { As<cv::ml::SVM>(m).setGamma(0.05); },
         "train2", [&](CCatalogueRunner& r) { GiveData(r, letters); },
         [&](Direct& m) { return m.train(letters.samples, cv::ml::ROW_SAMPLE, letters.responses); },
         {predict(probe.samples), error(letters)}},
    };

    std::vector<int> kinds;
    for (const SKindCase& c : cases) {
        SCOPED_TRACE(c.label);
        kinds.push_back(c.subKind);
        // This fresh, configured model goes to the item untrained. It is kept to check afterwards
        // that training left it alone.
        const cv::Ptr<Direct> before = CreateClassifierModel(c.subKind);
        c.configure(*before);
        INewData* item = Classifier(c.subKind, before);

        CCatalogueRunner runner = Runner(c.training);
        runner.Item("classifier", item);
        c.trainingValues(runner);
        // The seed is set immediately before the run so the function draws the same random numbers
        // as the direct training below.
        cv::theRNG().state = Seed;
        const SCatalogueRun training = runner.Run();
        ASSERT_EQ(training.result, 0) << training.error.toStdString();

        const cv::Ptr<Direct> direct = CreateClassifierModel(c.subKind);
        c.configure(*direct);
        cv::theRNG().state = Seed;
        const bool trained = c.trainDirectly(*direct);
        // The first result is the trained flag, 1 or 0, which must equal the library's return
        // value.
        EXPECT_EQ(training.NumberAt(0), trained ? 1 : 0);
        if (c.trainingOutputs)
            ExpectSameMatrices(ResultMatrices(training, 1), c.trainingOutputs());

        // The item has a model of its own now; the one it had is as it was.
        ASSERT_NE(ModelOf(item), before);
        EXPECT_TRUE(ModelOf(item)->isTrained());
        EXPECT_FALSE(before->isTrained());
        // Training must mark the item as changed.
        EXPECT_EQ(item->GetDirtyFlag(), 1);

        for (const SQuery& q : c.queries) {
            SCOPED_TRACE(q.function);
            CCatalogueRunner asking = Runner(q.function);
            asking.Item("classifier", item);
            if (q.given)
                q.given(asking);
            const SCatalogueRun run = asking.Run();
            ASSERT_EQ(run.result, 0) << run.error.toStdString();
            // Each query is asked of the item through the function and of the directly trained
            // model through the library, and the two result lists must match.
            ExpectSameMatrices(ResultMatrices(run), q.library(*direct));
        }
    }
    // Sorting and removing duplicates counts the distinct kinds among the twelve cases: EM appears
    // three times and SVM three times, which leaves 8.
    std::sort(kinds.begin(), kinds.end());
    kinds.erase(std::unique(kinds.begin(), kinds.end()), kinds.end());
    EXPECT_EQ(kinds.size(), 8u) << "every model kind has its row";
}

// The training data the functions assemble is the library's: the parts of a
// split, with the layout and compression asked for the training samples only.
TEST_F(StatModelTest, TrainingSamplesAreTheLibrarysSplit)
{
    // Three letters with 10 samples each give 30 rows, with responses cycling A, B, C.
    const SDataSet letters = LetterData(3, 10);
    const cv::Mat varIdx = (cv::Mat_<int>(1, 3) << 0, 4, 9);
    // The index picks rows 0–9 and 20–29, so 20 of the 30 samples enter the split.
    const cv::Mat sampleIdx =
        (cv::Mat_<int>(1, 20) << 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29);
    const SLibraryCase cases[] = {
        {"createtrainsamples", [&](CCatalogueRunner& r, CTestItems&) { GiveData(r, letters); },
         [&] {
             // Without the other inputs, the first case is compared with an unshuffled 0.9 split.
             const auto data = Split(letters, 0.9);
             return std::vector<cv::Mat>{data->getTrainSamples(), data->getTrainResponses(), data->getTestSamples(),
                                         data->getTestResponses()};
         },
         0.0, "defaults"},
        {"createtrainsamples",
         [&](CCatalogueRunner& r, CTestItems&) {
             GiveData(r, letters);
             r.Matrix("var_idx", varIdx).Matrix("sample_idx", sampleIdx).Double("train_ratio", 0.5);
             r.Int("be_shuffle", 1).Int("train_layout", cv::ml::COL_SAMPLE).Int("be_compress_vars", 0);
         },
         [&] {
             // The direct data are built from the same variable and sample indexes, then split 0.5
             // shuffled after resetting the seed.
             const auto data = cv::ml::TrainData::create(letters.samples, cv::ml::ROW_SAMPLE, letters.responses, varIdx,
                                                         sampleIdx);
             cv::theRNG().state = Seed;
             data->setTrainTestSplitRatio(0.5, true);
             // COL_SAMPLE with compressSamples true and compressVars false mirrors train_layout
             // and be_compress_vars 0. The test and response parts come in the library's default
             // form.
             return std::vector<cv::Mat>{data->getTrainSamples(cv::ml::COL_SAMPLE, true, false),
                                         data->getTrainResponses(), data->getTestSamples(), data->getTestResponses()};
         },
         0.0, "indexes, shuffled, columns, all variables"},
    };
    for (const SLibraryCase& c : cases) {
        // The seed is reset before each function run, matching the reset the second case makes
        // before its own shuffle.
        cv::theRNG().state = Seed;
        ExpectMatchesLibrary(Function(QString::fromLatin1(c.function)), c);
    }
}

}  // namespace
