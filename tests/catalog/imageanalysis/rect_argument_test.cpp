// The rectangle reader and writer that grabcut and floodfill use.

#include "calls/ArgumentHelpers.h"
#include "data/NewData.h"
#include "data/PointData.h"
#include "data/RectData.h"

#include <gtest/gtest.h>

#include <memory>

namespace {
// Builds the named value GetNewDataRect reads: the item pointer set as the variant's object, under
// the name "rect". Passing nullptr gives a value whose object pointer is null.
CNamedValue Carrying(INewData* item)
{
    CVariantValue value;
    value.SetObjectPointer(item);
    return CNamedValue(QStringLiteral("rect"), value);
}
}  // namespace

TEST(RectArgumentTest, ReadsTheItemsRectangleExactlyAndTellsWhetherOneWasFound)
{
    // The rectangles include a zero width, a zero height and a negative origin, so they show that
    // the stored values come back as they are, neither normalised nor treated as missing.
    for (const cv::Rect& rect : {cv::Rect(-3, -7, 0, 5), cv::Rect(2, 4, 6, 0), cv::Rect(1, 2, 3, 4)}) {
        CNewDataRect2i item;
        item.SetValue(rect);
        // The flag starts at -1, so both 1 and 0 prove that the function wrote it.
        int found = -1;
        EXPECT_EQ(GetNewDataRect(Carrying(&item), &found), rect);
        EXPECT_EQ(found, 1);
    }

    int found = -1;
    // With no item, the result is the all-zero rectangle and the flag is set to 0.
    EXPECT_EQ(GetNewDataRect(Carrying(nullptr), &found), cv::Rect(0, 0, 0, 0));
    EXPECT_EQ(found, 0);
    // Leaving out the flag pointer still gives the same zero rectangle.
    EXPECT_EQ(GetNewDataRect(Carrying(nullptr)), cv::Rect(0, 0, 0, 0));  // no flag asked for

    // An item of another kind is not read as a rectangle.
    CNewDataPoint2i point;
    point.SetValue(cv::Point(5, 6));
    found = -1;
    // A point item is not read through as a rectangle: the result is the zero rectangle and the
    // flag reports not found.
    EXPECT_EQ(GetNewDataRect(Carrying(&point), &found), cv::Rect(0, 0, 0, 0));
    EXPECT_EQ(found, 0);
}

TEST(RectArgumentTest, AppendsOneNamedRectangleItemInAnUnnamedValue)
{
    // One default entry is already present. The helper appends after it, so that entry keeps its
    // null object.
    std::vector<CNamedValue> results(1);
    AddRectResult(cv::Rect(-1, 2, 0, 4), results, QStringLiteral("bounds"));
    AddRectResult(cv::Rect(5, 6, 7, 8), results, QString());
    ASSERT_EQ(results.size(), 3u);
    EXPECT_EQ(results[0].m_value.GetObjectPointer(), nullptr);
    // The test takes the appended items into unique_ptr, so each is deleted when the test ends.
    std::unique_ptr<INewData> first(results[1].m_value.GetObjectPointer());
    std::unique_ptr<INewData> second(results[2].m_value.GetObjectPointer());
    // The given name goes onto the item, not onto the CNamedValue, whose name stays empty.
    for (const CNamedValue& value : results)
        EXPECT_TRUE(value.m_strName.isEmpty());
    const auto* rect = dynamic_cast<const CNewDataRect2i*>(first.get());
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->GetKind(), NewDataKindRect);
    // The item keeps the zero-width rectangle exactly, with the rectangle kind and subkind 1.
    EXPECT_EQ(rect->GetSubKind(), 1);
    EXPECT_EQ(rect->GetName(), QStringLiteral("bounds"));
    EXPECT_EQ(rect->GetValue(), cv::Rect(-1, 2, 0, 4));
    // An empty name string yields an item with an empty name.
    EXPECT_EQ(second->GetName(), QString());
}
