#pragma once

#include <QMenu>
#include <QPointer>
#include <QString>

#include <functional>
#include <map>

class QAction;

namespace toolbox::qt::ui {

// A menu whose items are added with a trigger callback and an enabled-state callback. The
// enabled state of every item with such a callback is computed when the item is added and
// again each time its menu is about to show (or `updateMenu` reaches it), so callers never keep
// items in step with the application by hand. Shortcuts, roles, check marks and separators
// are set by the caller on the returned action. GUI thread; owned by its parent widget.
class Menu : public QMenu
{
    Q_OBJECT

public:
    // Receives the action's check state.
    using TriggerCallback = std::function<void(bool)>;
    using EnabledCallback = std::function<bool()>;

    explicit Menu(QWidget *parent = nullptr);
    ~Menu() override;

    // A submenu owned by this menu.
    Menu *addMenu(const QString &title);
    // Adds an item; either callback may be empty. When the callbacks call into `context`, pass
    // it: the trigger is then cut off and the enabled-state callback dropped (the item
    // disabled) as soon as `context` is destroyed.
    QAction *addItem(const QString &text, TriggerCallback trigger, EnabledCallback enabled,
        QObject *context = nullptr);
    // Drops every callback, then removes and deletes the actions.
    void clear();
    // Refreshes this menu's items and, when `recursive`, those of every toolbox submenu
    // reached through toolbox submenus.
    Q_INVOKABLE void updateMenu(bool recursive);

private slots:
    void onAboutToShow();

private:
    struct sEntry
    {
        EnabledCallback callback;
        QMetaObject::Connection actionGone;
        QMetaObject::Connection contextGone;
    };

    void refreshOwnItems();
    // False when the action has no entry.
    bool dropEntry(QAction *action);
    void dropAllEntries();

    // Ordered by the action's address; an entry goes with its action or its context.
    std::map<QAction *, sEntry> m_registry;
    // Receiver of the `destroyed` connections. Not the menu itself: QMenu cuts every connection
    // from an action to the menu when the action leaves it, before `destroyed` is emitted.
    QObject m_watcher;
};

} // namespace toolbox::qt::ui
