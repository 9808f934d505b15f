/*
 * Implements the platform interface on Qt: the dialogs and execMessageBox block until closed and
 * return the answer, while openMessageBox and openUrl report through `done`.
 */
#pragma once

#include "qmlui/IPlatformUi.h"

namespace ui {

// The platform through Qt's own widgets: QMessageBox, QColorDialog, QFileDialog,
// QDesktopServices and the user's session bus. GUI thread.
class QtPlatformUi : public IPlatformUi
{
public:
    // The answer is 1000 plus the button's index in `box.buttons`, so the second gives 1001; -1
    // means no button was clicked.
    int execMessageBox(const sMessageBox &box, QWidget *parent) override;
    void openMessageBox(
        const sMessageBox &box, QWidget *window, std::function<void(int)> done) override;
    QColor getColor(const QColor &current, QWidget *parent) override;
    QString getOpenFileName(
        QWidget *parent, const QString &title, const QString &dir, const QString &filter) override;
    QString getSaveFileName(QWidget *parent, const QString &title, const QString &dir,
        const QString &filter, QString *selectedFilter) override;
    QString getExistingDirectory(QWidget *parent, const QString &title, const QString &dir,
        QFileDialog::Options options) override;
    void openUrl(const QUrl &url, std::function<void(bool opened)> done) override;
    QDBusConnection sessionBus() override;
};

} // namespace ui
