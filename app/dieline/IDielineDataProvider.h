#pragma once

#include "app/common/Result.h"
#include "app/dieline/DielineId.h"

#include <QVariantList>

#include <functional>
#include <memory>
#include <string>

namespace app::model {
class QuorvelElement;
}

namespace app::dieline {

class Dieline;

// The answer of a pull: the dieline and an empty text, or no dieline and a UTF-8 message.
using dieline_pulled_func = std::function<void(std::shared_ptr<Dieline>, std::string)>;
// The answer of a push: a success or failure result.
using dieline_pushed_func = std::function<void(std::shared_ptr<aux::Result>)>;

// One kind of dieline source or target. The dieline manager owns one per provider type and
// routes each push and pull to it by the identifier's prefix; every callback is called exactly
// once, on the GUI thread. GUI thread.
class IDielineDataProvider
{
public:
    explicit IDielineDataProvider(const QString &name);

    // The pull (`Pull`) or push (`Push`) targets offered, each a map with at least "uri" (the
    // identifier) and "name" (shown to the user).
    virtual QVariantList connections(eDirection direction) = 0;
    virtual ~IDielineDataProvider();
    // Whether a transfer with `id` can be served now.
    virtual bool isValidId(const DielineId &id) = 0;
    // The name for a new element made from a dieline this provider pulled.
    virtual QString dielineName(const std::shared_ptr<Dieline> &dieline) = 0;
    // Pulls the dieline `id` for `element` (null: a new element) and answers through `pulled`.
    virtual void load(
        const DielineId &id, app::model::QuorvelElement *element, dieline_pulled_func pulled)
        = 0;
    virtual bool isEnabled() = 0;
    virtual bool canSave() = 0;
    // Pushes `element`'s dieline to `id` and answers through `pushed`. A provider that keeps
    // this implementation cannot save: it answers with a failure, since success would claim a
    // dieline went somewhere it did not.
    virtual void save(
        app::model::QuorvelElement *element, const DielineId &id, dieline_pushed_func pushed);
    // Gives up the push or pull of `id` under way, which the user cancelled: its callback is
    // not called any more. Providers whose transfers end before `load` or `save` returns keep
    // this implementation, which does nothing.
    virtual void cancel(const DielineId &id);

    QString name() const { return m_name; }

    // Tells the manager that `connections` changed; may be empty.
    std::function<void()> notifier;
    // Tells the manager how far the transfer of an identifier has come, from 0 to 1; may be
    // empty.
    std::function<void(const DielineId &id, double fraction)> progressed;

private:
    QString m_name;
};

} // namespace app::dieline
