/*
 * Checks how desktopFileManagerName finds the name of the application that opens folders on an XDG
 * desktop. Each case writes association lists and desktop entries below a private root, points the
 * XDG variables there and compares the name found. The environment belongs to the whole process,
 * so the fixture records it when constructed and puts it back in TearDown.
 */
#include "translation/fileManagerName.h"

#include "tests/support/TestFiles.h"
#include "tests/support/TestFolders.h"
#include "tests/support/TestHelpers.h"

#include <gtest/gtest.h>

#include <QDir>

#include <vector>

namespace {

struct sFile
{
    const char *path; // below the test's own root
    const char *text;
};

// One scenario: the files to write, the desktop to claim and the name to expect. A null `desktop`
// means that the variable is unset, and an empty `expected` that no name is found.
struct FileManagerNameCase
{
    const char *what;
    const char *desktop; // XDG_CURRENT_DESKTOP
    std::vector<sFile> files;
    const char *expected;
};

// GoogleTest finds this by the argument's type and prints the case by its name in place of its raw
// bytes.
void PrintTo(const FileManagerNameCase &c, std::ostream *out) { *out << c.what; }

// The German name stands before the plain one, so a reader that takes the first line beginning
// with "Name" would not give "Files".
const sFile kFiles { "data/applications/org.files.desktop",
    "[Desktop Entry]\nType=Application\nName[de]=Dateien\nName=Files\n" };
// The action group has a Name of its own before the main group, and the main one has spaces around
// the equals sign. The expected "Commander" needs both handled.
const sFile kCommander { "data/applications/commander.desktop",
    "[Desktop Action x]\nName=Not this\n[Desktop Entry]\nName = Commander\n" };

class FileManagerNameTest : public ::testing::TestWithParam<FileManagerNameCase>
{
protected:
    void SetUp() override
    {
        // Files left by the case before would be found by this one, so the root is emptied first.
        m_root = qv::test::privateRoot() + QStringLiteral("/file-manager");
        QDir(m_root).removeRecursively();
        // Only the test's own folders are consulted.
        qputenv("XDG_CONFIG_HOME", (m_root + QStringLiteral("/config")).toUtf8());
        qputenv("XDG_DATA_HOME", (m_root + QStringLiteral("/data")).toUtf8());
        qputenv("XDG_CONFIG_DIRS", (m_root + QStringLiteral("/etc")).toUtf8());
        qputenv("XDG_DATA_DIRS", (m_root + QStringLiteral("/share")).toUtf8());
    }
    void TearDown() override
    {
        for (const char *name : { "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CONFIG_DIRS",
                 "XDG_DATA_DIRS", "XDG_CURRENT_DESKTOP" })
            m_saved.restore(name);
    }

    // GoogleTest builds a new fixture for each case, so this member records the environment before
    // SetUp changes it.
    struct Saved
    {
        Saved()
        {
            for (const char *name : { "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CONFIG_DIRS",
                     "XDG_DATA_DIRS", "XDG_CURRENT_DESKTOP" }) {
                values.append(qgetenv(name));
                // qgetenv returns an empty array both for an unset variable and for an empty one;
                // this flag tells them apart, so that restoring does not turn unset into empty.
                present.append(qEnvironmentVariableIsSet(name));
                names.append(QString::fromLatin1(name));
            }
        }
        void restore(const char *name)
        {
            // `name` must be one the constructor recorded, as the index is used unchecked.
            // TearDown goes through the same five names.
            const int i = names.indexOf(QString::fromLatin1(name));
            if (present[i])
                qputenv(name, values[i]);
            else
                qunsetenv(name);
        }
        QList<QByteArray> values;
        QList<bool> present;
        QStringList names;
    } m_saved;
    QString m_root;
};

TEST_P(FileManagerNameTest, namesTheDefaultApplicationForFolders)
{
    const FileManagerNameCase &c = GetParam();
    // SetUp does not touch this variable, so it is set or removed here; otherwise the desktop of
    // whoever runs the tests would decide the result.
    if (c.desktop)
        qputenv("XDG_CURRENT_DESKTOP", c.desktop);
    else
        qunsetenv("XDG_CURRENT_DESKTOP");
    for (const sFile &file : c.files) {
        const QString path = m_root + QLatin1Char('/') + QString::fromUtf8(file.path);
        // The case's files lie several folders deep below an emptied root, so the folders are made
        // before the write.
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        qv::test::writeAll(path, file.text);
    }
    EXPECT_EQ(translation::desktopFileManagerName(), QString::fromUtf8(c.expected));
}

// The rows fix the precedence. Default Applications gives "Files" although Added Associations
// names the commander. With X-Test:GNOME, gnome-mimeapps.list wins over mimeapps.list. Of
// "gone.desktop;org.files.desktop;" the first has no desktop entry on disk, so the second is
// taken. An entry without a Name gives an empty result.
INSTANTIATE_TEST_SUITE_P(Cases, FileManagerNameTest,
    ::testing::Values(FileManagerNameCase { "nothing known", nullptr, {}, "" },
        FileManagerNameCase { "the user's associations", nullptr,
            { kFiles,
                { "config/mimeapps.list",
                    "[Added Associations]\ninode/directory=commander.desktop;\n"
                    "[Default Applications]\ntext/plain=editor.desktop\n"
                    "inode/directory=org.files.desktop;\n" } },
            "Files" },
        FileManagerNameCase { "the desktop's own list first", "X-Test:GNOME",
            { kFiles, kCommander,
                { "config/mimeapps.list",
                    "[Default Applications]\ninode/directory=org.files.desktop\n" },
                { "config/gnome-mimeapps.list",
                    "[Default Applications]\ninode/directory=commander.desktop\n" } },
            "Commander" },
        FileManagerNameCase { "the first installed of several", nullptr,
            { kFiles,
                { "etc/mimeapps.list",
                    "[Default Applications]\ninode/directory=gone.desktop;org.files.desktop;\n" } },
            "Files" },
        FileManagerNameCase { "system associations and applications", nullptr,
            { { "share/applications/commander.desktop", "[Desktop Entry]\nName=Commander\n" },
                { "share/applications/mimeapps.list",
                    "[Default Applications]\ninode/directory=commander.desktop\n" } },
            "Commander" },
        FileManagerNameCase { "an application without a name", nullptr,
            { { "data/applications/nameless.desktop", "[Desktop Entry]\nType=Application\n" },
                { "config/mimeapps.list",
                    "[Default Applications]\ninode/directory=nameless.desktop\n" } },
            "" }),
    qv::test::NameFromWhat());

} // namespace
