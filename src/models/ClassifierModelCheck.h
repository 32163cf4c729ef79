#pragma once
// The structure OpenCV's ml models trust in their files. The library sizes
// memory from counts a file declares (an SVM whose "var_count" is not a
// number asks for gigabytes) and later indexes its arrays with the numbers it
// read, unchecked: a support-vector index past the vectors, a tree cut after a
// split, a category outside its variable's set, a class index past the labels
// crash at predict, at a save (write) or at a copy, long after the file was
// accepted. A model file is therefore checked twice: its node before the
// library reads it (every count against what the file really holds, every
// index the read itself uses), and the model the library built, through its
// getters, before anyone uses it (the trees' links and indices).

#include <opencv2/core.hpp>
#include <opencv2/ml.hpp>

#include <string>
#include <vector>

enum class EModelNodeVerdict {
    Usable,
    // A model written before it was trained: nothing to check or use.
    Untrained,
    Damaged,
};

// Finishes what the library's read leaves undone: a KNearest read from its
// k-d tree node ("opencv_ml_knn_kd") holds its samples but no tree, and
// throws at every search, so it is trained again on the node's samples (the
// model is then as it was written). False with the reason when that fails.
bool CompleteClassifierModel(cv::ml::StatModel& model, const cv::FileNode& node, std::string& reason);

class CClassifierModelCheck
{
public:
    // The model node of a file (its name says the model class, as
    // getDefaultName gives it). Damaged sets `reason` to what is wrong, as a
    // clause ("decision function 1 names support vector 100000 of 24").
    EModelNodeVerdict CheckNode(const cv::FileNode& node, std::string& reason);
    // The model the library read from the node CheckNode found usable; false
    // with the reason, as above.
    bool CheckModel(const cv::ml::StatModel& model, std::string& reason) const;

    enum class EKind { None, NormalBayes, DTrees, Boost, RTrees, EM, KNearest, AnnMlp, Svm };
    // What a node declared, for the check of the model read from it.
    struct SFacts
    {
        EKind kind = EKind::None;
        bool untrained = false;
        int varCount = 0;
        bool classifier = false;
        int classCount = 0;
        // Trees: the categories of each categorical input variable, -1 for an ordered one.
        std::vector<int> categoryCounts;
        std::vector<int> layerSizes;   // ANN_MLP
        int supportVectors = 0;        // SVM
        int decisionFunctions = 0;     // SVM
    };

private:
    SFacts m_facts;
};
