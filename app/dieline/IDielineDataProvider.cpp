/*
 * Supplies the defaults a provider inherits: saving answers at once with a failure that names the
 * provider, or does nothing without a callback, and cancelling has no effect.
 */
#include "app/dieline/IDielineDataProvider.h"

#include "app/dieline/ProviderResult.h"
#include "translation/translate.h"

namespace app::dieline {

IDielineDataProvider::IDielineDataProvider(const QString &name)
    : m_name(name)
{ }

IDielineDataProvider::~IDielineDataProvider() = default;

void IDielineDataProvider::save(
    app::model::QuorvelElement *, const DielineId &, dieline_pushed_func pushed)
{
    if (!pushed)
        return;
    pushed(aux::makeResult(translate("Dielines", "Failed to save dieline"),
        translate("Dielines", "%1 can't save dielines.").arg(m_name)));
}

void IDielineDataProvider::cancel(const DielineId &) { }

} // namespace app::dieline
