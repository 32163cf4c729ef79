/*
 * Checks the image transform group as registered: the names and order of the functions it lists,
 * the index each of its own functions takes, that the entries it shares are the same objects the
 * matrix operations hold, and the exact declaration rows, option texts and descriptions of a
 * sample of functions. Every test reads registered state and runs nothing, so a change to a
 * declaration table, an option string or the listing order fails here.
 */
#include "catalog/CatalogueTestKit.h"
#include "catalog/imagetransform/ImageTransformFunctions.h"
#include "catalog/matrixoperation/MatrixOperationFunctions.h"

#include "calls/CatalogueRegistrar.h"

#include <QStringList>

// The matrix operations own the functions the group lists again: they come first.
using ImageTransformTest = TCatalogueTest<CImageTransformFunctions, CMatrixOperationFunctions>;

namespace {

// One expected declaration row, compared field by field with the CParameterConfig members in the
// same order below; the id is not stored because it must equal the row's position in its table.
struct SExpectedRow
{
    const char* name;
    unsigned flags;
    int valueType;
    int kind;
    int subKind;
    int arrayFlag;
    int control;
    const char* defaultText;
};

}  // namespace

TEST_F(ImageTransformTest, GroupListsItsOwnFunctionsAndTheSharedOnesInOrder)
{
    // Twenty-two names in listing order: eighteen owned by the group, and the four at positions 7,
    // 11, 12 and 13 that the matrix operations own. The last name keeps its capitals, and the
    // comparison is case sensitive.
    const QStringList expected{
        "resize",          "pyrdown",           "buildpyramid",          "pyrup",
        "warpaffine",      "getaffinetransform", "getrotationmatrix2d",  "transform",
        "invertaffinetransform", "warpperspective", "getperspectivetransform", "perspectivetransform",
        "carttopolar",     "polartocart",       "logpolar",              "remap",
        "inpaint",         "fastnlmeansdenoising", "fastnlmeansdenoisingcolored", "fastnlmeansdenoisingmulti3",
        "fastnlmeansdenoisingcoloredmulti3", "EqualizeHist"};
    QStringList names;
    for (const IFunctionCall* function : TheGroup().GetFunctions())
        names << function->GetName();
    EXPECT_EQ(names, expected);

    // Own functions are numbered 0 to 17 over themselves only.
    int index = 0;
    // Shared entries are skipped and take no index. With "transform" at position 7 skipped,
    // "invertaffinetransform" at position 8 must carry index 7, and "logpolar" at position 14,
    // after three more shared entries, must carry index 10.
    for (const IFunctionCall* function : TheGroup().GetFunctions()) {
        // An entry counts as shared only when the matrix group returns that very pointer for its
        // name; a separate object with the same name would be numbered as one of the group's own.
        if (FindGroupFunction(*CMatrixOperationFunctions::GetInstance(), function->GetName()) == function)
            continue;
        EXPECT_EQ(function->GetIndex(), index++) << function->GetName().toStdString();
    }
    EXPECT_EQ(index, 18);
    EXPECT_EQ(TheGroup().GetName(), QStringLiteral("Image transform functions"));
}

TEST_F(ImageTransformTest, SharedEntriesAreTheMatrixOperationObjects)
{
    // Each pair is a position in the listing and the slot name the shared object is fetched under.
    const std::pair<int, const char*> shared[] = {
        {7, "transform"}, {11, "perspectivetransform"}, {12, "carttopolar"}, {13, "polartocart"}};
    const std::vector<IFunctionCall*>& list = TheGroup().GetFunctions();
    for (const auto& [position, slot] : shared) {
        SCOPED_TRACE(slot);
        IFunctionCall* owned = GetSharedFunction(QString::fromLatin1(slot));
        ASSERT_NE(owned, nullptr) << "the matrix operations did not fill the slot";
        ASSERT_LT(static_cast<size_t>(position), list.size());
        // One object: one set of declarations and parameter values, one index.
        EXPECT_EQ(list[static_cast<size_t>(position)], owned);
        EXPECT_EQ(FindGroupFunction(*CMatrixOperationFunctions::GetInstance(), owned->GetName()), owned);
        // The test expects a count of 2, one for each of the two groups that list the object.
        EXPECT_EQ(owned->GetRefCount(), 2);
    }
}

TEST_F(ImageTransformTest, DeclarationRowsMatchTheirTables)
{
    // Six functions are tabled, each with its rows in id order and the result row last. The
    // numbers are pinned as they stand: resize's dsize has flags 0x1001 where warpaffine's has
    // 0x1, and only the buildpyramid result has array flag 1.
    const std::pair<const char*, std::vector<SExpectedRow>> tables[] = {
        {"resize",
         {{"src", 0x809, 0, 21, 2, 0, 21, ""},
          {"dsize", 0x1001, 1, 19, 1, 0, 19, "0"},
          {"fx", 0x1, 5, 0, 0, 0, 2, "0"},
          {"fy", 0x1, 5, 0, 0, 0, 2, "0"},
          {"interpolation", 0x1, 1, 0, 0, 0, 4, "1"},
          {"dst_resize", 0xd00, 0, 21, 2, 0, 21, ""}}},
        {"buildpyramid",
         {{"src", 0x809, 0, 21, 2, 0, 21, ""},
          {"maxlevel", 0x1, 1, 0, 0, 0, 2, "0"},
          {"borderType", 0x1, 1, 0, 0, 0, 4, "4"},
          {"dst_buildpyramid", 0xd00, 0, 21, 2, 1, 21, ""}}},
        {"warpaffine",
         {{"src", 0x809, 0, 21, 2, 0, 21, ""},
          {"M", 0x1, 0, 21, 1, 0, 22, ""},
          {"dsize", 0x1, 1, 19, 1, 0, 19, "0"},
          {"interpolation", 0x1, 1, 0, 0, 0, 4, "1"},
          {"be_inverse_map", 0x1, 1, 0, 0, 0, 5, "0"},
          {"borderMode", 0x1, 1, 0, 0, 0, 4, "0"},
          {"borderValue", 0x1, 1, 18, 3, 0, 18, "0"},
          {"dst_warpaffine", 0xd00, 0, 21, 2, 0, 21, ""}}},
        {"getrotationmatrix2d",
         {{"center", 0x1, 0, 17, 2, 0, 17, ""},
          {"angle", 0x1, 5, 0, 0, 0, 2, "0"},
          {"scale", 0x1, 5, 0, 0, 0, 2, "1"},
          {"dst_rotationmatrix2d", 0x500, 0, 21, 1, 0, 22, ""}}},
        {"logpolar",
         {{"src", 0x809, 0, 21, 2, 0, 21, ""},
          {"center", 0x1, 0, 17, 2, 0, 17, ""},
          {"M", 0x1, 5, 0, 0, 0, 2, "1"},
          {"interpolation", 0x1, 1, 0, 0, 0, 4, "1"},
          {"warpmode", 0x1, 1, 0, 0, 0, 6, "0"},
          {"dst_logpolar", 0xd00, 0, 21, 2, 0, 21, ""}}},
        {"fastnlmeansdenoisingcoloredmulti3",
         {{"src1", 0x809, 0, 21, 2, 0, 21, ""},
          {"src2", 0x809, 0, 21, 2, 0, 21, ""},
          {"src3", 0x809, 0, 21, 2, 0, 21, ""},
          {"denoiseindex", 0x1, 1, 0, 0, 0, 2, "0"},
          {"temporalsize", 0x1, 1, 0, 0, 0, 2, "7"},
          {"h", 0x1, 2, 0, 0, 0, 2, "3"},
          {"hcolor", 0x1, 2, 0, 0, 0, 2, "3"},
          {"templatesize", 0x1, 1, 0, 0, 0, 2, "7"},
          {"windowsize", 0x1, 1, 0, 0, 0, 2, "21"},
          {"dst_fastnlmdenoi_colored3", 0xd00, 0, 21, 2, 0, 21, ""}}},
    };
    for (const auto& [function, expected] : tables) {
        const auto rows = DeclarationsById(Function(QString::fromLatin1(function)));
        // A missing or extra row fails here, before the row loop could index past either vector.
        ASSERT_EQ(rows.size(), expected.size()) << function;
        for (size_t i = 0; i < rows.size(); ++i) {
            SCOPED_TRACE(std::string(function) + " row " + std::to_string(i));
            ASSERT_NE(rows[i], nullptr);
            const CParameterConfig& row = *rows[i];
            const SExpectedRow& want = expected[i];
            EXPECT_EQ(row.m_strName, QString::fromLatin1(want.name));
            // Ids must run 0, 1, 2 in row order, so a reordered table fails here as well as on the
            // name.
            EXPECT_EQ(row.m_nId, static_cast<int>(i));
            EXPECT_EQ(row.m_nFlags, want.flags);
            EXPECT_EQ(row.m_nValueType, want.valueType);
            EXPECT_EQ(row.m_nDataKind, want.kind);
            EXPECT_EQ(row.m_nSubKind, want.subKind);
            EXPECT_EQ(row.m_nMatrixFlag, want.arrayFlag);
            EXPECT_EQ(row.m_nControlCode, want.control);
            EXPECT_EQ(row.m_strDefault, QString::fromLatin1(want.defaultText));
        }
    }
}

TEST_F(ImageTransformTest, OptionTextsAreTheExactTexts)
{
    // Option texts are compared character for character, order and separators included. This list
    // serves resize, warpaffine and logpolar. remap and warpperspective have their own: the first
    // drops INTER_AREA and adds INTER_MAX:7, the second has two entries with INTER_LINEAR first.
    // The pyramid border list has no BORDER_CONSTANT; the warp list has it and adds
    // BORDER_TRANSPARENT:5.
    const char* interpolation = "COMBO_OPTION_NAME_VALUES=INTER_NEAREST:0|INTER_LINEAR:1|INTER_CUBIC:2|INTER_AREA:3|"
                                "INTER_LANCZOS4:4|INTER_LINEAR_EXACT:5";
    const char* pyramidBorder = "COMBO_OPTION_NAME_VALUES=BORDER_REPLICATE:1|BORDER_REFLECT:2|BORDER_WRAP:3|"
                                "BORDER_REFLECT_101:4|BORDER_ISOLATED:16";
    const char* warpBorder = "COMBO_OPTION_NAME_VALUES=BORDER_CONSTANT:0|BORDER_REPLICATE:1|BORDER_REFLECT:2|"
                             "BORDER_WRAP:3|BORDER_REFLECT_101:4|BORDER_ISOLATED:16|BORDER_TRANSPARENT:5";
    const struct
    {
        const char* function;
        const char* declaration;
        const char* options;
    } cases[] = {
        {"resize", "interpolation", interpolation},
        {"warpaffine", "interpolation", interpolation},
        {"logpolar", "interpolation", interpolation},
        {"pyrdown", "borderType", pyramidBorder},
        {"buildpyramid", "borderType", pyramidBorder},
        {"pyrup", "borderType", pyramidBorder},
        {"warpaffine", "borderMode", warpBorder},
        {"remap", "borderType", warpBorder},
        {"buildpyramid", "maxlevel", "NUMBER_MIN_VALUE=0,NUMBER_MAX_VALUE=10"},
        {"warpperspective", "interpolation", "COMBO_OPTION_NAME_VALUES=INTER_LINEAR:1|INTER_NEAREST:0"},
        {"warpperspective", "borderType", "COMBO_OPTION_NAME_VALUES=BORDER_CONSTANT:0|BORDER_REPLICATE:1"},
        {"getperspectivetransform", "solveMethod",
         "COMBO_OPTION_NAME_VALUES=DECOMP_LU:0|DECOMP_SVD:1|DECOMP_EIG:2|DECOMP_CHOLESKY:3|DECOMP_QR:4|"
         "DECOMP_NORMAL:16"},
        {"logpolar", "warpmode",
         "MULTI_CHECKBOX_OPTION_NAME_VALUES=WARP_FILL_OUTLIERS:8|WARP_INVERSE_MAP:16,"
         "MULTI_CHECKBOX_LINE_OPTION_COUNT=2,MULTI_CHECKBOX_CHECK_WIDTH=120"},
        {"remap", "interpolation",
         "COMBO_OPTION_NAME_VALUES=INTER_NEAREST:0|INTER_LINEAR:1|INTER_CUBIC:2|INTER_LANCZOS4:4|"
         "INTER_LINEAR_EXACT:5|INTER_MAX:7"},
        {"inpaint", "flags", "COMBO_OPTION_NAME_VALUES=INPAINT_NS:0|INPAINT_TELEA:1"},
        {"fastnlmeansdenoisingmulti3", "temporalsize", ""},
        {"remap", "map1", ""},
    };
    // The last row with the wanted name is kept. A declaration with no options, such as
    // temporalsize or map1, must hold an empty text.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.function) + "/" + c.declaration);
        const CParameterConfig* found = nullptr;
        for (const CParameterConfig* row : DeclarationsById(Function(QString::fromLatin1(c.function))))
            if (row && row->m_strName == QString::fromLatin1(c.declaration))
                found = row;
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->m_strOptions, QString::fromLatin1(c.options));
    }
}

TEST_F(ImageTransformTest, DescriptionsKeepTheirExactTexts)
{
    // Two functions must have no description at all. The others are pinned whole or by their start
    // or end, including the leading space before "Perform" in the denoising text.
    EXPECT_TRUE(Function("invertaffinetransform").GetDescription().isEmpty());
    EXPECT_TRUE(Function("remap").GetDescription().isEmpty());
    EXPECT_EQ(Function("fastnlmeansdenoisingcolored").GetDescription(),
              QStringLiteral("Modification of fastNlMeansDenoising function for colored images"));
    EXPECT_EQ(Function("EqualizeHist").GetDescription(),
              QStringLiteral("Equalizes the histogram of a grayscale image.\nCustomized Info: The image should be "
                             "gray-image, and it'll be converted to be innerly if it's not."));
    EXPECT_TRUE(Function("buildpyramid").GetDescription().endsWith(
        QStringLiteral("\nCustomized info:Set the maxlevel with 10 max for high limit.")));
    EXPECT_TRUE(Function("fastnlmeansdenoising").GetDescription().startsWith(
        QStringLiteral(" Perform image denoising using Non-local Means Denoising algorithm")));
}
