/*
 * Undo and redo put one of two remembered children at the key path, as a shared pointer wrapped in
 * a variant. A null pointer stands for an empty slot, so filling and clearing the slot are undone
 * the same way as a swap.
 */
#include "toolbox/qt/model/CommandChangeSubmodel.h"

#include "toolbox/qt/model/DataStore.h"
#include "toolbox/qt/model/Document.h"
#include "toolbox/qt/model/access_point.h"

namespace toolbox::qt::model {

CommandChangeSubmodel::CommandChangeSubmodel(const QString &text, DataStore *store,
    const QString &keyPath, const std::shared_ptr<DataStore> &oldModel,
    const std::shared_ptr<DataStore> &newModel)
    : CommandModel(text, store, keyPath)
    , m_oldModel(oldModel)
    , m_newModel(newModel)
{ }

void CommandChangeSubmodel::apply()
{
    const auto quiet = store()->document()->silencer();
    access_point::keyPathValue(store(), keyPath()).setValue(variantFromStore(m_newModel));
}

void CommandChangeSubmodel::cancel()
{
    const auto quiet = store()->document()->silencer();
    access_point::keyPathValue(store(), keyPath()).setValue(variantFromStore(m_oldModel));
}

} // namespace toolbox::qt::model
