/*
 * Reaches the menu bar through a guarded pointer and tests it before each use, so calls stay valid
 * after the bar is destroyed. New menus become children of the bar, and a refresh finds them again
 * by walking the bar's actions.
 */
#include "toolbox/qt/ui/MenuManager.h"

#include "toolbox/logger/logstream.h"
#include "toolbox/qt/ui/Menu.h"

#include <QAction>
#include <QMenuBar>
#include <QVector>

namespace toolbox::qt::ui {

MenuManager::MenuManager(QMenuBar *menuBar, QObject *parent)
    : QObject(parent)
    , m_menuBar(menuBar)
{ }

MenuManager::~MenuManager() = default;

QMenuBar *MenuManager::menuBar() const { return m_menuBar; }

bool MenuManager::enabled() const { return m_menuBar && m_menuBar->isEnabled(); }

void MenuManager::setEnabled(bool enabled)
{
    if (m_menuBar)
        m_menuBar->setEnabled(enabled);
}

Menu *MenuManager::addMenu(const QString &title)
{
    if (!m_menuBar) {
        logger::warningLine() << "Menu not added, the menu bar is gone: " << title;
        return nullptr;
    }
    // The parent argument makes the bar the menu's owner; QMenuBar::addMenu(QMenu *) alone does
    // not take ownership.
    auto *menu = new Menu(m_menuBar);
    menu->setTitle(title);
    m_menuBar->addMenu(menu);
    return menu;
}

void MenuManager::updateMenu()
{
    if (!m_menuBar)
        return;
    // Guarded: a callback may delete a menu while the walk is under way.
    QVector<QPointer<Menu>> menus;
    for (QAction *action : m_menuBar->actions()) {
        // Null for an action without a menu and for a plain QMenu, so both are skipped.
        if (auto *menu = qobject_cast<Menu *>(action->menu()))
            menus.append(menu);
    }
    for (const auto &menu : qAsConst(menus)) {
        if (menu)
            menu->updateMenu(true);
    }
}

} // namespace toolbox::qt::ui
