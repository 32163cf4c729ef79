#pragma once
// The entries of a map node under some names, found in one pass over its
// entries. A lookup by name (FileNode::operator[]) hashes the name and walks
// the entries each time, which in the large maps-of-lists of a model or a
// cascade costs as much as the parse.

#include <opencv2/core.hpp>

#include <cstddef>
#include <string>

// found[i] is the first entry named names[i], or an empty node, as a lookup
// by name gives it.
template <std::size_t N>
void FindFileNodeEntries(const cv::FileNode& map, const char* const (&names)[N], cv::FileNode (&found)[N])
{
    // Counted, not to the end iterator: making an iterator costs as much as
    // a lookup.
    const std::size_t size = map.size();
    cv::FileNodeIterator it = map.begin();
    for (std::size_t at = 0; at < size; ++at, ++it) {
        const cv::FileNode entry = *it;
        const std::string key = entry.name();
        for (std::size_t i = 0; i < N; ++i) {
            if (key == names[i]) {
                if (found[i].empty())
                    found[i] = entry;
                break;
            }
        }
    }
}
