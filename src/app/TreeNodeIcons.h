#pragma once
// The small pictures of the workspace tree's nodes, one per icon index.

#include <QIcon>

// Icon indices of the node kinds (the same picture when selected).
enum ETreeNodeIcon : int {
    TREE_ICON_ROOT = 0,
    TREE_ICON_DATA_ZONE = 1,
    TREE_ICON_IMAGE_ZONE = 2,
    TREE_ICON_METHOD_ZONE = 3,
    TREE_ICON_DATA_TYPE = 5,
    TREE_ICON_DATA_ITEM = 6,
    TREE_ICON_IMAGE = 8,
    TREE_ICON_FUNCTION_GROUP = 9,
    TREE_ICON_FUNCTION = 10,
    TREE_ICON_VIDEO_ZONE = 13,
    TREE_ICON_VIDEO = 14,
    TREE_ICON_DATA_GROUP = 15,
};

// The icon of an index (16 and 32 pixels); a null icon for an index without a picture.
QIcon GetTreeNodeIcon(int index);
