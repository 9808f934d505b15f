#pragma once

// The menu walk's program and the steps it takes through the window: the program run as a process
// on a private X display with stand-ins for the update service, the generator service and the
// desktop's opener, the menus chosen with the keys, the popups and boxes answered, and each step's
// picture left in build/test-artifacts/. Shared by the menu walk tests.

#include "tests/app/dieline/online/FakeGenerator.h"
#include "tests/app/support/MenuBar.h"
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
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <numeric>

// Resource functions live in the global namespace.
inline void registerBuiltInTranslations() { Q_INIT_RESOURCE(translation_resources); }

namespace qv::test::walk {

using qv::test::QuorvelProcess;
using qv::test::XDisplay;

// The menus, by their place on the menu bar.
enum eMenu { File = 0, Edit, Scene, View, Help };

// Where things are in the window at its first size (750 x 500), in window coordinates: the menu
// bar takes the top 22 pixels, the left menu 48 and the panel 224 more.
constexpr int kMenuBar = 22;
const QPoint kFileMenuTitle(20, 10);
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

inline void PrintTo(const sLanguage &language, std::ostream *out) { *out << language.name; }

// The colour distance of two pixels: the sum of their channels' differences.
inline int distance(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b))
        + std::abs(qBlue(a) - qBlue(b));
}

// How far a channel must move for a pixel to count as changed between two pictures: far enough
// that a menu still opening does not pass for an open one.
constexpr int kChangedBy = 30;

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
inline double drawnLength(const QJsonArray &curves)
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

inline sFoldShape foldShape(const QJsonObject &element)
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
inline QDateTime predate(const QString &path)
{
    const QDateTime old(QDate(2000, 1, 1), QTime(0, 0));
    QFile file(path);
    EXPECT_TRUE(
        file.open(QIODevice::ReadWrite) && file.setFileTime(old, QFileDevice::FileModificationTime))
        << path.toStdString();
    return old;
}

inline QString nameOf(const QJsonValue &element)
{
    return element[QStringLiteral("name")].toString();
}

// The element less its name and place: what it draws and folds by, and how.
inline QJsonObject withoutNameAndPlace(QJsonObject element)
{
    element.remove(QStringLiteral("name"));
    element.remove(QStringLiteral("transform"));
    return element;
}

// Whether `clone` stands beside `element`: moved along x only, by more than the gap between
// them.
inline bool standsBeside(const QJsonValue &clone, const QJsonValue &element)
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
inline std::string elementsShown(const QJsonArray &elements)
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

// The whole preview, the buttons over its edges included, and its part above the buttons along
// its bottom.
const QRect kPreview(272, kMenuBar, 478, 478);
const QRect kPreviewAboveButtons(272, kMenuBar, 478, 386);
// As the box stands in the preview before the camera moves: the middle of its top, clear of its
// slots, and a band of the top just in front of its back wall.
const QRect kBoxTopMiddle(360, 190, 250, 80);
const QRect kBeforeBackWall(420, 168, 100, 12);
// The scene list's first row, right of its check box: the first element's name.
const QRect kFirstRowName(84, kMenuBar + 68, 180, 16);

inline int lowest(QRgb pixel) { return std::min({ qRed(pixel), qGreen(pixel), qBlue(pixel) }); }
inline int highest(QRgb pixel) { return std::max({ qRed(pixel), qGreen(pixel), qBlue(pixel) }); }
inline bool light(QRgb pixel) { return lowest(pixel) > 200; }

// The share of `area` whose pixels `takes` takes.
inline double share(
    const QImage &picture, const QRect &area, const std::function<bool(QRgb)> &takes)
{
    if (area.isEmpty())
        return 0.0;
    return double(qv::test::pixelExtent(picture, area, takes).count)
        / (area.width() * area.height());
}

// The share of `area` within `tolerance` of `colour`; none of a picture not in RGB32 or of an
// area not wholly in the picture.
inline double share(const QImage &picture, const QRect &area, QColor colour, int tolerance = 24)
{
    if (picture.format() != QImage::Format_RGB32 || !picture.rect().contains(area))
        return 0.0;
    return share(
        picture, area, [&](QRgb pixel) { return distance(pixel, colour.rgb()) <= tolerance; });
}

inline std::string shown(const QRect &rect)
{
    return QStringLiteral("%1 x %2 at (%3, %4)")
        .arg(rect.width())
        .arg(rect.height())
        .arg(rect.x())
        .arg(rect.y())
        .toStdString();
}

// The selected model in the preview, bounded by its outline in the window's active tint; null
// when no model is selected.
inline QRect outlinedModel(const QImage &picture)
{
    return qv::test::pixelExtent(picture, kPreviewAboveButtons, [](QRgb pixel) {
        return distance(pixel, kAccent.rgb()) <= 40;
    }).bounds;
}

// The name in the scene list's first row: the pixels far from the row's own colour at its right
// end. Its width tells a short name from a long one.
inline QRect firstRowName(const QImage &picture)
{
    if (!picture.rect().contains(kFirstRowName))
        return {};
    const QRgb row = picture.pixel(kFirstRowName.right(), kFirstRowName.center().y());
    return qv::test::pixelExtent(picture, kFirstRowName, [&](QRgb pixel) {
        return distance(pixel, row) > 150;
    }).bounds;
}

// The control gizmo's handles along and about the upright axis are pure blue, which nothing else
// in the window is: an arrow standing up in translation, a ring lying flat in rotation.
enum class eGizmo { None, Arrows, Rings, Unclear };

inline qv::test::sPixelExtent blueHandle(const QImage &picture)
{
    return qv::test::pixelExtent(picture, kPreview,
        [](QRgb pixel) { return qBlue(pixel) > 150 && qRed(pixel) < 90 && qGreen(pixel) < 90; });
}

inline eGizmo gizmoDrawn(const QImage &picture)
{
    const qv::test::sPixelExtent blue = blueHandle(picture);
    if (blue.count == 0)
        return eGizmo::None;
    if (blue.count < 200)
        return eGizmo::Unclear;
    if (blue.bounds.height() > 2 * blue.bounds.width())
        return eGizmo::Arrows;
    if (blue.bounds.width() > 2 * blue.bounds.height())
        return eGizmo::Rings;
    return eGizmo::Unclear;
}

inline std::string gizmoShown(const QImage &picture)
{
    const qv::test::sPixelExtent blue = blueHandle(picture);
    return "a blue handle of " + std::to_string(blue.count) + " pixels, " + shown(blue.bounds);
}

// Whether the box's faces are see-through, as the X-ray view draws them, half transparent over
// no background: the middle of the top is neither the lit board nor black but the even grey of
// the top over the bottom, and in front of the back wall, seen through the top, it is lighter.
inline bool seeThrough(const QImage &picture)
{
    const auto throughTop = [](QRgb pixel) {
        return highest(pixel) - lowest(pixel) <= 8 && lowest(pixel) >= 110 && highest(pixel) <= 190;
    };
    return share(picture, kBoxTopMiddle, kBoardTop, 16) < 0.02
        && share(picture, kBoxTopMiddle, throughTop) > 0.9
        && share(picture, kBeforeBackWall, light) > 0.8;
}

inline std::string facesShown(const QImage &picture)
{
    return QStringLiteral("the top's middle %1 % lit board, %2 % light in front of the back wall")
        .arg(qRound(share(picture, kBoxTopMiddle, kBoardTop, 16) * 100))
        .arg(qRound(share(picture, kBeforeBackWall, light) * 100))
        .toStdString();
}

// The edge lines are near black: the dark pixels of the selected model in each quarter of its
// width, left to right.
inline std::array<int, 4> darkByQuarter(const QImage &picture)
{
    const QRect model = outlinedModel(picture);
    std::array<int, 4> counts {};
    for (int quarter = 0; quarter < 4; ++quarter) {
        const QRect part(model.left() + model.width() * quarter / 4, model.top(), model.width() / 4,
            model.height());
        counts[size_t(quarter)] = qv::test::pixelExtent(picture, part, [](QRgb pixel) {
            return highest(pixel) <= 40;
        }).count;
    }
    return counts;
}

// Whether `after` has the edge lines that `before` lacks: many more dark pixels along the whole
// model.
inline bool edgeLinesAdded(const QImage &before, const QImage &after)
{
    const std::array<int, 4> was = darkByQuarter(before);
    const std::array<int, 4> is = darkByQuarter(after);
    for (size_t quarter = 0; quarter < 4; ++quarter) {
        if (is[quarter] < was[quarter] + 100)
            return false;
    }
    return std::accumulate(is.begin(), is.end(), 0)
        > 2 * std::accumulate(was.begin(), was.end(), 0);
}

inline std::string darkShown(const QImage &picture)
{
    const std::array<int, 4> counts = darkByQuarter(picture);
    return QStringLiteral("dark pixels by quarter %1, %2, %3, %4")
        .arg(counts[0])
        .arg(counts[1])
        .arg(counts[2])
        .arg(counts[3])
        .toStdString();
}

// The main window's title while it shows `document`.
inline QString windowTitle(const QString &document)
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
        writeOpener(false);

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
    // The desktop's opener, first on the program's PATH: the program hands every address it
    // opens to xdg-open, which records it in openedLog(). `fails`: it then fails as on a
    // desktop without a handler ("no method available", exit code 3).
    void writeOpener(bool fails) const
    {
        qv::test::writeProgram(home() + QStringLiteral("/bin/xdg-open"),
            "#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"" + openedLog().toLocal8Bit() + "\"\n"
                + (fails ? "echo 'xdg-open: no method available for opening' >&2\nexit 3\n" : ""));
    }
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
    // `seen`, when given, describes for a failure what the step's check saw.
    void step(const QString &name, const std::function<void()> &act,
        const std::function<bool()> &done, const std::function<std::string()> &seen = {})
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
                          << (seen ? "; seen: " + seen() : std::string())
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
    // The window once its picture holds still: the camera's glide and the fades have ended.
    QImage settled() const
    {
        return qv::test::settledPicture(
            [&] { return picture(); }, QStringLiteral("the window"), qv::test::kPatienceMs);
    }
    // The window once it has held still for a second: longer than a loaded machine pauses the
    // frames of a glide.
    QImage heldStill() const
    {
        return qv::test::settledPicture(
            [&] { return picture(); }, QStringLiteral("the window"), qv::test::kPatienceMs, 1000);
    }
    // Turns the wheel over the preview `notches` notches up (button 4).
    void turnWheelUp(int notches) const
    {
        // A synchronous move waits for the pointer to move: it starts from elsewhere.
        rest();
        m_display.tool(QStringLiteral("xdotool"),
            { QStringLiteral("mousemove"), QStringLiteral("--sync"), QStringLiteral("--window"),
                QString::number(m_window), QStringLiteral("500"), QStringLiteral("200"),
                QStringLiteral("click"), QStringLiteral("--repeat"), QString::number(notches),
                QStringLiteral("4") });
    }
    // The scene list's first row is selected: drawn in the active tint, not edited.
    static bool firstRowSelected(const QImage &picture)
    {
        return share(picture, QRect(kFirstRowName.right() - 2, kFirstRowName.top(), 3, 3), kAccent,
                   40)
            > 0.9;
    }
    bool changed(const QRect &area = kWholeWindow, int pixels = 500) const
    {
        return qv::test::differingPixels(m_before, picture(), kChangedBy, area) > pixels;
    }
    bool menuOpen() const { return share(picture(), kMenuTitles, kOpenMenuTitle, 40) > 0.02; }
    bool menuBarEnabled() const { return qv::test::menuBarTakesClicks(picture()); }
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

} // namespace qv::test::walk
