// The detector items, their texts and creators, and the guarded ways a
// cascade or a DPM detector is made from files.

#include "ObjectDetectorFixture.h"

#include "support/FileBytes.h"

#include <QFile>

#include <opencv2/imgproc.hpp>

namespace {

using ObjectDetectorItemsTest = ObjectDetectorFixture;

// ---------------------------------------------------------------- cascades

TEST_F(ObjectDetectorItemsTest, CascadeTextsSayWhetherTheItemHoldsACascade)
{
    CNewDataObjectDetectorCascade item;
    item.SetName(QStringLiteral("faces"));
    EXPECT_EQ(TextOf(item, NewDataTextDisplay), "faces(cv::CascadeClassifier empty!)");
    EXPECT_EQ(TextOf(item, NewDataTextInformation), "faces:cv::CascadeClassifier\n\tis empty!");
    // Nothing of the store is named until a cascade is loaded into the item.
    EXPECT_EQ(TextOf(item, NewDataTextRecord), "faces\t");
    EXPECT_EQ(TextOf(item, 4), "");
    // The item still reports 0 here although no cascade is loaded: whether the item counts as
    // empty data is kept apart from whether its classifier is empty.
    EXPECT_EQ(item.IsNewDataEmpty(), 0);

    QString error;
    // Both steps are needed for the texts below: the display and information texts follow the
    // classifier that was loaded, while the record text names the store path only after the file
    // has been copied into the store.
    ASSERT_TRUE(LoadCascadeFile(StockFaceCascadePath(), *item.GetValue(), error)) << error.toStdString();
    ASSERT_EQ(CopyCascadeFileToStore(&item, StockFaceCascadePath(), &error), 0) << error.toStdString();
    EXPECT_EQ(TextOf(item, NewDataTextDisplay), "faces(cv::CascadeClassifier)");
    // The stock face cascade has a 24 by 24 window and feature type 0, and the information text
    // reads both from the loaded classifier.
    EXPECT_EQ(TextOf(item, NewDataTextInformation),
              "faces:cv::CascadeClassifier\n\tsize:(width:24, height:24)\n\tfeature type:0");
    EXPECT_EQ(TextOf(item, NewDataTextRecord), "faces\t" + GetCascadeStorePath(QStringLiteral("faces")));
}

// A clone shares the classifier object through the same pointer, but its store file is left empty,
// so only the original item names the store copy.
TEST_F(ObjectDetectorItemsTest, CopiesShareTheClassifierButNotTheStoreFile)
{
    CNewDataObjectDetectorCascade item;
    item.SetName(QStringLiteral("faces"));
    QString error;
    ASSERT_TRUE(LoadCascadeFile(squareCascade, *item.GetValue(), error));
    ASSERT_EQ(CopyCascadeFileToStore(&item, squareCascade), 0);

    std::unique_ptr<INewData> clone(item.CloneNewData());
    auto* copy = dynamic_cast<CNewDataObjectDetectorCascade*>(clone.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetName(), "faces");
    // Comparing the raw pointers shows that the clone holds the same classifier, not a copy of it.
    EXPECT_EQ(copy->GetValue().get(), item.GetValue().get());
    EXPECT_TRUE(copy->GetStoreFile().isEmpty());
    // A load through one is seen through the other.
    ASSERT_TRUE(LoadCascadeFile(StockFaceCascadePath(), *item.GetValue(), error));
    // The square cascade loaded before gives an 8 by 8 window, so seeing 24 by 24 here proves that
    // the stock face load went through the shared object.
    EXPECT_EQ(copy->GetValue()->getOriginalWindowSize(), cv::Size(24, 24));
}

// Every file that is no cascade, or no cascade OpenCV 4 reads, gives a text
// naming it and leaves the classifier as it was.
TEST_F(ObjectDetectorItemsTest, AFailedLoadKeepsTheLoadedCascadeAndSaysWhy)
{
    // The "HOG" cascade and the DPM model are valid OpenCV XML files that still cannot serve as
    // this cascade. The cut file stops inside its cascade node, and the empty file has no bytes at
    // all.
    ASSERT_TRUE(WriteSquareCascade(File(QStringLiteral("hog.xml")), "HOG"));
    ASSERT_TRUE(WriteBytes(File(QStringLiteral("text.xml")), "not a cascade"));
    ASSERT_TRUE(WriteBytes(File(QStringLiteral("empty.xml")), ""));
    ASSERT_TRUE(WriteTestDpmModel(File(QStringLiteral("dpm.xml"))));
    ASSERT_TRUE(WriteBytes(File(QStringLiteral("cut.xml")), "<?xml version=\"1.0\"?>\n<opencv_storage>\n<cascade>"));
    const struct
    {
        QString file;
        const char* says;
    } rows[] = {
        {File(QStringLiteral("hog.xml")), "HOG cascade"},
        {File(QStringLiteral("text.xml")), "is not an OpenCV XML file"},
        {File(QStringLiteral("empty.xml")), "is empty"},
        {File(QStringLiteral("dpm.xml")), "cannot be read"},
        {File(QStringLiteral("cut.xml")), "the file is cut"},
        {File(QStringLiteral("missing.xml")), "does not exist"},
        {folder.filePath(QStringLiteral("files")), "is a folder, not a file"},
        {QString(), "No file was given"},
    };
    cv::CascadeClassifier classifier;
    QString error;
    // The square cascade is loaded first so that each refused row can be checked against a known 8
    // by 8 classifier left as it was.
    ASSERT_TRUE(LoadCascadeFile(squareCascade, classifier, error));
    for (const auto& row : rows) {
        SCOPED_TRACE(row.file.toStdString());
        // The error is cleared before each row so that every row's message is checked on its own,
        // not on a message left over from a previous row.
        error.clear();
        EXPECT_FALSE(LoadCascadeFile(row.file, classifier, error));
        EXPECT_TRUE(error.contains(QLatin1String(row.says))) << error.toStdString();
        // Each message names the file it is about, except when no file was given at all.
        EXPECT_TRUE(row.file.isEmpty() || error.contains(row.file)) << error.toStdString();
        // An assertion rather than an expectation, because once the classifier has been emptied,
        // the window-size checks on the remaining rows would mean nothing.
        ASSERT_FALSE(classifier.empty());
        EXPECT_EQ(classifier.getOriginalWindowSize(), cv::Size(8, 8));
    }
}

TEST_F(ObjectDetectorItemsTest, TheStoreCopyIsTheLoadedFileAndALaterLoadReplacesIt)
{
    CNewDataObjectDetectorCascade item;
    item.SetName(QStringLiteral("det"));
    // A copy made under the name "det" lands at <folder>/ObjectDetectorStore/det.xml, and the item
    // then names that path as its store file.
    ASSERT_EQ(CopyCascadeFileToStore(&item, squareCascade), 0);
    const QString store = GetCascadeStorePath(QStringLiteral("det"));
    EXPECT_EQ(store, folder.path() + QStringLiteral("/ObjectDetectorStore/det.xml"));
    EXPECT_EQ(item.GetStoreFile(), store);
    EXPECT_EQ(ReadBytes(store), ReadBytes(squareCascade));
    // The second copy writes to the same store path, so its bytes replace those of the first copy
    // rather than adding a file beside it.
    ASSERT_EQ(CopyCascadeFileToStore(&item, StockFaceCascadePath()), 0);
    EXPECT_EQ(ReadBytes(store), ReadBytes(StockFaceCascadePath()));
    // Nothing else is left in the store folder (no temporary file).
    EXPECT_EQ(QDir(GetObjectDetectorStoreFolder()).entryList(QDir::Files), QStringList{"det.xml"});
}

// "a/b" (an older file's name) and "a_b" give one file name: each item's
// copy is its own, whichever loads first, and a later load replaces only it.
TEST_F(ObjectDetectorItemsTest, NamesOfOneFileNameKeepACopyEach)
{
    // Both orders are run, so the outcome cannot depend on which of the two names was copied
    // first.
    for (const bool oddFirst : {true, false}) {
        SCOPED_TRACE(oddFirst);
        // The store folder is removed at the start of each pass, so the file count checked at the
        // end counts only this pass's copies.
        ASSERT_TRUE(QDir(GetObjectDetectorStoreFolder()).removeRecursively());
        CNewDataObjectDetectorCascade odd;
        odd.SetName(QStringLiteral("a/b"));
        CNewDataObjectDetectorCascade plain;
        plain.SetName(QStringLiteral("a_b"));
        CNewDataObjectDetectorCascade* first = oddFirst ? &odd : &plain;
        CNewDataObjectDetectorCascade* second = oddFirst ? &plain : &odd;
        ASSERT_EQ(CopyCascadeFileToStore(first, squareCascade), 0);
        ASSERT_EQ(CopyCascadeFileToStore(second, StockFaceCascadePath()), 0);
        // Whichever item copies first takes the file of the plain name, "a_b". The second item
        // gets a different file in the same folder.
        EXPECT_EQ(first->GetStoreFile(), GetCascadeStorePath(QStringLiteral("a_b")));
        EXPECT_NE(second->GetStoreFile(), first->GetStoreFile());
        EXPECT_EQ(QFileInfo(second->GetStoreFile()).absolutePath(), QFileInfo(first->GetStoreFile()).absolutePath());
        EXPECT_EQ(ReadBytes(first->GetStoreFile()), ReadBytes(squareCascade));
        EXPECT_EQ(ReadBytes(second->GetStoreFile()), ReadBytes(StockFaceCascadePath()));
        const QString secondFile = second->GetStoreFile();
        // A new load by the second item rewrites only its own file and keeps that file's name. The
        // first item's copy is left untouched, and the folder still holds exactly two files.
        ASSERT_EQ(CopyCascadeFileToStore(second, squareCascade), 0);
        EXPECT_EQ(second->GetStoreFile(), secondFile);
        EXPECT_EQ(ReadBytes(secondFile), ReadBytes(squareCascade));
        EXPECT_EQ(QDir(GetObjectDetectorStoreFolder()).entryList(QDir::Files).size(), 2);
    }
}

TEST_F(ObjectDetectorItemsTest, AFailedCopyIsReportedAndNamesNoStoreFile)
{
    CNewDataObjectDetectorCascade item;
    item.SetName(QStringLiteral("det"));
    ASSERT_EQ(CopyCascadeFileToStore(&item, squareCascade), 0);
    QString error;
    // The source is gone.
    EXPECT_EQ(CopyCascadeFileToStore(&item, File(QStringLiteral("gone.xml")), &error), -1);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(item.GetStoreFile().isEmpty());
    // The store folder cannot be made: a file stands where it would be.
    ASSERT_TRUE(QDir(GetObjectDetectorStoreFolder()).removeRecursively());
    // A plain file standing at the store folder's path means the folder cannot be made, and the
    // error names that folder.
    ASSERT_TRUE(WriteBytes(folder.filePath(QStringLiteral("ObjectDetectorStore")), "a file"));
    error.clear();
    EXPECT_EQ(CopyCascadeFileToStore(&item, squareCascade, &error), -1);
    EXPECT_TRUE(error.contains(QLatin1String("ObjectDetectorStore"))) << error.toStdString();
    // A name that cannot name a file.
    const QString tooLong(NewDataNameMaxCharacters + 1, u'n');
    item.SetName(tooLong);
    error.clear();
    EXPECT_EQ(CopyCascadeFileToStore(&item, squareCascade, &error), -1);
    EXPECT_TRUE(error.contains(tooLong)) << error.toStdString();
}

TEST_F(ObjectDetectorItemsTest, CascadeCreatorMakesAnEmptyItemNamedAsAsked)
{
    FakeConfigManage host(&workspace);
    INewDataCreate* creator = Creator(ObjectDetectorSubKindCascade);
    ASSERT_NE(creator, nullptr);
    // StartCreation shows a single dialog. It holds one "Name:" record, filled with the default
    // name "ObjectDetector_0".
    ASSERT_EQ(host.StartCreation(creator), 0);
    ASSERT_EQ(host.shown.size(), 1u);
    EXPECT_EQ(host.shown[0].description, "Cascade Classifier ObjectDetector.");
    ASSERT_EQ(host.shown[0].records.size(), 1u);
    EXPECT_EQ(host.shown[0].records[0].m_strOptions, "PARAMETER_TITLE_TEXT=Name:");
    EXPECT_EQ(host.shown[0].records[0].m_value.GetText(), "ObjectDetector_0");
    // Collect(1, …) accepts the dialog with the values shown. The new item comes back dirty (1)
    // and not flagged as new (0).
    ASSERT_EQ(host.Collect(1, host.ShownValues()), 0);
    ASSERT_EQ(workspace.Items(NewDataKindObjectDetector).size(), 1u);
    auto* item = dynamic_cast<CNewDataObjectDetectorCascade*>(workspace.Items(NewDataKindObjectDetector)[0]);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(TextOf(*item, NewDataTextDisplay), "ObjectDetector_0(cv::CascadeClassifier empty!)");
    EXPECT_EQ(item->GetDirtyFlag(), 1);
    EXPECT_EQ(item->GetNewItemFlag(), 0);

    // "New Data (Same Style)": the template's name with "_refered", a classifier of its own.
    ASSERT_EQ(host.StartCreation(creator, item, NewDataCreateReferName), 0);
    EXPECT_EQ(host.shown.back().records[0].m_value.GetText(), "ObjectDetector_0_refered");
    ASSERT_EQ(host.Collect(1, host.ShownValues()), 0);
    auto* second = dynamic_cast<CNewDataObjectDetectorCascade*>(workspace.FindNewDataByName("ObjectDetector_0_refered"));
    ASSERT_NE(second, nullptr);
    // The referred item gets a classifier object of its own, unlike a clone, which shares one.
    EXPECT_NE(second->GetValue().get(), item->GetValue().get());

    // Cancel makes nothing.
    ASSERT_EQ(host.StartCreation(creator), 0);
    // Collect(0) cancels: no item is added, and host.editing returns to 0.
    ASSERT_EQ(host.Collect(0), 0);
    EXPECT_EQ(workspace.Items(NewDataKindObjectDetector).size(), 2u);
    EXPECT_EQ(host.editing, 0);
}

TEST_F(ObjectDetectorItemsTest, EditingACascadeMarksItChangedAndRefusesDeletingMeanwhile)
{
    FakeConfigManage host(&workspace);
    auto* item = new CNewDataObjectDetectorCascade();
    item->SetName(QStringLiteral("det"));
    workspace.AddItem(item);
    // EditNewDataBy opens the creator's dialog in modify mode, prefilled with the item's name.
    ASSERT_EQ(host.EditNewDataBy(Creator(ObjectDetectorSubKindCascade), item, nullptr, 0), 0);
    EXPECT_EQ(host.shown.back().modify, 1);
    EXPECT_EQ(host.shown.back().records[0].m_value.GetText(), "det");
    // While the dialog is open, deleting the item is refused with -1 and the message "The data is
    // editing!".
    EXPECT_EQ(workspace.DeleteItem(item), -1);
    EXPECT_EQ(dialogs.messageTexts().back(), "The data is editing!");
    // Accepting the dialog marks the item dirty and leaves no change listener on it.
    ASSERT_EQ(host.Collect(1, host.ShownValues()), 0);
    EXPECT_EQ(item->GetDirtyFlag(), 1);
    EXPECT_EQ(item->GetChangeListenerCount(), 0);
}

// --------------------------------------------------------------------- DPM

TEST_F(ObjectDetectorItemsTest, ModelFileListsSplitAtCommasAndSemicolonsAndJoinWithCommas)
{
    const struct
    {
        const char* text;
        std::vector<std::string> names;
        const char* joined;
    } rows[] = {
        {"a.xml, b.xml", {"a.xml", "b.xml"}, "a.xml,b.xml"},
        {"a.xml;b.xml", {"a.xml", "b.xml"}, "a.xml,b.xml"},
        {"a.xml ; b.xml, c.xml", {"a.xml", "b.xml", "c.xml"}, "a.xml,b.xml,c.xml"},
        {"a.xml,", {"a.xml", ""}, "a.xml,"},
        {"\"/d,e/a.xml\",b.xml", {"/d,e/a.xml", "b.xml"}, "\"/d,e/a.xml\",b.xml"},
        {"  ", {}, ""},
        {"", {}, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        // The vector starts with "kept" to show that SplitTextByComma appends after what is
        // already there rather than clearing the vector. The return value counts only the names it
        // added.
        std::vector<std::string> names{"kept"};
        EXPECT_EQ(SplitTextByComma(names, QString::fromUtf8(row.text)), static_cast<int>(row.names.size()));
        names.erase(names.begin());
        EXPECT_EQ(names, row.names);
        // The target starts as "stale" to show that JoinStringsWithComma overwrites its output
        // instead of appending to it.
        QString joined = QStringLiteral("stale");
        EXPECT_EQ(JoinStringsWithComma(row.names, joined), static_cast<int>(row.names.size()));
        EXPECT_EQ(joined, QString::fromUtf8(row.joined));
    }
}

TEST_F(ObjectDetectorItemsTest, DpmDetectorsAreMadeFromVettedModelsOnly)
{
    cv::Ptr<cv::dpm::DPMDetector> detector;
    QString error;
    // When no class names are given, the detector built from this model has the single class
    // "person".
    ASSERT_TRUE(CreateDpmDetector(dpmModel, QString(), detector, error)) << error.toStdString();
    EXPECT_FALSE(detector->isEmpty());
    EXPECT_EQ(detector->getClassNames(), std::vector<std::string>{"person"});

    const QString second = File(QStringLiteral("car.xml"));
    ASSERT_TRUE(WriteTestDpmModel(second));
    // Two files are separated by a semicolon with blanks around it. The class names "walker,auto"
    // pair up with the files in order.
    ASSERT_TRUE(CreateDpmDetector(dpmModel + "; " + second, QStringLiteral("walker,auto"), detector, error));
    EXPECT_EQ(detector->getClassNames(), (std::vector<std::string>{"walker", "auto"}));

    ASSERT_TRUE(WriteBytes(File(QStringLiteral("model.txt")), "x"));
    // Among the refused rows: a blank-only list such as " , " counts as no file at all, and a
    // cascade file fails because it lacks a whole-number "SBin" value.
    const struct
    {
        QString files;
        QString classes;
        const char* says;
    } refused[] = {
        {dpmModel + "," + second, QStringLiteral("one"), "one class name for each model file"},
        {File(QStringLiteral("model.txt")), QString(), "is not named *.xml"},
        {File(QStringLiteral("none.xml")), QString(), "does not exist"},
        {QString(), QString(), "No DPM model file"},
        {QStringLiteral(" , "), QString(), "No DPM model file"},
        {squareCascade, QString(), "has no whole number \"SBin\""},
    };
    for (const auto& row : refused) {
        SCOPED_TRACE(row.files.toStdString());
        // The pointer is saved before each call so the test can show that a refused model leaves
        // the caller's detector exactly as it was.
        cv::Ptr<cv::dpm::DPMDetector> kept = detector;
        error.clear();
        EXPECT_FALSE(CreateDpmDetector(row.files, row.classes, detector, error));
        EXPECT_TRUE(error.contains(QLatin1String(row.says))) << error.toStdString();
        EXPECT_EQ(detector, kept);
    }
}

// A model the library would read past its arrays on, or compute for ever
// with, is refused before the library sees it; the sound one is not.
TEST_F(ObjectDetectorItemsTest, DpmModelsTheLibraryWouldMisreadAreRefused)
{
    // Each row starts from the default test model and changes a single field, so that any refusal
    // can be traced to that one field.
    const auto spoiled = [](auto spoil) {
        STestDpmModel model;
        spoil(model);
        return model;
    };
    const struct
    {
        const char* label;
        STestDpmModel model;
        const char* says;
    } rows[] = {
        {"no bias", spoiled([](auto& m) { m.biasCount = 0; }), "\"Bias\""},
        {"short pruning", spoiled([](auto& m) { m.pruningLength = 1; }), "\"PrunThreshold\""},
        {"short part order", spoiled([](auto& m) { m.partOrderLength = 1; }), "\"PartOrder\""},
        {"part order past the parts", spoiled([](auto& m) { m.partOrderValue = 7; }), "names no part"},
        {"short anchor", spoiled([](auto& m) { m.anchorLength = 1; }), "\"Anchor\""},
        {"short deformation", spoiled([](auto& m) { m.deformationLength = 2; }), "\"Deformation\""},
        {"short location weight", spoiled([](auto& m) { m.locationWeightLength = 1; }), "\"LocationWeight\""},
        {"float filters", spoiled([](auto& m) { m.filterDepth = CV_32F; }), "not doubles"},
        {"no root PCA filter", spoiled([](auto& m) { m.rootPcaFilterCount = 0; }), "\"RootPCAFilters\""},
        {"31 features", spoiled([](auto& m) { m.features = 31; }), "\"NumFeatures\""},
        {"narrow projection", spoiled([](auto& m) { m.coefficientColumns = 3; }), "PCAcoeff"},
        {"huge interval", spoiled([](auto& m) { m.interval = 100000; }), "\"Interval\""},
        {"huge padding", spoiled([](auto& m) { m.padding = 100000; }), "\"MaxSizeX\""},
        {"no bin size", spoiled([](auto& m) { m.binSize = 0; }), "\"SBin\""},
    };
    std::string error;
    // The untouched model must pass first, which shows that each failure below comes from the
    // spoiled field alone.
    ASSERT_TRUE(VetDpmModelFile(dpmModel.toStdString(), error)) << error;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        // Every row rewrites the same file, and each refusal message must quote that file's path
        // as well as the field at fault.
        const QString path = File(QStringLiteral("spoiled.xml"));
        ASSERT_TRUE(WriteTestDpmModel(path, row.model));
        error.clear();
        EXPECT_FALSE(VetDpmModelFile(path.toStdString(), error));
        EXPECT_NE(error.find(row.says), std::string::npos) << error;
        EXPECT_NE(error.find(path.toStdString()), std::string::npos) << error;
    }
    // More components and parts, written in the same layout, pass.
    STestDpmModel larger;
    larger.components = 3;
    larger.partsPerComponent = 4;
    larger.rootCells = 3;
    ASSERT_TRUE(WriteTestDpmModel(File(QStringLiteral("larger.xml")), larger));
    EXPECT_TRUE(VetDpmModelFile(File(QStringLiteral("larger.xml")).toStdString(), error)) << error;
}

// OpenCV's own DPM model (opencv-doc's inriaperson.xml) writes two values an
// anchor, all the library reads: such a model is taken and detects as the
// library's own reading of it does.
TEST_F(ObjectDetectorItemsTest, DpmModelsWithTwoValueAnchorsAreUsed)
{
    STestDpmModel model;
    model.components = 2;
    model.partsPerComponent = 3;
    // Each anchor has only two values, and this model is still accepted by VetDpmModelFile and by
    // CreateDpmDetector.
    model.anchorLength = 2;
    const QString path = File(QStringLiteral("two-value-anchors.xml"));
    ASSERT_TRUE(WriteTestDpmModel(path, model));
    std::string reason;
    EXPECT_TRUE(VetDpmModelFile(path.toStdString(), reason)) << reason;
    cv::Ptr<cv::dpm::DPMDetector> detector;
    QString error;
    ASSERT_TRUE(CreateDpmDetector(path, QString(), detector, error)) << error.toStdString();

    cv::Mat image;
    // The drawn image is scaled by 0.25 with area interpolation before both detectors run on it.
    cv::resize(DrawnFacesImage(), image, cv::Size(), 0.25, 0.25, cv::INTER_AREA);
    std::vector<cv::dpm::DPMDetector::ObjectDetection> ours, theirs;
    detector->detect(image, ours);
    // The library builds its own detector from the same file, and each detection must match ours
    // in both rectangle and score.
    cv::dpm::DPMDetector::create({path.toStdString()})->detect(image, theirs);
    ASSERT_EQ(ours.size(), theirs.size());
    // This check makes sure the comparison is not trivially true on two empty result lists.
    EXPECT_FALSE(ours.empty());
    for (size_t i = 0; i < ours.size(); ++i) {
        EXPECT_EQ(ours[i].rect, theirs[i].rect);
        EXPECT_EQ(ours[i].score, theirs[i].score);
    }
}

TEST_F(ObjectDetectorItemsTest, DpmTextsAndCopiesCarryTheModelFiles)
{
    CNewDataObjectDetectorDPM item;
    item.SetName(QStringLiteral("people"));
    EXPECT_EQ(TextOf(item, NewDataTextDisplay), "people(cv::dpm::DPMDetector empty!)");
    // The record text is the name, the file names and the class names, separated by tabs. An empty
    // item therefore leaves the two last fields blank.
    EXPECT_EQ(TextOf(item, NewDataTextRecord), "people\t\t");
    cv::Ptr<cv::dpm::DPMDetector> detector;
    QString error;
    ASSERT_TRUE(CreateDpmDetector(dpmModel, QStringLiteral("walker"), detector, error));
    item.SetValue(detector);
    item.SetFileNames(dpmModel);
    EXPECT_EQ(TextOf(item, NewDataTextDisplay), "people(cv::dpm::DPMDetector)");
    // The class names in the record, "walker", come from the detector that was set, not from the
    // file names.
    EXPECT_EQ(TextOf(item, NewDataTextRecord), "people\t" + dpmModel + "\twalker");
    EXPECT_EQ(TextOf(item, NewDataTextInformation), "people:cv::dpm::DPMDetector\n\tfile names:" + dpmModel +
                                                        "\n\t\t\t\tclass count:1\n\tclass names:walker");
    std::unique_ptr<INewData> clone(item.CloneNewData());
    auto* copy = dynamic_cast<CNewDataObjectDetectorDPM*>(clone.get());
    ASSERT_NE(copy, nullptr);
    // The clone holds the same detector pointer, and its record text is identical to the
    // original's.
    EXPECT_EQ(copy->GetValue(), item.GetValue());
    EXPECT_EQ(TextOf(*copy, NewDataTextRecord), TextOf(item, NewDataTextRecord));
}

TEST_F(ObjectDetectorItemsTest, DpmCreatorMakesTheDetectorOrSaysItFailed)
{
    FakeConfigManage host(&workspace);
    INewDataCreate* creator = Creator(ObjectDetectorSubKindDPM);
    ASSERT_EQ(host.StartCreation(creator), 0);
    const FakeConfigManage::Shown& shown = host.shown.back();
    EXPECT_TRUE(shown.description.startsWith("Discriminatively Trained Part Based Models for Object Detection."));
    // The dialog shows three records: the name, the file names and the class names.
    ASSERT_EQ(shown.records.size(), 3u);
    EXPECT_EQ(shown.records[1].m_strOptions, "PARAMETER_TITLE_TEXT=file names:");
    EXPECT_EQ(shown.records[2].m_strOptions, "PARAMETER_TITLE_TEXT=class names:");
    // A path that is not there: the dialog ends as cancelled, with the reason in the log.
    ASSERT_EQ(host.Collect(1, {CNamedValue({}, CVariantValue(QStringLiteral("dpm"))),
                               CNamedValue({}, CVariantValue(File(QStringLiteral("none.xml")))),
                               CNamedValue({}, CVariantValue(QString()))}),
              0);
    EXPECT_TRUE(workspace.Items(NewDataKindObjectDetector).empty());
    EXPECT_EQ(dialogs.messageTexts().back(), "Failed to create cv::dmp::DPMDetector!");
    EXPECT_TRUE(info.AllContents().contains(QLatin1String("does not exist"))) << info.AllContents().toStdString();
    EXPECT_EQ(host.editing, 0);

    // Files typed with a semicolon and blanks are kept joined with ",".
    ASSERT_EQ(host.StartCreation(creator), 0);
    ASSERT_EQ(host.Collect(1, {CNamedValue({}, CVariantValue(QStringLiteral("dpm"))),
                               CNamedValue({}, CVariantValue(dpmModel + " ; " + dpmModel)),
                               CNamedValue({}, CVariantValue(QStringLiteral("a;b")))}),
              0);
    auto* item = dynamic_cast<CNewDataObjectDetectorDPM*>(workspace.FindNewDataByName(QStringLiteral("dpm")));
    ASSERT_NE(item, nullptr);
    // The file list is stored joined with "," without blanks, and the class names "a;b" become
    // "a,b".
    EXPECT_EQ(item->GetFileNames(), dpmModel + "," + dpmModel);
    EXPECT_EQ(item->GetClassNamesText(), "a,b");
    EXPECT_EQ(item->GetDirtyFlag(), 1);

    // Editing shows the lists read-only; files gone meanwhile keep the detector.
    ASSERT_EQ(host.EditNewDataBy(creator, item, nullptr, 0), 0);
    // When editing, the file-name record carries PARAMETER_GROUP_READONLY=1, so the model files
    // cannot be changed from the edit dialog.
    EXPECT_EQ(host.shown.back().records[1].m_strOptions, "PARAMETER_TITLE_TEXT=file names:,PARAMETER_GROUP_READONLY=1");
    EXPECT_EQ(host.shown.back().records[2].m_value.GetText(), "a,b");
    const cv::Ptr<cv::dpm::DPMDetector> before = item->GetValue();
    // The model file is removed before the dialog is accepted. Accepting rebuilds the detector
    // from the files, so the rebuild fails, the failure message is shown, and the item keeps the
    // detector it had.
    ASSERT_TRUE(QFile::remove(dpmModel));
    ASSERT_EQ(host.Collect(1, host.ShownValues()), 0);
    EXPECT_EQ(item->GetValue(), before);
    EXPECT_EQ(dialogs.messageTexts().back(), "Failed to create cv::dmp::DPMDetector!");
}

TEST_F(ObjectDetectorItemsTest, ADetectorIsUsedByOneRunAtATime)
{
    CNewDataObjectDetectorCascade item;
    const void* detector = item.GetValue().get();
    {
        // CObjectDetectorUse claims a detector by its address. A second claim on the same address
        // fails while the first is alive, but a claim on a different detector succeeds.
        CObjectDetectorUse first(detector);
        EXPECT_TRUE(first.Acquired());
        CObjectDetectorUse second(detector);
        EXPECT_FALSE(second.Acquired());
        CNewDataObjectDetectorCascade other;
        EXPECT_TRUE(CObjectDetectorUse(other.GetValue().get()).Acquired());
    }
    // The claim is released when its object goes out of scope, so the same detector can be claimed
    // again. A null address can never be claimed.
    EXPECT_TRUE(CObjectDetectorUse(detector).Acquired());
    EXPECT_FALSE(CObjectDetectorUse(nullptr).Acquired());
}

}  // namespace
