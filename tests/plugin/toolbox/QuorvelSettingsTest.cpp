/*
 * Writes values with the application's Settings and reads them back with the plug-in's own reader,
 * to show that both agree on the file's path and on how values are written. The order matters:
 * write, sync, initialize the reader, then read.
 */
#include "app/common/Settings.h"
#include "plugin/toolbox/settings.h"
#include "toolbox/qt/files/SettingsFile.h"

#include <gtest/gtest.h>

#include <QSettings>
#include <QStringList>

namespace {

// What Quorvel's Settings writes, the plug-in reads: the same file, the same values.
TEST(QuorvelSettingsTest, thePluginReadsWhatQuorvelWrites)
{
    {
        Settings quorvel;
        quorvel.set(QStringLiteral("NetworkPort3"), 41999);
        quorvel.set(QStringLiteral("Name"), QStringLiteral("Коробка, \"quoted\"; 😀 "));
        quorvel.set(QStringLiteral("Padded"), QStringLiteral("  padded  "));
        // Qt's settings files mark typed values with a leading @, so a plain text that starts with
        // one is stored escaped and the reader has to undo that.
        quorvel.set(QStringLiteral("At"), QStringLiteral("@home"));
        quorvel.set(QStringLiteral("On"), true);
        quorvel.set(QStringLiteral("Off"), false);
        quorvel.set(QStringLiteral("Scale"), 1.5);
        quorvel.set(QStringLiteral("Names"), QStringList { "a", "b" });
        quorvel.set(QStringLiteral("Group/Inner"), 7);
    }
    // Brings the values to disk first; any still held in memory would be missed by a reader of the
    // file.
    toolbox::qt::files::SettingsFile::open()->sync();

    toolbox::settings &plugin = toolbox::settings::instance();
    plugin.initialize("Quillbarrow", "Quorvel");
    EXPECT_EQ(plugin.filePath().string(),
        toolbox::qt::files::SettingsFile::open()->fileName().toStdString());
    EXPECT_EQ(plugin.readInt("NetworkPort3", 0), 41999);
    EXPECT_EQ(plugin.readString("Name", ""), "Коробка, \"quoted\"; 😀 ");
    EXPECT_EQ(plugin.readString("Padded", ""), "  padded  ");
    EXPECT_EQ(plugin.readString("At", ""), "@home");
    EXPECT_TRUE(plugin.readBool("On", false));
    // The default is the opposite of the written value, so a key that was not found would fail the
    // check.
    EXPECT_FALSE(plugin.readBool("Off", true));
    EXPECT_EQ(plugin.readString("Scale", ""), "1.5");
    // A list, and a key inside a group, are not the plug-in's texts.
    EXPECT_EQ(plugin.readString("Names", "none"), "none");
    EXPECT_EQ(plugin.readString("Inner", "none"), "none");
    EXPECT_EQ(plugin.readString("Missing", "none"), "none");
}

} // namespace
