/*
 * Runs the file dialogs through platformUi() and remembers where the user ended up. Opening and
 * saving take the same route: the filter list becomes a filter string, that string keys the
 * remembered path, the dialog runs, and a chosen file is stored under the same key. An open and a
 * save dialog therefore share their memory when each filter has exactly one extension, as both
 * strings are then equal. The folder dialog stays outside this and starts at the folder it is
 * given.
 */
#include "qmlui/QmlFileDialogs.h"

#include "app/common/Settings.h"
#include "qmlui/platformUi.h"
#include "toolbox/qt/files/SettingsFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QStandardPaths>
#include <QWidget>

namespace {

// Dialogs are parented to the top window, which they centre on and stay above.
QWidget *topWindowOf(QWidget *widget)
{
    // Unlike window(), this climbs past dialogs too: a button in a dialog owned by the main window
    // yields the main window. Null stays null.
    while (widget && widget->parentWidget())
        widget = widget->parentWidget();
    return widget;
}

QString withoutBlanks(QString text) { return text.remove(QLatin1Char(' ')); }

// The settings of the remembered paths, apart from the application's own.
Settings pathSettings()
{
    // Blanks are dropped, so "Some App" becomes "SomeApp". settings() has to build the same two
    // names, or it would look in another store.
    return Settings(withoutBlanks(QCoreApplication::organizationName()),
        withoutBlanks(QCoreApplication::applicationName()));
}

} // namespace

QString QmlFileDialogs::openFilterString(const QList<QVariant> &filters)
{
    QStringList entries;
    for (const QVariant &filter : filters) {
        const QVariantList parts = filter.toList();
        QStringList patterns;
        // Part 0 is the description, so the extensions start at 1: ("Images", "png", "jpg")
        // becomes "Images (*.png *.jpg)".
        for (int i = 1; i < parts.size(); ++i)
            patterns << QStringLiteral("*.%1").arg(parts.at(i).toString());
        entries << QStringLiteral("%1 (%2)").arg(
            parts.value(0).toString(), patterns.join(QLatin1Char(' ')));
    }
    return entries.join(QStringLiteral(";;"));
}

QString QmlFileDialogs::saveFilterString(const QList<QVariant> &filters, QStringList *extensions)
{
    QStringList entries;
    for (const QVariant &filter : filters) {
        const QVariantList parts = filter.toList();
        const QString extension = parts.value(1).toString();
        entries << QStringLiteral("%1 (*.%2)").arg(parts.value(0).toString(), extension);
        // One extension is added per entry, even an empty one, so an index into the list is also
        // the index of its entry.
        if (extensions)
            extensions->append(extension.toLower());
    }
    return entries.join(QStringLiteral(";;"));
}

QString QmlFileDialogs::openFileDialog(
    const QString &title, const QString &current, const QList<QVariant> &filters, QWidget *parent)
{
    const QString filter = openFilterString(filters);
    QString start = loadLastPath(filter, current);
    if (start.isEmpty())
        start = startFolder();
    const QString answer
        = ui::platformUi().getOpenFileName(topWindowOf(parent), title, start, filter);
    // Cancelling returns before the save, so the path remembered earlier stays.
    if (answer.isEmpty())
        return QString();
    const QString chosen = QDir::toNativeSeparators(answer);
    saveLastPath(filter, chosen);
    return chosen;
}

QString QmlFileDialogs::saveFileDialog(
    const QString &title, const QString &current, const QList<QVariant> &filters, QWidget *parent)
{
    Q_ASSERT_X(!filters.isEmpty(), "QmlFileDialogs::saveFileDialog",
        "pass at least one filter with a description and an extension");
    QStringList extensions;
    const QString filter = saveFilterString(filters, &extensions);
    const QStringList entries = filter.split(QStringLiteral(";;"));

    QString path = loadLastPath(filter, current);
    // Has to run before the path is cut down to its folder, which would lose the file's suffix.
    // With extensions "txt" and "pdf", "report.PDF" gives 1 and preselects the second entry; an
    // unknown or missing suffix gives -1 and the first entry.
    const int matching = extensions.indexOf(QFileInfo(path).suffix().toLower());
    QString selectedFilter = entries.value(matching < 0 ? 0 : matching);
    // A remembered file is not offered again: only its folder is.
    if (!path.isEmpty() && path != current)
        path = QFileInfo(path).absolutePath();
    if (path.isEmpty())
        path = startFolder();

    const QString answer = ui::platformUi().getSaveFileName(
        topWindowOf(parent), title, path, filter, &selectedFilter);
    if (answer.isEmpty())
        return QString();
    const QString chosen = QDir::toNativeSeparators(answer);
    saveLastPath(filter, chosen);
    return chosen;
}

QString QmlFileDialogs::openFolderDialog(
    const QString &title, const QString &current, QWidget *parent)
{
    const QString answer = ui::platformUi().getExistingDirectory(topWindowOf(parent), title,
        current, QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
    return QDir::toNativeSeparators(answer);
}

QString QmlFileDialogs::startFolder()
{
    // A folder the dialog does not find is taken for a file name in its parent folder.
    const QStringList desktops = QStandardPaths::standardLocations(QStandardPaths::DesktopLocation);
    if (!desktops.isEmpty() && QFileInfo(desktops.first()).isDir())
        return desktops.first();
    return QDir::homePath();
}

QString QmlFileDialogs::loadLastPath(const QString &key, const QString &current)
{
    if (!current.isEmpty())
        return current;
    return pathSettings().get(makePathKey(key), QString()).toString();
}

void QmlFileDialogs::saveLastPath(const QString &key, const QString &path)
{
    // Both spellings are tested because the dialogs pass native separators, which are backslashes
    // on Windows and slashes elsewhere.
    if (path.startsWith(QStringLiteral("//")) || path.startsWith(QStringLiteral("\\\\")))
        return;
    pathSettings().remember(makePathKey(key), path);
}

std::unique_ptr<QSettings> QmlFileDialogs::settings()
{
    return toolbox::qt::files::SettingsFile::open(
        withoutBlanks(QCoreApplication::organizationName()),
        withoutBlanks(QCoreApplication::applicationName()));
}

QString QmlFileDialogs::makePathKey(const QString &key)
{
    // The seed is fixed at 0 so that the key does not follow the per-process random seed of QHash,
    // which would lose the stored paths at the next start. A hash of 4000123456 gives
    // "path/40001".
    return QStringLiteral("path/%1").arg(QString::number(qHash(key, 0)).left(5));
}
