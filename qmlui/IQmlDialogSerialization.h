#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

// Implemented by the presenter of a QmlDialog whose page names a storage key ("serializeTo"):
// the dialog stores its rectangle through it when it goes and restores it after loading.
class IQmlDialogSerialization
{
public:
    virtual ~IQmlDialogSerialization() = default;
    // The value stored under `key`, or `defaultValue`.
    virtual QVariant load(const QString &key, const QVariant &defaultValue) = 0;
    virtual void save(const QString &key, const QVariant &value) = 0;
    // Called once after the dialog tried to restore its rectangle.
    virtual void restored() = 0;
};

#define IQmlDialogSerialization_iid "com.quillbarrow.Quorvel.IQmlDialogSerialization/1.0"
Q_DECLARE_INTERFACE(IQmlDialogSerialization, IQmlDialogSerialization_iid)
