/*
 * Turns a control code into a new control group through one table of makers keyed by code. Table()
 * builds that table on first use with this layer's ten groups. RegisterCtrlGroupMaker can then
 * add, replace or remove the maker of any code that IsCtrlGroupCode accepts. CreateCtrlGroup looks
 * up and calls the maker, and checks that the group reports the code it was asked for.
 * ResolveCtrlGroupCode is separate: it turns CTRL_GROUP_DERIVE into a concrete code from a
 * declaration's matrix flag, data kind or value type.
 */
#include "controls/CtrlGroupFactory.h"

#include "common/VariantValue.h"
#include "controls/CtrlGroupArray.h"
#include "controls/CtrlGroupFilePath.h"
#include "controls/CtrlGroupMatrix.h"
#include "controls/CtrlGroupNumber.h"
#include "controls/CtrlGroupOption.h"
#include "controls/CtrlGroupParameter.h"
#include "controls/CtrlGroupSampleDataArray.h"
#include "controls/CtrlGroupText.h"
#include "controls/SmallControls.h"
#include "data/NewData.h"

#include <QtGlobal>

#include <map>

namespace {

// Each maker is a captureless lambda that news the concrete group with the given parent and owner,
// so the caller of the maker owns the result.
template <class Group>
CtrlGroupMaker MakerOf()
{
    return [](QWidget* parent, ICtrlGroupParent* owner) -> ICtrlGroupParameter* { return new Group(parent, owner); };
}

// The groups of this layer, in one place. Built on first use, so the table
// exists whatever the order of static initialisation.
std::map<int, CtrlGroupMaker> MakeLayerTable()
{
    // These are only the starting entries: RegisterCtrlGroupMaker writes into this same table, so
    // any of them can later be replaced or erased.
    std::map<int, CtrlGroupMaker> table;
    table[CTRL_GROUP_TEXT] = MakerOf<CCtrlGroupParameterTextEdit>();
    table[CTRL_GROUP_NUMBER] = MakerOf<CCtrlGroupParameterNumberEdit>();
    table[CTRL_GROUP_MATRIX] = MakerOf<CCtrlGroupParameterMatrixEdit>();
    table[CTRL_GROUP_OPTION_LIST] = MakerOf<CCtrlGroupParameterComboSelect>();
    table[CTRL_GROUP_CHECK_BOX] = MakerOf<CCtrlGroupParameterCheckBox>();
    table[CTRL_GROUP_MULTI_CHECK_BOX] = MakerOf<CCtrlGroupParameterMultiCheckBox>();
    table[CTRL_GROUP_ARRAY] = MakerOf<CCtrlGroupParameterArray>();
    table[CTRL_GROUP_FILE_PATH] = MakerOf<CCtrlGroupParameterFilePath>();
    table[CTRL_GROUP_SAMPLE_DATA_ARRAY] = MakerOf<CCtrlGroupParameterSampleDataArray>();
    table[CTRL_GROUP_SEPARATOR] = MakerOf<CCtrlGroupParameterSeperator>();
    return table;
}

std::map<int, CtrlGroupMaker>& Table()
{
    // A function-local static is initialised on its first call, and C++11 makes that
    // initialisation thread-safe, so a registration run from another file's static initialiser
    // still finds a built table.
    static std::map<int, CtrlGroupMaker> table = MakeLayerTable();
    return table;
}

} // namespace

bool IsCtrlGroupCode(int code)
{
    // Besides this layer's codes, the list takes the data-item codes, which have no maker until a
    // higher layer registers one.
    switch (code) {
    case CTRL_GROUP_TEXT:
    case CTRL_GROUP_NUMBER:
    case CTRL_GROUP_MATRIX:
    case CTRL_GROUP_OPTION_LIST:
    case CTRL_GROUP_CHECK_BOX:
    case CTRL_GROUP_MULTI_CHECK_BOX:
    case CTRL_GROUP_ARRAY:
    case CTRL_GROUP_FILE_PATH:
    case CTRL_GROUP_SAMPLE_DATA_ARRAY:
    case CTRL_GROUP_SEPARATOR:
    case CTRL_GROUP_POINT:
    case CTRL_GROUP_SCALAR:
    case CTRL_GROUP_SIZE:
    case CTRL_GROUP_RECT:
    case CTRL_GROUP_IMAGE:
    case CTRL_GROUP_MATRIX_DATA:
    case CTRL_GROUP_VIDEO:
    case CTRL_GROUP_ARRAY_DATA:
    case CTRL_GROUP_STAT_MODEL:
    case CTRL_GROUP_OBJECT_DETECTOR:
    case CTRL_GROUP_DETECTOR_SAMPLE:
    case CTRL_GROUP_COMPOSE_RECT:
    case CTRL_GROUP_COMPOSE_POINT:
    case CTRL_GROUP_POLY_MATRIX:
    case CTRL_GROUP_POLY_SINGLE_MATRIX:
    case CTRL_GROUP_POLY_3D_MATRIX:
        return true;
    default:
        return false;
    }
}

int RegisterCtrlGroupMaker(int code, CtrlGroupMaker maker)
{
    // A rejected code leaves the table untouched; CTRL_GROUP_DERIVE is not listed, so registering
    // it returns -1.
    if (!IsCtrlGroupCode(code))
        return -1;
    // An empty std::function means removal; erasing a code that has no maker does nothing and
    // still returns 0.
    if (maker)
        Table()[code] = std::move(maker);
    else
        Table().erase(code);
    return 0;
}

bool HasCtrlGroupMaker(int code)
{
    return Table().count(code) != 0;
}

ICtrlGroupParameter* CreateCtrlGroup(int code, QWidget* parent, ICtrlGroupParent* owner)
{
    const auto it = Table().find(code);
    if (it == Table().end())
        return nullptr;
    ICtrlGroupParameter* group = it->second(parent, owner);
    // A null from the maker passes through unchanged; a group with another code is deleted here,
    // so it never reaches the caller.
    if (group && group->GetControlCode() != code) {
        qWarning("CreateCtrlGroup: the maker of code %d made a group of code %d", code, group->GetControlCode());
        delete group;
        return nullptr;
    }
    return group;
}

int ResolveCtrlGroupCode(int code, int valueType, int kind, int matrixFlag)
{
    // Precedence: an explicit code, then the matrix flag, then a nonzero kind, then the value
    // type.
    if (code != CTRL_GROUP_DERIVE)
        return code;
    if (matrixFlag)
        return CTRL_GROUP_MATRIX_DATA;
    // A nonzero kind decides alone. An unknown kind gives CTRL_GROUP_DERIVE without looking at the
    // value type, and kind Point with an INT value type gives the point code, not
    // CTRL_GROUP_NUMBER.
    if (kind != 0) {
        switch (kind) {
        case NewDataKindPoint:
        case NewDataKindScalar:
        case NewDataKindSize:
        case NewDataKindRect:
            return kind;  // the data group of the same number
        case NewDataKindMatrix:  // shown as matrix data, not as an image
            return CTRL_GROUP_MATRIX_DATA;
        default:
            return CTRL_GROUP_DERIVE;
        }
    }
    // For example, (CTRL_GROUP_DERIVE, VARIANT_TYPE_DOUBLE, 0, 0) gives CTRL_GROUP_NUMBER; an
    // unlisted value type leaves the code at CTRL_GROUP_DERIVE.
    switch (valueType) {
    case VARIANT_TYPE_INT:
    case VARIANT_TYPE_FLOAT:
    case VARIANT_TYPE_DOUBLE:
        return CTRL_GROUP_NUMBER;
    case VARIANT_TYPE_CHAR:
    case VARIANT_TYPE_WCHAR:
        return CTRL_GROUP_TEXT;
    case VARIANT_TYPE_MATRIX:
        return CTRL_GROUP_MATRIX;
    default:
        return CTRL_GROUP_DERIVE;
    }
}
