// The binding of RectanglesInImage, PointsInImage and mergeimages to the open
// window of their image: the real image, container and position groups, a
// registry that keeps and dispatches pairs the way the main frame does, and
// a fake of the frame's image documents holding real shapes.

#include "catalog/CatalogueTestKit.h"
#include "catalog/apps/AppsFunctions.h"
#include "catalog/apps/MergeImages.h"
#include "catalog/helper/HelperFunctions.h"
#include "catalog/helper/ShapesInImage.h"

#include "calls/ImageShapeDocuments.h"
#include "calls/NotifyListeners.h"
#include "calls/ShapeSource.h"
#include "controls/CtrlGroupMatrix.h"
#include "controls/OverlayShapes.h"
#include "data/PointData.h"
#include "datacontrols/CtrlGroupNewDataCompose.h"
#include "datacontrols/CtrlGroupNewDataMatrixImage.h"
#include "datacontrols/CtrlGroupNewDataPoly.h"
#include "support/FakeNotifyRegistry.h"

#include <QWidget>

#include <algorithm>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace {

// An open image document owning its shapes; its listener parts do nothing.
class FakeDocument : public QObject,
                     public IShapeSource,
                     public IShapeRegionListener,
                     public IShapeChangedListener,
                     public IMatrixViewListener
{
public:
    // The document owns its shapes, so every shape still held when it dies is deleted here;
    // anything removed earlier has to be taken out of the list before it is freed, as
    // RemoveDocumentShapes does.
    ~FakeDocument() override
    {
        for (IShape* shape : m_vecShapes)
            delete shape;
    }
    // The listener overrides do nothing and return 0; the document only needs to be reachable as
    // these three listener kinds so the registry can pair it with the groups under test.
    int OnShapeRegion(INotifySourceShapeRegion*, QWidget*, int, int, int, int, IShape*) override { return 0; }
    int OnShapeChanged(INotifySourceShapeChanged*, QWidget*, int, int, IShape*) override { return 0; }
    int OnMatrixViewNotify(INotifySourceMatrixView*, int, LPARAM, CViewVarMatrix*) override { return 0; }

    // The shapes as rows: x, y and, for a rectangle, width and height.
    std::vector<std::vector<int>> Rows() const
    {
        std::vector<std::vector<int>> rows;
        // Rectangles give four values and points give two, so CShapeRectangle(1, 1, 2, 2) reads as
        // {1, 1, 2, 2} and a point at (4, 5) as {4, 5}; shapes of any other type are skipped, so
        // there can be fewer rows than shapes.
        for (const IShape* shape : m_vecShapes) {
            if (const auto* rect = dynamic_cast<const CShapeRectangle*>(shape))
                rows.push_back({rect->x, rect->y, rect->width, rect->height});
            else if (const auto* point = dynamic_cast<const CShapePoint*>(shape))
                rows.push_back({point->x, point->y});
        }
        return rows;
    }

    // Counts the ActivateDocumentView calls that found this document; the tests expect exactly one
    // after a binding.
    int activations = 0;
};

// Stands in for the frame's documents and installs itself as the global instance for its lifetime,
// so the code under test only reaches documents through this object while it exists.
class FakeDocuments : public IImageShapeDocuments
{
public:
    FakeDocuments() { SetImageShapeDocuments(this); }
    ~FakeDocuments() override { SetImageShapeDocuments(nullptr); }

    // Looks an image up by its name; a name with no entry, such as "closed", yields nullptr, which
    // is how an image without an open window is modelled.
    IShapeSource* FindImageShapeSource(const QString& imageName) const override
    {
        const auto it = byName.find(imageName);
        return it != byName.end() ? it->second : nullptr;
    }
    // The three listener getters answer only for documents still in byName; once a document is
    // erased from the map they return nullptr.
    IShapeRegionListener* GetShapeRegionListener(IShapeSource* document) const override { return Open(document); }
    IMatrixViewListener* GetMatrixViewListener(IShapeSource* document) const override { return Open(document); }
    IShapeChangedListener* GetShapeChangedListener(IShapeSource* document) const override { return Open(document); }
    // Appends without clearing, so the caller has to remove earlier shapes first or they stack;
    // returns false when the document is not open.
    bool SetDocumentShapes(IShapeSource* document, int shapeType, const cv::Mat& values, int count) override
    {
        FakeDocument* open = Open(document);
        if (!open)
            return false;
        EXPECT_EQ(count, values.rows);
        // Each row is read as ints: with the rectangle type the first four columns become x, y,
        // width and height, with any other type the first two become a point.
        for (int row = 0; row < values.rows; ++row) {
            const int* v = values.ptr<int>(row);
            if (shapeType == SHAPE_TYPE_RECTANGLE)
                open->GetShapes().push_back(new CShapeRectangle(v[0], v[1], v[2], v[3]));
            else
                open->GetShapes().push_back(new CShapePoint(v[0], v[1]));
        }
        return true;
    }
    // Clears by removing from index 0 with a count far above any list here, which the clamping in
    // RemoveDocumentShapes cuts to the list's end.
    bool ClearDocumentShapes(IShapeSource* document) override { return RemoveDocumentShapes(document, 0, 1 << 20); }
    bool RemoveDocumentShapes(IShapeSource* document, int first, int count) override
    {
        FakeDocument* open = Open(document);
        if (!open)
            return false;
        std::vector<IShape*>& shapes = open->GetShapes();
        // Both bounds are clamped to the list: with 3 shapes, first 1 and count 5 give begin at
        // index 1 and a count cut to 2, removing shapes 1 and 2; a negative first starts at 0, and
        // a first past the end removes nothing.
        const auto begin = shapes.begin() + std::clamp<ptrdiff_t>(first, 0, std::ssize(shapes));
        const auto end = begin + std::clamp<ptrdiff_t>(count, 0, shapes.end() - begin);
        // Shapes are deleted before their pointers are erased, since the list is what owns them.
        std::for_each(begin, end, [](IShape* shape) { delete shape; });
        shapes.erase(begin, end);
        return true;
    }
    // Counts the activation only when the document is open, and the returned bool reports whether
    // it was found.
    bool ActivateDocumentView(IShapeSource* document) override
    {
        FakeDocument* open = Open(document);
        if (open)
            ++open->activations;
        return open != nullptr;
    }
    // Always returns nullptr, so the code under test can never open a window for an image; only
    // documents placed in byName exist.
    IShapeSource* OpenImageShapeSource(const QString&) override { return nullptr; }

    // Maps image names to documents owned elsewhere, by the fixture or by the test.
    std::map<QString, FakeDocument*> byName;

private:
    // A reverse lookup by pointer identity, used by every per-document call to decide whether that
    // document is still open.
    FakeDocument* Open(IShapeSource* document) const
    {
        for (const auto& [name, candidate] : byName)
            if (candidate == document)
                return candidate;
        return nullptr;
    }
};

// Parent for the groups under test; it ignores value changes and data requests so that only the
// function reacts to them.
class SilentOwner : public ICtrlGroupParent
{
public:
    int OnCtrlGroupValueChanged(ICtrlGroupParameter*, INewData*, INewData*) override { return 0; }
    void EditNewData(INewDataChangeListener*, INewData*, INewData*) override {}
    void RequestNewData(INewDataChangeListener*, int, int, int, int, int) override {}
};

CVariantValue Carrying(INewData* item)
{
    CVariantValue value;
    value.SetObjectPointer(item);
    return value;
}

// Every declared config whose name matches is applied to the group: its options, then the config
// itself, then ApplyConfig. If no name matches, the group is left unconfigured without any error.
void BindToDeclaration(IFunctionCall& function, ICtrlGroupParameter& group, const char* name)
{
    for (const auto& config : function.GetDeclaredConfigs()) {
        if (config->m_strName == QLatin1String(name)) {
            group.SetConfig(config->m_strOptions);
            group.SetParameterConfig(config.get());
            group.ApplyConfig();
        }
    }
}

// What both fixtures share: the registry, the documents "photo" and
// "other" (photo holds a shape of the user's), and the image items.
class BindingWorld
{
protected:
    // Registers photo and other under their image names and puts one rectangle of the user's into
    // photo, the same values as usersShape; the tests check that this shape survives every
    // binding.
    BindingWorld()
    {
        RegisterShapeRowReader();
        documents.byName[QStringLiteral("photo")] = &photo;
        documents.byName[QStringLiteral("other")] = &other;
        photo.GetShapes().push_back(new CShapeRectangle(1, 1, 2, 2));
    }

    // Declared first, so it is destroyed last, after the documents and groups that may still hold
    // registrations with it.
    CFakeNotifyRegistry registry;
    FakeDocuments documents;
    FakeDocument photo, other;
    SilentOwner owner;
    QWidget form;
    CTestItems items;
    // The three images are the same 60 by 80 black picture and differ only in name, and the name
    // chooses the document: photo, other, or none for closed.
    INewData* photoImage = items.Image(cv::Mat(60, 80, CV_8UC3, cv::Scalar::all(0)), QStringLiteral("photo"));
    INewData* otherImage = items.Image(cv::Mat(60, 80, CV_8UC3, cv::Scalar::all(0)), QStringLiteral("other"));
    INewData* closedImage = items.Image(cv::Mat(60, 80, CV_8UC3, cv::Scalar::all(0)), QStringLiteral("closed"));
    const std::vector<int> usersShape{1, 1, 2, 2};
};

// ------------------------------------------------- points and rectangles

class ShapesInImageBinding : public TCatalogueTest<CHelperFunctions>, public BindingWorld
{
protected:
    // Builds fresh groups for the named function, configures them from its declarations and
    // attaches them as its inputs and parameters; the function is not activated here, so each test
    // decides when that happens.
    void Show(const char* name)
    {
        function = &Function(QString::fromLatin1(name));
        image = std::make_unique<CCtrlGroupNewDataMatrixImage>(&form, &owner);
        container = std::make_unique<CCtrlGroupNewDataPolySingleMatrixData>(&form, &owner);
        BindToDeclaration(*function, *image, "image");
        BindToDeclaration(*function, *container,
                          function->GetName() == QLatin1String("PointsInImage") ? "point_container"
                                                                                : "rectangle_container");
        function->SetCtrlGroups(FUNCTION_FORM_INPUTS, {image.get()});
        function->SetCtrlGroups(FUNCTION_FORM_PARAMETERS, {container.get()});
    }
    // Does nothing when Show never ran; otherwise the function is deactivated while its groups are
    // still attached, the groups are detached, and only then are they reset.
    void TearDown() override
    {
        if (!function)
            return;
        if (function->IsActive())
            function->Deactivate();
        for (int kind : {FUNCTION_FORM_INPUTS, FUNCTION_FORM_PARAMETERS})
            function->SetCtrlGroups(kind, {});
        container->Reset();
        image->Reset();
    }
    // What the forms do when a group gets an item.
    int GiveImage(INewData* item)
    {
        image->ShowValue(Carrying(item), 0, 0);
        return function->OnParameterChanged(FUNCTION_FORM_INPUTS, 0, image.get(), Carrying(item), 0);
    }
    int GiveContainer(const cv::Mat& rows)
    {
        INewData* item = items.Matrix(rows, QStringLiteral("container"));
        container->ShowValue(Carrying(item), 0, 0);
        return function->OnParameterChanged(FUNCTION_FORM_PARAMETERS, 0, container.get(), Carrying(item), 0);
    }
    // Reads the container group's current value back; an empty Mat means the group holds no matrix
    // item.
    cv::Mat ContainerRows() const
    {
        CVariantValue value;
        container->GetValue(value, 0);
        auto* item = dynamic_cast<INewDataMatrix*>(value.GetObjectPointer());
        return item ? item->GetValue() : cv::Mat();
    }
    // The shape source the image's chip draws from, which is nullptr whenever the image is
    // unbound.
    IShapeSource* ImageShapeSource() const { return image->GetChip()->GetShapeSource(); }
    // The container group itself is the grid's matrix-view notify source.
    INotifySourceMatrixView* Grid() const { return container.get(); }
    // Checks that neither group still hears the document, that no registration is left at all, and
    // that the image draws from no document.
    void ExpectUnbound(FakeDocument& document)
    {
        EXPECT_FALSE(registry.HearsShapeChanged(&document, container.get()));
        EXPECT_FALSE(registry.HearsShapeChanged(&document, image.get()));
        EXPECT_TRUE(registry.Empty());
        EXPECT_EQ(ImageShapeSource(), nullptr);
    }

    IFunctionCall* function = nullptr;
    std::unique_ptr<CCtrlGroupNewDataMatrixImage> image;
    std::unique_ptr<CCtrlGroupNewDataPolySingleMatrixData> container;
};

TEST_F(ShapesInImageBinding, ChangesBeforeTheFunctionIsSelectedAreRefused)
{
    // Before Activate, both changes return -1, nothing is registered, and photo keeps only the
    // user's shape.
    Show("RectanglesInImage");
    EXPECT_EQ(GiveImage(photoImage), -1);
    EXPECT_EQ(GiveContainer((cv::Mat_<int>(1, 4) << 5, 6, 7, 8)), -1);
    EXPECT_TRUE(registry.Empty());
    EXPECT_EQ(photo.Rows().size(), 1u);
}

// The rectangles lead the document's shapes, so that grid row i is shape i;
// a rectangle dragged on the window sets its row; leaving the function takes
// away only its rectangles.
TEST_F(ShapesInImageBinding, RectanglesShowOnTheOpenImageFollowTheirShapesAndLeaveTheUsersOwn)
{
    Show("RectanglesInImage");
    function->Activate();
    // The container comes first; with no image yet there is no document to bind, so binding waits
    // for GiveImage.
    ASSERT_EQ(GiveContainer((cv::Mat_<int>(2, 4) << 10, 20, 30, 40, 5, 5, 0, 9)), 0);
    EXPECT_TRUE(registry.Empty()) << "no image yet";
    ASSERT_EQ(GiveImage(photoImage), 0);

    // The two grid rows are drawn ahead of the user's shape, so grid row i is shape i: {10, 20,
    // 30, 40}, {5, 5, 0, 9}, then {1, 1, 2, 2}.
    EXPECT_EQ(photo.Rows(), (std::vector<std::vector<int>>{{10, 20, 30, 40}, {5, 5, 0, 9}, usersShape}));
    EXPECT_EQ(photo.activations, 1);
    EXPECT_EQ(ImageShapeSource(), &photo);
    EXPECT_EQ(registry.matrixViewSources, std::vector<INotifySourceMatrixView*>{Grid()});
    EXPECT_EQ(registry.shapeChangedSources, std::vector<INotifySourceShapeChanged*>{&photo});
    EXPECT_TRUE(registry.HearsMatrixView(Grid(), &photo));
    EXPECT_TRUE(registry.HearsMatrixView(Grid(), image.get()));
    EXPECT_TRUE(registry.HearsShapeChanged(&photo, container.get()));
    EXPECT_TRUE(registry.HearsShapeChanged(&photo, image.get()));
    EXPECT_TRUE(registry.HearsShapeChanged(&photo, &photo));

    // The person drags the first rectangle: its grid row follows.
    photo.GetShapes()[0]->SetPosition(QPoint(33, 44));
    // Through the registry the move reaches the container, which rewrites row 0 as 33, 44 and
    // keeps its width and height of 30 and 40.
    photo.RaiseShapeChanged(nullptr, 0, SHAPE_EVENT_MOVED, photo.GetShapes()[0]);
    EXPECT_TRUE(SameMatrix(ContainerRows(), (cv::Mat_<int>(2, 4) << 33, 44, 30, 40, 5, 5, 0, 9)));

    function->Deactivate();
    EXPECT_EQ(photo.Rows(), std::vector<std::vector<int>>{usersShape});
    ExpectUnbound(photo);
}

TEST_F(ShapesInImageBinding, ReplacingTheImageMovesTheBinding)
{
    Show("RectanglesInImage");
    function->Activate();
    GiveImage(photoImage);
    GiveContainer((cv::Mat_<int>(1, 4) << 10, 20, 30, 40));
    // Two shapes: the one rectangle from the container plus the user's own.
    ASSERT_EQ(photo.Rows().size(), 2u);
    // A new container replaces the shapes, never stacks them.
    GiveContainer((cv::Mat_<int>(1, 4) << 11, 21, 31, 41));
    EXPECT_EQ(photo.Rows(), (std::vector<std::vector<int>>{{11, 21, 31, 41}, usersShape}));

    // Binding to other removes the function's rectangle from photo, draws it on other, and leaves
    // other as the only shape-changed source.
    GiveImage(otherImage);
    EXPECT_EQ(photo.Rows(), std::vector<std::vector<int>>{usersShape});
    EXPECT_EQ(other.Rows(), (std::vector<std::vector<int>>{{11, 21, 31, 41}}));
    EXPECT_EQ(ImageShapeSource(), &other);
    EXPECT_EQ(registry.shapeChangedSources, std::vector<INotifySourceShapeChanged*>{&other});
    EXPECT_FALSE(registry.HearsShapeChanged(&photo, container.get()));

    // An image without an open window: nothing bound, nothing drawn.
    GiveImage(closedImage);
    EXPECT_TRUE(other.Rows().empty());
    ExpectUnbound(other);
}

// A closed document ends the binding at once: the image no longer draws its
// shapes, and leaving the function touches nothing of it.
TEST_F(ShapesInImageBinding, AClosedDocumentEndsTheBinding)
{
    // Owned by the test so it can be destroyed in mid-binding; it takes photo's name, while photo
    // itself is left out of the map.
    auto closing = std::make_unique<FakeDocument>();
    documents.byName[QStringLiteral("photo")] = closing.get();
    Show("PointsInImage");
    function->Activate();
    GiveImage(photoImage);
    GiveContainer((cv::Mat_<int>(1, 2) << 4, 5));
    ASSERT_EQ(ImageShapeSource(), closing.get());
    // The frame drops a closing document's registrations itself.
    documents.byName.erase(QStringLiteral("photo"));
    registry.RemoveShapeChangedSource(closing.get());
    closing.reset();
    EXPECT_EQ(ImageShapeSource(), nullptr);
    EXPECT_TRUE(registry.Empty()) << "the grid is no source without a document";
    // Deactivating after the document is gone has to leave the registry as it was.
    function->Deactivate();
    EXPECT_TRUE(registry.Empty());
}

// Every row is drawn, also those a run leaves out; a container without two
// columns or channels draws nothing.
TEST_F(ShapesInImageBinding, PointsDrawEveryRowOfTheContainer)
{
    Show("PointsInImage");
    function->Activate();
    GiveImage(photoImage);
    // 40.7 is expected as 40, so coordinates are truncated, not rounded; the row with -1 is still
    // drawn.
    GiveContainer((cv::Mat_<float>(4, 2) << 10, 20, 0, 5, 30, -1, 40.7f, 40));
    EXPECT_EQ(photo.Rows(), (std::vector<std::vector<int>>{{10, 20}, {0, 5}, {30, -1}, {40, 40}, usersShape}));
    // A 3 by 1 single-channel matrix has no second column or channel, so the earlier points are
    // removed and nothing new is drawn.
    GiveContainer(cv::Mat_<int>(3, 1, 7));
    EXPECT_EQ(photo.Rows(), std::vector<std::vector<int>>{usersShape});
}

// ------------------------------------------------------------- mergeimages

class MergeImagesBinding : public TCatalogueTest<CAppsFunctions>, public BindingWorld
{
protected:
    void SetUp() override
    {
        // The test stops here unless mergeimages is a CAppsMergeImages.
        function = dynamic_cast<CAppsMergeImages*>(&Function(QStringLiteral("mergeimages")));
        ASSERT_NE(function, nullptr);
        foreground = std::make_unique<CCtrlGroupNewDataMatrixImage>(&form, &owner);
        background = std::make_unique<CCtrlGroupNewDataMatrixImage>(&form, &owner);
        position = std::make_unique<CCtrlGroupNewDataComposePoint>(&form, &owner);
        BindToDeclaration(*function, *foreground, "fg_img");
        BindToDeclaration(*function, *background, "bg_img");
        BindToDeclaration(*function, *position, "pos");
        // The foreground is input 0 and the background input 1, which GiveBackground relies on.
        function->SetCtrlGroups(FUNCTION_FORM_INPUTS, {foreground.get(), background.get()});
        function->SetCtrlGroups(FUNCTION_FORM_PARAMETERS, {position.get()});
    }
    void TearDown() override
    {
        if (function->IsActive())
            function->Deactivate();
        for (int kind : {FUNCTION_FORM_INPUTS, FUNCTION_FORM_PARAMETERS})
            function->SetCtrlGroups(kind, {});
        background->Reset();
        foreground->Reset();
    }
    int GiveBackground(INewData* item)
    {
        background->ShowValue(Carrying(item), 0, 0);
        return function->OnParameterChanged(FUNCTION_FORM_INPUTS, 1, background.get(), Carrying(item), 0);
    }
    // The x and y typed into the position's fields.
    int GivePosition(int x, int y)
    {
        CNewDataPoint2i item;
        item.SetValue(cv::Point(x, y));
        position->ShowValue(Carrying(&item), 0, 0);
        CVariantValue now;
        position->GetValue(now, 0);
        return function->OnParameterChanged(FUNCTION_FORM_PARAMETERS, 0, position.get(), now, 0);
    }
    cv::Point PositionValue() const
    {
        CVariantValue value;
        position->GetValue(value, 0);
        auto* item = dynamic_cast<CNewDataPoint2i*>(value.GetObjectPointer());
        // (-1, -1) signals that the group holds no point item.
        return item ? item->GetValue() : cv::Point(-1, -1);
    }

    CAppsMergeImages* function = nullptr;
    std::unique_ptr<CCtrlGroupNewDataMatrixImage> foreground, background;
    std::unique_ptr<CCtrlGroupNewDataComposePoint> position;
};

TEST_F(MergeImagesBinding, ThePositionFollowsThePointOnTheBackgroundsWindow)
{
    EXPECT_EQ(GivePosition(1, 1), -1) << "not selected";
    function->Activate();
    // Accepted, but with no background there is no window to draw on, so nothing is registered.
    ASSERT_EQ(GivePosition(12, 34), 0);
    EXPECT_TRUE(registry.Empty()) << "no background yet";
    // A change of the foreground moves nothing.
    foreground->ShowValue(Carrying(otherImage), 0, 0);
    EXPECT_EQ(function->OnParameterChanged(FUNCTION_FORM_INPUTS, 0, foreground.get(), Carrying(otherImage), 0), 0);
    EXPECT_TRUE(registry.Empty());
    ASSERT_EQ(GiveBackground(photoImage), 0);

    // The typed position is drawn as a point ahead of the user's shape.
    EXPECT_EQ(photo.Rows(), (std::vector<std::vector<int>>{{12, 34}, usersShape}));
    EXPECT_EQ(background->GetChip()->GetShapeSource(), &photo);
    EXPECT_EQ(photo.activations, 1);
    EXPECT_TRUE(registry.HearsShapeChanged(&photo, position.get()));
    EXPECT_TRUE(registry.HearsShapeChanged(&photo, background.get()));
    EXPECT_TRUE(registry.HearsShapeChanged(&photo, &photo));
    // The position is no grid, so no matrix-view source is registered.
    EXPECT_TRUE(registry.matrixViewSources.empty());

    // The point dragged on the window: the position's fields follow.
    photo.GetShapes()[0]->SetPosition(QPoint(50, 20));
    photo.RaiseShapeChanged(nullptr, 0, SHAPE_EVENT_MOVED, photo.GetShapes()[0]);
    EXPECT_EQ(PositionValue(), cv::Point(50, 20));

    // Typed values move the point.
    GivePosition(7, 8);
    // A typed value replaces the point instead of adding a second one.
    EXPECT_EQ(photo.Rows(), (std::vector<std::vector<int>>{{7, 8}, usersShape}));

    // A new background takes the point along.
    GiveBackground(otherImage);
    EXPECT_EQ(photo.Rows(), std::vector<std::vector<int>>{usersShape});
    EXPECT_EQ(other.Rows(), (std::vector<std::vector<int>>{{7, 8}}));
    EXPECT_EQ(background->GetChip()->GetShapeSource(), &other);

    // Leaving the function clears its point from other, drops every registration and unbinds the
    // background.
    function->Deactivate();
    EXPECT_TRUE(other.Rows().empty());
    EXPECT_TRUE(registry.Empty());
    EXPECT_EQ(background->GetChip()->GetShapeSource(), nullptr);
}

// ---------------------------------------------------------- the listing

// The static-background functions arrive with their own group: until then
// the applications list only their own function (that nothing is recorded
// for the missing ones is the kit's test of optional listings).
TEST_F(MergeImagesBinding, TheApplicationsListOnlyWhatIsBuilt)
{
    const CAppsFunctions& group = *CAppsFunctions::GetInstance();
    // Exactly one function is in the group, and it is the mergeimages instance from SetUp.
    ASSERT_EQ(group.GetFunctionCount(), 1);
    EXPECT_EQ(group.GetFunction(0), function);
}

}  // namespace
