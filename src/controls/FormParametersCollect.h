#pragma once
// The parameter form: a scrolling column of control groups for one list of
// declarations (a function's inputs, parameters or results) or of creation
// records (the fields of a data-creation dialog). It builds the groups through
// the factory and its own cache, lays them out, collects and validates their
// values, keeps frozen snapshots while a function runs on a worker thread, and
// passes the groups' requests to its host by host level.
//
// Hosts: level 0 is the function-call dialog (IFormHostFunctionCall), level 1
// and deeper a data-parameters dialog (IFormHostDataParameters); the form finds
// its host among its ancestor widgets. What ends at the main frame goes through
// the IFormMainFrame the frame installs.

#include "calls/FunctionCall.h"
#include "calls/ParameterConfig.h"
#include "common/VariantValue.h"
#include "controls/CtrlGroupParameter.h"
#include "data/NewDataConfigManage.h"
#include "data/ParameterValue.h"
#include "platform/Messages.h"

#include <QScrollArea>
#include <QSize>
#include <QString>

#include <list>
#include <memory>
#include <vector>

class INewData;
class INewDataChangeListener;
class INewDataCreate;
class ICtrlGroupParameter;

// Texts of the form's messages.
inline const QString FormParametersIncompleteText = QStringLiteral("Paramters is not completion");
// The same message with the group named beneath it, and why it is refused
// when the group says ("count: 20 is above the greatest value 10.").
QString FormParametersIncompleteMessage(ICtrlGroupParameter& group);

// The forms' kinds (the tag given to the constructor).
enum EFormTag : int {
    FORM_TAG_NONE = 0,
    FORM_TAG_INPUTS = FUNCTION_FORM_INPUTS,
    FORM_TAG_PARAMETERS = FUNCTION_FORM_PARAMETERS,
    FORM_TAG_RESULTS = FUNCTION_FORM_RESULTS,
};

// How the groups were built last.
enum EFormBuildMode : int {
    FORM_BUILD_NONE = 0,
    FORM_BUILD_RECORDS = 2,       // BuildGroupsFromValues
    FORM_BUILD_DECLARATIONS = 3,  // BuildGroups
};

// Host of a form at level 0: the function-call dialog, which passes these on
// to the main frame.
class IFormHostFunctionCall
{
public:
    virtual ~IFormHostFunctionCall() = default;

    virtual void ApplyResultToNewData(INewData* item, int kind, int subKind, int imageFlag) = 0;
    virtual void SaveImageAs(INewData* item, int flags) = 0;
    virtual void CreateNewDataFromResult(INewData* item, int flags) = 0;
    virtual void EditNewData(INewDataChangeListener* callback, INewData* item, INewData* templateItem) = 0;
    virtual void RequestNewData(INewDataChangeListener* callback, int valueType, int kind, int subKind, int rows,
                                int columns) = 0;
};

// Host of a form at level 1 and deeper: a data-parameters dialog. Its creator
// judges the name of a new item; its own creation requests serve the groups.
class IFormHostDataParameters
{
public:
    virtual ~IFormHostDataParameters() = default;

    // The creator whose records the dialog shows, or null.
    virtual INewDataCreate* GetCurrentCreator() const = 0;
    // Replaces the description line above the fields (a group that edits the
    // item shows its summary there).
    virtual void ShowDescription(const QString&) {}
    virtual void EditNewData(INewDataChangeListener* callback, INewData* item, INewData* templateItem) = 0;
    virtual void RequestNewData(INewDataChangeListener* callback, int valueType, int kind, int subKind, int rows,
                                int columns) = 0;
};

// What the main frame does for the forms; the frame installs itself.
class IFormMainFrame
{
public:
    virtual ~IFormMainFrame() = default;

    virtual void ApplyResultToNewData(INewData* item, int kind, int subKind, int imageFlag) = 0;
    virtual void SaveImageAs(INewData* item, int flags) = 0;
    virtual void CreateNewDataFromResult(INewData* item, int flags) = 0;
    virtual void CloseDocumentByPath(const QString& path) = 0;
    virtual void OpenImageDocument(const QString& path) = 0;
};

// Installs the main frame (not owned); null detaches it. Without one the
// requests that end at the frame are dropped.
void SetFormMainFrame(IFormMainFrame* frame);
IFormMainFrame* GetFormMainFrame();

// The element protocol of the array groups: the form hands them the collected
// values of the shown element and asks them for the records of another.
class ICtrlGroupArrayElements
{
public:
    virtual ~ICtrlGroupArrayElements() = default;

    virtual int PutElementValues(const std::vector<CNamedValue>& values) = 0;
    // Appends the records of the element at the index.
    virtual int GetElementValues(int index, std::vector<CParameterValue>& records) = 0;
};

// The timer step of a video group (code 24), run by the form on the UI thread
// when the group's timer posts WM_VIDEO_STEP to it.
class IVideoPlayTimer
{
public:
    virtual ~IVideoPlayTimer() = default;
    virtual void OnPlayTimer() = 0;
};

// The groups a form showed when a run froze it, kept under the run's function.
struct CFormGroupsSnapshot
{
    const void* key = nullptr;
    std::vector<ICtrlGroupParameter*> groups;
    std::vector<ICtrlGroupParameter*> extraGroups;
    int scrollMaximum = 0;
    // The function the groups were built for and their declarations, so that a
    // restored form reports to it and shows its results by its declarations.
    IFunctionCall* listener = nullptr;
    std::vector<CParameterConfig*> builtConfigs;
};

class CFormParametersCollect : public QScrollArea,
                               public ICtrlGroupParent,
                               public IFormParametersRequests,
                               public IMessageHandler
{
    Q_OBJECT
public:
    explicit CFormParametersCollect(int tag, QWidget* parent = nullptr);
    // Destroys every group it holds (DestroyGroups).
    ~CFormParametersCollect() override;

    // Builds one group per declaration sharing a bit with `include` and none
    // with `exclude`, lays them out and hands them to the listener. A
    // declaration whose code makes no group gets a stand-in group
    // (CreateUnavailableGroup), so that every value keeps its position. The
    // caller has emptied the form before (ResetGroups).
    virtual int BuildGroups(const ParameterConfigList& configs, unsigned include, unsigned exclude, int dropMode,
                            IFunctionCall* listener);
    // Places the groups from the top (focus to the first group, or the second),
    // then the extra groups, and sets the scroll extent.
    virtual int LayoutGroups(int focusSecond, int layoutFlags, int dropMode);
    // Places the groups again for the form's size and their contents, keeping
    // focus, drops, visibility and the scroll position: the form follows the
    // size the dialog gives it, and a chip that shows a longer text gets room.
    void RelayoutGroups();

    // A creation dialog's fields; when modifying, the name (record 0) is
    // read-only and the focus starts in the second field. A record whose code
    // makes no group gets a stand-in, as in BuildGroups.
    int BuildGroupsFromValues(const std::vector<CParameterValue>& records, int modify);

    // The element groups of an array group (creation dialogs).
    int AppendExtraGroups(const std::vector<CParameterValue>& records, int ignored, int noLayout);
    // Stores the shown element into the array group and shows another; -1
    // (nothing changed) when the shown element's values are not valid.
    int SwitchArrayElement(int oldIndex, int newIndex, ICtrlGroupParameter* arrayGroup, int noLayout);
    int CommitExtraGroups();
    int CollectExtraValues(std::vector<CNamedValue>& values);
    void ClearExtraGroups();

    // The values of the groups in order, named by their captions; 0, or -1
    // after a message with the focus on the offending group.
    int CollectValues(std::vector<CNamedValue>& values);

    // Groups are reset, hidden and cached for reuse.
    void ResetGroups();
    int ClearForm();
    // Deletes the items the groups carry; answers the number of groups.
    int ReleaseValues();
    void ReleaseGroupValues();
    void DestroyGroups();

    // Worker runs: the form's groups are frozen under the function (key),
    // detached when another function is shown, restored on return and dropped
    // when the run has been acknowledged.
    int FreezeGroups(const void* key);
    void DetachGroups();
    void RestoreFrozenGroups(const void* key);
    int DropFrozenGroups(const void* key);

    // Scrolls when the total height exceeds the client height, from the top.
    int SetScrollExtent(int total);
    int GetHostLevel() const { return m_nHostLevel; }
    void SetHostLevel(int level) { m_nHostLevel = level; }
    int IndexOfGroup(const ICtrlGroupParameter* group) const;

    // Resolves code 0, reuses the group cached last for the code or makes one;
    // null when the code makes no group. A cached stand-in is reused only while
    // its code still has no maker.
    ICtrlGroupParameter* GetGroup(int controlCode, int valueType, int kind, int matrixFlag);
    // The stand-in for a code that makes no group (CCtrlGroupParameterUnavailable),
    // recording the resolved code so that the cache can reuse it.
    ICtrlGroupParameter* CreateUnavailableGroup(int controlCode, int valueType, int kind, int matrixFlag);
    ICtrlGroupParameter* CreateGroup(int controlCode);
    void TakeCachedGroup(ICtrlGroupParameter* group);

    // IFormParametersRequests: the groups' requests, routed by host level.
    void RequestApplyToNewData(INewData* item, int kind, int subKind, int imageFlag) override;
    void RequestSaveImage(INewData* item, int flags) override;
    void RequestNewDataFromValue(INewData* item, int flags) override;
    void RequestCloseDocument(const QString& path) override;
    void RequestOpenDocument(const QString& path) override;
    // The description line of the data-parameters dialog the form sits in;
    // nothing in the function-call dialog.
    void ShowHostDescription(const QString& text);

    // ICtrlGroupParent
    int OnCtrlGroupValueChanged(ICtrlGroupParameter* group, INewData* newItem, INewData* previousItem) override;
    void EditNewData(INewDataChangeListener* callback, INewData* item, INewData* templateItem) override;
    void RequestNewData(INewDataChangeListener* callback, int valueType, int kind, int subKind, int rows,
                        int columns) override;

    // WM_VIDEO_STEP: one timer step of every video group shown.
    int OnVideoTimer();
    LRESULT OnMessage(unsigned message, WPARAM wParam, LPARAM lParam) override;

    int GetTag() const { return m_nTag; }
    int GetBuildMode() const { return m_nBuildMode; }
    int GetModifyFlag() const { return m_nModify; }
    IFunctionCall* GetListener() const { return m_pListener; }
    ICtrlGroupParameter* GetActiveArrayGroup() const { return m_pActiveArrayGroup; }
    const std::vector<ICtrlGroupParameter*>& GetGroups() const { return m_groups; }
    const std::vector<ICtrlGroupParameter*>& GetExtraGroups() const { return m_extraGroups; }
    const std::list<ICtrlGroupParameter*>& GetCachedGroups() const { return m_cache; }
    const std::vector<std::unique_ptr<CFormGroupsSnapshot>>& GetSnapshots() const { return m_snapshots; }
    // Declarations the form made for a list result's elements, alive while bound.
    const ParameterConfigList& GetTemporaryConfigs() const { return m_temporaryConfigs; }
    // The window the groups' controls are children of.
    QWidget* GetCanvas() const { return m_pCanvas; }
    // The area the groups are laid out in: the form without scroll bars.
    QSize GetClientSize() const;
    // The scrolled size set last: (client width - 20, total) while scrolling, else the client size.
    QSize GetScrollSize() const { return m_scrollSize; }
    // The vertical scroll maximum: the total while scrolling, else 0.
    int GetScrollMaximum() const { return m_nScrollMaximum; }

protected:
    // The function-call dialog at level 0, the data-parameters dialog above.
    IFormHostFunctionCall* FindFunctionCallHost() const;
    IFormHostDataParameters* FindDataParametersHost() const;

    // Group i's declaration is the n-th of those BuildGroups kept; n, or -1.
    int DeclarationIndexOfGroup(const ICtrlGroupParameter* group) const;
    // Deletes the temporary declarations no group is bound to any longer.
    void DropUnboundTemporaryConfigs();
    // A group no list, cache or snapshot holds goes to the cache.
    void CacheIfUnheld(ICtrlGroupParameter* group);
    bool IsHeldBySnapshot(const ICtrlGroupParameter* group) const;
    void SetScrollToClient();
    // Scrolls a group that takes the focus after a refusal into view.
    void EnsureGroupVisible(ICtrlGroupParameter* group);
    // Sets only the groups' geometry for the client size and answers the
    // scroll extent (LayoutGroups' placing part).
    virtual int PlaceGroups();
    // A child of the canvas whose size hint changed asks for a new layout.
    bool eventFilter(QObject* watched, QEvent* event) override;

    // Ctrl+A, C, V, X and Enter go to the focused control, never to a shortcut
    // or the dialog's default button.
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // The groups follow the new size.
    void resizeEvent(QResizeEvent* event) override;

    std::list<ICtrlGroupParameter*> m_cache;
    std::vector<ICtrlGroupParameter*> m_groups;
    std::vector<ICtrlGroupParameter*> m_extraGroups;
    int m_nBuildMode = FORM_BUILD_NONE;
    int m_nModify = 0;
    IFunctionCall* m_pListener = nullptr;
    int m_nHostLevel = 0;
    const int m_nTag;
    ICtrlGroupParameter* m_pActiveArrayGroup = nullptr;
    std::vector<std::unique_ptr<CFormGroupsSnapshot>> m_snapshots;

    // The declarations BuildGroups kept, in order.
    std::vector<CParameterConfig*> m_builtConfigs;
    // Declarations the form made (a list result's elements); deleted once no
    // group is bound to them.
    ParameterConfigList m_temporaryConfigs;

private:
    QWidget* m_pCanvas = nullptr;
    // The flags LayoutGroups was given last, for placing again.
    int m_nLayoutFlags = GROUP_LAYOUT_STANDARD;
    QSize m_scrollSize;
    int m_nScrollMaximum = 0;
};
