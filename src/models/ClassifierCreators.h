#pragma once
// The creators of the statistical-model items, one per model class. A
// creator makes a new item through its dialog, or edits the model of an
// existing one through the same dialog: the entries show the model's current
// parameters (a new model's are the library's defaults), and Ok hands each
// entry to its setter, in entry order. Matrix parameters (layer sizes, class
// weights, priors) are edited as temporary matrix items that the creator owns
// and that never enter the workspace.
//
// Ok changes a model only when every setter takes its value: the values are
// first tried on a new model of the class, so that a value the library
// refuses leaves an edited model as it was (and makes no new item). Ok on a
// trained model leaves it as it is and gives the item the values as its
// pending parameters (ClassifierItems.h), which the dialog shows next time.
//
// Everything here runs on the user-interface thread.

#include "data/NewDataRegistry.h"
#include "models/ClassifierItems.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// The base of the eight creators: the creation and editing flow, restoring
// from the store, and the family's store helper.
class INewDataCreateClassifier : public INewDataCreate
{
public:
    ~INewDataCreateClassifier() override;

    // New item (modify 0): a new model, or a copy of the model of a result
    // given as template (not with the "_refered" flag, which names a new item
    // after an existing one); the name proposed as the registry's creators
    // do. Edit (modify 1): the item's own model. Then the dialog. 0, or -1
    // when nothing is shown.
    int CreateNewData(INewDataConfigManage* host, int modify, INewData* item, INewData* templateItem, int flags,
                      int valueType, int rows, int columns, INewDataChangeListener* callback) override;
    // Ok: the name, then the setters; the item is marked modified and
    // reported to the host. A setter's refusal shows the creator's failure
    // text and an Error record, and ends the dialog as cancelled.
    int OnParametersCollectNotify(int ok, const std::vector<CNamedValue>& values) override;
    // ClassifierStore.h's RestoreClassifierItem, committed to the workspace:
    // 0 when the model was read, -1 when the item got a new model.
    int RestoreNewData(const QStringList& fields) override;
    INewDataHelper* GetNewDataHelper() override;

    int GetSubKind() const { return m_nSubKind; }
    // The dialog's header text.
    QString GetDescription() const;

    // The model's entries after the name, as the dialog shows them; matrix
    // entries hold items that `temporaries` owns.
    virtual void AppendEntries(std::vector<CParameterValue>& records, cv::ml::StatModel& model,
                               std::vector<std::unique_ptr<INewData>>& temporaries) = 0;
    // Values 1.. of the collected values to the model's setters, in entry order.
    virtual void ApplyEntries(cv::ml::StatModel& model, const std::vector<CNamedValue>& values) = 0;

protected:
    explicit INewDataCreateClassifier(int subKind) : m_nSubKind(subKind) {}

    // Builds the records of one entry; used by the model descriptions.
    class CEntryBuilder;

private:
    // Tries the values on a new model, then applies them to the model. False,
    // with the library's error description, when a setter refused a value.
    bool ApplyValues(cv::ml::StatModel& model, const std::vector<CNamedValue>& values, QString& error);
    // The values for the trained model of the item: its pending parameters
    // become the parameters it has for training with the values applied, or
    // none when they are those it was trained with. False, with the reason,
    // when a setter refused a value (the pending parameters stay as they were).
    bool ApplyPendingValues(const cv::ml::StatModel& model, const std::vector<CNamedValue>& values, QString& error);

    int m_nSubKind;
    // The matrix items of the last dialog: held until the next dialog starts,
    // as the dialog uses them until after it has handed back the values.
    std::vector<std::unique_ptr<INewData>> m_temporaries;
};

// The creator of one item class; its entries are described with the model.
template <class Item>
class TNewDataCreateClassifier final : public INewDataCreateClassifier
{
public:
    using Model = typename Item::ModelType;

    TNewDataCreateClassifier() : INewDataCreateClassifier(Item::ClassifierSubKind) {}

    void AppendEntries(std::vector<CParameterValue>& records, cv::ml::StatModel& model,
                       std::vector<std::unique_ptr<INewData>>& temporaries) override;
    void ApplyEntries(cv::ml::StatModel& model, const std::vector<CNamedValue>& values) override;
};

extern template class TNewDataCreateClassifier<CNewDataClassifierNormalBayes>;
extern template class TNewDataCreateClassifier<CNewDataClassifierDTrees>;
extern template class TNewDataCreateClassifier<CNewDataClassifierBoost>;
extern template class TNewDataCreateClassifier<CNewDataClassifierRTrees>;
extern template class TNewDataCreateClassifier<CNewDataClassifierEM>;
extern template class TNewDataCreateClassifier<CNewDataClassifierKNearest>;
extern template class TNewDataCreateClassifier<CNewDataClassifierANN_MLP>;
extern template class TNewDataCreateClassifier<CNewDataClassifierSVM>;

using CNewDataCreateClassifierNormalBayes = TNewDataCreateClassifier<CNewDataClassifierNormalBayes>;
using CNewDataCreateClassifierDTrees = TNewDataCreateClassifier<CNewDataClassifierDTrees>;
using CNewDataCreateClassifierBoost = TNewDataCreateClassifier<CNewDataClassifierBoost>;
using CNewDataCreateClassifierRTrees = TNewDataCreateClassifier<CNewDataClassifierRTrees>;
using CNewDataCreateClassifierEM = TNewDataCreateClassifier<CNewDataClassifierEM>;
using CNewDataCreateClassifierKNearest = TNewDataCreateClassifier<CNewDataClassifierKNearest>;
using CNewDataCreateClassifierANN_MLP = TNewDataCreateClassifier<CNewDataClassifierANN_MLP>;
using CNewDataCreateClassifierSVM = TNewDataCreateClassifier<CNewDataClassifierSVM>;

// A new creator of the sub-kind (1 to 8), owned by the caller; null for another.
INewDataCreateClassifier* MakeClassifierCreator(int subKind);
