// The group's own rules: how a training hands its model to the item (never
// while the run may still fail or be stopped), the split and the grids as
// the functions show them, the results of each shape, and the inputs the
// library would crash, hang or misread on, refused first by name.

#include "StatModelTestSupport.h"

#include "../../models/ClassifierParameterReadings.h"

#include "catalog/statmodelml/ModelRecordConversions.h"
#include "support/ChangeCounter.h"
#include "support/WaitFor.h"

#include <QCoreApplication>
#include <QThread>

#include <atomic>
#include <cmath>
#include <functional>

namespace {

// A data set of two letters whose responses are floats, for the models that
// must refuse them as class labels.
SDataSet FloatLetters()
{
    SDataSet data = LetterData(2, 10);
    // The conversion happens in place, so the samples stay as LetterData made them and only the
    // response type changes to floats; a model that classifies then sees non-integer class labels.
    data.responses.convertTo(data.responses, CV_32F);
    return data;
}

// A classifier of the sub-kind trained directly on the data.
cv::Ptr<cv::ml::StatModel> Trained(int subKind, const SDataSet& data,
                                   std::function<void(cv::ml::StatModel&)> setUp = {})
{
    // The set-up runs before the training, so a parameter it sets, such as a network's layer
    // sizes, is in force when the model learns.
    cv::Ptr<cv::ml::StatModel> model = CreateClassifierModel(subKind);
    if (setUp)
        setUp(*model);
    // EXPECT rather than ASSERT, since an ASSERT cannot sit in a function that returns a value; a
    // failed training is reported and the untrained model is still returned, so later checks on it
    // fail as well.
    EXPECT_TRUE(model->train(data.samples, cv::ml::ROW_SAMPLE, data.responses));
    return model;
}

// ------------------------------------------------------------- training

TEST_F(StatModelTest, ATrainingHandsTheItemAModelOnceTheRunHasSucceeded)
{
    const SDataSet letters = LetterData(3, 10);
    INewData* item = Classifier(ClassifierSubKindSvm);
    // The clone is made before any training; the test expects it to keep pointing at the original
    // untrained model after the item has trained.
    INewData* sharer = items.Own(std::unique_ptr<INewData>(item->CloneNewData()));
    // Kept to show that training puts a new model object into the item instead of training this
    // one in place.
    const cv::Ptr<cv::ml::StatModel> before = ModelOf(item);
    // The counter counts change notifications and records whether they arrived on the
    // user-interface thread, which the asynchronous part below checks.
    CChangeCounter counter;
    item->AddChangeListener(&counter);
    // Each call builds a fresh train2 runner with the item and the letter matrices; the optional
    // callback runs after these inputs are set, so it can give a different matrix, as the refused
    // training below does with its samples.
    auto run = [&](int asynchronous, std::function<void(CCatalogueRunner&)> more = {}) {
        CCatalogueRunner runner = Runner("train2");
        runner.Item("classifier", item).Matrix("samples", letters.samples).Matrix("responses", letters.responses);
        if (more)
            more(runner);
        return runner;
    };

    // On the user-interface thread: a new, trained model, the item modified
    // and told once. The copy made before keeps the model it shared.
    const SCatalogueRun trained = run(0).Run();
    ASSERT_EQ(trained.result, 0) << trained.error.toStdString();
    // The first result reads 1 after a training that succeeded.
    EXPECT_EQ(trained.NumberAt(0), 1);
    const cv::Ptr<cv::ml::StatModel> first = ModelOf(item);
    // A new pointer: the item swapped in another model, which is why the old one is still
    // untrained and the sharer still holds it.
    EXPECT_NE(first, before);
    EXPECT_TRUE(first->isTrained());
    EXPECT_FALSE(before->isTrained());
    EXPECT_EQ(ModelOf(sharer), before);
    // Exactly one notification for one successful training; the refused and stopped runs below
    // check that this count does not move.
    EXPECT_EQ(counter.changes.load(), 1);
    EXPECT_EQ(item->GetDirtyFlag(), 1);

    // A training the library refuses: the model as it was, nobody told.
    item->SetDirtyFlag(0);
    cv::Mat doubles;
    // Samples of doubles, which the library itself rejects; the expected refusal carries the
    // library's own check on the sample type.
    letters.samples.convertTo(doubles, CV_64F);
    const SCatalogueRun refused = run(0, [&](CCatalogueRunner& r) { r.Matrix("samples", doubles); }).Run();
    EXPECT_TRUE(Refused(refused, QStringLiteral("samples.type() == CV_32F || samples.type() == CV_32S")));
    // The same pointer as after the first training, so a failed run does not touch the item's
    // model.
    EXPECT_EQ(ModelOf(item), first);
    EXPECT_EQ(counter.changes.load(), 1);
    EXPECT_EQ(item->GetDirtyFlag(), 0);

    // On a worker: the item takes the model when the completion reaches the
    // user-interface thread.
    IFunctionCall& train2 = Function("train2");
    // The inputs and parameters are filled by hand here because RunFunction, unlike the runner,
    // can start the work on a worker thread.
    NamedValues inputs, parameters, results;
    CVariantValue carried;
    carried.SetObjectPointer(item);
    inputs.emplace_back(QStringLiteral("classifier"), carried);
    CNewDataMatrixData samples, responses;
    samples.SetValue(letters.samples);
    responses.SetValue(letters.responses);
    // The parameters are positional: samples, then the samples layout, then responses, so the
    // layout is slotted in right after the samples matrix.
    for (INewData* matrix : {static_cast<INewData*>(&samples), static_cast<INewData*>(&responses)}) {
        CVariantValue value;
        value.SetObjectPointer(matrix);
        parameters.emplace_back(QString(), value);
        if (matrix == &samples)
            parameters.emplace_back(QString(), CVariantValue(0));  // samples_layout
    }
    // FUNCTION_RUN_ASYNCHRONOUS means the call returned before training finished, so the hand-over
    // is observed only through the listener.
    ASSERT_EQ(train2.RunFunction(inputs, parameters, results, 1, nullptr), FUNCTION_RUN_ASYNCHRONOUS);
    // The second notification marks the hand-over; the check after it expects it to have been
    // delivered on the user-interface thread, not on the worker.
    ASSERT_TRUE(WaitFor([&] { return counter.changes.load() == 2; }, 20000));
    EXPECT_TRUE(counter.onUiThread.load());
    const cv::Ptr<cv::ml::StatModel> second = ModelOf(item);
    EXPECT_NE(second, first);
    EXPECT_TRUE(second->isTrained());
    // Back to idle, so the same function object can be started again below.
    train2.SetRunState(RUN_STATE_IDLE);

    // Stopped, even once the library has finished: the model stays.
    item->SetDirtyFlag(0);
    ASSERT_EQ(train2.RunFunction(inputs, parameters, results, 1, nullptr), FUNCTION_RUN_ASYNCHRONOUS);
    // Stopped right after starting; whether or not the library finished training in the meantime,
    // the test expects the model to stay.
    train2.StopThread();
    // Waits for the worker to end before looking at the item.
    ASSERT_TRUE(WaitFor([&] { return !train2.HasRunningThread(); }, 20000));
    // Delivers any completion queued for the user-interface thread, so a hand-over, had one been
    // posted, would already be visible to the checks below.
    QCoreApplication::processEvents();
    EXPECT_EQ(ModelOf(item), second);
    EXPECT_EQ(counter.changes.load(), 2);
    EXPECT_EQ(item->GetDirtyFlag(), 0);
    train2.SetRunState(RUN_STATE_IDLE);
    // The counter is local to this test, so the item stops notifying it before the counter goes
    // out of scope.
    item->RemoveChangeListener(&counter);
}

// "be_new_data" is the library's update flag: the k-nearest neighbours keep
// what they had and learn the new samples too, as directly.
TEST_F(StatModelTest, TrainingWithNewDataUpdatesACopyOfTheWholeModel)
{
    // first trains the model, more is the update and probe is queried; the differing last
    // arguments give three different sets.
    const SDataSet first = LetterData(3, 6, 1);
    const SDataSet more = LetterData(3, 6, 2);
    const SDataSet probe = LetterData(3, 2, 3);
    const cv::Ptr<cv::ml::StatModel> held = Trained(ClassifierSubKindKNearest, first);
    INewData* item = Classifier(ClassifierSubKindKNearest, held);
    // A ratio of 0 puts every sample into the training part (see the split test below), so the
    // update learns all of more, as the direct update does.
    const SCatalogueRun update = Runner("train1")
                                     .Item("classifier", item)
                                     .Matrix("samples", more.samples)
                                     .Matrix("responses", more.responses)
                                     .Double("train_ratio", 0.0)
                                     .Int("be_new_data", 1)
                                     .Run();
    ASSERT_EQ(update.result, 0) << update.error.toStdString();

    // The reference: the same first training, then the library's UPDATE_MODEL flag on the new
    // samples.
    const cv::Ptr<cv::ml::StatModel> direct = Trained(ClassifierSubKindKNearest, first);
    ASSERT_TRUE(direct->train(cv::ml::TrainData::create(more.samples, cv::ml::ROW_SAMPLE, more.responses),
                              cv::ml::StatModel::UPDATE_MODEL));
    // With k of 12 the distances depend on every stored sample near the probe, so equal distance
    // matrices show both models hold the same samples.
    auto nearest = [&](const cv::ml::StatModel& model) {
        cv::Mat results, responses, distances;
        dynamic_cast<const cv::ml::KNearest&>(model).findNearest(probe.samples, 12, results, responses, distances);
        return distances;
    };
    EXPECT_TRUE(SameMatrix(nearest(*ModelOf(item)), nearest(*direct)));
    // The model the item held learnt nothing new.
    EXPECT_TRUE(SameMatrix(nearest(*held), nearest(*Trained(ClassifierSubKindKNearest, first))));
}

// A training starts from every parameter of the item's model, whether it
// trains anew (a new model with the parameters) or updates a copy of the
// whole model: each getter reads what it reads of the same model trained
// directly, and after a retraining what it read before.
TEST_F(StatModelTest, ARetrainingKeepsEveryParameterOfTheItemsModel)
{
    const SDataSet letters = LetterData(2, 15);
    SDataSet numbers = letters;
    // The letter codes become float numbers counted from 'A' ('A' gives 0, 'B' gives 1), which the
    // network trains on in place of integer labels.
    numbers.responses.convertTo(numbers.responses, CV_32F, 1, -'A');
    // Each sub-kind from 1 to 8 in turn, with SCOPED_TRACE naming it in any failure.
    for (int subKind = 1; subKind <= 8; ++subKind) {
        SCOPED_TRACE(subKind);
        const SDataSet& data = subKind == ClassifierSubKindAnnMlp ? numbers : letters;
        const cv::Ptr<cv::ml::StatModel> model = CreateClassifierModel(subKind);
        // Every parameter is set away from its default, so a training that dropped one would read
        // differently.
        SetEveryParameter(*model, data.samples.cols);
        INewData* item = Classifier(subKind, model);
        const SCatalogueRun first =
            Runner("train2").Item("classifier", item).Matrix("samples", data.samples).Matrix("responses", data.responses).Run();
        ASSERT_EQ(first.result, 0) << first.error.toStdString();
        ASSERT_TRUE(ModelOf(item)->isTrained());
        // The library's training sets some parameters itself (an SVM's unused ones to 0).
        const cv::Ptr<cv::ml::StatModel> direct = CreateClassifierModel(subKind);
        SetEveryParameter(*direct, data.samples.cols);
        ASSERT_TRUE(direct->train(cv::ml::TrainData::create(data.samples, cv::ml::ROW_SAMPLE, data.responses)));
        const std::string readings = ParameterReadings(*direct).join(u'\n').toStdString();
        EXPECT_EQ(ParameterReadings(*ModelOf(item)).join(u'\n').toStdString(), readings);
        // 0 trains a new model from the parameters, 1 updates a copy of the whole model; both are
        // expected to keep the readings.
        for (int update : {0, 1}) {
            SCOPED_TRACE(update);
            const cv::Ptr<cv::ml::StatModel> before = ModelOf(item);
            const SCatalogueRun again = Runner("train1")
                                            .Item("classifier", item)
                                            .Matrix("samples", data.samples)
                                            .Matrix("responses", data.responses)
                                            .Int("be_new_data", update)
                                            .Run();
            ASSERT_EQ(again.result, 0) << again.error.toStdString();
            // A new pointer each time: even the update works on a copy and hands it over.
            EXPECT_NE(ModelOf(item), before);
            EXPECT_TRUE(ModelOf(item)->isTrained());
            EXPECT_EQ(ParameterReadings(*ModelOf(item)).join(u'\n').toStdString(), readings);
        }
    }
}

// Parameters edited since a model was trained (the item's pending ones) never
// reach the trained model: the item predicts and computes its error as
// trained (a kernel of new parameters over the old support vectors would give
// another error), and its next training, anew or as an update, uses them.
TEST_F(StatModelTest, EditedParametersWaitForTheNextTraining)
{
    const SDataSet letters = LetterData(4, 25);
    // Each row gives a sub-kind, whether the next training is an update, and an edit that changes
    // how the model would answer: new SVM kernel settings, or a tree cut to depth 1.
    const struct
    {
        int subKind;
        int update;
        std::function<void(cv::ml::StatModel&)> edit;
    } rows[] = {{ClassifierSubKindSvm, 0,
                 [](cv::ml::StatModel& m) {
                     auto& svm = dynamic_cast<cv::ml::SVM&>(m);
                     svm.setGamma(0.05);
                     svm.setC(10);
                 }},
                {ClassifierSubKindDTrees, 1,
                 [](cv::ml::StatModel& m) { dynamic_cast<cv::ml::DTrees&>(m).setMaxDepth(1); }}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.subKind);
        INewData* item = Classifier(row.subKind);
        // First trained with the default parameters, so the edit below differs from what the model
        // holds.
        ASSERT_EQ(Runner("train2").Item("classifier", item).Matrix("samples", letters.samples).Matrix("responses", letters.responses).Run().result, 0);
        const cv::Ptr<cv::ml::StatModel> trained = ModelOf(item);
        // The copy carries the trained model's parameters; only the edit differs, and it is stored
        // as the item's pending parameters.
        const cv::Ptr<cv::ml::StatModel> edited = CopyClassifierParameters(row.subKind, *trained);
        row.edit(*edited);
        ASSERT_TRUE(SetPendingParametersOfNewData(item, edited));

        // As trained, through the functions.
        const cv::Ptr<cv::ml::TrainData> split =
            cv::ml::TrainData::create(letters.samples, cv::ml::ROW_SAMPLE, letters.responses);
        // A split of 0.8 without shuffling makes the same test rows for the direct call and for
        // calcerror, so their errors can match exactly.
        split->setTrainTestSplitRatio(0.8, false);
        cv::Mat expected;
        // The error and answers of the model as trained; with true the error is taken over the
        // test part.
        const float error = trained->calcError(split, true, expected);
        const SCatalogueRun calc = Runner("calcerror")
                                       .Item("classifier", item)
                                       .Matrix("samples", letters.samples)
                                       .Matrix("responses", letters.responses)
                                       .Double("train_ratio", 0.8)
                                       .Int("be_test", 1)
                                       .Run();
        ASSERT_EQ(calc.result, 0) << calc.error.toStdString();
        // Exact equality, since both compute on the same model and the same rows; had the pending
        // kernel been applied, the error would differ.
        EXPECT_EQ(calc.NumberAt(0), error);
        EXPECT_TRUE(SameMatrix(calc.MatrixAt(1), expected));
        // Computing the error did not replace the model or apply the pending parameters.
        EXPECT_EQ(ModelOf(item), trained);

        // Trained again: with the edited parameters, which are no longer pending.
        const SCatalogueRun again = Runner("train1")
                                        .Item("classifier", item)
                                        .Matrix("samples", letters.samples)
                                        .Matrix("responses", letters.responses)
                                        .Int("be_new_data", row.update)
                                        .Run();
        ASSERT_EQ(again.result, 0) << again.error.toStdString();
        // Consumed by the training, the pending parameters are gone.
        EXPECT_EQ(GetPendingParametersOfNewData(item), nullptr);
        // A fresh model with the edit applied on top of the defaults, the same parameters the
        // item's pending copy held.
        const cv::Ptr<cv::ml::StatModel> direct = CreateClassifierModel(row.subKind);
        row.edit(*direct);
        const cv::Ptr<cv::ml::TrainData> data =
            cv::ml::TrainData::create(letters.samples, cv::ml::ROW_SAMPLE, letters.responses);
        data->setTrainTestSplitRatio(0.9, false);
        ASSERT_TRUE(direct->train(data));
        cv::Mat got;
        cv::Mat want;
        ModelOf(item)->predict(letters.samples, got);
        direct->predict(letters.samples, want);
        // Same answers on every sample, so the item's new model learnt with the edited parameters.
        EXPECT_TRUE(SameMatrix(got, want));
        EXPECT_EQ(ParameterReadings(*ModelOf(item)).join(u'\n').toStdString(),
                  ParameterReadings(*direct).join(u'\n').toStdString());
    }
}

// The item takes the trained model when the run has ended: parameters edited
// while it trained are newer than the training and stay pending.
TEST_F(StatModelTest, AnEditWhileATrainingRunsStaysPending)
{
    const SDataSet letters = LetterData(3, 10);
    INewData* item = Classifier(ClassifierSubKindSvm);
    // Filled by hand, as the asynchronous part of the first test does, so the body can be run
    // apart from the hand-over.
    NamedValues inputs, parameters, results;
    CVariantValue carried;
    carried.SetObjectPointer(item);
    inputs.emplace_back(QStringLiteral("classifier"), carried);
    CNewDataMatrixData samples, responses;
    samples.SetValue(letters.samples);
    responses.SetValue(letters.responses);
    CVariantValue value;
    value.SetObjectPointer(&samples);
    parameters.emplace_back(QString(), value);
    parameters.emplace_back(QString(), CVariantValue(0));  // samples_layout
    value.SetObjectPointer(&responses);
    parameters.emplace_back(QString(), value);
    // Without an edit, then with one, on the same item; the second round starts from the model the
    // first handed over.
    for (bool edited : {false, true}) {
        SCOPED_TRACE(edited);
        // Untrained in the first round, trained in the second.
        const cv::Ptr<cv::ml::StatModel> trained = ModelOf(item);
        CRunContext context;
        // RunBody does the training through the context without giving the model to the item; the
        // hand-over waits for AnnounceChanges below.
        ASSERT_EQ(Function("train2").RunBody(context, inputs, parameters, results), 0) << context.GetErrorText().toStdString();
        // Cleared so that the second round's results do not follow the first round's.
        results.clear();
        // Made while the body ran: the model it started from is untrained, then trained.
        cv::Ptr<cv::ml::StatModel> newer;
        // The edit lands between the training body and the hand-over, as an edit made on the
        // user-interface thread while a worker trains would.
        if (edited) {
            newer = CopyClassifierParameters(ClassifierSubKindSvm, *trained);
            newer.dynamicCast<cv::ml::SVM>()->setC(4);
            ASSERT_TRUE(SetPendingParametersOfNewData(item, newer));
        }
        // The announcement hands the trained model to the item; the pending parameters, set after
        // training began, are expected to survive it.
        context.AnnounceChanges({item}, true);
        EXPECT_NE(ModelOf(item), trained);
        EXPECT_TRUE(ModelOf(item)->isTrained());
        // null in the round without an edit; otherwise exactly the edited model, not consumed by a
        // training it played no part in.
        EXPECT_EQ(GetPendingParametersOfNewData(item), newer);
    }
}

// --------------------------------------------------------- data and grids

TEST_F(StatModelTest, CreateTrainSamplesSplitsByTheRatio)
{
    // Ten samples, five of each letter.
    const SDataSet ten = LetterData(2, 5);
    const struct
    {
        double ratio;
        int training, test;
    } cases[] = {{0.9, 9, 1}, {0.5, 5, 5}, {0.05, 10, 0}, {0.0, 10, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ratio);
        const SCatalogueRun run = Runner("createtrainsamples")
                                      .Matrix("samples", ten.samples)
                                      .Matrix("responses", ten.responses)
                                      .Double("train_ratio", c.ratio)
                                      .Run();
        ASSERT_EQ(run.result, 0) << run.error.toStdString();
        // The results are training samples, training responses, test samples and test responses,
        // in that order; samples and responses of a part always have equal rows.
        ASSERT_EQ(run.Count(), 4);
        EXPECT_EQ(run.MatrixAt(0).rows, c.training);
        EXPECT_EQ(run.MatrixAt(1).rows, c.training);
        EXPECT_EQ(run.MatrixAt(2).rows, c.test);
        EXPECT_EQ(run.MatrixAt(3).rows, c.test);
    }
}

TEST_F(StatModelTest, DefaultGridsComeAsOneRowOfThreeDoubles)
{
    INewData* svm = Classifier(ClassifierSubKindSvm);
    // The boxes in the order of the SVM's parameter indices (C, gamma, p, nu, coef, degree), so
    // result i matches cv::ml::SVM::getDefaultGrid(i).
    const char* const boxes[] = {"is_get_c_grid",  "is_get_gamma_grid", "is_get_p_grid",
                                 "is_get_nu_grid", "is_get_coeff_grid", "is_get_degree_grid"};
    // Nothing ticked: still six results, each an empty matrix, so the positions never shift.
    const SCatalogueRun none = Runner("SVMGetDefaultGrids").Item("classifier", svm).Run();
    ASSERT_EQ(none.Count(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(none.MatrixAt(i).empty()) << i;

    CCatalogueRunner all = Runner("SVMGetDefaultGrids");
    all.Item("classifier", svm);
    for (const char* box : boxes)
        all.Int(box, 1);
    const SCatalogueRun grids = all.Run();
    ASSERT_EQ(grids.Count(), 6);
    for (int i = 0; i < 6; ++i) {
        const cv::ml::ParamGrid grid = cv::ml::SVM::getDefaultGrid(i);
        // Each grid is expected as one row of doubles holding its minimum, maximum and logarithmic
        // step.
        const cv::Mat expected = (cv::Mat_<double>(1, 3) << grid.minVal, grid.maxVal, grid.logStep);
        EXPECT_TRUE(SameMatrix(grids.MatrixAt(i), expected)) << i;
    }
    const SCatalogueRun c = Runner("SVMGetDefaultGrids").Item("classifier", svm).Int("is_get_c_grid", 1).Run();
    // cv::Size is width then height: three columns in one row; the other five stay empty.
    EXPECT_EQ(c.MatrixAt(0).size(), cv::Size(3, 1));
    for (int i = 1; i < 6; ++i)
        EXPECT_TRUE(c.MatrixAt(i).empty()) << i;
}

// A grid matrix that does not convert leaves the default in its place; one
// of doubles with more rows and columns converts from its first row; the
// matrix SVMGetDefaultGrids gives is the default.
TEST_F(StatModelTest, GridsConvertFromTheirFirstRowOfDoubles)
{
    const SDataSet letters = LetterData(3, 8);
    // Trains a fresh SVM by the automatic search with three folds and the given C grid, then reads
    // the C it chose.
    auto searched = [&](const char* function, const cv::Mat& cGrid) {
        INewData* item = Classifier(ClassifierSubKindSvm);
        CCatalogueRunner runner = Runner(function);
        runner.Item("classifier", item).Matrix("samples", letters.samples).Matrix("responses", letters.responses);
        runner.Int("kFold", 3).Matrix("c_grid", cGrid);
        if (QLatin1String(function) == QLatin1String("SVMTrainAuto1"))
            runner.Double("train_ratio", 0.0);
        // The random state is reset before each search so that the folds are drawn alike and the C
        // chosen can be compared between runs.
        cv::theRNG().state = 9;
        EXPECT_EQ(runner.Run().result, 0);
        return ModelOf(item).dynamicCast<cv::ml::SVM>()->getC();
    };
    cv::Mat defaultGrid;
    ParamGridToMat(defaultGrid, cv::ml::SVM::getDefaultGrid(cv::ml::SVM::C));
    // A two-by-four matrix of doubles whose first row gives minimum 100, maximum 400 and step 2;
    // the fourth column and the second row are not read.
    const cv::Mat narrow = (cv::Mat_<double>(2, 4) << 100, 400, 2, 0, 1, 1, 1, 1);
    for (const char* function : {"SVMTrainAuto1", "SVMTrainAuto2"}) {
        SCOPED_TRACE(function);
        const double byDefault = searched(function, cv::Mat());
        // A row of floats does not convert, so the default grid is searched and the same C comes
        // out.
        EXPECT_EQ(searched(function, cv::Mat(1, 3, CV_32F, cv::Scalar(100))), byDefault);
        EXPECT_EQ(searched(function, defaultGrid), byDefault);
        const double C = searched(function, narrow);
        // The chosen C lies within the narrow grid's range, so its first row was used.
        EXPECT_GE(C, 100.0);
        EXPECT_LE(C, 400.0);
    }
}

// ------------------------------------------------------------ result shapes

TEST_F(StatModelTest, ResultsComeInTheirNumberAndOrder)
{
    const SDataSet letters = LetterData(3, 8);
    INewData* trees = Classifier(ClassifierSubKindRTrees, Trained(ClassifierSubKindRTrees, letters));
    INewData* svm = Classifier(ClassifierSubKindSvm, Trained(ClassifierSubKindSvm, letters));
    // A mixture of three clusters trained on the cluster data, so its covariances come as three
    // matrices.
    INewData* mixture = Classifier(ClassifierSubKindEM, [&] {
        cv::Ptr<cv::ml::EM> em = CreateClassifierModel(ClassifierSubKindEM).dynamicCast<cv::ml::EM>();
        em->setClustersNumber(3);
        EXPECT_TRUE(em->trainEM(ClusterData().samples));
        return em;
    }());

    // Nothing asked: empty matrices, and no array item for the covariances.
    const SCatalogueRun treeParts = Runner("DTreesGetTrainStructures").Item("classifier", trees).Run();
    ASSERT_EQ(treeParts.Count(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(treeParts.MatrixAt(i).empty());
    const SCatalogueRun mixtureParts = Runner("EMGetTrainStructures").Item("classifier", mixture).Run();
    ASSERT_EQ(mixtureParts.Count(), 3);
    EXPECT_TRUE(mixtureParts.MatrixAt(0).empty());
    EXPECT_TRUE(mixtureParts.MatrixAt(1).empty());
    // The third place holds an object value whose item is null, so the result count stays three.
    EXPECT_EQ(mixtureParts.ValueAt(2).GetType(), VARIANT_TYPE_OBJECT);
    EXPECT_EQ(mixtureParts.ItemAt(2), nullptr);
    const SCatalogueRun covariances =
        Runner("EMGetTrainStructures").Item("classifier", mixture).Int("is_get_covs", 1).Run();
    // With the box ticked the place holds an array, one matrix for each of the three clusters.
    ASSERT_NE(covariances.ItemAs<CNewDataArray>(2), nullptr);
    EXPECT_EQ(covariances.ItemAs<CNewDataArray>(2)->GetMatrixCount(), 3);
    // Without the decision function, its three results are not given at all.
    const SCatalogueRun vectors =
        Runner("SVMGetTrainStructures").Item("classifier", svm).Int("is_get_sup_vec", 1).Int("fun_index", 77).Run();
    EXPECT_EQ(vectors.result, 0);
    EXPECT_EQ(vectors.Count(), 2);
    // A forest trained without variable importance: one empty matrix.
    const SCatalogueRun importance = Runner("RTreesGetVarImportance").Item("classifier", trees).Run();
    EXPECT_EQ(importance.result, 0);
    ASSERT_EQ(importance.Count(), 1);
    EXPECT_TRUE(importance.MatrixAt(0).empty());
    // One sample or several: the value and the responses.
    for (int rows : {1, 5}) {
        const SCatalogueRun predicted =
            Runner("Predict").Item("classifier", svm).Matrix("samples", letters.samples.rowRange(0, rows)).Run();
        ASSERT_EQ(predicted.Count(), 2);
        EXPECT_EQ(predicted.MatrixAt(1).rows, rows);
    }
}

// A decision-tree input takes boosted and random trees and shows their trees;
// the other model inputs take their own class only.
TEST_F(StatModelTest, ADecisionTreeInputTakesTheForests)
{
    const SDataSet two = LetterData(2, 10);
    for (int subKind : {ClassifierSubKindDTrees, ClassifierSubKindBoost, ClassifierSubKindRTrees}) {
        SCOPED_TRACE(subKind);
        // The cast works for all three sub-kinds, as boosted and random trees derive from
        // cv::ml::DTrees; a minimum of 2 samples per node lets the small set grow trees.
        const cv::Ptr<cv::ml::StatModel> model = Trained(subKind, two, [](cv::ml::StatModel& m) {
            dynamic_cast<cv::ml::DTrees&>(m).setMinSampleCount(2);
        });
        const SCatalogueRun run =
            Runner("DTreesGetTrainStructures").Item("classifier", Classifier(subKind, model)).Int("is_get_roots", 1)
                .Run();
        ASSERT_EQ(run.result, 0) << run.error.toStdString();
        // The roots are compared with a copy of the library's own root list.
        EXPECT_TRUE(SameMatrix(run.MatrixAt(0), cv::Mat(model.dynamicCast<cv::ml::DTrees>()->getRoots(), true)));
    }
    // Boosted trees go to a decision-tree input but not to the random-tree functions.
    INewData* boost = Classifier(ClassifierSubKindBoost, Trained(ClassifierSubKindBoost, two));
    for (const char* function : {"RTreesGetVotes", "RTreesGetVarImportance"})
        EXPECT_TRUE(Refused(Runner(function).Item("classifier", boost).Matrix("samples", two.samples).Run(),
                            QStringLiteral("does not take the item \"model\" (kind 64, sub-kind 3).")));
}

// ------------------------------------------------------------- refusals

TEST_F(StatModelTest, WhatTheLibraryWouldCrashHangOrMisreadOnIsRefusedByName)
{
    const SDataSet letters = LetterData(3, 8);
    const SDataSet floats = FloatLetters();
    // Seventeen columns, one more than the 16 variables the letter models train on.
    const cv::Mat wide(2, 17, CV_32F, cv::Scalar(3));
    const cv::Ptr<cv::ml::StatModel> tree = Trained(ClassifierSubKindDTrees, letters);
    // Categories in the first variable, so that the tree splits on them.
    SDataSet categories = LetterData(2, 20);
    for (int i = 0; i < categories.samples.rows; ++i)
        categories.samples.at<float>(i, 0) = static_cast<float>(i % 2 ? 3 : 7);
    // One type for each of the 16 variables and one for the response: the first variable and the
    // response are categorical, the rest ordered.
    cv::Mat categorical(1, 17, CV_8U, cv::Scalar(cv::ml::VAR_ORDERED));
    categorical.at<uchar>(0) = categorical.at<uchar>(16) = cv::ml::VAR_CATEGORICAL;
    const cv::Ptr<cv::ml::DTrees> byCategory =
        CreateClassifierModel(ClassifierSubKindDTrees).dynamicCast<cv::ml::DTrees>();
    ASSERT_TRUE(byCategory->train(cv::ml::TrainData::create(categories.samples, cv::ml::ROW_SAMPLE,
                                                            categories.responses, cv::noArray(), cv::noArray(),
                                                            cv::noArray(), categorical)));
    // Checked so that the PREPROCESSED_INPUT case below really meets a model with categorical
    // splits.
    ASSERT_FALSE(byCategory->getSubsets().empty());
    // data, model and both build the set-up callables the cases take; both runs its two in order
    // on the same runner and items.
    auto data = [](const SDataSet& set) {
        return [set](CCatalogueRunner& r, CTestItems&) {
            r.Matrix("samples", set.samples).Matrix("responses", set.responses);
        };
    };
    // Without a model the item gets a fresh, untrained one of the sub-kind.
    auto model = [](int subKind, cv::Ptr<cv::ml::StatModel> m = {}) {
        return [subKind, m](CCatalogueRunner& r, CTestItems& items) {
            r.Item("classifier", ClassifierItem(items, subKind, m));
        };
    };
    auto both = [](auto a, auto b) {
        return [a, b](CCatalogueRunner& r, CTestItems& items) {
            a(r, items);
            b(r, items);
        };
    };
    // Each case gives the function, its set-up, text the error must contain, and a label for the
    // failure message.
    const SRefusalCase cases[] = {
        {"Predict",
         both(model(ClassifierSubKindSvm), data(letters)),
         "Predict: the input \"classifier\" holds \"model\", an untrained cv::ml::SVM model: train it first.",
         "untrained model"},
        {"DTreesGetTrainStructures",
         model(ClassifierSubKindDTrees),
         "holds \"model\", an untrained cv::ml::DTrees model: train it first.", "untrained tree"},
        {"EMPredict2",
         both(model(ClassifierSubKindEM), data(letters)),
         "an untrained cv::ml::EM", "untrained mixture"},
        {"train2",
         [&](CCatalogueRunner& r, CTestItems& items) {
             // An item whose model pointer has been cleared, so the run finds no model at all.
             INewData* empty = ClassifierItem(items, ClassifierSubKindKNearest);
             SetStatModelOfNewData(empty, nullptr);
             r.Item("classifier", empty);
             data(letters)(r, items);
         },
         "train2: the input \"classifier\" holds \"model\", an item without a model.", "no model"},
        {"train2",
         both(model(ClassifierSubKindAnnMlp), data(floats)),
         "train2: the input \"classifier\" holds a network without layers: give it its layer sizes first.",
         "a network without layers"},
        {"NormBayPredictProb",
         both(model(ClassifierSubKindSvm), data(letters)),
         "does not take the item \"model\" (kind 64, sub-kind 8).", "a model of another class"},
        {"train2",
         both(model(ClassifierSubKindSvm),
              [&](CCatalogueRunner& r, CTestItems&) {
                  // Five responses for the 24 samples of three letters by eight.
                  r.Matrix("samples", letters.samples).Matrix("responses", letters.responses.rowRange(0, 5));
              }),
         "train2: the parameter \"responses\" must give one response (or one row of them) for each of the 24 "
         "samples; it is 5 x 1 CV_32SC1.", "responses short"},
        {"createtrainsamples",
         [&](CCatalogueRunner& r, CTestItems&) {
             cv::Mat doubles;
             // Responses of doubles, which the check names with their size and type.
             letters.responses.convertTo(doubles, CV_64F);
             r.Matrix("samples", letters.samples).Matrix("responses", doubles);
         },
         "must hold 32-bit floats or integers (CV_32FC1 or CV_32SC1); it is 24 x 1 CV_64FC1.", "responses of doubles"},
        {"train2",
         both(model(ClassifierSubKindDTrees),
              [&](CCatalogueRunner& r, CTestItems&) {
                  // A tree cannot train without responses; the refusal names the tree's class.
                  r.Matrix("samples", letters.samples).Matrix("responses", cv::Mat());
              }),
         "the parameter \"responses\" is empty; a cv::ml::DTrees model learns from responses.",
         "no responses for a tree"},
        {"train1",
         both(model(ClassifierSubKindKNearest),
              [&](CCatalogueRunner& r, CTestItems&) {
                  r.Matrix("samples", letters.samples).Matrix("responses", cv::Mat());
              }),
         "a cv::ml::KNearest model learns from responses.", "no responses for k nearest"},
        {"train2",
         both(model(ClassifierSubKindNormalBayes), data(floats)),
         "the parameter \"responses\" must be class labels for a cv::ml::NormalBayesClassifier model that classifies",
         "float labels for normal Bayes"},
        {"SVMTrainAuto2",
         both(model(ClassifierSubKindSvm), data(floats)),
         "must be class labels for a cv::ml::SVM model that classifies", "float labels for the SVM search"},
        {"createtrainsamples",
         [&](CCatalogueRunner& r, CTestItems& items) {
             // Four samples with a ratio of 0.9: the message reports all four in the training part
             // and none left to test.
             data(LetterData(2, 2))(r, items);
             r.Double("train_ratio", 0.9);
         },
         "createtrainsamples: the parameter \"train_ratio\" 0.9 of 4 samples puts all of them into the training "
         "part (4), none into the test part; give a smaller ratio or more samples.", "no sample left to test"},
        {"calcerror",
         [&](CCatalogueRunner& r, CTestItems& items) {
             model(ClassifierSubKindDTrees, tree)(r, items);
             data(letters)(r, items);
             // The ratio is checked against 0 to 1 before any split is made.
             r.Double("train_ratio", 1.5);
         },
         "the parameter \"train_ratio\" must lie between 0 and 1; it is 1.5.", "ratio above 1"},
        {"calcerror",
         [&](CCatalogueRunner& r, CTestItems& items) {
             model(ClassifierSubKindDTrees, tree)(r, items);
             r.Matrix("samples", letters.samples).Matrix("responses", cv::Mat());
         },
         "the parameter \"responses\" is empty; the error compares the model's answers with them.",
         "error without responses"},
        {"calcerror",
         [&](CCatalogueRunner& r, CTestItems& items) {
             model(ClassifierSubKindDTrees, tree)(r, items);
             // Transposed samples given as columns; the refusal names the 16 values per sample the
             // tree was trained on and the width it found.
             r.Matrix("samples", letters.samples.t()).Matrix("responses", letters.responses);
             r.Int("samples_layout", cv::ml::COL_SAMPLE);
         },
         "the parameter \"samples\" must give each sample as a row of 16 values, as the model was trained on; a "
         "sample here has 1.", "error on columns of a tree"},
        {"Predict",
         [&](CCatalogueRunner& r, CTestItems& items) {
             model(ClassifierSubKindDTrees, tree)(r, items);
             // Only the first three of the 16 columns.
             r.Matrix("samples", letters.samples.colRange(0, 3));
         },
         "Predict: the parameter \"samples\" must have 16 columns, one for each variable the model was trained on; "
         "it has 3.", "a tree's samples too narrow"},
        {"RTreesGetVotes",
         [&](CCatalogueRunner& r, CTestItems& items) {
             model(ClassifierSubKindRTrees, Trained(ClassifierSubKindRTrees, letters))(r, items);
             // The matrix of 17 columns made above.
             r.Matrix("samples", wide);
         },
         "must have 16 columns", "a forest's samples too wide"},
        {"Predict",
         [&](CCatalogueRunner& r, CTestItems& items) {
             model(ClassifierSubKindDTrees, byCategory)(r, items);
             // The tree that splits on the categorical first variable, asked to predict with
             // PREPROCESSED_INPUT.
             r.Matrix("samples", categories.samples).Int("predict_flag", cv::ml::StatModel::PREPROCESSED_INPUT);
         },
         "the parameter \"predict_flag\" may not hold PREPROCESSED_INPUT for a model that splits on categorical "
         "variables.", "preprocessed categories"},
        {"EMPredict2",
         [&](CCatalogueRunner& r, CTestItems& items) {
             cv::Ptr<cv::ml::EM> em = CreateClassifierModel(ClassifierSubKindEM).dynamicCast<cv::ml::EM>();
             em->setClustersNumber(2);
             // A two-cluster mixture; only the row count of the samples is at issue here.
             em->trainEM(ClusterData().samples);
             model(ClassifierSubKindEM, em)(r, items);
             r.Matrix("samples", ClusterData().samples.rowRange(0, 3));
         },
         "EMPredict2: the parameter \"samples\" must be one sample, a single row; it has 3 rows.",
         "several samples for one score"},
        {"SVMTrainAuto2",
         [&](CCatalogueRunner& r, CTestItems& items) {
             both(model(ClassifierSubKindSvm), data(letters))(r, items);
             // Every entry of the grid is NaN, so minimum, maximum and step are all non-finite.
             r.Matrix("gamma_grid", cv::Mat(1, 3, CV_64F, cv::Scalar(std::nan(""))));
         },
         "the parameter \"gamma_grid\" holds a grid whose minimum, maximum and step are not all finite numbers",
         "a grid of NaN"},
        {"SVMTrainAuto1",
         [&](CCatalogueRunner& r, CTestItems& items) {
             both(model(ClassifierSubKindSvm), data(letters))(r, items);
             // Stepping by a factor of 1.0001 from 1e-3 to 1e6 gives 207244 values of C; times 5
             // gamma values and 10 trainings each, that is far over the 100000 limit.
             r.Matrix("c_grid", (cv::Mat_<double>(1, 3) << 1e-3, 1e6, 1.0001)).Double("train_ratio", 0.0);
         },
         "SVMTrainAuto1: the parameter \"c_grid\" makes the search try 1.03622e+06 combinations of values "
         "(c_grid 207244 x gamma_grid 5), each trained 10 times; at most 100000 are tried.", "a search without end"},
        {"KNearFindNearest",
         [&](CCatalogueRunner& r, CTestItems& items) {
             model(ClassifierSubKindKNearest, Trained(ClassifierSubKindKNearest, letters))(r, items);
             // k of 0, refused before the library is called.
             r.Matrix("samples", letters.samples).Int("k", 0);
         },
         "KNearFindNearest: the parameter \"k\" must be at least 1; it is 0.", "k below 1"},
        // What the library refuses itself ends with its text.
        {"SVMTrainAuto2",
         [&](CCatalogueRunner& r, CTestItems& items) {
             both(model(ClassifierSubKindSvm), data(letters))(r, items);
             // One fold, which the library's own check refuses; its text ends the error.
             r.Int("kFold", 1);
         },
         "k_fold >= 2", "one fold"},
        {"ANN_MLP_GetWeights",
         [&](CCatalogueRunner& r, CTestItems& items) {
             SDataSet oneOut = letters;
             // Float responses, as the network trains on numbers.
             letters.responses.convertTo(oneOut.responses, CV_32F);
             model(ClassifierSubKindAnnMlp, Trained(ClassifierSubKindAnnMlp, oneOut, [](cv::ml::StatModel& m) {
                       auto& network = dynamic_cast<cv::ml::ANN_MLP&>(m);
                       // Three layers of sizes 16, 4 and 1, so a layer index of 9 lies past them.
                       network.setLayerSizes(std::vector<int>{16, 4, 1});
                       network.setActivationFunction(cv::ml::ANN_MLP::SIGMOID_SYM);
                   }))(r, items);
             r.Int("layer_index", 9);
         },
         "layerIdx < (int)weights.size()", "a layer the network has not"},
    };
    // Runs each case and checks its refusal text.
    ExpectRefused(cases);
}

}  // namespace
