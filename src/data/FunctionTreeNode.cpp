/*
 * Keeps the process-wide map from serial numbers to the tree nodes behind drag ids. An id is the
 * 16-byte random session token followed by a little-endian serial, and SerialOf checks both before
 * any lookup. RegisterNode hands out a new serial on each call, and a node's destructor removes
 * all of its serials, so ResolveId never returns a destroyed node.
 */
#include "data/FunctionTreeNode.h"

#include <QRandomGenerator>
#include <QtEndian>
#include <unordered_map>

namespace {

constexpr int TokenSize = 16;

struct DragRegistryState {
    QByteArray token;
    std::uint64_t lastSerial = 0;
    std::unordered_map<std::uint64_t, CFunctionTreeNode*> nodes;
};

// Never destroyed, so a node freed during program exit still finds it.
DragRegistryState& State()
{
    static DragRegistryState* state = [] {
        auto* s = new DragRegistryState;
        s->token.resize(TokenSize);
        // The 16 token bytes are filled as four 32-bit words from the system's random source.
        QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(s->token.data()), TokenSize / 4);
        return s;
    }();
    return *state;
}

// The serial of a well-formed id of this session; 0 (never handed out) otherwise.
std::uint64_t SerialOf(const QByteArray& id)
{
    if (id.size() != CTreeNodeDragRegistry::IdSize)
        return 0;
    if (id.left(TokenSize) != State().token)
        return 0;
    // The 8 bytes after the token are read as the serial.
    return qFromLittleEndian<quint64>(id.constData() + TokenSize);
}

} // namespace

// Copies the fields only; ids already naming this node keep naming it, now with the new fields.
CFunctionTreeNode& CFunctionTreeNode::operator=(const CFunctionTreeNode& other)
{
    kind = other.kind;
    ref = other.ref;
    item = other.item;
    modified = other.modified;
    return *this;
}

CFunctionTreeNode::~CFunctionTreeNode()
{
    CTreeNodeDragRegistry::UnregisterNode(this);
}

QByteArray CTreeNodeDragRegistry::RegisterNode(CFunctionTreeNode* node)
{
    if (!node)
        return {};
    DragRegistryState& state = State();
    // Pre-increment starts serials at 1, so 0 stays free as SerialOf's "no id" value.
    const std::uint64_t serial = ++state.lastSerial;
    state.nodes[serial] = node;
    QByteArray id = state.token;
    id.resize(IdSize);
    qToLittleEndian<quint64>(serial, id.data() + TokenSize);
    return id;
}

void CTreeNodeDragRegistry::UnregisterNode(const CFunctionTreeNode* node)
{
    auto& nodes = State().nodes;
    if (nodes.empty())
        return;
    // A node may hold several ids, so every entry is scanned and each one naming this node is
    // removed.
    std::erase_if(nodes, [node](const auto& entry) { return entry.second == node; });
}

void CTreeNodeDragRegistry::UnregisterId(const QByteArray& id)
{
    if (const std::uint64_t serial = SerialOf(id))
        State().nodes.erase(serial);
}

CFunctionTreeNode* CTreeNodeDragRegistry::ResolveId(const QByteArray& id)
{
    const std::uint64_t serial = SerialOf(id);
    if (!serial)
        return nullptr;
    const auto& nodes = State().nodes;
    const auto found = nodes.find(serial);
    return found == nodes.end() ? nullptr : found->second;
}

QByteArray CTreeNodeDragRegistry::SessionToken()
{
    return State().token;
}

int CTreeNodeDragRegistry::GetRegisteredCount()
{
    return static_cast<int>(State().nodes.size());
}
