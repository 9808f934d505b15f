#pragma once

#include <QList>
#include <QSettings>
#include <QString>
#include <QVariant>

#include <memory>

class QWidget;

// Open, save and folder dialogs for QML pages. A filter list is a list of lists: a
// description followed by one or more extensions without dot. The last file chosen with a
// filter list is remembered in the settings under a key made from the list's filter string,
// so every dialog with the same list starts where the last one ended. Static functions; each
// dialog is modal and blocks until it closes. GUI thread.
class QmlFileDialogs
{
public:
    // The chosen file in native separators, or "" when cancelled.
    static QString openFileDialog(const QString &title, const QString &current,
        const QList<QVariant> &filters, QWidget *parent);
    // The chosen file in native separators, or "" when cancelled. Every filter element holds
    // a description and an extension, and there is at least one.
    static QString saveFileDialog(const QString &title, const QString &current,
        const QList<QVariant> &filters, QWidget *parent);
    // The chosen folder in native separators, or "" when cancelled; not remembered.
    static QString openFolderDialog(const QString &title, const QString &current, QWidget *parent);

    // Where a dialog starts when neither the caller nor the settings know a path: the user's
    // desktop folder, or the home folder when there is no desktop folder.
    static QString startFolder();
    // `current` when it is not empty, else the path stored for `key` ("" when none).
    static QString loadLastPath(const QString &key, const QString &current);
    // Stores `path` for `key`, unless it is a network path ("//" or two backslashes).
    static void saveLastPath(const QString &key, const QString &path);
    // The store of the remembered paths, apart from the application's own, to read; they are
    // written through Settings.
    static std::unique_ptr<QSettings> settings();
    // "path/" and the first five decimal digits of the key's hash: at most 11 characters.
    static QString makePathKey(const QString &key);

    // "Description (*.a *.b);;..." of an open dialog.
    static QString openFilterString(const QList<QVariant> &filters);
    // "Description (*.a);;..." of a save dialog, with the lower-cased extension of each entry.
    static QString saveFilterString(const QList<QVariant> &filters, QStringList *extensions);
};
