#pragma once
// The three forms of the function-call dialog: inputs (large captions, tall
// picture groups, the dropped item's name in the caption, and the last image,
// model and detector given as first input offered to the next function),
// parameters (the values the function used last) and results (tall groups with
// their "save..." and "<<apply" buttons, one group per matrix of a list result;
// the form owns the result items it shows).

#include "calls/ArgumentHelpers.h"
#include "controls/FormParametersCollect.h"
#include "data/NewData.h"

#include <opencv2/core.hpp>

#include <vector>

// Texts of the results form's messages.
inline const QString EmptyMatrixResultText = QStringLiteral("It's empty matrix!");
inline const QString EmptyArrayResultText = QStringLiteral("It's empty array!");

// Layout of the inputs and results forms: every group a full-width band with
// its caption on its own row (flags 178), pictures and videos tall.
int LayoutFunctionFormGroups(CFormParametersCollect& form, int dropMode, bool resultButtons);
// Its placing part alone: the groups' geometry; answers the scroll extent.
int PlaceFunctionFormGroups(CFormParametersCollect& form, bool resultButtons);

class CFormParametersCollectForInputs : public CFormParametersCollect, public INewDataChangeListener
{
    Q_OBJECT
public:
    explicit CFormParametersCollectForInputs(QWidget* parent = nullptr);
    // Stops listening to the items it remembers.
    ~CFormParametersCollectForInputs() override;

    // Both flags are ignored; after the layout the remembered items are offered.
    int LayoutGroups(int focusSecond, int layoutFlags, int dropMode) override;
    int PlaceGroups() override;
    // The item's name goes into the caption ("src - lena"); the first group
    // remembers its image, model or detector.
    int OnCtrlGroupValueChanged(ICtrlGroupParameter* group, INewData* newItem, INewData* previousItem) override;

    // A remembered item being deleted is forgotten.
    int OnNewDataChanged(int code, INewData* item) override;
    int OnNewDataQuery(int code, INewData* item) override { return 0; }

    INewData* GetLastImage() const { return m_pLastImage; }
    INewData* GetLastStatModel() const { return m_pLastStatModel; }
    INewData* GetLastObjectDetector() const { return m_pLastObjectDetector; }

private:
    void Remember(INewData*& slot, INewData* item);
    void PreFill();

    INewData* m_pLastImage = nullptr;
    INewData* m_pLastStatModel = nullptr;
    INewData* m_pLastObjectDetector = nullptr;
};

class CFormParametersCollectForParameters : public CFormParametersCollect
{
    Q_OBJECT
public:
    explicit CFormParametersCollectForParameters(QWidget* parent = nullptr);

    // The base build, then each group shows the function's remembered value;
    // a remembered item a data group no longer accepts is refused.
    int BuildGroups(const ParameterConfigList& configs, unsigned include, unsigned exclude, int dropMode,
                    IFunctionCall* listener) override;
};

class CFormParametersCollectForResults : public CFormParametersCollect
{
    Q_OBJECT
public:
    explicit CFormParametersCollectForResults(QWidget* parent = nullptr);
    // The result items shown are deleted with the form.
    ~CFormParametersCollectForResults() override;

    int LayoutGroups(int focusSecond, int layoutFlags, int dropMode) override;
    int PlaceGroups() override;
    // An in/out result is captioned "<name> - copy"; an unnamed result item is
    // named after its group.
    int OnCtrlGroupValueChanged(ICtrlGroupParameter* group, INewData* newItem, INewData* previousItem) override;
    // Double-clicking a result offers to save it as new data; an empty matrix
    // or array result only gets a message.
    void EditNewData(INewDataChangeListener* callback, INewData* item, INewData* templateItem) override;
    // Results never ask for new items.
    void RequestNewData(INewDataChangeListener* callback, int valueType, int kind, int subKind, int rows,
                        int columns) override;

    // Shows a run's results, in the order of the listener's result
    // declarations; the groups take over the items. A list result rebuilds the
    // form with one group per matrix (named after the declaration and the
    // index); the results after it are not shown.
    int ShowResults(std::vector<CNamedValue>& values);
};
