// Image files opened as documents in the real main frame: the windows, the
// Image zone, saving, closing with its questions and refusals, several
// windows on one image, the fit modes, and shapes edited with the mouse.

#include "app/ChildFrame.h"
#include "app/MainFrame.h"
#include "app/OutputWnd.h"
#include "app/PaneFunctionTree.h"
#include "app/PixmorantDoc.h"
#include "app/PixmorantView.h"
#include "app/PropertiesWnd.h"
#include "app/RunningInfoList.h"
#include "app/ViewTree.h"
#include "calls/ImageShapeDocuments.h"
#include "controls/OverlayShapes.h"
#include "controls/ShapeTools.h"
#include "controls/ViewVarMatrix.h"
#include "data/PointData.h"
#include "data/RectData.h"
#include "datacontrols/CtrlGroupNewDataCompose.h"
#include "platform/Profile.h"
#include "support/FileBytes.h"
#include "support/FileSizeLimit.h"
#include "support/RecordingDialogService.h"
#include "support/TempProgramFolder.h"
#include "support/TestData.h"
#include "support/WaitFor.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <opencv2/imgcodecs.hpp>

#include <gtest/gtest.h>

#include <memory>

#include <sys/stat.h>

namespace {

// Hears the shape events of the documents it is registered for.
class CShapeEvents : public IShapeChangedListener
{
public:
    // One recorded notification: the widget that sent it, the shape index and the event code; the
    // tests expect a null sender and index -1 for a reset.
    struct SEvent
    {
        QWidget* sender;
        int index;
        int event;
        // The defaulted comparison checks sender, index and event in turn, so a whole vector of
        // events can be compared with an expected list in one EXPECT_EQ.
        bool operator==(const SEvent&) const = default;
    };
    // Appends every notification in arrival order and always answers 0; the shape pointer is not
    // kept, so tests check only who sent it, which index and what kind.
    int OnShapeChanged(INotifySourceShapeChanged*, QWidget* sender, int index, int event, IShape*) override
    {
        events.push_back({sender, index, event});
        return 0;
    }
    // Filled only while the recorder is registered through Listen; tests clear it between steps so
    // each check sees just the events of one action.
    std::vector<SEvent> events;
};

// A function form holding the image: it objects to the image being deleted.
class CObjectingListener : public INewDataChangeListener
{
public:
    // Change notices are ignored; only the deleting query matters to the tests.
    int OnNewDataChanged(int, INewData*) override { return 0; }
    // Answers 1 only to the deleting query and 0 to every other. The tests read that 1 as a veto:
    // closing the document then shows "The data is editing!" and keeps its window and node.
    int OnNewDataQuery(int code, INewData*) override { return code == NewDataEventDeleting ? 1 : 0; }
};

// Each test gets a fresh temporary program folder, a dialog service that answers dialogs from
// queued replies and records them, a shape-event recorder, and a main frame that exists only after
// Start.
class ImageDocumentTest : public ::testing::Test
{
protected:
    // Points the profile at a file inside this test's own temporary folder, so what the frame
    // reads and writes there starts empty for every test.
    void SetUp() override { SetProfileFile(folder.filePath(QStringLiteral("profile.ini"))); }
    // The frame goes first, then the deferred deletions are flushed, and only then is the profile
    // redirection dropped.
    void TearDown() override
    {
        // Destroys the frame and with it the documents and windows it owns; resetting a frame that
        // a test already reset, or never started, does nothing.
        frame.reset();
        // Documents whose last window closed go with the next event loop pass.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Done last, after the frame and every deferred deletion have run with the profile still
        // pointing into the temporary folder.
        SetProfileFile(QString());
    }

    // Builds the frame, runs its creation step, installs image-document support and shows the
    // window. The wait for exposure is needed because later steps grab viewport pixels and send
    // mouse events, which need a mapped window.
    CMainFrame& Start()
    {
        frame = std::make_unique<CMainFrame>();
        // A nonzero result is reported but does not stop the test, so the later checks still show
        // what went wrong.
        EXPECT_EQ(frame->OnCreate(), 0);
        // Comes after OnCreate; the seam test expects GetImageShapeDocuments() to return this
        // frame once it has run.
        InstallImageDocuments(*frame);
        frame->resize(1280, 800);
        frame->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
        return *frame;
    }

    // Writes the image under the program folder and returns its path.
    QString WriteImage(const QString& relative, const cv::Mat& image)
    {
        // Relative names are resolved inside the temporary folder; mkpath creates intermediate
        // folders such as "images/" so nested names work.
        const QString path = folder.filePath(relative);
        QDir().mkpath(QFileInfo(path).path());
        // A failed write is reported with its path but the path is still returned, so the
        // following Open then fails visibly.
        EXPECT_TRUE(cv::imwrite(path.toStdString(), image)) << path.toStdString();
        return path;
    }
    // Defaults to 150 rows by 200 three-channel 8-bit columns; several tests rely on those
    // numbers, e.g. PROP_ROWS "150" and an image rectangle of 200x150.
    QString WriteImage(const QString& relative, int rows = 150, int cols = 200, int type = CV_8UC3)
    {
        return WriteImage(relative, MakeTestImage(rows, cols, type));
    }

    // File, Open as a person does it, answering the dialog with the path.
    CPixmorantDoc* Open(const QString& path)
    {
        // The path is queued before the command fires, so the recording dialog service answers the
        // file dialog at once. The lookup by path yields nullptr when opening failed, and
        // dynamic_cast also yields nullptr for a document that is not a CPixmorantDoc.
        dialogs.QueuePath(path);
        frame->GetCommand(ID_FILE_OPEN)->trigger();
        return dynamic_cast<CPixmorantDoc*>(frame->FindDocumentByPath(path));
    }
    // An image file written, a link to it beside it, and the file opened.
    struct SLinkedFile
    {
        QString path;
        // A symbolic link beside the image, named link.png, that points at it.
        QString link;
        // The file's bytes captured before the document opens, to prove later that nothing wrote
        // over it.
        QByteArray bytes;
        // Stays nullptr when the link could not be made or the open failed.
        CPixmorantDoc* document = nullptr;
    };
    SLinkedFile OpenLinked(const QString& relative, const cv::Mat& image)
    {
        // The bytes are read before Open so they hold the file exactly as written.
        SLinkedFile file;
        file.path = WriteImage(relative, image);
        file.link = QFileInfo(file.path).dir().filePath(QStringLiteral("link.png"));
        // When the file system refuses the link, the struct comes back with no document and no
        // bytes, and the caller's ASSERT_NE on the document stops the test.
        if (!QFile::link(file.path, file.link))
            return file;
        file.bytes = ReadBytes(file.path);
        file.document = Open(file.path);
        return file;
    }
    // Asserts that the command exists and is enabled before firing it, so a test fails at a
    // command that is unexpectedly disabled instead of going on as if it had run. A fatal
    // assertion in this helper only returns from the helper; the test itself carries on.
    void Trigger(int command)
    {
        QAction* action = frame->GetCommand(command);
        ASSERT_NE(action, nullptr) << command;
        ASSERT_TRUE(action->isEnabled()) << command;
        action->trigger();
    }

    // The function-tree pane that holds the Image zone.
    CPaneFunctionTree& Tree() { return *frame->GetTreePane(); }
    // "text=path" of each Image-zone node, top to bottom.
    QStringList ImageZone()
    {
        QStringList nodes;
        QTreeWidgetItem* zone = Tree().GetImageZone();
        for (int i = 0; i < zone->childCount(); ++i)
            nodes << zone->child(i)->text(0) + u'=' + CViewTreeFunction::GetNodePath(zone->child(i));
        return nodes;
    }
    // Hidden sub-windows are skipped, so a window that has closed but not yet been deleted is not
    // counted.
    QStringList WindowTitles() const
    {
        QStringList titles;
        for (QMdiSubWindow* window : frame->GetDocumentArea()->subWindowList())
            if (window->isVisible())
                titles << window->windowTitle();
        return titles;
    }
    // The property pane's text for a property of whatever is active, e.g. PROP_ROWS reads "150"
    // for the default image.
    QString Shown(int property) const { return frame->GetPropertiesPane()->GetPropertyValue(property); }
    // "type|source|content" of each output-pane record from that row on.
    QStringList OutputFrom(int row) const
    {
        QStringList records;
        const CRunningInfoList* list = frame->GetOutputPane()->GetList();
        for (int i = row; i < list->model()->rowCount(); ++i)
            if (const CRunningInfoRecord* record = list->GetRecord(i))
                records << GetRunningInfoTypeName(record->m_nInfoType) + u'|' + record->m_strSource + u'|' +
                               record->m_strContent;
        return records;
    }
    int OutputRows() const { return frame->GetOutputPane()->GetList()->model()->rowCount(); }
    // A function result applied to the document's image: every value set.
    static void Change(CPixmorantDoc* document, int value)
    {
        cv::Mat& image = document->GetImage()->GetValue();
        image = cv::Mat(image.size(), image.type(), cv::Scalar::all(value));
        document->GetImage()->NotifyChanged(NewDataEventChanged);
    }
    // Grabbing the viewport paints it. Several tests call this only to force layout before they
    // read GetImageRect, GetTotalSize or the scales.
    static QImage Picture(CPixmorantView* view) { return view->viewport()->grab().toImage(); }
    // Gives nullptr for a null document or an index past the end of the view list, so callers
    // never index out of range.
    static CPixmorantView* ViewOf(CPixmorantDoc* document, size_t index = 0)
    {
        return document && index < document->GetViews().size() ? document->GetViews()[index] : nullptr;
    }
    // The colour of a test image's pixel as drawn: blue-green-red in the matrix.
    static QColor Expected(const cv::Mat& image, int x, int y)
    {
        const cv::Vec3b bgr = image.at<cv::Vec3b>(y, x);
        return QColor(bgr[2], bgr[1], bgr[0]);
    }
    // Each channel becomes 255 minus its value; the shape tests expect outlines drawn this way
    // over the picture.
    static QColor Inverted(const QColor& colour)
    {
        return QColor(255 - colour.red(), 255 - colour.green(), 255 - colour.blue());
    }
    // The document is registered as a shape-changed source and the fixture's recorder as its
    // listener; after this, shape edits in its views land in shapeEvents.
    void Listen(CPixmorantDoc* document)
    {
        frame->GetListenerRegistry().AddShapeChangedSource(document);
        frame->GetListenerRegistry().AddShapeChangedListener(document, &shapeEvents);
    }

    // Declared before frame, so when the fixture is destroyed the frame, declared last, goes
    // first, before the dialog service and the folder it uses.
    TempProgramFolder folder;
    RecordingDialogService dialogs;
    CShapeEvents shapeEvents;
    std::unique_ptr<CMainFrame> frame;
};

// Closes the next modal dialog of that class once it shows (tries for up
// to half a minute, so a slow machine does not leave it open), noting that
// it came.
template <class T>
std::shared_ptr<bool> RejectNextModal(std::shared_ptr<bool> seen = std::make_shared<bool>(false), int tries = 3000)
{
    // Fires every 10 ms. Each shot looks at the active modal widget: if it is a T, it marks the
    // flag and rejects it; otherwise it schedules itself again with one try fewer. 3000 tries of
    // 10 ms give the half minute. When the tries run out the flag stays false.
    QTimer::singleShot(10, [seen, tries] {
        if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
            *seen = true;
            dialog->reject();
        } else if (tries > 0) {
            RejectNextModal<T>(seen, tries - 1);
        }
    });
    // Returned at once, before the dialog exists; the caller then opens the dialog, whose own
    // event loop runs these shots. Holding the flag in a shared_ptr keeps it alive for the pending
    // shots after this function returns.
    return seen;
}

// A mouse drag in a view's viewport, the button held between press and release.
void Drag(CPixmorantView* view, QPoint from, QPoint to)
{
    // Press, a move to the midpoint, a move to the end, then release, so the view also sees an
    // intermediate move; from (55,55) to (65,75) the midpoint is (60,65).
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, from);
    QTest::mouseMove(view->viewport(), (from + to) / 2);
    QTest::mouseMove(view->viewport(), to);
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, to);
}

TEST_F(ImageDocumentTest, OpeningAFileShowsAWindowAnImageNodeAndItsProperties)
{
    Start();
    // The default 150x200 three-channel image.
    const QString path = WriteImage(QStringLiteral("images/lena.png"));
    CPixmorantDoc* document = Open(path);
    ASSERT_NE(document, nullptr);
    // The recorded file dialog must have used the image-document filter.
    EXPECT_EQ(dialogs.fileDialogs().back().filter, ImageDocumentFilter);
    EXPECT_EQ(WindowTitles(), QStringList{"lena.png"});
    // The frame title is the active window's title followed by " - Imagiscopia".
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("lena.png - Imagiscopia"));
    // The node's name is the file name without its extension, and the node carries the full path.
    EXPECT_EQ(ImageZone(), QStringList{"lena=" + path});
    EXPECT_EQ(document->GetImageItem()->GetName(), QStringLiteral("lena"));
    EXPECT_EQ(document->GetImageItem(), Tree().FindImageDataByName(QStringLiteral("lena")));
    EXPECT_EQ(frame->GetRecentFiles(), QStringList{path});
    EXPECT_EQ(Shown(PROP_FILE_PATH), path);
    EXPECT_EQ(Shown(PROP_ROWS), QStringLiteral("150"));
    EXPECT_EQ(Shown(PROP_COLUMNS), QStringLiteral("200"));
    // 16 is OpenCV's type code for CV_8UC3; the one-channel image below reads 0, the code for
    // CV_8UC1.
    EXPECT_EQ(Shown(PROP_TYPE), QStringLiteral("16"));
    EXPECT_EQ(document->GetFitMode(), IMAGE_FIT_ORIGINAL);

    // The image document's menu while an image is active.
    QStringList menus;
    // The menu bar's top-level entries, in order, while the image window is active.
    for (QAction* action : frame->menuBar()->actions())
        menus << action->text();
    EXPECT_EQ(menus, (QStringList{"File(&F)", "NEW_DATA", "Views(&V)", "Windows(&W)", "Help(&H)"}));
    QStringList fileMenu;
    for (QAction* action : frame->menuBar()->actions().first()->menu()->actions())
        fileMenu << action->text();
    EXPECT_EQ(fileMenu.mid(0, 5),
              (QStringList{"Open(&O)...", "Close(&C)", "Save(&S)", "Save as(&A)...", "Save all(&L)"}));
    // A freshly opened, unchanged image has nothing to save, so Save starts disabled.
    EXPECT_FALSE(frame->GetCommand(ID_FILE_SAVE)->isEnabled());

    // The picture: drawn at its own size, upright, colours in their order.
    const cv::Mat image = cv::imread(path.toStdString());
    // At the original fit mode, viewport pixel (123,77) is image pixel (123,77): no scaling, no
    // offset, no flip.
    const QImage shown = Picture(ViewOf(document));
    EXPECT_EQ(shown.pixelColor(0, 0), Expected(image, 0, 0));
    EXPECT_EQ(shown.pixelColor(123, 77), Expected(image, 123, 77));
    // The image rectangle sits at the viewport's top-left corner at the image's own size, 200x150.
    EXPECT_EQ(ViewOf(document)->GetImageRect(), QRect(0, 0, 200, 150));

    // A one-channel file shows grey, and its window becomes the active one.
    const QString grayPath = WriteImage(QStringLiteral("images/gray.png"), 60, 80, CV_8UC1);
    CPixmorantDoc* gray = Open(grayPath);
    ASSERT_NE(gray, nullptr);
    EXPECT_EQ(Shown(PROP_TYPE), QStringLiteral("0"));
    EXPECT_EQ(Shown(PROP_CHANNELS), QStringLiteral("1"));
    const QColor grey = Picture(ViewOf(gray)).pixelColor(10, 20);
    // The grey level MakeTestImage is expected to put at column 10, row 20: (31*20 + 17*10) % 251
    // = 790 % 251 = 37, shown as QColor(37, 37, 37).
    const int level = (31 * 20 + 17 * 10) % 251;
    EXPECT_EQ(grey, QColor(level, level, level));
    // The newest file goes to the top of the Image zone.
    EXPECT_EQ(ImageZone().first(), "gray=" + grayPath);

    // Opening an open file again brings its window forward.
    const int windows = static_cast<int>(frame->GetDocumentArea()->subWindowList().size());
    EXPECT_EQ(Open(path), document);
    EXPECT_EQ(frame->GetDocumentArea()->subWindowList().size(), windows);
    EXPECT_EQ(frame->GetActiveDocument(), document);
    // The property pane has switched back to the brought-forward document.
    EXPECT_EQ(Shown(PROP_MATRIX_NAME), QStringLiteral("lena"));
}

TEST_F(ImageDocumentTest, ASecondFileWithTheSameNameGetsANumberedNode)
{
    Start();
    const QString first = WriteImage(QStringLiteral("one/photo.png"));
    // Same base name in another folder, with another extension and size.
    const QString second = WriteImage(QStringLiteral("two/photo.jpg"), 20, 30);
    ASSERT_NE(Open(first), nullptr);
    CPixmorantDoc* other = Open(second);
    ASSERT_NE(other, nullptr);
    // The name "photo" is taken, so the second node gets a numbered name.
    EXPECT_EQ(other->GetImageItem()->GetName(), QStringLiteral("photo_0"));
    EXPECT_EQ(ImageZone(), (QStringList{"photo_0=" + second, "photo=" + first}));
    // The window titles keep the extensions, so the two windows still differ.
    EXPECT_EQ(WindowTitles(), (QStringList{"photo.png", "photo.jpg"}));
}

TEST_F(ImageDocumentTest, AFileThatDoesNotDecodeWarnsAndOpensNothing)
{
    Start();
    // Bytes that no image decoder accepts.
    const QString garbage = folder.filePath(QStringLiteral("garbage.png"));
    QFile file(garbage);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not an image at all");
    file.close();
    // A zero-length file.
    const QString empty = folder.filePath(QStringLiteral("empty.png"));
    QFile(empty).open(QIODevice::WriteOnly);
    // A folder whose name ends in .png.
    const QString folderPath = folder.filePath(QStringLiteral("a_folder.png"));
    QDir().mkpath(folderPath);
    // Reading a pipe would wait for a writer for ever, freezing the window.
    const QString pipe = folder.filePath(QStringLiteral("pipe.png"));
    // A POSIX named pipe readable and writable by its owner only; the test stops here when it
    // cannot be made.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);

    // The last entry is a path that was never created.
    for (const QString& path : {garbage, empty, folderPath, pipe, folder.filePath(QStringLiteral("missing.png"))}) {
        SCOPED_TRACE(path.toStdString());
        // Cleared for every path so the size check below counts only that path's messages.
        dialogs.clear();
        EXPECT_EQ(Open(path), nullptr);
        // Exactly one box each time, and afterwards no window, node, document or recent-file
        // entry.
        ASSERT_EQ(dialogs.messages().size(), 1u);
        EXPECT_EQ(dialogs.messages()[0].text, QStringLiteral("open file failed"));
        EXPECT_EQ(dialogs.messages()[0].type, MB_ICONWARNING);
        EXPECT_TRUE(frame->GetDocumentArea()->subWindowList().isEmpty());
        EXPECT_TRUE(ImageZone().isEmpty());
        EXPECT_TRUE(frame->GetDocuments().empty());
        EXPECT_TRUE(frame->GetRecentFiles().isEmpty());
    }
}

// Functions open image files through the documents' seam: as File > Open
// does, without its file dialog, and an open image is not opened twice.
TEST_F(ImageDocumentTest, TheSeamOpensAnImageFileAsFileOpenDoes)
{
    Start();
    // The seam is the frame itself, reached through its interface.
    IImageShapeDocuments* documents = GetImageShapeDocuments();
    ASSERT_EQ(documents, static_cast<IImageShapeDocuments*>(frame.get()));
    const QString path = WriteImage(QStringLiteral("seam/board.png"), 40, 60);
    // Opening through the seam gives the document as a shape source.
    IShapeSource* handle = documents->OpenImageShapeSource(path);
    ASSERT_NE(handle, nullptr);
    auto* document = dynamic_cast<CPixmorantDoc*>(frame->FindDocumentByPath(path));
    ASSERT_NE(document, nullptr);
    // The handle is the document seen through another interface, not a separate object.
    EXPECT_EQ(handle, static_cast<IShapeSource*>(document));
    // Lookup by the node name, the file name without extension.
    EXPECT_EQ(documents->FindImageShapeSource(QStringLiteral("board")), handle);
    // No file dialog and no message: the seam takes the path directly.
    EXPECT_TRUE(dialogs.fileDialogs().empty());
    EXPECT_TRUE(dialogs.messages().empty());
    EXPECT_EQ(WindowTitles(), QStringList{"board.png"});
    EXPECT_EQ(ImageZone(), QStringList{"board=" + path});
    EXPECT_EQ(Shown(PROP_ROWS), QStringLiteral("40"));
    EXPECT_EQ(frame->GetRecentFiles(), QStringList{path});

    // Again, while another image is in front (and through a roundabout
    // path): the open document comes forward; the recent files stay as
    // File > Open leaves them for an open image.
    const QString otherPath = WriteImage(QStringLiteral("seam/other.png"), 10, 10);
    ASSERT_NE(Open(otherPath), nullptr);
    // A spelling with ".." resolves to the same file and gives back the same handle.
    EXPECT_EQ(documents->OpenImageShapeSource(folder.filePath(QStringLiteral("seam/../seam/board.png"))), handle);
    EXPECT_EQ(frame->GetActiveDocument(), document);
    EXPECT_EQ(frame->GetDocuments().size(), 2u);
    EXPECT_EQ(WindowTitles(), (QStringList{"board.png", "other.png"}));
    EXPECT_EQ(ImageZone().size(), 2);
    // board.png stays second in the recent files, although the seam just brought its window
    // forward.
    EXPECT_EQ(frame->GetRecentFiles(), (QStringList{otherPath, path}));
    EXPECT_TRUE(dialogs.messages().empty());

    // Without the frame the seam is gone.
    frame.reset();
    EXPECT_EQ(GetImageShapeDocuments(), nullptr);
}

TEST_F(ImageDocumentTest, AFileTheSeamCannotOpenGivesNullAndTheFileOpenWarning)
{
    Start();
    const QString opened = WriteImage(QStringLiteral("seam/kept.png"), 10, 10);
    // A document that must stay untouched while the bad paths fail.
    IShapeSource* kept = GetImageShapeDocuments()->OpenImageShapeSource(opened);
    ASSERT_NE(kept, nullptr);
    const QString garbage = folder.filePath(QStringLiteral("seam/garbage.png"));
    QFile file(garbage);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not an image at all");
    file.close();

    // Four inputs that cannot be opened: a missing file, undecodable bytes, a folder and an empty
    // path.
    for (const QString& path : {folder.filePath(QStringLiteral("seam/missing.png")), garbage,
                                folder.filePath(QStringLiteral("seam")), QString()}) {
        SCOPED_TRACE(path.toStdString());
        dialogs.clear();
        // Each failure gives nullptr and exactly one warning box.
        EXPECT_EQ(GetImageShapeDocuments()->OpenImageShapeSource(path), nullptr);
        ASSERT_EQ(dialogs.messages().size(), 1u);
        EXPECT_EQ(dialogs.messages()[0].text, QStringLiteral("open file failed"));
        EXPECT_EQ(dialogs.messages()[0].type, MB_ICONWARNING);
        // The kept document, its node and the recent files are unchanged after every failure.
        EXPECT_EQ(frame->GetDocuments().size(), 1u);
        EXPECT_EQ(ImageZone(), QStringList{"kept=" + opened});
        EXPECT_EQ(frame->GetRecentFiles(), QStringList{opened});
    }
    // The seam still finds the kept document by name after all the failures.
    EXPECT_EQ(GetImageShapeDocuments()->FindImageShapeSource(QStringLiteral("kept")), kept);
}

TEST_F(ImageDocumentTest, RecentFilesKeepTheLastFourAndReopen)
{
    Start();
    QStringList paths;
    // Five images opened in turn: image0 through image4.
    for (int i = 0; i < 5; ++i) {
        paths << WriteImage(QStringLiteral("recent/image%1.png").arg(i), 10, 10);
        ASSERT_NE(Open(paths.back()), nullptr);
    }
    // Only four are kept, newest first: image4, image3, image2, image1; image0 has dropped off.
    EXPECT_EQ(frame->GetRecentFiles(), (QStringList{paths[4], paths[3], paths[2], paths[1]}));

    // Closed, then opened again from the list.
    CPixmorantDoc* third = dynamic_cast<CPixmorantDoc*>(frame->FindDocumentByPath(paths[2]));
    ASSERT_TRUE(third->OnFileClose());
    EXPECT_EQ(frame->FindDocumentByPath(paths[2]), nullptr);
    // The recent-file commands are numbered from ID_FILE_MRU_FIRST, so +2 reopens image2, which
    // then moves to the front: image2, image4, image3, image1.
    Trigger(ID_FILE_MRU_FIRST + 2);
    EXPECT_NE(frame->FindDocumentByPath(paths[2]), nullptr);
    EXPECT_EQ(frame->GetRecentFiles().first(), paths[2]);

    // A file gone since leaves the list after its warning.
    ASSERT_TRUE(dynamic_cast<CPixmorantDoc*>(frame->FindDocumentByPath(paths[1]))->OnFileClose());
    ASSERT_TRUE(QFile::remove(paths[1]));
    dialogs.clear();
    // Reopening it fails with the usual warning, and its entry is removed, leaving image2, image4,
    // image3.
    Trigger(ID_FILE_MRU_FIRST + 3);
    EXPECT_EQ(dialogs.messageTexts(), QStringList{"open file failed"});
    EXPECT_EQ(frame->GetRecentFiles(), (QStringList{paths[2], paths[4], paths[3]}));
}

TEST_F(ImageDocumentTest, ARelativePathAsOnTheCommandLineOpensOnce)
{
    Start();
    const QString path = WriteImage(QStringLiteral("cmd/start.png"), 30, 40);
    const QString previous = QDir::currentPath();
    // A relative path resolves against the current folder, so that is set to the temporary folder
    // for both opens.
    ASSERT_TRUE(QDir::setCurrent(folder.path()));
    IImageDocument* document = frame->OpenDocumentFile(QStringLiteral("cmd/../cmd/start.png"), true);
    // The same file spelled without "..": no second document is made.
    IImageDocument* again = frame->OpenDocumentFile(QStringLiteral("cmd/start.png"), true);
    // Restored before any ASSERT below can end the test and leave the process in the temporary
    // folder.
    QDir::setCurrent(previous);
    ASSERT_NE(document, nullptr);
    // The stored path is the absolute, normalised one, not the spelling given.
    EXPECT_EQ(document->GetPathName(), path);
    EXPECT_EQ(again, document);
    EXPECT_EQ(frame->GetDocuments().size(), 1u);
    EXPECT_EQ(ImageZone(), QStringList{"start=" + path});
    EXPECT_EQ(frame->GetRecentFiles(), QStringList{path});
}

TEST_F(ImageDocumentTest, AChangedImageIsMarkedAndSavedToItsFile)
{
    Start();
    const QString path = WriteImage(QStringLiteral("save/edit.png"));
    CPixmorantDoc* document = Open(path);
    ASSERT_NE(document, nullptr);

    // Not modified: Save writes nothing and succeeds.
    ASSERT_TRUE(QFile::remove(path));
    EXPECT_TRUE(document->Save());
    EXPECT_FALSE(QFile::exists(path));

    // A function result applied to the image: redrawn, marked, Save enabled.
    auto* item = document->GetImage();
    // Stored blue 10, green 20, red 30; drawn as QColor(30, 20, 10) below.
    item->GetValue() = cv::Mat(150, 200, CV_8UC3, cv::Scalar(10, 20, 30));
    item->NotifyChanged(NewDataEventChanged);
    EXPECT_TRUE(document->IsModified());
    // A modified document's window and frame titles carry " *".
    EXPECT_EQ(WindowTitles(), QStringList{"edit.png *"});
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("edit.png * - Imagiscopia"));
    EXPECT_TRUE(frame->GetCommand(ID_FILE_SAVE)->isEnabled());
    // The Image zone reports a modified node while the document is modified.
    EXPECT_TRUE(Tree().IsImageZoneModified());
    EXPECT_EQ(Picture(ViewOf(document)).pixelColor(5, 5), QColor(30, 20, 10));

    // A write that fails keeps everything modified.
    {
        // A size limit of zero bytes, set for this block only, makes the save's write fail;
        // active() confirms the limit was applied. It is lifted at the closing brace, so the next
        // save writes normally.
        FileSizeLimit full(0);
        ASSERT_TRUE(full.active());
        dialogs.clear();
        Trigger(ID_FILE_SAVE);
    }
    // The failure message names the file's path.
    EXPECT_EQ(dialogs.messageTexts(), QStringList{SaveImageFailedText.arg(path)});
    EXPECT_TRUE(document->IsModified());
    EXPECT_TRUE(Tree().IsImageZoneModified());

    // Saved again without the limit: the file holds the new pixels and every modified mark is
    // cleared.
    Trigger(ID_FILE_SAVE);
    const cv::Mat saved = cv::imread(path.toStdString());
    ASSERT_FALSE(saved.empty());
    // Read back in OpenCV's order, so the stored (10, 20, 30) comes back unchanged.
    EXPECT_EQ(saved.at<cv::Vec3b>(7, 9), cv::Vec3b(10, 20, 30));
    EXPECT_FALSE(document->IsModified());
    EXPECT_EQ(WindowTitles(), QStringList{"edit.png"});
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("edit.png - Imagiscopia"));
    EXPECT_FALSE(frame->GetCommand(ID_FILE_SAVE)->isEnabled());
    EXPECT_FALSE(Tree().IsImageZoneModified());
    // The image item's dirty flag is back to 0 once the save succeeded.
    EXPECT_EQ(item->GetDirtyFlag(), 0);
}

TEST_F(ImageDocumentTest, SaveAsWritesEvenAnUnchangedImageAndTheDocumentFollowsTheNewFile)
{
    Start();
    const QString path = WriteImage(QStringLiteral("as/original.png"));
    CPixmorantDoc* document = Open(path);
    ASSERT_NE(document, nullptr);

    // Cancelled: nothing happens.
    dialogs.QueueCancel();
    Trigger(ID_FILE_SAVE_AS);
    EXPECT_EQ(document->GetPathName(), path);

    // Without an extension the template's first one is added.
    const QString copy = folder.filePath(QStringLiteral("as/copy"));
    dialogs.QueuePath(copy);
    Trigger(ID_FILE_SAVE_AS);
    const QString written = copy + QStringLiteral(".jpg");
    // The dialog was offered the document's current path as its starting name.
    EXPECT_EQ(dialogs.fileDialogs().back().initial, path);
    EXPECT_FALSE(cv::imread(written.toStdString()).empty());
    // The document now belongs to the new file: found by the new path, no longer by the old one,
    // with its title, node, name, property and recent-file entry all following.
    EXPECT_EQ(document->GetPathName(), written);
    EXPECT_EQ(frame->FindDocumentByPath(written), document);
    EXPECT_EQ(frame->FindDocumentByPath(path), nullptr);
    EXPECT_EQ(WindowTitles(), QStringList{"copy.jpg"});
    EXPECT_EQ(ImageZone(), QStringList{"copy=" + written});
    EXPECT_EQ(document->GetImageItem()->GetName(), QStringLiteral("copy"));
    EXPECT_EQ(Shown(PROP_FILE_PATH), written);
    EXPECT_EQ(frame->GetRecentFiles().first(), written);
    EXPECT_FALSE(Picture(ViewOf(document)).isNull());
    // The picture is still drawn at its own size after the move.
    EXPECT_EQ(ViewOf(document)->GetImageRect(), QRect(0, 0, 200, 150));

    // Onto the file of another open image: refused before anything is written.
    const QString otherPath = WriteImage(QStringLiteral("as/other.png"), 10, 10);
    ASSERT_NE(Open(otherPath), nullptr);
    // Opening other.png made it active, so the first window, copy.jpg, is brought back to the
    // front.
    frame->GetDocumentArea()->setActiveSubWindow(frame->GetDocumentArea()->subWindowList().first());
    ASSERT_EQ(frame->GetActiveDocument(), document);
    const QString otherLink = folder.filePath(QStringLiteral("as/other-link.png"));
    ASSERT_TRUE(QFile::link(otherPath, otherLink));
    // Both the other document's own path and a symbolic link to it are refused.
    for (const QString& target : {otherPath, otherLink}) {
        dialogs.clear();
        dialogs.QueuePath(target);
        Trigger(ID_FILE_SAVE_AS);
        // The refusal names the target as it was typed, in native separators.
        EXPECT_EQ(dialogs.messageTexts(),
                  QStringList{QStringLiteral("%1 is open in another window.").arg(QDir::toNativeSeparators(target))});
        // other.png still has its 10 columns, so nothing was written over it.
        EXPECT_EQ(cv::imread(otherPath.toStdString()).cols, 10);
        EXPECT_EQ(document->GetPathName(), written);
    }

    // The moved document still closes: its node is found under the new path.
    ASSERT_TRUE(document->OnFileClose());
    EXPECT_EQ(ImageZone(), QStringList{"other=" + otherPath});
}

// The image a document shows is 8-bit grey or colour. A file that holds more
// (a greater depth, an alpha channel) is said so at open, and no save writes
// the reduced image over it; files read whole are saved as before.
TEST_F(ImageDocumentTest, AFileHoldingMoreThanItsImageIsNamedAtOpenAndNeverSavedOver)
{
    Start();
    struct SFile
    {
        const char* name;
        int type;
        int scale;           // 16-bit files use their whole range
        const char* holds;   // empty: read whole
        const char* opened;
        int thousand;        // what a 16-bit 1000 opens as, as the words say
    };
    // One row per file: what it is written as, the words of its warning, and what a 16-bit 1000
    // should read as once opened.
    const SFile files[] = {
        {"g8.png", CV_8UC1, 1, "", "", -1},
        {"c8.png", CV_8UC3, 1, "", "", -1},
        {"g16.png", CV_16UC1, 250, "16-bit values", "as 8-bit (each divided by 256)", 3},
        {"c16.tif", CV_16UC3, 250, "16-bit values", "as 8-bit (each divided by 257 and rounded)", 4},
        {"g16.tif", CV_16UC1, 250, "16-bit values", "as 8-bit (each divided by 256)", 3},
        {"rgba.png", CV_8UC4, 1, "an alpha channel", "without it", -1},
        {"rgba16.png", CV_16UC4, 250, "16-bit values and an alpha channel",
         "as 8-bit (each divided by 256) and without the alpha channel", 3},
        {"f32.hdr", CV_32FC3, 1, "32-bit floating-point values", "as 8-bit", -1},
    };
    struct SOpened
    {
        const SFile* file;
        QString path;
        QByteArray bytes;
        CPixmorantDoc* document;
    };
    std::vector<SOpened> opened;
    QStringList refusals;
    for (const SFile& file : files) {
        SCOPED_TRACE(file.name);
        // The test image is multiplied by the scale; 250 spreads 16-bit files over their range,
        // while 1 leaves 8-bit and float files as made.
        cv::Mat image = MakeTestImage(30, 40, file.type) * file.scale;
        // One pixel is set to 1000 in every channel to check the reduction: 1000 / 256 = 3.9
        // truncates to 3, while 1000 / 257 = 3.89 rounds to 4.
        if (file.thousand >= 0)
            image(cv::Rect(0, 0, 1, 1)).setTo(cv::Scalar::all(1000));
        const QString path = WriteImage(QStringLiteral("more/") + file.name, image);
        // Output rows before opening, so only this file's records are checked.
        const int rows = OutputRows();
        CPixmorantDoc* document = Open(path);
        ASSERT_NE(document, nullptr);
        // Whatever the file holds, the document's image is always 8-bit.
        EXPECT_EQ(document->GetImage()->GetValue().depth(), CV_8U);
        if (file.thousand >= 0)
            EXPECT_EQ(document->GetImage()->GetValue().ptr<uchar>(0)[0], file.thousand);
        // Files with warning words must add exactly one Warning record naming the path, what it
        // holds and how it was opened; files read whole add none.
        if (*file.holds) {
            EXPECT_EQ(OutputFrom(rows), QStringList{QStringLiteral("Warning|CPixmorantDoc::OnOpenDocument|%1 holds "
                                                                   "%2; opened %3.")
                                                        .arg(QDir::toNativeSeparators(path), file.holds, file.opened)});
            // The Image zone lists the newest file first, and Save all goes down it.
            refusals.prepend(QStringLiteral("%1 holds %2, opened %3: saving would overwrite it with less.")
                                 .arg(file.name, file.holds, file.opened));
        } else {
            EXPECT_EQ(OutputFrom(rows), QStringList{});
        }
        // The bytes on disk just after opening, to compare after the saves.
        opened.push_back({&file, path, ReadBytes(path), document});
    }
    // The open warnings go to the output pane, not to message boxes.
    EXPECT_TRUE(dialogs.messages().empty());

    // Changed, then Save all: one box names every file it did not write over.
    for (const SOpened& each : opened)
        Change(each.document, 7);
    dialogs.clear();
    Trigger(ID_SAVE_ALL);
    ASSERT_EQ(dialogs.messages().size(), 1u);
    // One box lists every refused file, one per line in Image-zone order, then the plural advice.
    EXPECT_EQ(dialogs.messages()[0].text, refusals.join(u'\n') + QStringLiteral("\nUse Save as to write new files."));
    EXPECT_EQ(dialogs.messages()[0].type, MB_ICONWARNING);
    for (const SOpened& each : opened) {
        SCOPED_TRACE(each.file->name);
        // Refused files keep their bytes, their modified state and the title's modified mark.
        if (*each.file->holds) {
            EXPECT_EQ(ReadBytes(each.path), each.bytes);
            EXPECT_TRUE(each.document->IsModified());
            EXPECT_TRUE(each.document->GetTitle().endsWith(DocumentModifiedMark));
        } else {
            // Files read whole are written over: same type as before and every value 7; reshape(1)
            // makes a single channel so countNonZero can count the mismatches.
            const cv::Mat saved = cv::imread(each.path.toStdString(), cv::IMREAD_UNCHANGED);
            EXPECT_EQ(saved.type(), each.file->type);
            EXPECT_EQ(cv::countNonZero(saved.reshape(1) != 7), 0);
            EXPECT_FALSE(each.document->IsModified());
        }
    }
    // Some documents are still modified, so the zone stays marked and Save all stays enabled.
    EXPECT_TRUE(Tree().IsImageZoneModified());
    EXPECT_TRUE(frame->GetCommand(ID_SAVE_ALL)->isEnabled());

    // Save of one of them: its own box; the file stays as it was.
    const SOpened& g16 = opened[2];
    ASSERT_STREQ(g16.file->name, "g16.png");
    g16.document->ActivateFirstView();
    ASSERT_EQ(frame->GetActiveDocument(), g16.document);
    dialogs.clear();
    Trigger(ID_FILE_SAVE);
    // A single-file refusal ends with the singular advice.
    EXPECT_EQ(dialogs.messageTexts(),
              QStringList{"g16.png holds 16-bit values, opened as 8-bit (each divided by 256): saving would "
                          "overwrite it with less.\nUse Save as to write a new file."});
    EXPECT_EQ(ReadBytes(g16.path), g16.bytes);
    EXPECT_TRUE(g16.document->IsModified());
    EXPECT_TRUE(frame->GetCommand(ID_FILE_SAVE)->isEnabled());
}

// "Yes" to the close questions: the refused save keeps the image open with
// its changes, and the file whole.
TEST_F(ImageDocumentTest, YesToTheCloseQuestionsOfAFileHoldingMoreKeepsItOpen)
{
    Start();
    const QString path = WriteImage(QStringLiteral("yes/g16.png"), MakeTestImage(30, 40, CV_16UC1) * 250);
    const QByteArray bytes = ReadBytes(path);
    CPixmorantDoc* document = Open(path);
    ASSERT_NE(document, nullptr);
    // A guarded pointer shows whether the document has been deleted.
    QPointer<CPixmorantDoc> alive(document);
    Change(document, 7);
    const QString refused = QStringLiteral("g16.png holds 16-bit values, opened as 8-bit (each divided by 256): "
                                           "saving would overwrite it with less.\nUse Save as to write a new file.");

    // The close box of its window, and the Close command.
    dialogs.QueueAnswer(IDYES);
    // The window's close box, answered Yes: the save question, then the refusal; the document
    // survives.
    frame->GetDocumentArea()->subWindowList().first()->close();
    EXPECT_EQ(dialogs.messageTexts(), (QStringList{"Save changes to g16.png?", refused}));
    ASSERT_FALSE(alive.isNull());
    dialogs.clear();
    dialogs.QueueAnswer(IDYES);
    // The Close command, also answered Yes, gives the same two boxes and keeps the window with its
    // modified title.
    Trigger(ID_FILE_CLOSE);
    EXPECT_EQ(dialogs.messageTexts(), (QStringList{"Save changes to g16.png?", refused}));
    ASSERT_EQ(frame->FindDocumentByPath(path), document);
    EXPECT_EQ(WindowTitles(), QStringList{"g16.png *"});
    EXPECT_EQ(ImageZone().size(), 1);

    // The workbench's close: it stays open too.
    dialogs.clear();
    dialogs.QueueAnswer(IDYES);
    // The frame's own close asks its own question; the refusal that follows keeps the frame open.
    frame->close();
    EXPECT_EQ(dialogs.messageTexts(), (QStringList{"Image is modified, save or not？", refused}));
    ASSERT_TRUE(frame->isVisible());
    ASSERT_EQ(frame->FindDocumentByPath(path), document);
    EXPECT_TRUE(document->IsModified());
    EXPECT_EQ(ReadBytes(path), bytes);

    // "No" lets it go, the file untouched.
    dialogs.QueueAnswer(IDNO);
    Trigger(ID_FILE_CLOSE);
    EXPECT_TRUE(WaitFor([&] { return alive.isNull(); }));
    EXPECT_EQ(ReadBytes(path), bytes);
}

// Save as writes the 8-bit image only to another file, which the document
// then is, saved as any other; its own file, under any name, is refused.
TEST_F(ImageDocumentTest, SaveAsOfAFileHoldingMoreWritesOnlyANewFile)
{
    Start();
    // The 16-bit file, a link to it, its original bytes and its document.
    const auto [path, link, bytes, document] =
        OpenLinked(QStringLiteral("as16/g16.png"), MakeTestImage(30, 40, CV_16UC1) * 250);
    ASSERT_NE(document, nullptr);

    // Neither the file's own path nor the link to it may be chosen as the new name.
    for (const QString& own : {path, link}) {
        SCOPED_TRACE(own.toStdString());
        dialogs.clear();
        dialogs.QueuePath(own);
        Trigger(ID_FILE_SAVE_AS);
        EXPECT_EQ(dialogs.messageTexts(),
                  QStringList{"g16.png holds 16-bit values, opened as 8-bit (each divided by 256): saving would "
                              "overwrite it with less.\nUse Save as to write a new file."});
        EXPECT_EQ(ReadBytes(path), bytes);
        EXPECT_EQ(document->GetPathName(), path);
    }

    // A new file name: written as single-channel 8-bit, and the document then points at it.
    const QString copy = folder.filePath(QStringLiteral("as16/g8.png"));
    dialogs.clear();
    dialogs.QueuePath(copy);
    Trigger(ID_FILE_SAVE_AS);
    EXPECT_TRUE(dialogs.messages().empty());
    EXPECT_EQ(cv::imread(copy.toStdString(), cv::IMREAD_UNCHANGED).type(), CV_8UC1);
    EXPECT_EQ(document->GetPathName(), copy);
    // Further changes save to the new file normally; the 16-bit original keeps its bytes
    // throughout.
    Change(document, 7);
    Trigger(ID_FILE_SAVE);
    EXPECT_TRUE(dialogs.messages().empty());
    EXPECT_FALSE(document->IsModified());
    EXPECT_EQ(cv::imread(copy.toStdString(), cv::IMREAD_UNCHANGED).at<uchar>(3, 4), 7);
    EXPECT_EQ(ReadBytes(path), bytes);
}

// A result's "save..." never writes the file of an open image, under its own
// name or through a link: the document alone writes its file.
TEST_F(ImageDocumentTest, AResultsSaveRefusesTheFileOfAnOpenImage)
{
    Start();
    const auto [path, link, bytes, document] =
        OpenLinked(QStringLiteral("result/rgba16.png"), MakeTestImage(30, 40, CV_16UC4) * 250);
    ASSERT_NE(document, nullptr);
    Change(document, 7);
    // A stand-alone result named "dst", 30x40, filled with (1, 2, 3).
    CNewDataMatrixImage result;
    result.SetName(QStringLiteral("dst"));
    result.SetValue(cv::Mat(30, 40, CV_8UC3, cv::Scalar(1, 2, 3)));

    for (const QString& target : {path, link}) {
        SCOPED_TRACE(target.toStdString());
        dialogs.clear();
        dialogs.QueuePath(target);
        // A result's save is refused for both the file's own path and the link, naming the target
        // as typed; the file and the document's modified state stay.
        frame->SaveImageAs(&result, 0);
        EXPECT_EQ(dialogs.messageTexts(),
                  QStringList{QStringLiteral("%1 is open in another window.").arg(QDir::toNativeSeparators(target))});
        EXPECT_EQ(ReadBytes(path), bytes);
        EXPECT_TRUE(document->IsModified());
    }

    // Any other file is written as before.
    const QString other = folder.filePath(QStringLiteral("result/dst.png"));
    dialogs.clear();
    dialogs.QueuePath(other);
    // Any other path is written; reading it back gives the stored (1, 2, 3).
    frame->SaveImageAs(&result, 0);
    EXPECT_TRUE(dialogs.messages().empty());
    EXPECT_EQ(cv::imread(other.toStdString()).at<cv::Vec3b>(0, 0), cv::Vec3b(1, 2, 3));
}

TEST_F(ImageDocumentTest, CloseAsksAboutChangesAndIsRefusedWhileTheImageIsInUse)
{
    Start();
    const QString path = WriteImage(QStringLiteral("close/busy.png"));
    CPixmorantDoc* document = Open(path);
    ASSERT_NE(document, nullptr);
    // A guarded pointer to the child window, to see whether it closes and when it is deleted.
    QPointer<CChildFrame> window = qobject_cast<CChildFrame*>(frame->GetDocumentArea()->subWindowList().first());

    // A form holds the image: the tree refuses and everything stays.
    CObjectingListener form;
    // The objecting listener vetoes deletion, so the close is refused and the document, window and
    // node stay.
    document->GetImage()->AddChangeListener(&form);
    dialogs.clear();
    Trigger(ID_FILE_CLOSE);
    EXPECT_EQ(dialogs.messageTexts(), QStringList{"The data is editing!"});
    EXPECT_EQ(frame->FindDocumentByPath(path), document);
    EXPECT_EQ(ImageZone().size(), 1);
    // Its close box too.
    dialogs.clear();
    // The close box is refused the same way; the window is still there and visible.
    window->close();
    EXPECT_TRUE(window && window->isVisible());
    EXPECT_EQ(dialogs.messageTexts(), QStringList{"The data is editing!"});
    // The listener is removed here; otherwise every close below would be refused too.
    document->GetImage()->RemoveChangeListener(&form);

    // Modified: Cancel keeps it, No closes without writing.
    document->GetImage()->GetValue() = cv::Mat(150, 200, CV_8UC3, cv::Scalar::all(0));
    document->GetImage()->NotifyChanged(NewDataEventChanged);
    dialogs.clear();
    dialogs.QueueAnswer(IDCANCEL);
    // Cancel to the save question keeps the document open.
    Trigger(ID_FILE_CLOSE);
    EXPECT_EQ(dialogs.messageTexts(), QStringList{"Save changes to busy.png?"});
    EXPECT_EQ(frame->FindDocumentByPath(path), document);
    dialogs.QueueAnswer(IDNO);
    // No closes without saving: the document and node go at once, the window after deferred
    // deletion.
    Trigger(ID_FILE_CLOSE);
    EXPECT_EQ(frame->FindDocumentByPath(path), nullptr);
    EXPECT_TRUE(ImageZone().isEmpty());
    EXPECT_TRUE(WaitFor([&] { return window.isNull(); }));
    // The file still holds the original, non-black pixel.
    EXPECT_NE(cv::imread(path.toStdString()).at<cv::Vec3b>(5, 5), cv::Vec3b(0, 0, 0));
    // With no document open, Close is disabled.
    EXPECT_FALSE(frame->GetCommand(ID_FILE_CLOSE)->isEnabled());
}

TEST_F(ImageDocumentTest, TheCloseBoxOfTheLastWindowAsksAndYesSavesFirst)
{
    Start();
    const QString path = WriteImage(QStringLiteral("box/kept.png"));
    CPixmorantDoc* document = Open(path);
    ASSERT_NE(document, nullptr);
    QPointer<CPixmorantDoc> alive(document);
    // Filled with (1, 2, 3), different from the file, so a save is visible on disk.
    document->GetImage()->GetValue() = cv::Mat(150, 200, CV_8UC3, cv::Scalar(1, 2, 3));
    document->GetImage()->NotifyChanged(NewDataEventChanged);

    dialogs.QueueAnswer(IDCANCEL);
    // Cancel keeps the window, still marked modified.
    frame->GetDocumentArea()->subWindowList().first()->close();
    EXPECT_EQ(WindowTitles(), QStringList{"kept.png *"});

    dialogs.QueueAnswer(IDYES);
    // Yes saves first, then closes: the file holds (1, 2, 3) and the document is deleted later.
    frame->GetDocumentArea()->subWindowList().first()->close();
    EXPECT_EQ(cv::imread(path.toStdString()).at<cv::Vec3b>(3, 3), cv::Vec3b(1, 2, 3));
    EXPECT_EQ(frame->FindDocumentByPath(path), nullptr);
    EXPECT_TRUE(ImageZone().isEmpty());
    EXPECT_TRUE(WaitFor([&] { return alive.isNull(); }));
    EXPECT_TRUE(WindowTitles().isEmpty());
}

TEST_F(ImageDocumentTest, TheEndOfTheSessionClosesDocumentsWithoutQuestionsOrRefusals)
{
    Start();
    const QString path = WriteImage(QStringLiteral("end/last.png"));
    CPixmorantDoc* document = Open(path);
    ASSERT_NE(document, nullptr);
    // The listener that would veto a close, hung on the image item.
    CObjectingListener form;
    INewData* item = document->GetImageItem();
    item->AddChangeListener(&form);
    // Kept to send an event through the registry after the document has gone.
    INotifySourceShapeChanged* key = document;
    Listen(document);
    // The document is also registered as a shape-region source and as a matrix-view listener, so
    // closing has all these registrations to undo.
    frame->GetListenerRegistry().AddShapeRegionSource(document);
    frame->GetListenerRegistry().AddMatrixViewListener(nullptr, document);

    // Without veto: the windows go, the Image zone keeps the node.
    IImageDocument* other = Open(WriteImage(QStringLiteral("end/other.png"), 10, 10));
    ASSERT_NE(other, nullptr);
    // The close without veto removes the windows and the document but leaves its node in the Image
    // zone.
    other->CloseWithoutVeto();
    EXPECT_EQ(WindowTitles(), QStringList{"last.png"});
    EXPECT_EQ(ImageZone().size(), 2);
    EXPECT_EQ(frame->GetDocuments().size(), 1u);

    // Modified, and "No" to the frame's question: no further question.
    item->NotifyChanged(NewDataEventChanged);
    // The item is changed, making the document modified, and the objecting listener is taken off
    // before the frame closes.
    item->RemoveChangeListener(&form);
    dialogs.clear();
    dialogs.QueueAnswer(IDNO);
    // No to the frame's one question closes everything: the frame hides and no documents remain.
    frame->close();
    EXPECT_FALSE(frame->isVisible());
    EXPECT_EQ(dialogs.messageTexts(), QStringList{"Image is modified, save or not？"});
    EXPECT_TRUE(frame->GetDocuments().empty());
    // The registry no longer knows the document: an event of it goes nowhere.
    frame->GetListenerRegistry().NotifyShapeChanged(key, nullptr, -1, SHAPE_EVENT_RESET, nullptr);
    EXPECT_TRUE(shapeEvents.events.empty());
}

TEST_F(ImageDocumentTest, NewWindowShowsTheImageTwiceUntilTheLastWindowCloses)
{
    Start();
    const QString path = WriteImage(QStringLiteral("two/views.png"), 100, 300);
    CPixmorantDoc* document = Open(path);
    ASSERT_NE(document, nullptr);
    // A second window on the same document; the titles gain ":1" and ":2", and the frame title
    // follows the active second window.
    Trigger(ID_WINDOW_NEW);
    ASSERT_EQ(document->GetViews().size(), 2u);
    EXPECT_EQ(WindowTitles(), (QStringList{"views.png:1", "views.png:2"}));
    EXPECT_EQ(frame->GetActiveDocument(), document);
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("views.png:2 - Imagiscopia"));

    // The fit commands act on the document and so on both windows.
    Trigger(ID_FIT_MODE_STRETCH);
    EXPECT_EQ(document->GetFitMode(), IMAGE_FIT_STRETCH);
    EXPECT_TRUE(frame->GetCommand(ID_FIT_MODE_STRETCH)->isChecked());
    for (CPixmorantView* view : document->GetViews()) {
        // Painting updates the fit mode each view last drew with.
        Picture(view);
        EXPECT_EQ(view->GetLastFitMode(), IMAGE_FIT_STRETCH);
        EXPECT_EQ(view->GetImageRect(), QRect(QPoint(0, 0), view->viewport()->size()));
        EXPECT_EQ(view->GetTotalSize(), view->viewport()->size());
    }
    // Keep-aspect on a 300x100 image: one side fills the viewport, the ratio stays about 3, and
    // both scales are equal.
    Trigger(ID_FIT_MODE_KEEP_ASPECT);
    CPixmorantView* second = ViewOf(document, 1);
    Picture(second);
    const QSize client = second->viewport()->size();
    const QRect fitted = second->GetImageRect();
    EXPECT_TRUE(fitted.width() == client.width() || fitted.height() == client.height());
    EXPECT_NEAR(double(fitted.width()) / fitted.height(), 3.0, 0.05);
    EXPECT_FLOAT_EQ(second->GetScaleX(), second->GetScaleY());

    // Each window keeps its own selection until the document sets them all.
    document->SetShapes(SHAPE_TYPE_POINT, (cv::Mat_<int>(2, 2) << 20, 20, 200, 50), 2);
    EXPECT_EQ(document->GetSelectedShapeIndex(), -1);
    // A row-header notice for row 1 selects shape 1 in every view, and the test expects the first
    // view's window to be brought forward.
    document->OnMatrixViewNotify(nullptr, MATRIX_VIEW_ROW_HEADER, 1, nullptr);
    EXPECT_EQ(ViewOf(document, 0)->GetSelectedShape(), 1);
    EXPECT_EQ(second->GetSelectedShape(), 1);
    EXPECT_EQ(frame->GetDocumentArea()->activeSubWindow()->widget(), ViewOf(document, 0));

    // One window closes: the other carries the plain title, the document stays.
    frame->GetDocumentArea()->subWindowList().first()->close();
    EXPECT_EQ(WindowTitles(), QStringList{"views.png"});
    EXPECT_EQ(document->GetViews().size(), 1u);
    EXPECT_EQ(frame->FindDocumentByPath(path), document);
    EXPECT_EQ(ImageZone().size(), 1);
    // Closing the last window removes the document and its node.
    frame->GetDocumentArea()->subWindowList().last()->close();
    EXPECT_EQ(frame->FindDocumentByPath(path), nullptr);
    EXPECT_TRUE(ImageZone().isEmpty());
}

TEST_F(ImageDocumentTest, OwnSizeScrollsOverTheImageAndTheMouseFollowsTheScrolling)
{
    Start();
    // A smaller frame, so the 800x600 image does not fit and both scroll bars get room to move.
    frame->resize(700, 500);
    const QString path = WriteImage(QStringLiteral("big/large.png"), 600, 800);
    CPixmorantDoc* document = Open(path);
    ASSERT_NE(document, nullptr);
    CPixmorantView* view = ViewOf(document);
    Picture(view);
    EXPECT_EQ(view->GetTotalSize(), QSize(800, 600));
    ASSERT_GT(view->horizontalScrollBar()->maximum(), 100);
    ASSERT_GT(view->verticalScrollBar()->maximum(), 50);

    // A 20x20 rectangle at (150,100).
    document->SetShapes(SHAPE_TYPE_RECTANGLE, (cv::Mat_<int>(1, 4) << 150, 100, 20, 20), 1);
    Listen(document);
    // Scrolled by (100,50), viewport (0,0) shows image pixel (100,50).
    view->horizontalScrollBar()->setValue(100);
    view->verticalScrollBar()->setValue(50);
    const cv::Mat image = cv::imread(path.toStdString());
    EXPECT_EQ(Picture(view).pixelColor(0, 0), Expected(image, 100, 50));

    // Viewport (55,55) is image (155,105), inside the rectangle; the drag moves it by (10,20) to
    // (160,120), with one event from this view.
    Drag(view, QPoint(55, 55), QPoint(65, 75));
    auto* shape = dynamic_cast<CShapeRectangle*>(document->GetShapes()[0]);
    EXPECT_EQ(QRect(shape->x, shape->y, shape->width, shape->height), QRect(160, 120, 20, 20));
    EXPECT_EQ(shapeEvents.events, (std::vector<CShapeEvents::SEvent>{{view, 0, SHAPE_EVENT_MOVED}}));
}

TEST_F(ImageDocumentTest, ShapesFromAMatrixAreShownSelectedDraggedAndReplacedInTheWindow)
{
    Start();
    const QString path = WriteImage(QStringLiteral("shapes/board.png"));
    CPixmorantDoc* document = Open(path);
    ASSERT_NE(document, nullptr);
    CPixmorantView* view = ViewOf(document);
    Listen(document);
    const cv::Mat image = cv::imread(path.toStdString());

    // Two rectangles, (10,10,20,20) and (60,40,30,20); the rectangle tool, its menu check and its
    // cursor follow, and one reset with null sender and index -1 is announced.
    document->SetShapes(SHAPE_TYPE_RECTANGLE, (cv::Mat_<int>(2, 4) << 10, 10, 20, 20, 60, 40, 30, 20), 2);
    EXPECT_EQ(document->GetToolType(), IMAGE_TOOL_RECTANGLE);
    EXPECT_TRUE(frame->GetCommand(ID_SELECT_RECTANGLE_TOOL)->isChecked());
    EXPECT_EQ(view->viewport()->cursor().shape(), CToolRectangle::GetInstance()->GetCursor().shape());
    EXPECT_EQ(shapeEvents.events, (std::vector<CShapeEvents::SEvent>{{nullptr, -1, SHAPE_EVENT_RESET}}));
    shapeEvents.events.clear();
    // The outlines invert the picture; inside, it stays.
    QImage shown = Picture(view);
    // (15,10) lies on the first rectangle's top edge and shows inverted; (15,15) is inside and
    // unchanged.
    EXPECT_EQ(shown.pixelColor(15, 10), Inverted(Expected(image, 15, 10)));
    EXPECT_EQ(shown.pixelColor(15, 15), Expected(image, 15, 15));

    // A click selects: highlighted, and no event.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(15, 15));
    EXPECT_EQ(view->GetSelectedShape(), 0);
    EXPECT_TRUE(shapeEvents.events.empty());
    EXPECT_EQ(Picture(view).pixelColor(15, 11), Inverted(Expected(image, 15, 11)));

    // A drag moves it and sends one event, at the release.
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, QPoint(15, 15));
    QTest::mouseMove(view->viewport(), QPoint(20, 25));
    QTest::mouseMove(view->viewport(), QPoint(25, 35));
    EXPECT_TRUE(shapeEvents.events.empty());
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, QPoint(25, 35));
    // Reads a shape back as a QRect, or an empty one when it is not a rectangle.
    auto rectangle = [&](int index) {
        auto* shape = dynamic_cast<CShapeRectangle*>(document->GetShapes()[index]);
        return shape ? QRect(shape->x, shape->y, shape->width, shape->height) : QRect();
    };
    EXPECT_EQ(rectangle(0), QRect(20, 30, 20, 20));
    EXPECT_EQ(shapeEvents.events, (std::vector<CShapeEvents::SEvent>{{view, 0, SHAPE_EVENT_MOVED}}));
    // What the window shows is what a fresh drawing shows.
    shown = Picture(view);
    // A full redraw must give the same picture as the drawing left by the drag.
    view->OnUpdate();
    EXPECT_EQ(Picture(view), shown);

    // A rubber band drawn away from the shapes replaces the selected one.
    shapeEvents.events.clear();
    // A drag clear of both shapes draws a new rectangle, (120,100)-(150,130), in place of selected
    // shape 0; the count stays 2.
    Drag(view, QPoint(120, 100), QPoint(150, 130));
    EXPECT_EQ(rectangle(0), QRect(120, 100, 30, 30));
    EXPECT_EQ(rectangle(1), QRect(60, 40, 30, 20));
    EXPECT_EQ(document->GetShapes().size(), 2u);
    EXPECT_EQ(shapeEvents.events, (std::vector<CShapeEvents::SEvent>{{view, 0, SHAPE_EVENT_MOVED}}));

    // Without a tool the shapes are shown but not edited.
    document->SelectTool(IMAGE_TOOL_NONE);
    EXPECT_EQ(view->viewport()->cursor().shape(), Qt::ArrowCursor);
    shapeEvents.events.clear();
    Drag(view, QPoint(65, 45), QPoint(95, 95));
    EXPECT_EQ(rectangle(1), QRect(60, 40, 30, 20));
    EXPECT_TRUE(shapeEvents.events.empty());

    // Cleared: nothing left, no tool, and the reset is announced.
    document->ClearShapes();
    EXPECT_TRUE(document->GetShapes().empty());
    EXPECT_EQ(document->GetToolType(), IMAGE_TOOL_NONE);
    EXPECT_EQ(Picture(view).pixelColor(120, 100), Expected(image, 120, 100));
    EXPECT_EQ(shapeEvents.events, (std::vector<CShapeEvents::SEvent>{{nullptr, -1, SHAPE_EVENT_RESET}}));
}

TEST_F(ImageDocumentTest, AScaledImageMapsTheMouseThroughItsDrawing)
{
    Start();
    // A 1600x100 image, wider than the window, so keep-aspect scales it down.
    CPixmorantDoc* document = Open(WriteImage(QStringLiteral("scaled/wide.png"), 100, 1600));
    ASSERT_NE(document, nullptr);
    CPixmorantView* view = ViewOf(document);
    Trigger(ID_FIT_MODE_KEEP_ASPECT);
    document->SetShapes(SHAPE_TYPE_POINT, (cv::Mat_<int>(1, 2) << 800, 50), 1);
    Picture(view);
    // A scale above 1 here means several image pixels per viewport pixel.
    ASSERT_GT(view->GetScaleX(), 1.0f);
    // Maps image point (800,50) into viewport coordinates using the drawn rectangle's corner and
    // the scales.
    const QPoint at = ImagePointToView({800, 50}, view->GetImageRect().topLeft(), view->GetScaleX(), view->GetScaleY());
    Listen(document);
    Drag(view, at, at + QPoint(10, 0));
    auto* point = dynamic_cast<CShapePoint*>(document->GetShapes()[0]);
    // A 10-pixel drag in the viewport should move the point about 10 * scale image pixels; the
    // tolerance of one scale step plus one allows for rounding.
    EXPECT_NEAR(point->x, 800 + 10 * view->GetScaleX(), view->GetScaleX() + 1);
    EXPECT_EQ(shapeEvents.events.size(), 1u);
}

TEST_F(ImageDocumentTest, ShapesFromMatricesAndTheSelectionOutsideTheViews)
{
    Start();
    // A document with no file and no views, built directly on the frame.
    CPixmorantDoc bare(*frame);
    EXPECT_EQ(bare.GetSelectedShapeIndex(), -1);
    EXPECT_EQ(bare.GetFitMode(), IMAGE_FIT_ORIGINAL);

    // Rectangles need four columns or channels: none made, the tool still chosen.
    EXPECT_EQ(bare.SetShapes(SHAPE_TYPE_RECTANGLE, cv::Mat(2, 3, CV_32SC3, cv::Scalar::all(5)), 2), 0);
    EXPECT_TRUE(bare.GetShapes().empty());
    EXPECT_EQ(bare.GetToolType(), IMAGE_TOOL_RECTANGLE);
    EXPECT_EQ(bare.GetShapeCount(), 2);
    // Without ClearShapes the lists add up.
    bare.SetShapes(SHAPE_TYPE_POINT, (cv::Mat_<float>(2, 2) << 1, 2, 3, 4), 2);
    bare.SetShapes(SHAPE_TYPE_POINT, (cv::Mat_<int>(1, 2) << 5, 6), 1);
    EXPECT_EQ(bare.GetShapes().size(), 3u);
    EXPECT_EQ(bare.GetToolType(), IMAGE_TOOL_POINT);
    EXPECT_EQ(bare.GetShapes()[2]->GetPosition(), QPoint(5, 6));
    // With type 7 and count 9, nothing is added and the tool stays the point tool.
    bare.SetShapes(7, (cv::Mat_<int>(1, 4) << 1, 2, 3, 4), 9);
    EXPECT_EQ(bare.GetShapes().size(), 3u);
    EXPECT_EQ(bare.GetToolType(), IMAGE_TOOL_POINT);

    // The selection follows removals and resets made outside the image views.
    CPixmorantDoc* document = Open(WriteImage(QStringLiteral("sel/six.png")));
    ASSERT_NE(document, nullptr);
    struct SCase
    {
        QWidget* sender;
        int removed;
        int event;
        int selected;
    };
    // Each case starts with shape 5 selected. Removing 2, below it, gives 4; removing 5 itself
    // gives -1; removing 7, above it, leaves 5; a reset gives -1; a move leaves 5; a removal sent
    // by the document's own view leaves 5.
    const SCase cases[] = {
        {nullptr, 2, SHAPE_EVENT_REMOVED, 4},
        {nullptr, 5, SHAPE_EVENT_REMOVED, -1},
        {nullptr, 7, SHAPE_EVENT_REMOVED, 5},
        {nullptr, -1, SHAPE_EVENT_RESET, -1},
        {nullptr, 1, SHAPE_EVENT_MOVED, 5},
        {ViewOf(document), 2, SHAPE_EVENT_REMOVED, 5},
    };
    for (const SCase& c : cases) {
        // Event code times 100 plus the index, to tell the cases apart in failures.
        SCOPED_TRACE(c.event * 100 + c.removed);
        document->SetSelectedShapeIndex(5);
        document->OnShapeChanged(nullptr, c.sender, c.removed, c.event, nullptr);
        EXPECT_EQ(document->GetSelectedShapeIndex(), c.selected);
    }
}

// A function takes away the run of shapes it put there; the others stay, and
// the reset is announced. Counts past the list are clamped.
TEST_F(ImageDocumentTest, RemovingARunOfShapesKeepsTheOthers)
{
    Start();
    CPixmorantDoc bare(*frame);
    // Four points: (1,1), (2,2), (3,3), (4,4).
    bare.SetShapes(SHAPE_TYPE_POINT, (cv::Mat_<int>(4, 2) << 1, 1, 2, 2, 3, 3, 4, 4), 4);
    Listen(&bare);
    // Removing 2 from index 1 takes (2,2) and (3,3), keeps (1,1) and (4,4), keeps the tool and
    // announces one reset.
    bare.RemoveShapes(1, 2);
    ASSERT_EQ(bare.GetShapes().size(), 2u);
    EXPECT_EQ(bare.GetShapes()[0]->GetPosition(), QPoint(1, 1));
    EXPECT_EQ(bare.GetShapes()[1]->GetPosition(), QPoint(4, 4));
    EXPECT_EQ(bare.GetToolType(), IMAGE_TOOL_POINT);
    EXPECT_EQ(shapeEvents.events, (std::vector<CShapeEvents::SEvent>{{nullptr, -1, SHAPE_EVENT_RESET}}));
    // A negative start and a start past the end remove nothing.
    bare.RemoveShapes(-3, 0);
    bare.RemoveShapes(5, 9);
    EXPECT_EQ(bare.GetShapes().size(), 2u);
    // A count of 99 from index 1 is clamped to the one shape there; removing the last shape drops
    // the tool.
    bare.RemoveShapes(1, 99);
    bare.RemoveShapes(0, 1);
    EXPECT_TRUE(bare.GetShapes().empty());
    EXPECT_EQ(bare.GetToolType(), IMAGE_TOOL_NONE);
}

TEST_F(ImageDocumentTest, TheImagePrintsAndPreviewsFittedToTheWindow)
{
    Start();
    CPixmorantDoc* document = Open(WriteImage(QStringLiteral("print/page.png")));
    ASSERT_NE(document, nullptr);
    // Prints to a PDF file in the temporary folder; a size above 1000 bytes shows something was
    // drawn.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString pdf = folder.filePath(QStringLiteral("page.pdf"));
    printer.setOutputFileName(pdf);
    ViewOf(document)->PrintTo(printer);
    EXPECT_GT(QFileInfo(pdf).size(), 1000);

    // The rejecter is scheduled before the preview call, which blocks in its own event loop until
    // the dialog closes.
    const auto previewed = RejectNextModal<QPrintPreviewDialog>();
    ViewOf(document)->OnFilePrintPreview();
    EXPECT_TRUE(*previewed);

    // Ctrl+P in the image's window asks for a printer first.
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    ViewOf(document)->setFocus();
    const auto asked = RejectNextModal<QPrintDialog>();
    QTest::keyClick(ViewOf(document), Qt::Key_P, Qt::ControlModifier);
    EXPECT_TRUE(*asked);
}

TEST_F(ImageDocumentTest, Screenshot)
{
    const QString shots = qEnvironmentVariable("IMAGISCOPIA_SCREENSHOT_DIR");
    // Runs only when a folder for screenshots is given.
    if (shots.isEmpty())
        GTEST_SKIP() << "IMAGISCOPIA_SCREENSHOT_DIR is not set";
    Start();
    CPixmorantDoc* first = Open(WriteImage(QStringLiteral("shot/gradient.png"), 240, 320));
    CPixmorantDoc* second = Open(WriteImage(QStringLiteral("shot/gradient.jpg"), 120, 160, CV_8UC1));
    ASSERT_TRUE(first && second);
    // Two rectangles on the grey image, then a second window on it, fitted with keep-aspect.
    second->SetShapes(SHAPE_TYPE_RECTANGLE, (cv::Mat_<int>(2, 4) << 10, 10, 50, 40, 80, 60, 40, 30), 2);
    Trigger(ID_WINDOW_NEW);
    Trigger(ID_FIT_MODE_KEEP_ASPECT);
    CPixmorantView* view = ViewOf(second, 1);
    Picture(view);
    // Image corner (10,10) mapped into the second window; 3 pixels in from it lands inside the
    // first rectangle, which the click selects.
    const QPoint corner = ImagePointToView({10, 10}, view->GetImageRect().topLeft(), view->GetScaleX(), view->GetScaleY());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, corner + QPoint(3, 3));
    ASSERT_EQ(view->GetSelectedShape(), 0);
    // The tree is fully expanded and events are flushed so the grab shows the final layout.
    Tree().GetTree()->expandAll();
    QApplication::processEvents();
    EXPECT_TRUE(frame->grab().save(QDir(shots).filePath(QStringLiteral("image_documents.png"))));
    // Switched to separate sub-windows and tiled for the second picture.
    frame->GetDocumentArea()->setViewMode(QMdiArea::SubWindowView);
    frame->GetDocumentArea()->tileSubWindows();
    QApplication::processEvents();
    EXPECT_TRUE(frame->grab().save(QDir(shots).filePath(QStringLiteral("image_documents_tiled.png"))));
}

}  // namespace

namespace {

// A function's composed point and rectangle parameters follow the shapes the
// user drags in the image window, through the frame's registry and the grid
// row reader the image documents install.
TEST_F(ImageDocumentTest, ComposedGroupsFollowTheShapesDraggedInTheWindow)
{
    Start();
    CPixmorantDoc* document = Open(WriteImage(QStringLiteral("follow/board.png")));
    ASSERT_NE(document, nullptr);
    CPixmorantView* view = ViewOf(document);
    // A parent widget for the two groups.
    QWidget form;
    CCtrlGroupNewDataComposePoint point(&form, frame.get());
    CCtrlGroupNewDataComposeRect roi(&form, frame.get());
    // Both groups apply their configuration before they are registered.
    point.ApplyConfig();
    roi.ApplyConfig();
    // The point follows shape changes, the rectangle the region of interest.
    CListenerRegistry& registry = frame->GetListenerRegistry();
    // The point group listens for shape changes, the rectangle group for the region, with the
    // document registered as the source of both.
    registry.AddShapeChangedListener(document, &point);
    registry.AddShapeRegionListener(document, &roi);
    registry.AddShapeChangedSource(document);
    registry.AddShapeRegionSource(document);

    // The same press, midpoint move, end move and release as Drag.
    const auto drag = [view](QPoint from, QPoint to) {
        QTest::mousePress(view->viewport(), Qt::LeftButton, {}, from);
        QTest::mouseMove(view->viewport(), (from + to) / 2);
        QTest::mouseMove(view->viewport(), to);
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, to);
    };
    // Reads a group's value at index 0 as an object pointer.
    const auto valueOf = [](ICtrlGroupParameter& group) {
        CVariantValue value;
        group.GetValue(value, 0);
        return value.GetObjectPointer();
    };

    // A point at (40,30) dragged to (70,90): the point group then holds (70,90).
    document->SetShapes(SHAPE_TYPE_POINT, (cv::Mat_<int>(1, 2) << 40, 30), 1);
    drag(QPoint(40, 30), QPoint(70, 90));
    auto* followed = dynamic_cast<CNewDataPoint2i*>(valueOf(point));
    ASSERT_NE(followed, nullptr);
    EXPECT_EQ(followed->GetValue(), cv::Point(70, 90));

    // Rectangle (10,10,30,20) dragged from (20,15) to (60,45): an offset of (40,30) gives
    // (50,40,30,20).
    document->SetShapes(SHAPE_TYPE_RECTANGLE, (cv::Mat_<int>(1, 4) << 10, 10, 30, 20), 1);
    drag(QPoint(20, 15), QPoint(60, 45));
    auto* region = dynamic_cast<CNewDataRect2i*>(valueOf(roi));
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(region->GetValue(), cv::Rect(50, 40, 30, 20));
    // The point group follows the top-left corner of a rectangle too.
    EXPECT_EQ(dynamic_cast<CNewDataPoint2i*>(valueOf(point))->GetValue(), cv::Point(50, 40));

    // The groups are locals destroyed when the test body ends, while the registry lives on in the
    // frame until TearDown, so they are unregistered first.
    registry.RemoveShapeChangedListener(&point);
    registry.RemoveShapeRegionListener(&roi);
}

}  // namespace
