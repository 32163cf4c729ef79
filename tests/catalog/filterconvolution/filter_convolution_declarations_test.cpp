/*
 * Checks the filter and convolution group's declarations without running any function: the order
 * and index of the functions, the names and ids of each function's rows, the flag bits every row
 * shares, selected rows field by field, the exact option texts, and the description texts. The
 * expected tables fix the saved-parameter layout, so a row inserted, dropped or moved in the group
 * fails the first test. Result rows are numbered after the declared rows, so a result's id is its
 * position past the last declared row.
 */
#include "catalog/CatalogueTestKit.h"
#include "catalog/filterconvolution/FilterConvolutionFunctions.h"

#include "calls/FunctionCall.h"

#include <QStringList>

using FilterConvolutionTest = TCatalogueTest<CFilterConvolutionFunctions>;

// The group's order is the index of each function; each function's rows are in
// table order, which is the layout of its saved-parameter file.
TEST_F(FilterConvolutionTest, FunctionsAndRowsAreInTheGroupsOrder)
{
    // One entry per function in group order; rows lists the declared rows and then the result rows
    // by name.
    const struct
    {
        const char* function;
        QStringList rows;
    } expected[] = {
        {"copymakeborder", {"src", "top", "bottom", "left", "right", "borderType", "value", "dst_copymakeborder"}},
        {"threshold", {"src", "thresh", "maxval", "thresholdType", "dst_threshold"}},
        {"adaptivethreshold",
         {"src", "maxval", "adaptMethod", "thresholdType", "blockSize", "C", "dst_adaptivethreshold"}},
        {"blur", {"src", "ksize", "anchor", "borderType", "dst_blur"}},
        {"boxfilter", {"src", "ddepth", "ksize", "anchor", "borderType", "be_normalize", "dst_boxfilter"}},
        {"medianblur", {"src", "ksize", "dst_medianblur"}},
        {"gaussianblur", {"src", "ksize", "sigmaX", "sigmaY", "borderType", "dst_gaussianblur"}},
        {"bilateralfilter", {"src", "d", "sigmaColor", "sigmaSpace", "borderType", "dst_bilateralfilter"}},
        {"sobel", {"src", "ddepth", "dx", "dy", "ksize", "scale", "delta", "borderType", "dst_sobel"}},
        {"laplacian", {"src", "ddepth", "ksize", "scale", "delta", "borderType", "dst_laplacian"}},
        {"erode", {"src", "kernel", "anchor", "iterations", "borderType", "scalar", "dst_erode"}},
        {"dilate", {"src", "kernel", "anchor", "iterations", "borderType", "scalar", "dst_dilate"}},
        {"morphologyex", {"src", "op", "kernel", "anchor", "iterations", "borderType", "scalar", "dst_morphologyex"}},
        {"getstructuringelement", {"shape", "ksize", "anchor", "dst_getstructuringelement"}},
        {"filter2d", {"src", "ddepth", "kernel", "anchor", "delta", "borderType", "dst_filter2d"}},
        {"sepfilter2d", {"src", "ddepth", "kernelX", "kernelY", "anchor", "delta", "borderType", "dst_sepfilter2d"}},
        {"getderivkernels", {"dx", "dy", "ksize", "normalize", "ktype", "dst_deriv_kx", "dst_deriv_ky"}},
        {"getgaussiankernel", {"ksize", "sigma", "ktype", "dst_gaussian_kernel"}},
    };
    const auto& functions = TheGroup().GetFunctions();
    // Sizes are compared first, so the indexed reads of expected below stay in range.
    ASSERT_EQ(functions.size(), std::size(expected));
    for (size_t i = 0; i < functions.size(); ++i) {
        const IFunctionCall& function = *functions[i];
        SCOPED_TRACE(expected[i].function);
        EXPECT_EQ(function.GetName(), QString::fromLatin1(expected[i].function));
        // The index is the position in the group: copymakeborder is 0, getgaussiankernel is 17.
        EXPECT_EQ(function.GetIndex(), static_cast<int>(i));
        EXPECT_EQ(function.GetRefCount(), 1);
        // Ids count every row from 0, results last: no gap, and in the table's order.
        QStringList names;
        // DeclarationsById gives a null entry where an id has no row, so the assert names the rows
        // found before the gap.
        for (const CParameterConfig* config : DeclarationsById(function)) {
            ASSERT_NE(config, nullptr) << "a gap in the ids after " << names.join(' ').toStdString();
            names << config->m_strName;
        }
        EXPECT_EQ(names, expected[i].rows);
        // The declared and result lists together must hold exactly as many rows as the ids gave,
        // so no row sits outside the id sequence.
        EXPECT_EQ(function.GetDeclaredConfigs().size() + function.GetResultConfigs().size(),
                  static_cast<size_t>(names.size()));
    }
}

// What every row of the group has in common: no optional, in/out or apply
// rows, no array flag, and every result can be saved.
TEST_F(FilterConvolutionTest, EveryRowFollowsTheGroupsFlags)
{
    for (const IFunctionCall* function : TheGroup().GetFunctions()) {
        SCOPED_TRACE(function->GetName().toStdString());
        for (const ParameterConfigPtr& config : function->GetDeclaredConfigs()) {
            // None of these four bits may be set on any declared row; a row with one set fails
            // under its own name.
            EXPECT_EQ(config->m_nFlags & (0x1000u | 0x2u | 0x200u | 0x100u), 0u) << config->m_strName.toStdString();
            EXPECT_EQ(config->m_nMatrixFlag, 0);
        }
        for (const ParameterConfigPtr& config : function->GetResultConfigs()) {
            // Each result row must carry one of exactly two flag values, 0x500 or 0xd00.
            EXPECT_TRUE(config->m_nFlags == 0x500u || config->m_nFlags == 0xd00u) << config->m_strName.toStdString();
            EXPECT_EQ(config->m_nMatrixFlag, 0);
        }
    }
}

// Rows whose shape differs from one function to another, field by field.
TEST_F(FilterConvolutionTest, RepresentativeRowsMatchTheirTables)
{
    // Each row gives a function, an id and the expected flags, value type, data kind, sub kind,
    // control code and default text.
    const struct
    {
        const char* function;
        int id;
        unsigned flags;
        int valueType, kind, subKind, control;
        const char* defaultText;
    } rows[] = {
        {"copymakeborder", 0, 0x809, 0, 21, 2, 21, ""},
        {"copymakeborder", 5, 0x1, 1, 0, 0, 4, "4"},
        {"copymakeborder", 6, 0x1, 0, 18, 3, 18, ""},
        {"copymakeborder", 7, 0xd00, 0, 21, 2, 21, ""},
        {"threshold", 0, 0x9, 0, 21, 0, 512, ""},
        {"threshold", 1, 0x1, 5, 0, 0, 2, "0"},
        {"threshold", 4, 0x500, 0, 21, 0, 512, ""},
        {"adaptivethreshold", 4, 0x1, 1, 0, 0, 2, "1"},
        {"blur", 1, 0x1, 1, 19, 1, 19, ""},
        {"blur", 2, 0x1, 1, 17, 1, 17, ""},
        {"boxfilter", 1, 0x1, 1, 0, 0, 4, "0"},
        {"boxfilter", 5, 0x1, 1, 0, 0, 5, "1"},
        {"medianblur", 1, 0x1, 1, 0, 0, 2, "3"},
        {"sobel", 4, 0x1, 1, 0, 0, 2, "3"},
        {"sobel", 5, 0x1, 5, 0, 0, 2, "1"},
        {"filter2d", 2, 0x1, 0, 21, 1, 22, ""},
        {"filter2d", 3, 0x1, 1, 17, 1, 17, "0"},
        {"erode", 4, 0x1, 1, 0, 0, 4, "0"},
        {"erode", 5, 0x1, 5, 18, 3, 18, "0"},
        {"morphologyex", 5, 0x1, 1, 0, 0, 4, "0"},
        {"getstructuringelement", 1, 0x1, 0, 19, 1, 19, ""},
        {"getstructuringelement", 2, 0x1, 1, 17, 1, 17, "0"},
        {"getstructuringelement", 3, 0x500, 0, 21, 1, 22, ""},
        {"getderivkernels", 3, 0x1, 1, 0, 0, 5, "0"},
        {"getderivkernels", 4, 0x1, 1, 0, 0, 4, "5"},
        {"getderivkernels", 6, 0x500, 0, 21, 1, 22, ""},
        {"getgaussiankernel", 1, 0x1, 5, 0, 0, 2, "0"},
        {"getgaussiankernel", 2, 0x1, 1, 0, 0, 4, "6"},
    };
    for (const auto& row : rows) {
        const IFunctionCall& function = Function(row.function);
        const ParameterConfigList& declared = function.GetDeclaredConfigs();
        const ParameterConfigList& results = function.GetResultConfigs();
        const size_t id = static_cast<size_t>(row.id);
        // Ids past the declared rows index the results: copymakeborder has seven declared rows, so
        // id 7 is its first result, and getderivkernels' id 6 is its second result, dst_deriv_ky;
        // at() turns a bad id into a thrown error instead of a stray read.
        const CParameterConfig& config =
            id < declared.size() ? *declared[id] : *results.at(id - declared.size());
        SCOPED_TRACE(std::string(row.function) + "." + config.m_strName.toStdString());
        EXPECT_EQ(config.m_nFlags, row.flags);
        EXPECT_EQ(config.m_nValueType, row.valueType);
        EXPECT_EQ(config.m_nDataKind, row.kind);
        EXPECT_EQ(config.m_nSubKind, row.subKind);
        EXPECT_EQ(config.m_nControlCode, row.control);
        // An empty default text in the table means the row must have no default.
        EXPECT_EQ(config.m_strDefault, QString::fromLatin1(row.defaultText));
    }
}

TEST_F(FilterConvolutionTest, OptionTextsAreExact)
{
    const struct
    {
        const char* function;
        int id;
        const char* options;
    } rows[] = {
        {"copymakeborder", 5,
         "COMBO_OPTION_NAME_VALUES=BORDER_CONSTANT:0|BORDER_REPLICATE:1|BORDER_REFLECT:2|BORDER_WRAP:3|"
         "BORDER_REFLECT_101:4|BORDER_ISOLATED:16"},
        {"boxfilter", 1,
         "COMBO_OPTION_NAME_VALUES=CV_8U:0|CV_8S:1|CV_16U:2|CV_16S:3|CV_32S:4|CV_32F:5|CV_64F:6|CV_16F:7"},
        {"threshold", 3,
         "COMBO_OPTION_NAME_VALUES=THRESH_BINARY:0|THRESH_BINARY_INV:1|THRESH_TRUNC:2|THRESH_TOZERO:3|"
         "THRESH_TOZERO_INV:4|THRESH_OTSU:8|THRESH_TRIANGLE:16"},
        {"adaptivethreshold", 2, "COMBO_OPTION_NAME_VALUES=ADAPTIVE_THRESH_MEAN_C:0|ADAPTIVE_THRESH_GAUSSIAN_C:1"},
        {"adaptivethreshold", 3, "COMBO_OPTION_NAME_VALUES=THRESH_BINARY:0|THRESH_BINARY_INV:1"},
        {"morphologyex", 1,
         "COMBO_OPTION_NAME_VALUES=MORPH_ERODE:0|MORPH_DILATE:1|MORPH_OPEN:2|MORPH_CLOSE:3|MORPH_GRADIENT:4|"
         "MORPH_TOPHAT:5|MORPH_BLACKHAT:6|MORPH_HITMISS:7"},
        {"getstructuringelement", 0, "COMBO_OPTION_NAME_VALUES=MORPH_RECT:0|MORPH_CROSS:1|MORPH_ELLIPSE:2"},
        {"getgaussiankernel", 0, ""},
        {"erode", 5, ""},
    };
    for (const auto& row : rows) {
        // Ids here always index declared rows; an empty options text means the row must offer no
        // list, as getgaussiankernel's ksize and erode's scalar do.
        const CParameterConfig& config = *Function(row.function).GetDeclaredConfigs().at(static_cast<size_t>(row.id));
        // The whole text is compared, so the order, names and values of every name:value pair
        // after the prefix must match.
        EXPECT_EQ(config.m_strOptions, QString::fromLatin1(row.options))
            << row.function << "." << config.m_strName.toStdString();
    }
}

TEST_F(FilterConvolutionTest, DescriptionsCarryTheirQuotedTexts)
{
    const struct
    {
        const char* function;
        const char* start;
        const char* end;  // null: the start is the whole text
    } rows[] = {
        {"copymakeborder", "The function copies the source image into the middle of the destination image.", ""},
        {"threshold", "The function applies fixed-level thresholding to a multiple-channel array.",
         "\nCustomized Info:Src can be in image style or matrix data style."},
        {"adaptivethreshold", "The function transforms a grayscale image to a binary image according to the formulae:\n\t",
         "\nCustomized Info: The image should be gray-image, and it'll be converted to be innerly if it's not."},
        {"blur", "Blurs an image using the normalized box filter.\n", ""},
        {"gaussianblur", "Blurs an image using a Gaussian filter.\n", ""},
        {"sobel", "Calculates the first, second, third, or mixed image derivatives using an extended Sobel operator.",
         nullptr},
        {"laplacian", "Calculates the Laplacian of an image.", nullptr},
        {"erode",
         "The function erodes the source image using the specified structuring element that determines the shape "
         "of a pixel neighborhood over which the minimum is taken.\n",
         ""},
        {"morphologyex",
         "The function cv::morphologyEx can perform advanced morphological transformations using an erosion and "
         "dilation as basic operations.",
         ""},
        {"getstructuringelement",
         "The function constructs and returns the structuring element that can be further passed to #erode, "
         "#dilate or #morphologyEx.",
         ""},
        {"getgaussiankernel", "The function computes and returns the ksize*1 matrix of Gaussian filter coefficients.",
         nullptr},
    };
    // A null end demands the description equal the start exactly; an empty end only demands that
    // more follows the start, since every text ends with "".
    for (const auto& row : rows) {
        const QString description = Function(row.function).GetDescription();
        const QString start = QString::fromUtf8(row.start);
        if (!row.end) {
            EXPECT_EQ(description, start) << row.function;
            continue;
        }
        EXPECT_TRUE(description.startsWith(start)) << row.function;
        // Strictly longer, so a description equal to its start fails here even though it passes
        // startsWith and endsWith("").
        EXPECT_GT(description.size(), start.size()) << row.function;
        EXPECT_TRUE(description.endsWith(QString::fromUtf8(row.end))) << row.function;
    }
}
