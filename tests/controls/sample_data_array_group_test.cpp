// The sample editor (code 10) in a creation dialog's form: the current entry's
// path, its rectangle rows below the group and its image opened with the
// rectangles on it; moving on writes the rows back and closes the image left;
// "delete", "add...", "unsampled>", "load..." and "save..." on the set, with
// the tail and the dialog's summary line following.

#include "controls/CtrlGroupSampleDataArray.h"

#include "calls/ImageShapeDocuments.h"
#include "calls/ShapeSource.h"
#include "controls/CtrlGroupFactory.h"
#include "controls/CtrlGroupMatrix.h"
#include "controls/CtrlGroupNumber.h"
#include "controls/FormParametersCollect.h"
#include "controls/OverlayShapes.h"
#include "controls/ViewVarMatrix.h"
#include "controls_fixture.h"
#include "data/DetectorSampleData.h"
#include "data/SharedNames.h"
#include "form_test_fakes.h"
#include "support/FileBytes.h"
#include "support/RecordingDialogService.h"
#include "support/SampleEntries.h"

#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace {

// An open image document as the frame keeps it: its shapes, and its ear for
// the grid of the rows.
class FakeImageDocument : public QObject, public IShapeSource, public IMatrixViewListener
{
public:
    ~FakeImageDocument() override
    {
        for (IShape* shape : m_vecShapes)
            delete shape;
    }
    int OnMatrixViewNotify(INotifySourceMatrixView*, int, LPARAM, CViewVarMatrix*) override { return 0; }
    std::vector<cv::Rect> Rectangles() const
    {
        std::vector<cv::Rect> rects;
        for (IShape* shape : m_vecShapes)
            if (const auto* rect = dynamic_cast<const CShapeRectangle*>(shape))
                rects.emplace_back(rect->x, rect->y, rect->width, rect->height);
        return rects;
    }
};

// The frame's documents: one per path opened, closed by the form's requests.
class FakeImageDocuments : public IImageShapeDocuments
{
public:
    FakeImageDocuments() { SetImageShapeDocuments(this); }
    ~FakeImageDocuments() override { SetImageShapeDocuments(nullptr); }

    IShapeSource* FindImageShapeSource(const QString&) const override { return nullptr; }
    IShapeRegionListener* GetShapeRegionListener(IShapeSource*) const override { return nullptr; }
    IMatrixViewListener* GetMatrixViewListener(IShapeSource* document) const override
    {
        return dynamic_cast<FakeImageDocument*>(document);
    }
    bool SetDocumentShapes(IShapeSource* document, int, const cv::Mat& values, int) override
    {
        for (int r = 0; r < values.rows; ++r) {
            auto* rect = new CShapeRectangle();
            rect->x = values.at<int>(r, 0);
            rect->y = values.at<int>(r, 1);
            rect->width = values.at<int>(r, 2);
            rect->height = values.at<int>(r, 3);
            document->GetShapes().push_back(rect);
        }
        return true;
    }
    bool ClearDocumentShapes(IShapeSource*) override { return true; }
    bool RemoveDocumentShapes(IShapeSource* document, int first, int count) override
    {
        auto& shapes = document->GetShapes();
        for (int i = first; i < first + count && i < static_cast<int>(shapes.size()); ++i)
            delete shapes[static_cast<size_t>(i)];
        shapes.erase(shapes.begin() + first, shapes.begin() + std::min<size_t>(shapes.size(), first + count));
        return true;
    }
    bool ActivateDocumentView(IShapeSource*) override { return true; }
    IShapeSource* OpenImageShapeSource(const QString& path) override
    {
        opened << path;
        if (path.endsWith(QLatin1String(".txt")))
            return nullptr;  // no picture: nothing opens
        auto& document = documents[path];
        if (!document)
            document = std::make_unique<FakeImageDocument>();
        return document.get();
    }
    FakeImageDocument* Document(const QString& path) { return documents.count(path) ? documents[path].get() : nullptr; }

    QStringList opened;
    std::map<QString, std::unique_ptr<FakeImageDocument>> documents;
};

class SampleEditor : public ::testing::Test
{
protected:
    void SetUp() override
    {
        form = new CFormParametersCollect(FORM_TAG_NONE, &host);
        form->setGeometry(0, 0, 430, 600);
        form->SetHostLevel(1);
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
        ASSERT_TRUE(dir.isValid());
    }
    QString Image(const char* name) const { return dir.filePath(QLatin1String(name)); }

    // The creator's records: a name and the editor on a temporary copy of the entries.
    void Build(std::vector<CDetectorSampleRecord> records)
    {
        auto* samples = new CNewDataDetectorSampleData();
        samples->SetName(QStringLiteral("faces"));
        samples->SetNewItemFlag(1);
        samples->GetRecords() = std::move(records);
        CParameterValue name(VARIANT_TYPE_WCHAR, CTRL_GROUP_TEXT);
        name.m_strOptions = PARAMETER_TITLE_TEXT + QStringLiteral("=Name:");
        name.m_value = CVariantValue(QStringLiteral("faces"));
        CParameterValue editor(VARIANT_TYPE_OBJECT, CTRL_GROUP_SAMPLE_DATA_ARRAY);
        editor.m_strOptions = PARAMETER_TITLE_TEXT + QStringLiteral("=DetectorSampleFiles:");
        editor.m_value.SetObjectPointer(samples);
        form->BuildGroupsFromValues({name, editor}, 0);
    }
    CCtrlGroupParameterSampleDataArray& Editor()
    {
        return *dynamic_cast<CCtrlGroupParameterSampleDataArray*>(form->GetGroups().at(1));
    }
    std::vector<CDetectorSampleRecord>& Records() { return Editor().HeldSamples()->GetRecords(); }
    CCtrlGroupParameterMatrixEdit* Rows()
    {
        return form->GetExtraGroups().size() == 1
                   ? dynamic_cast<CCtrlGroupParameterMatrixEdit*>(form->GetExtraGroups()[0])
                   : nullptr;
    }
    QString Position() { return Editor().GetPositionEdit()->text(); }
    static void Click(QWidget* button) { QTest::mouseClick(button, Qt::LeftButton); }
    // Types a number into a cell of the rows: click, digits, Enter.
    void TypeIntoCell(int row, int column, const QString& text)
    {
        CViewVarMatrix& grid = *Rows()->GetGrid();
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, grid.GetCellRect(row + 1, column + 1).center());
        for (QChar ch : text)
            QTest::keyClick(grid.IsEditing() ? static_cast<QWidget*>(grid.GetEditor()) : &grid, ch.toLatin1());
        QTest::keyClick(grid.IsEditing() ? static_cast<QWidget*>(grid.GetEditor()) : &grid, Qt::Key_Return);
    }

    QTemporaryDir dir;
    RecordingDialogService dialogs;
    FakeFormMainFrame frame;
    CFakeNotifyRegistry registry;
    FakeImageDocuments documents;
    FakeDataParametersHost host;  // owns the form
    CFormParametersCollect* form = nullptr;
};

TEST_F(SampleEditor, ShowsTheCurrentEntrysPathRowsAndImageAndClosesTheImageItLeaves)
{
    Build({SampleEntry(Image("a.png"), {{1, 2, 3, 4}, {5, 6, 7, 8}}), SampleEntry(Image("b.png"), {}),
           SampleEntry(Image("b.png"), {{9, 9, 9, 9}})});
    CCtrlGroupParameterSampleDataArray& editor = Editor();
    EXPECT_EQ(editor.GetTail()->text(), "total:3");
    EXPECT_EQ(Position(), "0");
    EXPECT_EQ(editor.GetPathEdit()->text(), Image("a.png"));
    EXPECT_TRUE(editor.GetPathEdit()->isReadOnly());
    // The rows: every place of the entry, titled "Objects:", reporting to the group and following the image.
    ASSERT_NE(Rows(), nullptr);
    EXPECT_EQ(Rows()->GetTitleText(), "Objects:");
    EXPECT_NE(Rows()->FindOption(MATRIX_VIEW_LISTENER), nullptr);
    ASSERT_NE(Rows()->FindOption(PARAMETER_GROUP_SHAPE_CHANGED_LISTENER), nullptr);
    EXPECT_EQ(CFakeNotifyRegistry::ListenersIn(registry.shapeChanged), std::vector<IShapeChangedListener*>{Rows()});
    EXPECT_EQ(Rows()->GetGrid()->GetCellText(2, 3), "7");
    // The image opened with one rectangle shape per place.
    EXPECT_EQ(documents.opened, QStringList{Image("a.png")});
    ASSERT_NE(documents.Document(Image("a.png")), nullptr);
    const std::vector<cv::Rect> shapes = documents.Document(Image("a.png"))->Rectangles();
    ASSERT_EQ(shapes.size(), size_t(DetectorSampleRectSlots));
    EXPECT_EQ(shapes[1], cv::Rect(5, 6, 7, 8));
    EXPECT_EQ(editor.GetShownDocument(), documents.Document(Image("a.png")));
    // The image hears the rows' grid: a row picked picks its rectangle.
    EXPECT_EQ(CFakeNotifyRegistry::ListenersIn(registry.matrixView),
              std::vector<IMatrixViewListener*>{documents.Document(Image("a.png"))});

    // The rows below the navigation: "load..."/"save...", the path, then the three buttons at the right.
    const int top = editor.GetPreviousButton()->y();
    EXPECT_EQ(editor.GetSaveFileButton()->y(), top + 40);
    EXPECT_EQ(editor.GetLoadButton()->y(), top + 40);
    EXPECT_LT(editor.GetLoadButton()->x(), editor.GetSaveFileButton()->x());
    EXPECT_EQ(editor.GetPathEdit()->y(), top + 70);
    for (QWidget* button : {static_cast<QWidget*>(editor.GetDeleteButton()), static_cast<QWidget*>(editor.GetAddButton()),
                            static_cast<QWidget*>(editor.GetUnsampledButton())})
        EXPECT_EQ(button->y(), top + 100);
    EXPECT_GE(Rows()->GetChannelButton(0)->y(), top + 140);

    // On: the next image opens and the one left closes; an image shown again stays open.
    Click(editor.GetNextButton());
    EXPECT_EQ(Position(), "1");
    EXPECT_EQ(frame.calls, QStringList{"close " + Image("a.png")});
    Click(editor.GetNextButton());
    EXPECT_EQ(Position(), "2");
    EXPECT_EQ(frame.calls.size(), 1);
    // The same image's shapes are those of the entry shown, at the head of its list.
    EXPECT_EQ(documents.Document(Image("b.png"))->Rectangles().at(0), cv::Rect(9, 9, 9, 9));
    EXPECT_EQ(documents.Document(Image("b.png"))->Rectangles().size(), size_t(DetectorSampleRectSlots));

    // Clearing the form (Ok or Cancel of the dialog) closes the image and lets go of the set.
    form->ClearForm();
    EXPECT_EQ(frame.calls.last(), "close " + Image("b.png"));
    EXPECT_EQ(editor.GetHeldItem(), nullptr);
    EXPECT_EQ(editor.GetShownDocument(), nullptr);
}

TEST_F(SampleEditor, RowsTypedInTheGridGoBackIntoTheirEntry)
{
    Build({SampleEntry(Image("a.png"), {{1, 2, 3, 4}}), SampleEntry(Image("b.png"), {})});
    TypeIntoCell(1, 2, QStringLiteral("12"));
    TypeIntoCell(1, 3, QStringLiteral("13"));
    Click(Editor().GetNextButton());
    EXPECT_EQ(Records()[0].ValidRects(), (std::vector<cv::Rect>{{1, 2, 3, 4}, {0, 0, 12, 13}}));
    // Before "save...", too: the file holds the rows being edited.
    TypeIntoCell(0, 2, QStringLiteral("20"));
    TypeIntoCell(0, 3, QStringLiteral("30"));
    dialogs.QueuePath(dir.filePath("set"));
    Click(Editor().GetSaveFileButton());
    ASSERT_EQ(dialogs.fileDialogs().size(), 1u);
    EXPECT_EQ(dialogs.fileDialogs()[0].filter, "sample file(*.dat)|*.dat||");
    EXPECT_EQ(dialogs.fileDialogs()[0].initial, QDir::currentPath() + "/faces");
    EXPECT_EQ(ReadBytes(dir.filePath("set.dat")),
              (Image("a.png") + " 2 1 2 3 4 0 0 12 13\r\n" + Image("b.png") + " 1 0 0 20 30\r\n").toUtf8());
}

TEST_F(SampleEditor, DeleteAddAndUnsampledActOnTheSetAndTheSummaryFollows)
{
    Build({SampleEntry(Image("0.png"), {{0, 0, 1, 1}}), SampleEntry(Image("1.png"), {}),
           SampleEntry(Image("2.png"), {{0, 0, 1, 1}}), SampleEntry(Image("3.png"), {})});
    CCtrlGroupParameterSampleDataArray& editor = Editor();
    // A middle entry: the one after it takes its place.
    Click(editor.GetNextButton());
    Click(editor.GetDeleteButton());
    EXPECT_EQ(Position(), "1");
    EXPECT_EQ(editor.GetPathEdit()->text(), Image("2.png"));
    EXPECT_EQ(editor.GetTail()->text(), "total:3");
    EXPECT_EQ(host.description, "Detector Sample Files, \tTotal:3 \t Sampled:2");
    EXPECT_TRUE(frame.calls.contains("close " + Image("1.png")));
    // "add..." puts the picked image after the current entry and shows it.
    dialogs.QueuePath(Image("new.png"));
    Click(editor.GetAddButton());
    EXPECT_EQ(dialogs.fileDialogs().back().filter, ImageFileFilter);
    EXPECT_EQ(Position(), "2");
    EXPECT_EQ(Records()[2].m_strImagePath, Image("new.png"));
    EXPECT_EQ(Records()[2].m_rects, std::vector<cv::Rect>(DetectorSampleRectSlots));
    // "unsampled>" from 2: the next entry without a rectangle after it, then from the start.
    Click(editor.GetUnsampledButton());
    EXPECT_EQ(Position(), "3");
    Click(editor.GetUnsampledButton());
    EXPECT_EQ(Position(), "2");
    EXPECT_EQ(dialogs.beepCount(), 0);
    // The last entry: the new last one shows.
    Click(editor.GetNextButton());
    Click(editor.GetDeleteButton());
    EXPECT_EQ(Position(), "2");
    // Only the current entry lacks rectangles, as stored: it stays, without a beep.
    Click(editor.GetUnsampledButton());
    EXPECT_EQ(Position(), "2");
    EXPECT_EQ(dialogs.beepCount(), 0);
    Click(editor.GetDeleteButton());
    Click(editor.GetUnsampledButton());
    EXPECT_EQ(dialogs.beepCount(), 1);
    // Down to nothing: the empty state, and "add..." starts a new first entry.
    Click(editor.GetDeleteButton());
    Click(editor.GetDeleteButton());
    EXPECT_EQ(editor.GetTail()->text(), "total:0");
    EXPECT_EQ(Position(), "-1");
    EXPECT_EQ(editor.GetPathEdit()->text(), QString());
    EXPECT_EQ(Rows(), nullptr);
    EXPECT_EQ(host.description, "Detector Sample Files, \tTotal:0 \t Sampled:0");
    dialogs.QueuePath(Image("first.png"));
    Click(editor.GetAddButton());
    EXPECT_EQ(Position(), "0");
    EXPECT_EQ(editor.GetPathEdit()->text(), Image("first.png"));
    ASSERT_NE(Rows(), nullptr);
}

TEST_F(SampleEditor, LoadReplacesTheSetOnlyWithAFileThatGivesEntries)
{
    Build({SampleEntry(Image("a.png"), {{1, 1, 2, 2}})});
    ASSERT_TRUE(WriteBytes(dir.filePath("empty.dat"), QByteArray()));
    ASSERT_TRUE(WriteBytes(dir.filePath("other.dat"), (Image("x.txt") + " 0\r\n" + Image("y.png") + " 0\r\n").toUtf8()));
    ASSERT_TRUE(WriteBytes(Image("x.txt"), "x"));
    ASSERT_TRUE(WriteBytes(Image("y.png"), "y"));
    CNewDataDetectorSampleData* before = Editor().HeldSamples();
    for (const char* name : {"empty.dat", "missing.dat"}) {
        dialogs.QueuePath(dir.filePath(QLatin1String(name)));
        Click(Editor().GetLoadButton());
        EXPECT_EQ(Editor().HeldSamples(), before);
        EXPECT_EQ(Position(), "0");
    }
    EXPECT_EQ(dialogs.messageTexts(),
              QStringList{QStringLiteral("Load sample data file:\n\t%1 \tfailed!").arg(dir.filePath("missing.dat"))});

    dialogs.QueuePath(dir.filePath("other.dat"));
    Click(Editor().GetLoadButton());
    ASSERT_NE(Editor().HeldSamples(), nullptr);
    EXPECT_EQ(Editor().HeldSamples()->GetName(), QString());
    EXPECT_EQ(Editor().GetTail()->text(), "total:2");
    EXPECT_EQ(Position(), "0");
    EXPECT_TRUE(frame.calls.contains("close " + Image("a.png")));
    // Not a picture: no document opens, the rows still show.
    EXPECT_EQ(documents.opened.last(), Image("x.txt"));
    EXPECT_EQ(Editor().GetShownDocument(), nullptr);
    EXPECT_NE(Rows(), nullptr);
    // The loaded set has no name: "save..." proposes the folder alone.
    dialogs.QueueCancel();
    Click(Editor().GetSaveFileButton());
    EXPECT_EQ(dialogs.fileDialogs().back().initial, QDir::currentPath() + "/");
}

} // namespace
