#include "app/common/Settings.h"

#include "tests/support/FailingSync.h"
#include "tests/support/ProcessLog.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ReadOnlyPlace.h"
#include "tests/support/TestFolders.h"
#include "tests/support/TestHelpers.h"
#include "tests/support/WithoutPrivileges.h"
#include "toolbox/qt/files/SettingsFile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QSignalSpy>

#include <cerrno>
#include <functional>
#include <memory>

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

    // Read back as the file holds it, in this run as in any later one: the integer, or its text.
    const QVariant on = m_settings.get(QStringLiteral("HighQualityArtworkByDefault"), false);
    EXPECT_EQ(on.toString(), QStringLiteral("1"));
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

// A settings file that cannot be written is reported with its path and the system's reason,
// and the value is not taken; once the file can be written again, the value is.
TEST_F(SettingsTest, aFileThatCannotBeWrittenIsReportedWithItsPathAndWhy)
{
    const QString file = toolbox::qt::files::SettingsFile::open()->fileName();
    // A folder in the file's place.
    QFile::remove(file);
    ASSERT_TRUE(QDir().mkpath(file));
    qv::test::reportedEvents().clear();
    QSignalSpy spy(&m_settings, &Settings::changed);
    EXPECT_FALSE(m_settings.set(QStringLiteral("Units"), QStringLiteral("mm")));
    ASSERT_EQ(qv::test::reportedEvents().size(), 1u);
    const toolbox::error::event &event = qv::test::reportedEvents().front();
    EXPECT_EQ(QString::fromStdString(event.message),
        QStringLiteral("The settings were not saved.\n"
                       "Can't open the file '%1' for writing: Filename refers to a directory.")
            .arg(file));
    EXPECT_EQ(event.location, "bool Settings::write()");
    EXPECT_FALSE(m_settings.get(QStringLiteral("Units"), QVariant()).isValid());
    EXPECT_EQ(spy.count(), 0);

    ASSERT_TRUE(QDir(file).removeRecursively());
    qv::test::reportedEvents().clear();
    EXPECT_TRUE(m_settings.set(QStringLiteral("Units"), QStringLiteral("mm")));
    EXPECT_TRUE(qv::test::reportedEvents().empty());
    EXPECT_EQ(
        toolbox::qt::files::SettingsFile::open(file)->value(QStringLiteral("Units")).toString(),
        QStringLiteral("mm"));
}

namespace {

QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

QString settingsPath() { return toolbox::qt::files::SettingsFile::open()->fileName(); }

// A way the settings file cannot be written, made while `make`'s result lives, with the system's
// reason. A user meets a file's permission bits, root does not (CI runs as root): where a row
// says so, its writes run on a thread without privileges, which meets them as the owner does.
struct sUnwritable
{
    const char *what;
    std::function<std::shared_ptr<void>(QString *reason)> make;
    bool withoutPrivileges = false;
};

void PrintTo(const sUnwritable &c, std::ostream *out) { *out << c.what; }

std::shared_ptr<void> readOnly(const QString &path, qv::test::ReadOnlyPlace::eWay way, QString *why)
{
    auto place = std::make_shared<qv::test::ReadOnlyPlace>(path, way);
    *why = place->reason();
    return place;
}

class SettingsWriteFailureTest : public ::testing::TestWithParam<sUnwritable>
{
protected:
    void SetUp() override
    {
        toolbox::qt::files::SettingsFile::open()->clear();
        // Written through the road: a write that succeeds also ends the quiet of remembered
        // writes after an earlier failure.
        ASSERT_TRUE(Settings().setValues({ { QStringLiteral("Units"), QStringLiteral("mm") },
            { QStringLiteral("Language"), QStringLiteral("Русский") },
            { QStringLiteral("Group/A"), 1 }, { QStringLiteral("Group/B/C"), 2 } }));
        m_before = bytesOf(settingsPath());
    }

    QByteArray m_before;
};

// Every write of the road is refused and reported with the file and the system's reason; the
// settings and the file, byte for byte, stay as they were, and `changed` says nothing. What the
// program remembers of its own accord is reported once while the failure lasts, then logged
// only. Once the file can be written, the same change is kept.
TEST_P(SettingsWriteFailureTest, aChangeThatCannotBeKeptIsReportedAndChangesNothing)
{
    const QString file = settingsPath();
    QString reason;
    std::shared_ptr<void> unwritable = GetParam().make(&reason);
    const auto writes = [&] {
        Settings settings;
        QSignalSpy spy(&settings, &Settings::changed);
        const auto unchanged = [&](const char *step) {
            SCOPED_TRACE(step);
            EXPECT_EQ(bytesOf(file), m_before);
            EXPECT_EQ(
                settings.get(QStringLiteral("Units"), QVariant()).toString(), QStringLiteral("mm"));
            EXPECT_EQ(settings.get(QStringLiteral("Language"), QVariant()).toString(),
                QStringLiteral("Русский"));
            EXPECT_EQ(settings.get(QStringLiteral("Group/A"), QVariant()).toString(),
                QStringLiteral("1"));
            EXPECT_EQ(settings.get(QStringLiteral("Group/B/C"), QVariant()).toString(),
                QStringLiteral("2"));
            EXPECT_FALSE(settings.get(QStringLiteral("LastLeftPanel"), QVariant()).isValid());
            EXPECT_EQ(spy.count(), 0);
        };
        const auto reported = [&](size_t count) {
            EXPECT_EQ(qv::test::reportedEvents().size(), count);
            for (const toolbox::error::event &event : qv::test::reportedEvents()) {
                const QString message = QString::fromStdString(event.message);
                EXPECT_TRUE(message.startsWith(QStringLiteral("The settings were not saved.\n")))
                    << event.message;
                EXPECT_TRUE(message.contains(QLatin1Char('\'') + file + QLatin1Char('\'')))
                    << event.message;
                EXPECT_TRUE(message.endsWith(QStringLiteral(": ") + reason + QLatin1Char('.')))
                    << event.message << " does not end with " << reason.toStdString();
            }
        };
        qv::test::reportedEvents().clear();
        const qv::test::LogCapture log;

        EXPECT_FALSE(settings.remember(QStringLiteral("LastLeftPanel"), 3));
        unchanged("remembered");
        reported(1);
        EXPECT_FALSE(settings.remember(QStringLiteral("LastLeftPanel"), 4));
        unchanged("remembered again");
        reported(1);
        EXPECT_TRUE(log.added().contains(QStringLiteral("The settings were not saved.")))
            << "the repeated failure is logged";

        EXPECT_FALSE(settings.set(QStringLiteral("Units"), QStringLiteral("cm")));
        unchanged("set");
        EXPECT_FALSE(settings.setValues({ { QStringLiteral("Units"), QStringLiteral("cm") },
            { QStringLiteral("Language"), QStringLiteral("English") } }));
        unchanged("set together");
        EXPECT_FALSE(settings.removeValue(QStringLiteral("Group")));
        unchanged("value removed");
        EXPECT_FALSE(settings.removeFolder(QStringLiteral("Group")));
        unchanged("folder removed");
        reported(5);

        // What changes nothing needs no write.
        EXPECT_TRUE(settings.set(QStringLiteral("Units"), QStringLiteral("mm")));
        EXPECT_TRUE(settings.set(QStringLiteral("Group/A"), 1));
        EXPECT_TRUE(settings.removeValue(QStringLiteral("Absent")));
        EXPECT_EQ(bytesOf(file), m_before);
        reported(5);
    };
    if (GetParam().withoutPrivileges)
        qv::test::runWithoutPrivileges(writes);
    else
        writes();

    unwritable.reset();
    Settings settings;
    QSignalSpy spy(&settings, &Settings::changed);
    EXPECT_TRUE(settings.set(QStringLiteral("Units"), QStringLiteral("cm")));
    EXPECT_EQ(spy.count(), 1);
    EXPECT_TRUE(bytesOf(file).contains("\nUnits=cm\n")) << bytesOf(file).constData();
}

using qv::test::ReadOnlyPlace;

INSTANTIATE_TEST_SUITE_P(Ways, SettingsWriteFailureTest,
    ::testing::Values(sUnwritable { "readOnlyFile",
                          [](QString *why) {
                              return readOnly(
                                  settingsPath(), ReadOnlyPlace::eWay::AsTheSystemAllows, why);
                          } },
        sUnwritable { "readOnlyFolder",
            [](QString *why) {
                return readOnly(
                    QFileInfo(settingsPath()).path(), ReadOnlyPlace::eWay::AsTheSystemAllows, why);
            } },
        sUnwritable { "readOnlyFileMetByAUser",
            [](QString *why) { return readOnly(settingsPath(), ReadOnlyPlace::eWay::Bits, why); },
            true },
        sUnwritable { "readOnlyFolderMetByAUser",
            [](QString *why) {
                return readOnly(QFileInfo(settingsPath()).path(), ReadOnlyPlace::eWay::Bits, why);
            },
            true },
        // A drive that loses what it is given: its sync fails.
        sUnwritable { "failedSync",
            [](QString *why) -> std::shared_ptr<void> {
                *why = QStringLiteral("Input/output error");
                return std::make_shared<qv::test::FailingSync>(EIO);
            } }),
    qv::test::NameFromWhat());

} // namespace
