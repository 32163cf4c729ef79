/*
 * Vets the structure of an OpenCV XML DPM model file before the library loads it. VetDpmModelFile
 * opens the file, then runs a CDpmModelChecker inside the guarded-read wrapper. The checker walks
 * the root map in a fixed order: first the scalars, the score threshold and the PCA coefficients,
 * then the per-component vectors and part counts, then the component lists, and last the flat part
 * lists sized by the summed part counts. Each helper reports a failure through Fail, which stores
 * the message in m_error, and Check copies it out once at the end. Later checks depend on earlier
 * ones, because the component count, NumFeatures and PCADim bound the list lengths and filter
 * widths that follow.
 */
#include "models/DpmModelCheck.h"

#include "cvfile/GuardedFileStorage.h"

#include <cmath>
#include <vector>

namespace {

// A failed check: the reason, naming the file.
class CDpmModelChecker
{
public:
    // The path is used only in messages; the limits bound every range check below.
    CDpmModelChecker(const std::string& path, const SDpmModelLimits& limits) : m_path(path), m_limits(limits) {}

    // True when the whole root passes; on failure the first reason is written into error, and
    // error is left untouched on success.
    bool Check(const cv::FileStorage& storage, std::string& error);

private:
    // Always returns false so that each check can end with `return Fail(...)`. Every caller
    // returns right after, so the reported message is the first failure.
    bool Fail(const std::string& text)
    {
        m_error = "The DPM model \"" + m_path + "\" " + text;
        return false;
    }

    // A whole number within [low, high].
    bool Int(const cv::FileNode& node, const char* name, int low, int high, int& value)
    {
        // isInt rejects reals and strings, so a value written as 8.0 fails here instead of being
        // truncated.
        if (!node.isInt())
            return Fail(std::string("has no whole number \"") + name + "\".");
        value = static_cast<int>(node);
        // For example, Interval 150 with the default maxInterval 100 fails with "has "Interval"
        // 150, outside 1 to 100."
        if (value < low || value > high)
            return Fail(std::string("has \"") + name + "\" " + std::to_string(value) + ", outside " +
                        std::to_string(low) + " to " + std::to_string(high) + ".");
        return true;
    }

    // A list of numbers (a single number is a list of one; a missing or empty
    // list has none) of at least `least` finite entries.
    bool Numbers(const cv::FileNode& node, const std::string& name, size_t least, std::vector<double>* values = nullptr)
    {
        // Values are gathered here and moved into *values only after every check passes, so the
        // caller's vector is unchanged on failure.
        std::vector<double> read;
        if (node.isInt() || node.isReal()) {
            read.push_back(static_cast<double>(node));
        } else if (node.isSeq()) {
            for (const cv::FileNode& entry : node) {
                if (!entry.isInt() && !entry.isReal())
                    return Fail("has a value of \"" + name + "\" that is not a number.");
                read.push_back(static_cast<double>(entry));
            }
        } else if (!node.isNone()) {
            return Fail("has no list of numbers \"" + name + "\".");
        }
        for (double value : read)
            if (!std::isfinite(value))
                return Fail("has a value of \"" + name + "\" that is not finite.");
        // For example, a component with 3 parts needs 4*3+2 = 14 PrunThreshold values; a list of
        // 13 fails here, while longer lists pass.
        if (read.size() < least)
            return Fail("has " + std::to_string(read.size()) + " value(s) in \"" + name + "\"; it needs " +
                        std::to_string(least) + ".");
        if (values)
            *values = std::move(read);
        return true;
    }

    // The entries of a list of lists or matrices; a missing list is empty.
    bool Entries(const cv::FileNode& node, const char* name, size_t count, std::vector<cv::FileNode>& entries)
    {
        // Cleared first so that a failed call never leaves entries from an earlier list behind.
        entries.clear();
        if (node.isSeq()) {
            for (const cv::FileNode& entry : node)
                entries.push_back(entry);
        } else if (!node.isNone()) {
            return Fail(std::string("has no list \"") + name + "\".");
        }
        // The count must match exactly, so a list longer than the counts ask for also fails.
        if (entries.size() != count)
            return Fail(std::string("has ") + std::to_string(entries.size()) + " entries in \"" + name +
                        "\"; its counts ask for " + std::to_string(count) + ".");
        return true;
    }

    // A filter: a 2-D CV_64F matrix whose declared size matches the values it
    // holds (cv::read allocates for the declared size before it counts them),
    // `height` rows and a width of whole cells of `perCell` values.
    bool Filter(const cv::FileNode& node, const std::string& name, int perCell, int& height, int& cells)
    {
        // The matrix is judged by the fields FileStorage writes for it (rows, cols, dt, data)
        // without ever being read into a cv::Mat.
        if (!node.isMap() || !node["rows"].isInt() || !node["cols"].isInt() || !node["dt"].isString())
            return Fail("has an entry of \"" + name + "\" that is not a matrix.");
        const int rows = static_cast<int>(node["rows"]);
        const int cols = static_cast<int>(node["cols"]);
        if (node["dt"].string() != "d")
            return Fail("has a filter in \"" + name + "\" whose elements are not doubles (dt \"d\").");
        // With perCell 32, cols 96 gives 3 cells, while cols 100 fails because 100 % 32 is not 0.
        // With the default limit, rows 65 fails.
        if (rows < 1 || rows > m_limits.maxFilterCells || cols < perCell || cols % perCell != 0 ||
            cols / perCell > m_limits.maxFilterCells)
            return Fail("has a filter in \"" + name + "\" of " + std::to_string(rows) + " x " + std::to_string(cols) +
                        " values; it must be 1 to " + std::to_string(m_limits.maxFilterCells) +
                        " cells on each side, " + std::to_string(perCell) + " values a cell.");
        const cv::FileNode data = node["data"];
        // A scalar data node counts as one value; anything else counts as none.
        const size_t held = data.isSeq() ? data.size() : (data.isReal() || data.isInt()) ? 1 : 0;
        // The product is taken in size_t. Both factors are already bounded above, with cols at
        // most maxFilterCells * perCell.
        if (held != static_cast<size_t>(rows) * static_cast<size_t>(cols))
            return Fail("has a filter in \"" + name + "\" that declares " + std::to_string(rows) + " x " +
                        std::to_string(cols) + " values but holds " + std::to_string(held) + ".");
        // The outputs are written only on success.
        height = rows;
        cells = cols / perCell;
        return true;
    }

    std::string m_path;
    SDpmModelLimits m_limits;
    // Holds the message of the failure that ended the check. Check reads it only when the lambda
    // returns false.
    std::string m_error;
};

bool CDpmModelChecker::Check(const cv::FileStorage& storage, std::string& error)
{
    // The checks run in a lambda so that each one can return early, leaving a single place to copy
    // m_error out.
    const bool ok = [&] {
        const cv::FileNode root = storage.root();
        if (!root.isMap())
            return Fail("is not a map of model values.");
        int binSize = 0, interval = 0, padX = 0, padY = 0, components = 0, features = 0, pcaDim = 0;
        // NumFeatures must equal DpmFeatureCount exactly (low equals high), and PCADim is bounded
        // by it. The two become the per-cell widths of the root and part filters below.
        if (!Int(root["SBin"], "SBin", 1, m_limits.maxBinSize, binSize) ||
            !Int(root["Interval"], "Interval", 1, m_limits.maxInterval, interval) ||
            !Int(root["MaxSizeX"], "MaxSizeX", 0, m_limits.maxPadding, padX) ||
            !Int(root["MaxSizeY"], "MaxSizeY", 0, m_limits.maxPadding, padY) ||
            !Int(root["NumComponents"], "NumComponents", 1, m_limits.maxComponents, components) ||
            !Int(root["NumFeatures"], "NumFeatures", DpmFeatureCount, DpmFeatureCount, features) ||
            !Int(root["PCADim"], "PCADim", 1, DpmFeatureCount, pcaDim))
            return false;
        if (!Numbers(root["ScoreThreshold"], "ScoreThreshold", 1))
            return false;

        // The projection of the features: one row per feature, at least PCADim columns.
        const cv::FileNode coefficients = root["PCAcoeff"];
        int coefficientRows = 0, coefficientCells = 0;
        // A perCell of 1 makes coefficientCells equal to the column count of PCAcoeff.
        if (!Filter(coefficients, "PCAcoeff", 1, coefficientRows, coefficientCells))
            return false;
        if (coefficientRows != DpmFeatureCount || coefficientCells < pcaDim)
            return Fail("has a PCAcoeff of " + std::to_string(coefficientRows) + " x " +
                        std::to_string(coefficientCells) + "; it must have " + std::to_string(DpmFeatureCount) +
                        " rows and at least PCADim (" + std::to_string(pcaDim) + ") columns.");

        // One bias per component is required; extra values pass.
        if (!Numbers(root["Bias"], "Bias", static_cast<size_t>(components)))
            return false;
        std::vector<double> partCounts;
        if (!Numbers(root["NumParts"], "NumParts", static_cast<size_t>(components), &partCounts))
            return false;
        // With the default limits, totalParts is at most 64 * 64 = 4096, well within int.
        int totalParts = 0;
        for (int c = 0; c < components; ++c) {
            const double count = partCounts[static_cast<size_t>(c)];
            // The counts are doubles, so 2.5 fails the floor test, and negative or too-large
            // counts fail the range test.
            if (count < 0 || count > m_limits.maxPartsPerComponent || count != std::floor(count))
                return Fail("has a part count in \"NumParts\" that is not a whole number from 0 to " +
                            std::to_string(m_limits.maxPartsPerComponent) + ".");
            totalParts += static_cast<int>(count);
        }

        // Each component: its root filter and the root's PCA filter of the
        // same size, and the cascade's lists, as long as its parts ask.
        std::vector<cv::FileNode> roots, pcaRoots, thresholds, orders, weights;
        if (!Entries(root["RootFilters"], "RootFilters", static_cast<size_t>(components), roots) ||
            !Entries(root["RootPCAFilters"], "RootPCAFilters", static_cast<size_t>(components), pcaRoots) ||
            !Entries(root["PrunThreshold"], "PrunThreshold", static_cast<size_t>(components), thresholds) ||
            !Entries(root["PartOrder"], "PartOrder", static_cast<size_t>(components), orders) ||
            !Entries(root["LocationWeight"], "LocationWeight", static_cast<size_t>(components), weights))
            return false;
        for (int c = 0; c < components; ++c) {
            // The cast is exact because each count was proven a whole number from 0 to the limit
            // above.
            const size_t parts = static_cast<size_t>(partCounts[static_cast<size_t>(c)]);
            int height = 0, cells = 0, pcaHeight = 0, pcaCells = 0;
            // The root filter is measured in cells of `features` values and its PCA filter in
            // cells of pcaDim values. For example, with pcaDim 5, a 6 x 128 root and a 6 x 20 PCA
            // filter both give 6 rows of 4 cells and match.
            if (!Filter(roots[c], "RootFilters", features, height, cells) ||
                !Filter(pcaRoots[c], "RootPCAFilters", pcaDim, pcaHeight, pcaCells))
                return false;
            if (pcaHeight != height || pcaCells != cells)
                return Fail("has a root PCA filter of another size than its root filter.");
            // For a component with 2 parts, this needs at least 10 PrunThreshold values and 3
            // LocationWeight values; PartOrder below needs at least 6.
            if (!Numbers(thresholds[c], "PrunThreshold", 4 * parts + 2) || !Numbers(weights[c], "LocationWeight", 3))
                return false;
            std::vector<double> order;
            if (!Numbers(orders[c], "PartOrder", 2 * parts + 2, &order))
                return false;
            // Entries must be whole numbers from 0 to parts inclusive, so with 2 parts only 0, 1
            // and 2 pass.
            for (double entry : order)
                if (entry < 0 || entry > static_cast<double>(parts) || entry != std::floor(entry))
                    return Fail("has a \"PartOrder\" entry that names no part of its component.");
        }

        // The parts of all components in order: filters, anchors, deformations.
        std::vector<cv::FileNode> partFilters, pcaPartFilters, anchors, deformations;
        // The parts of all components are concatenated, so each list holds totalParts entries
        // rather than a per-component count.
        if (!Entries(root["PartFilters"], "PartFilters", static_cast<size_t>(totalParts), partFilters) ||
            !Entries(root["PartPCAFilters"], "PartPCAFilters", static_cast<size_t>(totalParts), pcaPartFilters) ||
            !Entries(root["Anchor"], "Anchor", static_cast<size_t>(totalParts), anchors) ||
            !Entries(root["Deformation"], "Deformation", static_cast<size_t>(totalParts), deformations))
            return false;
        for (int p = 0; p < totalParts; ++p) {
            int height = 0, cells = 0, pcaHeight = 0, pcaCells = 0;
            if (!Filter(partFilters[p], "PartFilters", features, height, cells) ||
                !Filter(pcaPartFilters[p], "PartPCAFilters", pcaDim, pcaHeight, pcaCells))
                return false;
            if (pcaHeight != height || pcaCells != cells)
                return Fail("has a part PCA filter of another size than its part filter.");
            // The library reads an anchor's x and y only; the model OpenCV
            // ships (inriaperson.xml) writes just those two.
            if (!Numbers(anchors[p], "Anchor", 2) || !Numbers(deformations[p], "Deformation", 4))
                return false;
        }
        return true;
    }();
    // error is changed only on failure.
    if (!ok)
        error = m_error;
    return ok;
}

}  // namespace

bool VetDpmModelFile(const std::string& path, std::string& error, const SDpmModelLimits& limits)
{
    cv::FileStorage storage;
    // When the file cannot be opened, error holds the reason OpenFileStorageRead gave.
    if (!OpenFileStorageRead(path, storage, error))
        return false;
    bool checked = false;
    // The checker's reason is kept apart from the guard's error, so exactly one of the two reaches
    // the caller.
    std::string reason;
    const bool read = GuardFileStorageRead(
        [&] {
            CDpmModelChecker checker(path, limits);
            checked = checker.Check(storage, reason);
        },
        path, error);
    // When the guarded parse fails, error already holds its message and the checker's result is
    // ignored.
    if (!read)
        return false;
    if (!checked)
        error = reason;
    return checked;
}
