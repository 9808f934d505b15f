#pragma once

#include "app/common/Result.h"
#include "app/dieline/DielineId.h"

#include <memory>

namespace app::model {
class QuorvelDocument;
class QuorvelElement;
} // namespace app::model

namespace app::dieline {

// What `Dieline::createElement` gives: the new element store, or the failure. Exactly one of
// the two is set.
struct ElementResult
{
    std::shared_ptr<app::model::QuorvelElement> store;
    std::shared_ptr<aux::Result> error;
};

// A dieline that a provider pulled, able to build an element store of the document from its
// data. Held by shared pointer from the provider's callback until the pull has used it. GUI
// thread.
class Dieline
{
public:
    explicit Dieline(const DielineId &id);

    // Called by makeElementStore once the element's settings are in place; may set further
    // properties from the pulled data. Does nothing here.
    virtual void applyParameters(const std::shared_ptr<app::model::QuorvelElement> &store);
    virtual ~Dieline();
    // The store for this dieline, made in `document` but not yet in its tree, carrying the
    // settings of `element` (the element being updated, or null for a new one).
    virtual ElementResult createElement(
        app::model::QuorvelDocument *document, app::model::QuorvelElement *element)
        = 0;

    DielineId url() const { return m_id; }

private:
    DielineId m_id;
};

} // namespace app::dieline
