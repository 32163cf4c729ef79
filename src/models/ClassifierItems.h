#pragma once
// The statistical-model items (kind 64): one item class per model class of
// OpenCV's ml module, told apart by sub-kind 1 to 8. An item holds a shared
// pointer to its model; copies and clones share that model, so a parameter
// change through one of them is seen through all of them. The model's
// parameters and trained state live only in the model.
//
// What the statistical-model functions use: GetStatModelOfNewData to reach the
// model of any item, CopyClassifierParameters and CloneClassifierModel for a
// copy that trains on its own, and SetStatModelOfNewData to hand the trained
// copy to the item once the run has succeeded (the kit's ChangeAfterRun, which
// marks the item modified so that its store writes the model again). A model
// that another run is reading is thus never changed under it; copies of the
// item made before keep the model they had.
//
// A trained model goes on predicting as it was trained: an edit of its
// parameters (the creator's dialog) does not reach it (the library would
// predict with the new kernel and the old support vectors, for one), but
// becomes the item's pending parameters, an untrained model of its class that
// the next training starts from (GetTrainingParametersOfNewData). Copies and
// clones take them with the model (a copy made before an edit keeps those it
// had); a new model (SetStatModelOfNewData) ends them. The item's texts say
// that its parameters changed since it was trained.
//
// Items live on the user-interface thread and carry no lock.

#include "data/NewData.h"

#include <QString>

#include <opencv2/ml.hpp>

#include <exception>
#include <string>
#include <type_traits>

enum EClassifierSubKind : int {
    ClassifierSubKindNormalBayes = 1,
    ClassifierSubKindDTrees = 2,
    ClassifierSubKindBoost = 3,
    ClassifierSubKindRTrees = 4,
    ClassifierSubKindEM = 5,
    ClassifierSubKindKNearest = 6,
    ClassifierSubKindAnnMlp = 7,
    ClassifierSubKindSvm = 8,
};
inline constexpr int ClassifierSubKindCount = 8;

// The model file the item's last saved (or loaded) record names; empty when
// none. Store bookkeeping, not part of the value: copies and clones never
// take it, so no two items share a file.
class CClassifierModelFile
{
public:
    const QString& GetModelFile() const { return m_strModelFile; }
    void NoteModelFile(const QString& path) const { m_strModelFile = path; }
    // The same for the file of the pending parameters (of an untrained
    // model: its own parameters).
    const QString& GetParametersFile() const { return m_strParametersFile; }
    void NoteParametersFile(const QString& path) const { m_strParametersFile = path; }
    // The same for the file of the parameters a trained model was trained
    // with, which goes with its model file (the library's file leaves some out).
    const QString& GetTrainedParametersFile() const { return m_strTrainedParametersFile; }
    void NoteTrainedParametersFile(const QString& path) const { m_strTrainedParametersFile = path; }
    // The record as read while its files could not be (ClassifierStore.h).
    const CUnreadStoreRecord& GetUnreadRecord() const { return m_unread; }

private:
    mutable QString m_strModelFile;
    mutable QString m_strParametersFile;
    mutable QString m_strTrainedParametersFile;
    CUnreadStoreRecord m_unread;
};

// The pending parameters of a classifier item: null when none. A pending
// model is never changed once set (an edit sets a new one), so the items that
// copied it may share it.
class CClassifierPendingParameters
{
public:
    const cv::Ptr<cv::ml::StatModel>& GetPendingParameters() const { return m_pendingParameters; }
    void SetPendingParameters(const cv::Ptr<cv::ml::StatModel>& parameters) { m_pendingParameters = parameters; }

private:
    cv::Ptr<cv::ml::StatModel> m_pendingParameters;
};

// The texts of a classifier item:
//   1 display      "name(type name)", or "name(type name not trained!)";
//                  "name(type name parameters changed since trained!)" while
//                  a trained model has pending parameters
//   2 record       "name\t<model file>", then "\t<parameters file>" while a
//                  trained model has pending parameters; during a family save
//                  it writes the files of a dirty, trained item (ClassifierStore.h)
//   3 information  the model's kind, trained state and parameters, then the
//                  pending parameters, if any
// Any other type gives an empty text.
QString FormatClassifierText(const INewData& item, const cv::ml::StatModel* model, const cv::ml::StatModel* pending,
                             const CClassifierModelFile& file, int type);

template <class Model, int SubKind>
class TNewDataClassifier : public COpenCVData<cv::Ptr<Model>, NewDataKindStatModel, SubKind>,
                           public CClassifierModelFile,
                           public CClassifierPendingParameters
{
public:
    using ModelType = Model;
    static constexpr int ClassifierSubKind = SubKind;

    QString GetNewDataText(QString& out, int type) const override
    {
        out = FormatClassifierText(*this, this->m_value.get(), GetPendingParameters().get(), *this, type);
        return out;
    }
    // The model and its pending parameters.
    void CopyNewDataTo(INewData* target) const override
    {
        COpenCVData<cv::Ptr<Model>, NewDataKindStatModel, SubKind>::CopyNewDataTo(target);
        if (auto* item = dynamic_cast<TNewDataClassifier*>(target); item && item != this)
            item->SetPendingParameters(GetPendingParameters());
    }
    // Shares the model; the clone has no model file of its own yet.
    INewData* CloneNewData() const override
    {
        auto* clone = new TNewDataClassifier();
        this->CopyNewDataIdentityTo(clone);
        this->CopyNewDataTo(clone);
        return clone;
    }
};

using CNewDataClassifierNormalBayes = TNewDataClassifier<cv::ml::NormalBayesClassifier, ClassifierSubKindNormalBayes>;
using CNewDataClassifierDTrees = TNewDataClassifier<cv::ml::DTrees, ClassifierSubKindDTrees>;
using CNewDataClassifierBoost = TNewDataClassifier<cv::ml::Boost, ClassifierSubKindBoost>;
using CNewDataClassifierRTrees = TNewDataClassifier<cv::ml::RTrees, ClassifierSubKindRTrees>;
using CNewDataClassifierEM = TNewDataClassifier<cv::ml::EM, ClassifierSubKindEM>;
using CNewDataClassifierKNearest = TNewDataClassifier<cv::ml::KNearest, ClassifierSubKindKNearest>;
using CNewDataClassifierANN_MLP = TNewDataClassifier<cv::ml::ANN_MLP, ClassifierSubKindAnnMlp>;
using CNewDataClassifierSVM = TNewDataClassifier<cv::ml::SVM, ClassifierSubKindSvm>;

// Runs `body`, which may throw: an exception of the library or of the
// standard library becomes `error` (the library's own text) and false.
template <class Body>
bool RunModelCall(Body&& body, QString& error)
{
    try {
        body();
        return true;
    } catch (const cv::Exception& e) {
        error = QString::fromStdString(e.err);
    } catch (const std::exception& e) {
        error = QString::fromLocal8Bit(e.what());
    }
    return false;
}

// Calls `f` with std::type_identity<Item> of the item class of `subKind` and
// returns what it returns, or `otherwise` for a number that names no kind.
template <class R, class F>
R WithClassifierItemType(int subKind, R otherwise, F&& f)
{
    switch (subKind) {
    case ClassifierSubKindNormalBayes: return f(std::type_identity<CNewDataClassifierNormalBayes>());
    case ClassifierSubKindDTrees: return f(std::type_identity<CNewDataClassifierDTrees>());
    case ClassifierSubKindBoost: return f(std::type_identity<CNewDataClassifierBoost>());
    case ClassifierSubKindRTrees: return f(std::type_identity<CNewDataClassifierRTrees>());
    case ClassifierSubKindEM: return f(std::type_identity<CNewDataClassifierEM>());
    case ClassifierSubKindKNearest: return f(std::type_identity<CNewDataClassifierKNearest>());
    case ClassifierSubKindAnnMlp: return f(std::type_identity<CNewDataClassifierANN_MLP>());
    case ClassifierSubKindSvm: return f(std::type_identity<CNewDataClassifierSVM>());
    default: return otherwise;
    }
}

// The model of a classifier item (kind 64, sub-kind 1 to 8) as its base
// class; null for a null item, another kind or another sub-kind. Trained or not.
cv::Ptr<cv::ml::StatModel> GetStatModelOfNewData(const INewData* item);
// Gives a classifier item the model (null empties it) and ends its pending
// parameters; false, and the item unchanged, when the item is none or the
// model is not of its class.
bool SetStatModelOfNewData(INewData* item, const cv::Ptr<cv::ml::StatModel>& model);
// The pending parameters of a classifier item; null when it has none.
cv::Ptr<cv::ml::StatModel> GetPendingParametersOfNewData(const INewData* item);
// Gives a classifier item pending parameters (null ends them): an untrained
// model of its class. False, and the item unchanged, when the item is none or
// the model is not of its class or is trained.
bool SetPendingParametersOfNewData(INewData* item, const cv::Ptr<cv::ml::StatModel>& parameters);
// The parameters the item's next training starts from: its pending
// parameters, else its model; null when it has no model.
cv::Ptr<cv::ml::StatModel> GetTrainingParametersOfNewData(const INewData* item);

// Whether the item holds a decision-tree model (cv::ml::DTrees or a model
// derived from it), which a decision-tree input also takes: the classifier
// tree-model test of calls/ParameterConfig.h.
bool ClassifierHoldsTreeModel(const INewData& item);

// A new item of the sub-kind with an empty model pointer; null for another sub-kind.
INewData* MakeClassifierItem(int subKind);

// A new model of the sub-kind with the library's defaults, except that a tree
// model (DTrees, Boost, RTrees) does not cross-validate (4.6 crashes training
// a decision tree with its default of 10 folds, and does only 0 or 1) and has
// its depth as its own setter takes it (a new DTrees reports INT_MAX, which
// its setter makes 25 and its training cannot reserve room for). Null for
// another sub-kind.
cv::Ptr<cv::ml::StatModel> CreateClassifierModel(int subKind);

// A model of the sub-kind that trains on its own: a trained model is copied
// whole (through the text its file would hold, then the parameters that text
// leaves out), an untrained one is a new model with the same parameters.
// Null, with the reason, when the model cannot be copied (it is not of the
// sub-kind, or the library cannot write it).
cv::Ptr<cv::ml::StatModel> CloneClassifierModel(int subKind, const cv::ml::StatModel& model, QString* error = nullptr);
// A new, untrained model of the sub-kind with every parameter of the model
// (the entries of its dialog, and a network's activation parameters, which
// the dialog does not show), trained or not: what a training that starts anew
// works on. Null, with the reason, when a parameter cannot be copied.
// Reads the model only, so it may run on a worker thread.
cv::Ptr<cv::ml::StatModel> CopyClassifierParameters(int subKind, const cv::ml::StatModel& model,
                                                    QString* error = nullptr);
// Gives `target` every parameter of `source` (both of the sub-kind), as
// CopyClassifierParameters does. A trained target keeps what it learnt where
// the parameters leave it (a network's layers, a nearest-neighbour model's
// algorithm: setting the same again would clear it). False, with the reason,
// when the library refuses a parameter; `target` may then have some of them.
bool CopyClassifierParametersInto(int subKind, const cv::ml::StatModel& source, cv::ml::StatModel& target,
                                  QString* error = nullptr);

// The parameters of a model of the sub-kind as the text of a file of this
// program (not a library model file: an untrained model is not written by
// the library): the values of its dialog's entries in entry order, and a
// network's activation parameters. Models with the same parameters give the
// same text. False with the reason when a parameter cannot be read.
bool WriteClassifierParametersText(int subKind, const cv::ml::StatModel& model, std::string& text, QString& error);
// Reads such a file, through the guarded file-storage entry, into a new,
// untrained model of the sub-kind: each value is handed to its setter as the
// dialog hands it. False, with a text naming the file and what is wrong, for
// a file of another form or kind, or a value the library refuses; a value of
// the wrong kind is named by its entry's title and place, with what the file
// holds there. `model` is left as it was then.
bool ReadClassifierParametersFile(int subKind, const QString& path, cv::Ptr<cv::ml::StatModel>& model,
                                  QString& error);

// The text of the model's file, as cv::Algorithm::save writes it (XML).
// False with the library's error description when the library cannot write
// the model (an untrained SVM, for one).
bool WriteClassifierModelText(const cv::ml::StatModel& model, std::string& text, QString& error);

// Reads a model of the sub-kind from a file or from the text of one, through
// the guarded file-storage entry: the file's first node must be the
// sub-kind's model node, and the model read must be trained. False with a
// text naming the file (`name` for a text) and what is wrong; `model` is left
// as it was then.
bool ReadClassifierModelFile(int subKind, const QString& path, cv::Ptr<cv::ml::StatModel>& model, QString& error);
bool ReadClassifierModelText(int subKind, const std::string& text, const QString& name,
                             cv::Ptr<cv::ml::StatModel>& model, QString& error);

// The activation function of a network (an ANN_MLP::ActivationFunctions
// value) with its two parameters, as setActivationFunction keeps them.
struct SAnnActivation
{
    int function = cv::ml::ANN_MLP::SIGMOID_SYM;
    double param1 = 0.0;
    double param2 = 0.0;
    bool operator==(const SAnnActivation&) const = default;
};
// The network's real activation: the library has no getter for it, so it is
// read from what the network writes. A network without layers writes none:
// it is given the smallest layers for the time it takes to write them.
SAnnActivation GetAnnActivation(cv::ml::ANN_MLP& network);
int GetAnnActivationFunction(cv::ml::ANN_MLP& network);
// Sets the activation with its parameters (setActivationFunction).
void SetAnnActivation(cv::ml::ANN_MLP& network, const SAnnActivation& activation);
