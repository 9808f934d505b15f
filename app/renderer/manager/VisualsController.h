#pragma once

#include "app/common/MessageDispatcher.h"

#include <QObject>
#include <QStringList>

namespace app::renderer {

// The preview's quality profile (0 "High", 1 "Medium", 2 "Low"), remembered across runs and
// lowered to what the graphics backend runs. The saved choice is restored when the first
// preview manager announces itself; the preview manager builds its pipelines for the profile
// at its next synchronisation. Owned by the application controller; GUI thread.
class VisualsController : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int profile READ profile WRITE setProfile NOTIFY profileChanged)
    Q_PROPERTY(QStringList profileNames READ profileNames CONSTANT)

public:
    static constexpr const char *kProfileKey = "VisualsController::kProfileKey";
    static constexpr int kLowestProfile = 2;

    VisualsController();

    // -1 until the saved choice is restored.
    Q_INVOKABLE int profile() const { return m_profile; }
    // Takes the first profile at or below the requested quality (index 0 to 2) that the
    // preview's backend runs, saves it and announces it; an equal one changes nothing. Without
    // a preview manager the index is kept as asked and checked when one announces itself. A
    // choice the settings file could not keep is reported and changes nothing.
    Q_INVOKABLE void setProfile(int profileIndex);
    // False without a preview manager.
    Q_INVOKABLE bool isProfileSupported(int profileIndex) const;
    // "High", "Medium", "Low", translated: a name's position is its profile index.
    Q_INVOKABLE QStringList profileNames() const;

signals:
    void profileChanged();

public slots:
    void onGlobalMessage(
        MessageDispatcher::Subject subj, MessageDispatcher::SenderPtr sender, QVariant data);

private:
    // As setProfile; the restored choice is saved as what the program keeps of its own accord,
    // the user's as a change they asked for.
    void takeProfile(int profileIndex, bool chosen);

    int m_profile = -1;
};

} // namespace app::renderer
