#pragma once

#include <QString>
#include <QUndoCommand>

namespace toolbox::qt::model {

class DataStore;

// The base of every model undo command. The target is named by the topmost store of the
// changed store's tree and the key path from it, resolved again at every undo and redo, so a
// command acts on whatever store sits at that place then. Undo and redo assign under the
// document's silencer: listeners hear the change, the stack records nothing new. A failure
// (the place no longer exists) is reported as an error event and never leaves the stack.
// The first redo, made by QUndoStack::push after the model already changed, does nothing.
class CommandModel : public QUndoCommand
{
public:
    CommandModel(const QString &text, DataStore *store, const QString &keyPath);

    void undo() override;
    void redo() override;

    bool canMerge() const { return m_canMerge; }
    void setCanMerge(bool canMerge) { m_canMerge = canMerge; }

protected:
    virtual void apply() = 0;
    virtual void cancel() = 0;

    DataStore *store() const { return m_store; }
    const QString &keyPath() const { return m_keyPath; }

private:
    void run(void (CommandModel::*step)(), const char *what);

    DataStore *m_store;
    QString m_keyPath;
    bool m_canMerge = false;
    bool m_firstRedoPending = true;
};

} // namespace toolbox::qt::model
