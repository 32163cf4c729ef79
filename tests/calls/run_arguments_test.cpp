/*
 * Checks CRunArguments, a cursor a function body uses to read its inputs and parameters in
 * declaration order through typed reads such as Item, Matrix, Double, Int and Text.
 * CCursorFunction's RunBody wraps the inputs, parameters and run context in a CRunArguments and
 * passes it to a body that each test sets. The fixture runs that body through RunFunction and can
 * return the error text. The cases cover a full read, each ill-fitting read failing with -1 and an
 * exact text, and numbers converting to the declared type.
 */
#include "calls/ArgumentHelpers.h"
#include "calls/FunctionCall.h"
#include "calls/RunArguments.h"
#include "data/PointData.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Declared in this order: input "src" (an image), parameter "alpha" DOUBLE, a
// result-side "mask" declared among them (read by nobody), optional parameter
// "mask" (a matrix), parameter "ksize" INT, parameter "label" WIDE CHAR.
class CCursorFunction : public IFunctionCall
{
public:
    using Body = std::function<int(CRunArguments&, NamedValues&)>;
    // SplitParameterConfigs runs after the declarations. The result-side "mask" (0x402) is left
    // out of what the cursor reads, which leaves five values.
    CCursorFunction() : IFunctionCall(2, 0, QStringLiteral("cursor"), 0, QString(), 0)
    {
        AddDeclared({QStringLiteral("src"), 0x808, 0, 21, 2, 0, 21, QString(), 0});
        AddDeclared({QStringLiteral("alpha"), 0x1, VARIANT_TYPE_DOUBLE, 0, 0, 0, 2, QStringLiteral("1"), 1});
        AddDeclared({QStringLiteral("mask"), 0x402, 0, 21, 0, 0, 22, QString(), 2});
        AddDeclared({QStringLiteral("mask"), 0x1001, 0, 21, 0, 0, 22, QString(), 3});
        AddDeclared({QStringLiteral("ksize"), 0x1, VARIANT_TYPE_INT, 0, 0, 0, 2, QStringLiteral("3"), 4});
        AddDeclared({QStringLiteral("label"), 0x1, VARIANT_TYPE_WCHAR, 0, 0, 0, 1, QString(), 5});
        SplitParameterConfigs();
    }
    int FunctionExcute(NamedValues&, NamedValues&, NamedValues&) override { return -1; }
    int RunBody(CRunContext& context, NamedValues& inputs, NamedValues& parameters, NamedValues& results) override
    {
        // The cursor draws items from the inputs and numbers or texts from the parameters. Each
        // read is checked against the next declaration in order.
        CRunArguments in(*this, inputs, parameters, context);
        return body(in, results);
    }
    Body body;
};

// Wraps an item pointer in an unnamed value in the form an input carries.
CNamedValue Carrying(INewData* item)
{
    CNamedValue value;
    value.m_value.SetObjectPointer(item);
    return value;
}

class RunArguments : public ::testing::Test
{
public:
    void SetUp() override
    {
        // A 4 by 5 three-channel image gives src real data, whose pointer a read can be compared
        // against.
        image.SetValue(cv::Mat(4, 5, CV_8UC3, cv::Scalar(1, 2, 3)));
        inputs = {Carrying(&image)};
        // One parameter entry for each non-input declaration, in order: alpha 0.5, the optional
        // mask left empty, ksize 7 and label "tag". src is supplied through the inputs instead.
        parameters = {{QString(), CVariantValue(0.5)}, {QString(), CVariantValue()}, {QString(), CVariantValue(7)},
                      {QString(), CVariantValue(QStringLiteral("tag"))}};
    }
    // Runs the body synchronously; the error text of a failed run is returned in `text`.
    int Run(CCursorFunction::Body body, QString* text = nullptr)
    {
        // The body is replaced before each run, so one function object serves every case.
        function.body = std::move(body);
        NamedValues results;
        // The body's own return value becomes the result. A failed read makes the run return -1
        // and leaves its text in GetErrorText.
        const int result = function.RunFunction(inputs, parameters, results, 0, nullptr);
        if (text)
            *text = function.GetErrorText();
        return result;
    }

    CCursorFunction function;
    CNewDataMatrixImage image;
    NamedValues inputs, parameters;
};

TEST_F(RunArguments, ReadsInputsAndParametersInDeclarationOrder)
{
    EXPECT_EQ(Run([this](CRunArguments& in, NamedValues&) {
                  // The five values are src, alpha, mask, ksize and label.
                  EXPECT_EQ(in.Remaining(), 5);
                  // Next only looks at the coming declaration. The Matrix read that follows still
                  // reads src.
                  EXPECT_EQ(in.Next()->m_strName, "src");
                  const cv::Mat src = in.Matrix();
                  // The matrix is a header over the item's pixels, so it has the same data pointer
                  // and no copy is made.
                  EXPECT_EQ(src.data, image.GetValue().data) << "a header sharing the item's data";
                  EXPECT_EQ(in.Double(), 0.5);
                  // An optional matrix parameter with no value reads as an empty matrix instead of
                  // failing.
                  EXPECT_TRUE(in.Matrix().empty()) << "the optional mask left empty";
                  EXPECT_EQ(in.Int(), 7);
                  EXPECT_EQ(in.Text(), "tag");
                  EXPECT_EQ(in.Next(), nullptr);
                  EXPECT_EQ(in.Remaining(), 0);
                  return 0;
              }),
              0);
}

// Every read that does not fit fails the run with a text naming the function,
// the value and what went wrong; nothing is read past the values given.
TEST_F(RunArguments, ReadsThatDoNotFitFailTheRunWithAClearText)
{
    // A point item named "p" is the item of the wrong kind. The text of that case gives its kind
    // numbers as the code reports them.
    CNewDataPoint2i point;
    point.SetName(QStringLiteral("p"));
    struct Case
    {
        const char* what;
        std::function<void(RunArguments&)> prepare;
        CCursorFunction::Body body;
        const char* text;
    };
    // Each case lists the reads in its body. For example, the first case consumes src with Item
    // and then reads alpha as INT. The "more reads" case makes six reads against five
    // declarations. Resizing the parameters to 2 keeps only alpha and the mask, so ksize has no
    // value.
    const Case cases[] = {
        {"a number read as another type", nullptr,
         [](CRunArguments& in, NamedValues&) { in.Item(); in.Int(); return 0; },
         "cursor: the parameter \"alpha\" is declared as DOUBLE but read as INT."},
        {"a data item read as a number", nullptr,
         [](CRunArguments& in, NamedValues&) { in.Double(); return 0; },
         "cursor: the input \"src\" is declared as a data item but read as DOUBLE."},
        {"a number read as a matrix", nullptr,
         [](CRunArguments& in, NamedValues&) { in.Item(); in.Matrix(); return 0; },
         "cursor: the parameter \"alpha\" is declared as DOUBLE but read as a matrix."},
        {"more reads than declarations", nullptr,
         [](CRunArguments& in, NamedValues&) {
             in.Item(); in.Double(); in.Item(); in.Int(); in.Text(); in.Int();
             return 0;
         },
         "cursor: the run reads more values than the function declares (5)."},
        {"fewer values than declarations", [](RunArguments& t) { t.parameters.resize(2); },
         [](CRunArguments& in, NamedValues&) { in.Item(); in.Double(); in.Item(); in.Int(); return 0; },
         "cursor: the parameter \"ksize\" was given no value."},
        {"a required item left empty", [](RunArguments& t) { t.inputs = {CNamedValue()}; },
         [](CRunArguments& in, NamedValues&) { in.Matrix(); return 0; },
         "cursor: the input \"src\" needs a data item."},
        {"an item of another kind", [&point](RunArguments& t) { t.inputs = {Carrying(&point)}; },
         [](CRunArguments& in, NamedValues&) { in.Matrix(); return 0; },
         "cursor: the input \"src\" does not take the item \"p\" (kind 17, sub-kind 1)."},
        {"no number where one is declared", [](RunArguments& t) { t.parameters[0] = CNamedValue(); },
         [](CRunArguments& in, NamedValues&) { in.Item(); in.Double(); return 0; },
         "cursor: the parameter \"alpha\" holds no number."},
        {"no text where one is declared", [](RunArguments& t) { t.parameters[3].m_value.SetInt(3); },
         [](CRunArguments& in, NamedValues&) { in.Item(); in.Double(); in.Item(); in.Int(); in.Text(); return 0; },
         "cursor: the parameter \"label\" holds no text."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Calling SetUp again resets the inputs and parameters, so a case's prepare step never
        // carries over into the next case.
        SetUp();
        if (c.prepare)
            c.prepare(*this);
        QString text;
        // Every case must fail with -1 and exactly the expected text.
        EXPECT_EQ(Run(c.body, &text), -1);
        EXPECT_EQ(text, QString::fromUtf8(c.text));
    }
}

TEST_F(RunArguments, NumbersConvertToTheDeclaredType)
{
    // An INT given for the DOUBLE declaration alpha reads as 2.0, and the double 7.9 given for the
    // INT ksize reads as 7.
    parameters[0].m_value.SetInt(2);  // the group gave an INT for a DOUBLE declaration
    parameters[2].m_value.SetDouble(7.9);
    EXPECT_EQ(Run([](CRunArguments& in, NamedValues&) {
                  in.Item();
                  EXPECT_EQ(in.Double(), 2.0);
                  in.Item();
                  EXPECT_EQ(in.Int(), 7);
                  return 0;
              }),
              0);
}

} // namespace
