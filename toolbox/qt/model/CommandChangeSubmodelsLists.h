#pragma once

#include "toolbox/qt/model/CommandModel.h"

#include <QList>
#include <QVariant>

namespace toolbox::qt::model {

class SubmodelsList;

// A change of the items of a sub-model list. The list itself is the target, with no key path;
// the command holds both item lists, and so keeps the items alive for undo and redo.
class CommandChangeSubmodelsLists : public CommandModel
{
public:
    CommandChangeSubmodelsLists(const QString &text, SubmodelsList *list,
        const QList<QVariant> &oldItems, const QList<QVariant> &newItems);

protected:
    void apply() override;
    void cancel() override;

private:
    void assign(const QList<QVariant> &items);

    QList<QVariant> m_oldItems;
    QList<QVariant> m_newItems;
};

} // namespace toolbox::qt::model
