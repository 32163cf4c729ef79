#pragma once
// The matrix family: the value types of matrices, matrix item making, the
// matrix texts, the creator (Matrix Config dialog, creation parameters, XML
// import), the store helper and the registration. The record text and the
// value files are in MatrixStore.h.

#include "data/NewDataFamily.h"

#include <opencv2/core.hpp>

// ------------------------------------------------------------- value types

// Value type (EVariantType) of a matrix: 8 BYTE for CV_8U and CV_8S, 1 INT for
// CV_16U, CV_16S and CV_32S, 2 FLOAT for CV_32F and CV_16F, 5 DOUBLE for CV_64F.
// Depth and channel count are written to the outs when given.
int GetMatValueType(const cv::Mat& matrix, int* depth = nullptr, int* channels = nullptr);
// Depth a value type stands for: 8 CV_8U, 1 CV_32S, 2 CV_32F, 5 CV_64F; -1 for
// any other value type.
int GetValueTypeDepth(int valueType);
// Bytes of one element channel of a value type (1, 4, 4, 8); 0 for others.
int GetValueTypeElementSize(int valueType);

enum EMatrixFillMode : int {
    MatrixFillZeros = 0,
    MatrixFillOnes = 1,  // cv::Mat::ones: channel 0 only on multi-channel matrices
    MatrixFillEye = 2,   // cv::Mat::eye: likewise
};

// A new matrix data item named `name` holding a rows x columns matrix of the
// value type's depth with `channels` channels (a value type other than 8, 1, 2
// and 5 gives one-channel CV_8U), filled by the fill mode (other modes: zeros).
// Rows or columns of 0 give an empty matrix of that shape; negative sizes, a
// channel count outside 1 to CV_CN_MAX or a matrix too large to allocate give an
// item with an empty matrix. Owned by the caller.
CNewDataMatrixData* CreateMatrixItem(const QString& name, int rows, int columns, int valueType, int channels,
                                     int fillMode);

// ------------------------------------------------------ Matrix Config dialog
// The modal dialog is built above the data layer; it installs itself here.

// Lock bits: each disables its control.
enum EMatrixConfigLock : int {
    MatrixLockRows = 0x1,
    MatrixLockColumns = 0x2,
    MatrixLockValueType = 0x4,
    MatrixLockFillMode = 0x8,
    MatrixLockChannels = 0x10,
    MatrixLockFromXml = 0x20,
    MatrixLockAllButName = 0x3F,
};

// What the creator hands to the dialog and reads back after OK.
struct SMatrixConfigValues
{
    QString name;
    int rows = 1;
    int columns = 1;
    int valueType = VARIANT_TYPE_BYTE;
    int channels = 1;
    int fillMode = MatrixFillZeros;  // -1: no fill radio checked
    int lockMask = 0;
    int fromXml = 0;
    QString xmlPath;
};

class IMatrixConfigDialog
{
public:
    virtual ~IMatrixConfigDialog() = default;
    // Shows the dialog modally, starting from the values. IDOK with the values
    // read back; IDCANCEL when the user cancelled (values unchanged).
    virtual int ShowMatrixConfig(SMatrixConfigValues& values) = 0;
};

// Installs the dialog (not owned); null removes it. Without a dialog a creation
// that needs it ends as cancelled.
void SetMatrixConfigDialog(IMatrixConfigDialog* dialog);
IMatrixConfigDialog* GetMatrixConfigDialog();

// ---------------------------------------------------------- creator, helper

// Index file "matrix_data.dat", default names Matrix_0, Matrix_1 ... The value
// files of big matrices are in "MatrixStore" in the program folder. A load
// reports the records it could not restore together, once.
class CNewDataMatrixHelper : public TNewDataFamilyHelper<CNewDataMatrixHelper>
{
public:
    CNewDataMatrixHelper();
    int LoadDataFile(const QString& folder) override;
    QString GetValueFileFolder() const override;
    QString GetValueFileExtension() const override;
};

// Creator of matrix data items (sub-kind 1). Settles name and shape (the item
// being modified, the given item with flag 4, or the Matrix Config dialog),
// then shows the creation parameters: five read-only fields and the working
// matrix, a temporary item the matrix editor releases.
class CNewDataCreateMatrix : public INewDataCreate
{
public:
    int CreateNewData(INewDataConfigManage* host, int modify, INewData* item, INewData* templateItem, int flags,
                      int valueType, int rows, int columns, INewDataChangeListener* callback) override;
    // One "matrix_data.dat" record (read by the matrix store).
    int RestoreNewData(const QStringList& fields) override;
    int OnParametersCollectNotify(int ok, const std::vector<CNamedValue>& values) override;
    INewDataHelper* GetNewDataHelper() override;

private:
    // From XML: the node "matrix_store" of the file becomes a new item named
    // `name`, delivered to the host. Errors are reported; nothing is created.
    void ImportMatrixXml(const QString& name, const QString& path);
};

// Node name of a matrix in the XML files of the matrix editor's export.
inline const char* const MatrixXmlNodeName = "matrix_store";
// The option list of the creation parameters' data-type field.
inline const QString MatrixValueTypeOptions = QStringLiteral("BYTE:8|INT:1|FLOAT:2|DOUBLE:5");
