#include "qmlui/QtPlatformUi.h"

#include "qmlui/WrapAtSeparators.h"

#include <QColorDialog>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStandardPaths>

#include <algorithm>
#include <memory>

namespace ui {
namespace {

QMessageBox::Icon iconOf(eBoxIcon icon)
{
    switch (icon) {
    case eBoxIcon::Information:
        return QMessageBox::Information;
    case eBoxIcon::Warning:
        return QMessageBox::Warning;
    case eBoxIcon::Critical:
        return QMessageBox::Critical;
    }
    return QMessageBox::NoIcon;
}

// The extension of a save filter entry "Description (*.ext)", without the dot; "" for a pattern
// that names no single extension.
QString extensionOfFilter(const QString &nameFilter)
{
    static const QRegularExpression pattern(QStringLiteral("\\(\\*\\.([^*?\\s()]+)[\\s)]"));
    return pattern.match(nameFilter).captured(1);
}

// Qt's save dialog adds its default suffix only to a path without any dot, so a name typed in a
// folder such as "/home/j.doe" would be written without it. This dialog puts the suffix on the
// typed name itself before the dialog accepts it, so its question before replacing a file names
// the completed name too.
class SaveDialog : public QFileDialog
{
public:
    using QFileDialog::QFileDialog;

    void accept() override
    {
        auto *edit = findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        const QString typed = edit ? edit->text() : QString();
        const QFileInfo file(directory(), typed);
        if (!defaultSuffix().isEmpty() && !typed.isEmpty() && !file.isDir()
            && !file.fileName().contains(QLatin1Char('.')))
            edit->setText(typed + QLatin1Char('.') + defaultSuffix());
        QFileDialog::accept();
    }
};

// The widest line a box's text gets: QMessageBox grows to 1000 pixels at most, less on a
// narrow screen, and its icon and margins take their part of that.
int widestLine(const QWidget &box)
{
    constexpr int kWidestBox = 1000;
    constexpr int kBesidesText = 160;
    const QScreen *screen = box.screen() ? box.screen() : QGuiApplication::primaryScreen();
    const int screenWidth = screen ? screen->availableGeometry().width() : kWidestBox;
    const int widest = screenWidth <= 1024 ? screenWidth : std::min(screenWidth - 480, kWidestBox);
    return std::max(widest - kBesidesText, kBesidesText);
}

// The buttons in the order they were given (the box lists them by role).
QList<QAbstractButton *> fill(QMessageBox &messageBox, const sMessageBox &box)
{
    QList<QAbstractButton *> buttons;
    messageBox.setWindowTitle(box.title);
    // A path breaks across lines only at its separators; a name wider than the box's widest
    // line breaks where the line ends, so that it is shown whole.
    const QFontMetrics metrics(messageBox.font());
    const int width = widestLine(messageBox);
    messageBox.setText(wrappedAtSeparators(box.text, metrics, width));
    messageBox.setInformativeText(wrappedAtSeparators(box.informativeText, metrics, width));
    messageBox.setIcon(iconOf(box.icon));
    // A path or address in a message can be copied, as it is, without the marks that wrap it.
    for (const char *name : { "qt_msgbox_label", "qt_msgbox_informativelabel" }) {
        if (auto *label = messageBox.findChild<QLabel *>(QLatin1String(name)))
            label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    }
    keepCopiesWithoutWrapMarks(&messageBox);
    for (const sBoxButton &button : box.buttons) {
        QPushButton *added = messageBox.addButton(button.title, button.role);
        if (!messageBox.defaultButton())
            messageBox.setDefaultButton(added);
        buttons << added;
    }
    return buttons;
}

// The code of the clicked button; none when the box was closed from elsewhere (done(),
// reject(), its window destroyed).
int answerOf(const QMessageBox &messageBox, const QList<QAbstractButton *> &buttons)
{
    const int index = buttons.indexOf(messageBox.clickedButton());
    return index < 0 ? -1 : 1000 + index;
}

} // namespace

int QtPlatformUi::execMessageBox(const sMessageBox &box, QWidget *parent)
{
    QMessageBox messageBox(parent);
    const QList<QAbstractButton *> buttons = fill(messageBox, box);
    messageBox.setWindowModality(Qt::ApplicationModal);
    messageBox.exec();
    return answerOf(messageBox, buttons);
}

void QtPlatformUi::openMessageBox(
    const sMessageBox &box, QWidget *window, std::function<void(int)> done)
{
    auto *messageBox = new QMessageBox(window);
    const QList<QAbstractButton *> buttons = fill(*messageBox, box);
    // Exactly one answer: a box that goes with its window before anyone answered says -1.
    auto answered = std::make_shared<bool>(false);
    QObject::connect(
        messageBox, &QMessageBox::finished, messageBox, [messageBox, buttons, done, answered] {
            *answered = true;
            messageBox->deleteLater();
            done(answerOf(*messageBox, buttons));
        });
    QObject::connect(messageBox, &QObject::destroyed, [done, answered] {
        if (!*answered)
            done(-1);
    });
    messageBox->open();
}

QColor QtPlatformUi::getColor(const QColor &current, QWidget *parent)
{
    QColorDialog dialog(current, parent);
    dialog.setWindowModality(Qt::ApplicationModal);
    return dialog.exec() == QDialog::Accepted ? dialog.selectedColor() : QColor();
}

QString QtPlatformUi::getOpenFileName(
    QWidget *parent, const QString &title, const QString &dir, const QString &filter)
{
    return QFileDialog::getOpenFileName(parent, title, dir, filter);
}

QString QtPlatformUi::getSaveFileName(QWidget *parent, const QString &title, const QString &dir,
    const QString &filter, QString *selectedFilter)
{
    SaveDialog dialog(parent, title, dir, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // A name typed without an extension gets the chosen type's, and the dialog asks before
    // replacing the file of that full name.
    const auto followFilter = [&dialog](const QString &nameFilter) {
        dialog.setDefaultSuffix(extensionOfFilter(nameFilter));
    };
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, followFilter);
    if (selectedFilter && !selectedFilter->isEmpty())
        dialog.selectNameFilter(*selectedFilter);
    followFilter(dialog.selectedNameFilter());
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    if (selectedFilter)
        *selectedFilter = dialog.selectedNameFilter();
    return dialog.selectedFiles().value(0);
}

QString QtPlatformUi::getExistingDirectory(
    QWidget *parent, const QString &title, const QString &dir, QFileDialog::Options options)
{
    return QFileDialog::getExistingDirectory(parent, title, dir, options);
}

void QtPlatformUi::openUrl(const QUrl &url, std::function<void(bool opened)> done)
{
    if (!done)
        done = [](bool) {};
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    // Qt starts xdg-open and forgets it, so a desktop without a handler ("no method
    // available") would open nothing without a word. Run here, its exit code tells.
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (!opener.isEmpty()) {
        // Owned by the application, so a run that ends before the opener does still ends it.
        auto *process = new QProcess(QCoreApplication::instance());
        // The opener may hand its output on to the program it starts: nothing is kept.
        process->setStandardOutputFile(QProcess::nullDevice());
        process->setStandardErrorFile(QProcess::nullDevice());
        QObject::connect(process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished),
            process, [process, done](int code, QProcess::ExitStatus status) {
                process->deleteLater();
                done(status == QProcess::NormalExit && code == 0);
            });
        QObject::connect(
            process, &QProcess::errorOccurred, process, [process, done](QProcess::ProcessError e) {
                if (e != QProcess::FailedToStart)
                    return;
                process->deleteLater();
                done(false);
            });
        process->start(opener, { QString::fromUtf8(url.toEncoded()) });
        return;
    }
#endif
    done(QDesktopServices::openUrl(url));
}

QDBusConnection QtPlatformUi::sessionBus() { return QDBusConnection::sessionBus(); }

} // namespace ui
