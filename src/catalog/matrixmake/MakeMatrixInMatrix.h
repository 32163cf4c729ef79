#pragma once
// The region of a matrix or an image as a new matrix. While the function is
// shown, its region follows a rectangle on the source: drawn on the window of
// a source image, or selected in the grid of a source matrix.

#include "calls/CatalogueFunction.h"

#include <QObject>

class IFormGroup;
class IShapeBoundGroup;
class IShapeSource;

class CMakeMatrixInMatrix final : public TCatalogueFunction<CMakeMatrixInMatrix>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"MakeMatrixInMatrix";
    static constexpr const char16_t* Description =
        u"Use \"cv::Mat(Rect rect)\" to make an inner matrix.\nTips: \n\tCan use the be_with_rect flag to get the "
        u"region of the select the image for future use.\n\tCan use the be_with_mask flag to get the mask of the "
        u"select the image for future use.\nCustomized Info:Src can be in image style or matrix data style.";
    static inline const SDeclaration Declarations[] = {
        AnyMatrixInput("src"),
        // Edits the rectangle drawn on the source's window or selected in its grid.
        ComposedRectParameter("roi", VARIANT_TYPE_INT)
            .WithOptions(OptionText({{"PARAMETER_GROUP_SHAPE_REGION_LISTENER", "1"}})),
        CheckBox("be_with_rect"),
        CheckBox("be_with_mask"),
        AnyMatrixResult("new_matrix"),
        // A rectangle item the user can keep and save, not a read-only value.
        RectItemResult("new_matrix_rect"),
        MatrixResult("new_matrix_mask")};
    ~CMakeMatrixInMatrix() override { QObject::disconnect(m_documentGone); }
    int Run(CRunArguments& in, CRunResults& out);

    // The source group is the first group of the inputs form, the region
    // group the first of the parameters form.
    int OnActivate() override;
    int OnDeactivate(ICtrlGroupParameter* group, int formKind, int index, const CVariantValue* value) override;
    int OnParameterChanged(int formKind, int index, ICtrlGroupParameter* group, const CVariantValue& value,
                           int flags) override;

    // The document that shows the region since the last activation, or null.
    IShapeSource* GetRegionDocument() const { return m_pRegionDocument; }

private:
    // The source group and its binding to shapes; null without it.
    IFormGroup* SourceGroup() const;
    IShapeBoundGroup* SourceBinding() const;
    // The rectangle the region group's item holds; false without one.
    bool RegionRect(cv::Rect& rect) const;
    // No image group of the source draws a document's shapes any more.
    void DetachImageGroups();

    // A change of source reaches the function without the item it replaced,
    // so the function keeps the document it put the rectangle on.
    IShapeSource* m_pRegionDocument = nullptr;
    // The source's image is drawn with the document's shapes: a document
    // closed while the function is shown must be let go at once.
    QMetaObject::Connection m_documentGone;
};
