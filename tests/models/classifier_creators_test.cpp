// The creation and editing dialogs of the eight statistical models: their
// entries exactly as the user meets them (one table), Ok handing every entry
// to its setter (read back through the next edit), the flow of new items,
// edits, copies of results and cancels, and what a refused value leaves.

#include "ClassifierFixture.h"
#include "ClassifierParameterReadings.h"

#include "data/MatrixData.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <memory>

namespace {

// One expected dialog record after the name: its value type, control code, exact option string,
// shown value and, for matrices, the temporary item's name.
struct SEntry
{
    // Value type as the record carries it; 0 only for the entries of control 15, whose value is
    // null.
    int valueType;
    // Control code; in the table, 4 goes with option lists, 5 with boxes, 22 with matrices and 15
    // with a null value.
    int control;
    // Compared character for character with the record's options.
    const char* options;
    double shown;              // numbers, option values and boxes
    const char* matrix = "";   // the temporary item of a matrix entry
};

// Value-type codes of the records; they also decide how ChangedValue alters a number and how
// ExpectSameValue compares it.
constexpr int Int = 1;
constexpr int Float = 2;
constexpr int Double = 5;
constexpr int Matrix = 21;

// String literals after it are joined at compile time, so TITLE "x" gives a single literal.
#define TITLE "PARAMETER_TITLE_TEXT="
// Expands to three entries of a termination-criteria block: the type option list, the maximum
// count and the epsilon.
#define CRITERIA(type, max, epsilon)                                                                                 \
    {Int, 4, TITLE "termcri_type:,COMBO_OPTION_NAME_VALUES=TERM_CRITER_MAX:1|TERM_CRITER_EPS:2|TERM_CRITER_MAX_EPS:3", \
     type},                                                                                                          \
        {Int, 0, TITLE "termcri_max:,NUMBER_TYPE=1", max}, {Double, 0, TITLE "termcri_epsi:,NUMBER_TYPE=5", epsilon}
// Expands to the nine entries the tree models share; only depth, the three boxes, accuracy and the
// priors name vary. CVFolds is limited to 0..1 and always shows 0.
#define TREE_BLOCK(depth, surrogates, oneSE, truncate, accuracy, priors)                                        \
    {Int, 0, TITLE "max categories:,NUMBER_TYPE=1", 10}, {Int, 0, TITLE "max depth:,NUMBER_TYPE=1", depth},      \
        {Int, 0, TITLE "min sample count:,NUMBER_TYPE=1", 10},                                                  \
        {Int, 0, TITLE "CVFolds:,NUMBER_TYPE=1,NUMBER_MIN_VALUE=0,NUMBER_MAX_VALUE=1", 0},                      \
        {Int, 5, TITLE "Be use surrogates,NUMBER_TYPE=1", surrogates},                                         \
        {Int, 5, TITLE "Be use 1SERule,NUMBER_TYPE=1", oneSE},                                                 \
        {Int, 5, TITLE "Be trunc pruned tree,NUMBER_TYPE=1", truncate},                                        \
        {Float, 0, TITLE "regression accuracy:,NUMBER_TYPE=2", accuracy},                                      \
        {Matrix, 22, TITLE "Priors Matrix:", 0, priors}

// One creation dialog: the creator's sub kind, its description and its entries.
struct SDialog
{
    // Passed to Creator to find the creator that shows this dialog.
    int subKind;
    // Compared exactly, as Latin-1, with the shown description.
    const char* description;
    std::vector<SEntry> entries;  // after the name
};

// The dialogs of new models: entries, option strings and the library's defaults.
const SDialog Dialogs[] = {
    {1, "Normal Bayes Classifier.", {}},
    {2, "Binary Decision Trees Classifier.", {TREE_BLOCK(25, 0, 1, 1, 0.01f, "DTrees Priors")}},
    {3,
     "Boosting Classifier.",
     {{Int, 4,
       TITLE "boost type:,COMBO_OPTION_NAME_VALUES=DISCRETE_ADA_BOOST:0|REAL_ADA_BOOST:1|LOGIT_BOOST:2|GENTLE_ADA_BOOST:3",
       1},
      {Int, 0, TITLE "weak count:,NUMBER_TYPE=1", 100},
      {Double, 0, TITLE "weight trim rate:,NUMBER_TYPE=5", 0.95},
      {0, 15, "", 0},
      TREE_BLOCK(1, 0, 1, 1, 0.01f, "Boost Priors")}},
    {4,
     "Random Trees Classifier.",
     {{Int, 5, TITLE "be calcu var imp", 0},
      {Int, 0, TITLE "active var count:,NUMBER_TYPE=1", 0},
      CRITERIA(3, 50, 0.1),
      {0, 15, "", 0},
      TREE_BLOCK(5, 0, 0, 0, 0.0f, "RTrees Priors")}},
    {5,
     "Expectation maximization Classifier.",
     {{Int, 0, TITLE "cluster num:,NUMBER_TYPE=1", 5},
      {Int, 4, TITLE "covar mat type:,COMBO_OPTION_NAME_VALUES=COV_MAT_SPHERICAL:0|COV_MAT_DIAGONAL:1|COV_MAT_GENERIC:2",
       1},
      CRITERIA(3, 100, 1e-6)}},
    {6,
     "K-nearest neighbors Classifier.",
     {{Int, 0, TITLE "default K:,NUMBER_TYPE=1", 10},
      {Int, 5, TITLE "get is classfier", 1},
      {Int, 0, TITLE "E max:,NUMBER_TYPE=1", INT_MAX},
      {Int, 4, TITLE "algorithm type:,COMBO_OPTION_NAME_VALUES=BRUTE_FORCE:1|KDTREE:2", 1}}},
    {7,
     "artificial neural networks & multilayer perceptron Classifier.",
     {{Int, 4, TITLE "train method:,COMBO_OPTION_NAME_VALUES=BACKPROP:0|RPROP:1|ANNEAL:2", 1},
      // The network's real activation: a new one's is SIGMOID_SYM.
      {Int, 4, TITLE "activation func:,COMBO_OPTION_NAME_VALUES=IDENTITY:0|SIGMOID_SYM:1|GAUSSIAN:2|RELU:3|LEAKYRELU:4",
       1},
      {Matrix, 22, TITLE "layer sizes matrix:", 0, "layer sizes"},
      CRITERIA(3, 1000, 0.01),
      {Double, 0, TITLE "backprop wgt scale:,NUMBER_TYPE=5", 0.1},
      {Double, 0, TITLE "backprop mmnt scale:,NUMBER_TYPE=5", 0.1},
      {Double, 0, TITLE "RPROP DW0:,NUMBER_TYPE=5", 0.1},
      {Double, 0, TITLE "RPROP DWPlus:,NUMBER_TYPE=5", 1.2},
      {Double, 0, TITLE "RPROP DWMinus:,NUMBER_TYPE=5", 0.5},
      {Double, 0, TITLE "RPROP DWMin:,NUMBER_TYPE=5", FLT_EPSILON},
      {Double, 0, TITLE "RPROP DWMax:,NUMBER_TYPE=5", 50},
      {Double, 0, TITLE "Anneal Init T:,NUMBER_TYPE=5", 10},
      {Double, 0, TITLE "Anneal Final T:,NUMBER_TYPE=5", 0.1},
      {Double, 0, TITLE "Anneal Cool R:,NUMBER_TYPE=5", 0.95},
      {Int, 0, TITLE "Anneal ItePer Stp:,NUMBER_TYPE=1", 10}}},
    {8,
     "Support Vector Machine Classifier.",
     {{Int, 4, TITLE "type:,COMBO_OPTION_NAME_VALUES=C_SVC:100|NU_SVC:101|ONE_CLASS:102|EPS_SVR:103|NU_SVR:104", 100},
      {Double, 0, TITLE "gamma:,NUMBER_TYPE=5", 1},
      {Double, 0, TITLE "coef0:,NUMBER_TYPE=5", 0},
      {Double, 0, TITLE "degree:,NUMBER_TYPE=5", 0},
      {Double, 0, TITLE "C:,NUMBER_TYPE=5", 1},
      {Double, 0, TITLE "Nu:,NUMBER_TYPE=5", 0},
      {Double, 0, TITLE "P:,NUMBER_TYPE=5", 0},
      {Matrix, 22, TITLE "class weights matrix:", 0, "class weights"},
      CRITERIA(3, 1000, FLT_EPSILON),
      {Int, 4, TITLE "kernel type:,COMBO_OPTION_NAME_VALUES=CUSTOM:-1|LINEAR:0|POLY:1|RBF:2|SIGMOID:3|CHI2:4|INTER:5",
       2}}},
};

#undef TREE_BLOCK
#undef CRITERIA
#undef TITLE

// The values of an option list's rows, from its option string.
std::vector<int> OptionValues(const QString& options)
{
    // For "...=TERM_CRITER_MAX:1|TERM_CRITER_EPS:2|TERM_CRITER_MAX_EPS:3" the result is {1, 2, 3}.
    std::vector<int> values;
    // Takes the text after the marker; the title part before it is dropped.
    const QString list = options.section(QStringLiteral("COMBO_OPTION_NAME_VALUES="), 1);
    // Each row's value is the number after its colon; "CUSTOM:-1" gives -1.
    for (const QString& row : list.split(u'|'))
        values.push_back(row.section(u':', 1).toInt());
    return values;
}

// A value a person would give instead of the shown one, of a kind the library keeps as given.
CVariantValue ChangedValue(const CParameterValue& record, std::vector<std::unique_ptr<INewData>>& items)
{
    // Picks a different valid value from the control code first, then from the value type.
    const CVariantValue& shown = record.m_value;
    // The option lists, boxes, matrices and null entries each need their own kind of change.
    switch (record.m_nControlCode) {
    // Steps to the next value of the list and wraps to the first at the last: shown 3 of {1, 2, 3}
    // gives 1, shown 1 gives 2.
    case 4: {
        const std::vector<int> values = OptionValues(record.m_strOptions);
        const auto at = std::find(values.begin(), values.end(), shown.ToInt());
        return CVariantValue(at + 1 == values.end() || at == values.end() ? values.front() : *(at + 1));
    }
    // Flips the box; 7 checks that any non-zero value is stored as true, and ExpectSameValue
    // expects 1 for it.
    case 5:
        return CVariantValue(shown.ToInt() ? 0 : 7);  // any non-zero sets true
    // Gives a new matrix item owned by `items`, which the caller must keep alive until the
    // dialog's values are read back.
    case 22: {
        auto matrix = std::make_unique<CNewDataMatrixData>();
        const INewData* temporary = shown.GetObjectPointer();
        // The layer-size entry needs a valid integer network shape (3 x 1: 2, 4, 1); the other
        // matrices get a float column of 1.5 and 2.5.
        matrix->GetValue() = temporary && temporary->GetName() == QStringLiteral("layer sizes")
                                 ? cv::Mat((cv::Mat_<int>(3, 1) << 2, 4, 1))
                                 : cv::Mat((cv::Mat_<float>(2, 1) << 1.5f, 2.5f));
        CVariantValue value;
        value.SetObjectPointer(matrix.get());
        items.push_back(std::move(matrix));
        return value;
    }
    // The null entry stays null.
    case 15:
        return CVariantValue();
    default:
        break;
    }
    if (record.m_strOptions.contains(QStringLiteral("NUMBER_MAX_VALUE")))
        return shown;  // CVFolds: 0 or 1, and 1 is stored as 0
    // Everything left is a plain number entry, changed by its value type.
    switch (record.m_nValueType) {
    // Counts move away from their default: 10 gives 9, 0 gives 1, 1 gives 2, and INT_MAX gives
    // INT_MAX - 1 without overflow.
    case Int: return CVariantValue(shown.ToInt() > 1 ? shown.ToInt() - 1 : shown.ToInt() + 1);
    // 0.01f gives 0.52f; it is compared as a float later, so the result must stay exact.
    case Float: return CVariantValue(shown.ToFloat() * 2 + 0.5f);
    // 0.95 gives 2.4 and 0 gives 0.5, so a zero default also changes.
    default: return CVariantValue(shown.ToDouble() * 2 + 0.5);
    }
}

// Flattens any matrix to its values as doubles, so an int 3 x 1 and an int 1 x 3 of the same
// numbers compare equal; an empty matrix gives an empty vector.
std::vector<double> ValuesOf(const cv::Mat& matrix)
{
    cv::Mat values;
    if (!matrix.empty())
        matrix.clone().reshape(1, 1).convertTo(values, CV_64F);
    return values.empty() ? std::vector<double>() : std::vector<double>(values.begin<double>(), values.end<double>());
}

// The variant's object as a matrix item, or an empty matrix when it holds none or something else.
const cv::Mat& MatrixOf(const CVariantValue& value)
{
    // Static, so the returned reference stays valid after the call.
    static const cv::Mat none;
    const auto* item = dynamic_cast<const INewDataMatrix*>(value.GetObjectPointer());
    return item ? item->GetValue() : none;
}

// Compares a shown record with the value given for it, in the same terms ChangedValue used to make
// that value.
void ExpectSameValue(const CParameterValue& record, const CVariantValue& expected)
{
    // Matrices are compared by their values, not by which item holds them.
    if (record.m_nControlCode == 22) {
        EXPECT_EQ(ValuesOf(MatrixOf(record.m_value)), ValuesOf(MatrixOf(expected)));
    } else if (record.m_nControlCode == 5) {
        // A box reads back 1 for any non-zero value given.
        EXPECT_EQ(record.m_value.ToInt(), expected.ToInt() ? 1 : 0);
    } else if (record.m_nValueType == Float) {
        // Float entries are compared as floats, since their value widened to double would differ
        // from the double the test made.
        EXPECT_EQ(record.m_value.ToFloat(), expected.ToFloat());
    } else {
        // Ints and doubles are compared as doubles; every int is exact there.
        EXPECT_EQ(record.m_value.ToDouble(), expected.ToDouble());
    }
}

// Drives the creators through a fake host over the fixture's workspace, which records each dialog
// it shows.
class ClassifierCreators : public ClassifierFixture
{
protected:
    // `host.shown` collects every dialog shown; Collect closes the open one with Ok (1) or Cancel
    // (0).
    FakeConfigManage host{&workspace};

    // Starts a new item with the sub kind's creator, optionally from a result item with flags, and
    // returns the dialog this shows.
    const FakeConfigManage::Shown& StartNew(int subKind, INewData* result = nullptr, int flags = 0)
    {
        EXPECT_EQ(host.StartCreation(Creator(subKind), result, flags), 0);
        return host.shown.back();
    }
    // Opens the edit dialog of an existing item with the creator of its sub kind.
    const FakeConfigManage::Shown& StartEdit(INewData* item)
    {
        EXPECT_EQ(host.EditNewDataBy(Creator(item->GetSubKind()), item, nullptr, 0), 0);
        return host.shown.back();
    }
    // Ok with the values as shown, or with `changes` (position, value) put in.
    int Ok(std::vector<std::pair<size_t, CVariantValue>> changes = {})
    {
        // Starts from the values exactly as shown, so unchanged entries go back as they are.
        std::vector<CNamedValue> values = host.ShownValues();
        // Positions count the name as 0; `at` throws on a position the dialog lacks.
        for (auto& [at, value] : changes)
            values.at(at) = CNamedValue(QString(), value);
        return host.Collect(1, values);
    }
    // The values the dialog shows for the model, as Ok collects them.
    std::vector<CNamedValue> EntryValuesOf(int subKind, cv::ml::StatModel& model)
    {
        std::vector<CParameterValue> records(1);
        // Temporary matrix items go into entryItems, which keeps them alive for the fixture's
        // lifetime.
        Creator(subKind)->AppendEntries(records, model, entryItems);
        std::vector<CNamedValue> values;
        for (const CParameterValue& record : records)
            values.emplace_back(QString(), record.m_value);
        return values;
    }
    std::vector<std::unique_ptr<INewData>> entryItems;

    template <class Model>
    cv::Ptr<Model> ModelOf(const QString& name)
    {
        // Null when no item has that name or when its model is of another class.
        return GetStatModelOfNewData(workspace.FindNewDataByName(name)).template dynamicCast<Model>();
    }
};

// Opens every new-model dialog, checks each record against the table, and cancels it.
TEST_F(ClassifierCreators, EachNewModelsDialogShowsItsEntriesOptionStringsAndDefaults)
{
    // The proposed name's number rises with each dialog opened, even though each one is cancelled.
    int count = 0;
    for (const SDialog& dialog : Dialogs) {
        SCOPED_TRACE(dialog.subKind);
        const FakeConfigManage::Shown& shown = StartNew(dialog.subKind);
        EXPECT_EQ(shown.modify, 0);
        EXPECT_EQ(shown.description, QString::fromLatin1(dialog.description));
        // One record for the name plus one for each table entry.
        ASSERT_EQ(shown.records.size(), dialog.entries.size() + 1);

        const CParameterValue& name = shown.records[0];
        EXPECT_EQ(name.m_nValueType, VARIANT_TYPE_WCHAR);
        EXPECT_EQ(name.m_nControlCode, 0);
        EXPECT_EQ(name.m_strOptions, QStringLiteral("PARAMETER_TITLE_TEXT=Name:"));
        // Names are checked in dialog order: Classifier_0 for the first dialog, Classifier_1 for
        // the next, and so on.
        EXPECT_EQ(name.m_value.ToText(), QStringLiteral("Classifier_%1").arg(count++));

        for (size_t i = 0; i < dialog.entries.size(); ++i) {
            SCOPED_TRACE(i + 1);
            const SEntry& entry = dialog.entries[i];
            const CParameterValue& record = shown.records[i + 1];
            EXPECT_EQ(record.m_nValueType, entry.valueType);
            EXPECT_EQ(record.m_nControlCode, entry.control);
            EXPECT_EQ(record.m_strOptions, QString::fromLatin1(entry.options));
            // A matrix entry shows an empty temporary matrix item of sub kind 1 with its own name,
            // which is not in the workspace.
            if (entry.control == 22) {
                const INewData* temporary = record.m_value.GetObjectPointer();
                ASSERT_NE(temporary, nullptr);
                EXPECT_EQ(temporary->GetName(), QString::fromLatin1(entry.matrix));
                EXPECT_EQ(temporary->GetKind(), NewDataKindMatrix);
                EXPECT_EQ(temporary->GetSubKind(), 1);
                EXPECT_TRUE(MatrixOf(record.m_value).empty());
                EXPECT_EQ(workspace.FindNewDataByName(temporary->GetName()), nullptr);
            } else if (entry.control == 15) {
                EXPECT_EQ(record.m_value.GetType(), VARIANT_TYPE_NULL);
            } else {
                EXPECT_EQ(record.m_value.GetType(), entry.valueType);
                // The table holds 0.01f widened to double; casting back gives the float the record
                // must hold.
                if (entry.valueType == Float)
                    EXPECT_EQ(record.m_value.ToFloat(), static_cast<float>(entry.shown));
                else
                    EXPECT_EQ(record.m_value.ToDouble(), entry.shown);
            }
        }
        // Each dialog is cancelled, so the next one can open.
        ASSERT_EQ(host.Collect(0), 0);  // Cancel: nothing made
    }
    // Cancelling every dialog created no model item and left no dialog open.
    EXPECT_TRUE(workspace.Items(NewDataKindStatModel).empty());
    EXPECT_EQ(host.editing, 0);
}

// Changes every entry of each new model, saves with Ok, and checks that the item's edit dialog
// shows each value given.
TEST_F(ClassifierCreators, OkHandsEveryEntryToItsSetterAndTheNextEditShowsThem)
{
    for (const SDialog& dialog : Dialogs) {
        SCOPED_TRACE(dialog.subKind);
        const QString name = QStringLiteral("made_%1").arg(dialog.subKind);
        // Owns the matrix items handed in through `changes` until the edit has been checked.
        std::vector<std::unique_ptr<INewData>> given;
        std::vector<std::pair<size_t, CVariantValue>> changes{{0, CVariantValue(name)}};
        {
            const FakeConfigManage::Shown& shown = StartNew(dialog.subKind);
            for (size_t i = 1; i < shown.records.size(); ++i)
                changes.emplace_back(i, ChangedValue(shown.records[i], given));
        }
        ASSERT_EQ(Ok(changes), 0);
        INewData* item = workspace.FindNewDataByName(name);
        // On failure, prints the messages the dialogs showed.
        ASSERT_NE(item, nullptr) << dialogs.messageTexts().join(u'|').toStdString();
        EXPECT_EQ(item->GetSubKind(), dialog.subKind);
        // A new item is marked dirty and no longer flagged as new.
        EXPECT_EQ(item->GetDirtyFlag(), 1);
        EXPECT_EQ(item->GetNewItemFlag(), 0);

        const FakeConfigManage::Shown& edit = StartEdit(item);
        // The edit dialog says it modifies an item.
        EXPECT_EQ(edit.modify, 1);
        EXPECT_EQ(edit.records[0].m_value.ToText(), name);
        for (size_t i = 1; i < edit.records.size(); ++i) {
            SCOPED_TRACE(i);
            // The null control-15 entry has no value to compare.
            if (edit.records[i].m_nControlCode != 15)
                ExpectSameValue(edit.records[i], changes[i].second);
        }
        // The edit is cancelled, so it changes nothing.
        ASSERT_EQ(host.Collect(0), 0);
    }
    // No entry in any dialog was refused.
    EXPECT_TRUE(dialogs.messages().empty()) << dialogs.messageTexts().join(u'|').toStdString();
}

TEST_F(ClassifierCreators, CriteriaReachTheModelInOneCallAndTheKernelLast)
{
    // In the SVM dialog, entries 9 to 11 are the criteria and 12 is the kernel.
    StartNew(ClassifierSubKindSvm);
    // type, gamma ... class weights, then the criteria (9 to 11) and the kernel (12).
    ASSERT_EQ(Ok({{0, CVariantValue(QStringLiteral("svm"))},
                  {9, CVariantValue(1)},
                  {10, CVariantValue(77)},
                  {11, CVariantValue(0.25)},
                  {12, CVariantValue(-1)},
                  {2, CVariantValue(3.5)}}),
              0);
    // The model is read back from the workspace item named "svm".
    const auto svm = ModelOf<cv::ml::SVM>(QStringLiteral("svm"));
    ASSERT_NE(svm, nullptr);
    // All three parts of the criteria arrive as given.
    const cv::TermCriteria criteria = svm->getTermCriteria();
    EXPECT_EQ(criteria.type, 1);
    EXPECT_EQ(criteria.maxCount, 77);
    EXPECT_EQ(criteria.epsilon, 0.25);
    EXPECT_EQ(svm->getKernelType(), -1);  // CUSTOM: the list gives the row's value
    EXPECT_EQ(svm->getGamma(), 3.5);
}

// A trained network's edit shows its real state, while the values given in the edit wait for the
// next training.
TEST_F(ClassifierCreators, TheEditOfATrainedNetworkShowsItsActivationAndWaitsForTheNextTraining)
{
    INewData* item = AddItem(ClassifierSubKindAnnMlp, QStringLiteral("net"), false);
    auto network = GetStatModelOfNewData(item).dynamicCast<cv::ml::ANN_MLP>();
    // The network must be trained before the activation is set directly.
    ASSERT_TRUE(TrainClassifier(*network));
    // GAUSSIAN with 0.5 and 2 is set after training, so the dialog can only know it from the
    // network itself.
    network->setActivationFunction(cv::ml::ANN_MLP::GAUSSIAN, 0.5, 2);

    const FakeConfigManage::Shown& edit = StartEdit(item);
    // Entry 2 shows the network's activation and entry 3 its trained layers, 2, 3, 1.
    EXPECT_EQ(edit.records[2].m_value.ToInt(), cv::ml::ANN_MLP::GAUSSIAN);
    EXPECT_EQ(ValuesOf(MatrixOf(edit.records[3].m_value)), (std::vector<double>{2, 3, 1}));
    // Ok with the activation function it has: its parameters stay.
    ASSERT_EQ(Ok({{1, CVariantValue(0)}}), 0);
    // The values given are held as separate pending parameters, not applied to the trained
    // network.
    auto pending = GetPendingParametersOfNewData(item).dynamicCast<cv::ml::ANN_MLP>();
    ASSERT_NE(pending, nullptr);
    // The activation was left unchanged, so its parameters 0.5 and 2 stay.
    EXPECT_EQ(GetAnnActivation(*pending), (SAnnActivation{cv::ml::ANN_MLP::GAUSSIAN, 0.5, 2}));
    EXPECT_EQ(pending->getTrainMethod(), 0);
    // Another function and other layers: the network is still the one trained.
    CNewDataMatrixData layers;
    // The new layers: 2, 5, 1.
    layers.GetValue() = (cv::Mat_<int>(1, 3) << 2, 5, 1);
    CVariantValue value;
    value.SetObjectPointer(&layers);
    EXPECT_EQ(StartEdit(item).records[1].m_value.ToInt(), 0);  // the pending training method
    // A new activation and new layers go to the pending parameters.
    ASSERT_EQ(Ok({{2, CVariantValue(cv::ml::ANN_MLP::RELU)}, {3, value}}), 0);
    // The item still holds the same trained network object.
    EXPECT_EQ(GetStatModelOfNewData(item), network);
    EXPECT_TRUE(network->isTrained());
    // The trained network keeps RPROP, GAUSSIAN and its layers 2, 3, 1.
    EXPECT_EQ(network->getTrainMethod(), cv::ml::ANN_MLP::RPROP);
    EXPECT_EQ(GetAnnActivation(*network), (SAnnActivation{cv::ml::ANN_MLP::GAUSSIAN, 0.5, 2}));
    EXPECT_EQ(ValuesOf(network->getLayerSizes()), (std::vector<double>{2, 3, 1}));
    // Pending parameters are fetched again after the second edit.
    pending = GetPendingParametersOfNewData(item).dynamicCast<cv::ml::ANN_MLP>();
    ASSERT_NE(pending, nullptr);
    // The pending parameters are an untrained network.
    EXPECT_FALSE(pending->isTrained());
    // Method 0 from the first edit carries over into the second.
    EXPECT_EQ(pending->getTrainMethod(), 0);
    // RELU comes with 1 and 0 as its parameters.
    EXPECT_EQ(GetAnnActivation(*pending), (SAnnActivation{cv::ml::ANN_MLP::RELU, 1, 0}));
    // The pending layers are the ones just given.
    EXPECT_EQ(ValuesOf(pending->getLayerSizes()), (std::vector<double>{2, 5, 1}));
    // The edit marks the item dirty even though the trained network is untouched.
    EXPECT_EQ(item->GetDirtyFlag(), 1);
}

// Editing a trained model never makes it predict with parameters it was not
// trained with (4.6 gives an SVM's new kernel the old support vectors): the
// item predicts as trained, says that its parameters changed, and its next
// edit and training start from the new ones.
TEST_F(ClassifierCreators, EditingATrainedModelLeavesItPredictingAsTrained)
{
    // Samples and labels from TwoClasses are used both to predict before and after the edit.
    cv::Mat samples;
    cv::Mat labels;
    TwoClasses(samples, labels);
    // For each model: the entries to change with their numbers, and the class name shown in the
    // display text.
    const struct
    {
        int subKind;
        std::vector<std::pair<size_t, double>> changes;  // entry, value
        const char* typeName;
    } rows[] = {{ClassifierSubKindSvm, {{2, 0.05}, {5, 10}}, "cv::ml::SVM"},  // gamma, C
                {ClassifierSubKindDTrees, {{2, 1}, {3, 15}}, "cv::ml::DTrees"}};  // max depth, min sample count
    for (const auto& row : rows) {
        SCOPED_TRACE(row.subKind);
        INewData* item = AddItem(row.subKind, QStringLiteral("m%1").arg(row.subKind), false);
        const cv::Ptr<cv::ml::StatModel> model = GetStatModelOfNewData(item);
        ASSERT_TRUE(TrainClassifier(*model));
        // The trained model's parameter readings before the edit, joined into one text.
        const QString trained = ParameterReadings(*model).join(u'\n');
        cv::Mat before;
        // Predictions before the edit.
        model->predict(samples, before);

        const FakeConfigManage::Shown& shown = StartEdit(item);
        std::vector<std::pair<size_t, CVariantValue>> changes;
        // Each number is given as an int or a double to match the type of the entry.
        for (const auto& [entry, number] : row.changes)
            changes.emplace_back(entry, shown.records[entry].m_nValueType == Int ? CVariantValue(static_cast<int>(number))
                                                                                  : CVariantValue(number));
        ASSERT_EQ(Ok(changes), 0);
        // The item still holds the very same model object.
        EXPECT_EQ(GetStatModelOfNewData(item), model);
        EXPECT_TRUE(model->isTrained());
        // The trained model's parameters are exactly as before.
        EXPECT_EQ(ParameterReadings(*model).join(u'\n').toStdString(), trained.toStdString());
        cv::Mat after;
        model->predict(samples, after);
        // Every prediction is identical, shown by an infinity-norm difference of 0.
        EXPECT_EQ(cv::norm(before, after, cv::NORM_INF), 0);
        // The display text gains a note that the parameters changed since training.
        EXPECT_EQ(TextOf(*item, NewDataTextDisplay),
                  QStringLiteral("m%1(%2 parameters changed since trained!)").arg(row.subKind).arg(row.typeName));
        EXPECT_TRUE(TextOf(*item, NewDataTextInformation)
                        .contains(QStringLiteral("\n\tparameters changed since trained, used by the next training:")));
        EXPECT_EQ(item->GetDirtyFlag(), 1);

        // The next training starts from the values given, and so does the next edit.
        const cv::Ptr<cv::ml::StatModel> parameters = GetTrainingParametersOfNewData(item);
        // The training parameters are a separate, untrained object.
        ASSERT_NE(parameters, model);
        EXPECT_FALSE(parameters->isTrained());
        // The next edit shows the values given, not the trained ones.
        const FakeConfigManage::Shown& again = StartEdit(item);
        for (const auto& [entry, number] : row.changes)
            EXPECT_EQ(again.records[entry].m_value.ToDouble(), number) << entry;
        // This edit is cancelled.
        ASSERT_EQ(host.Collect(0), 0);
        // The given values reached the training parameters of the right class.
        if (auto svm = parameters.dynamicCast<cv::ml::SVM>()) {
            EXPECT_EQ(svm->getGamma(), 0.05);
            EXPECT_EQ(svm->getC(), 10);
        } else {
            auto trees = parameters.dynamicCast<cv::ml::DTrees>();
            EXPECT_EQ(trees->getMaxDepth(), 1);
            EXPECT_EQ(trees->getMinSampleCount(), 15);
        }

        // The values it was trained with, given back, are no change.
        StartEdit(item);
        // The dialog values read from the trained model itself.
        std::vector<CNamedValue> original = EntryValuesOf(row.subKind, *model);
        // Slot 0 needs the item's name, which the model cannot supply.
        original[0] = CNamedValue(QString(), CVariantValue(item->GetName()));
        // Saving the trained values back with Ok.
        ASSERT_EQ(host.Collect(1, original), 0);
        // Matching values drop the pending parameters.
        EXPECT_EQ(GetPendingParametersOfNewData(item), nullptr);
        // The display text loses its note.
        EXPECT_EQ(TextOf(*item, NewDataTextDisplay), QStringLiteral("m%1(%2)").arg(row.subKind).arg(row.typeName));
    }
    // No dialog message appeared for either model.
    EXPECT_TRUE(dialogs.messages().empty()) << dialogs.messageTexts().join(u'|').toStdString();
}

TEST_F(ClassifierCreators, ARefusedValueMakesNoItemAndLeavesAnEditedModelAsItWas)
{
    // A new EM with no cluster.
    StartNew(ClassifierSubKindEM);
    // A cluster number of 0 is refused.
    ASSERT_EQ(Ok({{0, CVariantValue(QStringLiteral("em"))}, {1, CVariantValue(0)}}), 0);
    // No item was made.
    EXPECT_EQ(workspace.FindNewDataByName(QStringLiteral("em")), nullptr);
    // The user gets one message box.
    EXPECT_EQ(dialogs.messageTexts(), QStringList{QStringLiteral("Create EM classfifier failed!")});
    // One error record names the creator's callback and the library's failed condition.
    ASSERT_EQ(info.ErrorCount(), 1);
    EXPECT_EQ(info.records[0].m_strSource, QStringLiteral("CNewDataCreateClassifierEM::OnParametersCollectNotify"));
    EXPECT_EQ(info.records[0].m_strContent, QStringLiteral("nclusters >= 1"));
    // The dialog is closed even though the value was refused.
    EXPECT_EQ(host.editing, 0);

    // A trained network given a hidden layer of one neuron after a new training method.
    INewData* item = AddItem(ClassifierSubKindAnnMlp, QStringLiteral("net"), false);
    auto network = GetStatModelOfNewData(item).dynamicCast<cv::ml::ANN_MLP>();
    ASSERT_TRUE(TrainClassifier(*network));
    CNewDataMatrixData layers;
    // A hidden layer of one neuron: 2, 1, 1.
    layers.GetValue() = (cv::Mat_<int>(1, 3) << 2, 1, 1);
    CVariantValue value;
    value.SetObjectPointer(&layers);
    StartEdit(item);
    // The training method (entry 1) comes before the layers (entry 3).
    ASSERT_EQ(Ok({{1, CVariantValue(0)}, {3, value}}), 0);
    EXPECT_EQ(dialogs.messageTexts().last(), QStringLiteral("Create ANN_MLP classfifier failed!"));
    // The refused edit leaves the trained network as it was.
    EXPECT_TRUE(network->isTrained());
    EXPECT_EQ(network->getTrainMethod(), cv::ml::ANN_MLP::RPROP);
    EXPECT_EQ(ValuesOf(network->getLayerSizes()), (std::vector<double>{2, 3, 1}));
    // The item is not marked dirty.
    EXPECT_EQ(item->GetDirtyFlag(), 0);
    EXPECT_EQ(host.editing, 0);
}

TEST_F(ClassifierCreators, CancellingAnEditChangesNothingAndOkWithoutChangesMarksItModified)
{
    // A new k-nearest item with no training.
    INewData* item = AddItem(ClassifierSubKindKNearest, QStringLiteral("knn"), false);
    const auto knn = GetStatModelOfNewData(item).dynamicCast<cv::ml::KNearest>();
    // Default K is set to 4 directly on the model.
    knn->setDefaultK(4);
    StartEdit(item);
    // The edit dialog reads 4 from the model.
    EXPECT_EQ(host.shown.back().records[1].m_value.ToInt(), 4);
    // While the dialog is open the item may be neither overwritten nor deleted.
    EXPECT_NE(item->QueryListeners(NewDataEventDeleting), 0);
    // Cancelling.
    ASSERT_EQ(host.Collect(0), 0);
    // Default K is unchanged and the item is not dirty.
    EXPECT_EQ(knn->getDefaultK(), 4);
    EXPECT_EQ(item->GetDirtyFlag(), 0);
    // The deletion listener is removed once the dialog closes.
    EXPECT_EQ(item->QueryListeners(NewDataEventDeleting), 0);

    // Ok with nothing changed.
    StartEdit(item);
    ASSERT_EQ(Ok(), 0);
    // The name and K stay the same, but the item is marked dirty.
    EXPECT_EQ(item->GetName(), QStringLiteral("knn"));
    EXPECT_EQ(knn->getDefaultK(), 4);
    EXPECT_EQ(item->GetDirtyFlag(), 1);

    // Normal Bayes has only its name; Ok names and marks it.
    INewData* bayes = AddItem(ClassifierSubKindNormalBayes, QStringLiteral("bayes"), false);
    // The Normal Bayes dialog shows only the name record.
    ASSERT_EQ(StartEdit(bayes).records.size(), 1u);
    ASSERT_EQ(Ok(), 0);
    // Ok marks it dirty with no message.
    EXPECT_EQ(bayes->GetDirtyFlag(), 1);
    EXPECT_TRUE(dialogs.messages().empty());
}

// A result item that is not in the workspace is saved as a new item.
TEST_F(ClassifierCreators, AResultSavedAsANewItemKeepsItsModelAndIsNamedAfterIt)
{
    // A trained result of a function run: not in the workspace.
    const std::unique_ptr<INewData> result(MakeClassifierItem(ClassifierSubKindSvm));
    // The result item's name, used for the proposed names.
    result->SetName(QStringLiteral("svm"));
    // A trained SVM with C = 3, which marks whether the model was copied.
    const cv::Ptr<cv::ml::StatModel> trained = CreateClassifierModel(ClassifierSubKindSvm);
    trained.dynamicCast<cv::ml::SVM>()->setC(3);
    ASSERT_TRUE(TrainClassifier(*trained));
    // The trained SVM becomes the result item's model.
    SetStatModelOfNewData(result.get(), trained);

    const struct
    {
        int flags;
        const char* name;
        bool copied;
    } rows[] = {{1, "svm_copy", true}, {5, "svm_copy", true}, {0, "svm", true}, {2, "svm_refered", false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.flags);
        // Starts a creation from the result item with this row's flags.
        const FakeConfigManage::Shown& shown = StartNew(ClassifierSubKindSvm, result.get(), row.flags);
        EXPECT_EQ(shown.records[0].m_value.ToText(), QString::fromLatin1(row.name));
        // Entry 5 of the SVM dialog is C.
        EXPECT_EQ(shown.records[5].m_value.ToDouble(), row.copied ? 3.0 : 1.0);  // C
        ASSERT_EQ(Ok(), 0);
        // The new item is found under the proposed name.
        INewData* made = workspace.FindNewDataByName(QString::fromLatin1(row.name));
        ASSERT_NE(made, nullptr);
        const cv::Ptr<cv::ml::StatModel> model = GetStatModelOfNewData(made);
        // The new item gets its own model even when that model is trained.
        EXPECT_NE(model, trained);  // a copy of its own
        // Its model is trained only when the row says the model was copied.
        EXPECT_EQ(model->isTrained(), row.copied);
        // Deleting the new item keeps the workspace as it was for the next row.
        workspace.DeleteItem(made);
    }
    // The result's own model is still trained after all four rows.
    EXPECT_TRUE(trained->isTrained());
}

// Checks the name proposed next to an existing item and the refusal of a second dialog.
TEST_F(ClassifierCreators, OneDialogAtATimeAndANewItemProposesTheNextFreeName)
{
    // An existing item already takes the first name.
    AddItem(ClassifierSubKindSvm, QStringLiteral("Classifier_0"));
    // The next free name is proposed.
    EXPECT_EQ(StartNew(ClassifierSubKindSvm).records[0].m_value.ToText(), QStringLiteral("Classifier_1"));
    // The host refuses a second creation while one is open.
    EXPECT_EQ(host.StartCreation(Creator(ClassifierSubKindDTrees)), -1);
    // The host counts the refusal.
    EXPECT_EQ(host.refused, 1);
    // The first dialog still completes with Ok.
    ASSERT_EQ(Ok(), 0);
    INewData* made = workspace.FindNewDataByName(QStringLiteral("Classifier_1"));
    ASSERT_NE(made, nullptr);
    // The new item is marked dirty.
    EXPECT_EQ(made->GetDirtyFlag(), 1);
    // The display text says the new model is untrained.
    EXPECT_EQ(TextOf(*made, NewDataTextDisplay), QStringLiteral("Classifier_1(cv::ml::SVM not trained!)"));
}

} // namespace
