/*
 * Undo and redo resolve the key path from the remembered store and set one of two remembered
 * values there, holding the document's silencer until the write is done.
 */
#include "toolbox/qt/model/CommandChangeAttribute.h"

#include "toolbox/qt/model/DataStore.h"
#include "toolbox/qt/model/Document.h"
#include "toolbox/qt/model/access_point.h"

namespace toolbox::qt::model {

CommandChangeAttribute::CommandChangeAttribute(const QString &text, DataStore *store,
    const QString &keyPath, const QVariant &oldValue, const QVariant &newValue)
    : CommandModel(text, store, keyPath)
    , m_oldValue(oldValue)
    , m_newValue(newValue)
{ }

bool CommandChangeAttribute::mergeWith(const QUndoCommand *other)
{
    const auto *next = dynamic_cast<const CommandChangeAttribute *>(other);
    if (!next || !canMerge() || !next->canMerge() || keyPath() != next->keyPath())
        return false;
    // Only the new value moves. Merging 1 -> 2 with 2 -> 5 leaves 1 -> 5, so a single undo goes
    // back to 1.
    m_newValue = next->m_newValue;
    return true;
}

void CommandChangeAttribute::apply()
{
    const auto quiet = store()->document()->silencer();
    access_point::keyPathValue(store(), keyPath()).setValue(m_newValue);
}

void CommandChangeAttribute::cancel()
{
    const auto quiet = store()->document()->silencer();
    access_point::keyPathValue(store(), keyPath()).setValue(m_oldValue);
}

} // namespace toolbox::qt::model
