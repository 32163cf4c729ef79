// The group's list and the texts its descriptions quote; the declarations
// themselves are pinned by the golden file.

#include "catalog/contour/ContourTestShapes.h"

#include <QStringList>

TEST_F(ImageContourTest, GroupListsItsEighteenFunctionsInOrder)
{
    // The order matters, since each function's index is checked against its position in the list.
    const QStringList expected = {
        "findcontours",     "drawcontours",     "connectedcomponentswithstats", "approxpolydp",
        "arclength",        "boundingrect",     "minarearect",                  "minenclosingcircle",
        "fitellipse",       "fitellipseams",    "fitellipsedirect",             "fitline",
        "convexhull",       "pointpolygentest", "iscontourconvex",              "matchshapes",
        "computedistancebyshapecontext", "computedistancebyhausdorff"};
    EXPECT_EQ(TheGroup().GetName(), "Image contour functions");
    QStringList names;
    // Each function's index must equal the number of names gathered before it, that is, its
    // position in the group.
    for (IFunctionCall* function : TheGroup().GetFunctions()) {
        EXPECT_EQ(function->GetIndex(), names.size());
        // None of the group's functions runs asynchronously.
        EXPECT_EQ(function->m_nAsynchronous, 0);
        names << function->GetName();
    }
    EXPECT_EQ(names, expected);
    // The group's current function starts as its first function.
    EXPECT_EQ(TheGroup().GetCurrentFunction(), TheGroup().GetFunctions().front());
}

TEST_F(ImageContourTest, DescriptionsCarryTheirQuotedTexts)
{
    // The suffix expected on the functions that take a gray image; the case list below pairs it
    // with findcontours and connectedcomponentswithstats.
    const QString gray = QStringLiteral(
        "\nCustomized Info: The image should be gray-image, and it'll be converted to be innerly if it's not. Binary "
        "image is preferable, using cv::threshold to create it.");
    // Each case fixes the start of a description and, where it is not empty, its end.
    const struct
    {
        const char* function;
        const char* begins;
        QString ends;
    } cases[] = {
        {"findcontours", "The function retrieves contours from the binary image using the algorithm", gray},
        {"drawcontours",
         "The function draws contour outlines in the image if thickness >= 0 or fills the area bounded by the "
         "contours if thickness < 0.\n",
         ""},
        {"connectedcomponentswithstats",
         "computes the connected components labeled image of boolean image and also produces a statistics output for "
         "each label image with 4 or 8 way connectivity - returns N, the total number of labels[0, N-1] where 0 "
         "represents the background label.",
         gray},
        {"approxpolydp",
         "The function cv::approxPolyDP approximates a curve or a polygon with another curve/polygon with less "
         "vertices so that the distance between them is less or equal to the specified precision.",
         ""},
        {"minarearect",
         "The function calculates and returns the minimum-area bounding rectangle (possibly rotated) for a specified "
         "point set.",
         ""},
        {"fitellipse",
         "The function calculates the ellipse that fits (in a least-squares sense) a set of 2D points best of all.",
         ""},
        {"fitellipseams", "The function calculates the ellipse that fits a set of 2D points.", ""},
        {"fitellipsedirect", "The function calculates the ellipse that fits a set of 2D points.", ""},
        {"fitline", "The function fitLine fits a line to a 2D or 3D point set.\n", ""},
        {"convexhull", "The function cv::convexHull finds the convex hull of a 2D point set using the Sklansky's algorithm",
         "that has *O(N logN)* complexity in the current implementation."},
        {"pointpolygentest",
         "The function determines whether the point is inside a contour, outside, or lies on an edge (or coincides "
         "with a vertex).",
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.function);
        const QString description = Function(QString::fromLatin1(c.function)).GetDescription();
        // The start is read as UTF-8 so any non-ASCII character in the text compares correctly.
        EXPECT_TRUE(description.startsWith(QString::fromUtf8(c.begins))) << description.toStdString();
        // An empty ends is always a match, since every string ends with the empty string.
        EXPECT_TRUE(description.endsWith(c.ends)) << description.toStdString();
        // A function whose case expects no suffix must not carry the gray-image note at all.
        EXPECT_FALSE(description.contains(QStringLiteral("Customized Info")) && c.ends.isEmpty());
    }
    // These descriptions are compared whole, not by their start and end.
    const std::pair<const char*, const char*> whole[] = {
        {"arclength", "The function computes a curve length or a closed contour perimeter."},
        {"boundingrect", "The function calculates and returns the minimal up-right bounding rectangle for the "
                         "specified point set or non-zero pixels of gray-scale image."},
        {"minenclosingcircle",
         "The function finds the minimal enclosing circle of a 2D point set using an iterative algorithm."},
        {"iscontourconvex", "The function tests whether the input contour is convex or not.The contour must be simple, "
                            "that is, without self-intersections.Otherwise, the function output is undefined."},
        {"matchshapes", "The function compares two shapes."},
        {"computedistancebyshapecontext", "Compute the shape distance between two shapes defined by its contours with "
                                          "the shape context distance extractor."},
        {"computedistancebyhausdorff", "Compute the shape distance between two shapes defined by its contours with "
                                       "Hausdorff distance extractor."},
    };
    for (const auto& [function, text] : whole)
        EXPECT_EQ(Function(QString::fromLatin1(function)).GetDescription(), QString::fromLatin1(text)) << function;
}
