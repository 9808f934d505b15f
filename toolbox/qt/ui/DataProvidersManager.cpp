#include "toolbox/qt/ui/DataProvidersManager.h"

#include "toolbox/logger/logstream.h"

#include <QMetaType>

namespace toolbox::qt::ui {

DataProvidersManager::DataProvidersManager()
{
    // Lets the invokable methods be called through the meta-object (QML, invokeMethod).
    qRegisterMetaType<paper::units::length>("paper::units::length");
}

DataProvidersManager *DataProvidersManager::instance()
{
    static DataProvidersManager manager;
    return &manager;
}

void DataProvidersManager::setCurrentUnits(paper::units::length value)
{
    // Every provider indexes the unit slots of a length with this value.
    if (value < 0 || value >= physical::units::kLengthUnitCount) {
        logger::warningLine() << "Display unit " << static_cast<int>(value)
                              << " is no length unit; kept "
                              << physical::units::lengthToString(m_currentUnits) << ".";
        return;
    }
    if (value == m_currentUnits)
        return;
    m_currentUnits = value;
    emit systemUnitsChanged();
}

} // namespace toolbox::qt::ui
