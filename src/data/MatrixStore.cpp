/*
 * Turns matrix data items into index-record text and back. A small matrix prints every channel
 * value into its record. A big one, or one whose record would pass the item-text limit, writes its
 * elements to a value file in the store folder and records that path. ReadMatrixRecord parses the
 * header, fills small matrices from the fields, and for big ones resolves the recorded path, reads
 * the file after checking its size, or keeps zeros plus any bytes a short file holds and notes the
 * record as unread, so a clean save writes it back as it was. Problems go to one shared
 * CStoreProblemReport, which shows a single message box per batch.
 */
#include "data/MatrixStore.h"

#include "common/TextHelpers.h"
#include "data/MatrixData.h"
#include "data/NewDataRegistry.h"
#include "data/StoreLoadBudget.h"
#include "platform/DialogService.h"
#include "platform/RunningInfo.h"
#include "platform/TextFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QtGlobal>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <exception>

#ifdef __linux__
#include <sys/mman.h>
#endif

// Value files are the in-memory elements written as they are.
static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "the value files are little-endian");

namespace {

// Source names under which record-text and restore problems reach the running info.
const QString MatrixRecordSource = QStringLiteral("INewDataMatrix::GetNewDataText");
const QString MatrixRestoreSource = QStringLiteral("CNewDataCreateMatrix::RestoreNewData");

QString MatrixSaveFailedText(const QString& path)
{
    return QStringLiteral("Save matrix data file:\n\t%1 \n\tfailed!").arg(path);
}

QString RestoreFailedText(const QString& what)
{
    return QStringLiteral("Restore matrix data file:\n\t%1 \n\tfailed!").arg(what);
}

// Returns false so callers can write "return FailMatrix(...)"; error may be null, and then only
// the false result remains.
bool FailMatrix(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

void AppendInt(QString& text, int value)
{
    // Sixteen characters hold any int ("-2147483648" takes eleven); to_chars writes no terminator,
    // so the length comes from result.ptr.
    char buffer[16];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    text += QLatin1StringView(buffer, result.ptr - buffer);
}

// memcpy reads an element from a byte pointer into the matrix buffer without relying on the
// pointer's alignment.
template <class T>
T LoadElement(const uchar* p)
{
    T value;
    std::memcpy(&value, p, sizeof value);
    return value;
}

// One channel of an element as the record prints it: bytes (CV_8S too) and ints
// by "%d", floats (CV_16F widened) and doubles by the shortest text that reads
// back as the same value of the type the restore makes (six decimals would
// store 4e-7 as 0).
void AppendChannel(QString& text, const uchar* p, int depth)
{
    switch (depth) {
    case CV_8U:
    // CV_8S is read through the uchar pointer, so -1 prints as 255; the restore's & 0xFF gives
    // back the same byte.
    case CV_8S: AppendInt(text, *p); break;
    case CV_16U: AppendInt(text, LoadElement<ushort>(p)); break;
    case CV_16S: AppendInt(text, LoadElement<short>(p)); break;
    case CV_32S: AppendInt(text, LoadElement<int>(p)); break;
    case CV_32F: AppendStoredText(text, LoadElement<float>(p)); break;
    // A CV_16F matrix has value type FLOAT (2), so it restores as CV_32F and is printed as that
    // float.
    case CV_16F: AppendStoredText(text, static_cast<float>(cv::float16_t::fromBits(LoadElement<ushort>(p)))); break;
    default: AppendStoredText(text, LoadElement<double>(p)); break;
    }
}

// The value type picks the bytes written: BYTE one byte masked to 8 bits ("300" gives 44), INT and
// FLOAT four, anything else an eight-byte double; ReadMatrixRecord calls this only after
// GetValueTypeDepth accepted the type, so the default case is DOUBLE.
void StoreChannel(uchar* p, int valueType, const QString& text)
{
    switch (valueType) {
    case VARIANT_TYPE_BYTE: *p = static_cast<uchar>(TextToInt(text) & 0xFF); break;
    case VARIANT_TYPE_INT: {
        const int value = TextToInt(text);
        std::memcpy(p, &value, sizeof value);
        break;
    }
    case VARIANT_TYPE_FLOAT: {
        const float value = TextToFloat(text);
        std::memcpy(p, &value, sizeof value);
        break;
    }
    default: {
        const double value = TextToDouble(text);
        std::memcpy(p, &value, sizeof value);
        break;
    }
    }
}

// Name, then rows, columns, value type, channels and the big flag, tab-separated, e.g.
// "M\t2\t3\t5\t1\t0"; ReadMatrixRecord reads them back as fields 2 to 6.
QString Header(const QString& name, int rows, int columns, int valueType, int channels, int big)
{
    QString text = name;
    for (const int field : {rows, columns, valueType, channels, big}) {
        text += u'\t';
        AppendInt(text, field);
    }
    return text;
}

// Bytes of a file, -1 when it is not a file.
qint64 FileBytes(const QString& path)
{
    // -1 never equals a byte count, so a missing file never matches in ChooseValueFile.
    const QFileInfo info(path);
    return info.isFile() ? info.size() : -1;
}

} // namespace

QString GetStoreFolder(const QString& folderName)
{
    // The trailing '/' lets callers append a bare file name (storeFolder + fileName).
    return GetModuleDirectory() + folderName + u'/';
}

QString GetStoreFilePath(const QString& folderName, const QString& name, const QString& extension)
{
    return GetStoreFolder(folderName) + GetValueFileStem(name) + extension;
}

QString GetMatrixValueFilePath(const QString& name)
{
    return GetStoreFilePath(MatrixStoreFolderName, name, MatrixValueFileExtension);
}

// Maps a recorded path to the file to read, or returns empty with the reason in refusal. With
// store "/opt/app/MatrixStore/", "M.dat" and "/opt/app/MatrixStore/M.dat" give the store's file;
// "/old/app/MatrixStore/M.dat" gives the store's file unless it is missing while the old one
// exists; "/tmp/x/M.dat" is read only where it exists; "a/M.dat" and any path with ".." are
// refused.
QString ResolveValueFilePath(const QString& recordedPath, const QString& storeFolder, QString* refusal)
{
    const auto refuse = [&](const QString& reason) {
        if (refusal)
            *refusal = QStringLiteral("The record names \"%1\", which is not a file of the store folder \"%2\": %3")
                           .arg(recordedPath, storeFolder, reason);
        return QString();
    };
    // Whatever becomes of the path, a file of its name is not left over.
    NoteNewDataRecordedFile(recordedPath);
    if (recordedPath.isEmpty())
        return refuse(QStringLiteral("it names no file."));
    // Both separators split, so a path written on Windows is taken apart on any system.
    static const QRegularExpression separators(QStringLiteral("[/\\\\]"));
    const QStringList parts = recordedPath.split(separators);
    if (parts.contains(QStringLiteral("..")))
        return refuse(QStringLiteral("it climbs out with \"..\"."));
    // A trailing separator leaves an empty last part, as in "MatrixStore/".
    const QString fileName = parts.last();
    if (fileName.isEmpty() || fileName == u".")
        return refuse(QStringLiteral("it names a folder."));
    QString path = storeFolder + fileName;
    if (parts.size() > 1) {
        // The folder keeps its trailing separator; cleanPath on both sides makes it comparable
        // with the store folder.
        const QString folder = recordedPath.left(recordedPath.size() - fileName.size());
        // The regular expression also counts "C:\..." as absolute where QDir does not;
        // ofThisSystem needs QDir's absolute form without backslashes before a recorded file is
        // opened as it is.
        static const QRegularExpression absolute(QStringLiteral("^([/\\\\]|[A-Za-z]:[/\\\\])"));
        const bool ofThisSystem = QDir::isAbsolutePath(recordedPath) && !recordedPath.contains(u'\\');
        if (QDir::cleanPath(folder) == QDir::cleanPath(storeFolder)) {
            // The form the stores write.
        } else if (!absolute.match(recordedPath).hasMatch()) {
            return refuse(QStringLiteral("it is a relative path with folders."));
        } else if (parts[parts.size() - 2].compare(QFileInfo(QDir::cleanPath(storeFolder)).fileName(),
                                                   Qt::CaseInsensitive) != 0) {
            // Not a store's path (a folder of another name, or one inside the
            // store, from a name that held a separator): its file name alone
            // may be another item's file, so only the file itself is read.
            if (!ofThisSystem || !QFileInfo::exists(recordedPath))
                return refuse(QStringLiteral("it lies in no folder of the store's name, and names no file here."));
            path = recordedPath;
        } else if (!QFileInfo::exists(path) && ofThisSystem && QFileInfo::exists(recordedPath)) {
            // Where the program folder was, and this store holds no file of its
            // name. With nothing there either the store's own file stays named:
            // a file put back there is read.
            path = recordedPath;
        }
    }
    // A path that does not exist passes here; ReadMatrixValueFile then reports it missing and the
    // record is kept as unread.
    const QFileInfo info(path);
    if (info.isDir())
        return refuse(QStringLiteral("it names a folder."));
    if (info.exists() && !info.isFile())
        return refuse(QStringLiteral("it names no regular file."));
    NoteNewDataValueFileRead(path);
    return path;
}

QString GetStoreFileOfRecord(const QString& recordedPath, const QString& storeFolder)
{
    static const QRegularExpression separators(QStringLiteral("[/\\\\]"));
    // The last component on either separator, e.g. "C:\old\MatrixStore\M.dat" gives the store
    // folder plus "M.dat".
    return storeFolder + recordedPath.section(separators, -1);
}

QString UnreadValueFileText(const QString& recordedPath, const QString& path, const QString& storeFolder,
                            const QString& error)
{
    // Three cases: a file read outside the store is named as taken in place of the store's; a
    // recorded path that is the store's own file, or its bare name, leaves the error alone;
    // otherwise the recorded path is added before the final stop.
    const QString own = GetStoreFileOfRecord(recordedPath, storeFolder);
    if (IsValueFileOutsideStore(path, storeFolder))
        return QStringLiteral("The store has no file \"%1\"; the file its record names was read in its place: %2")
            .arg(own, error);
    if (QDir::cleanPath(recordedPath) == QDir::cleanPath(own) || recordedPath == QFileInfo(own).fileName())
        return error;
    // The reader names the store's file; the recorded path follows.
    QString text = error;
    const bool stop = text.endsWith(u'.');
    if (stop)
        text.chop(1);
    // E.g. "Cannot open \"X\": denied." becomes "Cannot open \"X\": denied (recorded as \"Y\")."
    text += QStringLiteral(" (recorded as \"%1\")").arg(recordedPath);
    return stop ? text + u'.' : text;
}

QString KeepItemOfRefusedPath(INewData& item, const QString& refusal, const QString& kept)
{
    // Dirty makes the next save write a fresh record of what the item holds instead of the refused
    // path.
    item.SetDirtyFlag(1);
    return refusal + u' ' + kept + QStringLiteral(", and the next save records it so.");
}

bool IsValueFileOutsideStore(const QString& path, const QString& storeFolder)
{
    // Outside when the file's absolute folder, cleaned, differs from the store folder; an empty
    // path is never outside.
    return !path.isEmpty() && QDir::cleanPath(QFileInfo(path).absolutePath()) != QDir::cleanPath(storeFolder);
}

bool NoteValueFileReadOutside(const INewData& item, const QString& path, const QString& storeFolder,
                              const QString& source)
{
    // Returns true only after warning about a file read outside the store; the text tells whether
    // the store has a different file of that name.
    if (!IsValueFileOutsideStore(path, storeFolder))
        return false;
    // A store's file of that name was not taken: it is not this record's.
    const QString own = storeFolder + QFileInfo(path).fileName();
    const QString store = QFileInfo(own).isFile()
                              ? QStringLiteral("whose file of that name, \"%1\", is not this record's").arg(own)
                              : QStringLiteral("which has no file of that name");
    SendRunningInfo(RUNNING_INFO_WARNING, source,
                    QStringLiteral("The data \"%1\" was read from \"%2\", outside its store \"%3\" (%4); the next "
                                   "save takes it into this store.")
                        .arg(item.GetName(), path, storeFolder, store));
    return true;
}

void TakeIntoStoreWhenReadOutside(INewData& item, const QString& path, const QString& storeFolder,
                                  const QString& source)
{
    // Dirty sends the next save through ChooseValueFile's new-file branch, which writes the values
    // into this store.
    if (NoteValueFileReadOutside(item, path, storeFolder, source))
        item.SetDirtyFlag(1);
}

// For a clean item with a noted unread record, the record is rebuilt from its name and the fields
// noted at load, and its files are kept, so a save does not replace unread values with the zeros
// held in their place. A dirty item's note is cleared only when the save commits, and false lets
// its new values be written.
bool KeepUnreadRecord(const INewData& item, const CUnreadStoreRecord& unread, QString& record)
{
    if (!unread.IsNoted())
        return false;
    if (item.GetDirtyFlag()) {
        OnNewDataValueFileCommitted([&unread] { unread.Clear(); });
        return false;
    }
    for (const QString& file : unread.GetFiles())
        KeepNewDataValueFile(file);
    record = item.GetName() + u'\t' + unread.GetFields();
    return true;
}

QString MakeMatrixRecordText(const INewDataMatrix& item)
{
    if (QString kept; KeepUnreadRecord(item, item.GetUnreadRecord(), kept))
        return kept;
    const cv::Mat& matrix = item.GetValue();
    const QString& name = item.GetName();
    int depth = 0;
    int channels = 1;
    const int valueType = GetMatValueType(matrix, &depth, &channels);
    // Only two-dimensional matrices count values; bigness is measured at 8 bytes per value
    // whatever the type, so the choice between record and file does not depend on the type.
    const qint64 valueCount = matrix.dims <= 2 ? qint64(matrix.rows) * matrix.cols * channels : 0;
    int big = valueCount * 8 > MatrixSmallByteLimit ? 1 : 0;

    if (matrix.dims > 2 || channels > MatrixStoreMaxChannels) {
        // The format has no place for these values: say so at every save.
        const QString reason =
            matrix.dims > 2
                ? QStringLiteral("The matrix %1 has %2 dimensions; the matrix store keeps two. Its values are not saved.")
                      .arg(name).arg(matrix.dims)
                : QStringLiteral("The matrix %1 has %2 channels; the matrix store keeps at most %3. Its values are "
                                 "not saved.")
                      .arg(name).arg(channels).arg(MatrixStoreMaxChannels);
        GetMatrixStoreReport().Report(MatrixRecordSource, reason, QString());
        // Only the header is written; these values are lost at every save, and the report repeats
        // it.
        return Header(name, matrix.rows, matrix.cols, valueType, channels, big);
    }

    if (!big) {
        QString text = Header(name, matrix.rows, matrix.cols, valueType, channels, 0);
        // Reserves about twelve characters per value to cut reallocations on long records.
        text.reserve(text.size() + valueCount * 12);
        const size_t channelBytes = matrix.elemSize1();
        // A matrix without elements has no buffer to point into.
        for (int k = 0; k < channels && valueCount > 0; ++k) {
            for (int r = 0; r < matrix.rows; ++r) {
                // Channel k sits at k * elemSize1 inside each element, and stepping elemSize
                // visits channel k of every element. A 2 x 2 two-channel matrix prints channel 0
                // of (0,0), (0,1), (1,0), (1,1), then channel 1 in the same order.
                const uchar* p = matrix.ptr<uchar>(r) + k * channelBytes;
                for (int c = 0; c < matrix.cols; ++c, p += matrix.elemSize()) {
                    text += u'\t';
                    AppendChannel(text, p, depth);
                }
            }
        }
        if (text.size() < NewDataTextLimit)
            return text;
        // A record longer than an item text may be (a very long name): the
        // values go to a value file like a big matrix's.
        big = 1;
    }

    // Rebuilt because big may have changed from 0 to 1 above.
    const QString text = Header(name, matrix.rows, matrix.cols, valueType, channels, big) + u'\t';
    // Bytes of the file in the value type's element size: a CV_16U matrix stored as INT takes 4
    // bytes per value, so 100 x 100 x 3 of it needs 120,000.
    const qint64 bytes = valueCount * GetValueTypeElementSize(valueType);
    const SValueFileChoice file =
        ChooseValueFile(name, item.GetValueFile(), item.GetDirtyFlag(), bytes, GetMatrixValueFilePath(name));
    // No write: the record names the kept file, or a fallback outside a save.
    if (!file.write)
        return text + file.path;
    QString error;
    if (!WriteMatrixValueFile(file.path, matrix, valueType, &error)) {
        GetMatrixStoreReport().Report(MatrixRecordSource, MatrixSaveFailedText(file.path), error);
        // The whole family save fails: the last committed state stays.
        FailNewDataSave(error);
        return text + file.path;
    }
    // The item notes its new file only when the save commits, so a failed save leaves the noted
    // file as it was.
    OnNewDataValueFileCommitted([&item, path = file.path] { item.NoteValueFile(path); });
    return text + file.path;
}

// Three outcomes: a name that cannot name a file fails the record; a clean item whose noted store
// file has exactly the expected size keeps it; anything else gets a new file to write, during a
// save only.
SValueFileChoice ChooseValueFile(const QString& name, const QString& current, bool dirty, qint64 bytes,
                                 const QString& fallback)
{
    // Only here does the name become a file name.
    if (!CanNameValueFile(name)) {
        FailNewDataRecord(ValueFileNameText(name));
        return {fallback};
    }
    // A clean item whose whole file the committed index names keeps it, when
    // the file is in this program folder's store; a file anywhere else is
    // never named again: the values go to a new file of the store.
    if (!dirty && !current.isEmpty() && IsNewDataStoreValueFile(current) && FileBytes(current) == bytes) {
        // A claim fails when another item of this save already named the same file, and that fails
        // the record.
        if (!ClaimNewDataValueFile(current))
            FailNewDataRecord(SharedValueFileText(current));
        return {current};
    }
    // Anything else goes to a new file of this save; outside a save nothing is written.
    QString path;
    // Outside a save no path is made and nothing is written.
    if (!MakeNewDataValueFilePath(name, path))
        return {current.isEmpty() ? fallback : current};
    return {path, true};
}

QString ValueFileNameText(const QString& name)
{
    return QStringLiteral("its values go to a value file, which the name \"%1\" cannot name (empty or too long).")
        .arg(name);
}

QString SharedValueFileText(const QString& path)
{
    return QStringLiteral("another data of this save uses its value file \"%1\".").arg(path);
}

// Divides before it multiplies, so no product can overflow. It returns -1 for a negative input or
// a product over the limit, and 0 when any factor is 0. With rows 1000, columns 1000, 8-byte
// elements and limit 8,000,000, rowBytes is 8000 and the result 8,000,000; with limit 7,999,999,
// columns 1000 > 999 gives -1.
qint64 GetMatrixBytesWithin(qint64 rows, qint64 columns, qint64 elementBytes, qint64 limit)
{
    if (rows < 0 || columns < 0 || elementBytes < 0 || limit < 0)
        return -1;
    if (rows == 0 || columns == 0 || elementBytes == 0)
        return 0;
    if (rows > limit / elementBytes)
        return -1;
    const qint64 rowBytes = rows * elementBytes;
    if (columns > limit / rowBytes)
        return -1;
    return rowBytes * columns;
}

// Asks the kernel for huge pages over the buffer. Its start rounds up and its end rounds down to 2
// MiB: data at 0x1000 with 5 MiB gives start 0x200000 and end 0x400000, one huge page. A buffer
// holding no whole huge page is left alone, and madvise's result is ignored.
void AdviseFreshBuffer(void* data, size_t bytes)
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    // Only whole huge pages inside the buffer qualify.
    constexpr std::uintptr_t HugePage = std::uintptr_t(2) << 20;
    const auto first = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t start = (first + HugePage - 1) & ~(HugePage - 1);
    const std::uintptr_t end = (first + bytes) & ~(HugePage - 1);
    if (data && end > start)
        madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
#else
    Q_UNUSED(data);
    Q_UNUSED(bytes);
#endif
}

namespace {

// The elements in the file's layout, converted where the value type's element
// is of another size.
template <class Writer>
bool WriteMatrixValues(Writer& writer, const QString& path, const cv::Mat& matrix, int targetDepth, QString* error)
{
    try {
        if (matrix.elemSize1() == CV_ELEM_SIZE1(targetDepth)) {
            if (matrix.isContinuous()) {
                writer.write(matrix.data, static_cast<qint64>(matrix.total() * matrix.elemSize()));
            } else {
                const qint64 rowBytes = static_cast<qint64>(matrix.cols * matrix.elemSize());
                for (int r = 0; r < matrix.rows; ++r)
                    writer.write(matrix.ptr(r), rowBytes);
            }
        } else {
            cv::Mat row;
            for (int r = 0; r < matrix.rows; ++r) {
                matrix.row(r).convertTo(row, targetDepth);
                writer.write(row.data, static_cast<qint64>(row.total() * row.elemSize()));
            }
        }
    } catch (const std::exception& e) {
        return FailMatrix(error, QStringLiteral("Cannot write \"%1\": %2").arg(path, QString::fromLocal8Bit(e.what())));
    }
    return writer.errorString().isEmpty() || FailMatrix(error, writer.errorString());
}

} // namespace

// Fails for value types without a depth and matrices over two dimensions. During a family save the
// file goes to the save's writer and is synced with the others later; outside one, an atomic
// writer commits, or discards on a failed write.
bool WriteMatrixValueFile(const QString& path, const cv::Mat& matrix, int valueType, QString* error)
{
    const int targetDepth = GetValueTypeDepth(valueType);
    if (targetDepth < 0 || matrix.dims > 2)
        return FailMatrix(error, QStringLiteral("The matrix cannot be written to \"%1\".").arg(path));
    if (CreateDirectoryTree(path) < 0)
        return FailMatrix(error, QStringLiteral("Cannot create the folder of \"%1\".").arg(path));
    // A new file of a family save is written in place; the save syncs it with
    // the others before its index names it.
    if (IsBuildingNewDataRecord()) {
        CFreshFileWriter* writer = OpenNewDataValueFile(path, error);
        if (!writer || !WriteMatrixValues(*writer, path, matrix, targetDepth, error))
            return false;
        writer->startWriteback();
        return true;
    }
    CAtomicFileWriter writer;
    if (!writer.open(path, error))
        return false;
    if (!WriteMatrixValues(writer, path, matrix, targetDepth, error)) {
        writer.discard();
        return false;
    }
    return writer.commit(error);
}

bool ReadMatrixValueFile(const QString& path, int rows, int columns, int type, cv::Mat& matrix, QString* error,
                         QString* warning)
{
    // Released first, so every failure leaves an empty matrix.
    matrix.release();
    if (rows < 0 || columns < 0)
        return FailMatrix(error, QStringLiteral("Impossible matrix size %1 x %2.").arg(rows).arg(columns));
    QFile file(path);
    if (!QFileInfo(path).isFile())
        return FailMatrix(error, QStringLiteral("The value file \"%1\" does not exist.").arg(path));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return FailMatrix(error, QStringLiteral("Cannot open \"%1\": %2").arg(path, file.errorString()));
    const qint64 size = file.size();
    // Checked before allocating: the record's sizes are only as good as the file.
    const qint64 needed = GetMatrixBytesWithin(rows, columns, CV_ELEM_SIZE(type), size);
    if (needed < 0)
        return FailMatrix(error, QStringLiteral("The value file \"%1\" is truncated: it holds %2 bytes, a %3 x %4 matrix of "
                                          "%5-byte elements needs more.")
                               .arg(path).arg(size).arg(rows).arg(columns).arg(CV_ELEM_SIZE(type)));
    // Extra bytes are only warned about.
    if (size > needed && warning)
        *warning = QStringLiteral("The value file \"%1\" holds %2 bytes, the matrix needs %3; the rest is ignored.")
                       .arg(path).arg(size).arg(needed);
    try {
        matrix.create(rows, columns, type);
    } catch (const std::exception& e) {
        matrix.release();
        return FailMatrix(error, QStringLiteral("Cannot hold the matrix of \"%1\": %2").arg(path, QString::fromLocal8Bit(e.what())));
    }
    char* data = reinterpret_cast<char*>(matrix.data);
    AdviseFreshBuffer(data, static_cast<size_t>(needed));
    qint64 done = 0;
    // Short reads continue; a read of 0 or -1 before needed bytes arrive fails and releases the
    // matrix.
    while (done < needed) {
        const qint64 got = file.read(data + done, needed - done);
        if (got <= 0) {
            matrix.release();
            return FailMatrix(error, QStringLiteral("Cannot read \"%1\": %2").arg(path, file.errorString()));
        }
        done += got;
    }
    return true;
}

namespace {

// What a big matrix holds while its value file cannot be read: zeros of its
// size, with the bytes a short file holds in front; empty when zeros would
// take more than MatrixZeroFillByteLimit or more than the load has left for
// values it cannot read. The text says which. For a refused path (`path`
// empty) it is what the item keeps, without its stop (KeepItemOfRefusedPath):
// no file is ever read back there.
QString KeepUnreadMatrix(const QString& name, const QString& path, int rows, int columns, int type, cv::Mat& matrix)
{
    matrix.release();
    const bool refused = path.isEmpty();
    const qint64 bytes = GetMatrixBytesWithin(rows, columns, CV_ELEM_SIZE(type), MatrixZeroFillByteLimit);
    if (bytes > 0 && !TakeStoreLoadBudget(bytes)) {
        // Shifting by 20 turns bytes into whole MiB for the text.
        const qint64 budget = GetStoreLoadBudget() >> 20;
        if (refused)
            return QStringLiteral("Its %1 x %2 zeros would pass what one load may keep in place of values it cannot "
                                  "read (%3 MiB): the matrix %4 is kept empty")
                .arg(rows).arg(columns).arg(budget).arg(name);
        return QStringLiteral("The matrix %1 is kept empty until the file is back: its %2 x %3 zeros would pass what "
                              "one load may keep in place of values it cannot read (%4 MiB).")
            .arg(name).arg(rows).arg(columns).arg(budget);
    }
    try {
        if (bytes >= 0) {
            matrix.create(rows, columns, type);
            matrix.setTo(0);
        }
    } catch (const std::exception&) {
        matrix.release();
    }
    if (matrix.empty() && bytes != 0)
        return QStringLiteral("The matrix is kept empty (%1 x %2 zeros take too much memory)%3")
            .arg(rows).arg(columns).arg(refused ? QString() : QStringLiteral(" until the file is back."));
    if (refused)
        return QStringLiteral("The matrix is kept as 0");
    qint64 done = 0;
    if (QFile file(path); !path.isEmpty() && QFileInfo(path).isFile() && file.open(QIODevice::ReadOnly)) {
        char* data = reinterpret_cast<char*>(matrix.data);
        // got starts at 1 to enter the loop; a read error clamps to 0 and stops it. A 1,000-byte
        // file under a 4,000-byte matrix fills the first 1,000 bytes and leaves the rest 0.
        for (qint64 got = 1; done < bytes && got > 0; done += got)
            got = std::max<qint64>(file.read(data + done, bytes - done), 0);
    }
    if (done > 0)
        return QStringLiteral("The matrix keeps the %1 bytes there, the rest 0, until the file is whole.").arg(done);
    return QStringLiteral("The matrix is kept as 0 until the file is back.");
}

} // namespace

// Fields: 0 creator index, 1 name, 2 rows, 3 columns, 4 value type, 5 channels, 6 big, then the
// values or the value file's path from 7. Only a refusal returns false, with the matrix released;
// an unreadable value file still returns true with what KeepUnreadMatrix kept.
bool ReadMatrixRecord(const QStringList& fields, INewDataMatrix& item)
{
    cv::Mat& matrix = item.GetValue();
    const QString name = fields.value(1);
    CStoreProblemReport& report = GetMatrixStoreReport();
    const auto refuse = [&](const QString& what, const QString& reason) {
        report.Report(MatrixRestoreSource, RestoreFailedText(what), reason);
        matrix.release();
        return false;
    };
    // The writer always writes the six header fields after the creator index.
    if (fields.size() < 7)
        return refuse(name, QStringLiteral("The record of the matrix %1 is incomplete.").arg(name));
    const int rows = TextToInt(fields[2]);
    const int columns = TextToInt(fields[3]);
    const int valueType = TextToInt(fields[4]);
    const int channels = TextToInt(fields[5]);
    const int big = TextToInt(fields[6]);
    // Not left over, even when the record proves damaged.
    if (big)
        NoteNewDataRecordedFile(fields.value(7));
    const int depth = GetValueTypeDepth(valueType);
    if (depth < 0)
        return refuse(name, QStringLiteral("The matrix %1 has the unknown value type %2.").arg(name).arg(valueType));
    if (channels > MatrixStoreMaxChannels)
        return refuse(name, QStringLiteral("The matrix %1 has %2 channels; the matrix store keeps at most %3, so its "
                                           "values were not saved.")
                                .arg(name).arg(channels).arg(MatrixStoreMaxChannels));
    if (rows < 0 || columns < 0 || channels < 1)
        return refuse(name, QStringLiteral("The matrix %1 has the impossible size %2 x %3 with %4 channels.")
                                .arg(name).arg(rows).arg(columns).arg(channels));
    const int type = CV_MAKETYPE(depth, channels);

    if (!big) {
        // The writer puts at most 1,024 values in a record, but a record may hold
        // as many as fit in it (each takes a tab and a character at least).
        constexpr qint64 recordValueLimit = NewDataRecordCharacterLimit / 2;
        if (GetMatrixBytesWithin(rows, columns, channels, recordValueLimit) < 0)
            return refuse(name, QStringLiteral("The record of the matrix %1 announces %2 x %3 values of %4 channel(s); "
                                               "a record holds at most %5.")
                                    .arg(name).arg(rows).arg(columns).arg(channels).arg(recordValueLimit));
        const qint64 count = qint64(rows) * columns * channels;
        try {
            matrix.create(rows, columns, type);
            matrix.setTo(0);
        } catch (const std::exception& e) {
            return refuse(name, QStringLiteral("Cannot hold the matrix %1: %2").arg(name, QString::fromLocal8Bit(e.what())));
        }
        const qsizetype available = fields.size() - 7;
        const size_t channelBytes = matrix.elemSize1();
        qsizetype next = 0;
        // Missing fields leave the zeros from setTo; extra fields are ignored; count > 0 keeps ptr
        // away from an empty matrix.
        for (int k = 0; k < channels && next < available && count > 0; ++k) {
            for (int r = 0; r < rows && next < available; ++r) {
                uchar* p = matrix.ptr<uchar>(r) + k * channelBytes;
                for (int c = 0; c < columns && next < available; ++c, p += matrix.elemSize())
                    StoreChannel(p, valueType, fields[7 + next++]);
            }
        }
        if (next < count)
            report.Report(MatrixRestoreSource,
                          QStringLiteral("The record of the matrix %1 holds %2 of its %3 values; the rest are 0.")
                              .arg(name).arg(next).arg(count),
                          QString());
    } else {
        // A big record without a path field cannot be read at all, so it is refused.
        if (fields.size() < 8 || fields[7].isEmpty())
            return refuse(name, QStringLiteral("The record of the matrix %1 names no value file.").arg(name));
        QString refusal;
        const QString store = GetStoreFolder(MatrixStoreFolderName);
        const QString path = ResolveValueFilePath(fields[7], store, &refusal);
        // Noted even when empty, so ChooseValueFile compares against what was resolved; a refused
        // path also marks the item dirty below.
        item.NoteValueFile(path);
        QString error;
        QString warning;
        if (!path.isEmpty() && ReadMatrixValueFile(path, rows, columns, type, matrix, &error, &warning)) {
            if (!warning.isEmpty())
                report.Report(MatrixRestoreSource, warning, QString());
            TakeIntoStoreWhenReadOutside(item, path, store, MatrixRestoreSource);
            return true;
        }
        const QString kept = KeepUnreadMatrix(name, path, rows, columns, type, matrix);
        // A refused path is not noted as unread: the item is dirty, and the next save writes what
        // was kept.
        if (path.isEmpty()) {
            report.Report(MatrixRestoreSource, RestoreFailedText(fields[7]), KeepItemOfRefusedPath(item, refusal, kept));
            return true;
        }
        // A file that is not read stays named until the matrix changes.
        report.Report(MatrixRestoreSource, RestoreFailedText(GetStoreFileOfRecord(fields[7], store)),
                      UnreadValueFileText(fields[7], path, store, error) + u' ' + kept);
        // The fields from rows on and the file are noted, so KeepUnreadRecord can reproduce this
        // record while the item stays clean.
        item.GetUnreadRecord().Note(fields.mid(2), {path});
    }
    return true;
}

// --------------------------------------------------------------- reports

void CStoreProblemReport::BeginBatch()
{
    // Batches nest; only the outermost EndBatch shows anything.
    ++m_nBatchDepth;
}

void CStoreProblemReport::Report(const QString& source, const QString& message, const QString& detail)
{
    // The running info always gets the detail; a batch keeps only the message.
    SendRunningInfo(RUNNING_INFO_ERROR, source, detail.isEmpty() ? message : message + u'\n' + detail);
    if (m_nBatchDepth > 0)
        m_messages << message;
    else
        ShowMessageBox(message, MB_ICONWARNING);
}

void CStoreProblemReport::EndBatch()
{
    // An EndBatch without a BeginBatch is ignored, as is an inner one. The outermost shows the
    // first message plus a count of the others, e.g. three reports give the first and "2 more
    // problem(s)".
    if (m_nBatchDepth == 0 || --m_nBatchDepth > 0 || m_messages.isEmpty())
        return;
    QString text = m_messages.first();
    if (m_messages.size() > 1)
        text += QStringLiteral("\n%1 more problem(s) with stored data; see the output.").arg(m_messages.size() - 1);
    m_messages.clear();
    ShowMessageBox(text, MB_ICONWARNING);
}

CStoreProblemReport& GetMatrixStoreReport()
{
    // One report for all matrix store code, created on first use, so batches opened by a load
    // cover every record it reads.
    static CStoreProblemReport report;
    return report;
}
