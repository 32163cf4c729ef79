// The detector-sample family: its items and store (the data layer), its
// creator and its registration.

#include "models/DetectorSampleFamily.h"

#include "cvfile/GuardedFileStorage.h"
#include "data/CtrlGroupCodes.h"
#include "data/SharedNames.h"
#include "models/ModelFamilies.h"

#include <QDir>
#include <QFile>
#include <opencv2/imgcodecs.hpp>

namespace {

SampleFolderQuestion SampleFolderAsker = nullptr;

// The rectangle of the whole image, or an empty one when the file is no image
// the library reads.
cv::Rect WholeImageRect(const QString& path)
{
    std::string reason;
    const std::string file = QFile::encodeName(path).toStdString();
    // A FIFO or a device would block the decoder for ever.
    if (!CheckRegularFile(file, reason))
        return cv::Rect();
    try {
        const cv::Mat image = cv::imread(file, cv::IMREAD_ANYCOLOR);
        return image.empty() ? cv::Rect() : cv::Rect(0, 0, image.cols, image.rows);
    } catch (const cv::Exception&) {
        return cv::Rect();
    }
}

} // namespace

void SetSampleFolderQuestion(SampleFolderQuestion question)
{
    SampleFolderAsker = question;
}

CNewDataDetectorSampleData* CreateDetectorSampleDataFromFolder(const QString& folder, int wholeImage)
{
    auto* item = new CNewDataDetectorSampleData();
    const QDir dir(folder);
    if (folder.isEmpty() || !dir.exists())
        return item;
    // Name order: the same item from the same folder, whatever the file system's order.
    const QFileInfoList files = dir.entryInfoList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QFileInfo& file : files) {
        CDetectorSampleRecord record(file.absoluteFilePath());
        if (wholeImage)
            record.m_rects[0] = WholeImageRect(record.m_strImagePath);
        item->GetRecords().push_back(std::move(record));
    }
    return item;
}

INewDataHelper* CNewDataCreateDetectorSampleData::GetNewDataHelper()
{
    return CNewDataDetectorSampleHelper::GetInstance();
}

int CNewDataCreateDetectorSampleData::CreateNewData(INewDataConfigManage* host, int modify, INewData* item,
                                                    INewData* templateItem, int flags, int valueType, int rows,
                                                    int columns, INewDataChangeListener* callback)
{
    if (INewDataCreate::CreateNewData(host, modify, item, templateItem, flags, valueType, rows, columns, callback) < 0)
        return -1;
    // The item being modified, or the one a new item is made from (a result to keep).
    INewData* given = item ? item : templateItem;
    auto* samples = dynamic_cast<CNewDataDetectorSampleData*>(given);
    if (modify && !samples) {
        EndCreateNewData(0, {});
        return -1;
    }
    if (!modify) {
        if ((flags & NewDataCreateFromItem) && samples) {
            samples = static_cast<CNewDataDetectorSampleData*>(samples->CloneNewData());
        } else {
            QString folderPath;
            int justEmpty = 0;
            int wholeImage = 0;
            if (!SampleFolderAsker)
                qWarning("No sample-folder dialog is installed: no detector sample item is made.");
            if (!SampleFolderAsker || !SampleFolderAsker(folderPath, justEmpty, wholeImage)) {
                EndCreateNewData(0, {});
                return -1;
            }
            samples = justEmpty ? new CNewDataDetectorSampleData()
                                : CreateDetectorSampleDataFromFolder(folderPath, wholeImage);
        }
        samples->SetNewItemFlag(1);
        // Ours until the host takes it; a creation that ends otherwise deletes it.
        m_pItem = samples;
    }
    QString title;
    samples->GetNewDataText(title, NewDataTextSampleSummary);
    std::vector<CParameterValue> records;
    records.push_back(MakeNameRecord(given, flags));
    // The sample editor works on a temporary copy, which its form releases.
    auto* copy = static_cast<CNewDataDetectorSampleData*>(samples->CloneNewData());
    copy->SetNewItemFlag(1);
    CParameterValue samplesRecord(VARIANT_TYPE_OBJECT, CTRL_GROUP_SAMPLE_DATA_ARRAY);
    samplesRecord.m_strOptions = MakeOptionText({{PARAMETER_TITLE_TEXT, QStringLiteral("DetectorSampleFiles:")}});
    samplesRecord.m_value.SetObjectPointer(copy);
    records.push_back(samplesRecord);
    if (ShowParameters(title, records) < 0) {
        delete copy;
        return -1;
    }
    return 0;
}

int CNewDataCreateDetectorSampleData::OnParametersCollectNotify(int ok, const std::vector<CNamedValue>& values)
{
    if (!IsCreating())
        return -1;
    bool delivered = false;
    if (AcceptCollectedValues(ok, values)) {
        // Null when the item being modified went away meanwhile: nothing to apply.
        if (auto* target = dynamic_cast<CNewDataDetectorSampleData*>(m_pItem)) {
            target->SetName(values[0].ToText());
            INewData* edited = values.size() > 1 && values[1].GetValue().GetType() == VARIANT_TYPE_OBJECT
                                   ? values[1].GetValue().GetObjectPointer()
                                   : nullptr;
            if (edited && edited != target)
                edited->CopyNewDataTo(target);
            target->SetDirtyFlag(1);
            target->SetNewItemFlag(0);
            delivered = DeliverNewData(NewDataKindDetectorSample, target) >= 0;
        }
    }
    // A new item that was not delivered goes with the creation.
    return EndCreateNewData(delivered ? 1 : 0, values);
}

int CNewDataCreateDetectorSampleData::RestoreNewData(const QStringList& fields)
{
    return CommitRestoredNewData(NewDataKindDetectorSample, ReadDetectorSampleRecord(fields));
}

int RegisterDetectorSampleDataType()
{
    RegisterNewDataFamily(QStringLiteral("DetectorSample"), NewDataKindDetectorSample,
                          CNewDataDetectorSampleHelper::GetInstance(),
                          {{QStringLiteral("DetectorSampleData"), 1, new CNewDataCreateDetectorSampleData}});
    return 0;
}
