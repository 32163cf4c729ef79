// Finding, drawing and labelling: the runs' own outcomes, the stored default
// that names no method, the flood-fill mode on 8-bit pictures, empty contours
// keeping their place, and hierarchies checked before they are followed.

#include "catalog/contour/ContourTestShapes.h"
#include "catalog/contour/ContourSets.h"

namespace {

// A run of findcontours on the picture with a method chosen.
SCatalogueRun FindContours(IFunctionCall& function, const cv::Mat& picture, int mode = cv::RETR_TREE,
                           int method = cv::CHAIN_APPROX_SIMPLE)
{
    // Mode and method are always passed explicitly, so the stored default for method, which the
    // run refuses (see the next test), never applies here; every other parameter is left as the
    // function declares it.
    return CCatalogueRunner(function).Image("image", picture).Int("mode", mode).Int("method", method).Run();
}

// Collects the matrices of an array item in their stored order; anything that is not an
// INewDataArray, a null pointer included (dynamic_cast of null yields null), gives an empty
// vector, just as an array holding no matrices does.
std::vector<cv::Mat> ArrayMatrices(const INewData* item)
{
    std::vector<cv::Mat> matrices;
    if (const auto* array = dynamic_cast<const INewDataArray*>(item))
        for (int i = 0; i < array->GetMatrixCount(); ++i)
            matrices.push_back(array->GetMatrixAt(i));
    return matrices;
}

cv::Mat BlankCanvas()
{
    // 60 rows by 80 columns, one channel, all zero, so every nonzero pixel after a run was drawn
    // by it; each call makes a new canvas, so no two drawings share pixels.
    return cv::Mat(60, 80, CV_8UC1, cv::Scalar(0));
}

// The library's drawing of the contours on a blank canvas.
cv::Mat LibraryDrawing(const std::vector<std::vector<cv::Point>>& contours, int index, int thickness,
                       const std::vector<cv::Vec4i>& hierarchy = {})
{
    cv::Mat canvas = BlankCanvas();
    // A max level of 999999 makes the library follow a given hierarchy to any depth, so index -1
    // with a hierarchy reaches every contour.
    cv::drawContours(canvas, contours, index, cv::Scalar(255), thickness, cv::LINE_8, hierarchy, 999999);
    return canvas;
}

}  // namespace

TEST_F(ImageContourTest, TheStoredDefaultMethodNamesNoOptionAndStopsTheRun)
{
    // Stays null if no declared config is named "method", and the ASSERT_NE below stops the test
    // before it is dereferenced.
    const CParameterConfig* method = nullptr;
    for (const ParameterConfigPtr& config : Function("findcontours").GetDeclaredConfigs())
        if (config->m_strName == QLatin1String("method"))
            method = config.get();
    ASSERT_NE(method, nullptr);
    // The default is "0" while no option in the list ends in ":0", so the stored default matches
    // none of the method's options.
    EXPECT_EQ(method->m_strDefault, "0");
    EXPECT_FALSE(method->m_strOptions.contains(QStringLiteral(":0")));
    // No method is given, so the run takes the stored default and must be refused with text that
    // names the parameter and quotes the value 0.
    const SCatalogueRun run = Runner("findcontours").Image("image", ContourShapesPicture()).Run();
    EXPECT_TRUE(Refused(run, QStringLiteral("findcontours: the parameter \"method\" must be one of")));
    EXPECT_TRUE(run.error.contains(QStringLiteral("it is 0."))) << run.error.toStdString();
}

TEST_F(ImageContourTest, FindContoursFloodFillsAnEightBitPictureAsLabels)
{
    const cv::Mat picture = ContourShapesPicture();
    const SCatalogueRun run = FindContours(Function("findcontours"), picture, cv::RETR_FLOODFILL, cv::CHAIN_APPROX_NONE);
    ASSERT_EQ(run.result, 0) << run.error.toStdString();
    cv::Mat labels;
    // The expected result is computed on the picture converted to 32-bit signed, the only type the
    // library's flood-fill mode takes; the run gets the 8-bit picture, so it must make that
    // conversion itself.
    ContourGray(picture).convertTo(labels, CV_32S);
    const SLibraryContours expected = LibraryContours(labels, cv::RETR_FLOODFILL, cv::CHAIN_APPROX_NONE);
    // Guards against a comparison that would pass vacuously with no contours on either side.
    ASSERT_FALSE(expected.contours.empty());
    const std::vector<cv::Mat> matrices = ArrayMatrices(run.ItemAt(0));
    // Contours are compared index by index, so the run must keep the library's order as well as
    // its count.
    ASSERT_EQ(matrices.size(), expected.contours.size());
    for (size_t i = 0; i < matrices.size(); ++i)
        EXPECT_TRUE(SameMatrix(matrices[i], expected.Matrices()[i])) << i;
    // The second output is the hierarchy, compared as a whole matrix.
    EXPECT_TRUE(SameMatrix(run.MatrixAt(1), expected.HierarchyMatrix()));
    // Other types go to the library as they are, which refuses them.
    cv::Mat wide;
    // A 16-bit picture is not converted, so the library's own refusal text reaches the caller.
    ContourGray(picture).convertTo(wide, CV_16U);
    EXPECT_TRUE(Refused(FindContours(Function("findcontours"), wide, cv::RETR_FLOODFILL), "supports CV_32SC1 images only"));
}

TEST_F(ImageContourTest, FindContoursOnOddPictures)
{
    // No foreground: an array without matrices and a hierarchy without rows.
    const SCatalogueRun black = FindContours(Function("findcontours"), cv::Mat(10, 10, CV_8UC1, cv::Scalar(0)));
    // A picture with no foreground is still a successful run.
    ASSERT_EQ(black.result, 0) << black.error.toStdString();
    // Both outputs are present even when nothing is found.
    ASSERT_EQ(black.Count(), 2);
    EXPECT_TRUE(ArrayMatrices(black.ItemAt(0)).empty());
    EXPECT_TRUE(black.MatrixAt(1).empty());
    // One pixel: one contour of one point, a 1 x 2 matrix.
    cv::Mat dot(10, 10, CV_8UC1, cv::Scalar(0));
    // The pixel sits at row 4, column 6, so the contour's one point is x 6, y 4, which is why the
    // expected matrix reads 6, 4.
    dot.at<uchar>(4, 6) = 255;
    const SCatalogueRun one = FindContours(Function("findcontours"), dot);
    const std::vector<cv::Mat> contours = ArrayMatrices(one.ItemAt(0));
    ASSERT_EQ(contours.size(), 1u);
    // A contour comes back as an N x 2 int matrix holding x then y on each row.
    EXPECT_TRUE(SameMatrix(contours[0], (cv::Mat_<int>(1, 2) << 6, 4)));
    // cv::Size lists width first, so this is one row and one column: one hierarchy entry for the
    // one contour.
    EXPECT_EQ(one.MatrixAt(1).size(), cv::Size(1, 1));
    // Three shapes apart: three matrices and a 3 x 1 four-channel hierarchy.
    cv::Mat three(20, 30, CV_8UC1, cv::Scalar(0));
    // Three 5 x 5 squares at x 2, 12 and 22 leave 5-pixel gaps, so none touches another and each
    // gives one contour.
    for (const int x : {2, 12, 22})
        three(cv::Rect(x, 5, 5, 5)).setTo(255);
    const SCatalogueRun run = FindContours(Function("findcontours"), three, cv::RETR_LIST);
    EXPECT_EQ(ArrayMatrices(run.ItemAt(0)).size(), 3u);
    // Width 1, height 3: three rows of one element, each element four channels wide (next,
    // previous, child, parent).
    EXPECT_EQ(run.MatrixAt(1).size(), cv::Size(1, 3));
    EXPECT_EQ(run.MatrixAt(1).type(), CV_32SC4);
    // The library finds nothing in an empty picture and says nothing.
    EXPECT_TRUE(Refused(FindContours(Function("findcontours"), cv::Mat()), "\"image\" is empty"));
    // An empty image is refused with the runner's text before any library call, for connected
    // components just as for findcontours.
    EXPECT_TRUE(Refused(Runner("connectedcomponentswithstats").Image("image", cv::Mat()).Run(), "\"image\" is empty"));
}

TEST_F(ImageContourTest, ConnectedComponentsOfOneSquareAreTheBackgroundAndTheSquare)
{
    // A 12 x 16 three-channel picture with a white 5 x 6 square at x 4, y 3, which is 30 pixels.
    cv::Mat picture(12, 16, CV_8UC3, cv::Scalar::all(0));
    picture(cv::Rect(4, 3, 5, 6)).setTo(cv::Scalar::all(255));
    const SCatalogueRun run = Runner("connectedcomponentswithstats").Image("image", picture).Run();
    ASSERT_EQ(run.result, 0) << run.error.toStdString();
    // Three outputs: labels, stats and centroids.
    ASSERT_EQ(run.Count(), 3);
    // Labels have the picture's size, 16 wide and 12 high, one 32-bit label per pixel.
    EXPECT_EQ(run.MatrixAt(0).size(), cv::Size(16, 12));
    EXPECT_EQ(run.MatrixAt(0).type(), CV_32SC1);
    // Stats rows are left, top, width, height, area: the background surrounds the square, so its
    // box is the whole 16 x 12 picture with area 192 - 30 = 162, and the square's row is 4, 3, 5,
    // 6, 30.
    EXPECT_TRUE(SameMatrix(run.MatrixAt(1), (cv::Mat_<int>(2, 5) << 0, 0, 16, 12, 12 * 16 - 30, 4, 3, 5, 6, 30)));
    // Centroids come back as doubles, one row per label.
    EXPECT_EQ(run.MatrixAt(2).type(), CV_64FC1);
}

TEST_F(ImageContourTest, FoundContoursDrawnBackAreTheLibrarysDrawingUnderTheImagesName)
{
    const cv::Mat picture = ContourShapesPicture();
    const SCatalogueRun found = FindContours(Function("findcontours"), picture);
    ASSERT_EQ(found.result, 0) << found.error.toStdString();
    CTestItems items;
    // The canvas item carries the name "canvas", which the drawn output must keep.
    INewData* canvas = items.Image(BlankCanvas(), QStringLiteral("canvas"));
    // The items findcontours returned are passed on unchanged, so drawcontours reads the array and
    // hierarchy exactly as that run produced them.
    const SCatalogueRun drawn = Runner("drawcontours")
                                    .Item("image", canvas)
                                    .Item("contours", found.ItemAt(0))
                                    .Item("color", items.Scalar(255))
                                    .Item("hierarchy", found.ItemAt(1))
                                    .Run();
    ASSERT_EQ(drawn.result, 0) << drawn.error.toStdString();
    ASSERT_EQ(drawn.Count(), 1);
    // The output is named after the image item it was drawn on.
    EXPECT_EQ(drawn.ItemAt(0)->GetName(), "canvas");
    const SLibraryContours expected = LibraryContours(ContourGray(picture));
    // The expected drawing is every contour (index -1) at thickness 1, following the library's own
    // hierarchy.
    EXPECT_TRUE(SameMatrix(drawn.MatrixAt(0), LibraryDrawing(expected.contours, -1, 1, expected.hierarchy)));
    // The input item's matrix is still all zero, so the run drew on a copy and left the item as it
    // was.
    EXPECT_EQ(cv::countNonZero(dynamic_cast<INewDataMatrix*>(canvas)->GetValue()), 0) << "the user's item is untouched";
    // A contour stored as one column of two channels draws as its two-column form.
    std::vector<cv::Mat> channels = ArrayMatrices(found.ItemAt(0));
    for (cv::Mat& contour : channels)
        contour = contour.reshape(2);
    const SCatalogueRun again = Runner("drawcontours")
                                    .Image("image", BlankCanvas())
                                    .Array("contours", channels)
                                    .Item("color", items.Scalar(255))
                                    .Item("hierarchy", found.ItemAt(1))
                                    .Run();
    EXPECT_TRUE(SameMatrix(again.MatrixAt(0), drawn.MatrixAt(0)));
}

TEST_F(ImageContourTest, AnEmptyContourKeepsItsPlaceAndDrawsNothing)
{
    const SLibraryContours found = LibraryContours(ContourGray(ContourShapesPicture()));
    // The shapes picture yields four contours, which the leaf search and the index choice below
    // rely on.
    ASSERT_EQ(found.contours.size(), 4u);
    // The innermost square, a leaf of the tree, becomes a matrix that is no point set.
    int leaf = -1;
    // A leaf has no child (column 2 < 0) and does have a parent (column 3 >= 0); if several rows
    // match, the last one wins.
    for (int i = 0; i < 4; ++i)
        if (found.hierarchy[static_cast<size_t>(i)][2] < 0 && found.hierarchy[static_cast<size_t>(i)][3] >= 0)
            leaf = i;
    ASSERT_GE(leaf, 0);
    std::vector<cv::Mat> matrices = found.Matrices();
    // A 3 x 1 single-channel matrix of 5s has neither two columns nor two channels, so it is no
    // point set and stands in the array as an empty contour.
    matrices[static_cast<size_t>(leaf)] = cv::Mat(3, 1, CV_32SC1, cv::Scalar(5));
    // The three other contours, drawn directly by the library, form the expected picture with the
    // leaf left out.
    std::vector<std::vector<cv::Point>> others;
    for (int i = 0; i < 4; ++i)
        if (i != leaf)
            others.push_back(found.contours[static_cast<size_t>(i)]);
    CTestItems items;
    // Every run draws the full array, empty entry included, with offset (1, 2); the hierarchy is
    // attached only when asked for.
    const auto draw = [&](int index, int thickness, bool withHierarchy) {
        CCatalogueRunner runner(Function("drawcontours"));
        runner.Image("image", BlankCanvas()).Array("contours", matrices).Item("color", items.Scalar(255));
        runner.Int("contour_index", index).Int("thickness", thickness).Item("offset", items.Point(1, 2));
        if (withHierarchy)
            runner.Matrix("hierarchy", found.HierarchyMatrix());
        return runner.Run();
    };
    // Thickness 1, a thick outline of 4, and -1 for filling, each drawn with and without the
    // hierarchy.
    for (const int thickness : {1, 4, -1}) {
        for (const bool withHierarchy : {false, true}) {
            SCOPED_TRACE(testing::Message() << "thickness " << thickness << " hierarchy " << withHierarchy);
            const SCatalogueRun all = draw(-1, thickness, withHierarchy);
            ASSERT_EQ(all.result, 0) << all.error.toStdString();
            cv::Mat expected = BlankCanvas();
            // With index -1, both variants must equal this drawing of the other three contours,
            // the same offset applied.
            cv::drawContours(expected, others, -1, cv::Scalar(255), thickness, cv::LINE_8, cv::noArray(), 999999,
                             cv::Point(1, 2));
            if (thickness < 0) {  // filled with its holes: the library fills even-odd
                expected = BlankCanvas();
                // fillPoly is given no offset here, so the points are shifted by (1, 2) by hand to
                // match the run.
                std::vector<std::vector<cv::Point>> shifted = others;
                for (auto& contour : shifted)
                    for (cv::Point& p : contour)
                        p += cv::Point(1, 2);
                cv::fillPoly(expected, shifted, cv::Scalar(255), cv::LINE_8);
            }
            // The run's drawing with the empty entry must equal the library's drawing without it.
            EXPECT_TRUE(SameMatrix(all.MatrixAt(0), expected));
            // The empty one alone draws nothing; the indices after it are unchanged.
            EXPECT_EQ(cv::countNonZero(draw(leaf, thickness, withHierarchy).MatrixAt(0)), 0);
        }
    }
    // The last index that is not the leaf: 3 unless the leaf is 3, in which case 2.
    const int last = 3 == leaf ? 2 : 3;
    cv::Mat expected = BlankCanvas();
    // Max level 0 and no hierarchy draw that contour alone; its index in found.contours is also
    // its index in the run's array, because the empty entry keeps its place.
    cv::drawContours(expected, found.contours, last, cv::Scalar(255), 1, cv::LINE_8, cv::noArray(), 0, cv::Point(1, 2));
    EXPECT_TRUE(SameMatrix(draw(last, 1, false).MatrixAt(0), expected));
}

TEST_F(ImageContourTest, AHierarchyThatCannotGoWithTheContoursIsRefusedBeforeDrawing)
{
    const SLibraryContours found = LibraryContours(ContourGray(ContourShapesPicture()));
    ASSERT_EQ(found.contours.size(), 4u);
    // Copies the library's hierarchy and overwrites one link: column 0 is next, 1 previous, 2
    // child, 3 parent.
    const auto with = [&](int row, int link, int value) {
        std::vector<cv::Vec4i> hierarchy = found.hierarchy;
        hierarchy[static_cast<size_t>(row)][link] = value;
        // The true flag copies the vector's data, so the matrix does not point into a vector that
        // dies with the lambda.
        return cv::Mat(hierarchy, true);
    };
    // The list mode's hierarchy: siblings only, whose next links can be closed into a ring.
    const SLibraryContours list = LibraryContours(ContourGray(ContourShapesPicture()), cv::RETR_LIST);
    std::vector<cv::Vec4i> ring = list.hierarchy;
    // The last contour's next link is pointed back at contour 0, which closes the siblings' chain
    // into a ring.
    ring.back()[0] = 0;
    // Four rows with no links except two parents: contour 0 names 1 and contour 1 names 0.
    std::vector<cv::Vec4i> parents(4, cv::Vec4i(-1, -1, -1, -1));
    parents[0][3] = 1;
    parents[1][3] = 0;
    // The frame: a contour of the top level with a child.
    int top = 0;
    // Stops at the first row that has no parent and does have a child.
    while (found.hierarchy[static_cast<size_t>(top)][3] >= 0 || found.hierarchy[static_cast<size_t>(top)][2] < 0)
        ++top;
    // That child's own row is the one altered in the sibling case.
    const int child = found.hierarchy[static_cast<size_t>(top)][2];
    // Each case pairs a hierarchy that cannot go with its contours with a fragment of the refusal
    // text: a row short, a single-channel 4 x 4 layout, an empty contour set, out-of-range links,
    // a child or sibling under the wrong parent, and cycles.
    const struct
    {
        const char* label;
        cv::Mat hierarchy;
        std::vector<cv::Mat> contours;
        QString text;
    } cases[] = {
        {"a row short", found.HierarchyMatrix().rowRange(0, 3), found.Matrices(),
         "drawcontours: the hierarchy must hold one CV_32SC4 row per contour (4 contours); it is 3 x 1 CV_32SC4."},
        {"four columns", found.HierarchyMatrix().reshape(1), found.Matrices(), "it is 4 x 4 CV_32SC1."},
        {"no contours", found.HierarchyMatrix(), {}, "(0 contours)"},
        {"a link past the set", with(1, 0, 4), found.Matrices(), "the hierarchy row 1 links to contour 4, outside -1 to 3."},
        {"a link below -1", with(2, 1, -2), found.Matrices(), "the hierarchy row 2 links to contour -2"},
        {"a child of another parent", with(top, 2, top == 0 ? 1 : 0), found.Matrices(),
         QStringLiteral("the hierarchy row %1 names contour").arg(top)},
        {"a sibling of another parent", with(child, 0, top), found.Matrices(),
         QStringLiteral("the hierarchy row %1 names contour %2 its next sibling, which has another parent.")
             .arg(child)
             .arg(top)},
        {"next links in a ring", cv::Mat(ring, true), list.Matrices(), "the hierarchy's next links run in a cycle"},
        {"parents in a ring", cv::Mat(parents, true), found.Matrices(), "the hierarchy's parent links run in a cycle"},
    };
    CTestItems items;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case is tried for all contours (-1) and for contour 0 alone, so the hierarchy is
        // checked even when only one contour would be drawn.
        for (const int index : {-1, 0}) {
            const SCatalogueRun run = Runner("drawcontours")
                                          .Image("image", BlankCanvas())
                                          .Array("contours", c.contours)
                                          .Int("contour_index", index)
                                          .Item("color", items.Scalar(255))
                                          .Matrix("hierarchy", c.hierarchy)
                                          .Run();
            EXPECT_TRUE(Refused(run, c.text));
        }
    }
    // What the library checks itself ends with its own text.
    EXPECT_TRUE(Refused(Runner("drawcontours")
                            .Image("image", BlankCanvas())
                            .Array("contours", found.Matrices())
                            .Int("contour_index", 4)
                            .Item("color", items.Scalar(255))
                            .Run(),
                        "0 <= contourIdx && contourIdx < (int)last"));
    // An empty image is refused by the runner's own check, not by the library.
    EXPECT_TRUE(Refused(Runner("drawcontours")
                            .Image("image", cv::Mat())
                            .Array("contours", found.Matrices())
                            .Item("color", items.Scalar(255))
                            .Run(),
                        "\"image\" is empty"));
}

TEST(ContourHierarchyCheck, AcceptsWhatTheLibraryFindsInEveryMode)
{
    const cv::Mat gray = ContourGray(ContourShapesPicture());
    // The library's output in each of the four retrieval modes must pass the check, with no
    // problem text.
    for (const int mode : {cv::RETR_EXTERNAL, cv::RETR_LIST, cv::RETR_CCOMP, cv::RETR_TREE}) {
        const SLibraryContours found = LibraryContours(gray, mode);
        // An empty QString is the check's way of saying it found no problem.
        EXPECT_EQ(ContourHierarchyProblem(found.HierarchyMatrix(), static_cast<int>(found.contours.size())), QString())
            << mode;
        // The transposed matrix, one row of N links, must be accepted as well as the usual N rows.
        EXPECT_EQ(ContourHierarchyProblem(found.HierarchyMatrix().t(), static_cast<int>(found.contours.size())),
                  QString())
            << "a row of links, mode " << mode;
    }
}
