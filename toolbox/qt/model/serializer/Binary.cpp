#include "toolbox/qt/model/serializer/Binary.h"

#include "toolbox/error/exception.h"
#include "toolbox/qt/model/serializer/BinaryReader.h"

#include <QDataStream>
#include <QFileDevice>

namespace toolbox::qt::model::serializer {

QVariantMap Binary::deserialize(QIODevice *device)
{
    QDataStream in(device);
    in.setVersion(QDataStream::Qt_5_15);
    return BinaryReader(in).readDocumentMap();
}

void Binary::serialize(const QVariantMap &map, QIODevice *device)
{
    QDataStream out(device);
    out.setVersion(QDataStream::Qt_5_15);
    out << map;
    // Files buffer their writes: a full disk shows only when the buffer is flushed.
    auto *file = qobject_cast<QFileDevice *>(device);
    if (out.status() != QDataStream::Ok || (file && !file->flush()))
        throw error::exception("Can't write the data.");
}

} // namespace toolbox::qt::model::serializer
