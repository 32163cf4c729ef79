#include "models/CascadeCheck.h"

#include "cvfile/FileStorageXmlText.h"
#include "cvfile/GuardedFileStorage.h"
#include "models/FileNodeEntries.h"
#include "platform/TextFile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string_view>
#include <vector>

namespace {

std::string QuotedCascadeText(std::string_view text)
{
    // Bytes that are no printable ASCII are shown by their code, so that a
    // stray byte is seen and the text stays valid UTF-8.
    std::string shown = "\"";
    const char* digits = "0123456789ABCDEF";
    for (const char c : text.substr(0, 40)) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F) {
            shown += c;
        } else {
            shown += "\\x";
            shown += digits[byte >> 4];
            shown += digits[byte & 0xF];
        }
    }
    return shown + (text.size() > 40 ? "…\"" : "\"");
}

// Why a token of a number list is not a number as the library writes one (a
// sign, decimal digits, a fraction and an exponent), or null. The parser reads
// other forms as other numbers or as text.
const char* WhyNotPlainNumber(std::string_view token)
{
    size_t at = 0;
    const auto digits = [&] {
        const size_t from = at;
        while (at < token.size() && token[at] >= '0' && token[at] <= '9')
            ++at;
        return at - from;
    };
    if (at < token.size() && (token[at] == '+' || token[at] == '-'))
        ++at;
    const size_t integerFrom = at;
    const size_t integerDigits = digits();
    bool whole = true;
    size_t fractionDigits = 0;
    if (at < token.size() && token[at] == '.') {
        whole = false;
        ++at;
        fractionDigits = digits();
    }
    bool plain = integerDigits + fractionDigits > 0;
    if (plain && at < token.size() && token[at] == 'e') {
        whole = false;
        ++at;
        if (at < token.size() && (token[at] == '+' || token[at] == '-'))
            ++at;
        plain = digits() > 0;
    }
    if (!plain || at != token.size())
        return "is not a plain decimal number";
    if (!whole)
        return nullptr;
    if (integerDigits > 1 && token[integerFrom] == '0')
        return "is a whole number with a leading zero, which the library reads as octal";
    const std::string_view magnitude = token.substr(integerFrom);
    const bool negative = token[0] == '-';
    const std::string_view limit = negative ? "2147483648" : "2147483647";
    if (magnitude.size() > limit.size() || (magnitude.size() == limit.size() && magnitude > limit))
        return "is a whole number beyond the 32 bits the library reads it into";
    return nullptr;
}

bool IsTokenBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The elements whose content the library reads as numbers.
bool IsCascadeNumberElement(ECascadeLayout layout, std::string_view name)
{
    static constexpr std::string_view current[] = {"height",        "width",     "maxCatCount", "stageThreshold",
                                                   "internalNodes", "leafValues", "rect",       "tilted"};
    static constexpr std::string_view old[] = {"size",     "stage_threshold", "threshold", "left_val",
                                               "right_val", "left_node",      "right_node", "tilted"};
    if (layout == ECascadeLayout::Current)
        return std::find(std::begin(current), std::end(current), name) != std::end(current);
    return std::find(std::begin(old), std::end(old), name) != std::end(old);
}

// Checks the number tokens of the cascade's element (the first one inside the
// root) in the file's text, where the library's reading would hide what was
// written. The text has passed the guarded parser's checks, so its markup is
// whole and plain (no CDATA, processing instruction or DOCTYPE); its line ends
// may still be carriage returns. Comments separate tokens, as for the library.
bool CheckCascadeNumberText(const std::string& text, ECascadeLayout layout, std::string& why)
{
    struct SElement
    {
        std::string_view field;  // the element, or for a list entry "_" the list it is in
        bool numbers = false;
    };
    // Views into the text, and loops of their own: a large cascade holds a
    // million characters of numbers.
    const char* const data = text.data();
    const size_t size = text.size();
    std::vector<SElement> open;
    size_t cascadeDepth = 0;  // the stack size inside the cascade's element; 0 before it
    size_t at = 0;
    while (at < size) {
        const auto* found = static_cast<const char*>(std::memchr(data + at, '<', size - at));
        const size_t tag = found ? size_t(found - data) : std::string::npos;
        const size_t contentEnd = found ? tag : size;
        if (cascadeDepth > 0 && open.back().numbers) {
            size_t from = at;
            for (;;) {
                while (from < contentEnd && IsTokenBlank(data[from]))
                    ++from;
                if (from >= contentEnd)
                    break;
                size_t to = from;
                while (to < contentEnd && !IsTokenBlank(data[to]))
                    ++to;
                const std::string_view token(data + from, to - from);
                if (const char* reason = WhyNotPlainNumber(token)) {
                    why = "has " + QuotedCascadeText(token) + " in \"" + std::string(open.back().field) + "\", which " +
                          reason + ".";
                    return false;
                }
                from = to;
            }
        }
        if (!found)
            break;
        const bool comment = text.compare(tag, 4, "<!--") == 0;
        const bool declaration = text.compare(tag, 2, "<?") == 0;
        if (comment || declaration) {
            const char* close = comment ? "-->" : "?>";
            const size_t end = text.find(close, tag + (comment ? 4 : 2));
            if (end == std::string::npos)
                break;
            at = end + std::char_traits<char>::length(close);
            continue;
        }
        size_t end = tag + 1;
        for (char quote = 0; end < size; ++end) {
            const char c = data[end];
            if (quote)
                quote = c == quote ? 0 : quote;
            else if (c == '"' || c == '\'')
                quote = c;
            else if (c == '>')
                break;
        }
        if (end >= size)
            break;
        if (data[tag + 1] == '/') {
            if (open.empty())
                break;
            open.pop_back();
            if (cascadeDepth > 0 && open.size() < cascadeDepth)
                return true;  // the rest of the file is not the library's to read
        } else {
            size_t nameEnd = tag + 1;
            while (nameEnd < size && !IsTokenBlank(data[nameEnd]) && data[nameEnd] != '/' && data[nameEnd] != '>')
                ++nameEnd;
            const std::string_view name(data + tag + 1, nameEnd - tag - 1);
            SElement element{name, false};
            if (cascadeDepth > 0) {
                const SElement& parent = open.back();
                if (name == "_" && (parent.numbers || parent.field == "rects")) {
                    element = {parent.field, true};
                } else {
                    element.numbers = IsCascadeNumberElement(layout, name);
                }
            }
            if (data[end - 1] != '/') {
                open.push_back(element);
                if (cascadeDepth == 0 && open.size() == 2)
                    cascadeDepth = 2;
            }
        }
        at = end + 1;
    }
    return true;
}

// The structure of a cascade the library follows without checks. Each
// failure names the place ("stage 0, tree 1") and what is wrong.
class CCascadeChecker
{
public:
    explicit CCascadeChecker(const std::string& path) : m_path(path) {}

    bool CheckCurrent(const cv::FileNode& cascade);
    bool CheckOldHaar(const cv::FileNode& cascade);
    const std::string& Error() const { return m_error; }

private:
    // A child of a tree node: a node of the tree (> 0) or a leaf (-index).
    using SChildren = std::pair<std::int64_t, std::int64_t>;

    bool Fail(const std::string& text)
    {
        m_error = "The cascade file \"" + m_path + "\" " + text;
        return false;
    }
    // Where the check is, named only in a refusal (a large cascade has
    // thousands of trees).
    struct SPlace
    {
        int feature = -1;
        int stage = -1;
        int tree = -1;
        int node = -1;
    };
    std::string In() const
    {
        if (m_place.feature >= 0)
            return " in feature " + std::to_string(m_place.feature);
        if (m_place.stage < 0)
            return std::string();
        std::string in = " in stage " + std::to_string(m_place.stage);
        if (m_place.tree >= 0)
            in += ", tree " + std::to_string(m_place.tree);
        if (m_place.node >= 0)
            in += ", node " + std::to_string(m_place.node);
        return in;
    }

    // (Names as literals: a check runs on every value of a large cascade.)
    bool Whole(const cv::FileNode& node, const char* name, int low, int high, int& value)
    {
        if (!node.isInt())
            return Fail(std::string("has no whole number \"") + name + "\"" + In() + ".");
        value = static_cast<int>(node);
        if (value >= low && value <= high)
            return true;
        std::string range = std::to_string(low);
        if (high == std::numeric_limits<int>::max())
            range += " or more";
        else if (high != low)
            range += " to " + std::to_string(high);
        return Fail(std::string("has \"") + name + "\" " + std::to_string(value) + In() + "; it must be " + range + ".");
    }
    // A number the library reads as a float: it must stay finite as one.
    bool Finite(const cv::FileNode& node, const char* name)
    {
        const int type = node.type();
        if (type != cv::FileNode::INT && type != cv::FileNode::REAL)
            return Fail(std::string("has no number \"") + name + "\"" + In() + ".");
        if (!std::isfinite(static_cast<float>(static_cast<double>(node))))
            return Fail(std::string("has a value of \"") + name + "\"" + In() + " that is not finite as a float.");
        return true;
    }
    // The entries of a list, at least one. (The library would iterate a map
    // as the list of its values and a single value as a list of one; no
    // cascade is written so.)
    bool Entries(const cv::FileNode& node, const char* name, std::vector<cv::FileNode>& entries)
    {
        entries.clear();
        if (!node.isSeq())
            return Fail(std::string("has no list \"") + name + "\"" + In() + ".");
        // Counted, not to the end iterator, which costs as much to make as
        // a lookup: a large cascade has thousands of short lists.
        const size_t size = node.size();
        cv::FileNodeIterator it = node.begin();
        for (size_t at = 0; at < size; ++at, ++it)
            entries.push_back(*it);
        if (entries.empty())
            return Fail(std::string("has an empty list \"") + name + "\"" + In() + ".");
        return true;
    }
    bool WindowSize(int width, int height)
    {
        if (static_cast<std::int64_t>(width) * height > std::numeric_limits<int>::max())
            return Fail("has a window of " + std::to_string(width) + " x " + std::to_string(height) +
                        " pixels, more than the library can count.");
        m_window = cv::Size(width, height);
        return true;
    }

    // The entries of a list of `count` (an index into a list walks it from
    // its start).
    template <std::size_t count>
    static void Items(const cv::FileNode& list, cv::FileNode (&items)[count])
    {
        const std::size_t size = std::min(list.size(), count);
        cv::FileNodeIterator it = list.begin();
        for (std::size_t at = 0; at < size; ++at, ++it)
            items[at] = *it;
    }
    // The first four entries of `rect` as whole numbers (x, y, width, height);
    // `what` names the rectangle in the refusal.
    bool WholeRect(const cv::FileNode* rect, const char* what, std::int64_t (&value)[4])
    {
        for (int i = 0; i < 4; ++i) {
            if (!rect[i].isInt())
                return Fail(std::string("has ") + what + In() + " whose place or size is not a whole number.");
            value[i] = static_cast<int>(rect[i]);
        }
        return true;
    }
    bool HaarFeature(const cv::FileNode& rects, bool tilted);
    bool LbpFeature(const cv::FileNode& rect);
    bool Tree(const std::vector<SChildren>& children, size_t leaves);

    std::string m_path;
    std::string m_error;
    SPlace m_place;
    cv::Size m_window;
};

// One to three weighted rectangles (the library keeps three a feature and
// writes past them for a fourth), each inside the window: a tilted one is
// turned by 45 degrees about its top corner (x, y), its width running to the
// lower right and its height to the lower left.
bool CCascadeChecker::HaarFeature(const cv::FileNode& rects, bool tilted)
{
    std::vector<cv::FileNode> entries;
    if (!Entries(rects, "rects", entries))
        return false;
    if (entries.size() > 3)
        return Fail("has a feature" + In() + " of " + std::to_string(entries.size()) +
                    " rectangles; a Haar feature has at most 3.");
    for (const cv::FileNode& list : entries) {
        if (!list.isSeq() || list.size() != 5)
            return Fail("has a rectangle" + In() + " that is not x, y, width, height and weight.");
        cv::FileNode rect[5];
        Items(list, rect);
        std::int64_t value[4];
        if (!WholeRect(rect, "a rectangle", value))
            return false;
        if (!Finite(rect[4], "rects"))
            return false;
        const auto [x, y, w, h] = value;
        const std::int64_t width = m_window.width, height = m_window.height;
        const bool inside = w >= 0 && h >= 0 && y >= 0 &&
                            (tilted ? x - h >= 0 && x + w <= width && y + w + h <= height
                                    : x >= 0 && x + w <= width && y + h <= height);
        if (!inside)
            return Fail("has a" + std::string(tilted ? " tilted" : "") + " rectangle" + In() + " (" +
                        std::to_string(x) + ", " + std::to_string(y) + ", " + std::to_string(w) + " x " +
                        std::to_string(h) + ") outside the " + std::to_string(width) + " x " + std::to_string(height) +
                        " window.");
    }
    return true;
}

// An LBP feature: 3 x 3 blocks of width x height from (x, y), inside the window.
bool CCascadeChecker::LbpFeature(const cv::FileNode& list)
{
    if (!list.isSeq() || list.size() != 4)
        return Fail("has a feature" + In() + " whose \"rect\" is not x, y, width and height.");
    cv::FileNode rect[4];
    Items(list, rect);
    std::int64_t value[4];
    if (!WholeRect(rect, "a feature", value))
        return false;
    const auto [x, y, w, h] = value;
    if (x < 0 || y < 0 || w < 0 || h < 0 || x + 3 * w > m_window.width || y + 3 * h > m_window.height)
        return Fail("has a feature" + In() + " whose 3 x 3 blocks of " + std::to_string(w) + " x " +
                    std::to_string(h) + " from (" + std::to_string(x) + ", " + std::to_string(y) +
                    ") pass the edge of the " + std::to_string(m_window.width) + " x " +
                    std::to_string(m_window.height) + " window.");
    return true;
}

// The library walks a tree from node 0 while the child it takes is a node
// (> 0) and then reads the leaf -child of the tree's leaves, which it counts
// as one more than its nodes. A node reached from one other node at most
// cannot be met twice on that walk, so the walk ends.
bool CCascadeChecker::Tree(const std::vector<SChildren>& children, size_t leaves)
{
    const auto nodes = static_cast<std::int64_t>(children.size());
    std::vector<int> parents(children.size(), 0);
    for (std::int64_t node = 0; node < nodes; ++node) {
        for (const std::int64_t child : {children[node].first, children[node].second}) {
            if (child > 0 && child >= nodes)
                return Fail("has a tree" + In() + " whose node " + std::to_string(node) + " leads to node " +
                            std::to_string(child) + "; the tree has " + std::to_string(nodes) + " node(s).");
            if (child > 0 && ++parents[child] > 1)
                return Fail("has a tree" + In() + " whose node " + std::to_string(child) +
                            " is reached from two places; in a tree each node has one parent, else the "
                            "library's walk of it may never end.");
            if (child <= 0 && -child >= nodes + 1)
                return Fail("has a tree" + In() + " whose node " + std::to_string(node) + " leads to leaf " +
                            std::to_string(-child) + "; the tree has " + std::to_string(nodes + 1) + " leaves.");
        }
    }
    if (leaves != children.size() + 1)
        return Fail("has a tree" + In() + " of " + std::to_string(nodes) + " node(s) and " + std::to_string(leaves) +
                    " leaves; a tree has one leaf more than it has nodes.");
    return true;
}

bool CCascadeChecker::CheckCurrent(const cv::FileNode& cascade)
{
    const cv::FileNode stageType = cascade["stageType"];
    if (!stageType.isString() || stageType.string() != "BOOST")
        return Fail("is not a boosted cascade: its \"stageType\" is not \"BOOST\".");
    const cv::FileNode featureType = cascade["featureType"];
    const std::string features = featureType.isString() ? featureType.string() : std::string();
    const bool lbp = features == "LBP";
    if (!lbp && features != "HAAR")
        return Fail("has the feature type " + QuotedCascadeText(features) + "; the library reads HAAR and LBP.");
    int width = 0, height = 0;
    if (!Whole(cascade["width"], "width", 1, std::numeric_limits<int>::max(), width) ||
        !Whole(cascade["height"], "height", 1, std::numeric_limits<int>::max(), height) || !WindowSize(width, height))
        return false;

    // An LBP node holds a subset of 8 words for the 256 codes of its feature,
    // which the library indexes by the code; a Haar node holds a threshold.
    const cv::FileNode parameters = cascade["featureParams"];
    if (!parameters.isMap())
        return Fail("has no \"featureParams\".");
    int categories = 0;
    if (!parameters["maxCatCount"].empty() &&
        !Whole(parameters["maxCatCount"], "maxCatCount", lbp ? 256 : 0, lbp ? 256 : 0, categories))
        return false;
    if (lbp && categories != 256)
        return Fail("has no \"maxCatCount\" of 256, which LBP features need.");
    const size_t nodeStep = lbp ? 3 + 8 : 4;

    std::vector<cv::FileNode> featureList;
    if (!Entries(cascade["features"], "features", featureList))
        return false;
    for (size_t f = 0; f < featureList.size(); ++f) {
        m_place = {int(f)};
        const cv::FileNode feature = featureList[f];
        if (!feature.isMap())
            return Fail("has a feature" + In() + " that is not a map.");
        if (lbp) {
            if (!LbpFeature(feature["rect"]))
                return false;
            continue;
        }
        static const char* const names[] = {"tilted", "rects"};
        cv::FileNode entries[2];
        FindFileNodeEntries(feature, names, entries);
        int tilted = 0;
        if (!entries[0].empty() &&
            !Whole(entries[0], "tilted", std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), tilted))
            return false;
        if (!HaarFeature(entries[1], tilted != 0))
            return false;
    }
    const auto featureCount = static_cast<std::int64_t>(featureList.size());

    m_place = {};
    std::vector<cv::FileNode> stages, trees, values, leaves;
    if (!Entries(cascade["stages"], "stages", stages))
        return false;
    for (size_t s = 0; s < stages.size(); ++s) {
        m_place = {-1, int(s)};
        if (!stages[s].isMap())
            return Fail("has a stage" + In() + " that is not a map.");
        if (!Finite(stages[s]["stageThreshold"], "stageThreshold") ||
            !Entries(stages[s]["weakClassifiers"], "weakClassifiers", trees))
            return false;
        for (size_t t = 0; t < trees.size(); ++t) {
            m_place = {-1, int(s), int(t)};
            if (!trees[t].isMap())
                return Fail("has a tree" + In() + " that is not a map.");
            static const char* const names[] = {"internalNodes", "leafValues"};
            cv::FileNode lists[2];
            FindFileNodeEntries(trees[t], names, lists);
            if (!Entries(lists[0], "internalNodes", values) || !Entries(lists[1], "leafValues", leaves))
                return false;
            if (values.size() % nodeStep != 0)
                return Fail("has " + std::to_string(values.size()) + " values in \"internalNodes\"" + In() +
                            "; each node has " + std::to_string(nodeStep) + ".");
            std::vector<SChildren> children;
            for (size_t at = 0; at < values.size(); at += nodeStep) {
                const auto node = [at, nodeStep] { return "node " + std::to_string(at / nodeStep); };
                for (size_t i = 0; i < nodeStep; ++i) {
                    if (!lbp && i == 3) {
                        if (!Finite(values[at + i], "internalNodes"))
                            return false;
                    } else if (!values[at + i].isInt()) {
                        return Fail("has a value in \"internalNodes\"" + In() + " (" + node() +
                                    ") that is not a whole number.");
                    }
                }
                const int feature = static_cast<int>(values[at + 2]);
                if (feature < 0 || feature >= featureCount)
                    return Fail("has a tree" + In() + " whose " + node() + " names feature " + std::to_string(feature) +
                                "; the cascade has " + std::to_string(featureCount) + " feature(s).");
                children.emplace_back(static_cast<int>(values[at]), static_cast<int>(values[at + 1]));
            }
            for (const cv::FileNode& leaf : leaves)
                if (!Finite(leaf, "leafValues"))
                    return false;
            if (!Tree(children, leaves.size()))
                return false;
        }
    }
    return true;
}

bool CCascadeChecker::CheckOldHaar(const cv::FileNode& cascade)
{
    const cv::FileNode size = cascade["size"];
    int width = 0, height = 0;
    if (!size.isSeq() || size.size() != 2)
        return Fail("has no \"size\" of width and height.");
    if (!Whole(size[0], "size", 1, std::numeric_limits<int>::max(), width) ||
        !Whole(size[1], "size", 1, std::numeric_limits<int>::max(), height) || !WindowSize(width, height))
        return false;
    std::vector<cv::FileNode> stages, trees, nodes;
    if (!Entries(cascade["stages"], "stages", stages))
        return false;
    for (size_t s = 0; s < stages.size(); ++s) {
        m_place = {-1, int(s)};
        if (!stages[s].isMap())
            return Fail("has a stage" + In() + " that is not a map.");
        if (!Finite(stages[s]["stage_threshold"], "stage_threshold") || !Entries(stages[s]["trees"], "trees", trees))
            return false;
        for (size_t t = 0; t < trees.size(); ++t) {
            m_place = {-1, int(s), int(t)};
            if (!Entries(trees[t], "trees", nodes))
                return false;
            // The library numbers the leaves as their values come, left before
            // right, node by node.
            const auto count = static_cast<std::int64_t>(nodes.size());
            std::vector<SChildren> children;
            std::int64_t leaves = 0;
            for (std::int64_t n = 0; n < count; ++n) {
                m_place = {-1, int(s), int(t), int(n)};
                const cv::FileNode node = nodes[static_cast<size_t>(n)];
                if (!node.isMap() || !node["feature"].isMap())
                    return Fail("has a tree node" + In() + " without a feature.");
                const cv::FileNode feature = node["feature"];
                int tilted = 0;
                if (!feature["tilted"].empty() &&
                    !Whole(feature["tilted"], "tilted", std::numeric_limits<int>::min(),
                           std::numeric_limits<int>::max(), tilted))
                    return false;
                if (!HaarFeature(feature["rects"], tilted != 0) || !Finite(node["threshold"], "threshold"))
                    return false;
                std::int64_t child[2];
                for (int side = 0; side < 2; ++side) {
                    const char* const value = side == 0 ? "left_val" : "right_val";
                    const char* const next = side == 0 ? "left_node" : "right_node";
                    if (!node[value].empty()) {
                        if (!Finite(node[value], value))
                            return false;
                        child[side] = -leaves++;
                    } else {
                        int index = 0;
                        if (!Whole(node[next], next, 1, std::numeric_limits<int>::max(), index))
                            return false;
                        child[side] = index;
                    }
                }
                children.emplace_back(child[0], child[1]);
            }
            m_place = {-1, int(s), int(t)};
            if (!Tree(children, static_cast<size_t>(leaves)))
                return false;
        }
    }
    return true;
}

}  // namespace

bool OpenCheckedCascadeFile(const std::string& path, cv::FileStorage& storage, std::string& oldLayoutText,
                            ECascadeLayout& layout, std::string& error)
{
    const SFileStorageLimits limits;
    QByteArray bytes;
    QString readError;
    if (!CheckRegularFile(path, error))
        return false;
    if (!ReadBinaryFile(QString::fromStdString(path), bytes, &readError, static_cast<qint64>(limits.maxBytes))) {
        error = readError.toStdString();
        return false;
    }
    const std::string text = bytes.toStdString();
    if (!OpenFileStorageText(text, path, storage, error, limits))
        return false;
    std::string why;
    bool checked = false;
    const bool read = GuardFileStorageRead(
        [&] {
            const cv::FileNode cascade = storage.getFirstTopLevelNode();
            if (!cascade.isMap()) {
                why = "The file \"" + path + "\" cannot be read as a cascade classifier: its first node is not a map.";
                return;
            }
            // Before anything else: the library names HOG only by refusing it.
            const cv::FileNode featureType = cascade["featureType"];
            if (featureType.isString() && featureType.string() == "HOG") {
                why = "The file \"" + path + "\" holds a HOG cascade, which OpenCV's CascadeClassifier cannot load: it "
                                             "reads Haar and LBP cascades only.";
                return;
            }
            // The library reads the new layout when the node names a stage
            // type, else the old one when it has a size.
            if (!cascade["stageType"].empty())
                layout = ECascadeLayout::Current;
            else if (!cascade["size"].empty())
                layout = ECascadeLayout::OldHaar;
            else {
                why = "The file \"" + path + "\" holds no cascade classifier.";
                return;
            }
            if (!CheckCascadeNumberText(text, layout, why)) {
                why = "The cascade file \"" + path + "\" " + why;
                return;
            }
            CCascadeChecker checker(path);
            checked = layout == ECascadeLayout::Current ? checker.CheckCurrent(cascade) : checker.CheckOldHaar(cascade);
            if (!checked)
                why = checker.Error();
        },
        path, error);
    if (read && checked && layout == ECascadeLayout::OldHaar &&
        !NormaliseFileStorageXml(text, oldLayoutText, why, limits.maxDepth)) {
        checked = false;
        why = "The file \"" + path + "\" cannot be read: " + why;
    }
    if (!read)
        return false;
    if (!checked) {
        error = why;
        storage.release();
    }
    return checked;
}
