/*
 * Tests the control-group factory in two parts. The first part checks ResolveCtrlGroupCode against
 * a table: it turns a declared code of 0 into a group code from the value type, data kind and
 * matrix flag. The second part checks CreateCtrlGroup and its maker registry. This layer makes a
 * fixed set of groups, and the listed other codes give null unless a maker is registered. A maker
 * whose group records a different code is refused. Registrations persist beyond a single call, so
 * the tests that register undo it, by scope or by registering nullptr.
 */
#include "controls/CtrlGroupFactory.h"

#include "common/VariantValue.h"
#include "controls/CtrlGroupNumber.h"
#include "controls_fixture.h"
#include "form_test_fakes.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// One row: a label, the given code, value type, data kind, matrix flag and the expected resolved
// code.
struct ResolveCase
{
    const char* what;
    int code;
    int valueType;
    int kind;
    int matrixFlag;
    int expected;
};

class ResolveCode : public ::testing::TestWithParam<ResolveCase>
{
};

TEST_P(ResolveCode, derives_code_zero_from_declaration)
{
    const ResolveCase& c = GetParam();
    // The row's label is streamed into the failure message to name the failing row.
    EXPECT_EQ(ResolveCtrlGroupCode(c.code, c.valueType, c.kind, c.matrixFlag), c.expected) << c.what;
}

// The table fixes these rules: a nonzero given code is kept; a nonzero matrix flag gives matrix
// data over any kind or value type; a named kind wins over the value type (the scalar row has a
// double type); kinds 32 and 64 give 0; with kind 0, text and number types map to groups while
// binary, null and byte give 0.
INSTANTIATE_TEST_SUITE_P(
    Table, ResolveCode,
    ::testing::Values(
        ResolveCase{"wide text", 0, VARIANT_TYPE_WCHAR, 0, 0, CTRL_GROUP_TEXT},
        ResolveCase{"narrow text", 0, VARIANT_TYPE_CHAR, 0, 0, CTRL_GROUP_TEXT},
        ResolveCase{"int", 0, VARIANT_TYPE_INT, 0, 0, CTRL_GROUP_NUMBER},
        ResolveCase{"float", 0, VARIANT_TYPE_FLOAT, 0, 0, CTRL_GROUP_NUMBER},
        ResolveCase{"double", 0, VARIANT_TYPE_DOUBLE, 0, 0, CTRL_GROUP_NUMBER},
        ResolveCase{"matrix payload", 0, VARIANT_TYPE_MATRIX, 0, 0, CTRL_GROUP_MATRIX},
        ResolveCase{"binary makes nothing", 0, VARIANT_TYPE_BINARY, 0, 0, 0},
        ResolveCase{"null makes nothing", 0, VARIANT_TYPE_NULL, 0, 0, 0},
        ResolveCase{"byte makes nothing", 0, VARIANT_TYPE_BYTE, 0, 0, 0},
        ResolveCase{"matrix kind is matrix data, not image", 0, 0, 21, 0, CTRL_GROUP_MATRIX_DATA},
        ResolveCase{"point kind", 0, 0, 17, 0, CTRL_GROUP_POINT},
        ResolveCase{"scalar kind", 0, VARIANT_TYPE_DOUBLE, 18, 0, CTRL_GROUP_SCALAR},
        ResolveCase{"size kind", 0, 0, 19, 0, CTRL_GROUP_SIZE},
        ResolveCase{"rect kind", 0, 0, 20, 0, CTRL_GROUP_RECT},
        ResolveCase{"video kind stays 0", 0, 0, 32, 0, 0},
        ResolveCase{"model kind stays 0", 0, VARIANT_TYPE_INT, 64, 0, 0},
        ResolveCase{"matrix flag over a kind", 0, 0, 17, 1, CTRL_GROUP_MATRIX_DATA},
        ResolveCase{"matrix flag over a value type", 0, VARIANT_TYPE_WCHAR, 0, 1, CTRL_GROUP_MATRIX_DATA},
        ResolveCase{"given code stays", CTRL_GROUP_FILE_PATH, VARIANT_TYPE_WCHAR, 0, 1, CTRL_GROUP_FILE_PATH},
        ResolveCase{"given image code stays", CTRL_GROUP_IMAGE, 0, 21, 0, CTRL_GROUP_IMAGE}));

// Gives each test a form and an owner to pass as parent window and owner.
class Factory : public ::testing::Test
{
protected:
    FakeForm form;
    FakeGroupParent owner;
};

TEST_F(Factory, makes_this_layers_groups_recording_their_code)
{
    // Every maker of this layer must record its own code, the owner and the parent window it was
    // given.
    for (int code : std::initializer_list<int>{CTRL_GROUP_TEXT, CTRL_GROUP_NUMBER, CTRL_GROUP_OPTION_LIST, CTRL_GROUP_CHECK_BOX,
                     CTRL_GROUP_MULTI_CHECK_BOX, CTRL_GROUP_FILE_PATH, CTRL_GROUP_SEPARATOR, CTRL_GROUP_ARRAY,
                     CTRL_GROUP_SAMPLE_DATA_ARRAY}) {
        std::unique_ptr<ICtrlGroupParameter> group(CreateCtrlGroup(code, &form, &owner));
        ASSERT_NE(group, nullptr) << code;
        EXPECT_EQ(group->GetControlCode(), code);
        EXPECT_EQ(group->GetOwner(), &owner);
        EXPECT_EQ(group->GetParentWindow(), &form);
    }
    // The number code yields the number edit class specifically.
    std::unique_ptr<ICtrlGroupParameter> number(CreateCtrlGroup(CTRL_GROUP_NUMBER, &form, &owner));
    EXPECT_NE(dynamic_cast<CCtrlGroupParameterNumberEdit*>(number.get()), nullptr);
}

TEST_F(Factory, codes_without_a_maker_make_nothing)
{
    // 0 is resolved by the forms; the rest are outside the table or wait for a higher layer.
    for (int code : std::initializer_list<int>{0, 9, 11, 16, 23, 29, 255, 258, 511, 515, -1, CTRL_GROUP_IMAGE, CTRL_GROUP_VIDEO,
                     CTRL_GROUP_POLY_3D_MATRIX}) {
        // Null for each listed code, including codes a higher layer could register.
        EXPECT_EQ(CreateCtrlGroup(code, &form, &owner), nullptr) << code;
    }
}

TEST_F(Factory, higher_layers_register_makers_for_codes_of_the_table_only)
{
    // Code 0 and code 9, which is outside the table, are refused with -1 and leave no maker
    // behind.
    EXPECT_EQ(RegisterCtrlGroupMaker(0, [](QWidget*, ICtrlGroupParent*) { return nullptr; }), -1);
    EXPECT_EQ(RegisterCtrlGroupMaker(9, [](QWidget*, ICtrlGroupParent*) { return nullptr; }), -1);
    EXPECT_FALSE(HasCtrlGroupMaker(9));
    {
        // Registers a fake maker for the image code only for this block; after the block the code
        // is unregistered again and makes nothing.
        ScopedFakeDataMakers makers{CTRL_GROUP_IMAGE};
        EXPECT_TRUE(HasCtrlGroupMaker(CTRL_GROUP_IMAGE));
        std::unique_ptr<ICtrlGroupParameter> group(CreateCtrlGroup(CTRL_GROUP_IMAGE, &form, &owner));
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(group->GetControlCode(), CTRL_GROUP_IMAGE);
    }
    EXPECT_FALSE(HasCtrlGroupMaker(CTRL_GROUP_IMAGE));
    EXPECT_EQ(CreateCtrlGroup(CTRL_GROUP_IMAGE, &form, &owner), nullptr);
}

TEST_F(Factory, a_group_recording_another_code_is_refused)
{
    // A cache matching on the recorded code would hand such a group to the wrong declarations.
    const int live = FakeDataGroup::s_live;
    RegisterCtrlGroupMaker(CTRL_GROUP_RECT, [](QWidget* parent, ICtrlGroupParent* owner) -> ICtrlGroupParameter* {
        return new FakeDataGroup(parent, owner, CTRL_GROUP_POINT);
    });
    EXPECT_EQ(CreateCtrlGroup(CTRL_GROUP_RECT, &form, &owner), nullptr);
    EXPECT_EQ(FakeDataGroup::s_live, live);
    // Registering nullptr removes the maker, so later tests see no rect maker.
    RegisterCtrlGroupMaker(CTRL_GROUP_RECT, nullptr);
}

} // namespace
