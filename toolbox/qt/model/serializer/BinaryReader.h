#pragma once

#include <QVariant>

class QDataStream;

namespace toolbox::qt::model::serializer {

// Reads a document map written by Binary from a data stream, trusting nothing in it: no
// count reserves memory ahead of the data that follows, nesting is bounded, only value
// types with fixed-shape stream forms and registered user types are accepted. Any damage
// throws toolbox::error::exception naming the fault and the byte where it was found.
class BinaryReader
{
public:
    explicit BinaryReader(QDataStream &in);

    QVariantMap readDocumentMap();

private:
    QVariant readVariant(int depth);
    QVariantMap readMap(int depth);
    QVariantList readList(int depth);
    QStringList readStringList();
    QString readString();
    quint32 readCount();
    int readUserTypeId();
    QVariant readBuiltIn(int typeId);
    void checkStatus();
    [[noreturn]] void fail(const QString &reason);

    QDataStream &m_in;
};

} // namespace toolbox::qt::model::serializer
