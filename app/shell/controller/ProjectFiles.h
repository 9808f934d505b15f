#pragma once

#include <QObject>
#include <QSharedPointer>
#include <QString>
#include <QVariantList>

#include <functional>
#include <memory>

class QmlUserInterface;
class QUndoStack;

namespace app::model {
class QuorvelDocument;
} // namespace app::model

// The open project's file: new, open and save of the document, the question whether unsaved
// changes may be dropped, the file dialogs and the recent-projects list. Paths may be "file://"
// URLs; the native path is kept as the file name and in the recent list. Failures are reported
// as error events and answered with false. Held by the application controller, which reaches
// QML with it; GUI thread.
class ProjectFiles : public QObject
{
    Q_OBJECT

public:
    // The document, its undo stack and the main window's QML services (null without a window)
    // are asked for on each use.
    ProjectFiles(std::function<std::shared_ptr<app::model::QuorvelDocument>()> document,
        std::function<QSharedPointer<QUndoStack>()> undoStack,
        std::function<QmlUserInterface *()> windowUi);

    // The project's file as a native path; empty for a project never saved or opened.
    QString fileName() const { return m_fileName; }

    void newFile();
    bool openFile(const QString &fileName);
    // Replaces the file only with the complete new project; the old file stays on failure.
    bool saveFile(const QString &fileName);
    // True when the open project may be dropped: nothing to save, saved now, or not wanted.
    // Asks the user when the project has changes.
    bool ensureSaved();
    // The chosen path, or "" when the dialog was cancelled.
    QString askForSavingName();
    QString askForLoadingName();
    // The recent projects as {"name", "path"} maps, most recent first.
    QVariantList recentProjects() const;

signals:
    void fileNameChanged();
    // The document holds another project now (a new one or one opened); its elements are new.
    void projectReplaced();

private:
    // The file name and the recent list after a committed open or save.
    void takeFileName(const QString &fileName);

    std::function<std::shared_ptr<app::model::QuorvelDocument>()> m_document;
    std::function<QSharedPointer<QUndoStack>()> m_undoStack;
    std::function<QmlUserInterface *()> m_windowUi;
    QString m_fileName;
};
