// Every change of the settings goes through Settings, which writes the file through the checked
// road and reports a change it could not keep. The sources are searched for the writers: a file
// that changes a setting and is not listed below fails this test, so a new writer is looked at
// when it is written, for what it does when its change is refused; and no store of the settings
// file is written past Settings.
#include "tests/support/SourceFiles.h"

#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

#include <map>

namespace {

// The writers of the settings, each with what a refused change does there. Settings reports
// every refusal itself (the window's box, a batch fold's standard error).
const std::map<QString, const char *> kWriters = {
    { QStringLiteral("app/shell/controller/AppController.cpp"),
        "the language chosen in Help > Language: no restart is asked for" },
    { QStringLiteral("app/renderer/manager/VisualsController.cpp"),
        "the preview quality chosen: not taken; the one restored at start is taken anyway" },
    { QStringLiteral("app/shell/window/MainWindow.cpp"), "the window's place, remembered" },
    { QStringLiteral("app/common/RecentFiles.cpp"), "the recent projects, remembered" },
    { QStringLiteral("app/updates/UpdateCheckerBridge.cpp"),
        "the day of the last update check and the betas' switch, remembered" },
    { QStringLiteral("app/shell/startup/Application.cpp"), "two menu switches, remembered" },
    { QStringLiteral("qmlui/QmlFileDialogs.cpp"),
        "the folder each file dialog starts at, remembered" },
    { QStringLiteral("resources/qml/MainWindow/SettingsPopup/SettingsCache.qml"),
        "Settings' OK: the popup stays with the edits" },
    { QStringLiteral("resources/qml/MainWindow/QuickStartGuide/QuickStartGuidePopup.qml"),
        "the guide's start-up box: it shows what the settings hold" },
    { QStringLiteral("resources/qml/MainWindow/DielineGenerator/DielineSelector.qml"),
        "a favourite dieline: the lists stay as they were" },
    { QStringLiteral("resources/qml/MainWindow/LeftMenu.qml"), "the panel last shown, remembered" },
    { QStringLiteral("resources/qml/MainWindow/ScenePanel.qml"),
        "the scene panel's split, remembered" },
};

// A change through a Settings object (the shared one, a short-lived one, a member) in C++, and
// through the controller's `settings` in QML.
const QRegularExpression kNativeWrite(QStringLiteral(
    R"([sS]ettings(\(\))?\s*(\.|->)\s*(set|setValues|remember|removeValue|removeFolder)\s*\()"));
const QRegularExpression kQmlWrite(
    QStringLiteral(R"(\bapp\.settings\.(set|setValues|remember|removeValue|removeFolder)\s*\()"));
// A store of the settings file written past Settings.
const QRegularExpression kStoreOpened(QStringLiteral(R"(\bSettingsFile::open\()"));
const QRegularExpression kStoreWrite(QStringLiteral(
    R"(\b(\w*[sS]ettings\w*(\(\))?|store)\s*(\.|->)\s*(setValue|remove|clear|sync)\s*\()"));

TEST(SettingsWriters, everyWriterOfTheSettingsIsListedWithWhatARefusalDoes)
{
    std::map<QString, QString> sources
        = qv::test::sourcesUnder({ "app", "qmlui", "translation", "toolbox" }, { "*.cpp", "*.h" });
    sources.merge(qv::test::sourcesUnder({ "resources" }, { "*.qml", "*.js" }));
    QSet<QString> writers;
    for (const auto &[file, text] : sources) {
        const bool qml
            = file.endsWith(QLatin1String(".qml")) || file.endsWith(QLatin1String(".js"));
        const bool opensStores = kStoreOpened.match(text).hasMatch()
            && !file.startsWith(QLatin1String("toolbox/qt/files/SettingsFile"));
        const QStringList lines = text.split(QLatin1Char('\n'));
        for (int i = 0; i < lines.size(); ++i) {
            const QString code = lines[i].section(QStringLiteral("//"), 0, 0);
            if ((qml ? kQmlWrite : kNativeWrite).match(code).hasMatch()) {
                writers.insert(file);
                EXPECT_TRUE(kWriters.count(file))
                    << file.toStdString() << ":" << i + 1
                    << ": changes a setting and is not listed with what a refused change "
                       "does there: "
                    << lines[i].trimmed().toStdString();
            }
            // Settings' own changes are made to the private copy its file's write gives.
            if (opensStores && file != QLatin1String("app/common/Settings.cpp")
                && kStoreWrite.match(code).hasMatch()) {
                ADD_FAILURE() << file.toStdString() << ":" << i + 1
                              << ": writes a store of the settings file past Settings, "
                                 "which no one checks: "
                              << lines[i].trimmed().toStdString();
            }
        }
    }
    EXPECT_GT(sources.size(), 800u) << "the search found too few sources to be trusted";
    for (const auto &[file, what] : kWriters)
        EXPECT_TRUE(writers.contains(file))
            << "listed but writes no setting: " << file.toStdString();
}

} // namespace
