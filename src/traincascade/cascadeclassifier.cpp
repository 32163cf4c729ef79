/*
 * Implements the trainer's parameter records: the base record, whose defaults print nothing and
 * take no option, and the cascade record, which writes its stage kind and feature kind as names
 * and its window as height and width. Reading accepts a record only when it is a map, both kinds
 * are known names and both sizes are positive. Kind numbers and names are converted through two
 * fixed tables in an unnamed namespace, so every text form uses the same spelling.
 */
#include "traincascade/cascadeclassifier.h"

#include "traincascade/TrainerError.h"
#include "traincascade/TrainerOutput.h"

#include <iostream>

namespace {

constexpr const char* CascadeClassifierUnit = "cascadeclassifier";

// Names of the stage and feature kinds, indexed by their numbers; every text
// form of the cascade record uses them.
constexpr const char* CascadeStageTypeNames[] = {"BOOST"};
// The table position is the feature type number: 0 is HAAR, 1 is LBP, 2 is HOG.
constexpr const char* CascadeFeatureTypeNames[] = {"HAAR", "LBP", "HOG"};

template <std::size_t N>
std::string CascadeTypeName(const char* const (&names)[N], int type)
{
    // A number outside the table, negative or past its end, gives an empty text. For example, type
    // 3 with three feature names gives "", which write refuses and printAttrs prints as empty.
    return type >= 0 && type < static_cast<int>(N) ? names[type] : std::string();
}

template <std::size_t N>
int CascadeTypeNumber(const char* const (&names)[N], const std::string& text)
{
    // Exact, case-sensitive match, so "haar" is unknown and gives -1.
    for (std::size_t i = 0; i < N; ++i)
        if (text == names[i])
            return static_cast<int>(i);
    return -1;
}

} // namespace

CvParams::CvParams() : name("params") {}

void CvParams::printUsage() const {}

void CvParams::printAttrs() const {}

bool CvParams::parseOption(const std::string&, const std::string&)
{
    return false;
}

int CvParams::readIntEntry(const cv::FileNode& node, const char* key)
{
    const cv::FileNode entry = node[key];
    return entry.isInt() || entry.isReal() ? static_cast<int>(entry) : 0;
}

CvCascadeParams::CvCascadeParams() : stageType(BOOST), featureType(0), winSize(24, 24)
{
    name = "cascadeParams";
}

void CvCascadeParams::write(cv::FileStorage& fs) const
{
    const std::string stageTypeStr = CascadeTypeName(CascadeStageTypeNames, stageType);
    // The stage kind is checked before any key is written, so a refused record adds nothing to the
    // open map.
    TRAINER_ASSERT(!stageTypeStr.empty(), "CvCascadeParams::write", CascadeClassifierUnit);
    // An unknown feature kind would otherwise be written as an empty text that
    // no reader accepts; refuse it before anything is written.
    const std::string featureTypeStr = CascadeTypeName(CascadeFeatureTypeNames, featureType);
    TRAINER_ASSERT(!featureTypeStr.empty(), "CvCascadeParams::write", CascadeClassifierUnit);
    // The keys go into the map the caller opened; this record writes no braces of its own.
    fs << "stageType" << stageTypeStr;
    fs << "featureType" << featureTypeStr;
    fs << "height" << winSize.height;
    fs << "width" << winSize.width;
}

bool CvCascadeParams::read(const cv::FileNode& node)
{
    // A node that is not a map cannot be indexed by name (OpenCV asserts).
    if (node.empty() || !node.isMap())
        return false;
    const cv::FileNode stageTypeNode = node["stageType"];
    if (!stageTypeNode.isString())
        return false;
    // Fields are assigned as they are read, so a false result can leave the record partly changed.
    // readTrainingParams reads into a fresh record and copies it only on success.
    stageType = CascadeTypeNumber(CascadeStageTypeNames, static_cast<std::string>(stageTypeNode));
    if (stageType < 0)
        return false;
    const cv::FileNode featureTypeNode = node["featureType"];
    if (!featureTypeNode.isString())
        return false;
    featureType = CascadeTypeNumber(CascadeFeatureTypeNames, static_cast<std::string>(featureTypeNode));
    if (featureType < 0)
        return false;
    winSize.height = readIntEntry(node, "height");
    winSize.width = readIntEntry(node, "width");
    // A missing or non-numeric size reads as 0 through readIntEntry and fails here.
    return winSize.height > 0 && winSize.width > 0;
}

void CvCascadeParams::printUsage() const
{
    // Usage prints the defaults of a fresh record: BOOST, HAAR, 24 x 24.
    CvCascadeParams().printAttrs();
}

void CvCascadeParams::printAttrs() const
{
    traincascade::Output() << "stageType: " << CascadeTypeName(CascadeStageTypeNames, stageType) << std::endl;
    traincascade::Output() << "featureType: " << CascadeTypeName(CascadeFeatureTypeNames, featureType) << std::endl;
    traincascade::Output() << "sampleWidth: " << winSize.width << std::endl;
    traincascade::Output() << "sampleHeight: " << winSize.height << std::endl;
}

bool CvCascadeParams::parseOption(const std::string&, const std::string&)
{
    // No option is taken at this level; false means the option is not this record's.
    return false;
}
