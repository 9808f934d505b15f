#pragma once

#include "app/common/MessageDispatcher.h"

#include <QObject>
#include <QSharedPointer>
#include <QVariant>

#include <array>
#include <memory>

class QAction;
class QMenu;
class QMenuBar;
class TranslationServer;

namespace toolbox::qt::ui {
class Menu;
class MenuManager;
} // namespace toolbox::qt::ui

// The main window's native menu bar (File, Edit, Scene, View, Help) and the dock menu of recent
// projects. Items emit the application controller's menu signals, which the main window's page
// answers, or call the gizmo and visuals controllers; the check marks of the gizmo modes and
// quality profiles follow those controllers. Texts are translated once, when it is built.
// Made once by the main window; GUI thread.
class MainMenu : public QObject
{
    Q_OBJECT

public:
    // `translations` fills Help > Language; without it the menu has no languages.
    explicit MainMenu(QMenuBar *menuBar, std::shared_ptr<TranslationServer> translations = nullptr);
    ~MainMenu() override;

    // The recent projects, oldest first; installed as the dock menu where the system has one.
    QMenu *dockMenu() const { return m_dockMenu.data(); }

private slots:
    void onGlobalMessage(
        MessageDispatcher::Subject subj, MessageDispatcher::SenderPtr sender, QVariant data);

private:
    void addFileMenu();
    void addEditMenu();
    void addSceneMenu();
    void addViewMenu();
    void addHelpMenu();
    // Refills a recent-projects menu; the dock menu lists the oldest project first.
    void fillRecent(QMenu *menu);
    void updateGizmoMarks();
    void updateQualityMarks();

    QSharedPointer<toolbox::qt::ui::MenuManager> m_menuManager;
    QSharedPointer<QMenu> m_dockMenu;
    std::shared_ptr<TranslationServer> m_translations;
    // By gizmo mode: selection, translation, rotation.
    std::array<QAction *, 3> m_gizmoItems {};
    // By quality profile: high, medium, low.
    std::array<QAction *, 3> m_qualityItems {};
};
