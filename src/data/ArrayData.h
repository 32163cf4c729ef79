#pragma once
// The array family: items that are ordered lists of matrices (kind 48), their
// texts, creator, store helper and registration, and the array store.
//
// Record text: name, number of matrices, sub-kind (0), path of the value file
// "<program folder>ArrayStore/<name>.adat". The value file holds one entry per
// matrix, in order: six little-endian int32 fields (index, depth, channels,
// rows, columns, byte count = element size x rows x columns) followed by the
// elements in the matrix's own depth, row after row, the channels of an
// element adjacent. The number of entries is the record's.

#include "data/NewDataFamily.h"

#include <opencv2/core.hpp>
#include <vector>

class CStoreProblemReport;

class CNewDataArray : public INewDataArray
{
public:
    CNewDataArray();
    ~CNewDataArray() override;

    // 1 and 3: "<name>(array of <n> matrix)"; 2: the record text, which also
    // writes the value file (see MakeArrayRecordText); others: empty.
    QString GetNewDataText(QString& out, int type) const override;
    INewData* CloneNewData() const override;
    // Into another CNewDataArray: replaces its matrices with deep copies.
    void CopyNewDataTo(INewData* target) const override;
    int GetMatrixCount() const override;
    // A header sharing the element's pixels; empty outside 0 .. count - 1.
    cv::Mat GetMatrixAt(int index) const override;

    std::vector<cv::Mat>& GetMatrices() { return m_matrices; }
    const std::vector<cv::Mat>& GetMatrices() const { return m_matrices; }

    // The value file the last saved (or loaded) record names; empty when none.
    // Store bookkeeping, not part of the value: copies and clones never take it.
    const QString& GetValueFile() const { return m_strValueFile; }
    void NoteValueFile(const QString& path) const { m_strValueFile = path; }
    const CUnreadStoreRecord& GetUnreadRecord() const { return m_unread; }

private:
    std::vector<cv::Mat> m_matrices;
    mutable QString m_strValueFile;
    CUnreadStoreRecord m_unread;
};

// Index file "array_data.dat", default names Array_0, Array_1 ... A load reports
// its value-file problems together, once.
class CNewDataArrayHelper : public TNewDataFamilyHelper<CNewDataArrayHelper>
{
public:
    CNewDataArrayHelper();
    int LoadDataFile(const QString& folder) override;
    QString GetValueFileFolder() const override;
    QString GetValueFileExtension() const override;
};

// Edits or copies an existing array: a name field and the array editor on a
// temporary clone. Without an array to start from it creates nothing.
class CNewDataCreateArray : public INewDataCreate
{
public:
    int CreateNewData(INewDataConfigManage* host, int modify, INewData* item, INewData* templateItem, int flags,
                      int valueType, int rows, int columns, INewDataChangeListener* callback) override;
    // The array of a record with the matrices its file gives; what cannot be
    // read is reported, and a file not read whole keeps the record as it was
    // until the array changes. A refused path leaves the array without
    // matrices and modified (KeepItemOfRefusedPath). A file read outside the
    // store marks the item modified: the next save brings it into the store.
    int RestoreNewData(const QStringList& fields) override;
    int OnParametersCollectNotify(int ok, const std::vector<CNamedValue>& values) override;
    INewDataHelper* GetNewDataHelper() override;
};

// Control code of the array editor.
inline constexpr int ArrayEditorControlCode = 7;

inline const QString ArrayStoreFolderName = QStringLiteral("ArrayStore");
inline const QString ArrayValueFileExtension = QStringLiteral(".adat");

// "<program folder>ArrayStore/<stem>.adat" (GetStoreFilePath).
QString GetArrayValueFilePath(const QString& name);

// The record text of an array item. During a family save a clean item whose
// file is whole keeps it; any other gets a new file of the save
// ("<name>.<n>.adat"), written completely before the record is returned. A
// name that cannot name a file, or a file another item claimed, fails the
// record (left out, item dirty); a file that cannot be written fails the
// family save. An unchanged item whose file could not be read whole at its
// restore gives the record as it was read (KeepUnreadRecord).
QString MakeArrayRecordText(const CNewDataArray& item);

// Bytes of the value file of these matrices.
qint64 GetArrayValueFileBytes(const std::vector<cv::Mat>& matrices);
// Writes the value file, creating the missing
// folders. A matrix the format cannot hold (more than two dimensions, more than
// 2^31 - 1 bytes) is written as an entry without elements (0 rows, 0 columns)
// and its index added to `notHeld`. In a family save the file is a new one of
// the save, as for matrices (WriteMatrixValueFile). False with the reason.
bool WriteArrayValueFile(const QString& path, const std::vector<cv::Mat>& matrices, QString* error = nullptr,
                         std::vector<int>* notHeld = nullptr);
// Appends up to `count` matrices read from the value file. Each entry is
// checked (index, depth, channels, sizes, byte count against the rest of the
// file) before its matrix is allocated; reading stops at the first bad or
// missing entry, keeping the matrices read before it. False with the reason
// when the file is missing, damaged or shorter than announced; true with a
// `warning` when bytes follow the last entry.
bool ReadArrayValueFile(const QString& path, int count, std::vector<cv::Mat>& matrices, QString* error = nullptr,
                        QString* warning = nullptr);

// The array store's report.
CStoreProblemReport& GetArrayStoreReport();
