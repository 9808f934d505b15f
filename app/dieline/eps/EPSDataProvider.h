#pragma once

#include "app/dieline/IDielineDataProvider.h"

namespace app::dieline::eps {

// The push-only provider of "eps:///" identifiers: writes an element's dieline as an EPS file
// with the spot colour names of the settings, and refuses every pull. Stateless; owned by the
// dieline manager. GUI thread.
class EPSDataProvider : public IDielineDataProvider
{
public:
    EPSDataProvider();
    ~EPSDataProvider() override;

    // One "EPS Exporter" entry for Push, none for Pull.
    QVariantList connections(eDirection direction) override;
    bool isValidId(const DielineId &id) override;
    QString dielineName(const std::shared_ptr<Dieline> &dieline) override;
    // Always fails with "EPS provider does not support loading.".
    void load(const DielineId &id, app::model::QuorvelElement *element,
        dieline_pulled_func pulled) override;
    bool isEnabled() override;
    bool canSave() override;
    // Replaces the file with the element's EPS; a failed save leaves the old file whole.
    void save(app::model::QuorvelElement *element, const DielineId &id,
        dieline_pushed_func pushed) override;
};

} // namespace app::dieline::eps
