#pragma once

#include "toolbox/qt/ui/DataProvider.h"

class QMetaMethod;

namespace toolbox::qt::ui {

// A provider of one Qt property of any QObject; the property's notify signal announces
// changes. GUI thread.
class DataProviderQObj : public DataProviderBase
{
    Q_OBJECT

public:
    // Throws "Wrong property name" when the object has no such property and "Wrong method name"
    // when the property has no notify signal.
    DataProviderQObj(QObject *object, const QString &property);

protected:
    QVariant read() const override;
    void write(const QVariant &value) override;
};

// The method signature of the notify signal of `property`, e.g. "valueChanged()"; a null
// string when the property has none. Throws "Wrong property name" when there is no such
// property.
QString getPropertySignalSignature(const QObject *object, const QString &property);

// The signal of `object` with that signature. Throws "Wrong method name" when there is none.
QMetaMethod getSignal(QObject *object, const QString &signature);

} // namespace toolbox::qt::ui
