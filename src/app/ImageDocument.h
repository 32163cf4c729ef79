#pragma once
// What the main frame needs of an image document: its path and image item,
// its fit mode and tool, saving and closing. The image documents implement it;
// the frame keeps the open ones and opens new ones through its document
// template.

#include "controls/ImageDrawing.h"

#include <QString>
#include <QStringList>
#include <functional>

class CMainFrame;
class INewData;
class QMdiSubWindow;

// The open and save-as dialogs of image documents: the document template's
// filter, with the framework's "All Files" entry after it.
inline const QString ImageDocumentFilter = QStringLiteral(
    "Image files(*.jpg;*.jpeg;*.tif;*.tiff;*.png;*.bmp; *.ppm;*.pgm)|"
    "*.jpg;*.jpeg;*.tif;*.tiff;*.png;*.bmp;*.ppm;*.pgm|All Files (*.*)|*.*||");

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
    // Saves to its own path; false when the file could not be written or the
    // document refuses to write over it (reported).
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

    // The Close command (57602): asks whether to save a modified image, then
    // closes as Close does; false when the user or the document kept it open.
    virtual bool OnFileClose() { return Close(); }
    // Save as (57604): writes the image under a path the user chooses, which
    // becomes the document's; false when cancelled or not written.
    virtual bool SaveAs() { return false; }
    // New window (57648): one more window on the document.
    virtual void OpenNewWindow() {}
};

// Refusals to write an image over its own file. While one of these lives, the
// refusals of the saves made meanwhile are gathered and shown in one box when
// it goes: a save of several images asks the user to read one box, not one
// per image. Without one, a refusal shows its box at once. User-interface
// thread only; a nested one leaves the gathering to the outer one.
inline const QString UseSaveAsText = QStringLiteral("Use Save as to write a new file.");
inline const QString UseSaveAsManyText = QStringLiteral("Use Save as to write new files.");

class CImageSaveRefusals
{
public:
    CImageSaveRefusals();
    ~CImageSaveRefusals();
    CImageSaveRefusals(const CImageSaveRefusals&) = delete;
    CImageSaveRefusals& operator=(const CImageSaveRefusals&) = delete;

    // One refusal: a sentence naming the file and why.
    static void Report(const QString& refusal);

private:
    void Show() const;

    bool m_bGathering = false;
    QStringList m_refusals;
};

// Opens the image file as a new document whose windows the frame shows; null
// when the file cannot be opened (the opener reports it). The image documents
// install their opener at start-up.
using ImageDocumentOpener = std::function<IImageDocument*(CMainFrame& frame, const QString& path)>;
