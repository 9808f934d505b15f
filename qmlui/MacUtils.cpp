/*
 * Runs a popup menu to completion; the two window hooks do nothing.
 */
#include "qmlui/MacUtils.h"

#include <QMenu>

void MacUtils::disableShowTabBar(QMainWindow *) { }

void MacUtils::fixWindowColorProfile(QMainWindow *) { }

void MacUtils::showPopupMenu(QMenu *menu, const QPoint &globalPos) { menu->exec(globalPos); }
