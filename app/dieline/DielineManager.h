#pragma once

#include "app/common/Clock.h"
#include "app/common/Result.h"
#include "app/dieline/DielineId.h"

#include <QObject>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace app::model {
class QuorvelDocument;
class QuorvelElement;
} // namespace app::model

namespace app::dieline {

class Dieline;
class IDielineDataProvider;
class LongOperation;

// The one way the user interface moves dielines in and out of the document: owns one provider
// per provider type, lists sources and targets, and runs pushes and pulls, each reported
// through a LongOperation that ends with exactly one `done` (a provider that throws, answers
// twice or never answers included). A pull ends in the document as one undo step. Created
// once by the application controller. GUI thread.
class DielineManager : public QObject
{
    Q_OBJECT

public:
    using ProviderPtr = std::shared_ptr<IDielineDataProvider>;
    // Builds one provider; may throw when the provider cannot start.
    using ProviderFactory = std::function<ProviderPtr()>;
    // Provider types with their factories, in creation order.
    using ProviderFactories = std::vector<std::pair<eProviderType, ProviderFactory>>;
    // The open document, into which pulls add new elements.
    using DocumentSource = std::function<std::shared_ptr<app::model::QuorvelDocument>()>;

    // How long a push or pull may wait for its provider's answer (ms).
    static constexpr int kDefaultTimeoutMs = 10 * 60 * 1000;

    // The providers of this build, in creation order: file package, EPS, JSON, online
    // generator, Illustrator (the link server, which fails to start on a busy port).
    static ProviderFactories defaultProviders();

    // A provider whose factory throws is left out and reported once; the others still work.
    // `clock` times the transfers.
    explicit DielineManager(DocumentSource document,
        const ProviderFactories &providers = defaultProviders(),
        aux::ClockPtr clock = aux::systemClock());
    ~DielineManager() override;

    Q_INVOKABLE bool isValidId(app::dieline::DielineId address);
    Q_INVOKABLE QVariantList connections(app::dieline::eDirection direction);
    Q_INVOKABLE QVariantList providerConnections(
        app::dieline::eProviderType providerType, app::dieline::eDirection direction);
    // A new operation bound to `element` (null: a pull into a new element), owned by the
    // script engine that receives it.
    Q_INVOKABLE app::dieline::LongOperation *prepareOperation(app::model::QuorvelElement *element);
    Q_INVOKABLE void push(app::dieline::LongOperation *operation, app::dieline::DielineId address);
    Q_INVOKABLE void pull(app::dieline::LongOperation *operation, app::dieline::DielineId address);
    // The folder a new file package of the dieline `name` is written to inside the folder
    // `parent` the user chose, so that it replaces none of the files there: "path", or "error",
    // why there is none (a folder that may not be searched, no free name).
    Q_INVOKABLE QVariantMap newPackageFolder(const QString &parent, const QString &name) const;

    // A provider that has not answered after this time fails the operation; its late answer
    // is dropped.
    void setTimeout(int milliseconds) { m_timeoutMs = milliseconds; }
    int timeout() const { return m_timeoutMs; }

signals:
    void connectionsChanged();

private:
    struct Pending;

    ProviderPtr providerFor(const DielineId &address) const;
    // Ends `operation` at once with a failure: no provider, a bad operation, a throw.
    void fail(LongOperation *operation, const QString &title, const QString &description,
        app::model::QuorvelElement *element);
    // Follows a transfer its provider has not answered yet: its progress, the user's cancel
    // (which the provider hears of) and the timeout.
    void watch(const std::shared_ptr<Pending> &pending, const QString &title);
    void showProgress(const DielineId &address, double fraction);
    void armTimeout(const std::shared_ptr<Pending> &pending, const QString &title);
    void completePull(const std::shared_ptr<Pending> &pending,
        const std::shared_ptr<Dieline> &dieline, const std::string &error);
    // The pulled dieline into the document, as one undo step: the success or failure result
    // and the element it ended in.
    std::pair<std::shared_ptr<aux::Result>, app::model::QuorvelElement *> applyPull(
        const std::shared_ptr<Pending> &pending, const std::shared_ptr<Dieline> &dieline);

    DocumentSource m_document;
    aux::ClockPtr m_clock;
    std::map<int, ProviderPtr> m_providers;
    // The transfers waiting for their providers.
    std::vector<std::weak_ptr<Pending>> m_running;
    int m_timeoutMs = kDefaultTimeoutMs;
};

} // namespace app::dieline
