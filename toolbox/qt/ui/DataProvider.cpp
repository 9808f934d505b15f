/*
 * Offers one value to an interface field, converting between what the model stores and what the
 * field shows. getValue() takes read() through toInterface(), and setValue() takes toModel() into
 * write(); subclasses supply read() and write(). setupTransformer() looks at the type of the
 * stored value and, for the two paper length types, installs a converter and makes unit name,
 * precision and step follow the unit held by DataProvidersManager. Until it has run, values pass
 * through unconverted. DataProvider builds an access point for each read or write, and its path
 * listener reports changes.
 */
#include "toolbox/qt/ui/DataProvider.h"

#include "toolbox/paper/paper.h"
#include "toolbox/physical/units.h"
#include "toolbox/qt/model/DataStore.h"
#include "toolbox/qt/model/PathListener.h"
#include "toolbox/qt/model/access_point.h"
#include "toolbox/qt/ui/DataProvidersManager.h"
#include "toolbox/qt/ui/DataTransformer.h"

#include <QCoreApplication>

namespace toolbox::qt::ui {

// ---- DataProviderBase ------------------------------------------------------------------

DataProviderBase::DataProviderBase(QObject *target, const QString &name, const QVariantMap &options)
    : m_target(target)
    , m_name(name)
{
    // An option that does not convert reads as 0, as QVariant gives it.
    if (options.contains(QStringLiteral("precision")))
        m_precision = options.value(QStringLiteral("precision")).toInt();
    if (options.contains(QStringLiteral("step")))
        m_step = options.value(QStringLiteral("step")).toDouble();
    if (options.contains(QStringLiteral("scale")))
        m_scale = options.value(QStringLiteral("scale")).toDouble();
}

DataProviderBase::~DataProviderBase() = default;

QVariant DataProviderBase::getValue() const
{
    if (!m_target)
        return QVariant(0);
    return toInterface(read());
}

void DataProviderBase::setValue(const QVariant &value)
{
    if (!m_target)
        return;
    write(toModel(value));
}

QString DataProviderBase::getUnits() const
{
    if (!m_isPaper)
        return QStringLiteral("??");
    // The short names are translated in the application's context "Units".
    const std::string name
        = physical::units::lengthToString(DataProvidersManager::instance()->getCurrentUnits());
    return QCoreApplication::translate("Units", name.c_str());
}

// The unit table's precision and step are those of the default options; other options shift
// and scale by the same amounts.
int DataProviderBase::getPrecision() const
{
    if (!m_isPaper)
        return m_precision;
    // The option is shifted by the difference between two table entries: with an option of 4, a
    // unit whose table precision is one above that of Points gives 5.
    return m_precision + shownUnit().precision
        - physical::units::unitInfo(physical::units::Points).precision;
}

// The table's step is a factor here: an option of 5 and a table step of 0.1 give 0.5.
double DataProviderBase::getStep() const { return m_isPaper ? m_step * shownUnit().step : m_step; }

QVariant DataProviderBase::toInterface(const QVariant &value) const
{
    return m_transformer ? m_transformer->toInterface(value) : value;
}

QVariant DataProviderBase::toModel(const QVariant &value) const
{
    return m_transformer ? m_transformer->toModel(value) : value;
}

// Kept out of the constructor because read() is pure virtual there and the subclass part does not
// exist yet.
void DataProviderBase::setupTransformer()
{
    if (m_initialized)
        return;

    const QVariant current = read();
    // A value of another type installs nothing, yet m_initialized is still set, so a paper length
    // that appears at the key later is shown unconverted.
    if (current.userType() == qMetaTypeId<paper::universal_t>())
        m_transformer = std::make_shared<DataTransformer_CurrentUnits<paper::universal_t>>();
    else if (current.userType() == qMetaTypeId<paper::multi_t>())
        m_transformer = std::make_shared<DataTransformer_CurrentUnits<paper::multi_t>>();

    if (m_transformer) {
        m_isPaper = true;
        connect(DataProvidersManager::instance(), &DataProvidersManager::systemUnitsChanged, this,
            &DataProviderBase::onSystemUnitsChanged);
    }
    m_initialized = true;
}

void DataProviderBase::onSystemUnitsChanged()
{
    // The stored length has not changed, but the number shown for it, the unit name, the decimals
    // and the step are all computed from the display unit, so each binding has to read again.
    emit valueChanged();
    emit unitsChanged();
    emit precisionChanged();
    emit stepChanged();
}

const physical::units::sUnitInfo &DataProviderBase::shownUnit()
{
    return physical::units::unitInfo(DataProvidersManager::instance()->getCurrentUnits());
}

// ---- DataProvider ----------------------------------------------------------------------

DataProvider::DataProvider(model::DataStore *store, const QString &key, const QVariantMap &options)
    : DataProviderBase(store, key, options)
{
    if (!store)
        return;
    m_listener = std::make_shared<model::PathListener>(store->asSmartPtr(), key);
    // setValue() emits nothing itself; a field learns of its own write through this listener, as
    // it does of changes made elsewhere.
    connect(m_listener.get(), &model::PathListener::changed, this, &DataProvider::valueChanged);
}

DataProvider::~DataProvider() = default;

QVariant DataProvider::getMinBound() const
{
    if (!store())
        return QVariant(0);
    return toInterface(
        model::access_point(const_cast<model::DataStore *>(store()), name()).minBound());
}

QVariant DataProvider::getMaxBound() const
{
    if (!store())
        return QVariant(1);
    return toInterface(
        model::access_point(const_cast<model::DataStore *>(store()), name()).maxBound());
}

// The cast of a null pointer is null, so a deleted store needs no separate check here.
model::DataStore *DataProvider::store() { return qobject_cast<model::DataStore *>(target()); }

const model::DataStore *DataProvider::store() const
{
    return qobject_cast<const model::DataStore *>(target());
}

QVariant DataProvider::read() const
{
    if (!store())
        return QVariant(0);
    // Reading goes through the access point only; the store is not changed.
    return model::access_point(const_cast<model::DataStore *>(store()), name()).value();
}

void DataProvider::write(const QVariant &value)
{
    if (model::DataStore *current = store())
        model::access_point(current, name()).setValue(value);
}

} // namespace toolbox::qt::ui
