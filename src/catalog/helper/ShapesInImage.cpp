/*
 * Runs the two shape functions and binds their shapes to the image while the function is active. A
 * run skips the image, reads the container matrix, keeps only the usable shapes and returns them
 * as a matrix. OnActivate converts the container's matrix with the same conversions, binds the
 * shapes to the image item's name, and hands the resulting shape source to the image group.
 * OnDeactivate detaches the image group before unbinding, so the image never holds a source that
 * is being torn down. OnParameterChanged rebinds by deactivating and then activating again.
 */
#include "catalog/helper/ShapesInImage.h"

#include "calls/FormGroup.h"
#include "calls/ShapeBoundGroup.h"
#include "data/MatrixConversions.h"
#include "data/NewData.h"

#include <vector>

int CHelperRectanglesInImage::Run(CRunArguments& in, CRunResults& out)
{
    in.Skip();  // the image only shows the rectangles
    const cv::Mat container = in.Matrix();
    std::vector<cv::Rect> rects, kept;
    MatToRects(container, rects);
    // Only the kept rectangles reach the result, so it can have fewer rows than the container.
    KeepNonEmptyRects(rects, kept);
    cv::Mat result;
    RectsToMat(result, kept);
    return out.Matrix(result);
}

int CHelperPointsInImage::Run(CRunArguments& in, CRunResults& out)
{
    in.Skip();  // the image only shows the points
    const cv::Mat container = in.Matrix();
    const int mode = in.Choice();
    // The second choice is a depth from the option list, CV_32S or CV_32F.
    const int valueType = in.Choice();
    std::vector<cv::Point> points, kept;
    MatToPoints(container, points);
    KeepPositivePoints(points, kept);
    cv::Mat result;
    PointsToMat(result, kept, mode);
    // The matrix is converted only for CV_32F; otherwise it stays in the type PointsToMat built.
    if (valueType == CV_32F)
        result.convertTo(result, CV_32F);
    return out.Matrix(result);
}

// ------------------------------------------------------------------ binding

CShapesInImageHooks::CShapesInImageHooks(IFunctionCall& function, int shapeType)
    : m_function(function), m_nShapeType(shapeType), m_binding([this] { DetachImageGroup(); })
{
}

IFormGroup* CShapesInImageHooks::ImageGroup() const
{
    const auto& groups = m_function.m_inputGroups;
    // No groups gives null, and Binding turns null into null, so every caller skips a missing
    // group.
    return groups.empty() ? nullptr : AsFormGroup(groups.front());
}

IFormGroup* CShapesInImageHooks::ContainerGroup() const
{
    const auto& groups = m_function.m_parameterGroups;
    return groups.empty() ? nullptr : AsFormGroup(groups.front());
}

IShapeBoundGroup* CShapesInImageHooks::Binding(IFormGroup* group)
{
    // A missing group and a group that is not bound to shapes both give null.
    return dynamic_cast<IShapeBoundGroup*>(group);
}

void CShapesInImageHooks::DetachImageGroup()
{
    if (IShapeBoundGroup* image = Binding(ImageGroup()))
        image->SetShapeSource(nullptr);
}

int CShapesInImageHooks::OnActivate()
{
    IFormGroup* image = ImageGroup();
    IFormGroup* container = ContainerGroup();
    IShapeBoundGroup* imageBinding = Binding(image);
    IShapeBoundGroup* containerBinding = Binding(container);
    // An item is taken only from a shape-bound image group.
    INewData* imageItem = imageBinding ? image->GetHeldItem() : nullptr;
    CVariantValue shown;
    if (containerBinding)
        container->GetValue(shown, 0);
    const auto* containerItem = dynamic_cast<const INewDataMatrix*>(shown.GetObjectPointer());
    // Binding needs the image's item, a matrix item shown in the container and the container's
    // grid source. Without any of them nothing is bound and the call still returns 0.
    if (!imageItem || !containerItem || !containerBinding->MatrixViewSource())
        return 0;
    // One shape per row, read the way a run reads them (no row filtered).
    cv::Mat values;
    if (m_nShapeType == SHAPE_TYPE_RECTANGLE) {
        std::vector<cv::Rect> rects;
        MatToRects(containerItem->GetValue(), rects);
        RectsToMat(values, rects);
    } else {
        std::vector<cv::Point> points;
        MatToPoints(containerItem->GetValue(), points);
        PointsToMat(values, points);
    }
    CImageShapeBinding::SListeners listeners;
    // Edits to a shape notify both groups. Edits in the container's grid reach only the image.
    listeners.shapeListeners = {container, image};
    listeners.gridSource = containerBinding->MatrixViewSource();
    listeners.gridListeners = {image};
    // When Bind gives no source, the image group keeps none.
    if (IShapeSource* document = m_binding.Bind(imageItem->GetName(), m_nShapeType, values, listeners))
        imageBinding->SetShapeSource(document);
    return 0;
}

int CShapesInImageHooks::OnDeactivate()
{
    // The image stops drawing the shapes before they go.
    DetachImageGroup();
    m_binding.Unbind();
    return 0;
}

int CShapesInImageHooks::OnParameterChanged(int formKind, int index, const CVariantValue& value)
{
    // -1 only when the function is not the active one; every other path returns 0.
    if (!m_function.IsActive())
        return -1;
    // Only the image and the container move the binding: the option lists
    // of the points change nothing shown.
    if (index != 0 || (formKind != FUNCTION_FORM_INPUTS && formKind != FUNCTION_FORM_PARAMETERS))
        return 0;
    // The old binding is always dropped first. A new value without an object leaves the function
    // unbound.
    OnDeactivate();
    if (value.GetObjectPointer())
        OnActivate();
    return 0;
}
