#include "toolbox/qt/ui/Menu.h"

#include <QAction>
#include <QVector>

namespace toolbox::qt::ui {

Menu::Menu(QWidget *parent)
    : QMenu(parent)
{
    connect(this, &QMenu::aboutToShow, this, &Menu::onAboutToShow);
}

Menu::~Menu()
{
    // Before the QMenu part deletes the actions, whose `destroyed` would reach a half-gone menu.
    dropAllEntries();
}

Menu *Menu::addMenu(const QString &title)
{
    auto *menu = new Menu(this);
    menu->setTitle(title);
    QMenu::addMenu(menu);
    return menu;
}

QAction *Menu::addItem(
    const QString &text, TriggerCallback trigger, EnabledCallback enabled, QObject *context)
{
    auto *action = new QAction(text, this);
    QWidget::addAction(action);
    if (trigger)
        connect(action, &QAction::triggered, context ? context : this, std::move(trigger));
    if (!enabled)
        return action;

    sEntry entry;
    entry.callback = enabled;
    entry.actionGone
        = connect(action, &QObject::destroyed, &m_watcher, [this, action] { dropEntry(action); });
    if (context) {
        entry.contextGone = connect(context, &QObject::destroyed, &m_watcher, [this, action] {
            // An entry exists only while its action does.
            if (dropEntry(action))
                action->setEnabled(false);
        });
    }
    m_registry.emplace(action, std::move(entry));
    action->setEnabled(enabled());
    return action;
}

void Menu::clear()
{
    dropAllEntries();
    QMenu::clear();
}

void Menu::updateMenu(bool recursive)
{
    const QPointer<Menu> self(this);
    refreshOwnItems();
    if (!recursive || !self)
        return;
    // Guarded: a callback may delete a submenu while the walk is under way.
    QVector<QPointer<Menu>> submenus;
    for (QAction *action : actions()) {
        if (auto *submenu = qobject_cast<Menu *>(action->menu()))
            submenus.append(submenu);
    }
    for (const auto &submenu : qAsConst(submenus)) {
        if (submenu)
            submenu->updateMenu(true);
    }
}

void Menu::onAboutToShow() { refreshOwnItems(); }

void Menu::refreshOwnItems()
{
    // A callback may add, clear or delete items, so the walk runs over a copy of the keys and
    // calls a copy of each callback.
    QVector<QAction *> keys;
    keys.reserve(int(m_registry.size()));
    for (const auto &entry : m_registry)
        keys.append(entry.first);
    const QPointer<Menu> self(this);
    for (QAction *action : qAsConst(keys)) {
        auto found = m_registry.find(action);
        if (found == m_registry.end() || !found->second.callback)
            continue;
        const EnabledCallback callback = found->second.callback;
        const bool enabled = callback();
        if (!self)
            return;
        if (m_registry.count(action))
            action->setEnabled(enabled);
    }
}

bool Menu::dropEntry(QAction *action)
{
    const auto found = m_registry.find(action);
    if (found == m_registry.end())
        return false;
    QObject::disconnect(found->second.actionGone);
    QObject::disconnect(found->second.contextGone);
    m_registry.erase(found);
    return true;
}

void Menu::dropAllEntries()
{
    for (auto &entry : m_registry) {
        QObject::disconnect(entry.second.actionGone);
        QObject::disconnect(entry.second.contextGone);
    }
    m_registry.clear();
}

} // namespace toolbox::qt::ui
