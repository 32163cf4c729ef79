// How the pane looks: every node kind has its own picture, and a filled tree
// renders. With IMAGISCOPIA_SCREENSHOT_DIR set the rendering is kept there as
// functions_tree.png for a person to look at.

#include "WorkspaceTreeFixture.h"

#include "app/TreeNodeIcons.h"

#include <QDir>
#include <QImage>
#include <QMainWindow>
#include <QPixmap>

#include <set>

namespace {

// Adds nothing to WorkspaceTreeFixture; it only names the rendering test.
class TreeLook : public WorkspaceTreeFixture
{
};

TEST(TreeNodeIcons, EveryKindHasItsOwnPicture)
{
    // Twelve node kinds, each of which must give a picture different from every other.
    const int indices[] = {TREE_ICON_ROOT,     TREE_ICON_DATA_ZONE,      TREE_ICON_IMAGE_ZONE, TREE_ICON_METHOD_ZONE,
                           TREE_ICON_DATA_TYPE, TREE_ICON_DATA_ITEM,     TREE_ICON_IMAGE,      TREE_ICON_FUNCTION_GROUP,
                           TREE_ICON_FUNCTION, TREE_ICON_VIDEO_ZONE,     TREE_ICON_VIDEO,      TREE_ICON_DATA_GROUP};
    std::set<QByteArray> pictures;
    for (int index : indices) {
        // Converting to ARGB32 puts every icon in one pixel format, so alpha reads and raw-byte
        // comparisons agree.
        const QImage image = GetTreeNodeIcon(index).pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(image.size(), QSize(16, 16)) << index;
        int opaque = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                opaque += qAlpha(image.pixel(x, y)) > 128 ? 1 : 0;
        // More than 40 of the 256 pixels must be over half opaque, so a nearly blank icon fails.
        EXPECT_GT(opaque, 40) << index;
        // Identical pictures collapse to one set entry, so the size check below proves that all of
        // them are distinct.
        pictures.insert(QByteArray(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes()));
    }
    EXPECT_EQ(pictures.size(), std::size(indices));
    EXPECT_TRUE(GetTreeNodeIcon(4).isNull());
}

TEST_F(TreeLook, AFilledTreeRenders)
{
    WriteStore(QStringLiteral("point_data.dat"), QStringLiteral("524288\tcorners\t2\r\n"
                                                                "0\ttop_left\t0\t0\r\n"
                                                                "0\tbottom_right\t639\t479\r\n"
                                                                "0\tcentre\t320\t240\r\n"));
    WriteStore(QStringLiteral("rect_data.dat"), QStringLiteral("524288\tregions\t1\r\n"
                                                               "0\tface\t120\t80\t64\t64\r\n"));
    Fill();
    // A split result of three matrices, so the tree shows an array entry alongside the stored
    // families.
    pane->AddMatrixArray({QStringLiteral("splits_of_photo(3)"),
                          {cv::Mat::zeros(4, 4, CV_8U), cv::Mat::zeros(4, 4, CV_8U), cv::Mat::zeros(4, 4, CV_8U)}});
    CommitPoint(QStringLiteral("seed"), 12, 34);
    auto* photo = new CNewDataMatrixImage;
    photo->SetName(QStringLiteral("lena"));
    photo->SetValue(cv::Mat::zeros(512, 512, CV_8UC3));
    pane->AddImageItem(photo, QStringLiteral("/pictures/lena.png"));
    // The queued path answers the file dialog that ID_OPEN_VIDEO opens, which puts a video into
    // the tree.
    dialogs.QueuePath(QStringLiteral("/videos/traffic.avi"));
    pane->OnCommand(ID_OPEN_VIDEO);

    // Docked on the left of a frame, as the main frame docks it.
    QMainWindow window;
    // A central widget gives the dock area a frame to sit beside, as in the main frame.
    window.setCentralWidget(new QWidget);
    window.addDockWidget(Qt::LeftDockWidgetArea, pane.get());
    window.resize(520, 680);
    window.show();
    // The grab waits until the window is exposed, so it captures painted content.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    tree->expandAll();
    tree->collapseItem(TypeNode(NewDataKindScalar));
    tree->setCurrentItem(Named(QStringLiteral("face")));
    const QImage shot = pane->grab().toImage();
    // Undocking and unparenting keep the window, which deletes its children when it goes out of
    // scope, from deleting the pane the fixture still holds.
    window.removeDockWidget(pane.get());
    pane->setParent(nullptr);
    ASSERT_FALSE(shot.isNull());
    std::set<QRgb> colours;
    // Every third pixel is sampled; more than 20 distinct colours shows real drawing rather than a
    // blank or flat widget.
    for (int y = 0; y < shot.height(); y += 3)
        for (int x = 0; x < shot.width(); x += 3)
            colours.insert(shot.pixel(x, y));
    EXPECT_GT(colours.size(), 20u);

    // The picture is written only when the variable is set, so normal runs leave no file behind.
    const QString folder = qEnvironmentVariable("IMAGISCOPIA_SCREENSHOT_DIR");
    if (!folder.isEmpty()) {
        EXPECT_TRUE(shot.save(QDir(folder).filePath(QStringLiteral("functions_tree.png"))));
    }
}

} // namespace
