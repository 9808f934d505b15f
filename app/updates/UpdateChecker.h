#pragma once

#include "app/common/Clock.h"
#include "app/updates/IUpdateCheckerBridge.h"
#include "app/updates/NetworkRequest.h"
#include "app/updates/UpdateCheckerPresenter.h"

#include <QDate>
#include <QObject>
#include <QVariantMap>

#include <functional>
#include <memory>

// Asks the update service for a newer release once, a second after `start`, and whenever the
// presenter asks; shows the outcome through the presenter and says `updateFound` when a found
// release may open the popup by itself (at most once a week after "Later"). The clock times the
// start-up check and the request's time-out, and `today` dates "Later"; tests pass their own.
// GUI thread.
class UpdateChecker : public QObject
{
    Q_OBJECT

public:
    using Today = std::function<QDate()>;

    explicit UpdateChecker(std::shared_ptr<IUpdateCheckerBridge> bridge,
        aux::ClockPtr clock = aux::systemClock(), Today today = &QDate::currentDate);
    ~UpdateChecker() override;

    // Checks once, a second from now, unless the presenter was handed out before then.
    void start();
    // Handing the presenter out (to the popup) cancels the start-up check that has not run yet.
    std::shared_ptr<UpdateCheckerPresenter> presenter();

signals:
    void updateFound();

private:
    void checkAtStartup();
    void doStart();
    void onReply(const QVariantMap &map);
    void onLater();
    void fail(const QString &logLine);

    const QString m_appName;
    const QString m_appVersion;
    std::shared_ptr<UpdateCheckerPresenter> m_presenter;
    NetworkRequest m_request;
    std::shared_ptr<IUpdateCheckerBridge> m_bridge;
    aux::ClockPtr m_clock;
    Today m_today;
    // Until the start-up check ran or the presenter was handed out.
    bool m_firstTime = true;
};
