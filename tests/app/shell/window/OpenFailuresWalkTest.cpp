// The program on a desktop whose opener fails (xdg-open ending with 3, "no method available"),
// walked to every place that opens an address, a file or a folder outside it: the File panel's
// Tutorials link, the Help menu's pages and the system folder, the side images folder, the
// update's release page, the translation editor's help, the installer's folder, and the "Read
// more" links of the crease panel, of an earlier engine's note and of a problem. Each hands its
// one address to the opener, then names it in the program's error box, which the log names
// too; once in English and once in Russian, each box's picture left in build/test-artifacts/.

#include "tests/app/support/MenuWalk.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace qv::test::walk;

// Where the window's parts are, in window coordinates at its first size.
const QPoint kTutorialsLink(96, 370);
const QPoint kSceneIcon(24, 94);
const QPoint kDielineIcon(24, 142);
// A crease of the pizza box, as the editor first shows it, and the crease panel's link under
// its fields.
const QPoint kPizzaBoxCrease(341, 250);
const QPoint kAnimationLink(160, 388);
// The scene panel scrolled to its end: the engine box, and its third engine in the list.
const QPoint kPanelToScroll(160, 400);
const QPoint kEngineBox(220, 331);
const QPoint kEngineV3(210, 411);
// The part of the panel where an earlier engine's note shows its link, under the engine box and
// left of its column, whose focus frame is blue too.
const QRect kEngineNote(60, 284, 124, 160);
// The pull popup's "JSON file" choice, below its File Package.
const QPoint kPullJsonChoice(480, 500 - 14 - 136);
// A column of the problems list left of the cards' texts, where the current card shows yellow.
const QRect kProblemCards(57, 230, 3, 260);
const QColor kCurrentProblem(0xFE, 0xCD, 0x0A);

// The translation editor's help button, left of its Close, which the language widens.
int translationHelpX(const sLanguage &language)
{
    return QByteArray(language.name) == "Russian" ? 626 : 648;
}

class OpenFailuresWalk : public MenuWalk
{
protected:
    void SetUp() override
    {
        MenuWalk::SetUp();
        writeOpener(true);
    }

    // The step `name`: `act` hands `address` to the opener, and the error box that names it
    // opens; its picture is kept, then Return closes it.
    void openFails(const QString &name, const std::function<void()> &act, const QUrl &address)
    {
        const int before = opened().size();
        const QString named = QStringLiteral("^Quorvel$");
        quint64 box = 0;
        step(name, act, [&] {
            box = m_display.findWindow(named);
            return box != 0 && opened().size() == before + 1;
        });
        if (box == 0)
            return;
        EXPECT_EQ(QUrl(opened().value(before)), address) << name.toStdString();
        // An error box, once drawn: its icon is the red one.
        QImage shown;
        const bool drawn = qv::test::waitUntil(
            [&] {
                shown = m_display.grab(box).convertToFormat(QImage::Format_RGB32);
                return share(shown, shown.rect(), QColor(Qt::red), 120) * shown.width()
                    * shown.height()
                    > 150;
            },
            qv::test::kPatienceMs);
        qv::test::saveArtifact(shown, name + QStringLiteral("-box"));
        EXPECT_TRUE(drawn) << name.toStdString() << ": no error icon in the box";
        m_display.keys(box, QStringLiteral("Return"));
        EXPECT_TRUE(qv::test::waitUntil(
            [&] { return m_display.findWindow(named) == 0; }, qv::test::kPatienceMs))
            << name.toStdString() << ": the box stayed open";
        m_failed << address;
    }

    // The centre of the topmost band of rows of `area` with pixels in a link's blue (the link's
    // text and its underline); a null point when there are none.
    QPoint linkIn(const QRect &area) const
    {
        const QImage shown = picture();
        QRect found;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            QRect row;
            for (int x = area.left(); x <= area.right(); ++x) {
                const QRgb pixel = shown.pixel(x, y);
                if (qBlue(pixel) > 150 && qRed(pixel) < 90 && qGreen(pixel) < 90)
                    row |= QRect(x, y, 1, 1);
            }
            if (!row.isNull())
                found |= row;
            else if (!found.isNull() && y > found.bottom() + 2)
                break;
        }
        return found.isNull() ? QPoint() : found.center();
    }

    // The last row of the current problem's yellow card; -1 when none shows.
    int currentCardBottom() const
    {
        const QImage shown = picture();
        int bottom = -1;
        for (int y = kProblemCards.top(); y <= kProblemCards.bottom(); ++y) {
            if (share(shown, QRect(kProblemCards.left(), y, kProblemCards.width(), 1),
                    kCurrentProblem, 30)
                > 0.9)
                bottom = y;
            else if (bottom >= 0)
                break;
        }
        return bottom;
    }

    // The log of the run says which opens failed, one line each.
    void expectLogged() const
    {
        const QString log = QString::fromUtf8(qv::test::readAll(
            m_quorvel->tempFolder() + QStringLiteral("/Quorvel/application.txt")));
        for (const QUrl &address : m_failed) {
            const QString where = address.isLocalFile()
                ? QDir::toNativeSeparators(address.toLocalFile())
                : address.toString();
            EXPECT_TRUE(log.contains(QStringLiteral("The desktop could not open ") + where))
                << "the log does not name " << where.toStdString();
        }
    }

    QList<QUrl> m_failed;
};

TEST_P(OpenFailuresWalk, everyOpenTheDesktopCannotDoIsNamedInABox)
{
    const sLanguage &language = GetParam();
    startPastTheGuide();
    const QString site = QStringLiteral("https://www.quillbarrow.com/quorvel/");

    // The File panel's link, once the guide's layer, which takes the page's clicks, has gone;
    // then the menus' pages and folders.
    step(
        QStringLiteral("guide-gone"), [] {}, [&] { return noQueuedPopup(); });
    openFails(
        QStringLiteral("file-panel-tutorials"), [&] { click(kTutorialsLink); },
        QUrl(site + QStringLiteral("tutorials/")));
    openFails(
        QStringLiteral("file-side-images-folder"), [&] { choose(File, { 6 }); },
        QUrl::fromLocalFile(home() + QStringLiteral("/data/Quillbarrow/Quorvel/Side Images")));
    openFails(
        QStringLiteral("help-tutorials"), [&] { choose(Help, { 0 }); },
        QUrl(site + QStringLiteral("tutorials/")));
    openFails(
        QStringLiteral("help-visit-website"), [&] { choose(Help, { 1 }); }, QUrl(site));
    openFails(
        QStringLiteral("help-open-system-folder"), [&] { choose(Help, { 5 }); },
        QUrl::fromLocalFile(m_quorvel->tempFolder() + QStringLiteral("/Quorvel")));

    // The update check's Yes, once the popup has gone.
    step(
        QStringLiteral("help-check-for-updates"), [&] { choose(Help, { 3 }); },
        [&] {
            return queuedPopupShown() && !m_updates.targets.isEmpty()
                && share(picture(), QRect(175, 300, 400, 60), kAccent, 40) > 0.05;
        });
    openFails(
        QStringLiteral("update-yes"), [&] { m_display.keys(m_window, QStringLiteral("space")); },
        QUrl(site + QStringLiteral("releases/3.5.0/")));
    step(
        QStringLiteral("update-closed"), [] {}, [&] { return noQueuedPopup(); });

    // The translation editor's help.
    step(
        QStringLiteral("help-edit-translations"),
        [&] {
            choose(Help, { 4, 2 });
        },
        [&] { return currentRowLines(picture()) > 10; });
    openFails(
        QStringLiteral("translation-editor-help"),
        [&] { click(QPoint(translationHelpX(language), kMenuBar + 24)); },
        QUrl(site + QStringLiteral("translations/")));
    step(
        QStringLiteral("translation-editor-close"),
        [&] { click(QPoint(750 - 16 - 15, kMenuBar + 24)); },
        [&] { return currentRowLines(picture()) == 0 && noQueuedPopup(); });

    // The installer's Manual Installation: its notice first.
    step(
        QStringLiteral("file-connect-to-illustrator"), [&] { choose(File, { 8 }); },
        [&] { return queuedPopupShown(); });
    openFails(
        QStringLiteral("installer-manual-installation"),
        [&] {
            click(kManualInstallationButton);
            EXPECT_TRUE(answerBox()) << "the notice stayed open";
        },
        QUrl::fromLocalFile(QDir::cleanPath(QFileInfo(QStringLiteral(QV_QUORVEL_EXE)).path()
            + QStringLiteral("/../Resources/Extensions"))));
    step(
        QStringLiteral("installer-closed"),
        [&] { m_display.keys(m_window, QStringLiteral("Escape")); },
        [&] { return noQueuedPopup(); });

    // The crease panel of the dieline editor.
    pullPizzaBox();
    step(
        QStringLiteral("dieline-editor"), [&] { click(kDielineIcon); },
        [&] { return changed(kPreviewArea, 20000); });
    // The editor may still fit the dieline into its view.
    qv::test::settledPicture([&] { return picture().copy(kPreviewArea); },
        QStringLiteral("the dieline editor"), qv::test::kPatienceMs);
    // The crease clicked is drawn selected, in green.
    const auto creaseSelected = [&] {
        const QImage shown = picture();
        int green = 0;
        for (int y = kPizzaBoxCrease.y() - 50; y < kPizzaBoxCrease.y() + 50; ++y) {
            for (int x = kPizzaBoxCrease.x() - 4; x <= kPizzaBoxCrease.x() + 4; ++x) {
                const QRgb pixel = shown.pixel(x, y);
                green += qGreen(pixel) > 180 && qRed(pixel) < 120 && qBlue(pixel) < 120;
            }
        }
        return green > 40;
    };
    // On a busy machine the editor may take a click before its dieline can be hit, and the
    // click is lost: one not answered within a few seconds is made again (a click on the
    // crease drawn selected keeps it selected).
    QElapsedTimer sinceClick;
    step(
        QStringLiteral("editor-crease"),
        [&] {
            click(kPizzaBoxCrease);
            sinceClick.start();
        },
        [&] {
            if (creaseSelected())
                return true;
            if (sinceClick.elapsed() > 5000) {
                click(kPizzaBoxCrease);
                sinceClick.restart();
            }
            return false;
        });
    // The crease panel may still lay its fields out.
    qv::test::settledPicture([&] { return picture().copy(QRect(52, 240, 216, 200)); },
        QStringLiteral("the crease panel"), qv::test::kPatienceMs);
    openFails(
        QStringLiteral("crease-read-more"), [&] { click(kAnimationLink); },
        QUrl(site + QStringLiteral("folding-animation/")));

    // An earlier engine's note in the scene panel.
    step(
        QStringLiteral("scene-panel"), [&] { click(kSceneIcon); },
        [&] { return changed(kPreviewArea, 20000); });
    const auto scrollPanel = [&] {
        m_display.tool(QStringLiteral("xdotool"),
            { QStringLiteral("mousemove"), QStringLiteral("--sync"), QStringLiteral("--window"),
                QString::number(m_window), QString::number(kPanelToScroll.x()),
                QString::number(kPanelToScroll.y()), QStringLiteral("click"),
                QStringLiteral("--repeat"), QStringLiteral("30"), QStringLiteral("5") });
    };
    step(QStringLiteral("scene-panel-end"), scrollPanel,
        [&] { return changed(QRect(52, 240, 216, 250), 500); });
    step(
        QStringLiteral("engine-list"), [&] { click(kEngineBox); },
        [&] { return changed(QRect(kEngineV3 - QPoint(20, 40), QSize(60, 80)), 300); });
    // The list may still be opening: a click before it stands misses its item.
    qv::test::settledPicture(
        [&] { return picture().copy(QRect(kEngineV3 - QPoint(20, 40), QSize(60, 80))); },
        QStringLiteral("the engine list"), qv::test::kPatienceMs);
    step(
        QStringLiteral("engine-v3"),
        [&] {
            click(kEngineV3);
            scrollPanel();
        },
        [&] { return !linkIn(kEngineNote).isNull(); });
    // The panel may still glide from the scroll.
    qv::test::settledPicture([&] { return picture().copy(kEngineNote); },
        QStringLiteral("the engine note"), qv::test::kPatienceMs);
    const QPoint engineLink = linkIn(kEngineNote);
    openFails(
        QStringLiteral("engine-read-more"), [&] { click(engineLink); },
        QUrl(site + QStringLiteral("folding-engines/")));

    // A problem of a layout that does not fold: its card in the editor's list.
    step(
        QStringLiteral("preview-click-beside"), [&] { click(kPreviewBeside); },
        [&] { return !sendButtonShown(); });
    rest();
    step(
        QStringLiteral("scene-receive-json"), [&] { choose(Scene, { 0 }); },
        [&] { return choicesShown(QRect(390, 250, 300, 200)); });
    step(
        QStringLiteral("pull-open-outline"),
        [&] {
            click(kPullJsonChoice);
            answerFileDialog(tr("Dielines", "Select %1").arg(tr("Dielines", "JSON file")),
                QStringLiteral(QV_TEST_DATA "/fold/open-outline.json"));
        },
        [&] { return currentCardBottom() > 0; });
    // The list may still lay its cards out.
    qv::test::settledPicture([&] { return picture().copy(kProblemCards); },
        QStringLiteral("the problems list"), qv::test::kPatienceMs);
    const int cardBottom = currentCardBottom();
    SCOPED_TRACE(QStringLiteral("the current card ends at y %1").arg(cardBottom).toStdString());
    openFails(
        QStringLiteral("problem-read-more"), [&] { click(QPoint(80, cardBottom - 14)); },
        QUrl(site + QStringLiteral("tutorials/no-crease-lines")));

    const QString project = out(QStringLiteral("open-failures.quorvel3"));
    saveAs(QStringLiteral("file-save-as"), project, project);
    // The open dialog lists the project saved with its date, in the window's language.
    const QString openDialog
        = QLatin1Char('^') + tr("Main Window", "Open Quorvel Project") + QLatin1Char('$');
    step(
        QStringLiteral("file-open-dialog"), [&] { choose(File, { 1 }); },
        [&] { return m_display.findWindow(openDialog) != 0; });
    const quint64 dialog = m_display.findWindow(openDialog);
    if (dialog != 0) {
        qv::test::saveArtifact(m_display.grab(dialog), QStringLiteral("file-open-dialog-dates"));
        m_display.keys(dialog, QStringLiteral("Escape"));
        EXPECT_TRUE(qv::test::waitUntil(
            [&] { return m_display.findWindow(openDialog) == 0; }, qv::test::kPatienceMs));
    }
    step(
        QStringLiteral("file-exit"), [&] { choose(File, { 9 }); },
        [&] { return m_quorvel->process().state() == QProcess::NotRunning; });
    EXPECT_EQ(m_failed.size(), 11) << "an open was not reached";
    expectLogged();
}

INSTANTIATE_TEST_SUITE_P(Languages, OpenFailuresWalk,
    ::testing::Values(sLanguage { "English", "English", "Русский", 1, 0 },
        sLanguage { "Russian", "Русский", "English", 0, 1 }),
    [](const ::testing::TestParamInfo<sLanguage> &row) { return std::string(row.param.name); });

} // namespace
