#pragma once
// The sample editor (control code 10): the array group over a detector sample
// set, one entry (an image file with its object rectangles) at a time. The
// current entry's path shows in a read-only field, its rectangle slots as a
// four-column integer matrix titled "Objects:" below the group, and its image
// opens as a document with the rectangles on it as shapes: a rectangle drawn
// or moved on the image lands in its matrix row, a row selected or edited
// selects or moves its rectangle. "load..." and "save..." read and write
// sample files, "delete" removes the current entry, "add..." inserts an image
// after it, "unsampled>" goes to the next entry without a rectangle.
//
// The group owns the set it holds (the creator hands it a copy). Only the
// creation dialog of sample items uses it.

#include "calls/ImageShapeBinding.h"
#include "controls/CtrlGroupArray.h"
#include "controls/ViewVarMatrix.h"

#include <QPointer>
#include <QString>

class CNewDataDetectorSampleData;
class QLineEdit;

inline constexpr int GROUP_COMMAND_SAMPLE_LOAD = 19;
inline constexpr int GROUP_COMMAND_SAMPLE_SAVE = 20;
inline constexpr int GROUP_COMMAND_SAMPLE_DELETE = 21;
inline constexpr int GROUP_COMMAND_SAMPLE_ADD = 22;
inline constexpr int GROUP_COMMAND_SAMPLE_UNSAMPLED = 23;

class CCtrlGroupParameterSampleDataArray : public CCtrlGroupParameterArray, public INotifySourceMatrixView
{
public:
    CCtrlGroupParameterSampleDataArray(QWidget* parent, ICtrlGroupParent* owner);
    // Lets go of the shown image and destroys the six controls.
    ~CCtrlGroupParameterSampleDataArray() override;

    int Hide() override;
    int Show() override;
    // The array group's row, then "load..." and "save..." at the right, the
    // path field across the group, "unsampled>", "add..." and "delete" at the
    // right; 140 below the first row.
    CLayoutRect Layout(const CLayoutRect& rect, int flags) override;
    // Lets go of the shown image; empties the path and shows "-1".
    int Reset() override;
    // The array group's three controls, then load, save, unsampled, add, delete.
    QWidget* ChainTabOrder(QWidget* previous) override;
    // 19 load, 20 save, 21 delete, 22 add, 23 unsampled (after the array group's navigation).
    int OnGroupButtonNotify(int commandId) override;
    // The first entry is shown, its image opened.
    int ApplyConfig() override;
    // Closes the shown image, writes the shown rows back and deletes the set.
    int ClearValue() override;
    // Moves to an entry (its rows written back on the way) and shows its image.
    int GoTo(int index, int noLayout) override;
    // The shown matrix rows become the current entry's rectangles.
    int PutElementValues(const std::vector<CNamedValue>& values) override;
    // The entry's rectangles titled "Objects:", reporting to this group's grid
    // source and following the shapes drawn on the image.
    int GetElementValues(int index, std::vector<CParameterValue>& records) override;

    // Grid events of the shown matrix go on to the image document.
    int OnMatrixViewSourceNotify(int event, LPARAM a, LPARAM b) override;

    // The shown picture, as it shows on the screen: a rectangle is drawn on it.
    QRect GetAreaToKeepInSight() const override;

    CNewDataDetectorSampleData* HeldSamples() const;
    const QString& GetShownImagePath() const { return m_strShownPath; }
    // The handle of the document showing the current entry, or null.
    IShapeSource* GetShownDocument() const { return m_binding.Document(); }
    QLineEdit* GetPathEdit() const { return m_pPathEdit; }
    CGroupButton* GetLoadButton() const { return m_pLoad; }
    CGroupButton* GetSaveFileButton() const { return m_pSave; }
    CGroupButton* GetDeleteButton() const { return m_pDelete; }
    CGroupButton* GetAddButton() const { return m_pAdd; }
    CGroupButton* GetUnsampledButton() const { return m_pUnsampled; }

private:
    void ShowSampleInImage(int index);
    void OnLoad();
    void OnSave();
    void OnDelete();
    void OnAdd();
    void OnUnsampled();
    // The tail, the dialog's summary line and, for an empty set, the empty fields.
    void AfterCommand();
    void RequestCloseDocument(const QString& path);

    QPointer<CGroupButton> m_pLoad;
    QPointer<CGroupButton> m_pSave;
    QPointer<QLineEdit> m_pPathEdit;
    QPointer<CGroupButton> m_pDelete;
    QPointer<CGroupButton> m_pAdd;
    QPointer<CGroupButton> m_pUnsampled;
    QString m_strShownPath;
    CImageShapeBinding m_binding;
};
