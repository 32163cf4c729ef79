// A tour of the running workbench with statistical models: an SVM and a
// decision tree made from the data menu through their real dialogs, both
// edited from the workspace tree, the workbench closed with its data saved
// and started again, and both found in the tree. IMAGISCOPIA_SCREENSHOT_DIR,
// when set, names the folder the steps are pictured in.

#include "app/OutputWnd.h"
#include "app/RunningInfoList.h"
#include "models/ClassifierItems.h"
#include "tours/TourSupport.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>

#include <cfloat>

namespace {

class ModelsTour : public TourTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(TourTest::SetUp());
        ASSERT_NO_FATAL_FAILURE(ShowFrame(false));
    }

    CDlgParametersCollect& Parameters() const { return *frame->GetParametersDialog(); }
    ICtrlGroupParameter* Entry(int index) const
    {
        const auto& groups = Parameters().GetForm()->GetGroups();
        EXPECT_LT(index, static_cast<int>(groups.size()));
        return index < static_cast<int>(groups.size()) ? groups[index] : nullptr;
    }
    QLineEdit* Field(int index) const
    {
        QLineEdit* edit = Edit(Entry(index));
        ScrollTo(edit);
        return edit;
    }
    QString Caption(int index) const
    {
        ICtrlGroupParameter* group = Entry(index);
        return group && group->GetCaption() ? group->GetCaption()->text() : QString();
    }

    // NEW_DATA > cv::ml > the model, as a person picks it.
    void NewModel(const QString& entry)
    {
        QMenu* models = nullptr;
        for (QAction* action : frame->GetNewDataMenu()->actions())
            if (action->menu() && action->text() == QStringLiteral("cv::ml"))
                models = action->menu();
        ASSERT_NE(models, nullptr);
        QAction* command = nullptr;
        for (QAction* action : models->actions())
            if (action->text() == entry)
                command = action;
        ASSERT_NE(command, nullptr) << entry.toStdString();
        command->trigger();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Parameters()));
        EXPECT_EQ(Parameters().windowTitle(), QStringLiteral("Create new data"));
    }

    // A double click on the item's node opens its dialog for editing.
    void EditModel(INewData* item)
    {
        QTreeWidgetItem* node = pane->FindNodeOfItem(item);
        ASSERT_NE(node, nullptr);
        DoubleClickNode(node);
        ASSERT_TRUE(WaitFor([this] { return Parameters().isVisible(); }));
        EXPECT_EQ(Parameters().windowTitle(), QStringLiteral("Modify data"));
        EXPECT_TRUE(Edit(Entry(0))->isReadOnly());
        EXPECT_EQ(Edit(Entry(0))->text(), item->GetName());
    }

    void Ok()
    {
        Click(Parameters().GetOkButton());
        EXPECT_FALSE(Parameters().isVisible()) << dialogs.messageTexts().join(u'|').toStdString();
    }

    // The caption of the item's node: its display text, and " *" while it is modified.
    QString NodeText(INewData* item) const
    {
        QTreeWidgetItem* node = pane->FindNodeOfItem(item);
        return node ? node->text(0) : QString();
    }

    // Opens the tree down to the item, as a person does to see it.
    void ShowInTree(INewData* item)
    {
        for (QTreeWidgetItem* node = pane->FindNodeOfItem(item); node; node = node->parent())
            tree->expandItem(node);
    }

    template <class Model>
    static cv::Ptr<Model> ModelOf(INewData* item)
    {
        return GetStatModelOfNewData(item).template dynamicCast<Model>();
    }
};

TEST_F(ModelsTour, AnSvmAndADecisionTreeMadeAndEditedFromTheMenusAreThereAfterARestart)
{
    // An SVM with the intersection kernel and C 10.
    ASSERT_NO_FATAL_FAILURE(NewModel(QStringLiteral("cv::ml::SVM")));
    EXPECT_EQ(Parameters().GetDescription()->text(), QStringLiteral("Support Vector Machine Classifier."));
    ASSERT_EQ(Parameters().GetForm()->GetGroups().size(), 13u);
    EXPECT_EQ(Caption(12), QStringLiteral("kernel type:"));
    Type(Field(0), QStringLiteral("svm_a"));
    Type(Field(5), QStringLiteral("10"));
    ScrollTo(Combo(Entry(12)));
    ChooseEntry(Combo(Entry(12)), QStringLiteral("INTER"));
    SaveScreenshot(&Parameters(), QStringLiteral("1_create_svm.png"));
    Ok();
    INewData* svm = pane->FindNewDataByName(QStringLiteral("svm_a"));
    ASSERT_NE(svm, nullptr);
    EXPECT_EQ(NodeText(svm), QStringLiteral("svm_a(cv::ml::SVM not trained!) *"));
    EXPECT_EQ(ModelOf<cv::ml::SVM>(svm)->getKernelType(), cv::ml::SVM::INTER);
    EXPECT_EQ(ModelOf<cv::ml::SVM>(svm)->getC(), 10);
    // Fields left alone keep their values exactly, a tiny epsilon included.
    EXPECT_EQ(ModelOf<cv::ml::SVM>(svm)->getTermCriteria().epsilon, FLT_EPSILON);

    // A decision tree: its CVFolds field takes only 0 or 1.
    ASSERT_NO_FATAL_FAILURE(NewModel(QStringLiteral("cv::ml::DTrees")));
    EXPECT_EQ(Caption(4), QStringLiteral("CVFolds:"));
    Type(Field(0), QStringLiteral("tree_a"));
    Type(Field(2), QStringLiteral("8"));
    Type(Field(4), QStringLiteral("3"));
    Click(Parameters().GetOkButton());
    EXPECT_TRUE(Parameters().isVisible());
    EXPECT_EQ(dialogs.messageTexts(),
              QStringList{QStringLiteral("Paramters is not completion\n\nCVFolds: 3 is above the greatest value 1.")});
    Type(Field(4), QStringLiteral("1"));
    auto* surrogates = qobject_cast<QCheckBox*>(Entry(5)->GetMainControl());
    ASSERT_NE(surrogates, nullptr);
    ScrollTo(surrogates);
    QTest::mouseClick(surrogates, Qt::LeftButton, Qt::NoModifier, QPoint(8, surrogates->height() / 2));
    EXPECT_TRUE(surrogates->isChecked());
    SaveScreenshot(&Parameters(), QStringLiteral("2_create_dtrees.png"));
    Ok();
    INewData* tree = pane->FindNewDataByName(QStringLiteral("tree_a"));
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(NodeText(tree), QStringLiteral("tree_a(cv::ml::DTrees not trained!) *"));
    EXPECT_EQ(ModelOf<cv::ml::DTrees>(tree)->getMaxDepth(), 8);
    EXPECT_TRUE(ModelOf<cv::ml::DTrees>(tree)->getUseSurrogates());
    EXPECT_EQ(ModelOf<cv::ml::DTrees>(tree)->getCVFolds(), 0);  // one fold is none to the library

    // Both edited from the tree: their dialogs show what was set.
    ASSERT_NO_FATAL_FAILURE(EditModel(svm));
    EXPECT_EQ(Combo(Entry(12))->currentText(), QStringLiteral("INTER"));
    EXPECT_EQ(Edit(Entry(5))->text().toDouble(), 10);
    Type(Field(2), QStringLiteral("0.5"));
    SaveScreenshot(&Parameters(), QStringLiteral("3_edit_svm.png"));
    Ok();
    EXPECT_EQ(ModelOf<cv::ml::SVM>(svm)->getGamma(), 0.5);
    EXPECT_EQ(ModelOf<cv::ml::SVM>(svm)->getKernelType(), cv::ml::SVM::INTER);

    ASSERT_NO_FATAL_FAILURE(EditModel(tree));
    EXPECT_EQ(Edit(Entry(2))->text(), QStringLiteral("8"));
    EXPECT_TRUE(qobject_cast<QCheckBox*>(Entry(5)->GetMainControl())->isChecked());
    Type(Field(3), QStringLiteral("2"));
    Ok();
    EXPECT_EQ(ModelOf<cv::ml::DTrees>(tree)->getMinSampleCount(), 2);

    // Training comes with the statistical-model functions: the test trains the
    // SVM as such a function does, and tells its item.
    cv::Mat samples = (cv::Mat_<float>(6, 2) << 0, 0, 0, 1, 1, 0, 5, 5, 5, 6, 6, 5);
    cv::Mat labels = (cv::Mat_<int>(6, 1) << 0, 0, 0, 1, 1, 1);
    ASSERT_TRUE(ModelOf<cv::ml::SVM>(svm)->train(samples, cv::ml::ROW_SAMPLE, labels));
    svm->NotifyChanged(NewDataEventChanged);
    EXPECT_EQ(NodeText(svm), QStringLiteral("svm_a(cv::ml::SVM) *"));
    ShowInTree(svm);
    SaveScreenshot(frame.get(), QStringLiteral("4_tree_before_restart.png"));

    // Closed with its data saved.
    dialogs.clear();
    dialogs.QueueAnswer(IDYES);
    frame->close();
    EXPECT_FALSE(frame->isVisible());
    EXPECT_EQ(dialogs.messageTexts(), QStringList{QStringLiteral("Data is modified, save or not?")});
    frame.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The SVM's model file and the parameters it was trained with; the tree's parameters.
    EXPECT_EQ(QDir(folder.filePath(QStringLiteral("ClassifierStore"))).entryList(QDir::Files).size(), 3);

    // Started again: both are there.
    dialogs.clear();
    ASSERT_NO_FATAL_FAILURE(ShowFrame(false));
    svm = pane->FindNewDataByName(QStringLiteral("svm_a"));
    tree = pane->FindNewDataByName(QStringLiteral("tree_a"));
    ASSERT_NE(svm, nullptr);
    ASSERT_NE(tree, nullptr);
    // The trained SVM from its model file, as it was saved.
    EXPECT_EQ(NodeText(svm), QStringLiteral("svm_a(cv::ml::SVM)"));
    EXPECT_EQ(svm->GetDirtyFlag(), 0);
    EXPECT_EQ(ModelOf<cv::ml::SVM>(svm)->getKernelType(), cv::ml::SVM::INTER);
    EXPECT_EQ(ModelOf<cv::ml::SVM>(svm)->getC(), 10);
    EXPECT_EQ(ModelOf<cv::ml::SVM>(svm)->getGamma(), 0.5);
    cv::Mat answers;
    ModelOf<cv::ml::SVM>(svm)->predict(samples, answers);
    answers.convertTo(answers, CV_32S);
    EXPECT_EQ(cv::norm(answers, labels, cv::NORM_INF), 0);
    // An untrained tree has no model file: it comes back untrained with the
    // parameters set in its dialog, quietly and unmodified.
    EXPECT_EQ(NodeText(tree), QStringLiteral("tree_a(cv::ml::DTrees not trained!)"));
    EXPECT_EQ(tree->GetDirtyFlag(), 0);
    EXPECT_FALSE(pane->FindNodeOfItem(tree)->parent()->text(0).endsWith(QStringLiteral(" *")));
    EXPECT_EQ(ModelOf<cv::ml::DTrees>(tree)->getMaxDepth(), 8);
    EXPECT_EQ(ModelOf<cv::ml::DTrees>(tree)->getMinSampleCount(), 2);
    EXPECT_TRUE(ModelOf<cv::ml::DTrees>(tree)->getUseSurrogates());
    EXPECT_TRUE(dialogs.messageTexts().isEmpty()) << dialogs.messageTexts().join(u'|').toStdString();
    CRunningInfoList* log = frame->GetOutputPane()->GetList();
    bool logged = false;
    for (int row = 0; row < log->model()->rowCount(); ++row)
        if (const CRunningInfoRecord* record = log->GetRecord(row))
            logged = logged || record->m_nInfoType == RUNNING_INFO_ERROR;
    EXPECT_FALSE(logged);
    ShowInTree(svm);
    SaveScreenshot(frame.get(), QStringLiteral("5_tree_after_restart.png"));
}

} // namespace
