/*
 * Holds array items (ordered lists of cv::Mat) and moves them between memory, their record text
 * and the binary value files of the array store. Saving runs from MakeArrayRecordText through
 * ChooseValueFile to WriteArrayValueFile and WriteArrayEntries, which write a 24-byte
 * little-endian header and then the elements for each matrix. Restoring runs from RestoreNewData
 * through ResolveValueFilePath to ReadArrayValueFile, which checks each header against the bytes
 * still unread before it allocates. Problems found in either direction go to one static report,
 * and LoadDataFile batches that report around a whole family load. The creator edits a clone of an
 * existing array and copies the edited matrices into the target when the dialog returns its
 * values.
 */
#include "data/ArrayData.h"

#include "common/TextHelpers.h"
#include "data/MatrixStore.h"
#include "data/SharedNames.h"
#include "platform/TextFile.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <climits>
#include <exception>

namespace {

// Source names under which record-text and restore problems are reported.
const QString RecordSource = QStringLiteral("CNewDataArray::GetNewDataText");
const QString RestoreSource = QStringLiteral("CNewDataCreateArray::RestoreNewData");

// Six int32 fields in front of every matrix's elements.
constexpr qint64 EntryHeaderBytes = 6 * 4;

// Sets the error text only when a holder is given and always returns false, so callers can write
// `return Fail(...)`.
bool Fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

// Bytes of a matrix's elements in its entry; -1 when the format cannot hold them.
qint64 HeldBytes(const cv::Mat& matrix)
{
    // An entry records only rows and columns, so a matrix with more dimensions cannot be described
    // by it.
    if (matrix.dims > 2)
        return -1;
    // Computed in 64 bits so the product cannot overflow: 1000 x 1000 CV_32FC3 gives 12 bytes x
    // 10^6 = 12,000,000, while 20000 x 20000 CV_64FC1 gives 3.2 x 10^9, above INT_MAX, so -1.
    const qint64 bytes = qint64(matrix.rows) * matrix.cols * static_cast<qint64>(matrix.elemSize());
    return bytes > INT_MAX ? -1 : bytes;
}

} // namespace

// ------------------------------------------------------------------ item

CNewDataArray::CNewDataArray() : INewDataArray(NewDataKindArray, 0) {}

CNewDataArray::~CNewDataArray() = default;

QString CNewDataArray::GetNewDataText(QString& out, int type) const
{
    switch (type) {
    case NewDataTextDisplay:
    case NewDataTextInformation:
        // Display and information share one text, for example "A(array of 3 matrix)".
        out = FormatNewDataText("%s(array of %d matrix)", qUtf8Printable(GetName()), GetMatrixCount());
        break;
    case NewDataTextRecord:
        // Building the record also writes the value file when one is needed, so this text type has
        // side effects.
        out = MakeArrayRecordText(*this);
        break;
    default:
        out.clear();
        break;
    }
    return out;
}

INewData* CNewDataArray::CloneNewData() const
{
    // The clone gets the identity and deep copies of the matrices only; the value file and the
    // unread record stay with this item.
    auto* clone = new CNewDataArray();
    CopyNewDataIdentityTo(clone);
    CopyNewDataTo(clone);
    return clone;
}

void CNewDataArray::CopyNewDataTo(INewData* target) const
{
    // A self-copy is refused because the clear below would otherwise erase the very matrices being
    // copied; a target that is not an array is left untouched.
    auto* array = dynamic_cast<CNewDataArray*>(target);
    if (!array || array == this)
        return;
    array->m_matrices.clear();
    array->m_matrices.reserve(m_matrices.size());
    for (const cv::Mat& matrix : m_matrices) {
        cv::Mat copy;
        // copyTo allocates new pixels, so the target never shares data with this item, and the
        // copy is continuous even if the source was a view.
        matrix.copyTo(copy);
        array->m_matrices.push_back(copy);
    }
}

int CNewDataArray::GetMatrixCount() const
{
    return static_cast<int>(m_matrices.size());
}

cv::Mat CNewDataArray::GetMatrixAt(int index) const
{
    if (index < 0 || index >= GetMatrixCount())
        return cv::Mat();
    return m_matrices[index];
}

// ----------------------------------------------------------------- store

QString GetArrayValueFilePath(const QString& name)
{
    return GetStoreFilePath(ArrayStoreFolderName, name, ArrayValueFileExtension);
}

// Must agree with WriteArrayEntries: 24 bytes per entry plus its elements, with a matrix the
// format cannot hold counted as 0, just as its empty entry is written. For example, two 10 x 10
// CV_8UC1 matrices give 2 x (24 + 100) = 248.
qint64 GetArrayValueFileBytes(const std::vector<cv::Mat>& matrices)
{
    qint64 total = 0;
    for (const cv::Mat& matrix : matrices)
        total += EntryHeaderBytes + std::max<qint64>(HeldBytes(matrix), 0);
    return total;
}

namespace {

template <class Writer>
void WriteArrayEntries(Writer& writer, const std::vector<cv::Mat>& matrices, std::vector<int>* notHeld)
{
    for (size_t i = 0; i < matrices.size(); ++i) {
        const cv::Mat& matrix = matrices[i];
        const qint64 bytes = HeldBytes(matrix);
        const bool held = bytes >= 0;
        if (!held && notHeld)
            notHeld->push_back(static_cast<int>(i));
        // A matrix that is not held keeps its depth and channels but gets 0 rows, 0 columns and 0
        // bytes, so the reader still finds a valid empty entry and the entry count stays equal to
        // the record's.
        const qint32 header[6] = {static_cast<qint32>(i), matrix.depth(), matrix.channels(),
                                  held ? matrix.rows : 0,  held ? matrix.cols : 0,
                                  static_cast<qint32>(held ? bytes : 0)};
        qint32 little[6];
        // Converting to little-endian makes the file the same whatever the host's byte order.
        qToLittleEndian<qint32>(header, 6, little);
        writer.write(little, sizeof little);
        // An empty or unheld matrix has nothing after its header.
        if (!held || bytes == 0)
            continue;
        // A continuous matrix goes out in one write; a view is written row by row so the gaps
        // between rows are skipped. For example, a 10-column view of a 100-column CV_8UC3 matrix
        // writes 30 bytes per row, not its 300-byte step.
        if (matrix.isContinuous()) {
            writer.write(matrix.data, bytes);
        } else {
            const qint64 rowBytes = qint64(matrix.cols) * static_cast<qint64>(matrix.elemSize());
            for (int r = 0; r < matrix.rows; ++r)
                writer.write(matrix.ptr(r), rowBytes);
        }
    }
}

} // namespace

bool WriteArrayValueFile(const QString& path, const std::vector<cv::Mat>& matrices, QString* error,
                         std::vector<int>* notHeld)
{
    // Creates the missing folders of the path before either writer opens it.
    if (CreateDirectoryTree(path) < 0)
        return Fail(error, QStringLiteral("Cannot create the folder of \"%1\".").arg(path));
    // A new file of a family save is written in place; the save syncs it with
    // the others before its index names it.
    if (IsBuildingNewDataRecord()) {
        // During a family save the file comes from the save itself; a null writer has already set
        // the error.
        CFreshFileWriter* writer = OpenNewDataValueFile(path, error);
        if (!writer)
            return false;
        WriteArrayEntries(*writer, matrices, notHeld);
        writer->startWriteback();
        // Returns true when the writer reports no error; otherwise Fail stores the writer's text
        // and returns false.
        return writer->errorString().isEmpty() || Fail(error, writer->errorString());
    }
    CAtomicFileWriter writer;
    if (!writer.open(path, error))
        return false;
    WriteArrayEntries(writer, matrices, notHeld);
    return writer.commit(error);
}

bool ReadArrayValueFile(const QString& path, int count, std::vector<cv::Mat>& matrices, QString* error,
                        QString* warning)
{
    // isFile rejects both missing paths and folders before any open.
    if (!QFileInfo(path).isFile())
        return Fail(error, QStringLiteral("The value file \"%1\" does not exist.").arg(path));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Fail(error, QStringLiteral("Cannot open \"%1\": %2").arg(path, file.errorString()));
    // Every later size check is made against the bytes not yet read, so a damaged header cannot
    // make the reader look past the end of the file.
    qint64 remaining = file.size();
    for (int i = 0; i < count; ++i) {
        const QString where = QStringLiteral("The value file \"%1\", matrix %2 of %3: ").arg(path).arg(i).arg(count);
        if (remaining < EntryHeaderBytes)
            return Fail(error, where + QStringLiteral("the file ends before it (truncated)."));
        qint32 little[6];
        // A short read of the header is an error even if the size check passed, for example when
        // the file shrank after it was opened.
        if (file.read(reinterpret_cast<char*>(little), sizeof little) != static_cast<qint64>(sizeof little))
            return Fail(error, where + QStringLiteral("cannot read: %1").arg(file.errorString()));
        remaining -= EntryHeaderBytes;
        qint32 field[6];
        qFromLittleEndian<qint32>(little, 6, field);
        // The entries stand in order: the index an entry names (field 0) is not
        // needed to place it, and files whose indexes run otherwise still read.
        const qint32 depth = field[1], channels = field[2], rows = field[3], columns = field[4],
                     bytes = field[5];
        // The fields are checked before they build a type: depth from CV_8U to CV_16F, 1 to
        // CV_CN_MAX channels, and sizes of zero or more.
        if (depth < CV_8U || depth > CV_16F || channels < 1 || channels > CV_CN_MAX || rows < 0 || columns < 0)
            return Fail(error, where + QStringLiteral("impossible depth %1, channels %2 or size %3 x %4 (damaged).")
                                           .arg(depth).arg(channels).arg(rows).arg(columns));
        const int type = CV_MAKETYPE(depth, channels);
        // An entry holds at most INT_MAX bytes, like its byte count.
        const qint64 needed = GetMatrixBytesWithin(rows, columns, CV_ELEM_SIZE(type), INT_MAX);
        if (needed < 0)
            return Fail(error, where + QStringLiteral("%1 bytes recorded for a matrix of more than %2 bytes (damaged).")
                                           .arg(bytes).arg(INT_MAX));
        // The recorded count must match exactly: for 3 x 4 CV_16UC2 the element size is 4, so 48
        // bytes are needed, and a recorded 50 is refused.
        if (bytes != needed)
            return Fail(error, where + QStringLiteral("%1 bytes recorded for a matrix of %2 bytes (damaged).")
                                           .arg(bytes).arg(needed));
        // Checked before allocating: a damaged count never sizes a matrix.
        if (needed > remaining)
            return Fail(error, where + QStringLiteral("%1 bytes needed, %2 left (truncated).").arg(needed).arg(remaining));
        cv::Mat matrix;
        // cv::Exception derives from std::exception, so an allocation failure becomes an error
        // text here and does not propagate.
        try {
            matrix.create(rows, columns, type);
        } catch (const std::exception& e) {
            return Fail(error, where + QString::fromLocal8Bit(e.what()));
        }
        char* data = reinterpret_cast<char*>(matrix.data);
        AdviseFreshBuffer(data, static_cast<size_t>(needed));
        // QFile::read may return fewer bytes than asked, so the loop continues until the elements
        // are complete; 0 or -1 ends the read as a failure.
        for (qint64 done = 0; done < needed;) {
            const qint64 got = file.read(data + done, needed - done);
            if (got <= 0)
                return Fail(error, where + QStringLiteral("cannot read: %1").arg(file.errorString()));
            done += got;
        }
        remaining -= needed;
        // Matrices already read stay appended when a later entry fails.
        matrices.push_back(matrix);
    }
    // Extra bytes after the last announced entry produce a warning, not a failure.
    if (remaining > 0 && warning)
        *warning = QStringLiteral("The value file \"%1\" has %2 bytes after its %3 matrices; they are ignored.")
                       .arg(path).arg(remaining).arg(count);
    return true;
}

QString MakeArrayRecordText(const CNewDataArray& item)
{
    // An unchanged item whose file could not be read whole returns its record as it was read, so a
    // partial array never replaces its file.
    if (QString kept; KeepUnreadRecord(item, item.GetUnreadRecord(), kept))
        return kept;
    const QString& name = item.GetName();
    const std::vector<cv::Mat>& matrices = item.GetMatrices();
    // The tab-separated fields are the name, the matrix count and the sub-kind; the value-file
    // path is appended last.
    const QString text = name + u'\t' + QString::number(item.GetMatrixCount()) + u'\t' +
                         QString::number(item.GetSubKind()) + u'\t';
    // ChooseValueFile decides whether the existing file is kept (write false) or a new one is
    // written at file.path.
    const SValueFileChoice file = ChooseValueFile(name, item.GetValueFile(), item.GetDirtyFlag(),
                                                  GetArrayValueFileBytes(matrices), GetArrayValueFilePath(name));
    if (!file.write)
        return text + file.path;
    QString error;
    std::vector<int> notHeld;
    // The record still names the path, but FailNewDataSave makes the whole save fail.
    if (!WriteArrayValueFile(file.path, matrices, &error, &notHeld)) {
        GetArrayStoreReport().Report(RecordSource,
                                     QStringLiteral("Save array data file:\n\t%1 \n\tfailed!").arg(file.path), error);
        // The whole family save fails: the last committed state stays.
        FailNewDataSave(error);
        return text + file.path;
    }
    // The item takes the new path only through the callback handed to the save, not here;
    // NoteValueFile works on a const item because the field is mutable.
    OnNewDataValueFileCommitted([&item, path = file.path] { item.NoteValueFile(path); });
    // Each matrix that was saved empty is reported separately, after the file has been written
    // successfully.
    for (const int index : notHeld)
        GetArrayStoreReport().Report(
            RecordSource,
            QStringLiteral("Matrix %1 of the array %2 has more than two dimensions or more than %3 bytes; the "
                           "array store cannot keep its values and saves it empty.")
                .arg(index).arg(name).arg(INT_MAX),
            QString());
    return text + file.path;
}

CStoreProblemReport& GetArrayStoreReport()
{
    // A function-local static, created on first use and shared by saving, restoring and loading.
    static CStoreProblemReport report;
    return report;
}

// ---------------------------------------------------------- helper, creator

CNewDataArrayHelper::CNewDataArrayHelper()
    : TNewDataFamilyHelper(QStringLiteral("Array"), QStringLiteral("array_data.dat"))
{
}

QString CNewDataArrayHelper::GetValueFileFolder() const
{
    return GetStoreFolder(ArrayStoreFolderName);
}

QString CNewDataArrayHelper::GetValueFileExtension() const
{
    return ArrayValueFileExtension;
}

int CNewDataArrayHelper::LoadDataFile(const QString& folder)
{
    CStoreProblemReport& report = GetArrayStoreReport();
    // Problems reported between BeginBatch and EndBatch come out together for the whole load.
    report.BeginBatch();
    const int result = TNewDataFamilyHelper::LoadDataFile(folder);
    report.EndBatch();
    return result;
}

INewDataHelper* CNewDataCreateArray::GetNewDataHelper()
{
    return CNewDataArrayHelper::GetInstance();
}

int CNewDataCreateArray::CreateNewData(INewDataConfigManage* host, int modify, INewData* item,
                                       INewData* templateItem, int flags, int valueType, int rows, int columns,
                                       INewDataChangeListener* callback)
{
    if (INewDataCreate::CreateNewData(host, modify, item, templateItem, flags, valueType, rows, columns, callback) < 0)
        return -1;
    auto* source = dynamic_cast<CNewDataArray*>(item);
    if (!source) {
        // An item that is not an array ends creation with no values and creates nothing.
        EndCreateNewData(0, {});
        return -1;
    }
    std::vector<CParameterValue> records;
    records.push_back(MakeNameRecord(item, flags));
    // The editor works on a temporary clone and releases it.
    auto* clone = static_cast<CNewDataArray*>(source->CloneNewData());
    clone->SetNewItemFlag(1);
    CParameterValue arrayRecord(VARIANT_TYPE_OBJECT, ArrayEditorControlCode);
    arrayRecord.m_strOptions = MakeOptionText({{PARAMETER_TITLE_TEXT, QStringLiteral("Array:")}});
    arrayRecord.m_value.SetObjectPointer(clone);
    records.push_back(arrayRecord);
    if (ShowParameters(QStringLiteral("Array of matrixs."), records) < 0) {
        delete clone;
        return -1;
    }
    return 0;
}

int CNewDataCreateArray::OnParametersCollectNotify(int ok, const std::vector<CNamedValue>& values)
{
    if (!IsCreating())
        return -1;
    if (AcceptCollectedValues(ok, values)) {
        CNewDataArray* target = nullptr;
        // Modifying edits the existing item; otherwise a new item is marked dirty so the next save
        // writes its value file.
        if (m_nModify) {
            target = dynamic_cast<CNewDataArray*>(m_pItem);
        } else {
            target = new CNewDataArray();
            target->SetDirtyFlag(1);
        }
        if (target) {
            target->SetName(values[0].ToText());
            CNewDataArray* edited = nullptr;
            // The edited clone comes back as an object value in the second field; only its
            // matrices are copied into the target.
            if (values.size() > 1 && values[1].GetValue().GetType() == VARIANT_TYPE_OBJECT)
                edited = dynamic_cast<CNewDataArray*>(values[1].GetValue().GetObjectPointer());
            if (edited && edited != target)
                edited->CopyNewDataTo(target);
            DeliverNewData(NewDataKindArray, target);
        }
    }
    return EndCreateNewData(ok, values);
}

int CNewDataCreateArray::RestoreNewData(const QStringList& fields)
{
    auto* item = new CNewDataArray();
    item->SetName(fields.value(1));
    // The fields used are 1 for the name, 2 for the count and 4 for the path; QStringList::value
    // gives an empty text for a missing field.
    const int count = fields.size() > 2 ? TextToInt(fields[2]) : 0;
    const QString recorded = fields.value(4);
    const auto report = [&](const QString& what, const QString& reason) {
        GetArrayStoreReport().Report(RestoreSource,
                                     QStringLiteral("Restore array data file:\n\t%1 \n\tfailed!").arg(what), reason);
    };
    QString refusal;
    const QString store = GetStoreFolder(ArrayStoreFolderName);
    const QString path = recorded.isEmpty() ? QString() : ResolveValueFilePath(recorded, store, &refusal);
    // The checks run in order: an impossible count, a missing file name, a refused path, and only
    // then a read.
    if (count < 0) {
        report(item->GetName(), QStringLiteral("The record of the array %1 announces %2 matrices.")
                                    .arg(item->GetName()).arg(count));
    } else if (count > 0 && recorded.isEmpty()) {
        report(item->GetName(), QStringLiteral("The record of the array %1 names no value file.").arg(item->GetName()));
    } else if (!refusal.isEmpty()) {
        report(recorded, KeepItemOfRefusedPath(*item, refusal, QStringLiteral("The array is kept with no matrices")));
    } else if (!path.isEmpty()) {
        // An empty array's (empty) file too is kept while unchanged.
        item->NoteValueFile(path);
        QString error;
        QString warning;
        // A count of 0 reads nothing, and an empty array keeps its empty file.
        if (count > 0 && !ReadArrayValueFile(path, count, item->GetMatrices(), &error, &warning)) {
            report(GetStoreFileOfRecord(recorded, store),
                   UnreadValueFileText(recorded, path, store, error) +
                       QStringLiteral(" %1 of %2 matrices restored; the record names the file until the array changes.")
                           .arg(item->GetMatrixCount()).arg(count));
            // The fields from the count onward, together with the path, are stored so
            // KeepUnreadRecord can return the record unchanged.
            item->GetUnreadRecord().Note(fields.mid(2), {path});
        } else {
            if (!warning.isEmpty())
                GetArrayStoreReport().Report(RestoreSource, warning, QString());
            TakeIntoStoreWhenReadOutside(*item, path, store, RestoreSource);
        }
    }
    // Also with what could be read: the item keeps its place in the workspace.
    return CommitRestoredNewData(NewDataKindArray, item);
}

int RegisterArrayDataType()
{
    // Registers the family under its kind with one creator, under the label "Array" and sub-kind
    // 0.
    RegisterNewDataFamily(QStringLiteral("Array"), NewDataKindArray, CNewDataArrayHelper::GetInstance(),
                          {{QStringLiteral("Array"), 0, new CNewDataCreateArray}});
    return 0;
}
