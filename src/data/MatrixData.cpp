/*
 * Matrix data items: cv::Mat values that are created in a chosen shape and type, described as
 * text, restored from records, and imported from OpenCV XML files. Creation runs in two stages.
 * CreateNewData fills an SMatrixConfigValues from the edited item, from a given item or from the
 * matrix config dialog, builds a working matrix and shows it in a parameter form.
 * OnParametersCollectNotify then reads that form back by position, picks or builds the target item
 * and deep-copies the working matrix into it. The dialog is a global pointer, set through
 * SetMatrixConfigDialog; without it, new matrices cannot be created through the dialog path.
 * ImportMatrixXml checks the XML node's declared shape against its values before cv::read
 * allocates anything.
 */
#include "data/MatrixData.h"

#include "cvfile/GuardedFileStorage.h"
#include "data/MatrixStore.h"
#include "data/SharedNames.h"
#include "platform/DialogService.h"
#include "platform/RunningInfo.h"

#include <QFile>
#include <algorithm>
#include <exception>
#include <memory>
#include <string_view>
#include <vector>

namespace {

// Every matrix item, also the bare one that shares its buffer when copied.
using MatrixItem = COpenCVData<cv::Mat, 21, 0>;

// Null until SetMatrixConfigDialog sets it; CreateNewData then cancels every creation that needs
// the dialog.
IMatrixConfigDialog* g_matrixConfigDialog = nullptr;

// The creation description is held to this many characters.
constexpr qsizetype MatrixDescriptionLimit = 255;

// Copies the shape into the config: the value type comes from the depth family (CV_16S gives INT),
// then channels, rows and columns.
void TakeShape(const cv::Mat& matrix, SMatrixConfigValues& config)
{
    config.valueType = GetMatValueType(matrix, nullptr, &config.channels);
    config.rows = matrix.rows;
    config.columns = matrix.cols;
}

// The largest matrix an XML import makes, in bytes of values.
constexpr qint64 MatrixXmlByteLimit = qint64(1) << 30;
// The most dimensions a cv::Mat can have (CV_MAX_DIM of the C headers).
constexpr int MatrixXmlMaxDimensions = 32;

// Channels and bytes per channel of an element type as OpenCV writes it: an
// optional channel count, then one depth letter ("d", "3f"). False for anything
// else, such as the multi-type formats of structures.
bool DecodeMatrixXmlType(const std::string& text, int& channels, int& channelBytes)
{
    // A letter's index is its depth number, from CV_8U (0) to CV_16F (7), and Bytes holds the size
    // per channel at the same index. For "3f", 'f' is index 5, so 4 bytes per channel and 3
    // channels.
    constexpr std::string_view Letters = "ucwsifdh";  // CV_8U to CV_16F
    constexpr int Bytes[] = {1, 1, 2, 2, 4, 4, 8, 2};
    // At most three digits and one letter are accepted.
    if (text.empty() || text.size() > 4)
        return false;
    const size_t letter = Letters.find(text.back());
    if (letter == std::string_view::npos)
        return false;
    // A lone depth letter means one channel.
    channels = 1;
    if (text.size() > 1) {
        channels = 0;
        for (size_t i = 0; i + 1 < text.size(); ++i) {
            if (text[i] < '0' || text[i] > '9')
                return false;
            channels = channels * 10 + (text[i] - '0');
        }
        // Rejects "0f" and counts above CV_CN_MAX, as well as any non-digit before the letter.
        if (channels < 1 || channels > CV_CN_MAX)
            return false;
    }
    channelBytes = Bytes[letter];
    return true;
}

// Empty when `node` is a matrix whose declared shape matches the values it
// holds and stays within MatrixXmlByteLimit; otherwise the reason. cv::read
// allocates for the declared shape before it counts the values, so a garbage
// size would ask for gigabytes first (or overflow the byte count).
QString CheckMatrixXmlNode(const cv::FileNode& node)
{
    const QString name = QString::fromLatin1(MatrixXmlNodeName);
    if (!node.isMap())
        return QStringLiteral("The node \"%1\" is not a matrix.").arg(name);

    // Two dimensions as rows and cols, more as a sequence of sizes.
    std::vector<int> extents;
    const cv::FileNode rows = node["rows"];
    const cv::FileNode cols = node["cols"];
    const cv::FileNode sizes = node["sizes"];
    // The rows/cols form wins whenever either key is present; a missing partner then fails the
    // isInt test.
    if (!rows.isNone() || !cols.isNone()) {
        for (const cv::FileNode& extent : {rows, cols}) {
            if (!extent.isInt() || int(extent) < 0)
                return QStringLiteral("The matrix \"%1\" has no valid size: rows and cols must be whole numbers of "
                                      "0 or more.")
                    .arg(name);
            extents.push_back(int(extent));
        }
    } else if (sizes.isSeq()) {
        // Too many dimensions are refused before any size is read.
        if (sizes.size() > size_t(MatrixXmlMaxDimensions))
            return QStringLiteral("The matrix \"%1\" has %2 dimensions, more than %3.")
                .arg(name, QString::number(sizes.size()), QString::number(MatrixXmlMaxDimensions));
        for (const cv::FileNode& extent : sizes) {
            if (!extent.isInt() || int(extent) < 0)
                return QStringLiteral("The matrix \"%1\" has no valid size: its sizes must be whole numbers of "
                                      "0 or more.")
                    .arg(name);
            extents.push_back(int(extent));
        }
    } else {
        return QStringLiteral("The node \"%1\" is not a matrix.").arg(name);
    }

    const cv::FileNode type = node["dt"];
    int channels = 0;
    int channelBytes = 0;
    if (!type.isString())
        return QStringLiteral("The matrix \"%1\" has no element type.").arg(name);
    if (!DecodeMatrixXmlType(type.string(), channels, channelBytes))
        return QStringLiteral("The matrix \"%1\" has an unknown element type \"%2\".")
            .arg(name, QString::fromStdString(type.string()));

    QStringList shape;
    for (int extent : extents)
        shape << QString::number(extent);
    const QString declared = QStringLiteral("a size of %1 with %2 channel(s)").arg(shape.join(QStringLiteral(" x ")))
                                 .arg(channels);
    // Divided, not multiplied, so that no product of declared numbers overflows.
    const qint64 valueLimit = MatrixXmlByteLimit / channelBytes;
    // Starts at the channel count unless some extent is 0, in which case the matrix holds 0 values
    // and the loop is skipped. For 40000 x 40000 with "u" (1 byte), valueLimit is 2^30. The first
    // step gives values = 40000, and the second finds 40000 > 2^30 / 40000 = 26843, so the matrix
    // is refused.
    qint64 values = std::find(extents.begin(), extents.end(), 0) == extents.end() ? channels : 0;
    for (size_t i = 0; values > 0 && i < extents.size(); ++i) {
        // Testing against valueLimit / values before multiplying keeps values * extent within
        // valueLimit, so the qint64 product never overflows.
        if (extents[i] > valueLimit / values)
            return QStringLiteral("The matrix \"%1\" declares %2 of %3 byte(s) each, more than the %4 MiB an "
                                  "import may make.")
                .arg(name, declared, QString::number(channelBytes), QString::number(MatrixXmlByteLimit >> 20));
        values *= extents[i];
    }

    // A matrix with 0 declared values matches a missing "data" node, since held stays 0.
    const cv::FileNode data = node["data"];
    qint64 held = 0;
    if (data.isSeq())
        held = qint64(data.size());
    else if (data.isInt() || data.isReal())
        held = 1;  // a single value is not written as a sequence
    else if (!data.isNone())
        return QStringLiteral("The data of the matrix \"%1\" are not numbers.").arg(name);
    // Any mismatch is refused, also fewer values than declared, so cv::read never sees a truncated
    // data list.
    if (held != values)
        return QStringLiteral("The matrix \"%1\" declares %2, %3 value(s), but holds %4.")
            .arg(name, declared, QString::number(values), QString::number(held));
    return QString();
}

// Why a From XML gives an empty matrix: the file has no node of the export's
// name (a matrix another program wrote under its own name). Names the nodes it
// has, so that the person sees what the file holds.
QString MissingMatrixXmlNodeText(const cv::FileStorage& storage, const QString& path, const QString& item)
{
    // Lists at most 20 node names; the rest are only counted, so the message stays short for large
    // files.
    constexpr qsizetype ListedNodeLimit = 20;
    QStringList names;
    qsizetype count = 0;
    // Every top-level node is counted, including those past the limit, which feeds the " and N
    // more" tail.
    for (const cv::FileNode& node : storage.root()) {
        if (++count <= ListedNodeLimit)
            names << u'"' + QString::fromStdString(node.name()) + u'"';
    }
    QString nodes = names.isEmpty()
                        ? QStringLiteral("it has no top-level node")
                        : QStringLiteral("its top-level nodes are %1").arg(names.join(QStringLiteral(", ")));
    if (count > ListedNodeLimit)
        nodes += QStringLiteral(" and %1 more").arg(count - ListedNodeLimit);
    return QStringLiteral("The file \"%1\" has no node \"%2\" (%3): the matrix \"%4\" is empty.")
        .arg(path, QString::fromLatin1(MatrixXmlNodeName), nodes, item);
}

} // namespace

// Maps an OpenCV depth to the variant value-type family. CV_8U and CV_8S give BYTE; CV_16U, CV_16S
// and CV_32S give INT; CV_32F and CV_16F give FLOAT; CV_64F and any other depth give DOUBLE. The
// depth and channel outputs are optional.
int GetMatValueType(const cv::Mat& matrix, int* depth, int* channels)
{
    const int matrixDepth = matrix.depth();
    if (depth)
        *depth = matrixDepth;
    if (channels)
        *channels = matrix.channels();
    switch (matrixDepth) {
    case CV_8U:
    case CV_8S: return VARIANT_TYPE_BYTE;
    case CV_16U:
    case CV_16S:
    case CV_32S: return VARIANT_TYPE_INT;
    case CV_32F:
    case CV_16F: return VARIANT_TYPE_FLOAT;
    default: return VARIANT_TYPE_DOUBLE;
    }
}

// Gives one depth per value type, so a round trip is not lossless: CV_16S maps to INT, which maps
// back to CV_32S. Unknown types give -1.
int GetValueTypeDepth(int valueType)
{
    switch (valueType) {
    case VARIANT_TYPE_BYTE: return CV_8U;
    case VARIANT_TYPE_INT: return CV_32S;
    case VARIANT_TYPE_FLOAT: return CV_32F;
    case VARIANT_TYPE_DOUBLE: return CV_64F;
    default: return -1;
    }
}

// Bytes of one channel: 8 for DOUBLE, 0 for an unknown value type.
int GetValueTypeElementSize(int valueType)
{
    const int depth = GetValueTypeDepth(valueType);
    return depth < 0 ? 0 : static_cast<int>(CV_ELEM_SIZE1(depth));
}

// Always returns a new item, owned by the caller. An unknown value type falls back to one channel
// of CV_8U. Bad sizes or channel counts, and allocation failures, leave the matrix empty. fillMode
// selects ones or eye, and any other value gives zeros.
CNewDataMatrixData* CreateMatrixItem(const QString& name, int rows, int columns, int valueType, int channels,
                                     int fillMode)
{
    auto* item = new CNewDataMatrixData();
    item->SetName(name);
    int depth = GetValueTypeDepth(valueType);
    if (depth < 0) {
        depth = CV_8U;
        channels = 1;
    }
    // Negative sizes, or channels outside 1..CV_CN_MAX, return the named item with an empty
    // matrix.
    if (rows < 0 || columns < 0 || channels < 1 || channels > CV_CN_MAX)
        return item;
    const int type = CV_MAKETYPE(depth, channels);
    try {
        cv::Mat& matrix = item->GetValue();
        if (rows == 0 || columns == 0)
            matrix.create(rows, columns, type);  // the shape without elements
        else if (fillMode == MatrixFillOnes)
            matrix = cv::Mat::ones(rows, columns, type);
        else if (fillMode == MatrixFillEye)
            matrix = cv::Mat::eye(rows, columns, type);
        else
            matrix = cv::Mat::zeros(rows, columns, type);
    } catch (const std::exception&) {
        // Too large to allocate: the caller sees an empty matrix.
        item->GetValue().release();
    }
    // Callers tell failure apart by an empty matrix with positive rows and columns.
    return item;
}

// ---------------------------------------------------------------- texts

QString INewDataMatrix::GetNewDataText(QString& out, int type) const
{
    // channels starts at 1 in case GetMatValueType leaves it unset.
    int depth = 0;
    int channels = 1;
    const int valueType = GetMatValueType(m_value, &depth, &channels);
    const QByteArray name = GetName().toUtf8();
    const QByteArray depthName = GetMatDepthName(depth).toLatin1();
    switch (type) {
    case NewDataTextDisplay:
        // Sub kind 2 shows the bare name, without the shape.
        if (GetSubKind() == 2)
            out = FormatNewDataText("%s", name.constData());
        else
            out = FormatNewDataText("%s(r:%d,c:%d,ch%d,%s)", name.constData(), m_value.rows, m_value.cols, channels,
                                    depthName.constData());
        break;
    case NewDataTextRecord:
        out = MakeMatrixRecordText(*this);
        break;
    case NewDataTextInformation:
        out = FormatNewDataText("cv::Mat(%s):%s\n\trows:%d\n\tcolumns:%d\n\tchannels:%d\n\tdepth:%s",
                                qUtf8Printable(GetValueTypeName(valueType)), name.constData(), m_value.rows,
                                m_value.cols, channels, depthName.constData());
        break;
    case NewDataTextImageInformation:
        out = FormatNewDataText("Image %s with rows:%d columns:%d.\n\tchannels:%d\n\tdepth:%s", name.constData(),
                                m_value.rows, m_value.cols, channels, depthName.constData());
        break;
    default:
        out.clear();
        break;
    }
    // The text is both written to out and returned.
    return out;
}

// ------------------------------------------------------- dialog, helper

void SetMatrixConfigDialog(IMatrixConfigDialog* dialog)
{
    g_matrixConfigDialog = dialog;
}

IMatrixConfigDialog* GetMatrixConfigDialog()
{
    return g_matrixConfigDialog;
}

CNewDataMatrixHelper::CNewDataMatrixHelper()
    : TNewDataFamilyHelper(QStringLiteral("Matrix"), QStringLiteral("matrix_data.dat"))
{
}

QString CNewDataMatrixHelper::GetValueFileFolder() const
{
    return GetStoreFolder(MatrixStoreFolderName);
}

QString CNewDataMatrixHelper::GetValueFileExtension() const
{
    return MatrixValueFileExtension;
}

int CNewDataMatrixHelper::LoadDataFile(const QString& folder)
{
    // Problems reported while the family's items load fall between BeginBatch and EndBatch of the
    // matrix store report. EndBatch runs whatever the load returns.
    CStoreProblemReport& report = GetMatrixStoreReport();
    report.BeginBatch();
    const int result = TNewDataFamilyHelper::LoadDataFile(folder);
    report.EndBatch();
    return result;
}

// ------------------------------------------------------------- creator

INewDataHelper* CNewDataCreateMatrix::GetNewDataHelper()
{
    return CNewDataMatrixHelper::GetInstance();
}

int CNewDataCreateMatrix::RestoreNewData(const QStringList& fields)
{
    // The unique_ptr frees the item when the record cannot be read.
    auto item = std::make_unique<CNewDataMatrixData>();
    // Named first: what the read reports names the item.
    item->SetName(fields.value(1));
    if (!ReadMatrixRecord(fields, *item))
        return -1;
    // release hands ownership of the item to CommitRestoredNewData.
    return CommitRestoredNewData(NewDataKindMatrix, item.release());
}

int CNewDataCreateMatrix::CreateNewData(INewDataConfigManage* host, int modify, INewData* item,
                                        INewData* templateItem, int flags, int valueType, int rows, int columns,
                                        INewDataChangeListener* callback)
{
    // The base call sets up the creation state (m_nModify and the rest); a negative result ends
    // here.
    if (INewDataCreate::CreateNewData(host, modify, item, templateItem, flags, valueType, rows, columns, callback) < 0)
        return -1;
    // given is null both when no item was passed and when the item is not a matrix.
    auto* given = dynamic_cast<MatrixItem*>(item);
    if (item && !given) {
        // Only a matrix item gives a matrix to start from.
        EndCreateNewData(0, {});
        return -1;
    }

    SMatrixConfigValues config;
    // Modifying skips the dialog and keeps the edited item's name and shape.
    if (m_nModify) {
        config.name = item->GetName();
        TakeShape(given->GetValue(), config);
    } else if ((flags & NewDataCreateFromItem) && given) {
        // A result saved as new data (double-click in the results form) is
        // proposed under its own name with "_copy"; a name of the family's
        // counter is taken only without a naming flag.
        if (flags & (NewDataCreateCopyName | NewDataCreateReferName))
            MakeNewDataName(config.name, item, flags);
        else
            GetNewDataHelper()->GetDefaultNewDataName(config.name);
        TakeShape(given->GetValue(), config);
    } else {
        // New data without the from-item flag goes through the config dialog.
        MakeNewDataName(config.name, item, flags);
        if (given) {
            TakeShape(given->GetValue(), config);
            // A given matrix fixes everything but the name, and fillMode is set to -1.
            config.fillMode = -1;
            config.lockMask = MatrixLockAllButName;
        } else {
            // What the requesting group needs is preset and locked.
            if (rows != -1) {
                // Values other than -1 or 0 come from the requesting group and are preset and
                // locked in the dialog.
                config.rows = rows;
                config.lockMask |= MatrixLockRows;
            }
            if (columns != -1) {
                config.columns = columns;
                config.lockMask |= MatrixLockColumns;
            }
            if (valueType != 0) {
                config.valueType = valueType;
                config.lockMask |= MatrixLockValueType;
            }
            // A preset row or column count also fixes one channel and locks out the XML import.
            if (rows != -1 || columns != -1) {
                config.channels = 1;
                config.lockMask |= MatrixLockChannels | MatrixLockFromXml;
            }
        }
        IMatrixConfigDialog* dialog = GetMatrixConfigDialog();
        // A missing dialog or any answer other than IDOK cancels the creation.
        if (!dialog || dialog->ShowMatrixConfig(config) != IDOK) {
            EndCreateNewData(0, {});
            return -1;
        }
        // The name is read-only from here on: refuse one that cannot be stored.
        const bool valid = IsValidNewDataName(config.name);
        // An invalid name and a too-long name get different warnings, and either one cancels.
        if (!valid || IsNewDataNameTooLong(config.name)) {
            ShowMessageBox(valid ? NewDataNameTooLongText : NewDataNameInvalidText, MB_ICONWARNING);
            EndCreateNewData(0, {});
            return -1;
        }
        // The XML import skips the parameter form. Creation ends as accepted and returns 0 even
        // when the import reported an error.
        if (config.fromXml) {
            ImportMatrixXml(config.name, config.xmlPath);
            EndCreateNewData(1, {});
            return 0;
        }
    }

    // The working matrix the matrix editor shows and the user edits.
    CNewDataMatrixData* working = nullptr;
    // A given matrix is deep-copied, so edits in the form never touch the source item.
    if (given) {
        working = new CNewDataMatrixData();
        working->SetName(config.name);
        given->GetValue().copyTo(working->GetValue());
    } else {
        working = CreateMatrixItem(config.name, config.rows, config.columns, config.valueType, config.channels,
                                   config.fillMode);
        // An empty result is a failure only when rows and columns are positive; zero-size matrices
        // are empty by design.
        if (working->GetValue().empty() && config.rows > 0 && config.columns > 0) {
            ShowMessageBox(QStringLiteral("Matrix %1 with rows:%2 columns:%3 channels:%4 cannot be created.")
                               .arg(config.name).arg(config.rows).arg(config.columns).arg(config.channels),
                           MB_ICONWARNING);
            delete working;
            EndCreateNewData(0, {});
            return -1;
        }
    }
    // When modifying from a different template item, the working matrix takes the template's
    // values instead of the edited item's.
    if (m_nModify && templateItem && templateItem != item) {
        if (auto* source = dynamic_cast<MatrixItem*>(templateItem)) {
            working->GetValue().release();
            source->GetValue().copyTo(working->GetValue());
        }
    }
    // Marks the working matrix as new.
    working->SetNewItemFlag(1);

    // The form description is cut to MatrixDescriptionLimit (255) characters.
    const QString description =
        FormatNewDataText("Matrix %s with rows:%d columns:%d channels:%d in %s values.", qUtf8Printable(config.name),
                          config.rows, config.columns, config.channels,
                          qUtf8Printable(GetValueTypeName(config.valueType)))
            .left(MatrixDescriptionLimit);

    const QString readOnly = QStringLiteral("1");
    // Each record gets a title and the read-only group option, followed by the extra options
    // passed in.
    const auto field = [&](int type, int controlCode, const QString& title,
                           std::vector<std::pair<QString, QString>> more) {
        CParameterValue record(type, controlCode);
        std::vector<std::pair<QString, QString>> pairs{{PARAMETER_TITLE_TEXT, title},
                                                       {PARAMETER_GROUP_READONLY, readOnly}};
        pairs.insert(pairs.end(), more.begin(), more.end());
        record.m_strOptions = MakeOptionText(pairs);
        return record;
    };
    // The order is fixed: name, rows, columns, value type, channels, and the matrix at index 5.
    // OnParametersCollectNotify reads the collected values by these positions.
    std::vector<CParameterValue> records;
    records.push_back(field(VARIANT_TYPE_WCHAR, 0, QStringLiteral("Name:"), {}));
    records.back().m_value.SetText(config.name);
    records.push_back(field(VARIANT_TYPE_INT, 0, QStringLiteral("Matrix Rows:"), {{NUMBER_TYPE, QStringLiteral("1")}}));
    records.back().m_value.SetInt(config.rows);
    records.push_back(
        field(VARIANT_TYPE_INT, 0, QStringLiteral("Matrix Columns:"), {{NUMBER_TYPE, QStringLiteral("1")}}));
    records.back().m_value.SetInt(config.columns);
    // The value type is offered as a combo of MatrixValueTypeOptions.
    records.push_back(
        field(VARIANT_TYPE_INT, 4, QStringLiteral("Data Type:"), {{COMBO_OPTION_NAME_VALUES, MatrixValueTypeOptions}}));
    records.back().m_value.SetInt(config.valueType);
    records.push_back(field(VARIANT_TYPE_INT, 0, QStringLiteral("Channels:"), {{NUMBER_TYPE, QStringLiteral("1")}}));
    records.back().m_value.SetInt(config.channels);
    CParameterValue matrixRecord(VARIANT_TYPE_MATRIX, 0);
    matrixRecord.m_strOptions = MakeOptionText({{PARAMETER_TITLE_TEXT, QStringLiteral("Matrix:")}});
    // The form receives the working matrix as an object pointer; it is deleted here only if
    // showing the form fails.
    matrixRecord.m_value.SetObjectPointer(working);
    records.push_back(matrixRecord);

    if (ShowParameters(description, records) < 0) {
        // No group took the working matrix.
        delete working;
        return -1;
    }
    return 0;
}

int CNewDataCreateMatrix::OnParametersCollectNotify(int ok, const std::vector<CNamedValue>& values)
{
    // Notifications outside a creation are refused with -1.
    if (!IsCreating())
        return -1;
    if (AcceptCollectedValues(ok, values)) {
        MatrixItem* working = nullptr;
        // The working matrix is used only when the sixth value is an object and that object is a
        // matrix item.
        if (values.size() > 5 && values[5].GetValue().GetType() == VARIANT_TYPE_OBJECT)
            working = dynamic_cast<MatrixItem*>(values[5].GetValue().GetObjectPointer());
        MatrixItem* target = nullptr;
        // When modifying, the target is the edited item itself.
        if (m_nModify) {
            // Null when the item went away meanwhile: nothing to apply.
            target = dynamic_cast<MatrixItem*>(m_pItem);
        } else if (working) {
            // A new item is named by the first collected value.
            target = new CNewDataMatrixData();
            target->SetName(values[0].ToText());
        } else {
            // Without a working matrix, a zero-filled matrix is built from the collected values.
            // Missing values default to 1 row, 1 column, BYTE and 1 channel.
            target = CreateMatrixItem(values[0].ToText(), values.size() > 1 ? values[1].ToInt() : 1,
                                      values.size() > 2 ? values[2].ToInt() : 1,
                                      values.size() > 3 ? values[3].ToInt() : VARIANT_TYPE_BYTE,
                                      values.size() > 4 ? values[4].ToInt() : 1, MatrixFillZeros);
        }
        if (target) {
            // Only new items are marked dirty here.
            if (!m_nModify)
                target->SetDirtyFlag(1);
            if (working && working != target) {
                // Deep: the item gets a buffer of its own, the editor keeps its copy.
                target->GetValue().release();
                working->GetValue().copyTo(target->GetValue());
            }
            // The target is delivered whenever one exists, whether new or edited.
            DeliverNewData(NewDataKindMatrix, target);
        }
    }
    // EndCreateNewData runs whether or not the values were accepted.
    return EndCreateNewData(ok, values);
}

void CNewDataCreateMatrix::ImportMatrixXml(const QString& name, const QString& path)
{
    const QString message = QStringLiteral("Load matrix xml file:\n\t%1 \tfailed!").arg(path);
    cv::Mat matrix;
    QString error;
    // OpenCV's parser crashes or hangs on some damaged files and reads a missing
    // one as an empty matrix: the guarded parser opens only what it can read.
    const std::string file = QFile::encodeName(path).toStdString();
    cv::FileStorage storage;
    std::string reason;
    QString missingNode;
    // If the file cannot be opened, the reason becomes the error and no item is made.
    if (!OpenFileStorageRead(file, storage, reason)) {
        error = QString::fromUtf8(reason);
    } else {
        // The parsing runs inside the guard; a failed guard replaces error with its reason.
        const bool read = GuardFileStorageRead(
            [&] {
                // A file without the node gives an empty matrix, and says why.
                const cv::FileNode node = storage[MatrixXmlNodeName];
                if (node.isNone())
                    missingNode = MissingMatrixXmlNodeText(storage, path, name);
                else
                    error = CheckMatrixXmlNode(node);
                // cv::read runs only when the node passed the checks. A missing node leaves error
                // empty, so reading the none node yields the default empty matrix.
                if (error.isEmpty())
                    cv::read(node, matrix, cv::Mat());
            },
            file, reason);
        if (!read)
            error = QString::fromUtf8(reason);
    }
    // An error is reported to the store report and creates no item.
    if (!error.isEmpty()) {
        GetMatrixStoreReport().Report(QStringLiteral("CNewDataCreateMatrix::CreateNewData"), message, error);
        return;
    }
    // A missing node still creates an empty item, with a warning naming the nodes the file has.
    if (!missingNode.isEmpty())
        SendRunningInfo(RUNNING_INFO_WARNING, QStringLiteral("CNewDataCreateMatrix::CreateNewData"), missingNode);
    auto* item = new CNewDataMatrixData();
    item->SetName(name);
    // The item takes the read matrix's header and buffer.
    item->GetValue() = matrix;
    item->SetDirtyFlag(1);
    DeliverNewData(NewDataKindMatrix, item);
}

int RegisterMatrixDataType()
{
    // Registers the family under "cv::Matrix" with the shared helper and one creator, and always
    // returns 0.
    RegisterNewDataFamily(QStringLiteral("cv::Matrix"), NewDataKindMatrix, CNewDataMatrixHelper::GetInstance(),
                          {{QStringLiteral("cv::Matrix"), 1, new CNewDataCreateMatrix}});
    return 0;
}
