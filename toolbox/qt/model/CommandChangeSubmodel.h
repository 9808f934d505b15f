#pragma once

#include "toolbox/qt/model/CommandModel.h"

#include <memory>

namespace toolbox::qt::model {

// A change of a sub-model property; keeps both children alive.
class CommandChangeSubmodel : public CommandModel
{
public:
    CommandChangeSubmodel(const QString &text, DataStore *store, const QString &keyPath,
        const std::shared_ptr<DataStore> &oldModel, const std::shared_ptr<DataStore> &newModel);

protected:
    void apply() override;
    void cancel() override;

private:
    std::shared_ptr<DataStore> m_oldModel;
    std::shared_ptr<DataStore> m_newModel;
};

// The same change under another name, kept for callers that record whole-model swaps.
class CommandChangeModel : public CommandChangeSubmodel
{
public:
    using CommandChangeSubmodel::CommandChangeSubmodel;
};

} // namespace toolbox::qt::model
