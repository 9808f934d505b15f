/*
 * Feeds fixed os-release text and version strings to the osver functions, then asks the same
 * functions about the machine the test runs on. The first test derives a name and version from
 * whole os-release texts, the second compares parsed versions number by number, and the third
 * looks up single keys. The last has no fixed answers to compare with, so it checks the running
 * system against its own /etc/os-release.
 */
#include "app/shell/platform/OSVersion.h"

#include <QByteArray>
#include <QFile>
#include <QSysInfo>

#include <gtest/gtest.h>

namespace {

// The system's name and version as its os-release gives them, never a version of its own
// making: Debian 12.11 says "12 (bookworm)", where reading VERSION_ID as a number said "12.0".
TEST(OSVersionTest, describesTheSystemInItsOwnWords)
{
    struct Case
    {
        const char *what;
        const char *osRelease;
        const char *name;
        const char *version;
    };
    // Where the pretty name begins with NAME, the rest of it is the version: in "ubuntu" that
    // gives "22.04.3 LTS" although VERSION_ID says "22.04". In "prettyOfItsOwn" it does not, so
    // VERSION is taken, and "versionIdOnly" falls back to VERSION_ID. A pretty name equal to NAME
    // leaves the version empty, and empty text still gives the name "Linux".
    const Case cases[] = {
        { "debian",
            "PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nNAME=\"Debian GNU/Linux\"\n"
            "VERSION_ID=\"12\"\nVERSION=\"12 (bookworm)\"\n",
            "Debian GNU/Linux", "12 (bookworm)" },
        { "ubuntu", "NAME=\"Ubuntu\"\nVERSION_ID=\"22.04\"\nPRETTY_NAME=\"Ubuntu 22.04.3 LTS\"\n",
            "Ubuntu", "22.04.3 LTS" },
        { "testing", "PRETTY_NAME=\"Debian GNU/Linux trixie/sid\"\nNAME=\"Debian GNU/Linux\"\n",
            "Debian GNU/Linux", "trixie/sid" },
        { "rolling", "NAME=\"Arch Linux\"\nPRETTY_NAME=\"Arch Linux\"\n", "Arch Linux", "" },
        { "prettyOfItsOwn", "NAME=Fedora\nPRETTY_NAME=\"My Desk\"\nVERSION=\"39 (Workstation)\"\n",
            "Fedora", "39 (Workstation)" },
        { "versionIdOnly", "NAME=Alpine\nVERSION_ID=3.19.1\n", "Alpine", "3.19.1" },
        { "prettyOnly", "PRETTY_NAME=\"Some Linux 7\"\n", "Some Linux 7", "" },
        { "nothing", "", "Linux", "" },
    };
    for (const Case &c : cases) {
        const osver::sSystem system = osver::describeSystem(QByteArray(c.osRelease));
        EXPECT_EQ(system.name, QString::fromUtf8(c.name)) << c.what;
        EXPECT_EQ(system.version, QString::fromUtf8(c.version)) << c.what;
    }
}

TEST(OSVersionTest, isAtLeastComparesInOrder)
{
    const osver::sVersion eleven = osver::parseVersion(QStringLiteral("11.0"));
    const osver::sVersion mojave = osver::parseVersion(QStringLiteral("10.14.6"));
    // The first number that differs decides: 11 beats 10, so the minor 0 being below 15 must not
    // count.
    EXPECT_TRUE(osver::isAtLeast(eleven, 10, 15, 0));
    EXPECT_FALSE(osver::isAtLeast(mojave, 10, 15, 0));
    // Equal versions count as "at least"; one more in the last number, 10.14.7, tips it.
    EXPECT_TRUE(osver::isAtLeast(mojave, 10, 14, 6));
    EXPECT_FALSE(osver::isAtLeast(mojave, 10, 14, 7));
    EXPECT_FALSE(osver::isAtLeast(eleven, 12, 0, 0));
}

TEST(OSVersionTest, readsOsReleaseValues)
{
    // One text holds each way of writing a value: double quotes, single quotes, none, and escaped
    // quotes inside quotes. PRETTY_NAME stands before NAME on purpose of the lookup: a search for
    // "NAME=" anywhere in a line would return the bookworm text.
    const QByteArray release = "# comment\n"
                               "PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n"
                               "NAME='Debian GNU/Linux'\n"
                               "VERSION_ID=\"12\"\n"
                               "ID=debian\n"
                               "VARIANT=\"say \\\"hi\\\"\"\n";
    EXPECT_EQ(
        osver::osReleaseValue(release, QStringLiteral("NAME")), QStringLiteral("Debian GNU/Linux"));
    EXPECT_EQ(osver::osReleaseValue(release, QStringLiteral("VERSION_ID")), QStringLiteral("12"));
    EXPECT_EQ(osver::osReleaseValue(release, QStringLiteral("ID")), QStringLiteral("debian"));
    EXPECT_EQ(
        osver::osReleaseValue(release, QStringLiteral("VARIANT")), QStringLiteral("say \"hi\""));
    // Neither key is in the text, though VERSION begins VERSION_ID and NAM begins NAME: a key has
    // to match whole.
    EXPECT_TRUE(osver::osReleaseValue(release, QStringLiteral("VERSION")).isEmpty());
    EXPECT_TRUE(osver::osReleaseValue(release, QStringLiteral("NAM")).isEmpty());
}

TEST(OSVersionTest, runningSystemIsDescribed)
{
    EXPECT_FALSE(osver::GetOSName().isEmpty());
    EXPECT_TRUE(osver::GetOSVersion().endsWith(
        QStringLiteral("(%1)").arg(QSysInfo::buildCpuArchitecture())));
    // This system's own words: os-release's pretty name, then the processor family.
    QFile release(QStringLiteral("/etc/os-release"));
    if (release.open(QIODevice::ReadOnly)) {
        const QString pretty
            = osver::osReleaseValue(release.readAll(), QStringLiteral("PRETTY_NAME"));
        // The space after the pretty name makes it end at a word's end. Name "Debian GNU/Linux"
        // and version "12 (bookworm) (x86_64)" join to a text that starts with "Debian GNU/Linux
        // 12 (bookworm) ".
        EXPECT_TRUE(QStringLiteral("%1 %2")
                        .arg(osver::GetOSName(), osver::GetOSVersion())
                        .startsWith(pretty + QLatin1Char(' ')))
            << osver::GetOSName().toStdString() << " " << osver::GetOSVersion().toStdString();
    }
    EXPECT_TRUE(osver::IsAtLeast(0, 0, 0));
    EXPECT_EQ(osver::Is64Bit(), sizeof(void *) == 8);
    EXPECT_FALSE(PlatformGetHostName().isEmpty());
}

} // namespace
