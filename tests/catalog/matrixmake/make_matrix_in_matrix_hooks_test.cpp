// The region hooks of MakeMatrixInMatrix with the real source and region
// groups, a registry that keeps pairs the way the main frame does and a fake
// of the frame's image documents.

#include "catalog/CatalogueTestKit.h"
#include "catalog/matrixmake/MakeMatrixInMatrix.h"
#include "catalog/matrixmake/MatrixMakeFunctions.h"

#include "calls/ImageShapeDocuments.h"
#include "calls/NotifyListeners.h"
#include "calls/ShapeSource.h"
#include "data/RectData.h"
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

// An open image document: its shape list stands for the rectangles put on it.
class FakeDocument : public QObject, public IShapeSource, public IShapeRegionListener
{
public:
    // Ignores region notices; the tests read what the source group makes of them instead.
    int OnShapeRegion(INotifySourceShapeRegion*, QWidget*, int, int, int, int, IShape*) override { return 0; }

    // Rectangles placed by SetDocumentShapes and emptied by ClearDocumentShapes.
    std::vector<cv::Rect> rectangles;
    // How many times ActivateDocumentView reached this document.
    int activations = 0;
    // False makes FakeDocuments treat the document as closed: it is not found by name and every
    // document call refuses it.
    bool open = true;
};

class FakeDocuments : public IImageShapeDocuments
{
public:
    // Passes itself to SetImageShapeDocuments for its lifetime and null on destruction, so no
    // later test sees a freed object.
    FakeDocuments() { SetImageShapeDocuments(this); }
    ~FakeDocuments() override { SetImageShapeDocuments(nullptr); }

    IShapeSource* FindImageShapeSource(const QString& imageName) const override
    {
        const auto it = byName.find(imageName);
        // A closed document counts as missing.
        return it != byName.end() && it->second->open ? it->second : nullptr;
    }
    IShapeRegionListener* GetShapeRegionListener(IShapeSource* document) const override
    {
        FakeDocument* open = Open(document);
        return open;
    }
    // Expects shape type 1 and one row per shape, each row read as x, y, width and height from int
    // columns; rows are appended, so a single rectangle after a second region shows the function
    // cleared the document in between.
    bool SetDocumentShapes(IShapeSource* document, int shapeType, const cv::Mat& values, int count) override
    {
        FakeDocument* open = Open(document);
        if (!open)
            return false;
        EXPECT_EQ(shapeType, 1);
        EXPECT_EQ(count, values.rows);
        for (int row = 0; row < values.rows; ++row)
            open->rectangles.emplace_back(values.at<int>(row, 0), values.at<int>(row, 1), values.at<int>(row, 2),
                                          values.at<int>(row, 3));
        return true;
    }
    bool ClearDocumentShapes(IShapeSource* document) override
    {
        FakeDocument* open = Open(document);
        if (open)
            open->rectangles.clear();
        // Reports whether the document was open.
        return open != nullptr;
    }
    bool ActivateDocumentView(IShapeSource* document) override
    {
        FakeDocument* open = Open(document);
        if (open)
            ++open->activations;
        return open != nullptr;
    }

    // Not owned: the fixture's documents or ones a test holds itself.
    std::map<QString, FakeDocument*> byName;

private:
    // Looks documents up by pointer, so one removed from byName or closed is handled like an
    // unknown pointer.
    FakeDocument* Open(IShapeSource* document) const
    {
        for (const auto& [name, candidate] : byName)
            if (candidate == document && candidate->open)
                return candidate;
        return nullptr;
    }
};

// Parent for the control groups that takes no action on their calls.
class SilentOwner : public ICtrlGroupParent
{
public:
    int OnCtrlGroupValueChanged(ICtrlGroupParameter*, INewData*, INewData*) override { return 0; }
    void EditNewData(INewDataChangeListener*, INewData*, INewData*) override {}
    void RequestNewData(INewDataChangeListener*, int, int, int, int, int) override {}
};

// Puts an item pointer into a variant the way the forms pass items.
CVariantValue Carrying(INewData* item)
{
    CVariantValue value;
    value.SetObjectPointer(item);
    return value;
}

// The function as the dialog shows it: the source group first in the inputs
// form, the region group first in the parameters form, both bound to their
// declarations.
class MakeMatrixInMatrixHooks : public TCatalogueTest<CMatrixMakeFunctions>
{
protected:
    void SetUp() override
    {
        // Fails the setup if the function is not a CMakeMatrixInMatrix, since every test calls its
        // hooks.
        function = dynamic_cast<CMakeMatrixInMatrix*>(&Function("MakeMatrixInMatrix"));
        ASSERT_NE(function, nullptr);
        source = std::make_unique<CCtrlGroupNewDataPolyMatrix>(&form, &owner);
        region = std::make_unique<CCtrlGroupNewDataComposeRect>(&form, &owner);
        Bind(*source, "src");
        Bind(*region, "roi");
        function->SetCtrlGroups(FUNCTION_FORM_INPUTS, {source.get()});
        function->SetCtrlGroups(FUNCTION_FORM_PARAMETERS, {region.get()});
        // The key photo matches the name of the image item, so GiveSource(image) finds this
        // document; other matches no item.
        documents.byName[QStringLiteral("photo")] = &photo;
        documents.byName[QStringLiteral("other")] = &other;
    }
    void TearDown() override
    {
        // Deactivates only when a test left the function active, then detaches the groups so the
        // function holds no pointers to them when the fixture is destroyed.
        if (function->IsActive())
            function->Deactivate();
        for (int form : {FUNCTION_FORM_INPUTS, FUNCTION_FORM_PARAMETERS})
            function->SetCtrlGroups(form, {});
        source->ShowValue(CVariantValue(), 0, 0);
        source->Reset();
        region->Reset();
    }

    void Bind(ICtrlGroupParameter& group, const char* name)
    {
        // Applies the declared options of the parameter with the given name, as the dialog binds
        // its groups.
        for (const auto& config : function->GetDeclaredConfigs()) {
            if (config->m_strName == QLatin1String(name)) {
                group.SetConfig(config->m_strOptions);
                group.SetParameterConfig(config.get());
                group.ApplyConfig();
            }
        }
    }
    // What the forms do when a group gets an item.
    void GiveSource(INewData* item)
    {
        // The group shows the item before the function hears of it, the order the forms use.
        source->ShowValue(Carrying(item), 0, 0);
        function->OnParameterChanged(FUNCTION_FORM_INPUTS, 0, source.get(), Carrying(item), 0);
    }
    void GiveRegion(const cv::Rect& rect)
    {
        // The item lives only for this call.
        CNewDataRect2i item;
        item.SetValue(rect);
        region->ShowValue(Carrying(&item), 0, 0);
        function->OnParameterChanged(FUNCTION_FORM_PARAMETERS, 0, region.get(), Carrying(&item), 0);
    }
    cv::Rect RegionValue()
    {
        CVariantValue value;
        region->GetValue(value, 0);
        auto* item = dynamic_cast<CNewDataRect2i*>(value.GetObjectPointer());
        // A rectangle of (-1, -1, -1, -1) marks a value that holds no rectangle item.
        return item ? item->GetValue() : cv::Rect(-1, -1, -1, -1);
    }
    // The document that the source group's image view is tied to, or null.
    IShapeSource* ImageShapeSource() const { return source->GetImageGroup()->GetChip()->GetShapeSource(); }

    // Members are destroyed in reverse order, so the registry and documents outlive the groups and
    // test items declared after them.
    CFakeNotifyRegistry registry;
    FakeDocuments documents;
    FakeDocument photo, other;
    SilentOwner owner;
    QWidget form;
    CMakeMatrixInMatrix* function = nullptr;
    std::unique_ptr<CCtrlGroupNewDataPolyMatrix> source;
    std::unique_ptr<CCtrlGroupNewDataComposeRect> region;
    CTestItems items;
    // Named photo, 60 wide and 40 high with three channels.
    INewData* image = items.Image(cv::Mat(40, 60, CV_8UC3), QStringLiteral("photo"));
    // A 3 by 4 float matrix for the grid source case.
    INewData* matrix = items.Matrix(cv::Mat(3, 4, CV_32FC1), QStringLiteral("grid"));
};

TEST_F(MakeMatrixInMatrixHooks, ChangesBeforeActivationAreRefused)
{
    // Before Activate the hook returns -1 and registers nothing.
    EXPECT_EQ(function->OnParameterChanged(FUNCTION_FORM_INPUTS, 0, source.get(), Carrying(image), 0), -1);
    EXPECT_TRUE(registry.shapeRegionSources.empty());
}

TEST_F(MakeMatrixInMatrixHooks, AnOpenImageGetsTheRegionAndFeedsItBackUntilTheFunctionIsLeft)
{
    function->Activate();
    // The region arrives first; only the later source ties it to a document.
    GiveRegion({5, 6, 20, 10});
    EXPECT_TRUE(registry.shapeRegionSources.empty()) << "no source yet";
    GiveSource(image);

    // The open document gets the rectangle once and is brought forward once.
    EXPECT_EQ(photo.rectangles, std::vector<cv::Rect>{cv::Rect(5, 6, 20, 10)});
    EXPECT_EQ(photo.activations, 1);
    EXPECT_EQ(ImageShapeSource(), &photo);
    // Both the document and the source group are region sources, and both listen to the document.
    EXPECT_TRUE(registry.HasShapeRegionSource(&photo));
    EXPECT_TRUE(registry.HasShapeRegionSource(source.get()));
    EXPECT_TRUE(registry.HearsShapeRegion(&photo, &photo));
    EXPECT_TRUE(registry.HearsShapeRegion(&photo, source.get()));
    EXPECT_EQ(function->GetRegionDocument(), &photo);

    // A rectangle drawn on the document's window reaches the region's edits.
    QWidget view;
    // Coordinates 1, 2, 3, 4 come back as the region Rect(1, 2, 3, 4).
    registry.NotifyShapeRegion(&photo, &view, 1, 2, 3, 4, nullptr);
    EXPECT_EQ(RegionValue(), cv::Rect(1, 2, 3, 4));

    // Leaving clears the document's rectangles and unties the image view.
    function->Deactivate();
    EXPECT_TRUE(photo.rectangles.empty());
    EXPECT_EQ(ImageShapeSource(), nullptr);
    EXPECT_TRUE(registry.shapeRegionSources.empty());
    // Only the region group's own registration (without a key) is left.
    ASSERT_EQ(registry.shapeRegion.size(), 1u);
    EXPECT_EQ(registry.shapeRegion.front().first, nullptr);
    EXPECT_EQ(function->GetRegionDocument(), nullptr);
}

TEST_F(MakeMatrixInMatrixHooks, ANewRegionMovesTheRectangle)
{
    function->Activate();
    GiveSource(image);
    // The second region replaces the first rectangle, and neither source is registered twice.
    GiveRegion({1, 1, 4, 4});
    GiveRegion({7, 8, 9, 10});
    EXPECT_EQ(photo.rectangles, std::vector<cv::Rect>{cv::Rect(7, 8, 9, 10)});
    EXPECT_EQ(std::count(registry.shapeRegionSources.begin(), registry.shapeRegionSources.end(), &photo), 1);
    EXPECT_EQ(std::count(registry.shapeRegionSources.begin(), registry.shapeRegionSources.end(), source.get()), 1);
}

TEST_F(MakeMatrixInMatrixHooks, ANewSourceLetsTheOldDocumentGo)
{
    function->Activate();
    GiveRegion({2, 2, 5, 5});
    GiveSource(image);
    // A matrix source: only the group's grid is a region source.
    GiveSource(matrix);
    EXPECT_TRUE(photo.rectangles.empty());
    EXPECT_EQ(ImageShapeSource(), nullptr) << "the hidden image group keeps no document";
    EXPECT_EQ(registry.shapeRegionSources, std::vector<INotifySourceShapeRegion*>{source.get()});
    EXPECT_FALSE(registry.HearsShapeRegion(&photo, &photo));
    // Selected cells of the grid reach the region's edits.
    source->OnShapeRegionSourceNotify(&form, 1, 0, 2, 3, nullptr);
    EXPECT_EQ(RegionValue(), cv::Rect(1, 0, 2, 3));
}

TEST_F(MakeMatrixInMatrixHooks, AnImageWithoutAnOpenDocumentRegistersNothing)
{
    // With photo closed, FindImageShapeSource finds nothing, so no document is tied.
    photo.open = false;
    function->Activate();
    GiveRegion({2, 2, 5, 5});
    GiveSource(image);
    EXPECT_TRUE(registry.shapeRegionSources.empty());
    EXPECT_EQ(function->GetRegionDocument(), nullptr);
}

TEST_F(MakeMatrixInMatrixHooks, ADocumentClosedMeanwhileIsNotTouchedOnLeaving)
{
    function->Activate();
    GiveSource(image);
    // The document leaves the registry by itself when it closes.
    photo.open = false;
    // The test removes the document's registrations itself, as a closing document does.
    registry.RemoveShapeRegionSource(&photo);
    registry.RemoveShapeRegionListener(&photo);
    function->Deactivate();
    // Open is false, so ClearDocumentShapes refuses and the rectangle stays.
    EXPECT_EQ(photo.rectangles.size(), 1u) << "a closed document is not cleared";
    EXPECT_EQ(ImageShapeSource(), nullptr);
    EXPECT_TRUE(registry.shapeRegionSources.empty());
}

// The source's image must not go on drawing the shapes of a deleted document.
TEST_F(MakeMatrixInMatrixHooks, ADeletedDocumentIsLetGoAtOnce)
{
    // Held on the heap so it can be destroyed partway through the test.
    auto closing = std::make_unique<FakeDocument>();
    documents.byName[QStringLiteral("photo")] = closing.get();
    function->Activate();
    GiveSource(image);
    ASSERT_EQ(ImageShapeSource(), closing.get());
    documents.byName.erase(QStringLiteral("photo"));
    registry.RemoveShapeRegionSource(closing.get());
    registry.RemoveShapeRegionListener(closing.get());
    // Once the document is gone, the source's image view must already hold null.
    closing.reset();
    EXPECT_EQ(ImageShapeSource(), nullptr);
    EXPECT_EQ(function->GetRegionDocument(), nullptr);
    function->Deactivate();
    EXPECT_TRUE(registry.shapeRegionSources.empty());
}

}  // namespace
