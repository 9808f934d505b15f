/*
 * Keeps an element's name, visibility and placement transform as store properties: the constructor
 * registers the three keys with their defaults, and the accessors read and write them through the
 * store under the same keys. The matrix takes the way through PropertyAccessors, since the store
 * knows it just as a variant. No value is cached in a field here.
 */
#include "app/model/Element.h"

#include "app/model/PropertyAccessors.h"

namespace app::model {
namespace {

// These texts must equal the keys registered in the constructor.
const QString kName = QStringLiteral("name");
const QString kVisible = QStringLiteral("visible");
const QString kTransform = QStringLiteral("transform");

} // namespace

Element::Element(toolbox::qt::model::Document *doc)
    : DataStore(doc)
{
    registerDataProperty("name", QStringLiteral("No name"), boundNone(), boundNone(), Value);
    registerDataProperty("visible", true, boundNone(), boundNone(), Value);
    registerDataProperty(
        "transform", QVariant::fromValue(sMatrix4x4::identity()), boundNone(), boundNone(), Value);
}

Element::~Element() = default;

QString Element::get_name() const { return get_dataProperty(kName).toString(); }

void Element::set_name(const QString &name) { set_dataProperty(kName, name); }

bool Element::get_visible() const { return getBoolProperty(kVisible); }

void Element::set_visible(bool visible) { set_dataProperty(kVisible, visible); }

// A stored value that cannot be read as a matrix gives the all-zero matrix, not the identity of a
// new element.
sMatrix4x4 Element::get_transform() const { return propertyAsMatrix4x4(*this, kTransform); }

void Element::set_transform(const sMatrix4x4 &transform)
{
    setMatrixProperty(*this, kTransform, transform);
}

void Element::setTransformUndoBehaviour(toolbox::qt::model::DataStore::eUndoBehaviour behaviour)
{
    setDataPropertyUndoBehaviour(kTransform, behaviour);
}

} // namespace app::model
