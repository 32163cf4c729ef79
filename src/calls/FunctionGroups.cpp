/*
 * Provides an untranslated group title table, a singleton class for each catalogue group, and
 * LoadFunctionGroups, which loads every group in a fixed order and registers it. The macro gives
 * each group class two members. GetInstance creates the object on its first call and never deletes
 * it. LoadFunctions names the group and makes its folder through PrepareGroupFolder, then runs the
 * base load. LoadFunctionGroups clears FunctionGroupRegistry and appends each group only after its
 * load, so a group's file-sharing check sees just the groups loaded before it.
 */
#include "calls/FunctionGroups.h"

#include "common/TextHelpers.h"

namespace {

// Pairs a title id with its English text as a UTF-16 literal.
struct GroupTitle
{
    int id;
    const char16_t* text;
};

// The string table's group titles, exactly as the program has always shown them.
constexpr GroupTitle GroupTitles[] = {
    {112, u"Image drawing functions"},
    {113, u"Matrix operation functions"},
    {114, u"PCA functions"},
    {115, u"SVD functions"},
    {116, u"RNG functions"},
    {117, u"Filter and Convolution functions"},
    {118, u"Image transform functions"},
    {119, u"Image analysis functions"},
    {120, u"Image histograms and templates functions"},
    {121, u"Image contour functions"},
    {126, u"Image background subtraction functions"},
    {129, u"Image keypoints functions"},
    {132, u"Image tracing functions"},
    {133, u"Camera models functions"},
    {134, u"Help functions"},
    {135, u"Image projects and 3D vision functions"},
    {136, u"Basic machine learning functions"},
    {138, u"Statistical model machine learning functions"},
    {140, u"Object detection functions"},
    {141, u"Object detection functions"},
    {145, u"Ceate matrix functions"},
    {146, u"Tool functions"},
    {147, u"Apps"},
};

}  // namespace

QString LoadGroupTitle(int titleId)
{
    for (const GroupTitle& title : GroupTitles) {
        // The QString is built from the literal as written, with no translation.
        if (title.id == titleId)
            return QString::fromUtf16(title.text);
    }
    // Any id missing from the table gives an empty title.
    return QString();
}

// Until a catalogue registers its functions, its group only takes its title
// and folder and runs the base load.
#define IMAGISCOPIA_DEFINE_FUNCTION_GROUP(Class, titleId)                                                          \
    Class* Class::GetInstance()                                                                                    \
    {                                                                                                              \
        static Class* const instance = new Class;                                                                  \
        return instance;                                                                                           \
    }                                                                                                              \
    int Class::LoadFunctions(const QString& functionsRoot)                                                         \
    {                                                                                                              \
        const QString folder = PrepareGroupFolder(functionsRoot, LoadGroupTitle(titleId));                         \
        IFunctionGroup::LoadFunctions(folder);                                                                     \
        return 0;                                                                                                  \
    }

// Each expansion ignores the base load's result and returns 0. Ids 140 and 141 give the same
// title, so CObjectDetectionFunctions and CDetectorSampleFunctions share one folder. A function
// name found in both, on different objects, leaves the later group's function fileless.
IMAGISCOPIA_DEFINE_FUNCTION_GROUP(CMatrixMakeFunctions, 145)
IMAGISCOPIA_DEFINE_FUNCTION_GROUP(CMatrixOperationFunctions, 113)
IMAGISCOPIA_DEFINE_FUNCTION_GROUP(CImageDrawingFunctions, 112)
IMAGISCOPIA_DEFINE_FUNCTION_GROUP(CPCAFunctions, 114)
IMAGISCOPIA_DEFINE_FUNCTION_GROUP(CSVDFunctions, 115)
IMAGISCOPIA_DEFINE_FUNCTION_GROUP(CRNGFunctions, 116)
IMAGISCOPIA_DEFINE_FUNCTION_GROUP(CFilterConvolutionFunctions, 117)
IMAGISCOPIA_DEFINE_FUNCTION_GROUP(CImageTransformFunctions, 118)
IMAGISCOPIA_DEFINE_FUNCTION_GROUP(CImageAnalysisFunctions, 119)
IMAGISCOPIA_DEFINE_FUNCTION_GROUP(CImageHistoAndTemplFunctions, 120)
IMAGISCOPIA_DEFINE_FUNCTION_GROUP(CImageContourFunctions, 121)
IMAGISCOPIA_DEFINE_FUNCTION_GROUP(CImageBackgroundSubtractionFunctions, 126)
IMAGISCOPIA_DEFINE_FUNCTION_GROUP(CImageKeypointsFunctions, 129)
IMAGISCOPIA_DEFINE_FUNCTION_GROUP(CImageTrackingFunctions, 132)
IMAGISCOPIA_DEFINE_FUNCTION_GROUP(CImageCameraModelsFunctions, 133)
IMAGISCOPIA_DEFINE_FUNCTION_GROUP(CImageProjectionAndStereoFunctions, 135)
IMAGISCOPIA_DEFINE_FUNCTION_GROUP(CBasicMachineLearningFunctions, 136)
IMAGISCOPIA_DEFINE_FUNCTION_GROUP(CStatModelMachineLearningFunctions, 138)
IMAGISCOPIA_DEFINE_FUNCTION_GROUP(CObjectDetectionFunctions, 140)
IMAGISCOPIA_DEFINE_FUNCTION_GROUP(CDetectorSampleFunctions, 141)
IMAGISCOPIA_DEFINE_FUNCTION_GROUP(CHelperFunctions, 134)
IMAGISCOPIA_DEFINE_FUNCTION_GROUP(CToolFunctions, 146)
IMAGISCOPIA_DEFINE_FUNCTION_GROUP(CAppsFunctions, 147)

#undef IMAGISCOPIA_DEFINE_FUNCTION_GROUP

int LoadFunctionGroups(const QString& functionsRoot)
{
    using Getter = IFunctionGroup* (*)();
    // The order is an interface: the dialog's group list, the tree and the
    // close sequence follow it, and sharing groups come after the owners.
    static const Getter getters[] = {
        [] () -> IFunctionGroup* { return CMatrixMakeFunctions::GetInstance(); },
        [] () -> IFunctionGroup* { return CMatrixOperationFunctions::GetInstance(); },
        [] () -> IFunctionGroup* { return CImageDrawingFunctions::GetInstance(); },
        [] () -> IFunctionGroup* { return CPCAFunctions::GetInstance(); },
        [] () -> IFunctionGroup* { return CSVDFunctions::GetInstance(); },
        [] () -> IFunctionGroup* { return CRNGFunctions::GetInstance(); },
        [] () -> IFunctionGroup* { return CFilterConvolutionFunctions::GetInstance(); },
        [] () -> IFunctionGroup* { return CImageTransformFunctions::GetInstance(); },
        [] () -> IFunctionGroup* { return CImageAnalysisFunctions::GetInstance(); },
        [] () -> IFunctionGroup* { return CImageHistoAndTemplFunctions::GetInstance(); },
        [] () -> IFunctionGroup* { return CImageContourFunctions::GetInstance(); },
        [] () -> IFunctionGroup* { return CImageBackgroundSubtractionFunctions::GetInstance(); },
        [] () -> IFunctionGroup* { return CImageKeypointsFunctions::GetInstance(); },
        [] () -> IFunctionGroup* { return CImageTrackingFunctions::GetInstance(); },
        [] () -> IFunctionGroup* { return CImageCameraModelsFunctions::GetInstance(); },
        [] () -> IFunctionGroup* { return CImageProjectionAndStereoFunctions::GetInstance(); },
        [] () -> IFunctionGroup* { return CBasicMachineLearningFunctions::GetInstance(); },
        [] () -> IFunctionGroup* { return CStatModelMachineLearningFunctions::GetInstance(); },
        [] () -> IFunctionGroup* { return CObjectDetectionFunctions::GetInstance(); },
        [] () -> IFunctionGroup* { return CDetectorSampleFunctions::GetInstance(); },
        [] () -> IFunctionGroup* { return CHelperFunctions::GetInstance(); },
        [] () -> IFunctionGroup* { return CToolFunctions::GetInstance(); },
        [] () -> IFunctionGroup* { return CAppsFunctions::GetInstance(); },
    };
    // The root gets a trailing slash, so "fns" becomes "fns/", and empty stays empty.
    QString root = functionsRoot;
    if (!root.isEmpty() && !root.endsWith(QLatin1Char('/')))
        root += QLatin1Char('/');
    // The root is created before any group makes its own folder under it.
    CreateDirectoryTree(root);
    // Cleared so that the file-sharing checks during this pass see only the groups loaded in it.
    FunctionGroupRegistry.clear();
    for (const Getter getter : getters) {
        IFunctionGroup* group = getter();
        // The group is loaded before it is appended, so only earlier groups are in the registry.
        // When two groups share a folder, the later one finds the conflict and gives up its file.
        group->LoadFunctions(root);
        FunctionGroupRegistry.push_back(group);
    }
    // Returns the number of groups registered, one per entry of the getter table.
    return static_cast<int>(FunctionGroupRegistry.size());
}
