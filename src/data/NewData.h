// The data-item model: kinds, the item base with its change listeners, the
// value-holding template and the matrix, video and array item skeletons.
// Items live on the user-interface thread and carry no lock.
#pragma once

#include <QString>
#include <QStringList>
#include <mutex>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/videoio.hpp>

// Kind codes shared by items and parameter declarations. Sub-kinds count from 1
// within a kind; in a declaration sub-kind 0 accepts any sub-kind.
enum ENewDataKind : int {
    NewDataKindPoint = 17,
    NewDataKindScalar = 18,
    NewDataKindSize = 19,
    NewDataKindRect = 20,
    NewDataKindMatrix = 21,
    NewDataKindVideo = 32,
    NewDataKindArray = 48,
    NewDataKindStatModel = 64,
    NewDataKindObjectDetector = 80,
    NewDataKindDetectorSample = 96,
};

// Text forms of GetNewDataText; any other type gives an empty text.
// Sub-kinds of the matrix kind.
enum ENewDataMatrixSubKind : int {
    NewDataSubKindMatrixData = 1,
    NewDataSubKindImage = 2,
};

enum ENewDataTextType : int {
    NewDataTextDisplay = 1,          // one line: name and value, the tree label
    NewDataTextRecord = 2,           // name and value fields separated by tabs
    NewDataTextInformation = 3,      // type name, name, one indented line per field
    NewDataTextImageInformation = 4, // matrix items only
};

// Event codes of NotifyChanged / OnNewDataChanged and QueryListeners.
enum ENewDataEventCode : int {
    NewDataEventChanged = 1,   // value changed (sets the dirty flag); query: may it be overwritten
    NewDataEventDeleting = 2,  // destroyed right after; query: may it be deleted
    NewDataEventCreated = 3,   // a requested item was created (finish callback only)
    NewDataEventReleased = 6,  // a control group released the value
    NewDataEventImageSaved = 7,
};

// Longest text an item gives; longer texts are cut to this many characters.
inline constexpr qsizetype NewDataTextLimit = 131071;

// Cuts a text to NewDataTextLimit characters.
QString CutNewDataText(QString text);

// printf-style formatting for item texts, independent of the locale ("%d",
// "%f" and "%lf" print as in the C locale); "%s" takes UTF-8, so pass names as
// qUtf8Printable(name). The result is cut to NewDataTextLimit characters.
QString FormatNewDataText(const char* format, ...) Q_ATTRIBUTE_FORMAT_PRINTF(1, 2);

class INewData;

// Watches an item: told of changes, asked before an item is overwritten or deleted.
class INewDataChangeListener {
public:
    virtual ~INewDataChangeListener() = default;
    // Notification; the answer is ignored.
    virtual int OnNewDataChanged(int code, INewData* item) = 0;
    // 0 = no objection, anything else refuses the operation.
    virtual int OnNewDataQuery(int code, INewData* item) { return 0; }
};

// Base of every data item: a name, a kind and sub-kind, two flags and the
// (not owned) change listeners.
class INewData {
public:
    INewData(int kind, int subKind);
    // Notifies nobody: whoever deletes an item announces it first (code 2).
    virtual ~INewData();

    INewData(const INewData&) = delete;
    INewData& operator=(const INewData&) = delete;

    // Writes the text of the given ENewDataTextType into out and returns it.
    virtual QString GetNewDataText(QString& out, int type) const = 0;
    // New item of the same class with the same name, kind and sub-kind and a
    // copy of the value; owned by the caller. Its flags start at 0.
    virtual INewData* CloneNewData() const = 0;
    // Copies the value into an item of the same class; the target's name, kind,
    // sub-kind and flags stay. A target of another class is left alone.
    virtual void CopyNewDataTo(INewData* target) const = 0;
    // Non-zero when the item holds no value; plain items never are empty.
    virtual int IsNewDataEmpty() const { return 0; }

    // Code 1 sets the dirty flag first. Every listener present when the call
    // starts is notified exactly once, in list order, whatever the listeners do
    // to the list meanwhile. Returns the number of listeners notified.
    int NotifyChanged(int code);
    // The first non-zero answer, without asking the rest; 0 when none objects.
    int QueryListeners(int code);
    // Appends; duplicates are allowed and are notified once per entry.
    void AddChangeListener(INewDataChangeListener* listener);
    // Removes the first entry equal to the listener, if any.
    void RemoveChangeListener(INewDataChangeListener* listener);
    int GetChangeListenerCount() const { return static_cast<int>(m_listeners.size()); }

    const QString& GetName() const { return m_name; }
    void SetName(const QString& name) { m_name = name; }
    int GetKind() const { return m_kind; }
    int GetSubKind() const { return m_subKind; }
    int GetDirtyFlag() const { return m_dirty; }
    void SetDirtyFlag(int dirty) { m_dirty = dirty ? 1 : 0; }
    // 1 marks a temporary item outside the workspace, owned by whoever holds it.
    int GetNewItemFlag() const { return m_newItem; }
    void SetNewItemFlag(int newItem) { m_newItem = newItem ? 1 : 0; }

protected:
    // Subclasses that refine their base's sub-kind set it in their constructor.
    void SetSubKind(int subKind) { m_subKind = subKind; }
    // First step of every clone: name, kind and sub-kind.
    void CopyNewDataIdentityTo(INewData* clone) const;

private:
    QString m_name;
    int m_kind;
    int m_subKind;
    int m_dirty = 0;
    int m_newItem = 0;
    std::vector<INewDataChangeListener*> m_listeners;
};

// An item holding one OpenCV value. Families give the texts of their
// instances; the default text is empty for every type.
template <typename T, int Kind, int SubKind>
class COpenCVData : public INewData {
public:
    using ValueType = T;

    COpenCVData() : INewData(Kind, SubKind), m_value() {}

    QString GetNewDataText(QString& out, int type) const override
    {
        out.clear();
        return out;
    }

    INewData* CloneNewData() const override
    {
        auto* clone = new COpenCVData();
        CopyNewDataIdentityTo(clone);
        // Virtual: a subclass's copy rule applies to the clone.
        CopyNewDataTo(clone);
        return clone;
    }

    void CopyNewDataTo(INewData* target) const override
    {
        if (auto* item = dynamic_cast<COpenCVData*>(target); item && item != this)
            item->m_value = m_value;
    }

    T& GetValue() { return m_value; }
    const T& GetValue() const { return m_value; }
    void SetValue(const T& value) { m_value = value; }

protected:
    T m_value;
};

// Store bookkeeping of an item whose values could not be read from the files
// its record names (a file missing, cut short or unreadable): the record's
// fields after the name as they were read, and those files. While the item is
// unchanged, saves write that record again (KeepUnreadRecord, MatrixStore.h),
// so that a file put back brings the values back at the next start. Not part
// of the value: copies and clones never take it.
class CUnreadStoreRecord
{
public:
    bool IsNoted() const { return m_bNoted; }
    const QString& GetFields() const { return m_strFields; }
    const QStringList& GetFiles() const { return m_files; }
    void Note(const QStringList& fields, const QStringList& files) const
    {
        m_strFields = fields.join(u'\t');
        m_files = files;
        m_files.removeAll(QString());
        m_bNoted = true;
    }
    void Clear() const
    {
        m_strFields.clear();
        m_files.clear();
        m_bNoted = false;
    }

private:
    mutable QString m_strFields;
    mutable QStringList m_files;
    mutable bool m_bNoted = false;
};

// The bare matrix item COpenCVData<cv::Mat, 21, 0> shares the pixel buffer
// when copied. Matrix items: copying gives the target its own copy of the elements, and an
// empty matrix makes an empty item.
class INewDataMatrix : public COpenCVData<cv::Mat, 21, 0> {
public:
    INewDataMatrix() = default;

    // The matrix texts (display, record, information, image information),
    // defined with the matrix family; the record text also writes the value
    // file of a big matrix (MatrixStore.h).
    QString GetNewDataText(QString& out, int type) const override;
    // Target: any matrix item.
    void CopyNewDataTo(INewData* target) const override;
    int IsNewDataEmpty() const override { return m_value.empty() ? 1 : 0; }

    // The value file the last saved (or loaded) record of a big matrix names;
    // empty when none. Store bookkeeping, not part of the value: copies and
    // clones never take it, so no two items share a file.
    const QString& GetValueFile() const { return m_strValueFile; }
    void NoteValueFile(const QString& path) const { m_strValueFile = path; }
    const CUnreadStoreRecord& GetUnreadRecord() const { return m_unread; }

private:
    mutable QString m_strValueFile;
    CUnreadStoreRecord m_unread;
};

// Matrix data (sub-kind 1): what the user creates, imports and stores.
class CNewDataMatrixData : public INewDataMatrix {
public:
    CNewDataMatrixData();
    INewData* CloneNewData() const override;
};

// Image (sub-kind 2): pixels of an image document, image result or snapshot.
class CNewDataMatrixImage : public INewDataMatrix {
public:
    CNewDataMatrixImage();
    INewData* CloneNewData() const override;
};

// Video item: copies share the capture (copies of cv::VideoCapture share one
// backend); clones use the generic clone of its base.
class CNewDataVideo : public COpenCVData<cv::VideoCapture, 32, 0> {
public:
    CNewDataVideo() = default;
    ~CNewDataVideo() override;

    // "video(<name>)" for every text type.
    QString GetNewDataText(QString& out, int type) const override;
};

// Held by whoever opens, reads, positions or releases a video item's capture,
// so the player on the user-interface thread and a run on a worker thread
// never use one capture at the same time. One lock for every capture: copies
// share a capture, and clones (of the base class) have no room for a lock.
std::mutex& VideoCaptureLock();

// Items that are lists of matrices.
class INewDataArray : public INewData {
public:
    explicit INewDataArray(int kind = 0, int subKind = 0) : INewData(kind, subKind) {}

    virtual int GetMatrixCount() const = 0;
    // A header of the matrix at the index; empty when the index is out of range.
    virtual cv::Mat GetMatrixAt(int index) const = 0;
};
