/*
 * Runs a small video player over a bound video item: the chip draws the current frame of the
 * item's capture, and the group surrounds it with a slider, buttons, a frame edit and two labels.
 * Every touch of the capture in both classes holds VideoCaptureLock(), and open errors are
 * reported only after the lock is released. The group keeps its condition in m_nState bits.
 * ShowValue binds the item, and LoadVideo opens the capture through the chip and reads the first
 * frame. Play starts a timer whose ticks post a step to the form, and OnPlayTimer then reads the
 * next frame; CloseVideo stops, releases and clears everything, and UpdateButtons derives which
 * controls are enabled from the bits.
 */
#include "datacontrols/CtrlGroupNewDataVideo.h"

#include "common/TextHelpers.h"
#include "data/NewData.h"
#include "data/SharedNames.h"
#include "platform/DialogService.h"
#include "platform/Messages.h"
#include "platform/RunningInfo.h"
#include "platform/FileChecks.h"

#include <QFileInfo>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QPolygon>
#include <QRegularExpressionValidator>

#include <algorithm>
#include <initializer_list>
#include <mutex>

namespace {

using VideoItem = COpenCVData<cv::VideoCapture, NewDataKindVideo, 0>;
using CaptureLock = std::lock_guard<std::mutex>;

// The pictures of the bitmap buttons.
enum class EButtonPicture { Play, Pause, Stop, Snapshot };

// The size of every button pixmap; SetButtonPicture also uses it as the icon size, so each picture
// is shown at the size it was drawn.
constexpr int ButtonBitmapWidth = 21;
constexpr int ButtonBitmapHeight = 20;

// Fills the pixmap with the face colour and draws the shape in ink with no outline. The snapshot's
// lens is made by painting a face-coloured circle over the camera body.
QPixmap DrawButtonPicture(EButtonPicture picture, const QColor& ink, const QColor& face)
{
    QPixmap pixmap(ButtonBitmapWidth, ButtonBitmapHeight);
    pixmap.fill(face);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ink);
    switch (picture) {
    case EButtonPicture::Play:
        painter.drawPolygon(QPolygon({QPoint(7, 4), QPoint(15, 10), QPoint(7, 16)}));
        break;
    case EButtonPicture::Pause:
        painter.drawRect(6, 4, 3, 12);
        painter.drawRect(12, 4, 3, 12);
        break;
    case EButtonPicture::Stop:
        painter.drawRect(6, 5, 10, 10);
        break;
    case EButtonPicture::Snapshot:
        painter.drawRoundedRect(3, 6, 15, 10, 2, 2);
        painter.drawRect(7, 4, 6, 3);
        painter.setBrush(face);
        painter.drawEllipse(QPoint(10, 11), 3, 3);
        break;
    }
    return pixmap;
}

// Normal, pressed, focused and disabled looks of one picture.
QIcon ButtonIcon(EButtonPicture picture)
{
    // The normal, active and disabled looks share one face; only the selected look draws on a
    // darker one.
    const QColor face(240, 240, 240);
    QIcon icon;
    icon.addPixmap(DrawButtonPicture(picture, QColor(32, 32, 32), face), QIcon::Normal);
    icon.addPixmap(DrawButtonPicture(picture, QColor(0, 0, 0), QColor(204, 204, 204)), QIcon::Selected);
    icon.addPixmap(DrawButtonPicture(picture, QColor(0, 84, 153), face), QIcon::Active);
    icon.addPixmap(DrawButtonPicture(picture, QColor(160, 160, 160), face), QIcon::Disabled);
    return icon;
}

// Null buttons are skipped, since QPointer members may already be null.
void SetButtonPicture(CGroupButton* button, EButtonPicture picture)
{
    if (!button)
        return;
    button->setIcon(ButtonIcon(picture));
    button->setIconSize(QSize(ButtonBitmapWidth, ButtonBitmapHeight));
    button->update();
}

// Negative sizes are clamped to 0; for example, a control area narrower than the fixed offsets
// gives a chip width of -5, which becomes 0.
void Place(QWidget* window, int left, int top, int width, int height)
{
    if (window)
        window->setGeometry(left, top, std::max(0, width), std::max(0, height));
}

} // namespace

// ================================================================== the chip

CStaticNewDataVideo::CStaticNewDataVideo() = default;

CStaticNewDataVideo::~CStaticNewDataVideo() = default;

// Null when no item is bound or the bound item is of another class, so every caller checks for
// null before taking the lock.
cv::VideoCapture* CStaticNewDataVideo::GetCapture() const
{
    auto* video = dynamic_cast<VideoItem*>(m_pItem);
    return video ? &video->GetValue() : nullptr;
}

// GetCapture runs unlocked; the lock covers only the isOpened query.
bool CStaticNewDataVideo::IsCaptureOpen() const
{
    cv::VideoCapture* capture = GetCapture();
    if (!capture)
        return false;
    const CaptureLock hold(VideoCaptureLock());
    return capture->isOpened();
}

// Returns 0 with no capture, for a name that is not a regular file, on a failed open, and when the
// library throws. Only a throw fills error, so callers show a box only in that case and not for a
// plain failed open.
int CStaticNewDataVideo::OpenLocked(QString& error)
{
    cv::VideoCapture* capture = GetCapture();
    if (!capture)
        return 0;
    // An already open capture answers 1 without being touched again.
    if (capture->isOpened())
        return 1;
    // A name that is no regular file (missing, a folder, a pipe or a device, a
    // pipeline description, a stream address) is never handed to the library.
    const QFileInfo file(m_pItem->GetName());
    if (!CheckRegularFile(m_pItem->GetName()))
        return 0;
    // CAP_FFMPEG names one backend rather than letting the library choose one from the name.
    try {
        // An absolute path cannot read as a protocol prefix of the file backend.
        return capture->open(file.absoluteFilePath().toStdString(), cv::CAP_FFMPEG) ? 1 : 0;
    } catch (const cv::Exception& exception) {
        error = QString::fromStdString(exception.msg);
    } catch (const std::exception& exception) {
        error = QString::fromUtf8(exception.what());
    }
    return 0;
}

// The box names the item for the user, and the running-info record carries the library's text.
void CStaticNewDataVideo::ReportOpenError(const QString& error) const
{
    ShowMessageBox(QStringLiteral("Open video file:\n\t%1 \tfailed!").arg(m_pItem ? m_pItem->GetName() : QString()),
                   MB_ICONWARNING);
    SendRunningInfo(RUNNING_INFO_ERROR, QStringLiteral("CStaticNewDataVideo::OpenVideo"), error);
}

// A null item answers 0 without locking; the lock covers only OpenLocked, so the report below runs
// unlocked.
int CStaticNewDataVideo::OpenVideo()
{
    if (!m_pItem)
        return 0;
    QString error;
    int opened = 0;
    {
        const CaptureLock hold(VideoCaptureLock());
        opened = OpenLocked(error);
    }
    // Reported outside the lock: the box's event loop paints the chip, which locks.
    if (!error.isNull())
        ReportOpenError(error);
    return opened;
}

// A closed capture is opened before the read, so the first ReadFrame after a release also reopens
// it. update() only schedules a paint, and DrawItem takes the lock itself when the paint runs.
int CStaticNewDataVideo::ReadFrame(cv::Mat* out)
{
    if (!m_pItem)
        return 0;
    QString error;
    int result = 0;
    {
        const CaptureLock hold(VideoCaptureLock());
        cv::VideoCapture* capture = GetCapture();
        // If OpenLocked fails, the capture stays closed and result stays 0, so the read below is
        // skipped.
        if (capture && !capture->isOpened())
            result = OpenLocked(error);
        if (capture && capture->isOpened()) {
            // A failed read empties its target: the frame shown stays until a read succeeds.
            try {
                result = capture->read(m_readFrame) ? 1 : 0;
            } catch (const cv::Exception&) {
                result = 0;
            }
            // Swapping the headers avoids a copy; the old frame's buffer becomes the target of the
            // next read.
            if (result)
                std::swap(m_frame, m_readFrame);
            // out gets its own copy of the pixels rather than a header on the chip's frame.
            if (result && out)
                m_frame.copyTo(*out);
            update();
        }
    }
    if (!error.isNull())
        ReportOpenError(error);
    return result;
}

// No lock is taken, and out shares the pixels that m_frame holds at this moment.
void CStaticNewDataVideo::GetFrame(cv::Mat& out) const
{
    out = m_frame;
}

// out is released first, so every -1 return leaves it empty.
int CStaticNewDataVideo::TakeSnapshot(cv::Mat& out) const
{
    cv::VideoCapture* capture = GetCapture();
    out.release();
    if (!capture)
        return -1;
    const CaptureLock hold(VideoCaptureLock());
    if (!capture->isOpened() || m_frame.empty())
        return -1;
    out = m_frame.clone();
    // POS_FRAMES is the index of the next frame, so after frame 4 has been read it is 5 and the
    // index given is 4. A position of 0 is clamped to index 0.
    return std::max(0, static_cast<int>(capture->get(cv::CAP_PROP_POS_FRAMES)) - 1);
}

// Answers 0 for a missing or closed capture, so GetFrameCount and GetFps read 0 then. LoadVideo
// and Play treat 0 as no frames and no playback.
double CStaticNewDataVideo::GetCaptureProperty(int property) const
{
    cv::VideoCapture* capture = GetCapture();
    if (!capture)
        return 0;
    const CaptureLock hold(VideoCaptureLock());
    return capture->isOpened() ? capture->get(property) : 0;
}

// Answers 1 only when the capture is open and the library accepts the value; a thrown exception
// also gives 0.
int CStaticNewDataVideo::SetCaptureProperty(int property, double value)
{
    cv::VideoCapture* capture = GetCapture();
    if (!capture)
        return 0;
    const CaptureLock hold(VideoCaptureLock());
    try {
        return capture->isOpened() && capture->set(property, value) ? 1 : 0;
    } catch (const cv::Exception&) {
        return 0;
    }
}

// Both the kind and the concrete class must match. An item of another class that reports the video
// kind is not treated as video, because GetCapture would be null for it.
bool CStaticNewDataVideo::RecognisesItem(const INewData& item) const
{
    return item.GetKind() == NewDataKindVideo && dynamic_cast<const VideoItem*>(&item) != nullptr;
}

// A bound video gives empty text while its capture is open, because the frame is drawn instead.
// Otherwise the chip shows the prompt when drops are enabled, empty text for a non-video item, and
// the null text when nothing is bound.
SChipText CStaticNewDataVideo::GetChipText() const
{
    if (m_pItem && RecognisesItem(*m_pItem))
        return {IsCaptureOpen() ? QString() : VideoChipNotOpenedText, false};
    if (IsDropEnabled())
        return {VideoChipPrompt, false};
    return {m_pItem ? QString() : ChipNullText, false};
}

// The lock is held for the whole paint, because DrawImageInRect reads m_frame, which ReadFrame
// swaps under the same lock.
void CStaticNewDataVideo::DrawItem(QPainter& painter, const QRect& rect)
{
    const CaptureLock hold(VideoCaptureLock());
    painter.save();
    // The parent's background under whatever the frame leaves free.
    painter.fillRect(rect, palette().color(QPalette::Window));
    cv::VideoCapture* capture = GetCapture();
    // An open capture that has no frame yet draws only the background.
    if (m_pItem && RecognisesItem(*m_pItem) && capture && capture->isOpened()) {
        if (!m_frame.empty()) {
            const QRect drawn = DrawImageInRect(painter, m_frame, rect, GetFitMode(), 0, nullptr, -1, nullptr, nullptr);
            // The focus frame follows the drawn image rather than the chip. It is inset by one
            // pixel so its right and bottom edges fall inside the image.
            if (hasFocus() && !drawn.isEmpty()) {
                painter.setPen(QPen(ChipFocusColour, 1));
                painter.setBrush(Qt::NoBrush);
                painter.drawRect(drawn.adjusted(0, 0, -1, -1));
            }
        }
    } else {
        // The text follows the same choice as GetChipText without the open case. A bound video
        // whose capture is closed gets no focus frame.
        const bool video = m_pItem && RecognisesItem(*m_pItem);
        painter.fillRect(rect, ChipFillColour);
        painter.setFont(font());
        painter.setPen(Qt::black);
        QString text;
        if (video)
            text = VideoChipNotOpenedText;
        else if (IsDropEnabled())
            text = VideoChipPrompt;
        else if (!m_pItem)
            text = ChipNullText;
        painter.drawText(rect, Qt::AlignCenter | Qt::TextSingleLine, text);
        if (!video && hasFocus()) {
            painter.setPen(QPen(ChipFocusColour, 1));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(rect.adjusted(0, 0, -1, -1));
        }
    }
    painter.restore();
}

// ================================================================= the group

CCtrlGroupNewDataVideo::CCtrlGroupNewDataVideo(QWidget* parent, ICtrlGroupParent* owner)
    : ICtrlGroupNewData(parent, owner, CTRL_GROUP_VIDEO)
{
    // The player's widgets are parented to the group's parent window, not to the group; the
    // destructor deletes them through PlayerWindows.
    m_pSlider = new CSliderCtrlInGroup(parent);
    m_pSlider->SetOwner(this);
    // The slider starts with range 0 to 0 before any video is bound.
    ClearSlider();
    m_pPlay = new CGroupButton(VIDEO_COMMAND_PLAY_PAUSE, this, parent);
    m_pStop = new CGroupButton(VIDEO_COMMAND_STOP, this, parent);
    m_pSnapshot = new CGroupButton(VIDEO_COMMAND_SNAPSHOT, this, parent);
    SetButtonPicture(m_pPlay, EButtonPicture::Play);
    SetButtonPicture(m_pStop, EButtonPicture::Stop);
    SetButtonPicture(m_pSnapshot, EButtonPicture::Snapshot);
    m_pPrevious = new CGroupButton(VIDEO_COMMAND_PREVIOUS, this, parent);
    m_pPrevious->setText(QStringLiteral("<"));
    m_pFrameEdit = new CEditArrayPosition(VIDEO_COMMAND_FRAME_EDIT, this, parent);
    m_pFrameEdit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Only digits pass the validator, so the number read back in OnGroupButtonNotify carries no
    // sign.
    m_pFrameEdit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_pFrameEdit));
    m_pNext = new CGroupButton(VIDEO_COMMAND_NEXT, this, parent);
    m_pNext->setText(QStringLiteral(">"));
    m_pFirstFrame = new QLabel(QStringLiteral("0"), parent);
    m_pFirstFrame->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_pFrameCount = new QLabel(parent);
    m_pFrameCount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    // The two labels become static children, each with a default saved state pushed alongside it;
    // every other window goes through AddChildControl.
    for (QWidget* window : PlayerWindows()) {
        window->setFont(parent ? parent->font() : window->font());
        window->setGeometry(0, 0, 0, 0);
        if (window == m_pFirstFrame || window == m_pFrameCount) {
            SetCtrlId(window, CTRL_ID_STATIC);
            m_children.emplace_back(window);
            m_savedStates.push_back(CControlState{});
        } else {
            AddChildControl(window);
        }
    }
}

// The timer goes first, so no step is posted during teardown. The capture is released next, and
// the windows are deleted last.
CCtrlGroupNewDataVideo::~CCtrlGroupNewDataVideo()
{
    DeleteTimer();
    ReleaseVideo();
    for (QWidget* window : PlayerWindows())
        delete window;
}

// QPointer members turn null once their widget is destroyed, and those are skipped, so callers
// only ever see live windows.
std::vector<QWidget*> CCtrlGroupNewDataVideo::PlayerWindows() const
{
    std::vector<QWidget*> windows;
    for (QWidget* window : std::initializer_list<QWidget*>{m_pPlay, m_pStop, m_pSnapshot, m_pPrevious,
                                                           m_pFrameEdit, m_pNext, m_pSlider, m_pFirstFrame,
                                                           m_pFrameCount}) {
        if (window)
            windows.push_back(window);
    }
    return windows;
}

int CCtrlGroupNewDataVideo::Hide()
{
    ICtrlGroupNewData::Hide();
    for (QWidget* window : PlayerWindows())
        window->hide();
    return 0;
}

int CCtrlGroupNewDataVideo::Show()
{
    ICtrlGroupNewData::Show();
    for (QWidget* window : PlayerWindows())
        window->show();
    return 0;
}

// Places fixed rows inside the template's control area: the slider at ct, the labels at ct+20, the
// buttons and frame edit at ct+40, and the chip from ct+70 down to cb. With cl=0 and cr=300, the
// previous button sits at 184, the edit spans 209 to 275 and the next button sits at 280. The
// rectangle returned is the space left below the group.
CLayoutRect CCtrlGroupNewDataVideo::Layout(const CLayoutRect& rect, int flags)
{
    const CLayoutRect controls = ICtrlGroupParameter::Layout(rect, flags);
    const int cl = controls.left;
    const int ct = controls.top;
    const int cr = controls.right;
    const int cb = controls.bottom;
    Place(m_pCaption, rect.left, rect.top, rect.Width(), GROUP_ROW_HEIGHT);
    Place(m_pSlider, cl, ct, cr - cl, 20);
    Place(m_pFirstFrame, cl, ct + 20, 120, 20);
    Place(m_pFrameCount, cr - 120, ct + 20, 120, 20);
    Place(m_pPlay, cl, ct + 40, 20, 20);
    Place(m_pStop, cl + 25, ct + 40, 20, 20);
    Place(m_pSnapshot, cl + 50, ct + 40, 20, 20);
    Place(m_pPrevious, cr - 116, ct + 40, 20, 20);
    Place(m_pFrameEdit, cr - 91, ct + 40, 66, 20);
    Place(m_pNext, cr - 20, ct + 40, 20, 20);
    Place(m_pChip, cl, ct + 70, cr - cl, cb - (ct + 70));
    return CLayoutRect(rect.left, cb, rect.right, rect.bottom);
}

// The video is closed first, so the timer is stopped and the capture released before the template
// resets the bound item.
int CCtrlGroupNewDataVideo::Reset()
{
    CloseVideo();
    return ICtrlGroupNewData::Reset();
}

// The labels take no part in the chain; null windows are skipped, and the last window is handed to
// the template so the template's controls follow it.
QWidget* CCtrlGroupNewDataVideo::ChainTabOrder(QWidget* previous)
{
    QWidget* last = previous;
    for (QWidget* window : std::initializer_list<QWidget*>{m_pSlider, m_pPlay, m_pStop, m_pSnapshot, m_pPrevious,
                                                           m_pFrameEdit, m_pNext}) {
        if (!window)
            continue;
        if (last)
            QWidget::setTabOrder(last, window);
        last = window;
    }
    return ICtrlGroupNewData::ChainTabOrder(last);
}

// Always answers 0. CloseVideo runs before binding, so the old capture is released while the old
// item is still held. BOUND is set before LoadVideo because UpdateButtons enables controls only
// when both BOUND and LOADED are set.
int CCtrlGroupNewDataVideo::ShowValue(const CVariantValue& value, int check, int releaseOld)
{
    CloseVideo();
    if (ICtrlGroupNewData::ShowValue(value, check, releaseOld) != 0)
        return 0;
    if (!GetHeldItem())
        return 0;
    m_nState = VIDEO_STATE_BOUND;
    if (!LoadVideo())
        ShowMessageBox(VideoOpenFailedText, MB_ICONWARNING);
    return 0;
}

// Answers 1 whenever the capture opened, even when the frame count is not positive; LOADED then
// stays clear, so no frame is read and the controls stay disabled. For 250 frames at 25 fps, the
// slider spans 0 to 250 and a page step is 25*60 = 1500 frames.
int CCtrlGroupNewDataVideo::LoadVideo()
{
    if (m_nState & VIDEO_STATE_LOADED) {
        UpdateButtons();
        return 1;
    }
    if (!m_pChip || !m_pChip->OpenVideo()) {
        UpdateButtons();
        return 0;
    }
    const int frames = static_cast<int>(m_pChip->GetFrameCount());
    if (frames > 0) {
        if (m_pFrameCount)
            m_pFrameCount->setText(QString::number(frames));
        if (m_pSlider) {
            m_pSlider->setRange(0, frames);
            m_pSlider->setPageStep(static_cast<int>(m_pChip->GetFps()) * 60);
        }
        // Reads frame 0 so the chip shows a picture; POS_FRAMES becomes 1, so CurrentFrame gives
        // 0.
        m_pChip->ReadFrame(nullptr);
        // LOADED replaces CLOSED.
        m_nState = (m_nState & ~VIDEO_STATE_CLOSED) | VIDEO_STATE_LOADED;
        UpdateFrameInfo();
    }
    UpdateButtons();
    return 1;
}

// Releases the capture and sets the count label back to 0.
void CCtrlGroupNewDataVideo::UnloadVideo()
{
    ReleaseVideo();
    if (m_pFrameCount)
        m_pFrameCount->setText(QStringLiteral("0"));
    UpdateButtons();
}

void CCtrlGroupNewDataVideo::ClearSlider()
{
    // No video, no place in one: no thumb left where the last video was.
    if (m_pSlider) {
        m_pSlider->setRange(0, 0);
        m_pSlider->setValue(0);
    }
}

// The capture is released only while LOADED is set. Either way the state ends with LOADED cleared
// and CLOSED set.
void CCtrlGroupNewDataVideo::ReleaseVideo()
{
    if (m_nState & VIDEO_STATE_LOADED) {
        if (cv::VideoCapture* capture = m_pChip ? m_pChip->GetCapture() : nullptr) {
            const CaptureLock hold(VideoCaptureLock());
            capture->release();
        }
    }
    m_nState = (m_nState & ~VIDEO_STATE_LOADED) | VIDEO_STATE_CLOSED;
}

// Stop runs before unload, so the timer is gone before the capture is released. m_nState = 0 then
// also drops BOUND and CLOSED, so UpdateButtons disables every control.
void CCtrlGroupNewDataVideo::CloseVideo()
{
    if (m_nState & VIDEO_STATE_PLAYING)
        Stop();
    if (m_nState & VIDEO_STATE_LOADED)
        UnloadVideo();
    m_nState = 0;
    ClearSlider();
    UpdateButtons();
    UpdateFrameInfo();
}

// Answers 0 unless the video is loaded, an item and the chip exist, and fps is at least 2. A video
// that is already playing only has PAUSED cleared and keeps its timer. At 25 fps the interval is
// 1000/25 = 40 ms; at 30 fps, integer division gives 33 ms.
int CCtrlGroupNewDataVideo::Play()
{
    if (!(m_nState & VIDEO_STATE_LOADED))
        return 0;
    if (m_nState & VIDEO_STATE_PLAYING) {
        m_nState &= ~VIDEO_STATE_PAUSED;
        UpdateButtons();
        return 1;
    }
    if (!GetHeldItem() || !m_pChip)
        return 0;
    const int fps = static_cast<int>(m_pChip->GetFps());
    if (fps < 2)
        return 0;
    // A fresh timer replaces any old one. The lambda captures this, and the timer is destroyed
    // together with m_pTimer.
    m_pTimer = std::make_unique<QTimer>();
    m_pTimer->setTimerType(Qt::PreciseTimer);
    m_pTimer->setInterval(1000 / fps);
    QObject::connect(m_pTimer.get(), &QTimer::timeout, [this] { PostPlayStep(); });
    // PLAYING is set before the first PostPlayStep, which checks for it.
    m_nState = (m_nState | VIDEO_STATE_PLAYING) & ~(VIDEO_STATE_PAUSED | VIDEO_STATE_STOPPED);
    m_pTimer->start();
    // The first step is due at once, as the timer's first period starts now.
    PostPlayStep();
    UpdateButtons();
    return 1;
}

// Only sets PAUSED: the timer keeps running, and PostPlayStep drops its ticks.
int CCtrlGroupNewDataVideo::Pause()
{
    if (!(m_nState & VIDEO_STATE_PLAYING))
        return 0;
    m_nState |= VIDEO_STATE_PAUSED;
    UpdateButtons();
    return 1;
}

// The timer is reset only while PLAYING is set. The state always ends with PLAYING and PAUSED
// cleared and STOPPED set.
void CCtrlGroupNewDataVideo::DeleteTimer()
{
    if (m_nState & VIDEO_STATE_PLAYING)
        m_pTimer.reset();
    m_nState = (m_nState & ~(VIDEO_STATE_PLAYING | VIDEO_STATE_PAUSED)) | VIDEO_STATE_STOPPED;
}

// Only the slider returns to 0; the capture's position is left as it is.
void CCtrlGroupNewDataVideo::Stop()
{
    DeleteTimer();
    if (m_pSlider)
        // setValue: a position set here is no move of the user's.
        m_pSlider->setValue(0);
    UpdateButtons();
}

int CCtrlGroupNewDataVideo::GetPlayPeriod() const
{
    return m_pTimer && m_pTimer->isActive() ? m_pTimer->interval() : -1;
}

// Ticks are dropped, not queued, while the video is paused or the user drags the thumb, so steps
// do not move the frame under the thumb being dragged.
void CCtrlGroupNewDataVideo::PostPlayStep()
{
    if (!(m_nState & VIDEO_STATE_PLAYING) || (m_nState & VIDEO_STATE_PAUSED) || m_nTracking)
        return;
    // The form is the first window up from the group's parent that takes requests.
    if (auto* form = dynamic_cast<QObject*>(FindFormRequests(m_pParent)))
        PostMessage(form, WM_VIDEO_STEP, 0, 0);
}

// A failed read, as at the end of the video, stops playback; the chip keeps its last good frame.
void CCtrlGroupNewDataVideo::OnPlayTimer()
{
    if (!(m_nState & VIDEO_STATE_PLAYING) || !m_pChip)
        return;
    if (m_pChip->ReadFrame(nullptr))
        UpdateFrameInfo();
    else
        Stop();
}

// Clamped so that a position of 0 gives index 0 rather than -1.
int CCtrlGroupNewDataVideo::CurrentFrame() const
{
    return m_pChip ? std::max(0, static_cast<int>(m_pChip->GetPosFrames()) - 1) : 0;
}

// The edit is not overwritten while it has focus, so a number being typed survives playback steps.
// When no video is loaded, both the edit and the count label read 0.
void CCtrlGroupNewDataVideo::UpdateFrameInfo()
{
    if (m_nState & VIDEO_STATE_LOADED) {
        const int current = CurrentFrame();
        if (m_pFrameEdit && !m_pFrameEdit->hasFocus())
            m_pFrameEdit->setText(QString::number(current));
        if (m_pSlider)
            m_pSlider->setValue(current);
    } else {
        if (m_pFrameEdit)
            m_pFrameEdit->setText(QStringLiteral("0"));
        if (m_pFrameCount)
            m_pFrameCount->setText(QStringLiteral("0"));
    }
}

// The icon is rebuilt only when the look changes.
void CCtrlGroupNewDataVideo::SetPauseLook(bool pause)
{
    if (pause == m_bPauseLook)
        return;
    m_bPauseLook = pause;
    SetButtonPicture(m_pPlay, pause ? EButtonPicture::Pause : EButtonPicture::Play);
}

// Disables everything, then enables by state. Once bound and loaded, every control except Stop is
// enabled; Stop is enabled only while playing. The pause picture shows only while playing and not
// paused, so with PLAYING and PAUSED both set the button shows play, because pressing it resumes.
void CCtrlGroupNewDataVideo::UpdateButtons()
{
    for (QWidget* window : std::initializer_list<QWidget*>{m_pSlider, m_pPlay, m_pStop, m_pSnapshot, m_pFrameEdit,
                                                           m_pPrevious, m_pNext}) {
        if (window)
            window->setEnabled(false);
    }
    SetPauseLook(false);
    const int loaded = VIDEO_STATE_BOUND | VIDEO_STATE_LOADED;
    if ((m_nState & loaded) != loaded)
        return;
    for (QWidget* window : std::initializer_list<QWidget*>{m_pPlay, m_pPrevious, m_pFrameEdit, m_pNext, m_pSlider,
                                                           m_pSnapshot}) {
        if (window)
            window->setEnabled(true);
    }
    if (m_nState & VIDEO_STATE_PLAYING) {
        if (m_pStop)
            m_pStop->setEnabled(true);
        SetPauseLook(!(m_nState & VIDEO_STATE_PAUSED));
    }
}

// The typed number is read before the switch for every command. The play/pause command plays when
// the video is stopped or paused, and pauses it otherwise.
int CCtrlGroupNewDataVideo::OnGroupButtonNotify(int commandId)
{
    if (!m_pChip)
        return 0;
    const int typed = m_pFrameEdit ? TextToInt(m_pFrameEdit->text()) : 0;
    switch (commandId) {
    case VIDEO_COMMAND_PLAY_PAUSE:
        if (!(m_nState & VIDEO_STATE_PLAYING) || (m_nState & VIDEO_STATE_PAUSED))
            Play();
        else
            Pause();
        break;
    case VIDEO_COMMAND_STOP:
        Stop();
        break;
    case VIDEO_COMMAND_SNAPSHOT:
        Snapshot();
        break;
    case VIDEO_COMMAND_PREVIOUS:
        // The step buttons work from the edit's number, not from the capture's position. A typed
        // 10 makes Previous seek to 9 and read frame 9, and a typed 0 seeks to 0 rather than -1.
        m_pChip->SetPosFrames(typed > 0 ? typed - 1 : 0);
        m_pChip->ReadFrame(nullptr);
        UpdateFrameInfo();
        break;
    case VIDEO_COMMAND_NEXT:
        // A typed 10 seeks to 11 and reads frame 11, and the edit then shows 11.
        if (!m_pChip->SetPosFrames(typed + 1))
            break;
        if (!m_pChip->ReadFrame(nullptr))
            Stop();
        UpdateFrameInfo();
        break;
    case VIDEO_COMMAND_FRAME_EDIT: {
        const int frames = static_cast<int>(m_pChip->GetFrameCount());
        // A number at or past the frame count seeks to the count itself.
        if (!m_pChip->SetPosFrames(frames > typed ? typed + 1 : frames))
            break;
        if (m_pChip->ReadFrame(nullptr))
            UpdateFrameInfo();
        else
            Stop();
        break;
    }
    default:
        break;
    }
    return 0;
}

void CCtrlGroupNewDataVideo::Snapshot()
{
    // The frame and its index are taken together and the pixels copied: while
    // the save dialog is open playback goes on reading into the chip's frame.
    cv::Mat frame;
    // A missing capture or an empty frame gives -1, and nothing is saved.
    const int index = m_pChip->TakeSnapshot(frame);
    if (index < 0)
        return;
    IFormParametersRequests* form = FindFormRequests(m_pParent);
    if (!form)
        return;
    // The item is named by the frame index and is local, so it lives only through the
    // RequestSaveImage call.
    CNewDataMatrixImage snapshot;
    snapshot.SetName(QString::number(index));
    snapshot.GetValue() = frame;
    form->RequestSaveImage(&snapshot, 0);
}

void CCtrlGroupNewDataVideo::OnSliderScroll(int scrollCode)
{
    // Only codes from line-up to end-track change tracking, and only thumb-track sets it. Dragging
    // therefore holds back playback steps until another code in that range, such as end-track,
    // arrives.
    if (scrollCode >= SLIDER_SCROLL_LINE_UP && scrollCode <= SLIDER_SCROLL_END_TRACK)
        m_nTracking = scrollCode == SLIDER_SCROLL_THUMB_TRACK ? 1 : 0;
    if (!m_pSlider || !m_pChip)
        return;
    const int position = m_pSlider->GetPos();
    // Every scroll seeks to the slider position plus 1 and reads that frame, so position 40 reads
    // frame 41.
    if (m_pChip->SetPosFrames(position + 1)) {
        m_pChip->ReadFrame(nullptr);
        UpdateFrameInfo();
    }
}

int CCtrlGroupNewDataVideo::ApplyConfig()
{
    ICtrlGroupNewData::ApplyConfig();
    const CNamedValue* fitMode = FindOption(IMAGE_FIT_MODE);
    // With no fit-mode option, the chip falls back to keep-aspect-no-enlarge.
    if (m_pChip)
        m_pChip->SetFitMode(fitMode ? fitMode->ToInt() : IMAGE_FIT_KEEP_ASPECT_NO_ENLARGE);
    // Tracking is reset, so playback steps resume after the group is reconfigured.
    m_nTracking = 0;
    UpdateButtons();
    return 0;
}

int CCtrlGroupNewDataVideo::Unfreeze()
{
    ICtrlGroupNewData::Unfreeze();
    // The frame edit and slider are refreshed once the group is unfrozen.
    UpdateFrameInfo();
    return 0;
}

int CCtrlGroupNewDataVideo::AcceptsData(INewData* item)
{
    // Checks only the kind; RecognisesItem on the chip also checks the concrete class.
    return item && item->GetKind() == NewDataKindVideo ? 1 : 0;
}
