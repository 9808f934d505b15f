/*
 * Builds the provider objects that QML binds to and answers questions about the display unit.
 * Creation takes one of two paths: providers that look up a key or property by name go through
 * makeValueProvider, which turns an exception into an error event and null, while the others go
 * straight to forQml. Both paths end by giving the object to the QML engine, so C++ code must not
 * delete it or keep a plain pointer to it. The class holds no state; the unit comes from
 * DataProvidersManager.
 */
#include "app/shell/controller/QmlValueProviders.h"

#include "app/editor/Presenter.h"
#include "app/model/QuorvelElement.h"
#include "app/ui/CreaseListProvider.h"
#include "app/ui/ResourceTextureProvider.h"
#include "app/ui/TransformProvider.h"
#include "toolbox/error/report.h"
#include "toolbox/physical/units.h"
#include "toolbox/qt/ui/DataProvider.h"
#include "toolbox/qt/ui/DataProviderQObj.h"
#include "toolbox/qt/ui/DataProvidersManager.h"
#include "translation/translate.h"

#include <QQmlEngine>

#include <exception>
#include <functional>

namespace {

// Hands a new object to the QML engine, which deletes it once QML drops it.
QObject *forQml(QObject *object)
{
    if (object)
        QQmlEngine::setObjectOwnership(object, QQmlEngine::JavaScriptOwnership);
    return object;
}

// A value provider for QML; a key or property that does not exist is reported, not thrown
// through the QML engine.
QObject *makeValueProvider(const std::function<toolbox::qt::ui::DataProviderBase *()> &make,
    const toolbox::error::location &where)
{
    try {
        // Construction happens inside the try, so an exception from the constructor is reported
        // just like one from setupTransformer.
        toolbox::qt::ui::DataProviderBase *provider = make();
        provider->setupTransformer();
        return forQml(provider);
    } catch (const std::exception &e) {
        toolbox::error::report(e.what(), e.what(), where,
            toolbox::error::event::kError | toolbox::error::event::kWarning);
        return nullptr;
    }
}

const toolbox::physical::units::sUnitInfo &currentDisplayUnit()
{
    // Looked up on each call, so a unit changed by the user takes effect the next time QML asks.
    return toolbox::physical::units::unitInfo(
        toolbox::qt::ui::DataProvidersManager::instance()->getCurrentUnits());
}

} // namespace

QObject *QmlValueProviders::creaseLines(QObject *element) const
{
    auto *store = qobject_cast<app::model::QuorvelElement *>(element);
    // The provider gets a shared pointer to the element, not the raw one from QML. Null still
    // makes a provider, unlike in dielineEditorPresenter, so a panel has a list to bind to.
    return forQml(new app::ui::CreaseListProvider(store
            ? std::static_pointer_cast<app::model::QuorvelElement>(store->asSmartPtr())
            : nullptr));
}

QObject *QmlValueProviders::dielineEditorPresenter(QObject *element) const
{
    auto *store = qobject_cast<app::model::QuorvelElement *>(element);
    return store ? forQml(new app::editor::Presenter(*store)) : nullptr;
}

QObject *QmlValueProviders::storeValue(toolbox::qt::model::DataStore *store,
    const QString &propertyPath, const QVariantMap &params,
    const toolbox::error::location &where) const
{
    // Capturing by reference is fine because makeValueProvider calls the lambda before it returns.
    return makeValueProvider(
        [&] { return new toolbox::qt::ui::DataProvider(store, propertyPath, params); }, where);
}

QObject *QmlValueProviders::transform(
    toolbox::qt::model::DataStore *store, const QString &propertyName) const
{
    return forQml(new app::ui::TransformProvider(store, propertyName));
}

QObject *QmlValueProviders::objectProperty(
    QObject *source, const QString &propertyName, const toolbox::error::location &where) const
{
    return makeValueProvider(
        [&] { return new toolbox::qt::ui::DataProviderQObj(source, propertyName); }, where);
}

QObject *QmlValueProviders::resourceTexture(
    toolbox::qt::model::DataStore *source, const QString &propertyName) const
{
    return forQml(new app::ui::ResourceTextureProvider(source, propertyName));
}

QVariantMap QmlValueProviders::unitOf(const QString &setting)
{
    using namespace toolbox::physical::units;
    // Stays in force when parseUnits throws, since the assignment below is then never carried out.
    length unit = Points;
    try {
        unit = parseUnits(setting.toStdString());
    } catch (const std::exception &) {
        // Points, as the program shows lengths for a setting it does not know.
    }
    const sUnitInfo &info = unitInfo(unit);
    return { { QStringLiteral("unit"), int(info.unit) },
        { QStringLiteral("name"), translate("Units", info.name) },
        { QStringLiteral("precision"), info.precision }, { QStringLiteral("step"), info.step },
        { QStringLiteral("pointsPerUnit"), info.pointsPerUnit } };
}

// Multiply points by this to get the displayed number: at 72 points per unit, 144 points give 144
// / 72 = 2.
double QmlValueProviders::unitsScale() const { return 1.0 / currentDisplayUnit().pointsPerUnit; }

QString QmlValueProviders::unitsName() const
{
    return translate("Units", currentDisplayUnit().name);
}

int QmlValueProviders::unitsPrecision() const { return currentDisplayUnit().precision; }
