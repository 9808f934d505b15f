/*
 * Fixes the order of a load: deserialize of the subclass builds the map, then the version handler
 * upgrades that same map before the caller gets it. Saving passes the map on without involving the
 * handler.
 */
#include "toolbox/qt/model/serializer/ISerializer.h"

#include "toolbox/error/exception.h"

namespace toolbox::qt::model::serializer {

ISerializer::ISerializer(std::shared_ptr<VersionHandler> versionHandler)
    : m_versionHandler(std::move(versionHandler))
{
    if (!m_versionHandler)
        throw error::exception("VersionHandler can not be null.", true);
}

ISerializer::~ISerializer() = default;

QVariantMap ISerializer::load(QIODevice *device)
{
    QVariantMap map = deserialize(device);
    m_versionHandler->upgradeMap(map);
    return map;
}

void ISerializer::save(const QVariantMap &map, QIODevice *device) { serialize(map, device); }

} // namespace toolbox::qt::model::serializer
