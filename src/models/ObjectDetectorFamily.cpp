// The object-detector family (cascade classifiers, DPM detectors): store
// helper, creators and registration.

#include "models/ObjectDetectorFamily.h"

#include "common/TextHelpers.h"
#include "cvfile/GuardedFileStorage.h"
#include "data/NewDataRegistry.h"
#include "data/SharedNames.h"
#include "models/ModelFamilies.h"
#include "models/ObjectDetectorItems.h"
#include "platform/DialogService.h"
#include "platform/RunningInfo.h"
#include "platform/TextFile.h"

#include <QFileInfo>

namespace {

const QString CascadeDescription = QStringLiteral("Cascade Classifier ObjectDetector.");
const QString DpmDescription = QStringLiteral(
    "Discriminatively Trained Part Based Models for Object Detection. The 'file names' is file pathes seperatored by "
    "';', and the 'class names' also is seperatored by ';'.\nFor example:load the file inriaperson.xml.");
const QString DpmCreateFailedText = QStringLiteral("Failed to create cv::dmp::DPMDetector!");

// These texts head reports in the object-detector store report; the path goes in the %1
// placeholder.
QString CascadeRestoreFailedText(const QString& path)
{
    return QStringLiteral("Restore cascade object detector from files:\n\t%1 \tfailed!").arg(path);
}

QString DpmRestoreFailedText(const QString& files)
{
    return QStringLiteral("Restore DPM object detector from files:\n\t%1 \tfailed!").arg(files);
}

// A store copy read where the program folder was copied from, written into a
// new file of the family save in this store; the path the record names.
QString TakeCopyIntoStore(const CNewDataObjectDetectorCascade& item, const QString& source)
{
    // Three steps run in order: the name must be able to name a value file, the source is read up
    // to SFileStorageLimits().maxBytes, and only after a successful read is a new path made. A
    // failed read leaves its own message in error.
    const QString& name = item.GetName();
    QByteArray bytes;
    QString error;
    QString path;
    if (!CanNameValueFile(name))
        error = ValueFileNameText(name);
    else if (ReadBinaryFile(source, bytes, &error, qint64(SFileStorageLimits().maxBytes)) &&
             !MakeNewDataValueFilePath(name, path))
        error = QStringLiteral("No file of the save can be named for \"%1\".").arg(name);
    const QString text = QStringLiteral("Save cascade object detector store copy:\n\t%1 \tfailed!").arg(source);
    const QString sourceName = QStringLiteral("CNewDataObjectDetectorCascade::GetNewDataText");
    // Any failure before writing leaves the record naming the source. The record is kept dirty so
    // that a later save retries.
    if (!error.isEmpty()) {
        // The record goes on naming it; the next save tries again.
        GetObjectDetectorStoreReport().Report(sourceName, text, error);
        KeepNewDataRecordDirty();
        return source;
    }
    // writer stays null when the folder cannot be created; that case is reported with the folder
    // message.
    CFreshFileWriter* writer = nullptr;
    if (CreateDirectoryTree(path) < 0)
        error = QStringLiteral("Cannot create the folder of \"%1\".").arg(path);
    else
        writer = OpenNewDataValueFile(path, &error);
    // Once a path exists, a failure to open or write fails the whole save through FailNewDataSave.
    // The new path is returned rather than the source.
    if (!writer || !writer->write(bytes.constData(), bytes.size())) {
        if (writer)
            error = writer->errorString();
        GetObjectDetectorStoreReport().Report(sourceName, text, error);
        FailNewDataSave(error);
        return path;
    }
    // The item is the tree's, saved through a const view.
    OnNewDataValueFileCommitted([&item, path] { const_cast<CNewDataObjectDetectorCascade&>(item).NoteStoreFile(path); });
    return path;
}

// The model files as the record keeps them: the names joined with ",".
QString NormalisedFileNames(const QString& typed)
{
    std::vector<std::string> names;
    SplitTextByComma(names, typed);
    QString text;
    JoinStringsWithComma(names, text);
    return text;
}

}  // namespace

// ------------------------------------------------------------------- helper

CNewDataObjectDetectorHelper::CNewDataObjectDetectorHelper()
    : TNewDataFamilyHelper(QStringLiteral("ObjectDetector"), QStringLiteral("object_detector_data.dat"))
{
}

int CNewDataObjectDetectorHelper::LoadDataFile(const QString& folder)
{
    // The batch brackets the base load, so every report raised by restores during it falls between
    // BeginBatch and EndBatch.
    GetObjectDetectorStoreReport().BeginBatch();
    const int result = TNewDataFamilyHelper::LoadDataFile(folder);
    GetObjectDetectorStoreReport().EndBatch();
    return result;
}

QString CNewDataObjectDetectorHelper::GetValueFileFolder() const
{
    return GetObjectDetectorStoreFolder();
}

QString CNewDataObjectDetectorHelper::GetValueFileExtension() const
{
    return CascadeStoreFileExtension;
}

CStoreProblemReport& GetObjectDetectorStoreReport()
{
    // Function-local static: one report, shared by every caller and created on first use.
    static CStoreProblemReport report;
    return report;
}

QString MakeCascadeRecordText(const CNewDataObjectDetectorCascade& item)
{
    // When KeepUnreadRecord fills kept from the item's unread record, that text is the record and
    // no store file is examined.
    if (QString kept; KeepUnreadRecord(item, item.GetUnreadRecord(), kept))
        return kept;
    QString store = item.GetStoreFile();
    if (store.isEmpty()) {
        // No cascade of the store.
    } else if (IsValueFileOutsideStore(store, GetObjectDetectorStoreFolder())) {
        // Read where the program folder was copied from; nothing is made there.
        if (IsBuildingNewDataRecord())
            store = TakeCopyIntoStore(item, store);
    } else {
        CreateDirectoryTree(store);
        // A path inside the store must be claimed for this item; a failed claim fails the record
        // with SharedValueFileText.
        if (!ClaimNewDataValueFile(store))
            FailNewDataRecord(SharedValueFileText(store));
    }
    // The record is the name, a tab and the path; RestoreNewData reads them back as fields 1 and
    // 2.
    return item.GetName() + u'\t' + store;
}

INewDataHelper* INewDataCreateObjectDetector::GetNewDataHelper()
{
    return CNewDataObjectDetectorHelper::GetInstance();
}

// ------------------------------------------------------------------ cascade

int CNewDataCreateObjectDetectorCascade::CreateNewData(INewDataConfigManage* host, int modify, INewData* item,
                                                       INewData* templateItem, int flags, int valueType, int rows,
                                                       int columns, INewDataChangeListener* callback)
{
    // The base call opens the creation and sets m_nModify and m_pItem, which
    // OnParametersCollectNotify reads later; -1 when it refuses.
    if (INewDataCreate::CreateNewData(host, modify, item, templateItem, flags, valueType, rows, columns, callback) < 0)
        return -1;
    // A template gives its name only, never its classifier.
    return ShowParameters(CascadeDescription, {MakeNameRecord(item, flags)});
}

int CNewDataCreateObjectDetectorCascade::OnParametersCollectNotify(int ok, const std::vector<CNamedValue>& values)
{
    // A notification that arrives when no creation is open is refused.
    if (!IsCreating())
        return -1;
    if (AcceptCollectedValues(ok, values)) {
        INewData* item = nullptr;
        // When editing, only the name can change, so the existing item is delivered as it is; if
        // m_pItem is not a cascade item, nothing is delivered.
        if (m_nModify) {
            item = dynamic_cast<CNewDataObjectDetectorCascade*>(m_pItem);
        } else {
            // A new item gets only its name and holds no classifier; the dirty flag marks it for
            // saving.
            item = new CNewDataObjectDetectorCascade();
            item->SetName(values[0].ToText());
            item->SetDirtyFlag(1);
        }
        if (item)
            DeliverNewData(NewDataKindObjectDetector, item);
    }
    // The creation is ended whether or not the values were accepted.
    return EndCreateNewData(ok, values);
}

int CNewDataCreateObjectDetectorCascade::RestoreNewData(const QStringList& fields)
{
    auto* item = new CNewDataObjectDetectorCascade();
    // fields.value gives an empty string for a missing index, so a short record restores with an
    // empty name or path instead of failing.
    item->SetName(fields.value(1));
    const QString recorded = fields.value(2);
    // An empty path is an item that never held a cascade; any other names a
    // file of the store (the program folder may have moved since).
    QString refusal;
    const QString store = GetObjectDetectorStoreFolder();
    // ResolveValueFilePath sets refusal when the recorded path may not be used as a file of the
    // store.
    const QString path = recorded.isEmpty() ? QString() : ResolveValueFilePath(recorded, store, &refusal);
    const QString source = QStringLiteral("CNewDataCreateObjectDetectorCascade::RestoreNewData");
    if (!refusal.isEmpty()) {
        // Not the item's copy: it comes back empty and no save names that path again.
        GetObjectDetectorStoreReport().Report(
            source, CascadeRestoreFailedText(recorded),
            KeepItemOfRefusedPath(*item, refusal, QStringLiteral("The detector is kept empty")));
    } else if (!path.isEmpty()) {
        cv::CascadeClassifier classifier;
        QString error;
        // Any failure message lands in error and goes into the report below.
        const bool loaded = LoadCascadeFile(path, classifier, error);
        if (loaded)
            *item->GetValue() = classifier;
        else
            GetObjectDetectorStoreReport().Report(source, CascadeRestoreFailedText(GetStoreFileOfRecord(recorded, store)),
                                                  UnreadValueFileText(recorded, path, store, error));
        // The item keeps naming its copy even when it cannot be read now, so
        // that a file put back brings the cascade back; one read outside the
        // store goes into it at the next save.
        const bool outside = IsValueFileOutsideStore(path, store);
        // An unreadable file outside the store is not taken as the item's copy. Its record fields
        // are kept through the unread record instead.
        if (loaded || !outside)
            item->NoteStoreFile(path);
        if (!loaded)
            item->GetUnreadRecord().Note(fields.mid(2), {path});
        else
            TakeIntoStoreWhenReadOutside(*item, path, store, source);
    }
    return CommitRestoredNewData(NewDataKindObjectDetector, item);
}

// ---------------------------------------------------------------------- DPM

int CNewDataCreateObjectDetectorDPM::CreateNewData(INewDataConfigManage* host, int modify, INewData* item,
                                                   INewData* templateItem, int flags, int valueType, int rows,
                                                   int columns, INewDataChangeListener* callback)
{
    if (INewDataCreate::CreateNewData(host, modify, item, templateItem, flags, valueType, rows, columns, callback) < 0)
        return -1;
    QString files, classes;
    // When editing a DPM item, the form is prefilled with its lists; a new item, or an m_pItem of
    // another type, starts with empty lists.
    if (m_nModify) {
        if (auto* dpm = dynamic_cast<CNewDataObjectDetectorDPM*>(m_pItem)) {
            files = dpm->GetFileNames();
            classes = dpm->GetClassNamesText();
        }
    }
    // The lists are read-only when editing: OK makes the detector again from them.
    const auto listRecord = [this](const QString& title, const QString& value) {
        // A text record; the read-only option is added only when editing.
        CParameterValue record(VARIANT_TYPE_WCHAR, 0);
        std::vector<std::pair<QString, QString>> options{{PARAMETER_TITLE_TEXT, title}};
        if (m_nModify)
            options.emplace_back(PARAMETER_GROUP_READONLY, QStringLiteral("1"));
        record.m_strOptions = MakeOptionText(options);
        record.m_value.SetText(value);
        return record;
    };
    // The order name, files, classes is the order OnParametersCollectNotify reads back as
    // values[0], values[1] and values[2].
    return ShowParameters(DpmDescription, {MakeNameRecord(item, flags), listRecord(QStringLiteral("file names:"), files),
                                           listRecord(QStringLiteral("class names:"), classes)});
}

int CNewDataCreateObjectDetectorDPM::OnParametersCollectNotify(int ok, const std::vector<CNamedValue>& values)
{
    if (!IsCreating())
        return -1;
    if (AcceptCollectedValues(ok, values)) {
        // The size checks turn missing entries into empty text instead of reading past the vector.
        const QString files = values.size() > 1 ? values[1].ToText() : QString();
        const QString classes = values.size() > 2 ? values[2].ToText() : QString();
        cv::Ptr<cv::dpm::DPMDetector> detector;
        QString error;
        if (!CreateDpmDetector(files, classes, detector, error)) {
            SendRunningInfo(RUNNING_INFO_ERROR, QStringLiteral("CNewDataCreateObjectDetectorDPM::OnParametersCollectNotify"),
                            DpmCreateFailedText + u'\n' + error);
            ShowMessageBox(DpmCreateFailedText, MB_ICONWARNING);
            // A detector that cannot be made is logged and shown, and then passed on to
            // EndCreateNewData as not accepted.
            ok = 0;
        } else if (m_nModify) {
            if (auto* item = dynamic_cast<CNewDataObjectDetectorDPM*>(m_pItem)) {
                {
                    // The swap on an existing item is done under ObjectDetectorValueLock. The new
                    // item below takes no lock because nothing else can reach it before it is
                    // delivered.
                    std::lock_guard lock(ObjectDetectorValueLock());
                    item->SetValue(detector);
                }
                // The names are stored joined with "," as NormalisedFileNames gives them; the
                // class names typed are used only to create the detector.
                item->SetFileNames(NormalisedFileNames(files));
                DeliverNewData(NewDataKindObjectDetector, item);
            }
        } else {
            auto* item = new CNewDataObjectDetectorDPM();
            item->SetName(values[0].ToText());
            item->SetFileNames(NormalisedFileNames(files));
            item->SetValue(detector);
            item->SetDirtyFlag(1);
            DeliverNewData(NewDataKindObjectDetector, item);
        }
    }
    return EndCreateNewData(ok, values);
}

int CNewDataCreateObjectDetectorDPM::RestoreNewData(const QStringList& fields)
{
    auto* item = new CNewDataObjectDetectorDPM();
    item->SetName(fields.value(1));
    const QString files = fields.value(2);
    std::vector<std::string> names;
    // Each recorded file is noted before the detector is made, so it is noted even when creation
    // fails.
    SplitTextByComma(names, files);
    for (const std::string& name : names)
        NoteNewDataRecordedFile(QString::fromStdString(name));
    // The names are kept as recorded even when loading fails, so the next save writes them again.
    item->SetFileNames(files);
    cv::Ptr<cv::dpm::DPMDetector> detector;
    QString error;
    // Field 3 holds the class names.
    if (CreateDpmDetector(files, fields.value(3), detector, error))
        item->SetValue(detector);
    else if (!files.isEmpty())
        GetObjectDetectorStoreReport().Report(QStringLiteral("CNewDataCreateObjectDetectorDPM::RestoreNewData"),
                                              DpmRestoreFailedText(files), error);
    return CommitRestoredNewData(NewDataKindObjectDetector, item);
}

// ------------------------------------------------------------- registration

int RegisterObjectDetectorDataType()
{
    // The registration has two sub-kinds, cascade and DPM, each with its own creator.
    RegisterNewDataFamily(QStringLiteral("ObjectDetector"), NewDataKindObjectDetector,
                          CNewDataObjectDetectorHelper::GetInstance(),
                          {
                              {ObjectDetectorTypeNames[ObjectDetectorSubKindCascade], ObjectDetectorSubKindCascade,
                               new CNewDataCreateObjectDetectorCascade},
                              {ObjectDetectorTypeNames[ObjectDetectorSubKindDPM], ObjectDetectorSubKindDPM,
                               new CNewDataCreateObjectDetectorDPM},
                          });
    // The result is always 0.
    return 0;
}
