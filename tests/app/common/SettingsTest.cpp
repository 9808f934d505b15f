#include "app/common/Settings.h"

#include "tests/support/QtPrinters.h"
#include "tests/support/TestFolders.h"
#include "tests/support/TestHelpers.h"
#include "toolbox/qt/files/SettingsFile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QSignalSpy>

namespace {

// Each test starts from an empty store in the process's private configuration folder.
class SettingsTest : public ::testing::Test
{
protected:
    void SetUp() override { toolbox::qt::files::SettingsFile::open()->clear(); }

    Settings m_settings;
};

TEST_F(SettingsTest, booleanIsStoredAsIntegerButSignalledAsGiven)
{
    QSignalSpy spy(&m_settings, &Settings::changed);
    m_settings.set(QStringLiteral("HighQualityArtworkByDefault"), true);
    m_settings.set(QStringLiteral("UpdateChecker/Disabled"), false);

    const QVariant on = m_settings.get(QStringLiteral("HighQualityArtworkByDefault"), false);
    EXPECT_EQ(on.userType(), QMetaType::Int);
    EXPECT_EQ(on, QVariant(1));
    EXPECT_EQ(m_settings.get(QStringLiteral("UpdateChecker/Disabled"), true), QVariant(0));

    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(spy.at(0).at(0).toString(), QStringLiteral("HighQualityArtworkByDefault"));
    EXPECT_EQ(spy.at(0).at(1).value<QVariant>().userType(), QMetaType::Bool);
    EXPECT_EQ(spy.at(0).at(1).value<QVariant>(), QVariant(true));
    EXPECT_EQ(spy.at(1).at(1).value<QVariant>(), QVariant(false));
}

TEST_F(SettingsTest, otherValuesAreStoredUnchanged)
{
    QSignalSpy spy(&m_settings, &Settings::changed);
    m_settings.set(QStringLiteral("text"), QStringLiteral("true"));
    m_settings.set(QStringLiteral("Rendering/PathToVantrel"), QStringLiteral("/opt/v \u00e9"));
    m_settings.set(QStringLiteral("port"), 5050);
    m_settings.set(QStringLiteral("port"), 5050);

    EXPECT_EQ(m_settings.get(QStringLiteral("text"), QVariant()), QVariant(QStringLiteral("true")));
    EXPECT_EQ(m_settings.get(QStringLiteral("Rendering/PathToVantrel"), QVariant()).toString(),
        QStringLiteral("/opt/v \u00e9"));
    EXPECT_EQ(m_settings.get(QStringLiteral("port"), 0), QVariant(5050));
    // Every set is announced, also one that changes nothing.
    EXPECT_EQ(spy.count(), 4);
}

TEST_F(SettingsTest, missingKeyGivesTheDefault)
{
    EXPECT_EQ(m_settings.get(QStringLiteral("never/written"), 42), QVariant(42));
    EXPECT_EQ(m_settings.get(QStringLiteral("never"), QStringLiteral("d")),
        QVariant(QStringLiteral("d")));
    EXPECT_FALSE(m_settings.get(QStringLiteral("never"), QVariant()).isValid());
}

TEST_F(SettingsTest, removeFolderKeepsSiblingsWithSharedPrefix)
{
    for (const char *key : { "G/A", "G/B/C", "GX/A", "H/A", "G" })
        m_settings.set(QString::fromLatin1(key), 1);
    QSignalSpy spy(&m_settings, &Settings::changed);

    m_settings.removeFolder(QStringLiteral("G"));

    EXPECT_FALSE(m_settings.get(QStringLiteral("G/A"), QVariant()).isValid());
    EXPECT_FALSE(m_settings.get(QStringLiteral("G/B/C"), QVariant()).isValid());
    EXPECT_EQ(m_settings.get(QStringLiteral("GX/A"), 0), QVariant(1));
    EXPECT_EQ(m_settings.get(QStringLiteral("H/A"), 0), QVariant(1));
    EXPECT_EQ(spy.count(), 0);
}

TEST_F(SettingsTest, removeValueRemovesKeyOrWholeGroup)
{
    for (const char *key : { "K", "Grp/A", "Grp/B/C", "GrpX/A" })
        m_settings.set(QString::fromLatin1(key), 1);
    QSignalSpy spy(&m_settings, &Settings::changed);

    m_settings.removeValue(QStringLiteral("K"));
    m_settings.removeValue(QStringLiteral("Grp"));

    EXPECT_FALSE(m_settings.get(QStringLiteral("K"), QVariant()).isValid());
    EXPECT_FALSE(m_settings.get(QStringLiteral("Grp/A"), QVariant()).isValid());
    EXPECT_FALSE(m_settings.get(QStringLiteral("Grp/B/C"), QVariant()).isValid());
    EXPECT_EQ(m_settings.get(QStringLiteral("GrpX/A"), 0), QVariant(1));
    EXPECT_EQ(spy.count(), 0);
}

TEST_F(SettingsTest, temporaryInstanceWritesAreSharedButNotSignalled)
{
    QSignalSpy spy(&m_settings, &Settings::changed);
    {
        Settings temporary;
        temporary.set(QStringLiteral("MacMenu/Show"), true);
        EXPECT_EQ(m_settings.get(QStringLiteral("MacMenu/Show"), false), QVariant(1));
    }
    EXPECT_EQ(m_settings.get(QStringLiteral("MacMenu/Show"), false), QVariant(1));
    EXPECT_EQ(spy.count(), 0);
}

TEST_F(SettingsTest, persistsInThePerUserIniFile)
{
    {
        Settings temporary;
        temporary.set(QStringLiteral("Section/Flag"), true);
    }
    const QString path
        = qv::test::privateRoot() + QStringLiteral("/config/Quillbarrow/Quorvel.conf");
    ASSERT_TRUE(QFileInfo::exists(path));
    const std::unique_ptr<QSettings> file = toolbox::qt::files::SettingsFile::open(path);
    EXPECT_EQ(file->value(QStringLiteral("Section/Flag")).toString(), QStringLiteral("1"));
}

// A change is in the file the moment it is made, as UTF-8: a store opened while another held
// it unwritten would write it without the file's codec.
TEST_F(SettingsTest, aChangeIsWrittenAtOnceAsUtf8)
{
    m_settings.set(QStringLiteral("Language"), QStringLiteral("Русский"));
    const Settings other;
    const QString path
        = qv::test::privateRoot() + QStringLiteral("/config/Quillbarrow/Quorvel.conf");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("\nLanguage=Русский\n"));
    EXPECT_EQ(other.get(QStringLiteral("Language"), QString()), QStringLiteral("Русский"));
}

} // namespace

// A settings file that cannot be written is reported with its path and the system's reason;
// once it can be written again, the same values are.
TEST_F(SettingsTest, aFileThatCannotBeWrittenIsReportedWithItsPathAndWhy)
{
    const QString file = toolbox::qt::files::SettingsFile::open()->fileName();
    // A folder in the file's place.
    QFile::remove(file);
    ASSERT_TRUE(QDir().mkpath(file));
    qv::test::reportedEvents().clear();
    m_settings.set(QStringLiteral("Units"), QStringLiteral("mm"));
    EXPECT_FALSE(m_settings.sync());
    ASSERT_EQ(qv::test::reportedEvents().size(), 1u);
    const toolbox::error::event &event = qv::test::reportedEvents().front();
    EXPECT_EQ(QString::fromStdString(event.message),
        QStringLiteral("The settings were not saved.\n"
                       "Can't open the file '%1' for writing: Filename refers to a directory.")
            .arg(file));
    EXPECT_EQ(event.location, "bool Settings::sync()");

    ASSERT_TRUE(QDir(file).removeRecursively());
    qv::test::reportedEvents().clear();
    EXPECT_TRUE(m_settings.sync());
    EXPECT_TRUE(qv::test::reportedEvents().empty());
    EXPECT_EQ(
        toolbox::qt::files::SettingsFile::open(file)->value(QStringLiteral("Units")).toString(),
        QStringLiteral("mm"));
}
