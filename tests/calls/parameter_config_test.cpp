/*
 * Checks parameter declarations of a function call: the fields set by CParameterConfig's
 * constructor and its image check, the two flag predicates that decide whether a declaration is a
 * result and whether it is remembered, and SplitParameterConfigs. That last function sorts the
 * declared and result items into the input and result lists.
 */
#include "calls/FunctionCall.h"

#include <gtest/gtest.h>

namespace {

// A function that only carries declarations, so the test can add them and call
// SplitParameterConfigs itself.
class CDeclaredOnly : public IFunctionCall
{
public:
    CDeclaredOnly() : IFunctionCall(2, 0, QStringLiteral("declared"), 0, QString(), 0) {}
    int FunctionExcute(NamedValues&, NamedValues&, NamedValues&) override { return 0; }
};

// True when any config in the list has the given name. Duplicate names count once.
bool Contains(const ParameterConfigList& list, const QString& name)
{
    return std::any_of(list.begin(), list.end(), [&](const auto& c) { return c->m_strName == name; });
}

}  // namespace

TEST(ParameterConfig, ConstructorKeepsArgumentOrderAndHeadDefaults)
{
    // The argument order is name, flags, value type, three further integers, control code, default
    // text and id. Fields not given start as temporary 0, empty options and a value of type 0.
    CParameterConfig config(QStringLiteral("ksize"), 0x1, 1, 0, 0, 0, 2, QStringLiteral("3"), 4);
    EXPECT_EQ(config.m_strName, "ksize");
    EXPECT_EQ(config.m_nFlags, 0x1u);
    EXPECT_EQ(config.m_nValueType, 1);
    EXPECT_EQ(config.m_nControlCode, 2);
    EXPECT_EQ(config.m_strDefault, "3");
    EXPECT_EQ(config.m_nId, 4);
    EXPECT_EQ(config.m_nTemporary, 0);
    EXPECT_TRUE(config.m_strOptions.isEmpty());
    EXPECT_EQ(config.m_value.GetType(), 0);

    EXPECT_FALSE(config.IsImage());
    // With 21 as the fourth argument, both of these count as images: flags 0x808 with 0 as the
    // fifth argument, and flags 0x8 with 2 there. ksize, with 0 as the fourth argument, does not
    // count as an image.
    EXPECT_TRUE(CParameterConfig(QStringLiteral("img"), 0x808, 0, 21, 0, 0, 0, QString(), 0).IsImage());
    EXPECT_TRUE(CParameterConfig(QStringLiteral("img"), 0x8, 0, 21, 2, 0, 0, QString(), 0).IsImage());
}

TEST(ParameterConfig, FlagPredicates)
{
    struct Case { unsigned flags; bool result; bool saved; };
    // Each row gives the flags, then the expected IsResultConfigFlags, then the expected
    // IsSavedConfigFlags. For example, 0x603 is both, 0x401 is only saved, 0x402 is only a result,
    // and 0x9 is neither. The hex output names a failing row.
    const Case cases[] = {
        {0x1, false, true},     {0x1001, false, true},  {0x9, false, false},   {0x809, false, false},
        {0x100, true, false},   {0x500, true, false},   {0xd00, true, false},  {0x603, true, true},
        {0x402, true, false},   {0x401, false, true},   {0x508, true, false},  {0xe0b, true, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsResultConfigFlags(c.flags), c.result) << std::hex << c.flags;
        EXPECT_EQ(IsSavedConfigFlags(c.flags), c.saved) << std::hex << c.flags;
    }
}

TEST(ParameterConfig, SplitBuildsTheThreeLists)
{
    CDeclaredOnly function;
    // Ids are unique while names are not. The two "mask" declarations differ only in flags and id,
    // so the lists are compared by name and id together.
    function.AddDeclared(CParameterConfig(QStringLiteral("src"), 0x809, 0, 21, 0, 0, 0, QString(), 0));
    function.AddDeclared(CParameterConfig(QStringLiteral("inout"), 0x603, 0, 21, 0, 0, 0, QString(), 1));
    function.AddDeclared(CParameterConfig(QStringLiteral("mask"), 0x1808, 0, 21, 0, 0, 0, QString(), 2));
    function.AddDeclared(CParameterConfig(QStringLiteral("mask"), 0x402, 0, 21, 0, 0, 0, QString(), 3));
    function.AddDeclared(CParameterConfig(QStringLiteral("image"), 0xe0b, 0, 21, 0, 0, 0, QString(), 4));
    function.AddResult(CParameterConfig(QStringLiteral("dst"), 0x500, 0, 21, 0, 0, 0, QString(), 5));
    // Called after every AddDeclared and AddResult, because the lists are built from what has been
    // added so far.
    function.SplitParameterConfigs();

    auto names = [](const ParameterConfigList& list) {
        QStringList out;
        for (const auto& c : list)
            out << QStringLiteral("%1#%2").arg(c->m_strName).arg(c->m_nId);
        return out.join(',');
    };
    // Inputs keep declaration order. inout#1 and mask#3 are missing, and image#4 appears here as
    // well as among the results.
    EXPECT_EQ(names(function.GetInputConfigs()), "src#0,mask#2,image#4");
    // Declared results first, then the in/out items in declaration order.
    EXPECT_EQ(names(function.GetResultConfigs()), "dst#5,inout#1,mask#3,image#4");

    // The parameters form shows exactly the remembered declarations.
    QStringList parameters;
    for (const auto& c : function.GetDeclaredConfigs())
        if (IsSavedConfigFlags(c->m_nFlags))
            parameters << c->m_strName;
    EXPECT_EQ(parameters.join(','), "inout");
    // A declaration in two lists is one object.
    EXPECT_EQ(function.GetDeclaredConfigs()[1].get(), function.GetResultConfigs()[1].get());
    // inout, with flags 0x603, goes to the results only.
    EXPECT_FALSE(Contains(function.GetInputConfigs(), QStringLiteral("inout")));
}
