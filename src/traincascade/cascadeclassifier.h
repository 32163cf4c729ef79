#pragma once
// The cascade trainer's parameter records: the base that every record of the
// trainer's files derives from, and the record of the cascade as a whole
// (stage kind, feature kind, training window).

#include <opencv2/core.hpp>

#include <string>

class CvParams
{
public:
    CvParams();
    virtual ~CvParams() = default;

    // Writes the record into the map the storage has open; opens nothing itself.
    virtual void write(cv::FileStorage& fs) const = 0;
    // False for any malformed node; never throws for the node's content.
    virtual bool read(const cv::FileNode& node) = 0;
    virtual void printUsage() const;
    virtual void printAttrs() const;
    virtual bool parseOption(const std::string& optionName, const std::string& optionValue);

    std::string name;

protected:
    // An integer entry of a map node: 0 when it is missing or is not a number.
    // OpenCV reads a text or a sequence as INT_MAX, which would pass every
    // "positive" check of a damaged file.
    static int readIntEntry(const cv::FileNode& node, const char* key);
};

class CvCascadeParams : public CvParams
{
public:
    enum { BOOST = 0 };

    CvCascadeParams();

    void write(cv::FileStorage& fs) const override;
    bool read(const cv::FileNode& node) override;
    void printUsage() const override;
    void printAttrs() const override;
    bool parseOption(const std::string& optionName, const std::string& optionValue) override;

    int stageType;
    int featureType;
    cv::Size winSize;
};
