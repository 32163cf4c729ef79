// The object-detector family's index file and cascade store: what is saved
// comes back at the next start, and what cannot come back is said.

#include "ObjectDetectorFixture.h"
#include "support/OddItemNames.h"

#include "support/FileBytes.h"
#include "support/StoreRecordPaths.h"

#include <QFile>

namespace {

class ObjectDetectorStoreTest : public ObjectDetectorFixture
{
protected:
    QString IndexFile() const { return dataFolder + QStringLiteral("object_detector_data.dat"); }
    void WriteIndex(const QString& records) { ASSERT_TRUE(WriteBytes(IndexFile(), Utf16Le(records))); }
    QString Index() const
    {
        const QByteArray bytes = ReadBytes(IndexFile());
        return QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2);
    }
    static CNewDataObjectDetectorCascade* CascadeNamed(FakeWorkspaceHost& host, const QString& name)
    {
        return dynamic_cast<CNewDataObjectDetectorCascade*>(host.FindNewDataByName(name));
    }
};

TEST_F(ObjectDetectorStoreTest, ALoadedCascadeSurvivesARestartFromItsStoreCopy)
{
    AddLoadedCascade(workspace, QStringLiteral("faces"), StockFaceCascadePath());
    auto* empty = new CNewDataObjectDetectorCascade();
    empty->SetName(QStringLiteral("unused"));
    workspace.AddItem(empty);
    ASSERT_EQ(workspace.SaveFamily(NewDataKindObjectDetector, dataFolder), 0);
    const QString store = GetCascadeStorePath(QStringLiteral("faces"));
    EXPECT_EQ(Index(), "0\tfaces\t" + store + "\r\n0\tunused\t\r\n");

    auto restarted = Restart();
    auto* faces = CascadeNamed(*restarted, QStringLiteral("faces"));
    ASSERT_NE(faces, nullptr);
    EXPECT_EQ(TextOf(*faces, NewDataTextDisplay), "faces(cv::CascadeClassifier)");
    EXPECT_EQ(faces->GetValue()->getOriginalWindowSize(), cv::Size(24, 24));
    EXPECT_EQ(faces->GetStoreFile(), store);
    EXPECT_EQ(faces->GetDirtyFlag(), 0);
    auto* unused = CascadeNamed(*restarted, QStringLiteral("unused"));
    ASSERT_NE(unused, nullptr);
    EXPECT_EQ(TextOf(*unused, NewDataTextDisplay), "unused(cv::CascadeClassifier empty!)");
    EXPECT_TRUE(dialogs.messages().empty()) << dialogs.messageTexts().join(u'|').toStdString();
}

// Records with an empty path, a missing copy or an unreadable copy give
// empty items, not lost ones; the missing and the unreadable copies are
// reported, in one box for the whole family, and their items keep naming them.
TEST_F(ObjectDetectorStoreTest, CascadesThatCannotBeRestoredStayAsEmptyItems)
{
    const QString damaged = GetCascadeStorePath(QStringLiteral("damaged"));
    const QString broken = GetCascadeStorePath(QStringLiteral("broken"));
    ASSERT_TRUE(WriteBytes(damaged, "<?xml version=\"1.0\"?>\n<opencv_storage>\n<cascade>"));
    ASSERT_TRUE(WriteBytes(broken, "garbage"));
    WriteIndex("0\tnopath\t\r\n0\tmissing\t" + GetCascadeStorePath(QStringLiteral("missing")) + "\r\n0\tdamaged\t" +
               damaged + "\r\n0\tbroken\t" + broken + "\r\n");
    auto restarted = Restart();
    const std::vector<INewData*> items = restarted->Items(NewDataKindObjectDetector);
    ASSERT_EQ(items.size(), 4u);
    for (INewData* item : items) {
        SCOPED_TRACE(item->GetName().toStdString());
        EXPECT_TRUE(TextOf(*item, NewDataTextDisplay).endsWith("(cv::CascadeClassifier empty!)"));
    }
    const QString missing = GetCascadeStorePath(QStringLiteral("missing"));
    ASSERT_EQ(dialogs.messages().size(), 1u) << dialogs.messageTexts().join(u'|').toStdString();
    EXPECT_TRUE(dialogs.messageTexts()[0].startsWith("Restore cascade object detector from files:\n\t" + missing +
                                                    " \tfailed!\n2 more problem"))
        << dialogs.messageTexts()[0].toStdString();
    EXPECT_EQ(info.ErrorCount(), 3);
    EXPECT_EQ(CascadeNamed(*restarted, QStringLiteral("missing"))->GetStoreFile(), missing);
    EXPECT_EQ(CascadeNamed(*restarted, QStringLiteral("damaged"))->GetStoreFile(), damaged);
    // Saving again keeps the missing and unreadable copies named, and the unreadable in place.
    ASSERT_EQ(restarted->SaveFamily(NewDataKindObjectDetector, dataFolder), 0);
    EXPECT_TRUE(Index().contains("0\tmissing\t" + missing + "\r\n"));
    EXPECT_TRUE(Index().contains("0\tdamaged\t" + damaged + "\r\n"));
    EXPECT_TRUE(QFile::exists(damaged));
}

TEST_F(ObjectDetectorStoreTest, AStoreCopyOfAnItemNeverSavedIsGoneAtTheNextStart)
{
    AddLoadedCascade(workspace, QStringLiteral("saved"), squareCascade);
    ASSERT_EQ(workspace.SaveFamily(NewDataKindObjectDetector, dataFolder), 0);
    AddLoadedCascade(workspace, QStringLiteral("unsaved"), squareCascade);
    ASSERT_TRUE(QFile::exists(GetCascadeStorePath(QStringLiteral("unsaved"))));
    auto restarted = Restart();
    EXPECT_NE(CascadeNamed(*restarted, QStringLiteral("saved")), nullptr);
    EXPECT_EQ(QDir(GetObjectDetectorStoreFolder()).entryList(QDir::Files), QStringList{"saved.xml"});
}

TEST_F(ObjectDetectorStoreTest, ADeletedItemsStoreCopyGoesWithTheNextSave)
{
    auto* first = AddLoadedCascade(workspace, QStringLiteral("first"), squareCascade);
    AddLoadedCascade(workspace, QStringLiteral("second"), squareCascade);
    ASSERT_EQ(workspace.SaveFamily(NewDataKindObjectDetector, dataFolder), 0);
    ASSERT_EQ(workspace.DeleteItem(first), 0);
    ASSERT_EQ(workspace.SaveFamily(NewDataKindObjectDetector, dataFolder), 0);
    EXPECT_EQ(QDir(GetObjectDetectorStoreFolder()).entryList(QDir::Files), QStringList{"second.xml"});
}

// Two records of one name: the second is renamed at load and goes on naming
// its own copy, so that the next start restores it again.
TEST_F(ObjectDetectorStoreTest, ARenamedItemKeepsItsStoreCopy)
{
    const QString square = GetCascadeStorePath(QStringLiteral("a"));
    const QString faces = GetCascadeStorePath(QStringLiteral("a_faces"));
    ASSERT_TRUE(QDir().mkpath(GetObjectDetectorStoreFolder()));
    ASSERT_TRUE(QFile::copy(squareCascade, square));
    ASSERT_TRUE(QFile::copy(StockFaceCascadePath(), faces));
    WriteIndex("0\ta\t" + square + "\r\n0\ta\t" + faces + "\r\n");
    auto restarted = Restart();
    ASSERT_EQ(restarted->Items(NewDataKindObjectDetector).size(), 2u);
    auto* renamed = dynamic_cast<CNewDataObjectDetectorCascade*>(restarted->Items(NewDataKindObjectDetector)[1]);
    ASSERT_NE(renamed, nullptr);
    EXPECT_NE(renamed->GetName(), "a");
    EXPECT_EQ(renamed->GetValue()->getOriginalWindowSize(), cv::Size(24, 24));
    ASSERT_EQ(restarted->SaveFamily(NewDataKindObjectDetector, dataFolder), 0);
    EXPECT_TRUE(Index().contains(renamed->GetName() + "\t" + faces)) << Index().toStdString();
    auto again = Restart();
    auto* back = CascadeNamed(*again, renamed->GetName());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetValue()->getOriginalWindowSize(), cv::Size(24, 24));
}

// A program folder moved with its store: the recorded copy is found by its
// name in the store folder of the new place.
TEST_F(ObjectDetectorStoreTest, AMovedProgramFolderFindsItsCopiesInItsOwnStore)
{
    ASSERT_TRUE(QDir().mkpath(GetObjectDetectorStoreFolder()));
    ASSERT_TRUE(QFile::copy(squareCascade, GetCascadeStorePath(QStringLiteral("moved"))));
    WriteIndex(QStringLiteral("0\tmoved\t/elsewhere/ObjectDetectorStore/moved.xml\r\n"));
    auto restarted = Restart();
    auto* moved = CascadeNamed(*restarted, QStringLiteral("moved"));
    ASSERT_NE(moved, nullptr);
    EXPECT_FALSE(moved->IsCascadeEmpty());
    EXPECT_EQ(moved->GetStoreFile(), GetCascadeStorePath(QStringLiteral("moved")));
}

// A store copy is a file of the store folder: a record naming a folder, a
// place outside the store or a path that climbs out of it is refused (the
// item comes back empty), and no save ever makes a folder from it.
TEST_F(ObjectDetectorStoreTest, ARecordNamingNoFileOfTheStoreIsRefusedAndMakesNothing)
{
    const auto copyCascade = [this](const QString& path) { return QFile::copy(squareCascade, path); };
    ForEachBadStorePath(folder.path(), GetObjectDetectorStoreFolder(), "square.xml", false, copyCascade,
                        [&](const QString& recorded) {
                            info.records.clear();
                            WriteIndex("0\tbad\t" + recorded + "\r\n");
                            auto restarted = Restart();
                            auto* item = CascadeNamed(*restarted, QStringLiteral("bad"));
                            ASSERT_NE(item, nullptr);
                            EXPECT_TRUE(item->IsCascadeEmpty());
                            EXPECT_EQ(item->GetStoreFile(), QString());
                            EXPECT_EQ(info.ErrorCount(), 1);
                            EXPECT_TRUE(info.AllContents().contains(recorded)) << info.AllContents().toStdString();
                            ASSERT_EQ(restarted->SaveFamily(NewDataKindObjectDetector, dataFolder), 0);
                            EXPECT_EQ(Index(), "0\tbad\t\r\n");
                        });
}

// A DPM detector's model files are the user's, wherever they are: one the
// user keeps in the store folder is never taken for a copy left over.
TEST_F(ObjectDetectorStoreTest, ADpmModelFileInTheStoreFolderIsNeverLeftOver)
{
    const QString model = GetObjectDetectorStoreFolder() + QStringLiteral("person.xml");
    ASSERT_TRUE(QDir().mkpath(GetObjectDetectorStoreFolder()));
    ASSERT_TRUE(QFile::copy(dpmModel, model));
    WriteIndex("1\tpeople\t" + model + "\twalker\r\n");
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start);
        auto restarted = Restart();
        auto* people = dynamic_cast<CNewDataObjectDetectorDPM*>(restarted->FindNewDataByName(QStringLiteral("people")));
        ASSERT_NE(people, nullptr);
        EXPECT_FALSE(people->IsDetectorEmpty());
        EXPECT_TRUE(QFile::exists(model));
    }
}

// Names the program would not give today that an older or hand-edited index
// holds (a leading U+FEFF, a lone surrogate, folders): a DPM detector's
// record keeps them as they are, beside an ordinary detector.
TEST_F(ObjectDetectorStoreTest, DpmDetectorsOfOddNamesComeBackByTheirNames)
{
    for (const auto& [what, odd] : OddItemNames()) {
        SCOPED_TRACE(what);
        FakeWorkspaceHost saved;
        for (const QString& name : {QStringLiteral("x"), odd}) {
            auto* item = new CNewDataObjectDetectorDPM();
            item->SetName(name);
            cv::Ptr<cv::dpm::DPMDetector> detector;
            QString error;
            ASSERT_TRUE(CreateDpmDetector(dpmModel, name == odd ? QStringLiteral("odd") : QStringLiteral("plain"),
                                          detector, error));
            item->SetValue(detector);
            item->SetFileNames(dpmModel);
            saved.AddItem(item);
        }
        ASSERT_EQ(saved.SaveFamily(NewDataKindObjectDetector, dataFolder), 0);
        auto restarted = Restart();
        QStringList names;
        for (const INewData* item : restarted->Items(NewDataKindObjectDetector))
            names << item->GetName();
        EXPECT_EQ(names, (QStringList{QStringLiteral("x"), odd}));
        auto* back = dynamic_cast<CNewDataObjectDetectorDPM*>(restarted->FindNewDataByName(odd));
        ASSERT_NE(back, nullptr);
        EXPECT_FALSE(back->IsDetectorEmpty());
        EXPECT_EQ(back->GetClassNamesText(), "odd");
        EXPECT_TRUE(dialogs.messages().empty()) << dialogs.messageTexts().join(u'|').toStdString();
    }
}

TEST_F(ObjectDetectorStoreTest, DpmDetectorsAreMadeAgainFromTheirFilesAtTheNextStart)
{
    auto* item = new CNewDataObjectDetectorDPM();
    item->SetName(QStringLiteral("people"));
    cv::Ptr<cv::dpm::DPMDetector> detector;
    QString error;
    ASSERT_TRUE(CreateDpmDetector(dpmModel, QStringLiteral("walker"), detector, error));
    item->SetValue(detector);
    item->SetFileNames(dpmModel);
    workspace.AddItem(item);
    ASSERT_EQ(workspace.SaveFamily(NewDataKindObjectDetector, dataFolder), 0);
    EXPECT_EQ(Index(), "1\tpeople\t" + dpmModel + "\twalker\r\n");
    // The model files stay where the user keeps them: nothing goes to the store.
    EXPECT_FALSE(QDir(GetObjectDetectorStoreFolder()).exists());

    auto restarted = Restart();
    auto* people = dynamic_cast<CNewDataObjectDetectorDPM*>(restarted->FindNewDataByName(QStringLiteral("people")));
    ASSERT_NE(people, nullptr);
    EXPECT_FALSE(people->IsDetectorEmpty());
    EXPECT_EQ(people->GetClassNamesText(), "walker");
    EXPECT_TRUE(dialogs.messages().empty());

    // Files gone by the next start: an empty detector that keeps naming them.
    ASSERT_TRUE(QFile::remove(dpmModel));
    auto again = Restart();
    people = dynamic_cast<CNewDataObjectDetectorDPM*>(again->FindNewDataByName(QStringLiteral("people")));
    ASSERT_NE(people, nullptr);
    EXPECT_TRUE(people->IsDetectorEmpty());
    EXPECT_EQ(people->GetFileNames(), dpmModel);
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messageTexts()[0], "Restore DPM object detector from files:\n\t" + dpmModel + " \tfailed!");
    EXPECT_TRUE(info.AllContents().contains(QLatin1String("does not exist")));
}

}  // namespace
