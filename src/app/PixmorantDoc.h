#pragma once
// The document of one open image file. It owns the overlay shapes drawn on
// the image, the current drawing tool and the fit mode of its windows; the
// image item it reads belongs to its node in the Image zone of the workspace
// tree. Function hooks put shapes on it and register it with the main frame's
// listener registry; its views let the user edit the shapes. It keeps its
// windows, its image item and the Image zone consistent.
//
// A document lives from a successful open until its last window closes (or
// the session ends); closing it deletes it. User-interface thread only.

#include "app/ImageDocument.h"
#include "calls/NotifyListeners.h"
#include "calls/ShapeSource.h"
#include "data/NewData.h"

#include <QObject>
#include <QString>
#include <opencv2/core.hpp>

#include <vector>

class CChildFrame;
class CMainFrame;
class CPixmorantView;

// Texts of the document.
inline const QString OpenFileFailedText = QStringLiteral("open file failed");
// The framework's question before a modified document closes.
inline const QString SaveChangesText = QStringLiteral("Save changes to %1?");
// Save as refuses a file that another window has open: two documents of one
// path would share its Image-zone node. A result's save refuses any open
// image's file: that file is its document's to write.
inline const QString FileOpenElsewhereText = QStringLiteral("%1 is open in another window.");

// Both paths name one file: a link to a file is written through to it.
bool IsSameFile(const QString& a, const QString& b);
// A file holding more than the 8-bit image read from it (a greater depth, an
// alpha channel): said in the output pane at open, and the reason its
// document is never written over it.
inline const QString FileReducedAtOpenText = QStringLiteral("%1 holds %2; opened %3.");
inline const QString FileReducedSaveRefusedText =
    QStringLiteral("%1 holds %2, opened %3: saving would overwrite it with less.");
// The modified mark after a document's title.
inline const QString DocumentModifiedMark = QStringLiteral(" *");

class CPixmorantDoc : public QObject,
                      public IImageDocument,
                      public INewDataChangeListener,
                      public IMatrixViewListener,
                      public IShapeRegionListener,
                      public IShapeSource,
                      public IShapeChangedListener
{
public:
    // Opens the file as a document with one window in the frame; null after
    // the warning when the image cannot be read. The path is made absolute.
    static CPixmorantDoc* OpenDocument(CMainFrame& frame, const QString& path);

    explicit CPixmorantDoc(CMainFrame& frame);
    // Deletes the shapes and leaves the item and the registry: nothing keeps
    // a pointer to a deleted document.
    ~CPixmorantDoc() override;

    // Reads the image and registers its item in the Image zone. False (after
    // the warning) when the file cannot be decoded; no item is left behind.
    bool OnOpenDocument(const QString& path);
    // Writes the image when modified; true when nothing needed writing.
    // Refused (false, still modified) over a file that holds more than the
    // document shows.
    bool OnSaveDocument(const QString& path);
    // The document's own close: refused (false, nothing changed) when the
    // Image zone keeps its node; otherwise the document and its windows go.
    bool OnCloseDocument();
    void SetModifiedFlag(bool modified);
    // Command state of Save (57603): enabled exactly while modified.
    bool OnUpdateFileSave() const { return m_bModified; }

    // ---- IImageDocument
    QString GetPathName() const override { return m_strPathName; }
    INewData* GetImageItem() const override { return m_pImage; }
    // The image item, null once the Image zone has deleted it.
    CNewDataMatrixImage* GetImage() const { return m_pImage; }
    bool IsModified() const override { return m_bModified; }
    bool Save() override { return OnSaveDocument(m_strPathName); }
    bool Close() override { return OnCloseDocument(); }
    // The end of the session: the windows and the document go, the Image zone
    // is left as it is.
    void CloseWithoutVeto() override;
    int GetFitMode() const override { return m_nFitMode; }
    // Redraws the views only when the mode changes.
    void SetFitMode(int mode) override;
    int GetToolType() const override;
    // 1 the rectangle tool, 2 the point tool, anything else no tool.
    void SelectTool(int toolType) override;
    bool OnFileClose() override;
    bool SaveAs() override;
    void OpenNewWindow() override;

    // ---- shapes
    // Appends one shape per matrix row (type 1 rectangles, 2 points), selects
    // the matching tool, redraws and announces the reset. Returns 0.
    int SetShapes(int shapeType, const cv::Mat& values, int shapeCount);
    // Deletes every shape; no tool, count 0; redraws and announces the reset.
    void ClearShapes();
    // Deletes `count` shapes from index `first` on (clamped to the list),
    // keeping the others; with none left, no tool. Redraws and announces the reset.
    void RemoveShapes(int first, int count);
    void NotifyShapesReset();

    // ---- views
    // The selected shape of the first view, -1 without views.
    int GetSelectedShapeIndex() const;
    void SetSelectedShapeIndex(int index);
    void ActivateFirstView();
    static bool IsImageView(const QWidget* window);
    void UpdateAllViews();
    const std::vector<CPixmorantView*>& GetViews() const { return m_views; }
    CMainFrame& GetFrame() const { return m_frame; }
    // A view going away without the document's close.
    void RemoveView(CPixmorantView* view);
    // Title of the document: the file name, with " *" while modified.
    const QString& GetTitle() const { return m_strTitle; }
    // Whether its file holds more than the image read from it; such a file
    // is never written over.
    bool HoldsLessThanItsFile() const { return !m_strFileHolds.isEmpty(); }

    // ---- listener parts
    int OnNewDataChanged(int code, INewData* item) override;
    int OnMatrixViewNotify(INotifySourceMatrixView* source, int event, LPARAM argument,
                           CViewVarMatrix* grid) override;
    int OnShapeChanged(INotifySourceShapeChanged* source, QWidget* sender, int shapeIndex, int event,
                       IShape* shape) override;
    int OnShapeRegion(INotifySourceShapeRegion* source, QWidget* sender, int x, int y, int width, int height,
                      IShape* shape) override;

protected:
    // The close box of a window: the last one closes the document.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // One more window showing a new view of the document.
    CPixmorantView* AddView();
    CChildFrame* FrameOf(const CPixmorantView* view) const;
    // The framework's question; false when the user cancelled or the save failed.
    bool SaveModified();
    // Writes the image to the path and marks it saved; false (reported by
    // the frame) when it could not be written.
    bool WriteImage(const QString& path);
    // True, after reporting it, when the path is the document's own file and
    // that file holds more than the document shows.
    bool RefusesToOverwrite(const QString& path) const;
    // The close without the deletion: false when the Image zone keeps its node.
    bool CloseDocument();
    // What every close does before the document is deleted: the registry,
    // the item and the frame forget it, its windows close (but the one whose
    // close is under way) and its views stop showing it. Runs once.
    void Detach();
    void SetPathName(const QString& path);
    void SetTitle(const QString& title);
    // Window titles: the document's title, numbered when it has several.
    void UpdateFrameTitles();
    // A new image item for the path's file, registered in the Image zone;
    // false (item deleted) when the zone did not take it.
    bool RegisterImage(const cv::Mat& image, const QString& path);
    // Save as: the document becomes the file at the path. False when the
    // Image zone keeps the old node.
    bool MoveToPath(const QString& path);
    void RemoveRegistrations();
    void DeleteShapes();

    CMainFrame& m_frame;
    QString m_strPathName;
    QString m_strTitle;
    bool m_bModified = false;
    CNewDataMatrixImage* m_pImage = nullptr;
    // What its file holds beyond the image read ("16-bit values") and how the
    // reading reduced it ("as 8-bit (each divided by 256)"); empty when the
    // image is all the file holds.
    QString m_strFileHolds;
    QString m_strOpenedAs;
    int m_nFitMode = IMAGE_FIT_ORIGINAL;
    std::vector<CPixmorantView*> m_views;
    // Set once the document has begun to close.
    bool m_bDetached = false;
    // The window whose close box closes the document: it closes by itself.
    QObject* m_pClosingFrame = nullptr;
};

// Makes the frame open image files as documents, and installs what the image
// side gives the lower layers (the reader of shapes as grid rows). Called once
// after the frame's creation.
void InstallImageDocuments(CMainFrame& frame);
