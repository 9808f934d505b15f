// The settings popup in the main window's page: what each page shows for each key, what "OK"
// and "Cancel" write, the units of the Paper page, the presets menu, the port's range, the
// beta build's box and the question before quitting.

#include "app/common/FileUtils.h"
#include "app/common/Settings.h"
#include "app/dieline/illustrator/DielineMessages.h"
#include "app/shell/controller/AppController.h"
#include "app/shell/startup/Application.h"
#include "protocol/messages.pb.h"
#include "tests/app/support/MainWindowPage.h"
#include "tests/qmlui/support/ModalAnswer.h"
#include "tests/support/Patience.h"
#include "tests/support/TestHelpers.h"
#include "toolbox/qt/files/SettingsFile.h"

#include <QAction>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QQuickItem>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

using qv::test::itemNamed;
using qv::test::ModalAnswer;
using qv::test::near;

// Drives the settings popup in a rendered main window page with real clicks and keys, then
// compares three things: what the controls show, what the popup's cache holds and what the
// settings hold. The shared table of keys feeds both the fixture, which removes those keys before
// a test, and the tests that walk over them. A test loads the page once, opens a popup by the left
// menu or by the controller's menu signal, edits through the helpers and leaves by OK, Cancel or
// dropping the edits. The fixture's popup pointer is shared by the helpers, so it must be set anew
// each time a popup is opened. Values are read before the popup closes, stored ones after.
const QString kAbsent = QStringLiteral("(absent)");

// Whether `condition` holds within five seconds, the event loop running meanwhile.
// Every key the popup edits, the page that shows it, and, on empty settings, the value shown
// and the value stored by "OK".
struct sKeyRow
{
    // Serves both as the settings key and as the object name by which the control is found in the
    // popup, so the two must stay equal.
    const char *key;
    // Object name of the page item that must contain the control.
    const char *page;
    // Text as shown() reports it, so a check box reads "true" or "false" here, while the stored
    // column has "1" or "0".
    const char *shown;
    // Compared by storedAs(), numbers by value and the rest as text. "(absent)" here means that OK
    // must leave the key unwritten.
    const char *stored;
};

// SetUp() removes just the keys listed here, so a key added to the popup needs a row, or a value
// left in the settings could reach the tests. Thickness is stored in points and shown in the
// current unit: 4.535 / 72 * 2.54 = 0.15998, shown as "0.160".
const sKeyRow kKeys[] = {
    { "Units", "PageGeneral", "cm", "cm" },
    { "InvertMouse", "PageGeneral", "true", "1" },
    { "SmoothCamera", "PageGeneral", "true", "1" },
    { "ShowDielineEditorOnErrors", "PageGeneral", "true", "1" },
    { "MaxPreviewTextureSize", "PageGeneral", "4096", "4096" },
    { "QuorvelLayerName", "PageCustomization", "Quorvel", "Quorvel" },
    { "QuorvelBacksideName", "PageCustomization", "Quorvel Back", "Quorvel Back" },
    { "BottomMarkerName", "PageCustomization", "Bottom", "Bottom" },
    { "TopMarkerName", "PageCustomization", "Top", "Top" },
    { "FrontMarkerName", "PageCustomization", "Front", "Front" },
    { "BackMarkerName", "PageCustomization", "Back", "Back" },
    { "FoilColorName", "PageCustomization", "Foil", "Foil" },
    { "CutSpotColor", "PageCustomization", "Cut", "Cut" },
    { "CreaseSpotColor", "PageCustomization", "Crease", "Crease" },
    // The controller's 4.535 pt in centimetres.
    { "DefaultPaperThickness", "PagePaper", "0.160", "4.535" },
    { "DefaultPaperSideImage", "PagePaper", "E-Flute.png", "E-Flute.png" },
    { "DefaultPaperSideTint", "PagePaper", "#fde5bd", "#fde5bd" },
    { "DefaultPaperFluteDirection", "PagePaper", "Horizontal", "Horizontal" },
    { "LowQualityDPI", "PageIllustrator", "72", "72" },
    { "LowQualityAntialiasing", "PageIllustrator", "true", "1" },
    { "HighQualityDPI", "PageIllustrator", "300", "300" },
    { "HighQualityAntialiasing", "PageIllustrator", "true", "1" },
    { "MaxArtworkResolution", "PageIllustrator", "8192", "8192" },
    { "IllustratorSafeMode", "PageIllustrator", "false", "0" },
    { "HighQualityArtworkByDefault", "PageIllustrator", "false", "0" },
    { "InvisibleMarkers", "PageIllustrator", "false", "0" },
    { "OverprintDielines", "PageIllustrator", "true", "1" },
    { "GeneratedLinesThickness", "PageIllustrator", "0.25", "0.25" },
    { "Rendering/PathToVantrel", "PageRenderers", "", "" },
    { "OBJExportTiling", "PageOBJ", "true", "1" },
    { "OBJExportClamp", "PageOBJ", "false", "0" },
    { "TileLargeTextures", "Page3DPDF", "true", "1" },
    { "TexturesExportFormat", "Page3DPDF", "PNG", "PNG" },
    { "PDFLightingMode", "Page3DPDF", "Hard", "Hard" },
    { "UpdateChecker/CheckForUpdates", "PageUpdateChecker", "true", "1" },
    // This build is a beta: the box shows a check mark and leaves the key alone.
    { "UpdateChecker/IncludingBetas", "PageUpdateChecker", "true", "(absent)" },
    { "NetworkPort3", "PageSystem", "41998", "41998" },
};

// Whether the stored value is the expected text; numbers within a millionth.
::testing::AssertionResult storedAs(const QVariant &stored, const QString &expected)
{
    // An expected text that parses as a number is compared by value first, so "0.25" matches a
    // stored double as well as a stored string. An empty text or "#fde5bd" does not parse and goes
    // straight to the text comparison.
    bool isNumber = false;
    const double number = expected.toDouble(&isNumber);
    if (isNumber && std::abs(stored.toDouble() - number) < 1e-6)
        return ::testing::AssertionSuccess();
    if (stored.toString() == expected)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "stored " << stored.toString().toStdString();
}

// Fixture for the popup's tests. The lookups through content() dereference the popup pointer, so a
// test must have opened a popup, by open(), showPopup() or the menu signal, before it calls
// control(), shown(), reveal() or type().
class SettingsPopup : public qv::test::MainWindowPage
{
protected:
    void SetUp() override
    {
        // The base class goes first, because the lines below already use the settings and the
        // controller.
        qv::test::MainWindowPage::SetUp();
        // With the keys gone, a popup opened on these settings shows its defaults, which the
        // table's "shown" column relies on.
        for (const sKeyRow &row : kKeys)
            settings->removeValue(QString::fromLatin1(row.key));
        // The program follows "Units" as it is stored.
        QObject::connect(settings.get(), &Settings::changed, controller.get(),
            [](const QString &key, const QVariant &value) {
                // Other keys pass through here too when OK writes the whole popup, and only the
                // unit concerns the program's display.
                if (key == QLatin1String("Units"))
                    Application::applyUnits(value);
            });
        // Sets the starting unit outright, as no stored "Units" value is left to supply it.
        Application::applyUnits(QStringLiteral("cm"));
        QDir().mkpath(aux::sideImagesFolder());
        // Empty files are enough, since the tests look only at the names in the list.
        // "E-Flute.png" is the default side image and "A-Board.png" the one a preset picks;
        // "Gone.png" and "Missing.png" must not be added here, because tests use them as images
        // that are not in the list.
        for (const char *name : { "A-Board.png", "E-Flute.png", "Kraft.jpg" }) {
            QFile image(aux::sideImagesFolder() + QLatin1Char('/') + QLatin1String(name));
            ASSERT_TRUE(image.open(QIODevice::WriteOnly));
        }
    }

    void TearDown() override
    {
        // Puts centimetres back, so that a test which stored another unit does not hand it on to
        // the next one.
        Application::applyUnits(QStringLiteral("cm"));
        qv::test::MainWindowPage::TearDown();
    }

    // Loads the page and opens the popup from the left menu's settings icon.
    void open()
    {
        load();
        showPopup();
    }

    void showPopup()
    {
        // Waits in two steps: first for the popup to exist, then for "opened", which Qt Quick sets
        // once the opening transition is over. Clicks aimed at a control before that could miss it
        // while the popup is still moving.
        page().click(centreOf(item(QStringLiteral("leftMenuSettings"))));
        popup = waitFor(QStringLiteral("settingsPopup"));
        ASSERT_NE(popup, nullptr);
        ASSERT_TRUE(qv::test::waitUntil(
            [&] { return popup->property("opened").toBool(); }, qv::test::kPatienceMs));
    }

    // A Qt Quick popup is not an item itself, so searches by object name start from its content
    // item.
    QQuickItem *content() { return popup->property("contentItem").value<QQuickItem *>(); }

    QQuickItem *control(const QString &key)
    {
        // A missing control is recorded as a failure with its key, and null is returned; shown(),
        // reveal() and fieldOf() check for it.
        QQuickItem *found = itemNamed(content(), key);
        EXPECT_NE(found, nullptr) << "no control for " << key.toStdString();
        return found;
    }

    // The value a control shows, as text.
    QString shown(const QString &key)
    {
        // Finds out the kind of control from the properties it has, as reading a property that
        // does not exist gives an invalid value. The first match wins: a combo box's current text,
        // a check box's state, the text of an inner field, then a colour well; whatever is left
        // reports its own text. Changing the order could make a control with two of these
        // properties report the wrong one.
        QQuickItem *item = control(key);
        if (!item)
            return QStringLiteral("(missing)");
        if (item->property("currentText").isValid())
            return item->property("currentText").toString();
        if (item->property("checked").isValid())
            return item->property("checked").toBool() ? QStringLiteral("true")
                                                      : QStringLiteral("false");
        if (auto *field = item->property("field").value<QObject *>())
            return field->property("text").toString();
        // QColor::name() gives lower-case "#rrggbb", so the expected tints in the tables are
        // written that way.
        if (auto *well = item->property("colorWell").value<QObject *>())
            return well->property("color").value<QColor>().name();
        return item->property("text").toString();
    }

    // Scrolls the pages so the control is in view, and returns it.
    QQuickItem *reveal(const QString &key)
    {
        // Needed before clicking a control far down the pages, since a click goes to a position in
        // the window and not to an item.
        QQuickItem *item = control(key);
        auto *scroll = itemNamed(content(), QStringLiteral("settingsScroll"));
        auto *flickable = scroll ? scroll->property("contentItem").value<QQuickItem *>() : nullptr;
        if (!item || !flickable)
            return item;
        auto *inside = flickable->property("contentItem").value<QQuickItem *>();
        // Measured inside the flickable's moving content, so the result does not depend on how far
        // the pages are scrolled already.
        const qreal top = item->mapToItem(inside, QPointF(0, 0)).y();
        const qreal most = flickable->property("contentHeight").toReal() - flickable->height();
        // Leaves 100 px above the control but stays within the scroll range. With a control at
        // 900, content 1000 high and a view of 400, the wish is 800 and the limit 600, so 600 is
        // used. A control at 50 gives -50 and so 0, as does content shorter than the view, where
        // the limit is negative.
        flickable->setProperty("contentY", std::max(0.0, std::min(top - 100, most)));
        return item;
    }

    // The numeric or text field of a row.
    QQuickItem *fieldOf(const QString &key)
    {
        QQuickItem *row = reveal(key);
        if (!row)
            return nullptr;
        // Rows offer their inner input as "field" or as "numericField"; an invalid first answer
        // means that the second name is tried.
        QVariant field = row->property("field");
        if (!field.isValid())
            field = row->property("numericField");
        return field.value<QQuickItem *>();
    }

    // Clicks into the field of `key`, selects its text and types `text` over it.
    void type(const QString &key, const QString &text)
    {
        QQuickItem *field = fieldOf(key);
        ASSERT_NE(field, nullptr);
        page().click(centreOf(field));
        // Keys are sent to the widget and reach whichever item has the focus, so typing must wait
        // until the field has it.
        ASSERT_TRUE(
            qv::test::waitUntil([&] { return field->hasActiveFocus(); }, qv::test::kPatienceMs));
        // Selecting everything makes the typed text replace the old value. The text is not
        // confirmed here: callers send Return themselves, or leave it out to test a field still
        // being edited.
        page().key(Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(&page().widget(), text);
    }

    void press(const char *button)
    {
        page().click(centreOf(control(QString::fromLatin1(button))));

        // The menu bar is disabled while the popup is up, so its coming back is the sign that the
        // popup has closed. A press that is expected to keep the popup open must therefore click
        // the button directly. Afterwards the popup pointer is out of date until the next opening
        // sets it.
        ASSERT_TRUE(qv::test::waitUntil(
            [&] { return page().menuBar().isEnabled(); }, qv::test::kPatienceMs));
        EXPECT_EQ(find(QStringLiteral("settingsPopup")), nullptr);
    }

    // Reads the settings themselves and not the popup's cache, with "(absent)" as the fallback, so
    // an unwritten key can be told from one stored as an empty text.
    QVariant stored(const char *key) { return settings->get(QString::fromLatin1(key), kAbsent); }

    // Usable from the moment an opening has set it until that popup closes.
    QObject *popup = nullptr;
};

TEST_F(SettingsPopup, showsEachKeyWithItsDefaultAndOkStoresWhatIsShown)
{
    open();
    EXPECT_FALSE(page().menuBar().isEnabled());
    const QImage picture = page().grab(QStringLiteral("defaults"));
    // A white frame 600 px wide, 100 px less high than the page, centred; the line above the
    // buttons 80 px from its foot.
    EXPECT_TRUE(near(picture.pixel(104, 300), Qt::white));
    EXPECT_FALSE(near(picture.pixel(96, 300), Qt::white, 16));
    EXPECT_TRUE(near(picture.pixel(695, 300), Qt::white));
    EXPECT_FALSE(near(picture.pixel(704, 300), Qt::white, 16));
    EXPECT_TRUE(near(picture.pixel(400, 545), Qt::white));
    EXPECT_FALSE(near(picture.pixel(400, 555), Qt::white, 16));
    EXPECT_TRUE(near(picture.pixel(400, 550 - 80 - 1), QColor(QStringLiteral("#E1E2E5"))));
    for (const sKeyRow &row : kKeys) {
        SCOPED_TRACE(row.key);
        // The control is looked up within its page first, as shown() searches the whole popup and
        // would not notice a control that had moved to another page.
        QQuickItem *pageItem = itemNamed(content(), QString::fromLatin1(row.page));
        ASSERT_NE(pageItem, nullptr);
        EXPECT_NE(itemNamed(pageItem, QString::fromLatin1(row.key)), nullptr);
        EXPECT_EQ(shown(QString::fromLatin1(row.key)), QString::fromUtf8(row.shown));
        EXPECT_EQ(stored(row.key).toString(), kAbsent) << "nothing is written before OK";
    }

    // The expectations about shown values have to come before this, because closing takes the
    // controls away.
    press("settingsOk");
    for (const sKeyRow &row : kKeys)
        EXPECT_TRUE(storedAs(stored(row.key), QString::fromUtf8(row.stored))) << row.key;
}

struct sStoredRow
{
    const char *what;
    const char *key;
    // A QVariant, so that a row can store a number or a text as it would come from the settings.
    QVariant before;
    const char *shown;
    const char *after;
};

TEST_F(SettingsPopup, storedValuesShowAsThePagesReadThemAndOkKeepsWhatIsShown)
{
    // Covers values kept as they are, numbers brought into range, and values the popup cannot use.
    // A text in place of a number gives 8192 for the artwork resolution and 41998 for the port, as
    // on empty settings, but 1 pt for the thickness: 25.4 / 72 = 0.353 mm, shown as "0.35".
    // Unknown choices show a fixed entry, which OK then stores in place of the unknown one.
    const sStoredRow rows[] = {
        { "kept unit", "Units", QStringLiteral("mm"), "mm", "mm" },
        { "kept check box", "InvertMouse", 0, "false", "0" },
        { "kept text", "QuorvelLayerName", QStringLiteral("Dieline"), "Dieline", "Dieline" },
        { "kept number", "NetworkPort3", QStringLiteral("5000"), "5000", "5000" },
        { "kept tint", "DefaultPaperSideTint", QStringLiteral("#102030"), "#102030", "#102030" },
        { "too small", "MaxPreviewTextureSize", 100, "512", "512" },
        { "too large", "MaxPreviewTextureSize", 99999, "16384", "16384" },
        { "not a number", "MaxArtworkResolution", QStringLiteral("big"), "8192", "8192" },
        { "thickness not a number", "DefaultPaperThickness", QStringLiteral("thick"), "0.35", "1" },
        { "port not a number", "NetworkPort3", QStringLiteral("port"), "41998", "41998" },
        { "port above the plug-in's", "NetworkPort3", 65535, "65534", "65534" },
        { "unknown side image", "DefaultPaperSideImage", QStringLiteral("Gone.png"), "", "" },
        { "unknown flute", "DefaultPaperFluteDirection", QStringLiteral("Diagonal"), "Off", "Off" },
        { "unknown format", "TexturesExportFormat", QStringLiteral("GIF"), "JPG", "JPG" },
        { "unknown lighting", "PDFLightingMode", QStringLiteral("Night"), "White", "White" },
        { "unknown unit", "Units", QStringLiteral("furlongs"), "points", "points" },
    };
    // One popup per row; the thickness row is read in millimetres.
    load();
    // The page stays loaded and the settings carry over: OK writes what the whole popup shows, so
    // later rows start from what earlier ones stored and replace just their own key.
    for (const sStoredRow &row : rows) {
        SCOPED_TRACE(row.what);
        settings->set(QString::fromLatin1(row.key), row.before);
        // Set for this row explicitly, so its expected "0.35" does not depend on the unit that an
        // earlier row left behind.
        if (QLatin1String(row.key) == QLatin1String("DefaultPaperThickness"))
            settings->set(QStringLiteral("Units"), QStringLiteral("mm"));
        // Opens the popup by the signal of the menu command, the second way in beside the left
        // menu's icon.
        emit controller->menuFileSettings();
        popup = waitFor(QStringLiteral("settingsPopup"));
        ASSERT_NE(popup, nullptr);
        ASSERT_TRUE(qv::test::waitUntil(
            [&] { return popup->property("opened").toBool(); }, qv::test::kPatienceMs));
        EXPECT_EQ(shown(QString::fromLatin1(row.key)), QString::fromLatin1(row.shown));
        press("settingsOk");
        EXPECT_TRUE(storedAs(stored(row.key), QString::fromLatin1(row.after)));
    }
}

TEST_F(SettingsPopup, okWithoutEditsChangesNothingTheIllustratorLinkReads)
{
    // Taken while the keys are absent, so this message is built from the defaults of the code that
    // fills it. The second one is built after OK has stored the popup's defaults; equal bytes show
    // that both sides agree on them.
    quorvelProtocol::Markers before;
    app::dieline::illustrator::fillMarkers(before, nullptr);
    open();
    press("settingsOk");
    quorvelProtocol::Markers after;
    app::dieline::illustrator::fillMarkers(after, nullptr);
    // Checks one known name too, since two messages lacking their names would also compare equal.
    EXPECT_EQ(after.backsidelayer(), "Quorvel Back");
    EXPECT_EQ(after.SerializeAsString(), before.SerializeAsString());
}

TEST_F(SettingsPopup, cancelWritesNothing)
{
    open();
    // The box starts checked on empty settings, so one click makes it "false". Checking the edits
    // before Cancel makes sure there is something to throw away.
    page().click(centreOf(control(QStringLiteral("InvertMouse"))));
    EXPECT_EQ(shown(QStringLiteral("InvertMouse")), QStringLiteral("false"));
    type(QStringLiteral("MaxPreviewTextureSize"), QStringLiteral("2048"));
    page().key(Qt::Key_Return);
    type(QStringLiteral("TopMarkerName"), QStringLiteral("Lid"));
    page().key(Qt::Key_Return);
    EXPECT_EQ(shown(QStringLiteral("TopMarkerName")), QStringLiteral("Lid"));
    page().grab(QStringLiteral("edited"));

    press("settingsCancel");
    for (const sKeyRow &row : kKeys)
        EXPECT_EQ(stored(row.key).toString(), kAbsent) << row.key;

    // A new popup reads the settings afresh.
    emit controller->menuFileSettings();
    popup = waitFor(QStringLiteral("settingsPopup"));
    ASSERT_NE(popup, nullptr);
    // Only values are read from here on, so there is no need to wait for the opening transition.
    EXPECT_EQ(shown(QStringLiteral("InvertMouse")), QStringLiteral("true"));
    EXPECT_EQ(shown(QStringLiteral("TopMarkerName")), QStringLiteral("Top"));
}

// OK whose settings file cannot be written keeps the popup open with the edit, and the
// failure is reported; once the file can be written, OK writes it and closes.
TEST_F(SettingsPopup, okThatCannotWriteTheFileKeepsThePopupWithTheEdit)
{
    // Asks for the path that the settings file really uses, because the test puts a folder at
    // exactly that place.
    const QString file = toolbox::qt::files::SettingsFile::open()->fileName();
    // Once the page has written what it keeps at its start: a folder in the file's place, where
    // the write fails for any user, root too.
    load();
    QFile::remove(file);
    ASSERT_TRUE(QDir().mkpath(file));
    showPopup();
    type(QStringLiteral("TopMarkerName"), QStringLiteral("Lid"));
    page().key(Qt::Key_Return);
    // Cleared just before the click, so that the first event found afterwards is the one from this
    // failed write.
    qv::test::reportedEvents().clear();
    // Clicked directly and not through press(), which would wait for the popup to close.
    page().click(centreOf(control(QStringLiteral("settingsOk"))));
    ASSERT_TRUE(qv::test::waitUntil(
        [&] { return !qv::test::reportedEvents().empty(); }, qv::test::kPatienceMs));
    EXPECT_EQ(QString::fromStdString(qv::test::reportedEvents().front().message),
        QStringLiteral("The settings were not saved.\n"
                       "Can't open the file '%1' for writing: Filename refers to a directory.")
            .arg(file));
    // Gives a close that might have been queued along with the report its chance to run; without
    // this the check below could pass too early.
    QCoreApplication::processEvents();
    ASSERT_EQ(find(QStringLiteral("settingsPopup")), popup) << "the popup stays open";
    EXPECT_TRUE(popup->property("opened").toBool());
    EXPECT_EQ(shown(QStringLiteral("TopMarkerName")), QStringLiteral("Lid"));
    EXPECT_EQ(stored("TopMarkerName").toString(), kAbsent)
        << "the settings hold what they held before";
    page().grab(QStringLiteral("kept-after-the-failed-write"));
    // Quitting now asks about the edit it would drop; letting it go changes nothing.
    EXPECT_TRUE(evaluate(QStringLiteral("JSON.stringify(unsavedEdits())"))
                    .toString()
                    .contains(QStringLiteral("The settings have unsaved changes.")));
    // Closes the popup without writing, so the menu bar comes back just as it does after Cancel.
    evaluate(QStringLiteral("dropUnsavedEdits()"));
    ASSERT_TRUE(
        qv::test::waitUntil([&] { return page().menuBar().isEnabled(); }, qv::test::kPatienceMs));
    EXPECT_EQ(find(QStringLiteral("settingsPopup")), nullptr);
    EXPECT_EQ(stored("TopMarkerName").toString(), kAbsent);
    EXPECT_TRUE(QFileInfo(file).isDir()) << "what stood in the file's place is as it was";
    // The edit went with the old popup, so it is typed again into a new one before the write is
    // tried a second time.
    showPopup();
    type(QStringLiteral("TopMarkerName"), QStringLiteral("Lid"));
    page().key(Qt::Key_Return);

    // Frees the path for a real file; the popup is already open at this point, so it is the same
    // popup that meets the writable place.
    ASSERT_TRUE(QDir(file).removeRecursively());
    press("settingsOk");
    // Opens the file anew and reads from it, which shows that the value reached the disk and not
    // just the settings object.
    EXPECT_EQ(toolbox::qt::files::SettingsFile::open(file)->value(QStringLiteral("TopMarkerName")),
        QStringLiteral("Lid"));
}

// Before the program quits the window asks the page about the edits it would drop: the popup
// as it opened has none, also where a page shows a stored value otherwise than it is stored; a
// changed value, committed or still being typed, brings one question, asking keeps the popup
// with the edit, and letting the edits go closes it and writes nothing.
TEST_F(SettingsPopup, quittingAsksOnlyAboutChangedValues)
{
    struct sQuitRow
    {
        const char *what;
        // Runs once the popup is open. The lambdas use the fixture's popup pointer when they are
        // called, so each acts on the popup of its own row.
        std::function<void()> edit;
        // Whether the page must then return one question, or none.
        bool asks;
    };
    // An edit counts by its value and not by the keys pressed: typing "Top" over "Top" asks
    // nothing, while "150" asks even without Return. The clamped row shows 512 for a stored 100,
    // and that difference alone is no edit.
    const sQuitRow rows[] = {
        { "as opened", [] {}, false },
        { "a stored value shown clamped",
            [&] {
                ASSERT_EQ(shown(QStringLiteral("MaxPreviewTextureSize")), QStringLiteral("512"));
            },
            false },
        { "the text it showed typed again",
            [&] {
                type(QStringLiteral("TopMarkerName"), QStringLiteral("Top"));
                page().key(Qt::Key_Return);
            },
            false },
        { "a check box clicked",
            [&] { page().click(centreOf(control(QStringLiteral("InvertMouse")))); }, true },
        { "a text committed",
            [&] {
                type(QStringLiteral("TopMarkerName"), QStringLiteral("Lid"));
                page().key(Qt::Key_Return);
            },
            true },
        { "a number being typed",
            [&] { type(QStringLiteral("LowQualityDPI"), QStringLiteral("150")); }, true },
    };
    // Compared as text, so the order of the members, title before text, counts as well as the
    // wording. One object in the array means a single question, however many values have changed.
    const QString question = QStringLiteral(R"([{"title":"Quorvel Settings",)"
                                            R"("text":"The settings have unsaved changes. )"
                                            R"(Quit and lose them?"}])");
    const QString none = QStringLiteral("[]");
    const auto questions
        = [&] { return evaluate(QStringLiteral("JSON.stringify(unsavedEdits())")).toString(); };
    load();
    for (const sQuitRow &row : rows) {
        SCOPED_TRACE(row.what);
        // Stored again for every row, so each popup opens with a value that it shows otherwise
        // than it is stored.
        settings->set(QStringLiteral("MaxPreviewTextureSize"), 100);
        emit controller->menuFileSettings();
        popup = waitFor(QStringLiteral("settingsPopup"));
        ASSERT_NE(popup, nullptr);
        ASSERT_TRUE(qv::test::waitUntil(
            [&] { return popup->property("opened").toBool(); }, qv::test::kPatienceMs));
        row.edit();
        // Matters most for the number still being typed: asking must neither commit the "150" nor
        // put the old value back.
        const QString shownBefore = shown(QStringLiteral("LowQualityDPI"));
        EXPECT_EQ(questions(), row.asks ? question : none);
        EXPECT_EQ(find(QStringLiteral("settingsPopup")), popup) << "asking keeps the popup";
        EXPECT_EQ(shown(QStringLiteral("LowQualityDPI")), shownBefore) << "and its edit";

        // Called for the rows without edits as well, since it is also what closes the popup before
        // the next row.
        evaluate(QStringLiteral("dropUnsavedEdits()"));
        ASSERT_TRUE(qv::test::waitUntil(
            [&] { return page().menuBar().isEnabled(); }, qv::test::kPatienceMs));
        EXPECT_EQ(find(QStringLiteral("settingsPopup")), nullptr);
        EXPECT_EQ(stored("TopMarkerName").toString(), kAbsent);
        EXPECT_EQ(stored("InvertMouse").toString(), kAbsent);
        EXPECT_EQ(stored("LowQualityDPI").toString(), kAbsent);
        // Still 100 and not the 512 shown, so letting go of the edits does not write the clamped
        // value either.
        EXPECT_EQ(stored("MaxPreviewTextureSize").toInt(), 100);
    }
}

// How the user confirms a typed value.
enum class eConfirm { Return, Enter, Tab, ClickOtherField, ClickOk, OkKeepingTheFocus };

// A kind of field, the value typed into it, as stored, and another field of its page.
struct sFieldKind
{
    const char *kind;
    const char *key;
    const char *typed;
    const char *stored;
    // Must be on the same page as the key, and is clicked to take the focus away from the first
    // field.
    const char *other;
};

// The typed values differ from the defaults "Quorvel" and "72"; otherwise a value that was never
// committed would look like a committed one.
const sFieldKind kFieldKinds[] = {
    { "text", "QuorvelLayerName", "Lines", "Lines", "QuorvelBacksideName" },
    { "number", "LowQualityDPI", "150", "150", "HighQualityDPI" },
};

struct sConfirmRow
{
    sFieldKind field;
    eConfirm confirm;
    // Becomes part of the test's name and of the picture's file name; GoogleTest accepts only
    // letters, digits and underscores in the former.
    const char *name;
};

// GoogleTest finds this by the type's namespace and uses it to print the parameter, where it would
// otherwise print the raw bytes of the struct.
void PrintTo(const sConfirmRow &row, std::ostream *out)
{
    *out << row.field.kind << " field, " << row.name;
}

// Pairs each kind of field with each way to confirm: 2 kinds times 6 ways give 12 tests. A further
// entry in either list is taken up without other changes.
std::vector<sConfirmRow> confirmRows()
{
    const std::pair<eConfirm, const char *> confirmations[] = {
        { eConfirm::Return, "Return" },
        { eConfirm::Enter, "Enter" },
        { eConfirm::Tab, "Tab" },
        { eConfirm::ClickOtherField, "ClickOtherField" },
        { eConfirm::ClickOk, "ClickOk" },
        { eConfirm::OkKeepingTheFocus, "OkKeepingTheFocus" },
    };
    std::vector<sConfirmRow> rows;
    for (const sFieldKind &field : kFieldKinds)
        for (const auto &[confirm, name] : confirmations)
            rows.push_back({ field, confirm, name });
    return rows;
}

// Adds the parameter to the popup's fixture, so that the helpers for opening, typing and pressing
// are shared with the plain tests.
class SettingsPopupConfirm : public SettingsPopup, public ::testing::WithParamInterface<sConfirmRow>
{
protected:
    // The value the popup's cache holds for `key`, to be written by OK.
    QVariant cached(const char *key)
    {
        auto *cache = popup->property("cache").value<QObject *>();
        QVariant value;
        // Arguments and result all travel as QVariant, because the call is matched by its types;
        // without a match invokeMethod returns false and the expectation fails. The empty fallback
        // equals neither "Lines" nor "150", so a key missing from the cache does not pass for a
        // committed value.
        EXPECT_TRUE(QMetaObject::invokeMethod(cache, "get", Q_RETURN_ARG(QVariant, value),
            Q_ARG(QVariant, QString::fromLatin1(key)), Q_ARG(QVariant, QVariant())));
        return value;
    }
};

// A value typed into a field is committed when the field is left by Return, Enter, Tab or a
// click into another field, and OK writes what the fields show, also when it is activated
// while the focus stays in the field (a shortcut or a screen reader presses it so).
TEST_P(SettingsPopupConfirm, typedValueIsWrittenByOk)
{
    const sConfirmRow row = GetParam();
    open();
    QQuickItem *field = fieldOf(QString::fromLatin1(row.field.key));
    ASSERT_NE(field, nullptr);
    type(QString::fromLatin1(row.field.key), QString::fromLatin1(row.field.typed));
    switch (row.confirm) {
    case eConfirm::Return:
        page().key(Qt::Key_Return);
        break;
    case eConfirm::Enter:
        // Qt has a code of its own for the keypad's Enter, apart from Return, so a field could
        // handle one and not the other.
        page().key(Qt::Key_Enter, Qt::KeypadModifier);
        break;
    case eConfirm::Tab:
        page().key(Qt::Key_Tab);
        break;
    case eConfirm::ClickOtherField: {
        QQuickItem *other = fieldOf(QString::fromLatin1(row.field.other));
        ASSERT_NE(other, nullptr);
        page().click(centreOf(other));
        ASSERT_TRUE(
            qv::test::waitUntil([&] { return other->hasActiveFocus(); }, qv::test::kPatienceMs));
        break;
    }
    case eConfirm::ClickOk:
    // Nothing is done yet for these two: the text must remain an open edit until OK itself is
    // activated further down.
    case eConfirm::OkKeepingTheFocus:
        break;
    }
    EXPECT_EQ(shown(QString::fromLatin1(row.field.key)), QString::fromLatin1(row.field.typed));
    // Separates the two paths to the settings. When the field has been left, the cache must
    // already hold the value; when OK comes first, the cache must not hold it yet, so it is OK
    // that has to collect it.
    if (row.confirm == eConfirm::ClickOk || row.confirm == eConfirm::OkKeepingTheFocus) {
        EXPECT_FALSE(storedAs(cached(row.field.key), QString::fromLatin1(row.field.stored)))
            << "still an edit of the field";
    } else {
        // Only these two move the focus elsewhere; nothing is demanded about the focus after
        // Return or Enter.
        if (row.confirm == eConfirm::Tab || row.confirm == eConfirm::ClickOtherField) {
            EXPECT_FALSE(field->hasActiveFocus());
        }
        EXPECT_TRUE(storedAs(cached(row.field.key), QString::fromLatin1(row.field.stored)))
            << "committed as the field was left";
    }
    page().grab(QStringLiteral("confirmed-%1-%2")
                    .arg(QLatin1String(row.field.kind), QLatin1String(row.name)));

    if (row.confirm == eConfirm::OkKeepingTheFocus) {
        ASSERT_TRUE(field->hasActiveFocus());
        QObject *ok = control(QStringLiteral("settingsOk"));
        ASSERT_NE(ok, nullptr);
        // Emits the button's signal without a mouse event, so the focus stays in the field and no
        // loss of focus can commit the text beforehand.
        ASSERT_TRUE(QMetaObject::invokeMethod(ok, "clicked"));
        ASSERT_TRUE(qv::test::waitUntil(
            [&] { return page().menuBar().isEnabled(); }, qv::test::kPatienceMs));
    } else {
        press("settingsOk");
    }
    EXPECT_TRUE(storedAs(stored(row.field.key), QString::fromLatin1(row.field.stored)));
}

INSTANTIATE_TEST_SUITE_P(EveryKindAndConfirmation, SettingsPopupConfirm,
    ::testing::ValuesIn(confirmRows()), [](const ::testing::TestParamInfo<sConfirmRow> &row) {
        // Gives names such as "text_Return" and "number_ClickOk"; they have to be unique within
        // the suite.
        return std::string(row.param.field.kind) + "_" + row.param.name;
    });

TEST_F(SettingsPopup, inchesRestyleThePaperPageAtOnceAndThePanelsAfterOk)
{
    open();
    QQuickItem *thickness = control(QStringLiteral("DefaultPaperThickness"));
    ASSERT_NE(thickness, nullptr);
    EXPECT_EQ(thickness->property("units").toString(), QStringLiteral("cm"));

    // The unit combo box: opened by a click, "inches" (one below "cm") chosen by keys.
    QQuickItem *units = control(QStringLiteral("Units"));
    // The row wraps the real combo box, whose own popup is the list that drops down.
    auto *combo = units->property("comboBox").value<QQuickItem *>();
    ASSERT_NE(combo, nullptr);
    page().click(centreOf(combo));
    auto *dropDown = combo->property("popup").value<QObject *>();
    // The keys must not be sent before the list is open, or the choice would not be made in it.
    ASSERT_TRUE(qv::test::waitUntil(
        [&] { return dropDown->property("opened").toBool(); }, qv::test::kPatienceMs));
    page().key(Qt::Key_Down);
    page().key(Qt::Key_Return);
    // Waits for "visible" here, since "opened" already turns false when the closing transition
    // starts, with the list still on the screen.
    ASSERT_TRUE(qv::test::waitUntil(
        [&] { return !dropDown->property("visible").toBool(); }, qv::test::kPatienceMs));
    EXPECT_EQ(shown(QStringLiteral("Units")), QStringLiteral("inches"));

    // Restyled before anything is stored: 4.535 pt in inches.
    EXPECT_EQ(thickness->property("units").toString(), QStringLiteral("in"));
    // 4.535 / 72 = 0.06299, shown as "0.063" with the three decimals used for inches.
    EXPECT_EQ(shown(QStringLiteral("DefaultPaperThickness")), QStringLiteral("0.063"));
    // The controller follows the stored unit, which does not change before OK, so the popup and
    // the panels differ for the moment.
    EXPECT_EQ(controller->unitsName(), QStringLiteral("cm"));

    type(QStringLiteral("DefaultPaperThickness"), QStringLiteral("1"));
    page().key(Qt::Key_Return);
    EXPECT_EQ(shown(QStringLiteral("DefaultPaperThickness")), QStringLiteral("1.000"));
    page().grab(QStringLiteral("inches"));

    // Starts counting right before OK, so the one signal expected below comes from storing the
    // unit, although OK writes the other keys as well.
    QSignalSpy restyled(controller.get(), &AppController::unitsChanged);
    press("settingsOk");
    EXPECT_EQ(stored("Units").toString(), QStringLiteral("inches"));
    // One inch typed is 72 pt stored: the unit affects the display alone, and the settings keep
    // points.
    EXPECT_TRUE(storedAs(stored("DefaultPaperThickness"), QStringLiteral("72")));
    EXPECT_EQ(restyled.count(), 1);
    EXPECT_EQ(controller->unitsName(), QStringLiteral("in"));
}

TEST_F(SettingsPopup, portStaysWithinWhatThePlugInAccepts)
{
    struct sCase
    {
        const char *typed;
        const char *shown;
    };
    // Covers both limits, 1024 and 65534, a value beyond each and one between them: 80 is raised
    // to 1024 and 65535 lowered to 65534.
    const sCase cases[] = { { "65535", "65534" }, { "80", "1024" }, { "1024", "1024" },
        { "65534", "65534" }, { "41000", "41000" } };
    open();
    for (const sCase &row : cases) {
        SCOPED_TRACE(row.typed);
        type(QStringLiteral("NetworkPort3"), QString::fromLatin1(row.typed));
        page().key(Qt::Key_Return);
        EXPECT_EQ(shown(QStringLiteral("NetworkPort3")), QString::fromLatin1(row.shown));
    }
    // Takes an excessive number through to the settings, to show that the limited value is what OK
    // writes and not the text typed.
    type(QStringLiteral("NetworkPort3"), QStringLiteral("70000"));
    page().key(Qt::Key_Return);
    press("settingsOk");
    EXPECT_EQ(stored("NetworkPort3").toInt(), 65534);
}

TEST_F(SettingsPopup, betaBuildShowsBetasCheckedAndDisabled)
{
    // Stores the opposite of what the box shows, so that a write by the popup would be visible at
    // the end.
    settings->set(QStringLiteral("UpdateChecker/IncludingBetas"), false);
    open();
    QQuickItem *betas = reveal(QStringLiteral("UpdateChecker/IncludingBetas"));
    ASSERT_NE(betas, nullptr);
    EXPECT_TRUE(betas->property("checked").toBool());
    EXPECT_FALSE(betas->isEnabled());
    page().grab(QStringLiteral("updates"));
    // The box is disabled, so a real click on it must not change its check mark.
    page().click(centreOf(betas));
    EXPECT_TRUE(betas->property("checked").toBool());

    // Turning notices off leaves it as it is.
    page().click(centreOf(control(QStringLiteral("UpdateChecker/CheckForUpdates"))));
    EXPECT_EQ(shown(QStringLiteral("UpdateChecker/CheckForUpdates")), QStringLiteral("false"));
    EXPECT_TRUE(betas->property("checked").toBool());
    press("settingsOk");
    // The false from the start reads back as "0": OK has left this key alone, while the box for
    // update notices, really switched off, is written.
    EXPECT_EQ(stored("UpdateChecker/IncludingBetas").toString(), QStringLiteral("0"));
    EXPECT_EQ(stored("UpdateChecker/CheckForUpdates").toString(), QStringLiteral("0"));
}

TEST_F(SettingsPopup, presetMenuSetsThicknessTintAndSideImageButNotTheFlute)
{
    // Not the default "Horizontal", so a preset that reset the flute direction would be noticed.
    // With points as the unit, the thickness is shown as the number that the preset gives.
    settings->set(QStringLiteral("DefaultPaperFluteDirection"), QStringLiteral("Vertical"));
    settings->set(QStringLiteral("Units"), QStringLiteral("points"));
    open();
    // Replaces the paper types with two known ones; the second names an image that is not in the
    // folder.
    evaluate(
        QStringLiteral("app.paperTypes.setItems(["
                       "{ name: 'Board', thickness: 20, tint: '#336699', image: 'A-Board.png' },"
                       "{ name: 'Lost', thickness: 7, tint: '#aabbcc', image: 'Missing.png' }])"));

    QStringList entries;
    QPoint shownAt;
    int choose = 0;
    // Captures by reference, so the later change of the chosen index takes effect in the second
    // use of the same answer. The position and the entries are read while the menu is still up,
    // since they are checked only after it has gone.
    const auto answer = [&](QWidget *widget) {
        auto *menu = qobject_cast<QMenu *>(widget);
        shownAt = menu->pos();
        entries.clear();
        for (QAction *action : menu->actions())
            entries << action->text();
        qv::test::saveArtifact(menu->grab().toImage(), QStringLiteral("presets-menu"));
        menu->actions().value(choose)->trigger();
        menu->close();
    };

    QQuickItem *button = reveal(QStringLiteral("paperPresets"));
    ASSERT_NE(button, nullptr);
    {
        // Set up before the click, because the answer is checked right after the click without
        // waiting.
        ModalAnswer menu(ModalAnswer::ofClass<QMenu>(), answer);
        page().click(centreOf(button));
        ASSERT_TRUE(menu.answered());
    }
    EXPECT_EQ(entries, (QStringList { QStringLiteral("Board"), QStringLiteral("Lost") }));
    // At the button's lower left corner.
    const QPoint corner
        = page().widget().mapToGlobal(button->mapToScene(QPointF(0, button->height())).toPoint());
    // Allows 2 px in both directions together, which leaves room for rounding in the mapping from
    // the item to the screen.
    EXPECT_LE((shownAt - corner).manhattanLength(), 2);
    EXPECT_EQ(shown(QStringLiteral("DefaultPaperThickness")), QStringLiteral("20.00"));
    EXPECT_EQ(shown(QStringLiteral("DefaultPaperSideTint")), QStringLiteral("#336699"));
    EXPECT_EQ(shown(QStringLiteral("DefaultPaperSideImage")), QStringLiteral("A-Board.png"));
    EXPECT_EQ(shown(QStringLiteral("DefaultPaperFluteDirection")), QStringLiteral("Vertical"));
    const QImage picture = page().grab(QStringLiteral("preset"));
    auto *well = control(QStringLiteral("DefaultPaperSideTint"))
                     ->property("colorWell")
                     .value<QQuickItem *>();
    ASSERT_NE(well, nullptr);
    // Reads the drawn pixel in the middle of the colour well, as the property alone would not show
    // that the new tint was painted.
    EXPECT_TRUE(near(picture.pixel(centreOf(well)), QColor(QStringLiteral("#336699"))));

    // A side image that is not in the list selects the first entry.
    choose = 1;
    {
        ModalAnswer menu(ModalAnswer::ofClass<QMenu>(), answer);
        page().click(centreOf(button));
        ASSERT_TRUE(menu.answered());
    }
    // The first entry has an empty text, so "A-Board.png" from the preset before must not remain.
    EXPECT_EQ(shown(QStringLiteral("DefaultPaperSideImage")), QString());
    press("settingsOk");
    // Stored as 7 without conversion, as the unit is points. The flute direction is still the one
    // set before the popup was opened, after two presets and OK.
    EXPECT_TRUE(storedAs(stored("DefaultPaperThickness"), QStringLiteral("7")));
    EXPECT_EQ(stored("DefaultPaperSideTint").toString(), QStringLiteral("#aabbcc"));
    EXPECT_EQ(stored("DefaultPaperSideImage").toString(), QString());
    EXPECT_EQ(stored("DefaultPaperFluteDirection").toString(), QStringLiteral("Vertical"));
}

} // namespace
