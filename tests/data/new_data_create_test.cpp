/*
 * Tests how a creator and a fake dialog host create and modify items of kind 17. StartCreation,
 * RequestNewData and EditNewData each open at most one dialog. Collect then commits it with 1 or
 * cancels it with 0, and either way the editing ends. The creator proposes names from a per-helper
 * counter or from a source item, checks names at commit and refuses a second host while busy.
 * During a modification it keeps a change listener on the item, and the workspace uses that
 * listener to refuse deletes and result applies.
 */
#include "DataRegistryFixture.h"

#include "data/PointData.h"

namespace {

// Receives created items in place of a requesting control group, which owns them.
struct CreatedCallback : INewDataChangeListener {
    std::vector<std::pair<int, INewData*>> events;
    ~CreatedCallback() override
    {
        for (auto& [code, item] : events)
            if (code == NewDataEventCreated)
                delete item;
    }
    int OnNewDataChanged(int code, INewData* item) override
    {
        events.emplace_back(code, item);
        return 0;
    }
};

// Wraps each value in an unnamed CNamedValue in the given order; the dialogs here read them as
// name, x, y and, for 3d points, z.
std::vector<CNamedValue> Values(std::initializer_list<CVariantValue> values)
{
    std::vector<CNamedValue> named;
    for (const CVariantValue& value : values)
        named.emplace_back(QString(), value);
    return named;
}

class CreatorTest : public DataRegistryFixture
{
protected:
    // Creator index 3 of kind 17 makes CNewDataPoint2d items, as the dynamic_casts below confirm.
    INewDataCreate* Point2d() { return Creator(17, 3); }

    // The workspace takes ownership of the item, so callers keep only a borrowed pointer.
    CNewDataPoint2d* AddPoint2d(const QString& name, double x, double y)
    {
        auto* item = new CNewDataPoint2d;
        item->SetName(name);
        item->SetValue(cv::Point2d(x, y));
        workspace.AddItem(item);
        return item;
    }
};

TEST_F(CreatorTest, DefaultNameSkipsNamesInUseAndTheCounterKeepsGrowing)
{
    AddPoint2d(QStringLiteral("Point_0"), 0, 0);
    AddPoint2d(QStringLiteral("Point_1"), 0, 0);
    QString name;
    // Point_0 and Point_1 are taken, so the proposal skips to Point_2 and the counter ends one
    // past the number used, at 3.
    EXPECT_EQ(Point2d()->MakeNewDataName(name, nullptr, 0), "Point_2");
    EXPECT_EQ(name, "Point_2");
    EXPECT_EQ(Helper(17)->GetNameCounter(), 3);
    // Never reused, also after the name was not taken.
    EXPECT_EQ(Point2d()->MakeNewDataName(name, nullptr, 0), "Point_3");
    EXPECT_EQ(Helper(17)->GetNameCounter(), 4);
}

TEST_F(CreatorTest, NameProposalForAResultByFlags)
{
    CNewDataPoint2d blur;
    blur.SetName(QStringLiteral("blur"));
    // Flags 1, 3 and 5 give the copy suffix and 2 alone gives the refer suffix, so flag 1 wins
    // when both are set. Flags 0 and 4 keep the source name unchanged.
    const std::pair<int, const char*> cases[] = {
        {0, "blur"}, {1, "blur_copy"}, {2, "blur_refered"}, {3, "blur_copy"}, {4, "blur"}, {5, "blur_copy"},
    };
    for (const auto& [flags, expected] : cases) {
        QString name;
        EXPECT_EQ(Point2d()->MakeNewDataName(name, &blur, flags), QString::fromLatin1(expected)) << flags;
    }
    // Taken names step on to the first free one after them.
    for (const char* taken : {"blur_copy", "blur_copy_1", "blur_refered"})
        AddPoint2d(QString::fromLatin1(taken), 0, 0);
    QString name;
    // blur_copy and blur_copy_1 are taken, so the copy proposal becomes blur_copy_2. The refer
    // proposal has only blur_refered taken and becomes blur_refered_1.
    EXPECT_EQ(Point2d()->MakeNewDataName(name, &blur, NewDataCreateCopyName), "blur_copy_2");
    EXPECT_EQ(Point2d()->MakeNewDataName(name, &blur, NewDataCreateReferName), "blur_refered_1");
    // Names built from a source item never touch the default-name counter.
    EXPECT_EQ(Helper(17)->GetNameCounter(), 0);
}

TEST_F(CreatorTest, CheckNewDataNameWantsAValidFreeName)
{
    AddPoint2d(QStringLiteral("taken"), 0, 0);
    // 1 means the name is usable; a taken name, a name with a slash or an empty name gives 0.
    EXPECT_EQ(Point2d()->CheckNewDataName(QStringLiteral("free")), 1);
    EXPECT_EQ(Point2d()->CheckNewDataName(QStringLiteral("taken")), 0);
    EXPECT_EQ(Point2d()->CheckNewDataName(QStringLiteral("a/b")), 0);
    EXPECT_EQ(Point2d()->CheckNewDataName(QString()), 0);
}

TEST_F(CreatorTest, MenuCreationCommitsADirtyItemAndEndsTheEditing)
{
    FakeConfigManage frame(&workspace);
    // The menu command leads to the same creator as the direct lookup; the test goes through the
    // command to cover that path.
    INewDataCreate* creator = GetNewDataTypeByCommand(32780)->GetCreator();
    ASSERT_EQ(frame.StartCreation(creator), 0);
    EXPECT_EQ(frame.editing, 1);
    EXPECT_TRUE(creator->IsCreating());
    ASSERT_EQ(frame.shown.size(), 1u);
    EXPECT_EQ(frame.shown[0].creator, creator);
    // modify 0 marks a creation dialog, and its first record is the proposed default name.
    EXPECT_EQ(frame.shown[0].modify, 0);
    EXPECT_EQ(frame.shown[0].records[0].m_value.GetText(), "Point_0");

    ASSERT_EQ(frame.Collect(1, Values({CVariantValue(QStringLiteral("p")), CVariantValue(1.5), CVariantValue(-2.0)})),
              0);
    EXPECT_EQ(frame.editing, 0);
    EXPECT_FALSE(creator->IsCreating());
    // After the commit the creator lets go of the item, whose ownership has passed to the
    // workspace.
    EXPECT_EQ(creator->GetNewDataItem(), nullptr);
    const std::vector<INewData*> items = workspace.Items(17);
    ASSERT_EQ(items.size(), 1u);
    auto* point = dynamic_cast<CNewDataPoint2d*>(items[0]);
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(point->GetName(), "p");
    EXPECT_EQ(point->GetValue(), cv::Point2d(1.5, -2.0));
    // A new item starts dirty and its workspace node is marked modified, so the next save writes
    // it.
    EXPECT_EQ(point->GetDirtyFlag(), 1);
    EXPECT_TRUE(workspace.FindNode(point)->modified);
    // The creator's listener is detached at the end, so the item holds no pointer back to the
    // creator.
    EXPECT_EQ(point->GetChangeListenerCount(), 0);
}

TEST_F(CreatorTest, CancelCreatesNothingAndTheNextDialogOffersTheNextName)
{
    FakeConfigManage frame(&workspace);
    ASSERT_EQ(frame.StartCreation(Point2d()), 0);
    ASSERT_EQ(frame.Collect(0), 0);
    EXPECT_EQ(frame.editing, 0);
    EXPECT_TRUE(workspace.Items(17).empty());
    EXPECT_TRUE(frame.created.empty());

    ASSERT_EQ(frame.StartCreation(Point2d()), 0);
    // The cancelled dialog already used Point_0 from the counter, so the next one offers Point_1.
    EXPECT_EQ(frame.shown.back().records[0].m_value.GetText(), "Point_1");
    // Every test ends its dialog so that the creator is not left busy for later tests.
    frame.Collect(0);
}

TEST_F(CreatorTest, HostRefusesASecondCreationWhileOneRuns)
{
    FakeConfigManage frame(&workspace);
    CreatedCallback group;
    frame.RequestNewData(&group, 0, 17, 3, -1, -1);
    ASSERT_EQ(frame.shown.size(), 1u);
    // While the host is editing, a second request shows no dialog, counts one refusal and shows
    // the warning message below.
    frame.RequestNewData(&group, 0, 17, 2, -1, -1);
    EXPECT_EQ(frame.shown.size(), 1u);
    EXPECT_EQ(frame.refused, 1);
    EXPECT_EQ(dialogs.messageTexts(), QStringList{"Parameter is editing, complete it or quit!"});
    EXPECT_EQ(frame.editing, 1);

    frame.Collect(0);
    frame.RequestNewData(&group, 0, 17, 2, -1, -1);
    EXPECT_EQ(frame.shown.size(), 2u);
    frame.Collect(0);
}

TEST_F(CreatorTest, RequestForAKindWithoutCreatorDoesNothing)
{
    FakeConfigManage frame(&workspace);
    CreatedCallback group;
    // The fixture registers no creator for kind 21, so the request is dropped without opening a
    // dialog or starting any editing.
    frame.RequestNewData(&group, 0, 21, 2, -1, -1);
    EXPECT_TRUE(frame.shown.empty());
    EXPECT_EQ(frame.editing, 0);
}

TEST_F(CreatorTest, FrameCommitHandsTheItemToTheRequestingGroupToo)
{
    FakeConfigManage frame(&workspace);
    CreatedCallback group;
    frame.RequestNewData(&group, 0, 17, 3, -1, -1);
    frame.Collect(1, Values({CVariantValue(QStringLiteral("asked")), CVariantValue(1.0), CVariantValue(2.0)}));
    ASSERT_EQ(workspace.Items(17).size(), 1u);
    // Besides the workspace, the requesting group gets exactly one created event, which carries
    // the same pointer as the workspace item.
    ASSERT_EQ(group.events.size(), 1u);
    EXPECT_EQ(group.events[0].first, NewDataEventCreated);
    EXPECT_EQ(group.events[0].second, workspace.Items(17)[0]);
    group.events.clear();  // the workspace owns it
}

TEST_F(CreatorTest, NestedDialogHandsTheNewItemToTheCallback)
{
    // Without a workspace the host has nowhere to store the item, so the callback becomes its only
    // owner and deletes it when the test ends.
    FakeConfigManage nested;  // no workspace: a data-parameters dialog
    CreatedCallback group;
    // Creator index 6 yields a CNewDataPoint3d, so four values are collected: name, x, y and z.
    nested.RequestNewData(&group, 0, 17, 6, -1, -1);
    nested.Collect(1, Values({CVariantValue(QStringLiteral("n")), CVariantValue(1.0), CVariantValue(2.0),
                              CVariantValue(3.0)}));
    ASSERT_EQ(group.events.size(), 1u);
    EXPECT_EQ(group.events[0].first, NewDataEventCreated);
    auto* point = dynamic_cast<CNewDataPoint3d*>(group.events[0].second);
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(point->GetValue(), cv::Point3d(1, 2, 3));
    EXPECT_TRUE(workspace.Items(17).empty());
    EXPECT_EQ(nested.editing, 0);
}

TEST_F(CreatorTest, ModificationRefusesDeleteAndApplyUntilItEnds)
{
    FakeConfigManage frame(&workspace);
    CNewDataPoint2d* item = AddPoint2d(QStringLiteral("p"), 1, 2);
    // Opening a modification attaches the creator as a listener; the dialog shows modify 1 with
    // the item's current name and coordinates.
    frame.EditNewData(nullptr, item, nullptr);
    ASSERT_EQ(frame.shown.size(), 1u);
    EXPECT_EQ(frame.shown[0].modify, 1);
    EXPECT_EQ(frame.shown[0].records[0].m_value.GetText(), "p");
    EXPECT_EQ(frame.shown[0].records[1].m_value.GetDouble(), 1.0);
    EXPECT_EQ(item->GetChangeListenerCount(), 1);

    CNewDataPoint2d result;
    result.SetValue(cv::Point2d(9, 9));
    // While the listener is attached, both DeleteItem and ApplyResult return -1, each shows the
    // same message, and the value stays unchanged.
    EXPECT_EQ(workspace.DeleteItem(item), -1);
    EXPECT_EQ(workspace.ApplyResult(&result, item), -1);
    EXPECT_EQ(dialogs.messageTexts(), (QStringList{"The data is editing!", "The data is editing!"}));
    EXPECT_EQ(item->GetValue(), cv::Point2d(1, 2));

    frame.Collect(1, Values({CVariantValue(QStringLiteral("q")), CVariantValue(5.0), CVariantValue(6.0)}));
    EXPECT_EQ(item->GetName(), "q");
    EXPECT_EQ(item->GetValue(), cv::Point2d(5, 6));
    // A committed modification marks the item dirty and detaches the listener, and the item stays
    // in the workspace as it was, with no copy added.
    EXPECT_EQ(item->GetDirtyFlag(), 1);
    EXPECT_EQ(item->GetChangeListenerCount(), 0);
    EXPECT_EQ(workspace.Items(17).size(), 1u);
    EXPECT_EQ(frame.editing, 0);
    // Once the editing ends, ApplyResult is allowed again and copies the result's value in.
    EXPECT_EQ(workspace.ApplyResult(&result, item), 0);
    EXPECT_EQ(item->GetValue(), cv::Point2d(9, 9));
}

TEST_F(CreatorTest, CancelledModificationLeavesTheItemAndASecondOneWorks)
{
    FakeConfigManage frame(&workspace);
    CNewDataPoint2d* item = AddPoint2d(QStringLiteral("p"), 1, 2);
    ASSERT_EQ(frame.EditNewDataBy(Point2d(), item, nullptr, 0), 0);
    frame.Collect(0);
    // Cancelling a modification only detaches the listener; name, value and dirty flag stay as
    // they were.
    EXPECT_EQ(item->GetChangeListenerCount(), 0);
    EXPECT_EQ(item->GetValue(), cv::Point2d(1, 2));
    EXPECT_EQ(item->GetDirtyFlag(), 0);
    EXPECT_EQ(workspace.Items(17).size(), 1u);

    ASSERT_EQ(frame.EditNewDataBy(Point2d(), item, nullptr, 0), 0);
    EXPECT_EQ(item->GetChangeListenerCount(), 1);
    // ShownValues gives back what the dialog currently shows, so replacing entry 2 (y) with 7
    // changes only y: (1, 2) becomes (1, 7).
    std::vector<CNamedValue> values = frame.ShownValues();
    values[2] = CNamedValue(QString(), CVariantValue(7.0));
    frame.Collect(1, values);
    EXPECT_EQ(item->GetValue(), cv::Point2d(1, 7));
    EXPECT_EQ(item->GetChangeListenerCount(), 0);
    // With no listener left, the item can be deleted again.
    EXPECT_EQ(workspace.DeleteItem(item), 0);
}

TEST_F(CreatorTest, InvalidNameAtOkChangesNothing)
{
    FakeConfigManage frame(&workspace);
    ASSERT_EQ(frame.StartCreation(Point2d()), 0);
    // A slash makes the name invalid: the commit shows a message, creates nothing and still ends
    // the editing.
    frame.Collect(1, Values({CVariantValue(QStringLiteral("a/b")), CVariantValue(1.0), CVariantValue(2.0)}));
    EXPECT_TRUE(workspace.Items(17).empty());
    EXPECT_EQ(dialogs.messageTexts(), QStringList{"Data name is invalid"});
    EXPECT_EQ(frame.editing, 0);

    CNewDataPoint2d* item = AddPoint2d(QStringLiteral("p"), 1, 2);
    frame.EditNewDataBy(Point2d(), item, nullptr, 0);
    // An empty name at commit leaves the modified item untouched, and its listener is detached
    // anyway.
    frame.Collect(1, Values({CVariantValue(QStringLiteral("")), CVariantValue(3.0), CVariantValue(4.0)}));
    EXPECT_EQ(item->GetName(), "p");
    EXPECT_EQ(item->GetValue(), cv::Point2d(1, 2));
    EXPECT_EQ(item->GetChangeListenerCount(), 0);
    // Ok without any value is no name either.
    frame.StartCreation(Point2d());
    // The item count stays at 1, the item p added above, so no item was created.
    frame.Collect(1, {});
    EXPECT_EQ(workspace.Items(17).size(), 1u);

    // A new name too long for the stores; an older item's odd name stays when modified.
    dialogs.clear();
    frame.StartCreation(Point2d());
    // 129 characters is over the length the stores accept, so the commit is refused with a length
    // message.
    frame.Collect(1, Values({CVariantValue(QString(129, u'n')), CVariantValue(1.0), CVariantValue(2.0)}));
    EXPECT_EQ(dialogs.messageTexts(), QStringList{"Data name is too long"});
    EXPECT_EQ(workspace.Items(17).size(), 1u);
    // The name is set directly, past any check, to one that CheckNewDataName would reject.
    item->SetName(QStringLiteral("old/odd"));
    frame.EditNewDataBy(Point2d(), item, nullptr, 0);
    // Keeping an item's current name passes at commit even though that name would fail the check,
    // so only the values change.
    frame.Collect(1, Values({CVariantValue(QStringLiteral("old/odd")), CVariantValue(5.0), CVariantValue(6.0)}));
    EXPECT_EQ(item->GetName(), "old/odd");
    EXPECT_EQ(item->GetValue(), cv::Point2d(5, 6));
}

TEST_F(CreatorTest, SavingAResultProposesItsNameAndValues)
{
    FakeConfigManage frame(&workspace);
    CNewDataPoint2d result;
    result.SetName(QStringLiteral("blur"));
    result.SetValue(cv::Point2d(3.25, 4));
    // With a source item and the copy flag, the dialog proposes blur_copy and the source's
    // coordinates. No listener is attached because this is a creation, not a modification.
    ASSERT_EQ(frame.StartCreation(Point2d(), &result, NewDataCreateCopyName), 0);
    EXPECT_EQ(frame.shown[0].modify, 0);
    EXPECT_EQ(result.GetChangeListenerCount(), 0);  // not modified, not listened to
    EXPECT_EQ(frame.shown[0].records[0].m_value.GetText(), "blur_copy");
    EXPECT_EQ(frame.shown[0].records[1].m_value.GetDouble(), 3.25);
    EXPECT_EQ(frame.shown[0].records[2].m_value.GetDouble(), 4.0);
    frame.Collect(1, frame.ShownValues());
    ASSERT_EQ(workspace.Items(17).size(), 1u);
    EXPECT_EQ(workspace.Items(17)[0]->GetName(), "blur_copy");
    // The commit stores a new item built from the collected values, never the source object
    // itself.
    EXPECT_NE(workspace.Items(17)[0], &result);
}

TEST_F(CreatorTest, ABusyCreatorRefusesAnotherHost)
{
    FakeConfigManage frame(&workspace);
    FakeConfigManage nested;
    ASSERT_EQ(frame.StartCreation(Point2d()), 0);
    CreatedCallback group;
    // The creator is already hosted by frame, so a request through another host is refused with
    // the editing message and frame stays its host.
    nested.RequestNewData(&group, 0, 17, 3, -1, -1);
    EXPECT_TRUE(nested.shown.empty());
    EXPECT_EQ(nested.editing, 0);
    EXPECT_EQ(frame.editing, 1);
    EXPECT_EQ(Point2d()->GetHost(), &frame);
    EXPECT_EQ(dialogs.messageTexts(), QStringList{"Parameter is editing, complete it or quit!"});

    frame.Collect(1, Values({CVariantValue(QStringLiteral("p")), CVariantValue(1.0), CVariantValue(2.0)}));
    EXPECT_EQ(workspace.Items(17).size(), 1u);
    // Frame's own commit does not involve the other host's callback, so the group gets no events.
    EXPECT_TRUE(group.events.empty());
}

TEST_F(CreatorTest, AHostThatShowsNothingEndsTheCreation)
{
    FakeConfigManage frame(&workspace);
    // showAnswer is what the fake host returns when asked to show the dialog; -1 makes
    // StartCreation fail and end the creation on the spot.
    frame.showAnswer = -1;
    EXPECT_EQ(frame.StartCreation(Point2d()), -1);
    EXPECT_EQ(frame.editing, 0);
    EXPECT_FALSE(Point2d()->IsCreating());
    frame.showAnswer = 0;
    EXPECT_EQ(frame.StartCreation(Point2d()), 0);
    frame.Collect(0);
}

TEST_F(CreatorTest, ItemDeletedUnderAModificationIsForgotten)
{
    FakeConfigManage frame(&workspace);
    // The item never goes into the workspace, so nothing asks the creator before the delete.
    auto* item = new CNewDataPoint2d;
    item->SetName(QStringLiteral("gone"));
    ASSERT_EQ(frame.EditNewDataBy(Point2d(), item, nullptr, 0), 0);
    // Deleted by someone who did not ask first.
    item->NotifyChanged(NewDataEventDeleting);
    delete item;
    EXPECT_EQ(Point2d()->GetNewDataItem(), nullptr);
    // Committing with no item left creates nothing and still ends the editing.
    frame.Collect(1, Values({CVariantValue(QStringLiteral("x")), CVariantValue(1.0), CVariantValue(2.0)}));
    EXPECT_EQ(frame.editing, 0);
    EXPECT_TRUE(frame.created.empty());
}

TEST_F(CreatorTest, ModifyWithoutAnItemIsRefused)
{
    FakeConfigManage frame(&workspace);
    frame.editing = 1;
    // The second argument 1 asks for a modification, but no item is given: the call returns -1,
    // shows no dialog and resets the host's editing flag set just above.
    EXPECT_EQ(Point2d()->CreateNewData(&frame, 1, nullptr, nullptr, 0, 0, -1, -1, nullptr), -1);
    EXPECT_EQ(frame.editing, 0);
    EXPECT_TRUE(frame.shown.empty());
}

TEST_F(CreatorTest, StrayCollectWithoutADialogIsIgnored)
{
    // Without an open dialog, a collect notification returns -1 and nothing is created.
    EXPECT_EQ(Point2d()->OnParametersCollectNotify(1, Values({CVariantValue(QStringLiteral("p"))})), -1);
    EXPECT_TRUE(workspace.Items(17).empty());
}

TEST_F(CreatorTest, CreatorsWaitingForTheirItemsEndAtOnce)
{
    FakeConfigManage frame(&workspace);
    // Each of these commands has a creator that returns -1 from StartCreation and leaves neither
    // host nor creator in an editing state.
    for (int command : {32795, 32802, 32803, 32805}) {
        INewDataCreate* creator = GetNewDataTypeByCommand(command)->GetCreator();
        EXPECT_EQ(frame.StartCreation(creator), -1) << command;
        EXPECT_EQ(frame.editing, 0) << command;
        EXPECT_FALSE(creator->IsCreating()) << command;
    }
    EXPECT_TRUE(frame.shown.empty());
}

} // namespace
