/*
 * Runs the merge and keeps a point shape on the background's window in step with the position
 * parameter. Run copies the background and pastes the part of the foreground that fits, through
 * the mask. OnActivate reads the background item and the position, binds a point document through
 * m_binding, and has the background group draw it. OnDeactivate detaches the group first, then
 * unbinds. OnParameterChanged rebinds whenever the background input or the position changes,
 * except while the point is being dragged.
 */
#include "catalog/apps/MergeImages.h"

#include "calls/ArgumentHelpers.h"
#include "calls/FormGroup.h"
#include "calls/Shape.h"
#include "calls/ShapeBoundGroup.h"
#include "calls/ShapeSource.h"
#include "catalog/helper/MaskHelpers.h"
#include "data/NewData.h"

#include <algorithm>
#include <vector>

int CAppsMergeImages::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat fg = in.FilledMatrix();
    const cv::Mat bg = in.FilledMatrix();
    const cv::Point pos = in.Point();
    cv::Mat mask = in.Matrix();
    if (bg.type() != fg.type())
        return out.Refuse(MergeTypesDifferText);
    // With no mask, every pixel of the overlap is copied.
    if (mask.empty())
        mask = cv::Mat::ones(fg.rows, fg.cols, CV_8U);
    cv::Mat merged;
    bg.copyTo(merged);
    // The foreground's corner lands at the position; a negative coordinate
    // merges nothing, not even the part that would reach the background. What
    // passes the background's edges, or lies outside the mask, is left out.
    if (pos.x < 0 || pos.y < 0)
        return out.Image(merged);
    // The width is clipped to the foreground, the mask and what is left of the background. A
    // 100-wide background, a 50-wide foreground and x 70 give 30.
    const int width = std::min({fg.cols, mask.cols, bg.cols - pos.x});
    const int height = std::min({fg.rows, mask.rows, bg.rows - pos.y});
    // A position at or past the background's edge gives a size of 0 or less, and the copy is
    // returned unchanged.
    if (width > 0 && height > 0) {
        const cv::Rect source(0, 0, width, height);
        const cv::Rect target(pos.x, pos.y, width, height);
        fg(source).copyTo(merged(target), HelperNonZeroMask(mask(source)));
    }
    return out.Image(merged);
}

// ------------------------------------------------------------------ binding

IFormGroup* CAppsMergeImages::BackgroundGroup() const
{
    // The second input group is the background; with fewer than two groups there is none.
    return m_inputGroups.size() < 2 ? nullptr : AsFormGroup(m_inputGroups[1]);
}

IShapeBoundGroup* CAppsMergeImages::BackgroundBinding() const
{
    return dynamic_cast<IShapeBoundGroup*>(BackgroundGroup());
}

bool CAppsMergeImages::Position(cv::Point& point) const
{
    IFormGroup* group = m_parameterGroups.empty() ? nullptr : AsFormGroup(m_parameterGroups.front());
    if (!group)
        return false;
    CNamedValue value;
    group->GetValue(value.m_value, 0);
    int hasItem = 0;
    point = GetNewDataPairValue(value, &hasItem).ToPoint();
    // Without an item, OnActivate binds nothing.
    return hasItem != 0;
}

void CAppsMergeImages::DetachBackgroundGroup()
{
    if (IShapeBoundGroup* background = BackgroundBinding())
        background->SetShapeSource(nullptr);
}

int CAppsMergeImages::OnActivate()
{
    IFormGroup* background = BackgroundGroup();
    IShapeBoundGroup* binding = BackgroundBinding();
    INewData* backgroundItem = binding ? background->GetHeldItem() : nullptr;
    cv::Point point;
    if (!backgroundItem || !Position(point))
        return 0;
    cv::Mat values;
    // The single point is packed into a matrix, the form in which Bind takes shape values.
    PointsToMat(values, std::vector<cv::Point>{point});
    CImageShapeBinding::SListeners listeners;
    // Both groups hear shape events, so the position group learns of a drag.
    listeners.shapeListeners = {AsFormGroup(m_parameterGroups.front()), background};
    // The background draws the point only if Bind returned a document.
    if (IShapeSource* document = m_binding.Bind(backgroundItem->GetName(), SHAPE_TYPE_POINT, values, listeners))
        binding->SetShapeSource(document);
    return 0;
}

int CAppsMergeImages::OnDeactivate(ICtrlGroupParameter*, int, int, const CVariantValue*)
{
    // The background stops drawing the point before it goes.
    DetachBackgroundGroup();
    m_binding.Unbind();
    return 0;
}

int CAppsMergeImages::OnParameterChanged(int formKind, int index, ICtrlGroupParameter*, const CVariantValue& value,
                                         int)
{
    if (!IsActive())
        return -1;
    // Only these two slots matter: input 1, the background, and parameter 0, the position. Every
    // other change answers 0.
    const bool background = formKind == FUNCTION_FORM_INPUTS && index == 1;
    const bool position = formKind == FUNCTION_FORM_PARAMETERS && index == 0;
    if (!background && !position)
        return 0;
    // The position group reports the point dragged on the window: the shape
    // stands there already and is kept, so a drag is never cut short.
    if (position && m_binding.Document() && m_binding.ShapeCount() == 1) {
        cv::Point point;
        const std::vector<IShape*>& shapes = m_binding.Document()->GetShapes();
        if (Position(point) && !shapes.empty() && shapes.front()
            && shapes.front()->GetPosition() == QPoint(point.x, point.y))
            return 0;
    }
    OnDeactivate(nullptr, formKind, index, nullptr);
    // A cleared background stays unbound, while a changed position always binds again.
    if (value.GetObjectPointer() || position)
        OnActivate();
    return 0;
}
