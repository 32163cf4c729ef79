#include "dialogs/DlgFunctionsCall.h"

#include "calls/FunctionGroup.h"
#include "common/TextHelpers.h"
#include "controls/ColourContrast.h"
#include "controls/CtrlGroupParameter.h"
#include "controls/CtrlGroupSingleControl.h"
#include "controls/FunctionForms.h"
#include "controls/SmallControls.h"
#include "data/NewData.h"
#include "data/NewDataConfigManage.h"
#include "dialogs/DialogPlacement.h"
#include "dialogs/DialogUnits.h"
#include "dialogs/DlgParametersCollect.h"
#include "platform/DialogService.h"
#include "platform/Profile.h"
#include "platform/RunningInfo.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QGuiApplication>
#include <QHideEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>

#include <algorithm>
#include <set>

namespace {

// The template, in dialog units: 867 x 349, the top row left to right (its
// labels as high as the lists, so that their texts line up), the description
// below it and the column labels below that.
struct STemplateRect
{
    int x, y, width, height;
};
constexpr STemplateRect TemplateSize{0, 0, 867, 349};
constexpr STemplateRect GroupLabelRect{7, 7, 26, 14};
constexpr STemplateRect GroupComboRect{35, 7, 150, 14};
constexpr STemplateRect FunctionLabelRect{193, 7, 38, 14};
constexpr STemplateRect FunctionComboRect{233, 7, 110, 14};
constexpr STemplateRect RunRect{351, 7, 50, 14};
constexpr STemplateRect AsynchronousRect{409, 9, 58, 10};
constexpr STemplateRect AutoRunRect{475, 9, 44, 10};
constexpr STemplateRect OkRect{753, 7, 50, 14};
constexpr STemplateRect DescriptionRect{7, 26, 853, 20};
constexpr STemplateRect InputsLabelRect{7, 52, 60, 8};
constexpr STemplateRect ParametersLabelRect{280, 52, 60, 8};
constexpr STemplateRect ResultsLabelRect{553, 52, 60, 8};
constexpr STemplateRect CancelRect{810, 328, 50, 14};
// The progress bar: under the elapsed time (which takes the check box's place)
// and as wide, in the gap above the description.
constexpr STemplateRect ProgressRect{409, 20, 58, 4};

// Gaps of the columns: between them, below the labels and above Cancel, in pixels.
constexpr int ColumnGap = 30;
constexpr int FormTopGap = 10;
constexpr int CancelTopGap = 10;
// The columns the dialog opens with where the screen has room, and the least.
constexpr QSize WideColumn(480, 640);
constexpr QSize NarrowColumn(240, 320);
// What the window needs besides its columns, roughly (the top rows, margins,
// Cancel and a window manager's frame): the first size comes from it, the
// layout afterwards from the window's real size.
constexpr int ChromeWidth = 3 * ColumnGap + 2 * 8;
constexpr int ChromeHeight = 230;
// The description shows this many lines at most; a longer one scrolls.
constexpr int DescriptionMaxLines = 5;

constexpr int TimerPeriodMs = 1000;
// While the shown function runs, so that its progress moves as it goes.
constexpr int RunningTimerPeriodMs = 200;

QRect Place(const CDialogUnits& units, const STemplateRect& rect)
{
    return units.Rect(rect.x, rect.y, rect.width, rect.height);
}

// A template control whose text needs more room in this font gets it to the right.
void FitWidth(QWidget* control)
{
    control->resize(std::max(control->width(), control->sizeHint().width()), control->height());
}

// Long names show whole in the open list, however narrow the closed box.
void WidenPopup(QComboBox* combo)
{
    int widest = 0;
    for (int i = 0; i < combo->count(); ++i)
        widest = std::max(widest, combo->fontMetrics().horizontalAdvance(combo->itemText(i)));
    combo->view()->setMinimumWidth(widest + 2 * combo->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
}

void DeleteItem(INewData* item)
{
    // Whoever deletes an item tells its listeners first, so none keeps it.
    item->NotifyChanged(NewDataEventDeleting);
    delete item;
}

std::set<INewData*> ItemsOf(const NamedValues& values)
{
    std::set<INewData*> items;
    for (const CNamedValue& value : values)
        if (INewData* item = value.m_value.GetObjectPointer())
            items.insert(item);
    return items;
}

// The items a run was given that belong to the workspace (not temporary copies).
std::set<INewData*> WorkspaceItemsOf(const NamedValues& inputs, const NamedValues& parameters)
{
    std::set<INewData*> items;
    for (const NamedValues* values : {&inputs, &parameters})
        for (INewData* item : ItemsOf(*values))
            if (!item->GetNewItemFlag())
                items.insert(item);
    return items;
}

// A body must hand back new items: a result carrying a workspace item the run
// was given is not shown, since the results form deletes what it shows.
void DropWorkspaceResults(NamedValues& results, const NamedValues& inputs, const NamedValues& parameters)
{
    const std::set<INewData*> workspace = WorkspaceItemsOf(inputs, parameters);
    for (CNamedValue& value : results)
        if (workspace.count(value.m_value.GetObjectPointer()))
            value.m_value.Clear();
}

// Deletes the result items that are neither kept nor among the run's values
// (those are the caller's or go with the temporaries), each once.
void DeleteResultItems(NamedValues& results, const std::set<INewData*>& kept, const NamedValues& inputs,
                       const NamedValues& parameters)
{
    std::set<INewData*> given = ItemsOf(inputs);
    given.merge(ItemsOf(parameters));
    for (INewData* item : ItemsOf(results))
        if (!kept.count(item) && !given.count(item))
            DeleteItem(item);
    results.clear();
}

// The run's temporary items (in/out copies), unless something kept them.
void DeleteTemporaryData(NamedValues& inputs, NamedValues& parameters, const std::set<INewData*>& kept)
{
    std::set<INewData*> items = ItemsOf(inputs);
    items.merge(ItemsOf(parameters));
    for (INewData* item : items)
        if (item->GetNewItemFlag() && !kept.count(item))
            DeleteItem(item);
    inputs.clear();
    parameters.clear();
}

} // namespace

QString FormatRunDuration(qint64 seconds)
{
    seconds = std::max<qint64>(seconds, 0);
    const qint64 hours = seconds / 3600;
    const int minutes = static_cast<int>(seconds / 60 % 60);
    const int rest = static_cast<int>(seconds % 60);
    return FormatCText("%02lld:%02d:%02d", static_cast<long long>(hours), minutes, rest);
}

QString FunctionCallFailedMessage(const QString& errorText)
{
    const QString reason = errorText.trimmed();
    if (reason.isEmpty() || reason == FunctionCallFailedText)
        return FunctionCallFailedText;
    return FunctionCallFailedText + QStringLiteral("\n\n") + reason;
}

QSize FunctionFormColumnSize(const QSize& available)
{
    const int width = (available.width() - ChromeWidth) / 3;
    const int height = available.height() - ChromeHeight;
    return QSize(std::clamp(width, NarrowColumn.width(), WideColumn.width()),
                 std::clamp(height, NarrowColumn.height(), WideColumn.height()));
}

QRect FunctionsCallFirstGeometry(const QRect& available, const QRect& pane, const QSize& wanted,
                                 const QSize& minimum)
{
    // The window manager's frame is not known before the first showing.
    constexpr int FrameAllowance = 8;
    constexpr int TitleAllowance = 30;
    constexpr int PaneGap = 4;
    const QRect room = RoomBeside(available, pane, PaneGap);
    if (room.width() < minimum.width() + FrameAllowance || room.height() < minimum.height() + TitleAllowance)
        return QRect();
    return QRect(room.topLeft(), QSize(std::min(wanted.width(), room.width() - FrameAllowance),
                                       std::min(wanted.height(), room.height() - TitleAllowance)));
}

QColor ElapsedTextColor(const QColor& background)
{
    return ReadableColour(FunctionCallElapsedColor, background);
}

// ---------------------------------------------------------------- the dialog

CDlgFunctionsCall::CDlgFunctionsCall(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint)
{
    setWindowTitle(QStringLiteral("FunctionsCall"));
    setModal(false);
    const CDialogUnits units(font());

    auto label = [this](const QString& text, int id) {
        auto* control = new QLabel(text, this);
        SetCtrlId(control, id);
        return control;
    };
    auto button = [this](const QString& text, int id) {
        auto* control = new QPushButton(text, this);
        SetCtrlId(control, id);
        control->setAutoDefault(false);
        return control;
    };
    m_pGroupLabel = label(QStringLiteral("Group:"), IDC_FUNCTIONS_CALL_GROUP_LABEL);
    m_pGroupCombo = new QComboBox(this);
    SetCtrlId(m_pGroupCombo, IDC_FUNCTIONS_CALL_GROUP_COMBO);
    m_pFunctionLabel = label(QStringLiteral("Functions:"), IDC_FUNCTIONS_CALL_FUNCTION_LABEL);
    m_pFunctionCombo = new QComboBox(this);
    SetCtrlId(m_pFunctionCombo, IDC_FUNCTIONS_CALL_FUNCTION_COMBO);
    m_pRunButton = button(QStringLiteral("Run >>"), IDC_FUNCTIONS_CALL_RUN);
    m_pAsynchronousBox = new QCheckBox(tr("Asychronize"), this);
    SetCtrlId(m_pAsynchronousBox, IDC_FUNCTIONS_CALL_ASYNCHRONOUS);
    m_pStopButton = button(QStringLiteral("Stop"), IDC_FUNCTIONS_CALL_STOP);
    m_pUnfreezeButton = button(QStringLiteral("Unfreeze"), IDC_FUNCTIONS_CALL_UNFREEZE);
    m_pStopButton->hide();
    m_pUnfreezeButton->hide();
    m_pElapsedText = new CStaticColorText(this);
    SetCtrlId(m_pElapsedText, IDC_FUNCTIONS_CALL_ELAPSED);
    m_pProgressBar = new QProgressBar(this);
    m_pProgressBar->setRange(0, 100);
    m_pProgressBar->setTextVisible(false);
    m_pProgressBar->hide();
    // The description wraps; one too long for its lines scrolls.
    m_pDescriptionArea = new QScrollArea(this);
    m_pDescriptionArea->setFrameShape(QFrame::NoFrame);
    m_pDescriptionArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pDescriptionArea->setWidgetResizable(true);
    m_pDescriptionArea->setFocusPolicy(Qt::NoFocus);
    m_pDescription = new CStaticColorText;
    SetCtrlId(m_pDescription, IDC_FUNCTIONS_CALL_DESCRIPTION);
    m_pDescription->setWordWrap(true);
    m_pDescription->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_pDescriptionArea->setWidget(m_pDescription);
    // The dialog's background shows through.
    m_pDescriptionArea->viewport()->setAutoFillBackground(false);
    m_pDescription->setAutoFillBackground(false);
    m_pInputsLabel = label(QStringLiteral("Inputs:"), IDC_FUNCTIONS_CALL_INPUTS_LABEL);
    m_pParametersLabel = label(QStringLiteral("Parameters:"), IDC_FUNCTIONS_CALL_PARAMETERS_LABEL);
    m_pResultsLabel = label(QStringLiteral("Results:"), IDC_FUNCTIONS_CALL_RESULTS_LABEL);
    m_pAutoRunBox = new QCheckBox(QStringLiteral("自动执行"), this);
    SetCtrlId(m_pAutoRunBox, IDC_FUNCTIONS_CALL_AUTO_RUN);
    m_pOkButton = button(QStringLiteral("确定"), IDOK);
    m_pCancelButton = button(QStringLiteral("取消"), IDCANCEL);

    m_pGroupLabel->setGeometry(Place(units, GroupLabelRect));
    m_pGroupCombo->setGeometry(Place(units, GroupComboRect));
    m_pFunctionLabel->setGeometry(Place(units, FunctionLabelRect));
    m_pFunctionCombo->setGeometry(Place(units, FunctionComboRect));
    m_pRunButton->setGeometry(Place(units, RunRect));
    m_pAsynchronousBox->setGeometry(Place(units, AsynchronousRect));
    m_pAutoRunBox->setGeometry(Place(units, AutoRunRect));
    m_pOkButton->setGeometry(Place(units, OkRect));
    m_pDescriptionArea->setGeometry(Place(units, DescriptionRect));
    m_pInputsLabel->setGeometry(Place(units, InputsLabelRect));
    m_pParametersLabel->setGeometry(Place(units, ParametersLabelRect));
    m_pResultsLabel->setGeometry(Place(units, ResultsLabelRect));
    m_pCancelButton->setGeometry(Place(units, CancelRect));
    for (QLabel* text : {m_pGroupLabel, m_pFunctionLabel})
        text->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    for (QWidget* control : {static_cast<QWidget*>(m_pAsynchronousBox), static_cast<QWidget*>(m_pAutoRunBox),
                             static_cast<QWidget*>(m_pInputsLabel), static_cast<QWidget*>(m_pParametersLabel),
                             static_cast<QWidget*>(m_pResultsLabel)})
        FitWidth(control);
    m_pOkButton->setDefault(true);
    m_pOkButton->hide();
    m_pAutoRunBox->hide();
    resize(Place(units, TemplateSize).size());

    connect(m_pGroupCombo, qOverload<int>(&QComboBox::activated), this, &CDlgFunctionsCall::OnGroupSelected);
    connect(m_pFunctionCombo, qOverload<int>(&QComboBox::activated), this, &CDlgFunctionsCall::OnFunctionSelected);
    connect(m_pRunButton, &QPushButton::clicked, this, &CDlgFunctionsCall::OnBnClickedRun);
    connect(m_pStopButton, &QPushButton::clicked, this, &CDlgFunctionsCall::OnBnClickedStop);
    connect(m_pUnfreezeButton, &QPushButton::clicked, this, &CDlgFunctionsCall::OnBnClickedUnfreeze);
    connect(m_pOkButton, &QPushButton::clicked, this, &CDlgFunctionsCall::accept);
    connect(m_pCancelButton, &QPushButton::clicked, this, &CDlgFunctionsCall::reject);

    OnInitDialog();
}

CDlgFunctionsCall::~CDlgFunctionsCall()
{
    if (isVisible())
        SaveWindowPlace();
    if (m_pTimer)
        m_pTimer->stop();
    DestroyForms();
}

void CDlgFunctionsCall::OnInitDialog()
{
    for (IFunctionGroup* group : FunctionGroupRegistry)
        m_pGroupCombo->addItem(group->GetName(), QVariant::fromValue(static_cast<void*>(group)));
    m_pGroupCombo->setCurrentIndex(-1);
    WidenPopup(m_pGroupCombo);

    m_rcDescription = m_pDescriptionArea->geometry();
    m_rcInputsLabel = m_pInputsLabel->geometry();
    PlaceTopRow();

    m_pInputsForm = new CFormParametersCollectForInputs(this);
    m_pParametersForm = new CFormParametersCollectForParameters(this);
    m_pResultsForm = new CFormParametersCollectForResults(this);
    for (CFormParametersCollect* form : {static_cast<CFormParametersCollect*>(m_pInputsForm),
                                         static_cast<CFormParametersCollect*>(m_pParametersForm),
                                         static_cast<CFormParametersCollect*>(m_pResultsForm)}) {
        SetCtrlId(form, TakeCtrlId());
        form->show();
    }
    m_columnSize = NarrowColumn;
    PlaceColumns();

    m_pElapsedText->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_pElapsedText->SetText(QString(), ElapsedTextColor(palette().color(QPalette::Window)));

    setTabOrder(m_pGroupCombo, m_pFunctionCombo);
    setTabOrder(m_pFunctionCombo, m_pRunButton);
    setTabOrder(m_pRunButton, m_pStopButton);
    setTabOrder(m_pStopButton, m_pUnfreezeButton);
    setTabOrder(m_pUnfreezeButton, m_pAsynchronousBox);
    setTabOrder(m_pAsynchronousBox, m_pCancelButton);

    m_pRunGuard = new QTimer(this);
    m_pRunGuard->setSingleShot(true);
    m_pRunGuard->setInterval(RunAfterStopGuardMs);
    connect(m_pRunGuard, &QTimer::timeout, this, &CDlgFunctionsCall::UpdateRunState);

    UpdateRunState();
    m_pTimer = new QTimer(this);
    m_pTimer->setInterval(TimerPeriodMs);
    connect(m_pTimer, &QTimer::timeout, this, &CDlgFunctionsCall::OnTimer);
    m_pTimer->start();
}

void CDlgFunctionsCall::PlaceTopRow()
{
    // Each control keeps its template place or moves right by what the ones
    // before it grew, so that no text is cut in any font.
    int shift = 0;
    auto place = [&shift](QWidget* control, int needed) {
        const QRect rect = control->geometry();
        const int width = std::max(rect.width(), needed);
        control->setGeometry(rect.x() + shift, rect.y(), width, rect.height());
        shift += width - rect.width();
    };
    QStringList groups;
    QStringList functions;
    for (IFunctionGroup* group : FunctionGroupRegistry) {
        groups << group->GetName();
        for (IFunctionCall* function : group->GetFunctions())
            functions << function->GetName();
    }
    place(m_pGroupLabel, m_pGroupLabel->sizeHint().width());
    place(m_pGroupCombo, ComboBoxWidthFor(m_pGroupCombo, groups));
    place(m_pFunctionLabel, m_pFunctionLabel->sizeHint().width());
    place(m_pFunctionCombo, ComboBoxWidthFor(m_pFunctionCombo, functions));
    place(m_pRunButton, m_pRunButton->sizeHint().width());
    // Stop and Unfreeze take Run's place, the time the check box's.
    const int buttonWidth = std::max({m_pRunButton->width(), m_pStopButton->sizeHint().width(),
                                      m_pUnfreezeButton->sizeHint().width()});
    shift += buttonWidth - m_pRunButton->width();
    m_pRunButton->resize(buttonWidth, m_pRunButton->height());
    const int elapsedWidth = m_pElapsedText->fontMetrics().horizontalAdvance(QStringLiteral("000:00:00"));
    place(m_pAsynchronousBox, std::max(m_pAsynchronousBox->sizeHint().width(), elapsedWidth));
    place(m_pAutoRunBox, m_pAutoRunBox->sizeHint().width());
    place(m_pOkButton, m_pOkButton->sizeHint().width());

    m_pStopButton->setGeometry(m_pRunButton->geometry());
    m_pUnfreezeButton->setGeometry(m_pRunButton->geometry());
    m_pElapsedText->setGeometry(m_pAsynchronousBox->geometry());
    const QRect progress = Place(CDialogUnits(font()), ProgressRect);
    m_pProgressBar->setGeometry(m_pElapsedText->x(), progress.y(), m_pElapsedText->width(), progress.height());

    m_topRowTail.clear();
    for (QWidget* control : {static_cast<QWidget*>(m_pRunButton), static_cast<QWidget*>(m_pStopButton),
                             static_cast<QWidget*>(m_pUnfreezeButton), static_cast<QWidget*>(m_pAsynchronousBox),
                             static_cast<QWidget*>(m_pElapsedText), static_cast<QWidget*>(m_pProgressBar),
                             static_cast<QWidget*>(m_pAutoRunBox), static_cast<QWidget*>(m_pOkButton)})
        m_topRowTail.emplace_back(control, control->geometry());
    m_nTopRowListsRight = m_pFunctionCombo->geometry().right();
    // Ok and the auto-run box stay hidden in this layout.
    m_nTopRowRight = std::max(m_pAsynchronousBox->geometry().right(), m_pRunButton->geometry().right());
    m_nTopRowPitch = m_rcDescription.top() - m_pGroupCombo->y();
    m_nTopRowShift = 0;
}

void CDlgFunctionsCall::WrapTopRow()
{
    const int left = m_rcInputsLabel.left();
    const bool wrap = width() < m_nTopRowRight + 1 + left;
    // The second line starts below the function list.
    const QPoint offset = wrap ? QPoint(m_pFunctionCombo->x() - m_topRowTail.front().second.x(), m_nTopRowPitch)
                               : QPoint();
    for (const auto& [control, place] : m_topRowTail)
        control->setGeometry(place.translated(offset));
    m_nTopRowShift = offset.y();
}

QSize CDlgFunctionsCall::MinimumWindowSize() const
{
    const int left = m_rcInputsLabel.left();
    // In two lines: the function list ends the first, the tail under the list the second.
    const int secondLineRight = m_pFunctionCombo->x() + (m_nTopRowRight - m_topRowTail.front().second.x());
    const int topRowRight = std::max(m_nTopRowListsRight, secondLineRight) + 1;
    const int width = std::max(topRowRight + left, 2 * left + 3 * NarrowColumn.width() + 2 * ColumnGap);
    const int height = m_nTopRowPitch + m_rcDescription.bottom() + 1 +
                       (m_rcInputsLabel.top() - m_rcDescription.bottom() - 1) + m_rcInputsLabel.height() +
                       FormTopGap + NarrowColumn.height() / 2 + CancelTopGap + m_pCancelButton->height() + left;
    return QSize(width, height);
}

void CDlgFunctionsCall::PlaceColumns()
{
    WrapTopRow();
    const int left = m_rcInputsLabel.left();
    const int descriptionTop = m_rcDescription.top() + m_nTopRowShift;
    // The description spans the window and is as high as its wrapped text,
    // between the template's height and a few lines.
    const int descriptionWidth = std::max(0, width() - 2 * left);
    const int lineHeight = m_pDescription->fontMetrics().lineSpacing();
    const int wanted = m_pDescription->text().isEmpty() ? 0 : m_pDescription->heightForWidth(descriptionWidth);
    const int descriptionHeight =
        std::clamp(wanted, m_rcDescription.height(),
                   std::max(m_rcDescription.height(), DescriptionMaxLines * lineHeight));
    m_pDescriptionArea->setGeometry(left, descriptionTop, descriptionWidth, descriptionHeight);

    // The column labels keep their distance below the description.
    const int top = descriptionTop + descriptionHeight + (m_rcInputsLabel.top() - m_rcDescription.bottom() - 1);
    const int formTop = top + m_rcInputsLabel.height() + FormTopGap;
    const QSize cancel = m_pCancelButton->size();
    const int cancelTop = height() - left - cancel.height();
    const int columnWidth = std::max(0, (width() - 2 * left - 2 * ColumnGap) / 3);
    const int columnHeight = std::max(0, cancelTop - CancelTopGap - formTop);
    m_columnSize = QSize(columnWidth, columnHeight);

    QLabel* labels[] = {m_pInputsLabel, m_pParametersLabel, m_pResultsLabel};
    CFormParametersCollect* forms[] = {m_pInputsForm, m_pParametersForm, m_pResultsForm};
    for (int column = 0; column < 3; ++column) {
        const int x = left + column * (columnWidth + ColumnGap);
        labels[column]->move(x, top);
        if (forms[column])
            forms[column]->setGeometry(x, formTop, columnWidth, columnHeight);
    }
    const int columnsRight = left + 3 * columnWidth + 2 * ColumnGap;
    m_pCancelButton->move(columnsRight - cancel.width(), cancelTop);
}

void CDlgFunctionsCall::LayoutWindow()
{
    for (QWidget* control :
         {static_cast<QWidget*>(m_pGroupLabel), static_cast<QWidget*>(m_pGroupCombo),
          static_cast<QWidget*>(m_pFunctionLabel), static_cast<QWidget*>(m_pFunctionCombo),
          static_cast<QWidget*>(m_pDescriptionArea), static_cast<QWidget*>(m_pInputsLabel),
          static_cast<QWidget*>(m_pParametersLabel), static_cast<QWidget*>(m_pResultsLabel),
          static_cast<QWidget*>(m_pCancelButton)})
        control->show();
    for (QWidget* form : {static_cast<QWidget*>(m_pInputsForm), static_cast<QWidget*>(m_pParametersForm),
                          static_cast<QWidget*>(m_pResultsForm)})
        if (form)
            form->show();
    m_pOkButton->hide();
    m_pAutoRunBox->hide();
    UpdateRunState();

    // Opened at the size the screen has room for; the user may change it.
    const QScreen* screen = OpeningScreen();
    const QSize available = screen ? screen->availableGeometry().size() : QSize();
    const QSize column = FunctionFormColumnSize(available);
    const int left = m_rcInputsLabel.left();
    const int lineHeight = m_pDescription->fontMetrics().lineSpacing();
    int width = 2 * left + 3 * column.width() + 2 * ColumnGap;
    int height = m_rcInputsLabel.bottom() + 1 + lineHeight + FormTopGap + column.height() + CancelTopGap +
                 m_pCancelButton->height() + left;
    const QSize least = MinimumWindowSize();
    setMinimumSize(least);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    if (!available.isEmpty()) {
        // Room for the window manager's frame around it.
        width = std::min(width, available.width() - (ChromeWidth - 3 * ColumnGap));
        height = std::min(height, available.height() - (ChromeHeight - 200));
    }
    resize(std::max(width, least.width()), std::max(height, least.height()));
    PlaceColumns();
}

void CDlgFunctionsCall::PlaceOnFirstOpening()
{
    m_bPlaced = true;
    const QByteArray saved = OpenProfile()->value(FunctionsCallGeometryKey).toByteArray();
    // Qt brings a place saved on a screen that is gone back onto this one.
    if (!saved.isEmpty() && restoreGeometry(saved))
        return;
    const QScreen* screen = OpeningScreen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    if (m_workspacePaneArea) {
        const QRect first = FunctionsCallFirstGeometry(available, m_workspacePaneArea(), size(), minimumSize());
        if (!first.isNull()) {
            resize(first.size());
            move(first.topLeft());
            return;
        }
    }
    QRect frame = frameGeometry();
    frame.moveCenter(available.center());
    move(frame.topLeft());
}

const QScreen* CDlgFunctionsCall::OpeningScreen() const
{
    if (m_workspacePaneArea) {
        const QRect area = m_workspacePaneArea();
        if (const QScreen* screen = area.isValid() ? QGuiApplication::screenAt(area.center()) : nullptr)
            return screen;
    }
    return screen() ? screen() : QGuiApplication::primaryScreen();
}

void CDlgFunctionsCall::SaveWindowPlace()
{
    if (m_bPlaced)
        OpenProfile()->setValue(FunctionsCallGeometryKey, saveGeometry());
}

void CDlgFunctionsCall::hideEvent(QHideEvent* event)
{
    QDialog::hideEvent(event);
    if (!event->spontaneous())
        SaveWindowPlace();
}

void CDlgFunctionsCall::UpdateData()
{
    m_nAsynchronous = m_pAsynchronousBox->isChecked() ? 1 : 0;
    m_nAutoRun = m_pAutoRunBox->isChecked() ? 1 : 0;
}

// ------------------------------------------------------------------ showing

int CDlgFunctionsCall::ShowFunction(IFunctionGroup* group, int index, int layout, int flags)
{
    m_nShowFlags = flags;
    if (layout != m_nLayoutMode) {
        m_nLayoutMode = layout;
        if (layout == 1)
            LayoutWindow();
    }
    if (isHidden()) {
        // Later openings keep the place the user gave it.
        if (!m_bPlaced)
            PlaceOnFirstOpening();
        showNormal();
    }
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();

    if (group != m_pCurrentGroup) {
        m_pCurrentGroup = group;
        m_pGroupCombo->setCurrentIndex(m_pGroupCombo->findData(QVariant::fromValue(static_cast<void*>(group))));
        FillFunctionCombo();
    }
    if (!m_pCurrentGroup) {
        ShowDescription();
        return 0;
    }
    IFunctionCall* function = m_pCurrentGroup->GetFunction(index);
    if (!function)
        function = m_pCurrentGroup->GetCurrentFunction();
    SelectFunction(function);
    SelectFunctionInCombo();
    ShowDescription();
    return 0;
}

void CDlgFunctionsCall::FillFunctionCombo()
{
    m_pFunctionCombo->clear();
    if (!m_pCurrentGroup)
        return;
    for (IFunctionCall* function : m_pCurrentGroup->GetFunctions())
        m_pFunctionCombo->addItem(function->GetName(), QVariant::fromValue(static_cast<void*>(function)));
    m_pFunctionCombo->setCurrentIndex(-1);
    WidenPopup(m_pFunctionCombo);
}

void CDlgFunctionsCall::SelectFunctionInCombo()
{
    const int index = m_pCurrentGroup && m_pCurrentFunction ? m_pCurrentGroup->IndexOfFunction(m_pCurrentFunction)
                                                            : -1;
    m_pFunctionCombo->setCurrentIndex(index);
}

void CDlgFunctionsCall::ShowDescription()
{
    QString text;
    if (m_pCurrentFunction)
        text = m_pCurrentFunction->GetDescription();
    else if (m_pCurrentGroup)
        text = m_pCurrentGroup->GetName();
    // The look's window text: readable on the dialog's background in every look.
    m_pDescription->SetText(text, QColor());
    m_pDescriptionArea->verticalScrollBar()->setValue(0);
    // Its height follows the text.
    PlaceColumns();
}

void CDlgFunctionsCall::ApplyTextColours()
{
    if (m_pElapsedText)
        m_pElapsedText->SetText(m_pElapsedText->GetText(), ElapsedTextColor(palette().color(QPalette::Window)));
}

void CDlgFunctionsCall::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // Not before the template's places are known.
    if (!m_rcInputsLabel.isNull())
        PlaceColumns();
}

void CDlgFunctionsCall::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        ApplyTextColours();
}

void CDlgFunctionsCall::OnGroupSelected(int index)
{
    auto* group = static_cast<IFunctionGroup*>(m_pGroupCombo->itemData(index).value<void*>());
    if (index < 0 || !group || group == m_pCurrentGroup)
        return;
    m_pCurrentGroup = group;
    FillFunctionCombo();
    SelectFunction(group->GetCurrentFunction());
    SelectFunctionInCombo();
    ShowDescription();
}

void CDlgFunctionsCall::OnFunctionSelected(int index)
{
    auto* function = static_cast<IFunctionCall*>(m_pFunctionCombo->itemData(index).value<void*>());
    if (index >= 0 && function && function != m_pCurrentFunction) {
        SelectFunction(function);
        ShowDescription();
    }
    m_pFunctionCombo->setFocus();
}

void CDlgFunctionsCall::SelectFunction(IFunctionCall* function)
{
    // Without forms (destroyed at close) nothing is shown any more.
    if (function == m_pCurrentFunction || !m_pInputsForm)
        return;
    if (m_pCurrentFunction)
        DetachFunction(m_pCurrentFunction);
    m_pCurrentFunction = function;
    if (function) {
        if (function->GetRunState() != RUN_STATE_IDLE) {
            for (CFormParametersCollect* form : {static_cast<CFormParametersCollect*>(m_pInputsForm),
                                                 static_cast<CFormParametersCollect*>(m_pParametersForm),
                                                 static_cast<CFormParametersCollect*>(m_pResultsForm)})
                if (form)
                    form->RestoreFrozenGroups(function);
        } else {
            SetupForms(function);
            function->Activate();
        }
    }
    UpdateRunState();
    if (m_pCurrentGroup)
        m_pCurrentGroup->SetCurrentFunction(function);
}

void CDlgFunctionsCall::DetachFunction(IFunctionCall* function)
{
    if (!m_pInputsForm)
        return;
    if (function->GetRunState() != RUN_STATE_IDLE) {
        // The groups live on in the forms' snapshots of the function.
        m_pInputsForm->DetachGroups();
        m_pParametersForm->DetachGroups();
        m_pResultsForm->DetachGroups();
        return;
    }
    function->Deactivate();
    m_pInputsForm->ResetGroups();
    m_pParametersForm->ResetGroups();
    m_pResultsForm->ReleaseValues();
    m_pResultsForm->ResetGroups();
}

void CDlgFunctionsCall::SetupForms(IFunctionCall* function)
{
    if (!m_pInputsForm)
        return;
    m_pInputsForm->BuildGroups(function->GetInputConfigs(), PARAMETER_FLAG_INPUT, 0, 1, function);
    // The parameters form shows the remembered values itself.
    m_pParametersForm->BuildGroups(function->GetDeclaredConfigs(), PARAMETER_FLAG_PARAMETER,
                                   PARAMETER_FLAG_RESULT | PARAMETER_FLAG_INPUT, 1, function);
    m_pResultsForm->BuildGroups(function->GetResultConfigs(), PARAMETER_FLAG_RESULT | PARAMETER_FLAG_IN_OUT, 0, 0,
                                function);
}

void CDlgFunctionsCall::SetElapsedText(qint64 seconds)
{
    // The timer ticks several times a second during a run: repaint only when
    // the text changes.
    const QString text = FormatRunDuration(seconds);
    if (text != m_pElapsedText->GetText())
        m_pElapsedText->SetText(text, ElapsedTextColor(palette().color(QPalette::Window)));
}

void CDlgFunctionsCall::ShowRunProgress(IFunctionCall* function)
{
    const int percent = function ? function->GetRunProgress() : -1;
    if (percent < 0) {
        // Emptied as well, so that nothing of an earlier run is shown again.
        m_pProgressBar->hide();
        m_pProgressBar->reset();
        m_pProgressBar->setToolTip(QString());
        return;
    }
    // A body may report more than it should.
    const int shown = std::min(percent, 100);
    m_pProgressBar->setValue(shown);
    m_pProgressBar->setToolTip(QStringLiteral("%1%").arg(shown));
    m_pProgressBar->show();
}

int CDlgFunctionsCall::GetTimerPeriod() const
{
    return m_pTimer ? m_pTimer->interval() : TimerPeriodMs;
}

void CDlgFunctionsCall::UpdateRunState()
{
    m_pRunButton->show();
    m_pAsynchronousBox->show();
    m_pRunButton->setEnabled(false);
    m_pAsynchronousBox->setEnabled(false);
    m_pStopButton->hide();
    m_pUnfreezeButton->hide();
    m_pElapsedText->hide();
    IFunctionCall* function = m_pCurrentFunction;
    const bool running = function && function->GetRunState() == RUN_STATE_RUNNING;
    // Shown at once, not a tick later with another run's progress.
    ShowRunProgress(running ? function : nullptr);
    // Changing the interval restarts the timer: only when it changes.
    const int period = running ? RunningTimerPeriodMs : TimerPeriodMs;
    if (m_pTimer && m_pTimer->interval() != period)
        m_pTimer->setInterval(period);
    if (!function)
        return;
    switch (function->GetRunState()) {
    case RUN_STATE_IDLE:
        m_pRunButton->setEnabled(!m_pRunGuard || !m_pRunGuard->isActive());
        m_pAsynchronousBox->setEnabled(true);
        m_pAsynchronousBox->setChecked(function->m_nAsynchronous != 0);
        break;
    case RUN_STATE_RUNNING:
        m_pRunButton->hide();
        m_pAsynchronousBox->hide();
        m_pStopButton->show();
        // Shown at once, not a second later with another run's time.
        SetElapsedText(function->GetStartTime().secsTo(QDateTime::currentDateTime()));
        m_pElapsedText->show();
        break;
    case RUN_STATE_ENDED:
    default:
        m_pRunButton->hide();
        m_pAsynchronousBox->hide();
        m_pUnfreezeButton->show();
        SetElapsedText(GetSecondsBetween(function->GetEndTime(), function->GetStartTime()));
        m_pElapsedText->show();
        break;
    }
}

// --------------------------------------------------------------------- runs

void CDlgFunctionsCall::Log(int type, IFunctionCall* function, const QString& text)
{
    SendRunningInfo(type, function ? function->GetName() : QString(), text);
}

void CDlgFunctionsCall::FreezeForms(IFunctionCall* function)
{
    m_pInputsForm->FreezeGroups(function);
    m_pParametersForm->FreezeGroups(function);
    m_pResultsForm->FreezeGroups(function);
}

void CDlgFunctionsCall::DropFrozenForms(IFunctionCall* function)
{
    if (!m_pInputsForm)
        return;
    m_pInputsForm->DropFrozenGroups(function);
    m_pParametersForm->DropFrozenGroups(function);
    m_pResultsForm->DropFrozenGroups(function);
}

namespace {

// Drops the user's input events it sees.
class CInputDropper : public QObject
{
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Wheel:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
            return true;
        default:
            return false;
        }
    }
};

}  // namespace

void CDlgFunctionsCall::DropInputGivenDuringTheRun()
{
    // A synchronous run blocks the UI thread: clicks and keys given meanwhile
    // wait in the queue and would act once it ends (a second click on Run
    // would start the run again). What is queued now is handled without them.
    CInputDropper dropper;
    QCoreApplication::instance()->installEventFilter(&dropper);
    QCoreApplication::processEvents();
    QCoreApplication::instance()->removeEventFilter(&dropper);
}

void CDlgFunctionsCall::OnBnClickedRun()
{
    IFunctionCall* function = m_pCurrentFunction;
    if (!function || !m_pInputsForm || function->GetRunState() != RUN_STATE_IDLE ||
        (m_pRunGuard && m_pRunGuard->isActive()))
        return;
    UpdateData();

    NamedValues inputs, parameters, results;
    // The form shows its message; the copies collected so far are not used.
    if (m_pParametersForm->CollectValues(parameters) != 0 || m_pInputsForm->CollectValues(inputs) != 0) {
        DeleteTemporaryData(inputs, parameters, {});
        return;
    }

    m_pResultsForm->ReleaseValues();
    m_pResultsForm->ResetGroups();
    m_pResultsForm->BuildGroups(function->GetResultConfigs(), PARAMETER_FLAG_RESULT | PARAMETER_FLAG_IN_OUT, 0, 0,
                                function);

    Log(RUNNING_INFO_NORMAL, function, FunctionCallBeginText);
    function->m_nAsynchronous = m_nAsynchronous;
    if (m_nAsynchronous) {
        FreezeForms(function);
        m_pElapsedText->SetText(FormatRunDuration(0), ElapsedTextColor(palette().color(QPalette::Window)));
    }
    const int result = function->RunFunction(inputs, parameters, results, m_nAsynchronous, this);
    if (!m_nAsynchronous)
        DropInputGivenDuringTheRun();
    // A worker that did not start leaves nothing running: the forms are free again.
    if (m_nAsynchronous && result != FUNCTION_RUN_ASYNCHRONOUS)
        DropFrozenForms(function);
    OnFunctionCallResult(result, inputs, parameters, results, function->GetErrorText(), function);
    UpdateRunState();
}

std::set<INewData*> CDlgFunctionsCall::ShowResults(NamedValues& results, const NamedValues& inputs,
                                                   const NamedValues& parameters)
{
    m_pResultsForm->ShowResults(results);
    std::set<INewData*> held;
    for (const ICtrlGroupParameter* group : m_pResultsForm->GetGroups())
        if (INewData* item = group->GetHeldItem())
            held.insert(item);
    DeleteResultItems(results, held, inputs, parameters);
    return held;
}

void CDlgFunctionsCall::OnFunctionCallResult(int result, NamedValues& inputs, NamedValues& parameters,
                                             NamedValues& results, const QString& errorText,
                                             IFunctionCall* function)
{
    if (result == FUNCTION_RUN_ASYNCHRONOUS)
        return;  // the values and their temporary items belong to the run now
    std::set<INewData*> kept;
    if (result == 0) {
        // Remembered before the temporary items go: a data parameter is remembered by its item's name.
        function->RememberParameterValues(parameters);
        Log(RUNNING_INFO_NORMAL, function, FunctionCallSuccessText);
        DropWorkspaceResults(results, inputs, parameters);
        if (function == m_pCurrentFunction && m_pResultsForm) {
            kept = ShowResults(results, inputs, parameters);
        } else if (m_pResultsForm) {
            // Shown when the user acknowledges the run (Unfreeze).
            NamedValues& waiting = m_waitingResults[function];
            waiting = std::move(results);
            kept = ItemsOf(waiting);
        } else {
            DeleteResultItems(results, {}, inputs, parameters);  // the forms are gone: nothing will show them
        }
    } else {
        if (result < 0) {
            ShowMessageBox(FunctionCallFailedMessage(errorText), MB_ICONWARNING);
            Log(RUNNING_INFO_ERROR, function, errorText);
        } else {
            GetDialogService().Beep();
            Log(RUNNING_INFO_WARNING, function, errorText);
        }
        DeleteResultItems(results, {}, inputs, parameters);
    }
    DeleteTemporaryData(inputs, parameters, kept);
}

void CDlgFunctionsCall::customEvent(QEvent* event)
{
    if (CRunEndEvent* end = CRunEndEvent::From(event))
        OnFunctionCallCompleted(end->Take());
    else
        QDialog::customEvent(event);
}

void CDlgFunctionsCall::OnFunctionCallCompleted(SRunOutcome outcome)
{
    // A run the user stopped has been discarded by the function; it changes nothing here.
    IFunctionCall* function = outcome.function;
    if (!outcome.current || !function)
        return;
    const bool current = function == m_pCurrentFunction;
    // Stop and Run share one place: when Run takes it back, a click meant for
    // Stop that arrives a moment late must not start the next run.
    if (current && !m_pStopButton->isHidden())
        m_pRunGuard->start();
    if (current)
        DropFrozenForms(function);
    else
        Log(RUNNING_INFO_WARNING, function, FunctionCallCompletedText);
    OnFunctionCallResult(outcome.result, outcome.inputs, outcome.parameters, outcome.results, outcome.errorText,
                         function);
    function->StopThread();
    if (current)
        function->SetRunState(RUN_STATE_IDLE);
    UpdateRunState();
    // The run ended before the user answered whether to stop it: nothing is left to stop.
    if (m_pAskingStop == function)
        GetDialogService().CloseMessageBox();
}

void CDlgFunctionsCall::OnBnClickedUnfreeze()
{
    IFunctionCall* function = m_pCurrentFunction;
    if (!function || function->GetRunState() != RUN_STATE_ENDED)
        return;
    DropFrozenForms(function);
    NamedValues waiting;
    if (auto node = m_waitingResults.extract(function))
        waiting = std::move(node.mapped());
    if (m_pResultsForm)
        ShowResults(waiting, {}, {});
    else
        DeleteResultItems(waiting, {}, {}, {});
    function->SetRunState(RUN_STATE_IDLE);
    UpdateRunState();
}

void CDlgFunctionsCall::OnBnClickedStop()
{
    IFunctionCall* function = m_pCurrentFunction;
    if (!function || function->GetRunState() != RUN_STATE_RUNNING)
        return;
    m_pAskingStop = function;
    const int answer = ShowMessageBox(FunctionCallStopQuestionText, MB_YESNO | MB_ICONWARNING);
    m_pAskingStop = nullptr;
    if (answer != IDYES)
        return;
    // The run may have ended while the question was open (its results are
    // shown by then): the answer applies to the run as it is now.
    if (function != m_pCurrentFunction || function->GetRunState() != RUN_STATE_RUNNING)
        return;
    // The run is abandoned: its thread ends on its own, then its results and
    // temporary copies are discarded.
    function->StopThread();
    DropFrozenForms(function);
    function->SetRunState(RUN_STATE_IDLE);
    UpdateRunState();
    Log(RUNNING_INFO_WARNING, function, FunctionCallTerminatedText);
    Log(RUNNING_INFO_NORMAL, function, FunctionCallAbandonedText);
}

void CDlgFunctionsCall::OnTimer()
{
    IFunctionCall* function = m_pCurrentFunction;
    if (function && function->GetRunState() == RUN_STATE_RUNNING) {
        SetElapsedText(function->GetStartTime().secsTo(QDateTime::currentDateTime()));
        ShowRunProgress(function);
    }
}

// ---------------------------------------------------------- closing, hiding

void CDlgFunctionsCall::DestroyForms()
{
    if (!m_pInputsForm)
        return;
    // Runs that ended unseen keep their results until Unfreeze, which will not come now.
    for (auto& waiting : m_waitingResults)
        DeleteResultItems(waiting.second, {}, {}, {});
    m_waitingResults.clear();
    if (m_pCurrentFunction && m_pCurrentFunction->GetRunState() == RUN_STATE_IDLE)
        m_pCurrentFunction->Deactivate();
    // No function keeps the groups that go with the forms.
    std::set<IFunctionCall*> shown;
    if (m_pCurrentFunction)
        shown.insert(m_pCurrentFunction);
    for (const auto& snapshot : m_pInputsForm->GetSnapshots())
        if (snapshot->listener)
            shown.insert(snapshot->listener);
    for (IFunctionCall* function : shown)
        for (int form : {FUNCTION_FORM_INPUTS, FUNCTION_FORM_PARAMETERS, FUNCTION_FORM_RESULTS})
            function->SetCtrlGroups(form, {});

    delete m_pInputsForm;
    delete m_pParametersForm;
    delete m_pResultsForm;
    m_pInputsForm = nullptr;
    m_pParametersForm = nullptr;
    m_pResultsForm = nullptr;
    m_pCurrentFunction = nullptr;
    UpdateRunState();
}

void CDlgFunctionsCall::reject()
{
    hide();
}

void CDlgFunctionsCall::accept()
{
    hide();
}

// ------------------------------------------------- requests of the forms

void CDlgFunctionsCall::ApplyResultToNewData(INewData* item, int kind, int subKind, int imageFlag)
{
    if (IFormMainFrame* frame = GetFormMainFrame())
        frame->ApplyResultToNewData(item, kind, subKind, imageFlag);
}

void CDlgFunctionsCall::SaveImageAs(INewData* item, int flags)
{
    if (IFormMainFrame* frame = GetFormMainFrame())
        frame->SaveImageAs(item, flags);
}

// The creation dialogs these requests open are modal to this dialog and stay
// above it, so that none is left waiting behind it.

void CDlgFunctionsCall::CreateNewDataFromResult(INewData* item, int flags)
{
    const CCreationOpener opener(this);
    if (IFormMainFrame* frame = GetFormMainFrame())
        frame->CreateNewDataFromResult(item, flags);
}

void CDlgFunctionsCall::EditNewData(INewDataChangeListener* callback, INewData* item, INewData* templateItem)
{
    const CCreationOpener opener(this);
    if (m_pNewDataHost)
        m_pNewDataHost->EditNewData(callback, item, templateItem);
}

void CDlgFunctionsCall::RequestNewData(INewDataChangeListener* callback, int valueType, int kind, int subKind,
                                       int rows, int columns)
{
    const CCreationOpener opener(this);
    if (m_pNewDataHost)
        m_pNewDataHost->RequestNewData(callback, valueType, kind, subKind, rows, columns);
}
