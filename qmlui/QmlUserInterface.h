#pragma once

#include "qmlui/MsgBox.h"

#include <QColor>
#include <QJSValue>
#include <QMap>
#include <QObject>
#include <QUrl>
#include <QVariant>

#include <functional>

class QMenu;
class QmlWidget;
class QWidget;

// The services singleton Ui of the module VantrelUI: message boxes with callbacks, the colour
// dialog, remembering file and folder dialogs, popup menus described by arrays, revealing a
// file, and the popup count of the host page. Each page engine has its own instance per module
// version, bound to its QmlWidget: the parent of its dialogs and menus and the window its boxes
// are modal to. QML callbacks never run inside the Ui call: boxes open and answer from the event
// loop. GUI thread; a child of the host widget.
class QmlUserInterface : public QObject
{
    Q_OBJECT

public:
    explicit QmlUserInterface(QmlWidget *widget);

    Q_INVOKABLE void showInfoMessage(QString title, QString text, QJSValue then) const;
    Q_INVOKABLE void showErrorMessage(QString title, QString text, QJSValue then) const;
    // ifYes() on Yes, ifNo() on any other answer; each only when callable.
    Q_INVOKABLE void showYesNoMessage(
        QString title, QString text, QJSValue ifYes = QJSValue(), QJSValue ifNo = QJSValue()) const;
    // The chosen colour, or undefined when cancelled.
    Q_INVOKABLE QVariant openColorDialog(QColor current) const;
    Q_INVOKABLE QString openFileDialog(QString title, QString current, QVariantList filters) const;
    Q_INVOKABLE QString saveFileDialog(QString title, QString current, QVariantList filters) const;
    Q_INVOKABLE QString openFolderDialog(QString title, QString current) const;
    // A menu described by `items` at the global screen point (x, y); returns when it closed.
    Q_INVOKABLE void showPopupMenu(int x, int y, QJSValue items);
    // Shows the file in the desktop's file manager, else opens its folder; when the desktop
    // cannot open that either, an error box says `failure` over the folder's path.
    Q_INVOKABLE void revealFile(QString path, QString failure) const;
    // Hands `url` to the desktop (ui::openExternally); when the desktop cannot open it, an error
    // box says `failure` over the path or the address, which the user can copy from there.
    Q_INVOKABLE void openUrl(QUrl url, QString failure) const;
    Q_INVOKABLE void onShowPopup();
    Q_INVOKABLE void onHidePopup();
    // The name of a key or key sequence, given in its portable form ("Space", "Ctrl+D"), as the
    // menus show their shortcuts: in the language of the installed Qt translations. Texts that
    // name a key take it from here.
    Q_INVOKABLE QString keyName(QString portable) const;
    // `path` as messages name it (ui::quotedPath): quoted, in native separators.
    Q_INVOKABLE QString quotedPath(QString path) const;
    // `text` with the marks that let its paths break only after their separators
    // (ui::wrappedAtSeparators); what the user copies of it comes without them.
    Q_INVOKABLE QString wrappedAtSeparators(QString text) const;

    // The titles of the box buttons of this instance; missing ones stay English.
    void setMsgBoxButtonNames(const QMap<ui::MsgBox::Result, QString> &names);

    // The immediate forms: the box opens now; `callback` may be empty.
    void showInfoMessage(const QString &title, const QString &text,
        std::function<void(ui::MsgBox::Result)> callback) const;
    void showErrorMessage(const QString &title, const QString &text,
        std::function<void(ui::MsgBox::Result)> callback) const;
    void showYesNoMessage(const QString &title, const QString &text,
        std::function<void(ui::MsgBox::Result)> callback) const;

    // The menu that `items` describes, parented to `parent`; null when it would be empty.
    QMenu *makeMenu(QJSValue items, QWidget *parent) const;

private:
    enum class eBox { Info, Error, YesNo };

    void showMessage(eBox kind, const QString &title, const QString &text,
        std::function<void(ui::MsgBox::Result)> callback) const;
    // How this page shows a failed open: its error box.
    void showOpenFailure(const QString &failure, const QString &location) const;
    // Runs `function` from the event loop, unless this instance is gone by then.
    void callLater(QJSValue function) const;

    QmlWidget *m_widget;
    QMap<ui::MsgBox::Result, QString> m_buttonNames;
};
