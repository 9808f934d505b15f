/*
 * Tells Qt's meta-type system and the QML engine about the program's types, in one run guarded by
 * a static flag. The qRegisterMetaType calls let a type travel through queued signals and be found
 * by its name, while the qmlRegister calls give it a name that QML can use after importing the
 * module. GlobalInitializer triggers the run from its constructor.
 */
#include "app/shell/startup/registerAppTypes.h"

#include "app/common/MessageDispatcher.h"
#include "app/common/PaperTypes.h"
#include "app/common/Result.h"
#include "app/common/Settings.h"
#include "app/dieline/DielineId.h"
#include "app/dieline/DielineManager.h"
#include "app/dieline/LongOperation.h"
#include "app/editor/Item.h"
#include "app/editor/Presenter.h"
#include "app/editor/Ruler.h"
#include "app/exporter/Manager.h"
#include "app/installer/PluginsInstaller.h"
#include "app/model/registerModelTypes.h"
#include "app/qml/ImageItem.h"
#include "app/renderer/core/glmMetaTypes.h"
#include "app/renderer/manager/PreviewManager.h"
#include "app/rendering/IRenderer.h"
#include "app/rendering/Manager.h"
#include "app/shell/controller/AppController.h"
#include "app/shell/window/AboutPresenter.h"
#include "app/updates/UpdateCheckerPresenter.h"
#include "toolbox/qt/registerMetaTypes.h"
#include "toolbox/qt/ui/registerMetaTypes.h"

#include <QAbstractItemModel>
#include <QQmlEngine>

namespace {

constexpr const char *kModule = "Quorvel";
// The message QML gives when it tries to create an object from one of the namespaces registered at
// the end of registerTypes.
constexpr const char *kOnlyEnums = "Error: only enums";

void registerTypes()
{
    toolbox::qt::registerMetaTypes();
    toolbox::qt::ui::registerMetaTypes();

    // The bus registers the types of its signal, which cross threads.
    MessageDispatcher::instance();
    qRegisterMetaType<aux::Result *>("aux::Result*");
    // The fold-engine enumerations, the transform matrix and the model classes.
    app::model::registerModelTypes();

    // QML can refer to the type as App, but an attempt to create one fails with the message given
    // here.
    qmlRegisterUncreatableType<AppController>(kModule, 1, 0, "App",
        QStringLiteral("Error: the application controller is the context property app"));
    qml::ImageItemTx::registerType();
    // Unlike App, these two items can be created from QML, which requires a default constructor of
    // both.
    qmlRegisterType<app::editor::Item>(kModule, 1, 0, "DielineEditorItem");
    qmlRegisterType<app::editor::Ruler>(kModule, 1, 0, "DielineEditorRuler");

    // A queued signal looks its argument types up by the name written in its declaration, so the
    // namespace belongs in the string.
    qRegisterMetaType<app::dieline::eProviderType>("app::dieline::eProviderType");
    qRegisterMetaType<app::dieline::eDirection>("app::dieline::eDirection");
    qRegisterMetaType<app::dieline::DielineId>("app::dieline::DielineId");

    // Objects handed to QML as property values or invokable results.
    qRegisterMetaType<app::exporter::Manager *>("app::exporter::Manager *");
    // Qt normalizes the spacing of these names: with or without the blank before the star they
    // mean the same type.
    qRegisterMetaType<app::rendering::Manager *>("app::rendering::Manager *");
    qRegisterMetaType<app::rendering::IRenderer *>("app::rendering::IRenderer *");
    qRegisterMetaType<app::dieline::LongOperation *>("app::dieline::LongOperation *");
    qRegisterMetaType<app::dieline::DielineManager *>("app::dieline::DielineManager *");
    qRegisterMetaType<app::renderer::PreviewManager *>("app::renderer::PreviewManager *");
    qRegisterMetaType<AboutPresenter *>("AboutPresenter *");
    qRegisterMetaType<Settings *>("Settings *");
    qRegisterMetaType<UpdateCheckerPresenter *>("UpdateCheckerPresenter *");
    qRegisterMetaType<PluginsInstaller *>("PluginsInstaller *");
    qRegisterMetaType<PaperTypes::Manager *>("PaperTypes::Manager *");
    qRegisterMetaType<app::editor::Presenter *>("app::editor::Presenter *");
    qRegisterMetaType<QAbstractItemModel *>("QAbstractItemModel*");

    // Uniform values and editor points.
    qRegisterMetaType<glm::vec2>("glm::vec2");
    qRegisterMetaType<glm::vec3>("glm::vec3");
    qRegisterMetaType<glm::vec4>("glm::vec4");
    qRegisterMetaType<glm::mat4x4>("glm::mat4x4");

    // QML reads the enumerations of these namespaces, as Dielines.JSON or Model.Error.
    qmlRegisterUncreatableMetaObject(
        app::dieline::staticMetaObject, kModule, 1, 0, "Dielines", QLatin1String(kOnlyEnums));
    // Through a namespace's meta-object QML sees just the enumerations marked with Q_ENUM_NS; a
    // new one without the mark stays unknown there.
    qmlRegisterUncreatableMetaObject(
        app::model::staticMetaObject, kModule, 1, 0, "Model", QLatin1String(kOnlyEnums));
}

} // namespace

void registerAppTypes()
{
    static bool registered = false;
    if (registered)
        return;
    // Set before the work starts, so a nested call made during the registration would return at
    // once.
    registered = true;
    registerTypes();
}
