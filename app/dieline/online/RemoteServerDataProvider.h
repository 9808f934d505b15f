#pragma once

#include "app/common/Clock.h"
#include "app/dieline/IDielineDataProvider.h"

#include <QObject>

class QNetworkReply;

namespace app::dieline::online {

// Pulls parametric dielines from the maker's dieline generator service ("generator:///" plus
// the generator's variables as items): each load posts the variables and answers from the
// event loop with the layout the service sends back. Pull-only. Each request has its own
// network access manager, a child of the provider, so several may be pending at once. Owned by
// the dieline manager. GUI thread.
class RemoteServerDataProvider : public QObject, public IDielineDataProvider
{
    Q_OBJECT

public:
    // `clock` times the requests.
    explicit RemoteServerDataProvider(aux::ClockPtr clock = aux::systemClock());
    // Pending requests are aborted and their callbacks answered with a failure, so no pull
    // waits forever for a provider that is gone.
    ~RemoteServerDataProvider() override;

    // One "Online Generator" entry to pull from; nothing to push to.
    QVariantList connections(eDirection direction) override;
    bool isValidId(const DielineId &id) override;
    // The generator's display name of an OnlineDieline, else a translated "Untitled".
    QString dielineName(const std::shared_ptr<Dieline> &dieline) override;
    // Sends the request and returns; `pulled` is called once, later, from the event loop
    // (reply, failure or time-out of the setting "OnlineGeneratorTimeout").
    void load(const DielineId &id, app::model::QuorvelElement *element,
        dieline_pulled_func pulled) override;
    bool isEnabled() override;
    bool canSave() override;

    // The user-facing UTF-8 message for the failed `reply`, chosen by its error code. A
    // refusal text of the service comes back as plain text, markup removed.
    static std::string networkErrorText(QNetworkReply *reply);

private slots:
    void onReplyFinished(QNetworkReply *reply);

private:
    aux::ClockPtr m_clock;
};

} // namespace app::dieline::online
