#pragma once
// The matrix store: the index record of a matrix item and the raw value files
// of big matrices ("MatrixStore/<name>.mdat"), plus what every store with
// files of its own shares: the value-file folders, the files its records'
// paths name (in a program folder copied or moved too), the records kept
// while their files cannot be read, and the reporting of value-file problems.
//
// Record text: name, rows, columns, value type, channels, big flag, then the
// values of a small matrix (channel by channel, each row by row) or the path
// of the value file of a big one. A matrix is big when rows x columns x
// channels x 8 exceeds 8192 bytes (more than 1024 values). The value file holds
// the elements in the value type (1-byte unsigned, 4-byte int, 4-byte float,
// 8-byte double, little-endian), row after row, the channels of an element
// adjacent; no header.

#include "data/NewData.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <opencv2/core.hpp>

// Bytes a matrix counts (8 per value) before it goes to a value file.
inline constexpr qint64 MatrixSmallByteLimit = 8192;
// Most channels a stored matrix can have.
inline constexpr int MatrixStoreMaxChannels = 4;

inline const QString MatrixStoreFolderName = QStringLiteral("MatrixStore");
inline const QString MatrixValueFileExtension = QStringLiteral(".mdat");

// "<program folder><folder name>/".
QString GetStoreFolder(const QString& folderName);
// "<program folder><folder name>/<stem><extension>": the file of a store
// named after an item, by the name's stem (GetValueFileStem), so that no
// name makes a path into a folder.
QString GetStoreFilePath(const QString& folderName, const QString& name, const QString& extension);
// "<program folder>MatrixStore/<stem>.mdat".
QString GetMatrixValueFilePath(const QString& name);

// The file that a path taken from a store's index file names, for the store
// folder `storeFolder` (ending in '/'); every store reads its records' paths
// through this. A path written in the store folder (whether the file is there
// or not) or a bare file name gives the store's file of that name. An absolute
// path of another folder of the store's name ('/' or '\\' separators, a
// drive letter: where the program folder was copied or moved from) gives the
// store's own file of that name when the store holds one, whether the
// recorded file is there or not, so that a copy never reads what another
// folder holds. Only when the store has none and the recorded path is a file
// of this system is it the recorded file, which the caller reads and its next
// save brings into the store (TakeIntoStoreWhenReadOutside); with nothing at
// either place it is the store's own file, the one place where a file put
// back is read. An absolute path in a folder of another name (one inside the
// store among them, which a name holding a separator once gave) never gives
// a store file by its name, which may be another item's: only the recorded
// file itself, when it is there.
// Refused, so that no record makes a store read or write anything but files:
// an empty path, one that ends in a separator or names a folder or something
// else than a regular file, climbs with "..", or is relative with folders. A
// refused path gives an empty text, and the reason, naming the recorded path,
// in `refusal`. While an index is read, the path's file name, refused or not,
// and the file given are noted for the leftover rule (NoteNewDataRecordedFile).
QString ResolveValueFilePath(const QString& recordedPath, const QString& storeFolder, QString* refusal);
// The store's own file of the name a recorded path gives: where a value file
// put back brings an item's values back.
QString GetStoreFileOfRecord(const QString& recordedPath, const QString& storeFolder);
// Why the value file of a record could not be read, as every store reports
// it: the store's own file first, then the recorded path where it differs,
// with `error`, what the reader said of the file `path` it tried (the file
// ResolveValueFilePath gave).
QString UnreadValueFileText(const QString& recordedPath, const QString& path, const QString& storeFolder,
                            const QString& error);
// The one rule of every store for a recorded path ResolveValueFilePath
// refused: no file put back is ever read through it, so its record is not
// kept (no CUnreadStoreRecord is noted). The item keeps what stands in for
// its values and is marked modified, so that the next save records it as it
// now is and the load's report does not come back after that save. Gives the
// report's text: the refusal, then `kept`, a sentence without its stop saying
// what the item keeps ("The matrix is kept as 0"), and that the next save
// records it so.
QString KeepItemOfRefusedPath(INewData& item, const QString& refusal, const QString& kept);
// Whether a file ResolveValueFilePath gave lies outside the store folder: read
// where the program folder was copied from, its item is to be saved into the
// store (marked modified).
bool IsValueFileOutsideStore(const QString& path, const QString& storeFolder);
// Says in the output and the log that the item's values were read from `path`
// outside the store and that the next save takes them into it; true then.
// It names the store's file of that name when there is one: not this
// record's (a folder inside the store, from a name that held a separator,
// gives such a path beside another item's file). False, and nothing said,
// for a file of the store.
bool NoteValueFileReadOutside(const INewData& item, const QString& path, const QString& storeFolder,
                              const QString& source);
// An item whose values were read from such a file is said so
// (NoteValueFileReadOutside) and marked modified, so that the next save
// brings them into the store (the tree saves modified items).
void TakeIntoStoreWhenReadOutside(INewData& item, const QString& path, const QString& storeFolder,
                                  const QString& source);

// The record of an item whose values could not be read (CUnreadStoreRecord),
// while the item is unchanged: its name and the fields as they were read, its
// files kept (KeepNewDataValueFile). True with `record` then. A changed item
// gives false: it is saved as any other, and once that save commits the
// record as read is forgotten. Every store's record text asks this first.
bool KeepUnreadRecord(const INewData& item, const CUnreadStoreRecord& unread, QString& record);

// The record text (type 2) of a matrix item. A big matrix names its value
// file: during a family save, a clean item whose file is whole keeps it, any
// other gets a new file of the save ("<name>.<n>.mdat"), written completely
// before the record is returned; an unchanged one whose file could not be
// read gives the record as it was (KeepUnreadRecord). A matrix the format cannot hold (more than 4
// channels, more than two dimensions) gives its header only and is reported.
// A name that cannot name a file, or a file another item of the save claimed,
// fails the record (FailNewDataRecord: left out, item dirty, named); a value
// file that cannot be written fails the family save (FailNewDataSave).
QString MakeMatrixRecordText(const INewDataMatrix& item);

// The matrix of a matrix record (the fields from the creator index on: name,
// rows, columns, value type, channels, big flag, values or value file) into
// the item, which notes the value file a big matrix's record names. What
// cannot be restored is reported to the matrix store's report; false (and the
// matrix empty) for a damaged record. Missing values of a small matrix are 0.
// A big matrix whose value file cannot be read (missing, short, unreadable,
// or a path refused) keeps its size: zeros, after what a short file holds (an
// empty matrix when zeros would take more than MatrixZeroFillByteLimit, or
// more than the load has left of its budget, StoreLoadBudget.h); its
// record stays while the item is unchanged (CUnreadStoreRecord), but a
// refused path's does not and the item is marked modified
// (KeepItemOfRefusedPath). Values read outside the store mark the item modified.
bool ReadMatrixRecord(const QStringList& fields, INewDataMatrix& item);

// Most bytes of zeros a big matrix is given while its value file cannot be read.
inline constexpr qint64 MatrixZeroFillByteLimit = qint64(1) << 30;

// Where a record names its item's values. During a family save: the item's
// current file when the item is clean and that file holds `bytes` (claimed for
// the record), else a new file of the save that the caller must write now
// (`write`). A name that cannot name a file, or a file another record claimed,
// fails the record. Outside a save: the current file, else `fallback`, and
// nothing to write.
struct SValueFileChoice
{
    QString path;
    bool write = false;
};
SValueFileChoice ChooseValueFile(const QString& name, const QString& current, bool dirty, qint64 bytes,
                                 const QString& fallback);

// Why a record cannot be saved: its item's name cannot name a value file, or
// another item of the same save uses the file already.
QString ValueFileNameText(const QString& name);
QString SharedValueFileText(const QString& path);

// Bytes of a rows x columns matrix of `elementBytes`-byte elements when that is
// at most `limit`, else -1 (also for negative sizes). Compared by division, so
// sizes from a damaged file never overflow the product.
qint64 GetMatrixBytesWithin(qint64 rows, qint64 columns, qint64 elementBytes, qint64 limit);

// Writes the matrix as a value file of the value type (elements of another size
// converted: CV_16U and CV_16S to int, CV_16F to float), creating the missing
// folders. While a family save builds a record the file is a new one of the
// save (OpenNewDataValueFile: written in place, synced with the others before
// the index); otherwise it replaces the file atomically. False with the reason.
bool WriteMatrixValueFile(const QString& path, const cv::Mat& matrix, int valueType, QString* error = nullptr);
// Reads a value file into a new rows x columns matrix of the element type. The
// file's length is checked against the matrix's bytes before anything is
// allocated: a missing or shorter file is refused; a longer one is read (its
// first bytes) and flagged in `warning`. False with the reason (matrix empty).
bool ReadMatrixValueFile(const QString& path, int rows, int columns, int type, cv::Mat& matrix,
                         QString* error = nullptr, QString* warning = nullptr);

// A fresh buffer of `bytes` about to be filled from a file: asks the system for
// huge pages where it has them, which spares most page faults of a big read.
// Only a hint; the contents are not touched.
void AdviseFreshBuffer(void* data, size_t bytes);

// Reports the value-file problems of one store: an Error running-information
// record for each problem and a warning message box, at once or, between
// BeginBatch and EndBatch (a family load), one box for all of them.
class CStoreProblemReport
{
public:
    void BeginBatch();
    // `message` is the box text, `detail` the log content (after the message).
    void Report(const QString& source, const QString& message, const QString& detail);
    void EndBatch();
    int GetBatchCount() const { return m_messages.size(); }

private:
    int m_nBatchDepth = 0;
    QStringList m_messages;
};

// The matrix store's report (saves, loads and the creator's XML import).
CStoreProblemReport& GetMatrixStoreReport();
