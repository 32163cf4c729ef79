/*
 * Checks a function group that holds named functions, makes its folder under a functions root,
 * loads each function's saved-parameter file from that folder and writes back only the functions
 * that changed. The fixture gives each test a temporary program folder and a guard that empties
 * the global FunctionGroupRegistry and restores it afterwards. Groups pushed onto the registry are
 * saved in registry order. Tests that push groups clear the registry again before those stack
 * groups are destroyed. The cases cover listing and the current function, saving only dirty
 * functions, one function shared by two groups, two groups with one title, and a failed save.
 */
#include "calls/saved_parameters_support.h"

#include "calls/FunctionGroupTitles.h"
#include "support/RecordingDialogService.h"
#include "support/TempProgramFolder.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <set>

namespace {

class FunctionGroups : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        // The trailing slash lets FileOf append a group name directly. The folder itself is not
        // made here, because loading a group creates its own folder.
        m_functionsRoot = m_root.path() + QStringLiteral("/functions/");
    }
    QString FileOf(const QString& group, const QString& function) const
    {
        // For example, FileOf("Test group", "blur") gives the root path followed by
        // "/functions/Test group/blur.fps".
        return m_functionsRoot + group + QLatin1Char('/') + function + QStringLiteral(".fps");
    }

    TempProgramFolder m_root;
    // Keeps FunctionGroupRegistry empty while the test runs and puts the earlier contents back
    // when the fixture is destroyed.
    CRegistryGuard m_registry;
    QString m_functionsRoot;
};

TEST(FunctionGroupTitles, ByStringTableId)
{
    EXPECT_EQ(LoadGroupTitle(145), QStringLiteral("Ceate matrix functions"));
    // Two different string-table ids may map to the same title, and an id with no entry yields an
    // empty string rather than a failure.
    EXPECT_EQ(LoadGroupTitle(141), LoadGroupTitle(140));
    EXPECT_TRUE(LoadGroupTitle(999).isEmpty());
}

TEST_F(FunctionGroups, ListIndexAndCurrentFunction)
{
    CTestFunctionGroup empty(QStringLiteral("Empty"));
    // A group with no functions still loads with a result of 0 and has no current function.
    EXPECT_EQ(empty.LoadFromRoot(m_functionsRoot), 0);
    EXPECT_EQ(empty.GetCurrentFunction(), nullptr);

    CTestFunctionGroup group(QStringLiteral("Test group"));
    CSavedParamsFunction* blur = group.Add(QStringLiteral("blur"));
    CSavedParamsFunction* sobel = group.Add(QStringLiteral("sobel"));
    // No function is current before loading. Loading makes the first added function current.
    EXPECT_EQ(group.GetCurrentFunction(), nullptr);
    EXPECT_EQ(group.LoadFromRoot(m_functionsRoot), 0);
    EXPECT_TRUE(QFileInfo(m_functionsRoot + "Test group").isDir());
    EXPECT_EQ(group.GetCurrentFunction(), blur);
    // SetCurrentFunction returns the function that was current before the call.
    EXPECT_EQ(group.SetCurrentFunction(sobel), blur);
    EXPECT_EQ(group.GetCurrentFunction(), sobel);
    EXPECT_EQ(group.IndexOfFunction(blur), 0);
    EXPECT_EQ(group.IndexOfFunction(sobel), 1);
    CSavedParamsFunction stranger(QStringLiteral("stranger"));
    // A function outside the group gives index -1, and an index past the last function gives null.
    EXPECT_EQ(group.IndexOfFunction(&stranger), -1);
    EXPECT_EQ(group.GetFunction(2), nullptr);
    // Adding a function built its input list and put its in/out item among the results.
    ASSERT_EQ(blur->GetInputConfigs().size(), 1u);
    EXPECT_EQ(blur->GetInputConfigs()[0]->m_strName, QStringLiteral("src"));
    // The declared "result" comes first in the result list, so the in/out "dst" is at index 1.
    ASSERT_EQ(blur->GetResultConfigs().size(), 2u);
    EXPECT_EQ(blur->GetResultConfigs()[1]->m_strName, QStringLiteral("dst"));
}

TEST_F(FunctionGroups, OnlyChangedFunctionsAreWrittenAndReadBackAtTheNextStart)
{
    {
        // The inner block destroys this group, releasing its functions, before a second group with
        // the same title reads the files as if at the next start.
        CTestFunctionGroup group(QStringLiteral("Test group"));
        CSavedParamsFunction* blur = group.Add(QStringLiteral("blur"));
        group.Add(QStringLiteral("sobel"));
        group.LoadFromRoot(m_functionsRoot);
        blur->m_nAsynchronous = 1;
        // The single value pairs with the first saveable declaration, ksize with id 1. The call
        // also records the asynchronous flag, which is why the file's first line holds 1.
        blur->RememberParameterValues({{QString(), CVariantValue(9)}});
        ASSERT_EQ(group.SaveFunctions(m_functionsRoot), 0);
        EXPECT_EQ(ReadBytes(FileOf("Test group", "blur")), Utf16Le(QStringLiteral("Asychronous\t1\n1\tksize\t9")));
        // sobel was never changed, so its file is not written.
        EXPECT_FALSE(QFile::exists(FileOf("Test group", "sobel")));

        // Saved once: a second save with nothing changed writes nothing.
        ASSERT_TRUE(QFile::remove(FileOf("Test group", "blur")));
        ASSERT_EQ(group.SaveFunctions(m_functionsRoot), 0);
        EXPECT_FALSE(QFile::exists(FileOf("Test group", "blur")));
        // Marking blur dirty by hand forces this last save to write the file again so that the
        // next group can read it.
        blur->m_nDirty = 1;
        group.SaveFunctions(m_functionsRoot);
    }
    CTestFunctionGroup next(QStringLiteral("Test group"));
    CSavedParamsFunction* blur = next.Add(QStringLiteral("blur"));
    CSavedParamsFunction* sobel = next.Add(QStringLiteral("sobel"));
    next.LoadFromRoot(m_functionsRoot);
    EXPECT_EQ(blur->GetSavedValue(1).GetInt(), 9);
    EXPECT_EQ(blur->m_nAsynchronous, 1);
    // sobel has no file, so it starts with no remembered values.
    EXPECT_TRUE(sobel->m_savedValues.empty());
}

TEST_F(FunctionGroups, ASharedFunctionIsOneObjectSavedOnceInItsOwnersFolder)
{
    CTestFunctionGroup owner(QStringLiteral("Matrix group"));
    CSavedParamsFunction* transform = owner.Add(QStringLiteral("transform"));
    CTestFunctionGroup sharer(QStringLiteral("Image group"));
    sharer.Add(QStringLiteral("warp"));
    // Sharing adds the owner's object itself, not a copy. This raises its reference count to 2 and
    // places it after warp in the sharer's list.
    sharer.Share(transform);
    EXPECT_EQ(transform->GetRefCount(), 2);
    EXPECT_EQ(sharer.IndexOfFunction(transform), 1);
    // Sharing does not split the declarations a second time.
    EXPECT_EQ(transform->GetInputConfigs().size(), 1u);

    // A stale file in the sharer's folder: the owner's file is loaded first and wins.
    ASSERT_TRUE(QDir().mkpath(m_functionsRoot + "Matrix group"));
    ASSERT_TRUE(QDir().mkpath(m_functionsRoot + "Image group"));
    // The two files disagree, holding ksize 3 in the owner's folder and 8 in the sharer's, so the
    // value read shows which file was used.
    ASSERT_TRUE(WriteBytes(FileOf("Matrix group", "transform"), Utf16Le(QStringLiteral("Asychronous\t0\n1\tksize\t3"))));
    ASSERT_TRUE(WriteBytes(FileOf("Image group", "transform"), Utf16Le(QStringLiteral("Asychronous\t0\n1\tksize\t8"))));
    owner.LoadFromRoot(m_functionsRoot);
    // The owner is loaded and registered before the sharer loads. After both loads, ksize must be
    // 3, from the owner's file.
    FunctionGroupRegistry.push_back(&owner);
    sharer.LoadFromRoot(m_functionsRoot);
    FunctionGroupRegistry.push_back(&sharer);
    EXPECT_EQ(transform->GetSavedValue(1).GetInt(), 3);
    // Removing the stale file lets the check after saving show that the sharer never writes the
    // shared function.
    ASSERT_TRUE(QFile::remove(FileOf("Image group", "transform")));

    transform->SetSavedValue(1, CVariantValue(5));
    // Every registered group saves. The shared function must be written once, into the owner's
    // folder only.
    for (IFunctionGroup* group : FunctionGroupRegistry)
        EXPECT_EQ(group->SaveFunctions(m_functionsRoot), 0);
    EXPECT_TRUE(ReadBytes(FileOf("Matrix group", "transform")).startsWith(Utf16Le(QStringLiteral("Asychronous\t0\n1\tksize\t5"))));
    EXPECT_FALSE(QFile::exists(FileOf("Image group", "transform")));
    // Cleared before owner and sharer go out of scope, so the registry holds no pointers to
    // destroyed groups.
    FunctionGroupRegistry.clear();
}

TEST_F(FunctionGroups, GroupsOfOneTitleShareAFolderWithoutSharingFiles)
{
    const QString title = QStringLiteral("Object detection functions");
    CTestFunctionGroup detection(title);
    CSavedParamsFunction* detect = detection.Add(QStringLiteral("detect"));
    CTestFunctionGroup samples(title);
    CSavedParamsFunction* collect = samples.Add(QStringLiteral("collect"));
    // A function of the later group that has the name of one of the earlier.
    CSavedParamsFunction* twin = samples.Add(QStringLiteral("detect"));

    ASSERT_TRUE(QDir().mkpath(m_functionsRoot + title));
    // Only the earlier group's "detect" has a file, with flag 1 and ksize 3.
    ASSERT_TRUE(WriteBytes(FileOf(title, "detect"), Utf16Le(QStringLiteral("Asychronous\t1\n1\tksize\t3"))));
    // Both recorders are active through the loads and saves below, capturing running-information
    // records and dialog messages.
    RunningInfoRecorder recorder;
    RecordingDialogService dialogs;
    detection.LoadFromRoot(m_functionsRoot);
    FunctionGroupRegistry.push_back(&detection);
    samples.LoadFromRoot(m_functionsRoot);
    FunctionGroupRegistry.push_back(&samples);

    EXPECT_EQ(detect->GetSavedValue(1).GetInt(), 3);
    // The twin neither reads nor writes the earlier function's file, and says so.
    EXPECT_TRUE(samples.IsFunctionFileless(twin));
    EXPECT_FALSE(samples.IsFunctionFileless(collect));
    EXPECT_TRUE(twin->m_savedValues.empty());
    EXPECT_EQ(twin->m_nAsynchronous, 0);
    // The clash gives exactly one error record, from LoadFunctions, and its text names the file
    // path that the twin was refused.
    ASSERT_EQ(recorder.ErrorCount(), 1);
    EXPECT_EQ(recorder.records[0].m_strSource, QStringLiteral("IFunctionGroup::LoadFunctions"));
    EXPECT_TRUE(recorder.records[0].m_strContent.contains(FileOf(title, "detect")));

    detect->SetSavedValue(1, CVariantValue(4));
    collect->SetSavedValue(1, CVariantValue(6));
    // The twin's 99 must not reach the shared file. After saving, the file holds detect's 4.
    twin->SetSavedValue(1, CVariantValue(99));
    for (IFunctionGroup* group : FunctionGroupRegistry)
        EXPECT_EQ(group->SaveFunctions(m_functionsRoot), 0);
    EXPECT_EQ(ReadBytes(FileOf(title, "detect")), Utf16Le(QStringLiteral("Asychronous\t1\n1\tksize\t4")));
    // collect keeps flag 0 because nothing changed its asynchronous setting.
    EXPECT_EQ(ReadBytes(FileOf(title, "collect")), Utf16Le(QStringLiteral("Asychronous\t0\n1\tksize\t6")));
    // Load and save problems of this kind produce no dialog messages.
    EXPECT_TRUE(dialogs.messages().empty());
    FunctionGroupRegistry.clear();
}

TEST_F(FunctionGroups, AFailedSaveKeepsTheValuesAndIsReported)
{
    CTestFunctionGroup group(QStringLiteral("Test group"));
    CSavedParamsFunction* blur = group.Add(QStringLiteral("blur"));
    CSavedParamsFunction* sobel = group.Add(QStringLiteral("sobel"));
    group.LoadFromRoot(m_functionsRoot);
    // Setting a value on each function marks both functions dirty.
    blur->SetSavedValue(1, CVariantValue(3));
    sobel->SetSavedValue(1, CVariantValue(4));
    // A folder where blur's file should be: its write fails, sobel's does not.
    ASSERT_TRUE(QDir().mkpath(FileOf("Test group", "blur")));

    RunningInfoRecorder recorder;
    RecordingDialogService dialogs;
    // The save result is -1 when any file fails. blur stays dirty so its values are kept for a
    // later save, while sobel is written and made clean. The failure gives one error record and
    // one dialog, and only blur's path appears in the dialog.
    EXPECT_EQ(group.SaveFunctions(m_functionsRoot), -1);
    EXPECT_EQ(blur->m_nDirty, 1);
    EXPECT_EQ(sobel->m_nDirty, 0);
    EXPECT_TRUE(QFile::exists(FileOf("Test group", "sobel")));
    EXPECT_EQ(recorder.ErrorCount(), 1);
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_TRUE(dialogs.messages()[0].text.contains(FileOf("Test group", "blur")));
    EXPECT_FALSE(dialogs.messages()[0].text.contains(FileOf("Test group", "sobel")));
}

}  // namespace
