#pragma once
// The detector sample family (kind 96): an item is a named list of image
// files, each with the object rectangles marked in it, the raw material of
// cascade training.
//
// The detector sample text file, one line per entry ("\r\n" after each, UTF-8,
// the system's 8-bit text): the image path, the number n of valid rectangles,
// then x, y, width and height of each, all separated by single spaces. A path
// holding a space or a quote character is written between quotes (double
// ones, single ones when it holds a double quote), which the reader's
// tokenizer keeps together; other paths stand as they are, so files of other
// writers read as before.
//
// Record text: name, number of entries, path of the item's sample text file
// in the store ("<program folder>DetectorSampleDataStore/<name>.dat"; during a
// family save a new file of the save, as for matrices).
//
// Everything here runs on the user-interface thread; a run on a worker reads
// an item while its forms are frozen.

#include "data/NewDataFamily.h"

#include <QString>
#include <QStringList>
#include <opencv2/core.hpp>

#include <vector>

class CStoreProblemReport;

// Rectangle places of an entry read from a file or added by the sample editor.
inline constexpr int DetectorSampleRectSlots = 10;

// Text type 5 of a sample item: the creation dialog's summary line.
inline constexpr int NewDataTextSampleSummary = 5;

// One image and its objects. A rectangle counts when its width and height are
// both above 0; the other slots are empty places the editor fills.
class CDetectorSampleRecord
{
public:
    // An empty path and DetectorSampleRectSlots empty rectangles.
    CDetectorSampleRecord();
    explicit CDetectorSampleRecord(const QString& imagePath);

    int CountValidRects() const;
    int HasValidRect() const;
    // The rectangles that count, in slot order.
    std::vector<cv::Rect> ValidRects() const;

    bool operator==(const CDetectorSampleRecord&) const = default;

    QString m_strImagePath;
    std::vector<cv::Rect> m_rects;
};

class CNewDataDetectorSampleData : public INewDataArray
{
public:
    CNewDataDetectorSampleData();

    // 1 "name(entries:sampled)"; 2 the record text (a family save writes the
    // sample text file here); 3 the information text; 5 the summary line.
    QString GetNewDataText(QString& out, int type) const override;
    INewData* CloneNewData() const override;
    // Into another sample item: replaces its entries by copies of these.
    void CopyNewDataTo(INewData* target) const override;
    int GetMatrixCount() const override;
    // Every rectangle slot of the entry (empty ones too) as an N x 4 CV_32S
    // matrix; empty outside 0 .. count - 1.
    cv::Mat GetMatrixAt(int index) const override;

    // Entries with at least one rectangle that counts.
    int GetSampledCount() const;
    // Rectangles that count, over all entries: the samples of a vector file.
    int GetRectCount() const;

    // Replaces the entries by those of a sample text file: 1 when at least
    // one entry was read, else 0 (the item then has none). A file that cannot
    // be read shows "Load sample data file:\n\t<path> \tfailed!" and logs it;
    // damaged lines and entries naming missing images are reported together,
    // and the rest is read.
    int LoadFromFile(const QString& path);
    // Writes the entries as a sample text file, atomically: 1, or 0 after
    // "Save sample data file:\n\t<path> \tfailed!" (shown and logged).
    int SaveToFile(const QString& path) const;

    std::vector<CDetectorSampleRecord>& GetRecords() { return m_records; }
    const std::vector<CDetectorSampleRecord>& GetRecords() const { return m_records; }

    // The value file the last saved (or loaded) record names; empty when none.
    // Store bookkeeping, not part of the value: copies and clones never take it.
    const QString& GetValueFile() const { return m_strValueFile; }
    void NoteValueFile(const QString& path) const { m_strValueFile = path; }
    const CUnreadStoreRecord& GetUnreadRecord() const { return m_unread; }

private:
    std::vector<CDetectorSampleRecord> m_records;
    mutable QString m_strValueFile;
    CUnreadStoreRecord m_unread;
};

// ------------------------------------------------------------ the text file

// The file's bytes for the entries. An entry whose path no line can hold (a
// line end in it, or both quote characters besides a space) is left out and
// named in `unwritable`.
QByteArray FormatDetectorSampleFile(const std::vector<CDetectorSampleRecord>& records,
                                    QStringList* unwritable = nullptr);
// The entries of a file's bytes, appended. Each problem goes to `problems` as
// "line <n>: <what>": a line without a path and a count is skipped; a count
// or coordinate that is not a number reads as 0 (as the file's older readers
// did), rectangles cut short or beyond the ten places are not read, and an
// entry whose image file does not exist is kept. Lines that are not UTF-8
// are read as Latin-1.
void ParseDetectorSampleFile(const QByteArray& bytes, std::vector<CDetectorSampleRecord>& records,
                             QStringList* problems = nullptr);
// Reads a sample text file; false with the reason when it is not a regular
// file, is too large or cannot be read.
bool ReadDetectorSampleFile(const QString& path, std::vector<CDetectorSampleRecord>& records, QString& error,
                            QStringList* problems = nullptr);

// Largest sample text file read, far above any real one (about 200 bytes an entry).
inline constexpr qint64 DetectorSampleFileByteLimit = qint64(512) << 20;

// ---------------------------------------------------------------- the store

inline const QString DetectorSampleStoreFolderName = QStringLiteral("DetectorSampleDataStore");
inline const QString DetectorSampleFileExtension = QStringLiteral(".dat");
// The file dialogs' filter of sample text files.
inline const QString DetectorSampleFileFilter = QStringLiteral("sample file(*.dat)|*.dat||");

// "<program folder>DetectorSampleDataStore/<stem>.dat" (GetStoreFilePath).
QString GetDetectorSampleFilePath(const QString& name);
// The record text (see above).
QString MakeDetectorSampleRecordText(const CNewDataDetectorSampleData& item);
// The item a store record names (fields from the creator index on), with the
// entries of its file; what cannot be read (a path that names no file of the
// store too) is reported to the store's report and the item keeps what could
// be. A file that cannot be read keeps the record as it was until the item
// changes (CUnreadStoreRecord); a refused path leaves the item empty and
// modified (KeepItemOfRefusedPath); a file read outside the store marks the
// item modified, so that the next save brings it into the store. Owned by the
// caller.
CNewDataDetectorSampleData* ReadDetectorSampleRecord(const QStringList& fields);

// Index file "detector_sample_data.dat", default names DetectorSample_0, ...;
// a load reports its problems together, once.
class CNewDataDetectorSampleHelper : public TNewDataFamilyHelper<CNewDataDetectorSampleHelper>
{
public:
    CNewDataDetectorSampleHelper();
    int LoadDataFile(const QString& folder) override;
    QString GetValueFileFolder() const override;
    QString GetValueFileExtension() const override;
};

// The sample store's report (family saves and loads, and the item's loads).
CStoreProblemReport& GetDetectorSampleStoreReport();
