#pragma once
// A foreground pasted through a mask onto a copy of a background image at a
// position that follows a point on the background's open window.

#include "calls/CatalogueFunction.h"
#include "calls/ImageShapeBinding.h"

class IFormGroup;
class IShapeBoundGroup;

class CAppsMergeImages final : public TCatalogueFunction<CAppsMergeImages>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"mergeimages";
    static constexpr const char16_t* Description = u"Apps:Merge a forground image with a mask on a background image.";
    static inline const SDeclaration Declarations[] = {
        ImageInput("fg_img"),
        ImageInput("bg_img"),
        // Follows the point shape on the background's window.
        ComposedPointParameter("pos"),
        OptionalMatrixParameter("mask"),
        // Without the image flag: "save..." keeps it as an image item.
        ImageResult("image_merged").WithFlags(FLAGS_RESULT)};
    int Run(CRunArguments& in, CRunResults& out);

    // The background group is the second of the inputs form, the position
    // group the first of the parameters form.
    int OnActivate() override;
    int OnDeactivate(ICtrlGroupParameter* group, int formKind, int index, const CVariantValue* value) override;
    int OnParameterChanged(int formKind, int index, ICtrlGroupParameter* group, const CVariantValue& value,
                           int flags) override;

    // The document that shows the position, or null.
    IShapeSource* GetPositionDocument() const { return m_binding.Document(); }

private:
    IFormGroup* BackgroundGroup() const;
    // The background group's binding to shapes; null without it.
    IShapeBoundGroup* BackgroundBinding() const;
    bool Position(cv::Point& point) const;
    void DetachBackgroundGroup();

    CImageShapeBinding m_binding{[this] { DetachBackgroundGroup(); }};
};

inline const QString MergeTypesDifferText = QStringLiteral("The bgImage and the fgImage should be same type!");
