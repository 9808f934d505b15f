/*
 * Builds one HTML page that carries the scene as an embedded GLB, together with the viewer script
 * and environment map. exportSceneTo chooses the GLB options, loads the resources and creates the
 * page; writePage then walks the template once and writes each value where its placeholder stands.
 * On reaching the GLB placeholder it runs the GLB exporter, whose output passes through GlbInto,
 * the zlib writer and the Base64 writer into the page. exportScene and makePage use the same route
 * with files held in memory.
 */
#include "app/exporter/HTML.h"

#include "app/common/Exception.h"
#include "app/common/FileUtils.h"
#include "app/exporter/ExportScene.h"
#include "app/exporter/GLB.h"
#include "app/exporter/IOutputFiles.h"
#include "app/exporter/MemoryFiles.h"
#include "toolbox/qt/stream/base64_writer.h"
#include "toolbox/qt/stream/zlib_writer.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>

// The page resources are compiled into this library; naming them here makes the linker keep
// them whenever the exporter is linked.
static void initPageResources() { Q_INIT_RESOURCE(html_export); }

namespace app::exporter {

namespace {

// Passed to the GLB exporter as its target path; GlbInto ignores it, so it never names a real
// file.
constexpr const char *kGlbName = "scene.glb";

// The dieline line styles of a fresh default visual profile (the preview's defaults, not its
// current settings): widths 3, crease dash and gap 8, both colours opaque rgb(10, 10, 10).
constexpr int kLineWidth = 3;
constexpr int kCreaseDash = 8;
constexpr int kCreaseGap = 8;
const QColor kLineColour(10, 10, 10);

// Both embedded files: Base64 of their zlib stream (header, deflate data, Adler-32) at
// level 1, which the viewer inflates in the browser.
constexpr int kCompressionLevel = 1;

// Writes what `source` writes, compressed and encoded, into `page`, a device of `files`;
// returns the bytes written by `source` before compression.
qint64 writeZlibBase64(
    IOutputFiles &files, QIODevice &page, const std::function<void(QIODevice &)> &source)
{
    toolbox::qt::stream::base64_writer text(page);
    toolbox::qt::stream::zlib_writer compressed(text, kCompressionLevel);
    source(compressed);
    // The order matters: finishing the zlib stream still sends its last bytes to the Base64
    // writer, which can write its own ending only after them.
    if (!compressed.finish() || !text.finish())
        files.writeFailed(page);
    return compressed.bytesIn();
}

// Hands the GLB exporter's one file to the page's encoding: a refused write is the page's.
class GlbInto : public IOutputFiles
{
public:
    GlbInto(IOutputFiles &files, QIODevice &page, QIODevice &device)
        : m_files(files)
        , m_page(page)
        , m_device(device)
    { }
    // Name and size are ignored and the same device is returned each time, so a second file would
    // run on into the first one's stream.
    QIODevice &create(const QString &, qint64) override { return m_device; }
    // The exporter reports the encoding device, which `m_files` did not create, so the page is
    // passed in its place.
    Exception writeFailure(QIODevice &) override { return m_files.writeFailure(m_page); }

private:
    IOutputFiles &m_files;
    QIODevice &m_page;
    QIODevice &m_device;
};

// Cuts at the first zero byte, so "ab\0cd" gives "ab"; text without one is returned whole.
QByteArray upToZero(const QByteArray &text)
{
    const int zero = text.indexOf('\0');
    return zero < 0 ? text : text.left(zero);
}

QByteArray escapeHtml(const QString &text) { return text.toHtmlEscaped().toUtf8(); }

// A short write counts as a failure too: 60 of 100 bytes accepted is reported like an error.
void writeAll(IOutputFiles &files, QIODevice &page, const QByteArray &bytes)
{
    if (page.write(bytes) != bytes.size())
        files.writeFailed(page);
}

} // namespace

HTML::~HTML() = default;

// The document is read only in captureScene; everything after works on the captured scene.
FileMap HTML::ExportAnimation(const std::shared_ptr<app::model::QuorvelDocument> &doc,
    app::model::QuorvelElement *element, const QString &path, QMap<QString, QVariant> options,
    ILogger *logger)
{
    return exportScene(captureScene(doc, element), path, std::move(options), logger);
}

QVariantMap HTML::animationOptions(const sExportScene &scene, QVariantMap options)
{
    // The first element's fraction sets the start position in percent: 0.25 gives 25 and 1.5 is
    // held at 100. A non-finite value is caught first because std::clamp would let NaN through.
    const double animation = scene.elements.empty() ? 0.0 : scene.elements.front().animation;
    const double progress
        = std::isfinite(animation) ? std::clamp(animation * 100.0, 0.0, 100.0) : 0.0;
    // Each insert replaces a caller's value under the same key; other options pass through
    // unchanged.
    options.insert(QStringLiteral("GlbExportAnimationProgress"), progress);
    options.insert(QStringLiteral("GlbExport2dLines"), true);
    options.insert(QStringLiteral("GlbExplode2dLines"), true);
    // The line data is requested either way; this sets just whether it shows.
    options.insert(QStringLiteral("Glb2dLinesVisible"), scene.showDieline3D);
    // GlbMaterials::lineMaterialIndex looks up these style keys by the same spelling. A mismatch
    // would raise no error but fall back to black or a width of 1.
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
    // Must come before the reads, since the ":/export" paths resolve only once the resource is
    // registered.
    initPageResources();
    return { aux::readFile(QStringLiteral(":/export/html-template.html")),
        aux::readFile(QStringLiteral(":/export/html-engine.js")),
        aux::readFile(QStringLiteral(":/export/env.hdr")) };
}

void HTML::writePage(IOutputFiles &files, QIODevice &page, const GlbSource &glb,
    const QString &title, const QColor &from, const QColor &to, const sPageResources &resources)
{
    // The bytes are captured by copy because the returned function runs later, when the scan meets
    // its placeholder.
    const auto text = [&files, &page](QByteArray bytes) {
        return [&files, &page, bytes] { writeAll(files, page, bytes); };
    };
    // The template decides the order of output, not this table. A value is produced when its
    // placeholder is met, so without {GLB} the exporter is never run, and with two it would run
    // twice. Colours are written as #rrggbb, which drops alpha.
    const std::pair<QByteArray, std::function<void()>> values[] = {
        { "{BGFROM}", text(from.name().toLatin1()) },
        { "{BGTO}", text(to.name().toLatin1()) },
        { "{TITLE}", text(upToZero(escapeHtml(title))) },
        { "{GLB}",
            [&] {
                // The byte count is known only once the stream is finished, so the page is already
                // partly written when this throws.
                if (writeZlibBase64(files, page, glb) == 0)
                    throw Exception(QStringLiteral("Error exporting to GLB"));
            } },
        { "{ENVMAP}",
            [&] {
                writeZlibBase64(
                    files, page, [&](QIODevice &device) { device.write(resources.envmap); });
            } },
        { "{SCRIPT}", text(upToZero(resources.engine)) },
    };
    const QByteArray &pageTemplate = resources.pageTemplate;
    int done = 0;
    // Values go straight to the page and are not scanned again, so a title of "{GLB}" stays plain
    // text. `done` marks the end of the template text already handled. In "a{x}{TITLE}b" the brace
    // at 1 matches nothing and stays pending; the match at 4 writes "a{x}" and the title, both
    // positions move to 11, and "b" follows after the loop.
    for (int at = pageTemplate.indexOf('{'); at >= 0; at = pageTemplate.indexOf('{', at)) {
        const auto match
            = std::find_if(std::begin(values), std::end(values), [&](const auto &value) {
                  return pageTemplate.mid(at, value.first.size()) == value.first;
              });
        if (match == std::end(values)) {
            ++at;
            continue;
        }
        writeAll(files, page, pageTemplate.mid(done, at - done));
        match->second();
        at += match->first.size();
        done = at;
    }
    writeAll(files, page, pageTemplate.mid(done));
}

// Wraps GLB bytes that already exist; empty `glb` throws, as writePage rejects a GLB of no bytes.
QByteArray HTML::makePage(const QByteArray &glb, const QString &title, const QColor &from,
    const QColor &to, const sPageResources &resources)
{
    MemoryFiles files;
    const QString name = QStringLiteral("page.html");
    writePage(
        files, files.create(name, 0), [&](QIODevice &device) { device.write(glb); }, title, from,
        to, resources);
    return files.files().value(name);
}

FileMap HTML::exportScene(const sExportScene &scene, const QString &path,
    QMap<QString, QVariant> options, ILogger *logger)
{
    MemoryFiles files;
    exportSceneTo(scene, path, std::move(options), logger, files);
    return files.files();
}

void HTML::exportSceneTo(const sExportScene &scene, const QString &path,
    QMap<QString, QVariant> options, ILogger *logger, IOutputFiles &files)
{
    const QVariantMap glbOptions = scene.animated ? animationOptions(scene, options) : options;
    // The default applies only when the key is absent; an empty title is kept.
    const QString title = options.contains(QStringLiteral("title"))
        ? options.value(QStringLiteral("title")).toString()
        : QStringLiteral("Scene");
    const sPageResources pageResources = resources();
    // The page is filed under the bare file name: "out/box.html" becomes "box.html".
    QIODevice &page = files.create(QFileInfo(path).fileName(), 0);
    writePage(
        files, page,
        [&](QIODevice &device) {
            // Built inside the callback because `device` is the encoder that writePage sets up for
            // this one value and is gone afterwards.
            GlbInto glb(files, page, device);
            GLB().exportSceneTo(scene, QLatin1String(kGlbName), glbOptions, logger, glb);
        },
        title, scene.backgroundFrom, scene.backgroundTo, pageResources);
}

} // namespace app::exporter
