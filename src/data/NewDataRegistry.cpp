/*
 * Keeps the data-type registry as a static tree. The root's children are family nodes, one per
 * kind, each with a helper. Each family's children are sub-type nodes, each with a creator and a
 * command id taken from a single counter. Flat indexes, menu commands and the lookups by kind or
 * by helper all walk the root's families, then their sub-types, in the order they were appended.
 * The same code holds the rules for item names and value-file stems. ReleaseDataTypes empties the
 * tree and resets the counter, so that a later RegisterDataTypes gives the same ids again.
 */
#include "data/NewDataRegistry.h"

#include "data/SharedNames.h"

#include <iterator>

namespace {

// Command id of the next sub-type node; starts again with a fresh registry.
int g_nextCommandId = NewDataCommandIdBase;

// Type name from one of the shared tables, empty outside it.
template <size_t N>
QString TableName(const QString (&table)[N], int index)
{
    // Both out-of-range sides give an empty name: for a table of 4 entries, indexes -1 and 4 both
    // return QString().
    return index >= 0 && index < static_cast<int>(N) ? table[index] : QString();
}

} // namespace

bool IsValidNewDataName(const QString& name)
{
    if (name.isEmpty() || name.front().isSpace() || name.back().isSpace())
        return false;
    // Records and file names take the name as UTF-8, where a lone surrogate
    // becomes a replacement character: such a name would come back changed.
    if (!QStringView(name).isValidUtf16())
        return false;
    for (const QChar ch : name) {
        // Other_Control covers tab, CR, LF and NUL, so those are refused here as well; lone
        // surrogates were already refused by the UTF-16 check.
        if (ch == u'/' || ch == u'\\' || ch.category() == QChar::Other_Control)
            return false;
    }
    // Only the exact names "." and ".." are refused; "..." or ".a" pass.
    return name != u"." && name != u"..";
}

bool IsNewDataNameTooLong(const QString& name)
{
    // size() counts UTF-16 units, so a character beyond the basic plane counts as two. Either
    // limit alone refuses: 100 characters that take three UTF-8 bytes each make 300 bytes, over
    // 200 though under 128 characters.
    return name.size() > NewDataNameMaxCharacters || name.toUtf8().size() > NewDataNameMaxBytes;
}

bool CanRecordNewDataName(const QString& name)
{
    // Only a plain space is refused at the ends, so other blanks such as a non-breaking space
    // pass. A tab at an end is caught by the loop below.
    if (name.isEmpty() || name.front() == u' ' || name.back() == u' ')
        return false;
    for (const QChar ch : name) {
        if (ch == u'\t' || ch == u'\r' || ch == u'\n' || ch == QChar(0))
            return false;
    }
    return true;
}

QString GetValueFileStem(const QString& name)
{
    QString stem = name;
    for (qsizetype i = 0; i < stem.size(); ++i) {
        const QChar ch = stem[i];
        // A valid surrogate pair is stepped over as a whole, so its low half is kept. A lone high
        // or low surrogate falls to the next branch and becomes '_'. For example "a/b" gives
        // "a_b", always with the same length as the name.
        if (ch.isHighSurrogate() && i + 1 < stem.size() && stem[i + 1].isLowSurrogate())
            ++i;  // a whole character beyond the basic plane
        else if (ch == u'/' || ch == u'\\' || ch.isSurrogate() || ch.category() == QChar::Other_Control)
            stem[i] = u'_';
    }
    return stem;
}

bool CanNameValueFile(const QString& name)
{
    // The empty check is needed because the stem of an empty name is empty and is not too long.
    return !name.isEmpty() && !IsNewDataNameTooLong(GetValueFileStem(name));
}

CNewDataTypeNode::CNewDataTypeNode(const QString& name, int kind, INewDataHelper* helper)
    : m_strName(name), m_pHelper(helper), m_nKind(kind)
{
}

CNewDataTypeNode::CNewDataTypeNode(const QString& name, int commandId, INewDataCreate* creator, int subKind)
    : m_strName(name), m_nCommandId(commandId), m_pCreator(creator), m_nSubKind(subKind)
{
}

CNewDataTypeNode::~CNewDataTypeNode()
{
    Release();
}

void CNewDataTypeNode::Release()
{
    // Depth first: the children, then this node's helper, then its creator.
    for (auto& child : m_children)
        child->Release();
    m_children.clear();
    // The pointer is cleared before ReleaseHelper, so a later Release, such as the destructor's
    // after ReleaseDataTypes, finds no helper and does not release it twice.
    if (INewDataHelper* helper = m_pHelper) {
        m_pHelper = nullptr;
        helper->ReleaseHelper();
    }
    m_pCreator.reset();
}

CNewDataTypeNode* CNewDataTypeNode::AddSubType(const QString& name, int subKind, INewDataCreate* creator)
{
    // The counter is shared by all families: the first sub-type registered gets
    // NewDataCommandIdBase, the next one base + 1, and so on across family boundaries.
    return AppendChild(std::make_unique<CNewDataTypeNode>(name, g_nextCommandId++, creator, subKind));
}

CNewDataTypeNode* CNewDataTypeNode::AppendChild(std::unique_ptr<CNewDataTypeNode> child)
{
    m_children.push_back(std::move(child));
    // The returned pointer stays valid after later appends, because the vector moves only the
    // unique_ptrs, not the nodes.
    return m_children.back().get();
}

CNewDataTypeNode* CNewDataTypeNode::GetChild(int index) const
{
    return index >= 0 && index < GetChildCount() ? m_children[index].get() : nullptr;
}

CNewDataTypeNode& GetNewDataTypeRoot()
{
    static CNewDataTypeNode root;
    return root;
}

CNewDataTypeNode* RegisterNewDataFamily(const QString& name, int kind, INewDataHelper* helper,
                                        const std::vector<SNewDataSubType>& subTypes)
{
    CNewDataTypeNode& root = GetNewDataTypeRoot();
    for (int i = 0; i < root.GetChildCount(); ++i) {
        if (root.GetChild(i)->GetKind() == kind) {
            // One family per kind: a second registration would share (and
            // release twice) the family's helper singleton.
            for (const SNewDataSubType& subType : subTypes)
                delete subType.creator;
            // On this path the helper passed in is neither stored nor released.
            return nullptr;
        }
    }
    auto family = std::make_unique<CNewDataTypeNode>(name, kind, helper);
    for (const SNewDataSubType& subType : subTypes)
        family->AddSubType(subType.name, subType.subKind, subType.creator);
    return root.AppendChild(std::move(family));
}

CNewDataTypeNode* FindNewDataType(int kind, int subKind)
{
    const CNewDataTypeNode& root = GetNewDataTypeRoot();
    for (int i = 0; i < root.GetChildCount(); ++i) {
        const CNewDataTypeNode* family = root.GetChild(i);
        if (family->GetKind() != kind)
            continue;
        for (int j = 0; j < family->GetChildCount(); ++j) {
            // The first sub-type with a matching sub-kind wins.
            if (family->GetChild(j)->GetSubKind() == subKind)
                return family->GetChild(j);
        }
    }
    return nullptr;
}

CNewDataTypeNode* GetNewDataTypeByIndex(int index)
{
    if (index < 0)
        return nullptr;
    const CNewDataTypeNode& root = GetNewDataTypeRoot();
    for (int i = 0; i < root.GetChildCount(); ++i) {
        const CNewDataTypeNode* family = root.GetChild(i);
        // Family sizes are subtracted in turn. With families of 3 and 2 sub-types, index 4 skips
        // the first (4 - 3 = 1) and returns child 1 of the second.
        if (index < family->GetChildCount())
            return family->GetChild(index);
        index -= family->GetChildCount();
    }
    return nullptr;
}

CNewDataTypeNode* GetNewDataTypeByCommand(int command)
{
    if (command < NewDataMenuCommandFirst || command > NewDataMenuCommandLast)
        return nullptr;
    // 32778 maps to index 0 and 32805 to index 27. A command past the registered sub-types still
    // gives null.
    return GetNewDataTypeByIndex(command - NewDataMenuCommandFirst);
}

static const CNewDataTypeNode* FindFamilyOfHelper(INewDataHelper* helper)
{
    // This early return keeps a null helper from matching a family node that was registered
    // without a helper.
    if (!helper)
        return nullptr;
    const CNewDataTypeNode& root = GetNewDataTypeRoot();
    for (int i = 0; i < root.GetChildCount(); ++i) {
        if (root.GetChild(i)->GetHelper() == helper)
            return root.GetChild(i);
    }
    return nullptr;
}

INewDataCreate* GetNewDataCreatorByIndex(INewDataHelper* helper, int index)
{
    const CNewDataTypeNode* family = FindFamilyOfHelper(helper);
    const CNewDataTypeNode* node = family ? family->GetChild(index) : nullptr;
    return node ? node->GetCreator() : nullptr;
}

int GetNewDataCreatorIndex(INewDataHelper* helper, INewDataCreate* creator)
{
    const CNewDataTypeNode* family = FindFamilyOfHelper(helper);
    // A creator of another family also ends at -1, because only this family's children are
    // searched.
    if (!family || !creator)
        return -1;
    for (int i = 0; i < family->GetChildCount(); ++i) {
        if (family->GetChild(i)->GetCreator() == creator)
            return i;
    }
    return -1;
}

QString GetNewDataTypeName(int kind, int subKind)
{
    switch (kind) {
    case NewDataKindPoint: return TableName(PointTypeNames, subKind);
    case NewDataKindScalar: return TableName(ScalarTypeNames, subKind);
    case NewDataKindSize: return TableName(SizeTypeNames, subKind);
    case NewDataKindRect: return TableName(RectTypeNames, subKind);
    case NewDataKindMatrix: return TableName(MatrixTypeNames, subKind);
    case NewDataKindVideo: return QStringLiteral("video");
    case NewDataKindArray: return QStringLiteral("array");
    default: return QString();
    }
}

QString GetMatDepthName(int depth)
{
    static const char* const names[] = {"CV_8U", "CV_8S", "CV_16U", "CV_16S", "CV_32S", "CV_32F", "CV_64F", "CV_16F"};
    // The depth is the table index: 0 gives "CV_8U", 7 gives "CV_16F".
    if (depth < 0 || depth >= static_cast<int>(std::size(names)))
        return QString();
    return QString::fromLatin1(names[depth]);
}

int RegisterDataTypes(const SModelFamilyRegistrations& models)
{
    // A filled root means the registry is already registered; this answers 0, the same as a first
    // registration.
    if (GetNewDataTypeRoot().GetChildCount() > 0)
        return 0;
    // Its default members are the placeholder registrations, used for any null entry in `models`.
    const SModelFamilyRegistrations placeholders;
    // The call order sets every family's flat index and command ids, so changing it shifts both.
    RegisterPointDataType();
    RegisterScalarDataType();
    RegisterSizeDataType();
    RegisterRectDataType();
    RegisterMatrixDataType();
    (models.classifier ? models.classifier : placeholders.classifier)();
    (models.objectDetector ? models.objectDetector : placeholders.objectDetector)();
    (models.detectorSample ? models.detectorSample : placeholders.detectorSample)();
    RegisterArrayDataType();
    return 0;
}

void ReleaseDataTypes()
{
    GetNewDataTypeRoot().Release();
    // After this reset, a refilled registry hands out the same command ids as before.
    g_nextCommandId = NewDataCommandIdBase;
}
