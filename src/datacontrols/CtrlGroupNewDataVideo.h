#pragma once
// The video group (code 24) and its chip: a small player over a video item.
// The chip shows the current frame of the bound item's capture; the group adds
// a slider over the frames, play/pause, stop and snapshot buttons, "<" and ">"
// steps and an edit with the current frame number.
//
// Playback: a timer on the user-interface thread posts WM_VIDEO_STEP to the
// group's form at the video's frame interval; the form hands it back to
// OnPlayTimer, which reads and shows the next frame. The timer belongs to the
// group and dies with it, so nothing is posted for a destroyed group.
//
// Every use of the capture (open, read, get, set, release) holds
// VideoCaptureLock(): a function run on a worker thread may use the same
// capture, which copies of the item share.

#include "controls/CtrlGroupFactory.h"
#include "controls/FormParametersCollect.h"
#include "controls/GroupButton.h"
#include "controls/SmallControls.h"
#include "datacontrols/CtrlGroupNewDataMatrixImage.h"

#include <QLabel>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <opencv2/videoio.hpp>

#include <memory>
#include <vector>

// Texts of the video chip and group.
inline const QString VideoChipPrompt = QStringLiteral("Drag in Video.");
inline const QString VideoChipNotOpenedText = QStringLiteral("Video is not opened.");
inline const QString VideoOpenFailedText = QStringLiteral("open video file failed!");

// Commands of the player's controls.
enum EVideoGroupCommand : int {
    VIDEO_COMMAND_PLAY_PAUSE = 10,
    VIDEO_COMMAND_STOP = 11,
    VIDEO_COMMAND_SNAPSHOT = 12,
    VIDEO_COMMAND_PREVIOUS = 13,
    VIDEO_COMMAND_NEXT = 14,
    VIDEO_COMMAND_FRAME_EDIT = 24,
};

// The group's state bits.
enum EVideoGroupState : int {
    VIDEO_STATE_LOADED = 0x1,
    VIDEO_STATE_CLOSED = 0x2,
    VIDEO_STATE_PLAYING = 0x4,
    VIDEO_STATE_STOPPED = 0x8,
    VIDEO_STATE_PAUSED = 0x10,
    VIDEO_STATE_BOUND = 0x1000,
};

// Shows the current frame of the bound video item, centred in the chip in the
// chip's fit mode; "Video is not opened." while the capture is closed. Without
// a video item: the prompt (drops enabled) or "Null.".
class CStaticNewDataVideo : public CStaticNewDataMatrixImage
{
    Q_OBJECT
public:
    CStaticNewDataVideo();
    ~CStaticNewDataVideo() override;

    // 1 when the bound item's capture is open afterwards, else 0. Only an
    // existing regular file is opened, by its absolute path and with the file
    // backend, so a name can never be taken as a pipeline or a stream.
    int OpenVideo();
    // Reads the next frame into the chip's frame (opening the capture first
    // when closed) and repaints: 1 when a frame was read.
    int ReadFrame(cv::Mat* out);
    // A header sharing the current frame's pixels.
    void GetFrame(cv::Mat& out) const;
    // The frame and the index it has in the video, taken together: a deep
    // copy, so later reads cannot change it. Index -1 without a frame.
    int TakeSnapshot(cv::Mat& out) const;

    double GetCaptureProperty(int property) const;
    int SetCaptureProperty(int property, double value);
    double GetFrameCount() const { return GetCaptureProperty(cv::CAP_PROP_FRAME_COUNT); }
    // The 0-based index of the frame the next read returns.
    double GetPosFrames() const { return GetCaptureProperty(cv::CAP_PROP_POS_FRAMES); }
    double GetFps() const { return GetCaptureProperty(cv::CAP_PROP_FPS); }
    int SetPosFrames(int frame) { return SetCaptureProperty(cv::CAP_PROP_POS_FRAMES, frame); }

    // The bound item's capture, or null when no video item is bound.
    cv::VideoCapture* GetCapture() const;
    bool IsCaptureOpen() const;

    bool RecognisesItem(const INewData& item) const override;
    QString GetPrompt() const override { return VideoChipPrompt; }
    SChipText GetChipText() const override;

protected:
    void DrawItem(QPainter& painter, const QRect& rect) override;

private:
    // Opens the capture; the caller holds the lock. Answers 1 when open and
    // leaves the library's error text in `error` when it threw.
    int OpenLocked(QString& error);
    // The chip's box and Error record for an exception while opening.
    void ReportOpenError(const QString& error) const;

    cv::Mat m_frame;
    // What the next read writes into; swapped with the frame when it succeeds.
    cv::Mat m_readFrame;
};

class CCtrlGroupNewDataVideo : public ICtrlGroupNewData<CStaticNewDataVideo>,
                               public ISliderScrollOwner,
                               public IVideoPlayTimer
{
public:
    CCtrlGroupNewDataVideo(QWidget* parent, ICtrlGroupParent* owner);
    // Stops the timer first: no step is posted for a destroyed group.
    ~CCtrlGroupNewDataVideo() override;

    int Hide() override;
    int Show() override;
    CLayoutRect Layout(const CLayoutRect& rect, int flags) override;
    int Reset() override;
    QWidget* ChainTabOrder(QWidget* previous) override;
    // Closes what was shown, binds the item through the template and loads it;
    // "open video file failed!" when its capture cannot be opened. 0.
    int ShowValue(const CVariantValue& value, int check, int releaseOld) override;
    int OnGroupButtonNotify(int commandId) override;
    int ApplyConfig() override;
    int Unfreeze() override;
    // Videos: kind 32.
    int AcceptsData(INewData* item) override;

    // One playback step, on the user-interface thread.
    void OnPlayTimer() override;
    void OnSliderScroll(int scrollCode) override;

    int Play();
    int Pause();
    void Stop();

    int GetState() const { return m_nState; }
    int GetTracking() const { return m_nTracking; }
    // The timer's period in milliseconds while it runs, else -1.
    int GetPlayPeriod() const;
    // Whether the play/pause button shows the pause look.
    bool ShowsPauseLook() const { return m_bPauseLook; }

    CSliderCtrlInGroup* GetSlider() const { return m_pSlider; }
    CGroupButton* GetPlayButton() const { return m_pPlay; }
    CGroupButton* GetStopButton() const { return m_pStop; }
    CGroupButton* GetSnapshotButton() const { return m_pSnapshot; }
    CGroupButton* GetPreviousButton() const { return m_pPrevious; }
    CGroupButton* GetNextButton() const { return m_pNext; }
    CEditArrayPosition* GetFrameEdit() const { return m_pFrameEdit; }
    QLabel* GetFirstFrameText() const { return m_pFirstFrame; }
    QLabel* GetFrameCountText() const { return m_pFrameCount; }

private:
    int LoadVideo();
    void UnloadVideo();
    // The slider with no video: range 0 to 0, thumb at 0.
    void ClearSlider();
    void ReleaseVideo();
    void CloseVideo();
    void DeleteTimer();
    // The timer's tick: posts one step to the form while playing, not paused
    // and not tracking the thumb.
    void PostPlayStep();
    void UpdateFrameInfo();
    void UpdateButtons();
    void SetPauseLook(bool pause);
    // The index of the frame shown: POS_FRAMES - 1, not below 0.
    int CurrentFrame() const;
    void Snapshot();
    // The player's windows, in the order of the child list.
    std::vector<QWidget*> PlayerWindows() const;

    QPointer<CSliderCtrlInGroup> m_pSlider;
    QPointer<CGroupButton> m_pPlay;
    QPointer<CGroupButton> m_pStop;
    QPointer<CGroupButton> m_pSnapshot;
    QPointer<CEditArrayPosition> m_pFrameEdit;
    QPointer<CGroupButton> m_pPrevious;
    QPointer<CGroupButton> m_pNext;
    QPointer<QLabel> m_pFirstFrame;
    QPointer<QLabel> m_pFrameCount;
    int m_nState = 0;
    std::unique_ptr<QTimer> m_pTimer;
    int m_nTracking = 0;
    bool m_bPauseLook = false;
};
