/*
 * Undo and redo replace the whole item list with one of two remembered lists, rather than applying
 * a difference between them.
 */
#include "toolbox/qt/model/CommandChangeSubmodelsLists.h"

#include "toolbox/qt/model/Document.h"
#include "toolbox/qt/model/SubmodelsList.h"

namespace toolbox::qt::model {

CommandChangeSubmodelsLists::CommandChangeSubmodelsLists(const QString &text, SubmodelsList *list,
    const QList<QVariant> &oldItems, const QList<QVariant> &newItems)
    : CommandModel(text, list, QString())
    , m_oldItems(oldItems)
    , m_newItems(newItems)
{ }

void CommandChangeSubmodelsLists::apply() { assign(m_newItems); }

void CommandChangeSubmodelsLists::cancel() { assign(m_oldItems); }

void CommandChangeSubmodelsLists::assign(const QList<QVariant> &items)
{
    // Listeners hear the change; the stack must not record it again.
    const auto silence = store()->document()->silencer();
    // The constructor accepts only a SubmodelsList, which is what makes this downcast of the
    // base's store pointer valid.
    static_cast<SubmodelsList *>(store())->set_items(items);
}

} // namespace toolbox::qt::model
