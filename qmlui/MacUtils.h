#pragma once

class QMainWindow;
class QMenu;
class QPoint;

// Window utilities the main window and the QML services call. On this platform only the popup
// menu does something: X11 has no window tabbing to switch off, and Qt 5 gives a window no
// colour space of its own (everything is drawn in the screen's), so those two are no-ops.
// Static functions; GUI thread.
class MacUtils
{
public:
    // Nothing to switch off: X11 window managers do not put application windows in tabs.
    static void disableShowTabBar(QMainWindow *window);
    // Nothing to set: Qt 5 has no per-window colour space on X11; pixels go to the screen as
    // they are, which is what sRGB content expects there.
    static void fixWindowColorProfile(QMainWindow *window);
    // Shows the menu at a global screen point and returns when it has closed.
    static void showPopupMenu(QMenu *menu, const QPoint &globalPos);
};
