/*
 * Checks when a Menu asks its items' enabled callbacks, and how long it keeps them. A callback
 * runs when its item is added, when the item's own menu opens and on updateMenu(), and its answer
 * is stored in the QAction, which shortcuts then go by. updateMenu(true) also descends into
 * submenus that are themselves Menu objects, and MenuManager does this for the menus in its bar.
 * Tests on lifetime capture a shared token in a callback and expect its use count to fall back to
 * 1 once the callback is released.
 */
#include "toolbox/qt/ui/Menu.h"
#include "tests/support/Patience.h"
#include "toolbox/qt/ui/MenuManager.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenuBar>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using toolbox::qt::ui::Menu;
using toolbox::qt::ui::MenuManager;

// Opens and closes a menu the way the user would, so that it emits aboutToShow.
void open(QMenu &menu)
{
    // Unlike exec(), popup() returns at once, so the menu can be hidden again without a nested
    // event loop.
    menu.popup(QPoint(0, 0));
    menu.hide();
}

// Enabled-state callbacks that count their calls by item name.
struct Calls
{
    // A name gets an entry only when its callback runs, so comparing the whole map also proves
    // that no other callback was called.
    std::map<std::string, int> count;
    // The callback keeps a pointer to this object, which must stay alive and in place for as long
    // as a menu may call it.
    Menu::EnabledCallback counting(const std::string &name, bool result = true)
    {
        return [this, name, result] {
            ++count[name];
            return result;
        };
    }
};

// One item to add. Without a callback, callbackResult is not used and the item is expected to be
// enabled.
struct MenuItemCase
{
    const char *what;
    bool hasCallback;
    bool callbackResult;
    bool enabled;
};

void PrintTo(const MenuItemCase &c, std::ostream *out) { *out << c.what; }

class MenuAddItemTest : public ::testing::TestWithParam<MenuItemCase>
{
};

TEST_P(MenuAddItemTest, computesEnabledStateOnAddAndKeepsItOnOpen)
{
    const MenuItemCase &row = GetParam();
    Menu menu;
    int calls = 0;
    // Left empty in the row without a callback, which is how an item says it has no condition.
    Menu::EnabledCallback enabled;
    if (row.hasCallback) {
        enabled = [&calls, &row] {
            ++calls;
            return row.callbackResult;
        };
    }
    QAction *action = menu.addItem(QStringLiteral("Save"), nullptr, enabled);
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->parent(), &menu);
    EXPECT_EQ(menu.actions(), QList<QAction *>({ action }));
    EXPECT_EQ(action->text(), QStringLiteral("Save"));
    EXPECT_EQ(calls, row.hasCallback ? 1 : 0); // before the menu was ever shown
    EXPECT_EQ(action->isEnabled(), row.enabled);

    open(menu);
    menu.updateMenu(true);
    // One call on adding, one on opening and one from updateMenu(true) make three.
    EXPECT_EQ(calls, row.hasCallback ? 3 : 0);
    EXPECT_EQ(action->isEnabled(), row.enabled);
    action->trigger(); // no trigger callback: nothing happens
}

INSTANTIATE_TEST_SUITE_P(Items, MenuAddItemTest,
    ::testing::Values(MenuItemCase { "no_callback", false, false, true },
        MenuItemCase { "enabled", true, true, true },
        MenuItemCase { "disabled", true, false, false }),
    [](const auto &row) { return std::string(row.param.what); });

TEST(MenuTest, triggerCallbackReceivesTheCheckState)
{
    Menu menu;
    std::vector<bool> received;
    QAction *action = menu.addItem(
        QStringLiteral("Grid"), [&](bool checked) { received.push_back(checked); }, nullptr);
    action->setCheckable(true);
    // A checkable action flips its state before it reports it, so from unchecked the two triggers
    // deliver true and then false.
    action->trigger();
    action->trigger();
    EXPECT_EQ(received, std::vector<bool>({ true, false }));
}

TEST(MenuTest, openingRefreshesTheMenusOwnItemsOnly)
{
    Menu top;
    Calls calls;
    bool state = false;
    QAction *own = top.addItem(QStringLiteral("Undo"), nullptr, [&] {
        ++calls.count["own"];
        return state;
    });
    Menu *sub = top.addMenu(QStringLiteral("Recent"));
    EXPECT_EQ(sub->title(), QStringLiteral("Recent"));
    EXPECT_EQ(sub->parent(), &top);
    EXPECT_EQ(top.actions().last()->menu(), sub);
    QAction *nested = sub->addItem(QStringLiteral("a.qvl"), nullptr, calls.counting("nested"));
    // The state was false when the item was added, and that answer holds until the next refresh.
    EXPECT_FALSE(own->isEnabled());

    state = true;
    open(top);
    EXPECT_TRUE(own->isEnabled());
    // One call from adding and one from opening the top menu; the nested item has only the call
    // from its own adding.
    EXPECT_EQ(calls.count["own"], 2);
    EXPECT_EQ(calls.count["nested"], 1);

    nested->setEnabled(false); // only the caller touches it until its menu opens
    open(*sub);
    EXPECT_TRUE(nested->isEnabled());
    EXPECT_EQ(calls.count["nested"], 2);
    // Opening a submenu does not refresh the menu above it.
    EXPECT_EQ(calls.count["own"], 2);
}

// top (a) -> Menu s1 (b) -> Menu s2 (c); top -> plain QMenu p -> Menu s3 (d)
TEST(MenuTest, updateMenuWalksToolboxSubmenusOnly)
{
    Menu top;
    Calls calls;
    top.addItem(QStringLiteral("a"), nullptr, calls.counting("a"));
    Menu *s1 = top.addMenu(QStringLiteral("s1"));
    s1->addItem(QStringLiteral("b"), nullptr, calls.counting("b"));
    Menu *s2 = s1->addMenu(QStringLiteral("s2"));
    s2->addItem(QStringLiteral("c"), nullptr, calls.counting("c"));
    auto *plain = new QMenu(QStringLiteral("p"), &top);
    // Qualified to reach the QMenu overload that takes an existing menu, as Menu has an addMenu()
    // of its own that creates one from a title.
    top.QMenu::addMenu(plain);
    // A Menu below a plain QMenu. The walk stops at the plain one, so "d" must never show up in
    // the counts.
    auto *s3 = new Menu(plain);
    s3->setTitle(QStringLiteral("s3"));
    plain->addMenu(s3);
    s3->addItem(QStringLiteral("d"), nullptr, calls.counting("d"));
    // Adding has already called each callback once; from here on only updateMenu() is counted.
    calls.count.clear();

    top.updateMenu(false);
    EXPECT_EQ(calls.count, (std::map<std::string, int> { { "a", 1 } }));
    top.updateMenu(true);
    // The counts add up over both calls: "a" was asked each time, "b" and "c" only by the
    // recursive one.
    EXPECT_EQ(calls.count, (std::map<std::string, int> { { "a", 2 }, { "b", 1 }, { "c", 1 } }));
}

TEST(MenuTest, clearDropsActionsAndCallbacks)
{
    Menu menu;
    Calls calls;
    auto token = std::make_shared<int>(0);
    menu.addItem(QStringLiteral("Old"), nullptr, [&calls, token] {
        ++calls.count["old"];
        return true;
    });
    menu.addMenu(QStringLiteral("Sub"));
    menu.clear();
    EXPECT_TRUE(menu.actions().isEmpty());
    // Back to 1 means that the menu has destroyed the callback and not merely stopped calling it.
    EXPECT_EQ(token.use_count(), 1);

    QAction *fresh = menu.addItem(QStringLiteral("New"), nullptr, calls.counting("new", false));
    open(menu);
    EXPECT_EQ(calls.count["old"], 1);
    // One call on adding and one on opening, so a cleared menu refreshes new items as usual.
    EXPECT_EQ(calls.count["new"], 2);
    EXPECT_FALSE(fresh->isEnabled());
}

// A shortcut acts on the last computed state: disabled until a refresh enables the item.
TEST(MenuTest, shortcutFollowsTheLastRefresh)
{
    QWidget window;
    auto *bar = new QMenuBar(&window);
    auto *layout = new QVBoxLayout(&window);
    layout->setMenuBar(bar);
    MenuManager manager(bar, nullptr);
    Menu *file = manager.addMenu(QStringLiteral("File"));
    bool allowed = false;
    int fired = 0;
    // Added while allowed is false, so the action starts out disabled.
    QAction *action = file->addItem(
        QStringLiteral("Export"), [&](bool) { ++fired; }, [&] { return allowed; });
    action->setShortcut(QKeySequence(Qt::CTRL + Qt::Key_E));
    window.show();
    QApplication::setActiveWindow(&window);
    // Shortcuts are matched only in the active window, so a key sent too early would be lost and
    // the last check would fail.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window, qv::test::kPatienceMs));

    // Changing the variable alone does nothing to the action. The first key press is therefore
    // ignored, and the one after updateMenu() fires.
    allowed = true;
    QTest::keyClick(&window, Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(fired, 0);
    manager.updateMenu();
    QTest::keyClick(&window, Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(fired, 1);
}

TEST(MenuManagerTest, addsMenusToTheBarAndRefreshesThem)
{
    QMenuBar bar;
    MenuManager manager(&bar, nullptr);
    EXPECT_EQ(manager.menuBar(), &bar);
    Calls calls;
    Menu *file = manager.addMenu(QStringLiteral("File"));
    Menu *edit = manager.addMenu(QStringLiteral("Edit"));
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->parent(), &bar);
    EXPECT_EQ(file->title(), QStringLiteral("File"));
    ASSERT_EQ(bar.actions().size(), 2);
    EXPECT_EQ(bar.actions()[0]->menu(), file);
    EXPECT_EQ(bar.actions()[1]->menu(), edit);
    file->addItem(QStringLiteral("Open"), nullptr, calls.counting("open"));
    edit->addMenu(QStringLiteral("Deep"))
        ->addItem(QStringLiteral("x"), nullptr, calls.counting("deep"));
    // A plain menu in the bar, which updateMenu() has to pass over.
    bar.addMenu(QStringLiteral("Plain"))->addAction(QStringLiteral("y"));

    manager.updateMenu();
    // One call on adding and one from updateMenu(). "deep" sits in a submenu, so the manager's
    // refresh must be recursive.
    EXPECT_EQ(calls.count, (std::map<std::string, int> { { "open", 2 }, { "deep", 2 } }));

    EXPECT_TRUE(manager.enabled());
    manager.setEnabled(false);
    EXPECT_FALSE(manager.enabled());
    EXPECT_FALSE(bar.isEnabled());
}

TEST(MenuManagerTest, barOfPlainMenusOrGoneBarIsLeftAlone)
{
    auto bar = std::make_unique<QMenuBar>();
    bar->addMenu(QStringLiteral("Plain"))->addAction(QStringLiteral("y"));
    MenuManager manager(bar.get(), nullptr);
    manager.updateMenu();

    // The manager does not own the bar and may outlive it. From then on menuBar() is null, the
    // setter and the refresh do nothing, and addMenu() returns null, which callers have to expect.
    bar.reset();
    EXPECT_EQ(manager.menuBar(), nullptr);
    EXPECT_FALSE(manager.enabled());
    manager.setEnabled(true);
    manager.updateMenu();
    EXPECT_EQ(manager.addMenu(QStringLiteral("Late")), nullptr);
}

// A callback's target may die before the menu: its callbacks must not be called any more.
TEST(MenuTest, itemBoundToADestroyedContextGoesQuiet)
{
    Menu menu;
    auto target = std::make_unique<QObject>();
    int triggers = 0;
    int checks = 0;
    auto token = std::make_shared<int>(0);
    // The last argument is the context object whose lifetime bounds both callbacks.
    QAction *action = menu.addItem(
        QStringLiteral("Rename"), [&](bool) { ++triggers; },
        [&checks, token] {
            ++checks;
            return true;
        },
        target.get());
    action->trigger();
    EXPECT_EQ(triggers, 1);
    EXPECT_TRUE(action->isEnabled());

    target.reset();
    // The enabled callback is released as soon as the context dies, not at the next refresh, and
    // the item is left disabled.
    EXPECT_EQ(token.use_count(), 1);
    EXPECT_FALSE(action->isEnabled());
    open(menu);
    menu.updateMenu(true);
    action->trigger();
    // The single check dates from adding the item; neither the opening nor updateMenu(true) has
    // added one.
    EXPECT_EQ(checks, 1);
    EXPECT_EQ(triggers, 1);
}

// Other code may delete an item's action; its entry must go with it.
TEST(MenuTest, destroyedActionLeavesNoEntryBehind)
{
    Menu menu;
    Calls calls;
    auto token = std::make_shared<int>(0);
    QAction *doomed = menu.addItem(QStringLiteral("Doomed"), nullptr, [&calls, token] {
        ++calls.count["doomed"];
        return true;
    });
    menu.addItem(QStringLiteral("Kept"), nullptr, calls.counting("kept"));

    delete doomed;
    EXPECT_EQ(token.use_count(), 1);
    open(menu);
    menu.updateMenu(true);
    // "doomed" has only the call from its adding, while "kept" has that one plus the opening and
    // updateMenu(true).
    EXPECT_EQ(calls.count, (std::map<std::string, int> { { "doomed", 1 }, { "kept", 3 } }));
}

// A callback that deletes another item while the menu refreshes.
TEST(MenuTest, callbackMayDeleteAnItemDuringRefresh)
{
    Menu menu;
    Calls calls;
    QAction *first = menu.addItem(QStringLiteral("First"), nullptr, calls.counting("first"));
    QAction *second = menu.addItem(QStringLiteral("Second"), nullptr, calls.counting("second"));
    // Turns null when the action dies, so a further run of the killer would delete a null pointer,
    // which does nothing.
    QPointer<QAction> other;
    // Adding an item runs its callback at once, so the killer must stay harmless until the test
    // arms it.
    bool armed = false;
    menu.addItem(QStringLiteral("Killer"), nullptr, [&] {
        if (armed)
            delete other.data();
        return true;
    });
    // Entries run in address order: the victim may come before or after the killer.
    other = second;
    calls.count.clear();
    armed = true;
    open(menu);
    EXPECT_TRUE(other.isNull());
    // Zero if the killer ran first, one if the victim was asked before it was deleted. The
    // surviving item must be asked exactly once either way.
    EXPECT_LE(calls.count["second"], 1);
    EXPECT_EQ(calls.count["first"], 1);
    EXPECT_EQ(menu.actions(), QList<QAction *>({ first, menu.actions().last() }));
}

TEST(MenuTest, destroyingTheMenuReleasesItsCallbacks)
{
    auto token = std::make_shared<int>(0);
    auto target = std::make_unique<QObject>();
    {
        Menu menu;
        menu.addItem(
            QStringLiteral("Item"), [token](bool) {}, [token] { return true; }, target.get());
        // The exact count depends on how many copies of the callbacks are held, so the test only
        // asks for more than its own.
        EXPECT_GT(token.use_count(), 1);
    }
    EXPECT_EQ(token.use_count(), 1);
    target.reset(); // its connection went with the menu
}

} // namespace
