/*
 * Edits a detector sample set one entry at a time on top of the generic array group, adding five
 * command buttons and a read-only path field. Moving to an entry goes through GoTo and
 * ShowSampleInImage, which opens the entry's image through the image shape documents and binds the
 * entry's rectangles to it as shapes through m_binding. Each time, the previous image is handed to
 * the form to close. m_nCurrentIndex, inherited from the array group, m_strShownPath and m_binding
 * are kept in step by every command. Wherever the entry changes, the code closes the document,
 * unbinds and clears the path before the form switches elements. After each of the five button
 * commands, AfterCommand refreshes the count and the dialog summary.
 */
#include "controls/CtrlGroupSampleDataArray.h"

#include "calls/ImageShapeDocuments.h"
#include "common/TextHelpers.h"
#include "controls/SmallControls.h"
#include "data/CtrlGroupCodes.h"
#include "data/DetectorSampleData.h"
#include "data/MatrixConversions.h"
#include "data/SharedNames.h"
#include "platform/DialogService.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>

#include <algorithm>

namespace {

// The rectangle shapes of an image document (IImageShapeDocuments).
constexpr int RectangleShapes = 1;

// Each button is at least this wide; starting from a right edge R, two minimum-width buttons take
// R-66 to R and R-137 to R-71.
constexpr int SampleButtonWidth = 66;
constexpr int SampleButtonGap = 5;

} // namespace

CCtrlGroupParameterSampleDataArray::CCtrlGroupParameterSampleDataArray(QWidget* parent, ICtrlGroupParent* owner)
    : CCtrlGroupParameterArray(parent, owner, CTRL_GROUP_SAMPLE_DATA_ARRAY), m_binding(nullptr)
{
    // Each button carries its command id back to OnGroupButtonNotify and is registered as a child
    // control of the group.
    const auto button = [this, parent](int command, const char* text) {
        auto* made = new CGroupButton(command, this, parent);
        made->setText(QString::fromLatin1(text));
        made->show();
        AddChildControl(made);
        return made;
    };
    m_pLoad = button(GROUP_COMMAND_SAMPLE_LOAD, "load...");
    m_pSave = button(GROUP_COMMAND_SAMPLE_SAVE, "save...");
    m_pPathEdit = new QLineEdit(parent);
    SetEditReadOnly(m_pPathEdit, true);
    m_pPathEdit->show();
    AddChildControl(m_pPathEdit);
    m_pDelete = button(GROUP_COMMAND_SAMPLE_DELETE, "delete");
    m_pAdd = button(GROUP_COMMAND_SAMPLE_ADD, "add...");
    m_pUnsampled = button(GROUP_COMMAND_SAMPLE_UNSAMPLED, "unsampled>");
}

CCtrlGroupParameterSampleDataArray::~CCtrlGroupParameterSampleDataArray()
{
    // The binding was given this group as its grid source listener, so it is released before the
    // group's controls go.
    m_binding.Unbind();
    // A control already destroyed by its parent reads as null through QPointer, and deleting null
    // does nothing.
    for (QWidget* control : {static_cast<QWidget*>(m_pUnsampled), static_cast<QWidget*>(m_pAdd),
                             static_cast<QWidget*>(m_pDelete), static_cast<QWidget*>(m_pPathEdit),
                             static_cast<QWidget*>(m_pSave), static_cast<QWidget*>(m_pLoad)})
        delete control;
}

QRect CCtrlGroupParameterSampleDataArray::GetAreaToKeepInSight() const
{
    IImageShapeDocuments* documents = GetImageShapeDocuments();
    // An empty rectangle is returned when there is no document service or no image is bound.
    return documents && m_binding.Document() ? documents->GetDocumentPictureArea(m_binding.Document()) : QRect();
}

CNewDataDetectorSampleData* CCtrlGroupParameterSampleDataArray::HeldSamples() const
{
    // This is null when nothing is held or the held item is not a sample set, and every command
    // checks for that.
    return dynamic_cast<CNewDataDetectorSampleData*>(GetHeldItem());
}

int CCtrlGroupParameterSampleDataArray::Hide()
{
    CCtrlGroupParameterArray::Hide();
    for (QWidget* control : {static_cast<QWidget*>(m_pLoad), static_cast<QWidget*>(m_pSave),
                             static_cast<QWidget*>(m_pPathEdit), static_cast<QWidget*>(m_pDelete),
                             static_cast<QWidget*>(m_pAdd), static_cast<QWidget*>(m_pUnsampled)})
        if (control)
            control->hide();
    return 0;
}

int CCtrlGroupParameterSampleDataArray::Show()
{
    CCtrlGroupParameterArray::Show();
    for (QWidget* control : {static_cast<QWidget*>(m_pLoad), static_cast<QWidget*>(m_pSave),
                             static_cast<QWidget*>(m_pPathEdit), static_cast<QWidget*>(m_pDelete),
                             static_cast<QWidget*>(m_pAdd), static_cast<QWidget*>(m_pUnsampled)})
        if (control)
            control->show();
    return 0;
}

CLayoutRect CCtrlGroupParameterSampleDataArray::Layout(const CLayoutRect& rect, int flags)
{
    const CLayoutRect below = CCtrlGroupParameterArray::Layout(rect, flags);
    // The rows are placed relative to the base group's result. For example, if the base ends at
    // 200, load and save sit at 200, the path field at 230, the delete row at 260, and the next
    // group starts at 300.
    const int top = below.top - 40;
    const int h = GROUP_ROW_HEIGHT;
    // Buttons from the right edge leftwards, each as wide as its text needs.
    const auto row = [&](int y, std::initializer_list<CGroupButton*> buttons) {
        int right = rect.right;
        for (CGroupButton* button : buttons) {
            if (!button)
                continue;
            // The size hint wins when a button's text needs more than the minimum width.
            const int width = std::max(SampleButtonWidth, button->sizeHint().width());
            button->setGeometry(right - width, y, width, h);
            right -= width + SampleButtonGap;
        }
    };
    // The first button listed takes the right edge, so save sits rightmost with load to its left.
    row(top + 40, {m_pSave, m_pLoad});
    if (m_pPathEdit)
        m_pPathEdit->setGeometry(rect.left, top + 70, std::max(0, rect.Width()), h);
    row(top + 100, {m_pDelete, m_pAdd, m_pUnsampled});
    return CLayoutRect(rect.left, top + 140, rect.right, rect.bottom);
}

int CCtrlGroupParameterSampleDataArray::Reset()
{
    CCtrlGroupParameterArray::Reset();
    m_binding.Unbind();
    m_strShownPath.clear();
    if (m_pPathEdit)
        m_pPathEdit->clear();
    if (m_pPosition)
        m_pPosition->setText(QStringLiteral("-1"));
    return 0;
}

QWidget* CCtrlGroupParameterSampleDataArray::ChainTabOrder(QWidget* previous)
{
    QWidget* last = CCtrlGroupParameterArray::ChainTabOrder(previous);
    // The read-only path field is left out of the chain, and null buttons are skipped without
    // breaking it.
    for (QWidget* next : {static_cast<QWidget*>(m_pLoad), static_cast<QWidget*>(m_pSave),
                          static_cast<QWidget*>(m_pUnsampled), static_cast<QWidget*>(m_pAdd),
                          static_cast<QWidget*>(m_pDelete)}) {
        if (!next)
            continue;
        if (last)
            QWidget::setTabOrder(last, next);
        last = next;
    }
    // The next group chains on from the delete button.
    return m_pDelete;
}

int CCtrlGroupParameterSampleDataArray::ApplyConfig()
{
    // Clearing first means the next ShowSampleInImage finds no previous path and asks to close
    // nothing.
    m_strShownPath.clear();
    return CCtrlGroupParameterArray::ApplyConfig();
}

int CCtrlGroupParameterSampleDataArray::ClearValue()
{
    RequestCloseDocument(m_strShownPath);
    m_binding.Unbind();
    m_strShownPath.clear();
    // The form switches away from the old element before m_nCurrentIndex is reset, so it still
    // sees the old index; this only happens when an entry was current.
    if (CFormParametersCollect* form = FindForm(); form && m_nCurrentIndex != -1)
        form->SwitchArrayElement(m_nCurrentIndex, -1, this, 1);
    m_nCurrentIndex = -1;
    return CCtrlGroupParameterArray::ClearValue();
}

int CCtrlGroupParameterSampleDataArray::GoTo(int index, int noLayout)
{
    // Asking for the current entry again does nothing, so its image is not reopened.
    if (index == m_nCurrentIndex)
        return 0;
    CCtrlGroupParameterArray::GoTo(index, noLayout);
    // The image is shown only if the base's move actually took effect.
    if (m_nCurrentIndex == index)
        ShowSampleInImage(index);
    return 0;
}

void CCtrlGroupParameterSampleDataArray::ShowSampleInImage(int index)
{
    CNewDataDetectorSampleData* samples = HeldSamples();
    // An out-of-range index or a missing set leaves the current display untouched.
    if (!samples || index < 0 || index >= samples->GetMatrixCount())
        return;
    const CDetectorSampleRecord& entry = samples->GetRecords()[static_cast<size_t>(index)];
    // The old path is kept so its document can be closed only after the new one is bound.
    const QString previous = m_strShownPath;
    m_strShownPath = entry.m_strImagePath;
    if (m_pPathEdit) {
        m_pPathEdit->setText(m_strShownPath);
        // The file's name is what tells entries apart.
        m_pPathEdit->setCursorPosition(static_cast<int>(m_strShownPath.size()));
    }
    IImageShapeDocuments* documents = GetImageShapeDocuments();
    // A file that is no image is reported as File > Open reports it; the rows still show.
    if (IShapeSource* document = documents ? documents->OpenImageShapeSource(m_strShownPath) : nullptr) {
        cv::Mat rects;
        RectsToMat(rects, entry.m_rects);
        CImageShapeBinding::SListeners listeners;
        listeners.gridSource = this;
        // The matrix built from the entry's rectangles becomes the document's rectangle shapes,
        // with this group listening for grid events.
        m_binding.BindDocument(document, RectangleShapes, rects, listeners);
    } else {
        // Without a document, the old binding is dropped so it does not stay on the previous
        // image.
        m_binding.Unbind();
    }
    // For example, going from a.png to b.png closes a.png, while two entries sharing one path keep
    // that document open.
    if (!previous.isEmpty() && previous != m_strShownPath)
        RequestCloseDocument(previous);
}

void CCtrlGroupParameterSampleDataArray::RequestCloseDocument(const QString& path)
{
    if (path.isEmpty())
        return;
    if (CFormParametersCollect* form = FindForm())
        form->RequestCloseDocument(path);
}

int CCtrlGroupParameterSampleDataArray::PutElementValues(const std::vector<CNamedValue>& values)
{
    CNewDataDetectorSampleData* samples = HeldSamples();
    // The rows are taken only with exactly one value and a valid current entry.
    if (!samples || m_nCurrentIndex < 0 || m_nCurrentIndex >= samples->GetMatrixCount() || values.size() != 1)
        return 0;
    // A value that is not a matrix leaves the entry's rectangles unchanged.
    if (const auto* rows = dynamic_cast<const INewDataMatrix*>(values[0].GetValue().GetObjectPointer()))
        MatToRects(rows->GetValue(), samples->GetRecords()[static_cast<size_t>(m_nCurrentIndex)].m_rects);
    return 0;
}

int CCtrlGroupParameterSampleDataArray::GetElementValues(int index, std::vector<CParameterValue>& records)
{
    const size_t before = records.size();
    CCtrlGroupParameterArray::GetElementValues(index, records);
    // If the base added no record for this index, there is nothing to decorate.
    if (records.size() == before)
        return 0;
    // Three comma-separated name=value options are set: the title, this group's pointer as text,
    // and the shape-change listener flag. The cast selects the INotifySourceMatrixView base, whose
    // address may differ from this.
    records.back().m_strOptions =
        PARAMETER_TITLE_TEXT + QStringLiteral("=Objects:,") + MATRIX_VIEW_LISTENER + u'=' +
        PointerToText(static_cast<INotifySourceMatrixView*>(this)) + u',' + PARAMETER_GROUP_SHAPE_CHANGED_LISTENER +
        QStringLiteral("=1");
    return 0;
}

int CCtrlGroupParameterSampleDataArray::OnMatrixViewSourceNotify(int event, LPARAM a, LPARAM b)
{
    if (INotifyRegistry* registry = GetNotifyRegistry())
        registry->NotifyMatrixView(this, event, a, reinterpret_cast<CViewVarMatrix*>(b));
    return 0;
}

int CCtrlGroupParameterSampleDataArray::OnGroupButtonNotify(int commandId)
{
    // A zero answer from the base means it handled the command itself, as navigation.
    if (CCtrlGroupParameterArray::OnGroupButtonNotify(commandId) == 0)
        return 0;
    switch (commandId) {
    case GROUP_COMMAND_SAMPLE_LOAD: OnLoad(); break;
    case GROUP_COMMAND_SAMPLE_SAVE: OnSave(); break;
    case GROUP_COMMAND_SAMPLE_DELETE: OnDelete(); break;
    case GROUP_COMMAND_SAMPLE_ADD: OnAdd(); break;
    case GROUP_COMMAND_SAMPLE_UNSAMPLED: OnUnsampled(); break;
    // Unknown commands return -1 without AfterCommand.
    default: return -1;
    }
    AfterCommand();
    return 0;
}

void CCtrlGroupParameterSampleDataArray::OnLoad()
{
    QString path;
    if (!GetDialogService().GetOpenFilePath(path, DetectorSampleFileFilter, QString()))
        return;
    CNewDataDetectorSampleData read;
    // A file that gives no entry leaves the set as it is.
    if (read.LoadFromFile(path) != 1)
        return;
    // The old set is cleared before the loaded copy is handed over in a fresh heap object for the
    // group to hold.
    ClearValue();
    auto* samples = new CNewDataDetectorSampleData();
    read.CopyNewDataTo(samples);
    samples->SetNewItemFlag(1);
    CVariantValue value;
    value.SetObjectPointer(samples);
    SetValue(value);
    // Resetting the index keeps GoTo(0) from being skipped by its same-index check.
    m_nCurrentIndex = -1;
    m_strShownPath.clear();
    GoTo(0, 0);
}

void CCtrlGroupParameterSampleDataArray::OnSave()
{
    CNewDataDetectorSampleData* samples = HeldSamples();
    if (!samples)
        return;
    QString path;
    if (!GetDialogService().GetSaveFilePath(path, DetectorSampleFileFilter,
                                            QDir::currentPath() + u'/' + samples->GetName()))
        return;
    // The extension is added only when the chosen name has none, so "set" gets it and "set.txt" is
    // kept.
    if (QFileInfo(path).suffix().isEmpty())
        path += DetectorSampleFileExtension;
    // The rows being edited belong in the file too.
    if (CFormParametersCollect* form = FindForm()) {
        std::vector<CNamedValue> values;
        if (form->CollectExtraValues(values) == 0)
            PutElementValues(values);
    }
    samples->SaveToFile(path);
}

void CCtrlGroupParameterSampleDataArray::OnDelete()
{
    CNewDataDetectorSampleData* samples = HeldSamples();
    CFormParametersCollect* form = FindForm();
    if (!samples || !form || m_nCurrentIndex < 0 || m_nCurrentIndex >= samples->GetMatrixCount())
        return;
    RequestCloseDocument(m_strShownPath);
    m_binding.Unbind();
    m_strShownPath.clear();
    // A nonzero answer from the form leaves the record in place.
    if (form->SwitchArrayElement(m_nCurrentIndex, -1, this, 1) != 0)
        return;
    std::vector<CDetectorSampleRecord>& records = samples->GetRecords();
    records.erase(records.begin() + m_nCurrentIndex);
    // The entry that took its place, or the new last one.
    int next = m_nCurrentIndex;
    // For example, deleting index 2 of three entries moves to 1, and deleting the only entry gives
    // -1.
    if (next == samples->GetMatrixCount())
        --next;
    // Resetting the index keeps GoTo from skipping an index equal to the old one.
    m_nCurrentIndex = -1;
    GoTo(next, 0);
    // GoTo(-1) returns early because the index is already -1, so the form is laid out here
    // instead.
    if (next < 0)
        form->LayoutGroups(form->GetModifyFlag(), GROUP_LAYOUT_STANDARD, 0);
}

void CCtrlGroupParameterSampleDataArray::OnAdd()
{
    CNewDataDetectorSampleData* samples = HeldSamples();
    QString path;
    if (!samples || !GetDialogService().GetOpenFilePath(path, ImageFileFilter, QString()))
        return;
    std::vector<CDetectorSampleRecord>& records = samples->GetRecords();
    // The new image goes after the current entry, or at 0 when the set is empty or nothing is
    // current. For example, current 2 inserts at 3 and moves there.
    const int at = records.empty() || m_nCurrentIndex < 0 ? 0 : m_nCurrentIndex + 1;
    records.insert(records.begin() + at, CDetectorSampleRecord(path));
    GoTo(m_nCurrentIndex + 1, 0);
}

void CCtrlGroupParameterSampleDataArray::OnUnsampled()
{
    CNewDataDetectorSampleData* samples = HeldSamples();
    if (!samples)
        return;
    const std::vector<CDetectorSampleRecord>& records = samples->GetRecords();
    const int count = static_cast<int>(records.size());
    // After the current entry to the end, then from the start to the current one, as stored.
    for (int step = 1; step <= count; ++step) {
        // With 4 entries and current 2, the visit order is 3, 0, 1, 2; with current -1 it is 0 to
        // 3. An empty set skips the loop.
        const int index = (m_nCurrentIndex + step) % count;
        if (index >= 0 && !records[static_cast<size_t>(index)].HasValidRect()) {
            GoTo(index, 0);
            return;
        }
    }
    // The beep means no entry, the current one included, lacks a valid rectangle.
    GetDialogService().Beep();
}

void CCtrlGroupParameterSampleDataArray::AfterCommand()
{
    CNewDataDetectorSampleData* samples = HeldSamples();
    const int count = samples ? samples->GetMatrixCount() : 0;
    SetTailText(QStringLiteral("total:%1").arg(count));
    if (CFormParametersCollect* form = FindForm()) {
        QString summary;
        if (samples)
            samples->GetNewDataText(summary, NewDataTextSampleSummary);
        form->ShowHostDescription(summary);
    }
    if (count == 0) {
        if (m_pPathEdit)
            m_pPathEdit->clear();
        if (m_pPosition)
            m_pPosition->setText(QStringLiteral("-1"));
        m_strShownPath.clear();
    }
}
