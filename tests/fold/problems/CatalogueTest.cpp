/*
 * Checks the problem catalogue and the functions built on it against a table of expected records
 * written out by hand. A global test environment installs a translator that puts a mark before
 * each text it is asked for, so a test can tell translated titles and descriptions from names kept
 * in the source language. The catalogue keeps the texts of its first use for the whole process,
 * which makes the translator shared state that has to be in place before the first test runs. The
 * parameterised test takes the table record by record, and the later tests cover the order of
 * codes, shared help pages, copies, unknown codes, overlays and null problems.
 */
#include "fold/problems/catalogue.h"

#include "fold/engine/Problem.h"
#include "tests/support/TestHelpers.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSet>
#include <QTranslator>
#include <QUrl>

#include <map>
#include <set>

using namespace app::problems;

namespace {

// Joined directly with the page paths of the table, so the closing slash has to stay.
constexpr const char *kSite = "https://www.quillbarrow.com/quorvel/";

// Marks every text of the "Problems" context, so a test sees which texts went through the
// translation and with which context.
class MarkingTranslator : public QTranslator
{
public:
    // A QTranslator with no loaded file reports itself as empty. This one makes its texts on the
    // fly, so it has to say that it has some when it is installed.
    bool isEmpty() const override { return false; }
    // Qt asks the installed translators in turn and takes the first result that is not null.
    QString translate(const char *context, const char *sourceText, const char *disambiguation,
        int n) const override
    {
        // A null string makes Qt go on to the source text. A text looked up under another context,
        // with a disambiguation or with a plural count therefore comes back unmarked, and the
        // comparisons with marked() fail.
        if (qstrcmp(context, "Problems") != 0 || disambiguation || n != -1)
            return {};
        // For example "Broken shape" becomes "[tr] Broken shape".
        return marked(sourceText);
    }
    // Static, so the tests build their expected texts with the same function that the translator
    // answers with.
    static QString marked(const char *text) { return "[tr] " + QString::fromUtf8(text); }
};

// The catalogue translates once per process, so the translator must be in place before any
// test makes the first call.
class TranslatorEnvironment : public ::testing::Environment
{
public:
    // googletest calls this once RUN_ALL_TESTS has started, ahead of the first test. Qt needs its
    // application object by then, so main has to create it first.
    void SetUp() override { QCoreApplication::installTranslator(&m_translator); }
    // Takes the translator out of Qt's list before googletest deletes the environment that holds
    // it.
    void TearDown() override { QCoreApplication::removeTranslator(&m_translator); }
    // Public, because keepsTheLanguageOfItsFirstUse takes it out and puts it back in the middle of
    // a run.
    MarkingTranslator m_translator;
};

// Registered while the program's globals are set up, and owned by googletest from then on, so
// nothing here deletes it. The pointer is kept just to reach the translator.
TranslatorEnvironment *const kEnvironment = static_cast<TranslatorEnvironment *>(
    ::testing::AddGlobalTestEnvironment(new TranslatorEnvironment));

// One expected record. The texts are the untranslated sources, and the tests add the translator's
// mark where a translation is expected.
struct EntryCase
{
    // The table lists the codes in ascending order, and holdsExactlyTheKnownCodesInOrder depends
    // on it: a new code goes to its sorted place, not simply to the end.
    std::int32_t code;
    // 1 or 2 throughout the table. 0 is the level of problems outside the catalogue, so it must
    // not appear here.
    std::int32_t level;
    // Not unique: 0x30004 and 0x30005 are both "Triangulation failed", so a name cannot stand for
    // a code.
    const char *name;
    const char *page; // below kSite; empty for none
    const char *description;
};

// The full catalogue as the product defines it.
const EntryCase kEntries[] = {
    { 0x10001, 2, "Unexpected error", "",
        "Something goes very wrong here. Please use a newer folding engine." },
    { 0x10002, 2, "Dieline is too complex", "",
        "The dieline has too many curve pieces, crease lines or crossing lines to fold. Simplify "
        "it or split it into several dielines." },
    { 0x30001, 1, "Misaligned elements", "tutorials/misaligned-elements",
        "Although Quorvel tolerates misaligned paths to some extent, it is recommended to join the "
        "dieline elements properly to avoid ambiguity and possible folding errors." },
    { 0x30002, 1, "Elements are too small", "tutorials/small-elements",
        "Dieline contains very small elements which may lead to incorrect results, consider "
        "simplifying the highlighted segments." },
    { 0x30003, 2, "Crease line issue", "tutorials/crease-lines",
        "Crease lines must begin and end on cut lines. This one almost does that, but is still too "
        "far from the cut. Consider aligning the crease line, so it ends exactly on the cut, not "
        "near the cut." },
    { 0x30004, 2, "Triangulation failed", "tutorials/triangulation",
        "Unable to complete the triangulation starting from the highlighted edge. Try fixing the "
        "previous errors, it usually helps." },
    { 0x30005, 2, "Triangulation failed", "tutorials/triangulation",
        "Maximum triangles count is reached. Please report this to developers." },
    { 0x30006, 2, "Outside hole or cut", "tutorials/outside-holes",
        "There is a hole or cut that goes outside of the main outline. Use multiple dielines if "
        "you "
        "need a multi-piece shape." },
    { 0x30007, 2, "Intersecting holes", "tutorials/intersecting-holes",
        "There are two holes at the same place. Holes can't intersect." },
    { 0x30008, 2, "Impossible shape", "tutorials/impossible-shape",
        "You can't fold this shape in real life. The highlighted edge is not connected after "
        "folding." },
    { 0x40001, 2, "Layout is empty", "tutorials/empty-layout",
        "Quorvel can't find cut lines in the dieline." },
    { 0x40002, 1, "Overlapping elements", "tutorials/overlapping-elements",
        "There are two or more paths at the same place. Check the highlighted element and remove "
        "the "
        "duplicates." },
    { 0x40003, 2, "Crease line is not straight", "tutorials/crease-lines",
        "Crease lines must be straight, this one is not and is ignored." },
    { 0x40004, 1, "Almost vertical", "tutorials/crease-alignment",
        "The crease line looks like it is vertical, but it also has a small horizontal offset. "
        "Consider making it perfectly vertical to avoid folding issues." },
    { 0x40005, 1, "Almost horizontal", "tutorials/crease-alignment",
        "The crease line looks like it is horizontal, but it also has a small vertical offset. "
        "Consider making it perfectly horizontal to avoid folding issues." },
    { 0x40006, 1, "No crease lines found", "tutorials/no-crease-lines",
        "The dieline contains no crease lines. Ignore this if you make a flat shape, otherwise "
        "consider properly defining creases with dashed lines." },
    { 0x40007, 2, "Invalid crease line", "tutorials/crease-lines",
        "Crease lines must begin and end on cut lines. This one doesn't and is ignored. Check the "
        "highlighted elements." },
    { 0x40008, 1, "Hanging element fixed", "tutorials/hanging-elements",
        "The hanging edge was adjusted to meet another edge. A hanging vertex was moved onto the "
        "other edge. Consider fixing the dieline, so the edges intersect there." },
    { 0x40009, 1, "Hanging element fixed", "tutorials/hanging-elements",
        "The hanging edge was extended to meet another edge. A vertex was added at their "
        "intersection. Consider fixing the dieline, so the edges intersect there." },
    { 0x4000A, 1, "The points are too close", "tutorials/close-points",
        "Consider either combining these points or move them apart to avoid further errors." },
    { 0x4000B, 2, "Can't find main outline", "tutorials/main-outline",
        "No suitable starting point. Quorvel needs a closed path making the outer edge of the "
        "dieline." },
    { 0x4000C, 2, "Unexpected error", "support/contact",
        "Please contact support with this dieline. Meanwhile consider using other folding "
        "engines." },
    { 0x4000D, 2, "Separate element", "tutorials/separate-elements",
        "This dieline consists of multiple pieces. Only one will be used, the rest will be "
        "ignored. "
        "Consider using multiple dielines if you need a multi-piece shape." },
    { 0x4000E, 2, "Hanging element", "tutorials/hanging-elements",
        "There is a path that goes outside of the main outline. Use multiple dielines if you need "
        "a "
        "multi-piece shape." },
    { 0x4000F, 2, "Hanging element", "tutorials/hanging-elements",
        "The path goes inside a hole. This is most likely an error." },
    { 0x40010, 2, "Hanging element", "tutorials/hanging-elements",
        "There is a path that doesn't make a loop and contains crease lines. This is likely an "
        "error, consider checking it." },
    { 0x40011, 2, "Nested element", "tutorials/separate-elements",
        "There is a nested element in the hole. This is not supported, the element will be "
        "ignored." },
    { 0x40012, 1, "Main outline", "", "Here is the main outline that Quorvel detected." },
    { 0x40013, 2, "Path is not closed", "tutorials/main-outline",
        "Quorvel can't meet the ends of the path. Check the highlighted points and make sure there "
        "is no gaps there." },
    { 0x40014, 2, "Crease line in main outline", "tutorials/crease-in-outline",
        "The main outline cannot contain crease lines as there's nothing to fold on the other side "
        "of it." },
    { 0x40015, 2, "Impossible crease line", "tutorials/impossible-crease-line",
        "Geometry elements on both sides of this crease line belong to the same plane, but are "
        "forced to have an angle between them. There must be another path between these geometry "
        "elements around this crease line." },
    { 0x40016, 2, "Broken shape", "tutorials/broken-shape",
        "The shape is broken after folding. The highlighted elements are not aligned anymore." },
    { 0x40017, 1, "Multiple anchors", "tutorials/anchors",
        "Multiple anchors defined. Only one will be used. Consider using anchor rotation options "
        "if "
        "you need to properly position the shape." },
    { 0x40018, 1, "Invalid anchor", "tutorials/anchors",
        "The anchor is outside of the dieline or inside a hole. Consider moving the anchor inside "
        "the dieline." },
    { 0x40019, 2, "Inconsistent crease lines", "tutorials/inconsistent-creases",
        "Crease lines between the same panels have different folding angles or animations." },
};

// googletest finds this by its name and parameter types and uses it to show the parameter of a
// failed test. Hexadecimal output matches the way the codes are written in the table.
void PrintTo(const EntryCase &entry, std::ostream *out) { *out << std::hex << "0x" << entry.code; }

// Replaces the code after the problem is made, so that own texts can be paired with a code of
// choice. The tests use 0 and 0x40020, which the catalogue lacks, and 0x40001, which it holds, to
// see which texts win.
quorvel::ProblemPtr ownTextProblem(std::int32_t code, const char *title, const char *description)
{
    quorvel::ProblemPtr problem = quorvel::makeNamedProblem(title, description);
    problem->code = code;
    return problem;
}

} // namespace

class CatalogueEntryTest : public ::testing::TestWithParam<EntryCase>
{
};

// Reads each record in two ways, straight from the catalogue and through describe() and level() on
// a fresh problem with the same code, so that the lookup functions cannot drift away from the
// stored data.
TEST_P(CatalogueEntryTest, holdsLevelTextsAndLink)
{
    const EntryCase &expected = GetParam();
    const Catalogue map = catalogue();
    // Ends the test for a missing code, because the comparisons below would otherwise report a
    // list of follow-on failures.
    ASSERT_TRUE(map.contains(expected.code));
    const ProblemInfo info = map.value(expected.code);
    EXPECT_EQ(info.level, expected.level);
    // The name stays in the source language whatever translator is installed; the title is the
    // same text after translation. Code that needs a stable text can rely on the name.
    EXPECT_EQ(info.name, QString::fromUtf8(expected.name));
    EXPECT_EQ(info.title, MarkingTranslator::marked(expected.name));
    EXPECT_EQ(info.description, MarkingTranslator::marked(expected.description));
    const QString page = QString::fromLatin1(expected.page);
    // A record without a page expects an empty link, not the bare site address. With the page
    // "tutorials/anchors" the expected link is kSite followed by that path.
    EXPECT_EQ(info.link, page.isEmpty() ? QString() : kSite + page);

    // This problem carries no detail, so describe() has nothing to append and the name has to
    // equal the stored one.
    const ProblemInfo described = describe(quorvel::makeProblem(expected.code));
    EXPECT_EQ(described.name, info.name);
    EXPECT_EQ(described.link, info.link);
    EXPECT_EQ(level(quorvel::makeProblem(expected.code)), expected.level);
}

// googletest requires unique test names, and records such as 0x4000E, 0x4000F and 0x40010 share
// the name "Hanging element", so the name alone would not do.
INSTANTIATE_TEST_SUITE_P(AllCodes, CatalogueEntryTest, ::testing::ValuesIn(kEntries),
    qv::test::NameFromIndexAnd<&EntryCase::name>());

// Walks the map's keys and the table side by side, so a missing, additional or misplaced code
// shows up as a difference.
TEST(Catalogue, holdsExactlyTheKnownCodesInOrder)
{
    const Catalogue map = catalogue();
    // Has to stop the test on a mismatch: with fewer keys than table rows, the loop below would
    // move the iterator past the end.
    ASSERT_EQ(map.size(), static_cast<int>(std::size(kEntries)));
    auto key = map.keyBegin();
    for (const EntryCase &entry : kEntries)
        EXPECT_EQ(*key++, entry.code);
}

// Turns the catalogue round into a map from link to codes and compares the groups that share a
// link with the expected ones. A mistyped page splits a group or creates a new one, and either
// makes the comparison fail.
TEST(Catalogue, relatedProblemsShareOnePageAndOthersHaveTheirOwn)
{
    // Sets inside a set, so neither the order of the groups nor that of the codes within them
    // matters.
    const std::set<std::set<std::int32_t>> shared = {
        { 0x30003, 0x40003, 0x40007 },
        { 0x30004, 0x30005 },
        { 0x40004, 0x40005 },
        { 0x40008, 0x40009, 0x4000E, 0x4000F, 0x40010 },
        { 0x4000B, 0x40013 },
        { 0x4000D, 0x40011 },
        { 0x40017, 0x40018 },
    };
    std::map<QString, std::set<std::int32_t>> codesByLink;
    const Catalogue map = catalogue();
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        // The three codes whose page is empty in the table. They have to skip the grouping, or
        // their common empty link would count as one more shared page.
        if (it.key() == 0x40012 || it.key() == 0x10001 || it.key() == 0x10002) {
            EXPECT_TRUE(it->link.isEmpty()) << std::hex << it.key();
            continue;
        }
        // Strict mode rejects a malformed address, where Qt's default tolerant mode would try to
        // repair it and hide the mistake.
        const QUrl url(it->link, QUrl::StrictMode);
        EXPECT_TRUE(url.isValid() && url.scheme() == "https") << std::hex << it.key();
        codesByLink[it->link].insert(it.key());
    }
    std::set<std::set<std::int32_t>> groups;
    for (const auto &link : codesByLink) {
        // A page used by a single code is left out here and is counted by the size check at the
        // end.
        if (link.second.size() > 1)
            groups.insert(link.second);
    }
    EXPECT_EQ(groups, shared);
    // 32 linked codes, 18 of them in the 7 shared groups: 14 pages of their own.
    EXPECT_EQ(codesByLink.size(), 14u + 7u);
}

TEST(Catalogue, copiesDoNotChangeTheStoredCatalogue)
{
    Catalogue copy = catalogue();
    // The stored level is 2, so writing 1 is a real change that would be seen if the copy shared
    // its data with the catalogue.
    copy[0x40001].level = 1;
    copy.remove(0x40016);
    EXPECT_EQ(catalogue().value(0x40001).level, 2);
    EXPECT_TRUE(catalogue().contains(0x40016));
}

TEST(Catalogue, keepsTheLanguageOfItsFirstUse)
{
    // Makes sure the texts have been translated while the translator is still installed, even when
    // a filter runs this test on its own.
    catalogue();
    QCoreApplication::removeTranslator(&kEnvironment->m_translator);
    // Read while no marking translator is installed. A catalogue that translated again on each
    // call would give the plain "Broken shape" here.
    const ProblemInfo info = catalogue().value(0x40016);
    // Put back before the check, so that the other tests and TearDown find the translator
    // installed.
    QCoreApplication::installTranslator(&kEnvironment->m_translator);
    EXPECT_EQ(info.title, MarkingTranslator::marked("Broken shape"));
}

TEST(ProblemLevel, followsTheCatalogueAndIsZeroOutsideIt)
{
    // The codes outside the catalogue are picked around its gaps: 0, a negative number, 0x20001
    // between the 0x1 and 0x3 ranges, and 0x40020 beyond the last entry, 0x40019.
    const struct
    {
        std::int32_t code;
        std::int32_t level;
    } cases[] = { { 0x40016, 2 }, { 0x40004, 1 }, { 0x10001, 2 }, { 0x40012, 1 }, { 0, 0 },
        { 0x40020, 0 }, { 0x20001, 0 }, { -1, 0 } };
    for (const auto &entry : cases)
        EXPECT_EQ(level(quorvel::makeProblem(entry.code)), entry.level) << std::hex << entry.code;

    // An overlay stays at level 0 whatever its own texts say.
    EXPECT_EQ(level(quorvel::makeNamedProblem("Bounds", "")), 0);
    // A null problem is valid input and counts as level 0, so callers need no check of their own.
    EXPECT_EQ(level(nullptr), 0);
}

// Outside the catalogue, describe() falls back on the texts that the problem carries, leaves them
// untranslated and gives no link.
TEST(DescribeProblem, usesOwnTextsOutsideTheCatalogue)
{
    for (const std::int32_t code : { 0, 0x40020 }) {
        const ProblemInfo info = describe(ownTextProblem(code, "Realistic Bounds \xE2\x9C\x93",
            "Gr\xC3\xB6\xC3\x9F"
            "e"));
        EXPECT_EQ(info.level, 0);
        EXPECT_EQ(info.name, QString::fromUtf8("Realistic Bounds \u2713"));
        EXPECT_EQ(info.title, info.name); // untranslated
        EXPECT_EQ(info.description, QString::fromUtf8("Gr\u00f6\u00dfe"));
        EXPECT_TRUE(info.link.isEmpty());
    }
}

// For a catalogued code the problem's own title and description are ignored altogether, not mixed
// with the stored ones.
TEST(DescribeProblem, catalogueTextsWinOverOwnTexts)
{
    const ProblemInfo info = describe(ownTextProblem(0x40001, "Stray", "stray text"));
    EXPECT_EQ(info.level, 2);
    EXPECT_EQ(info.name, "Layout is empty");
    EXPECT_EQ(info.description,
        MarkingTranslator::marked("Quorvel can't find cut lines in the dieline."));
}

// What a catalogued problem met follows its name and title, as the limits met while a drawing
// is read word it; the catalogue's description stays.
TEST(DescribeProblem, detailFollowsTheCatalogueTitle)
{
    // The detail is joined to the name and to the translated title with a colon and a space. The
    // detail itself is not translated, so the title carries the mark at its front alone.
    quorvel::ProblemPtr problem = quorvel::makeProblem(0x10002);
    problem->detail = "it holds more than 4000 crossings of lines";
    const ProblemInfo info = describe(problem);
    // Described after the problem with the detail. If that call had written the longer text into
    // the stored record, this result and the check of plain.name below would show it.
    const ProblemInfo plain = describe(quorvel::makeProblem(0x10002));
    EXPECT_EQ(info.name, "Dieline is too complex: it holds more than 4000 crossings of lines");
    EXPECT_EQ(info.title, plain.title + ": it holds more than 4000 crossings of lines");
    EXPECT_EQ(info.description, plain.description);
    EXPECT_EQ(info.level, plain.level);
    EXPECT_EQ(plain.name, "Dieline is too complex");
}

// describe() answers null with a record of empty texts at level 0, which lets describeAll() keep a
// place for a null entry.
TEST(DescribeProblem, nullProblemIsAnEmptyRecord)
{
    const ProblemInfo info = describe(nullptr);
    EXPECT_EQ(info.level, 0);
    EXPECT_TRUE(info.name.isEmpty() && info.title.isEmpty() && info.description.isEmpty()
        && info.link.isEmpty());
}

// Overlays are problems made from a name without a code, like "Bounds" here. The filter removes
// them and leaves the remaining problems in their given order.
TEST(FilterCoded, dropsOverlaysAndKeepsOrder)
{
    const quorvel::ProblemPtr bounds = quorvel::makeNamedProblem("Bounds", "");
    const quorvel::ProblemPtr empty = quorvel::makeProblem(0x40001);
    const quorvel::ProblemPtr tree = quorvel::makeNamedProblem("Points tree", "");
    const quorvel::ProblemPtr outline = quorvel::makeProblem(0x4000B);
    // Its code has no catalogue record, so this problem shows that the filter goes by the presence
    // of a code and not by a catalogue lookup.
    const quorvel::ProblemPtr unknown = quorvel::makeProblem(0x40020);

    EXPECT_EQ(
        filterCoded({ bounds, empty, tree, outline }), (quorvel::Problems { empty, outline }));
    // Unknown codes still show; a null entry has nothing to show.
    EXPECT_EQ(filterCoded({ outline, nullptr, unknown, empty }),
        (quorvel::Problems { outline, unknown, empty }));
    // An empty list and a list of nothing but overlays both give an empty result.
    EXPECT_TRUE(filterCoded({}).empty());
    EXPECT_TRUE(filterCoded({ bounds, tree }).empty());
}

// Unlike filterCoded(), describeAll() drops nothing: overlays and null entries keep their place,
// so index i of the result belongs to index i of the input.
TEST(DescribeAll, describesEachProblemInOrder)
{
    EXPECT_TRUE(describeAll({}).isEmpty());

    const QVector<ProblemInfo> infos = describeAll({ quorvel::makeProblem(0x40016),
        quorvel::makeNamedProblem("Bounds", "overlay"), nullptr, quorvel::makeProblem(0x40004) });
    // Stops the test on a wrong size, because the lines below index up to 3.
    ASSERT_EQ(infos.size(), 4);
    EXPECT_EQ(infos[0].name, "Broken shape");
    EXPECT_EQ(infos[0].level, 2);
    EXPECT_EQ(infos[1].name, "Bounds");
    EXPECT_EQ(infos[1].description, "overlay");
    EXPECT_EQ(infos[1].level, 0);
    EXPECT_TRUE(infos[2].name.isEmpty());
    EXPECT_EQ(infos[3].name, "Almost vertical");
    EXPECT_EQ(infos[3].level, 1);
}
