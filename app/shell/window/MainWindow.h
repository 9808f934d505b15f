#pragma once

#include <QMainWindow>
#include <QVariant>

#include <memory>

class MainMenu;
class QmlWidget;

// The program's one native top-level window: hosts the main QML page with the controller as
// "app", owns the menu bar, keeps its title in step with the open project and its modified state,
// remembers its frame between runs and refuses to close while a popup menu is open. Made by the
// controller, set up and shown by the program entry. GUI thread.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    MainWindow();
    ~MainWindow() override;

    // Restores the saved frame, builds the page and the menu; call once, before showing.
    void setup();
    // Shows a minimised window again, raises it, activates it and asks for the user's
    // attention.
    void bringToFront();

    QmlWidget *qmlWidget() const { return m_qmlWidget; }

    // The frame of the last run ("WindowFrame", moved onto a screen when it is off all of them)
    // and its state ("WindowState").
    void restoreGeometry();
    // The state, and the frame while the window is neither maximised nor full screen; nothing
    // while it is minimised.
    void saveGeometry();
    void buildQmlPage();
    // "<document>[*] — Quorvel", modified while the undo stack is not clean.
    void updateTitle();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    // Calls `function` of the page without arguments; its result, or an invalid value when the
    // page has no such function.
    QVariant callPage(const char *function) const;
    // Asks about each editor's edits that quitting would drop (the page's "unsavedEdits"); true
    // when there are none or every answer lets them go.
    bool mayDropEditorEdits() const;

    QmlWidget *m_qmlWidget = nullptr;
    std::shared_ptr<MainMenu> m_mainMenu;
};
