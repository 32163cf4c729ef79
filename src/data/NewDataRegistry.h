#pragma once
// The data-type registry: one family node per data family (its store helper)
// with one sub-type node per sub-kind (its creator); the helper base, which
// names items and reads and writes the family index file; and the creator
// base, which makes, modifies and restores items through a host.
//
// Everything here runs on the user-interface thread.

#include "common/VariantValue.h"
#include "data/NewData.h"
#include "data/ParameterValue.h"

#include <QString>
#include <QSet>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

// What a record being built for the index writer (type 2 texts of items with
// value files) tells the family save. Outside a save these do nothing (and the
// path makers answer false).
//
// A save never touches a value file the last committed index names: a new or
// changed item's values go to a file with a name unique to the save, written
// completely before the index that names it is committed; the files the new
// index no longer names are removed after that commit. So at any moment the
// committed index names whole files of one save.

// The record's item could not be stored for a reason of its own (a name that
// cannot name a value file): the record is left out of the save with that
// reason and its item stays dirty; the other records are saved.
void FailNewDataRecord(const QString& reason);
// Writing failed (a full disk, a folder that cannot be written): the whole
// family save fails; the last committed index and its files stay as they are.
void FailNewDataSave(const QString& reason);
// The record is written, but not all it stands for was stored (its item's
// own file could not be written, which the caller has reported): the item is
// marked dirty again once the save commits, so that the next save tries
// again, and the family save answers -1.
void KeepNewDataRecordDirty();
// A new value file for the item named `name`: "<store folder><stem>.<n><ext>"
// (GetValueFileStem), a file that does not exist, that no committed index
// names and that no other record of the save claimed; claimed for this record.
// The caller writes it completely (OpenNewDataValueFile) before it returns the
// record; a failed write is FailNewDataSave. False outside a save, and for a
// name that cannot name a value file (CanNameValueFile).
bool MakeNewDataValueFilePath(const QString& name, QString& path);
// Whether a record is being built for a family save on this thread.
bool IsBuildingNewDataRecord();
// While a record is built: creates the new value file at `path` for writing in
// place (CFreshFileWriter); the save syncs every such file before it commits
// the index, and removes them if it fails. Null (with the reason) when the
// file cannot be made, or outside a save.
class CFreshFileWriter;
CFreshFileWriter* OpenNewDataValueFile(const QString& path, QString* error);
// The record keeps the item's current value file: claims it; false when
// another record of the same save claimed it already (the caller then fails
// the record), so that no value file is ever shared by two items. True
// outside a save.
bool ClaimNewDataValueFile(const QString& path);
// Whether `path` lies in the value-file folder of the family being saved: a
// record keeps only a file of this program folder's store, so that a program
// folder never goes on reading another one's files. True outside a save.
bool IsNewDataStoreValueFile(const QString& path);
// Runs `committed` once the index naming the record's new value file has been
// committed (the item takes the file as its own then); dropped when the save
// fails.
void OnNewDataValueFileCommitted(std::function<void()> committed);
// The record keeps naming a file whose values its item could not read (a
// file missing, cut short or unreadable, to be put back): the file stays in
// place and no new file of the save takes its name, but it is not claimed, so
// that another record may claim it. Nothing outside a save.
void KeepNewDataValueFile(const QString& path);
// Called while a record is read: the value file it names (after the fallback
// to the store folder), which the committed index keeps.
void NoteNewDataValueFileRead(const QString& path);
// Called while a record is read, for every path it holds, whether the path is
// refused, the file read or not: a file of the store of that name (whatever
// folder the path gives, '/' or '\\' separated) is never removed as left over.
void NoteNewDataRecordedFile(const QString& recordedPath);

class CAtomicFileWriter;
class CFreshFileWriter;
class INewDataConfigManage;
class INewDataCreate;
class INewDataHelper;

// Longest record the index reader accepts, in characters: far above anything
// the writer makes (an item text is at most NewDataTextLimit characters), so
// only a damaged file reaches it.
inline constexpr qsizetype NewDataRecordCharacterLimit = 1 << 20;

// First field of a group record in the index files (also the tree's group node kind).
inline constexpr int NewDataGroupMarker = 524288;
// Command id of the first sub-type node; each further node takes the next one.
inline constexpr int NewDataCommandIdBase = 4096;
// Data menu commands: command - NewDataMenuCommandFirst is the flat registry index.
inline constexpr int NewDataMenuCommandFirst = 32778;
inline constexpr int NewDataMenuCommandLast = 32805;

// Flags of CreateNewData.
enum ENewDataCreateFlags : int {
    NewDataCreateCopyName = 1,   // name the new item after the template + "_copy"
    NewDataCreateReferName = 2,  // ... + "_refered"
    NewDataCreateFromItem = 4,   // build the new item from the given one without asking for its shape
};

// The names a person can give an item. Names become index-record fields and,
// for matrices and arrays, file names: a name is refused when it is empty,
// starts or ends with a blank (the store reader trims fields, so "a " would
// come back as "a"), is "." or "..", or holds '/', '\\', a tab, a line end,
// any other control character or a lone UTF-16 surrogate (records and file
// names written as UTF-8 give it back as a replacement character). The forms
// and CheckNewDataName use this; a refused name takes the "Data name is
// invalid" path.
bool IsValidNewDataName(const QString& name);
// Longer than every store can write: more than 128 characters, or more than
// 200 bytes in UTF-8 (a value file's name adds its extension and the suffixes
// of a save to the item's name, and a file name holds 255 bytes). Where names
// are made such a name takes the "Data name is too long" path.
bool IsNewDataNameTooLong(const QString& name);
// A name an index record holds and gives back as it was: not empty, without a
// blank at either end, and without a tab, a line end or a NUL character. Names
// the program would not make today (an older file's "a/b") still pass, so
// their items are kept; where such a name becomes a file name it goes through
// GetValueFileStem.
bool CanRecordNewDataName(const QString& name);
// The name as the value files made from it begin: each character a file name
// cannot keep as it is becomes '_': '/' and '\\' (a record's path would take
// them for folders and name a file of another item), a control character, and
// a lone UTF-16 surrogate (the file system gets a replacement character, so
// the file would not be known by the name its record gives). A valid name is
// its own stem. Two names may give one stem ("a/b" and "a_b"): a file made
// from it never replaces another item's (MakeNewDataValueFilePath numbers the
// files of a save; a cascade copy takes a number when its name is taken).
QString GetValueFileStem(const QString& name);
// A name that can name a value file: not empty, and its stem not too long.
bool CanNameValueFile(const QString& name);

inline constexpr int NewDataNameMaxCharacters = 128;
inline constexpr int NewDataNameMaxBytes = 200;

// Messages of refused names.
inline const QString NewDataNameInvalidText = QStringLiteral("Data name is invalid");
inline const QString NewDataNameTooLongText = QStringLiteral("Data name is too long");

// Store helper of one family: a singleton that names new items and owns the
// family's index file (UTF-16LE without byte-order mark, "\r\n" after every
// record, tab-separated fields).
//
// Saving is atomic: OpenDataFileForSave starts a temporary file beside the
// index file, the Write calls append to it and CloseDataFile replaces the index
// file with it. The items written are marked clean only when that succeeded; a
// failed save keeps them dirty, leaves the old file as it was, sends an Error
// running-information record, shows a message and answers -1.
class INewDataHelper
{
public:
    INewDataHelper();
    virtual ~INewDataHelper();
    INewDataHelper(const INewDataHelper&) = delete;
    INewDataHelper& operator=(const INewDataHelper&) = delete;

    // A default item name no item has yet (MakeUniqueName with the family prefix);
    // written into name and returned.
    virtual QString GetDefaultNewDataName(QString& name) = 0;
    // Starts saving the family index file in the folder (ending in '/'): 0, or
    // -1 when it cannot be created (reported).
    virtual int OpenDataFileForSave(const QString& folder) = 0;
    // ReadDataFile of the family index file in the folder.
    virtual int LoadDataFile(const QString& folder) = 0;
    // One record of the index file: a group record goes to the workspace host,
    // a data record to the creator at its index. Always 0.
    virtual int ParseDataRecord(const QString& record);
    // Deletes the family singleton; the next use makes a new one.
    virtual void ReleaseHelper() = 0;

    // prefix + "_" + n for n taken from the name counter (which grows by one per
    // candidate, also across calls) until the workspace reports the name free.
    QString MakeUniqueName(QString& name, const QString& prefix);
    // Reads the index file (created empty when missing) record by record and
    // passes each non-empty record to ParseDataRecord. Every record the writer
    // makes is read back; the last record may lack its "\r\n". What is damaged
    // (an over-long record, an incomplete character, an unusable record) is
    // skipped and reported once per file; the rest is loaded. An item whose
    // name another item of the file has taken already is renamed with the
    // family's unique-name rule (reported); names the program would not make
    // today are kept as they are (noted once per file). 0, or -1 when the file
    // cannot be opened or read (reported).
    int ReadDataFile(const QString& path);
    // Adds "<creator index>\t<record text>\r\n". A record that could not be read
    // back as written (creator outside the family, a name that cannot be
    // stored, a line end in the text, a value file that could not be written)
    // is not written: its item stays dirty and is named in the report at
    // CloseDataFile; the other records are saved. 0, or -1 for such a record.
    int WriteNewDataRecord(INewDataCreate* creator, INewData* item);
    // Adds "524288\t<name>\t<count>\r\n" for the group whose `memberCount`
    // member records follow. The count written is that of the members actually
    // written; a group whose name cannot be stored is left out (reported) and
    // its members stand where it stood. 0, or -1 when it was left out.
    int WriteGroupRecord(const QString& groupName, int memberCount);
    // Writes the records and commits the index file, then removes the value
    // files the index no longer names. A failed save removes the value files
    // it wrote and leaves the last committed index and its files as they were.
    // 0; -1 when the save failed (reported; the items stay dirty), a record
    // was not written, or nothing was open after a failed open.
    int CloseDataFile();

    // Where the family keeps its value files ("<program folder>MatrixStore/")
    // and their extension; empty for a family without value files.
    virtual QString GetValueFileFolder() const { return QString(); }
    virtual QString GetValueFileExtension() const { return QString(); }
    // The value files the last committed (or loaded) index names.
    const QSet<QString>& GetCommittedValueFiles() const { return m_committedValueFiles; }

    int GetNameCounter() const { return m_nNameCounter; }
    bool IsDataFileOpen() const { return m_bSaving; }

protected:
    // The shared body of OpenDataFileForSave for the file at path.
    int OpenDataFile(const QString& path);

private:
    // A record of the save in progress: an item's whole line, or a group's
    // name with the number of its members written so far.
    struct SRecord
    {
        QString text;
        bool group;
        int memberCount;
    };
    // A group whose members are being written; `record` is -1 when the group
    // record itself was left out.
    struct SGroupFrame
    {
        int record;
        int remaining;
    };

    // Marks the current save failed and reports it (once per save).
    void FailSave(const char* source, const QString& reason);
    void SkipRecord(const QString& what, const QString& reason);
    // Every record the tree writes is one member of the group it is in.
    void BeginMember(bool written);
    void EndMember();
    void NoteDamagedRecord(const QString& reason);
    // Value files in the store folder (or temporary files of interrupted
    // writes there and beside the index) that the index just loaded does not
    // name: left by a save that was cut short; removed, with a Normal record.
    void RemoveUnnamedValueFiles(const QString& indexPath);
    // Removes the files, each only when it lies in the store folder.
    void RemoveValueFiles(const QStringList& paths);
    bool IsInValueFileFolder(const QString& path) const;

    int m_nNameCounter = 0;
    // Save in progress.
    bool m_bSaving = false;
    bool m_bSaveFailed = false;
    QString m_strSavePath;
    std::unique_ptr<CAtomicFileWriter> m_pFile;
    std::vector<INewData*> m_written;
    // Written items that stay dirty (KeepNewDataRecordDirty).
    std::vector<INewData*> m_keptDirty;
    std::vector<SRecord> m_records;
    std::vector<SGroupFrame> m_groupFrames;
    QStringList m_skipped;
    // The value files the records of the save name, those it wrote, and what
    // their items do once the index is committed.
    QSet<QString> m_valueFiles;
    QStringList m_writtenValueFiles;
    std::vector<std::unique_ptr<CFreshFileWriter>> m_freshFiles;
    std::vector<std::function<void()>> m_committedActions;
    // Files the records of the save keep naming without claiming them.
    QSet<QString> m_keptValueFiles;
    // The value files the last committed or loaded index names.
    QSet<QString> m_committedValueFiles;
    // The file names the records of the loaded index give (the leftover rule).
    QSet<QString> m_recordedFileNames;
    int m_nValueFileCounter = 0;
    // The record builders reach the save in progress through these.
    friend bool MakeNewDataValueFilePath(const QString& name, QString& path);
    friend bool ClaimNewDataValueFile(const QString& path);
    friend void KeepNewDataValueFile(const QString& path);
// Whether `path` lies in the value-file folder of the family being saved: a
// record keeps only a file of this program folder's store, so that a program
// folder never goes on reading another one's files. True outside a save.
bool IsNewDataStoreValueFile(const QString& path);
    friend void OnNewDataValueFileCommitted(std::function<void()> committed);
    friend CFreshFileWriter* OpenNewDataValueFile(const QString& path, QString* error);
    // Damage found while reading the current file.
    int m_nDamagedRecords = 0;
    QString m_strFirstDamage;
    // The names restored from the current file, the renames and the kept names
    // the program would not make today.
    QSet<QString> m_loadedNames;
    QStringList m_renamed;
    QStringList m_oddNames;
};

// Creator of one sub-kind: makes new items and modifies existing ones through
// a creation dialog shown by its host, and rebuilds items from index records.
// While it modifies an item it listens to it and objects to every query, so the
// item is neither overwritten nor deleted meanwhile.
class INewDataCreate : public INewDataChangeListener
{
public:
    INewDataCreate() = default;
    ~INewDataCreate() override;
    INewDataCreate(const INewDataCreate&) = delete;
    INewDataCreate& operator=(const INewDataCreate&) = delete;

    // Ignores every event, except that an item being deleted under it is forgotten.
    int OnNewDataChanged(int code, INewData* item) override;
    // -1: the item being modified may be neither overwritten nor deleted.
    int OnNewDataQuery(int code, INewData* item) override { return -1; }
    // Binds the creator to the host: stores the host, the modify flag, the item
    // when modifying (and listens to it) and the finish callback. Every sub-kind
    // calls this first and then builds its dialog. Refused with -1 (nothing bound,
    // the requesting host's editing flag cleared) when the creator already runs a
    // dialog, when there is no host, or when modifying without an item.
    virtual int CreateNewData(INewDataConfigManage* host, int modify, INewData* item, INewData* templateItem,
                              int flags, int valueType, int rows, int columns, INewDataChangeListener* callback);
    // Rebuilds an item from the fields of one index record (0 creator index,
    // 1 name, 2... values) and commits it to the workspace.
    virtual int RestoreNewData(const QStringList& fields) = 0;
    // The dialog ended: ok 1 with the collected values (value 0 the name), ok 0
    // with none. Applies them, delivers the item to the host and ends the dialog.
    virtual int OnParametersCollectNotify(int ok, const std::vector<CNamedValue>& values) = 0;
    virtual INewDataHelper* GetNewDataHelper() = 0;
    // 1 when the name is valid and no workspace item has it, else 0.
    virtual int CheckNewDataName(const QString& name);

    // The dialog's name proposal: without a template the helper's next default
    // name; with flag 1 the template's name + "_copy", with flag 2 + "_refered",
    // else the template's own name. Written into name and returned.
    QString MakeNewDataName(QString& name, INewData* templateItem, int flags);
    // Ends the dialog: stops listening to a modified item, deletes a new item
    // that was not delivered, forgets the item and clears the host's editing flag.
    int EndCreateNewData(int ok, const std::vector<CNamedValue>& values);
    // Hands the creator's item to the finish callback (code 3), when there is one.
    void NotifyCreateCallback();

    INewData* GetNewDataItem() const { return m_pItem; }
    int GetModifyFlag() const { return m_nModify; }
    INewDataConfigManage* GetHost() const { return m_pHost; }
    bool IsCreating() const { return m_bCreating; }

protected:
    // The name field of every dialog: wide text titled "Name:".
    CParameterValue MakeNameRecord(INewData* item, int flags);
    // A number field: titled, with NUMBER_TYPE = the value type.
    static CParameterValue MakeNumberRecord(const QString& title, int valueType, const CVariantValue& value);
    // "KEY=value,KEY=value".
    static QString MakeOptionText(const std::vector<std::pair<QString, QString>>& pairs);
    // Host ShowNewDataParameters; when the host shows nothing the dialog ends here.
    int ShowParameters(const QString& description, const std::vector<CParameterValue>& records);
    // True for ok with a valid name in value 0, or the modified item's own
    // name (whatever an older file gave it); an invalid name shows "Data name
    // is invalid", a long one "Data name is too long", and nothing is applied.
    bool AcceptCollectedValues(int ok, const std::vector<CNamedValue>& values);
    // Host OnNewDataCreated for the item (a new one becomes the creator's item
    // first); a new item the host refuses is deleted.
    int DeliverNewData(int kind, INewData* item);
    // Workspace CommitNewData (modify 0, restoring 1); deletes the item when
    // nobody took it. 0, or -1.
    int CommitRestoredNewData(int kind, INewData* item);

    INewData* m_pItem = nullptr;
    INewDataChangeListener* m_pCallback = nullptr;
    INewDataConfigManage* m_pHost = nullptr;
    int m_nModify = 0;

private:
    bool m_bCreating = false;
};

// A node of the registry. The root has an empty name and the family nodes as
// children; a family node has kind and helper; a sub-type node has command id,
// creator and sub-kind. A node owns its children, its creator and (through
// ReleaseHelper) its helper.
class CNewDataTypeNode
{
public:
    CNewDataTypeNode() = default;
    // Family node.
    CNewDataTypeNode(const QString& name, int kind, INewDataHelper* helper);
    // Sub-type node; takes the creator.
    CNewDataTypeNode(const QString& name, int commandId, INewDataCreate* creator, int subKind);
    ~CNewDataTypeNode();
    CNewDataTypeNode(const CNewDataTypeNode&) = delete;
    CNewDataTypeNode& operator=(const CNewDataTypeNode&) = delete;

    // Releases the children depth first, then the helper, then the creator.
    void Release();
    // Appends a sub-type node with the next command id.
    CNewDataTypeNode* AddSubType(const QString& name, int subKind, INewDataCreate* creator);
    CNewDataTypeNode* AppendChild(std::unique_ptr<CNewDataTypeNode> child);

    const QString& GetName() const { return m_strName; }
    int GetCommandId() const { return m_nCommandId; }
    INewDataCreate* GetCreator() const { return m_pCreator.get(); }
    INewDataHelper* GetHelper() const { return m_pHelper; }
    int GetKind() const { return m_nKind; }
    int GetSubKind() const { return m_nSubKind; }
    int GetChildCount() const { return static_cast<int>(m_children.size()); }
    // Null when the index is out of range.
    CNewDataTypeNode* GetChild(int index) const;

private:
    QString m_strName;
    int m_nCommandId = 0;
    std::unique_ptr<INewDataCreate> m_pCreator;
    INewDataHelper* m_pHelper = nullptr;
    std::vector<std::unique_ptr<CNewDataTypeNode>> m_children;
    int m_nKind = 0;
    int m_nSubKind = 0;
};

// One sub-type of a family registration.
struct SNewDataSubType
{
    QString name;
    int subKind = 0;
    INewDataCreate* creator = nullptr;  // taken by the node
};

// The registry root (exists before anything is registered).
CNewDataTypeNode& GetNewDataTypeRoot();
// Appends a family node with its sub-type nodes (in order) to the root and
// returns it; null (the creators deleted) when a family of that kind is there.
CNewDataTypeNode* RegisterNewDataFamily(const QString& name, int kind, INewDataHelper* helper,
                                        const std::vector<SNewDataSubType>& subTypes);

// Lookups over the root; none allocates, each answers null (or -1) when nothing fits.
CNewDataTypeNode* FindNewDataType(int kind, int subKind);
CNewDataTypeNode* GetNewDataTypeByIndex(int index);
// The sub-type node of a data menu command (32778 to 32805).
CNewDataTypeNode* GetNewDataTypeByCommand(int command);
INewDataCreate* GetNewDataCreatorByIndex(INewDataHelper* helper, int index);
int GetNewDataCreatorIndex(INewDataHelper* helper, INewDataCreate* creator);
// Type name of a sub-kind (points to matrices), "video", "array"; else empty.
QString GetNewDataTypeName(int kind, int subKind);
// "CV_8U" ... "CV_16F" for depths 0 to 7, else empty.
QString GetMatDepthName(int depth);

// The family registrations of this layer, each in its family's file. 0.
int RegisterPointDataType();
int RegisterScalarDataType();
int RegisterSizeDataType();
int RegisterRectDataType();
int RegisterMatrixDataType();
int RegisterArrayDataType();
// Placeholders of the statistical-model, object-detector and detector-sample
// families, whose items the models layer builds: the nodes, helpers and index
// files of those families, with creators that wait for their items.
int RegisterWaitingClassifierDataType();
int RegisterWaitingObjectDetectorDataType();
int RegisterWaitingDetectorSampleDataType();

// Registers one family (RegisterNewDataFamily). 0.
using NewDataFamilyRegistration = int (*)();
// Who registers the three families of the models layer: the application passes
// that layer's registrations, the layers below it get the placeholders. Each
// registers its family with the kind and sub-types of its placeholder, so
// that flat indexes, menu commands and index files keep their meaning. A null
// entry stands for the placeholder.
struct SModelFamilyRegistrations
{
    NewDataFamilyRegistration classifier = &RegisterWaitingClassifierDataType;
    NewDataFamilyRegistration objectDetector = &RegisterWaitingObjectDetectorDataType;
    NewDataFamilyRegistration detectorSample = &RegisterWaitingDetectorSampleDataType;
};

// Fills the registry with all nine families in the fixed order (nothing when it
// is filled already): points, scalars, sizes, rectangles, matrices, then the
// classifier, object-detector and detector-sample families through `models`,
// then arrays. 0.
int RegisterDataTypes(const SModelFamilyRegistrations& models = {});
// Releases every node, helper and creator; the next registration starts afresh.
void ReleaseDataTypes();
