/*
 * Reads, writes and stores detector sample items. Each item holds CDetectorSampleRecord entries,
 * each an image path plus ten rectangle slots. ParseDetectorSampleFile cuts the bytes into lines,
 * and ParseSampleLine turns each line into an entry while CSampleProblemList collects what went
 * wrong. FormatDetectorSampleFile writes only the valid rectangles back as text. LoadFromFile,
 * SaveToFile and ReadDetectorSampleRecord wrap these steps with file checks and send every failure
 * to the single report that GetDetectorSampleStoreReport returns. During a family save,
 * MakeDetectorSampleRecordText writes a value file and notes its path on the item only once the
 * save commits.
 */
#include "data/DetectorSampleData.h"

#include "common/StringSplitter.h"
#include "common/TextHelpers.h"
#include "cvfile/GuardedFileStorage.h"
#include "data/MatrixConversions.h"
#include "data/MatrixStore.h"
#include "platform/TextFile.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>

namespace {

// Source names handed to the report, one for each place that reports: the item's load, its save,
// the record text and the restore.
const QString SampleLoadSource = QStringLiteral("CNewDataDetectorSampleData::LoadFromFile");
const QString SampleSaveSource = QStringLiteral("CNewDataDetectorSampleData::SaveToFile");
const QString SampleRecordSource = QStringLiteral("CNewDataDetectorSampleData::GetNewDataText");
const QString SampleRestoreSource = QStringLiteral("CNewDataCreateDetectorSampleData::RestoreNewData");

// Problems a file's report lists one by one; the rest are counted.
constexpr int ListedSampleProblemLimit = 100;

// Heading of a failed read or write; the reason goes with it as the report's detail text.
QString SampleLoadFailedText(const QString& path)
{
    return QStringLiteral("Load sample data file:\n\t%1 \tfailed!").arg(path);
}

QString SampleSaveFailedText(const QString& path)
{
    return QStringLiteral("Save sample data file:\n\t%1 \tfailed!").arg(path);
}

// Heading of a file that was read despite problems; the listed problems themselves go as the
// report's detail.
QString SampleDamagedText(const QString& path, int problems)
{
    return QStringLiteral("Sample data file:\n\t%1\n\t%2 of its entries are damaged or name missing images; the "
                          "other entries were read. See the output for each.")
        .arg(path)
        .arg(problems);
}

// Only the number of left-out paths appears here; the callers pass the paths themselves, joined by
// line ends, as the detail.
QString SampleUnwritableText(const QString& path, const QStringList& paths)
{
    return QStringLiteral("Sample data file:\n\t%1\n\t%2 entries were left out: their image paths hold a line end, "
                          "or both quote characters, which a line of the file cannot hold.")
        .arg(path)
        .arg(paths.size());
}

// Optional sign, then digits only: what the writer writes.
bool IsSampleIntegerText(const QString& text)
{
    // A lone sign or an empty text is false, and the check on unicode() rejects digits of other
    // scripts that isDigit accepts, so only 0 to 9 pass: "-12" and "+3" pass, "-" and "1.5" do
    // not.
    qsizetype i = (text.startsWith(u'-') || text.startsWith(u'+')) ? 1 : 0;
    if (i >= text.size())
        return false;
    for (; i < text.size(); ++i)
        if (!text[i].isDigit() || text[i].unicode() > 127)
            return false;
    return true;
}

// An empty path gets quotes too, written as "", so that field 0 is not lost; a space or either
// quote character also needs them.
bool SamplePathNeedsQuotes(const QString& path)
{
    return path.isEmpty() || path.contains(u' ') || path.contains(u'"') || path.contains(u'\'');
}

// The path as field 0 of a line; false when no line can hold it.
bool QuoteSamplePath(const QString& path, QString& field)
{
    // A line end inside the path would split the entry over two lines when it is read back.
    if (path.contains(u'\n') || path.contains(u'\r'))
        return false;
    if (!SamplePathNeedsQuotes(path)) {
        field = path;
        return true;
    }
    // Double quotes are used unless the path holds one, then single quotes; a path holding both
    // gets a null QChar and is refused. So a b is written as "a b", and say "x as 'say "x'.
    const QChar quote = !path.contains(u'"') ? QChar(u'"') : !path.contains(u'\'') ? QChar(u'\'') : QChar();
    if (quote.isNull())
        return false;
    field = quote + path + quote;
    return true;
}

QString UnquoteSamplePath(const QString& field)
{
    // Strips one matching pair only: "a b" gives a b, while a field that opens with " and closes
    // with ' stays as written, and so does a field made of a single quote character.
    if (field.size() >= 2 && (field.front() == u'"' || field.front() == u'\'') && field.back() == field.front())
        return field.mid(1, field.size() - 2);
    return field;
}

// UTF-8, or Latin-1 for a line another program wrote in its 8-bit code page.
QString DecodeSampleLine(QByteArrayView bytes)
{
    // Stateless, so each line is judged on its own, and a line that is not UTF-8 falls back to
    // Latin-1 without touching the next one; Latin-1 maps every byte, so the fallback cannot fail.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString line = utf8(bytes);
    if (utf8.hasError())
        line = QString::fromLatin1(bytes);
    return line;
}

// Collects the problems of one file: the first ListedSampleProblemLimit as "line n: what", the
// rest only counted; with a null list everything is dropped. Finish must run once after the last
// Add, so 130 problems give 100 lines plus "... and 30 more.".
class CSampleProblemList
{
public:
    explicit CSampleProblemList(QStringList* list) : m_list(list) {}
    void Add(int line, const QString& what)
    {
        if (!m_list)
            return;
        if (m_nListed < ListedSampleProblemLimit) {
            *m_list << QStringLiteral("line %1: %2").arg(line).arg(what);
            ++m_nListed;
        } else {
            ++m_nMore;
        }
    }
    void Finish()
    {
        if (m_list && m_nMore > 0)
            *m_list << QStringLiteral("... and %1 more.").arg(m_nMore);
    }

private:
    QStringList* m_list;
    int m_nListed = 0;
    int m_nMore = 0;
};

// One line of a sample text file, as the tokenizer of the file's first readers
// splits it: every single space separates, quotes keep a run together.
void ParseSampleLine(const QString& line, int number, std::vector<CDetectorSampleRecord>& records,
                     CSampleProblemList& problems)
{
    // Only a line of fewer than two fields is dropped; every other line becomes an entry even when
    // faulty, and its faults are joined into one problem under its line number.
    CStringSplitter splitter;
    splitter.m_strSeparators = QStringLiteral(" ");
    splitter.m_strSource = line;
    splitter.Split();
    const QStringList& fields = splitter.m_tokens;
    if (fields.isEmpty())
        return;  // an empty line says nothing
    if (fields.size() < 2) {
        problems.Add(number, QStringLiteral("no rectangle count follows the path; the line is skipped."));
        return;
    }
    CDetectorSampleRecord record(UnquoteSamplePath(fields[0]));
    QStringList faults;
    // The count is converted even when the check below fails, so a count that is not a number
    // reads as 0, and then no rectangle is read.
    const int announced = TextToInt(fields[1]);
    if (!IsSampleIntegerText(fields[1]))
        faults << QStringLiteral("the count \"%1\" is not a number").arg(fields[1]);
    else if (announced < 0)
        faults << QStringLiteral("the count %1 is negative").arg(announced);
    int read = 0;
    qsizetype next = 2;
    bool notNumbers = false;
    // Rectangles are read while four fields remain, fewer than announced have been read and a slot
    // is free. A count of zero or below reads none, and fields past the announced rectangles are
    // ignored. For example, "a.png 2 1 2 3 4 5 6" reads one rectangle and reports that 2 were
    // announced but 1 whole one was found.
    while (fields.size() - next >= 4 && read < announced && read < DetectorSampleRectSlots) {
        int values[4];
        for (int k = 0; k < 4; ++k) {
            notNumbers = notNumbers || !IsSampleIntegerText(fields[next + k]);
            values[k] = TextToInt(fields[next + k]);
        }
        // Values are stored as read, so a rectangle of zero or negative size takes a slot but does
        // not count as valid.
        record.m_rects[static_cast<size_t>(read)] = cv::Rect(values[0], values[1], values[2], values[3]);
        ++read;
        next += 4;
    }
    if (notNumbers)
        faults << QStringLiteral("a coordinate is not a number (read as 0)");
    if (read < announced) {
        // The ten-slot limit is named only when every slot is full and at least one more whole
        // rectangle follows; otherwise the shortfall comes from missing fields.
        if (read == DetectorSampleRectSlots && fields.size() - next >= 4)
            faults << QStringLiteral("it announces %1 rectangles; an entry keeps the first %2")
                          .arg(announced)
                          .arg(DetectorSampleRectSlots);
        else
            faults << QStringLiteral("it announces %1 rectangles but holds %2 whole ones").arg(announced).arg(read);
    }
    // An entry naming a missing image is still kept, and only the problem is reported; QFileInfo
    // resolves a relative path against the current directory.
    if (!QFileInfo(record.m_strImagePath).isFile())
        faults << QStringLiteral("the image \"%1\" does not exist").arg(record.m_strImagePath);
    if (!faults.isEmpty())
        problems.Add(number, faults.join(QStringLiteral("; ")) + u'.');
    records.push_back(std::move(record));
}

// A new value file of the family save being built.
bool WriteSampleValueFile(const QString& path, const QByteArray& bytes, QString& error)
{
    // The folders leading to the path are created first; a negative result means failure.
    if (CreateDirectoryTree(path) < 0) {
        error = QStringLiteral("Cannot create the folder of \"%1\".").arg(path);
        return false;
    }
    CFreshFileWriter* writer = OpenNewDataValueFile(path, &error);
    if (!writer)
        return false;
    // Success is judged by errorString after startWriteback: an empty string counts as success.
    writer->write(bytes.constData(), bytes.size());
    writer->startWriteback();
    error = writer->errorString();
    return error.isEmpty();
}

} // namespace

// ---------------------------------------------------------------- records

CDetectorSampleRecord::CDetectorSampleRecord() : m_rects(DetectorSampleRectSlots) {}

// The path is taken as given, and every slot starts as a default cv::Rect, whose zero size makes
// it an empty place.
CDetectorSampleRecord::CDetectorSampleRecord(const QString& imagePath)
    : m_strImagePath(imagePath), m_rects(DetectorSampleRectSlots)
{
}

// Builds the list of valid rectangles only to count it.
int CDetectorSampleRecord::CountValidRects() const
{
    return static_cast<int>(ValidRects().size());
}

// Returns 1 or 0 rather than bool; count_if in GetSampledCount uses it as its predicate.
int CDetectorSampleRecord::HasValidRect() const
{
    return CountValidRects() > 0 ? 1 : 0;
}

std::vector<cv::Rect> CDetectorSampleRecord::ValidRects() const
{
    std::vector<cv::Rect> valid;
    KeepNonEmptyRects(m_rects, valid);
    return valid;
}

// ------------------------------------------------------------------- item

CNewDataDetectorSampleData::CNewDataDetectorSampleData() : INewDataArray(NewDataKindDetectorSample, 1) {}

// The name is converted to UTF-8 because FormatNewDataText takes printf-style %s arguments. An
// unknown type clears out, and the result is both left in out and returned. Type 2 can write a
// file (see MakeDetectorSampleRecordText).
QString CNewDataDetectorSampleData::GetNewDataText(QString& out, int type) const
{
    const QByteArray name = GetName().toUtf8();
    switch (type) {
    case NewDataTextDisplay:
        out = FormatNewDataText("%s(%d:%d)", name.constData(), GetMatrixCount(), GetSampledCount());
        break;
    case NewDataTextRecord:
        out = MakeDetectorSampleRecordText(*this);
        break;
    case NewDataTextInformation:
        out = FormatNewDataText("%s(DetectorSampleData) \n\t total:%d\n\t sampled:%d", name.constData(),
                                GetMatrixCount(), GetSampledCount());
        break;
    case NewDataTextSampleSummary:
        out = FormatNewDataText("Detector Sample Files, \tTotal:%d \t Sampled:%d", GetMatrixCount(),
                                GetSampledCount());
        break;
    default:
        out.clear();
        break;
    }
    return out;
}

INewData* CNewDataDetectorSampleData::CloneNewData() const
{
    // The identity is copied separately from the entries; neither the noted value file nor the
    // unread record reaches the clone.
    auto* clone = new CNewDataDetectorSampleData();
    CopyNewDataIdentityTo(clone);
    CopyNewDataTo(clone);
    return clone;
}

void CNewDataDetectorSampleData::CopyNewDataTo(INewData* target) const
{
    // A target of another family is left unchanged, and copying an item onto itself is skipped.
    auto* samples = dynamic_cast<CNewDataDetectorSampleData*>(target);
    if (samples && samples != this)
        samples->m_records = m_records;
}

int CNewDataDetectorSampleData::GetMatrixCount() const
{
    return static_cast<int>(m_records.size());
}

cv::Mat CNewDataDetectorSampleData::GetMatrixAt(int index) const
{
    cv::Mat rects;
    // An index out of range yields an empty Mat; one in range yields every slot as a row, empty
    // slots included.
    if (index >= 0 && index < GetMatrixCount())
        RectsToMat(rects, m_records[static_cast<size_t>(index)].m_rects);
    return rects;
}

int CNewDataDetectorSampleData::GetSampledCount() const
{
    return static_cast<int>(std::count_if(m_records.begin(), m_records.end(),
                                          [](const CDetectorSampleRecord& record) { return record.HasValidRect(); }));
}

int CNewDataDetectorSampleData::GetRectCount() const
{
    // Sums valid rectangles only, so empty slots never add to the total.
    int count = 0;
    for (const CDetectorSampleRecord& record : m_records)
        count += record.CountValidRects();
    return count;
}

int CNewDataDetectorSampleData::LoadFromFile(const QString& path)
{
    // Cleared first because the reader appends: a failed read then leaves the item empty rather
    // than holding its earlier entries.
    m_records.clear();
    QString error;
    QStringList problems;
    if (!ReadDetectorSampleFile(path, m_records, error, &problems)) {
        m_records.clear();
        GetDetectorSampleStoreReport().Report(SampleLoadSource, SampleLoadFailedText(path), error);
        return 0;
    }
    // Problems do not fail the load; they are reported in one message, and the entries that were
    // read are kept.
    if (!problems.isEmpty())
        GetDetectorSampleStoreReport().Report(SampleLoadSource, SampleDamagedText(path, static_cast<int>(problems.size())),
                                              problems.join(u'\n'));
    // A file that reads without error but holds no entries, such as an empty one, returns 0 with
    // no failure message.
    return m_records.empty() ? 0 : 1;
}

int CNewDataDetectorSampleData::SaveToFile(const QString& path) const
{
    QStringList unwritable;
    // Entries whose paths cannot be written are left out of the bytes, but the save still returns
    // 1, after a separate report that names them.
    const QByteArray bytes = FormatDetectorSampleFile(m_records, &unwritable);
    QString error;
    if (!WriteBinaryFile(path, bytes, &error)) {
        GetDetectorSampleStoreReport().Report(SampleSaveSource, SampleSaveFailedText(path), error);
        return 0;
    }
    if (!unwritable.isEmpty())
        GetDetectorSampleStoreReport().Report(SampleSaveSource, SampleUnwritableText(path, unwritable), unwritable.join(u'\n'));
    return 1;
}

// -------------------------------------------------------------- text file

QByteArray FormatDetectorSampleFile(const std::vector<CDetectorSampleRecord>& records, QStringList* unwritable)
{
    // The line and path buffers are reused for every entry.
    QByteArray bytes;
    QString line;
    QString path;
    for (const CDetectorSampleRecord& record : records) {
        if (!QuoteSamplePath(record.m_strImagePath, path)) {
            if (unwritable)
                *unwritable << record.m_strImagePath;
            continue;
        }
        // Only valid rectangles are written, and the count written is theirs, so gaps between
        // slots close up: slots 0 and 3 valid give "img 2 x y w h x y w h", which reads back into
        // slots 0 and 1.
        const std::vector<cv::Rect> valid = record.ValidRects();
        line = path;
        line += u' ';
        line += QString::number(valid.size());
        for (const cv::Rect& rect : valid)
            line += QStringLiteral(" %1 %2 %3 %4").arg(rect.x).arg(rect.y).arg(rect.width).arg(rect.height);
        // Each line ends in \r\n and is encoded as UTF-8 on its own.
        line += QStringLiteral("\r\n");
        bytes += line.toUtf8();
    }
    return bytes;
}

void ParseDetectorSampleFile(const QByteArray& bytes, std::vector<CDetectorSampleRecord>& records,
                             QStringList* problems)
{
    CSampleProblemList list(problems);
    int number = 0;
    // Lines are cut at '\n'. A last line without one is still read, and a final '\n' adds no empty
    // line, because start then equals the size.
    for (qsizetype start = 0; start < bytes.size();) {
        qsizetype end = bytes.indexOf('\n', start);
        if (end < 0)
            end = bytes.size();
        QByteArrayView raw(bytes.constData() + start, end - start);
        start = end + 1;
        // Line numbers start at 1 and include empty lines, so the reported numbers match the
        // file's own lines.
        ++number;
        // Dropping one trailing '\r' reads files with "\r\n" and with bare "\n" alike.
        if (raw.endsWith('\r'))
            raw.chop(1);
        ParseSampleLine(DecodeSampleLine(raw), number, records, list);
    }
    // Runs once after the last line, so the "more" count covers the whole file.
    list.Finish();
}

bool ReadDetectorSampleFile(const QString& path, std::vector<CDetectorSampleRecord>& records, QString& error,
                            QStringList* problems)
{
    // A FIFO or a device would block the reader for ever.
    std::string reason;
    // CheckRegularFile takes the path in the file system's encoding, as a std::string.
    if (!CheckRegularFile(QFile::encodeName(path).toStdString(), reason)) {
        error = QString::fromStdString(reason);
        return false;
    }
    QByteArray bytes;
    // A file above DetectorSampleFileByteLimit is refused with ReadBinaryFile's error; parsing
    // starts only once the whole file is in memory, and it appends to records.
    if (!ReadBinaryFile(path, bytes, &error, DetectorSampleFileByteLimit))
        return false;
    ParseDetectorSampleFile(bytes, records, problems);
    return true;
}

// ------------------------------------------------------------------ store

QString GetDetectorSampleFilePath(const QString& name)
{
    return GetStoreFilePath(DetectorSampleStoreFolderName, name, DetectorSampleFileExtension);
}

QString MakeDetectorSampleRecordText(const CNewDataDetectorSampleData& item)
{
    // When the item's file could not be read at restore and the item is unchanged, the earlier
    // record text is returned as it was, so the unread file stays named.
    if (QString kept; KeepUnreadRecord(item, item.GetUnreadRecord(), kept))
        return kept;
    const QString& name = item.GetName();
    // The count written is the number of entries, including any left out of the file as
    // unwritable, so a later restore of such a file reports the difference.
    const QString text = name + u'\t' + QString::number(item.GetMatrixCount()) + u'\t';
    QStringList unwritable;
    const QByteArray bytes = FormatDetectorSampleFile(item.GetRecords(), &unwritable);
    // ChooseValueFile decides from the noted value file, the dirty flag and the byte count whether
    // a new file must be written; when none is, the record names the chosen path and nothing is
    // written.
    const SValueFileChoice file = ChooseValueFile(name, item.GetValueFile(), item.GetDirtyFlag(), bytes.size(),
                                                  GetDetectorSampleFilePath(name));
    if (!file.write)
        return text + file.path;
    QString error;
    if (!WriteSampleValueFile(file.path, bytes, error)) {
        GetDetectorSampleStoreReport().Report(SampleRecordSource, SampleSaveFailedText(file.path), error);
        // The whole family save fails: the last committed state stays.
        FailNewDataSave(error);
        return text + file.path;
    }
    // The item notes the new path only when the family save commits, so it keeps naming its
    // earlier file until then. The item is captured by reference and must still exist at the
    // commit; NoteValueFile is const because the noted path is mutable bookkeeping.
    OnNewDataValueFileCommitted([&item, path = file.path] { item.NoteValueFile(path); });
    if (!unwritable.isEmpty())
        GetDetectorSampleStoreReport().Report(SampleRecordSource, SampleUnwritableText(file.path, unwritable),
                                              unwritable.join(u'\n'));
    return text + file.path;
}

CNewDataDetectorSampleData* ReadDetectorSampleRecord(const QStringList& fields)
{
    // Field 1 is the name, 2 the entry count and 3 the recorded path; value() gives an empty
    // string for a missing field, so a short record leaves them empty.
    auto* item = new CNewDataDetectorSampleData();
    item->SetName(fields.value(1));
    const QString count = fields.value(2);
    const QString recorded = fields.value(3);
    CStoreProblemReport& report = GetDetectorSampleStoreReport();
    // An item recorded with no entries may name no file; only a positive count without a file is
    // reported.
    if (recorded.isEmpty()) {
        if (TextToInt(count) > 0)
            report.Report(SampleRestoreSource, SampleLoadFailedText(item->GetName()),
                          QStringLiteral("The record of %1 names no sample data file.").arg(item->GetName()));
        return item;
    }
    QString refusal;
    const QString store = GetStoreFolder(DetectorSampleStoreFolderName);
    // An empty result means the path was refused; KeepItemOfRefusedPath builds the report text
    // from the refusal.
    const QString path = ResolveValueFilePath(recorded, store, &refusal);
    if (path.isEmpty()) {
        report.Report(SampleRestoreSource, SampleLoadFailedText(recorded),
                      KeepItemOfRefusedPath(*item, refusal, QStringLiteral("The sample data is kept empty")));
        return item;
    }
    // Noted before reading, so the item keeps naming the file even when the read below fails.
    item->NoteValueFile(path);
    QString error;
    QStringList problems;
    if (!ReadDetectorSampleFile(path, item->GetRecords(), error, &problems)) {
        item->GetRecords().clear();
        report.Report(SampleRestoreSource, SampleLoadFailedText(GetStoreFileOfRecord(recorded, store)),
                      UnreadValueFileText(recorded, path, store, error) +
                          QStringLiteral(" The record names the file until the data changes."));
        // The record's fields from the count on, and the path, are kept so that
        // MakeDetectorSampleRecordText can write them back unchanged.
        item->GetUnreadRecord().Note(fields.mid(2), {path});
        return item;
    }
    // The entries have been read; a file that lies outside the store is taken into it here.
    TakeIntoStoreWhenReadOutside(*item, path, store, SampleRestoreSource);
    if (!problems.isEmpty())
        report.Report(SampleRestoreSource, SampleDamagedText(path, static_cast<int>(problems.size())), problems.join(u'\n'));
    // The record's count tells a file cut short (or grown) since it was saved.
    if (IsSampleIntegerText(count) && TextToInt(count) != item->GetMatrixCount())
        report.Report(SampleRestoreSource,
                      QStringLiteral("Sample data file:\n\t%1\n\tholds %2 entries; the record of %3 announces %4.")
                          .arg(path)
                          .arg(item->GetMatrixCount())
                          .arg(item->GetName(), count),
                      QString());
    // The caller owns the returned item on every path, the failed ones included.
    return item;
}

CNewDataDetectorSampleHelper::CNewDataDetectorSampleHelper()
    : TNewDataFamilyHelper(QStringLiteral("DetectorSample"), QStringLiteral("detector_sample_data.dat"))
{
}

// Batching around the base load gathers every problem of the family's items into one report
// instead of one per item.
int CNewDataDetectorSampleHelper::LoadDataFile(const QString& folder)
{
    CStoreProblemReport& report = GetDetectorSampleStoreReport();
    report.BeginBatch();
    const int result = TNewDataFamilyHelper::LoadDataFile(folder);
    report.EndBatch();
    return result;
}

QString CNewDataDetectorSampleHelper::GetValueFileFolder() const
{
    return GetStoreFolder(DetectorSampleStoreFolderName);
}

QString CNewDataDetectorSampleHelper::GetValueFileExtension() const
{
    return DetectorSampleFileExtension;
}

CStoreProblemReport& GetDetectorSampleStoreReport()
{
    // Created on first use and shared by every item, load and save of the family.
    static CStoreProblemReport report;
    return report;
}
