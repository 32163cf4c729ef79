// A person at the running workbench trains a support vector machine: the SVM
// made from the data menu, "Predict" refused while it is untrained, "train2"
// run on a worker with the samples and their labels dragged from the tree,
// the item shown trained once the run has ended, then "Predict" on new
// samples and the predicted labels read off the result's grid when it is
// saved as an item. IMAGISCOPIA_SCREENSHOT_DIR, when set, names the folder
// that receives what the person sees at each step.

#include "app/OutputWnd.h"
#include "app/RunningInfoList.h"
#include "models/ClassifierItems.h"
#include "tours/TourSupport.h"

#include <QAction>
#include <QCheckBox>
#include <QMenu>

#include <opencv2/ml.hpp>

namespace {

const QString ModelGroup = QStringLiteral("Statistical model machine learning functions");

// Two classes in the plane, labelled 1 around (2, 2) and 2 around (8, 8);
// the new samples lie three near each.
struct SPoints
{
    cv::Mat samples, labels, probe;
};

SPoints TwoClasses()
{
    SPoints points{cv::Mat(40, 2, CV_32F), cv::Mat(40, 1, CV_32S), cv::Mat(6, 2, CV_32F)};
    cv::RNG rng(40);
    for (int i = 0; i < 40; ++i) {
        const float centre = i % 2 ? 8.0f : 2.0f;
        points.samples.at<float>(i, 0) = centre + static_cast<float>(rng.gaussian(1.0));
        points.samples.at<float>(i, 1) = centre + static_cast<float>(rng.gaussian(1.0));
        points.labels.at<int>(i) = i % 2 ? 2 : 1;
    }
    const float probe[6][2] = {{1.5f, 2.5f}, {2.5f, 1.0f}, {3, 3}, {7, 8.5f}, {9, 7.5f}, {8, 8}};
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 2; ++j)
            points.probe.at<float>(i, j) = probe[i][j];
    return points;
}

// A matrix record of the store: creator 0, the name, rows, columns, the
// element type (1 int, 2 float), one channel, the values in the record.
template <class T>
QString MatrixRecord(const QString& name, const cv::Mat& matrix, int type)
{
    QString record = QStringLiteral("0\t%1\t%2\t%3\t%4\t1\t0").arg(name).arg(matrix.rows).arg(matrix.cols).arg(type);
    for (int r = 0; r < matrix.rows; ++r)
        for (int c = 0; c < matrix.cols; ++c)
            record += QStringLiteral("\t%1").arg(matrix.at<T>(r, c));
    return record + QStringLiteral("\r\n");
}

class StatModelTour : public TourTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(TourTest::SetUp());
        // The workspace saved earlier: the samples, their labels and new samples.
        ASSERT_NO_FATAL_FAILURE(WriteStore("matrix_data.dat", MatrixRecord<float>("samples", points.samples, 2) +
                                                                  MatrixRecord<int>("labels", points.labels, 1) +
                                                                  MatrixRecord<float>("new_samples", points.probe, 2)));
        ASSERT_NO_FATAL_FAILURE(ShowFrame(false));
        for (const char* name : {"samples", "labels", "new_samples"})
            ASSERT_NE(pane->FindNewDataByName(QString::fromLatin1(name)), nullptr) << name;
    }

    // NEW_DATA > cv::ml > cv::ml::SVM, named and Ok'd with its defaults.
    INewData* NewSvm(const QString& name)
    {
        QMenu* models = nullptr;
        for (QAction* action : frame->GetNewDataMenu()->actions())
            if (action->menu() && action->text() == QStringLiteral("cv::ml"))
                models = action->menu();
        EXPECT_NE(models, nullptr);
        QAction* command = nullptr;
        for (QAction* action : models ? models->actions() : QList<QAction*>())
            if (action->text() == QStringLiteral("cv::ml::SVM"))
                command = action;
        EXPECT_NE(command, nullptr);
        if (!command)
            return nullptr;
        command->trigger();
        CDlgParametersCollect& parameters = *frame->GetParametersDialog();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&parameters));
        Type(Edit(parameters.GetForm()->GetGroups().front()), name);
        Click(parameters.GetOkButton());
        return pane->FindNewDataByName(name);
    }

    QString NodeText(INewData* item) const
    {
        QTreeWidgetItem* node = pane->FindNodeOfItem(item);
        return node ? node->text(0) : QString();
    }

    static void Shot(QWidget* widget, const QString& name)
    {
        SaveScreenshot(widget, QStringLiteral("statmodel_%1.png").arg(name));
    }

    const SPoints points = TwoClasses();
};

TEST_F(StatModelTour, AnSvmTrainedOnSamplesPredictsTheLabelsOfNewOnes)
{
    INewData* svm = NewSvm(QStringLiteral("svm_a"));
    ASSERT_NE(svm, nullptr);
    EXPECT_EQ(NodeText(svm), QStringLiteral("svm_a(cv::ml::SVM not trained!) *"));

    // Asked to predict while it is untrained: the run fails, and the output
    // pane says why and what to do.
    ASSERT_NE(ShowFunction(ModelGroup, QStringLiteral("Predict")), nullptr);
    ASSERT_TRUE(Drag(QStringLiteral("svm_a"), Input(QStringLiteral("classifier"))));
    ASSERT_TRUE(Drag(QStringLiteral("new_samples"), Parameter(QStringLiteral("samples"))));
    dialogs.clear();
    Click(dialog->GetRunButton());
    ASSERT_TRUE(WaitFor([this] { return !dialogs.messages().empty(); }));
    const QString refusal = QStringLiteral("Predict: the input \"classifier\" holds \"svm_a\", an untrained "
                                           "cv::ml::SVM model: train it first.");
    // The fixed text, and the run's reason beneath it.
    EXPECT_EQ(dialogs.messageTexts(),
              QStringList{QStringLiteral("function call failed! please validate the parameters!\n\n") + refusal});
    CRunningInfoList* log = frame->GetOutputPane()->GetList();
    const CRunningInfoRecord* last = log->GetRecord(log->model()->rowCount() - 1);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->m_nInfoType, RUNNING_INFO_ERROR);
    EXPECT_EQ(last->m_strContent, refusal);
    Shot(frame.get(), QStringLiteral("1_untrained_refused"));

    // Trained on a worker: the samples and labels dragged in, Run.
    ASSERT_NE(ShowFunction(ModelGroup, QStringLiteral("train2")), nullptr);
    ASSERT_TRUE(Drag(QStringLiteral("svm_a"), Input(QStringLiteral("classifier"))));
    ASSERT_TRUE(Drag(QStringLiteral("samples"), Parameter(QStringLiteral("samples"))));
    ASSERT_TRUE(Drag(QStringLiteral("labels"), Parameter(QStringLiteral("responses"))));
    EXPECT_EQ(Combo(Parameter(QStringLiteral("samples_layout")))->currentText(), QStringLiteral("DATA_LAYOUT_ROW"));
    QCheckBox* asynchronous = dialog->GetAsynchronousBox();
    Click(asynchronous);
    ASSERT_TRUE(asynchronous->isChecked());
    const cv::Ptr<cv::ml::StatModel> untrained = GetStatModelOfNewData(svm);
    Shot(dialog, QStringLiteral("2_train2_ready"));
    Run();
    auto* trained = qobject_cast<QCheckBox*>(Result(QStringLiteral("be_trained_ok"))->GetMainControl());
    ASSERT_NE(trained, nullptr);
    EXPECT_TRUE(trained->isChecked());
    // The item holds the trained machine and shows it; the untrained one is left as it was.
    EXPECT_EQ(NodeText(svm), QStringLiteral("svm_a(cv::ml::SVM) *"));
    EXPECT_NE(GetStatModelOfNewData(svm), untrained);
    EXPECT_FALSE(untrained->isTrained());
    Shot(frame.get(), QStringLiteral("3_trained"));
    Click(asynchronous);

    // The new samples predicted: the labels of the classes they lie in.
    ASSERT_NE(ShowFunction(ModelGroup, QStringLiteral("Predict")), nullptr);
    if (Input(QStringLiteral("classifier"))->GetHeldItem() != svm)
        ASSERT_TRUE(Drag(QStringLiteral("svm_a"), Input(QStringLiteral("classifier"))));
    if (Parameter(QStringLiteral("samples"))->GetHeldItem() != TreeItem(QStringLiteral("new_samples")))
        ASSERT_TRUE(Drag(QStringLiteral("new_samples"), Parameter(QStringLiteral("samples"))));
    Run();
    EXPECT_EQ(ResultNames(), QStringList({"predict_result", "result_predict_responses"}));
    // The number is what the machine's predict returns for several samples.
    cv::Mat answers;
    const float value = GetStatModelOfNewData(svm)->predict(points.probe, answers);
    EXPECT_EQ(NumberShown(QStringLiteral("predict_result")), value);
    Shot(dialog, QStringLiteral("4_predicted"));

    // Saved as an item: the data-parameters dialog shows the labels in its grid.
    bool configured = false;
    OnNextModal<CDlgMatrixConfig>([&](CDlgMatrixConfig& config) {
        configured = true;
        Type(config.GetNameEdit(), QStringLiteral("predicted"));
        Click(config.GetOkButton());
    });
    ClickButton(Result(QStringLiteral("result_predict_responses")), GROUP_COMMAND_SAVE);
    ASSERT_TRUE(configured);
    CDlgParametersCollect* parameters = frame->GetParametersDialog();
    ASSERT_TRUE(parameters->isVisible());
    CViewVarMatrix* grid = nullptr;
    for (ICtrlGroupParameter* group : parameters->GetForm()->GetGroups())
        if (auto* matrix = dynamic_cast<CCtrlGroupParameterMatrixEdit*>(group))
            grid = matrix->GetGrid();
    ASSERT_NE(grid, nullptr);
    QStringList shown;
    for (int row = 0; row < 6; ++row)
        shown << grid->GetCellText(grid->GetHeaderRows() + row, grid->GetHeaderColumns());
    EXPECT_EQ(shown, QStringList({"1.000000", "1.000000", "1.000000", "2.000000", "2.000000", "2.000000"}));
    Shot(parameters, QStringLiteral("5_predicted_grid"));
    Click(parameters->GetOkButton());
    auto* predicted = dynamic_cast<INewDataMatrix*>(pane->FindNewDataByName(QStringLiteral("predicted")));
    ASSERT_NE(predicted, nullptr);
    // What the machine itself answers.
    EXPECT_EQ(cv::norm(predicted->GetValue(), answers, cv::NORM_INF), 0);
    Shot(frame.get(), QStringLiteral("6_saved"));
}

}  // namespace
