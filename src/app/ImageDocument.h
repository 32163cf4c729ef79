#pragma once
// What the main frame needs of an image document: its path and image item,
// its fit mode and tool, saving and closing. The image documents implement it;
// the frame keeps the open ones and opens new ones through its document
// template.

#include <QString>
#include <functional>

class CMainFrame;
class INewData;
class QMdiSubWindow;

// Fit modes of a document's views: 1 stretch, 2 keep the aspect ratio, 3 the
// image's own size, 4 keep the aspect ratio without enlarging.
enum EImageFitMode : int {
    IMAGE_FIT_STRETCH = 1,
    IMAGE_FIT_KEEP_ASPECT = 2,
    IMAGE_FIT_ORIGINAL = 3,
    IMAGE_FIT_KEEP_ASPECT_NO_ENLARGE = 4,
};

// Tool types of a document's drawing tools.
enum EImageToolType : int {
    IMAGE_TOOL_NONE = 0,
    IMAGE_TOOL_RECTANGLE = 1,
    IMAGE_TOOL_POINT = 2,
};

class IImageDocument
{
public:
    virtual ~IImageDocument() = default;

    virtual QString GetPathName() const = 0;
    // The document's image item, or null before it has loaded one.
    virtual INewData* GetImageItem() const = 0;
    virtual bool IsModified() const = 0;
    // Saves to its own path; false when the file could not be written (reported).
    virtual bool Save() = 0;
    // The document's own close: it may refuse (false) when its image is in use.
    virtual bool Close() = 0;
    // Closes without asking and without its own close handling (the end of the
    // session); the document is deleted.
    virtual void CloseWithoutVeto() = 0;

    virtual int GetFitMode() const = 0;
    // Redraws its views only when the mode changes.
    virtual void SetFitMode(int mode) = 0;
    // Type of the current tool (EImageToolType).
    virtual int GetToolType() const = 0;
    virtual void SelectTool(int toolType) = 0;
};

// Opens the image file as a new document whose windows the frame shows; null
// when the file cannot be opened (the opener reports it). The image documents
// install their opener at start-up.
using ImageDocumentOpener = std::function<IImageDocument*(CMainFrame& frame, const QString& path)>;
