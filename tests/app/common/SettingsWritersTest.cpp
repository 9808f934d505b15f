// Every change of the settings goes through Settings, which writes the file through the checked
// road and reports a change it could not keep. The sources are searched for the writers: a file
// that changes a setting and is not listed below fails this test, so a new writer is looked at
// when it is written, for what it does when its change is refused; and no store of the settings
// file is written past Settings.
#include <QDir>
#include <QDirIterator>
#include <QFile>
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

struct sScan
{
    const char *folder;
    QStringList patterns;
};

TEST(SettingsWriters, everyWriterOfTheSettingsIsListedWithWhatARefusalDoes)
{
    const QDir root(QStringLiteral(QV_SOURCE_DIR));
    const sScan scans[] = {
        { "app", { QStringLiteral("*.cpp"), QStringLiteral("*.h") } },
        { "qmlui", { QStringLiteral("*.cpp"), QStringLiteral("*.h") } },
        { "translation", { QStringLiteral("*.cpp"), QStringLiteral("*.h") } },
        { "toolbox", { QStringLiteral("*.cpp"), QStringLiteral("*.h") } },
        { "resources", { QStringLiteral("*.qml"), QStringLiteral("*.js") } },
    };
    QSet<QString> writers;
    int scanned = 0;
    for (const sScan &scan : scans) {
        QDirIterator it(root.filePath(QString::fromLatin1(scan.folder)), scan.patterns, QDir::Files,
            QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString file = root.relativeFilePath(path);
            QFile source(path);
            ASSERT_TRUE(source.open(QIODevice::ReadOnly)) << file.toStdString();
            ++scanned;
            const QString text = QString::fromUtf8(source.readAll());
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
    }
    EXPECT_GT(scanned, 800) << "the search found too few sources to be trusted";
    for (const auto &[file, what] : kWriters)
        EXPECT_TRUE(writers.contains(file))
            << "listed but writes no setting: " << file.toStdString();
}

} // namespace
