#include "controls/CtrlGroupUnavailable.h"

#include "calls/ParameterConfig.h"
#include "controls/CtrlGroupFactory.h"
#include "controls_fixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

class UnavailableGroup : public ::testing::Test
{
protected:
    void SetUp() override
    {
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    }
    // A stand-in for a matrix declaration, laid out as the forms do.
    std::unique_ptr<CCtrlGroupParameterUnavailable> Make()
    {
        auto group = std::make_unique<CCtrlGroupParameterUnavailable>(&form, &owner, CTRL_GROUP_MATRIX_DATA);
        group->SetParameterConfig(&config);
        group->ApplyConfig();
        group->Layout(CLayoutRect(15, 10, 415, 400), GROUP_LAYOUT_STANDARD);
        group->Show();
        return group;
    }
    static CVariantValue Read(ICtrlGroupParameter& group, int copy = 0)
    {
        CVariantValue value;
        group.GetValue(value, copy);
        return value;
    }

    CParameterConfig config{QStringLiteral("src"), 0x1, 0, 21, 0, 0, CTRL_GROUP_MATRIX_DATA, QString(), 0};
    FakeForm form;
    FakeGroupParent owner;
};

TEST_F(UnavailableGroup, shows_its_caption_and_a_note_and_gives_a_null_value)
{
    auto group = Make();
    EXPECT_EQ(group->GetControlCode(), CTRL_GROUP_MATRIX_DATA);
    EXPECT_EQ(group->GetTitleText(), QStringLiteral("src"));
    ASSERT_NE(group->GetNote(), nullptr);
    EXPECT_EQ(group->GetNote()->text(), QStringLiteral("No control for this kind of value yet"));
    EXPECT_TRUE(group->GetNote()->isVisible());
    EXPECT_EQ(group->GetNote()->geometry(), QRect(140, 10, 220, 20));  // the control row
    EXPECT_EQ(group->GetMainControl(), group->GetNote());

    // Nothing to edit: no tab stop, no focus, never blocks collecting. It
    // judges items by its declaration, as the data groups do.
    QLineEdit before(&form);
    EXPECT_EQ(group->ChainTabOrder(&before), &before);
    EXPECT_EQ(group->GetNote()->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(group->IsValid(), 1);
    TrackedItem<21> item;
    TrackedItem<17> point;
    EXPECT_EQ(group->AcceptsData(&item), 1);
    EXPECT_EQ(group->AcceptsData(&point), 0);
    EXPECT_EQ(group->ShowValue(ValueCarrying(&point), 1, 0), -1);
    EXPECT_EQ(Read(*group).GetType(), VARIANT_TYPE_NULL);
    EXPECT_EQ(Read(*group).GetType(), VARIANT_TYPE_NULL);
    EXPECT_EQ(Read(*group, 1).GetType(), VARIANT_TYPE_NULL);

    group->Hide();
    EXPECT_FALSE(group->GetNote()->isVisible());
    EXPECT_FALSE(group->GetCaption()->isVisible());
}

TEST_F(UnavailableGroup, holds_a_shown_item_by_name_until_the_item_goes)
{
    auto group = Make();
    auto* item = new TrackedItem<21>;
    item->SetName(QStringLiteral("lena"));
    EXPECT_EQ(group->ShowValue(ValueCarrying(item), 1, 0), 0);
    EXPECT_EQ(group->GetNote()->text(), QStringLiteral("lena"));
    EXPECT_EQ(Read(*group).GetObjectPointer(), item);

    // An in/out value goes to the function as a temporary copy.
    std::unique_ptr<INewData> copy(Read(*group, 1).GetObjectPointer());
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy.get(), item);
    EXPECT_EQ(copy->GetNewItemFlag(), 1);

    // While a run works with it, the item may not be deleted.
    const int key = 0;
    group->Freeze(&key);
    EXPECT_NE(item->QueryListeners(NewDataEventDeleting), 0);
    group->Unfreeze();
    EXPECT_EQ(item->QueryListeners(NewDataEventDeleting), 0);

    // Deleted elsewhere (announced, as every deleter does): the group lets go of it.
    item->NotifyChanged(NewDataEventDeleting);
    delete item;
    EXPECT_EQ(Read(*group).GetType(), VARIANT_TYPE_NULL);
    EXPECT_EQ(group->GetNote()->text(), UnavailableGroupText);

    // Reset stops watching too: the item keeps no listener of a cached group.
    TrackedItem<21> kept;
    group->SetValue(ValueCarrying(&kept));
    EXPECT_EQ(kept.GetChangeListenerCount(), 1);
    group->Reset();
    EXPECT_EQ(kept.GetChangeListenerCount(), 0);
    EXPECT_EQ(group->GetNote()->text(), UnavailableGroupText);
    EXPECT_EQ(Read(*group).GetType(), VARIANT_TYPE_NULL);
}

} // namespace
