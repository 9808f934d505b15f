/*
 * Checks the recent-files list that the add, remove and read functions keep in a Settings object,
 * newest path first. The tests mostly change the list through those functions and read it back
 * through them. Others write the "mru" value directly, to show how a value of another type is read
 * and then replaced or extended. Expected lists count on an empty start, so the store is cleared
 * before each test.
 */
#include "app/common/RecentFiles.h"

#include "app/common/Settings.h"
#include "toolbox/qt/files/SettingsFile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QSettings>

#include <string>
#include <vector>

namespace {

using Texts = std::vector<std::string>;

// Converts to std::string because GoogleTest prints that as readable text when a comparison fails.
Texts texts(const QStringList &list)
{
    Texts out;
    for (const QString &text : list)
        out.push_back(text.toStdString());
    return out;
}

QString project(int i) { return QStringLiteral("/Users/ann/p%1/box.proj").arg(i); }

// Each test starts from an empty store in the process's private configuration folder.
class RecentFilesTest : public ::testing::Test
{
protected:
    // GoogleTest constructs the fixture, and with it m_settings, before this runs.
    void SetUp() override { toolbox::qt::files::SettingsFile::open()->clear(); }

    Settings m_settings;
};

TEST_F(RecentFilesTest, addingPutsTheFileFirstOnce)
{
    EXPECT_TRUE(aux::recentFiles(m_settings).isEmpty());
    aux::addRecentFile(project(1), m_settings);
    aux::addRecentFile(project(2), m_settings);
    aux::addRecentFile(project(3), m_settings);
    EXPECT_EQ(texts(aux::recentFiles(m_settings)), texts({ project(3), project(2), project(1) }));

    // Adding a listed path moves it: 3, 2, 1 becomes 1, 3, 2, with no second entry.
    aux::addRecentFile(project(1), m_settings);
    EXPECT_EQ(texts(aux::recentFiles(m_settings)), texts({ project(1), project(3), project(2) }));
    EXPECT_EQ(m_settings.get(QStringLiteral("mru"), QVariant()).userType(), QMetaType::QStringList);
}

TEST_F(RecentFilesTest, twentyFirstFileDropsTheOldest)
{
    for (int i = 1; i <= 21; ++i)
        aux::addRecentFile(project(i), m_settings);
    const QStringList list = aux::recentFiles(m_settings);
    // Must be an ASSERT, since first() and last() below may not be called on an empty list. Files
    // 21 down to 2 remain, so the limit has to be 20.
    ASSERT_EQ(list.size(), aux::kMaxRecentFiles);
    EXPECT_EQ(list.first(), project(21));
    EXPECT_EQ(list.last(), project(2));
    EXPECT_FALSE(list.contains(project(1)));
}

TEST_F(RecentFilesTest, storedPathsAreAbsolute)
{
    aux::addRecentFile(QStringLiteral("boxes/../lid.proj"), m_settings);
    // An empty path adds nothing; made absolute, it would name the current directory.
    aux::addRecentFile(QString(), m_settings);
    EXPECT_EQ(texts(aux::recentFiles(m_settings)),
        texts({ QDir::current().absoluteFilePath(QStringLiteral("lid.proj")) }));
}

TEST_F(RecentFilesTest, removingDropsOnlyThatFile)
{
    for (int i = 1; i <= 3; ++i)
        aux::addRecentFile(project(i), m_settings);
    // The upper-case path still removes project 2, so matching ignores case.
    aux::removeRecentFile(project(2).toUpper(), m_settings);
    EXPECT_EQ(texts(aux::recentFiles(m_settings)), texts({ project(3), project(1) }));
    aux::removeRecentFile(QStringLiteral("/Users/ann/other.proj"), m_settings);
    EXPECT_EQ(texts(aux::recentFiles(m_settings)), texts({ project(3), project(1) }));
}

TEST_F(RecentFilesTest, otherStoredValueIsIgnoredAndReplaced)
{
    // QVariant can turn 42 into the text "42", so being convertible to a string must not be enough
    // to count as a path.
    m_settings.set(QStringLiteral("mru"), 42);
    EXPECT_TRUE(aux::recentFiles(m_settings).isEmpty());
    aux::addRecentFile(project(1), m_settings);
    EXPECT_EQ(texts(aux::recentFiles(m_settings)), texts({ project(1) }));
}

TEST_F(RecentFilesTest, listOfOneReadBackAsTextIsKept)
{
    // What the settings file gives after a restart when the list held one path.
    m_settings.set(QStringLiteral("mru"), project(1));
    EXPECT_EQ(texts(aux::recentFiles(m_settings)), texts({ project(1) }));
    aux::addRecentFile(project(2), m_settings);
    EXPECT_EQ(texts(aux::recentFiles(m_settings)), texts({ project(2), project(1) }));

    // Empty text reads as no files, not as one file with an empty path.
    m_settings.set(QStringLiteral("mru"), QString());
    EXPECT_TRUE(aux::recentFiles(m_settings).isEmpty());
}

} // namespace
