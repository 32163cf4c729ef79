#pragma once
// The record every workspace tree node carries, and the registry that lets a
// drag name a node without handing out its address.
//
// A drag payload holds a checked id: this process's random session token and
// a serial number. A drop finds the node again only while the drag that
// registered it still runs and the node still exists; a payload made up by
// another process, a forged or replayed id, or an id of a deleted node finds
// nothing. Everything here runs on the user-interface thread.

#include <QByteArray>
#include <cstdint>

class INewData;

// Node kinds of the workspace tree. A data-type node is
// TREE_NODE_DATA_TYPE + the family's ENewDataKind.
enum ETreeNodeKind : std::int32_t {
    TREE_NODE_NONE = -1,
    TREE_NODE_ROOT = 0x000000,
    TREE_NODE_DATA_GROUP = 0x080000,
    TREE_NODE_DATA_ZONE = 0x100000,
    TREE_NODE_DATA_TYPE = 0x110000,
    TREE_NODE_DATA_ITEM = 0x120000,
    TREE_NODE_IMAGE_ZONE = 0x200000,
    TREE_NODE_IMAGE = 0x220000,
    TREE_NODE_METHOD_ZONE = 0x300000,
    TREE_NODE_FUNCTION_GROUP = 0x310000,
    TREE_NODE_FUNCTION = 0x320000,
    TREE_NODE_VIDEO_ZONE = 0x500000,
    TREE_NODE_VIDEO = 0x520000,
};

// True for the kinds 0x110000 to 0x11FFFF.
constexpr bool IsDataTypeNodeKind(std::int32_t kind)
{
    return (kind & ~0xFFFF) == TREE_NODE_DATA_TYPE;
}

// One record per tree node: the node kind, a reference whose meaning depends
// on the kind (helper, creator, group record, path, function group, function),
// the data item of data-item, image and video nodes, and the node's own
// unsaved-change mark. Copying copies the fields only: a copy is a new record
// that no drag has registered.
class CFunctionTreeNode {
public:
    CFunctionTreeNode() = default;
    CFunctionTreeNode(std::int32_t kind, void* ref, INewData* item, std::int32_t modified)
        : kind(kind), ref(ref), item(item), modified(modified) {}
    CFunctionTreeNode(const CFunctionTreeNode& other)
        : kind(other.kind), ref(other.ref), item(other.item), modified(other.modified) {}
    CFunctionTreeNode& operator=(const CFunctionTreeNode& other);
    // A deleted node can no longer be found by a drop.
    ~CFunctionTreeNode();

    // Same kind, reference and item; the modified mark is not compared.
    bool IsSameNode(const CFunctionTreeNode& other) const
    {
        return kind == other.kind && ref == other.ref && item == other.item;
    }

    std::int32_t kind = TREE_NODE_NONE;
    void* ref = nullptr;
    INewData* item = nullptr;
    std::int32_t modified = 0;
};

// Process-wide registry of dragged nodes. Not owned: a node is only looked up.
class CTreeNodeDragRegistry {
public:
    // Size of an id: 16 bytes of session token, then a little-endian 64-bit serial.
    static constexpr int IdSize = 24;

    // A fresh id naming the node; empty for a null node.
    static QByteArray RegisterNode(CFunctionTreeNode* node);
    // Forgets every id of the node.
    static void UnregisterNode(const CFunctionTreeNode* node);
    // Forgets one id; anything else is ignored.
    static void UnregisterId(const QByteArray& id);
    // The node an id names, or null when the id is malformed, carries another
    // session token or is no longer registered.
    static CFunctionTreeNode* ResolveId(const QByteArray& id);
    // This process's token, drawn once from the system's random source.
    static QByteArray SessionToken();
    // Number of ids currently registered.
    static int GetRegisteredCount();
};
