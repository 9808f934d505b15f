/*
 * Checks how a list of recently used paths is kept and how a short display name is built for each
 * path. The lists from paths() and names() run in parallel, with the newest entry first. A file
 * name that occurs once is shown alone. Entries that share a file name show their folders, with
 * "..." in place of folders the whole group has at the same position. Adding, removing and
 * clamping can change which file names collide, so the tests look at the names again after such
 * calls. Table-driven cases hold the expected lists, and a small fixture supplies a starting list
 * for the editing tests.
 */
#include "toolbox/qt/mru/PathsToConvenientNames.h"

#include "tests/support/TestHelpers.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

using toolbox::qt::mru::PathsToConvenientNames;

namespace {

using Texts = std::vector<std::string>;

// Lists are compared as std::string vectors so failures print readably.
Texts texts(const QStringList &list)
{
    Texts out;
    for (const QString &text : list)
        out.push_back(text.toStdString());
    return out;
}

// Inverse of texts(), so that cases can be written as plain string literals and still feed the
// QStringList constructor.
QStringList qtexts(const Texts &list)
{
    QStringList out;
    for (const std::string &text : list)
        out.append(QString::fromStdString(text));
    return out;
}

struct NamesCase
{
    const char *what;
    // Given to the constructor in this order and expected back from paths() unchanged, duplicates
    // included.
    Texts paths;
    // Has one name per path, at the same index.
    Texts names;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as
// NamesCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const NamesCase &c, std::ostream *out) { *out << c.what; }

class DisplayNamesTest : public ::testing::TestWithParam<NamesCase>
{
};

TEST_P(DisplayNamesTest, namesTellEntriesApart)
{
    const PathsToConvenientNames mru(qtexts(GetParam().paths));
    EXPECT_EQ(texts(mru.paths()), GetParam().paths);
    EXPECT_EQ(texts(mru.names()), GetParam().names);
}

// In the case with a shared innermost folder, the pieces are Users, ann, Projects, box and Users,
// ann, Other, box. Positions 0, 1 and 3 agree, so the first two collapse into one "..." and box
// becomes a second, which gives ".../Projects/.../x.proj". In the case with three entries, ann is
// in two paths but not in the third, so only Users is blanked.
INSTANTIATE_TEST_SUITE_P(Paths, DisplayNamesTest,
    ::testing::Values(NamesCase { "empty list", {}, {} },
        NamesCase { "single file", { "/Users/ann/Boxes/lid.proj" }, { "lid.proj" } },
        NamesCase { "sibling folders",
            { "/Users/ann/Boxes/A/box.proj", "/Users/ann/Boxes/B/box.proj" },
            { ".../A/box.proj", ".../B/box.proj" } },
        NamesCase { "shared innermost folder becomes a second blank",
            { "/Users/ann/Projects/box/x.proj", "/Users/ann/Other/box/x.proj" },
            { ".../Projects/.../x.proj", ".../Other/.../x.proj" } },
        NamesCase { "name as long as the path keeps the path", { "/a/x.proj", "/b/x.proj" },
            { "/a/x.proj", "/b/x.proj" } },
        NamesCase { "no folder shared at the same position",
            { "/Volumes/Disk/work/x.proj", "/Users/ann/x.proj" },
            { "/Volumes/Disk/work/x.proj", "/Users/ann/x.proj" } },
        NamesCase { "folders compared from the outermost",
            { "/Volumes/Disk/work/x.proj", "/Users/ann/work/x.proj" },
            { "/Volumes/Disk/.../x.proj", "/Users/ann/.../x.proj" } },
        NamesCase { "three entries blank only what all three share",
            { "/Users/ann/A/x.proj", "/Users/ann/B/x.proj", "/Users/bob/A/x.proj" },
            { ".../ann/A/x.proj", ".../ann/B/x.proj", ".../bob/A/x.proj" } },
        NamesCase { "other file names do not count",
            { "/Users/ann/A/x.proj", "/Users/ann/B/y.proj", "/Users/ann/B/x.proj" },
            { ".../A/x.proj", "y.proj", ".../B/x.proj" } },
        NamesCase { "letter case makes separate groups",
            { "/Users/ann/A/x.proj", "/Users/ann/B/X.proj" }, { "x.proj", "X.proj" } },
        NamesCase { "duplicates given to the constructor are kept",
            { "/Users/ann/Boxes/lid.proj", "/Users/ann/Boxes/lid.proj" },
            { ".../lid.proj", ".../lid.proj" } },
        NamesCase { "file in the root folder", { "/x.proj", "/Users/ann/x.proj" },
            { "/x.proj", "/Users/ann/x.proj" } }),
    qv::test::NameFromWhat {});

// The pieces are the folders alone: the leading slash yields no empty first piece and the file
// name is left out. A file directly in the root therefore has no pieces at all.
TEST(SplitPathToPiecesTest, foldersOutermostFirstWithoutRoot)
{
    EXPECT_EQ(texts(PathsToConvenientNames::SplitPathToPieces(
                  QStringLiteral("/Users/ann/Boxes/lid.proj"))),
        (Texts { "Users", "ann", "Boxes" }));
    EXPECT_TRUE(PathsToConvenientNames::SplitPathToPieces(QStringLiteral("/lid.proj")).isEmpty());
}

// The list the application keeps: a few entries with a duplicate pair of file names.
class RecentListTest : public ::testing::Test
{
protected:
    // Built anew for each test. The two box.proj entries start out as ".../A/box.proj" and
    // ".../B/box.proj", while lid.proj has no rival and needs no folder.
    PathsToConvenientNames m_mru { QStringList { QStringLiteral("/Users/ann/A/box.proj"),
        QStringLiteral("/Users/ann/lid.proj"), QStringLiteral("/Users/ann/B/box.proj") } };
};

struct AddedPathCase
{
    const char *what;
    // Passed to addFile() as UTF-8 text.
    const char *added;
    // Expected whole list after the call, so a leftover old entry or a changed order fails too.
    Texts paths;
    Texts names;
};

void PrintTo(const AddedPathCase &c, std::ostream *out) { *out << c.what; }

// RecentListTest already derives from testing::Test, so only the parameter interface is added.
// TestWithParam would bring in a second Test base.
class AddFileTest : public RecentListTest, public ::testing::WithParamInterface<AddedPathCase>
{
};

TEST_P(AddFileTest, putsFileFirstExactlyOnce)
{
    m_mru.addFile(QString::fromUtf8(GetParam().added));
    EXPECT_EQ(texts(m_mru.paths()), GetParam().paths);
    EXPECT_EQ(texts(m_mru.names()), GetParam().names);
}

// Matching ignores letter case, but the spelling just added wins: "/USERS/ANN/LID.PROJ" replaces
// "/Users/ann/lid.proj" and its name becomes "LID.PROJ". The entries that stay keep their relative
// order.
INSTANTIATE_TEST_SUITE_P(Files, AddFileTest,
    ::testing::Values(AddedPathCase { "new file", "/Users/ann/C/box.proj",
                          { "/Users/ann/C/box.proj", "/Users/ann/A/box.proj", "/Users/ann/lid.proj",
                              "/Users/ann/B/box.proj" },
                          { ".../C/box.proj", ".../A/box.proj", "lid.proj", ".../B/box.proj" } },
        AddedPathCase { "existing file moves to the front", "/Users/ann/B/box.proj",
            { "/Users/ann/B/box.proj", "/Users/ann/A/box.proj", "/Users/ann/lid.proj" },
            { ".../B/box.proj", ".../A/box.proj", "lid.proj" } },
        AddedPathCase { "other letter case replaces the entry as written now",
            "/USERS/ANN/LID.PROJ",
            { "/USERS/ANN/LID.PROJ", "/Users/ann/A/box.proj", "/Users/ann/B/box.proj" },
            { "LID.PROJ", ".../A/box.proj", ".../B/box.proj" } }),
    qv::test::NameFromWhat {});

TEST_F(RecentListTest, addRemovesEveryEarlierEntryOfThePath)
{
    // The constructor keeps both spellings of the same path, which sets up two entries for one
    // addFile() call to replace.
    PathsToConvenientNames mru(QStringList {
        QStringLiteral("/a/x.proj"), QStringLiteral("/b/y.proj"), QStringLiteral("/A/X.proj") });
    mru.addFile(QStringLiteral("/a/X.PROJ"));
    EXPECT_EQ(texts(mru.paths()), (Texts { "/a/X.PROJ", "/b/y.proj" }));
}

TEST_F(RecentListTest, removeDropsTheFileInAnyLetterCaseAndRenames)
{
    m_mru.removeFile(QStringLiteral("/users/ann/b/BOX.proj"));
    EXPECT_EQ(texts(m_mru.paths()), (Texts { "/Users/ann/A/box.proj", "/Users/ann/lid.proj" }));
    // With B/box.proj gone, the remaining box.proj is unique and loses its ".../A/" prefix, so
    // names must be rebuilt after a removal.
    EXPECT_EQ(texts(m_mru.names()), (Texts { "box.proj", "lid.proj" }));

    // A path that is not in the list leaves the list as it is.
    m_mru.removeFile(QStringLiteral("/Users/ann/none.proj"));
    EXPECT_EQ(m_mru.paths().size(), 2);
}

TEST_F(RecentListTest, emptyPathChangesNothingNotEvenNames)
{
    const QStringList before = m_mru.names();
    m_mru.addFile(QString());
    m_mru.removeFile(QString());
    EXPECT_EQ(texts(m_mru.paths()),
        (Texts { "/Users/ann/A/box.proj", "/Users/ann/lid.proj", "/Users/ann/B/box.proj" }));
    EXPECT_EQ(texts(m_mru.names()), texts(before));
}

struct ClampCase
{
    const char *what;
    int entries;
    // Argument of clampTo(); it may exceed the number of entries or be negative.
    int count;
    int kept;
};

void PrintTo(const ClampCase &c, std::ostream *out) { *out << c.what; }

class ClampTest : public ::testing::TestWithParam<ClampCase>
{
};

TEST_P(ClampTest, dropsOldestEntries)
{
    QStringList paths;
    // p0 comes first and so counts as the newest; the highest numbers are the ones dropped.
    for (int i = 0; i < GetParam().entries; ++i)
        paths.append(QStringLiteral("/projects/p%1/box.proj").arg(i));
    PathsToConvenientNames mru(paths);
    mru.clampTo(GetParam().count);

    // Stops the test on a wrong size, so that first() below is not reached on an empty list.
    ASSERT_EQ(mru.paths().size(), GetParam().kept);
    EXPECT_EQ(mru.paths(), paths.mid(0, GetParam().kept));
    ASSERT_EQ(mru.names().size(), GetParam().kept);
    // Four box.proj entries needed their folders to be told apart. Once a single one is left, the
    // plain file name must come back.
    if (GetParam().kept == 1) {
        EXPECT_EQ(mru.names().first(), QStringLiteral("box.proj"));
    }
}

// A count of -1 is treated like 0 and leaves nothing, and 20 with 3 entries leaves all 3.
INSTANTIATE_TEST_SUITE_P(Counts, ClampTest,
    ::testing::Values(ClampCase { "more than the limit", 25, 20, 20 },
        ClampCase { "exactly the limit", 20, 20, 20 },
        ClampCase { "fewer than the limit", 3, 20, 3 }, ClampCase { "down to one", 4, 1, 1 },
        ClampCase { "negative count empties", 4, -1, 0 }),
    qv::test::NameFromWhat {});

} // namespace
