// The program itself, run as a process on a private X display, walked through every item of
// its menu bar and the main button of every popup, once in English and once in Russian. Each
// step waits for what its item produces (a file written, a setting stored, the one address
// handed to the desktop, a window or popup shown, a picture changed) and leaves the window's
// picture in build/test-artifacts/; the edits are checked in the project saved after each. One
// program runs per language: the steps build on each other.

#include "tests/app/dieline/online/FakeGenerator.h"
#include "tests/app/support/XDisplay.h"
#include "tests/app/updates/StubUpdateService.h"
#include "tests/qmlui/support/QmlPage.h"
#include "tests/support/Pixels.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestFolders.h"
#include "translation/TranslationFile.h"
#include "translation/Translator.h"
#include "translation/utils.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkProxy>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTranslator>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>

// Resource functions live in the global namespace.
static void registerBuiltInTranslations() { Q_INIT_RESOURCE(translation_resources); }

namespace {

using qv::test::QuorvelProcess;
using qv::test::XDisplay;

// The menus, by their place on the menu bar.
enum eMenu { File = 0, Edit, Scene, View, Help };

// Where things are in the window at its first size (750 x 500), in window coordinates: the menu
// bar takes the top 22 pixels, the left menu 48 and the panel 224 more.
constexpr int kMenuBar = 22;
const QPoint kFileMenuTitle(20, 10);
// The File title's text: black while the menu bar takes clicks, grey while a popup holds it.
const QRect kFileMenuTitleText(4, 3, 36, 16);
// The menu bar's titles, whatever the language, and the highlight of the title whose menu is
// open.
const QRect kMenuTitles(0, 0, 600, kMenuBar);
const QColor kOpenMenuTitle(48, 140, 198);
// Where the File menu drops down, over the window's top left.
const QRect kFileMenuDropDown(0, kMenuBar, 120, 60);
const QPoint kReceiveButton(718, 468);
const QPoint kSendButton(718, 428);
// The pull popup stands 14 px above the bottom, the push popup 55 px; their last choices sit at
// fixed heights above their bottom edges.
const QPoint kPizzaBoxChoice(480, 500 - 14 - 26);
const QPoint kPullPackageChoice(480, 500 - 14 - 206);
const QPoint kPushPackageChoice(480, 500 - 55 - 96);
// The plug-in installer's last button, Manual Installation.
const QPoint kManualInstallationButton(559, 408);
// A point of the preview beside the models, and a point where no popup opens.
const QPoint kPreviewBeside(300, 60);
const QPoint kRestingPointer(740, 40);

struct sLanguage
{
    const char *name;
    const char *setting; // the setting "Language", UTF-8
    const char *other; // the other built-in language
    int otherIndex; // its place in Help > Language
    int ownIndex;
};

void PrintTo(const sLanguage &language, std::ostream *out) { *out << language.name; }

// The colour distance of two pixels: the sum of their channels' differences.
int distance(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b))
        + std::abs(qBlue(a) - qBlue(b));
}

// How far a channel must move for a pixel to count as changed between two pictures: far enough
// that a menu still opening does not pass for an open one.
constexpr int kChangedBy = 30;

// The share of `area` within `tolerance` of `colour`.
double share(const QImage &picture, const QRect &area, QColor colour, int tolerance = 24)
{
    if (picture.format() != QImage::Format_RGB32 || !picture.rect().contains(area))
        return 0.0;
    int near = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(picture.constScanLine(y));
        for (int x = area.left(); x <= area.right(); ++x)
            near += distance(row[x], colour.rgb()) <= tolerance;
    }
    return double(near) / (area.width() * area.height());
}

// What a dieline folds by, from an element as the project dump shows it: its size, board and
// engine, the number of cut lines, the fold angles in order, and the drawn length of each kind.
struct sFoldShape
{
    double width = 0;
    double height = 0;
    QString thickness;
    int engine = 0;
    size_t cuts = 0;
    std::vector<double> folds;
    double cutLength = 0;
    double foldLength = 0;
};

// The length of a layer's curves, each segment by its chord.
double drawnLength(const QJsonArray &curves)
{
    double length = 0;
    for (const QJsonValue &curve : curves) {
        for (const QJsonValue &segment : curve[QStringLiteral("items")].toArray()) {
            const QJsonValue from = segment[QStringLiteral("v0")];
            const QJsonValue to = segment[QStringLiteral("v3")];
            length += std::hypot(
                to[QStringLiteral("x")].toDouble() - from[QStringLiteral("x")].toDouble(),
                to[QStringLiteral("y")].toDouble() - from[QStringLiteral("y")].toDouble());
        }
    }
    return length;
}

sFoldShape foldShape(const QJsonObject &element)
{
    const QJsonObject dieline = element[QStringLiteral("dieline")].toObject();
    const QJsonArray cuts = dieline[QStringLiteral("cuts")][QStringLiteral("items")].toArray();
    const QJsonArray folds = dieline[QStringLiteral("folds")][QStringLiteral("items")].toArray();
    sFoldShape shape;
    shape.width = dieline[QStringLiteral("width")].toDouble();
    shape.height = dieline[QStringLiteral("height")].toDouble();
    shape.thickness = element[QStringLiteral("thickness")][QStringLiteral("value")].toString();
    shape.engine = element[QStringLiteral("engine")][QStringLiteral("value")].toInt();
    shape.cuts = size_t(cuts.size());
    for (const QJsonValue &fold : folds)
        shape.folds.push_back(fold[QStringLiteral("angle")].toDouble());
    std::sort(shape.folds.begin(), shape.folds.end());
    shape.cutLength = drawnLength(cuts);
    shape.foldLength = drawnLength(folds);
    return shape;
}

// Dates the file back to 2000, so that writing it again shows as a newer time.
QDateTime predate(const QString &path)
{
    const QDateTime old(QDate(2000, 1, 1), QTime(0, 0));
    QFile file(path);
    EXPECT_TRUE(
        file.open(QIODevice::ReadWrite) && file.setFileTime(old, QFileDevice::FileModificationTime))
        << path.toStdString();
    return old;
}

QString nameOf(const QJsonValue &element) { return element[QStringLiteral("name")].toString(); }

// The element less its name and place: what it draws and folds by, and how.
QJsonObject withoutNameAndPlace(QJsonObject element)
{
    element.remove(QStringLiteral("name"));
    element.remove(QStringLiteral("transform"));
    return element;
}

// Whether `clone` stands beside `element`: moved along x only, by more than the gap between
// them.
bool standsBeside(const QJsonValue &clone, const QJsonValue &element)
{
    const QJsonArray moved = clone[QStringLiteral("transform")][QStringLiteral("value")].toArray();
    const QJsonArray place
        = element[QStringLiteral("transform")][QStringLiteral("value")].toArray();
    if (moved.size() != 16 || place.size() != 16)
        return false;
    for (int i = 0; i < 16; ++i) {
        if (i != 12 && moved[i] != place[i])
            return false;
    }
    return moved[12].toDouble() > place[12].toDouble() + 3;
}

// The elements' names and places along x, for failure messages.
std::string elementsShown(const QJsonArray &elements)
{
    QStringList shown;
    for (const QJsonValue &element : elements) {
        shown << QStringLiteral("\"%1\" at x %2")
                     .arg(nameOf(element))
                     .arg(element[QStringLiteral("transform")][QStringLiteral("value")][12]
                              .toDouble());
    }
    return QStringLiteral("%1 element(s): %2")
        .arg(elements.size())
        .arg(shown.join(QStringLiteral(", ")))
        .toStdString();
}

const QRect kWholeWindow(0, 0, 750, 500);
const QRect kPreviewArea(290, kMenuBar + 40, 440, 380);
// Where the box's clone stands in the preview, right of the box: floor before the clone is
// made, the top of the clone's board after.
const QRect kBesideTheBox(680, 150, 60, 60);
const QColor kBoardTop(0xdf, 0xdf, 0xdf);
// The page behind a popup of the queue is hidden under a slate, which a modal popup dims.
const QColor kSlate(0x30, 0x32, 0x38);
const QColor kHiddenPage(0x2c, 0x2d, 0x31);
const QColor kGuideGreen(0x92, 0xBE, 0x2C);
// The window's active tint: the send button, an accented button, the current row.
const QColor kAccent(0x83, 0xAC, 0x3E);

// The main window's title while it shows `document`.
QString windowTitle(const QString &document)
{
    return QStringLiteral("%1 %2 Quorvel").arg(document, QChar(0x2014));
}

class MenuWalk : public ::testing::TestWithParam<sLanguage>
{
protected:
    void SetUp() override
    {
        // The texts the program shows, in the test's own process.
        registerBuiltInTranslations();
        m_translator.reset(
            translation::makeTranslator(translation::parse(translation::utils::ReadAllFile(
                QStringLiteral(":/lang/%1.ts").arg(QString::fromUtf8(GetParam().setting))))));
        QCoreApplication::installTranslator(m_translator.get());
        ASSERT_TRUE(m_display.isValid());
        ASSERT_TRUE(m_home.isValid());
        QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
        QDir(home()).mkpath(QStringLiteral("bin"));
        QDir(home()).mkpath(QStringLiteral("out"));
        QDir(home()).mkpath(QStringLiteral("illustrators"));
        // The desktop's opener: the program hands every address it opens to xdg-open.
        const QString opener = home() + QStringLiteral("/bin/xdg-open");
        qv::test::writeAll(
            opener, "#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"" + openedLog().toLocal8Bit() + "\"\n");
        QFile::setPermissions(opener, QFileDevice::ReadOwner | QFileDevice::ExeOwner);

        m_quorvel = std::make_unique<QuorvelProcess>(m_display, home());
        QProcessEnvironment &environment = m_quorvel->environment();
        environment.insert(QStringLiteral("PATH"),
            home() + QStringLiteral("/bin:") + environment.value(QStringLiteral("PATH")));
        // Every profile can be chosen.
        environment.insert(QStringLiteral("QUORVEL_TEST_HARDWARE_TIER"), QStringLiteral("0"));
        m_quorvel->setSetting(QStringLiteral("Language"), QString::fromUtf8(GetParam().setting));
        m_quorvel->setSetting(QStringLiteral("UpdateChecker/Disabled"), 1);
        m_quorvel->setSetting(
            QStringLiteral("UpdateChecker/ServiceAddress"), m_updates.address().toString());
        m_updates.reply(qv::test::release(QStringLiteral("3.5.0"),
            QStringLiteral("https://www.quillbarrow.com/quorvel/releases/3.5.0/")));
        m_quorvel->setSetting(QStringLiteral("OnlineGeneratorUrl"), m_generator.base());
        m_generator.dielines = { { "box", "Tuck End Box", "Cartons", {} } };
        m_quorvel->setSetting(
            QStringLiteral("IllustratorFolders"), QStringList { home() + "/illustrators" });
    }

    void TearDown() override
    {
        QCoreApplication::removeTranslator(m_translator.get());
        if (m_quorvel && m_quorvel->process().state() != QProcess::NotRunning)
            ADD_FAILURE() << "the program still runs after the walk";
    }

    QString home() const { return m_home.path(); }
    QString out(const QString &name) const { return home() + QStringLiteral("/out/") + name; }
    QString openedLog() const { return home() + QStringLiteral("/opened.txt"); }
    QStringList opened() const
    {
        return QString::fromLocal8Bit(qv::test::readAll(openedLog()))
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    // Whether the desktop was asked to open `address` and nothing else since it had been asked
    // `before` times.
    bool openedOnly(int before, const QUrl &address) const
    {
        const QStringList addresses = opened();
        return addresses.size() == before + 1 && QUrl(addresses.last()) == address;
    }

    QImage picture() const { return m_display.grab(m_window); }
    QString title() const { return m_display.windowName(m_window); }

    // Runs one step: `act`, then waits for `done` and leaves the picture of what it made. The
    // steps build on each other: after a failed one the rest is passed over.
    void step(
        const QString &name, const std::function<void()> &act, const std::function<bool()> &done)
    {
        if (HasFailure())
            return;
        m_before = picture();
        QElapsedTimer timer;
        timer.start();
        act();
        // Every poll also reads the window, as most steps' conditions do anyway. Twice a wait
        // that read only the settings file ran out of patience, and the file held the value
        // just after, once the window had been read again: the program seems to sit still until
        // another client talks to the display server.
        QImage shown;
        const bool made = qv::test::waitUntil(
            [&] {
                shown = picture();
                return done();
            },
            qv::test::kPatienceMs);
        std::printf("step %s: %lld ms\n", qPrintable(name), timer.elapsed());
        // Kept when the walk runs out of time and is ended.
        std::fflush(stdout);
        qv::test::saveArtifact(
            shown, QStringLiteral("%1-%2").arg(++m_step, 2, 10, QLatin1Char('0')).arg(name));
        EXPECT_TRUE(made) << name.toStdString() << " (" << (done() ? "done just after" : "not done")
                          << "; windows shown: \""
                          << m_display.shownWindowNames().join("\", \"").toStdString() << '"'
                          << "): " << m_quorvel->report();
    }

    // Chooses a menu item with the keys: the menu `title` opens, then for each level the item
    // that many enabled items below the first, a submenu opening to the right.
    void choose(eMenu title, std::vector<int> path)
    {
        // A synchronous move waits for the pointer to move: it starts from elsewhere.
        rest();
        // A popup that closes gives the menu bar back only as it goes, and may still fade out
        // under the File menu: a click before ignored, a fade taken for the menu opening.
        EXPECT_TRUE(qv::test::waitUntil([&] { return menuBarEnabled(); }, qv::test::kPatienceMs))
            << "the menu bar stayed disabled";
        qv::test::settledPicture([&] { return picture().copy(kFileMenuDropDown); },
            QStringLiteral("the window under the File menu"), qv::test::kPatienceMs);
        const QImage closed = picture();
        m_display.tool(QStringLiteral("xdotool"),
            { QStringLiteral("mousemove"), QStringLiteral("--sync"), QStringLiteral("--window"),
                QString::number(m_window), QString::number(kFileMenuTitle.x()),
                QString::number(kFileMenuTitle.y()), QStringLiteral("click"),
                QStringLiteral("1") });
        // Keys typed before the menu has opened (and taken the keyboard) reach the window.
        EXPECT_TRUE(qv::test::waitUntil(
            [&] {
                return qv::test::differingPixels(closed, picture(), kChangedBy, kFileMenuDropDown)
                    > 300;
            },
            qv::test::kPatienceMs))
            << "the File menu did not open";
        // A menu opened by the mouse has no current item: Down makes its first one current, a
        // menu reached with Right has its first one current already.
        QStringList keys;
        for (int i = 0; i < int(title); ++i)
            keys << QStringLiteral("Right");
        keys << (title == File ? QStringLiteral("Down") : QStringLiteral("Home"));
        for (size_t level = 0; level < path.size(); ++level) {
            if (level > 0)
                keys << QStringLiteral("Right");
            for (int i = 0; i < path[level]; ++i)
                keys << QStringLiteral("Down");
        }
        keys << QStringLiteral("Return");
        // The open menu has the keyboard: the keys go to it as typed, without focusing a window.
        m_display.tool(QStringLiteral("xdotool"),
            QStringList { QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("30") }
                + keys);
        // The step's own wait starts once the menu has gone: a menu still drawn over the window
        // would pass for the change the step waits for.
        EXPECT_TRUE(qv::test::waitUntil([&] { return !menuOpen(); }, qv::test::kPatienceMs))
            << "the menu stayed open";
    }

    void click(QPoint at) const { m_display.click(m_window, at); }
    void rest() const
    {
        m_display.tool(QStringLiteral("xdotool"),
            { QStringLiteral("mousemove"), QStringLiteral("--window"), QString::number(m_window),
                QString::number(kRestingPointer.x()), QString::number(kRestingPointer.y()) });
    }

    // Types `path` into the file dialog named `dialogTitle` and confirms it.
    bool answerFileDialog(const QString &dialogTitle, const QString &path)
    {
        const QString named = QLatin1Char('^') + QRegularExpression::escape(dialogTitle) + '$';
        const quint64 dialog = m_display.waitForWindow(named, qv::test::kPatienceMs);
        if (dialog == 0)
            return false;
        m_display.tool(QStringLiteral("xdotool"),
            { QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(dialog),
                QStringLiteral("key"), QStringLiteral("ctrl+a"), QStringLiteral("type"),
                QStringLiteral("--delay"), QStringLiteral("20"), path });
        m_display.keys(dialog, QStringLiteral("Return"));
        return qv::test::waitUntil(
            [&] { return m_display.findWindow(named) == 0; }, qv::test::kPatienceMs);
    }

    // Answers the program's alert box (titled "Quorvel") with its default button; true once
    // the box has gone.
    bool answerBox()
    {
        const QString named = QStringLiteral("^Quorvel$");
        const quint64 box = m_display.waitForWindow(named, qv::test::kPatienceMs);
        if (box == 0)
            return false;
        m_display.keys(box, QStringLiteral("Return"));
        return qv::test::waitUntil(
            [&] { return m_display.findWindow(named) != box; }, qv::test::kPatienceMs);
    }

    // Whether a popup of the window's queue is up: the page behind it is hidden, also in the
    // bottom left corner, where no popup reaches.
    bool queuedPopupShown() const
    {
        const QImage shown = picture();
        const QRect corner(0, 482, 16, 16);
        return share(shown, corner, kHiddenPage, 12) > 0.9
            || share(shown, corner, kSlate, 12) > 0.9;
    }
    // The queue hides its layer, which takes every click meant for the page, only after the
    // backdrop has faded, and then gives the menu bar back: a click on the page between the two
    // is lost.
    bool noQueuedPopup() const { return !queuedPopupShown() && menuBarEnabled(); }
    // Whether the pull or push popup, white, is drawn in full over `area`. The page behind it
    // starts to change before the popup is there, on a loaded machine well before, and a click
    // meant for a choice in between is lost.
    bool choicesShown(const QRect &area) const
    {
        return share(picture(), area, Qt::white, 8) > 0.5;
    }
    // The quick-start guide: its white page drawn inside its green surround.
    bool guideShown() const
    {
        const QImage shown = picture();
        return share(shown, kWholeWindow, kGuideGreen) > 0.1
            && share(shown, kWholeWindow, Qt::white) > 0.4;
    }
    // Starts the program and waits for its window, then closes the quick-start guide that
    // greets a new user: Space presses its focused Next, then Done.
    void startPastTheGuide()
    {
        m_quorvel->start({});
        m_window = m_display.waitForWindow(QStringLiteral(" Quorvel$"), qv::test::kPatienceMs);
        ASSERT_NE(m_window, 0u) << m_quorvel->report();
        step(
            QStringLiteral("guide"), [] {}, [&] { return guideShown(); });
        step(
            QStringLiteral("guide-done"),
            [&] {
                for (int page = 0; page < 9; ++page)
                    m_display.keys(m_window, QStringLiteral("space"));
            },
            [&] { return share(picture(), kWholeWindow, kGuideGreen) < 0.01; });
    }
    // File > Save As... with `typed` answered in the dialog: done once the project is written to
    // `written` and the window's title names it.
    void saveAs(const QString &name, const QString &typed, const QString &written)
    {
        step(
            name,
            [&] {
                choose(File, { 4 });
                answerFileDialog(tr("Main Window", "Save Quorvel Project"), typed);
            },
            [&] {
                return QFile::exists(written)
                    && title() == windowTitle(QFileInfo(written).completeBaseName());
            });
    }
    // Scene > Receive Dieline... opens the pull popup; its sample makes a folded box, selected.
    void pullPizzaBox()
    {
        step(
            QStringLiteral("scene-receive"), [&] { choose(Scene, { 0 }); },
            [&] { return choicesShown(QRect(390, 300, 300, 180)); });
        step(
            QStringLiteral("pull-pizza-box"), [&] { click(kPizzaBoxChoice); },
            [&] { return boardShown() && sendButtonShown(); });
        rest();
    }
    bool changed(const QRect &area = kWholeWindow, int pixels = 500) const
    {
        return qv::test::differingPixels(m_before, picture(), kChangedBy, area) > pixels;
    }
    bool menuOpen() const { return share(picture(), kMenuTitles, kOpenMenuTitle, 40) > 0.02; }
    bool menuBarEnabled() const
    {
        return share(picture(), kFileMenuTitleText, Qt::black, 120) > 0.03;
    }
    bool boardShown() const { return qv::test::boardShare(picture()) > 0.2; }
    bool cloneDrawn() const { return share(picture(), kBesideTheBox, kBoardTop, 16) > 0.6; }
    // The send button shows while an element is selected.
    bool sendButtonShown() const
    {
        return share(picture(), QRect(kSendButton - QPoint(6, 6), QSize(12, 12)), kAccent, 40)
            > 0.3;
    }
    bool setting(const QString &key, const QVariant &value) const
    {
        return m_quorvel->setting(key) == value;
    }

    // The text as the program shows it in the walk's language.
    static QString tr(const char *context, const char *text)
    {
        return QCoreApplication::translate(context, text);
    }

    // The pixel lines across the whole picture in the window's active tint: the translation
    // editor's current row.
    static int currentRowLines(const QImage &picture)
    {
        int lines = 0;
        for (int y = 0; y < picture.height(); ++y)
            lines += share(picture, QRect(0, y, picture.width(), 1), kAccent) > 0.9;
        return lines;
    }

    // The elements of the project file as stored, read by qv3dump; none when it cannot read it.
    static QJsonArray savedElements(const QString &project)
    {
        QProcess dump;
        dump.start(QStringLiteral(QV_QV3DUMP_EXE), { project });
        EXPECT_TRUE(dump.waitForFinished(qv::test::kPatienceMs)) << project.toStdString();
        return QJsonDocument::fromJson(dump.readAllStandardOutput())
            .object()
            .value(QStringLiteral("root"))
            .toObject()
            .value(QStringLiteral("elementsList"))
            .toObject()
            .value(QStringLiteral("items"))
            .toArray();
    }

    // Saves the open project to `project` with File > Save as the step `name`, and returns its
    // elements as saved.
    QJsonArray saveAndRead(const QString &name, const QString &project)
    {
        const QDateTime old = predate(project);
        step(
            name, [&] { choose(File, { 3 }); },
            [&] { return QFileInfo(project).lastModified() > old; });
        return savedElements(project);
    }

    // The project holds the pushed element and the one received from its file package: the
    // same dieline, folding alike.
    void expectSameDielines(const QString &project)
    {
        const QJsonArray elements = savedElements(project);
        ASSERT_EQ(elements.size(), 2) << project.toStdString();
        const sFoldShape pushed = foldShape(elements[0].toObject());
        const sFoldShape received = foldShape(elements[1].toObject());
        EXPECT_GT(pushed.folds.size(), 0u);
        EXPECT_EQ(received.folds, pushed.folds);
        EXPECT_EQ(received.cuts, pushed.cuts);
        EXPECT_EQ(received.thickness, pushed.thickness);
        EXPECT_EQ(received.engine, pushed.engine);
        EXPECT_NEAR(received.width, pushed.width, 0.1);
        EXPECT_NEAR(received.height, pushed.height, 0.1);
        EXPECT_NEAR(received.cutLength, pushed.cutLength, 0.001 * pushed.cutLength);
        EXPECT_NEAR(received.foldLength, pushed.foldLength, 0.001 * pushed.foldLength);
    }

    std::unique_ptr<QTranslator> m_translator;
    XDisplay m_display;
    QTemporaryDir m_home { qv::test::privateRoot() + QStringLiteral("/walk-XXXXXX") };
    std::unique_ptr<QuorvelProcess> m_quorvel;
    qv::test::StubUpdateService m_updates;
    qv::test::FakeGenerator m_generator;
    quint64 m_window = 0;
    QImage m_before;
    int m_step = 0;
};

TEST_P(MenuWalk, everyMenuItemAndPopupDoesWhatItSays)
{
    const sLanguage &language = GetParam();
    startPastTheGuide();
    const QRect sceneList(52, kMenuBar + 60, 216, 80);
    pullPizzaBox();

    // A click beside the box deselects it, a click on it selects it again.
    step(
        QStringLiteral("preview-click-beside"), [&] { click(kPreviewBeside); },
        [&] { return !sendButtonShown(); });
    step(
        QStringLiteral("preview-click-box"), [&] { click(kPreviewArea.center()); },
        [&] { return sendButtonShown(); });
    rest();

    // Edit: Clone adds the box's clone after it in the scene list, named for it, beside it and
    // drawn alike, and selects the clone, which the preview draws right of the box; Delete takes
    // the clone, Undo brings it back as it was and Redo takes it again. The project is saved after
    // each of them and read back. The always disabled Cut, Copy, Paste and Select All are passed
    // over by the keys.
    const QString edits = out(QStringLiteral("edits.quorvel3"));
    saveAs(QStringLiteral("file-save-as-edits"), edits, edits);
    // The steps build on each other: a wrong result ends the walk.
    const QJsonArray pulled = savedElements(edits);
    ASSERT_EQ(pulled.size(), 1) << elementsShown(pulled);
    const QJsonValue box = pulled[0];
    step(
        QStringLiteral("edit-clone"), [&] { choose(Edit, { 3 }); },
        [&] { return changed(sceneList, 100) && cloneDrawn(); });
    const QJsonArray cloned = saveAndRead(QStringLiteral("edit-clone-saved"), edits);
    ASSERT_EQ(cloned.size(), 2) << elementsShown(cloned);
    ASSERT_TRUE(cloned[0] == box) << "Clone changed the box";
    ASSERT_EQ(nameOf(cloned[1]), tr("Main Window", "%1 clone #%2").arg(nameOf(box)).arg(1));
    ASSERT_TRUE(withoutNameAndPlace(cloned[1].toObject()) == withoutNameAndPlace(box.toObject()))
        << "the clone is drawn or folds otherwise than the box";
    ASSERT_TRUE(standsBeside(cloned[1], box)) << elementsShown(cloned);
    step(
        QStringLiteral("edit-delete"), [&] { choose(Edit, { 1 }); },
        [&] { return changed(sceneList, 100) && !cloneDrawn(); });
    const QJsonArray deleted = saveAndRead(QStringLiteral("edit-delete-saved"), edits);
    ASSERT_TRUE(deleted == QJsonArray { box }) << "Delete left " << elementsShown(deleted);
    step(
        QStringLiteral("edit-undo"), [&] { choose(Edit, { 0 }); },
        [&] { return changed(sceneList, 100) && cloneDrawn(); });
    const QJsonArray undone = saveAndRead(QStringLiteral("edit-undo-saved"), edits);
    ASSERT_TRUE(undone == cloned) << "Undo left " << elementsShown(undone);
    step(
        QStringLiteral("edit-redo"), [&] { choose(Edit, { 1 }); },
        [&] { return changed(sceneList, 100) && !cloneDrawn(); });
    const QJsonArray redone = saveAndRead(QStringLiteral("edit-redo-saved"), edits);
    ASSERT_TRUE(redone == QJsonArray { box }) << "Redo left " << elementsShown(redone);
    step(
        QStringLiteral("preview-click-box-again"), [&] { click(kPreviewArea.center()); },
        [&] { return sendButtonShown(); });
    rest();
    step(
        QStringLiteral("edit-rename"), [&] { choose(Edit, { 2 }); },
        [&] { return changed(sceneList, 100); });
    step(
        QStringLiteral("renamed"),
        [&] {
            m_display.tool(QStringLiteral("xdotool"),
                { QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"),
                    QStringLiteral("Walked") });
            m_display.keys(m_window, QStringLiteral("Return"));
        },
        [&] { return changed(sceneList, 50); });

    // Scene: the gizmo modes, X-ray, edge lines and the camera fit change the picture.
    for (const auto &[name, index] : std::vector<std::pair<const char *, int>> {
             { "scene-translation", 3 }, { "scene-rotation", 4 }, { "scene-selection", 2 },
             { "scene-x-ray", 5 }, { "scene-x-ray-off", 5 }, { "scene-edge-lines", 6 } }) {
        const int item = index;
        step(
            QString::fromLatin1(name), [&] { choose(Scene, { item }); },
            [&] { return changed(kPreviewArea, 200); });
    }
    step(
        QStringLiteral("wheel-away"),
        [&] {
            m_display.tool(QStringLiteral("xdotool"),
                { QStringLiteral("mousemove"), QStringLiteral("--sync"), QStringLiteral("--window"),
                    QString::number(m_window), QStringLiteral("500"), QStringLiteral("200"),
                    QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("4"),
                    QStringLiteral("5") });
        },
        [&] { return changed(kPreviewArea, 2000); });
    rest();
    step(
        QStringLiteral("scene-zoom-to-fit"), [&] { choose(Scene, { 7 }); },
        [&] { return changed(kPreviewArea, 2000); });

    // View: the panels and the quality profiles, remembered in the settings.
    for (int panel : { 0, 2, 3, 4, 1 }) {
        step(
            QStringLiteral("view-panel%1").arg(panel), [&] { choose(View, { panel }); },
            [&] { return setting(QStringLiteral("LastLeftPanel"), panel); });
    }
    for (int profile : { 2, 1, 0 }) {
        step(
            QStringLiteral("view-quality%1").arg(profile), [&] { choose(View, { 5 + profile }); },
            [&] { return setting(QStringLiteral("VisualsController::kProfileKey"), profile); });
    }

    // File: save as, save, new, open, open recent.
    const QString project = out(QStringLiteral("walk.quorvel3"));
    saveAs(QStringLiteral("file-save-as"), project, project);
    const QDateTime old = predate(project);
    step(
        QStringLiteral("file-save"), [&] { choose(File, { 3 }); },
        [&] { return QFileInfo(project).lastModified() > old; });
    step(
        QStringLiteral("file-new"), [&] { choose(File, { 0 }); },
        [&] { return title() == windowTitle(tr("Main Window", "Untitled")); });
    step(
        QStringLiteral("file-open"),
        [&] {
            choose(File, { 1 });
            answerFileDialog(tr("Main Window", "Open Quorvel Project"), project);
        },
        [&] { return title() == windowTitle(QStringLiteral("walk")); });
    step(
        QStringLiteral("file-new-again"), [&] { choose(File, { 0 }); },
        [&] { return title() == windowTitle(tr("Main Window", "Untitled")); });
    step(
        QStringLiteral("file-open-recent"),
        [&] {
            choose(File, { 2, 0 });
        },
        [&] { return title() == windowTitle(QStringLiteral("walk")) && boardShown(); });

    // File > Export: the static scene, then with the box selected the animated model.
    const QString scene = out(QStringLiteral("scene.glb"));
    step(
        QStringLiteral("file-export-static-scene"),
        [&] {
            choose(File, { 5, 0 });
            answerFileDialog(tr("Export", "Export Static Scene"), scene);
        },
        [&] { return QFileInfo(scene).size() > 0 && noQueuedPopup(); });
    step(
        QStringLiteral("preview-click-box-to-export"), [&] { click(kPreviewArea.center()); },
        [&] { return sendButtonShown(); });
    rest();
    const QString animated = out(QStringLiteral("animated.glb"));
    step(
        QStringLiteral("file-export-animated-model"),
        [&] {
            choose(File, { 5, 1 });
            answerFileDialog(tr("Export", "Export Animated Model"), animated);
        },
        [&] { return QFileInfo(animated).size() > 0 && noQueuedPopup(); });
    step(
        QStringLiteral("file-render-scene"),
        [&] {
            choose(File, { 5, 2 });
        },
        [&] { return queuedPopupShown(); });
    step(
        QStringLiteral("render-closed"),
        [&] { m_display.keys(m_window, QStringLiteral("Escape")); },
        [&] { return noQueuedPopup(); });

    // File: the side images folder, the settings, the Illustrator installer. A step that opens
    // an address asks the desktop for that one only.
    int asked = 0;
    step(
        QStringLiteral("file-side-images-folder"),
        [&] {
            asked = opened().size();
            choose(File, { 6 });
        },
        [&] {
            return openedOnly(asked,
                QUrl::fromLocalFile(
                    home() + QStringLiteral("/data/Quillbarrow/Quorvel/Side Images")));
        });
    step(
        QStringLiteral("file-settings"), [&] { choose(File, { 7 }); },
        [&] { return queuedPopupShown(); });
    step(
        QStringLiteral("settings-ok"), [&] { click(QPoint(537, 408)); },
        [&] {
            return m_quorvel->setting(QStringLiteral("QuorvelBacksideName")).isValid()
                && noQueuedPopup();
        });
    step(
        QStringLiteral("file-connect-to-illustrator"), [&] { choose(File, { 8 }); },
        [&] { return queuedPopupShown(); });
    step(
        QStringLiteral("installer-manual-installation"),
        [&] {
            asked = opened().size();
            click(kManualInstallationButton);
            EXPECT_TRUE(answerBox()) << "the box stayed open";
        },
        [&] {
            return openedOnly(asked,
                QUrl::fromLocalFile(QDir::cleanPath(QFileInfo(QStringLiteral(QV_QUORVEL_EXE)).path()
                    + QStringLiteral("/../Resources/Extensions"))));
        });
    step(
        QStringLiteral("installer-closed"),
        [&] { m_display.keys(m_window, QStringLiteral("Escape")); },
        [&] { return noQueuedPopup(); });

    // Help: the web pages, the guide, the update check, the languages, the translation editor,
    // the system folder and About.
    step(
        QStringLiteral("help-tutorials"),
        [&] {
            asked = opened().size();
            choose(Help, { 0 });
        },
        [&] {
            return openedOnly(
                asked, QUrl(QStringLiteral("https://www.quillbarrow.com/quorvel/tutorials/")));
        });
    step(
        QStringLiteral("help-visit-website"),
        [&] {
            asked = opened().size();
            choose(Help, { 1 });
        },
        [&] {
            return openedOnly(asked, QUrl(QStringLiteral("https://www.quillbarrow.com/quorvel/")));
        });
    step(
        QStringLiteral("help-quick-start-guide"), [&] { choose(Help, { 2 }); },
        [&] { return guideShown(); });
    step(
        QStringLiteral("guide-done-again"),
        [&] {
            for (int page = 0; page < 9; ++page)
                m_display.keys(m_window, QStringLiteral("space"));
        },
        [&] { return share(picture(), kWholeWindow, kGuideGreen) < 0.01; });
    step(
        QStringLiteral("help-check-for-updates"), [&] { choose(Help, { 3 }); },
        [&] {
            // The answer offers the new release with its accented Yes.
            return queuedPopupShown() && !m_updates.targets.isEmpty()
                && share(picture(), QRect(175, 300, 400, 60), kAccent, 40) > 0.05;
        });
    step(
        QStringLiteral("update-yes"),
        [&] {
            asked = opened().size();
            m_display.keys(m_window, QStringLiteral("space"));
        },
        [&] {
            return openedOnly(asked,
                       QUrl(QStringLiteral("https://www.quillbarrow.com/quorvel/releases/3.5.0/")))
                && noQueuedPopup();
        });
    step(
        QStringLiteral("help-language-other"),
        [&] {
            choose(Help, { 4, language.otherIndex });
            EXPECT_TRUE(answerBox()) << "the box stayed open";
        },
        [&] { return setting(QStringLiteral("Language"), QString::fromUtf8(language.other)); });
    step(
        QStringLiteral("help-language-own"),
        [&] {
            choose(Help, { 4, language.ownIndex });
        },
        [&] { return setting(QStringLiteral("Language"), QString::fromUtf8(language.setting)); });
    step(
        QStringLiteral("help-edit-translations"),
        [&] {
            choose(Help, { 4, 2 });
        },
        [&] { return currentRowLines(picture()) > 10; });
    step(
        QStringLiteral("translation-editor-close"),
        [&] { click(QPoint(750 - 16 - 15, kMenuBar + 24)); },
        [&] { return currentRowLines(picture()) == 0 && noQueuedPopup(); });
    step(
        QStringLiteral("help-open-system-folder"),
        [&] {
            asked = opened().size();
            choose(Help, { 5 });
        },
        [&] {
            return openedOnly(
                asked, QUrl::fromLocalFile(m_quorvel->tempFolder() + QStringLiteral("/Quorvel")));
        });
    step(
        QStringLiteral("help-about"), [&] { choose(Help, { 6 }); },
        [&] { return queuedPopupShown(); });
    // The language already shown asked for no restart: no box came, and About opened.
    EXPECT_EQ(m_display.findWindow(QStringLiteral("^Quorvel$")), 0u);
    step(
        QStringLiteral("about-closed"), [&] { m_display.keys(m_window, QStringLiteral("Escape")); },
        [&] { return noQueuedPopup(); });

    // Scene > Send Dieline... to a file package, and back through Receive as a new element.
    // The package goes into a folder named after the dieline inside the chosen one, where the
    // user's own files stay as they were, and a box says where it went.
    const QString chosen = out(QStringLiteral("package"));
    const QString package = chosen + QStringLiteral("/Walked");
    QDir().mkpath(chosen);
    qv::test::writeAll(chosen + QStringLiteral("/readme.txt"), "the user's notes");
    step(
        QStringLiteral("scene-send"), [&] { choose(Scene, { 1 }); },
        [&] { return choicesShown(QRect(390, 250, 300, 200)); });
    step(
        QStringLiteral("push-file-package"),
        [&] {
            click(kPushPackageChoice);
            answerFileDialog(tr("Dielines", "Select Package Folder"), chosen);
            EXPECT_TRUE(answerBox()) << "no box said where the package went";
        },
        [&] {
            return QFile::exists(package + QStringLiteral("/readme.txt"))
                && qv::test::readAll(chosen + QStringLiteral("/readme.txt")) == "the user's notes";
        });
    step(
        QStringLiteral("preview-click-beside-to-receive"), [&] { click(kPreviewBeside); },
        [&] { return !sendButtonShown(); });
    rest();
    step(
        QStringLiteral("scene-receive-package"), [&] { choose(Scene, { 0 }); },
        [&] { return choicesShown(QRect(390, 250, 300, 200)); });
    step(
        QStringLiteral("pull-file-package"),
        [&] {
            click(kPullPackageChoice);
            answerFileDialog(tr("Dielines", "Select Package Folder"), package);
        },
        [&] { return changed(sceneList, 100) && sendButtonShown(); });
    rest();
    const QDateTime saved = QFileInfo(project).lastModified();
    step(
        QStringLiteral("file-save-both"), [&] { choose(File, { 3 }); },
        [&] { return QFileInfo(project).lastModified() > saved; });

    // File > Exit ends the program.
    step(
        QStringLiteral("file-exit"), [&] { choose(File, { 9 }); },
        [&] { return m_quorvel->process().state() == QProcess::NotRunning; });
    EXPECT_EQ(m_quorvel->process().exitStatus(), QProcess::NormalExit) << m_quorvel->report();
    EXPECT_EQ(m_quorvel->process().exitCode(), 0) << m_quorvel->report();

    expectSameDielines(project);
}

// Names typed without an extension in the real dialogs: Save As writes the project with its
// extension, which the Open dialog's filter takes, and Export adds the chosen type's.
TEST_P(MenuWalk, namesTypedWithoutAnExtensionGetTheChosenTypes)
{
    startPastTheGuide();
    pullPizzaBox();

    const QString project = out(QStringLiteral("pizza45.quorvel3"));
    saveAs(QStringLiteral("save-as-without-extension"), out(QStringLiteral("pizza45")), project);
    EXPECT_FALSE(QFile::exists(out(QStringLiteral("pizza45"))));
    step(
        QStringLiteral("file-new"), [&] { choose(File, { 0 }); },
        [&] { return title() == windowTitle(tr("Main Window", "Untitled")); });
    step(
        QStringLiteral("file-open-saved"),
        [&] {
            choose(File, { 1 });
            answerFileDialog(tr("Main Window", "Open Quorvel Project"), project);
        },
        [&] { return title() == windowTitle(QStringLiteral("pizza45")) && boardShown(); });

    // The export dialog starts on its first type, 3D HTML.
    const QString page = out(QStringLiteral("static_noext.html"));
    step(
        QStringLiteral("export-without-extension"),
        [&] {
            choose(File, { 5, 0 });
            answerFileDialog(tr("Export", "Export Static Scene"), out("static_noext"));
        },
        [&] { return QFileInfo(page).size() > 0 && noQueuedPopup(); });
    EXPECT_FALSE(QFile::exists(out(QStringLiteral("static_noext"))));

    step(
        QStringLiteral("file-exit"), [&] { choose(File, { 9 }); },
        [&] { return m_quorvel->process().state() == QProcess::NotRunning; });
    EXPECT_EQ(m_quorvel->process().exitCode(), 0) << m_quorvel->report();
}

// A desktop whose opener fails ("no method available"): each item that hands something to the
// desktop says in a box what could not be opened, with the path or address to copy.
TEST_P(MenuWalk, whatTheDesktopCannotOpenIsNamedInABox)
{
    qv::test::writeAll(home() + QStringLiteral("/bin/xdg-open"),
        "#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"" + openedLog().toLocal8Bit()
            + "\"\necho 'xdg-open: no method available for opening' >&2\nexit 3\n");
    startPastTheGuide();

    // The box of a failed open, once its item handed the address to the opener: its picture
    // is kept, then Return closes it.
    const QString named = QStringLiteral("^Quorvel$");
    quint64 box = 0;
    const auto boxShown = [&](int openedCount) {
        box = m_display.findWindow(named);
        return box != 0 && opened().size() == openedCount;
    };
    const auto closeBox = [&](const QString &name) {
        if (box == 0)
            return;
        qv::test::saveArtifact(m_display.grab(box), name + QStringLiteral("-box"));
        m_display.keys(box, QStringLiteral("Return"));
        EXPECT_TRUE(qv::test::waitUntil(
            [&] { return m_display.findWindow(named) == 0; }, qv::test::kPatienceMs))
            << name.toStdString() << ": the box stayed open";
    };
    const struct
    {
        const char *name;
        eMenu menu;
        int item;
        const char *address;
    } items[] = {
        { "file-side-images-folder", File, 6, "file://" },
        { "help-tutorials", Help, 0, "https://www.quillbarrow.com/quorvel/tutorials/" },
        { "help-visit-website", Help, 1, "https://www.quillbarrow.com/quorvel/" },
        { "help-open-system-folder", Help, 5, "file://" },
    };
    int count = 0;
    for (const auto &row : items) {
        const int expected = ++count;
        step(
            QString::fromLatin1(row.name), [&] { choose(row.menu, { row.item }); },
            [&] { return boxShown(expected); });
        EXPECT_TRUE(opened().value(expected - 1).startsWith(QLatin1String(row.address)))
            << row.name << ": " << opened().value(expected - 1).toStdString();
        closeBox(QString::fromLatin1(row.name));
    }

    // The installer's Manual Installation: the notice first, then the box of the failure.
    step(
        QStringLiteral("file-connect-to-illustrator"), [&] { choose(File, { 8 }); },
        [&] { return queuedPopupShown(); });
    step(
        QStringLiteral("installer-manual-installation"),
        [&] {
            click(kManualInstallationButton);
            EXPECT_TRUE(answerBox()) << "the notice stayed open";
        },
        [&] { return boxShown(count + 1); });
    EXPECT_TRUE(opened().value(count).startsWith(QLatin1String("file://")));
    closeBox(QStringLiteral("installer-manual-installation"));
    step(
        QStringLiteral("installer-closed"),
        [&] { m_display.keys(m_window, QStringLiteral("Escape")); },
        [&] { return noQueuedPopup(); });
    step(
        QStringLiteral("file-exit"), [&] { choose(File, { 9 }); },
        [&] { return m_quorvel->process().state() == QProcess::NotRunning; });
}

INSTANTIATE_TEST_SUITE_P(Languages, MenuWalk,
    ::testing::Values(sLanguage { "English", "English", "Русский", 1, 0 },
        sLanguage { "Russian", "Русский", "English", 0, 1 }),
    [](const ::testing::TestParamInfo<sLanguage> &row) { return std::string(row.param.name); });

} // namespace
