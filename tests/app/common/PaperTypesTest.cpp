/*
 * Checks the paper type presets from file to list model. The static functions of Manager read JSON
 * or the older XML into a plain list, choose which source to load, and save a list, while a
 * Manager object holds such a list as rows for QML to edit. The tests write files at the real
 * user, legacy and backup paths, call load or save, then compare the files, the list and the lines
 * added to the log. Since those paths are shared by the tests, the fixture clears them before each
 * one. Later tests edit a model filled with the built-in presets and watch its signals.
 */
#include "app/common/PaperTypes.h"

#include "app/common/Exception.h"
#include "app/common/FileUtils.h"
#include "tests/support/ProcessLog.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestFolders.h"
#include "tests/support/TestHelpers.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>

#include <functional>

// Readable failure output for Qt values.
static void PrintTo(const QByteArray &bytes, std::ostream *out)
{
    *out << '\n' << bytes.toStdString();
}

namespace {

using PaperTypes::Manager;

// ---------------------------------------------------------------------------------------
// Helpers

QString exceptionMessage(const std::function<void()> &action)
{
    // Only Exception is caught. Anything else thrown leaves the helper and fails the test, and an
    // action that doesn't throw gives a text that matches none of the expected messages.
    try {
        action();
    } catch (const Exception &e) {
        return e.message();
    }
    return QStringLiteral("(nothing thrown)");
}

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

// Makes the parent folders first and replaces what the file held. The ASSERT leaves only this
// helper: the calling test is marked as failed but goes on.
void makeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(bytes);
}

// The data folder ends in an organization and an application folder, so two steps up is the data
// home, and the legacy file lies in its Quorvel folder.
QString legacyPath()
{
    return QDir::cleanPath(aux::dataFolder() + QStringLiteral("/../../Quorvel/paper-types.xml"));
}

// Follows the numbering of the kept copies: 0 gives the name ending in ".bak", 1 gives ".bak.1", 2
// gives ".bak.2".
QString backupPath(int n = 0)
{
    const QString base = Manager::userFilePath() + QStringLiteral(".bak");
    return n == 0 ? base : base + QLatin1Char('.') + QString::number(n);
}

// Every test starts without user, backup or legacy files.
class PaperTypesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // One test puts a folder where the user file belongs, so both ways of removing are tried:
        // the one for files fails on a folder, and the one for folders does nothing to a file.
        for (const QString &path : { Manager::userFilePath(), legacyPath() }) {
            QFile::remove(path);
            QDir(path).removeRecursively();
        }
        // Clears ".bak" to ".bak.3". A test that makes more copies than these has to remove them
        // itself.
        for (int n = 0; n < 4; ++n)
            QFile::remove(backupPath(n));
    }

    // The log lines written since the test began.
    QString newLog() const { return m_log.added(); }

    // GoogleTest makes a new fixture object for each test, so each test has its own capture and
    // isn't disturbed by warnings an earlier one caused.
    qv::test::LogCapture m_log;
};

// ---------------------------------------------------------------------------------------
// Built-in presets

struct BuiltInRow
{
    const char *name;
    double thickness;
    const char *image;
    // Held as text, in the form in which the presets are stored. The model turns it into a QColor.
    const char *tint;
};

// In the order of the model's rows, as the test compares by index. Images are shared: "D flute"
// and "F flute" both use E-Flute.png, and "K flute" uses A-Flute.png.
const BuiltInRow kBuiltIn[] = {
    { "Zero thickness", 0.000, "", "#ffffff" },
    { "A flute", 13.606, "A-Flute.png", "#fde5bd" },
    { "A/C flute", 25.512, "AC-Flute.png", "#fde5bd" },
    { "B flute", 9.071, "B-Flute.png", "#fde5bd" },
    { "B/C flute", 18.425, "BC-Flute.png", "#fde5bd" },
    { "C flute", 11.339, "C-Flute.png", "#fde5bd" },
    { "D flute", 5.669, "E-Flute.png", "#fde5bd" },
    { "E flute", 4.535, "E-Flute.png", "#fde5bd" },
    { "E/B flute", 11.339, "EB-Flute.png", "#fde5bd" },
    { "E/C/E flute", 20.409, "ECE-Flute.png", "#fde5bd" },
    { "F flute", 2.268, "E-Flute.png", "#fde5bd" },
    { "G flute", 1.559, "E-Flute.png", "#fde5bd" },
    { "K flute", 17.008, "A-Flute.png", "#fde5bd" },
    { "O flute", 0.850, "E-Flute.png", "#fde5bd" },
    { "N flute", 1.417, "E-Flute.png", "#fde5bd" },
    { "R flute", 6.236, "E-Flute.png", "#fde5bd" },
};
// As rows count from 0, this is also the first row outside a freshly filled model, and later tests
// use it as such.
constexpr int kBuiltInCount = sizeof(kBuiltIn) / sizeof(kBuiltIn[0]);

TEST_F(PaperTypesTest, builtInPresetsAreTheSixteenBoards)
{
    Manager manager;
    const QVariantList defaults = manager.defaults();
    EXPECT_EQ(defaults, Manager::readBuiltIn());
    EXPECT_EQ(defaults, Manager::loadTypes()) << "no files: the built-in presets are loaded";
    EXPECT_EQ(manager.rowCount(), 0) << "defaults() must not change the model";
    // Must stop the test on failure, because the loop below indexes the list by the table's rows.
    ASSERT_EQ(defaults.size(), kBuiltInCount);

    manager.setItems(defaults);
    for (int row = 0; row < kBuiltInCount; ++row) {
        const BuiltInRow &expected = kBuiltIn[row];
        SCOPED_TRACE(expected.name);
        // The list holds the stored form, with the tint as text and no flute. The item read back
        // from the model below has a QColor and a flute of 0, both supplied by setItems.
        const QVariantMap stored = defaults[row].toMap();
        EXPECT_EQ(stored.keys(), (QStringList { "image", "name", "thickness", "tint" }))
            << "stored without flute";
        EXPECT_EQ(stored.value("name").toString(), QString::fromUtf8(expected.name));
        EXPECT_DOUBLE_EQ(stored.value("thickness").toDouble(), expected.thickness);
        EXPECT_EQ(stored.value("image").toString(), QString::fromUtf8(expected.image));
        EXPECT_EQ(stored.value("tint").toString(), QString::fromUtf8(expected.tint));

        const QVariantMap preset = manager.item(row);
        EXPECT_EQ(preset.value("tint").value<QColor>(), QColor(expected.tint));
        EXPECT_EQ(preset.value("flute").toInt(), 0);
    }
}

// ---------------------------------------------------------------------------------------
// Readers

struct ReadCase
{
    const char *what;
    const char *bytes;
    // Compared as a whole with the exception's message, so a change of wording in a reader has to
    // be made here too.
    const char *message;
};
void PrintTo(const ReadCase &c, std::ostream *out) { *out << c.what; }

class ReadJsonErrorTest : public ::testing::TestWithParam<ReadCase>
{
};

TEST_P(ReadJsonErrorTest, throwsWithMessage)
{
    // A reader that accepts the bytes fails the test as well, since the helper then returns
    // "(nothing thrown)".
    EXPECT_EQ(exceptionMessage([] { Manager::readJson(GetParam().bytes); }),
        QString::fromUtf8(GetParam().message));
}

// The rows vary one thing at a time. Those about the version have a types array, and the one
// without types has version 2, so each message can only come from its own check. The version must
// be a number: the text "2" counts as no version.
INSTANTIATE_TEST_SUITE_P(Files, ReadJsonErrorTest,
    ::testing::Values(
        ReadCase { "not json", "version 2", "Unable to read save paper type information" },
        ReadCase { "empty", "", "Unable to read save paper type information" },
        ReadCase { "truncated", "{\"version\": 2, \"types\": [",
            "Unable to read save paper type information" },
        ReadCase {
            "array at top", "[{\"version\": 2}]", "Unable to read save paper type information" },
        ReadCase {
            "no version", "{\"types\": []}", "Invalid paper type information format: no version" },
        ReadCase { "version as text", "{\"version\": \"2\", \"types\": []}",
            "Invalid paper type information format: no version" },
        ReadCase { "older version", "{\"version\": 1, \"types\": []}",
            "Unsupported paper type information format" },
        ReadCase { "newer version", "{\"version\": 3, \"types\": []}",
            "Unsupported paper type information format" },
        ReadCase {
            "no types", "{\"version\": 2}", "Invalid paper type information format: no types" }),
    qv::test::NameFromWhat());

TEST(PaperTypesReadJson, givesTheTypesArray)
{
    // The reader hands on what the array holds: the unknown key "colour" stays in the first
    // element, and the elements 1 and "x" count although they aren't objects. Unknown members
    // beside "types" are ignored.
    const QVariantList types = Manager::readJson(
        R"({"version": 2, "extra": true, "types": [{"name": "Kraft", "thickness": 12.5,
            "colour": "red"}, 1, "x"]})");
    ASSERT_EQ(types.size(), 3);
    EXPECT_EQ(types[0].toMap(),
        (QVariantMap { { "name", "Kraft" }, { "thickness", 12.5 }, { "colour", "red" } }));
    // Differs from a file without "types", which throws: here the member exists, so its wrong kind
    // gives an empty list and no error.
    EXPECT_EQ(Manager::readJson(R"({"version": 2, "types": {"name": "x"}})"), QVariantList())
        << "types that are no array read as an empty list";
}

class ReadLegacyErrorTest : public ::testing::TestWithParam<ReadCase>
{
};

TEST_P(ReadLegacyErrorTest, throwsWithMessage)
{
    EXPECT_EQ(exceptionMessage([] { Manager::readLegacyXml(GetParam().bytes); }),
        QString::fromUtf8(GetParam().message));
}

// The order of the checks shows in the rows: broken XML is reported as such even under a wrong
// root, and a wrong root is reported although its version is 1. The version is looked at last, and
// one that is absent or no number is treated like an unsupported one.
INSTANTIATE_TEST_SUITE_P(Files, ReadLegacyErrorTest,
    ::testing::Values(ReadCase { "empty", "", "Invalid old paper types format: not xml" },
        ReadCase { "plain text", "paper types", "Invalid old paper types format: not xml" },
        ReadCase { "unclosed root", "<paper-types version=\"1\"><type name=\"a\" thickness=\"1\"/>",
            "Invalid old paper types format: not xml" },
        ReadCase { "broken although root is wrong", "<other><type></other>",
            "Invalid old paper types format: not xml" },
        ReadCase { "wrong root", "<types version=\"1\"/>",
            "Invalid old paper types format: xml has wrong root tag" },
        ReadCase {
            "missing version", "<paper-types/>", "Unsupported old paper types format version" },
        ReadCase { "version 2", "<paper-types version=\"2\"/>",
            "Unsupported old paper types format version" },
        ReadCase { "version not a number", "<paper-types version=\"one\"/>",
            "Unsupported old paper types format version" }),
    qv::test::NameFromWhat());

TEST(PaperTypesReadLegacy, readsTypeElementsAtAnyDepthInOrder)
{
    // Of the eight type elements three are kept: "Board", the nested "Deep" and "Last". The others
    // are dropped without an error, for a thickness that is absent, infinite or no number, or for
    // a name that is absent or empty.
    const QVariantList types = Manager::readLegacyXml(R"(<?xml version="1.0"?>
<paper-types version="1">
  <type name="Board" thickness="13.606" side-image="A-Flute.png" side-tint="#FDE5BD"/>
  <group>
    <type name="Deep" thickness="2"/>
    <type name="Words" thickness="thick" side-image="B.png"/>
  </group>
  <type thickness="3"/>
  <type name="" thickness="3"/>
  <type name="No thickness"/>
  <type name="Endless" thickness="inf"/>
  <type name="Last" thickness="0.5" side-tint="red" flute="2"/>
</paper-types>)");

    ASSERT_EQ(types.size(), 3);
    const QVariantMap board = types[0].toMap();
    EXPECT_EQ(board.value("name").toString(), "Board");
    // The nearest float to 13.606 is slightly off the double 13.606, and the comparison is exact,
    // so the expected value has to take the same way through float.
    EXPECT_EQ(board.value("thickness").toDouble(), double(13.606f)) << "single precision";
    EXPECT_EQ(board.value("image").toString(), "A-Flute.png");
    EXPECT_EQ(board.value("tint").value<QColor>(), QColor(0xfd, 0xe5, 0xbd));
    EXPECT_FALSE(board.contains("flute"));

    const QVariantMap deep = types[1].toMap();
    EXPECT_EQ(deep.value("name").toString(), "Deep");
    EXPECT_EQ(deep.value("thickness").toDouble(), 2.0);
    EXPECT_EQ(deep.value("image").toString(), QString()) << "no side-image: no image";
    EXPECT_FALSE(deep.value("tint").value<QColor>().isValid()) << "no side-tint";

    EXPECT_EQ(types[2].toMap().value("name").toString(), "Last");
    // This element does have a flute attribute, "2", which the legacy reader leaves out.
    EXPECT_FALSE(types[2].toMap().contains("flute"));

    // The missing tint becomes the default white, never black; flute is off.
    Manager manager;
    // Passing the list through the model shows what the gaps turn into: row 1 had no side-tint and
    // gets white, while row 2 keeps its red.
    manager.setItems(types);
    EXPECT_EQ(manager.item(1).value("tint").value<QColor>(), QColor(Qt::white));
    EXPECT_EQ(manager.item(2).value("tint").value<QColor>(), QColor(Qt::red));
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(manager.item(row).value("flute").toInt(), 0);
}

// ---------------------------------------------------------------------------------------
// Loading: user file, then legacy file, then built-in presets

const char *const kLegacyList
    = R"(<paper-types version="1"><type name="Old board" thickness="4"/></paper-types>)";

struct LoadCase
{
    const char *what;
    const char *userFile; // nullptr: no file
    const char *legacyFile; // nullptr: no file
    const char *firstName; // of the loaded list
    // Must be at least 1, because the test reads the first element of the loaded list.
    int count;
    // False for a broken legacy file too: the test looks for a warning together with the user
    // file's path, so it says nothing about other warnings.
    bool warnsAboutUserFile;
};
void PrintTo(const LoadCase &c, std::ostream *out) { *out << c.what; }

// Joins the clean-up of PaperTypesTest with the table's parameter. WithParamInterface adds the
// parameter alone, where TestWithParam would bring in a second Test base.
class LoadTypesTest : public PaperTypesTest, public ::testing::WithParamInterface<LoadCase>
{
};

TEST_P(LoadTypesTest, takesFirstListThatReads)
{
    const LoadCase &c = GetParam();
    // A null entry makes no file, and SetUp has removed any earlier one, so the source is truly
    // absent.
    if (c.userFile) {
        makeFile(Manager::userFilePath(), c.userFile);
    }
    if (c.legacyFile) {
        makeFile(legacyPath(), c.legacyFile);
    }

    const QVariantList list = Manager::loadTypes();
    ASSERT_EQ(list.size(), c.count);
    EXPECT_EQ(list[0].toMap().value("name").toString(), QString::fromUtf8(c.firstName));

    EXPECT_EQ(newLog().contains("WARNING:") && newLog().contains(Manager::userFilePath()),
        c.warnsAboutUserFile)
        << newLog().toStdString();
    // Loading only reads. Even a file that was rejected, such as one of version 1, keeps its
    // bytes, so nothing is lost before the user saves.
    if (c.userFile) {
        EXPECT_EQ(contentOf(Manager::userFilePath()), QByteArray(c.userFile)) << "left unchanged";
    }
    if (c.legacyFile) {
        EXPECT_EQ(contentOf(legacyPath()), QByteArray(c.legacyFile)) << "left unchanged";
    }
}

// Each source is tried only when the one before it is absent or fails. With a version 1 user file
// the legacy list gives "Old board" if it is there and the built-in presets if not, and both times
// the log warns about the user file.
INSTANTIATE_TEST_SUITE_P(Files, LoadTypesTest,
    ::testing::Values(LoadCase { "nothing gives built in", nullptr, nullptr, "Zero thickness",
                          kBuiltInCount, false },
        LoadCase { "user file wins", R"({"version": 2, "types": [{"name": "Mine"}]})", kLegacyList,
            "Mine", 1, false },
        LoadCase { "legacy without user file", nullptr, kLegacyList, "Old board", 1, false },
        LoadCase { "version 1 user file gives legacy", R"({"version": 1, "types": []})",
            kLegacyList, "Old board", 1, true },
        LoadCase { "version 1 user file gives built in", R"({"version": 1, "types": []})", nullptr,
            "Zero thickness", kBuiltInCount, true },
        LoadCase { "user file without types", R"({"version": 2})", nullptr, "Zero thickness",
            kBuiltInCount, true },
        LoadCase { "newer user file", R"({"version": 3, "types": [{"name": "Future"}]})", nullptr,
            "Zero thickness", kBuiltInCount, true },
        LoadCase { "broken user file", "{\"version\": 2, \"ty", nullptr, "Zero thickness",
            kBuiltInCount, true },
        LoadCase { "broken legacy file", nullptr, "<paper-types version=\"1\">", "Zero thickness",
            kBuiltInCount, false }),
    qv::test::NameFromWhat());

TEST_F(PaperTypesTest, typesThatAreNoObjectsBecomeUntitledPresets)
{
    // This file is valid, as the reader doesn't look into the array's elements, so loading takes
    // it and doesn't fall back to the built-in presets.
    makeFile(Manager::userFilePath(), R"({"version": 2, "types": [1, "x"]})");
    Manager manager;
    manager.setItems(Manager::loadTypes());

    ASSERT_EQ(manager.rowCount(), 2);
    // The defaults for a preset that gives nothing. The flute is 0 here, while makeNew() starts a
    // preset with 1.
    const QVariantMap expected { { "name", "Untitled" }, { "thickness", 0.0 },
        { "image", QString() }, { "tint", QColor(Qt::white) }, { "flute", 0 } };
    EXPECT_EQ(manager.item(0), expected);
    EXPECT_EQ(manager.item(1), expected);
}

// ---------------------------------------------------------------------------------------
// Saving

TEST_F(PaperTypesTest, savedFileHasSortedKeysAndColourNames)
{
    // The last element is no map at all, and the third gives its thickness as text and its tint as
    // a colour name. The list goes straight to saveTypes without a model, so saving itself has to
    // bring these into the file's form.
    const QVariantList list {
        QVariantMap { { "name", QString::fromUtf8("Kraft \"B\" \xc3\xa9") },
            { "thickness", 13.606 }, { "image", "B-Flute.png" },
            { "tint", QColor(0xFD, 0xE5, 0xBD) }, { "flute", 2 } },
        // Text colour, an unknown key and transparency: written in the file's own form.
        QVariantMap { { "name", "Thin" }, { "thickness", 0 }, { "tint", QColor(16, 32, 48, 100) },
            { "note", "dropped" }, { "flute", 1 } },
        QVariantMap { { "name", "Named" }, { "tint", "Red" }, { "thickness", "1000" } },
        QVariant(7),
    };
    Manager::saveTypes(list);

    // Compared byte for byte, so key order, indentation and the final line break count. The colour
    // (16, 32, 48) is 10, 20, 30 in hexadecimal, and its alpha of 100 is dropped. The accented
    // letter stands in an ordinary literal between two raw ones, because a raw string keeps
    // escapes as they are written.
    const QByteArray expected = R"({
    "types": [
        {
            "flute": 2,
            "image": "B-Flute.png",
            "name": "Kraft \"B\" )"
                                "\xc3\xa9"
                                R"(",
            "thickness": 13.606,
            "tint": "#fde5bd"
        },
        {
            "flute": 1,
            "image": "",
            "name": "Thin",
            "thickness": 0,
            "tint": "#102030"
        },
        {
            "flute": 0,
            "image": "",
            "name": "Named",
            "thickness": 1000,
            "tint": "#ff0000"
        },
        {
            "flute": 0,
            "image": "",
            "name": "Untitled",
            "thickness": 0,
            "tint": "#ffffff"
        }
    ],
    "version": 2
}
)";
    EXPECT_EQ(contentOf(Manager::userFilePath()), expected);
    EXPECT_FALSE(newLog().contains("ERROR:")) << newLog().toStdString();
}

TEST_F(PaperTypesTest, savedPresetsLoadAgainUnchanged)
{
    Manager manager;
    manager.setItems(Manager::readBuiltIn());
    // Changes one field in each of four rows, so that flute, tint, name and thickness are all seen
    // to survive, the name with a letter outside ASCII.
    manager.setData(manager.index(2), 2, Manager::FluteRole);
    manager.setData(manager.index(3), QColor(1, 2, 3), Manager::TintRole);
    manager.setData(manager.index(4), QString::fromUtf8("Wellpappe \xc3\xbc"), Manager::NameRole);
    manager.setData(manager.index(5), 0.125, Manager::ThicknessRole);
    const QVariantList before = manager.items();

    // No data folder yet: saving makes it.
    ASSERT_TRUE(QDir(aux::dataFolder()).removeRecursively());
    Manager::saveTypes(before);

    Manager reloaded;
    // The comparison goes through a second model because a loaded list has its tints as text,
    // which setItems turns back into colours.
    reloaded.setItems(Manager::loadTypes());
    EXPECT_EQ(reloaded.items(), before);
}

// ---------------------------------------------------------------------------------------
// A user file this version can't take is never lost

struct KeepCase
{
    const char *what;
    const char *existing; // the user file before saving
    const char *reason; // logged with the copy; nullptr: replaced without a copy
};
void PrintTo(const KeepCase &c, std::ostream *out) { *out << c.what; }

// The clean-up in SetUp covers the two backup names these cases use.
class KeepUserFileTest : public PaperTypesTest, public ::testing::WithParamInterface<KeepCase>
{
};

// An earlier copy is in the way, so the new one takes the next numbered name.
TEST_P(KeepUserFileTest, copiesUnreadableFileBeforeReplacingIt)
{
    const KeepCase &c = GetParam();
    makeFile(Manager::userFilePath(), c.existing);
    // Takes the first backup name, so a copy made by the save has to appear as ".bak.1" and this
    // one has to stay as it is.
    makeFile(backupPath(), "an earlier copy");

    Manager manager;
    // For an unreadable file this is the built-in list, so the save below would replace the user's
    // presets with the built-in ones. That is why the old bytes have to be kept.
    manager.setItems(Manager::loadTypes());
    Manager::saveTypes(manager.items());

    Manager reloaded;
    reloaded.setItems(Manager::loadTypes());
    EXPECT_EQ(reloaded.items(), manager.items()) << "the list was saved";
    EXPECT_EQ(contentOf(backupPath()), "an earlier copy") << "earlier copies stay";
    // A file that reads may be replaced at once: its presets were loaded and are part of the list
    // being saved.
    if (!c.reason) {
        EXPECT_FALSE(QFileInfo::exists(backupPath(1)));
        EXPECT_FALSE(newLog().contains("WARNING:")) << newLog().toStdString();
        return;
    }
    EXPECT_EQ(contentOf(backupPath(1)), QByteArray(c.existing));
    // The same reason that the reader throws is repeated in the log, together with the name the
    // copy got.
    EXPECT_TRUE(newLog().contains("WARNING:     Paper type presets in " + Manager::userFilePath()
        + " could not be read (" + QString::fromUtf8(c.reason) + "); kept a copy as "
        + backupPath(1)))
        << newLog().toStdString();
}

// A newer version isn't in this table because saving refuses to replace such a file, with or
// without a copy.
INSTANTIATE_TEST_SUITE_P(Files, KeepUserFileTest,
    ::testing::Values(KeepCase { "readable file replaced",
                          R"({"version": 2, "types": [{"name": "Mine"}]})", nullptr },
        KeepCase {
            "broken file", "{\"version\": 2, \"ty", "Unable to read save paper type information" },
        KeepCase { "older version", R"({"version": 1, "types": [{"name": "Old"}]})",
            "Unsupported paper type information format" },
        KeepCase { "no version", R"({"types": [{"name": "Old"}]})",
            "Invalid paper type information format: no version" },
        KeepCase {
            "no types", R"({"version": 2})", "Invalid paper type information format: no types" }),
    qv::test::NameFromWhat());

TEST_F(PaperTypesTest, onlyTheFirstSaveOverABrokenFileKeepsACopy)
{
    makeFile(Manager::userFilePath(), "not json");
    Manager manager;
    manager.setItems(Manager::loadTypes());

    // No earlier copy exists here, so this one gets the plain ".bak" name. The file now holds the
    // current format.
    Manager::saveTypes(manager.items());
    EXPECT_EQ(contentOf(backupPath()), "not json");
    const QByteArray firstSave = contentOf(Manager::userFilePath());

    // Makes the second list differ from the first, so that the last check can prove the second
    // save did write the file.
    manager.makeNew();
    Manager::saveTypes(manager.items());
    EXPECT_EQ(contentOf(backupPath()), "not json");
    EXPECT_FALSE(QFileInfo::exists(backupPath(1))) << "the saved file reads: no second copy";
    EXPECT_NE(contentOf(Manager::userFilePath()), firstSave);
}

TEST_F(PaperTypesTest, newerFileIsNeverReplaced)
{
    // The key "grain" stands for what a newer format may add. Saving drops keys it doesn't know,
    // so rewriting this file would lose it.
    const QByteArray newer = R"({"version": 3, "types": [{"name": "Future", "grain": 1}]})";
    makeFile(Manager::userFilePath(), newer);

    Manager manager;
    manager.setItems(Manager::loadTypes());
    ASSERT_EQ(manager.rowCount(), kBuiltInCount);
    // The save is refused without an exception: the log line below is what tells of it. No copy is
    // made either, as the file stays in place.
    Manager::saveTypes(manager.items());

    EXPECT_EQ(contentOf(Manager::userFilePath()), newer);
    EXPECT_FALSE(QFileInfo::exists(backupPath()));
    EXPECT_TRUE(newLog().contains("ERROR:       Error saving paper type presets: The file "
        + Manager::userFilePath()
        + " holds paper type presets of the newer format version 3; it is left unchanged."))
        << newLog().toStdString();
}

// A file that can't even be copied (here: a folder in its place) is left alone.
TEST_F(PaperTypesTest, fileThatCanNotBeCopiedIsNotReplaced)
{
    // A folder in place of the file exists but can be neither read nor copied as a file.
    ASSERT_TRUE(QDir().mkpath(Manager::userFilePath()));
    makeFile(Manager::userFilePath() + QStringLiteral("/inside.txt"), "kept");

    EXPECT_EQ(Manager::loadTypes().size(), kBuiltInCount);
    EXPECT_TRUE(newLog().contains("WARNING:     Ignoring paper type presets in "
        + Manager::userFilePath() + ": Can't open the file '" + Manager::userFilePath()
        + "' for reading: file to open is a directory."))
        << newLog().toStdString();

    // Replacing needs a copy first, and the copy fails, so the save has to stop before it touches
    // the folder.
    Manager::saveTypes(Manager::readBuiltIn());
    EXPECT_TRUE(QFileInfo(Manager::userFilePath()).isDir());
    EXPECT_EQ(contentOf(Manager::userFilePath() + QStringLiteral("/inside.txt")), "kept");
    EXPECT_TRUE(newLog().contains("ERROR:       Error saving paper type presets: Can't keep a "
                                  "copy of the unreadable file "
        + Manager::userFilePath() + " as " + backupPath() + "; it is left unchanged."))
        << newLog().toStdString();
}

// The copy's name is searched for beside the file; where none is free among the names the
// search may try, or a name's state can't be told, nothing is copied or replaced and the log
// says why.
struct NoCopyCase
{
    const char *what;
    // Counted in characters of the whole path. Any other value than 0 makes the test move the data
    // home.
    int dataFolderLength; // of a data folder made for the case; 0: the usual one
    // With n taken, the next name to try is backupPath(n): for 10000 the names run from ".bak" to
    // ".bak.9999".
    int backupsTaken; // "….bak", "….bak.1", ... made before the save
    const char *reason; // "%1": the first backup name
};
void PrintTo(const NoCopyCase &c, std::ostream *out) { *out << c.what; }

class NoCopyTest : public PaperTypesTest, public ::testing::WithParamInterface<NoCopyCase>
{
protected:
    // Runs after a failed ASSERT as well, so neither the many copies nor the changed environment
    // reach the next test. SetUp alone would clear just the first four copies.
    void TearDown() override
    {
        for (int n = 0; n < GetParam().backupsTaken; ++n)
            QFile::remove(backupPath(n));
        if (!m_dataHome.isEmpty()) {
            QDir(m_dataHome).removeRecursively();
            qputenv("XDG_DATA_HOME", m_usualDataHome);
        }
    }

    // Stays empty while the usual data home is in use, which is how TearDown knows whether there
    // is anything to restore.
    QString m_dataHome;
    // Read when the fixture is constructed, before the test body can change the variable.
    QByteArray m_usualDataHome = qgetenv("XDG_DATA_HOME");
};

TEST_P(NoCopyTest, aBackupNameThatCannotBeFoundLeavesTheFileAndSaysWhy)
{
    const NoCopyCase &c = GetParam();
    if (c.dataFolderLength) {
        // The data folder is "<data home>/<organization>/<application>".
        const QString suffix
            = aux::dataFolder().mid(QString::fromLocal8Bit(m_usualDataHome).size());
        // The top of the long path is kept apart from the full path in "home", so that TearDown
        // can remove the whole tree from it.
        m_dataHome = qv::test::privateRoot() + QStringLiteral("/long");
        QString home = m_dataHome;
        // Folders of up to 200 letters, none empty.
        for (int need = c.dataFolderLength - suffix.size() - home.size(); need > 0;) {
            // Each part counts its slash, so 201 means 200 letters. Taking 201 of 202 would leave
            // 1, a slash with no name after it, so 150 is taken and 52 remain. Of 203, taking 201
            // leaves 2, enough for a slash and one letter.
            const int part = need > 201 ? (need - 201 >= 2 ? 201 : 150) : need;
            home += QLatin1Char('/') + QString(part - 1, QLatin1Char('d'));
            need -= part;
        }
        qputenv("XDG_DATA_HOME", QFile::encodeName(home));
        // Confirms that the data folder follows the changed variable and has the exact length the
        // case depends on, since a few characters more or less would change which path is too
        // long.
        ASSERT_EQ(aux::dataFolder().size(), c.dataFolderLength);
    }
    makeFile(Manager::userFilePath(), "not json");
    for (int n = 0; n < c.backupsTaken; ++n)
        makeFile(backupPath(n), "an earlier copy");

    Manager::saveTypes(Manager::readBuiltIn());
    EXPECT_EQ(contentOf(Manager::userFilePath()), "not json");
    // The name after the last one taken: for 10000 copies this is ".bak.10000", which lies outside
    // the bound and must not have been made.
    EXPECT_FALSE(QFileInfo::exists(backupPath(c.backupsTaken)));
    const QString expected = "ERROR:       Error saving paper type presets: Can't keep a copy of "
                             "the unreadable file "
        + Manager::userFilePath() + "; it is left unchanged. "
        + QString::fromUtf8(c.reason).arg(backupPath());
    EXPECT_TRUE(newLog().contains(expected)) << newLog().toStdString();
}

// A path of 4096 bytes or more is beyond what the system tells anything of: the data folder of
// 4076 bytes takes "/paper-types.json" (4093), not "….bak" (4097).
INSTANTIATE_TEST_SUITE_P(Files, NoCopyTest,
    ::testing::Values(NoCopyCase { "every name of the bound taken", 0, 10000,
                          "Can't find a free name for '%1': the first 10000 names are all "
                          "taken." },
        NoCopyCase { "a name whose state is not told", 4076, 0,
            "Can't open the file '%1' for writing: File name too long." }),
    qv::test::NameFromWhat());

TEST_F(PaperTypesTest, saveFailureIsLogged)
{
    // A file where the data folder should be: the folder can't be made.
    const QString dataFolder = aux::dataFolder();
    ASSERT_TRUE(QDir(dataFolder).removeRecursively());
    // The folder has to be gone first. The helper then makes its parent and puts a plain file
    // under the folder's own name.
    makeFile(dataFolder, "in the way");

    Manager::saveTypes(Manager::readBuiltIn());
    EXPECT_TRUE(
        newLog().contains("ERROR:       Error saving paper type presets: Can't create the folder '"
            + QDir::toNativeSeparators(dataFolder) + "': it is a file, not a folder."))
        << newLog().toStdString();
    // SetUp doesn't remove this file, and while it is there the following tests couldn't make
    // their data folder.
    QFile::remove(dataFolder);
}

// ---------------------------------------------------------------------------------------
// The list model as QML edits it

class PaperModelTest : public ::testing::Test
{
protected:
    void SetUp() override { m_model.setItems(Manager::readBuiltIn()); }

    // Edits a row the way a QML delegate does: through the role's name.
    bool setByName(int row, const QByteArray &roleName, const QVariant &value)
    {
        // A name that isn't a role gives -1, so a misspelt one can't edit some other field by
        // chance.
        return m_model.setData(m_model.index(row), value, m_model.roleNames().key(roleName, -1));
    }
    // A row or key that doesn't exist gives an invalid QVariant.
    QVariant field(int row, const char *key) const { return m_model.item(row).value(key); }

    Manager m_model;
};

TEST_F(PaperModelTest, rolesAndFlags)
{
    // Qt::UserRole is 256, so the roles start right after it, and 262 is the first number past the
    // last of them.
    const QHash<int, QByteArray> expected { { 257, "name" }, { 258, "thickness" }, { 259, "image" },
        { 260, "tint" }, { 261, "flute" } };
    EXPECT_EQ(m_model.roleNames(), expected);

    const QModelIndex index = m_model.index(1);
    EXPECT_EQ(m_model.flags(index), Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled);
    EXPECT_EQ(m_model.data(index, 257).toString(), "A flute");
    EXPECT_DOUBLE_EQ(m_model.data(index, 258).toDouble(), 13.606);
    EXPECT_EQ(m_model.data(index, 259).toString(), "A-Flute.png");
    EXPECT_EQ(m_model.data(index, 260).value<QColor>(), QColor("#fde5bd"));
    EXPECT_EQ(m_model.data(index, 261).toInt(), 0);
    EXPECT_FALSE(m_model.data(index, Qt::DisplayRole).isValid());
    EXPECT_FALSE(m_model.data(index, 262).isValid());
    // For a row outside the list index() gives an invalid index, and data() answers that with an
    // invalid value.
    EXPECT_FALSE(m_model.data(m_model.index(kBuiltInCount), 257).isValid());
    EXPECT_EQ(m_model.item(kBuiltInCount), QVariantMap());
    EXPECT_EQ(m_model.item(-1), QVariantMap());
}

struct EditCase
{
    const char *what;
    const char *role;
    QVariant value;
    // What has to be in the model afterwards, which differs from the value given where that is
    // converted or bounded.
    QVariant stored;
};
void PrintTo(const EditCase &c, std::ostream *out) { *out << c.what; }

class PaperEditTest : public PaperModelTest, public ::testing::WithParamInterface<EditCase>
{
};

TEST_P(PaperEditTest, storesBoundedValue)
{
    const EditCase &c = GetParam();
    // Has to watch before the edit, as it records signals from its construction on.
    QSignalSpy changed(&m_model, &QAbstractItemModel::dataChanged);

    ASSERT_TRUE(setByName(4, c.role, c.value));
    EXPECT_EQ(field(4, c.role), c.stored);
    // Reads the same field by its role number too, so item() and data() have to agree.
    EXPECT_EQ(m_model.data(m_model.index(4), m_model.roleNames().key(c.role)), c.stored);

    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed[0][0].value<QModelIndex>(), m_model.index(4));
    EXPECT_EQ(changed[0][1].value<QModelIndex>(), m_model.index(4));
    // To views an empty role list means that any role may have changed.
    EXPECT_EQ(changed[0][2].value<QVector<int>>(), QVector<int>()) << "empty role list";
    EXPECT_EQ(field(3, "name").toString(), "B flute") << "other rows untouched";
}

// Edits are kept within limits and still accepted: a thickness of 5000 becomes 1000, one of -5 or
// "nan" becomes 0, and a flute of 7 becomes 2. A tint that can't be read is stored as an invalid
// colour, unlike a missing tint in setItems, which becomes white.
INSTANTIATE_TEST_SUITE_P(Roles, PaperEditTest,
    ::testing::Values(EditCase { "name", "name", QString("Kraft"), QString("Kraft") },
        EditCase { "thickness", "thickness", 3.5, 3.5 },
        EditCase { "thickness from text", "thickness", QString("7.25"), 7.25 },
        EditCase { "thickness below zero", "thickness", -5, 0.0 },
        EditCase { "thickness above limit", "thickness", 5000, 1000.0 },
        EditCase { "thickness not a number", "thickness", QString("nan"), 0.0 },
        EditCase { "image", "image", QString("C-Flute.png"), QString("C-Flute.png") },
        EditCase { "tint name", "tint", QString("#102030"), QColor(16, 32, 48) },
        EditCase { "tint colour", "tint", QColor(1, 2, 3), QColor(1, 2, 3) },
        EditCase { "tint unreadable", "tint", QString("no colour"), QColor() },
        EditCase { "flute horizontal", "flute", 1, 1 },
        EditCase { "flute vertical", "flute", 2, 2 },
        EditCase { "flute above range", "flute", 7, 2 },
        EditCase { "flute below one", "flute", -1, 0 }),
    qv::test::NameFromWhat());

TEST_F(PaperModelTest, refusesEditsOutsideTheList)
{
    Manager other;
    other.setItems(Manager::readBuiltIn());
    QSignalSpy changed(&m_model, &QAbstractItemModel::dataChanged);

    // The numbers just below and just above the roles, 256 and 262, test both ends of the range.
    EXPECT_FALSE(m_model.setData(m_model.index(0), "x", 256));
    EXPECT_FALSE(m_model.setData(m_model.index(0), "x", 262));
    EXPECT_FALSE(m_model.setData(m_model.index(0), "x", Qt::EditRole));
    EXPECT_FALSE(m_model.setData(m_model.index(kBuiltInCount), "x", 257));
    EXPECT_FALSE(m_model.setData(QModelIndex(), "x", 257));
    // Row 0 exists in both models, so the row number alone doesn't show the mistake: the index has
    // to be checked for its model.
    EXPECT_FALSE(m_model.setData(other.index(0), "x", 257)) << "index of another model";
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(other.item(0).value("name").toString(), "Zero thickness");
    EXPECT_EQ(field(0, "name").toString(), "Zero thickness");
}

TEST_F(PaperModelTest, setItemsTakesValuesUnboundedInOneReset)
{
    QSignalSpy reset(&m_model, &QAbstractItemModel::modelReset);
    // The limits belong to setData. Here a thickness of 5000 and a flute of 7 stay, and an empty
    // name stays empty, while an edit would turn the two numbers into 1000 and 2.
    m_model.setItems({ QVariantMap { { "name", "" }, { "thickness", 5000 }, { "flute", 7 } } });

    EXPECT_EQ(reset.count(), 1);
    ASSERT_EQ(m_model.rowCount(), 1);
    EXPECT_EQ(m_model.item(0),
        (QVariantMap { { "name", QString() }, { "thickness", 5000.0 }, { "image", QString() },
            { "tint", QColor(Qt::white) }, { "flute", 7 } }));
}

TEST_F(PaperModelTest, makeNewAppendsUntitledHorizontalPreset)
{
    QSignalSpy inserted(&m_model, &QAbstractItemModel::rowsInserted);
    // Returns the new preset's row, which equals the former row count because it goes to the end.
    EXPECT_EQ(m_model.makeNew(), kBuiltInCount);

    ASSERT_EQ(inserted.count(), 1);
    // The arguments of rowsInserted are parent, first row and last row, so this is the first.
    EXPECT_EQ(inserted[0][1].toInt(), kBuiltInCount);
    EXPECT_EQ(m_model.item(kBuiltInCount),
        (QVariantMap { { "name", "Untitled" }, { "thickness", 0.0 }, { "image", QString() },
            { "tint", QColor(255, 255, 255) }, { "flute", 1 } }));
    EXPECT_EQ(field(0, "flute").toInt(), 0) << "read from a file without flute";
}

TEST_F(PaperModelTest, cloneInsertsCopyAfterTheRow)
{
    const QVariantMap third = m_model.item(3);
    // The row after the one to clone. It has to move from 4 to 5 when the copy takes its place.
    const QVariantMap fourth = m_model.item(4);
    QSignalSpy inserted(&m_model, &QAbstractItemModel::rowsInserted);

    m_model.clone(3);
    ASSERT_EQ(m_model.rowCount(), kBuiltInCount + 1);
    EXPECT_EQ(m_model.item(3), third);
    EXPECT_EQ(m_model.item(4), third);
    EXPECT_EQ(m_model.item(5), fourth);
    ASSERT_EQ(inserted.count(), 1);
    EXPECT_EQ(inserted[0][1].toInt(), 4);
    EXPECT_EQ(inserted[0][2].toInt(), 4);

    // The copy is a preset of its own.
    setByName(4, "name", "Copy");
    EXPECT_EQ(field(3, "name"), third.value("name"));

    // The list has one more row now, so this is the first row outside it. Cloning there or at -1
    // changes nothing and sends no signal.
    m_model.clone(kBuiltInCount + 1);
    m_model.clone(-1);
    EXPECT_EQ(m_model.rowCount(), kBuiltInCount + 1);
    EXPECT_EQ(inserted.count(), 1);
}

TEST_F(PaperModelTest, removeDropsTheRow)
{
    // The row after the one removed, which has to move up from 6 to 5.
    const QVariantMap sixth = m_model.item(6);
    QSignalSpy removed(&m_model, &QAbstractItemModel::rowsRemoved);

    m_model.remove(5);
    EXPECT_EQ(m_model.rowCount(), kBuiltInCount - 1);
    EXPECT_EQ(m_model.item(5), sixth);
    ASSERT_EQ(removed.count(), 1);
    EXPECT_EQ(removed[0][1].toInt(), 5);

    // With 16 presets, removing one leaves rows 0 to 14, so 15 is now outside the list and is
    // ignored, like -1.
    m_model.remove(kBuiltInCount - 1);
    m_model.remove(-1);
    EXPECT_EQ(m_model.rowCount(), kBuiltInCount - 1);
    EXPECT_EQ(removed.count(), 1);
}

} // namespace
