// The statistical-model store: "classifier_data.dat" and its model files
// through a restart, for every model trained and untrained; which saves write
// a model file; what a failed write, a missing, foreign or damaged model file
// and a damaged index leave; and that a save killed after any file it commits
// loses nothing.

#include "ClassifierFixture.h"
#include "ClassifierParameterReadings.h"

#include "common/TextHelpers.h"
#include "data/SharedNames.h"
#include "platform/TextFile.h"
#include "support/FileBytes.h"
#include "support/FileSizeLimit.h"
#include "support/StoreRecordPaths.h"

#include <QDirIterator>
#include <QTemporaryDir>

#include <map>
#include <memory>

namespace {

// What the model answers on the two classes: trained models agree with their copies.
cv::Mat Answers(const cv::ml::StatModel& model)
{
    cv::Mat samples;
    cv::Mat labels;
    TwoClasses(samples, labels);
    cv::Mat answers;
    model.predict(samples, answers);
    return answers;
}

QStringList IndexRecords(const QString& dataFolder)
{
    QString text;
    EXPECT_TRUE(ReadUtf16LeTextFile(dataFolder + ClassifierIndexFileName, text));
    QStringList records = text.split(QStringLiteral("\r\n"));
    if (!records.isEmpty() && records.last().isEmpty())
        records.removeLast();
    return records;
}

class ClassifierStore : public ClassifierFixture
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ClassifierFixture::SetUp());
        // For the files the tests put there themselves.
        ASSERT_TRUE(QDir().mkpath(storeFolder));
    }
};

TEST_F(ClassifierStore, EveryModelTrainedOrNotComesBackAfterARestartInItsGroup)
{
    std::vector<cv::Mat> answers(9);
    FakeWorkspaceHost::Node* group = workspace.AddGroup(NewDataKindStatModel, QStringLiteral("kept"));
    for (int subKind = 1; subKind <= 8; ++subKind) {
        INewData* trained = AddItem(subKind, QStringLiteral("t%1").arg(subKind));
        const cv::Ptr<cv::ml::StatModel> model = GetStatModelOfNewData(trained);
        ASSERT_TRUE(TrainClassifier(*model)) << subKind;
        answers[subKind] = Answers(*model);
        INewData* untrained = MakeClassifierItem(subKind);
        untrained->SetName(QStringLiteral("u%1").arg(subKind));
        SetStatModelOfNewData(untrained, CreateClassifierModel(subKind));
        untrained->SetDirtyFlag(1);
        workspace.AddItem(untrained, group);
    }
    ASSERT_EQ(Save(), 0);
    EXPECT_TRUE(dialogs.messages().empty()) << dialogs.messageTexts().join(u'|').toStdString();
    for (INewData* item : workspace.Items(NewDataKindStatModel))
        EXPECT_EQ(item->GetDirtyFlag(), 0);

    // One record per item: creator index, name, model file (none for an
    // untrained model), parameters file (an untrained model's own), and beside
    // a model file the parameters it was trained with.
    const QStringList records = IndexRecords(dataFolder);
    ASSERT_EQ(records.size(), 17);
    EXPECT_EQ(records[0], QStringLiteral("524288\tkept\t8"));
    for (int subKind = 1; subKind <= 8; ++subKind) {
        const QStringList untrained = records[subKind].split(u'\t');
        ASSERT_EQ(untrained.size(), 4);
        EXPECT_EQ(untrained.mid(0, 3), (QStringList{QString::number(subKind - 1), QStringLiteral("u%1").arg(subKind), QString()}));
        EXPECT_TRUE(untrained[3].startsWith(storeFolder + QStringLiteral("u%1.").arg(subKind))) << untrained[3].toStdString();
        const QStringList fields = records[8 + subKind].split(u'\t');
        ASSERT_EQ(fields.size(), 5);
        EXPECT_EQ(fields[0], QString::number(subKind - 1));
        EXPECT_EQ(fields[1], QStringLiteral("t%1").arg(subKind));
        EXPECT_EQ(fields[3], QString());
        for (const int field : {2, 4}) {
            EXPECT_TRUE(fields[field].startsWith(storeFolder + QStringLiteral("t%1.").arg(subKind)))
                << fields[field].toStdString();
            EXPECT_TRUE(fields[field].endsWith(QStringLiteral(".xml")));
            EXPECT_TRUE(QFileInfo(fields[field]).isFile());
        }
    }
    EXPECT_EQ(StoreFiles().size(), 24);

    FakeWorkspaceHost loaded;
    Restart(loaded);
    ASSERT_EQ(loaded.Items(NewDataKindStatModel).size(), 16u);
    EXPECT_TRUE(dialogs.messages().empty()) << dialogs.messageTexts().join(u'|').toStdString();
    EXPECT_EQ(info.ErrorCount(), 0) << info.AllContents().toStdString();
    for (int subKind = 1; subKind <= 8; ++subKind) {
        SCOPED_TRACE(subKind);
        INewData* trained = loaded.FindNewDataByName(QStringLiteral("t%1").arg(subKind));
        ASSERT_NE(trained, nullptr);
        EXPECT_EQ(trained->GetSubKind(), subKind);
        EXPECT_EQ(trained->GetDirtyFlag(), 0);
        const cv::Ptr<cv::ml::StatModel> model = GetStatModelOfNewData(trained);
        ASSERT_NE(model, nullptr);
        EXPECT_TRUE(model->isTrained());
        EXPECT_EQ(cv::norm(Answers(*model), answers[subKind], cv::NORM_INF), 0);

        // An untrained model has no model file: it comes back untrained, in its group, unmodified.
        INewData* untrained = loaded.FindNewDataByName(QStringLiteral("u%1").arg(subKind));
        ASSERT_NE(untrained, nullptr);
        EXPECT_EQ(untrained->GetSubKind(), subKind);
        EXPECT_EQ(untrained->GetDirtyFlag(), 0);
        EXPECT_FALSE(GetStatModelOfNewData(untrained)->isTrained());
        FakeWorkspaceHost::Node* node = loaded.FindNode(untrained);
        ASSERT_NE(node, nullptr);
        EXPECT_TRUE(std::any_of(loaded.Family(NewDataKindStatModel).children.begin(),
                                loaded.Family(NewDataKindStatModel).children.end(), [&](const auto& child) {
                                    return child->IsGroup() && std::any_of(child->children.begin(),
                                                                           child->children.end(),
                                                                           [&](const auto& m) { return m.get() == node; });
                                }));
    }
    EXPECT_EQ(loaded.WaitingGroupCount(), 0);
    // The next new item's name follows the restored records.
    QString name;
    EXPECT_EQ(Helper()->GetDefaultNewDataName(name), QStringLiteral("Classifier_16"));
}

// The parameters set in an untrained model's dialog are kept: its record names
// no model file, only a file of its parameters, and every start gives it back
// untrained with them, with nothing reported and nothing marked modified. A
// trained model with pending parameters beside it comes back as before.
TEST_F(ClassifierStore, AnUntrainedModelKeepsItsParametersStartAfterStart)
{
    std::map<int, QString> readings;
    for (int subKind = 1; subKind <= 8; ++subKind) {
        const cv::Ptr<cv::ml::StatModel> model = GetStatModelOfNewData(AddItem(subKind, QStringLiteral("u%1").arg(subKind)));
        SetEveryParameter(*model, 2);
        readings[subKind] = ParameterReadings(*model).join(u'\n');
    }
    INewData* trained = AddItem(ClassifierSubKindSvm, QStringLiteral("trained"));
    ASSERT_TRUE(TrainClassifier(*GetStatModelOfNewData(trained)));
    const cv::Mat answers = Answers(*GetStatModelOfNewData(trained));
    const cv::Ptr<cv::ml::StatModel> pending = CopyClassifierParameters(ClassifierSubKindSvm, *GetStatModelOfNewData(trained));
    pending.dynamicCast<cv::ml::SVM>()->setC(5.5);
    ASSERT_TRUE(SetPendingParametersOfNewData(trained, pending));
    const QString pendingReadings = ParameterReadings(*pending).join(u'\n');
    ASSERT_EQ(Save(), 0);
    EXPECT_TRUE(dialogs.messages().empty()) << dialogs.messageTexts().join(u'|').toStdString();

    QStringList records = IndexRecords(dataFolder);
    ASSERT_EQ(records.size(), 9);
    for (int subKind = 1; subKind <= 8; ++subKind) {
        const QStringList fields = records[subKind - 1].split(u'\t');
        ASSERT_EQ(fields.size(), 4) << records[subKind - 1].toStdString();
        EXPECT_EQ(fields[2], QString());
        EXPECT_TRUE(fields[3].startsWith(storeFolder + QStringLiteral("u%1.").arg(subKind))) << fields[3].toStdString();
        EXPECT_TRUE(QFileInfo(fields[3]).isFile());
    }

    std::vector<std::unique_ptr<FakeWorkspaceHost>> starts;
    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE(start);
        starts.push_back(std::make_unique<FakeWorkspaceHost>());
        FakeWorkspaceHost& loaded = *starts.back();
        Restart(loaded);
        EXPECT_TRUE(dialogs.messages().empty()) << dialogs.messageTexts().join(u'|').toStdString();
        EXPECT_TRUE(info.records.empty()) << info.AllContents().toStdString();
        for (int subKind = 1; subKind <= 8; ++subKind) {
            SCOPED_TRACE(subKind);
            INewData* item = loaded.FindNewDataByName(QStringLiteral("u%1").arg(subKind));
            ASSERT_NE(item, nullptr);
            EXPECT_EQ(item->GetDirtyFlag(), 0);
            const cv::Ptr<cv::ml::StatModel> model = GetStatModelOfNewData(item);
            ASSERT_NE(model, nullptr);
            EXPECT_FALSE(model->isTrained());
            EXPECT_EQ(ParameterReadings(*model).join(u'\n').toStdString(), readings[subKind].toStdString());
        }
        INewData* svm = loaded.FindNewDataByName(QStringLiteral("trained"));
        ASSERT_NE(svm, nullptr);
        EXPECT_EQ(svm->GetDirtyFlag(), 0);
        EXPECT_EQ(cv::norm(Answers(*GetStatModelOfNewData(svm)), answers, cv::NORM_INF), 0);
        ASSERT_NE(GetPendingParametersOfNewData(svm), nullptr);
        EXPECT_EQ(ParameterReadings(*GetPendingParametersOfNewData(svm)).join(u'\n'), pendingReadings);

        // Nothing changed: a save keeps every record and file as it was.
        const QStringList files = StoreFiles();
        ASSERT_EQ(loaded.SaveFamily(NewDataKindStatModel, dataFolder), 0);
        EXPECT_EQ(IndexRecords(dataFolder), records);
        EXPECT_EQ(StoreFiles(), files);
    }
}

// A trained model comes back with every parameter it was trained with, those
// the library's model file leaves out included (kept in a file beside it), and
// a training started from the restored item uses them. The model file stays
// the library's own.
TEST_F(ClassifierStore, ATrainedModelComesBackWithEveryParameterItWasTrainedWith)
{
    std::map<int, QString> readings;
    std::map<int, cv::Mat> answers;
    for (int subKind = 1; subKind <= 8; ++subKind) {
        const cv::Ptr<cv::ml::StatModel> model = GetStatModelOfNewData(AddItem(subKind, QStringLiteral("t%1").arg(subKind)));
        SetEveryParameter(*model, 2);
        // Values the model file does not hold, where the above leaves none.
        if (auto trees = model.dynamicCast<cv::ml::RTrees>()) {
            trees->setUse1SERule(false);
            trees->setTruncatePrunedTree(false);
        } else if (auto mixture = model.dynamicCast<cv::ml::EM>()) {
            mixture->setTermCriteria(cv::TermCriteria(cv::TermCriteria::COUNT, 40, 1e-4));
        }
        ASSERT_TRUE(TrainClassifier(*model)) << subKind;
        readings[subKind] = ParameterReadings(*model).join(u'\n');
        answers[subKind] = Answers(*model);
    }
    ASSERT_EQ(Save(), 0);
    EXPECT_TRUE(dialogs.messages().empty()) << dialogs.messageTexts().join(u'|').toStdString();
    for (const QString& record : IndexRecords(dataFolder)) {
        const QStringList fields = record.split(u'\t');
        ASSERT_EQ(fields.size(), 5) << record.toStdString();
        EXPECT_EQ(fields[3], QString());
        EXPECT_TRUE(QFileInfo(fields[4]).isFile()) << fields[4].toStdString();
        const bool libraryReads = WithClassifierItemType(TextToInt(fields[0]) + 1, false, [&](auto type) {
            using Model = typename decltype(type)::type::ModelType;
            const cv::Ptr<Model> model = cv::Algorithm::load<Model>(fields[2].toStdString());
            return model && model->isTrained();
        });
        EXPECT_TRUE(libraryReads) << fields[2].toStdString();
    }

    FakeWorkspaceHost loaded;
    Restart(loaded);
    EXPECT_TRUE(dialogs.messages().empty()) << dialogs.messageTexts().join(u'|').toStdString();
    for (int subKind = 1; subKind <= 8; ++subKind) {
        SCOPED_TRACE(subKind);
        INewData* item = loaded.FindNewDataByName(QStringLiteral("t%1").arg(subKind));
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->GetDirtyFlag(), 0);
        const cv::Ptr<cv::ml::StatModel> model = GetStatModelOfNewData(item);
        ASSERT_TRUE(model->isTrained());
        EXPECT_EQ(ParameterReadings(*model).join(u'\n').toStdString(), readings[subKind].toStdString());
        EXPECT_EQ(cv::norm(Answers(*model), answers[subKind], cv::NORM_INF), 0);
        // What a training started from the item works on.
        const cv::Ptr<cv::ml::StatModel> next = CopyClassifierParameters(subKind, *GetTrainingParametersOfNewData(item));
        ASSERT_NE(next, nullptr);
        EXPECT_EQ(ParameterReadings(*next).join(u'\n').toStdString(), readings[subKind].toStdString());
    }
    auto forest = CopyClassifierParameters(ClassifierSubKindRTrees,
                                           *GetStatModelOfNewData(loaded.FindNewDataByName(QStringLiteral("t4"))))
                      .dynamicCast<cv::ml::RTrees>();
    ASSERT_TRUE(TrainClassifier(*forest));
    EXPECT_FALSE(forest->getVarImportance().empty());
}

// Model files that cannot be read at a start (a program folder copied without
// its store) give one box for the whole load, naming the first and counting
// the rest, and an output line each under its own headline.
TEST_F(ClassifierStore, UnreadableModelFilesOfOneLoadGiveOneBox)
{
    ASSERT_TRUE(WriteBytes(dataFolder + ClassifierIndexFileName,
                           Utf16Le(QStringLiteral("7\ta\t%1a.1.xml\r\n1\tb\t%1b.1.xml\r\n4\tc\t%1c.1.xml\r\n")
                                       .arg(storeFolder))));
    FakeWorkspaceHost loaded;
    Restart(loaded);
    EXPECT_EQ(loaded.Items(NewDataKindStatModel).size(), 3u);
    const QString headlines[] = {
        QStringLiteral("Restore svm classfifier file:\n\t%1a.1.xml \tfailed!").arg(storeFolder),
        QStringLiteral("Restore DTrees classfifier file:\n\t%1b.1.xml \tfailed!").arg(storeFolder),
        QStringLiteral("Restore EM classfifier file:\n\t%1c.1.xml \tfailed!").arg(storeFolder),
    };
    EXPECT_EQ(dialogs.messageTexts(),
              QStringList{headlines[0] + QStringLiteral("\n2 more problem(s) with stored data; see the output.")});
    ASSERT_EQ(info.ErrorCount(), 3);
    for (int i = 0; i < 3; ++i) {
        const QString& content = info.records[i].m_strContent;
        EXPECT_TRUE(content.startsWith(headlines[i] + u'\n')) << content.toStdString();
        EXPECT_TRUE(content.contains(QStringLiteral("does not exist"))) << content.toStdString();
    }
}

TEST_F(ClassifierStore, RecordsWrittenElsewhereRestoreThroughTheirCreatorIndex)
{
    // Model files as the library itself saves them.
    auto trees = cv::ml::RTrees::create();
    ASSERT_TRUE(TrainClassifier(*trees));
    trees->save((storeFolder + QStringLiteral("forest.xml")).toStdString());
    auto bayes = cv::ml::NormalBayesClassifier::create();
    ASSERT_TRUE(TrainClassifier(*bayes));
    bayes->save((storeFolder + QStringLiteral("bayes.xml")).toStdString());
    ASSERT_TRUE(WriteBytes(dataFolder + ClassifierIndexFileName,
                           Utf16Le(QStringLiteral("3\tforest\t%1forest.xml\r\n0\tbayes\t%1bayes.xml\r\n"
                                                  "0\tbayes2\tC:\\old\\ClassifierStore\\bayes.xml\r\n")
                                       .arg(storeFolder))));
    FakeWorkspaceHost loaded;
    Restart(loaded);
    EXPECT_TRUE(dialogs.messages().empty()) << dialogs.messageTexts().join(u'|').toStdString();
    const std::vector<INewData*> items = loaded.Items(NewDataKindStatModel);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0]->GetSubKind(), ClassifierSubKindRTrees);
    EXPECT_EQ(items[1]->GetSubKind(), ClassifierSubKindNormalBayes);
    // A record from a moved program folder reads the file of that name in the store.
    EXPECT_EQ(items[2]->GetSubKind(), ClassifierSubKindNormalBayes);
    for (INewData* item : items) {
        EXPECT_TRUE(GetStatModelOfNewData(item)->isTrained()) << item->GetName().toStdString();
        EXPECT_EQ(item->GetDirtyFlag(), 0);
        EXPECT_FALSE(loaded.FindNode(item)->modified);
    }
    EXPECT_EQ(cv::norm(Answers(*GetStatModelOfNewData(items[0])), Answers(*trees), cv::NORM_INF), 0);
}

TEST_F(ClassifierStore, OnlyAChangedTrainedModelIsWrittenAndOnlyOnce)
{
    INewData* svm = AddItem(ClassifierSubKindSvm, QStringLiteral("svm"));
    // Dirty and untrained: no model file, whatever the save; its parameters in a file.
    ASSERT_EQ(Save(), 0);
    EXPECT_EQ(IndexRecords(dataFolder).value(0).section(u'\t', 2, 2), QString());
    EXPECT_EQ(StoreFiles().size(), 1);

    // Trained and dirty: the model and the parameters it was trained with
    // written once; clean afterwards: kept as they are.
    ASSERT_TRUE(TrainClassifier(*GetStatModelOfNewData(svm)));
    svm->NotifyChanged(NewDataEventChanged);
    ASSERT_EQ(Save(), 0);
    const QStringList first = StoreFiles();
    ASSERT_EQ(first.size(), 2);
    const QDateTime written = QFileInfo(storeFolder + first[0]).lastModified();
    ASSERT_EQ(Save(), 0);
    EXPECT_EQ(StoreFiles(), first);
    EXPECT_EQ(QFileInfo(storeFolder + first[0]).lastModified(), written);

    // Changed again: new files of that save, the old ones gone.
    svm->SetDirtyFlag(1);
    ASSERT_EQ(Save(), 0);
    const QStringList second = StoreFiles();
    ASSERT_EQ(second.size(), 2);
    EXPECT_NE(second[0], first[0]);
    EXPECT_NE(second[1], first[1]);

    // A clone under another name sharing the model: a file of its own.
    INewData* clone = svm->CloneNewData();
    clone->SetName(QStringLiteral("svm2"));
    clone->SetDirtyFlag(1);
    workspace.AddItem(clone);
    ASSERT_EQ(Save(), 0);
    EXPECT_EQ(StoreFiles().size(), 4);
    EXPECT_EQ(static_cast<CNewDataClassifierSVM*>(clone)->GetModelFile().section(u'/', -1).section(u'.', 0, 0),
              QStringLiteral("svm2"));
    EXPECT_TRUE(dialogs.messages().empty()) << dialogs.messageTexts().join(u'|').toStdString();
}

TEST_F(ClassifierStore, AModelThatCannotBeWrittenKeepsItsItemDirtyAndTheRestIsSaved)
{
    const QString tooLong(NewDataNameMaxCharacters + 1, u'n');
    INewData* odd = AddItem(ClassifierSubKindSvm, tooLong);
    ASSERT_TRUE(TrainClassifier(*GetStatModelOfNewData(odd)));
    INewData* fine = AddItem(ClassifierSubKindDTrees, QStringLiteral("fine"));
    ASSERT_TRUE(TrainClassifier(*GetStatModelOfNewData(fine)));
    EXPECT_EQ(Save(), -1);
    // The model's own message: a name that cannot name a file.
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messageTexts()[0],
              QStringLiteral("Save svm classfifier file:\n\t%1%2.xml \tfailed!").arg(storeFolder, tooLong));
    ASSERT_EQ(info.ErrorCount(), 1);
    EXPECT_EQ(info.records[0].m_strSource,
              QStringLiteral("COpenCVData<struct cv::Ptr<class cv::ml::SVM>,64,8>::GetNewDataText"));
    EXPECT_EQ(odd->GetDirtyFlag(), 1);
    EXPECT_EQ(fine->GetDirtyFlag(), 0);
    // Both records are in the index; only the one model that could be is in
    // the store, with the parameters it was trained with.
    EXPECT_EQ(IndexRecords(dataFolder).size(), 2);
    EXPECT_EQ(StoreFiles().size(), 2);
}

TEST_F(ClassifierStore, AFileThatCannotBeWrittenFailsTheSaveAndKeepsTheLastOne)
{
    INewData* svm = AddItem(ClassifierSubKindSvm, QStringLiteral("svm"));
    ASSERT_TRUE(TrainClassifier(*GetStatModelOfNewData(svm)));
    ASSERT_EQ(Save(), 0);
    const QByteArray index = ReadBytes(dataFolder + ClassifierIndexFileName);
    const QStringList files = StoreFiles();

    svm->SetDirtyFlag(1);
    {
        FileSizeLimit limit(64);
        ASSERT_TRUE(limit.active());
        EXPECT_EQ(Save(), -1);
    }
    EXPECT_EQ(svm->GetDirtyFlag(), 1);
    EXPECT_EQ(ReadBytes(dataFolder + ClassifierIndexFileName), index);
    EXPECT_EQ(StoreFiles(), files);
    EXPECT_TRUE(dialogs.messageTexts().join(u'|').contains(QStringLiteral("Save svm classfifier file:")))
        << dialogs.messageTexts().join(u'|').toStdString();
    EXPECT_GE(info.ErrorCount(), 1);
}

TEST_F(ClassifierStore, MissingForeignAndDamagedModelFilesGiveClearTextsAndLoseNothing)
{
    auto svm = cv::ml::SVM::create();
    ASSERT_TRUE(TrainClassifier(*svm));
    svm->save((storeFolder + QStringLiteral("svm.xml")).toStdString());
    std::string text;
    QString error;
    ASSERT_TRUE(WriteClassifierModelText(*svm, text, error));
    ASSERT_TRUE(WriteBytes(storeFolder + QStringLiteral("cut.xml"), QByteArray::fromStdString(text.substr(0, 200))));
    ASSERT_TRUE(WriteBytes(storeFolder + QStringLiteral("matrix.xml"),
                           "<?xml version=\"1.0\"?>\n<opencv_storage>\n<m>3</m>\n</opencv_storage>\n"));
    ASSERT_TRUE(WriteBytes(dataFolder + ClassifierIndexFileName,
                           Utf16Le(QStringLiteral("1\ttrees\t%1svm.xml\r\n"
                                                  "7\tcut\t%1cut.xml\r\n"
                                                  "garbage without fields\r\n"
                                                  "4\tmatrix\t%1matrix.xml\r\n"
                                                  "7\tgone\t%1gone.2.xml\r\n"
                                                  "7\tsvm\t%1svm.xml\r\n")
                                       .arg(storeFolder))));
    FakeWorkspaceHost loaded;
    Restart(loaded);
    const std::vector<INewData*> items = loaded.Items(NewDataKindStatModel);
    ASSERT_EQ(items.size(), 5u);
    const QString all = info.AllContents();
    EXPECT_TRUE(all.contains(QStringLiteral("holds a cv::ml::SVM model, not a cv::ml::DTrees model"))) << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("cut.xml"))) << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("holds no statistical model"))) << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("gone.2.xml\" does not exist"))) << all.toStdString();
    // The index's damage report, and one box for the four restore problems.
    ASSERT_EQ(dialogs.messages().size(), 2u) << dialogs.messageTexts().join(u'|').toStdString();
    EXPECT_EQ(dialogs.messageTexts()[1],
              QStringLiteral("Restore DTrees classfifier file:\n\t%1svm.xml \tfailed!\n"
                             "3 more problem(s) with stored data; see the output.")
                  .arg(storeFolder));
    for (INewData* item : items) {
        SCOPED_TRACE(item->GetName().toStdString());
        const bool good = item->GetName() == QStringLiteral("svm");
        EXPECT_EQ(GetStatModelOfNewData(item)->isTrained(), good);
        // Unchanged: the failed ones keep their records as they were.
        EXPECT_EQ(item->GetDirtyFlag(), 0);
    }
    // A damaged index removes nothing; a save keeps the files the failed items
    // name, the one another record names too (the trained model's own).
    EXPECT_EQ(StoreFiles(), (QStringList{"cut.xml", "matrix.xml", "svm.xml"}));
    ASSERT_EQ(loaded.SaveFamily(NewDataKindStatModel, dataFolder), 0);
    EXPECT_EQ(StoreFiles(), (QStringList{"cut.xml", "matrix.xml", "svm.xml"}));
    FakeWorkspaceHost again;
    Restart(again);
    EXPECT_TRUE(GetStatModelOfNewData(again.FindNewDataByName(QStringLiteral("svm")))->isTrained());
    EXPECT_EQ(again.Items(NewDataKindStatModel).size(), 5u);
}

// A record naming the model file "<stem>.xml" of the item's own name, which
// is not there, is what an earlier version wrote for a model never trained:
// no save writes a model file without a save number. It is reported at the
// first start only: the item comes back untrained and modified, the save
// records it as such, and the next starts are quiet. A name ending in a dot
// and digits has no save number in "<name>.xml"; a record with a save number
// ("k.3.xml" of "k") is kept as read, so that a file put back is read.
TEST_F(ClassifierStore, AMissingModelFileWithoutASaveNumberIsReportedOnceAndTheModelSavedUntrained)
{
    const struct {
        const char* name;
        QString recorded;
        bool kept;
    } rows[] = {
        {"knn7", storeFolder + QStringLiteral("knn7.xml"), false},
        {"k.3", storeFolder + QStringLiteral("k.3.xml"), false},
        // Where the program folder was copied from.
        {"knn7", QStringLiteral("/old/place/ClassifierStore/knn7.xml"), false},
        {"k", storeFolder + QStringLiteral("k.3.xml"), true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.recorded.toStdString());
        const QString name = QString::fromLatin1(row.name);
        const QString record = QStringLiteral("5\t%1\t%2").arg(name, row.recorded);
        ASSERT_TRUE(WriteBytes(dataFolder + ClassifierIndexFileName, Utf16Le(record + QStringLiteral("\r\n"))));
        const QString headline = QStringLiteral("Restore KNearest classfifier file:\n\t%1%2 \tfailed!")
                                     .arg(storeFolder, QFileInfo(row.recorded).fileName());
        for (int start = 0; start < 3; ++start) {
            SCOPED_TRACE(start);
            FakeWorkspaceHost loaded;
            Restart(loaded);
            INewData* item = loaded.FindNewDataByName(name);
            ASSERT_NE(item, nullptr);
            EXPECT_FALSE(GetStatModelOfNewData(item)->isTrained());
            const bool reported = row.kept || start == 0;
            EXPECT_EQ(dialogs.messageTexts(), reported ? QStringList{headline} : QStringList());
            ASSERT_EQ(info.ErrorCount(), reported ? 1 : 0) << info.AllContents().toStdString();
            EXPECT_EQ(item->GetDirtyFlag(), reported && !row.kept ? 1 : 0);
            if (reported && !row.kept) {
                EXPECT_EQ(info.records[0].m_strContent,
                          headline + QStringLiteral("\nThe record names \"%1\", a file that is not there and that no "
                                                    "save of this version writes (its name has no save number); it is "
                                                    "taken as the record of a model that never had a file. The model "
                                                    "is kept as a new, untrained one, and the next save records it so.")
                                         .arg(row.recorded));
            }
            ASSERT_EQ(loaded.SaveFamily(NewDataKindStatModel, dataFolder), 0);
            // Kept as read, or an untrained model's record: no model file, a parameters file.
            const QStringList records = IndexRecords(dataFolder);
            ASSERT_EQ(records.size(), 1);
            if (row.kept) {
                EXPECT_EQ(records[0], record);
            } else {
                const QStringList fields = records[0].split(u'\t');
                ASSERT_EQ(fields.size(), 4) << records[0].toStdString();
                EXPECT_EQ(fields[2], QString());
                EXPECT_TRUE(QFileInfo(fields[3]).isFile()) << fields[3].toStdString();
            }
        }
    }
}

TEST_F(ClassifierStore, AModelFileOfADeletedItemNeverComesBackUnderTheSameName)
{
    INewData* first = AddItem(ClassifierSubKindDTrees, QStringLiteral("x"));
    ASSERT_TRUE(TrainClassifier(*GetStatModelOfNewData(first)));
    ASSERT_EQ(Save(), 0);
    const QStringList deleted = StoreFiles();
    ASSERT_EQ(deleted.size(), 2);
    ASSERT_EQ(workspace.DeleteItem(first), 0);
    AddItem(ClassifierSubKindDTrees, QStringLiteral("x"));
    ASSERT_EQ(Save(), 0);
    // The new item's parameters only.
    const QStringList files = StoreFiles();
    ASSERT_EQ(files.size(), 1);
    EXPECT_FALSE(deleted.contains(files[0]));

    FakeWorkspaceHost loaded;
    Restart(loaded);
    INewData* again = loaded.FindNewDataByName(QStringLiteral("x"));
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(GetStatModelOfNewData(again)->isTrained());
}

// The parameters edited since a model was trained are saved beside its model
// file, in a field older records lack, and come back as they were; the model
// comes back as it was trained and predicts so.
TEST_F(ClassifierStore, PendingParametersComeBackAfterARestartBesideTheTrainedModel)
{
    const int kinds[] = {ClassifierSubKindSvm, ClassifierSubKindDTrees, ClassifierSubKindAnnMlp};
    std::map<int, cv::Mat> answers;
    std::map<int, QString> pending;
    for (int subKind : kinds) {
        INewData* item = AddItem(subKind, QStringLiteral("m%1").arg(subKind));
        const cv::Ptr<cv::ml::StatModel> model = GetStatModelOfNewData(item);
        ASSERT_TRUE(TrainClassifier(*model));
        answers[subKind] = Answers(*model);
        const cv::Ptr<cv::ml::StatModel> parameters = CopyClassifierParameters(subKind, *model);
        if (auto svm = parameters.dynamicCast<cv::ml::SVM>()) {
            svm->setGamma(0.05);
            svm->setC(10);
        } else if (auto network = parameters.dynamicCast<cv::ml::ANN_MLP>()) {
            network->setLayerSizes(cv::Mat((cv::Mat_<int>(1, 3) << 2, 5, 1)));
            network->setActivationFunction(cv::ml::ANN_MLP::GAUSSIAN, 0.5, 2);
        } else {
            auto trees = parameters.dynamicCast<cv::ml::DTrees>();
            trees->setMaxDepth(1);
            trees->setPriors(cv::Mat((cv::Mat_<float>(1, 2) << 2, 1)));
        }
        ASSERT_TRUE(SetPendingParametersOfNewData(item, parameters));
        pending[subKind] = ParameterReadings(*parameters).join(u'\n');
    }
    ASSERT_EQ(Save(), 0);
    EXPECT_TRUE(dialogs.messages().empty()) << dialogs.messageTexts().join(u'|').toStdString();
    const QStringList records = IndexRecords(dataFolder);
    ASSERT_EQ(records.size(), 3);
    for (const QString& record : records) {
        // The model file, the pending parameters, the parameters it was trained with.
        const QStringList fields = record.split(u'\t');
        ASSERT_EQ(fields.size(), 5) << record.toStdString();
        EXPECT_EQ(QSet<QString>(fields.begin() + 2, fields.end()).size(), 3);
        for (int field = 2; field < 5; ++field) {
            EXPECT_TRUE(fields[field].startsWith(storeFolder + fields[1] + u'.')) << fields[field].toStdString();
            EXPECT_TRUE(QFileInfo(fields[field]).isFile());
        }
    }
    const QStringList files = StoreFiles();
    EXPECT_EQ(files.size(), 9);

    FakeWorkspaceHost loaded;
    Restart(loaded);
    EXPECT_TRUE(dialogs.messages().empty()) << dialogs.messageTexts().join(u'|').toStdString();
    for (int subKind : kinds) {
        SCOPED_TRACE(subKind);
        INewData* item = loaded.FindNewDataByName(QStringLiteral("m%1").arg(subKind));
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->GetDirtyFlag(), 0);
        const cv::Ptr<cv::ml::StatModel> model = GetStatModelOfNewData(item);
        ASSERT_TRUE(model->isTrained());
        EXPECT_EQ(cv::norm(Answers(*model), answers[subKind], cv::NORM_INF), 0);
        const cv::Ptr<cv::ml::StatModel> parameters = GetPendingParametersOfNewData(item);
        ASSERT_NE(parameters, nullptr);
        EXPECT_EQ(ParameterReadings(*parameters).join(u'\n').toStdString(), pending[subKind].toStdString());
        EXPECT_TRUE(TextOf(*item, NewDataTextDisplay).endsWith(QStringLiteral(" parameters changed since trained!)")));
    }
    // Clean: the next save keeps both files.
    ASSERT_EQ(loaded.SaveFamily(NewDataKindStatModel, dataFolder), 0);
    EXPECT_EQ(StoreFiles(), files);

    // Trained again: the record names no pending parameters, and their file goes.
    INewData* svm = loaded.FindNewDataByName(QStringLiteral("m%1").arg(ClassifierSubKindSvm));
    const cv::Ptr<cv::ml::StatModel> retrained = CopyClassifierParameters(ClassifierSubKindSvm,
                                                                          *GetTrainingParametersOfNewData(svm));
    ASSERT_TRUE(TrainClassifier(*retrained));
    SetStatModelOfNewData(svm, retrained);
    svm->SetDirtyFlag(1);
    EXPECT_EQ(TextOf(*svm, NewDataTextDisplay), QStringLiteral("m8(cv::ml::SVM)"));
    ASSERT_EQ(loaded.SaveFamily(NewDataKindStatModel, dataFolder), 0);
    EXPECT_EQ(StoreFiles().size(), 8);
    FakeWorkspaceHost again;
    Restart(again);
    svm = again.FindNewDataByName(QStringLiteral("m%1").arg(ClassifierSubKindSvm));
    EXPECT_EQ(GetPendingParametersOfNewData(svm), nullptr);
    EXPECT_EQ(GetStatModelOfNewData(svm).dynamicCast<cv::ml::SVM>()->getGamma(), 0.05);
    EXPECT_NE(GetPendingParametersOfNewData(again.FindNewDataByName(QStringLiteral("m%1").arg(ClassifierSubKindDTrees))),
              nullptr);
}

// A parameters file that is not what the program writes is refused with a
// text, and the item comes back with its trained model only; unchanged, it
// goes on naming the file, so that nothing of it is lost.
TEST_F(ClassifierStore, DamagedParametersFilesLeaveTheTrainedModelAlone)
{
    auto svm = cv::ml::SVM::create();
    ASSERT_TRUE(TrainClassifier(*svm));
    svm->save((storeFolder + QStringLiteral("svm.xml")).toStdString());
    std::string good;
    QString error;
    ASSERT_TRUE(WriteClassifierParametersText(ClassifierSubKindSvm, *svm, good, error));
    std::string trees;
    ASSERT_TRUE(WriteClassifierParametersText(ClassifierSubKindDTrees, *CreateClassifierModel(ClassifierSubKindDTrees),
                                              trees, error));
    const auto edited = [&](const std::string& from, const std::string& to) {
        std::string text = good;
        const size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? text : text.replace(at, from.size(), to);
    };
    // The values: type, gamma, coef0, degree, C, Nu, P, the class weights
    // matrix, the criteria's three and the kernel, RBF (2).
    const std::string numbers = "<values>\n    100 1. 0. 0. 1. ";
    ASSERT_NE(good.find(numbers), std::string::npos) << good;
    ASSERT_NE(good.find("2</values>"), std::string::npos) << good;
    std::string weights = good;
    const size_t matrix = weights.find("<_ type_id=\"opencv-matrix\">");
    ASSERT_NE(matrix, std::string::npos) << good;
    weights.replace(matrix, weights.find("</_>", matrix) + 4 - matrix, "7");
    const struct
    {
        const char* name;
        std::string text;
        const char* reason;
    } rows[] = {
        {"cut", good.substr(0, good.size() / 2), "cut"},
        {"trees", trees, "holds no parameters of a cv::ml::SVM model."},
        {"model", std::string(), "holds no parameters of a statistical model."},
        {"short", edited("2</values>", "</values>"), "does not hold the 12 values"},
        {"word", edited("2</values>", "kernel</values>"),
         "holds the text \"kernel\" for \"kernel type\" (its 12th value), which is not an integer."},
        {"real", edited("2</values>", "2.5</values>"),
         "holds the number 2.5 for \"kernel type\" (its 12th value), which is not an integer."},
        {"kernel", edited("2</values>", "9</values>"), "holds a parameter the library refuses: kernel type: 9"},
        // The library reads ".Nan" and ".Inf" as numbers, "inf" as a text.
        {"nan", edited(numbers, "<values>\n    100 .Nan 0. 0. 1. "),
         "holds NaN for \"gamma\" (its 2nd value), which is not a finite number."},
        {"infinite", edited(numbers, "<values>\n    100 1. 0. 0. -.Inf "),
         "holds minus infinity for \"C\" (its 5th value), which is not a finite number."},
        {"inf", edited(numbers, "<values>\n    100 1. 0. 0. inf "),
         "holds the text \"inf\" for \"C\" (its 5th value), which is not a finite number."},
        {"weights", weights,
         "holds the integer 7 for \"class weights matrix\" (its 8th value), which is not a matrix."},
        {"format", edited("<format>1</format>", "<format>2</format>"), "holds no parameters of a statistical model."},
    };
    QString index;
    // A network's layers that would have it allocate terabytes.
    auto network = cv::ml::ANN_MLP::create();
    network->setLayerSizes(std::vector<int>{2, 3, 1});
    std::string layers;
    ASSERT_TRUE(WriteClassifierParametersText(ClassifierSubKindAnnMlp, *network, layers, error));
    const size_t at = layers.find("<rows>3</rows>");
    ASSERT_NE(at, std::string::npos) << layers;
    layers.replace(at, 14, "<rows>4</rows>");
    const size_t data = layers.find("2 3 1", at);
    ASSERT_NE(data, std::string::npos) << layers;
    layers.replace(data, 5, "2 9999999 9999999 1");
    ASSERT_TRUE(WriteBytes(storeFolder + QStringLiteral("layers.9.xml"), QByteArray::fromStdString(layers)));
    auto trained = cv::ml::ANN_MLP::create();
    ASSERT_TRUE(TrainClassifier(*trained));
    trained->save((storeFolder + QStringLiteral("net.xml")).toStdString());
    index += QStringLiteral("6\tlayers\t%1net.xml\t%1layers.9.xml\r\n").arg(storeFolder);
    for (const auto& row : rows) {
        const QString path = storeFolder + QString::fromLatin1(row.name) + QStringLiteral(".9.xml");
        std::string text = row.text;
        if (text.empty()) {
            std::string model;
            ASSERT_TRUE(WriteClassifierModelText(*svm, model, error));
            text = model;
        }
        ASSERT_TRUE(WriteBytes(path, QByteArray::fromStdString(text)));
        index += QStringLiteral("7\t%1\t%2svm.xml\t%3\r\n").arg(QString::fromLatin1(row.name), storeFolder, path);
    }
    ASSERT_TRUE(WriteBytes(dataFolder + ClassifierIndexFileName, Utf16Le(index)));
    FakeWorkspaceHost loaded;
    Restart(loaded);
    // One box for the load, naming the first; each problem in the output under its headline.
    const auto headline = [&](const QString& name) {
        return QStringLiteral("Restore %1 classfifier file:\n\t%2%3.9.xml \tfailed!")
            .arg(name == u"layers" ? QStringLiteral("ANN_MLP") : QStringLiteral("svm"), storeFolder, name);
    };
    EXPECT_EQ(dialogs.messageTexts(),
              QStringList{headline(QStringLiteral("layers")) +
                          QStringLiteral("\n%1 more problem(s) with stored data; see the output.").arg(std::size(rows))});
    ASSERT_EQ(info.ErrorCount(), static_cast<int>(std::size(rows)) + 1);
    INewData* net = loaded.FindNewDataByName(QStringLiteral("layers"));
    ASSERT_NE(net, nullptr);
    EXPECT_TRUE(GetStatModelOfNewData(net)->isTrained());
    EXPECT_EQ(GetPendingParametersOfNewData(net), nullptr);
    EXPECT_TRUE(info.records[0].m_strContent.contains(
        QStringLiteral("holds the 4 x 1 matrix [2, 9999999, 9999999, 1] for \"layer sizes matrix\" (its 3rd value), "
                       "which is not a list of layer sizes a network can be given.")))
        << info.records[0].m_strContent.toStdString();
    for (size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(rows[i].name);
        INewData* item = loaded.FindNewDataByName(QString::fromLatin1(rows[i].name));
        ASSERT_NE(item, nullptr);
        EXPECT_TRUE(GetStatModelOfNewData(item)->isTrained());
        EXPECT_EQ(GetPendingParametersOfNewData(item), nullptr);
        EXPECT_EQ(item->GetDirtyFlag(), 0);
        EXPECT_TRUE(info.records[i + 1].m_strContent.startsWith(headline(QString::fromLatin1(rows[i].name)) + u'\n'))
            << info.records[i + 1].m_strContent.toStdString();
        EXPECT_TRUE(info.records[i + 1].m_strContent.contains(QString::fromLatin1(rows[i].reason)))
            << info.records[i + 1].m_strContent.toStdString();
    }
    // Unchanged, they keep their records through a save, and the files stay.
    const QStringList files = StoreFiles();
    ASSERT_EQ(loaded.SaveFamily(NewDataKindStatModel, dataFolder), 0);
    EXPECT_EQ(ReadBytes(dataFolder + ClassifierIndexFileName), Utf16Le(index));
    EXPECT_EQ(StoreFiles(), files);
}

// A model file is a file of the store folder: a record naming a folder, a
// place outside the store or a path that climbs out of it is refused as a
// model file that cannot be read (untrained, reported), and nothing is read
// or made outside the store.
TEST_F(ClassifierStore, ARecordNamingNoFileOfTheStoreIsRefusedAndMakesNothing)
{
    auto svm = cv::ml::SVM::create();
    ASSERT_TRUE(TrainClassifier(*svm));
    const auto writeModel = [&svm](const QString& path) {
        svm->save(path.toStdString());
        return QFileInfo(path).isFile();
    };
    ForEachBadStorePath(folder.path(), storeFolder, "svm.xml", true, writeModel, [&](const QString& recorded) {
        ASSERT_TRUE(WriteBytes(dataFolder + ClassifierIndexFileName, Utf16Le("7\tbad\t" + recorded + "\r\n")));
        FakeWorkspaceHost loaded;
        Restart(loaded);
        INewData* item = loaded.FindNewDataByName(QStringLiteral("bad"));
        ASSERT_NE(item, nullptr);
        EXPECT_FALSE(GetStatModelOfNewData(item)->isTrained());
        EXPECT_EQ(dynamic_cast<CClassifierModelFile*>(item)->GetModelFile(), QString());
        EXPECT_EQ(info.ErrorCount(), 1);
        ASSERT_EQ(loaded.SaveFamily(NewDataKindStatModel, dataFolder), 0);
    });
}

// A restore reads only the file its record names. A network whose file
// cannot be read comes back untrained and is saved so; a trained network's
// file in the store that its record never named ("net.xml": one nobody names,
// kept by a load that found the index damaged, or another item's) is not
// taken at the next start.
TEST_F(ClassifierStore, AnUntrainedItemNeverTakesAFileItsRecordDidNotName)
{
    QTemporaryDir outside;
    ASSERT_TRUE(outside.isValid());
    auto network = cv::ml::ANN_MLP::create();
    ASSERT_TRUE(TrainClassifier(*network));
    std::string trained;
    QString error;
    ASSERT_TRUE(WriteClassifierModelText(*network, trained, error));
    const QByteArray damaged = QByteArray::fromStdString(trained.substr(0, trained.size() / 2));
    ASSERT_TRUE(WriteBytes(outside.filePath(QStringLiteral("outside.xml")), damaged));
    const QString stale = storeFolder + QStringLiteral("net.xml");
    const struct {
        const char* what;
        QString recorded;
        bool damagedInStore;
    } files[] = {
        {"its file is gone", storeFolder + QStringLiteral("net.2.xml"), false},
        // (Outside under another name: a file of the store of its name would be taken.)
        {"its file lies outside the store", outside.filePath(QStringLiteral("outside.xml")), false},
        {"its file is damaged", storeFolder + QStringLiteral("net.2.xml"), true},
    };
    for (const auto& file : files) {
        for (const bool named : {false, true}) {
            SCOPED_TRACE(testing::Message() << file.what << (named ? ", net.xml another's" : ", net.xml nobody's"));
            QDir(storeFolder).removeRecursively();
            ASSERT_TRUE(WriteBytes(stale, QByteArray::fromStdString(trained)));
            if (file.damagedInStore)
                ASSERT_TRUE(WriteBytes(file.recorded, damaged));
            const QString other = named ? QStringLiteral("6\tother\t%1\r\n").arg(stale) : QString();
            ASSERT_TRUE(WriteBytes(dataFolder + ClassifierIndexFileName,
                                   Utf16Le("garbage without fields\r\n6\tnet\t" + file.recorded + "\r\n" + other)));
            FakeWorkspaceHost loaded;
            Restart(loaded);
            ASSERT_NE(loaded.FindNewDataByName(QStringLiteral("net")), nullptr);
            EXPECT_FALSE(GetStatModelOfNewData(loaded.FindNewDataByName(QStringLiteral("net")))->isTrained());
            ASSERT_EQ(loaded.SaveFamily(NewDataKindStatModel, dataFolder), 0);

            FakeWorkspaceHost again;
            Restart(again);
            INewData* net = again.FindNewDataByName(QStringLiteral("net"));
            ASSERT_NE(net, nullptr);
            EXPECT_FALSE(GetStatModelOfNewData(net)->isTrained());
            if (named)
                EXPECT_TRUE(GetStatModelOfNewData(again.FindNewDataByName(QStringLiteral("other")))->isTrained());
            // The damaged file stays the item's; a file nobody names goes with the
            // first load that reads the index whole.
            EXPECT_EQ(QFileInfo::exists(storeFolder + QStringLiteral("net.2.xml")), file.damagedInStore);
            EXPECT_EQ(QFileInfo::exists(stale), named);
        }
    }
}

// An untrained model whose name holds a folder ("x/svm" from an older file)
// beside "svm", whose model is "svm.xml": whether its record names no file or
// the path a save of the last version gave it (in a folder "x" of the store,
// or of the store it was copied from), no start ever gives it the other
// item's model, and the file its record names after a save is one of its own.
TEST_F(ClassifierStore, AnUntrainedModelNamedWithAFolderNeverTakesAnotherItemsFile)
{
    auto svm = cv::ml::SVM::create();
    ASSERT_TRUE(TrainClassifier(*svm));
    svm->save((storeFolder + QStringLiteral("svm.xml")).toStdString());
    const QString recorded[] = {QString(), storeFolder + QStringLiteral("x/svm.xml"),
                                QStringLiteral("/old/place/ClassifierStore/x/svm.xml")};
    for (const QString& path : recorded) {
        SCOPED_TRACE(path.toStdString());
        ASSERT_TRUE(WriteBytes(dataFolder + ClassifierIndexFileName,
                               Utf16Le(QStringLiteral("7\tsvm\t%1svm.xml\r\n7\tx/svm\t%2\r\n").arg(storeFolder, path))));
        for (int start = 0; start < 2; ++start) {
            SCOPED_TRACE(start);
            FakeWorkspaceHost loaded;
            Restart(loaded);
            INewData* odd = loaded.FindNewDataByName(QStringLiteral("x/svm"));
            ASSERT_NE(odd, nullptr);
            EXPECT_FALSE(GetStatModelOfNewData(odd)->isTrained());
            INewData* ordinary = loaded.FindNewDataByName(QStringLiteral("svm"));
            ASSERT_NE(ordinary, nullptr);
            EXPECT_TRUE(GetStatModelOfNewData(ordinary)->isTrained());
            odd->SetDirtyFlag(1);
            ASSERT_EQ(loaded.SaveFamily(NewDataKindStatModel, dataFolder), 0);
            // The other item's model, and the odd one's parameters in a file of its own.
            const QStringList files = StoreFiles();
            ASSERT_EQ(files.size(), 2);
            EXPECT_EQ(files[0], QStringLiteral("svm.xml"));
            EXPECT_TRUE(files[1].startsWith(QStringLiteral("x_svm."))) << files[1].toStdString();
        }
    }
}

// ------------------------------------------------------------ kill safety

// Copies of the program folder taken right after each file a save commits:
// what a kill at that moment leaves.
std::vector<std::unique_ptr<QTemporaryDir>> g_snapshots;
QString g_snapshotSource;

void CopyFolder(const QString& from, const QString& to)
{
    QDirIterator it(from, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString target = to + path.mid(from.size());
        QDir().mkpath(QFileInfo(target).path());
        QFile::copy(path, target);
    }
}

void SnapshotAfterCommit(const QString&)
{
    auto copy = std::make_unique<QTemporaryDir>();
    CopyFolder(g_snapshotSource, copy->path());
    g_snapshots.push_back(std::move(copy));
}

TEST_F(ClassifierStore, ASaveKilledAfterAnyFileItCommitsLosesNothingSaved)
{
    // Generation 1 saved; generation 2 (every C doubled) saved under the observer.
    std::vector<INewData*> items;
    for (int i = 0; i < 4; ++i) {
        INewData* item = AddItem(ClassifierSubKindSvm, QStringLiteral("svm%1").arg(i));
        auto svm = GetStatModelOfNewData(item).dynamicCast<cv::ml::SVM>();
        svm->setC(1);
        ASSERT_TRUE(TrainClassifier(*svm));
        items.push_back(item);
    }
    AddItem(ClassifierSubKindEM, QStringLiteral("untrained"));
    ASSERT_EQ(Save(), 0);
    for (INewData* item : items) {
        GetStatModelOfNewData(item).dynamicCast<cv::ml::SVM>()->setC(2);
        item->SetDirtyFlag(1);
    }
    g_snapshots.clear();
    g_snapshotSource = folder.path();
    SetFileCommitObserver(&SnapshotAfterCommit);
    const int saved = Save();
    SetFileCommitObserver(nullptr);
    ASSERT_EQ(saved, 0);
    // Four model files and the parameters each was trained with, then the index.
    ASSERT_EQ(g_snapshots.size(), 9u);

    for (size_t n = 0; n < g_snapshots.size(); ++n) {
        SCOPED_TRACE(n + 1);
        // The program folder as the kill left it.
        for (const char* part : {"data", "ClassifierStore"})
            ASSERT_TRUE(QDir(folder.filePath(QString::fromLatin1(part))).removeRecursively());
        CopyFolder(g_snapshots[n]->path(), folder.path());
        ReleaseDataTypes();
        RegisterDataTypes(GetModelFamilyRegistrations());
        dialogs.clear();
        FakeWorkspaceHost loaded;
        ASSERT_EQ(loaded.LoadFamily(NewDataKindStatModel, dataFolder), 0);
        // Every model whole, all of one save: the new one once its index is committed.
        const double expected = n + 1 == g_snapshots.size() ? 2 : 1;
        QStringList named;
        for (int i = 0; i < 4; ++i) {
            INewData* item = loaded.FindNewDataByName(QStringLiteral("svm%1").arg(i));
            ASSERT_NE(item, nullptr);
            auto svm = GetStatModelOfNewData(item).dynamicCast<cv::ml::SVM>();
            EXPECT_TRUE(svm->isTrained());
            EXPECT_EQ(svm->getC(), expected);
            EXPECT_EQ(item->GetDirtyFlag(), 0);
            const auto* files = static_cast<CNewDataClassifierSVM*>(item);
            named << files->GetModelFile().section(u'/', -1) << files->GetTrainedParametersFile().section(u'/', -1);
        }
        INewData* untrained = loaded.FindNewDataByName(QStringLiteral("untrained"));
        ASSERT_NE(untrained, nullptr);
        named << static_cast<CNewDataClassifierEM*>(untrained)->GetParametersFile().section(u'/', -1);
        // Nothing to report; the files of the cut save are gone.
        EXPECT_TRUE(dialogs.messages().empty()) << dialogs.messageTexts().join(u'|').toStdString();
        named.sort();
        EXPECT_EQ(StoreFiles(), named);
    }
    g_snapshots.clear();
}

} // namespace
