#pragma once
// The groups of the items that have no value to edit in a form: arrays of
// matrices (code 25), trained statistical models called classifiers (26),
// object detectors (27) and detector sample sets (28). They differ only in the
// kind they take, the chip's size and the prompt; the classifier chip also lets
// a decision-tree declaration take the models derived from decision trees.

#include "calls/ParameterConfig.h"
#include "controls/CtrlGroupFactory.h"
#include "datacontrols/CtrlGroupNewData.h"
#include "datacontrols/StaticNewData.h"

#include <QString>

inline const QString ArrayChipPrompt = QStringLiteral("Drag in Array of matrix value");

// The classifier chip takes what DeclarationAcceptsItem takes (calls/ParameterConfig.h),
// decision-tree declarations included.

// ------------------------------------------------------------------- chips

class CStaticNewDataArray : public IStaticNewData
{
    Q_OBJECT
public:
    bool RecognisesItem(const INewData& item) const override;
    // "Drag in Array of matrix value".
    QString GetPrompt() const override;
};

class CStaticNewDataClassifier : public IStaticNewData
{
    Q_OBJECT
public:
    bool RecognisesItem(const INewData& item) const override;
    // "Drag in %s." with the classifier type name of the declared sub-kind.
    QString GetPrompt() const override;
    // The base test; besides, a declaration of a decision tree (sub-kind 2)
    // takes a classifier whose model derives from a decision tree.
    bool AcceptsData(INewData* item) override;
};

class CStaticNewDataObjectDetector : public IStaticNewData
{
    Q_OBJECT
public:
    bool RecognisesItem(const INewData& item) const override;
    // "Drag in %s." with the object-detector type name of the declared sub-kind.
    QString GetPrompt() const override;
};

class CStaticNewDataDetectorSample : public IStaticNewData
{
    Q_OBJECT
public:
    bool RecognisesItem(const INewData& item) const override;
    // "Drag in %s." with the detector-sample type name of the declared sub-kind.
    QString GetPrompt() const override;
};

// ------------------------------------------------------------------ groups

// Chips 240 wide, 80 high (the classifier's 140, for a model's longer text);
// without a declaration each takes the items of its kind.
inline constexpr int ObjectChipWidth = 240;
inline constexpr int ObjectChipHeight = 80;
inline constexpr int ClassifierChipHeight = 140;

class CCtrlGroupNewDataArray
    : public TCtrlGroupNewDataOfKind<CStaticNewDataArray, CTRL_GROUP_ARRAY_DATA, NewDataKindArray, ObjectChipWidth,
                                     ObjectChipHeight>
{
public:
    using TCtrlGroupNewDataOfKind::TCtrlGroupNewDataOfKind;
};

class CCtrlGroupNewDataClassifier
    : public TCtrlGroupNewDataOfKind<CStaticNewDataClassifier, CTRL_GROUP_STAT_MODEL, NewDataKindStatModel,
                                     ObjectChipWidth, ClassifierChipHeight>
{
public:
    using TCtrlGroupNewDataOfKind::TCtrlGroupNewDataOfKind;
};

class CCtrlGroupNewDataObjectDetector
    : public TCtrlGroupNewDataOfKind<CStaticNewDataObjectDetector, CTRL_GROUP_OBJECT_DETECTOR,
                                     NewDataKindObjectDetector, ObjectChipWidth, ObjectChipHeight>
{
public:
    using TCtrlGroupNewDataOfKind::TCtrlGroupNewDataOfKind;
};

class CCtrlGroupNewDataDetectorSample
    : public TCtrlGroupNewDataOfKind<CStaticNewDataDetectorSample, CTRL_GROUP_DETECTOR_SAMPLE,
                                     NewDataKindDetectorSample, ObjectChipWidth, ObjectChipHeight>
{
public:
    using TCtrlGroupNewDataOfKind::TCtrlGroupNewDataOfKind;
};
