// The main menu bar: its menus, items, shortcuts and enabled states, the controller signal
// each item emits, the keys in a shown main window, the recent-projects menus, the Language
// submenu and the quality items, which wait for the first preview manager and follow the
// backend's hardware tier.
#include "app/shell/window/MainMenu.h"
#include "tests/support/Patience.h"

#include "app/common/Settings.h"
#include "app/model/Model.h"
#include "app/model/QuorvelElement.h"
#include "app/renderer/gl/GLBackend.h"
#include "app/shell/controller/AppController.h"
#include "tests/app/renderer/support/GLTestContext.h"
#include "tests/app/support/ControllerFixture.h"
#include "tests/support/TestFolders.h"
#include "tests/support/TestHelpers.h"
#include "translation/TranslationServer.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMetaMethod>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QUndoStack>

#include <map>
#include <memory>
#include <optional>

namespace {

using app::renderer::GizmoController;
using app::renderer::VisualsController;

// Pulled by the test of the animated export, which needs an element to select; the other tests
// here work without pulling a sample.
const char *const kSample = "qrcjson:///samples/30x30 Pizza Box.json";

// None stands for an item that is not checkable and Off for a checkable one without its mark, so
// the table also catches an item that stops being checkable.
enum class eMark { None, Off, On };

// One expected line of the menu table. The defaults describe a plain enabled item, so a row spells
// out only what differs.
struct sRow
{
    QString path; // "File/Export/Render Scene..."; "-" after the slash for a separator
    // An empty sequence stands for no shortcut and prints as nothing between the two bars.
    QKeySequence shortcut;
    bool enabled = true;
    eMark mark = eMark::None;
};

// Turns a row into one line of text, so that a mismatch prints readably. The row "View/High" with
// Alt+1, disabled and unchecked, becomes "View/High | Alt+1 | off [ ]"; an item that is not
// checkable ends after "on" or "off".
QString describe(const sRow &row)
{
    const char *mark = row.mark == eMark::None ? "" : row.mark == eMark::On ? " [x]" : " [ ]";
    // PortableText keeps the key names independent of the platform and of the language in use.
    return row.path + QStringLiteral(" | ") + row.shortcut.toString(QKeySequence::PortableText)
        + QString::fromLatin1(row.enabled ? " | on" : " | off") + QString::fromLatin1(mark);
}

// Every item below `menu`, depth first, as the table rows describe them.
void collect(QMenu *menu, const QString &prefix, QStringList &rows)
{
    // A submenu's own row comes before the rows of its items, which carry its path as their
    // prefix: "File/Export" first, then "File/Export/Render Scene...".
    for (QAction *action : menu->actions()) {
        const QString path
            = prefix + (action->isSeparator() ? QStringLiteral("-") : action->text());
        // Checkability is asked first, because isChecked() is false for a plain item too and would
        // make it look like an unmarked one.
        const eMark mark = !action->isCheckable() ? eMark::None
            : action->isChecked()                 ? eMark::On
                                                  : eMark::Off;
        // shortcut() gives only the primary key sequence, so further ones an action might have do
        // not show in the row.
        rows << describe({ path, action->shortcut(), action->isEnabled(), mark });
        // Nothing shows the menus while the table is read, so those filled on showing, such as
        // "File/Open Recent" and "Help/Language", appear as a single row without items.
        if (action->menu())
            collect(action->menu(), path + QLatin1Char('/'), rows);
    }
}

// Keeps the order of the rows, which makes the comparison with the collected menu cover the order
// of the items as well.
QStringList describe(const std::vector<sRow> &rows)
{
    QStringList lines;
    for (const sRow &row : rows)
        lines << describe(row);
    return lines;
}

// Lists the direct items only and does not enter submenus; a separator contributes its own text
// here, not "-".
QStringList texts(QMenu *menu)
{
    QStringList result;
    for (QAction *action : menu->actions())
        result << action->text();
    return result;
}

// Emits the signal by its name without opening a popup, so the menu refreshes itself as if the
// user had opened it. Callers read the items right afterwards and so depend on the handlers having
// run within this call.
void aboutToShow(QMenu *menu) { QMetaObject::invokeMethod(menu, "aboutToShow"); }

// Puts the real MainMenu on the bar of a bare QMainWindow, next to the controller of the base
// fixture. There is no preview manager until a test calls createPreviewManager(), and the window
// stays hidden until showWindow(), which tests that send keys must call first.
class MainMenuTest : public qv::test::ControllerTest
{
protected:
    void SetUp() override
    {
        ControllerTest::SetUp();
        // The stored quality and language go before the menu is built, so values left by an
        // earlier test can influence neither its construction nor the test.
        app::settings()->removeValue(QString::fromLatin1(VisualsController::kProfileKey));
        app::settings()->removeValue(QStringLiteral("Language"));
        translations = std::make_shared<TranslationServer>(
            qv::test::privateRoot() + QStringLiteral("/data/Quorvel"), QString());
        menu = std::make_unique<MainMenu>(window.menuBar(), translations);
    }

    // Runs even when SetUp() or the test failed, hence the check that there is a controller at
    // all.
    void TearDown() override
    {
        if (controller && controller->previewManager()) {
            // The reverse of createPreviewManager(): the manager is released while the GL context
            // made for it still exists, and the context goes after it.
            controller->releasePreviewManager();
            gl.reset();
        }
        // The environment belongs to the whole process; a tier left set here would carry over into
        // the tests that expect the probed one.
        qunsetenv(app::renderer::gl::GLBackend::kTierVariable);
        ControllerTest::TearDown();
    }

    // Shortcuts are delivered to the active window only, so this waits for activation and not just
    // for the window to appear. A failed ASSERT leaves this helper, not the test that called it.
    void showWindow()
    {
        window.resize(400, 300);
        window.show();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window, qv::test::kPatienceMs));
    }

    // The item at "Menu/Submenu/Text".
    QAction *item(const QString &path) const
    {
        // Walks down from the top of the bar, one path part per level: for "File/Export/Render
        // Scene..." it searches the bar, then the File menu, then the Export submenu.
        QList<QAction *> actions = window.menuBar()->actions();
        QAction *found = nullptr;
        for (const QString &part : path.split(QLatin1Char('/'))) {
            found = nullptr;
            for (QAction *action : actions) {
                // The whole text must match, and the first match wins. Items whose text changes
                // have to be asked for by their current text, as with "Edit/Undo Move Box".
                if (action->text() == part) {
                    found = action;
                    break;
                }
            }
            if (!found)
                return nullptr;
            // An item without a menu leaves an empty list, so a path that goes on below it ends in
            // null at the next part.
            actions = found->menu() ? found->menu()->actions() : QList<QAction *>();
        }
        return found;
    }

    // Null both when the path leads nowhere and when the item it names has no menu.
    QMenu *submenu(const QString &path) const
    {
        QAction *action = item(path);
        return action ? action->menu() : nullptr;
    }

    // The rows of the whole bar in the form of describe(), for comparison with the expected ones.
    // The titles themselves get no row, only a place as prefix, and each must have a menu because
    // collect() reads it at once.
    QStringList table() const
    {
        QStringList rows;
        for (QAction *top : window.menuBar()->actions())
            collect(top->menu(), top->text() + QLatin1Char('/'), rows);
        return rows;
    }

    // Makes the preview manager, as the preview does on its render thread.
    void createPreviewManager()
    {
        // The context comes first, since the manager is created against it; TearDown() undoes the
        // two in the opposite order.
        gl = std::make_unique<qv::test::GLTestContext>();
        controller->createPreviewManager();
        ASSERT_TRUE(controller->previewManager());
    }

    // Declared before the menu so that it is destroyed after it: the menu's items sit in this
    // window's bar.
    QMainWindow window;
    std::shared_ptr<TranslationServer> translations;
    std::unique_ptr<MainMenu> menu;
    // Null unless the test made a preview manager.
    std::unique_ptr<qv::test::GLTestContext> gl;
};

// Compares the complete list at once, so an added, missing or moved item or separator fails as
// surely as a changed shortcut. It describes the start state: nothing selected, nothing to undo,
// no preview manager.
TEST_F(MainMenuTest, theMenusListTheirItemsWithShortcutsAndEnabledStates)
{
    const QKeySequence none;
    // Standard keys differ between platforms, so the expected sequence is looked up from Qt and
    // not written out.
    const auto key = [](QKeySequence::StandardKey standard) { return QKeySequence(standard); };
    const std::vector<sRow> expected = {
        { "File/New Scene", key(QKeySequence::New) },
        { "File/-", none },
        { "File/Open...", key(QKeySequence::Open) },
        { "File/Open Recent", none },
        { "File/-", none },
        { "File/Save...", key(QKeySequence::Save) },
        { "File/Save As...", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S) },
        { "File/Export", none },
        { "File/Export/Export Static Scene...", none },
        { "File/Export/Export Animated Model...", none, false },
        { "File/Export/-", none },
        { "File/Export/Render Scene...", none },
        { "File/-", none },
        { "File/Open Side Images Folder...", none },
        { "File/Settings...", none },
        { "File/-", none },
        { "File/Connect to Illustrator...", none },
        { "File/-", none },
        { "File/Exit", key(QKeySequence::Quit) },
        { "Edit/Undo", key(QKeySequence::Undo), false },
        { "Edit/Redo", key(QKeySequence::Redo), false },
        { "Edit/-", none },
        { "Edit/-", none },
        { "Edit/Cut", key(QKeySequence::Cut), false },
        { "Edit/Copy", key(QKeySequence::Copy), false },
        { "Edit/Paste", key(QKeySequence::Paste), false },
        { "Edit/Delete", key(QKeySequence::Delete) },
        { "Edit/-", none },
        { "Edit/Rename", QKeySequence(Qt::Key_F2) },
        { "Edit/Clone", QKeySequence(Qt::CTRL + Qt::Key_D) },
        { "Edit/-", none },
        { "Edit/Select All", key(QKeySequence::SelectAll), false },
        { "Scene/Receive Dieline...", QKeySequence(Qt::Key_Space) },
        { "Scene/Send Dieline...", QKeySequence(Qt::Key_S) },
        { "Scene/-", none },
        { "Scene/Selection", QKeySequence(Qt::Key_1), true, eMark::On },
        { "Scene/Translation", QKeySequence(Qt::Key_2), true, eMark::Off },
        { "Scene/Rotation", QKeySequence(Qt::Key_3), true, eMark::Off },
        { "Scene/-", none },
        { "Scene/Toggle X-Ray View", QKeySequence(Qt::Key_X) },
        { "Scene/Toggle Edge Lines", QKeySequence(Qt::Key_E) },
        { "Scene/Zoom to Fit", QKeySequence(Qt::Key_Z) },
        { "View/File Panel", QKeySequence(Qt::CTRL + Qt::Key_1) },
        { "View/Scene Panel", QKeySequence(Qt::CTRL + Qt::Key_2) },
        { "View/Dielines Panel", QKeySequence(Qt::CTRL + Qt::Key_3) },
        { "View/Camera Panel", QKeySequence(Qt::CTRL + Qt::Key_4) },
        { "View/Export Panel", QKeySequence(Qt::CTRL + Qt::Key_5) },
        { "View/-", none },
        { "View/Rendering Quality", none, false },
        { "View/High", QKeySequence(Qt::ALT + Qt::Key_1), false, eMark::Off },
        { "View/Medium", QKeySequence(Qt::ALT + Qt::Key_2), false, eMark::Off },
        { "View/Low", QKeySequence(Qt::ALT + Qt::Key_3), false, eMark::Off },
        { "View/-", none },
        { "Help/Tutorials", QKeySequence(Qt::Key_F1) },
        { "Help/Visit Website", none },
        { "Help/Quick Start Guide...", none },
        { "Help/Check For Updates...", none },
        { "Help/-", none },
        { "Help/Language", none },
        { "Help/-", none },
        { "Help/Open system folder...", none },
        { "Help/-", none },
        { "Help/About...", none },
    };
    EXPECT_EQ(table(), describe(expected));

    // On macOS, Qt moves items into the application menu by these roles. With a role set
    // explicitly, the place does not depend on Qt guessing it from the item's text.
    EXPECT_EQ(item("File/Settings...")->menuRole(), QAction::PreferencesRole);
    EXPECT_EQ(item("File/Exit")->menuRole(), QAction::QuitRole);
    EXPECT_EQ(item("Help/About...")->menuRole(), QAction::AboutRole);
}

// One item and the controller signal that triggering it must emit.
struct TriggerCase
{
    // Names the case in the test's name and in messages, so it has to be unique within the suite.
    const char *what;
    const char *path;
    const char *signal; // of the controller; empty: none
    int argument; // -1: the signal has none
};

// Found by GoogleTest through the argument's type; without it a failing case would be printed as
// raw bytes.
void PrintTo(const TriggerCase &c, std::ostream *out) { *out << c.what; }

class MenuTriggerTest : public MainMenuTest, public ::testing::WithParamInterface<TriggerCase>
{
};

// Each item emits exactly its controller signal, with the index it stands for; the disabled
// placeholders emit nothing.
TEST_P(MenuTriggerTest, anItemEmitsItsControllerSignal)
{
    const TriggerCase &c = GetParam();
    // Every menu signal gets a spy, not just the expected one, which is how an item that emits a
    // second or a wrong signal is caught.
    std::map<QByteArray, std::unique_ptr<QSignalSpy>> spies;
    const QMetaObject *meta = controller->metaObject();
    // Starts at the controller's own methods and skips the inherited ones. Since the signals are
    // discovered and not listed, a new one whose name starts with "menu" is watched without a
    // change here.
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        if (method.methodType() == QMetaMethod::Signal && method.name().startsWith("menu")) {
            // The leading "2" is the code that the SIGNAL() macro puts before a signature;
            // QSignalSpy expects it when a signal is given as a string.
            spies[method.name()] = std::make_unique<QSignalSpy>(
                controller.get(), QByteArray("2" + method.methodSignature()).constData());
        }
    }
    QAction *action = item(QString::fromUtf8(c.path));
    ASSERT_NE(action, nullptr) << c.path;

    // The enabled state is not considered first: "Export Animated Model..." starts disabled in the
    // table above, yet its case expects the signal.
    action->trigger();

    for (const auto &[name, spy] : spies) {
        // A case that names no signal matches none of the keys, so every count must then be 0.
        const bool expected = name == c.signal;
        ASSERT_EQ(spy->count(), expected ? 1 : 0) << name.constData();
        // The argument is read only when the case has one, because a signal without parameters
        // leaves an empty list. For "Scene/Rotation" the first emission must carry 2.
        if (expected && c.argument >= 0) {
            EXPECT_EQ(spy->first().first().toInt(), c.argument);
        }
    }
}

// The X-Ray and edge line items expect no signal because they change the scene parameters
// directly, which the next test checks. Undo, redo, exit, the recent projects and the three
// quality levels have tests of their own.
INSTANTIATE_TEST_SUITE_P(Items, MenuTriggerTest,
    ::testing::Values(TriggerCase { "new", "File/New Scene", "menuFileNew", -1 },
        TriggerCase { "open", "File/Open...", "menuFileOpen", -1 },
        TriggerCase { "save", "File/Save...", "menuFileSave", -1 },
        TriggerCase { "save_as", "File/Save As...", "menuFileSaveAs", -1 },
        TriggerCase {
            "export_static", "File/Export/Export Static Scene...", "menuFileExportSceneTo3D", -1 },
        TriggerCase { "export_animated", "File/Export/Export Animated Model...",
            "menuFileExportAnimatedModel", -1 },
        TriggerCase { "render", "File/Export/Render Scene...", "menuFileRenderScene", -1 },
        TriggerCase {
            "side_images", "File/Open Side Images Folder...", "menuFileSideImagesFolder", -1 },
        TriggerCase { "settings", "File/Settings...", "menuFileSettings", -1 },
        TriggerCase {
            "illustrator", "File/Connect to Illustrator...", "menuFilePluginsInstaller", -1 },
        TriggerCase { "cut", "Edit/Cut", "", -1 }, TriggerCase { "copy", "Edit/Copy", "", -1 },
        TriggerCase { "paste", "Edit/Paste", "", -1 },
        TriggerCase { "delete", "Edit/Delete", "menuEditDelete", -1 },
        TriggerCase { "rename", "Edit/Rename", "menuEditRename", -1 },
        TriggerCase { "clone", "Edit/Clone", "menuEditClone", -1 },
        TriggerCase { "select_all", "Edit/Select All", "", -1 },
        TriggerCase { "pull", "Scene/Receive Dieline...", "menuScenePull", -1 },
        TriggerCase { "push", "Scene/Send Dieline...", "menuScenePush", -1 },
        TriggerCase { "selection", "Scene/Selection", "menuSceneGizmo", 0 },
        TriggerCase { "translation", "Scene/Translation", "menuSceneGizmo", 1 },
        TriggerCase { "rotation", "Scene/Rotation", "menuSceneGizmo", 2 },
        TriggerCase { "x_ray", "Scene/Toggle X-Ray View", "", -1 },
        TriggerCase { "edge_lines", "Scene/Toggle Edge Lines", "", -1 },
        TriggerCase { "zoom", "Scene/Zoom to Fit", "menuSceneZoomToFit", -1 },
        TriggerCase { "file_panel", "View/File Panel", "menuViewLeftPanel", 0 },
        TriggerCase { "scene_panel", "View/Scene Panel", "menuViewLeftPanel", 1 },
        TriggerCase { "dielines_panel", "View/Dielines Panel", "menuViewLeftPanel", 2 },
        TriggerCase { "camera_panel", "View/Camera Panel", "menuViewLeftPanel", 3 },
        TriggerCase { "export_panel", "View/Export Panel", "menuViewLeftPanel", 4 },
        TriggerCase { "quality_caption", "View/Rendering Quality", "", -1 },
        TriggerCase { "tutorials", "Help/Tutorials", "menuHelpTutorials", -1 },
        TriggerCase { "website", "Help/Visit Website", "menuHelpWebsite", -1 },
        TriggerCase { "guide", "Help/Quick Start Guide...", "menuHelpQuickStartGuide", -1 },
        TriggerCase { "updates", "Help/Check For Updates...", "menuHelpCheckForUpdates", -1 },
        TriggerCase {
            "system_folder", "Help/Open system folder...", "menuHelpOpenSystemFolder", -1 },
        TriggerCase { "about", "Help/About...", "menuHelpAbout", -1 }),
    qv::test::NameFromWhat());

// The toggles are compared with the values read beforehand, so the test does not depend on the
// defaults of the scene parameters.
TEST_F(MainMenuTest, viewTogglesFlipTheSceneParametersAndExitClosesTheWindow)
{
    QObject *scene = controller->model()->sceneParams();
    const bool schematic = scene->property("schematicMode").toBool();
    const bool edges = scene->property("showDieline3D").toBool();
    item("Scene/Toggle X-Ray View")->trigger();
    item("Scene/Toggle Edge Lines")->trigger();
    EXPECT_EQ(scene->property("schematicMode").toBool(), !schematic);
    EXPECT_EQ(scene->property("showDieline3D").toBool(), !edges);

    // The window has to be visible first, or the check after "Exit" would hold without the item
    // doing anything.
    showWindow();
    item("File/Exit")->trigger();
    EXPECT_FALSE(window.isVisible());
}

TEST_F(MainMenuTest, undoAndRedoFollowTheUndoStack)
{
    QUndoStack *stack = controller->undoStack().data();
    // The stack takes ownership of the command. Its text becomes part of the item's text, so the
    // item is now found as "Undo Move Box".
    stack->push(new QUndoCommand(QStringLiteral("Move Box")));
    EXPECT_TRUE(item("Edit/Undo Move Box")->isEnabled());
    stack->undo();
    EXPECT_TRUE(item("Edit/Redo Move Box")->isEnabled());
    // With nothing left to undo, the text falls back to plain "Undo" and the item is disabled
    // again.
    EXPECT_FALSE(item("Edit/Undo")->isEnabled());
}

TEST_F(MainMenuTest, exportingTheAnimatedModelNeedsASelectedElement)
{
    QMenu *exports = submenu("File/Export");
    QAction *animated = item("File/Export/Export Animated Model...");
    // The item's state is brought up to date when its menu is about to show, so each change of the
    // selection is followed by this call before the state is read.
    aboutToShow(exports);
    EXPECT_FALSE(animated->isEnabled());

    pullSample(QString::fromLatin1(kSample));
    controller->setSelectedElement(elementAt(0).get());
    aboutToShow(exports);
    EXPECT_TRUE(animated->isEnabled());

    // Taking the selection away must disable the item again, so it may not simply stay enabled
    // once an element was selected.
    controller->setSelectedElement(nullptr);
    aboutToShow(exports);
    EXPECT_FALSE(animated->isEnabled());
}

// The bar as drawn in the shown window: each menu's title is painted inside its place.
TEST_F(MainMenuTest, theShownBarPaintsEachMenuTitle)
{
    showWindow();
    QMenuBar *bar = window.menuBar();
    const QImage picture = bar->grab().toImage();
    // The picture is kept for looking at by eye; the checks below use the image in memory and do
    // not depend on the file being written.
    const QString folder = QStringLiteral(QV_TEST_ARTIFACTS "/MainMenuTest");
    QDir().mkpath(folder);
    picture.save(folder + QStringLiteral("/menuBar.png"));

    // Action geometry is in logical pixels but the grabbed image in device pixels: at a ratio of
    // 2, the point (10, 5) of the bar is the image's pixel (20, 10).
    const qreal scale = picture.devicePixelRatio();
    for (QAction *top : bar->actions()) {
        const QRect place = bar->actionGeometry(top);
        ASSERT_FALSE(place.isEmpty()) << top->text().toStdString();
        QSet<QRgb> colors;
        for (int y = place.top(); y <= place.bottom(); ++y) {
            for (int x = place.left(); x <= place.right(); ++x)
                colors.insert(picture.pixel(int(x * scale), int(y * scale)));
        }
        // A bare background has one colour and a simple edge or highlight adds a second, so more
        // than two are taken as a sign of drawn text.
        EXPECT_GT(colors.size(), 2) << "no title painted for " << top->text().toStdString();
    }
}

// Keys reach the items through the menu bar of the shown window.
TEST_F(MainMenuTest, keysTriggerTheItemsOfTheShownWindow)
{
    showWindow();
    QSignalSpy panels(controller.get(), &AppController::menuViewLeftPanel);
    // Qt's digit key codes are consecutive, so index 3 is Ctrl+4, the Camera Panel, and must
    // arrive as argument 3.
    for (int index = 0; index < 5; ++index)
        QTest::keyClick(&window, Qt::Key(Qt::Key_1 + index), Qt::ControlModifier);
    // Fatal because the loop below reads the spy at each of the five positions.
    ASSERT_EQ(panels.count(), 5);
    for (int index = 0; index < 5; ++index)
        EXPECT_EQ(panels.at(index).first().toInt(), index);

    QSignalSpy pulls(controller.get(), &AppController::menuScenePull);
    QSignalSpy clones(controller.get(), &AppController::menuEditClone);
    QTest::keyClick(&window, Qt::Key_Space);
    QTest::keyClick(&window, Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(pulls.count(), 1);
    EXPECT_EQ(clones.count(), 1);

    QObject *scene = controller->model()->sceneParams();
    const bool schematic = scene->property("schematicMode").toBool();
    // Pressed twice: the first press must flip the view and the second must bring back the value
    // it started with.
    QTest::keyClick(&window, Qt::Key_X);
    EXPECT_EQ(scene->property("schematicMode").toBool(), !schematic);
    QTest::keyClick(&window, Qt::Key_X);
    EXPECT_EQ(scene->property("schematicMode").toBool(), schematic);
}

// The check marks show the gizmo mode that holds: the page answers the signal by setting it,
// QML may set it directly, and an unanswered or repeated pick leaves the current mark.
TEST_F(MainMenuTest, theGizmoMarkFollowsTheGizmoMode)
{
    showWindow();
    GizmoController *gizmo = controller->gizmo();
    // In the order of the modes 0, 1 and 2, read anew at each call.
    const auto marks = [this] {
        return QVector<bool> { item("Scene/Selection")->isChecked(),
            item("Scene/Translation")->isChecked(), item("Scene/Rotation")->isChecked() };
    };

    // The key emits the signal with 1, but nothing is connected to set the mode, so it stays 0.
    // The mark must stay with it, although picking a checkable item would by itself move the mark.
    QTest::keyClick(&window, Qt::Key_2);
    EXPECT_EQ(gizmo->mode(), 0);
    EXPECT_EQ(marks(), (QVector<bool> { true, false, false })) << "nobody answered";

    // From here on the signal sets the mode, as the page would do it.
    const auto answer = QObject::connect(
        controller.get(), &AppController::menuSceneGizmo, gizmo, &GizmoController::setMode);
    QTest::keyClick(&window, Qt::Key_2);
    EXPECT_EQ(gizmo->mode(), 1);
    EXPECT_EQ(marks(), (QVector<bool> { false, true, false }));
    QTest::keyClick(&window, Qt::Key_3);
    EXPECT_EQ(marks(), (QVector<bool> { false, false, true }));
    // Mode 2 is set while it already holds. The mark must survive even though there is no new mode
    // to follow.
    QTest::keyClick(&window, Qt::Key_3);
    EXPECT_EQ(marks(), (QVector<bool> { false, false, true })) << "the current mode again";
    // Sets the mode past the menu, without its signal, so the mark can only move by following the
    // gizmo.
    gizmo->setMode(0);
    EXPECT_EQ(marks(), (QVector<bool> { true, false, false })) << "set from QML";
    QTest::keyClick(&window, Qt::Key_1);
    EXPECT_EQ(marks(), (QVector<bool> { true, false, false }));
    QObject::disconnect(answer);
}

TEST_F(MainMenuTest, withoutRecentProjectsBothMenusSaySo)
{
    QMenu *recent = submenu("File/Open Recent");
    aboutToShow(recent);
    // The dock menu is not part of the bar, so it is taken from the MainMenu itself and needs its
    // own refresh.
    aboutToShow(menu->dockMenu());
    for (QMenu *filled : { recent, menu->dockMenu() }) {
        // Fatal because front() on an empty list is not allowed.
        ASSERT_EQ(filled->actions().size(), 1);
        EXPECT_EQ(filled->actions().front()->text(), QStringLiteral("No Recent Projects"));
        EXPECT_FALSE(filled->actions().front()->isEnabled());
    }
}

// "Open Recent" lists the most recent project first, the dock menu last; files of the same
// name get names that tell them apart; each item opens its path.
TEST_F(MainMenuTest, recentProjectsAreListedNewestFirstAndOldestFirstInTheDock)
{
    const QString root = qv::test::privateRoot();
    const QStringList paths = { root + QStringLiteral("/a/box.quorvel3"),
        root + QStringLiteral("/b/box.quorvel3"), root + QStringLiteral("/lid.quorvel3") };
    // The setting holds the newest path first, the order in which "Open Recent" shows them.
    app::settings()->set(QStringLiteral("mru"), paths);
    QMenu *recent = submenu("File/Open Recent");

    // Called twice on purpose: three names must remain, where a menu that kept its old items would
    // show six.
    aboutToShow(recent);
    aboutToShow(recent);
    aboutToShow(menu->dockMenu());

    const QStringList names = texts(recent);
    ASSERT_EQ(names.size(), 3) << "refilled, not appended";
    // Both files are called box.quorvel3 and differ only in their folders a and b; the labels must
    // differ but still end in the file name.
    EXPECT_NE(names.at(0), names.at(1));
    EXPECT_TRUE(names.at(0).endsWith(QStringLiteral("box.quorvel3")));
    EXPECT_EQ(names.at(2), QStringLiteral("lid.quorvel3"));
    EXPECT_EQ(texts(menu->dockMenu()), (QStringList { names.at(2), names.at(1), names.at(0) }));
    for (int i = 0; i < 3; ++i) {
        // The label is shortened, so the full path is carried in the tool tip and in the "file"
        // property.
        EXPECT_EQ(recent->actions().at(i)->toolTip(), paths.at(i));
        EXPECT_EQ(recent->actions().at(i)->property("file").toString(), paths.at(i));
        EXPECT_TRUE(recent->actions().at(i)->isEnabled());
    }

    QSignalSpy opened(controller.get(), &AppController::menuFileMRU);
    // Position 1 here is the second newest path; position 0 of the dock menu, which runs the other
    // way, is the oldest, paths.at(2). The two expectations below follow from that.
    recent->actions().at(1)->trigger();
    menu->dockMenu()->actions().at(0)->trigger();
    ASSERT_EQ(opened.count(), 2);
    EXPECT_EQ(opened.at(0).first().toString(), paths.at(1));
    EXPECT_EQ(opened.at(1).first().toString(), paths.at(2));
}

TEST_F(MainMenuTest, recentItemsOfADisabledMenuBarAreDisabled)
{
    app::settings()->set(QStringLiteral("mru"), QStringList { QStringLiteral("/p/box.quorvel3") });
    // Disabled before the menu is filled: the recent items are created on showing, so they have to
    // take over the bar's state at that moment.
    window.menuBar()->setEnabled(false);
    QMenu *recent = submenu("File/Open Recent");
    aboutToShow(recent);
    ASSERT_EQ(recent->actions().size(), 1);
    EXPECT_FALSE(recent->actions().front()->isEnabled());
}

TEST_F(MainMenuTest, theLanguageMenuMarksTheStoredLanguage)
{
    // The spaces around the name must not keep it from matching the language's item.
    app::settings()->set(QStringLiteral("Language"), QStringLiteral("  Русский "));
    QMenu *language = submenu("Help/Language");
    aboutToShow(language);
    // The second showing would double the items if the menu were appended to and not refilled; the
    // count of "Edit Translations..." below checks this.
    aboutToShow(language);
    QStringList checked;
    for (QAction *action : language->actions()) {
        if (action->isChecked())
            checked << action->text();
    }
    // Comparing the whole list also rules out a second marked language.
    EXPECT_EQ(checked, QStringList { QStringLiteral("Русский") });
    EXPECT_EQ(texts(language).count(QStringLiteral("Edit Translations...")), 1);
}

// One hardware tier and what the quality items must do on it.
struct QualityCase
{
    const char *what;
    const char *tier; // the hardware tier override, or null for the probed one
    // High, Medium and Low, in this order.
    QVector<bool> enabled;
    // Whether Alt+1 changes the profile; true only where High is enabled.
    bool altOneTaken;
};

void PrintTo(const QualityCase &c, std::ostream *out) { *out << c.what; }

class QualityItemsTest : public MainMenuTest, public ::testing::WithParamInterface<QualityCase>
{
};

// The quality items stay disabled until the first preview manager announces itself, then
// follow what its backend runs; Alt+1 picks "High" only where it runs, and the choice is saved.
TEST_P(QualityItemsTest, qualityItemsFollowTheBackendFromTheFirstPreviewReady)
{
    const QualityCase &c = GetParam();
    // Set before the preview manager and its backend are made, although the menu already exists by
    // then; TearDown() removes it again.
    if (c.tier)
        qputenv(app::renderer::gl::GLBackend::kTierVariable, c.tier);
    const auto states = [this] {
        return QVector<bool> { item("View/High")->isEnabled(), item("View/Medium")->isEnabled(),
            item("View/Low")->isEnabled() };
    };
    const auto marks = [this] {
        return QVector<bool> { item("View/High")->isChecked(), item("View/Medium")->isChecked(),
            item("View/Low")->isChecked() };
    };
    // Low is the level enabled in both cases, so the stored choice can be restored on either tier.
    app::settings()->set(QString::fromLatin1(VisualsController::kProfileKey), 2);
    showWindow();
    QTest::keyClick(&window, Qt::Key_3, Qt::AltModifier);
    EXPECT_EQ(states(), (QVector<bool> { false, false, false }));
    // The profile is still -1: the stored 2 is not applied before there is a preview manager, and
    // Alt+3 did not reach the disabled item.
    EXPECT_EQ(controller->visuals()->profile(), -1) << "disabled items take no keys";

    // This alone must enable the items and restore the stored profile; the test sends no
    // announcement of its own yet.
    createPreviewManager();
    EXPECT_EQ(states(), c.enabled);
    const int restored = controller->visuals()->profile();
    EXPECT_EQ(restored, 2);
    EXPECT_EQ(marks(), (QVector<bool> { false, false, true }));

    QTest::keyClick(&window, Qt::Key_1, Qt::AltModifier);
    // On the probed tier, High is disabled, so Alt+1 leaves the profile at 2 and the mark on Low;
    // on tier 0 both go to 0.
    const int expected = c.altOneTaken ? 0 : restored;
    EXPECT_EQ(controller->visuals()->profile(), expected);
    EXPECT_EQ(marks(), (QVector<bool> { expected == 0, expected == 1, expected == 2 }));
    // The fallback -9 is no profile the test expects, so a missing setting cannot pass as a saved
    // one.
    EXPECT_EQ(app::settings()->get(QString::fromLatin1(VisualsController::kProfileKey), -9).toInt(),
        expected);

    // Acts on the first announcement only.
    item("View/Low")->setEnabled(false);
    // Low is enabled in both cases, so handling the announcement again would switch it back on.
    // That it stays disabled shows the second one is ignored.
    MessageDispatcher::instance()->send(QString::fromLatin1(Quorvel::kPreviewReady), nullptr);
    EXPECT_FALSE(item("View/Low")->isEnabled());
    EXPECT_FALSE(item("View/Rendering Quality")->isEnabled());
}

// The first case sets no override and depends on the probed tier, so its values hold where GL runs
// on Mesa's software renderer, after which it is named. The second forces tier 0 and gets all
// three levels on the same machine.
INSTANTIATE_TEST_SUITE_P(Tiers, QualityItemsTest,
    ::testing::Values(QualityCase { "llvmpipe", nullptr, { false, false, true }, false },
        QualityCase { "tier_0", "0", { true, true, true }, true }),
    qv::test::NameFromWhat());

} // namespace
