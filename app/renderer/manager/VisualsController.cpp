#include "app/renderer/manager/VisualsController.h"

#include "app/common/Settings.h"
#include "app/renderer/manager/PreviewManager.h"
#include "app/renderer/preview/IPreviewHost.h"

#include <QCoreApplication>

#include <algorithm>

namespace app::renderer {

VisualsController::VisualsController()
{
    connect(MessageDispatcher::instance(), &MessageDispatcher::messageReceived, this,
        &VisualsController::onGlobalMessage);
}

void VisualsController::onGlobalMessage(
    MessageDispatcher::Subject subj, MessageDispatcher::SenderPtr, QVariant)
{
    if (subj != QLatin1String(Quorvel::kPreviewReady))
        return;
    // Restored once per run, when the first preview manager is there to check it; an index set
    // while there was none was saved and is checked now too.
    const int saved = app::settings()->get(QString::fromLatin1(kProfileKey), 0).toInt();
    m_profile = -1;
    takeProfile(saved, false);
    disconnect(MessageDispatcher::instance(), &MessageDispatcher::messageReceived, this,
        &VisualsController::onGlobalMessage);
}

void VisualsController::setProfile(int profileIndex) { takeProfile(profileIndex, true); }

void VisualsController::takeProfile(int profileIndex, bool chosen)
{
    int index = std::clamp(profileIndex, 0, kLowestProfile);
    IPreviewHost *host = previewHost();
    const std::shared_ptr<PreviewManager> manager = host ? host->previewManager() : nullptr;
    if (manager) {
        // "Low" runs everywhere, so the search ends there.
        while (index < kLowestProfile && !manager->isProfileSupported(index))
            ++index;
    }
    if (index == m_profile)
        return;
    // A choice that could not be saved is reported and not taken; the restored one is the
    // first the backend runs, taken whether or not it is saved.
    const QString key = QString::fromLatin1(kProfileKey);
    if (chosen && !app::settings()->set(key, index))
        return;
    if (!chosen)
        app::settings()->remember(key, index);
    m_profile = index;
    MessageDispatcher *bus = MessageDispatcher::instance();
    bus->send(QString::fromLatin1(Quorvel::kProfileChanged), static_cast<QObject *>(this));
    bus->send(QString::fromLatin1(Quorvel::kPreviewUdate), static_cast<QObject *>(this));
    emit profileChanged();
}

bool VisualsController::isProfileSupported(int profileIndex) const
{
    IPreviewHost *host = previewHost();
    const std::shared_ptr<PreviewManager> manager = host ? host->previewManager() : nullptr;
    return manager && manager->isProfileSupported(profileIndex);
}

QStringList VisualsController::profileNames() const
{
    return { QCoreApplication::translate("Rendering Profiles", "High"),
        QCoreApplication::translate("Rendering Profiles", "Medium"),
        QCoreApplication::translate("Rendering Profiles", "Low") };
}

} // namespace app::renderer
