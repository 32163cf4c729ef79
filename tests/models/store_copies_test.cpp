// Every store with files of its own (matrix and array values, detector
// samples, statistical models with their parameters files, cascade copies)
// through what a person does with a program folder the program saved: copy it
// for a second workspace while the first goes on changing, move it, copy its
// index without the store, and lose a value file and put it back. Nothing in
// either folder is ever lost, and a copy reads its own files.

#include "data/ArrayData.h"
#include "data/DetectorSampleData.h"
#include "data/MatrixData.h"
#include "data/MatrixStore.h"
#include "data/NewDataRegistry.h"
#include "models/ClassifierItems.h"
#include "models/ClassifierStore.h"
#include "models/ModelFamilies.h"
#include "models/ObjectDetectorItems.h"
#include "support/OddItemNames.h"
#include "support/DetectorTestFiles.h"
#include "support/FakeWorkspaceHost.h"
#include "support/FileBytes.h"
#include "support/RecordingDialogService.h"
#include "support/RunningInfoRecorder.h"
#include "support/SampleEntries.h"
#include "support/TempProgramFolder.h"

#include <QDirIterator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/ml.hpp>

#include <map>
#include <memory>

namespace {

enum class EStore { Matrix, Array, Samples, Classifier, Cascade };

struct SStore
{
    EStore store;
    const char* name;
    int kind;
    QString folderName;
};

const SStore Stores[] = {
    {EStore::Matrix, "Matrix", NewDataKindMatrix, MatrixStoreFolderName},
    {EStore::Array, "Array", NewDataKindArray, ArrayStoreFolderName},
    {EStore::Samples, "Samples", NewDataKindDetectorSample, DetectorSampleStoreFolderName},
    {EStore::Classifier, "Classifier", NewDataKindStatModel, ClassifierStoreFolderName},
    {EStore::Cascade, "Cascade", NewDataKindObjectDetector, ObjectDetectorStoreFolderName},
};

void PrintTo(const SStore& store, std::ostream* out)
{
    *out << store.name;
}

// Every file under a folder with its bytes.
std::map<QString, QByteArray> FilesUnder(const QString& folder)
{
    std::map<QString, QByteArray> files;
    QDirIterator entries(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        const QString path = entries.next();
        files[path] = ReadBytes(path);
    }
    return files;
}

class StoreCopies : public ::testing::TestWithParam<SStore>
{
protected:
    void SetUp() override
    {
        ReleaseDataTypes();
        RegisterDataTypes(GetModelFamilyRegistrations());
        ASSERT_TRUE(first.isValid());
        ASSERT_TRUE(own.isValid());
        // What a person keeps outside the program folder: pictures, cascade files.
        ASSERT_TRUE(cv::imwrite(Picture().toStdString(), cv::Mat(20, 20, CV_8UC1, cv::Scalar(5))));
        ASSERT_TRUE(WriteSquareCascade(own.filePath(QStringLiteral("square.xml"))));
        ASSERT_TRUE(QFileInfo(StockFaceCascadePath()).isFile());
    }
    void TearDown() override { ReleaseDataTypes(); }

    const SStore& Store() const { return GetParam(); }
    QString Picture() const { return own.filePath(QStringLiteral("a.png")); }
    // The program makes it at every start.
    static QString DataFolder()
    {
        const QString folder = GetModuleDirectory() + QStringLiteral("data/");
        EXPECT_TRUE(QDir().mkpath(folder));
        return folder;
    }
    QString StoreFolder() const { return GetStoreFolder(Store().folderName); }

    // Gives the item (a new one named `name` in `workspace` when null) the
    // values of `variant` (1 or 2), as the user changes it: marked modified.
    INewData* SetValues(FakeWorkspaceHost& workspace, INewData* item, int variant,
                        const QString& name = QStringLiteral("x"))
    {
        if (!item) {
            switch (Store().store) {
            case EStore::Matrix: item = new CNewDataMatrixData(); break;
            case EStore::Array: item = new CNewDataArray(); break;
            case EStore::Samples: item = new CNewDataDetectorSampleData(); break;
            case EStore::Classifier: item = MakeClassifierItem(ClassifierSubKindSvm); break;
            case EStore::Cascade: item = new CNewDataObjectDetectorCascade(); break;
            }
            item->SetName(name);
            workspace.AddItem(item);
        }
        switch (Store().store) {
        case EStore::Matrix:
            // 1,600 values: a value file.
            dynamic_cast<CNewDataMatrixData*>(item)->GetValue() = cv::Mat(40, 40, CV_32F, cv::Scalar(variant));
            break;
        case EStore::Array:
            dynamic_cast<CNewDataArray*>(item)->GetMatrices() = {cv::Mat(3, 3, CV_64F, cv::Scalar(variant)),
                                                                 cv::Mat(2, 5, CV_8UC3, cv::Scalar(variant, 1, 2))};
            break;
        case EStore::Samples:
            dynamic_cast<CNewDataDetectorSampleData*>(item)->GetRecords() = {
                SampleEntry(Picture(), {cv::Rect(variant, variant, 5, 5)})};
            break;
        case EStore::Classifier: {
            // A trained model with parameters edited since: a model file and a parameters file.
            auto model = cv::ml::SVM::create();
            model->setC(variant);
            cv::Mat samples(6, 2, CV_32F);
            cv::Mat labels(6, 1, CV_32S);
            for (int i = 0; i < 6; ++i) {
                samples.at<float>(i, 0) = static_cast<float>(i % 2 * 10 + i);
                samples.at<float>(i, 1) = static_cast<float>(i % 2 * 10 - i);
                labels.at<int>(i) = i % 2;
            }
            EXPECT_TRUE(model->train(samples, cv::ml::ROW_SAMPLE, labels));
            SetStatModelOfNewData(item, model);
            auto pending = CopyClassifierParameters(ClassifierSubKindSvm, *model).dynamicCast<cv::ml::SVM>();
            pending->setC(variant + 10);
            EXPECT_TRUE(SetPendingParametersOfNewData(item, pending));
            break;
        }
        case EStore::Cascade: {
            // The cascade-loading function: the item takes the cascade and a copy of its file.
            auto* cascade = dynamic_cast<CNewDataObjectDetectorCascade*>(item);
            const QString file = variant == 1 ? own.filePath(QStringLiteral("square.xml")) : StockFaceCascadePath();
            QString error;
            EXPECT_TRUE(LoadCascadeFile(file, *cascade->GetValue(), error)) << error.toStdString();
            EXPECT_EQ(CopyCascadeFileToStore(cascade, file, &error), 0) << error.toStdString();
            break;
        }
        }
        item->SetDirtyFlag(1);
        return item;
    }

    // What the item holds, in a form to compare.
    QString Values(INewData* item) const
    {
        if (!item)
            return QStringLiteral("no item");
        switch (Store().store) {
        case EStore::Matrix: {
            const cv::Mat& m = dynamic_cast<CNewDataMatrixData*>(item)->GetValue();
            return QStringLiteral("%1 x %2, sum %3").arg(m.rows).arg(m.cols).arg(m.empty() ? -1.0 : cv::sum(m)[0]);
        }
        case EStore::Array: {
            QString text;
            for (const cv::Mat& m : dynamic_cast<CNewDataArray*>(item)->GetMatrices())
                text += QStringLiteral("[%1 x %2, sum %3]").arg(m.rows).arg(m.cols).arg(cv::sum(m)[0]);
            return text;
        }
        case EStore::Samples:
            return QString::fromUtf8(FormatDetectorSampleFile(dynamic_cast<CNewDataDetectorSampleData*>(item)->GetRecords()));
        case EStore::Classifier: {
            const auto model = GetStatModelOfNewData(item).dynamicCast<cv::ml::SVM>();
            const auto pending = GetPendingParametersOfNewData(item).dynamicCast<cv::ml::SVM>();
            if (!model || !model->isTrained())
                return QStringLiteral("untrained");
            return QStringLiteral("C %1, pending C %2").arg(model->getC()).arg(pending ? pending->getC() : -1.0);
        }
        case EStore::Cascade: {
            auto* cascade = dynamic_cast<CNewDataObjectDetectorCascade*>(item);
            if (cascade->IsCascadeEmpty())
                return QStringLiteral("empty");
            const cv::Size window = cascade->GetValue()->getOriginalWindowSize();
            return QStringLiteral("%1 x %2").arg(window.width).arg(window.height);
        }
        }
        return QString();
    }

    // A start of the program in the current program folder: a new registry
    // and workspace that load the family; what it reported is in `info` and
    // `dialogs`.
    std::unique_ptr<FakeWorkspaceHost> Start()
    {
        ReleaseDataTypes();
        RegisterDataTypes(GetModelFamilyRegistrations());
        info.records.clear();
        dialogs.clear();
        auto started = std::make_unique<FakeWorkspaceHost>();
        EXPECT_EQ(started->LoadFamily(Store().kind, DataFolder()), 0);
        return started;
    }
    int Save(FakeWorkspaceHost& workspace) const { return workspace.SaveFamily(Store().kind, DataFolder()); }
    // The family's index, the one file of the data folder, as text.
    static QString IndexPath() { return DataFolder() + QDir(DataFolder()).entryList(QDir::Files).value(0); }
    static QString IndexText()
    {
        const QByteArray bytes = ReadBytes(IndexPath());
        return QString(reinterpret_cast<const QChar*>(bytes.constData()), bytes.size() / 2);
    }
    // The records of an older version: each path into the store (or only the
    // `only`-th) in a folder "a" of the store, as a name holding a separator
    // once gave; the paths answered.
    QStringList MoveRecordedPathsIntoFolderA(int only = -1) const
    {
        QString text = IndexText();
        QStringList moved;
        static const QRegularExpression fieldEnd(QStringLiteral("[\\t\\r\\n]"));
        int n = 0;
        for (qsizetype at = text.indexOf(StoreFolder()); at >= 0; at = text.indexOf(StoreFolder(), at + 1), ++n) {
            if (only >= 0 && n != only)
                continue;
            text.insert(at + StoreFolder().size(), QStringLiteral("a/"));
            moved << text.mid(at).section(fieldEnd, 0, 0);
        }
        EXPECT_TRUE(WriteBytes(IndexPath(), Utf16Le(text)));
        return moved;
    }
    QStringList Said(int type) const
    {
        QStringList said;
        for (const CRunningInfoRecord& record : info.records) {
            if (record.m_nInfoType == type)
                said << record.m_strContent;
        }
        return said;
    }
    static INewData* Item(FakeWorkspaceHost& workspace) { return workspace.FindNewDataByName(QStringLiteral("x")); }

    // The values of a start with nothing reported.
    QString ValuesOfACleanStart()
    {
        const auto started = Start();
        EXPECT_EQ(info.ErrorCount(), 0) << info.AllContents().toStdString();
        EXPECT_TRUE(dialogs.messages().empty()) << dialogs.messageTexts().join(u'|').toStdString();
        return Values(Item(*started));
    }

    // The first program folder with the item saved by the program with the
    // values of variant 1, which are answered.
    QString SaveInTheFirstFolder()
    {
        FakeWorkspaceHost workspace;
        const INewData* item = SetValues(workspace, nullptr, 1);
        EXPECT_EQ(Save(workspace), 0);
        EXPECT_EQ(item->GetDirtyFlag(), 0);
        EXPECT_FALSE(QDir(StoreFolder()).isEmpty());
        return Values(Item(workspace));
    }

    TempProgramFolder first;
    QTemporaryDir own;
    RecordingDialogService dialogs;
    RunningInfoRecorder info;
};

// A copy made while the first folder is kept: it starts with its own files,
// and the first folder, changed and saved after the copy, keeps its new
// values; neither start nor save of the copy touches the first folder.
TEST_P(StoreCopies, ACopyKeepsItsOwnValuesWhileTheFirstFolderChanges)
{
    const QString saved = SaveInTheFirstFolder();
    TempProgramFolder copy;
    ASSERT_TRUE(first.CopyTo(copy));
    const std::map<QString, QByteArray> copied = FilesUnder(copy.path());
    EXPECT_EQ(ValuesOfACleanStart(), saved);
    // Nothing of the copy was removed as left over.
    EXPECT_EQ(FilesUnder(copy.path()), copied);

    QString changed;
    {
        TempProgramFolder::Visit inFirst(first);
        const auto started = Start();
        changed = Values(SetValues(*started, Item(*started), 2));
        ASSERT_NE(changed, saved);
        ASSERT_EQ(Save(*started), 0);
    }
    const std::map<QString, QByteArray> firstFiles = FilesUnder(first.path());
    {
        const auto started = Start();
        EXPECT_EQ(Values(Item(*started)), saved);
        EXPECT_EQ(info.ErrorCount(), 0) << info.AllContents().toStdString();
        ASSERT_EQ(Save(*started), 0);
    }
    EXPECT_EQ(ValuesOfACleanStart(), saved);
    EXPECT_EQ(FilesUnder(first.path()), firstFiles);
    TempProgramFolder::Visit inFirst(first);
    EXPECT_EQ(ValuesOfACleanStart(), changed);
}

// The first folder moved away: the copy is whole on its own.
TEST_P(StoreCopies, AMovedFolderKeepsEverything)
{
    const QString saved = SaveInTheFirstFolder();
    TempProgramFolder moved;
    ASSERT_TRUE(first.CopyTo(moved));
    ASSERT_TRUE(first.RemoveContents());
    EXPECT_EQ(ValuesOfACleanStart(), saved);
    {
        const auto started = Start();
        ASSERT_EQ(Save(*started), 0);
    }
    EXPECT_EQ(ValuesOfACleanStart(), saved);
    EXPECT_TRUE(QDir(first.path()).isEmpty());
}

// A copy whose store holds nothing reads the files its records name where the
// first folder keeps them, and its next save takes the values into its own
// store: from then on the first folder may go.
TEST_P(StoreCopies, ACopyWithoutItsStoreTakesTheValuesIntoItsOwn)
{
    const QString saved = SaveInTheFirstFolder();
    const std::map<QString, QByteArray> firstFiles = FilesUnder(first.path());
    TempProgramFolder copy;
    ASSERT_TRUE(first.CopyTo(copy));
    ASSERT_TRUE(QDir(StoreFolder()).removeRecursively());
    {
        const auto started = Start();
        ASSERT_NE(Item(*started), nullptr);
        EXPECT_EQ(Values(Item(*started)), saved);
        // To be saved into this store.
        EXPECT_EQ(Item(*started)->GetDirtyFlag(), 1);
        ASSERT_EQ(Save(*started), 0) << info.AllContents().toStdString();
    }
    EXPECT_EQ(FilesUnder(first.path()), firstFiles);
    ASSERT_TRUE(first.RemoveContents());
    EXPECT_EQ(ValuesOfACleanStart(), saved);
}

// A value file gone by a start: the item stays, reported with the file's
// name, and so does its record through a save and the next start, so that the
// file put back brings the values back.
TEST_P(StoreCopies, AMissingFileKeepsItsItemAndRecordUntilItIsPutBack)
{
    const QString saved = SaveInTheFirstFolder();
    const QString index = QDir(DataFolder()).entryList(QDir::Files).value(0);
    ASSERT_FALSE(index.isEmpty());
    const QByteArray indexBytes = ReadBytes(DataFolder() + index);
    const std::map<QString, QByteArray> files = FilesUnder(StoreFolder());
    ASSERT_TRUE(QDir(StoreFolder()).removeRecursively());
    {
        const auto started = Start();
        ASSERT_NE(Item(*started), nullptr);
        EXPECT_NE(Values(Item(*started)), saved);
        // In a box, the output and the log, every store alike.
        EXPECT_FALSE(dialogs.messages().empty());
        const QString reported = info.AllContents();
        for (const auto& [path, bytes] : files)
            EXPECT_TRUE(reported.contains(path)) << reported.toStdString();
        ASSERT_EQ(Save(*started), 0);
    }
    EXPECT_EQ(ReadBytes(DataFolder() + index), indexBytes);
    Start();
    for (const auto& [path, bytes] : files)
        ASSERT_TRUE(WriteBytes(path, bytes));
    EXPECT_EQ(ValuesOfACleanStart(), saved);
    EXPECT_EQ(FilesUnder(StoreFolder()), files);
}

// A copy whose store lacks one of its files reads that one where the first
// folder keeps it, and says so in the output and the log, naming the file
// read, before its next save takes it in.
TEST_P(StoreCopies, AFileReadOutsideTheStoreIsSaid)
{
    const QString saved = SaveInTheFirstFolder();
    const QString firstStore = StoreFolder();
    const QStringList names = QDir(firstStore).entryList(QDir::Files);
    ASSERT_FALSE(names.isEmpty());
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        TempProgramFolder copy;
        ASSERT_TRUE(first.CopyTo(copy));
        ASSERT_TRUE(QFile::remove(StoreFolder() + name));
        const auto started = Start();
        ASSERT_NE(Item(*started), nullptr);
        EXPECT_EQ(Values(Item(*started)), saved);
        EXPECT_EQ(Item(*started)->GetDirtyFlag(), 1);
        EXPECT_EQ(info.ErrorCount(), 0) << info.AllContents().toStdString();
        EXPECT_TRUE(dialogs.messages().empty()) << dialogs.messageTexts().join(u'|').toStdString();
        ASSERT_EQ(info.CountOfType(RUNNING_INFO_WARNING), 1) << info.AllContents().toStdString();
        const QString said = info.AllContents();
        EXPECT_TRUE(said.contains(QStringLiteral("\"x\" was read from \"%1\"").arg(firstStore + name)))
            << said.toStdString();
        EXPECT_TRUE(said.contains(QStringLiteral("the next save takes it into this store"))) << said.toStdString();
    }
}

// A record of an older version naming its file in a folder "a" of the store
// (a name that held a separator gave it), the file there: it is read as
// itself, and the Warning says whether the store holds a file of that name,
// which is not this record's then (another item's, as "b" had beside "a/b").
TEST_P(StoreCopies, AFileReadFromAFolderInTheStoreSaysWhetherTheStoreHasAFileOfThatName)
{
    const QString saved = SaveInTheFirstFolder();
    const QString store = StoreFolder();
    const QStringList names = QDir(store).entryList(QDir::Files);
    ASSERT_FALSE(names.isEmpty());
    ASSERT_TRUE(QDir(store).mkdir(QStringLiteral("a")));
    for (const QString& name : names)
        ASSERT_TRUE(QFile::rename(store + name, store + QStringLiteral("a/") + name));
    ASSERT_EQ(MoveRecordedPathsIntoFolderA().size(), names.size());
    for (const bool storeHasOne : {false, true}) {
        SCOPED_TRACE(storeHasOne ? "the store has a file of that name" : "the store has none");
        QStringList expected;
        for (const QString& name : names) {
            if (storeHasOne) {
                ASSERT_TRUE(WriteBytes(store + name, "another item's"));
            }
            const QString whose =
                storeHasOne ? QStringLiteral("whose file of that name, \"%1\", is not this record's").arg(store + name)
                            : QStringLiteral("which has no file of that name");
            expected << QStringLiteral("The data \"x\" was read from \"%1\", outside its store \"%2\" (%3); the "
                                       "next save takes it into this store.")
                            .arg(store + QStringLiteral("a/") + name, store, whose);
        }
        const auto started = Start();
        EXPECT_EQ(Values(Item(*started)), saved);
        QStringList said = Said(RUNNING_INFO_WARNING);
        said.sort();
        EXPECT_EQ(said, expected);
        EXPECT_EQ(info.ErrorCount(), 0) << info.AllContents().toStdString();
    }
}

// What each store keeps of an item whose recorded path it refuses, by which
// of the record's paths into the store it is: its report ends so.
struct SRefusedPath
{
    EStore store;
    int path;
    const char* kept;
};

const SRefusedPath RefusedPaths[] = {
    {EStore::Matrix, 0, "The matrix is kept as 0, and the next save records it so."},
    {EStore::Array, 0, "The array is kept with no matrices, and the next save records it so."},
    {EStore::Samples, 0, "The sample data is kept empty, and the next save records it so."},
    {EStore::Classifier, 0, "The model is kept as a new, untrained one, and the next save records it so."},
    {EStore::Classifier, 1, "The model is kept without its edited parameters, and the next save records it so."},
    {EStore::Classifier, 2,
     "The model is kept without the parameters its file leaves out, and the next save records it so."},
    {EStore::Cascade, 0, "The detector is kept empty, and the next save records it so."},
};

// A record of an older version naming its file in a folder "a" of the store,
// the file gone: the path is refused, and no file put back there would ever
// be read, so its record goes. The item is reported once, saying what it
// keeps, and is modified: the next save records it as kept, and the report
// does not come back at the next start.
TEST_P(StoreCopies, ARefusedPathIsReportedOnceAndTheNextSaveRecordsTheItemAsKept)
{
    for (const SRefusedPath& row : RefusedPaths) {
        if (row.store != Store().store)
            continue;
        SCOPED_TRACE(row.kept);
        ASSERT_TRUE(first.RemoveContents());
        SaveInTheFirstFolder();
        const QStringList moved = MoveRecordedPathsIntoFolderA(row.path);
        ASSERT_EQ(moved.size(), 1);
        const QString refused = moved[0];
        QString kept;
        {
            const auto started = Start();
            INewData* item = Item(*started);
            ASSERT_NE(item, nullptr);
            EXPECT_EQ(dialogs.messages().size(), 1u) << dialogs.messageTexts().join(u'|').toStdString();
            const QStringList reported = Said(RUNNING_INFO_ERROR);
            ASSERT_EQ(reported.size(), 1) << info.AllContents().toStdString();
            EXPECT_TRUE(reported[0].contains(u'"' + refused + u'"')) << reported[0].toStdString();
            EXPECT_TRUE(reported[0].endsWith(QString::fromLatin1(row.kept))) << reported[0].toStdString();
            EXPECT_EQ(item->GetDirtyFlag(), 1);
            kept = Values(item);
            ASSERT_EQ(Save(*started), 0) << info.AllContents().toStdString();
        }
        EXPECT_FALSE(IndexText().contains(refused)) << IndexText().toStdString();
        EXPECT_EQ(ValuesOfACleanStart(), kept);
    }
}

// A value file gone from a copy whose first folder is gone too: the box, the
// output and the log name the copy's own store file, the one place where a
// file put back is read, and the path the record holds only after it.
TEST_P(StoreCopies, AMissingFileIsNamedInItsOwnStoreFirst)
{
    SaveInTheFirstFolder();
    const QString firstStore = StoreFolder();
    const std::map<QString, QByteArray> files = FilesUnder(firstStore);
    ASSERT_FALSE(files.empty());
    for (const auto& [firstPath, bytes] : files) {
        const QString name = QFileInfo(firstPath).fileName();
        SCOPED_TRACE(name.toStdString());
        ASSERT_TRUE(QFile::remove(firstPath));
        {
            TempProgramFolder copy;
            ASSERT_TRUE(first.CopyTo(copy));
            const QString own = StoreFolder() + name;
            const auto started = Start();
            ASSERT_NE(Item(*started), nullptr);
            ASSERT_EQ(dialogs.messages().size(), 1u);
            const QString box = dialogs.messageTexts().value(0);
            EXPECT_TRUE(box.contains(own)) << box.toStdString();
            EXPECT_FALSE(box.contains(firstStore)) << box.toStdString();
            const QString reported = info.AllContents();
            const qsizetype ownAt = reported.indexOf(u'"' + own + u'"');
            const qsizetype recordedAt = reported.indexOf(QStringLiteral("(recorded as \"%1\")").arg(firstPath));
            EXPECT_GE(ownAt, 0) << reported.toStdString();
            EXPECT_GT(recordedAt, ownAt) << reported.toStdString();
        }
        ASSERT_TRUE(WriteBytes(firstPath, bytes));
    }
}

// Names the program would not give today that an older or hand-edited index
// holds: a leading U+FEFF, a lone surrogate, folders. Beside the item named
// after the last part of such a name, each comes back by the name it had,
// with its own values, through a save and a start and a save of both again.
TEST_P(StoreCopies, OddNamesComeBackWithTheirOwnValues)
{
    for (const auto& [what, odd] : OddItemNames()) {
        SCOPED_TRACE(what);
        ASSERT_TRUE(first.RemoveContents());
        QString ordinary;
        QString own;
        {
            FakeWorkspaceHost workspace;
            ordinary = Values(SetValues(workspace, nullptr, 1));
            own = Values(SetValues(workspace, nullptr, 2, odd));
            ASSERT_NE(own, ordinary);
            ASSERT_EQ(Save(workspace), 0) << info.AllContents().toStdString();
        }
        for (int start = 0; start < 2; ++start) {
            const auto started = Start();
            EXPECT_EQ(info.ErrorCount(), 0) << info.AllContents().toStdString();
            QStringList names;
            for (const INewData* item : started->Items(Store().kind))
                names << item->GetName();
            EXPECT_EQ(names, (QStringList{QStringLiteral("x"), odd}));
            EXPECT_EQ(Values(Item(*started)), ordinary);
            EXPECT_EQ(Values(started->FindNewDataByName(odd)), own);
            for (INewData* item : started->Items(Store().kind))
                item->SetDirtyFlag(1);
            ASSERT_EQ(Save(*started), 0) << info.AllContents().toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryStore, StoreCopies, ::testing::ValuesIn(Stores),
                         [](const ::testing::TestParamInfo<SStore>& info) { return std::string(info.param.name); });

}  // namespace
