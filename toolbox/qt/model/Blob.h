#pragma once

#include "toolbox/qt/model/DataStore.h"

#include <QByteArray>

#include <memory>

namespace toolbox::qt::model {

class Blob;
using BlobPtr = std::shared_ptr<Blob>;
using BlobConstPtr = std::shared_ptr<const Blob>;

// A store holding one byte array under "data", with the usual undo, saving and change
// announcement. Byte arrays can be large, so once data is present every assignment counts as a
// change instead of being compared. GUI thread (the document's thread); owned by its parent.
class Blob : public DataStore
{
    Q_OBJECT
    Q_PROPERTY(QByteArray data READ get_data WRITE set_data NOTIFY dataChanged)

public:
    Q_INVOKABLE explicit Blob(toolbox::qt::model::Document *doc);

    QByteArray get_data() const { return m_data; }
    void set_data(const QByteArray &data) { m_data = data; }

signals:
    void dataChanged();

protected:
    bool valueShouldReplaceValue(
        QVariant &candidate, const sDataPropertyInfo &info, const QString &key) override;

private:
    data_property<QByteArray> m_data { this, "data" };
};

} // namespace toolbox::qt::model
