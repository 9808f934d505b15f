/*
 * Checks what aux::Result reports when built empty or as a failure, how its fields are seen
 * through Qt's property system, and when two results are equal. The comparison rows all run
 * through one parameterized body, which builds each row's result and sets it against the same
 * fixed failure.
 */
#include "app/common/Result.h"

#include "tests/support/TestHelpers.h"

#include <gtest/gtest.h>

#include <QMetaProperty>

#include <memory>
#include <ostream>

namespace {

TEST(ResultTest, defaultIsSuccess)
{
    const aux::Result result;
    EXPECT_TRUE(result.ok());
    EXPECT_EQ(result.code(), -1);
    EXPECT_TRUE(result.title().isEmpty());
    EXPECT_TRUE(result.description().isEmpty());
    EXPECT_TRUE(result.url().isEmpty());
    EXPECT_EQ(result.parent(), nullptr);
}

TEST(ResultTest, failureIsReadThroughConstantProperties)
{
    const aux::Result result(7, QStringLiteral("Export failed"), QStringLiteral("Disk full."),
        QStringLiteral("https://example.com/help"));
    EXPECT_FALSE(result.ok());
    EXPECT_EQ(result.code(), 7);

    // Read by name through the meta-object, the route QML takes, so a renamed property fails here
    // though the C++ getters still work.
    EXPECT_EQ(result.property("ok"), QVariant(false));
    EXPECT_EQ(result.property("title"), QVariant(QStringLiteral("Export failed")));
    EXPECT_EQ(result.property("description"), QVariant(QStringLiteral("Disk full.")));
    EXPECT_EQ(result.property("url"), QVariant(QStringLiteral("https://example.com/help")));
    // QML sees no code and may change nothing.
    EXPECT_EQ(result.metaObject()->indexOfProperty("code"), -1);
    for (const char *name : { "ok", "title", "description", "url" }) {
        const QMetaObject *meta = result.metaObject();
        // An unknown name gives index -1 and an invalid property, which is not constant, so a
        // missing property fails too.
        const QMetaProperty property = meta->property(meta->indexOfProperty(name));
        EXPECT_TRUE(property.isConstant()) << name;
        EXPECT_FALSE(property.isWritable()) << name;
    }
}

// Each row names a result that differs from the failure (1, "t", "d", "u") in one field, or
// not at all.
struct CompareCase
{
    const char *what;
    // When true, the result is default-built and the row's code and texts go unused.
    bool success;
    int code;
    const char *title;
    const char *description;
    const char *url;
    bool equal;
};

void PrintTo(const CompareCase &c, std::ostream *out) { *out << c.what; }

class ResultCompareTest : public ::testing::TestWithParam<CompareCase>
{
};

TEST_P(ResultCompareTest, equalOnlyWhenEveryFieldIsEqual)
{
    const CompareCase &c = GetParam();
    const aux::Result reference(1, QStringLiteral("t"), QStringLiteral("d"), QStringLiteral("u"));
    const auto other = c.success ? std::make_unique<aux::Result>()
                                 : std::make_unique<aux::Result>(c.code, QString::fromUtf8(c.title),
                                     QString::fromUtf8(c.description), QString::fromUtf8(c.url));
    // Both operators and both orders are checked: for the code 2 against 1, == must be false
    // either way round and != true.
    EXPECT_EQ(reference == *other, c.equal);
    EXPECT_EQ(reference != *other, !c.equal);
    EXPECT_EQ(*other == reference, c.equal);
}

INSTANTIATE_TEST_SUITE_P(Fields, ResultCompareTest,
    ::testing::Values(CompareCase { "same values", false, 1, "t", "d", "u", true },
        CompareCase { "other code", false, 2, "t", "d", "u", false },
        CompareCase { "other title", false, 1, "T", "d", "u", false },
        CompareCase { "other description", false, 1, "t", "D", "u", false },
        CompareCase { "other url", false, 1, "t", "d", "U", false },
        CompareCase { "success", true, 0, "", "", "", false }),
    qv::test::NameFromWhat {});

// Code -1 and empty texts are also what a default result reports, so equality must weigh more than
// those four fields.
TEST(ResultTest, successDiffersFromFailureWithSuccessValues)
{
    const aux::Result success;
    const aux::Result failure(-1, QString(), QString(), QString());
    EXPECT_FALSE(success == failure);
    EXPECT_TRUE(success == aux::Result());
}

} // namespace
