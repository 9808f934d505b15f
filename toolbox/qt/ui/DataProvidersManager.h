#pragma once

#include "toolbox/physical/units.h"

#include <QObject>

namespace toolbox::paper {
// The name under which QML-facing code spells the length units ("paper::units::length").
namespace units = physical::units;
} // namespace toolbox::paper

namespace toolbox::qt::ui {

// Holds the unit in which value providers show paper lengths, one for the whole process; the
// application sets it from the user's "Units" preference. Created on first use, lives until
// the process ends. GUI thread.
class DataProvidersManager : public QObject
{
    Q_OBJECT

public:
    static DataProvidersManager *instance();

    Q_INVOKABLE paper::units::length getCurrentUnits() const { return m_currentUnits; }
    // Emits systemUnitsChanged() when the unit differs; a value that names no unit is ignored.
    Q_INVOKABLE void setCurrentUnits(paper::units::length value);

signals:
    void systemUnitsChanged();

private:
    DataProvidersManager();

    paper::units::length m_currentUnits = paper::units::Points;
};

} // namespace toolbox::qt::ui
