#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QMenuBar;

namespace toolbox::qt::ui {

class Menu;

// Adds the application's top-level menus to an existing menu bar and refreshes their items'
// enabled states. Keeps no list of menus: it finds them through the bar's actions. The bar is
// watched, not owned. GUI thread.
class MenuManager : public QObject
{
    Q_OBJECT

public:
    MenuManager(QMenuBar *menuBar, QObject *parent);
    ~MenuManager() override;

    // Null once the bar has been destroyed.
    QMenuBar *menuBar() const;
    bool enabled() const;
    void setEnabled(bool enabled);
    // A menu owned by the bar and appended to it; null when the bar is gone.
    Menu *addMenu(const QString &title);
    // Refreshes every toolbox menu of the bar, with its toolbox submenus, in the bar's order.
    void updateMenu();

private:
    QPointer<QMenuBar> m_menuBar;
};

} // namespace toolbox::qt::ui
