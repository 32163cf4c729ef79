#pragma once
// The open image documents as a function's hooks reach them: a function that
// ties a parameter to shapes on its source image finds the image's document
// by the image item's name, puts shapes on it and registers its parts with
// the listener registry; a function may also open an image file as a
// document. The main frame sits above this layer, so it installs itself here;
// without it the hooks find no document.

#include <QRect>
#include <QString>
#include <opencv2/core.hpp>

class IMatrixViewListener;
class IShapeChangedListener;
class IShapeRegionListener;
class IShapeSource;

class IImageShapeDocuments
{
public:
    virtual ~IImageShapeDocuments() = default;

    // The shape list of the open document of the image item with that name
    // (the item's node in the Image zone names the file), or null. Its address
    // is the document's key in the registry and the handle of the calls below.
    virtual IShapeSource* FindImageShapeSource(const QString& imageName) const = 0;
    // The document's listener part for regions; null for a handle that is no
    // open document.
    virtual IShapeRegionListener* GetShapeRegionListener(IShapeSource* document) const = 0;
    // The document's listener parts for grid events (a row selected or
    // edited selects or moves its shape) and for shape events raised outside
    // its views (it redraws); null for a handle that is no open document.
    virtual IMatrixViewListener* GetMatrixViewListener(IShapeSource*) const { return nullptr; }
    virtual IShapeChangedListener* GetShapeChangedListener(IShapeSource*) const { return nullptr; }
    // Appends one shape per row of `values` (type 1 rectangles as x, y, width,
    // height; 2 points), selects the matching tool and announces the reset.
    // False, with nothing done, for a handle that is no open document.
    virtual bool SetDocumentShapes(IShapeSource* document, int shapeType, const cv::Mat& values, int count) = 0;
    // Deletes the document's shapes; false as above.
    virtual bool ClearDocumentShapes(IShapeSource* document) = 0;
    // Deletes `count` shapes from index `first` on (clamped to the list) and
    // keeps the others, so a function takes away only the shapes it put
    // there; with none left no tool is selected. Redraws and announces the
    // reset. False as above.
    virtual bool RemoveDocumentShapes(IShapeSource*, int, int) { return false; }
    // Brings the document's first window to the front; false as above.
    virtual bool ActivateDocumentView(IShapeSource* document) = 0;
    // Where the document's picture shows on the screen (the part its first
    // window shows, in screen coordinates), so that a dialog can leave it in
    // sight; empty for a handle that is no open document.
    virtual QRect GetDocumentPictureArea(IShapeSource*) const { return QRect(); }
    // Opens the image file at `path` as File > Open does (its window, its node
    // in the Image zone, the recent files) and answers the new document's
    // handle. An image that is open already is not opened again: as with
    // File > Open its window comes forward, and its handle is the answer. Null
    // when the file cannot be opened (missing, not an image), reported as
    // File > Open reports it. A host that opens no documents answers null.
    // UI thread only: it makes windows and may show a message box.
    virtual IShapeSource* OpenImageShapeSource(const QString& path) { return nullptr; }
};

// Installs the documents' host (not owned); null detaches it.
void SetImageShapeDocuments(IImageShapeDocuments* documents);
IImageShapeDocuments* GetImageShapeDocuments();
