#pragma once

#include "toolbox/qt/model/DataStore.h"

#include <QVariant>

#include <memory>

namespace toolbox::qt::model::animation {

// The time of a key and of every time query; its unit is the caller's.
using time_t = unsigned int;
static_assert(sizeof(time_t) == 4, "animation times are 32-bit");

// One keyframe of an animation: a time and the value the animated property has then. The time is
// registered with a double default, so it is stored as a double and read back as a time; the
// value is stored exactly as given, whatever its type. Document (GUI) thread.
class Key : public DataStore
{
    Q_OBJECT
    Q_PROPERTY(
        toolbox::qt::model::animation::time_t time READ time WRITE set_time NOTIFY timeChanged)
    Q_PROPERTY(QVariant value READ value WRITE set_value NOTIFY valueChanged)

public:
    Q_INVOKABLE explicit Key(toolbox::qt::model::Document *doc);
    ~Key() override;

    // 0 when the stored time is no valid time (negative or too large).
    time_t time() const;
    void set_time(time_t time);
    QVariant value() const;
    void set_value(const QVariant &value);

signals:
    void timeChanged();
    void valueChanged();

protected:
    bool assignProperty(
        const QString &key, sDataPropertyInfo &info, const QVariant &value) override;
};

using KeyPtr = std::shared_ptr<Key>;
using KeyConstPtr = std::shared_ptr<const Key>;

} // namespace toolbox::qt::model::animation
