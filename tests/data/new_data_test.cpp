/*
 * Tests the behaviour shared by new data items, using a test-only point-kind item, the bare matrix
 * item, and the matrix and video classes. One group covers change listeners: NotifyChanged tells
 * each entry present when its walk starts, returns how many it told, and sets the dirty flag only
 * for code 1, while QueryListeners stops at the first non-zero answer. Another group covers
 * cloning and copying: which fields travel, when matrix pixels are shared or deep-copied, and that
 * a video capture stays usable after its source is destroyed. The last group covers
 * locale-independent text formatting and the cut at NewDataTextLimit.
 */
#include "data/NewData.h"

#include <QLocale>
#include <QTemporaryDir>
#include <clocale>
#include <functional>
#include <memory>

#include <gtest/gtest.h>
#include <opencv2/videoio.hpp>

namespace {

// A value type no family uses, so the test item cannot clash with a family's texts.
struct TestValue {
    int x = 0;
    int y = 0;
};
using TestItem = COpenCVData<TestValue, 17, 1>;
using BareMatItem = COpenCVData<cv::Mat, 21, 0>;

// Records what it is told and runs an optional action on each notification.
struct Listener : INewDataChangeListener {
    // Optional shared log, so several listeners can record one common call order.
    std::vector<std::pair<int, INewData*>>* log = nullptr;
    // Returned by OnNewDataQuery; a non-zero value is read as an objection.
    int answer = 0;
    int changed = 0;
    int queried = 0;
    // Runs after counting and logging, so a listener can change the item's listener list in the
    // middle of a notify walk.
    std::function<void()> onChanged;

    int OnNewDataChanged(int code, INewData* item) override
    {
        ++changed;
        if (log)
            log->emplace_back(code, item);
        if (onChanged)
            onChanged();
        return 0;
    }
    int OnNewDataQuery(int code, INewData* item) override
    {
        ++queried;
        return answer;
    }
};

TEST(NewDataNotify, OnlyCodeOneSetsTheDirtyFlag)
{
    // Includes negative and unused codes. None but 1 marks the item dirty, and with no listeners
    // the return is 0.
    for (int code : {0, 1, 2, 3, 4, 6, 7, -1}) {
        TestItem item;
        EXPECT_EQ(item.NotifyChanged(code), 0) << code;
        EXPECT_EQ(item.GetDirtyFlag(), code == 1 ? 1 : 0) << code;
    }
}

TEST(NewDataNotify, TellsEachListenerInOrderWithCodeAndItem)
{
    TestItem item;
    std::vector<std::pair<int, INewData*>> log;
    Listener a, b;
    a.log = &log;
    b.log = &log;
    item.AddChangeListener(&a);
    item.AddChangeListener(&b);
    // The return is the number of listener entries told; code 6 leaves the dirty flag at 0.
    EXPECT_EQ(item.NotifyChanged(6), 2);
    ASSERT_EQ(log.size(), 2u);
    // The first entry logged is a's, carrying the code unchanged and the item as its INewData base
    // pointer.
    EXPECT_EQ(log[0], std::make_pair(6, static_cast<INewData*>(&item)));
    EXPECT_EQ(a.changed, 1);
    EXPECT_EQ(b.changed, 1);
    EXPECT_EQ(item.GetDirtyFlag(), 0);
}

TEST(NewDataNotify, DuplicateListenerIsToldPerEntryAndRemovedOneEntryAtATime)
{
    TestItem item;
    Listener a, absent;
    item.AddChangeListener(&a);
    // The list keeps duplicates, and each entry is told separately.
    item.AddChangeListener(&a);
    EXPECT_EQ(item.NotifyChanged(1), 2);
    EXPECT_EQ(a.changed, 2);

    // Removing a listener that is not in the list is ignored; removing a duplicated one takes out
    // a single entry.
    item.RemoveChangeListener(&absent);
    item.RemoveChangeListener(&a);
    EXPECT_EQ(item.GetChangeListenerCount(), 1);
    EXPECT_EQ(item.NotifyChanged(1), 1);
    EXPECT_EQ(a.changed, 3);

    item.RemoveChangeListener(&a);
    // The second removal finds nothing and is ignored.
    item.RemoveChangeListener(&a);
    EXPECT_EQ(item.NotifyChanged(1), 0);
    EXPECT_EQ(a.changed, 3);
}

TEST(NewDataNotify, EveryListenerPresentAtTheStartIsToldOnceWhileTheListChanges)
{
    TestItem item;
    Listener a, b, c, d, late;
    // a removes itself, b removes c (still to come) and adds a newcomer,
    // c removes a duplicate of d, d empties the whole list.
    a.onChanged = [&] { item.RemoveChangeListener(&a); };
    b.onChanged = [&] {
        item.RemoveChangeListener(&c);
        item.AddChangeListener(&late);
    };
    c.onChanged = [&] { item.RemoveChangeListener(&d); };
    d.onChanged = [&] {
        for (Listener* l : {&a, &b, &c, &d, &d, &late})
            item.RemoveChangeListener(l);
    };
    // Five entries, d among them twice; each callback edits the list while the walk is under way.
    for (Listener* l : {&a, &b, &c, &d, &d})
        item.AddChangeListener(l);

    // The walk works from the list as it stood at the start. c and d's second entry are still told
    // after being removed, and late, added during the walk, is not.
    EXPECT_EQ(item.NotifyChanged(2), 5);
    EXPECT_EQ(a.changed, 1);
    EXPECT_EQ(b.changed, 1);
    EXPECT_EQ(c.changed, 1);
    EXPECT_EQ(d.changed, 2);  // two entries at the start
    EXPECT_EQ(late.changed, 0);
    // d's callback removed every entry, including the newcomer.
    EXPECT_EQ(item.GetChangeListenerCount(), 0);
}

TEST(NewDataNotify, ListenerAddedDuringTheWalkIsToldNextTime)
{
    TestItem item;
    Listener a, late;
    a.onChanged = [&] { item.AddChangeListener(&late); };
    item.AddChangeListener(&a);
    // late joins during this walk but is told only from the next walk on.
    EXPECT_EQ(item.NotifyChanged(1), 1);
    EXPECT_EQ(late.changed, 0);
    a.onChanged = nullptr;
    EXPECT_EQ(item.NotifyChanged(1), 2);
    EXPECT_EQ(late.changed, 1);
}

TEST(NewDataQuery, ReturnsTheFirstObjectionWithoutAskingTheRest)
{
    TestItem item;
    // With no listeners there is no objection.
    EXPECT_EQ(item.QueryListeners(1), 0);

    Listener yes, refuse, other;
    refuse.answer = -1;
    other.answer = 5;
    item.AddChangeListener(&yes);
    item.AddChangeListener(&refuse);
    item.AddChangeListener(&other);
    // yes answers 0 and is passed over; refuse answers -1 and ends the walk, so other is never
    // asked.
    EXPECT_EQ(item.QueryListeners(2), -1);
    EXPECT_EQ(yes.queried, 1);
    EXPECT_EQ(refuse.queried, 1);
    EXPECT_EQ(other.queried, 0);
    // Queries do not mark the item dirty.
    EXPECT_EQ(item.GetDirtyFlag(), 0);

    item.RemoveChangeListener(&refuse);
    // Any non-zero answer counts, not only negative ones, so other's 5 is returned.
    EXPECT_EQ(item.QueryListeners(1), 5);

    item.RemoveChangeListener(&other);
    EXPECT_EQ(item.QueryListeners(1), 0);
}

TEST(NewDataQuery, DefaultAnswerIsNoObjection)
{
    // Overrides only OnNewDataChanged, so the query falls to the base class default.
    struct Quiet : INewDataChangeListener {
        int OnNewDataChanged(int, INewData*) override { return 0; }
    } quiet;
    TestItem item;
    item.AddChangeListener(&quiet);
    EXPECT_EQ(item.QueryListeners(1), 0);
}

TEST(NewDataItem, KindsAndSubKindsOfTheSkeletons)
{
    struct Case {
        std::unique_ptr<INewData> item;
        int kind;
        int subKind;
    };
    // TestItem and BareMatItem take their kind and sub-kind from their template arguments. The
    // matrix subclasses report sub-kinds 1 and 2 under the same kind 21.
    Case cases[] = {
        {std::make_unique<TestItem>(), 17, 1},
        {std::make_unique<BareMatItem>(), 21, 0},
        {std::make_unique<INewDataMatrix>(), 21, 0},
        {std::make_unique<CNewDataMatrixData>(), 21, 1},
        {std::make_unique<CNewDataMatrixImage>(), 21, 2},
        {std::make_unique<CNewDataVideo>(), 32, 0},
    };
    // Every item starts unnamed, clean, not new and without listeners.
    for (const Case& c : cases) {
        EXPECT_EQ(c.item->GetKind(), c.kind);
        EXPECT_EQ(c.item->GetSubKind(), c.subKind);
        EXPECT_TRUE(c.item->GetName().isEmpty());
        EXPECT_EQ(c.item->GetDirtyFlag(), 0);
        EXPECT_EQ(c.item->GetNewItemFlag(), 0);
        EXPECT_EQ(c.item->GetChangeListenerCount(), 0);
    }
}

TEST(NewDataItem, CloneKeepsNameAndValueButStartsWithClearFlagsAndNoListeners)
{
    TestItem item;
    Listener l;
    item.SetName(QStringLiteral("p"));
    item.SetValue({3, -4});
    item.SetDirtyFlag(1);
    item.SetNewItemFlag(1);
    item.AddChangeListener(&l);

    // CloneNewData returns a new object that the caller owns, here through the unique_ptr, and its
    // dynamic type is the source's class.
    std::unique_ptr<INewData> clone(item.CloneNewData());
    auto* typed = dynamic_cast<TestItem*>(clone.get());
    ASSERT_NE(typed, nullptr);
    EXPECT_EQ(typed->GetName(), QStringLiteral("p"));
    EXPECT_EQ(typed->GetKind(), 17);
    EXPECT_EQ(typed->GetSubKind(), 1);
    EXPECT_EQ(typed->GetValue().x, 3);
    EXPECT_EQ(typed->GetValue().y, -4);
    // The dirty flag, the new-item flag and the listeners are not carried over to the clone.
    EXPECT_EQ(typed->GetDirtyFlag(), 0);
    EXPECT_EQ(typed->GetNewItemFlag(), 0);
    EXPECT_EQ(typed->GetChangeListenerCount(), 0);
}

TEST(NewDataItem, CopyChangesOnlyTheValueOfTheTarget)
{
    TestItem source, target;
    source.SetName(QStringLiteral("a"));
    source.SetValue({1, 2});
    target.SetName(QStringLiteral("b"));
    target.SetNewItemFlag(1);
    // Only the value is written: the target keeps its name and new-item flag, and the copy does
    // not mark it dirty.
    source.CopyNewDataTo(&target);
    EXPECT_EQ(target.GetName(), QStringLiteral("b"));
    EXPECT_EQ(target.GetValue().x, 1);
    EXPECT_EQ(target.GetValue().y, 2);
    EXPECT_EQ(target.GetNewItemFlag(), 1);
    EXPECT_EQ(target.GetDirtyFlag(), 0);
}

TEST(NewDataItem, CopyIntoAnItemOfAnotherClassChangesNothing)
{
    TestItem point;
    point.SetValue({1, 2});
    CNewDataMatrixData matrix;
    matrix.SetValue(cv::Mat::ones(2, 2, CV_8UC1));
    CNewDataVideo video;

    // Copies across unrelated classes, and into null, are ignored rather than failing, so every
    // value checked below is unchanged.
    point.CopyNewDataTo(&matrix);
    point.CopyNewDataTo(nullptr);
    matrix.CopyNewDataTo(&point);
    matrix.CopyNewDataTo(&video);
    video.CopyNewDataTo(&matrix);
    EXPECT_EQ(point.GetValue().x, 1);
    EXPECT_EQ(matrix.GetValue().rows, 2);
    EXPECT_FALSE(video.GetValue().isOpened());
}

TEST(NewDataItem, TextsOfItemsWithoutTextsAreEmptyForEveryType)
{
    TestItem point;
    BareMatItem mat;
    point.SetName(QStringLiteral("p"));
    mat.SetName(QStringLiteral("m"));
    mat.SetValue(cv::Mat::eye(2, 2, CV_8UC1));
    for (const INewData* item : std::initializer_list<const INewData*>{&point, &mat}) {
        // Text types 0 to 5 all give an empty result and also clear the output argument, which
        // starts out stale.
        for (int type = 0; type <= 5; ++type) {
            QString out = QStringLiteral("stale");
            EXPECT_TRUE(item->GetNewDataText(out, type).isEmpty()) << type;
            EXPECT_TRUE(out.isEmpty()) << type;
        }
    }
}

TEST(NewDataItem, EmptyOnlyForMatrixItemsWithoutElements)
{
    TestItem point;
    BareMatItem bare;
    INewDataMatrix base;
    CNewDataMatrixData data;
    CNewDataMatrixImage image;
    EXPECT_EQ(point.IsNewDataEmpty(), 0);
    EXPECT_EQ(bare.IsNewDataEmpty(), 0);  // the bare matrix item never is
    // The matrix classes report empty while their cv::Mat has no elements; any element, even a
    // zero, makes them non-empty.
    EXPECT_NE(base.IsNewDataEmpty(), 0);
    EXPECT_NE(data.IsNewDataEmpty(), 0);
    EXPECT_NE(image.IsNewDataEmpty(), 0);

    data.SetValue(cv::Mat::zeros(1, 1, CV_32FC1));
    image.SetValue(cv::Mat::zeros(2, 3, CV_8UC3));
    EXPECT_EQ(data.IsNewDataEmpty(), 0);
    EXPECT_EQ(image.IsNewDataEmpty(), 0);
}

TEST(NewDataMatrix, BareMatrixItemsShareThePixelBuffer)
{
    BareMatItem source, target;
    // The bare item copies only the cv::Mat header, so both items point at one pixel buffer and a
    // write through the source shows in the target.
    source.SetValue(cv::Mat::zeros(2, 2, CV_32SC1));
    source.CopyNewDataTo(&target);
    EXPECT_EQ(target.GetValue().data, source.GetValue().data);
    source.GetValue().at<int>(1, 1) = 7;
    EXPECT_EQ(target.GetValue().at<int>(1, 1), 7);

    std::unique_ptr<INewData> clone(source.CloneNewData());
    auto* typed = dynamic_cast<BareMatItem*>(clone.get());
    ASSERT_NE(typed, nullptr);
    // Cloning the bare item shares the buffer too.
    EXPECT_EQ(typed->GetValue().data, source.GetValue().data);
}

TEST(NewDataMatrix, MatrixItemsCopyIntoTheirOwnBuffer)
{
    std::unique_ptr<INewDataMatrix> sources[] = {
        std::make_unique<INewDataMatrix>(),
        std::make_unique<CNewDataMatrixData>(),
        std::make_unique<CNewDataMatrixImage>(),
    };
    for (auto& source : sources) {
        // A 2x2 CV_64FC1 matrix holding 1 to 4.
        source->SetValue((cv::Mat_<double>(2, 2) << 1, 2, 3, 4));

        // Also when the target shared the source's buffer before.
        CNewDataMatrixData sharing;
        // sharing starts with the source's own buffer, so a copy that reused that buffer would
        // pass the value checks but fail the pointer check.
        sharing.SetValue(source->GetValue());
        CNewDataMatrixImage fresh;
        BareMatItem bare;
        // The matrix classes convert to BareMatItem pointers, so one loop covers both subclasses
        // and the bare item as targets.
        for (BareMatItem* target : std::initializer_list<BareMatItem*>{&sharing, &fresh, &bare}) {
            source->CopyNewDataTo(target);
            ASSERT_EQ(target->GetValue().type(), CV_64FC1);
            // Each target gets its own buffer: the pointers differ, the contents match exactly,
            // and writing 9 into the target leaves the source at 1.
            EXPECT_NE(target->GetValue().data, source->GetValue().data);
            EXPECT_EQ(cv::norm(target->GetValue(), source->GetValue(), cv::NORM_INF), 0.0);
            target->GetValue().at<double>(0, 0) = 9;
            EXPECT_EQ(source->GetValue().at<double>(0, 0), 1);
        }
        // Copying moved only the value, so each target keeps its own sub-kind.
        EXPECT_EQ(sharing.GetSubKind(), 1);
        EXPECT_EQ(fresh.GetSubKind(), 2);
    }
}

TEST(NewDataMatrix, EmptySourceEmptiesTheTarget)
{
    CNewDataMatrixData source, target;
    target.SetValue(cv::Mat::ones(3, 3, CV_8UC1));
    source.CopyNewDataTo(&target);
    // Copying an empty matrix empties the target rather than leaving its old 3x3 contents in
    // place.
    EXPECT_NE(target.IsNewDataEmpty(), 0);
}

TEST(NewDataMatrix, ClonesKeepTheirClassAndOwnTheirBuffer)
{
    CNewDataMatrixImage image;
    image.SetName(QStringLiteral("img"));
    image.SetValue(cv::Mat(2, 2, CV_8UC3, cv::Scalar(1, 2, 3)));
    image.SetNewItemFlag(1);
    std::unique_ptr<INewData> clone(image.CloneNewData());
    auto* typed = dynamic_cast<CNewDataMatrixImage*>(clone.get());
    ASSERT_NE(typed, nullptr);
    EXPECT_EQ(typed->GetName(), QStringLiteral("img"));
    EXPECT_EQ(typed->GetSubKind(), 2);
    // The clone clears the new-item flag but keeps the name and the sub-kind.
    EXPECT_EQ(typed->GetNewItemFlag(), 0);
    EXPECT_NE(typed->GetValue().data, image.GetValue().data);
    typed->GetValue().setTo(cv::Scalar(0, 0, 0));
    // Zeroing the clone leaves the source's pixels at (1, 2, 3), so the clone owns separate
    // pixels.
    EXPECT_EQ(image.GetValue().at<cv::Vec3b>(1, 1), cv::Vec3b(1, 2, 3));

    CNewDataMatrixData data;
    data.SetValue(cv::Mat::eye(3, 3, CV_32FC1));
    std::unique_ptr<INewData> dataClone(data.CloneNewData());
    ASSERT_NE(dynamic_cast<CNewDataMatrixData*>(dataClone.get()), nullptr);
    EXPECT_EQ(dataClone->GetSubKind(), 1);

    // The plain matrix base clones as the bare item, deep-copied by its own rule.
    INewDataMatrix base;
    base.SetValue(cv::Mat::eye(2, 2, CV_8UC1));
    std::unique_ptr<INewData> baseClone(base.CloneNewData());
    auto* bare = dynamic_cast<BareMatItem*>(baseClone.get());
    ASSERT_NE(bare, nullptr);
    EXPECT_NE(bare->GetValue().data, base.GetValue().data);
}

TEST(NewDataVideo, TextIsTheNameInsideVideoForEveryType)
{
    CNewDataVideo video;
    video.SetName(QStringLiteral("clip é"));
    // Every type from 0 to 5 gives the same text, both as the return value and in the output
    // argument, and non-ASCII characters in the name are kept.
    for (int type = 0; type <= 5; ++type) {
        QString out;
        EXPECT_EQ(video.GetNewDataText(out, type), QStringLiteral("video(clip é)")) << type;
        EXPECT_EQ(out, QStringLiteral("video(clip é)")) << type;
    }
}

TEST(NewDataVideo, CopiesShareTheCaptureAndOutliveTheSource)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = (dir.path() + QStringLiteral("/clip.avi")).toStdString();
    {
        // Writes three 32x24 frames into a temporary MJPG file; if no writer is available for that
        // codec, the test is skipped rather than failed.
        cv::VideoWriter writer(path, cv::VideoWriter::fourcc('M', 'J', 'P', 'G'), 5, cv::Size(32, 24));
        if (!writer.isOpened())
            GTEST_SKIP() << "no video writer for MJPG";
        for (int i = 0; i < 3; ++i)
            writer.write(cv::Mat(24, 32, CV_8UC3, cv::Scalar(i * 40, 0, 0)));
    }

    auto source = std::make_unique<CNewDataVideo>();
    // Tries the FFmpeg backend first and falls back to any backend that can open the file.
    ASSERT_TRUE(source->GetValue().open(path, cv::CAP_FFMPEG) || source->GetValue().open(path, cv::CAP_ANY));
    CNewDataVideo target;
    source->CopyNewDataTo(&target);
    EXPECT_TRUE(target.GetValue().isOpened());

    std::unique_ptr<INewData> clone(source->CloneNewData());
    // Checks the clone's dynamic type against the template instance for kind 32, sub-kind 0.
    auto* cloned = dynamic_cast<COpenCVData<cv::VideoCapture, 32, 0>*>(clone.get());
    ASSERT_NE(cloned, nullptr);
    EXPECT_TRUE(cloned->GetValue().isOpened());

    source.reset();  // releases its own hold only
    cv::Mat frame;
    EXPECT_TRUE(target.GetValue().isOpened());
    // After the source is destroyed, the target still reads a frame 32 pixels wide, so destroying
    // the source did not close the capture the target uses.
    EXPECT_TRUE(target.GetValue().read(frame));
    EXPECT_EQ(frame.cols, 32);
}

TEST(NewDataText, FormatsNumbersIndependentlyOfTheLocale)
{
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // The locale name is copied into a string because the next setlocale call may overwrite the
    // buffer it returned.
    const std::string oldC = std::setlocale(LC_NUMERIC, nullptr);
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");  // used when installed

    // With both Qt's locale and the C numeric locale set to German, a decimal comma would appear
    // if formatting followed either one. Here %f of a float and %lf of a double both print six
    // decimals with a point, and the %s bytes are read as UTF-8.
    const QString text = FormatNewDataText("%s\t%d\t%f\t%lf", "n\xc3\xa4me", -12, 1.5f, -0.25);

    // Both locales are restored before checking, so a failed expectation cannot leave them changed
    // for later tests.
    std::setlocale(LC_NUMERIC, oldC.c_str());
    QLocale::setDefault(saved);
    EXPECT_EQ(text, QStringLiteral("näme\t-12\t1.500000\t-0.250000"));
}

TEST(NewDataText, TextsAreCutAfterTheBufferLimit)
{
    EXPECT_EQ(NewDataTextLimit, 131071);
    const QString fits(NewDataTextLimit, QLatin1Char('a'));
    // A text of exactly NewDataTextLimit characters is kept whole; two more characters are cut
    // off.
    EXPECT_EQ(CutNewDataText(fits), fits);
    EXPECT_EQ(CutNewDataText(fits + QStringLiteral("bc")), fits);

    const QByteArray longName(200000, 'x');
    // 200000 name bytes exceed the limit, so the result keeps the first 131071 characters, all
    // 'x', and the '(1)' suffix is lost.
    const QString text = FormatNewDataText("%s(%d)", longName.constData(), 1);
    EXPECT_EQ(text.size(), NewDataTextLimit);
    EXPECT_EQ(text, QString(NewDataTextLimit, QLatin1Char('x')));

    CNewDataVideo video;
    video.SetName(QString(NewDataTextLimit, QLatin1Char('v')));
    QString out;
    // The 'video(' prefix pushes the name past the limit, so the text is cut to NewDataTextLimit
    // and the closing parenthesis is lost.
    EXPECT_EQ(video.GetNewDataText(out, 1).size(), NewDataTextLimit);
    EXPECT_TRUE(out.startsWith(QStringLiteral("video(vvv")));
}

}  // namespace
