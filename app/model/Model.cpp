/*
 * Builds the root of the tree with its three children and guards the element list on loading. The
 * constructor creates each child for the same document and registers it as a sub-model, and the
 * accessors give out plain pointers that own nothing. On a load, the type names in the list are
 * checked before the base class turns the data into stores.
 */
#include "app/model/Model.h"

#include "toolbox/error/exception.h"
#include "toolbox/qt/model/Document.h"

#include <QCoreApplication>

namespace app::model {

using toolbox::qt::model::create;
using toolbox::qt::model::variantFromStore;

Model::Model(toolbox::qt::model::Document *doc)
    : DataStore(doc)
{
    registerDataProperty("sceneParams", variantFromStore(create<SceneParams>(doc)), boundNone(),
        boundNone(), Submodel);
    registerDataProperty(
        "metadata", variantFromStore(create<Metadata>(doc)), boundNone(), boundNone(), Submodel);
    registerDataProperty("elementsList",
        variantFromStore(create<toolbox::qt::model::SubmodelsList>(doc)), boundNone(), boundNone(),
        Submodel);
    // Rendering settings are saved with the project but never enter the undo history.
    setDataPropertyParticipation("metadata", Serialized);
}

Model::~Model() = default;

SceneParams *Model::sceneParams() const { return submodel<SceneParams>("sceneParams").get(); }

Metadata *Model::metadata() const { return submodel<Metadata>("metadata").get(); }

toolbox::qt::model::SubmodelsList *Model::elementsList() const
{
    return submodel<toolbox::qt::model::SubmodelsList>("elementsList").get();
}

void Model::deserializeProperty(
    const QString &key, sDataPropertyInfo &info, const QVariant &value, bool reset)
{
    if (key == QLatin1String("elementsList")) {
        // The expected shape is a map with an "items" list of maps. If a part is absent, the list
        // comes out empty and the check finds nothing to refuse.
        const QVariantList items = value.toMap().value(QStringLiteral("items")).toList();
        for (const QVariant &item : items) {
            // The name must match exactly, so a missing type, read as an empty text, is refused as
            // well.
            const QString type = item.toMap().value(QStringLiteral("model_type")).toString();
            if (type != QLatin1String(kElementClass))
                throw toolbox::error::exception(QCoreApplication::translate("Files",
                    "The project's element list holds an object of type '%1'; "
                    "it may hold elements only.")
                                                    .arg(type)
                                                    .toStdString());
        }
    }
    // Reached once the list has passed, so a refused list throws before the base class is given
    // it.
    DataStore::deserializeProperty(key, info, value, reset);
}

} // namespace app::model
