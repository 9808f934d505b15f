#include "toolbox/qt/model/animation/Key.h"

#include "toolbox/qt/model/CommandChangeAttribute.h"

#include <QMetaType>

#include <cmath>
#include <limits>

namespace toolbox::qt::model::animation {

namespace {

const QString kTime = QStringLiteral("time");
const QString kValue = QStringLiteral("value");

// The Qt property "time" is looked up by its type name when the property is registered, so the
// alias must be known before the first key is made, whoever makes it.
void registerTimeType()
{
    static const int id = qRegisterMetaType<time_t>("toolbox::qt::model::animation::time_t");
    Q_UNUSED(id);
}

} // namespace

Key::Key(toolbox::qt::model::Document *doc)
    : DataStore(doc)
{
    registerTimeType();
    registerDataProperty("time", 0.0, boundNone(), boundNone(), Value);
    registerDataProperty("value", QVariant(), boundNone(), boundNone(), Value);
}

Key::~Key() = default;

time_t Key::time() const
{
    bool ok = false;
    const double stored = get_dataProperty(kTime).toDouble(&ok);
    if (!ok || std::isnan(stored) || stored < 0.0
        || stored > double(std::numeric_limits<time_t>::max()))
        return 0;
    return static_cast<time_t>(std::llround(stored));
}

void Key::set_time(time_t time) { set_dataProperty(kTime, QVariant::fromValue(time)); }

QVariant Key::value() const
{
    const QVariant &stored = get_dataProperty(kValue);
    if (stored.userType() == QMetaType::QVariant)
        return stored.value<QVariant>();
    return stored;
}

void Key::set_value(const QVariant &value) { set_dataProperty(kValue, value); }

bool Key::assignProperty(const QString &key, sDataPropertyInfo &info, const QVariant &value)
{
    if (key != kValue)
        return DataStore::assignProperty(key, info, value);

    // A key holds values of any type: no conversion to the (invalid) default's type and no
    // bounds. A value of another type is a change even when QVariant calls the two equal.
    const QVariant previous = info.value;
    if (previous.userType() == value.userType() && previous == value)
        return false;
    info.value = value;
    if (!isSilent() && (info.participation & Undoable)) {
        registerUndoAction(key, [key, previous, value](const std::pair<DataStore *, QString> &at) {
            return new CommandChangeAttribute(key, at.first, at.second, previous, value);
        });
    }
    return true;
}

} // namespace toolbox::qt::model::animation
