#pragma once

#include "toolbox/qt/model/VersionHandler.h"

#include <QVariantMap>

class QIODevice;

namespace toolbox::qt::model::serializer {

// Turns a document map into bytes on a device and back. Loading runs the version upgrade
// of the document's handler before the document sees the map. The caller opens and closes
// the device. One thread at a time.
class ISerializer
{
public:
    // Throws std::runtime_error "VersionHandler can not be null." for a null handler.
    explicit ISerializer(std::shared_ptr<VersionHandler> versionHandler);
    virtual ~ISerializer();

    virtual QVariantMap deserialize(QIODevice *device) = 0;
    virtual void serialize(const QVariantMap &map, QIODevice *device) = 0;

    virtual QVariantMap load(QIODevice *device);
    virtual void save(const QVariantMap &map, QIODevice *device);

protected:
    const std::shared_ptr<VersionHandler> &versionHandler() const { return m_versionHandler; }

private:
    std::shared_ptr<VersionHandler> m_versionHandler;
};

} // namespace toolbox::qt::model::serializer
