#pragma once

#include <QByteArray>
#include <QMetaType>

#include <memory>

namespace toolbox::qt::model {

// Registers the three names under which a model class travels through Qt's meta-type system:
// "<class>*" (what documents construct stores by), "<class>Ptr" and "<class>ConstPtr".
template <typename T> void registerStoreType()
{
    const QByteArray className = T::staticMetaObject.className();
    qRegisterMetaType<T *>(QByteArray(className + '*').constData());
    qRegisterMetaType<std::shared_ptr<T>>(QByteArray(className + "Ptr").constData());
    qRegisterMetaType<std::shared_ptr<const T>>(QByteArray(className + "ConstPtr").constData());
}

} // namespace toolbox::qt::model
