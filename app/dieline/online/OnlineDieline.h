#pragma once

#include "app/dieline/json/JSONDieline.h"

#include <QVariantMap>

namespace app::dieline::online {

// A layout answered by the dieline generator: a JSON layout that also carries the generator's
// display name and the request's items, whose "internal..." entries set the paper of the
// element it builds. GUI thread.
class OnlineDieline : public json::JSONDieline
{
public:
    OnlineDieline(const QByteArray &text, const DielineId &id, const QString &name,
        const QVariantMap &parameters);
    ~OnlineDieline() override;

    // Overrides thickness, side image, side tint and flute with the internal items present.
    void applyParameters(const std::shared_ptr<app::model::QuorvelElement> &store) override;
    std::shared_ptr<aux::Result> parseError() override;

    QString name() const { return m_name; }
    QVariantMap parameters() const { return m_parameters; }

private:
    QString m_name;
    QVariantMap m_parameters;
};

} // namespace app::dieline::online
