// A person at the running workbench collects detector samples: a folder of
// pictures becomes a sample item through the data menu, the sample editor
// steps through the pictures, a rectangle drawn with the mouse on a picture
// lands in its row, an entry is deleted, the set is saved to a file and
// loaded back, "unsampled>" finds the next picture to mark, and the item
// comes back whole after a restart. Then SampleMakeVector writes a vector
// file on a worker and says which entry it could not cut out, and
// SampleDataAdd doubles an item, applied back to it.
// IMAGISCOPIA_SCREENSHOT_DIR, when set, names the folder that receives what
// the person sees at each step.

#include "controls/CtrlGroupFilePath.h"
#include "controls/CtrlGroupMatrix.h"
#include "controls/CtrlGroupSampleDataArray.h"
#include "controls/SmallControls.h"
#include "controls/ViewVarMatrix.h"
#include "data/DetectorSampleData.h"
#include "dialogs/DlgSelectSampleFolder.h"
#include "support/FileBytes.h"
#include "support/SampleEntries.h"
#include "tours/TourSupport.h"

#include <QCheckBox>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

namespace {

const QString SampleGroup = QStringLiteral("Object detection functions");

// A picture a person tells apart from the others: a yellow disc on blue,
// placed by its number, and a white bar.
cv::Mat DiscPicture(int number)
{
    cv::Mat picture(120, 160, CV_8UC3, cv::Scalar(140, 90, 60 + 30 * number));
    cv::circle(picture, cv::Point(30 + 10 * number, 40), 18, cv::Scalar(60, 210, 250), cv::FILLED);
    cv::rectangle(picture, cv::Rect(100, 70, 20 + 4 * number, 30), cv::Scalar(255, 255, 255), cv::FILLED);
    return picture;
}

class SamplesTour : public TourTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(TourTest::SetUp());
        pictures = folder.filePath(QStringLiteral("pictures"));
        ASSERT_TRUE(QDir().mkpath(pictures));
        for (int i = 0; i < 4; ++i)
            ASSERT_TRUE(cv::imwrite(Picture(i).toStdString(), DiscPicture(i)));
    }
    QString Picture(int i) const { return pictures + QStringLiteral("/picture_%1.png").arg(i); }

    CDlgParametersCollect& Parameters() const { return *frame->GetParametersDialog(); }
    CCtrlGroupParameterSampleDataArray* Editor() const
    {
        for (ICtrlGroupParameter* group : Parameters().GetForm()->GetGroups())
            if (auto* editor = dynamic_cast<CCtrlGroupParameterSampleDataArray*>(group))
                return editor;
        ADD_FAILURE() << "no sample editor in the creation dialog";
        return nullptr;
    }
    CCtrlGroupParameterMatrixEdit* Rows() const
    {
        const auto& extra = Parameters().GetForm()->GetExtraGroups();
        return extra.size() == 1 ? dynamic_cast<CCtrlGroupParameterMatrixEdit*>(extra[0]) : nullptr;
    }
    // The row of the rectangles grid as the person reads it.
    cv::Rect Row(int row) const
    {
        CViewVarMatrix* grid = Rows() ? Rows()->GetGrid() : nullptr;
        if (!grid)
            return cv::Rect(-1, -1, -1, -1);
        int v[4];
        for (int c = 0; c < 4; ++c)
            v[c] = grid->GetCellText(row + 1, c + 1).toInt();
        return cv::Rect(v[0], v[1], v[2], v[3]);
    }
    CPixmorantDoc* Document(const QString& path) const
    {
        return dynamic_cast<CPixmorantDoc*>(frame->FindDocumentByPath(path));
    }
    // A sample item in the store before the frame starts, as an earlier session left it.
    void StoreSamples(const QString& name, const std::vector<CDetectorSampleRecord>& records)
    {
        const QString file = folder.filePath(QStringLiteral("DetectorSampleDataStore/") + name + ".dat");
        ASSERT_TRUE(WriteBytes(file, FormatDetectorSampleFile(records)));
        WriteStore(QStringLiteral("detector_sample_data.dat"),
                   QStringLiteral("0\t%1\t%2\t%3\r\n").arg(name).arg(records.size()).arg(file));
    }
    CNewDataDetectorSampleData* Item(const QString& name) const
    {
        return dynamic_cast<CNewDataDetectorSampleData*>(pane->FindNewDataByName(name));
    }
    QString Label(const QString& name) const
    {
        QTreeWidgetItem* node = Item(name) ? pane->FindNodeOfItem(Item(name)) : nullptr;
        return node ? node->text(0) : QString();
    }
    static void Shot(QWidget* widget, const QString& name)
    {
        SaveScreenshot(widget, QStringLiteral("samples_%1.png").arg(name));
    }

    QString pictures;
};

TEST_F(SamplesTour, PicturesAreMarkedInTheSampleEditorSavedLoadedAndKeptAcrossARestart)
{
    ASSERT_NO_FATAL_FAILURE(ShowFrame(true));
    // New data > detector sample > sample data: the folder picked, the pictures listed.
    QAction* command = NewDataCommand(NewDataKindDetectorSample, 1);
    ASSERT_NE(command, nullptr);
    bool asked = false;
    OnNextModal<CDlgSelectSampleFolder>([&](CDlgSelectSampleFolder& select) {
        asked = true;
        EXPECT_EQ(select.windowTitle(), "Select Sample Folder");
        dialogs.QueuePath(pictures);
        Click(select.GetBrowseButton());
        Click(select.GetOkButton());
    });
    command->trigger();
    ASSERT_TRUE(asked);
    ASSERT_TRUE(Parameters().isVisible()) << dialogs.messageTexts().join(u'|').toStdString();
    EXPECT_EQ(Parameters().GetDescription()->GetText(), "Detector Sample Files, \tTotal:4 \t Sampled:0");
    CCtrlGroupParameterSampleDataArray* editor = Editor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->GetTail()->text(), "total:4");
    EXPECT_EQ(editor->GetPathEdit()->text(), Picture(0));
    // The first picture opens in its window with the entry's ten empty places on it.
    CPixmorantDoc* first = Document(Picture(0));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(RectanglesOf(*first), std::vector<cv::Rect>(DetectorSampleRectSlots));
    Shot(frame.get(), QStringLiteral("editor_opened"));

    // The disc framed with the mouse: the first row takes the rectangle.
    DragOnWindow(*first, QPoint(10, 20), QPoint(50, 60));
    EXPECT_EQ(Row(0), cv::Rect(10, 20, 40, 40));
    // The second row picked in the grid, then the bar framed: the second row takes it.
    CViewVarMatrix* grid = Rows()->GetGrid();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, grid->GetCellRect(2, 0).center());
    DragOnWindow(*first, QPoint(98, 68), QPoint(122, 102));
    EXPECT_EQ(Row(1), cv::Rect(98, 68, 24, 34));
    EXPECT_EQ(RectanglesOf(*first).at(1), cv::Rect(98, 68, 24, 34));
    Shot(frame.get(), QStringLiteral("rectangles_drawn"));

    // On to the next picture: the first one's window closes, its rectangles kept.
    Click(editor->GetNextButton());
    EXPECT_EQ(editor->GetPathEdit()->text(), Picture(1));
    EXPECT_EQ(Document(Picture(0)), nullptr);
    ASSERT_NE(Document(Picture(1)), nullptr);
    // The second picture is not wanted: deleted, the third shows.
    Click(editor->GetDeleteButton());
    EXPECT_EQ(editor->GetTail()->text(), "total:3");
    EXPECT_EQ(editor->GetPathEdit()->text(), Picture(2));
    EXPECT_EQ(Parameters().GetDescription()->GetText(), "Detector Sample Files, \tTotal:3 \t Sampled:1");
    // Back to the first: its two rectangles stand on its picture again.
    Click(editor->GetPreviousButton());
    ASSERT_NE(Document(Picture(0)), nullptr);
    EXPECT_EQ(RectanglesOf(*Document(Picture(0))).at(0), cv::Rect(10, 20, 40, 40));
    EXPECT_EQ(RectanglesOf(*Document(Picture(0))).at(1), cv::Rect(98, 68, 24, 34));

    // Saved to a file, then loaded back: the same set.
    const QString file = folder.filePath(QStringLiteral("marked.dat"));
    dialogs.QueuePath(file);
    Click(editor->GetSaveFileButton());
    EXPECT_EQ(ReadBytes(file), (Picture(0) + " 2 10 20 40 40 98 68 24 34\r\n" + Picture(2) + " 0\r\n" + Picture(3) +
                                " 0\r\n").toUtf8());
    dialogs.QueuePath(file);
    Click(editor->GetLoadButton());
    EXPECT_EQ(editor->GetTail()->text(), "total:3");
    EXPECT_EQ(editor->GetPathEdit()->text(), Picture(0));
    // "unsampled>" goes to the next picture left to mark.
    Click(editor->GetUnsampledButton());
    EXPECT_EQ(editor->GetPathEdit()->text(), Picture(2));
    EXPECT_EQ(dialogs.beepCount(), 0);
    Shot(&Parameters(), QStringLiteral("editor_after_load"));

    Type(Edit(Parameters().GetForm()->GetGroups().at(0)), QStringLiteral("discs"));
    Click(Parameters().GetOkButton());
    EXPECT_FALSE(Parameters().isVisible()) << dialogs.messageTexts().join(u'|').toStdString();
    ASSERT_NE(Item("discs"), nullptr);
    EXPECT_TRUE(Label("discs").startsWith("discs(3:1)")) << Label("discs").toStdString();
    EXPECT_EQ(Document(Picture(2)), nullptr);  // the editor's last picture closed with it
    const std::vector<CDetectorSampleRecord> marked = Item("discs")->GetRecords();
    Shot(frame.get(), QStringLiteral("item_in_tree"));

    // Saved with the workspace and the program started again: the same entries.
    frame->GetCommand(ID_SAVE_ALL)->trigger();
    frame.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_NO_FATAL_FAILURE(ShowFrame(true));
    ASSERT_NE(Item("discs"), nullptr);
    EXPECT_EQ(Item("discs")->GetRecords(), marked);
    EXPECT_EQ(Item("discs")->GetDirtyFlag(), 0);
    EXPECT_TRUE(dialogs.messages().empty()) << dialogs.messageTexts().join(u'|').toStdString();
}

TEST_F(SamplesTour, AVectorFileIsWrittenOnAWorkerAndAnItemIsDoubledAndApplied)
{
    StoreSamples(QStringLiteral("discs"),
                 {SampleEntry(Picture(0), {{10, 20, 40, 40}, {98, 68, 24, 34}}), SampleEntry(Picture(1), {}),
                  SampleEntry(Picture(2), {{20, 22, 36, 36}})});
    ASSERT_NO_FATAL_FAILURE(ShowFrame(true));
    ASSERT_NE(Item("discs"), nullptr);

    IFunctionCall* make = ShowFunction(SampleGroup, QStringLiteral("SampleMakeVector"));
    ASSERT_NE(make, nullptr);
    EXPECT_TRUE(dialog->GetAsynchronousBox()->isChecked());
    ASSERT_TRUE(Drag(QStringLiteral("discs"), Parameter(QStringLiteral("sample_data"))));
    Type(Edit(Parameter(QStringLiteral("width"))), QStringLiteral("24"));
    Type(Edit(Parameter(QStringLiteral("height"))), QStringLiteral("24"));
    auto* path = dynamic_cast<CCtrlGroupParameterFilePath*>(Parameter(QStringLiteral("vector_file")));
    ASSERT_NE(path, nullptr);
    const QString vec = folder.filePath(QStringLiteral("discs.vec"));
    dialogs.QueuePath(vec);
    ScrollTo(path->GetBrowseButton());
    Click(path->GetBrowseButton());
    EXPECT_EQ(dialogs.fileDialogs().back().kind, RecordingDialogService::DialogKind::Save);
    EXPECT_EQ(dialogs.fileDialogs().back().filter, "sample vector file(*.vec)|*.vec||");
    Run();
    EXPECT_EQ(NumberShown(QStringLiteral("sample_vectors")), 3);
    EXPECT_EQ(QFileInfo(vec).size(), 12 + 3 * (1 + 2 * 24 * 24));
    Shot(dialog, QStringLiteral("vector_written"));

    // A picture gone since it was marked: the run still writes the others and says which one it missed.
    ASSERT_TRUE(QFile::remove(Picture(2)));
    Click(dialog->GetRunButton());
    ASSERT_TRUE(WaitFor([&] { return make->GetRunState() == RUN_STATE_IDLE && !dialogs.messages().empty(); }));
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_TRUE(dialogs.messages()[0].text.startsWith("maked samples:3, but processed samples:2!\nentry 2 ("))
        << dialogs.messages()[0].text.toStdString();
    EXPECT_EQ(NumberShown(QStringLiteral("sample_vectors")), 2);
    EXPECT_EQ(QFileInfo(vec).size(), 12 + 2 * (1 + 2 * 24 * 24));
    dialogs.clear();

    // SampleDataAdd of the item to itself: the result holds every entry twice; applied, the item does.
    ASSERT_NE(ShowFunction(SampleGroup, QStringLiteral("SampleDataAdd")), nullptr);
    ASSERT_TRUE(Drag(QStringLiteral("discs"), Parameter(QStringLiteral("sample1"))));
    ASSERT_TRUE(Drag(QStringLiteral("discs"), Parameter(QStringLiteral("sample2"))));
    Run();
    auto* doubled = Held<CNewDataDetectorSampleData>(Result(QStringLiteral("sample1")));
    ASSERT_NE(doubled, nullptr);
    EXPECT_EQ(doubled->GetMatrixCount(), 6);
    EXPECT_EQ(Item("discs")->GetMatrixCount(), 3);
    Shot(dialog, QStringLiteral("data_added"));
    ClickButton(Result(QStringLiteral("sample1")), GROUP_COMMAND_APPLY);
    EXPECT_EQ(Item("discs")->GetMatrixCount(), 6);
    EXPECT_EQ(Item("discs")->GetDirtyFlag(), 1);
    EXPECT_TRUE(Label("discs").startsWith("discs(6:4)")) << Label("discs").toStdString();
    EXPECT_TRUE(dialogs.messages().empty()) << dialogs.messageTexts().join(u'|').toStdString();
}

} // namespace
