#pragma once
// The detector sample family's creator: a new item is built from a folder of
// images (or empty) chosen in the "Select Sample Folder" dialog, then named
// and edited in the creation dialog, whose sample editor (control code 10)
// works on a copy; an item is restored from its store record.
//
// Everything here runs on the user-interface thread.

#include "data/DetectorSampleData.h"

class CNewDataCreateDetectorSampleData : public INewDataCreate
{
public:
    // -1 when the folder dialog is cancelled or the creation cannot start.
    int CreateNewData(INewDataConfigManage* host, int modify, INewData* item, INewData* templateItem, int flags,
                      int valueType, int rows, int columns, INewDataChangeListener* callback) override;
    int RestoreNewData(const QStringList& fields) override;
    int OnParametersCollectNotify(int ok, const std::vector<CNamedValue>& values) override;
    INewDataHelper* GetNewDataHelper() override;
};

// One entry per file of the folder (subfolders are neither listed nor
// searched), in name order; with `wholeImage` each image that reads gets one
// rectangle covering it. A folder that cannot be listed gives an empty item.
// Owned by the caller.
CNewDataDetectorSampleData* CreateDetectorSampleDataFromFolder(const QString& folder, int wholeImage);

// The "Select Sample Folder" dialog as the creator asks it: true with the
// folder, the wish for an empty item and the whole-image choice; false when
// cancelled. The dialog sits above this layer, so the application installs
// it at start-up (null removes it); without one a new item is refused as if
// the dialog were cancelled, with a warning in the log.
using SampleFolderQuestion = bool (*)(QString& folderPath, int& justEmpty, int& wholeImage);
void SetSampleFolderQuestion(SampleFolderQuestion question);
