#pragma once
// The structure OpenCV's CascadeClassifier trusts in a cascade file. The
// library reads a cascade's node, leaf and feature lists as the file lays them
// out and follows them at detection without checks: a tree naming a feature
// the cascade lacks, a node or leaf past its tree, a rectangle outside the
// window or more rectangles than a feature holds makes detectMultiScale (or
// the load itself) read and write outside its arrays, and a tree whose nodes
// lead back to each other never ends. Its parser also turns junk in a number
// list into other numbers without a word: text reads as INT_MAX (or FLT_MAX),
// a leading zero as octal, "0x" as hexadecimal, a whole number beyond 32 bits
// wraps. These checks refuse such files before the library reads them.

#include <opencv2/core.hpp>

#include <string>

// The two layouts CascadeClassifier::load reads.
enum class ECascadeLayout
{
    Current,  // a "cascade" map: stageType, featureType, stages, features (Haar or LBP)
    OldHaar,  // an "opencv-haar-classifier": size, stages of trees of nodes with their own features
};

// Reads the cascade file through the guarded parser and checks it: the
// first top-level node is a Haar or LBP cascade of either layout; every
// number the library reads is written as a plain decimal number (a whole
// number within 32 bits) in the text; at least one stage, each with at least
// one tree; each tree's nodes, leaves and references consistent (node
// references inside the tree and reached from one node only, leaf references
// below the tree's leaf count, one leaf more than nodes); feature indices
// below the feature count; each feature's rectangles (at most three; an LBP
// feature's 3 x 3 blocks) inside the window, tilted ones as the library lays
// them; thresholds, leaf values and weights finite as floats; an LBP cascade
// with 256 categories, a Haar one with none. True with the opened storage,
// whose first top-level node the library is to read, and the layout; for the
// old layout, which the library reads only from a file, also the normal XML
// text of the file (GuardedFileStorage's form) to give it. Otherwise false
// with the reason, naming the file.
bool OpenCheckedCascadeFile(const std::string& path, cv::FileStorage& storage, std::string& oldLayoutText,
                            ECascadeLayout& layout, std::string& error);
