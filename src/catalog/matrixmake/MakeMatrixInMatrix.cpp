/*
 * Run copies a rectangular region of a source matrix into a new matrix of the same kind as the
 * source item. It can also return the rectangle and an 8-bit mask of the source's size. The other
 * methods keep the region's rectangle in step with the source while the function is shown.
 * OnActivate registers the source and region groups with the notify registry and, for an image
 * source, puts the rectangle on the image's shape document. OnDeactivate undoes those
 * registrations. OnParameterChanged runs both again when the first group of the inputs or
 * parameters form changes. m_pRegionDocument and m_documentGone carry the document between these
 * calls.
 */
#include "catalog/matrixmake/MakeMatrixInMatrix.h"

#include "calls/ArgumentHelpers.h"
#include "calls/FormGroup.h"
#include "calls/ImageShapeDocuments.h"
#include "calls/NotifyListeners.h"
#include "calls/Shape.h"
#include "calls/ShapeBoundGroup.h"
#include "calls/ShapeSource.h"
#include "data/NewData.h"

#include <QObject>

#include <utility>
#include <vector>

int CMakeMatrixInMatrix::Run(CRunArguments& in, CRunResults& out)
{
    // Arguments are read in declaration order: source, roi, be_with_rect, be_with_mask.
    const CRunArguments::SItemMatrix source = in.ItemMatrix();
    const cv::Rect rect = in.Rect();
    const int withRect = in.Int();
    const int withMask = in.Int();
    // Raises the library's error when the rectangle leaves the source.
    const cv::Mat region(source.matrix, rect);
    cv::Mat copy;
    // The region shares the source's data, so it is copied to give the result its own buffer.
    region.copyTo(copy);
    out.MatrixLike(source.item, copy, QStringLiteral("new_matrix_from_") + source.Name());
    // When be_with_rect is off, the rect result is filled with an empty value, so the mask that
    // may follow still lands in the third result.
    withRect ? out.Rect(rect) : out.Empty();
    if (!withMask)
        return 0;
    // Zeros over the whole source with 1 inside the rectangle: a 4 x 4 source with rect (1,1,2,2)
    // gives a mask with four ones.
    cv::Mat mask = cv::Mat::zeros(source.matrix.rows, source.matrix.cols, CV_8U);
    mask(rect).setTo(1);
    return out.Matrix(mask);
}

IFormGroup* CMakeMatrixInMatrix::SourceGroup() const
{
    // Null when the function has no input group, or when the first one is not a form group.
    return m_inputGroups.empty() ? nullptr : AsFormGroup(m_inputGroups.front());
}

IShapeBoundGroup* CMakeMatrixInMatrix::SourceBinding() const
{
    return dynamic_cast<IShapeBoundGroup*>(SourceGroup());
}

bool CMakeMatrixInMatrix::RegionRect(cv::Rect& rect) const
{
    // The region group is the first group of the parameters form; hasItem is set by GetNewDataRect
    // only when the value holds a rectangle item.
    IFormGroup* group = m_parameterGroups.empty() ? nullptr : AsFormGroup(m_parameterGroups.front());
    if (!group)
        return false;
    CNamedValue value;
    group->GetValue(value.m_value, 0);
    int hasItem = 0;
    rect = GetNewDataRect(value, &hasItem);
    return hasItem != 0;
}

int CMakeMatrixInMatrix::OnActivate()
{
    IFormGroup* source = SourceGroup();
    IShapeBoundGroup* binding = SourceBinding();
    INewData* sourceItem = source && binding ? source->GetHeldItem() : nullptr;
    INotifyRegistry* registry = GetNotifyRegistry();
    cv::Rect region;
    // Without a held source item, a region rectangle, a registry, or a region source on the
    // binding, nothing is registered.
    if (!sourceItem || !RegionRect(region) || !registry || !binding->ShapeRegionSource())
        return 0;
    if (sourceItem->GetKind() != NewDataKindMatrix || sourceItem->GetSubKind() != NewDataSubKindImage) {
        // A rectangle selected in the source's grid reaches the region group.
        registry->AddShapeRegionSource(binding->ShapeRegionSource());
        return 0;
    }
    IImageShapeDocuments* documents = GetImageShapeDocuments();
    // The image's shape document is looked up by the source item's name; if no document shows it,
    // nothing is registered.
    IShapeSource* document = documents ? documents->FindImageShapeSource(sourceItem->GetName()) : nullptr;
    if (!document)
        return 0;
    registry->AddShapeRegionSource(document);
    registry->AddShapeRegionSource(binding->ShapeRegionSource());
    // The document's own listener, when it has one, is registered before the source group.
    if (IShapeRegionListener* listener = documents->GetShapeRegionListener(document))
        registry->AddShapeRegionListener(document, listener);
    registry->AddShapeRegionListener(document, source);
    // The source's image is drawn with the document's shapes and edits them.
    binding->SetShapeSource(document);
    cv::Mat rects;
    RectsToMat(rects, std::vector<cv::Rect>{region});
    // The document's rectangles are replaced by the region's single rectangle, then its view is
    // brought forward.
    documents->SetDocumentShapes(document, SHAPE_TYPE_RECTANGLE, rects, 1);
    documents->ActivateDocumentView(document);
    m_pRegionDocument = document;
    // Dropping the previous connection first keeps one destroyed handler per function, however
    // often it is activated.
    QObject::disconnect(m_documentGone);
    if (auto* object = dynamic_cast<QObject*>(document)) {
        // A closed document must not stay in m_pRegionDocument, and the source's image groups stop
        // drawing its shapes.
        m_documentGone = QObject::connect(object, &QObject::destroyed, [this] {
            m_pRegionDocument = nullptr;
            DetachImageGroups();
        });
    }
    return 0;
}

void CMakeMatrixInMatrix::DetachImageGroups()
{
    // Also an image group hidden since by a change of source.
    if (IShapeBoundGroup* binding = SourceBinding())
        binding->SetShapeSource(nullptr);
}

int CMakeMatrixInMatrix::OnDeactivate(ICtrlGroupParameter*, int, int, const CVariantValue*)
{
    // Disconnected first, so a document closed after deactivation no longer calls back into this
    // function.
    QObject::disconnect(m_documentGone);
    INotifyRegistry* registry = GetNotifyRegistry();
    IImageShapeDocuments* documents = GetImageShapeDocuments();
    // std::exchange takes the document and nulls the member in one step, so a second deactivation
    // finds nothing to clear.
    if (IShapeSource* document = std::exchange(m_pRegionDocument, nullptr); document && documents && registry) {
        // A document closed since then has left the registry by itself.
        IShapeRegionListener* listener = documents->GetShapeRegionListener(document);
        // Registrations are removed only when the document's shapes could be cleared.
        if (documents->ClearDocumentShapes(document)) {
            registry->RemoveShapeRegionSource(document);
            if (listener)
                registry->RemoveShapeRegionListener(listener);
        }
    }
    IFormGroup* source = SourceGroup();
    IShapeBoundGroup* binding = SourceBinding();
    if (!source || !binding)
        return 0;
    // Without a registry the removals are skipped, but the image groups are still detached.
    if (registry) {
        registry->RemoveShapeRegionListener(source);
        if (INotifySourceShapeRegion* regions = binding->ShapeRegionSource())
            registry->RemoveShapeRegionSource(regions);
    }
    DetachImageGroups();
    return 0;
}

int CMakeMatrixInMatrix::OnParameterChanged(int formKind, int index, ICtrlGroupParameter* group,
                                            const CVariantValue& value, int)
{
    // An inactive function keeps no registrations, so changes are refused with -1.
    if (!IsActive())
        return -1;
    // Only the first group of the inputs form (the source) or of the parameters form (the region)
    // carries registrations.
    if (index != 0 || (formKind != FUNCTION_FORM_INPUTS && formKind != FUNCTION_FORM_PARAMETERS))
        return 0;
    // The registrations of the old source or region go; the new pair, when
    // complete, takes their place (the rectangle moves to the new region).
    OnDeactivate(group, formKind, index, nullptr);
    // A value without an object means the source or region was cleared, so the function stays
    // deactivated.
    if (value.GetObjectPointer())
        OnActivate();
    return 0;
}
