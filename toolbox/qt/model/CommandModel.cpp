#include "toolbox/qt/model/CommandModel.h"

#include "toolbox/error/report.h"

namespace toolbox::qt::model {

CommandModel::CommandModel(const QString &text, DataStore *store, const QString &keyPath)
    : m_store(store)
    , m_keyPath(keyPath)
{
    // The stack shows only the text of an enclosing group; a property key means nothing to users.
    (void)text;
}

void CommandModel::undo() { run(&CommandModel::cancel, "undo"); }

void CommandModel::redo()
{
    if (m_firstRedoPending) {
        m_firstRedoPending = false;
        return;
    }
    run(&CommandModel::apply, "redo");
}

void CommandModel::run(void (CommandModel::*step)(), const char *what)
{
    // An exception must not leave QUndoStack::undo/redo: the stack would keep its index while
    // the model moved, and the next step would act on the wrong state.
    try {
        (this->*step)();
    } catch (const std::exception &e) {
        const std::string message = std::string("Can not ") + what + " the change of "
            + m_keyPath.toStdString() + ": " + e.what();
        error::report(message, message, TOOLBOX_ERROR_HERE(), error::event::kError);
    }
}

} // namespace toolbox::qt::model
