#include "toolbox/qt/ui/DataTransformer.h"

#include "toolbox/qt/ui/DataProvidersManager.h"

#include <QVariant>

#include <cmath>

namespace toolbox::qt::ui {

DataTransformer::~DataTransformer() = default;

QVariant DataTransformer::toInterface(const QVariant &value) const { return value; }

QVariant DataTransformer::toModel(const QVariant &value) const { return value; }

template <typename T>
QVariant DataTransformer_CurrentUnits<T>::toInterface(const QVariant &value) const
{
    const T length = value.userType() == qMetaTypeId<T>() ? value.value<T>() : T();
    const auto unit = DataProvidersManager::instance()->getCurrentUnits();
    return QVariant(static_cast<double>(length.valueIn(unit)));
}

template <typename T> QVariant DataTransformer_CurrentUnits<T>::toModel(const QVariant &value) const
{
    bool converted = false;
    double number = value.toDouble(&converted);
    // NaN would store a length that claims a unit but holds nothing, and infinity cannot be
    // saved and read back: both count as input that does not convert.
    if (!converted || !std::isfinite(number))
        number = 0.0;
    const auto unit = DataProvidersManager::instance()->getCurrentUnits();
    return QVariant::fromValue(T(number, unit));
}

template class DataTransformer_CurrentUnits<paper::universal_t>;
template class DataTransformer_CurrentUnits<paper::multi_t>;

} // namespace toolbox::qt::ui
