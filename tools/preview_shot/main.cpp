// preview_shot (--sample=NAME | LAYOUT.json) --output=FILE.png [--progress=P] [--yaw=DEG]
// [--pitch=DEG] [--distance=CM] [--profile=high|medium|low] [--size=WxH]: shows a built-in
// sample or a JSON layout in the QML preview item, as the main window does (a QQuickWidget), at
// a fold progress (0 flat, 1 folded; the layout's own when not given), from a camera direction
// (the document's default when not given) fitted to the model, or at a given distance, in a
// quality profile (lowered to what the graphics driver runs), and saves the picture as PNG. Its
// settings live in a temporary folder, so the user's are not touched. It needs a display (run
// it under xvfb-run -a without one).

#include "app/common/Result.h"
#include "app/common/Settings.h"
#include "app/dieline/DielineId.h"
#include "app/dieline/DielineManager.h"
#include "app/dieline/LongOperation.h"
#include "app/dieline/json/JSONDataProvider.h"
#include "app/model/Camera.h"
#include "app/model/QuorvelDocument.h"
#include "app/model/QuorvelElement.h"
#include "app/model/SceneParams.h"
#include "app/model/geometry/GeometryManager.h"
#include "app/renderer/item/QuorvelPreviewQFO.h"
#include "app/shell/controller/AppController.h"
#include "toolbox/qt/model/SubmodelsList.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QQmlContext>
#include <QQuickWidget>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <optional>

namespace {

constexpr int kFoldWaitMs = 60000;

struct sOptions
{
    QString sample;
    QString layout;
    QString output;
    std::optional<double> progress;
    std::optional<float> yaw;
    std::optional<float> pitch;
    std::optional<float> distance;
    int profile = 2;
    QSize size { 800, 600 };
};

int usage()
{
    std::fprintf(stderr,
        "usage: preview_shot (--sample=NAME | LAYOUT.json) --output=FILE.png [--progress=P] "
        "[--yaw=DEG] [--pitch=DEG] [--distance=CM] [--profile=high|medium|low] [--size=WxH]\n");
    return 2;
}

std::optional<sOptions> parse(const QStringList &arguments)
{
    sOptions options;
    bool ok = true;
    const auto number = [&ok](const QString &text) {
        bool parsed = false;
        const double value = text.toDouble(&parsed);
        ok = ok && parsed;
        return value;
    };
    for (const QString &argument : arguments) {
        const QString value = argument.section(QLatin1Char('='), 1);
        if (argument.startsWith(QLatin1String("--sample=")))
            options.sample = value;
        else if (argument.startsWith(QLatin1String("--output=")))
            options.output = value;
        else if (argument.startsWith(QLatin1String("--progress=")))
            options.progress = number(value);
        else if (argument.startsWith(QLatin1String("--yaw=")))
            options.yaw = float(number(value));
        else if (argument.startsWith(QLatin1String("--pitch=")))
            options.pitch = float(number(value));
        else if (argument.startsWith(QLatin1String("--distance=")))
            options.distance = float(number(value));
        else if (argument.startsWith(QLatin1String("--profile="))) {
            options.profile = QStringList { QStringLiteral("high"), QStringLiteral("medium"),
                QStringLiteral("low") }
                                  .indexOf(value.toLower());
            ok = ok && options.profile >= 0;
        } else if (argument.startsWith(QLatin1String("--size="))) {
            const QStringList sides = value.split(QLatin1Char('x'));
            ok = ok && sides.size() == 2;
            if (ok)
                options.size = QSize(int(number(sides[0])), int(number(sides[1])));
            ok = ok && !options.size.isEmpty() && options.size.width() <= 8192
                && options.size.height() <= 8192;
        } else if (!argument.startsWith(QLatin1String("--")) && options.layout.isEmpty())
            options.layout = argument;
        else
            ok = false;
    }
    if (!ok || options.output.isEmpty() || options.sample.isEmpty() == options.layout.isEmpty())
        return std::nullopt;
    return options;
}

// Runs the event loop until the element's geometry is published and no fold is pending.
bool waitForFold(app::model::QuorvelDocument &document,
    const std::shared_ptr<app::model::QuorvelElement> &element, const bool &published)
{
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < kFoldWaitMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 25);
        const auto [snapshot, computing] = document.geometryManager()->snapshot(element, false);
        if (published && snapshot && !computing)
            return true;
        QThread::msleep(5);
    }
    return false;
}

// Pulls the layout into a new element of the document, as "Receive Dieline" does; the
// element, or null with the reason printed.
std::shared_ptr<app::model::QuorvelElement> pullLayout(
    const std::shared_ptr<app::model::QuorvelDocument> &document, const sOptions &options)
{
    const app::dieline::DielineId id = options.sample.isEmpty()
        ? app::dieline::DielineId(QUrl::fromLocalFile(QFileInfo(options.layout).absoluteFilePath())
                                      .toString()
                                      .replace(0, 5, QStringLiteral("json:")))
        : app::dieline::DielineId(QStringLiteral("qrcjson:///samples/%1.json").arg(options.sample));
    app::dieline::DielineManager manager([document] { return document; },
        { { app::dieline::eProviderType::JSON,
            [] { return std::make_shared<app::dieline::json::JSONDataProvider>(); } } });
    std::unique_ptr<app::dieline::LongOperation> operation(manager.prepareOperation(nullptr));
    QElapsedTimer waited;
    waited.start();
    manager.pull(operation.get(), id);
    while (!operation->isDone() && waited.elapsed() < kFoldWaitMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 25);
    const std::shared_ptr<aux::Result> result = operation->resultPtr();
    if (!operation->isDone() || !result->ok()) {
        std::fprintf(stderr, "preview_shot: %s: %s\n", qPrintable(id.toString()),
            operation->isDone() ? qPrintable(result->description()) : "no answer");
        return nullptr;
    }
    const toolbox::qt::model::SubmodelsList *elements = document->model()->elementsList();
    return std::dynamic_pointer_cast<app::model::QuorvelElement>(elements->at(0));
}

const QByteArray kPage = "import QtQuick 2.12\nimport Quorvel 1.0\n"
                         "QuorvelPreview { Component.onCompleted: setDocument(shotDocument) }\n";

int run(const sOptions &options, const QString &folder)
{
    app::settings()->set(
        QString::fromLatin1(app::renderer::VisualsController::kProfileKey), options.profile);
    // The picture shows the camera where it is asked to be, not on its way there.
    app::settings()->set(QStringLiteral("SmoothCamera"), false);

    AppController::skipUpdateCheck();
    const std::shared_ptr<AppController> controller = AppController::instance();
    const std::shared_ptr<app::model::QuorvelDocument> document = controller->document();
    bool published = false;
    QObject::connect(document.get(), &app::model::QuorvelDocument::geometryChanged,
        [&published] { published = true; });
    const std::shared_ptr<app::model::QuorvelElement> element = pullLayout(document, options);
    if (!element)
        return 1;
    if (!waitForFold(*document, element, published)) {
        std::fprintf(stderr, "preview_shot: the layout did not fold\n");
        return 1;
    }
    if (options.progress && *options.progress != element->get_animation()) {
        published = false;
        element->set_animation(*options.progress);
        if (!waitForFold(*document, element, published)) {
            std::fprintf(stderr, "preview_shot: the layout did not fold\n");
            return 1;
        }
    }

    app::model::Camera *camera = document->model()->sceneParams()->camera();
    app::model::sCameraInfo pose = *camera->cameraInfo();
    pose.yaw = options.yaw.value_or(pose.yaw);
    pose.pitch = options.pitch.value_or(pose.pitch);
    camera->setCamera(pose);
    controller->zoomCameraToScene(float(options.size.width()) / float(options.size.height()));
    if (options.distance) {
        pose = *camera->cameraInfo();
        pose.distance = *options.distance;
        camera->setCamera(pose);
    }

    const QString page = folder + QStringLiteral("/Shot.qml");
    QFile file(page);
    if (!file.open(QIODevice::WriteOnly) || file.write(kPage) != kPage.size())
        return 1;
    file.close();
    app::renderer::QuorvelPreviewQFO::registerType();
    QQuickWidget view;
    view.setAttribute(Qt::WA_DontShowOnScreen);
    view.setResizeMode(QQuickWidget::SizeRootObjectToView);
    view.rootContext()->setContextProperty(QStringLiteral("shotDocument"), document.get());
    view.setSource(QUrl::fromLocalFile(page));
    if (view.status() != QQuickWidget::Ready) {
        for (const QQmlError &error : view.errors())
            std::fprintf(stderr, "preview_shot: %s\n", qPrintable(error.toString()));
        return 1;
    }
    view.resize(options.size);
    view.show();

    // The first frames make the preview manager, the models and their textures: the picture is
    // taken once two frames in a row are the same.
    QImage picture = view.grabFramebuffer();
    for (int frame = 0; frame < 100; ++frame) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 25);
        const QImage next = view.grabFramebuffer();
        const bool same = next == picture;
        picture = next;
        if (same && frame > 1)
            break;
    }
    if (picture.isNull() || !picture.save(options.output, "PNG")) {
        std::fprintf(stderr, "preview_shot: cannot write %s\n", qPrintable(options.output));
        return 1;
    }
    const int profile = controller->visuals()->profile();
    std::printf("preview_shot: %s, %d x %d, profile %s, progress %g, yaw %g, pitch %g, "
                "distance %g cm\n",
        qPrintable(options.output), picture.width(), picture.height(),
        profile >= 0 ? qPrintable(controller->visuals()->profileNames().value(profile)) : "none",
        element->get_animation(), double(camera->cameraInfo()->yaw),
        double(camera->cameraInfo()->pitch), double(camera->cameraInfo()->distance));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    // Settings go to a folder of this run: the profile and camera smoothing asked for here
    // must not become the user's.
    QTemporaryDir folder;
    if (!folder.isValid())
        return 1;
    qputenv("XDG_CONFIG_HOME", folder.path().toLocal8Bit());

    QApplication::setOrganizationName(QStringLiteral("Quillbarrow"));
    QApplication::setApplicationName(QStringLiteral("Quorvel"));
    QApplication app(argc, argv);
    const std::optional<sOptions> options = parse(app.arguments().mid(1));
    if (!options)
        return usage();
    const int code = run(*options, folder.path());
    AppController::releaseInstance();
    return code;
}
