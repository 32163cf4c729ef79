#pragma once
// The function-call dialog: the one window in which a function is chosen from
// its group, its inputs and parameters are filled in and it is run, on the UI
// thread or on a worker thread. Three forms side by side show the inputs, the
// parameters and the results of the function shown. A worker run freezes the
// forms under the function; the dialog counts its time, takes its completion
// (CRunEndEvent, with the run's outcome), shows its results and remembers the
// values it used;
// while the run reports its progress, a slim bar under the time shows it.
// Several functions may run at once; the dialog shows one of them.
//
// Modeless and hidden until the first ShowFunction; Cancel and the close box
// hide it. The forms' requests for the main frame pass through it.

#include "calls/FunctionCall.h"
#include "controls/FormParametersCollect.h"

#include <QColor>
#include <QDialog>
#include <QRect>
#include <QSize>
#include <QString>

#include <functional>
#include <map>
#include <set>
#include <utility>
#include <vector>

class CFormParametersCollectForInputs;
class CFormParametersCollectForParameters;
class CFormParametersCollectForResults;
class CStaticColorText;
class IFunctionGroup;
class INewDataConfigManage;
class QCheckBox;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QScreen;
class QScrollArea;
class QTimer;

// Texts of the dialog.
inline const QString FunctionCallBeginText = QStringLiteral("begin function call.");
inline const QString FunctionCallSuccessText = QStringLiteral("function call success.");
inline const QString FunctionCallCompletedText = QStringLiteral("function call completed!");
inline const QString FunctionCallTerminatedText = QStringLiteral("function call terminated.");
// What Stop did, said plainly after the terminated record.
inline const QString FunctionCallAbandonedText =
    QStringLiteral("The run was abandoned: a library call that was still computing finishes in the background and "
                   "its results are discarded; the workbench's own long loops stop at their next step.");
inline const QString FunctionCallStopQuestionText =
    QStringLiteral("Force Stop Function Running,\n maybe leak system resource and cause unexpected error!");
// The profile key of the dialog's place and size between runs of the program.
inline const QString FunctionsCallGeometryKey = QStringLiteral("Workspace/FunctionsCallGeometry");
// After Stop gives way to Run, Run waits this long before it takes a click:
// a click meant for Stop must not start the next run.
inline constexpr int RunAfterStopGuardMs = 600;

// The message box of a failed run: the fixed text, and beneath it the run's
// own reason when it has one.
QString FunctionCallFailedMessage(const QString& errorText);

// Control ids of the dialog's template.
enum EDlgFunctionsCallId : int {
    IDC_FUNCTIONS_CALL_GROUP_COMBO = 1012,
    IDC_FUNCTIONS_CALL_FUNCTION_COMBO = 1013,
    IDC_FUNCTIONS_CALL_RUN = 1014,
    IDC_FUNCTIONS_CALL_GROUP_LABEL = 1015,
    IDC_FUNCTIONS_CALL_FUNCTION_LABEL = 1016,
    IDC_FUNCTIONS_CALL_INPUTS_LABEL = 1017,
    IDC_FUNCTIONS_CALL_PARAMETERS_LABEL = 1018,
    IDC_FUNCTIONS_CALL_RESULTS_LABEL = 1019,
    IDC_FUNCTIONS_CALL_DESCRIPTION = 1020,
    IDC_FUNCTIONS_CALL_AUTO_RUN = 1021,
    IDC_FUNCTIONS_CALL_STOP = 1022,
    IDC_FUNCTIONS_CALL_UNFREEZE = 1023,
    IDC_FUNCTIONS_CALL_ASYNCHRONOUS = 1027,
    IDC_FUNCTIONS_CALL_ELAPSED = 1028,
};

// The colour of the elapsed time: shown as it is where it reads well on the
// dialog's background, else moved towards readable (ElapsedTextColor).
inline const QColor FunctionCallElapsedColor = QColor(0, 0, 192);
QColor ElapsedTextColor(const QColor& background);

// Seconds as "%02d:%02d:%02d" (hours, minutes, seconds); hours go past 99 with
// more digits. A negative span (the clock set back) shows as 00:00:00.
QString FormatRunDuration(qint64 seconds);
// The form columns the dialog opens with on a screen of this available area:
// 480 x 640 where they fit (a 1920 x 1080 screen), else the share of the
// screen's width and height the three columns can have, never below 240 x 320.
// Afterwards the columns follow the dialog's size.
QSize FunctionFormColumnSize(const QSize& available);
// The dialog's geometry when it opens the first time on a screen with this
// available area: in the room beside the workspace pane (`pane`, empty when
// hidden), at its top left, as large as `wanted` where the room allows, when
// that room holds `minimum` with the window manager's frame around it; else
// a null rectangle (the dialog is then centred on the screen).
QRect FunctionsCallFirstGeometry(const QRect& available, const QRect& pane, const QSize& wanted,
                                 const QSize& minimum);

class CDlgFunctionsCall : public QDialog, public IFormHostFunctionCall
{
    Q_OBJECT
public:
    // Fills the group list from FunctionGroupRegistry, which the main frame has
    // filled before; hidden.
    explicit CDlgFunctionsCall(QWidget* parent = nullptr);
    // Destroys the forms if the main frame has not.
    ~CDlgFunctionsCall() override;

    // The one public entry: shows the group's function at the index (-1 or out
    // of range: the group's current one). Layout 1 lays the window out on the
    // first call; the flags are kept and have no effect.
    int ShowFunction(IFunctionGroup* group, int index, int layout, int flags);
    // Destroys the three forms (the main frame at close). Results still waiting
    // for Unfreeze are deleted; the dialog shows nothing afterwards.
    void DestroyForms();

    // Where the workspace pane is on the screen (empty when hidden): the
    // dialog opens the first time beside it, so that items can be dragged
    // from it (FunctionsCallFirstGeometry); without room there it is
    // centred. Afterwards it opens where the user left it, also after a
    // restart.
    void SetWorkspacePaneArea(std::function<QRect()> area) { m_workspacePaneArea = std::move(area); }

    // Where EditNewData and RequestNewData of the forms go: the main frame's
    // host part (not owned); null drops them. The other requests go to the
    // installed IFormMainFrame (SetFormMainFrame).
    void SetNewDataHost(INewDataConfigManage* host) { m_pNewDataHost = host; }
    INewDataConfigManage* GetNewDataHost() const { return m_pNewDataHost; }

    // IFormHostFunctionCall: the forms' requests, passed on to the main frame.
    void ApplyResultToNewData(INewData* item, int kind, int subKind, int imageFlag) override;
    void SaveImageAs(INewData* item, int flags) override;
    void CreateNewDataFromResult(INewData* item, int flags) override;
    void EditNewData(INewDataChangeListener* callback, INewData* item, INewData* templateItem) override;
    void RequestNewData(INewDataChangeListener* callback, int valueType, int kind, int subKind, int rows,
                        int columns) override;

    IFunctionGroup* GetCurrentGroup() const { return m_pCurrentGroup; }
    IFunctionCall* GetCurrentFunction() const { return m_pCurrentFunction; }
    int GetLayoutMode() const { return m_nLayoutMode; }
    int GetShowFlags() const { return m_nShowFlags; }
    QSize GetColumnSize() const { return m_columnSize; }

    CFormParametersCollectForInputs* GetInputsForm() const { return m_pInputsForm; }
    CFormParametersCollectForParameters* GetParametersForm() const { return m_pParametersForm; }
    CFormParametersCollectForResults* GetResultsForm() const { return m_pResultsForm; }
    QComboBox* GetGroupCombo() const { return m_pGroupCombo; }
    QComboBox* GetFunctionCombo() const { return m_pFunctionCombo; }
    QPushButton* GetRunButton() const { return m_pRunButton; }
    QPushButton* GetStopButton() const { return m_pStopButton; }
    QPushButton* GetUnfreezeButton() const { return m_pUnfreezeButton; }
    QPushButton* GetOkButton() const { return m_pOkButton; }
    QPushButton* GetCancelButton() const { return m_pCancelButton; }
    QCheckBox* GetAsynchronousBox() const { return m_pAsynchronousBox; }
    QCheckBox* GetAutoRunBox() const { return m_pAutoRunBox; }
    CStaticColorText* GetElapsedText() const { return m_pElapsedText; }
    QProgressBar* GetProgressBar() const { return m_pProgressBar; }
    // How often the time and the progress are brought up to date, in milliseconds.
    int GetTimerPeriod() const;
    CStaticColorText* GetDescription() const { return m_pDescription; }
    // The scrolling area the description is shown in.
    QScrollArea* GetDescriptionArea() const { return m_pDescriptionArea; }
    QLabel* GetInputsLabel() const { return m_pInputsLabel; }
    QLabel* GetParametersLabel() const { return m_pParametersLabel; }
    QLabel* GetResultsLabel() const { return m_pResultsLabel; }

public slots:
    // Cancel, Esc and the close box hide the dialog; so would the hidden OK.
    void reject() override;
    void accept() override;

protected:
    void OnInitDialog();
    // Reads the check box (the dialog's only exchanged value that is used).
    void UpdateData();
    // Mode 1: labels, forms and buttons shown, the window sized for the
    // screen; the user may resize it.
    void LayoutWindow();
    // The top row left to right, each control as wide as its text or longest
    // entry needs and at least as wide as the template makes it.
    void PlaceTopRow();
    // A window too narrow for the top row in one line (a narrow screen beside
    // a wide workspace pane) has Run and the check box in a second line below
    // the function list; the description and the columns move down by it.
    void WrapTopRow();
    // Description, column labels, forms and Cancel for the window's size: the
    // description as high as its wrapped text (up to a few lines, then it
    // scrolls), three equal columns sharing the width, the forms the height.
    void PlaceColumns();
    // The smallest size in which the top row (in two lines) and three narrow
    // columns fit.
    QSize MinimumWindowSize() const;
    void ApplyTextColours();

    void resizeEvent(QResizeEvent* event) override;
    // The completion of a worker run (CRunEndEvent): its outcome is taken.
    void customEvent(QEvent* event) override;
    // The place and size are remembered for the next opening and the next run.
    void hideEvent(QHideEvent* event) override;
    // Before its first showing: where the user left it in an earlier run, else
    // beside the workspace pane, else the centre of the screen.
    void PlaceOnFirstOpening();
    // The screen of the workspace pane, else the dialog's own.
    const QScreen* OpeningScreen() const;
    void SaveWindowPlace();
    // A new look: the description and the time take its colours.
    void changeEvent(QEvent* event) override;

    void FillFunctionCombo();
    void SelectFunctionInCombo();
    void ShowDescription();
    void SelectFunction(IFunctionCall* function);
    void DetachFunction(IFunctionCall* function);
    void SetupForms(IFunctionCall* function);
    void UpdateRunState();

    void OnGroupSelected(int index);
    void OnFunctionSelected(int index);
    // After a synchronous run: the input given while it blocked the dialog is dropped.
    void DropInputGivenDuringTheRun();
    void OnBnClickedRun();
    void OnBnClickedStop();
    void OnBnClickedUnfreeze();
    void OnTimer();
    void OnFunctionCallCompleted(SRunOutcome outcome);
    // What follows a run's result r: remembering and showing (0), a message
    // with the run's error text (negative) or a beep (positive), a log record,
    // and the release of the temporary items and of the results nobody took.
    void OnFunctionCallResult(int result, NamedValues& inputs, NamedValues& parameters, NamedValues& results,
                              const QString& errorText, IFunctionCall* function);
    // The results form shows the results and takes the items its groups hold
    // (answered); the rest of the result items is deleted.
    std::set<INewData*> ShowResults(NamedValues& results, const NamedValues& inputs, const NamedValues& parameters);

    void FreezeForms(IFunctionCall* function);
    void DropFrozenForms(IFunctionCall* function);
    void Log(int type, IFunctionCall* function, const QString& text);
    void SetElapsedText(qint64 seconds);
    // The progress the function's asynchronous run reports; hidden (and
    // emptied) while it is unknown, and for a null function.
    void ShowRunProgress(IFunctionCall* function);

private:
    CFormParametersCollectForInputs* m_pInputsForm = nullptr;
    CFormParametersCollectForParameters* m_pParametersForm = nullptr;
    CFormParametersCollectForResults* m_pResultsForm = nullptr;

    QLabel* m_pGroupLabel = nullptr;
    QComboBox* m_pGroupCombo = nullptr;
    QLabel* m_pFunctionLabel = nullptr;
    QComboBox* m_pFunctionCombo = nullptr;
    QPushButton* m_pRunButton = nullptr;
    QCheckBox* m_pAsynchronousBox = nullptr;
    QPushButton* m_pStopButton = nullptr;
    QPushButton* m_pUnfreezeButton = nullptr;
    CStaticColorText* m_pElapsedText = nullptr;
    QProgressBar* m_pProgressBar = nullptr;
    CStaticColorText* m_pDescription = nullptr;
    QScrollArea* m_pDescriptionArea = nullptr;
    QLabel* m_pInputsLabel = nullptr;
    QLabel* m_pParametersLabel = nullptr;
    QLabel* m_pResultsLabel = nullptr;
    QCheckBox* m_pAutoRunBox = nullptr;
    QPushButton* m_pOkButton = nullptr;
    QPushButton* m_pCancelButton = nullptr;
    QTimer* m_pTimer = nullptr;

    IFunctionGroup* m_pCurrentGroup = nullptr;
    IFunctionCall* m_pCurrentFunction = nullptr;
    int m_nLayoutMode = 0;
    int m_nShowFlags = 0;
    // As placed by the template.
    QRect m_rcInputsLabel;
    QRect m_rcDescription;
    // The top row's controls from Run on at their places in one line, the
    // right edges of the line up to the function list and of the whole line,
    // and how far a second line lies below the first (the description moves
    // down by it while the row is in two lines).
    std::vector<std::pair<QWidget*, QRect>> m_topRowTail;
    int m_nTopRowListsRight = 0;
    int m_nTopRowRight = 0;
    int m_nTopRowPitch = 0;
    int m_nTopRowShift = 0;
    QSize m_columnSize;
    int m_nAsynchronous = 0;
    int m_nAutoRun = 0;
    INewDataConfigManage* m_pNewDataHost = nullptr;
    std::function<QRect()> m_workspacePaneArea;
    bool m_bPlaced = false;
    // The results of runs that succeeded while another function was shown,
    // until the user acknowledges them (Unfreeze) or the forms go.
    std::map<IFunctionCall*, NamedValues> m_waitingResults;
    // The function whose Stop question is open, or null.
    IFunctionCall* m_pAskingStop = nullptr;
    // Keeps Run from taking a click right after it took Stop's place.
    QTimer* m_pRunGuard = nullptr;
};
