#include "toolbox/qt/model/Blob.h"

namespace toolbox::qt::model {

Blob::Blob(Document *doc)
    : DataStore(doc)
{
    registerDataProperty("data", QByteArray(), boundNone(), boundNone(), Value);
}

bool Blob::valueShouldReplaceValue(
    QVariant &candidate, const sDataPropertyInfo &info, const QString &key)
{
    // Comparing megabytes of image data on every edit costs more than a spare undo step.
    if (key == QLatin1String("data") && !info.value.toByteArray().isEmpty())
        return true;
    return DataStore::valueShouldReplaceValue(candidate, info, key);
}

} // namespace toolbox::qt::model
