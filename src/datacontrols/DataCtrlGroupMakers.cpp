/*
 * Registers a maker with the control-group factory for each data group code. Each maker is a
 * lambda that builds the paired group on the given parent and owner and returns it as an
 * ICtrlGroupParameter.
 */
#include "datacontrols/DataCtrlGroupMakers.h"

#include "controls/CtrlGroupFactory.h"
#include "datacontrols/CtrlGroupNewDataCompose.h"
#include "datacontrols/CtrlGroupNewDataMatrixImage.h"
#include "datacontrols/CtrlGroupNewDataObjects.h"
#include "datacontrols/CtrlGroupNewDataPoly.h"
#include "datacontrols/CtrlGroupNewDataValues.h"
#include "datacontrols/CtrlGroupNewDataVideo.h"

namespace {

// One lambda with no captures is made per Group type; the pairing of codes to types is set only by
// the calls below.
template <class Group>
void RegisterMaker(int code)
{
    RegisterCtrlGroupMaker(code, [](QWidget* parent, ICtrlGroupParent* owner) -> ICtrlGroupParameter* {
        return new Group(parent, owner);
    });
}

} // namespace

// Sixteen registrations, one for each code listed; always answers 0.
int RegisterDataCtrlGroupMakers()
{
    RegisterMaker<CCtrlGroupNewDataPoint>(CTRL_GROUP_POINT);
    RegisterMaker<CCtrlGroupNewDataScalar>(CTRL_GROUP_SCALAR);
    RegisterMaker<CCtrlGroupNewDataSize>(CTRL_GROUP_SIZE);
    RegisterMaker<CCtrlGroupNewDataRect>(CTRL_GROUP_RECT);
    RegisterMaker<CCtrlGroupNewDataMatrixImage>(CTRL_GROUP_IMAGE);
    RegisterMaker<CCtrlGroupNewDataMatrixData>(CTRL_GROUP_MATRIX_DATA);
    RegisterMaker<CCtrlGroupNewDataVideo>(CTRL_GROUP_VIDEO);
    RegisterMaker<CCtrlGroupNewDataArray>(CTRL_GROUP_ARRAY_DATA);
    RegisterMaker<CCtrlGroupNewDataClassifier>(CTRL_GROUP_STAT_MODEL);
    RegisterMaker<CCtrlGroupNewDataObjectDetector>(CTRL_GROUP_OBJECT_DETECTOR);
    RegisterMaker<CCtrlGroupNewDataDetectorSample>(CTRL_GROUP_DETECTOR_SAMPLE);
    RegisterMaker<CCtrlGroupNewDataComposeRect>(CTRL_GROUP_COMPOSE_RECT);
    RegisterMaker<CCtrlGroupNewDataComposePoint>(CTRL_GROUP_COMPOSE_POINT);
    RegisterMaker<CCtrlGroupNewDataPolyMatrix>(CTRL_GROUP_POLY_MATRIX);
    RegisterMaker<CCtrlGroupNewDataPolySingleMatrixData>(CTRL_GROUP_POLY_SINGLE_MATRIX);
    RegisterMaker<CCtrlGroupNewDataPoly3DMatrix>(CTRL_GROUP_POLY_3D_MATRIX);
    return 0;
}
