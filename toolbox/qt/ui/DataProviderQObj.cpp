/*
 * Binds a value provider to a single Qt property, found by name through the meta-object system.
 * The constructor looks up the property's notify signal and forwards it to valueChanged(), while
 * read() and write() go through QObject::property() and setProperty(). The two free functions do
 * the lookups and throw when a name matches nothing.
 */
#include "toolbox/qt/ui/DataProviderQObj.h"

#include "toolbox/error/exception.h"

#include <QMetaMethod>
#include <QMetaProperty>

namespace toolbox::qt::ui {

DataProviderQObj::DataProviderQObj(QObject *object, const QString &property)
    : DataProviderBase(object, property, QVariantMap())
{
    if (!object)
        return;
    const QString signature = getPropertySignalSignature(object, property);
    // Both ends are looked up at run time, so this is a signal-to-signal connection. A property
    // without a notify signal arrives with an empty signature, which matches no signal, and
    // getSignal() throws.
    connect(object, getSignal(object, signature), this,
        getSignal(this, QStringLiteral("valueChanged()")), Qt::AutoConnection);
}

QVariant DataProviderQObj::read() const
{
    // setupTransformer() calls this without checking the target first.
    if (!target())
        return QVariant();
    return target()->property(name().toLatin1().constData());
}

void DataProviderQObj::write(const QVariant &value)
{
    if (QObject *object = target())
        object->setProperty(name().toLatin1().constData(), value);
}

QString getPropertySignalSignature(const QObject *object, const QString &property)
{
    const QByteArray normalized
        = QMetaObject::normalizedSignature(property.toLocal8Bit().constData());
    const int index = object ? object->metaObject()->indexOfProperty(normalized.constData()) : -1;
    if (index < 0)
        throw error::exception("Wrong property name");
    const QMetaProperty metaProperty = object->metaObject()->property(index);
    if (!metaProperty.hasNotifySignal())
        return QString();
    return QString::fromLatin1(metaProperty.notifySignal().methodSignature());
}

QMetaMethod getSignal(QObject *object, const QString &signature)
{
    const QByteArray normalized
        = QMetaObject::normalizedSignature(signature.toLocal8Bit().constData());
    const int index = object ? object->metaObject()->indexOfSignal(normalized.constData()) : -1;
    if (index < 0)
        throw error::exception("Wrong method name");
    // The index counts inherited methods too, which is the numbering method() expects.
    return object->metaObject()->method(index);
}

} // namespace toolbox::qt::ui
