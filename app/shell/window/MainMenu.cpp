/*
 * Builds the menu bar once, in the constructor, and ties its items to the application controller.
 * Many items just emit one of the controller's signals and leave the work to whoever is connected;
 * others call the controller or one of its parts directly. The recent-project and language
 * submenus are filled when they are about to show. The marks of the gizmo and quality items hold
 * no state of their own: after a pick or a change signal they are set again from the controllers.
 * The undo stack, the gizmo and the visuals controller must therefore exist before a MainMenu is
 * made.
 */
#include "app/shell/window/MainMenu.h"

#include "app/common/Settings.h"
#include "app/shell/controller/AppController.h"
#include "toolbox/qt/ui/Menu.h"
#include "toolbox/qt/ui/MenuManager.h"
#include "translation/TranslationServer.h"
#include "translation/translate.h"

#include <QAction>
#include <QKeySequence>
#include <QMenuBar>
#include <QUndoStack>

#include <algorithm>

namespace {

using toolbox::qt::ui::Menu;

const char *const kContext = "Main Menu";

// A trigger that emits one of the controller's signals without arguments.
Menu::TriggerCallback emitting(void (AppController::*signal)())
{
    // The controller is looked up at each trigger, not when the menu is built, and the item's
    // checked state is dropped because these signals take no argument.
    return [signal](bool) { emit(AppController::instance().get()->*signal)(); };
}

// A trigger that emits one of the controller's signals with an index.
Menu::TriggerCallback emitting(void (AppController::*signal)(int), int index)
{
    // The index is fixed when the item is built: the third panel of the View menu, for example,
    // emits 2 each time.
    return [signal, index](bool) { emit(AppController::instance().get()->*signal)(index); };
}

// Hands the action back so that an item can be created and given its key in one expression.
QAction *withShortcut(QAction *action, const QKeySequence &shortcut)
{
    action->setShortcut(shortcut);
    return action;
}

} // namespace

MainMenu::MainMenu(QMenuBar *menuBar, std::shared_ptr<TranslationServer> translations)
    : m_menuManager(new toolbox::qt::ui::MenuManager(menuBar, nullptr))
    , m_dockMenu(new QMenu)
    , m_translations(std::move(translations))
{
    // Needed until the preview is ready: onGlobalMessage cuts this connection itself after the
    // message it waits for.
    connect(MessageDispatcher::instance(), &MessageDispatcher::messageReceived, this,
        &MainMenu::onGlobalMessage);

    addFileMenu();
    addEditMenu();
    addSceneMenu();
    addViewMenu();
    addHelpMenu();

    QMenu *dock = m_dockMenu.data();
    // The dock menu is a plain QMenu outside the menu bar, but it shares fillRecent with the Open
    // Recent submenu.
    connect(dock, &QMenu::aboutToShow, this, [this, dock] { fillRecent(dock); });
#ifdef Q_OS_MACOS
    dock->setAsDockMenu();
#endif
}

MainMenu::~MainMenu() = default;

void MainMenu::addFileMenu()
{
    Menu *file = m_menuManager->addMenu(translate(kContext, "File"));
    withShortcut(file->addItem(translate(kContext, "New Scene"),
                     emitting(&AppController::menuFileNew), nullptr),
        QKeySequence::New);
    file->addSeparator();
    withShortcut(file->addItem(translate(kContext, "Open..."),
                     emitting(&AppController::menuFileOpen), nullptr),
        QKeySequence::Open);
    Menu *recent = file->addMenu(translate(kContext, "Open Recent"));
    // Filling at each opening keeps the list current without a signal for changes of the recent
    // projects.
    connect(recent, &QMenu::aboutToShow, this, [this, recent] { fillRecent(recent); });
    file->addSeparator();
    withShortcut(file->addItem(translate(kContext, "Save..."),
                     emitting(&AppController::menuFileSave), nullptr),
        QKeySequence::Save);
    withShortcut(file->addItem(translate(kContext, "Save As..."),
                     emitting(&AppController::menuFileSaveAs), nullptr),
        // Spelled out: the standard Save As key is empty on X11 outside a known desktop.
        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));

    Menu *exports = file->addMenu(translate(kContext, "Export"));
    exports->addItem(translate(kContext, "Export Static Scene..."),
        emitting(&AppController::menuFileExportSceneTo3D), nullptr);
    // The one export item with a condition: it holds while the controller has a selected element.
    exports->addItem(translate(kContext, "Export Animated Model..."),
        emitting(&AppController::menuFileExportAnimatedModel),
        [] { return AppController::instance()->selectedElement() != nullptr; });
    exports->addSeparator();
    exports->addItem(translate(kContext, "Render Scene..."),
        emitting(&AppController::menuFileRenderScene), nullptr);

    file->addSeparator();
    file->addItem(translate(kContext, "Open Side Images Folder..."),
        emitting(&AppController::menuFileSideImagesFolder), nullptr);
    // On macOS Qt moves an item with such a role into the application menu, whatever menu it was
    // added to; Exit and About have roles too.
    file->addItem(
            translate(kContext, "Settings..."), emitting(&AppController::menuFileSettings), nullptr)
        ->setMenuRole(QAction::PreferencesRole);
    file->addSeparator();
    file->addItem(translate(kContext, "Connect to Illustrator..."),
        emitting(&AppController::menuFilePluginsInstaller), nullptr);
    file->addSeparator();
    QAction *exit = file->addItem(
        translate(kContext, "Exit"),
        [this](bool) {
            // Closes the window that holds the menu bar instead of quitting the application, so
            // the window's own close handling runs first.
            if (QMenuBar *bar = m_menuManager->menuBar())
                bar->window()->close();
        },
        nullptr, this);
    exit->setShortcut(QKeySequence::Quit);
    exit->setMenuRole(QAction::QuitRole);
    // The key quits also while a popup has switched the menu bar off, as the window's close
    // button does: both ask about what would be lost.
    if (QMenuBar *bar = m_menuManager->menuBar())
        bar->window()->addAction(exit);
}

void MainMenu::addEditMenu()
{
    Menu *edit = m_menuManager->addMenu(translate(kContext, "Edit"));
    const QSharedPointer<QUndoStack> stack = app::undoStack();
    // The stack keeps this action up to date: it is enabled only while there is something to undo,
    // and its text gains the command's, as in "Undo Move" for a command named "Move". The redo
    // action works the same way.
    QAction *undo = stack->createUndoAction(edit, translate(kContext, "Undo"));
    undo->setShortcut(QKeySequence::Undo);
    edit->addAction(undo);
    QAction *redo = stack->createRedoAction(edit, translate(kContext, "Redo"));
    redo->setShortcut(QKeySequence::Redo);
    edit->addAction(redo);
    edit->addSeparator();
    edit->addSeparator();

    // Shown for the platform's sake; the scene has nothing to cut, copy or paste.
    const auto addDisabled = [edit](const QString &text, QKeySequence::StandardKey key) {
        QAction *action = withShortcut(edit->addItem(text, nullptr, nullptr), key);
        // A disabled action does not react to its shortcut, so the key is merely displayed beside
        // the text.
        action->setEnabled(false);
    };
    addDisabled(translate(kContext, "Cut"), QKeySequence::Cut);
    addDisabled(translate(kContext, "Copy"), QKeySequence::Copy);
    addDisabled(translate(kContext, "Paste"), QKeySequence::Paste);
    withShortcut(edit->addItem(translate(kContext, "Delete"),
                     emitting(&AppController::menuEditDelete), nullptr),
        QKeySequence::Delete);
    edit->addSeparator();
    withShortcut(edit->addItem(translate(kContext, "Rename"),
                     emitting(&AppController::menuEditRename), nullptr),
        Qt::Key_F2);
    withShortcut(edit->addItem(translate(kContext, "Clone"),
                     emitting(&AppController::menuEditClone), nullptr),
        Qt::CTRL | Qt::Key_D);
    edit->addSeparator();
    addDisabled(translate(kContext, "Select All"), QKeySequence::SelectAll);
}

// The keys of this menu carry no modifier: Space, S, 1 to 3, X, E and Z. When two enabled actions
// of a window share a key, Qt finds it ambiguous and triggers neither, so a new item needs a key
// that is still free.
void MainMenu::addSceneMenu()
{
    Menu *scene = m_menuManager->addMenu(translate(kContext, "Scene"));
    withShortcut(scene->addItem(translate(kContext, "Receive Dieline..."),
                     emitting(&AppController::menuScenePull), nullptr),
        Qt::Key_Space);
    withShortcut(scene->addItem(translate(kContext, "Send Dieline..."),
                     emitting(&AppController::menuScenePush), nullptr),
        Qt::Key_S);
    scene->addSeparator();

    // The position in this array is the mode number that gets emitted and compared with the
    // gizmo's mode: 0 for Selection, 1 for Translation, 2 for Rotation. Reordering the texts alone
    // would mislabel the modes.
    const QString modes[] = { translate(kContext, "Selection"), translate(kContext, "Translation"),
        translate(kContext, "Rotation") };
    app::renderer::GizmoController *gizmo = AppController::instance()->gizmo();
    for (int mode = 0; mode < 3; ++mode) {
        const Menu::TriggerCallback emitMode = emitting(&AppController::menuSceneGizmo, mode);
        QAction *item = scene->addItem(
            modes[mode],
            [this, emitMode](bool checked) {
                // Qt flips the mark of a checkable item before it reports the trigger. Picking
                // Rotation while the mode is already 2 thus clears its mark, and the update below
                // sets it again.
                emitMode(checked);
                // Whoever answers sets the mode; the marks show the mode that holds now, also
                // when the item of the current mode was picked again.
                updateGizmoMarks();
            },
            nullptr, this);
        // Qt's digit key codes are consecutive, so mode 0 gets the key 1 and mode 2 the key 3.
        item->setShortcut(Qt::Key_1 + mode);
        item->setCheckable(true);
        item->setChecked(gizmo->mode() == mode);
        m_gizmoItems[size_t(mode)] = item;
    }
    // Follows mode changes made outside this menu. Connected after the loop because
    // updateGizmoMarks uses every entry of m_gizmoItems without a null check.
    connect(gizmo, &app::renderer::GizmoController::modeChanged, this, &MainMenu::updateGizmoMarks);
    scene->addSeparator();

    withShortcut(scene->addItem(
                     translate(kContext, "Toggle X-Ray View"),
                     [](bool) { AppController::instance()->toggleSchematicMode(); }, nullptr),
        Qt::Key_X);
    withShortcut(scene->addItem(
                     translate(kContext, "Toggle Edge Lines"),
                     [](bool) { AppController::instance()->toggleShowDieline3D(); }, nullptr),
        Qt::Key_E);
    withShortcut(scene->addItem(translate(kContext, "Zoom to Fit"),
                     emitting(&AppController::menuSceneZoomToFit), nullptr),
        Qt::Key_Z);
}

void MainMenu::addViewMenu()
{
    Menu *view = m_menuManager->addMenu(translate(kContext, "View"));
    const QString panels[] = { translate(kContext, "File Panel"),
        translate(kContext, "Scene Panel"), translate(kContext, "Dielines Panel"),
        translate(kContext, "Camera Panel"), translate(kContext, "Export Panel") };
    // Index 0, the File Panel, gets Ctrl+1 and index 4, the Export Panel, Ctrl+5. The modifier
    // keeps these keys apart from the bare digits of the gizmo modes and the Alt digits of the
    // quality profiles.
    for (int index = 0; index < 5; ++index) {
        withShortcut(view->addItem(panels[index],
                         emitting(&AppController::menuViewLeftPanel, index), nullptr),
            Qt::CTRL | (Qt::Key_1 + index));
    }
    view->addSeparator();

    // With no trigger and a condition that never holds, this entry serves as a caption for the
    // profiles below it.
    view->addItem(translate(kContext, "Rendering Quality"), nullptr, [] { return false; });
    app::renderer::VisualsController *visuals = AppController::instance()->visuals();
    const QStringList names = visuals->profileNames();
    // Stops at the shorter of the two lists. With two profile names just the slots 0 and 1 are
    // filled, which is why the later loops over m_qualityItems test each entry for null.
    for (int index = 0; index < int(m_qualityItems.size()) && index < names.size(); ++index) {
        QAction *item = view->addItem(
            names.at(index),
            [this, visuals, index](bool) {
                visuals->setProfile(index);
                // Needed even when the current profile is picked again, since the click itself has
                // already flipped the item's mark.
                updateQualityMarks();
            },
            [visuals, index] { return visuals->isProfileSupported(index); }, this);
        item->setShortcut(Qt::ALT | (Qt::Key_1 + index));
        item->setCheckable(true);
        item->setChecked(visuals->profile() == index);
        m_qualityItems[size_t(index)] = item;
    }
    // Covers profile changes that do not come from this menu.
    connect(visuals, &app::renderer::VisualsController::profileChanged, this,
        &MainMenu::updateQualityMarks);
    view->addSeparator();
}

void MainMenu::addHelpMenu()
{
    Menu *help = m_menuManager->addMenu(translate(kContext, "Help"));
    withShortcut(help->addItem(translate(kContext, "Tutorials"),
                     emitting(&AppController::menuHelpTutorials), nullptr),
        Qt::Key_F1);
    help->addItem(
        translate(kContext, "Visit Website"), emitting(&AppController::menuHelpWebsite), nullptr);
    help->addItem(translate(kContext, "Quick Start Guide..."),
        emitting(&AppController::menuHelpQuickStartGuide), nullptr);
    help->addItem(translate(kContext, "Check For Updates..."),
        emitting(&AppController::menuHelpCheckForUpdates), nullptr);
    help->addSeparator();

    Menu *language = help->addMenu(translate(kContext, "Language"));
    connect(language, &QMenu::aboutToShow, this, [this, language] {
        // Without a translation server the submenu is left as it is, with nothing added.
        if (!m_translations)
            return;
        // Read from the settings at each opening rather than remembered; an absent setting gives
        // an empty text.
        const QString current
            = app::settings()->get(QStringLiteral("Language"), QString()).toString().trimmed();
        m_translations->setupMenu(language, current);
    });
    help->addSeparator();
    help->addItem(translate(kContext, "Open system folder..."),
        emitting(&AppController::menuHelpOpenSystemFolder), nullptr);
    help->addSeparator();
    help->addItem(translate(kContext, "About..."), emitting(&AppController::menuHelpAbout), nullptr)
        ->setMenuRole(QAction::AboutRole);
}

// Rebuilds `menu` from the controller's recent projects. The actions of the previous opening are
// removed first, or the entries would pile up with each opening.
void MainMenu::fillRecent(QMenu *menu)
{
    // QMenu::clear is not virtual: called through the QMenu pointer it would bypass the clear of
    // the toolbox's Menu. The dock menu is no such Menu and takes the other branch.
    if (auto *own = qobject_cast<Menu *>(menu))
        own->clear();
    else
        menu->clear();

    QVariantList entries = AppController::instance()->mru();
    if (entries.isEmpty()) {
        menu->addAction(translate(kContext, "No Recent Projects"))->setEnabled(false);
        return;
    }
    // Reverses the local copy only, so the controller's list keeps its order: entries A, B, C
    // appear in the dock menu as C, B, A.
    if (menu == m_dockMenu.data())
        std::reverse(entries.begin(), entries.end());

    // These actions come from addAction, not from the addItem of the toolbox's Menu, so the
    // manager's current enabled state is applied to them by hand.
    const bool enabled = m_menuManager->enabled();
    for (const QVariant &entry : qAsConst(entries)) {
        const QVariantMap recent = entry.toMap();
        const QString path = recent.value(QStringLiteral("path")).toString();
        QAction *item = menu->addAction(recent.value(QStringLiteral("name")).toString());
        item->setToolTip(path);
        item->setProperty("file", path);
        item->setEnabled(enabled);
        // The action is sender and context in one, so the connection ends when clearing the menu
        // deletes the action. The path travels with it as the "file" property.
        connect(item, &QAction::triggered, item, [item] {
            emit AppController::instance()->menuFileMRU(item->property("file").toString());
        });
    }
}

// Keeps the marks exclusive without an action group: with mode 1 the second item is checked and
// the others are cleared. QAction::setChecked emits toggled but not triggered.
void MainMenu::updateGizmoMarks()
{
    const int mode = AppController::instance()->gizmo()->mode();
    for (size_t i = 0; i < m_gizmoItems.size(); ++i)
        m_gizmoItems[i]->setChecked(int(i) == mode);
}

void MainMenu::updateQualityMarks()
{
    // Asks the controller for the profile in force instead of trusting the item that was clicked,
    // so a profile it did not accept gets no mark.
    const int profile = AppController::instance()->visuals()->profile();
    for (size_t i = 0; i < m_qualityItems.size(); ++i) {
        if (m_qualityItems[i])
            m_qualityItems[i]->setChecked(int(i) == profile);
    }
}

// Ignores every subject but kPreviewReady. On that one it asks again, for each quality item,
// whether its profile is supported, replacing the enabled state set until then.
void MainMenu::onGlobalMessage(
    MessageDispatcher::Subject subj, MessageDispatcher::SenderPtr, QVariant)
{
    if (subj != QLatin1String(Quorvel::kPreviewReady))
        return;
    app::renderer::VisualsController *visuals = AppController::instance()->visuals();
    for (size_t i = 0; i < m_qualityItems.size(); ++i) {
        if (m_qualityItems[i])
            m_qualityItems[i]->setEnabled(visuals->isProfileSupported(int(i)));
    }
    // Makes this a one-time step: later preview messages no longer touch the enabled state of the
    // quality items. Qt allows a slot to disconnect itself while it runs.
    disconnect(MessageDispatcher::instance(), &MessageDispatcher::messageReceived, this,
        &MainMenu::onGlobalMessage);
}
