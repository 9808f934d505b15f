#include "app/model/Anchor.h"

#include "toolbox/qt/model/Document.h"

namespace app::model {

namespace {

const QString kPoint = QStringLiteral("point");
const QString kParameters = QStringLiteral("parameters");

} // namespace

Anchor::Anchor(toolbox::qt::model::Document *doc)
    : DataStore(doc)
{
    registerDataProperty("point",
        toolbox::qt::model::variantFromStore(toolbox::qt::model::create<Vector2>(doc)), boundNone(),
        boundNone(), Submodel);
    registerDataProperty("parameters", QString(), boundNone(), boundNone(), Value);
}

Anchor::~Anchor() = default;

void Anchor::set_point(const Vector2Ptr &point)
{
    // A sub-model assignment always counts as a change, even of the same store: skip it so
    // that no empty undo step is recorded.
    if (toolbox::qt::model::storeFromVariant(get_dataProperty(kPoint)) == point)
        return;
    set_dataProperty(kPoint, toolbox::qt::model::variantFromStore(point));
}

QString Anchor::parameters() const { return get_dataProperty(kParameters).toString(); }

void Anchor::set_parameters(const QString &parameters)
{
    set_dataProperty(kParameters, parameters);
}

} // namespace app::model
