#pragma once

#include "app/dieline/Dieline.h"

namespace app::dieline::eps {

// The EPS provider's pulled dieline. EPS files are written only, so it never builds an
// element. GUI thread.
class PackageDieline : public Dieline
{
public:
    explicit PackageDieline(const DielineId &id);
    ~PackageDieline() override;

    // Always the failure "Element construction failed".
    ElementResult createElement(
        app::model::QuorvelDocument *document, app::model::QuorvelElement *element) override;
};

} // namespace app::dieline::eps
