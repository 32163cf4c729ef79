#include "app/PixmorantDoc.h"

#include "app/ChildFrame.h"
#include "app/MainFrame.h"
#include "app/PixmorantView.h"
#include "common/TextHelpers.h"
#include "controls/OverlayShapes.h"
#include "controls/ShapeTools.h"
#include "controls/ViewVarMatrix.h"
#include "data/MatrixConversions.h"
#include "platform/DialogService.h"
#include "platform/FileChecks.h"
#include "platform/RunningInfo.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QStringList>
#include <opencv2/imgcodecs.hpp>

#include <algorithm>
#include <cstdint>
#include <exception>
#include <memory>

namespace {

// Paths are compared exactly, so every document path is absolute and clean.
QString FullPath(const QString& path)
{
    return path.isEmpty() ? path : QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

QString FileName(const QString& path, bool keepExtension)
{
    QString extension;
    return GetFileNamePart(path, keepExtension, extension);
}

// The library picks its decoder by these bytes, and its JPEG decoder gives
// 8-bit grey or colour only: the commonest photographs need no second read.
bool IsJpegFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(3) == QByteArray("\xFF\xD8\xFF", 3);
}

QString DepthText(int depth)
{
    switch (depth) {
    case CV_8S: return QStringLiteral("signed 8-bit values");
    case CV_16U: return QStringLiteral("16-bit values");
    case CV_16S: return QStringLiteral("signed 16-bit values");
    case CV_32S: return QStringLiteral("32-bit integer values");
    case CV_32F: return QStringLiteral("32-bit floating-point values");
    case CV_64F: return QStringLiteral("64-bit floating-point values");
    case CV_16F: return QStringLiteral("16-bit floating-point values");
    default: return QStringLiteral("values of depth %1").arg(depth);
    }
}

// How the reading brought 16-bit values to 8 bits, told by the values
// themselves: the library's PNG reader and its grey TIFF reader keep the
// high byte, its colour TIFF reader rounds to the nearest (1000 opens as 4,
// not 3). Both images hold the same pixels; their first colour channels are
// compared (an alpha channel the reading dropped comes last).
QString SixteenBitReduction(const cv::Mat& whole, const cv::Mat& read)
{
    const int channels = std::min({whole.channels(), read.channels(), 3});
    bool high = whole.size() == read.size() && whole.depth() == CV_16U && read.depth() == CV_8U;
    bool rounded = high;
    for (int y = 0; y < whole.rows && (high || rounded); ++y) {
        const auto* from = whole.ptr<std::uint16_t>(y);
        const auto* to = read.ptr<std::uint8_t>(y);
        for (int x = 0; x < whole.cols; ++x)
            for (int c = 0; c < channels; ++c) {
                const unsigned value = from[x * whole.channels() + c];
                const unsigned shown = to[x * read.channels() + c];
                high = high && shown == value >> 8;
                rounded = rounded && shown == (value + 128) / 257;
            }
    }
    if (high)
        return QStringLiteral("as 8-bit (each divided by 256)");
    if (rounded)
        return QStringLiteral("as 8-bit (each divided by 257 and rounded)");
    return QStringLiteral("as 8-bit");
}

struct SFileExcess
{
    QString holds;     // "16-bit values and an alpha channel"
    QString openedAs;  // "as 8-bit (each divided by 256) and without the alpha channel"
};

// What the file holds beyond the image the reading gave (imread's 8-bit grey
// or colour): its depth, an alpha channel. The file is read once more whole;
// the library offers no look at a header alone. Nothing when that read
// fails: it is only a second look.
SFileExcess FindFileExcess(const QString& path, const cv::Mat& read)
{
    if (IsJpegFile(path))
        return {};
    cv::Mat whole;
    try {
        whole = cv::imread(path.toStdString(), cv::IMREAD_UNCHANGED);
    } catch (const std::exception&) {  // cv::Exception among them; bad_alloc for a huge file
        return {};
    }
    if (whole.empty())
        return {};
    QStringList holds, openedAs;
    if (whole.depth() != read.depth()) {
        holds << DepthText(whole.depth());
        // What imread did to 16-bit values; other depths it reduces in ways of its own.
        openedAs << (whole.depth() == CV_16U ? SixteenBitReduction(whole, read) : QStringLiteral("as 8-bit"));
    }
    if (whole.channels() > read.channels()) {
        // Grey with alpha comes whole as four channels, as colour with alpha does.
        if (whole.channels() == 2 || whole.channels() == 4) {
            holds << QStringLiteral("an alpha channel");
            openedAs << (openedAs.isEmpty() ? QStringLiteral("without it")
                                            : QStringLiteral("without the alpha channel"));
        } else {
            holds << QStringLiteral("%1 channels").arg(whole.channels());
            openedAs << QStringLiteral("with %1").arg(read.channels());
        }
    }
    return {holds.join(QStringLiteral(" and ")), openedAs.join(QStringLiteral(" and "))};
}

}  // namespace

bool IsSameFile(const QString& a, const QString& b)
{
    if (a == b)
        return true;
    const QString canonical = QFileInfo(a).canonicalFilePath();
    return !canonical.isEmpty() && canonical == QFileInfo(b).canonicalFilePath();
}

// ================================================================== life

CPixmorantDoc* CPixmorantDoc::OpenDocument(CMainFrame& frame, const QString& path)
{
    auto document = std::make_unique<CPixmorantDoc>(frame);
    if (!document->OnOpenDocument(FullPath(path)))
        return nullptr;
    CPixmorantDoc* opened = document.release();
    frame.RegisterDocument(opened);
    opened->AddView();
    return opened;
}

CPixmorantDoc::CPixmorantDoc(CMainFrame& frame) : m_frame(frame)
{
}

CPixmorantDoc::~CPixmorantDoc()
{
    Detach();
    DeleteShapes();
}

void CPixmorantDoc::Detach()
{
    if (m_bDetached)
        return;
    m_bDetached = true;
    RemoveRegistrations();
    if (m_pImage) {
        m_pImage->RemoveChangeListener(this);
        m_pImage = nullptr;
    }
    // The active window closes last: closing it activates another window,
    // which must not be one of this document's.
    std::vector<CPixmorantView*> views = m_views;
    m_views.clear();
    QMdiArea* area = views.empty() || !FrameOf(views.front()) ? nullptr : FrameOf(views.front())->mdiArea();
    std::stable_partition(views.begin(), views.end(), [this, area](CPixmorantView* view) {
        return !area || area->currentSubWindow() != FrameOf(view);
    });
    for (CPixmorantView* view : views) {
        CChildFrame* child = FrameOf(view);
        view->DetachDocument();
        if (child && child != m_pClosingFrame)
            child->close();
    }
    m_frame.UnregisterDocument(this);
}

void CPixmorantDoc::RemoveRegistrations()
{
    INotifyRegistry* registry = GetNotifyRegistry();
    if (!registry)
        return;
    registry->RemoveMatrixViewListener(this);
    registry->RemoveShapeRegionListener(this);
    registry->RemoveShapeChangedSource(this);
    registry->RemoveShapeRegionSource(this);
    // Listener pairs keyed by other sources would outlive the document.
    registry->RemoveShapeChangedListener(this);
}

void CPixmorantDoc::DeleteShapes()
{
    for (IShape* shape : m_vecShapes)
        delete shape;
    m_vecShapes.clear();
}

// ============================================================ open, save, close

bool CPixmorantDoc::OnOpenDocument(const QString& path)
{
    cv::Mat image;
    try {
        // A pipe or a device would block the read for ever.
        if (CheckRegularFile(path))
            image = cv::imread(path.toStdString(), cv::IMREAD_ANYCOLOR);
    } catch (const cv::Exception&) {
        image.release();
    }
    if (image.empty()) {
        ShowMessageBox(OpenFileFailedText, MB_ICONWARNING);
        return false;
    }
    const SFileExcess excess = FindFileExcess(path, image);
    if (!RegisterImage(image, path))
        return false;
    SetPathName(path);
    m_strFileHolds = excess.holds;
    m_strOpenedAs = excess.openedAs;
    if (HoldsLessThanItsFile())
        SendRunningInfo(RUNNING_INFO_WARNING, QStringLiteral("CPixmorantDoc::OnOpenDocument"),
                        FileReducedAtOpenText.arg(QDir::toNativeSeparators(path), m_strFileHolds, m_strOpenedAs));
    return true;
}

bool CPixmorantDoc::RegisterImage(const cv::Mat& image, const QString& path)
{
    auto* item = new CNewDataMatrixImage;
    item->SetValue(image);
    item->SetName(FileName(path, false));
    item->AddChangeListener(this);
    if (m_frame.AddImageItem(item, path) != 0) {
        delete item;
        return false;
    }
    m_pImage = item;
    return true;
}

bool CPixmorantDoc::OnSaveDocument(const QString& path)
{
    return !m_bModified || (!RefusesToOverwrite(path) && WriteImage(path));
}

bool CPixmorantDoc::RefusesToOverwrite(const QString& path) const
{
    if (!HoldsLessThanItsFile() || !IsSameFile(path, m_strPathName))
        return false;
    CImageSaveRefusals::Report(
        FileReducedSaveRefusedText.arg(FileName(m_strPathName, true), m_strFileHolds, m_strOpenedAs));
    return true;
}

bool CPixmorantDoc::WriteImage(const QString& path)
{
    if (!m_pImage || m_frame.SaveImageFile(path, m_pImage) != 0)
        return false;
    SetModifiedFlag(false);
    m_pImage->SetDirtyFlag(0);
    m_pImage->NotifyChanged(NewDataEventImageSaved);
    return true;
}

bool CPixmorantDoc::SaveAs()
{
    QString path;
    if (!GetDialogService().GetSaveFilePath(path, ImageDocumentFilter, m_strPathName))
        return false;
    // The template's first extension when none was typed: the format follows it.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".jpg");
    path = FullPath(path);
    if (path != m_strPathName) {
        if (m_frame.FindDocumentOnFile(path, this)) {
            ShowMessageBox(FileOpenElsewhereText.arg(QDir::toNativeSeparators(path)), MB_ICONWARNING);
            return false;
        }
    }
    // Written even when not modified: the user asked for the file.
    if (RefusesToOverwrite(path) || !m_pImage || m_frame.SaveImageFile(path, m_pImage) != 0)
        return false;
    if (path != m_strPathName && !MoveToPath(path))
        return false;
    SetModifiedFlag(false);
    m_pImage->SetDirtyFlag(0);
    m_pImage->NotifyChanged(NewDataEventImageSaved);
    m_frame.AddToRecentFiles(path);
    return true;
}

bool CPixmorantDoc::MoveToPath(const QString& path)
{
    // The Image zone knows an image by its path: the document's image leaves
    // the old node and comes back as the new file's, as when that file opens.
    const cv::Mat image = m_pImage->GetValue();
    if (m_frame.RemoveImageItem(m_strPathName) != 0)
        return false;
    if (!RegisterImage(image, path))
        return false;
    SetPathName(path);
    // The new file holds what the document shows.
    m_strFileHolds.clear();
    m_strOpenedAs.clear();
    if (m_frame.GetActiveDocument() == this)
        m_frame.UpdatePropertiesPane(this);
    UpdateAllViews();
    return true;
}

bool CPixmorantDoc::SaveModified()
{
    if (!m_bModified)
        return true;
    switch (ShowMessageBox(SaveChangesText.arg(FileName(m_strPathName, true)), MB_YESNOCANCEL | MB_ICONWARNING)) {
    case IDYES:
        return OnSaveDocument(m_strPathName);
    case IDNO:
        return true;
    default:
        return false;
    }
}

bool CPixmorantDoc::OnFileClose()
{
    return SaveModified() && OnCloseDocument();
}

bool CPixmorantDoc::OnCloseDocument()
{
    if (!CloseDocument())
        return false;
    delete this;
    return true;
}

bool CPixmorantDoc::CloseDocument()
{
    if (m_frame.RemoveImageItem(m_strPathName) != 0)
        return false;
    Detach();
    return true;
}

void CPixmorantDoc::CloseWithoutVeto()
{
    Detach();
    delete this;
}

bool CPixmorantDoc::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Close || m_bDetached)
        return false;
    const auto found = std::find_if(m_views.begin(), m_views.end(),
                                    [this, watched](CPixmorantView* view) { return FrameOf(view) == watched; });
    if (found == m_views.end())
        return false;
    if (m_views.size() > 1) {
        CPixmorantView* view = *found;
        RemoveView(view);
        view->DetachDocument();
        return false;
    }
    // The last window: the document closes with it, or the window stays.
    m_pClosingFrame = watched;
    if (!SaveModified() || !CloseDocument()) {
        m_pClosingFrame = nullptr;
        event->ignore();
        return true;
    }
    // The window's close is still under way and its frame may still ask it
    // for its document: the document goes once that is over.
    deleteLater();
    return false;
}

// ================================================================ title

void CPixmorantDoc::SetPathName(const QString& path)
{
    m_strPathName = path;
    SetTitle(FileName(path, true) + (m_bModified ? DocumentModifiedMark : QString()));
}

void CPixmorantDoc::SetModifiedFlag(bool modified)
{
    if (modified == m_bModified)
        return;
    m_bModified = modified;
    SetTitle(FileName(m_strPathName, true) + (modified ? DocumentModifiedMark : QString()));
    m_frame.UpdateCommandStates();
}

void CPixmorantDoc::SetTitle(const QString& title)
{
    m_strTitle = title;
    UpdateFrameTitles();
}

void CPixmorantDoc::UpdateFrameTitles()
{
    const bool numbered = m_views.size() > 1;
    for (std::size_t i = 0; i < m_views.size(); ++i) {
        const QString title = numbered ? QStringLiteral("%1:%2").arg(m_strTitle).arg(i + 1) : m_strTitle;
        m_views[i]->setWindowTitle(title);
        if (CChildFrame* child = FrameOf(m_views[i]))
            child->setWindowTitle(title);
    }
}

// ================================================================ views

CPixmorantView* CPixmorantDoc::AddView()
{
    auto* view = new CPixmorantView(this);
    m_views.push_back(view);
    // Titled before the frame shows it: the window's activation names the frame.
    UpdateFrameTitles();
    CChildFrame* child = m_frame.AddDocumentWindow(this, view);
    child->installEventFilter(this);
    UpdateFrameTitles();
    view->OnInitialUpdate();
    return view;
}

void CPixmorantDoc::OpenNewWindow()
{
    AddView();
}

void CPixmorantDoc::RemoveView(CPixmorantView* view)
{
    std::erase(m_views, view);
    UpdateFrameTitles();
}

CChildFrame* CPixmorantDoc::FrameOf(const CPixmorantView* view) const
{
    return view ? qobject_cast<CChildFrame*>(view->parentWidget()) : nullptr;
}

void CPixmorantDoc::UpdateAllViews()
{
    for (CPixmorantView* view : m_views)
        view->OnUpdate();
}

int CPixmorantDoc::GetSelectedShapeIndex() const
{
    return m_views.empty() ? -1 : m_views.front()->GetSelectedShape();
}

void CPixmorantDoc::SetSelectedShapeIndex(int index)
{
    for (CPixmorantView* view : m_views)
        view->SetSelectedShape(index);
}

void CPixmorantDoc::ActivateFirstView()
{
    if (m_views.empty())
        return;
    if (CChildFrame* child = FrameOf(m_views.front()); child && child->mdiArea())
        child->mdiArea()->setActiveSubWindow(child);
}

bool CPixmorantDoc::IsImageView(const QWidget* window)
{
    return dynamic_cast<const CPixmorantView*>(window) != nullptr;
}

void CPixmorantDoc::SetFitMode(int mode)
{
    if (mode == m_nFitMode)
        return;
    m_nFitMode = mode;
    UpdateAllViews();
}

// ================================================================ shapes

int CPixmorantDoc::GetToolType() const
{
    return m_pCurrentTool ? m_pCurrentTool->GetToolType() : IMAGE_TOOL_NONE;
}

void CPixmorantDoc::SelectTool(int toolType)
{
    if (toolType == GetToolType())
        return;
    if (toolType == IMAGE_TOOL_RECTANGLE)
        m_pCurrentTool = CToolRectangle::GetInstance();
    else if (toolType == IMAGE_TOOL_POINT)
        m_pCurrentTool = CToolPoint::GetInstance();
    else
        m_pCurrentTool = nullptr;
    for (CPixmorantView* view : m_views)
        view->RefreshCursor();
    m_frame.UpdateCommandStates();
}

int CPixmorantDoc::SetShapes(int shapeType, const cv::Mat& values, int shapeCount)
{
    m_nShapeCount = shapeCount;
    if (shapeType == SHAPE_TYPE_RECTANGLE) {
        SelectTool(IMAGE_TOOL_RECTANGLE);
        std::vector<cv::Rect> rects;
        MatToRects(values, rects);
        for (const cv::Rect& rect : rects)
            m_vecShapes.push_back(new CShapeRectangle(rect.x, rect.y, rect.width, rect.height));
    } else if (shapeType == SHAPE_TYPE_POINT) {
        SelectTool(IMAGE_TOOL_POINT);
        std::vector<cv::Point> points;
        MatToPoints(values, points);
        for (const cv::Point& point : points)
            m_vecShapes.push_back(new CShapePoint(point.x, point.y));
    }
    UpdateAllViews();
    NotifyShapesReset();
    return 0;
}

void CPixmorantDoc::ClearShapes()
{
    DeleteShapes();
    m_nShapeCount = 0;
    SelectTool(IMAGE_TOOL_NONE);
    UpdateAllViews();
    NotifyShapesReset();
}

void CPixmorantDoc::RemoveShapes(int first, int count)
{
    const int size = static_cast<int>(m_vecShapes.size());
    const int begin = std::clamp(first, 0, size);
    const int end = begin + std::clamp(count, 0, size - begin);
    for (int i = begin; i < end; ++i)
        delete m_vecShapes[static_cast<size_t>(i)];
    m_vecShapes.erase(m_vecShapes.begin() + begin, m_vecShapes.begin() + end);
    m_nShapeCount = static_cast<int>(m_vecShapes.size());
    if (m_vecShapes.empty())
        SelectTool(IMAGE_TOOL_NONE);
    SetSelectedShapeIndex(-1);
    UpdateAllViews();
    NotifyShapesReset();
}

void CPixmorantDoc::NotifyShapesReset()
{
    RaiseShapeChanged(nullptr, -1, SHAPE_EVENT_RESET, nullptr);
}

// ========================================================== listener parts

int CPixmorantDoc::OnNewDataChanged(int code, INewData* item)
{
    if (item != m_pImage)
        return 0;
    if (code == NewDataEventChanged) {
        UpdateAllViews();
        SetModifiedFlag(true);
    } else if (code == NewDataEventDeleting) {
        // Deleted by its Image-zone node right after this: never touch it again.
        m_pImage = nullptr;
        UpdateAllViews();
    }
    return 0;
}

int CPixmorantDoc::OnMatrixViewNotify(INotifySourceMatrixView*, int event, LPARAM argument, CViewVarMatrix* grid)
{
    for (CPixmorantView* view : m_views) {
        if (event == MATRIX_VIEW_ROW_HEADER)
            view->SelectShape(static_cast<int>(argument));
        else if (event == MATRIX_VIEW_CELL_WRITTEN)
            view->UpdateShapeFromMatrix(static_cast<int>((argument >> 16) & 0xFFFF), grid);
    }
    ActivateFirstView();
    return 0;
}

int CPixmorantDoc::OnShapeChanged(INotifySourceShapeChanged*, QWidget* sender, int shapeIndex, int event, IShape*)
{
    // Edits made in an image view have been drawn there already.
    if (IsImageView(sender))
        return 0;
    int selected = GetSelectedShapeIndex();
    if (event == SHAPE_EVENT_REMOVED) {
        if (selected == shapeIndex)
            selected = -1;
        else if (selected > shapeIndex)
            --selected;
    } else if (event == SHAPE_EVENT_RESET) {
        selected = -1;
    }
    SetSelectedShapeIndex(selected);
    ActivateFirstView();
    UpdateAllViews();
    return 0;
}

int CPixmorantDoc::OnShapeRegion(INotifySourceShapeRegion*, QWidget* sender, int, int, int, int, IShape*)
{
    if (!IsImageView(sender)) {
        ActivateFirstView();
        UpdateAllViews();
    }
    return 0;
}

// ================================================================ start-up

void InstallImageDocuments(CMainFrame& frame)
{
    frame.SetImageDocumentOpener(
        [](CMainFrame& owner, const QString& path) -> IImageDocument* { return CPixmorantDoc::OpenDocument(owner, path); });
    RegisterShapeRowReader();
}
