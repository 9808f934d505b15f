#pragma once

#include "app/dieline/IDielineDataProvider.h"

#include <QObject>

namespace app::dieline::json {

// Pulls and pushes dielines as JSON layout files ("json:///" plus a file path) and pulls the
// built-in samples ("qrcjson:///" plus a resource path). Both operations complete before they
// return. Stateless; owned by the dieline manager. GUI thread.
class JSONDataProvider : public QObject, public IDielineDataProvider
{
    Q_OBJECT

public:
    JSONDataProvider();
    ~JSONDataProvider() override;

    // One "JSON" entry for either direction.
    QVariantList connections(eDirection direction) override;
    bool isValidId(const DielineId &id) override;
    // The file's name up to its first ".".
    QString dielineName(const std::shared_ptr<Dieline> &dieline) override;
    // Reads the whole file; its text is checked only when the element is built.
    void load(const DielineId &id, app::model::QuorvelElement *element,
        dieline_pulled_func pulled) override;
    bool isEnabled() override;
    bool canSave() override;
    // Replaces the file with the element's layout; a failed save leaves the old file whole.
    void save(app::model::QuorvelElement *element, const DielineId &id,
        dieline_pushed_func pushed) override;
};

} // namespace app::dieline::json
