/*
 * Computes the value of one document property at a given time from a list of keys, and holds the
 * registry of functions that blend between two keys. An Animation stores a key path and an
 * interpolator name as data properties; variantForTime() finds the keys on both sides of the time
 * and hands their values to the interpolator, looked up by the type of the animated property and
 * then cached. Two caches, the interpolator and the time-ordered key pointers, are refreshed from
 * the change hooks dataPropertyUpdated() and notifyUpdated(). Interpolators must be registered
 * before an animation first needs to blend.
 */
#include "toolbox/qt/model/animation/Animation.h"

#include "toolbox/error/exception.h"
#include "toolbox/qt/model/Document.h"
#include "toolbox/qt/model/access_point.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace toolbox::qt::model::animation {

namespace {

const QString kKeyPath = QStringLiteral("keyPath");
const QString kInterpolator = QStringLiteral("interpolator");
const QString kItems = QStringLiteral("items");

// A quarter sine: the angle grows from 0 to 90 degrees over the span.
double eased(double fraction)
{
    constexpr double kPi = 3.141592;
    // Halfway through the span the angle is 45 degrees and the result about 0.707, so the value
    // has already covered some 71 percent of its way.
    return std::sin(fraction * 90.0 * kPi / 180.0);
}

} // namespace

// ---- the registry ----------------------------------------------------------------------

Interpolation &Interpolation::instance()
{
    static Interpolation registry;
    return registry;
}

// Names need to be unique only within one meta type. The check comes before the insertion, so a
// rejected call leaves the registered interpolator in place.
void Interpolation::registerInterpolator(
    const QByteArray &name, int metaTypeId, IKeyInterpolatorPtr interpolator)
{
    auto &named = m_interpolators[metaTypeId];
    if (named.count(name) != 0)
        throw error::exception("Name " + name.toStdString()
            + " is already taken for the interpolation function, each "
              "interpolator must have unique name.");
    named.emplace(name, std::move(interpolator));
}

IKeyInterpolatorPtr Interpolation::findInterpolator(int metaTypeId, const QByteArray &name) const
{
    const auto type = m_interpolators.find(metaTypeId);
    if (type == m_interpolators.end() || type->second.empty())
        return nullptr;
    // The map is sorted by name, so registering a name that sorts earlier changes the default for
    // unnamed lookups of that type.
    if (name.isEmpty())
        return type->second.begin()->second;
    const auto found = type->second.find(name);
    return found == type->second.end() ? nullptr : found->second;
}

// A second call already throws at "int.smooth", before anything is added.
void Interpolation::registerDefaultInterpolations()
{
    Interpolation &registry = instance();
    registry.registerInterpolator("int.smooth", QMetaType::Int,
        std::make_shared<KeyInterpolator<int>>("int.smooth", &Interpolation::smooth<int>));
    registry.registerInterpolator("float.smooth", QMetaType::Float,
        std::make_shared<KeyInterpolator<float>>("float.smooth", &Interpolation::smooth<float>));
    registry.registerInterpolator("double.smooth", QMetaType::Double,
        std::make_shared<KeyInterpolator<double>>("double.smooth", &Interpolation::smooth<double>));
}

template <> int Interpolation::linear<int>(const int &from, const int &to, double fraction)
{
    // In double, so that neither the difference nor the sum can overflow; truncated toward zero.
    const double value = double(from) + (double(to) - double(from)) * fraction;
    // A fraction outside 0 to 1 can carry the value past the int range, where the cast would be
    // undefined; the clamp keeps it representable.
    return static_cast<int>(std::clamp(
        value, double(std::numeric_limits<int>::min()), double(std::numeric_limits<int>::max())));
}

template <> float Interpolation::linear<float>(const float &from, const float &to, double fraction)
{
    // The difference is rounded to float first; only the scaling and the sum run in double.
    const float difference = to - from;
    return static_cast<float>(double(from) + double(difference) * fraction);
}

template <>
double Interpolation::linear<double>(const double &from, const double &to, double fraction)
{
    return from + (to - from) * fraction;
}

// For example, from 0 to 100 at fraction 0.5 the eased fraction is about 0.707, which gives 70
// after truncation.
template <> int Interpolation::smooth<int>(const int &from, const int &to, double fraction)
{
    return linear<int>(from, to, eased(fraction));
}

template <> float Interpolation::smooth<float>(const float &from, const float &to, double fraction)
{
    return linear<float>(from, to, eased(fraction));
}

template <>
double Interpolation::smooth<double>(const double &from, const double &to, double fraction)
{
    return linear<double>(from, to, eased(fraction));
}

// ---- the animation ---------------------------------------------------------------------

Animation::Animation(toolbox::qt::model::Document *doc, QString keyPath)
    : SubmodelsList(doc)
{
    registerDataProperty("keyPath", keyPath, boundNone(), boundNone(), Value);
    registerDataProperty("interpolator", QString(), boundNone(), boundNone(), Value);
}

Animation::Animation(toolbox::qt::model::Document *doc)
    : Animation(doc, QString())
{ }

Animation::~Animation() = default;

QString Animation::constKeyPath() const { return get_dataProperty(kKeyPath).toString(); }

QString Animation::interpolator() const { return get_dataProperty(kInterpolator).toString(); }

// Resolved anew on each call, so it follows changes in the document tree. Throws when the key path
// does not resolve whole; an empty path gives the root itself.
access_point Animation::animatedValue() const
{
    return access_point::keyPathValue(document()->root().get(), constKeyPath());
}

IKeyInterpolatorPtr Animation::interpolationFunction()
{
    if (m_interpolator)
        return m_interpolator;
    const QByteArray name = interpolator().toUtf8();
    IKeyInterpolatorPtr found
        = Interpolation::instance().findInterpolator(animatedValue().metaTypeId(), name);
    if (!found)
        throw error::exception("Failed to find interpolator named " + name.toStdString()
            + " while loading Animation object.");
    m_interpolator = found;
    return m_interpolator;
}

// The given object is used even if it is not registered, but once the cache is dropped only its
// name remains, and the next lookup needs to find that name under the type of the animated value.
void Animation::setInterpolationFunction(const IKeyInterpolatorPtr &interpolator)
{
    Q_ASSERT_X(interpolator, "Animation::setInterpolationFunction", "pass an interpolator");
    if (!interpolator || interpolator == m_interpolator)
        return;
    // Setting the name drops the cache; the given object then takes its place.
    set_dataProperty(kInterpolator, QString::fromUtf8(interpolator->name()));
    m_interpolator = interpolator;
}

// Walks the ordered keys to the last one at or before `t` and the first one after it. With a
// document value of 10 and keys 20 at time 100 and 40 at time 200, time 50 blends 10 and 20 at
// fraction 0.5, time 150 blends 20 and 40 at 0.5, and time 250 returns 40. A key at time 0 takes
// the place of the document's value.
QVariant Animation::variantForTime(time_t t)
{
    QVariant from = animatedValue().value();
    time_t fromTime = 0;
    QVariant to;
    time_t toTime = 0;
    for (const Key *key : m_keysInTime) {
        if (key->time() > t) {
            to = key->value();
            toTime = key->time();
            break;
        }
        from = key->value();
        fromTime = key->time();
    }
    // Holding a value, after the last key or between equal ones, returns before the interpolator
    // lookup, so it works even for a type that has none.
    if (!to.isValid() || from == to)
        return from;
    // toTime > t >= fromTime, so the span is never empty.
    const double fraction = double(time_t(t - fromTime)) / double(time_t(toTime - fromTime));
    return interpolationFunction()->interpolate(from, to, fraction);
}

void Animation::addKeyVariant(time_t t, const QVariant &value)
{
    KeyPtr key;
    {
        // The silencer must go out of scope before append(), or adding the key would not be
        // recorded for undo either.
        const auto quiet = document()->silencer();
        key = create<Key>(document());
        key->set_time(t);
        key->set_value(value);
    }
    append(key);
}

bool Animation::removeKey(time_t t)
{
    const QList<QVariant> items = get_items();
    for (int i = 0; i < items.size(); ++i) {
        const auto key = std::dynamic_pointer_cast<Key>(storeFromVariant(items.at(i)));
        // Key::time() rounds the stored double, so a key stored at 99.6 matches 100; one whose
        // stored time is invalid reads as 0 and matches 0.
        if (key && key->time() == t) {
            // Erasing shifts the later indices, so the loop must not go on with the list it copied
            // before.
            erase(i, 1);
            return true;
        }
    }
    return false;
}

bool Animation::validateItemType(const DataStorePtr &item)
{
    return std::dynamic_pointer_cast<Key>(item) != nullptr;
}

void Animation::dataPropertyUpdated(const QString &key)
{
    // Caches follow the change before it is announced, so that listeners querying this
    // animation see the new state and never a key that has already been released.
    if (key == kInterpolator)
        m_interpolator.reset();
    else if (key == kItems)
        rebuildKeyOrder();
    SubmodelsList::dataPropertyUpdated(key);
}

void Animation::notifyUpdated()
{
    // A key below may have changed its time.
    rebuildKeyOrder();
    SubmodelsList::notifyUpdated();
}

// Rebuilt from nothing because the pointers do not own their keys: one left over from a removed
// item could dangle. The list itself keeps its own order.
void Animation::rebuildKeyOrder()
{
    m_keysInTime.clear();
    for (const QVariant &item : get_items()) {
        if (auto *key = dynamic_cast<Key *>(storeFromVariant(item).get()))
            m_keysInTime.push_back(key);
    }
    std::sort(m_keysInTime.begin(), m_keysInTime.end(),
        [](const Key *a, const Key *b) { return a->time() < b->time(); });
}

} // namespace toolbox::qt::model::animation
