#pragma once
// The data-parameters dialog: the modeless window in which the fields of a data
// item being created or modified are filled in. A creator hands its records to
// a host (the main frame, or a dialog like this one); the host shows them here
// with OpenParameters. Ok collects and checks the fields and hands the values
// to the creator, Cancel tells it nothing is to be done; both hide the window
// and empty the form.
//
// The dialog is a host itself: a data group inside its form that asks for a
// new item, or for an item to be edited, is served by a nested dialog one host
// level deeper, made on the first such request and kept until this one goes.
// While the nested dialog serves a creation this dialog started, Ok, Cancel
// and further requests are refused with SubParameterEditingText.
//
// The main frame makes one dialog (level 1) together with itself and shows
// every creation of its own there: its ShowNewDataParameters is OpenParameters
// on that dialog, and its "Parameter is editing" refusal brings it forward.

#include "controls/CtrlGroupParameter.h"
#include "controls/FormParametersCollect.h"
#include "data/NewDataConfigManage.h"
#include "data/ParameterValue.h"

#include <QDialog>
#include <QPointer>
#include <QString>

#include <memory>
#include <vector>

class CStaticColorText;
class INewData;
class INewDataChangeListener;
class INewDataCreate;
class QPushButton;

// Captions and the refusal while a nested dialog serves a creation (the comma
// is a full-width one).
inline const QString CreateNewDataCaption = QStringLiteral("Create new data");
inline const QString ModifyDataCaption = QStringLiteral("Modify data");
inline const QString SubParameterEditingText = QStringLiteral("Sub parameter is editing，complete it or quit!");

// Control id of the form inside the dialog.
inline constexpr int ParametersFormCtrlId = 314;

// While it lives, a creation dialog that opens is modal to this window and
// stays above it: the window that passes a request for a new or edited item
// on to the main frame (the function-call dialog) names itself with it.
class CCreationOpener
{
public:
    explicit CCreationOpener(QWidget* window);
    ~CCreationOpener();
    CCreationOpener(const CCreationOpener&) = delete;
    CCreationOpener& operator=(const CCreationOpener&) = delete;
    // The window named now, or null.
    static QWidget* Current();

private:
    QWidget* m_pOuter;
};

class CDlgParametersCollect : public QDialog,
                              public INewDataConfigManage,
                              public IFormHostDataParameters,
                              public IFormParametersRequests
{
    Q_OBJECT
public:
    // The main frame's dialog is level 1 and has no parent window; a nested
    // dialog is one level deeper than the dialog it belongs to, its parent.
    explicit CDlgParametersCollect(int hostLevel = 1, QWidget* parent = nullptr);
    // A creation still open here is ended as cancelled, so that its creator
    // keeps no reference to this host; the nested dialog goes first.
    ~CDlgParametersCollect() override;

    // Shows the creator's records for editing: the description above, one
    // group per record, the caption "Modify data" when modifying (the name
    // is then read-only and the focus starts in the second field), else
    // "Create new data"; centred over the parent window (the screen without
    // one), or, where a group shows a picture the person works on (the
    // sample editor), beside that picture; shown and brought to the front.
    // 0; -1 (nothing shown) while another creation is open here, or without
    // a creator.
    int OpenParameters(INewDataCreate* creator, const QString& description,
                       const std::vector<CParameterValue>& records, int modify);

    // While the nested dialog serves a creation started here: the refusal
    // message, the nested dialog to the front, -1. Otherwise 0.
    int CheckSubEditing();

    // INewDataConfigManage (with ICtrlGroupParent). EditNewData and
    // RequestNewData also serve the form (IFormHostDataParameters).
    int OnCtrlGroupValueChanged(ICtrlGroupParameter* group, INewData* newItem, INewData* previousItem) override;
    // Edits the item in the nested dialog through the creator of its kind and sub-kind.
    void EditNewData(INewDataChangeListener* callback, INewData* item, INewData* templateItem) override;
    // Starts a creation of that kind and sub-kind in the nested dialog; the
    // callback (the asking group) receives the new item with code 3. Nothing
    // happens for a kind without a creator, or without a callback to take the item.
    void RequestNewData(INewDataChangeListener* callback, int valueType, int kind, int subKind, int rows,
                        int columns) override;
    // The creations started here show their records in the nested dialog.
    int ShowNewDataParameters(INewDataCreate* creator, const QString& description,
                              const std::vector<CParameterValue>& records, int modify) override;
    // A modified item tells its listeners (code 1); a new one goes to the
    // asking group through the creator's callback. 0.
    int OnNewDataCreated(int kind, INewDataCreate* creator, INewData* item, int modify) override;
    int SetNewDataEditing(int editing) override;
    // -1 when refused (CheckSubEditing) or without a creator; else the
    // creator's CreateNewData for modifying the item. The last argument is not used.
    int EditNewDataBy(INewDataCreate* creator, INewData* item, INewData* templateItem, int extra) override;

    // IFormHostDataParameters: the creator whose records are shown.
    INewDataCreate* GetCurrentCreator() const override { return m_pCurrentCreator; }
    void ShowDescription(const QString& text) override;

    // IFormParametersRequests: passed on to the form, which routes them by its
    // host level (documents are opened and closed by the main frame).
    void RequestApplyToNewData(INewData* item, int kind, int subKind, int imageFlag) override;
    void RequestSaveImage(INewData* item, int flags) override;
    void RequestNewDataFromValue(INewData* item, int flags) override;
    void RequestCloseDocument(const QString& path) override;
    void RequestOpenDocument(const QString& path) override;

    int GetHostLevel() const;
    int GetEditingFlag() const { return m_nEditing; }
    // True between OpenParameters and the end of the creation (Ok or Cancel).
    bool IsCollecting() const { return m_bCollecting; }
    CDlgParametersCollect* GetNestedDialog() const { return m_pNested.get(); }
    CFormParametersCollect* GetForm() const { return m_pForm; }
    CStaticColorText* GetDescription() const { return m_pDescription; }
    QPushButton* GetOkButton() const { return m_pOkButton; }
    QPushButton* GetCancelButton() const { return m_pCancelButton; }

public slots:
    // Ok: refused while the nested dialog edits; the fields are collected and
    // checked (a refusal keeps the dialog open with the focus on the field);
    // then the creator gets them, the dialog hides and the form is emptied.
    void accept() override;
    // Cancel, Esc and the close box: refused like Ok; else the dialog hides,
    // the creator is told (0, no values) and the form is emptied.
    void reject() override;

private:
    // The nested dialog, made on first use.
    CDlgParametersCollect* EnsureNestedDialog();
    // Empties the form. Fields still holding an item the creator handed in
    // that belongs to someone else (the item being modified, a template) let
    // go of it first: the form releases what its groups hold.
    void ClearFields();
    // Ends the open creation as cancelled (the window going away).
    void AbandonCreation();
    // Long captions ("RotatedRect size height:") would be cut in the form's
    // usual caption column: when one is, the groups get the wide column.
    void WidenCutCaptions(int modify);
    void CenterOverParent();
    // The window that opened the creation (CCreationOpener) takes no input
    // and stays below this one until the creation ends.
    void HoldOpener(QWidget* opener);
    void ReleaseOpener();

    void hideEvent(QHideEvent* event) override;
    // A new look: the description stays readable on it.
    void changeEvent(QEvent* event) override;

    INewDataCreate* m_pCurrentCreator = nullptr;
    CStaticColorText* m_pDescription = nullptr;
    CFormParametersCollect* m_pForm = nullptr;
    std::unique_ptr<CDlgParametersCollect> m_pNested;
    int m_nEditing = 0;
    QPushButton* m_pOkButton = nullptr;
    QPushButton* m_pCancelButton = nullptr;

    bool m_bCollecting = false;
    QPointer<QWidget> m_pOpener;
    // The items of the shown records without the new-item flag: not ours.
    std::vector<INewData*> m_handedItems;
};
