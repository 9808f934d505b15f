#pragma once

#include "toolbox/qt/model/serializer/ISerializer.h"

namespace toolbox::qt::model::serializer {

// The project file form: the document map as one Qt data stream, stream version 19
// (Qt 5.15), big-endian, doubles at full precision; user types under their registered names.
//
// Reading checks every count and length against the data that is really there, so a
// truncated, damaged or forged file ends in a toolbox::error::exception (not fatal) that
// says what is wrong, never in a crash or a huge allocation.
class Binary : public ISerializer
{
public:
    using ISerializer::ISerializer;

    QVariantMap deserialize(QIODevice *device) override;
    // Throws toolbox::error::exception "Can't write the data." when the device refuses bytes.
    void serialize(const QVariantMap &map, QIODevice *device) override;
};

} // namespace toolbox::qt::model::serializer
