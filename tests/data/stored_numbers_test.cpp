// Reals that six decimals lose come back bit for bit through every text file
// that keeps them: the value families' records, a matrix record's small form
// and a ".cvs" export. Files of earlier versions (six decimals) still read.

#include "DataRegistryFixture.h"

#include "data/MatrixConversions.h"
#include "data/MatrixCvsFile.h"
#include "data/MatrixData.h"
#include "data/NewDataFamily.h"
#include "data/PointData.h"
#include "data/RectData.h"
#include "data/ScalarData.h"
#include "data/SizeData.h"
#include "support/FileBytes.h"
#include "support/SixDecimalLosses.h"

#include <QTemporaryDir>

#include <opencv2/core.hpp>

#include <span>
#include <vector>

namespace {

QString RecordOf(const INewData& item)
{
    QString text;
    return item.GetNewDataText(text, NewDataTextRecord);
}

// Picks the table of values that six decimals lose for the element type: the float table for
// float, the double table for anything else. The choice must be made with `if constexpr`, because
// each branch returns a span of a different element type and only the taken branch may be
// compiled.
template <class E>
std::span<const E> Losses()
{
    if constexpr (std::is_same_v<E, float>)
        return SixDecimalLossFloats;
    else
        return SixDecimalLossDoubles;
}

// AddSubKind fills the shared workspace, RoundTripFamily saves and reloads one family, and
// ExpectSameAfterAStart compares each sub-kind afterwards. All sub-kinds of a family therefore
// share one index file.
class StoredNumbers : public DataRegistryFixture
{
protected:
    // One item of the sub-kind per table value, its numbers the table from
    // that value on, so every value stands in every place.
    template <class Item>
    void AddSubKind()
    {
        using Fields = NewDataValueFields<typename NewDataItemTraits<Item>::Value>;
        using E = typename Fields::Element;
        // One item is made per table entry. Item `first` starts at that entry and wraps around, so
        // across all items every value lands in every field position.
        const std::span<const E> values = Losses<E>();
        for (size_t first = 0; first < values.size(); ++first) {
            auto* item = new Item;
            // The name joins the sub-kind and the offset, so no two items of a family share a
            // name. That lets the name check in ExpectSameAfterAStart pair each loaded item with
            // one saved item.
            item->SetName(QStringLiteral("s%1_%2").arg(NewDataItemTraits<Item>::SubKind).arg(first));
            // Worked example with a table of 5 values and a 4-field value: item first=3 holds
            // entries 3, 4, 0 and 1.
            for (int i = 0; i < Fields::Count; ++i)
                Fields::At(item->GetValue(), i) = values[(first + i) % values.size()];
            item->SetDirtyFlag(1);
            workspace.AddItem(item);
        }
    }

    // Saves the family, starts again from its index file and checks every
    // number of every item of the sub-kind, bit for bit.
    template <class Item>
    void ExpectSameAfterAStart(FakeWorkspaceHost& loaded)
    {
        using Fields = NewDataValueFields<typename NewDataItemTraits<Item>::Value>;
        // A family index holds several sub-kinds, so the original items of this class are picked
        // out by dynamic_cast and kept in workspace order.
        const int kind = NewDataItemTraits<Item>::Kind;
        std::vector<const Item*> saved;
        for (INewData* item : workspace.Items(kind)) {
            if (auto* typed = dynamic_cast<const Item*>(item))
                saved.push_back(typed);
        }
        // An empty list would let the loop below check nothing and pass.
        ASSERT_FALSE(saved.empty());
        int checked = 0;
        // Loaded items are paired with saved ones by position within the sub-kind, so this check
        // relies on the load keeping the save's order. `saved.at` throws if more items come back
        // than were saved.
        for (INewData* item : loaded.Items(kind)) {
            const auto* back = dynamic_cast<const Item*>(item);
            if (!back)
                continue;
            const Item* original = saved.at(checked++);
            // The names are compared first, so a change of order shows up as a wrong name rather
            // than as a wrong number.
            ASSERT_EQ(back->GetName(), original->GetName());
            // SameBits is used instead of ==, because == counts -0.0 and 0.0 as equal. The failure
            // message prints the loaded record so the lost digits can be seen.
            for (int i = 0; i < Fields::Count; ++i)
                EXPECT_TRUE(SameBits(Fields::At(back->GetValue(), i), Fields::At(original->GetValue(), i)))
                    << original->GetName().toStdString() << " number " << i << ": " << RecordOf(*back).toStdString();
        }
        // This catches a load that returns fewer items of the sub-kind than were saved.
        EXPECT_EQ(checked, static_cast<int>(saved.size()));
    }

    // The fold expressions add every listed sub-kind before a single save and check each one after
    // a single load. An ASSERT failing inside this helper returns only from the helper, not from
    // the test.
    template <class... Items>
    void RoundTripFamily(int kind)
    {
        (AddSubKind<Items>(), ...);
        ASSERT_EQ(workspace.SaveFamily(kind, dataFolder), 0);
        FakeWorkspaceHost loaded;
        ASSERT_EQ(loaded.LoadFamily(kind, dataFolder), 0);
        (ExpectSameAfterAStart<Items>(loaded), ...);
    }
};

} // namespace

// Each call covers one family with all of its real-valued classes: 17 points, 18 scalars, 19 sizes
// and 20 rects, including the rotated rect.
TEST_F(StoredNumbers, EveryRealSubKindOfTheValueFamiliesComesBackBitForBit)
{
    RoundTripFamily<CNewDataPoint2f, CNewDataPoint2d, CNewDataPoint3f, CNewDataPoint3d>(17);
    RoundTripFamily<CNewDataScalar4f, CNewDataScalar4d>(18);
    RoundTripFamily<CNewDataSize2f, CNewDataSize2d>(19);
    RoundTripFamily<CNewDataRect2f, CNewDataRect2d, CNewDataRotatedRect>(20);
    EXPECT_TRUE(dialogs.messages().empty()) << dialogs.messageTexts().join('|').toStdString();

    // 1e300 is a short record; the item's texts for reading keep six decimals.
    CNewDataPoint2d big;
    big.SetName(QStringLiteral("b"));
    big.SetValue({1e300, 3e-7});
    // Records keep the shortest exact text. Here 1e300 takes 6 characters as "1e+300", and 3e-7 is
    // written as "3e-07".
    EXPECT_EQ(RecordOf(big), "b\t1e+300\t3e-07");
    // The display text uses six decimals, so 3e-7 prints as "0.000000". The printed form of 1e300
    // is over 300 digits long, so it is built with DoubleToText rather than written out.
    EXPECT_EQ(Text(big, NewDataTextDisplay), "b(x:" + DoubleToText(1e300) + ",y:0.000000)");
}

TEST_F(StoredNumbers, EveryRealMatrixDepthComesBackBitForBit)
{
    // Two rows of the table, channel by channel; half floats hold what they can.
    std::vector<cv::Mat> matrices;
    // For 1 and 3 channels, a 2×5 float matrix and a 2×6 double matrix are filled through their
    // flat buffers. total() counts pixels, so total()*channels counts elements; for example, 2×5×3
    // gives 30 floats.
    for (const int channels : {1, 3}) {
        cv::Mat floats(2, 5, CV_32FC(channels));
        cv::Mat doubles(2, 6, CV_64FC(channels));
        for (int i = 0; i < static_cast<int>(floats.total() * channels); ++i)
            floats.ptr<float>()[i] = SixDecimalLossFloats[i % std::size(SixDecimalLossFloats)];
        for (int i = 0; i < static_cast<int>(doubles.total() * channels); ++i)
            doubles.ptr<double>()[i] = SixDecimalLossDoubles[i % std::size(SixDecimalLossDoubles)];
        cv::Mat halves;
        // Converting to CV_16F rounds each float to the nearest half, so this matrix keeps only
        // what halves can hold.
        floats.convertTo(halves, CV_16F);
        matrices.insert(matrices.end(), {floats, doubles, halves});
    }
    for (size_t i = 0; i < matrices.size(); ++i) {
        auto* item = new CNewDataMatrixData;
        item->SetName(QStringLiteral("m%1").arg(i));
        // Assigning a cv::Mat shares its buffer, so the item's value and matrices[i] hold the same
        // data.
        item->GetValue() = matrices[i];
        item->SetDirtyFlag(1);
        workspace.AddItem(item);
        // The small form holds them all: 1e300 takes 6 characters, not 309.
        const QStringList fields = RecordOf(*item).split(u'\t');
        ASSERT_GE(fields.size(), 6);
        EXPECT_EQ(fields[5], "0") << i;
    }
    ASSERT_EQ(workspace.SaveFamily(21, dataFolder), 0);
    FakeWorkspaceHost loaded;
    ASSERT_EQ(loaded.LoadFamily(21, dataFolder), 0);
    const std::vector<INewData*> back = loaded.Items(21);
    ASSERT_EQ(back.size(), matrices.size());
    for (size_t i = 0; i < matrices.size(); ++i) {
        SCOPED_TRACE(i);
        // A half-float matrix comes back as floats: every half is a float exactly.
        cv::Mat expected = matrices[i];
        if (expected.depth() == CV_16F)
            expected.convertTo(expected, CV_32F);
        const cv::Mat& restored = dynamic_cast<CNewDataMatrixData&>(*back[i]).GetValue();
        ASSERT_EQ(restored.type(), expected.type());
        ASSERT_EQ(restored.size(), expected.size());
        // The byte compare is valid only because type and size were asserted equal just above.
        // Both matrices are freshly allocated, so their buffers are continuous.
        EXPECT_EQ(std::memcmp(restored.data, expected.data, expected.total() * expected.elemSize()), 0);
    }
    EXPECT_TRUE(dialogs.messages().empty()) << dialogs.messageTexts().join('|').toStdString();
}

TEST_F(StoredNumbers, ACvsExportOfARealPlaneReadsBackBitForBit)
{
    QTemporaryDir cvs;
    ASSERT_TRUE(cvs.isValid());
    // The static tables are wrapped without a copy and then cloned. The const_cast only satisfies
    // cv::Mat's constructor, and the clone makes sure nothing ever writes through the table.
    const cv::Mat planes[] = {
        cv::Mat(1, static_cast<int>(std::size(SixDecimalLossFloats)), CV_32F,
                const_cast<float*>(SixDecimalLossFloats)).clone(),
        cv::Mat(1, static_cast<int>(std::size(SixDecimalLossDoubles)), CV_64F,
                const_cast<double*>(SixDecimalLossDoubles)).clone(),
    };
    for (const cv::Mat& matrix : planes) {
        SCOPED_TRACE(matrix.depth());
        // Both planes use the same path; the second write replaces the first file.
        const QString path = cvs.filePath(QStringLiteral("plane.cvs"));
        // A single-channel matrix splits into one plane, which is the one exported.
        const CMatrixBlob written = SplitMatToBlobs(matrix).at(0);
        ASSERT_TRUE(WriteMatrixPlaneCvs(path, written));
        // The read target starts at zero, so any value the reader skips stays 0 and fails the byte
        // compare.
        CMatrixBlob read = SplitMatToBlobs(cv::Mat::zeros(matrix.size(), matrix.type())).at(0);
        QString error;
        ASSERT_EQ(ReadMatrixPlaneCvs(path, read, &error), CVS_READ_DONE) << error.toStdString();
        // On a mismatch, the exported file's bytes are printed to show which text failed to read
        // back.
        EXPECT_EQ(std::memcmp(read.m_pData, written.m_pData, static_cast<size_t>(read.m_nByteSize)), 0)
            << ReadBytes(path).toStdString();
    }
}

// What earlier versions wrote, six decimals, reads as it always did.
TEST_F(StoredNumbers, SixDecimalFilesOfEarlierVersionsStillRead)
{
    // The leading field is the sub-kind minus one, so "2" reads as a CNewDataPoint2d and "1" as a
    // CNewDataPoint2f. The values use the fixed six-decimal form that earlier versions wrote.
    ASSERT_TRUE(WriteBytes(dataFolder + "point_data.dat",
                           Utf16Le(QStringLiteral("2\tp\t0.333333\t-0.000000\r\n1\tf\t0.100000\t1000000.000000\r\n"))));
    // This is a small-form record of one row with two columns; it must come back as a CV_64FC1
    // matrix.
    ASSERT_TRUE(WriteBytes(dataFolder + "matrix_data.dat",
                           Utf16Le(QStringLiteral("0\tm\t1\t2\t5\t1\t0\t0.000000\t1000000.000000\r\n"))));
    ASSERT_EQ(workspace.LoadFamily(17, dataFolder), 0);
    ASSERT_EQ(workspace.LoadFamily(21, dataFolder), 0);
    const std::vector<INewData*> points = workspace.Items(17);
    ASSERT_EQ(points.size(), 2u);
    const cv::Point2d p = dynamic_cast<CNewDataPoint2d&>(*points[0]).GetValue();
    // "0.333333" parses to the double nearest that decimal, which is the same value as the
    // literal.
    EXPECT_EQ(p.x, 0.333333);
    // "-0.000000" keeps its sign, so the bits are compared rather than the value.
    EXPECT_TRUE(SameBits(p.y, -0.0));
    EXPECT_EQ(dynamic_cast<CNewDataPoint2f&>(*points[1]).GetValue(), cv::Point2f(0.1f, 1e6f));
    const std::vector<INewData*> matrices = workspace.Items(21);
    ASSERT_EQ(matrices.size(), 1u);
    const cv::Mat m = dynamic_cast<CNewDataMatrixData&>(*matrices[0]).GetValue();
    ASSERT_EQ(m.type(), CV_64FC1);
    EXPECT_EQ(m.at<double>(0, 0), 0.0);
    EXPECT_EQ(m.at<double>(0, 1), 1e6);

    QTemporaryDir cvs;
    ASSERT_TRUE(cvs.isValid());
    const QString path = cvs.filePath(QStringLiteral("old.cvs"));
    // The file opens with the UTF-16 little-endian byte order mark, then holds six-decimal values
    // separated by a comma.
    ASSERT_TRUE(WriteBytes(path, QByteArray("\xFF\xFE", 2) + Utf16Le(QStringLiteral("0.333333,-2.500000\r\n"))));
    CMatrixBlob plane = SplitMatToBlobs(cv::Mat::zeros(1, 2, CV_32F)).at(0);
    ASSERT_EQ(ReadMatrixPlaneCvs(path, plane), CVS_READ_DONE);
    EXPECT_EQ(plane.GetAt(0, 0).GetFloat(), 0.333333f);
    // -2.5 is exact in binary, so the old text reads back as exactly -2.5f.
    EXPECT_EQ(plane.GetAt(0, 1).GetFloat(), -2.5f);
}
