/*
 * Checks how a stored map is brought to the current format. A handler compares the map's version
 * with the current one, looks up a chain of from-to upgraders and runs the map through them in
 * order; when no chain exists it throws. The handler tests use stub upgraders that log their
 * names, so a result shows which steps ran and in what order. The upgrader tests then drive the
 * key-renaming step by calling updateMap directly, with rename tables keyed by dotted path.
 */
#include "toolbox/qt/model/VersionHandler.h"

#include "tests/support/TestHelpers.h"
#include "toolbox/error/exception.h"

#include <gtest/gtest.h>

#include <QStringList>

using toolbox::qt::model::VersionHandler;
using toolbox::qt::model::VersionUpgrader;

namespace {

// Records each step it runs into the map's "steps" list and keeps everything else.
class RecordingUpgrader : public VersionUpgrader
{
public:
    // Without a name the label comes from the pair: 1 and 2 give "1-2".
    RecordingUpgrader(int from, int to, QString name = {})
        : VersionUpgrader(from, to)
        , m_name(name.isEmpty() ? QStringLiteral("%1-%2").arg(from).arg(to) : name)
    { }
    QString name() const { return m_name; }

    // A step must get an empty output map. It copies the whole input, version included, then
    // appends its label; a missing "steps" entry reads as an empty list, so the first step starts
    // the log.
    void updateMap(const QVariantMap &in, QVariantMap &out, const QString &path) override
    {
        EXPECT_EQ(path, "Root");
        EXPECT_TRUE(out.isEmpty());
        out = in;
        out["steps"] = in.value("steps").toStringList() << m_name;
    }

private:
    QString m_name;
};

class TestHandler : public VersionHandler
{
public:
    TestHandler(const UpgraderList &upgraders, int current)
        : VersionHandler(upgraders)
        , m_current(current)
    { }
    int versionOf(const QVariantMap &map) const override
    {
        return map.contains("version") ? map.value("version").toInt() : -1;
    }
    int currentVersion() const override { return m_current; }

private:
    int m_current;
};

using VersionPairs = std::vector<std::pair<int, int>>;

VersionHandler::UpgraderList steps(const VersionPairs &pairs)
{
    VersionHandler::UpgraderList list;
    for (const auto &[from, to] : pairs)
        list.push_back(std::make_shared<RecordingUpgrader>(from, to));
    return list;
}

QStringList names(const VersionHandler::UpgraderList &chain)
{
    QStringList result;
    // The cast is unchecked, so the chain may hold nothing but RecordingUpgrader objects.
    for (const auto &upgrader : chain)
        result << static_cast<RecordingUpgrader &>(*upgrader).name();
    return result;
}

struct ChainCase
{
    const char *what;
    VersionPairs upgraders;
    int from;
    int to;
    QStringList chain; // empty: no chain exists
};

void PrintTo(const ChainCase &c, std::ostream *out) { *out << c.what; }

} // namespace

class UpgraderChainTest : public testing::TestWithParam<ChainCase>
{
};

// The expected chain also selects the branch: an empty one means the lookup must throw, and FAIL()
// catches a normal return. The message names the stored version, not the target, so the gap case
// from 1 to 4 ends in "format 1."
TEST_P(UpgraderChainTest, findsTheChainOrFailsNamingTheStoredVersion)
{
    const ChainCase &c = GetParam();
    TestHandler handler(steps(c.upgraders), c.to);
    if (c.chain.isEmpty()) {
        try {
            handler.getUpgraderChain(c.from, c.to);
            FAIL() << "expected no chain";
        } catch (const toolbox::error::exception &e) {
            EXPECT_EQ(std::string(e.what()),
                "There is no converter available for the required outdated preset format "
                    + std::to_string(c.from) + ".");
        }
    } else {
        EXPECT_EQ(names(handler.getUpgraderChain(c.from, c.to)), c.chain);
    }
}

// The results fit a walk back from the target that takes the lowest source each time. For 1 to 4
// with 1-3, 2-3 and 3-4, step 3-4 reaches 4, then 1-3 beats 2-3. From 2 the same walk lands on 1,
// below the start, and fails although 2-3 and 3-4 would connect. An upgrader such as 3-3 must be
// skipped, since following it would never get any closer to the start.
INSTANTIATE_TEST_SUITE_P(Chains, UpgraderChainTest,
    testing::Values(ChainCase { "single steps from the start", { { 1, 2 }, { 2, 3 }, { 3, 4 } }, 1,
                        4, { "1-2", "2-3", "3-4" } },
        ChainCase {
            "single steps from the middle", { { 1, 2 }, { 2, 3 }, { 3, 4 } }, 3, 4, { "3-4" } },
        ChainCase { "direct step wins", { { 1, 2 }, { 2, 4 }, { 1, 4 } }, 1, 4, { "1-4" } },
        ChainCase {
            "lowest source taken", { { 1, 3 }, { 2, 3 }, { 3, 4 } }, 1, 4, { "1-3", "3-4" } },
        ChainCase {
            "no look-ahead past the lowest source", { { 1, 3 }, { 2, 3 }, { 3, 4 } }, 2, 4, {} },
        ChainCase { "stored version newer than current", { { 1, 2 }, { 2, 3 } }, 5, 3, {} },
        ChainCase { "missing version", { { 1, 2 }, { 2, 3 } }, -1, 3, {} },
        ChainCase { "gap in the chain", { { 1, 2 }, { 3, 4 } }, 1, 4, {} },
        ChainCase { "upgraders that do not move forward are never taken",
            { { 3, 3 }, { 5, 3 }, { -1, -1 } }, 2, 3, {} }),
    qv::test::NameFromWhat());

// Both 1-2 upgraders fit equally well, so list position decides: the later one, "second", is used.
TEST(VersionHandler, equalSourcesTakeTheLastInList)
{
    TestHandler handler({ std::make_shared<RecordingUpgrader>(1, 2, "first"),
                            std::make_shared<RecordingUpgrader>(1, 2, "second"),
                            std::make_shared<RecordingUpgrader>(2, 3) },
        3);
    EXPECT_EQ(names(handler.getUpgraderChain(1, 3)), QStringList({ "second", "2-3" }));
}

// Each stub copies its input, so a log of all three labels and a surviving "root" entry prove that
// every step received the output of the one before.
TEST(VersionHandler, upgradeRunsEachStepOnThePreviousOutput)
{
    TestHandler handler(steps({ { 1, 2 }, { 2, 3 }, { 3, 4 } }), 4);
    QVariantMap map { { "version", 1 }, { "root", QVariantMap { { "a", 1 } } } };
    handler.upgradeMap(map);
    EXPECT_EQ(map.value("steps").toStringList(), QStringList({ "1-2", "2-3", "3-4" }));
    EXPECT_EQ(map.value("version").toInt(), 1) << "the chain never rewrites the stored version";
    EXPECT_EQ(map.value("root").toMap().value("a").toInt(), 1);
}

TEST(VersionHandler, currentVersionPassesUntouched)
{
    // An upgrader starting at version 4 is present on purpose: it must not run, and a "steps"
    // entry would give it away.
    TestHandler handler(steps({ { 3, 4 }, { 4, 5 } }), 4);
    QVariantMap map { { "version", 4 }, { "x", "y" } };
    const QVariantMap before = map;
    handler.upgradeMap(map);
    EXPECT_EQ(map, before);
}

TEST(VersionHandler, failedUpgradeLeavesTheMapAsLoaded)
{
    // Nothing leads from 1 to 3 here, so the lookup throws before any step has run.
    TestHandler handler(steps({ { 2, 3 } }), 3);
    QVariantMap map { { "version", 1 }, { "x", "y" } };
    const QVariantMap before = map;
    EXPECT_THROW(handler.upgradeMap(map), toolbox::error::exception);
    EXPECT_EQ(map, before);
}

namespace {

// The generic key-renaming step.
class RenamingUpgrader : public VersionUpgrader
{
public:
    using VersionUpgrader::getLayeredMapper;
    RenamingUpgrader()
        : VersionUpgrader(1, 2)
    { }
    // When set, this replaces the default conversion of a value; when empty, the base class
    // converts.
    std::function<void(const QString &, const QVariant &, const QString &, QVariant &)> convert;

    void convertData(const QString &oldKey, const QVariant &oldValue, const QString &newKey,
        QVariant &newValue, const QString &path) override
    {
        if (convert)
            convert(oldKey, oldValue, newKey, newValue);
        else
            VersionUpgrader::convertData(oldKey, oldValue, newKey, newValue, path);
    }
};

} // namespace

// With no rename table, each key counts as unmapped. By default those vanish; with pushing
// switched on they are copied under their own names, nested maps and lists included.
TEST(VersionUpgrader, withoutTableKeysAreDroppedOrPushed)
{
    const QVariantMap in { { "a", 1 }, { "nested", QVariantMap { { "b", 2 } } },
        { "list", QVariantList { 1, 2 } } };
    RenamingUpgrader upgrader;
    QVariantMap out;
    upgrader.updateMap(in, out, "Root");
    EXPECT_TRUE(out.isEmpty());

    upgrader.setPushUnmappedKeys(true);
    upgrader.updateMap(in, out, "Root");
    EXPECT_EQ(out, in);
}

TEST(VersionUpgrader, renamesByPositionAndVisitsNestedMapsUnderTheirNewKey)
{
    RenamingUpgrader upgrader;
    upgrader.getLayeredMapper()["Root"] = { { "root", "root" }, { "old", "new" } };
    upgrader.getLayeredMapper()["Root.root"]
        = { { "elements", "elementsList" }, { "keep", "keep" } };
    // The table for a nested map is found under the new key, so the path ends in "elementsList"
    // although the input says "elements".
    upgrader.getLayeredMapper()["Root.root.elementsList"] = { { "x", "y" } };
    const QVariantMap in { { "old", 7 }, { "dropped", 1 },
        { "root",
            QVariantMap { { "elements", QVariantMap { { "x", 1 }, { "z", 2 } } },
                { "keep", QVariantList { QVariantMap { { "x", 3 } } } }, { "gone", 0 } } } };
    QVariantMap out;
    upgrader.updateMap(in, out, "Root");

    const QVariantMap expected { { "new", 7 },
        { "root",
            QVariantMap { { "elementsList", QVariantMap { { "y", 1 } } },
                { "keep", QVariantList { QVariantMap { { "x", 3 } } } } } } };
    EXPECT_EQ(out, expected) << "lists pass whole, unmapped keys vanish";
}

// QVariantMap iterates in ascending key order, so "height" is converted before "width". The
// default conversion overwrites, leaving 3. The hook instead sees what is already stored: an empty
// list for "height", then one entry for "width", which gives 4, 3.
TEST(VersionUpgrader, twoOldKeysIntoOneNewKeySeeTheEarlierResult)
{
    RenamingUpgrader upgrader;
    upgrader.getLayeredMapper()["Root"] = { { "height", "size" }, { "width", "size" } };
    const QVariantMap in { { "width", 3 }, { "height", 4 } };

    QVariantMap out;
    upgrader.updateMap(in, out, "Root");
    EXPECT_EQ(out.value("size").toInt(), 3) << "by default the later key in ascending order wins";

    QStringList seen;
    upgrader.convert = [&seen](const QString &oldKey, const QVariant &oldValue, const QString &,
                           QVariant &newValue) {
        seen << oldKey + QString::number(newValue.toList().size());
        newValue = QVariantList(newValue.toList()) << oldValue;
    };
    out.clear();
    upgrader.updateMap(in, out, "Root");
    EXPECT_EQ(seen, QStringList({ "height0", "width1" }));
    EXPECT_EQ(out.value("size").toList(), QVariantList({ 4, 3 }));
}
