#pragma once
// Points and rectangles held in a matrix, shown and edited as shapes on the
// image's open window while the function is the selected one; a run returns
// the valid ones as a clean integer matrix.

#include "calls/CatalogueFunction.h"
#include "calls/CatalogueOptions.h"
#include "calls/ImageShapeBinding.h"
#include "calls/Shape.h"

class IFormGroup;
class IShapeBoundGroup;

// The binding of both functions: the image group is the first of the inputs
// form, the container group the first of the parameters form.
class CShapesInImageHooks
{
public:
    CShapesInImageHooks(IFunctionCall& function, int shapeType);

    int OnActivate();
    int OnDeactivate();
    int OnParameterChanged(int formKind, int index, const CVariantValue& value);
    IShapeSource* Document() const { return m_binding.Document(); }

private:
    IFormGroup* ImageGroup() const;
    IFormGroup* ContainerGroup() const;
    // The groups' bindings to shapes; null without the group.
    static IShapeBoundGroup* Binding(IFormGroup* group);
    void DetachImageGroup();

    IFunctionCall& m_function;
    int m_nShapeType;
    CImageShapeBinding m_binding;
};

// A function bound so: its overrides pass to the hooks.
template <class Derived, int ShapeType>
class TShapesInImageFunction : public TCatalogueFunction<Derived>
{
public:
    using TCatalogueFunction<Derived>::TCatalogueFunction;

    int OnActivate() override { return m_hooks.OnActivate(); }
    int OnDeactivate(ICtrlGroupParameter*, int, int, const CVariantValue*) override { return m_hooks.OnDeactivate(); }
    int OnParameterChanged(int formKind, int index, ICtrlGroupParameter*, const CVariantValue& value, int) override
    {
        return m_hooks.OnParameterChanged(formKind, index, value);
    }
    // The document that shows the shapes, or null.
    IShapeSource* GetShapesDocument() const { return m_hooks.Document(); }

private:
    CShapesInImageHooks m_hooks{*this, ShapeType};
};

class CHelperRectanglesInImage final
    : public TShapesInImageFunction<CHelperRectanglesInImage, SHAPE_TYPE_RECTANGLE>
{
public:
    using TShapesInImageFunction::TShapesInImageFunction;
    static constexpr const char16_t* Name = u"RectanglesInImage";
    static constexpr const char16_t* Description =
        u"Custom function: Show rectangles in the image. Can move the rectangels in the image to modify them, and "
        u"can modify the rectanges's value in the matrix view to modify them.";
    static inline const SDeclaration Declarations[] = {
        ImageInput("image"),
        // Edited in a grid whose rows follow the rectangles on the image.
        MatrixParameter("rectangle_container").WithControl(CTRL_GROUP_POLY_SINGLE_MATRIX),
        MatrixResult("rectangles_in_image")};
    int Run(CRunArguments& in, CRunResults& out);
};

class CHelperPointsInImage final : public TShapesInImageFunction<CHelperPointsInImage, SHAPE_TYPE_POINT>
{
public:
    using TShapesInImageFunction::TShapesInImageFunction;
    static constexpr const char16_t* Name = u"PointsInImage";
    static constexpr const char16_t* Description =
        u"Custom function: Show points in the image. Can move the points in the image to modify them, and can "
        u"modify the points's value in the matrix view to modify them.";
    // How the points lie in the result: x and y in two columns, or in the two
    // channels of one (the modes of the data layer's point matrices).
    enum EPointLayout { DATA_IN_ROW, DATA_IN_CHANNEL };
    static constexpr SOptionRow PointModeRows[] = {
        {u"DATA_IN_ROW", DATA_IN_ROW}, {u"DATA_IN_CHANNEL", DATA_IN_CHANNEL}};
    static constexpr auto ValueTypeRows = OptionRows(DepthRows, {CV_32S, CV_32F});
    static inline const SDeclaration Declarations[] = {
        ImageInput("image"),
        MatrixParameter("point_container").WithControl(CTRL_GROUP_POLY_SINGLE_MATRIX),
        Option("point_mode", PointModeRows, DATA_IN_ROW),
        Option("value_type", ValueTypeRows, CV_32S),
        MatrixResult("points_in_image")};
    int Run(CRunArguments& in, CRunResults& out);
};
