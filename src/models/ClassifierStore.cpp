#include "models/ClassifierStore.h"

#include "common/TextHelpers.h"
#include "data/MatrixStore.h"
#include "data/SharedNames.h"
#include "models/ClassifierItems.h"
#include "platform/DialogService.h"
#include "platform/RunningInfo.h"
#include "platform/TextFile.h"

#include <QFileInfo>

#include <functional>
#include <string>

namespace {

// The failure texts and record sources of each sub-kind (index = sub-kind).
struct SStoreTexts
{
    const char* save;
    const char* saveSource;
    const char* restore;
    const char* restoreSource;
};

const SStoreTexts StoreTexts[] = {
    {},
    {"Save Normal Bayers classfifier file:\n\t%1 \tfailed!",
     "COpenCVData<struct cv::Ptr<class cv::ml::NormalBayesClassifier>,64,1>::GetNewDataText",
     "Restore Normal Bayes classfifier file:\n\t%1 \tfailed!", "CNewDataCreateClassifierNormalBayes::RestoreNewData"},
    {"Save DTrees classfifier file:\n\t%1 \tfailed!",
     "COpenCVData<struct cv::Ptr<class cv::ml::DTrees>,64,2>::GetNewDataText",
     "Restore DTrees classfifier file:\n\t%1 \tfailed!", "CNewDataCreateClassifierDTrees::RestoreNewData"},
    {"Save Boost classfifier file:\n\t%1 \tfailed!",
     "COpenCVData<struct cv::Ptr<class cv::ml::Boost>,64,3>::GetNewDataText",
     "Restore Boost classfifier file:\n\t%1 \tfailed!", "CNewDataCreateClassifierBoost::RestoreNewData"},
    {"Save RTrees classfifier file:\n\t%1 \tfailed!",
     "COpenCVData<struct cv::Ptr<class cv::ml::RTrees>,64,4>::GetNewDataText",
     "Restore RTrees classfifier file:\n\t%1 \tfailed!", "CNewDataCreateClassifierRTrees::RestoreNewData"},
    {"Save EM classfifier file:\n\t%1 \tfailed!", "COpenCVData<struct cv::Ptr<class cv::ml::EM>,64,5>::GetNewDataText",
     "Restore EM classfifier file:\n\t%1 \tfailed!", "CNewDataCreateClassifierEM::RestoreNewData"},
    {"Save KNearest classfifier file:\n\t%1 \tfailed!",
     "COpenCVData<struct cv::Ptr<class cv::ml::KNearest>,64,6>::GetNewDataText",
     "Restore KNearest classfifier file:\n\t%1 \tfailed!", "CNewDataCreateClassifierKNearest::RestoreNewData"},
    {"Save ANN_MLP classfifier file:\n\t%1 \tfailed!",
     "COpenCVData<struct cv::Ptr<class cv::ml::ANN_MLP>,64,7>::GetNewDataText",
     "Restore ANN_MLP classfifier file:\n\t%1 \tfailed!", "CNewDataCreateClassifierANN_MLP::RestoreNewData"},
    {"Save svm classfifier file:\n\t%1 \tfailed!", "COpenCVData<struct cv::Ptr<class cv::ml::SVM>,64,8>::GetNewDataText",
     "Restore svm classfifier file:\n\t%1 \tfailed!", "CNewDataCreateClassifierSVM::RestoreNewData"},
};

bool IsStoreSubKind(int subKind)
{
    return subKind >= 1 && subKind <= ClassifierSubKindCount;
}

// An Error record with the source, the text as its headline and the reason,
// and the text in a message box (one for a whole load).
void Report(const char* text, const QString& path, const char* source, const QString& reason)
{
    GetClassifierStoreReport().Report(QString::fromLatin1(source), QString::fromLatin1(text).arg(path), reason);
}

QString Record(const QString& name, const QString& path)
{
    return name + DataFieldSeparator + path;
}

// The item's file when the record may go on naming it: a file of this program
// folder's store.
bool IsUsableModelFile(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isFile() && IsNewDataStoreValueFile(path);
}

// Writes the text `make` gives into a new file of the family save for the
// item and returns its path, which `note` gives the item once the index is
// committed. A text or a file name that cannot be made is reported and keeps
// the record dirty: the path is empty then. A file that cannot be written is
// the disk's fault, not the model's: reported, it fails the whole save.
QString WriteFileOfSave(const INewData& item, const std::function<bool(std::string&, QString&)>& make,
                        const std::function<void(const QString&)>& note)
{
    const QString& name = item.GetName();
    const int subKind = IsStoreSubKind(item.GetSubKind()) ? item.GetSubKind() : ClassifierSubKindSvm;
    const SStoreTexts& texts = StoreTexts[subKind];
    QString error;
    std::string text;
    QString path;
    if (!CanNameValueFile(name))
        error = ValueFileNameText(name);
    else if (make(text, error) && !MakeNewDataValueFilePath(name, path))
        error = QStringLiteral("No file of the save can be named for \"%1\".").arg(name);
    if (!error.isEmpty()) {
        Report(texts.save, path.isEmpty() ? GetClassifierModelPath(name) : path, texts.saveSource, error);
        KeepNewDataRecordDirty();
        return QString();
    }
    CFreshFileWriter* writer = OpenNewDataValueFile(path, &error);
    if (!writer || !writer->write(text.data(), static_cast<qint64>(text.size()))) {
        if (writer)
            error = writer->errorString();
        Report(texts.save, path, texts.saveSource, error);
        FailNewDataSave(error);
        return path;
    }
    OnNewDataValueFileCommitted([note, path] { note(path); });
    return path;
}

// WriteFileOfSave for a file of the model's parameters (WriteClassifierParametersText).
QString WriteParametersFileOfSave(const INewData& item, const cv::ml::StatModel& parameters,
                                  const std::function<void(const QString&)>& note)
{
    const int subKind = item.GetSubKind();
    return WriteFileOfSave(
        item,
        [&](std::string& text, QString& error) { return WriteClassifierParametersText(subKind, parameters, text, error); },
        note);
}

// The file an item's record names when the item has no file of its own and
// nothing is written: "<name>.xml", unless a file is there or another record
// of the save names it; then a name of the save that no file holds. A restore
// reads what the record names, so a model the item never had (a file nobody
// names, left by a load that found its index damaged, or another item's) is
// never taken.
QString UnwrittenModelPath(const QString& name)
{
    const QString path = GetClassifierModelPath(name);
    if (!IsBuildingNewDataRecord() || (!QFileInfo::exists(path) && ClaimNewDataValueFile(path)))
        return path;
    QString fresh;
    return MakeNewDataValueFilePath(name, fresh) ? fresh : path;
}

// Whether the model file a record names is "<stem>.xml" after the item's
// name: a name without the save number that every model file a save writes
// has ("<stem>.<n>.xml", MakeNewDataValueFilePath). Compared with the item's
// own stem, so that a name ending in a dot and digits ("knn.7") is not taken
// for a save number.
bool HasNoSaveNumber(const QString& path, const QString& name)
{
    return QFileInfo(path).fileName() == GetValueFileStem(name) + ClassifierModelFileExtension;
}

// Why a record whose model file has no save number and is not there is not kept.
QString NeverWrittenModelText(const QString& recorded)
{
    return QStringLiteral("The record names \"%1\", a file that is not there and that no save of this version "
                          "writes (its name has no save number); it is taken as the record of a model that never "
                          "had a file.")
        .arg(recorded);
}

} // namespace

QString GetClassifierModelPath(const QString& name)
{
    return GetStoreFilePath(ClassifierStoreFolderName, name, ClassifierModelFileExtension);
}

CNewDataClassifierHelper::CNewDataClassifierHelper()
    : TNewDataFamilyHelper(ClassifierFamilyName, ClassifierIndexFileName)
{
}

int CNewDataClassifierHelper::LoadDataFile(const QString& folder)
{
    GetClassifierStoreReport().BeginBatch();
    const int result = TNewDataFamilyHelper::LoadDataFile(folder);
    GetClassifierStoreReport().EndBatch();
    return result;
}

QString CNewDataClassifierHelper::GetValueFileFolder() const
{
    return GetStoreFolder(ClassifierStoreFolderName);
}

QString CNewDataClassifierHelper::GetValueFileExtension() const
{
    return ClassifierModelFileExtension;
}

CStoreProblemReport& GetClassifierStoreReport()
{
    static CStoreProblemReport report;
    return report;
}

namespace {

// The files a record names for the model: its model file and the file of the
// parameters it was trained with (empty when none).
struct SModelFiles
{
    QString model;
    QString trainedParameters;
};

SModelFiles ModelFilesOf(const INewData& item, const cv::ml::StatModel* model, const CClassifierModelFile& file)
{
    const QString& name = item.GetName();
    CreateDirectoryTree(GetStoreFolder(ClassifierStoreFolderName));
    const QString current = file.GetModelFile();
    const bool keepsCurrent = IsUsableModelFile(current);
    const QString currentTrained = file.GetTrainedParametersFile();
    const bool keepsTrained = IsUsableModelFile(currentTrained);
    const bool trained = model && model->isTrained();
    if (!IsBuildingNewDataRecord()) {
        if (!keepsCurrent)
            return {trained ? GetClassifierModelPath(name) : QString(), QString()};
        return {current, keepsTrained ? currentTrained : QString()};
    }
    // The record names the file it had, with the parameters written beside
    // it. A file another record of the save names already is not shared.
    SModelFiles files;
    const auto keep = [&] {
        if (!keepsCurrent || !ClaimNewDataValueFile(current))
            return false;
        files.model = current;
        if (keepsTrained && ClaimNewDataValueFile(currentTrained))
            files.trainedParameters = currentTrained;
        return true;
    };
    // An untrained model names only a file it had that could not be read (a
    // file put back there is read); its parameters have a file of their own.
    if (!trained) {
        keep();
        return files;
    }
    if (item.GetDirtyFlag() == 0 && keep())
        return files;

    // The record keeps the file of the last write when none is written; the model waits for the next save.
    files.model = WriteFileOfSave(
        item, [&](std::string& text, QString& error) { return WriteClassifierModelText(*model, text, error); },
        [&file](const QString& written) {
            file.NoteModelFile(written);
            file.NoteTrainedParametersFile(QString());
        });
    if (files.model.isEmpty()) {
        if (!keep())
            files.model = UnwrittenModelPath(name);
        return files;
    }
    // What the model file leaves out of them; none written, the model comes
    // back with the library's defaults for those (the item stays dirty).
    files.trainedParameters =
        WriteParametersFileOfSave(item, *model, [&file](const QString& written) { file.NoteTrainedParametersFile(written); });
    return files;
}

// The file of the parameters the record names (a trained model's pending
// ones, an untrained model's own), written during a family save as the model
// file is; empty when the record names none.
QString ParametersFileOf(const INewData& item, const cv::ml::StatModel& parameters, const CClassifierModelFile& file)
{
    const QString current = file.GetParametersFile();
    const bool keepsCurrent = IsUsableModelFile(current);
    if (!IsBuildingNewDataRecord())
        return keepsCurrent ? current : QString();
    if (item.GetDirtyFlag() == 0 && keepsCurrent && ClaimNewDataValueFile(current))
        return current;
    const QString path =
        WriteParametersFileOfSave(item, parameters, [&file](const QString& written) { file.NoteParametersFile(written); });
    // None written: the file of the last write, else none.
    if (path.isEmpty() && keepsCurrent && ClaimNewDataValueFile(current))
        return current;
    return path;
}

} // namespace

QString MakeClassifierRecordText(const INewData& item, const cv::ml::StatModel* model,
                                 const cv::ml::StatModel* pending, const CClassifierModelFile& file)
{
    if (QString kept; KeepUnreadRecord(item, file.GetUnreadRecord(), kept))
        return kept;
    const SModelFiles files = ModelFilesOf(item, model, file);
    const bool trained = model && model->isTrained();
    // Fields older records lack: read as none.
    const cv::ml::StatModel* parameters = trained ? pending : model;
    const QString parametersFile = parameters ? ParametersFileOf(item, *parameters, file) : QString();
    QString record = Record(item.GetName(), files.model);
    if (!parametersFile.isEmpty() || !files.trainedParameters.isEmpty())
        record += DataFieldSeparator + parametersFile;
    if (!files.trainedParameters.isEmpty())
        record += DataFieldSeparator + files.trainedParameters;
    return record;
}

INewData* RestoreClassifierItem(int subKind, const QStringList& fields, bool& restored)
{
    restored = false;
    INewData* item = IsStoreSubKind(subKind) ? MakeClassifierItem(subKind) : nullptr;
    auto* file = dynamic_cast<CClassifierModelFile*>(item);
    if (!item || !file) {
        delete item;
        return nullptr;
    }
    item->SetName(fields.value(1));
    const SStoreTexts& texts = StoreTexts[subKind];
    const QString store = GetStoreFolder(ClassifierStoreFolderName);
    // A file that cannot be read keeps the record as it is until the item
    // changes; a path refused or none marks it modified, so that no save
    // names that path again. Files read outside the store go into it.
    bool unread = false;
    QStringList outside;
    const auto failed = [&](const QString& recorded, const QString& path, const QString& error, const char* kept) {
        restored = false;
        if (path.isEmpty()) {
            Report(texts.restore, recorded, texts.restoreSource,
                   KeepItemOfRefusedPath(*item, error, QString::fromLatin1(kept)));
        } else {
            Report(texts.restore, GetStoreFileOfRecord(recorded, store), texts.restoreSource,
                   UnreadValueFileText(recorded, path, store, error));
            unread = true;
        }
    };
    // A parameters file the record names; null, reported, when it cannot be read.
    const auto readParameters = [&](const QString& recordedFile, cv::Ptr<cv::ml::StatModel>& parameters,
                                    const char* kept) {
        if (recordedFile.isEmpty())
            return QString();
        QString error;
        const QString path = ResolveValueFilePath(recordedFile, store, &error);
        if (!path.isEmpty() && ReadClassifierParametersFile(subKind, path, parameters, error))
            outside << path;
        else
            failed(recordedFile, path, error, kept);
        return path;
    };
    const QString recorded = fields.value(2);
    const QString recordedParameters = fields.value(3);
    const QString recordedTrained = fields.value(4);
    cv::Ptr<cv::ml::StatModel> model;
    QString path;
    if (recorded.isEmpty() && !recordedParameters.isEmpty()) {
        // A model that never had a file: its parameters say all there is.
        restored = true;
    } else {
        QString error;
        path = recorded.isEmpty() ? QString() : ResolveValueFilePath(recorded, store, &error);
        if (!path.isEmpty())
            restored = ReadClassifierModelFile(subKind, path, model, error);
        else if (recorded.isEmpty())
            error = QStringLiteral("The record of \"%1\" names no model file.").arg(item->GetName());
        const char* const untrained = "The model is kept as a new, untrained one";
        if (restored) {
            outside << path;
        } else if (!path.isEmpty() && !QFileInfo::exists(path) && HasNoSaveNumber(path, item->GetName())) {
            // No save of this version writes that file: an earlier version
            // named it for a model never trained (this one for a model it
            // could not write). Kept, the record would be reported at every
            // start until the model changed; the next save records the
            // untrained model it is.
            Report(texts.restore, GetStoreFileOfRecord(recorded, store), texts.restoreSource,
                   KeepItemOfRefusedPath(*item, NeverWrittenModelText(recorded), QString::fromLatin1(untrained)));
        } else {
            failed(recorded, path, error, untrained);
        }
        // A file that could not be read stays the item's until a trained model replaces it.
        if (QFileInfo(path).isFile())
            file->NoteModelFile(path);
    }

    // The parameters the model was trained with, where its file leaves them
    // out; a model that could not be read starts its next training from them.
    cv::Ptr<cv::ml::StatModel> trainedParameters;
    const char* const withoutTrained = "The model is kept without the parameters its file leaves out";
    const QString trainedPath = readParameters(recordedTrained, trainedParameters, withoutTrained);
    if (QFileInfo(trainedPath).isFile())
        file->NoteTrainedParametersFile(trainedPath);
    if (!model || !model->isTrained()) {
        model = trainedParameters ? trainedParameters : CreateClassifierModel(subKind);
    } else if (trainedParameters) {
        QString error;
        if (!CopyClassifierParametersInto(subKind, *trainedParameters, *model, &error))
            failed(recordedTrained, trainedPath, error, withoutTrained);
    }

    // Parameters edited since the model was trained; an untrained model takes them as its own.
    cv::Ptr<cv::ml::StatModel> pending;
    const QString parametersPath =
        readParameters(recordedParameters, pending, "The model is kept without its edited parameters");
    if (pending)
        file->NoteParametersFile(parametersPath);
    if (unread) {
        file->GetUnreadRecord().Note(fields.mid(2), {path, parametersPath, trainedPath});
    } else {
        const QString source = QString::fromLatin1(texts.restoreSource);
        for (const QString& read : outside)
            TakeIntoStoreWhenReadOutside(*item, read, store, source);
    }
    SetStatModelOfNewData(item, pending && !model->isTrained() ? pending : model);
    if (pending && model->isTrained())
        SetPendingParametersOfNewData(item, pending);
    return item;
}
