#include "app/StartUp.h"

#include "catalog/CatalogueGroups.h"
#include "common/TextHelpers.h"
#include "data/NewDataRegistry.h"
#include "datacontrols/DataCtrlGroupMakers.h"

int RegisterApplicationDataTypes()
{
    RegisterDataCtrlGroupMakers();
    return RegisterDataTypes();
}

int LoadFunctionGroups(const QString& functionsRoot)
{
    // The order is an interface: the dialog's group list, the tree and the
    // close sequence follow it, and sharing groups come after the owners.
    IFunctionGroup* const groups[] = {
        CMatrixMakeFunctions::GetInstance(),
        CMatrixOperationFunctions::GetInstance(),
        CImageDrawingFunctions::GetInstance(),
        CPCAFunctions::GetInstance(),
        CSVDFunctions::GetInstance(),
        CRNGFunctions::GetInstance(),
        CFilterConvolutionFunctions::GetInstance(),
        CImageTransformFunctions::GetInstance(),
        CImageAnalysisFunctions::GetInstance(),
        CImageHistoAndTemplFunctions::GetInstance(),
        CImageContourFunctions::GetInstance(),
        CImageBackgroundSubtractionFunctions::GetInstance(),
        CImageKeypointsFunctions::GetInstance(),
        CImageTrackingFunctions::GetInstance(),
        CImageCameraModelsFunctions::GetInstance(),
        CImageProjectionAndStereoFunctions::GetInstance(),
        CBasicMachineLearningFunctions::GetInstance(),
        CStatModelMachineLearningFunctions::GetInstance(),
        CObjectDetectionFunctions::GetInstance(),
        CDetectorSampleFunctions::GetInstance(),
        CHelperFunctions::GetInstance(),
        CToolFunctions::GetInstance(),
        CAppsFunctions::GetInstance(),
    };
    QString root = functionsRoot;
    if (!root.isEmpty() && !root.endsWith(QLatin1Char('/')))
        root += QLatin1Char('/');
    CreateDirectoryTree(root);
    FunctionGroupRegistry.clear();
    for (IFunctionGroup* group : groups) {
        group->LoadFunctions(root);
        FunctionGroupRegistry.push_back(group);
    }
    return static_cast<int>(FunctionGroupRegistry.size());
}
