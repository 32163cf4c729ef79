#pragma once
// The 23 function groups, one singleton class per catalogue, and their
// creation in the fixed order of the main frame. A group whose catalogue is not
// written yet registers no function: it only has its title and folder.

#include "calls/FunctionGroup.h"

#include <QString>

// The title of a function group from the string table by its id (112 to 147);
// empty for another id. It is also the name of the group's folder.
QString LoadGroupTitle(int titleId);

#define IMAGISCOPIA_DECLARE_FUNCTION_GROUP(Class)                                                                  \
    class Class : public IFunctionGroup                                                                            \
    {                                                                                                              \
    public:                                                                                                        \
        /* The group, made on the first call and never deleted. */                                                 \
        static Class* GetInstance();                                                                               \
        /* Takes the functions root: names the group, makes its folder, loads. */                                  \
        int LoadFunctions(const QString& functionsRoot) override;                                                  \
                                                                                                                   \
    private:                                                                                                       \
        Class() = default;                                                                                         \
    };

IMAGISCOPIA_DECLARE_FUNCTION_GROUP(CMatrixMakeFunctions)
IMAGISCOPIA_DECLARE_FUNCTION_GROUP(CMatrixOperationFunctions)
IMAGISCOPIA_DECLARE_FUNCTION_GROUP(CImageDrawingFunctions)
IMAGISCOPIA_DECLARE_FUNCTION_GROUP(CPCAFunctions)
IMAGISCOPIA_DECLARE_FUNCTION_GROUP(CSVDFunctions)
IMAGISCOPIA_DECLARE_FUNCTION_GROUP(CRNGFunctions)
IMAGISCOPIA_DECLARE_FUNCTION_GROUP(CFilterConvolutionFunctions)
IMAGISCOPIA_DECLARE_FUNCTION_GROUP(CImageTransformFunctions)
IMAGISCOPIA_DECLARE_FUNCTION_GROUP(CImageAnalysisFunctions)
IMAGISCOPIA_DECLARE_FUNCTION_GROUP(CImageHistoAndTemplFunctions)
IMAGISCOPIA_DECLARE_FUNCTION_GROUP(CImageContourFunctions)
IMAGISCOPIA_DECLARE_FUNCTION_GROUP(CImageBackgroundSubtractionFunctions)
IMAGISCOPIA_DECLARE_FUNCTION_GROUP(CImageKeypointsFunctions)
IMAGISCOPIA_DECLARE_FUNCTION_GROUP(CImageTrackingFunctions)
IMAGISCOPIA_DECLARE_FUNCTION_GROUP(CImageCameraModelsFunctions)
IMAGISCOPIA_DECLARE_FUNCTION_GROUP(CImageProjectionAndStereoFunctions)
IMAGISCOPIA_DECLARE_FUNCTION_GROUP(CBasicMachineLearningFunctions)
IMAGISCOPIA_DECLARE_FUNCTION_GROUP(CStatModelMachineLearningFunctions)
IMAGISCOPIA_DECLARE_FUNCTION_GROUP(CObjectDetectionFunctions)
IMAGISCOPIA_DECLARE_FUNCTION_GROUP(CDetectorSampleFunctions)
IMAGISCOPIA_DECLARE_FUNCTION_GROUP(CHelperFunctions)
IMAGISCOPIA_DECLARE_FUNCTION_GROUP(CToolFunctions)
IMAGISCOPIA_DECLARE_FUNCTION_GROUP(CAppsFunctions)

#undef IMAGISCOPIA_DECLARE_FUNCTION_GROUP

// The main frame's start-up: makes the functions root, then for each group in
// order (matrix make first, apps last; a group listing shared functions after
// their owner) gets the singleton, lets it register and load its functions
// from the functions root and appends it to FunctionGroupRegistry, which holds
// exactly these groups afterwards. Called once; returns the number of groups.
int LoadFunctionGroups(const QString& functionsRoot);
