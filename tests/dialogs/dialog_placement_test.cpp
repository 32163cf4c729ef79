// Where a dialog opens so that what the person works with stays in sight: the
// function-call dialog beside the workspace tree, a creation dialog beside
// the picture a sample is drawn on.

#include "dialogs/DialogPlacement.h"
#include "dialogs/DlgFunctionsCall.h"

#include <gtest/gtest.h>

namespace {

std::string Text(const QRect& rect)
{
    return std::to_string(rect.x()) + "," + std::to_string(rect.y()) + " " + std::to_string(rect.width()) + "x" +
           std::to_string(rect.height());
}

TEST(DialogPlacement, TheFunctionCallDialogOpensBesideTheTree)
{
    // A 1366 x 768 laptop and a 1920 x 1080 desktop, each with a bottom panel;
    // the dialog wants the room its columns have and needs its least size.
    const QRect laptop(0, 0, 1366, 740);
    const QRect desktop(1366, 0, 1920, 1050);
    const QSize minimum(840, 480);
    const struct {
        const char* what;
        QRect available;
        QRect tree;
        QSize wanted;
        QRect opened;  // null: no room beside the tree, the dialog is centred
    } cases[] = {
        {"laptop, tree at its default width", laptop, {0, 70, 260, 520}, {1344, 701}, {264, 0, 1094, 701}},
        {"laptop, tree widened to 420", laptop, {0, 70, 420, 520}, {1344, 701}, {424, 0, 934, 701}},
        {"laptop, a smaller dialog keeps its size", laptop, {0, 70, 420, 520}, {900, 600}, {424, 0, 900, 600}},
        {"laptop, tree at the right", laptop, {946, 70, 420, 520}, {1344, 701}, {0, 0, 934, 701}},
        {"laptop, no room beside a tree of 520", laptop, {0, 70, 520, 520}, {1344, 701}, {}},
        {"laptop, tree hidden", laptop, {}, {1344, 701}, {0, 0, 1344, 701}},
        {"desktop, tree widened to 420", desktop, {1366, 70, 420, 900}, {1530, 990}, {1790, 0, 1488, 990}},
        {"tree on another screen", desktop, {0, 70, 420, 520}, {1530, 990}, {1366, 0, 1530, 990}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QRect opened = FunctionsCallFirstGeometry(c.available, c.tree, c.wanted, minimum);
        EXPECT_EQ(opened, c.opened) << Text(opened);
        if (opened.isNull())
            continue;
        // With the window manager's frame around it, it stays off the tree and on the screen.
        const QRect frame = opened.adjusted(0, 0, 8, 30);
        EXPECT_FALSE(frame.intersects(c.tree)) << Text(frame);
        EXPECT_TRUE(c.available.contains(frame)) << Text(frame);
    }
}

TEST(DialogPlacement, ADialogGoesBesideWhatStaysInSightOrCoversTheLeastOfIt)
{
    const QRect screen(0, 0, 1366, 768);
    const QSize dialog(610, 520);
    const struct {
        const char* what;
        QRect keep;
        QRect placed;
    } cases[] = {
        // A 400 x 300 picture at the top left of the image area: right of it, level with its top.
        {"picture at the left", {266, 100, 400, 300}, {674, 100, 610, 520}},
        {"picture at the right", {900, 100, 400, 300}, {282, 100, 610, 520}},
        // Level with the picture as far as the screen allows.
        {"picture low on the screen", {100, 500, 400, 260}, {508, 248, 610, 520}},
        // Wide and short: below it, from its left edge.
        {"wide picture at the top", {0, 0, 1366, 200}, {0, 208, 610, 520}},
        {"wide picture at the bottom", {0, 560, 1366, 200}, {0, 32, 610, 520}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QRect placed = PlaceClearOf(screen, c.keep, dialog, 8);
        EXPECT_EQ(placed, c.placed) << Text(placed);
        EXPECT_FALSE(placed.intersects(c.keep));
        EXPECT_TRUE(screen.contains(placed));
    }

    // No side has room: of the places beside it, moved onto the screen, the
    // one that covers least of the picture.
    const QRect big(200, 80, 700, 600);
    const QRect placed = PlaceClearOf(screen, big, dialog, 8);
    EXPECT_TRUE(screen.contains(placed)) << Text(placed);
    EXPECT_EQ(placed, QRect(756, 80, 610, 520)) << Text(placed);
    EXPECT_EQ(placed.intersected(big).width(), 144);
}

} // namespace
