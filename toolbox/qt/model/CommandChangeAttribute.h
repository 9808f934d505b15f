#pragma once

#include "toolbox/qt/model/CommandModel.h"

#include <QVariant>

namespace toolbox::qt::model {

// A change of a plain value property. Consecutive mergeable changes of one key path become
// one step that undoes to the value from before the first of them.
class CommandChangeAttribute : public CommandModel
{
public:
    CommandChangeAttribute(const QString &text, DataStore *store, const QString &keyPath,
        const QVariant &oldValue, const QVariant &newValue);

    int id() const override { return 0; }
    bool mergeWith(const QUndoCommand *other) override;

protected:
    void apply() override;
    void cancel() override;

private:
    QVariant m_oldValue;
    QVariant m_newValue;
};

} // namespace toolbox::qt::model
