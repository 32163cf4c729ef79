/*
 * Checks the catalogue entries of the matrix-make function group without running any function: the
 * group's name, the order and indices of its nine functions, exact description texts, and the
 * parameter declarations of the listed functions. ExpectRows takes a function's declarations as
 * ordered by DeclarationsById and compares them field by field against a table of SRow, where a
 * row's place in the table is the id it must carry. Tests reach functions through the fixture's
 * Function lookup on TCatalogueTest.
 */
#include "catalog/CatalogueTestKit.h"
#include "catalog/matrixmake/MatrixMakeFunctions.h"

#include <QStringList>

namespace {

using MatrixMakeTest = TCatalogueTest<CMatrixMakeFunctions>;

// One expected declaration; its position in the list passed to ExpectRows is its expected id, so
// rows must be written in id order.
struct SRow
{
    const char* name;
    unsigned flags;
    // Compared, in this order, with m_nValueType, m_nDataKind, m_nSubKind and m_nControlCode of
    // the declaration.
    int valueType, kind, subKind, control;
    // Both texts go through QString::fromLatin1, so an empty literal expects an empty default or
    // option text.
    const char* defaultText;
    const char* options;
};

// Counts the id up from 0 alongside the table, so the third row is checked against rows[2] and
// must also report m_nId 2.
void ExpectRows(const IFunctionCall& function, std::initializer_list<SRow> expected)
{
    SCOPED_TRACE(function.GetName().toStdString());
    const std::vector<const CParameterConfig*> rows = DeclarationsById(function);
    // Asserting the count first ends the check on a mismatch, which keeps the indexing below
    // inside rows.
    ASSERT_EQ(rows.size(), expected.size());
    int id = 0;
    for (const SRow& row : expected) {
        SCOPED_TRACE(row.name);
        // A null entry is a gap in the ids; stopping here avoids dereferencing it on the next
        // line.
        ASSERT_NE(rows[static_cast<size_t>(id)], nullptr) << "no row of id " << id;
        const CParameterConfig& config = *rows[static_cast<size_t>(id)];
        EXPECT_EQ(config.m_nId, id);
        EXPECT_EQ(config.m_strName, QString::fromLatin1(row.name));
        EXPECT_EQ(config.m_nFlags, row.flags);
        EXPECT_EQ(config.m_nValueType, row.valueType);
        EXPECT_EQ(config.m_nDataKind, row.kind);
        EXPECT_EQ(config.m_nSubKind, row.subKind);
        // SRow has no column for the matrix flag, so every declaration checked here must have it
        // at 0.
        EXPECT_EQ(config.m_nMatrixFlag, 0);
        EXPECT_EQ(config.m_nControlCode, row.control);
        EXPECT_EQ(config.m_strDefault, QString::fromLatin1(row.defaultText));
        EXPECT_EQ(config.m_strOptions, QString::fromLatin1(row.options));
        ++id;
    }
}

TEST_F(MatrixMakeTest, GroupListsItsNineFunctionsInOrder)
{
    CMatrixMakeFunctions* group = CMatrixMakeFunctions::GetInstance();
    EXPECT_EQ(group->GetName(), QStringLiteral("Ceate matrix functions"));
    QStringList names;
    int index = 0;
    // GetFunctions is expected to list the functions with indices 0 through 8, in the same order
    // as the names below.
    for (IFunctionCall* function : group->GetFunctions()) {
        names << function->GetName();
        EXPECT_EQ(function->GetIndex(), index++);
    }
    EXPECT_EQ(names, QStringList({"MakeMatrixInMatrix", "MatrixCrossProduct", "MatrixDotProduct", "MakeMatrixByMask",
                                  "MakeMatrixByConvert", "MakeMatrixBySetValue", "MakeMatrixByReshape",
                                  "MakeMatrixByAppend", "MakeMatrixByAdjust"}));
}

TEST_F(MatrixMakeTest, DescriptionsKeepTheirEscapesAndBlanks)
{
    // Compared in full, so every escaped quote, newline, tab and the blank after "Tips:" must
    // match exactly.
    EXPECT_EQ(Function("MakeMatrixInMatrix").GetDescription(),
              QStringLiteral("Use \"cv::Mat(Rect rect)\" to make an inner matrix.\nTips: \n\tCan use the be_with_rect "
                             "flag to get the region of the select the image for future use.\n\tCan use the "
                             "be_with_mask flag to get the mask of the select the image for future use.\nCustomized "
                             "Info:Src can be in image style or matrix data style."));
    // Only a part is checked here; it holds two blanks in a row, which must survive.
    EXPECT_TRUE(Function("MakeMatrixBySetValue").GetDescription().contains(QStringLiteral("64F value  like a scalar")));
    EXPECT_EQ(Function("MakeMatrixByAdjust").GetDescription(),
              QStringLiteral("Custom function: Adjust matrix.\n Tips:If set the be_with_mask flag, will make a mask "
                             "matrix for the adjusted matrix."));
}

TEST_F(MatrixMakeTest, DeclarationsOfTheHookedAndTheOptionFunctions)
{
    // Apart from the combo rows of the next two functions, roi is the only declaration in this
    // file with a non-empty option text.
    ExpectRows(Function("MakeMatrixInMatrix"),
               {{"src", 0x9, 0, 21, 0, 512, "", ""},
                {"roi", 0x1, 1, 20, 1, 256, "", "PARAMETER_GROUP_SHAPE_REGION_LISTENER=1"},
                {"be_with_rect", 0x1, 1, 0, 0, 5, "0", ""},
                {"be_with_mask", 0x1, 1, 0, 0, 5, "0", ""},
                {"new_matrix", 0x500, 0, 21, 0, 512, "", ""},
                {"new_matrix_rect", 0x500, 0, 20, 1, 20, "", ""},
                {"new_matrix_mask", 0x500, 0, 21, 1, 22, "", ""}});
    ExpectRows(Function("MakeMatrixByConvert"),
               {{"src", 0x1, 0, 21, 1, 22, "", ""},
                {"type", 0x1, 1, 0, 0, 4, "0",
                 "COMBO_OPTION_NAME_VALUES=CV_8U:0|CV_8S:1|CV_16U:2|CV_16S:3|CV_32S:4|CV_32F:5|CV_64F:6|CV_16F:7"},
                {"scale", 0x1, 5, 0, 0, 2, "1.000000", ""},
                {"offset", 0x1, 5, 0, 0, 2, "0.000000", ""},
                {"dst_convert", 0x500, 0, 21, 1, 22, "", ""}});
    ExpectRows(Function("MakeMatrixByAppend"),
               {{"mat1", 0x1, 0, 21, 1, 22, "", ""},
                {"mat2", 0x1, 0, 21, 1, 22, "", ""},
                {"append_type", 0x1, 1, 0, 0, 4, "0", "COMBO_OPTION_NAME_VALUES=APPEND_AS_ROWS:0|APPEND_AS_COLUMNS:1"},
                {"dst_append", 0x500, 0, 21, 1, 22, "", ""}});
}

TEST_F(MatrixMakeTest, DeclarationsOfThePlainFunctions)
{
    ExpectRows(Function("MatrixDotProduct"), {{"mat1", 0x1, 0, 21, 1, 22, "", ""},
                                              {"mat2", 0x1, 0, 21, 1, 22, "", ""},
                                              {"dst_dot_product", 0x100, 5, 0, 0, 2, "", ""}});
    // The in/out source is also the only result.
    ExpectRows(Function("MakeMatrixBySetValue"), {{"src", 0x603, 0, 21, 1, 22, "", ""},
                                                  {"value_in_channels", 0x1, 0, 21, 1, 22, "", ""},
                                                  {"mask", 0x1001, 0, 21, 1, 22, "", ""}});
    // The declaration table shows no separate output row, so the result list is checked apart: one
    // entry, named like the in/out source.
    const auto& results = Function("MakeMatrixBySetValue").GetResultConfigs();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results.front()->m_strName, QStringLiteral("src"));
    ExpectRows(Function("MakeMatrixByReshape"), {{"src", 0x1, 0, 21, 1, 22, "", ""},
                                                 {"new_channels", 0x1, 1, 0, 0, 2, "0", ""},
                                                 {"new_rows", 0x1, 1, 0, 0, 2, "0", ""},
                                                 {"dst_reshape", 0x500, 0, 21, 1, 22, "", ""}});
    // Two outputs follow the six inputs; the second, dst_adjust_mask, goes with the be_with_mask
    // tip of the description.
    ExpectRows(Function("MakeMatrixByAdjust"), {{"src", 0x1, 0, 21, 1, 22, "", ""},
                                                {"top", 0x1, 1, 0, 0, 2, "0", ""},
                                                {"bottom", 0x1, 1, 0, 0, 2, "0", ""},
                                                {"left", 0x1, 1, 0, 0, 2, "0", ""},
                                                {"right", 0x1, 1, 0, 0, 2, "0", ""},
                                                {"be_with_mask", 0x1, 1, 0, 0, 5, "0", ""},
                                                {"dst_adjust", 0x500, 0, 21, 1, 22, "", ""},
                                                {"dst_adjust_mask", 0x500, 0, 21, 1, 22, "", ""}});
}

}  // namespace
