// The detector sample family as the application registers it: items built
// from a folder of images through the "Select Sample Folder" dialog, named and
// edited in the creation dialog's sample editor, modified on a copy, saved as
// new data from a result, and kept in the store across a restart, damaged
// store files reported per entry.

#include "dialogs/parameters_collect_fixture.h"

#include "controls/CtrlGroupSampleDataArray.h"
#include "data/DetectorSampleData.h"
#include "data/MatrixStore.h"
#include "dialogs/DlgSelectSampleFolder.h"
#include "models/DetectorSampleFamily.h"
#include "models/ModelFamilies.h"
#include "support/FileBytes.h"
#include "support/RunningInfoRecorder.h"
#include "support/StoreRecordPaths.h"

#include <QCheckBox>
#include <QFileInfo>
#include <opencv2/imgcodecs.hpp>

#include <memory>

namespace {

// The flat registry index of "DetectorSampleData".
constexpr int SampleDataIndex = 27;

class DetectorSampleFamily : public ParametersCollectFixture
{
protected:
    void SetUp() override
    {
        // Wrapping the base SetUp in ASSERT_NO_FATAL_FAILURE stops this SetUp at once if the base
        // fixture failed, so no images are written into a half-built fixture.
        ASSERT_NO_FATAL_FAILURE(ParametersCollectFixture::SetUp());
        // Releasing before registering drops whatever an earlier test left in the registry, so
        // SampleDataIndex 27 always refers to this exact registration.
        ReleaseDataTypes();
        RegisterDataTypes(GetModelFamilyRegistrations());
        // With the folder question installed, NewData for the sample type opens the "Select Sample
        // Folder" dialog first; without it the creator refuses, as the test at 157 shows.
        SetSampleFolderQuestion(&AskSampleFolder);
        ASSERT_TRUE(QDir().mkpath(folder.filePath(QStringLiteral("data"))));
        // The trailing slash matters: dataFolder is handed to SaveFamily and LoadFamily and joined
        // directly with index file names such as "detector_sample_data.dat".
        dataFolder = folder.filePath(QStringLiteral("data")) + u'/';
        images = folder.filePath(QStringLiteral("images"));
        ASSERT_TRUE(QDir().mkpath(images + QStringLiteral("/sub")));
        // Two pictures of their own sizes, a note, and a picture in a subfolder.
        ASSERT_TRUE(cv::imwrite((images + "/b.png").toStdString(), cv::Mat(30, 40, CV_8UC3, cv::Scalar(9, 9, 9))));
        // cv::Mat takes rows then columns, so a.png is 20 wide and 10 high and its whole-image
        // rectangle is Rect(0, 0, 20, 10); b.png's is Rect(0, 0, 40, 30).
        ASSERT_TRUE(cv::imwrite((images + "/a.png").toStdString(), cv::Mat(10, 20, CV_8UC1, cv::Scalar(5))));
        ASSERT_TRUE(WriteBytes(images + "/notes.txt", "not a picture"));
        // The picture in the subfolder is not an entry: the folder test expects exactly three
        // records, a.png, b.png and notes.txt.
        ASSERT_TRUE(cv::imwrite((images + "/sub/c.png").toStdString(), cv::Mat(5, 5, CV_8UC1)));
    }
    void TearDown() override
    {
        // The hook installed in SetUp is cleared before the base teardown runs.
        SetSampleFolderQuestion(nullptr);
        ParametersCollectFixture::TearDown();
    }

    // The creation and modify dialogs show two groups, the name edit first and the sample editor
    // second; with any other group count, or a second group of another type, this gives null.
    CCtrlGroupParameterSampleDataArray* Editor()
    {
        const std::vector<ICtrlGroupParameter*> groups = Groups(Dialog());
        return groups.size() == 2 ? dynamic_cast<CCtrlGroupParameterSampleDataArray*>(groups[1]) : nullptr;
    }
    // The "Select Sample Folder" dialog answered: the folder picked, the whole-image box as asked, Ok.
    void AnswerFolderDialog(const QString& folderPath, bool wholeImage, bool justEmpty = false)
    {
        // OnNextModal only queues the answer, so callers must call it before the NewData that
        // opens the folder dialog; with an empty folderPath Browse is never pressed and no folder
        // is chosen.
        OnNextModal<CDlgSelectSampleFolder>([=, this](CDlgSelectSampleFolder& dialog) {
            if (!folderPath.isEmpty()) {
                // The path is queued before Browse is clicked so that the faked file dialog opened
                // by Browse returns it.
                dialogs.QueuePath(folderPath);
                Click(dialog.GetBrowseButton());
            }
            dialog.GetWholeImageBox()->setChecked(wholeImage);
            dialog.GetJustEmptyBox()->setChecked(justEmpty);
            Click(dialog.GetOkButton());
        });
    }
    // Gives the i-th detector sample item of the host, or null when i is past the end.
    CNewDataDetectorSampleData* Item(FakeWorkspaceHost& host, int i)
    {
        const std::vector<INewData*> items = host.Items(NewDataKindDetectorSample);
        return i < static_cast<int>(items.size()) ? dynamic_cast<CNewDataDetectorSampleData*>(items[i]) : nullptr;
    }
    // Builds an item directly, without any dialog, and marks it dirty so that a later SaveFamily
    // writes it.
    CNewDataDetectorSampleData* Add(const QString& name, std::vector<CDetectorSampleRecord> records)
    {
        auto* samples = new CNewDataDetectorSampleData();
        samples->SetName(name);
        samples->GetRecords() = std::move(records);
        samples->SetDirtyFlag(1);
        workspace.AddItem(samples);
        return samples;
    }

    QString dataFolder;
    QString images;
};

TEST_F(DetectorSampleFamily, AFolderGivesOneEntryPerFileAndWholeImagesAsSamples)
{
    // The 1 asks for whole images as samples: each readable picture gets one rectangle covering
    // it, while notes.txt still becomes an entry but without a valid rectangle.
    std::unique_ptr<CNewDataDetectorSampleData> whole(CreateDetectorSampleDataFromFolder(images, 1));
    whole->SetName(QStringLiteral("Name"));
    // "Name(3:2)" is three entries, of which two (a.png and b.png) have a rectangle.
    EXPECT_EQ(Display(*whole), "Name(3:2)");
    const std::vector<CDetectorSampleRecord>& records = whole->GetRecords();
    ASSERT_EQ(records.size(), 3u);
    // Entries come out in name order: a.png is first although b.png was written first.
    EXPECT_EQ(records[0].m_strImagePath, images + "/a.png");
    EXPECT_EQ(records[0].ValidRects(), std::vector<cv::Rect>{cv::Rect(0, 0, 20, 10)});
    EXPECT_EQ(records[1].ValidRects(), std::vector<cv::Rect>{cv::Rect(0, 0, 40, 30)});
    EXPECT_EQ(records[2].m_strImagePath, images + "/notes.txt");
    EXPECT_EQ(records[2].HasValidRect(), 0);

    // With 0 every file is still an entry, but none of them is sampled.
    std::unique_ptr<CNewDataDetectorSampleData> plain(CreateDetectorSampleDataFromFolder(images, 0));
    EXPECT_EQ(plain->GetMatrixCount(), 3);
    EXPECT_EQ(plain->GetSampledCount(), 0);
    // A folder that does not exist yields an empty item, not null.
    std::unique_ptr<CNewDataDetectorSampleData> none(CreateDetectorSampleDataFromFolder(images + "/gone", 1));
    EXPECT_EQ(none->GetMatrixCount(), 0);
}

TEST_F(DetectorSampleFamily, ANewItemIsBuiltFromAFolderEditedInTheSampleEditorAndAddedOnOk)
{
    AnswerFolderDialog(images, true);
    // NewData returns 0 when the creation dialog is shown and -1 when creation is refused or
    // cancelled.
    ASSERT_EQ(NewData(SampleDataIndex), 0);
    ASSERT_TRUE(Dialog().isVisible());
    EXPECT_EQ(Dialog().windowTitle(), CreateNewDataCaption);
    // The description follows the editor's counts: 3 entries in total, 2 of them sampled.
    EXPECT_EQ(Dialog().GetDescription()->GetText(), "Detector Sample Files, \tTotal:3 \t Sampled:2");
    EXPECT_EQ(Captions(Dialog()), QStringList({"Name:", "DetectorSampleFiles:"}));
    EXPECT_EQ(EditOf(Groups(Dialog())[0])->text(), "DetectorSample_0");
    CCtrlGroupParameterSampleDataArray* editor = Editor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->GetTail()->text(), "total:3");
    // Position 0 selects the first entry, which is a.png.
    EXPECT_EQ(editor->GetPositionEdit()->text(), "0");
    EXPECT_EQ(editor->GetPathEdit()->text(), images + "/a.png");
    // The editor works on a copy: deleting an entry there leaves the new item whole until Ok.
    Click(editor->GetDeleteButton());
    // Deleting a.png leaves b.png and notes.txt, so the total drops to 2 and only b.png is still
    // sampled; the description updates with it.
    EXPECT_EQ(editor->GetTail()->text(), "total:2");
    EXPECT_EQ(Dialog().GetDescription()->GetText(), "Detector Sample Files, \tTotal:2 \t Sampled:1");
    Type(EditOf(Groups(Dialog())[0]), QStringLiteral("faces"));
    Click(Dialog().GetOkButton());
    EXPECT_FALSE(Dialog().isVisible());
    CNewDataDetectorSampleData* item = Item(workspace, 0);
    ASSERT_NE(item, nullptr);
    // Ok commits the edited copy under the typed name: 2 entries, 1 sampled, with b.png now first.
    EXPECT_EQ(Display(*item), "faces(2:1)");
    EXPECT_EQ(item->GetRecords()[0].m_strImagePath, images + "/b.png");
    EXPECT_EQ(item->GetDirtyFlag(), 1);
    // Once the item is accepted its new-item flag is cleared, and the frame is no longer editing.
    EXPECT_EQ(item->GetNewItemFlag(), 0);
    EXPECT_EQ(frame->editing, 0);

    // Just an empty item; then a cancelled folder dialog makes nothing.
    AnswerFolderDialog(QString(), false, true);
    ASSERT_EQ(NewData(SampleDataIndex), 0);
    EXPECT_EQ(Dialog().GetDescription()->GetText(), "Detector Sample Files, \tTotal:0 \t Sampled:0");
    EXPECT_EQ(Editor()->GetPositionEdit()->text(), QString());
    Click(Dialog().GetOkButton());
    ASSERT_NE(Item(workspace, 1), nullptr);
    EXPECT_EQ(Item(workspace, 1)->GetMatrixCount(), 0);
    // Cancelling the folder dialog makes NewData return -1 without showing the creation dialog,
    // and the workspace keeps its two items.
    OnNextModal<CDlgSelectSampleFolder>([](CDlgSelectSampleFolder& dialog) { Click(dialog.GetCancelButton()); });
    EXPECT_EQ(NewData(SampleDataIndex), -1);
    EXPECT_FALSE(Dialog().isVisible());
    EXPECT_EQ(frame->editing, 0);
    EXPECT_EQ(workspace.Items(NewDataKindDetectorSample).size(), 2u);
}

TEST_F(DetectorSampleFamily, WithoutTheFolderDialogInstalledANewItemIsRefusedAndTheCreatorStaysUsable)
{
    // Without the folder question the creator refuses and leaves no dialog open and no editing
    // state behind; reinstalling the hook afterwards makes creation work again.
    SetSampleFolderQuestion(nullptr);
    EXPECT_EQ(NewData(SampleDataIndex), -1);
    EXPECT_FALSE(Dialog().isVisible());
    EXPECT_EQ(frame->editing, 0);
    EXPECT_TRUE(workspace.Items(NewDataKindDetectorSample).empty());

    SetSampleFolderQuestion(&AskSampleFolder);
    AnswerFolderDialog(QString(), false, true);
    ASSERT_EQ(NewData(SampleDataIndex), 0);
    Click(Dialog().GetOkButton());
    EXPECT_EQ(workspace.Items(NewDataKindDetectorSample).size(), 1u);
}

TEST_F(DetectorSampleFamily, ModifyingChangesTheItemOnOkOnlyAndAResultIsSavedAsACopy)
{
    CNewDataDetectorSampleData* item = Add(QStringLiteral("S"), {CDetectorSampleRecord(images + "/a.png"),
                                                                  CDetectorSampleRecord(images + "/b.png")});
    // Add marks the item dirty, so the flag is reset here; that lets the checks below prove that
    // only Ok sets it.
    item->SetDirtyFlag(0);
    ASSERT_EQ(frame->Modify(item), 0);
    EXPECT_EQ(Dialog().windowTitle(), ModifyDataCaption);
    Click(Editor()->GetDeleteButton());
    // Cancel throws the edited copy away, so the item keeps both entries and stays clean.
    Click(Dialog().GetCancelButton());
    EXPECT_EQ(item->GetMatrixCount(), 2);
    EXPECT_EQ(item->GetDirtyFlag(), 0);

    ASSERT_EQ(frame->Modify(item), 0);
    Click(Editor()->GetDeleteButton());
    // Ok applies the deletion of a.png: one entry, b.png, remains and the item becomes dirty.
    Click(Dialog().GetOkButton());
    EXPECT_EQ(item->GetMatrixCount(), 1);
    EXPECT_EQ(item->GetRecords()[0].m_strImagePath, images + "/b.png");
    EXPECT_EQ(item->GetDirtyFlag(), 1);

    // "save..." of a result: no folder dialog, the result's entries under "<name>_copy".
    ASSERT_EQ(frame->CreateNewDataFromResult(item, NewDataCreateCopyName | NewDataCreateFromItem), 0);
    EXPECT_EQ(EditOf(Groups(Dialog())[0])->text(), "S_copy");
    Click(Dialog().GetOkButton());
    ASSERT_NE(Item(workspace, 1), nullptr);
    EXPECT_EQ(Item(workspace, 1)->GetName(), "S_copy");
    EXPECT_EQ(Item(workspace, 1)->GetRecords(), item->GetRecords());
}

TEST_F(DetectorSampleFamily, TheStoreKeepsEveryEntryExactlyAcrossARestart)
{
    // The file holds only "x", so it is not a readable image; its path contains a space, which
    // exercises the quoting in the store file.
    ASSERT_TRUE(WriteBytes(images + "/my picture.png", "x"));
    CDetectorSampleRecord spaced(images + "/my picture.png");
    spaced.m_rects[0] = cv::Rect(1, 2, 3, 4);
    // A rectangle of zero width is held in the record but is not counted as valid, so the store
    // file leaves it out.
    spaced.m_rects[1] = cv::Rect(5, 6, 0, 8);  // stored, not counted: not written
    CDetectorSampleRecord plain(images + "/a.png");
    plain.m_rects[0] = cv::Rect(0, 0, 20, 10);
    Add(QStringLiteral("first"), {spaced, plain});
    Add(QStringLiteral("empty"), {});
    // Saving puts each item's entries in a file "<name>.1.dat" under the DetectorSampleDataStore
    // folder of the module directory.
    ASSERT_EQ(workspace.SaveFamily(NewDataKindDetectorSample, dataFolder), 0);
    const QString store = GetModuleDirectory() + "DetectorSampleDataStore/";
    EXPECT_EQ(Item(workspace, 0)->GetValueFile(), store + "first.1.dat");
    QString record;
    // The record text is the name, the entry count and the value file, separated by tabs.
    EXPECT_EQ(Item(workspace, 0)->GetNewDataText(record, NewDataTextRecord), "first\t2\t" + store + "first.1.dat");
    EXPECT_EQ(ReadBytes(store + "first.1.dat"),
              ("\"" + images + "/my picture.png\" 1 1 2 3 4\r\n" + images + "/a.png 1 0 0 20 10\r\n").toUtf8());

    // A restart: the registry and the workspace made afresh from the stores.
    ReleaseDataTypes();
    RegisterDataTypes(GetModelFamilyRegistrations());
    FakeWorkspaceHost restarted;
    ASSERT_EQ(restarted.LoadFamily(NewDataKindDetectorSample, dataFolder), 0);
    ASSERT_EQ(restarted.Items(NewDataKindDetectorSample).size(), 2u);
    CNewDataDetectorSampleData* first = Item(restarted, 0);
    // The zero-width rectangle was never written, so after reloading its slot holds an empty Rect.
    spaced.m_rects[1] = cv::Rect();
    EXPECT_EQ(first->GetName(), "first");
    EXPECT_EQ(first->GetRecords(), (std::vector<CDetectorSampleRecord>{spaced, plain}));
    // Items read from the store are clean.
    EXPECT_EQ(first->GetDirtyFlag(), 0);
    EXPECT_EQ(Item(restarted, 1)->GetMatrixCount(), 0);
    // Saved again unchanged, it keeps its file.
    ASSERT_EQ(restarted.SaveFamily(NewDataKindDetectorSample, dataFolder), 0);
    EXPECT_EQ(first->GetValueFile(), store + "first.1.dat");
    EXPECT_TRUE(dialogs.messages().empty()) << dialogs.messageTexts().join('|').toStdString();
}

TEST_F(DetectorSampleFamily, DamagedOrMissingStoreFilesAreReportedAndTheRestIsKept)
{
    const QString store = GetModuleDirectory() + "DetectorSampleDataStore/";
    // The index is UTF-16LE text in which each CRLF line holds 0, the name, the announced entry
    // count and the store file path, separated by tabs.
    const QString index = dataFolder + "detector_sample_data.dat";
    // The middle line "broken" has no rectangle count, so it is skipped; good.dat then yields two
    // entries while the index announces three.
    ASSERT_TRUE(WriteBytes(store + "good.dat", (images + "/a.png 1 0 0 5 5\r\nbroken\r\n" + images +
                                                "/b.png 1 0 0 9 9\r\n").toUtf8()));
    ASSERT_TRUE(WriteBytes(index, Utf16Le("0\tgood\t3\t" + store + "good.dat\r\n" + "0\tgone\t4\t" + store +
                                          "gone.dat\r\n")));
    RunningInfoRecorder info;
    FakeWorkspaceHost loaded;
    // Damage does not fail the load: LoadFamily still returns 0, and "gone", whose file is
    // missing, is kept as an item without entries.
    ASSERT_EQ(loaded.LoadFamily(NewDataKindDetectorSample, dataFolder), 0);
    ASSERT_EQ(loaded.Items(NewDataKindDetectorSample).size(), 2u);
    EXPECT_EQ(Item(loaded, 0)->GetMatrixCount(), 2);
    EXPECT_EQ(Item(loaded, 1)->GetName(), "gone");
    EXPECT_EQ(Item(loaded, 1)->GetMatrixCount(), 0);
    // One message for the whole load; the output names each problem.
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_TRUE(dialogs.messages()[0].text.contains("good.dat")) << dialogs.messages()[0].text.toStdString();
    const QString output = info.AllContents();
    EXPECT_TRUE(output.contains("line 2: no rectangle count follows the path")) << output.toStdString();
    EXPECT_TRUE(output.contains("holds 2 entries; the record of good announces 3")) << output.toStdString();
    EXPECT_TRUE(output.contains("Load sample data file:\n\t" + store + "gone.dat \tfailed!")) << output.toStdString();
    EXPECT_EQ(info.ErrorCount(), 3);
}

// A sample data file is a file of the store folder: a record naming a folder,
// a place outside the store or a path that climbs out of it is refused (an
// item without entries), and nothing is read or made outside the store.
TEST_F(DetectorSampleFamily, ARecordNamingNoFileOfTheStoreIsRefusedAndMakesNothing)
{
    // Every path written this way gets one valid entry line, so only the place the record names
    // can make the load refuse it.
    const auto writeEntries = [this](const QString& path) {
        return WriteBytes(path, (images + "/a.png 1 0 0 5 5\r\n").toUtf8());
    };
    ForEachBadStorePath(
        folder.path(), GetStoreFolder(DetectorSampleStoreFolderName), "s.dat", true, writeEntries,
        [&](const QString& recorded) {
            // For each bad path the index names only that path, and the registry and host are
            // built afresh so that no earlier round leaks into it.
            const QString index = dataFolder + "detector_sample_data.dat";
            ASSERT_TRUE(WriteBytes(index, Utf16Le("0\tbad\t1\t" + recorded + "\r\n")));
            ReleaseDataTypes();
            RegisterDataTypes(GetModelFamilyRegistrations());
            RunningInfoRecorder info;
            FakeWorkspaceHost loaded;
            ASSERT_EQ(loaded.LoadFamily(NewDataKindDetectorSample, dataFolder), 0);
            ASSERT_NE(Item(loaded, 0), nullptr);
            EXPECT_EQ(Item(loaded, 0)->GetMatrixCount(), 0);
            // A refused record leaves the item with no value file at all, and exactly one error is
            // recorded.
            EXPECT_EQ(Item(loaded, 0)->GetValueFile(), QString());
            EXPECT_EQ(info.ErrorCount(), 1);
            // Saving after a refused load still succeeds.
            ASSERT_EQ(loaded.SaveFamily(NewDataKindDetectorSample, dataFolder), 0);
        });
}

} // namespace
