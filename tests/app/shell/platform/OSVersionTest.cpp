#include "app/shell/platform/OSVersion.h"

#include <QByteArray>
#include <QSysInfo>

#include <gtest/gtest.h>

namespace {

TEST(OSVersionTest, versionTextDropsAZeroPatch)
{
    struct Case
    {
        const char *text;
        const char *expected; // before " (arch)"
    };
    const Case cases[] = {
        { "13.6.0", "13.6" },
        { "14", "14.0" },
        { "10.14.6", "10.14.6" },
        { "12.1.3.7", "12.1.3" },
        { "24.04", "24.4" },
        { "", "0.0" },
        { "3rc.x", "3.0" },
    };
    const QString arch = QStringLiteral(" (%1)").arg(QSysInfo::buildCpuArchitecture());
    for (const Case &c : cases) {
        EXPECT_EQ(osver::formatVersion(osver::parseVersion(QString::fromUtf8(c.text))),
            QString::fromUtf8(c.expected) + arch)
            << c.text;
    }
}

TEST(OSVersionTest, isAtLeastComparesInOrder)
{
    const osver::sVersion eleven = osver::parseVersion(QStringLiteral("11.0"));
    const osver::sVersion mojave = osver::parseVersion(QStringLiteral("10.14.6"));
    EXPECT_TRUE(osver::isAtLeast(eleven, 10, 15, 0));
    EXPECT_FALSE(osver::isAtLeast(mojave, 10, 15, 0));
    EXPECT_TRUE(osver::isAtLeast(mojave, 10, 14, 6));
    EXPECT_FALSE(osver::isAtLeast(mojave, 10, 14, 7));
    EXPECT_FALSE(osver::isAtLeast(eleven, 12, 0, 0));
}

TEST(OSVersionTest, readsOsReleaseValues)
{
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
    EXPECT_TRUE(osver::osReleaseValue(release, QStringLiteral("VERSION")).isEmpty());
    EXPECT_TRUE(osver::osReleaseValue(release, QStringLiteral("NAM")).isEmpty());
}

TEST(OSVersionTest, runningSystemIsDescribed)
{
    EXPECT_FALSE(osver::GetOSName().isEmpty());
    EXPECT_TRUE(osver::GetOSVersion().endsWith(QStringLiteral(")")));
    EXPECT_TRUE(osver::IsAtLeast(0, 0, 0));
    EXPECT_EQ(osver::Is64Bit(), sizeof(void *) == 8);
    EXPECT_FALSE(PlatformGetHostName().isEmpty());
}

} // namespace
