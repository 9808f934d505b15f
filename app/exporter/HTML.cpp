#include "app/exporter/HTML.h"

#include "app/common/Exception.h"
#include "app/common/FileUtils.h"
#include "app/exporter/ExportScene.h"
#include "app/exporter/GLB.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>

// The page resources are compiled into this library; naming them here makes the linker keep
// them whenever the exporter is linked.
static void initPageResources() { Q_INIT_RESOURCE(html_export); }

namespace app::exporter {

namespace {

constexpr const char *kGlbName = "scene.glb";

// The dieline line styles of a fresh default visual profile (the preview's defaults, not its
// current settings): widths 3, crease dash and gap 8, both colours opaque rgb(10, 10, 10).
constexpr int kLineWidth = 3;
constexpr int kCreaseDash = 8;
constexpr int kCreaseGap = 8;
const QColor kLineColour(10, 10, 10);

// Base64 of the zlib stream (header, deflate data, Adler-32) at level 1; qCompress puts a
// four-byte length in front of it.
QByteArray zlibBase64(const QByteArray &bytes) { return qCompress(bytes, 1).mid(4).toBase64(); }

QByteArray upToZero(const QByteArray &text)
{
    const int zero = text.indexOf('\0');
    return zero < 0 ? text : text.left(zero);
}

QByteArray escapeHtml(const QString &text) { return text.toHtmlEscaped().toUtf8(); }

} // namespace

HTML::~HTML() = default;

FileMap HTML::ExportAnimation(const std::shared_ptr<app::model::QuorvelDocument> &doc,
    app::model::QuorvelElement *element, const QString &path, QMap<QString, QVariant> options,
    ILogger *logger)
{
    return exportScene(captureScene(doc, element), path, std::move(options), logger);
}

QVariantMap HTML::animationOptions(const sExportScene &scene, QVariantMap options)
{
    const double animation = scene.elements.empty() ? 0.0 : scene.elements.front().animation;
    const double progress
        = std::isfinite(animation) ? std::clamp(animation * 100.0, 0.0, 100.0) : 0.0;
    options.insert(QStringLiteral("GlbExportAnimationProgress"), progress);
    options.insert(QStringLiteral("GlbExport2dLines"), true);
    options.insert(QStringLiteral("GlbExplode2dLines"), true);
    options.insert(QStringLiteral("Glb2dLinesVisible"), scene.showDieline3D);
    options.insert(QStringLiteral("Glb2dLinesCutWidth"), kLineWidth);
    options.insert(QStringLiteral("Glb2dLinesCutsColor"), kLineColour);
    options.insert(QStringLiteral("Glb2dLinesCreaseWidth"), kLineWidth);
    options.insert(QStringLiteral("Glb2dLinesCreaseDashLength"), kCreaseDash);
    options.insert(QStringLiteral("Glb2dLinesCreaseGapLength"), kCreaseGap);
    options.insert(QStringLiteral("Glb2dLinesCreasesColor"), kLineColour);
    return options;
}

HTML::sPageResources HTML::resources()
{
    initPageResources();
    return { aux::readFile(QStringLiteral(":/export/html-template.html")),
        aux::readFile(QStringLiteral(":/export/html-engine.js")),
        aux::readFile(QStringLiteral(":/export/env.hdr")) };
}

QByteArray HTML::makePage(const QByteArray &glb, const QString &title, const QColor &from,
    const QColor &to, const sPageResources &resources)
{
    const std::pair<QByteArray, QByteArray> values[] = {
        { "{BGFROM}", from.name().toLatin1() },
        { "{BGTO}", to.name().toLatin1() },
        { "{TITLE}", upToZero(escapeHtml(title)) },
        { "{GLB}", zlibBase64(glb) },
        { "{ENVMAP}", zlibBase64(resources.envmap) },
        { "{SCRIPT}", upToZero(resources.engine) },
    };
    const QByteArray &page = resources.pageTemplate;
    QByteArray result;
    result.reserve(page.size() + values[3].second.size() + values[5].second.size() + 1024);
    int done = 0;
    for (int at = page.indexOf('{'); at >= 0; at = page.indexOf('{', at)) {
        const auto match = std::find_if(std::begin(values), std::end(values),
            [&](const auto &value) { return page.mid(at, value.first.size()) == value.first; });
        if (match == std::end(values)) {
            ++at;
            continue;
        }
        result.append(page.constData() + done, at - done);
        result.append(match->second);
        at += match->first.size();
        done = at;
    }
    result.append(page.constData() + done, page.size() - done);
    return result;
}

FileMap HTML::exportScene(const sExportScene &scene, const QString &path,
    QMap<QString, QVariant> options, ILogger *logger)
{
    const QVariantMap glbOptions = scene.animated ? animationOptions(scene, options) : options;
    const FileMap glbFiles = GLB().exportScene(scene, QLatin1String(kGlbName), glbOptions, logger);
    const QByteArray glb = glbFiles.value(QLatin1String(kGlbName));
    if (glb.isEmpty())
        throw Exception(QStringLiteral("Error exporting to GLB"));
    const QString title = options.contains(QStringLiteral("title"))
        ? options.value(QStringLiteral("title")).toString()
        : QStringLiteral("Scene");
    FileMap files;
    files.insert(QFileInfo(path).fileName(),
        makePage(glb, title, scene.backgroundFrom, scene.backgroundTo, resources()));
    return files;
}

} // namespace app::exporter
