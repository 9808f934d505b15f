/*
 * Checks the text form of dieline identifiers, a scheme prefix followed by a path or by key=value
 * items, in both directions. The parameterized suites go from finding the provider type by prefix,
 * through reading the items, to writing an identifier and turning one into a path; each has a case
 * struct, a test body and a table of cases. The two tests at the end pin the prefix table and the
 * numeric values of the enumerations, since a type's value is its index in that table.
 */
#include "app/dieline/DielineId.h"
#include "tests/support/TestHelpers.h"

#include <gtest/gtest.h>

#include <QMetaEnum>

using namespace app::dieline;

namespace {

// The expected prefix is the table's spelling, which can differ in case from the one in id.
struct DetectCase
{
    const char *what;
    const char *id;
    eProviderType type;
    const char *prefix;
};

// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stay in the namespace of the
// struct; without it a failure would print the struct's raw bytes.
void PrintTo(const DetectCase &c, std::ostream *out) { *out << c.what; }

class DetectProviderTypeTest : public ::testing::TestWithParam<DetectCase>
{
};

TEST_P(DetectProviderTypeTest, classifiesByTheFirstMatchingPrefix)
{
    const DetectCase &c = GetParam();
    const DielineId id(QString::fromUtf8(c.id));
    const auto [type, prefix] = detectProviderType(id);
    EXPECT_EQ(type, c.type);
    EXPECT_EQ(prefix, QString::fromUtf8(c.prefix));
    // The short form has to agree with the full one in every case.
    EXPECT_EQ(detectProviderTypeOnly(id), c.type);
}

INSTANTIATE_TEST_SUITE_P(Identifiers, DetectProviderTypeTest,
    ::testing::Values(DetectCase { "empty", "", eProviderType::Unknown, "" },
        DetectCase { "scheme without a row", "svg:///x.svg", eProviderType::Unknown, "" },
        DetectCase { "sample is json not package", "qrcjson:///samples/20x20 Flat Sheet.json",
            eProviderType::JSON, "qrcjson:///" },
        DetectCase { "capital scheme", "JSON:///x.json", eProviderType::JSON, "json:///" },
        DetectCase {
            "json file", "json:///Users/designer/box.json", eProviderType::JSON, "json:///" },
        DetectCase { "eps file", "eps:///tmp/a.eps", eProviderType::EPS, "eps:///" },
        DetectCase { "package folder", "file:///Users/designer/Box Package", eProviderType::Package,
            "file:///" },
        DetectCase { "package resource", "qrc:///a/b", eProviderType::Package, "qrc:///" },
        DetectCase { "generator", "generator:///?id=7", eProviderType::Server, "generator:///" },
        DetectCase {
            "illustrator", "illustrator:///&id=3", eProviderType::Illustrator, "illustrator:///" }),
    qv::test::NameFromWhat());

// The items hold strings, since parsing doesn't turn "7" or "120.00" into numbers.
struct ParseCase
{
    const char *what;
    const char *id;
    eProviderType type;
    QVariantMap items;
};

void PrintTo(const ParseCase &c, std::ostream *out) { *out << c.what; }

class ParseDielineIdTest : public ::testing::TestWithParam<ParseCase>
{
};

TEST_P(ParseDielineIdTest, readsTheItemsAfterThePrefix)
{
    const ParseCase &c = GetParam();
    const auto [type, items] = parseDielineId(DielineId(QString::fromUtf8(c.id)));
    EXPECT_EQ(type, c.type);
    EXPECT_EQ(items, c.items);
}

// A ? or & before the first item is skipped. Items are split at & before they are decoded, so
// A%26B stays one value and becomes A&B. A key without = gets an empty text.
INSTANTIATE_TEST_SUITE_P(Identifiers, ParseDielineIdTest,
    ::testing::Values(ParseCase { "empty", "", eProviderType::Unknown, {} },
        ParseCase { "unknown scheme", "svg:///x.svg", eProviderType::Unknown, {} },
        ParseCase { "bare prefix", "json:///", eProviderType::JSON, {} },
        ParseCase {
            "illustrator", "illustrator:///&id=3", eProviderType::Illustrator, { { "id", "3" } } },
        ParseCase { "generator first item id", "generator:///?id=7&name=x", eProviderType::Server,
            { { "id", "7" }, { "name", "x" } } },
        ParseCase { "generator decoded", "generator:///?id=box-12&name=Tray%20A&Length=120.00",
            eProviderType::Server,
            { { "id", "box-12" }, { "name", "Tray A" }, { "Length", "120.00" } } },
        ParseCase { "encoded ampersand stays in the value", "generator:///?name=A%26B&id=1",
            eProviderType::Server, { { "name", "A&B" }, { "id", "1" } } },
        ParseCase { "item without value", "generator:///?flag&id=2", eProviderType::Server,
            { { "flag", "" }, { "id", "2" } } },
        ParseCase { "last repeated key wins", "generator:///?id=1&id=2", eProviderType::Server,
            { { "id", "2" } } }),
    qv::test::NameFromWhat());

struct MakeCase
{
    const char *what;
    eProviderType type;
    QVariantMap items;
    int prefixIndex;
    const char *text;
};

void PrintTo(const MakeCase &c, std::ostream *out) { *out << c.what; }

class MakeDielineIdTest : public ::testing::TestWithParam<MakeCase>
{
};

TEST_P(MakeDielineIdTest, printsPrefixAndItemsAndParsesBack)
{
    const MakeCase &c = GetParam();
    const DielineId id = makeDielineId(c.type, c.items, c.prefixIndex);
    EXPECT_EQ(id.toString(), QString::fromUtf8(c.text));
    const auto [type, items] = parseDielineId(id);
    EXPECT_EQ(type, c.type);
    // Values come back from the text as strings, so the expected map is converted first: the
    // number 3 is compared as "3".
    QVariantMap asText;
    for (auto it = c.items.constBegin(); it != c.items.constEnd(); ++it)
        asText.insert(it.key(), it.value().toString());
    EXPECT_EQ(items, asText);
}

// Each item is written with a leading &, the first one too. QVariantMap sorts by key, so b and a
// come out as a=1&b=2. Without the encoding, name=A&B=C would read back as two items.
INSTANTIATE_TEST_SUITE_P(Identifiers, MakeDielineIdTest,
    ::testing::Values(MakeCase { "json bare", eProviderType::JSON, {}, 0, "json:///" },
        MakeCase { "eps bare", eProviderType::EPS, {}, 0, "eps:///" },
        MakeCase { "generator bare", eProviderType::Server, {}, 0, "generator:///" },
        MakeCase { "package resource form", eProviderType::Package, {}, 1, "qrc:///" },
        MakeCase { "illustrator id", eProviderType::Illustrator, { { "id", 3 } }, 0,
            "illustrator:///&id=3" },
        MakeCase { "items in key order", eProviderType::Illustrator, { { "b", "2" }, { "a", "1" } },
            0, "illustrator:///&a=1&b=2" },
        MakeCase { "delimiters in a value are encoded", eProviderType::Server,
            { { "name", "A&B=C" } }, 0, "generator:///&name=A%26B%3DC" }),
    qv::test::NameFromWhat());

struct PathCase
{
    const char *what;
    const char *id;
    const char *path;
};

void PrintTo(const PathCase &c, std::ostream *out) { *out << c.what; }

class DielineIdToPathTest : public ::testing::TestWithParam<PathCase>
{
};

TEST_P(DielineIdToPathTest, givesTheFileOrResourcePath)
{
    const PathCase &c = GetParam();
    EXPECT_EQ(dielineIdToPath(DielineId(QString::fromUtf8(c.id))), QString::fromUtf8(c.path));
}

INSTANTIATE_TEST_SUITE_P(Identifiers, DielineIdToPathTest,
    ::testing::Values(
        PathCase { "json file", "json:///Users/designer/box.json", "/Users/designer/box.json" },
        PathCase { "eps file", "eps:///tmp/a.eps", "/tmp/a.eps" },
        PathCase { "package with spaces", "file:///Users/designer/Box Package",
            "/Users/designer/Box Package" },
        PathCase { "sample resource", "qrcjson:///samples/30x30 Pizza Box.json",
            ":/samples/30x30 Pizza Box.json" },
        PathCase { "package resource", "qrc:///a/b", ":/a/b" },
        PathCase { "generator unchanged", "generator:///?id=7", "generator:///?id=7" },
        PathCase { "illustrator unchanged", "illustrator:///&id=3", "illustrator:///&id=3" },
        PathCase { "non ascii name",
            "json:///tmp/Gr\xC3\xB6\xC3\x9F"
            "e.json",
            "/tmp/Gr\xC3\xB6\xC3\x9F"
            "e.json" },
        // A "#" or "?" in a file name must not cut the path short.
        PathCase { "hash in file name", "json:///tmp/box#2.json", "/tmp/box#2.json" },
        PathCase { "question mark in file name", "eps:///tmp/what?.eps", "/tmp/what?.eps" }),
    qv::test::NameFromWhat());

TEST(DielineIdTable, listsThePrefixesPerTypeInOrder)
{
    // The index is the value of eProviderType, so the rows must keep the order of the enumeration.
    const prefix_table_t &table = schemePrefixes();
    EXPECT_EQ(table[0], QStringList { QString() });
    EXPECT_EQ(table[1], (QStringList { "file:///", "qrc:///" }));
    EXPECT_EQ(table[2], QStringList { "generator:///" });
    EXPECT_EQ(table[3], QStringList { "illustrator:///" });
    EXPECT_EQ(table[4], QStringList { "eps:///" });
    EXPECT_EQ(table[5], (QStringList { "json:///", "qrcjson:///" }));
    EXPECT_EQ(&table, &schemePrefixes()) << "built once";
}

TEST(DielineIdTable, enumerationsKnowTheirNamesAtRunTime)
{
    const QMetaEnum types = QMetaEnum::fromType<eProviderType>();
    EXPECT_STREQ(types.scope(), "app::dieline");
    EXPECT_STREQ(types.valueToKey(3), "Illustrator");
    EXPECT_EQ(types.keyToValue("JSON"), 5);
    // Count follows JSON at 5, so a type added before it shifts this value.
    EXPECT_EQ(types.keyToValue("Count"), 6);
    const QMetaEnum directions = QMetaEnum::fromType<eDirection>();
    EXPECT_EQ(directions.keyToValue("Pull"), 0);
    EXPECT_EQ(directions.keyToValue("Push"), 1);
}

} // namespace
