#pragma once
// The object-detector family: its store helper (index file
// "object_detector_data.dat", cascade copies in "ObjectDetectorStore") and
// the creators of the cascade and DPM detector items.
//
// Everything here runs on the user-interface thread.

#include "data/MatrixStore.h"
#include "data/NewDataFamily.h"

// Default names ObjectDetector_0, ObjectDetector_1 ... The store folder is the
// family's value-file folder: a save claims each cascade copy for one record,
// and a load removes the copies no record names (left by items never saved).
class CNewDataObjectDetectorHelper : public TNewDataFamilyHelper<CNewDataObjectDetectorHelper>
{
public:
    CNewDataObjectDetectorHelper();

    // Reads the index; the problems of its items' files are reported together.
    int LoadDataFile(const QString& folder) override;
    QString GetValueFileFolder() const override;
    QString GetValueFileExtension() const override;
};

// What restoring detector items met: one message box per family load.
CStoreProblemReport& GetObjectDetectorStoreReport();

class CNewDataObjectDetectorCascade;
// The record text of a cascade item: "name\t<store copy>", the path empty
// while the item holds no cascade of the store. The copy is the one file of
// the store that is the item's (claimed). A copy read where the program folder
// was copied from goes into a new file of the family save in this store; one
// that cannot be read then is reported, and the record keeps naming it with
// the item modified. While the item's copy could not be read at its restore
// and the item is unchanged, the record is the one read (KeepUnreadRecord).
QString MakeCascadeRecordText(const CNewDataObjectDetectorCascade& item);

class INewDataCreateObjectDetector : public INewDataCreate
{
public:
    INewDataHelper* GetNewDataHelper() override;
};

// A name only: a new item holds an empty classifier until the cascade-loading
// function loads a file into it.
class CNewDataCreateObjectDetectorCascade : public INewDataCreateObjectDetector
{
public:
    int CreateNewData(INewDataConfigManage* host, int modify, INewData* item, INewData* templateItem, int flags,
                      int valueType, int rows, int columns, INewDataChangeListener* callback) override;
    // Fields: index, name, store copy. An empty store copy gives an empty
    // classifier; a copy that is missing or cannot be loaded, or a path that
    // names no file of the store (ResolveValueFilePath), as well, reported. A
    // copy missing or unreadable keeps the record until the item changes; a
    // refused path marks the item modified (KeepItemOfRefusedPath); a copy
    // read outside the store is said and marks the item modified (the next
    // save takes it in).
    int RestoreNewData(const QStringList& fields) override;
    int OnParametersCollectNotify(int ok, const std::vector<CNamedValue>& values) override;
};

// Name, model files and class names; the files are read-only when editing,
// where OK makes the detector again from them.
class CNewDataCreateObjectDetectorDPM : public INewDataCreateObjectDetector
{
public:
    int CreateNewData(INewDataConfigManage* host, int modify, INewData* item, INewData* templateItem, int flags,
                      int valueType, int rows, int columns, INewDataChangeListener* callback) override;
    // Fields: index, name, model files, class names. Files the detector cannot
    // be made from again give an empty detector that keeps the files, reported.
    // The model files are the user's, wherever they are; one of the store's
    // name is never removed as left over.
    int RestoreNewData(const QStringList& fields) override;
    // A detector that cannot be made ends the dialog as cancelled: a new item
    // is not made, an edited one keeps its detector.
    int OnParametersCollectNotify(int ok, const std::vector<CNamedValue>& values) override;
};
