/*
 * Implements the two object-detector items, a cascade classifier and a DPM detector, with their
 * texts and clones, the checked loading of cascade files, the copying of a loaded cascade into the
 * store folder, the making of DPM detectors from comma lists, and a guard that marks a detector as
 * in use. ObjectDetectorValueLock guards each item's detector and the cascade's store path, and
 * the texts take it only briefly. A cascade is typically loaded with LoadCascadeFile and then
 * copied by CopyCascadeFileToStore, which notes the path the record later names. A DPM detector
 * comes from CreateDpmDetector, which splits its lists with SplitTextByComma and vets every file
 * before the library reads them.
 */
#include "models/ObjectDetectorItems.h"

#include "common/StringSplitter.h"
#include "common/TextHelpers.h"
#include "cvfile/GuardedFileStorage.h"
#include "data/MatrixStore.h"
#include "data/NewDataRegistry.h"
#include "data/SharedNames.h"
#include "models/CascadeCheck.h"
#include "models/DpmModelCheck.h"
#include "models/ObjectDetectorFamily.h"
#include "platform/TextFile.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

#include <set>

namespace {

const QString& CascadeTypeName()
{
    return ObjectDetectorTypeNames[ObjectDetectorSubKindCascade];
}

const QString& DpmTypeName()
{
    return ObjectDetectorTypeNames[ObjectDetectorSubKindDPM];
}

std::string ToLocalPath(const QString& path)
{
    return path.toUtf8().toStdString();
}

QString FromLocal(const std::string& text)
{
    // The explicit size keeps any embedded NUL bytes that a plain C-string conversion would stop
    // at.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A name of the list with its enclosing double quotes taken off.
QString Unquoted(const QString& name)
{
    // For example, "\"a,b\"" gives "a,b" and "\"\"" gives an empty name. A lone quote has size 1,
    // so it is returned unchanged.
    if (name.size() >= 2 && name.front() == u'"' && name.back() == u'"')
        return name.mid(1, name.size() - 2);
    return name;
}

// Loads an old Haar cascade from the checked text: the library converts that
// layout only in load(path), so it gets a private copy of the text that was
// checked, in the parser's normal form, not the file again, which may have
// changed since.
bool LoadOldHaarCascade(cv::CascadeClassifier& classifier, const std::string& text, std::string& error)
{
    // The XXXXXX part is replaced to make the name unique, and the name keeps ".xml". The file is
    // removed when `copy` goes out of scope, which is after load has returned.
    QTemporaryFile copy(QDir::tempPath() + QStringLiteral("/imagiscopia-cascade-XXXXXX.xml"));
    // The write is checked against the full size and then flushed, so that load, which opens the
    // file by name, reads every byte of the checked text.
    if (!copy.open() || copy.write(text.data(), static_cast<qint64>(text.size())) != static_cast<qint64>(text.size()) ||
        !copy.flush()) {
        error = "a temporary copy of it cannot be written: " + copy.errorString().toStdString();
        return false;
    }
    // On a failed load `error` stays empty, so the caller reports it as a file that holds no
    // cascade.
    return classifier.load(copy.fileName().toStdString());
}

}  // namespace

QString GetObjectDetectorStoreFolder()
{
    return GetStoreFolder(ObjectDetectorStoreFolderName);
}

QString GetCascadeStorePath(const QString& name)
{
    return GetStoreFilePath(ObjectDetectorStoreFolderName, name, CascadeStoreFileExtension);
}

std::mutex& ObjectDetectorValueLock()
{
    // A function-local static is initialised once, thread-safely, and shared by both item kinds.
    static std::mutex lock;
    return lock;
}

// ------------------------------------------------------------------ cascade

CNewDataObjectDetectorCascade::CNewDataObjectDetectorCascade()
{
    // Starts the item with a classifier rather than a null pointer, so the texts can always ask
    // whether it is empty.
    m_value = cv::makePtr<cv::CascadeClassifier>();
}

bool CNewDataObjectDetectorCascade::IsCascadeEmpty() const
{
    // Taken because a run on a worker may replace m_value while the user-interface thread builds a
    // text.
    std::lock_guard lock(ObjectDetectorValueLock());
    return !m_value || m_value->empty();
}

QString CNewDataObjectDetectorCascade::GetStoreFile() const
{
    std::lock_guard lock(ObjectDetectorValueLock());
    return m_strStoreFile;
}

void CNewDataObjectDetectorCascade::NoteStoreFile(const QString& path)
{
    std::lock_guard lock(ObjectDetectorValueLock());
    m_strStoreFile = path;
}

QString CNewDataObjectDetectorCascade::GetNewDataText(QString& out, int type) const
{
    const QByteArray name = GetName().toUtf8();
    const QByteArray typeName = CascadeTypeName().toUtf8();
    switch (type) {
    case NewDataTextDisplay:
        out = FormatNewDataText(IsCascadeEmpty() ? "%s(%s empty!)" : "%s(%s)", name.constData(), typeName.constData());
        break;
    case NewDataTextRecord:
        out = MakeCascadeRecordText(*this);
        break;
    case NewDataTextInformation: {
        // The lock is taken inside this case and not around the whole switch, because
        // IsCascadeEmpty in the display case takes the same non-recursive mutex.
        std::lock_guard lock(ObjectDetectorValueLock());
        if (!m_value || m_value->empty()) {
            out = FormatNewDataText("%s:%s\n\tis empty!", name.constData(), typeName.constData());
        } else {
            const cv::Size window = m_value->getOriginalWindowSize();
            out = FormatNewDataText("%s:%s\n\tsize:(width:%d, height:%d)\n\tfeature type:%d", name.constData(),
                                    typeName.constData(), window.width, window.height, m_value->getFeatureType());
        }
        break;
    }
    // Any other text type gives an empty text.
    default: out.clear(); break;
    }
    return out;
}

INewData* CNewDataObjectDetectorCascade::CloneNewData() const
{
    // The new clone starts with an empty store path and this code does not copy it, so the clone's
    // record names no store copy of its own.
    auto* clone = new CNewDataObjectDetectorCascade();
    CopyNewDataIdentityTo(clone);
    CopyNewDataTo(clone);
    return clone;
}

bool LoadCascadeFile(const QString& path, cv::CascadeClassifier& classifier, QString& error)
{
    const std::string file = ToLocalPath(path);
    std::string reason;
    cv::FileStorage storage;
    std::string oldLayoutText;
    ECascadeLayout layout = ECascadeLayout::Current;
    // Depending on the layout it finds, the check fills either `storage` for the current layout or
    // `oldLayoutText` for the old Haar layout.
    if (!OpenCheckedCascadeFile(file, storage, oldLayoutText, layout, reason)) {
        error = FromLocal(reason);
        return false;
    }
    // What the library reads is what was checked. A failed load empties the
    // classifier it loads into: load into a new one.
    cv::CascadeClassifier fresh;
    bool loaded = false;
    std::string copyError;
    // The guard runs the read and turns library errors into a false result, with its reason in
    // `reason`. That reason is reported unchanged when neither later case applies.
    const bool read = GuardFileStorageRead(
        [&] {
            loaded = layout == ECascadeLayout::Current ? fresh.read(storage.getFirstTopLevelNode())
                                                       : LoadOldHaarCascade(fresh, oldLayoutText, copyError);
        },
        file, reason);
    // All three are needed: a read may report success and still leave the classifier empty.
    if (read && loaded && !fresh.empty()) {
        // Only here is the caller's classifier replaced, so every failure leaves it as it was.
        classifier = fresh;
        return true;
    }
    // The temporary-copy error is reported first. A read that succeeded but gave no cascade is
    // then named as such.
    if (!copyError.empty())
        reason = "The cascade file \"" + file + "\" cannot be loaded: " + copyError;
    else if (read)
        reason = "The file \"" + file + "\" holds no cascade classifier.";
    error = FromLocal(reason);
    return false;
}

int CopyCascadeFileToStore(CNewDataObjectDetectorCascade* item, const QString& sourcePath, QString* error)
{
    // A null item gives -1 without setting `error`.
    if (!item)
        return -1;
    QString reason;
    // Two names may give one file name ("a/b" from an older file, and "a_b"):
    // a file there that is not the item's own copy may be another item's and
    // is never replaced; the copy then takes a name no file holds.
    const QString own = item->GetStoreFile();
    QString target = GetCascadeStorePath(item->GetName());
    // For example, if the path for "a" is held by another file, the loop tries "a.1", "a.2" and so
    // on. It stops at the first free path or at the item's own copy, which may be overwritten.
    for (qint64 n = 1; QFileInfo::exists(target) && target != own; ++n)
        target = GetCascadeStorePath(item->GetName() + u'.' + QString::number(n));
    QByteArray bytes;
    // The target is worked out before the name is checked, but it is used only when the name can
    // name a value file.
    if (!CanNameValueFile(item->GetName())) {
        reason = QStringLiteral("The cascade is copied to a store file named after the data, which the name \"%1\" "
                                "cannot name.")
                     .arg(item->GetName());
    } else if (CreateDirectoryTree(target) < 0) {
        reason = QStringLiteral("The folder of \"%1\" cannot be made.").arg(target);
    } else if (ReadBinaryFile(sourcePath, bytes, &reason, qint64(SFileStorageLimits().maxBytes)) &&
               WriteBinaryFile(target, bytes, &reason)) {
        item->NoteStoreFile(target);
        return 0;
    }
    // Every failure clears the noted path, even when the item had a copy before. Its earlier file
    // is not removed here.
    item->NoteStoreFile(QString());
    if (error)
        *error = reason;
    return -1;
}

// ---------------------------------------------------------------------- DPM

CNewDataObjectDetectorDPM::CNewDataObjectDetectorDPM()
{
    // Like the cascade item, this item never holds a null detector.
    m_value = MakeEmptyDpmDetector();
}

bool CNewDataObjectDetectorDPM::IsDetectorEmpty() const
{
    std::lock_guard lock(ObjectDetectorValueLock());
    return !m_value || m_value->isEmpty();
}

QString CNewDataObjectDetectorDPM::GetClassNamesText() const
{
    std::vector<std::string> names;
    {
        std::lock_guard lock(ObjectDetectorValueLock());
        if (m_value)
            names = m_value->getClassNames();
    }
    QString text;
    // Names that hold a separator are quoted, so SplitTextByComma reads the same list back.
    JoinStringsWithComma(names, text);
    return text;
}

QString CNewDataObjectDetectorDPM::GetNewDataText(QString& out, int type) const
{
    const QByteArray name = GetName().toUtf8();
    const QByteArray typeName = DpmTypeName().toUtf8();
    const QByteArray files = m_strFileNames.toUtf8();
    switch (type) {
    case NewDataTextDisplay:
        out = FormatNewDataText(IsDetectorEmpty() ? "%s(%s empty!)" : "%s(%s)", name.constData(), typeName.constData());
        break;
    case NewDataTextRecord:
        // The name and files as they are: through UTF-8 a leading U+FEFF would
        // go and a lone surrogate become a replacement character.
        out = CutNewDataText(GetName() + u'\t' + m_strFileNames + u'\t' + GetClassNamesText());
        break;
    case NewDataTextInformation: {
        size_t classes = 0;
        {
            std::lock_guard lock(ObjectDetectorValueLock());
            // The lock is released before GetClassNamesText is called, because that function takes
            // the same mutex.
            classes = m_value ? m_value->getClassCount() : 0;
        }
        out = FormatNewDataText("%s:%s\n\tfile names:%s\n\t\t\t\tclass count:%d\n\tclass names:%s", name.constData(),
                                typeName.constData(), files.constData(), static_cast<int>(classes),
                                GetClassNamesText().toUtf8().constData());
        break;
    }
    default: out.clear(); break;
    }
    return out;
}

INewData* CNewDataObjectDetectorDPM::CloneNewData() const
{
    auto* clone = new CNewDataObjectDetectorDPM();
    CopyNewDataIdentityTo(clone);
    CopyNewDataTo(clone);
    return clone;
}

void CNewDataObjectDetectorDPM::CopyNewDataTo(INewData* target) const
{
    COpenCVData::CopyNewDataTo(target);
    // A target that is not a DPM item gets only the base copy, and copying onto itself is skipped.
    if (auto* item = dynamic_cast<CNewDataObjectDetectorDPM*>(target); item && item != this)
        item->m_strFileNames = m_strFileNames;
}

int SplitTextByComma(std::vector<std::string>& list, const QString& text)
{
    // A text of blanks alone appends nothing and returns 0.
    if (text.trimmed().isEmpty())
        return 0;
    CStringSplitter splitter;
    splitter.m_nFlags |= SPLIT_FLAG_ANY_SEPARATOR;
    splitter.m_strSeparators = QStringLiteral(",;");
    splitter.m_strSource = text;
    splitter.Split();
    // The return value counts the tokens, and each token appends exactly one entry, so the count
    // equals what was appended.
    for (const QString& token : std::as_const(splitter.m_tokens))
        list.push_back(Unquoted(token).toUtf8().toStdString());
    return static_cast<int>(splitter.m_tokens.size());
}

int JoinStringsWithComma(const std::vector<std::string>& list, QString& text)
{
    text.clear();
    for (const std::string& entry : list) {
        const QString name = FromLocal(entry);
        // For example, {"a", "b;c"} builds "a,\"b;c\",". CutTextTail then removes the trailing
        // comma, giving "a,\"b;c\"". An empty list gives an empty text.
        text += name.contains(u',') || name.contains(u';') ? u'"' + name + u'"' : name;
        text += u',';
    }
    CutTextTail(text, text.isEmpty() ? 0 : 1);
    return static_cast<int>(list.size());
}

cv::Ptr<cv::dpm::DPMDetector> MakeEmptyDpmDetector()
{
    // Two empty lists: no model files and no class names.
    return cv::dpm::DPMDetector::create(std::vector<std::string>(), std::vector<std::string>());
}

bool CreateDpmDetector(const QString& fileNames, const QString& classNames, cv::Ptr<cv::dpm::DPMDetector>& detector,
                       QString& error)
{
    std::vector<std::string> files, classes;
    SplitTextByComma(files, fileNames);
    SplitTextByComma(classes, classNames);
    // The library names model i after class name i whatever the counts.
    if (!classes.empty() && classes.size() != files.size()) {
        error = QStringLiteral("Give one class name for each model file, or none: %1 file(s), %2 class name(s).")
                    .arg(files.size())
                    .arg(classes.size());
        return false;
    }
    int models = 0;
    std::string reason;
    for (const std::string& file : files) {
        // Empty entries stay in `files` and are passed to create, but they are neither checked nor
        // counted.
        if (file.empty())
            continue;  // the library passes over empty names
        // The library silently passes over names that do not end in ".xml".
        if (file.size() < 5 || file.compare(file.size() - 4, 4, ".xml") != 0) {
            error = QStringLiteral("The DPM model file \"%1\" is not named *.xml; the library reads only such files.")
                        .arg(FromLocal(file));
            return false;
        }
        if (!VetDpmModelFile(file, reason)) {
            error = FromLocal(reason);
            return false;
        }
        ++models;
    }
    // For example, the text "," gives two empty names, so no model is counted.
    if (models == 0) {
        error = QStringLiteral("No DPM model file was given.");
        return false;
    }
    cv::Ptr<cv::dpm::DPMDetector> made;
    // When the library throws, the guard's reason names the first entry of the list.
    if (!GuardFileStorageRead([&] { made = cv::dpm::DPMDetector::create(files, classes); }, files.front(), reason)) {
        error = FromLocal(reason);
        return false;
    }
    if (!made || made->isEmpty()) {
        error = QStringLiteral("The DPM model files hold no model.");
        return false;
    }
    // The caller's detector is replaced only when the new one holds a model.
    detector = made;
    return true;
}

// ------------------------------------------------------------ detector use

namespace {
std::mutex& DetectorUseLock()
{
    static std::mutex lock;
    return lock;
}
// The addresses of the detectors currently used by runs, process-wide and guarded by
// DetectorUseLock.
std::set<const void*>& DetectorsInUse()
{
    static std::set<const void*> detectors;
    return detectors;
}
}  // namespace

CObjectDetectorUse::CObjectDetectorUse(const void* detector) : m_pDetector(detector)
{
    std::lock_guard lock(DetectorUseLock());
    // insert reports false for an address already present, so a second guard on the same detector
    // is not acquired. A null detector is never acquired.
    m_bAcquired = detector && DetectorsInUse().insert(detector).second;
}

CObjectDetectorUse::~CObjectDetectorUse()
{
    // Only the guard that inserted the address erases it, so a guard that failed to acquire never
    // releases the mark another guard holds.
    if (!m_bAcquired)
        return;
    std::lock_guard lock(DetectorUseLock());
    DetectorsInUse().erase(m_pDetector);
}
