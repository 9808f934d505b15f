#pragma once

#include <QSharedPointer>

#include <memory>

class MainWindow;
class QUndoStack;

namespace app::exporter {
class Manager;
} // namespace app::exporter

namespace app {

// The application controller's objects (AppController::instance()'s), for code outside the user
// interface that needs nothing else of the controller.
std::shared_ptr<MainWindow> mainWindow();
std::shared_ptr<app::exporter::Manager> exporterManager();
QSharedPointer<QUndoStack> undoStack();

} // namespace app
