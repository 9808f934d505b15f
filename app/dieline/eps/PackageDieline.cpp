/*
 * Passes its id to the base class and answers a request for an element with a null pointer beside
 * a translated failure result, reading neither of its arguments.
 */
#include "app/dieline/eps/PackageDieline.h"

#include "app/dieline/ProviderResult.h"
#include "translation/translate.h"

namespace app::dieline::eps {

PackageDieline::PackageDieline(const DielineId &id)
    : Dieline(id)
{ }

PackageDieline::~PackageDieline() = default;

ElementResult PackageDieline::createElement(
    app::model::QuorvelDocument *, app::model::QuorvelElement *)
{
    return { nullptr,
        aux::makeResult(translate("EPS Exporter", "Element construction failed"),
            translate("EPS Exporter", "EPS exporter can't load data.")) };
}

} // namespace app::dieline::eps
