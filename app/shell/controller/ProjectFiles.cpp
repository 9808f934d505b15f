/*
 * Moves the document between memory and disk and keeps three things in step with it: the file
 * name, the undo stack's clean state and the recent list. Opening and saving both turn the name
 * into a native path first, do the work that can fail next, and touch the undo stack and the name
 * only after it succeeded. The undo stack serves as the record of unsaved changes: a save marks it
 * clean, a new or opened project clears it, and ensureSaved asks the user only when it is not
 * clean. Newly created and opened projects are announced last, when name and stack already fit
 * them.
 */
#include "app/shell/controller/ProjectFiles.h"

#include "app/common/FileUtils.h"
#include "app/common/RecentFiles.h"
#include "app/common/Settings.h"
#include "app/model/OversizedImages.h"
#include "app/model/QuorvelDocument.h"
#include "qmlui/MsgBox.h"
#include "qmlui/QmlFileDialogs.h"
#include "qmlui/QmlUserInterface.h"
#include "toolbox/error/report.h"
#include "toolbox/logger/logstream.h"
#include "toolbox/qt/files/WriteError.h"
#include "toolbox/qt/images/ImageReading.h"
#include "toolbox/qt/model/serializer/Binary.h"
#include "toolbox/qt/mru/PathsToConvenientNames.h"
#include "translation/translate.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QUndoStack>
#include <QUrl>

#include <exception>
#include <thread>

namespace {

// With both flags set, the error handlers show an alert box because of kError but log the event at
// warning level, and EventReport lists it as "Warning".
constexpr std::uint8_t kErrorWarning
    = toolbox::error::event::kError | toolbox::error::event::kWarning;

// A "file://" URL as its local path; every name in native separators.
QString normalizedPath(const QString &fileName)
{
    QString path = fileName;
    // A plain path skips this step, so "%20" in a real file name stays as it is, while in a URL it
    // is decoded to a space.
    if (path.startsWith(QLatin1String("file://")))
        path = QUrl(path).toLocalFile();
    return QDir::toNativeSeparators(path);
}

// Reports a project file that could not be opened, naming it and `reason`.
void reportOpenError(const QString &fileName, const QString &reason, const char *where)
{
    // Both values go into one arg call, so a file name that itself contains "%2" is not mistaken
    // for the place of the reason.
    const QString message
        = translate("Main Window", "Failed to open file '%1': %2").arg(fileName, reason);
    toolbox::error::report(message.toStdString(), reason.toStdString(),
        toolbox::error::location(where, std::this_thread::get_id()), kErrorWarning);
}

// Reports a project that could not be saved; `why` names the file and the system's reason.
void reportSaveError(const QString &why, const char *where)
{
    const QString message
        = translate("Main Window", "The project was not saved.") + QLatin1Char('\n') + why;
    toolbox::error::report(message.toStdString(), why.toStdString(),
        toolbox::error::location(where, std::this_thread::get_id()), kErrorWarning);
}

// Tells the user which images of an opened project are kept but not shown: decoding them would
// take gigabytes.
void reportOversizedImages(
    const app::model::QuorvelDocument &project, const QString &fileName, const char *where)
{
    const QStringList images = app::model::oversizedImages(project);
    if (images.isEmpty())
        return;
    const QString message
        = translate("Main Window", "Some images of '%1' are too large to be shown").arg(fileName);
    // The alert box shows only the message; these details, with the list of images, reach the user
    // through the log line of the event.
    const QString details = images.join(QLatin1Char('\n')) + QLatin1Char('\n')
        + translate("Main Window",
            "An image may have at most %1 pixels (such as 16384 x 8192). The images stay in the "
            "project as they are; replace them with smaller ones to see them.")
              .arg(toolbox::qt::images::kMostPixels);
    toolbox::error::report(message.toStdString(), details.toStdString(),
        toolbox::error::location(where, std::this_thread::get_id()), kErrorWarning);
}

QVariantList projectFilters()
{
    // The explicit QVariant keeps name and suffix together as one nested entry: the result is a
    // list of one filter, not a flat list of two strings.
    return { QVariant(
        QVariantList { translate("Main Window", "Quorvel Project"), QStringLiteral("quorvel3") }) };
}

} // namespace

ProjectFiles::ProjectFiles(std::function<std::shared_ptr<app::model::QuorvelDocument>()> document,
    std::function<QSharedPointer<QUndoStack>()> undoStack,
    std::function<QmlUserInterface *()> windowUi)
    : m_document(std::move(document))
    , m_undoStack(std::move(undoStack))
    , m_windowUi(std::move(windowUi))
{ }

void ProjectFiles::newFile()
{
    // Nothing is asked here about unsaved changes; a caller that must not lose them calls
    // ensureSaved first and goes on only when it returns true.
    m_document()->reset(false);
    m_fileName.clear();
    // The old commands belong to the project just dropped and must not be undone on the new one.
    // Clearing also makes the stack clean, so an untouched new project raises no question.
    m_undoStack()->clear();
    emit fileNameChanged();
    emit projectReplaced();
}

bool ProjectFiles::openFile(const QString &fileName)
{
    QElapsedTimer timer;
    timer.start();
    const QString path = normalizedPath(fileName);
    // Reports keep the place that users and their logs know.
    const char *const where = "bool AppController::openFile(QString)";
    QFile file(path);
    // Failing here leaves the document, its undo stack and the file name as they were, because
    // nothing has been read yet.
    if (!file.open(QIODevice::ReadOnly)) {
        reportOpenError(path, toolbox::qt::files::systemReason(file.errorString()), where);
        return false;
    }
    const std::shared_ptr<app::model::QuorvelDocument> project = m_document();
    try {
        project->deserialize(
            std::make_shared<toolbox::qt::model::serializer::Binary>(project->versionHandler()),
            &file);
    } catch (const std::exception &e) {
        // The reader's own words say where the content stops making sense.
        reportOpenError(path,
            translate("Main Window", "its content cannot be read: %1")
                .arg(QString::fromUtf8(e.what())),
            where);
        return false;
    }
    // Reached only when the whole content was read. The name is set before projectReplaced, so its
    // listeners already find the new path and an empty undo stack.
    m_undoStack()->clear();
    takeFileName(path);
    emit projectReplaced();
    // Oversized images are only a warning: the project is open by now, and the result stays true.
    reportOversizedImages(*project, path, where);
    toolbox::logger::infoLine() << "Loading time = " << qint64(timer.elapsed()) << "[ms]";
    return true;
}

bool ProjectFiles::saveFile(const QString &fileName)
{
    QElapsedTimer timer;
    timer.start();
    const QString path = normalizedPath(fileName);
    // The new content goes to a file beside the old one and replaces it only when complete.
    try {
        // A replacement that cannot be opened throws into the outer catch, as a failed commit
        // does, so every such failure ends in the same report and false.
        const auto file = aux::openReplacement(path);
        const std::shared_ptr<app::model::QuorvelDocument> project = m_document();
        try {
            project->serialize(
                std::make_shared<toolbox::qt::model::serializer::Binary>(project->versionHandler()),
                file.get());
        } catch (const std::exception &) {
            // A write the file refused stops the serializer; the file's own error says where
            // and why. Otherwise the serializer's stands, and nothing is put in place.
            file->finish();
            // Rethrown past commitReplacement, so an incomplete file never takes the place of the
            // old one.
            throw;
        }
        aux::commitReplacement(*file);
    } catch (const std::exception &e) {
        reportSaveError(QString::fromUtf8(e.what()), "bool AppController::saveFile(QString)");
        return false;
    }
    // Only a committed save marks the stack clean; after a failed one ensureSaved still sees the
    // changes and asks again.
    m_undoStack()->setClean();
    takeFileName(path);
    toolbox::logger::infoLine() << "Saving time = " << qint64(timer.elapsed()) << "[ms]";
    return true;
}

void ProjectFiles::takeFileName(const QString &fileName)
{
    // Expects a path already in native form, as both callers pass it, since the same string goes
    // to the recent list.
    m_fileName = fileName;
    emit fileNameChanged();
    aux::addRecentFile(fileName, *app::settings());
}

bool ProjectFiles::ensureSaved()
{
    // Undoing back to the saved state counts as clean too: saved at index 3, one edit to 4, one
    // undo to 3, and no question is asked.
    if (m_undoStack()->isClean())
        return true;
    // Only the last suffix is cut: "box.v2.quorvel3" is shown as "box.v2". A project without a
    // file gives an empty name and is called "Untitled".
    QString project = QFileInfo(m_fileName).completeBaseName();
    if (project.isEmpty())
        project = translate("Main Window", "Untitled");
    ui::MsgBox box(QStringLiteral("Quorvel"),
        translate("Main Window", "Project '%1' has been changed.").arg(project),
        translate("Main Window", "Would you like to save the changes?"), nullptr);
    box.setButtonText(ui::MsgBox::Yes, translate("Main Window", "Save"));
    box.setButtonText(ui::MsgBox::Cancel, translate("Main Window", "Cancel"));
    box.setButtonText(ui::MsgBox::No, translate("Main Window", "Don't Save"));
    // The switch reads this right after yesNoCancel, so the callback has to run before that call
    // returns. NoButton, left when no answer came, falls into the default case and keeps the
    // project.
    ui::MsgBox::Result answer = ui::MsgBox::NoButton;
    box.yesNoCancel([&answer](ui::MsgBox::Result result) { answer = result; });
    switch (answer) {
    case ui::MsgBox::No:
        return true;
    case ui::MsgBox::Yes: {
        // A project without a file needs a name first; cancelling that dialog counts as cancelling
        // the whole question.
        QString name = m_fileName;
        if (name.isEmpty())
            name = askForSavingName();
        if (name.isEmpty())
            return false;
        // The stack is checked once more because saveFile emits fileNameChanged after marking it
        // clean, and a listener could push a change.
        return saveFile(name) && m_undoStack()->isClean();
    }
    default:
        // Cancel, or the box closed without an answer.
        return false;
    }
}

QString ProjectFiles::askForSavingName()
{
    const QString title = translate("Main Window", "Save Quorvel Project");
    // Without a main window the dialog is opened directly, with no window to belong to. The
    // current file name is passed along either way.
    if (QmlUserInterface *ui = m_windowUi())
        return ui->saveFileDialog(title, m_fileName, projectFilters());
    return QmlFileDialogs::saveFileDialog(title, m_fileName, projectFilters(), nullptr);
}

QString ProjectFiles::askForLoadingName()
{
    const QString title = translate("Main Window", "Open Quorvel Project");
    if (QmlUserInterface *ui = m_windowUi())
        return ui->openFileDialog(title, m_fileName, projectFilters());
    return QmlFileDialogs::openFileDialog(title, m_fileName, projectFilters(), nullptr);
}

QVariantList ProjectFiles::recentProjects() const
{
    const toolbox::qt::mru::PathsToConvenientNames recent(aux::recentFiles(*app::settings()));
    QVariantList entries;
    for (int i = 0; i < recent.paths().size(); ++i) {
        // Names and paths are matched by index; value(i) gives an empty name if the name list were
        // shorter, whereas at(i) relies on the loop bound.
        entries.append(QVariantMap { { QStringLiteral("name"), recent.names().value(i) },
            { QStringLiteral("path"), recent.paths().at(i) } });
    }
    return entries;
}
