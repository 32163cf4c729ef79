#include "catalog/apps/MergeImages.h"

#include "calls/ArgumentHelpers.h"
#include "catalog/helper/MaskHelpers.h"
#include "controls/CtrlGroupParameter.h"
#include "controls/OverlayShapes.h"
#include "controls/ShapeBoundGroup.h"
#include "controls/ShapeSource.h"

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
    if (mask.empty())
        mask = cv::Mat::ones(fg.rows, fg.cols, CV_8U);
    else if (mask.rows != fg.rows || mask.cols != fg.cols)
        return out.Refuse(QStringLiteral("mask: the mask should have the foreground's size (%1 x %2), not %3 x %4.")
                              .arg(fg.cols)
                              .arg(fg.rows)
                              .arg(mask.cols)
                              .arg(mask.rows));
    cv::Mat merged;
    bg.copyTo(merged);
    // The part of the foreground that lands on the background, in 64 bits:
    // a position near the int limits must not wrap.
    const long long left = std::max<long long>(pos.x, 0);
    const long long top = std::max<long long>(pos.y, 0);
    const long long right = std::min<long long>(static_cast<long long>(pos.x) + fg.cols, bg.cols);
    const long long bottom = std::min<long long>(static_cast<long long>(pos.y) + fg.rows, bg.rows);
    if (left < right && top < bottom) {
        const cv::Rect target(static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
                              static_cast<int>(bottom - top));
        const cv::Rect source(static_cast<int>(left - pos.x), static_cast<int>(top - pos.y), target.width,
                              target.height);
        // Any non-zero element of the mask's channel 0 pastes (0.5 too).
        fg(source).copyTo(merged(target), HelperNonZeroMask(mask)(source));
    }
    return out.Image(merged);
}

// ------------------------------------------------------------------ binding

ICtrlGroupParameter* CAppsMergeImages::BackgroundGroup() const
{
    return m_inputGroups.size() < 2 ? nullptr : m_inputGroups[1];
}

IShapeBoundGroup* CAppsMergeImages::BackgroundBinding() const
{
    return dynamic_cast<IShapeBoundGroup*>(BackgroundGroup());
}

bool CAppsMergeImages::Position(cv::Point& point) const
{
    if (m_parameterGroups.empty() || !m_parameterGroups.front())
        return false;
    CNamedValue value;
    m_parameterGroups.front()->GetValue(value.m_value, 0);
    int hasItem = 0;
    point = GetNewDataPairValue(value, &hasItem).ToPoint();
    return hasItem != 0;
}

void CAppsMergeImages::DetachBackgroundGroup()
{
    if (IShapeBoundGroup* background = BackgroundBinding())
        background->SetShapeSource(nullptr);
}

int CAppsMergeImages::OnActivate()
{
    ICtrlGroupParameter* background = BackgroundGroup();
    IShapeBoundGroup* binding = BackgroundBinding();
    INewData* backgroundItem = binding ? background->GetHeldItem() : nullptr;
    cv::Point point;
    if (!backgroundItem || !Position(point))
        return 0;
    cv::Mat values;
    PointsToMat(values, std::vector<cv::Point>{point});
    CImageShapeBinding::SListeners listeners;
    listeners.shapeListeners = {m_parameterGroups.front(), background};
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
    if (value.GetObjectPointer() || position)
        OnActivate();
    return 0;
}
