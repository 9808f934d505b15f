// Help > Language chosen in the program itself, run as a process on a private X display, while
// its settings file cannot be written: read-only, and in a folder that is not writable, as the
// system makes them (a read-only mount for root) and as a user meets them (the permission bits,
// for a program without privileges). In English and in Russian, the window says in its own
// language that the settings were not saved, naming the file and the system's reason, and asks
// for no restart; the file stays as it was, byte for byte, and the next start shows the window
// in the language it had. The pictures are left in build/test-artifacts/.

#include "tests/app/support/MenuWalk.h"
#include "tests/support/ReadOnlyPlace.h"
#include "toolbox/qt/files/WriteError.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace qv::test::walk;
using qv::test::ReadOnlyPlace;

struct sWay
{
    const char *what;
    bool folder; // the file's folder made read-only, else the file
    bool asAUser; // the permission bits, met by a program without privileges
};

const sWay kWays[] = {
    { "readOnlyFile", false, false },
    { "readOnlyFolderMetByAUser", true, true },
};

class SettingsWindowProcessTest : public MenuWalk
{
protected:
    QString settingsFile() const
    {
        return home() + QStringLiteral("/config/Quillbarrow/Quorvel.conf");
    }

    // Starts the program and waits for its window to be drawn and to take clicks.
    void startProgram(bool asAUser)
    {
        if (asAUser)
            m_quorvel->startWithoutPrivileges({});
        else
            m_quorvel->start({});
        m_window = m_display.waitForWindow(QStringLiteral(" Quorvel$"), qv::test::kPatienceMs);
        ASSERT_NE(m_window, 0u) << m_quorvel->report();
        ASSERT_TRUE(qv::test::waitUntil([&] { return menuBarEnabled(); }, qv::test::kPatienceMs))
            << m_quorvel->report();
    }

    void quit()
    {
        m_display.requestClose(m_window);
        EXPECT_EQ(m_quorvel->waitForExit(qv::test::kPatienceMs), 0) << m_quorvel->report();
    }

    // Whether a box of the program ("Quorvel") is shown.
    bool boxShown() const { return m_display.findWindow(QStringLiteral("^Quorvel$")) != 0; }

    QString logged() const { return QString::fromUtf8(qv::test::readAll(m_quorvel->logFile())); }
};

TEST_P(SettingsWindowProcessTest, aLanguageThatCannotBeKeptIsSaidAndTheNextStartIsAsBefore)
{
    const sLanguage &language = GetParam();
    // What the program writes of its own accord at its start is stored already: a start that
    // changes nothing has nothing to say.
    m_quorvel->setSetting(QStringLiteral("ShowQuickStartGuideAtStartup"), 0);
    m_quorvel->setSetting(QStringLiteral("NSDisabledDictationMenuItem"), 1);
    m_quorvel->setSetting(QStringLiteral("NSDisabledCharacterPaletteMenuItem"), 1);
    m_quorvel->setSetting(QStringLiteral("UpdateChecker/IncludingBetas"), 1);
    m_quorvel->setSetting(QStringLiteral("VisualsController::kProfileKey"), 0);
    const QByteArray before = qv::test::readAll(settingsFile());
    const QString untitled = tr("Main Window", "Untitled") + QStringLiteral(" \u2014 Quorvel");
    for (const sWay &way : kWays) {
        SCOPED_TRACE(way.what);
        const QString place = way.folder ? QFileInfo(settingsFile()).path() : settingsFile();
        const auto readOnly = std::make_unique<ReadOnlyPlace>(place,
            way.asAUser ? ReadOnlyPlace::eWay::Bits : ReadOnlyPlace::eWay::AsTheSystemAllows);
        startProgram(way.asAUser);
        if (HasFailure())
            return;
        EXPECT_EQ(title(), untitled);
        EXPECT_FALSE(boxShown()) << "a start that changes no setting says nothing";
        const QImage started = picture();

        choose(Help, { 4, language.otherIndex });
        const quint64 box
            = m_display.waitForWindow(QStringLiteral("^Quorvel$"), qv::test::kPatienceMs);
        ASSERT_NE(box, 0u) << "no box: " << m_quorvel->report();
        const QImage shown = qv::test::settledPicture(
            [&] { return m_display.grab(box); }, QStringLiteral("the box"), qv::test::kPatienceMs);
        qv::test::saveArtifact(
            shown, QStringLiteral("settings-language-%1-%2").arg(language.name, way.what));
        // The box's text is the error's message, which the log keeps in the window's language.
        const QString reason
            = QCoreApplication::translate("Files", readOnly->reason().toLatin1().constData());
        const QString message = tr("Settings", "The settings were not saved.") + QLatin1Char('\n')
            + toolbox::qt::files::WriteError(
                toolbox::qt::files::WriteError::Open, settingsFile(), reason)
                  .message();
        EXPECT_TRUE(
            qv::test::waitUntil([&] { return logged().contains(message); }, qv::test::kPatienceMs))
            << "not logged: " << message.toStdString() << "\n"
            << m_quorvel->report();
        // Its two lines of text, the longer one with the file's path, fill the box's width.
        EXPECT_GT(shown.width(), 400) << "a box of the short lines only";
        EXPECT_GT(qv::test::darkPixels(shown), 500) << "no text drawn";
        EXPECT_TRUE(answerBox());
        EXPECT_FALSE(qv::test::waitUntil([&] { return boxShown(); }, 2000))
            << "a box after the refused change, such as the one asking for a restart";
        EXPECT_EQ(qv::test::readAll(settingsFile()), before) << "the file changed";
        quit();

        startProgram(way.asAUser);
        if (HasFailure())
            return;
        EXPECT_EQ(title(), untitled) << "the next start is in another language";
        EXPECT_LT(qv::test::differingPixels(started, picture(), 30, kMenuTitles), 20)
            << "the menu bar's titles changed";
        qv::test::saveArtifact(picture(),
            QStringLiteral("settings-language-%1-%2-restarted").arg(language.name, way.what));
        quit();
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, SettingsWindowProcessTest,
    ::testing::Values(sLanguage { "English", "English", "Русский", 1, 0 },
        sLanguage { "Russian", "Русский", "English", 0, 1 }),
    [](const ::testing::TestParamInfo<sLanguage> &row) { return std::string(row.param.name); });

} // namespace
