/*
 * Builds exceptions of the family through their constructors and compares the text they give as a
 * QString with the text they give as a C string. The table rows each hold a factory and the
 * expected UTF-8 text, and one parameterised test runs them through both accessors. The separate
 * tests cover what a table of base objects can't show: fields of derived types, catching by base,
 * text outside ASCII and copying.
 */
#include "app/common/Exception.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// The factory returns Exception by value, so a row that builds a derived type is sliced to the
// base. The texts still have to match, which means both must live in the base and be complete once
// the derived constructor has run.
struct TemplateCase
{
    const char *name;
    std::function<Exception()> make;
    const char *message;
};

// The test framework prints a failing row through this operator, so the report shows the row's
// name.
std::ostream &operator<<(std::ostream &out, const TemplateCase &c) { return out << c.name; }

class ExceptionTemplateTest : public ::testing::TestWithParam<TemplateCase>
{
};

TEST_P(ExceptionTemplateTest, formatsMessageAndWhat)
{
    const TemplateCase &c = GetParam();
    const Exception e = c.make();
    EXPECT_EQ(e.message(), QString::fromUtf8(c.message));
    EXPECT_STREQ(e.what(), c.message);
}

INSTANTIATE_TEST_SUITE_P(Family, ExceptionTemplateTest,
    ::testing::Values(
        TemplateCase { "plain", [] { return Exception(QStringLiteral("Can't open the file.")); },
            "Can't open the file." },
        TemplateCase { "file",
            [] {
                // The file name is the first argument but ends up on the second line of the text,
                // after the description.
                return FileException(
                    QStringLiteral("/tmp/box.svg"), QStringLiteral("Renderer not found"));
            },
            "Renderer not found\nFile: /tmp/box.svg" },
        TemplateCase { "factory", [] { return FactoryException(QStringLiteral("Scene")); },
            "Can't create object of type Scene" },
        TemplateCase { "objectLoading",
            [] {
                return ObjectLoadingException(QStringLiteral("lid"), QStringLiteral("bad angle"));
            },
            "Error loading object 'lid':\nbad angle" },
        TemplateCase { "invalidParameter",
            [] {
                // The method comes first in the arguments and second in the text: "m", "p", "d"
                // gives 'p' passed to 'm'.
                return InvalidParameterException(
                    QStringLiteral("m"), QStringLiteral("p"), QStringLiteral("d"));
            },
            "Invalid parameter 'p' passed to method 'm':\nd" },
        TemplateCase { "outOfMemory2pow32",
            [] { return OutOfMemoryException(QStringLiteral("Texture"), std::uint64_t(1) << 32); },
            "Texture\nAttempted to allocate 4294967296 bytes" },
        TemplateCase { "outOfMemoryMax",
            [] { return OutOfMemoryException(QStringLiteral("x"), UINT64_MAX); },
            "x\nAttempted to allocate 18446744073709551615 bytes" },
        // Arguments are not scanned for placeholders: a URL-encoded name stays as it is.
        TemplateCase { "percentInArguments",
            [] {
                // Filling a template with one QString::arg call after another would take the %1 or
                // %2 inside an inserted name for a placeholder.
                return FileException(
                    QStringLiteral("My%2FBox%1.svg"), QStringLiteral("50%2 of %1"));
            },
            "50%2 of %1\nFile: My%2FBox%1.svg" },
        TemplateCase { "secondInstance", [] { return SecondInstanceException(2); }, "" }),
    [](const ::testing::TestParamInfo<TemplateCase> &row) { return row.param.name; });

TEST(ExceptionTest, fileExceptionKeepsFileNameAlone)
{
    try {
        throw FileException(QStringLiteral("C:/jobs/a b.qv3"), QStringLiteral("Job folder"));
    } catch (const Exception &e) {
        // The handler catches by reference, so the object keeps its derived type. The pointer form
        // of the cast gives null on a mismatch, and the assertion then ends the test before the
        // pointer is used.
        const auto *file = dynamic_cast<const FileException *>(&e);
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(file->fileName(), QStringLiteral("C:/jobs/a b.qv3"));
        EXPECT_EQ(e.message(), QStringLiteral("Job folder\nFile: C:/jobs/a b.qv3"));
    }
}

TEST(ExceptionTest, nonAsciiMessageSurvivesBothForms)
{
    // The characters take two, three and four bytes in UTF-8, and the last one is a surrogate pair
    // in a QString.
    const QString text = QStringLiteral("Schachtel \u00fcberf\u00fcllt \u2013 \u7bb1 \U0001F4E6");
    const LoadingException e(text);
    EXPECT_EQ(e.message(), text);
    EXPECT_EQ(QByteArray(e.what()), text.toUtf8());
    EXPECT_EQ(QString::fromUtf8(e.what()), text);
}

TEST(ExceptionTest, objectLoadingIsCaughtByItsBases)
{
    bool asLoading = false;
    try {
        throw ObjectLoadingException(QStringLiteral("o"), QStringLiteral("d"));
    } catch (const LoadingException &) {
        asLoading = true;
    }
    EXPECT_TRUE(asLoading);

    bool asException = false;
    try {
        throw ObjectLoadingException(QStringLiteral("o"), QStringLiteral("d"));
    } catch (const Exception &e) {
        // The flag depends on the text as well, so reaching the handler with a wrong message still
        // fails the test.
        asException = e.message() == QStringLiteral("Error loading object 'o':\nd");
    }
    EXPECT_TRUE(asException);

    bool asStd = false;
    try {
        throw ObjectLoadingException(QStringLiteral("o"), QStringLiteral("d"));
    } catch (const std::exception &e) {
        asStd = std::string(e.what()) == "Error loading object 'o':\nd";
    }
    EXPECT_TRUE(asStd);
}

TEST(ExceptionTest, secondInstanceCarriesExitCode)
{
    try {
        throw SecondInstanceException(1);
    } catch (const SecondInstanceException &e) {
        EXPECT_EQ(e.code, 1);
        EXPECT_TRUE(e.message().isEmpty());
        // An empty string is expected, not a null pointer: the two differ for this comparison.
        EXPECT_STREQ(e.what(), "");
    }
}

TEST(ExceptionTest, copyKeepsMessageAndWhat)
{
    const FileException original(QStringLiteral("f"), QStringLiteral("m"));
    const FileException copy = original;
    EXPECT_EQ(copy.message(), original.message());
    EXPECT_STREQ(copy.what(), "m\nFile: f");
    EXPECT_EQ(copy.fileName(), QStringLiteral("f"));
}

} // namespace
