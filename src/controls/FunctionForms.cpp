/*
 * Lays out and fills the three forms of a function call. The inputs and results forms share a
 * layout that stacks each group as a full-width band 15 pixels in from each side, and then shows
 * the groups, enables drops and chains their tab order. The inputs form keeps the image, model or
 * detector shown in its first group and listens to it so it can forget a deleted item. After each
 * layout it offers those items again. The parameters form refills its groups from the function's
 * saved values after building them. The results form shows a run's values by declaration index,
 * and a matrix-list result rebuilds the groups with one per matrix, creating items the groups take
 * over.
 */
#include "controls/FunctionForms.h"

#include "calls/FunctionCall.h"
#include "common/StringSplitter.h"
#include "common/TextHelpers.h"
#include "controls/CtrlGroupFactory.h"
#include "controls/CtrlGroupParameter.h"
#include "platform/DialogService.h"

#include <algorithm>

namespace {

// Image, video and poly-matrix groups get the tall band; every other code gets the short bound.
bool IsTallFunctionGroup(int code)
{
    return code == CTRL_GROUP_IMAGE || code == CTRL_GROUP_VIDEO || code == CTRL_GROUP_POLY_MATRIX;
}

// The caption before its first "-": the declaration's name without a bound item.
QString CaptionHead(const QString& title)
{
    CStringSplitter splitter;
    splitter.m_strSeparators = QStringLiteral("-");
    splitter.m_strSource = title;
    splitter.Split();
    return splitter.m_tokens.isEmpty() ? QString() : splitter.m_tokens.first();
}

// A video item is named by its path: the caption shows the bare file name.
QString VideoCaptionName(QString name)
{
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QString extension;
    return GetFileNamePart(name, false, extension);
}

} // namespace

int PlaceFunctionFormGroups(CFormParametersCollect& form, bool resultButtons)
{
    const QSize client = form.GetClientSize();
    const int w = client.width();
    const int h = client.height();
    // The tall height is three quarters of the band width plus 30: a client 430 wide gives a band
    // 400 wide and a height of 300 + 30 = 330.
    const int tall = (3 * (w - 30)) / 4 + 30;
    int y = 0;
    for (ICtrlGroupParameter* group : form.GetGroups()) {
        const bool isTall = IsTallFunctionGroup(group->GetControlCode());
        // Groups that are not tall get the client's full height as their bottom bound.
        const CLayoutRect rect(15, y, 15 + w - 30, isTall ? y + tall : h);
        // Every group gets the tall-caption flag; apply and save buttons are added only when
        // resultButtons is set and the group's config asks for them.
        int flags = GROUP_LAYOUT_TALL;
        if (resultButtons) {
            if (const CParameterConfig* config = group->GetConfig()) {
                if (config->m_nFlags & PARAMETER_FLAG_APPLY)
                    flags |= GROUP_LAYOUT_APPLY;
                if (config->m_nFlags & PARAMETER_FLAG_SAVE)
                    flags |= GROUP_LAYOUT_SAVE;
            }
        }
        // The next band starts 10 pixels past the top of the rectangle the group's Layout answers,
        // so each group decides how far the stack advances.
        y = group->Layout(rect, flags).top + 10;
    }
    // The answer includes the 10-pixel gap after the last group.
    return y;
}

int LayoutFunctionFormGroups(CFormParametersCollect& form, int dropMode, bool resultButtons)
{
    // Geometry comes first, so groups are shown already in place.
    const int total = PlaceFunctionFormGroups(form, resultButtons);
    QWidget* previous = nullptr;
    for (ICtrlGroupParameter* group : form.GetGroups()) {
        group->Show();
        group->EnableDrop(dropMode);
        // ChainTabOrder answers the widget the next group chains after, so tab order follows the
        // stacking order.
        previous = group->ChainTabOrder(previous);
    }
    return total;
}

// ------------------------------------------------------------------ inputs

CFormParametersCollectForInputs::CFormParametersCollectForInputs(QWidget* parent)
    : CFormParametersCollect(FORM_TAG_INPUTS, parent)
{
}

CFormParametersCollectForInputs::~CFormParametersCollectForInputs()
{
    // The items outlive the form; they must not call back into it.
    for (INewData* item : {m_pLastImage, m_pLastStatModel, m_pLastObjectDetector}) {
        if (item)
            item->RemoveChangeListener(this);
    }
}

int CFormParametersCollectForInputs::PlaceGroups()
{
    return PlaceFunctionFormGroups(*this, false);
}

int CFormParametersCollectForInputs::LayoutGroups(int, int, int dropMode)
{
    const int total = LayoutFunctionFormGroups(*this, dropMode, false);
    // PreFill runs after the layout so the remembered items land in the groups just built.
    PreFill();
    // The extent keeps the gap below the last group.
    SetScrollExtent(total);
    GetCanvas()->update();
    // Always answers 0; the extent goes to the scroll area, not the caller.
    return 0;
}

// The remembered image goes into the first image group without an acceptance check. The model and
// detector go to the first group whose config has the matching data kind and which accepts the
// item. Empty slots are skipped.
void CFormParametersCollectForInputs::PreFill()
{
    auto show = [](ICtrlGroupParameter* group, INewData* item) {
        CVariantValue value;
        value.SetObjectPointer(item);
        group->ShowValue(value, 0, 0);
    };
    // Showing a value may bring the form's groups back through a new layout: walk a copy.
    const std::vector<ICtrlGroupParameter*> groups = GetGroups();
    if (INewData* image = m_pLastImage) {
        for (ICtrlGroupParameter* group : groups) {
            if (group->GetControlCode() == CTRL_GROUP_IMAGE) {
                show(group, image);
                break;
            }
        }
    }
    auto offer = [&](INewData* item, int kind) {
        if (!item)
            return;
        for (ICtrlGroupParameter* group : groups) {
            const CParameterConfig* config = group->GetConfig();
            if (config && config->m_nDataKind == kind && group->AcceptsData(item)) {
                show(group, item);
                break;
            }
        }
    };
    offer(m_pLastStatModel, NewDataKindStatModel);
    offer(m_pLastObjectDetector, NewDataKindObjectDetector);
}

// Setting the same item again returns early, so the item never gets this form as a listener twice.
// Otherwise the old item stops notifying this form and the new one starts.
void CFormParametersCollectForInputs::Remember(INewData*& slot, INewData* item)
{
    if (slot == item)
        return;
    if (slot)
        slot->RemoveChangeListener(this);
    slot = item;
    if (slot)
        slot->AddChangeListener(this);
}

int CFormParametersCollectForInputs::OnCtrlGroupValueChanged(ICtrlGroupParameter* group, INewData* newItem,
                                                             INewData* previousItem)
{
    // The caption is rebuilt from its head, so a second drop replaces the earlier name instead of
    // appending to it; a null item leaves the head alone.
    QString caption = CaptionHead(group->GetTitleText());
    if (newItem) {
        QString name = newItem->GetName();
        if (group->GetControlCode() == CTRL_GROUP_VIDEO)
            name = VideoCaptionName(name);
        caption += QStringLiteral(" - ") + name;
    }
    group->SetTitleText(caption);

    // Only the form's first group feeds the remembered slots; drops into later groups change only
    // their captions.
    if (IndexOfGroup(group) == 0) {
        switch (group->GetControlCode()) {
        case CTRL_GROUP_IMAGE: Remember(m_pLastImage, newItem); break;
        case CTRL_GROUP_STAT_MODEL: Remember(m_pLastStatModel, newItem); break;
        case CTRL_GROUP_OBJECT_DETECTOR: Remember(m_pLastObjectDetector, newItem); break;
        default: break;
        }
    }
    return CFormParametersCollect::OnCtrlGroupValueChanged(group, newItem, previousItem);
}

int CFormParametersCollectForInputs::OnNewDataChanged(int code, INewData* item)
{
    // Only a deleting notice with an item matters; every other event is ignored.
    if (code != NewDataEventDeleting || !item)
        return 0;
    // Every slot is checked, so the item is cleared from each slot that holds it.
    for (INewData** slot : {&m_pLastImage, &m_pLastStatModel, &m_pLastObjectDetector}) {
        if (*slot == item) {
            item->RemoveChangeListener(this);
            *slot = nullptr;
        }
    }
    return 0;
}

// -------------------------------------------------------------- parameters

CFormParametersCollectForParameters::CFormParametersCollectForParameters(QWidget* parent)
    : CFormParametersCollect(FORM_TAG_PARAMETERS, parent)
{
}

int CFormParametersCollectForParameters::BuildGroups(const ParameterConfigList& configs, unsigned include,
                                                     unsigned exclude, int dropMode, IFunctionCall* listener)
{
    // The base build runs first; without a listener there are no saved values and the groups keep
    // their defaults.
    CFormParametersCollect::BuildGroups(configs, include, exclude, dropMode, listener);
    if (!listener)
        return 0;
    for (ICtrlGroupParameter* group : GetGroups()) {
        const CParameterConfig* config = group->GetConfig();
        if (!config)
            continue;
        const CVariantValue value = listener->GetSavedValue(config->m_nId);
        // Data-kind and matrix groups show only a saved object pointer, with the checking argument
        // set. Plain values are shown unless the saved value is null.
        if (config->m_nDataKind != 0 || config->m_nMatrixFlag) {
            // The check refuses a remembered item that no longer fits the group.
            if (value.GetObjectPointer())
                group->ShowValue(value, 1, 0);
        } else if (value.GetType() != VARIANT_TYPE_NULL) {
            group->ShowValue(value, 0, 0);
        }
    }
    return 0;
}

// ----------------------------------------------------------------- results

CFormParametersCollectForResults::CFormParametersCollectForResults(QWidget* parent)
    : CFormParametersCollect(FORM_TAG_RESULTS, parent)
{
}

CFormParametersCollectForResults::~CFormParametersCollectForResults()
{
    // Releasing the values here deletes the result items the form owns.
    ReleaseValues();
}

int CFormParametersCollectForResults::PlaceGroups()
{
    return PlaceFunctionFormGroups(*this, true);
}

int CFormParametersCollectForResults::LayoutGroups(int, int, int dropMode)
{
    const int total = LayoutFunctionFormGroups(*this, dropMode, true);
    SetScrollExtent(total);
    GetCanvas()->update();
    return 0;
}

int CFormParametersCollectForResults::OnCtrlGroupValueChanged(ICtrlGroupParameter* group, INewData* newItem,
                                                              INewData* previousItem)
{
    // Only a non-null item is renamed or recaptioned; the base handler runs in every case.
    if (newItem) {
        const CParameterConfig* config = group->GetConfig();
        const bool inOut = config && (config->m_nFlags & PARAMETER_FLAG_PARAMETER) &&
                           (config->m_nFlags & PARAMETER_FLAG_IN_OUT);
        // An in/out parameter result with a name is captioned after the item; otherwise an unnamed
        // item takes the group's caption as its name.
        if (inOut && !newItem->GetName().isEmpty())
            group->SetTitleText(newItem->GetName() + QStringLiteral(" - copy"));
        else if (newItem->GetName().isEmpty())
            newItem->SetName(group->GetTitleText());
    }
    return CFormParametersCollect::OnCtrlGroupValueChanged(group, newItem, previousItem);
}

void CFormParametersCollectForResults::EditNewData(INewDataChangeListener*, INewData* item, INewData*)
{
    if (!item)
        return;
    // An empty matrix or a failed cast gets an error box and no request; other kinds go straight
    // to the request.
    if (item->GetKind() == NewDataKindMatrix) {
        const auto* matrix = dynamic_cast<const INewDataMatrix*>(item);
        if (!matrix || matrix->GetValue().empty()) {
            ShowMessageBox(EmptyMatrixResultText, MB_ICONERROR);
            return;
        }
    } else if (item->GetKind() == NewDataKindArray) {
        const auto* array = dynamic_cast<const INewDataArray*>(item);
        if (!array || array->GetMatrixCount() == 0) {
            ShowMessageBox(EmptyArrayResultText, MB_ICONERROR);
            return;
        }
    }
    // Proposed as "<name>_copy", built from the result as template.
    RequestNewDataFromValue(item, 5);
}

// Left empty so the results form never starts creating a new item.
void CFormParametersCollectForResults::RequestNewData(INewDataChangeListener*, int, int, int, int, int)
{
}

int CFormParametersCollectForResults::ShowResults(std::vector<CNamedValue>& values)
{
    IFunctionCall* function = GetListener();
    // The first result declaration that is a matrix with the matrix flag marks the list; with no
    // listener listIndex stays -1 and the values are shown as they are.
    int listIndex = -1;
    if (function) {
        const ParameterConfigList& results = function->GetResultConfigs();
        for (size_t i = 0; i < results.size(); ++i) {
            if (results[i] && results[i]->m_nDataKind == NewDataKindMatrix && results[i]->m_nMatrixFlag) {
                listIndex = static_cast<int>(i);
                break;
            }
        }
    }

    // Each group shows the value of its declaration.
    auto showAll = [this](std::vector<CNamedValue>& shown) {
        const std::vector<ICtrlGroupParameter*> groups = GetGroups();
        for (ICtrlGroupParameter* group : groups) {
            // Groups are matched to values by declaration index; a group whose index falls outside
            // the values shows nothing.
            const int index = DeclarationIndexOfGroup(group);
            if (index >= 0 && index < static_cast<int>(shown.size()))
                group->ShowValue(shown[index].m_value, 0, 0);
        }
    };
    if (listIndex < 0) {
        showAll(values);
        return 0;
    }

    // Earlier values are released and the groups reset before the rebuild, so stale groups never
    // show the new items.
    ReleaseValues();
    ResetGroups();

    const ParameterConfigList& results = function->GetResultConfigs();
    // The rebuilt form keeps the declarations before the list; the list's own declaration and
    // those after it are dropped.
    ParameterConfigList configs(results.begin(), results.begin() + listIndex);
    std::vector<CNamedValue> shown;
    // Example: with listIndex 2 and one value, shown gets values[0] and is then padded to two
    // entries, the second empty.
    for (int i = 0; i < listIndex && i < static_cast<int>(values.size()); ++i)
        shown.push_back(values[i]);
    // Declarations before the list without a value stay empty.
    shown.resize(listIndex);

    std::shared_ptr<const CMatrixListResult> list;
    if (listIndex < static_cast<int>(values.size())) {
        CVariantValue& listValue = values[listIndex].m_value;
        // The list is held through the shared pointer, so clearing the value below does not drop
        // the matrices.
        list = listValue.GetMatrixList();
        // The matrices live on in the items; the value lets go of the list.
        listValue.Clear();
    }
    const CParameterConfig& listConfig = *results[listIndex];
    if (list) {
        const std::vector<cv::Mat>& matrices = list->GetMatrices();
        for (size_t j = 0; j < matrices.size(); ++j) {
            const int index = static_cast<int>(j);
            // Each matrix gets a config named after the declaration plus its index, "dst" giving
            // "dst0", "dst1" and so on.
            auto config = std::make_shared<CParameterConfig>(
                listConfig.m_strName + QString::number(index), listConfig.m_nFlags, listConfig.m_nValueType,
                listConfig.m_nDataKind, listConfig.m_nSubKind, 0, listConfig.m_nControlCode, listConfig.m_strDefault,
                index, 1);
            // m_temporaryConfigs keeps the made configs alive as long as the groups built from
            // them.
            m_temporaryConfigs.push_back(config);
            configs.push_back(config);
            auto* item = new CNewDataMatrixData;
            item->SetValue(matrices[j]);  // shares the matrix's data
            CVariantValue value;
            value.SetObjectPointer(item);
            // The item for matrix j sits at shown[listIndex + j], in line with its config's place
            // in configs.
            shown.emplace_back(QString(), value);
        }
    }

    // The include flags take results and in/out declarations; no drop mode, and the function stays
    // the listener.
    BuildGroups(configs, PARAMETER_FLAG_RESULT | PARAMETER_FLAG_IN_OUT, 0, 0, function);
    showAll(shown);
    // An element no group took (one refused it) belongs to nobody else.
    for (size_t i = static_cast<size_t>(listIndex); i < shown.size(); ++i) {
        INewData* item = shown[i].m_value.GetObjectPointer();
        const bool held = std::any_of(GetGroups().begin(), GetGroups().end(),
                                      [item](const ICtrlGroupParameter* g) { return g->GetHeldItem() == item; });
        if (item && !held)
            delete item;
    }
    return 0;
}
