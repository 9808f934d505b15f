#include "app/model/Model.h"

#include "toolbox/error/exception.h"
#include "toolbox/qt/model/Document.h"

#include <QQmlEngine>

namespace app::model {
namespace {

using toolbox::qt::model::create;
using toolbox::qt::model::variantFromStore;

// Children handed to QML stay owned by the tree.
template <typename T> T *forQml(const std::shared_ptr<T> &child)
{
    if (child)
        QQmlEngine::setObjectOwnership(child.get(), QQmlEngine::CppOwnership);
    return child.get();
}

} // namespace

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

SceneParams *Model::sceneParams() const { return forQml(submodel<SceneParams>("sceneParams")); }

Metadata *Model::metadata() const { return forQml(submodel<Metadata>("metadata")); }

toolbox::qt::model::SubmodelsList *Model::elementsList() const
{
    return forQml(submodel<toolbox::qt::model::SubmodelsList>("elementsList"));
}

void Model::deserializeProperty(
    const QString &key, sDataPropertyInfo &info, const QVariant &value, bool reset)
{
    if (key == QLatin1String("elementsList")) {
        const QVariantList items = value.toMap().value(QStringLiteral("items")).toList();
        for (const QVariant &item : items) {
            const QString type = item.toMap().value(QStringLiteral("model_type")).toString();
            if (type != QLatin1String(kElementClass))
                throw toolbox::error::exception(
                    QStringLiteral("The project's element list holds an object of type '%1'; "
                                   "it may hold elements only.")
                        .arg(type)
                        .toStdString());
        }
    }
    DataStore::deserializeProperty(key, info, value, reset);
}

} // namespace app::model
