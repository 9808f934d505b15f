// The settings file is read and written as UTF-8, and what earlier versions wrote reads as it
// was meant; every store of it in the code is opened through SettingsFile.
#include "toolbox/qt/files/SettingsFile.h"
#include "tests/support/SourceFiles.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

using toolbox::qt::files::SettingsFile;

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

struct FileCase
{
    const char *name;
    QByteArray line; // the line of "Language" in the file, as found there
    QVariant read; // what the program reads
    QByteArray written; // the line once the program has written the file again
};

void PrintTo(const FileCase &c, std::ostream *out) { *out << c.name; }

class SettingsFileTest : public ::testing::TestWithParam<FileCase>
{
protected:
    QTemporaryDir m_folder;
    QString path() const { return m_folder.filePath(QStringLiteral("Quorvel.conf")); }
};

TEST_P(SettingsFileTest, readsTheValueAsMeantAndWritesItAsUtf8)
{
    const FileCase &c = GetParam();
    writeAll(path(), "[General]\nLanguage=" + c.line + "\nUnits=mm\n");

    const auto value = [this] {
        return SettingsFile::value(*SettingsFile::open(path()), QStringLiteral("Language"), {});
    };
    EXPECT_EQ(value(), c.read);
    // Any write of the file, of another key here, writes the value too.
    SettingsFile::write(*SettingsFile::open(path()),
        [](QSettings &store) { store.setValue(QStringLiteral("Units"), QStringLiteral("cm")); });
    const QByteArray file = readAll(path());
    EXPECT_TRUE(file.contains("\nLanguage=" + c.written + "\n")) << file.constData();
    EXPECT_EQ(value(), c.read);
}

const QString kRussian = QStringLiteral("Русский");

INSTANTIATE_TEST_SUITE_P(Values, SettingsFileTest,
    ::testing::Values(FileCase { "typedInUtf8", "Русский", kRussian, "Русский" },
        // What Qt writes for a text beyond Latin-1 without a codec: one escape per UTF-16 unit.
        FileCase {
            "escapedByQt", "\\x420\\x443\\x441\\x441\\x43a\\x438\\x439", kRussian, "Русский" },
        // Typed in UTF-8, read as Latin-1 and written back byte by byte by earlier versions.
        FileCase { "typedInUtf8AndWrittenBackEscaped",
            "\\xd0\\xa0\\xd1\\x83\\xd1\\x81\\xd1\\x81\\xd0\\xba\\xd0\\xb8\\xd0\\xb9", kRussian,
            "Русский" },
        FileCase { "typedInLatin1",
            "Gr\xf6\xdf"
            "e",
            QStringLiteral("Größe"), "Größe" },
        FileCase { "latin1EscapedByQt", "\\xe9t\\xe9", QStringLiteral("été"), "été" },
        // Typed in UTF-8 beside an escape beyond Latin-1: read as UTF-8 with nothing to repair.
        FileCase { "typedInUtf8BesideAnEscape", "Дом \\x414", QStringLiteral("Дом Д"), "Дом Д" },
        FileCase { "beyondTheBasicPlane", "Box \xf0\x9f\x93\xa6", QStringLiteral("Box 📦"),
            "Box \xf0\x9f\x93\xa6" },
        FileCase { "quotedWithAComma", "\"Привет, мир\"", QStringLiteral("Привет, мир"),
            "\"Привет, мир\"" },
        FileCase { "listOfFolders", "/Applications, /opt/Программы",
            QStringList { QStringLiteral("/Applications"), QStringLiteral("/opt/Программы") },
            "/Applications, /opt/Программы" },
        // Each item of a list repaired as a text alone is.
        FileCase { "listTypedInUtf8AndWrittenBackEscaped",
            "/Applications, /opt/\\xd0\\x9f\\xd1\\x80\\xd0\\xbe\\xd0\\xb3\\xd1\\x80\\xd0\\xb0"
            "\\xd0\\xbc\\xd0\\xbc\\xd1\\x8b, \\xe9t\\xe9",
            QStringList { QStringLiteral("/Applications"), QStringLiteral("/opt/Программы"),
                QStringLiteral("été") },
            "/Applications, /opt/Программы, été" },
        FileCase { "ascii", "English", QStringLiteral("English"), "English" }),
    [](const ::testing::TestParamInfo<FileCase> &row) { return std::string(row.param.name); });

// The escaped forms above are what Qt 5 writes without a codec, as earlier versions did.
TEST(SettingsFileFixtures, earlierVersionsWroteTheEscapedForms)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("earlier.conf"));
    {
        QSettings earlier(path, QSettings::IniFormat);
        earlier.setValue(QStringLiteral("Language"), QStringLiteral("Русский"));
        earlier.setValue(QStringLiteral("Misread"), QString::fromLatin1("Русский"));
    }
    const QByteArray file = readAll(path);
    EXPECT_TRUE(file.contains("Language=\\x420\\x443\\x441\\x441\\x43a\\x438\\x439\n"))
        << file.constData();
    EXPECT_TRUE(file.contains(
        "Misread=\\xd0\\xa0\\xd1\\x83\\xd1\\x81\\xd1\\x81\\xd0\\xba\\xd0\\xb8\\xd0\\xb9\n"))
        << file.constData();
}

TEST(SettingsFileRepair, onlyTextThatIsUtf8ReadAsLatin1IsRepaired)
{
    const std::pair<QString, QString> table[] = {
        { QString::fromLatin1("Русский"), kRussian },
        { QString::fromLatin1("é"), QStringLiteral("é") },
        { QStringLiteral("é"), QStringLiteral("é") }, // a lone Latin-1 letter is no UTF-8
        { QStringLiteral("Ã©"), QStringLiteral("é") }, // reads as the UTF-8 it is
        { QStringLiteral("Ã"), QStringLiteral("Ã") }, // a sequence cut short
        { QStringLiteral("Русский"), kRussian }, // beyond Latin-1: read right already
        { QStringLiteral("plain"), QStringLiteral("plain") },
        { QString(), QString() },
    };
    for (const auto &[stored, meant] : table)
        EXPECT_EQ(SettingsFile::repairedText(stored), meant) << stored.toStdString();
}

// Two stores of one file in one process, one writing after the other read: both see UTF-8.
TEST(SettingsFileStores, shareTheirValues)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("shared.conf"));
    writeAll(path, "[General]\nLanguage=Русский\n");
    const auto reader = SettingsFile::open(path);
    EXPECT_EQ(reader->value(QStringLiteral("Language")).toString(), kRussian);
    SettingsFile::open(path)->setValue(QStringLiteral("Name"), QStringLiteral("Коробка"));
    EXPECT_EQ(reader->value(QStringLiteral("Name")).toString(), QStringLiteral("Коробка"));
    reader->sync();
    EXPECT_EQ(readAll(path), QByteArray("[General]\nLanguage=Русский\nName=Коробка\n"));
}

// A file typed into while a store has it open is read again as UTF-8 at the store's next sync.
TEST(SettingsFileStores, readAgainAsUtf8AfterAnEdit)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("edited.conf"));
    writeAll(path, "[General]\nLanguage=English\n");
    const auto store = SettingsFile::open(path);
    EXPECT_EQ(store->value(QStringLiteral("Language")).toString(), QStringLiteral("English"));
    writeAll(path, "[General]\nLanguage=Русский\n");
    store->sync();
    EXPECT_EQ(store->value(QStringLiteral("Language")).toString(), kRussian);
}

// ---------------------------------------------------------------------------------------------
// Every store of the settings file in the code, the tests' among them, is made by SettingsFile:
// a store made past it would read what the user typed as Latin-1 and, writing the file, would
// write it back garbled for all the others of its process.

// The code that opens the settings file through SettingsFile, each with what it keeps there.
const std::map<QString, const char *> kSettingsFileUsers = {
    { QStringLiteral("app/common/Settings.cpp"), "the program's settings, native and QML" },
    { QStringLiteral("qmlui/QmlFileDialogs.cpp"), "the folder each file dialog starts at" },
};

// The sources that may make a QSettings of their own.
const std::map<QString, const char *> kOwnStores = {
    { QStringLiteral("toolbox/qt/files/SettingsFile.cpp"), "the road itself" },
    { QStringLiteral("tests/toolbox/qt/files/SettingsFileTest.cpp"),
        "writes a file as earlier versions did, without the road" },
};

// A QSettings made: a temporary, an object, one on the heap.
const QRegularExpression kStoreMade(QStringLiteral(
    R"(\bQSettings\s*\(|\bQSettings\s+\w+\s*[({;=]|make_unique<QSettings>|new\s+QSettings\b)"));
const QRegularExpression kRoadTaken(QStringLiteral(R"(\bSettingsFile::open\()"));
// Texts in quotes, which name code without being code.
const QRegularExpression kQuoted(QStringLiteral(R"-(R"\(.*?\)"|"(?:[^"\\]|\\.)*")-"));

TEST(SettingsFileRoad, everyStoreOfTheSettingsIsOpenedThroughIt)
{
    std::map<QString, int> users;
    int scanned = 0;
    for (const auto &[file, text] :
        qv::test::sourcesUnder({ "app", "toolbox", "qmlui", "translation", "fold", "tools", "bench",
                                   "plugin", "tests" },
            { "*.cpp", "*.h" })) {
        if (file.startsWith(QLatin1String("tests/data/")))
            continue;
        ++scanned;
        const QStringList lines = text.split(QLatin1Char('\n'));
        for (int i = 0; i < lines.size(); ++i) {
            const QString code
                = QString(lines[i]).remove(kQuoted).section(QStringLiteral("//"), 0, 0);
            if (kStoreMade.match(code).hasMatch()) {
                EXPECT_TRUE(kOwnStores.count(file))
                    << file.toStdString() << ":" << i + 1
                    << ": makes a QSettings of its own, which reads and writes the settings "
                       "file as Latin-1; open it with SettingsFile::open: "
                    << lines[i].trimmed().toStdString();
            }
            if (kRoadTaken.match(code).hasMatch() && !file.startsWith(QLatin1String("tests/"))
                && !file.startsWith(QLatin1String("toolbox/qt/files/SettingsFile")))
                ++users[file];
        }
    }
    EXPECT_GT(scanned, 1000) << "the search found too few sources to be trusted";
    for (const auto &[file, count] : users) {
        EXPECT_TRUE(kSettingsFileUsers.count(file))
            << file.toStdString()
            << " opens the settings file and is not listed in kSettingsFileUsers";
    }
    for (const auto &[file, what] : kSettingsFileUsers)
        EXPECT_TRUE(users.count(file)) << "listed but opens no settings: " << file.toStdString();
}

} // namespace
