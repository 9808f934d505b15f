/*
 * Keeps an ordered list of renderer titles with their factories and turns an index chosen in QML
 * into a new renderer. The constructor puts in two entries and `add` appends behind them, so a
 * position in `renderers` is also the index for `make`. The document source is asked again at each
 * `make`, so a renderer gets the document open at that moment.
 */
#include "app/rendering/Manager.h"

#include "app/rendering/IRenderer.h"
#include "app/rendering/opengl/Renderer.h"
#include "app/rendering/vantrel/Renderer.h"
#include "translation/translate.h"

#include <QQmlEngine>
#include <QThread>

#include <algorithm>
#include <utility>

namespace app::rendering {

Manager::Manager(DocumentSource document, QObject *parent)
    : QObject(parent)
    , m_document(std::move(document))
{
    m_renderers.push_back({ translate("Rendering", "Built-In Renderer"),
        [](const auto &doc) { return new opengl::Renderer(doc); } });
    m_renderers.push_back({ translate("Rendering", "Vantrel Renderer"),
        [](const auto &doc) { return new vantrel::Renderer(doc); } });
}

Manager::~Manager() = default;

QStringList Manager::renderers() const
{
    QStringList titles;
    for (const auto &info : m_renderers)
        titles.append(info.title);
    return titles;
}

QVariantList Manager::imageFormats() const
{
    std::vector<QStringList> formats { { translate("Rendering", "PNG files"), "png" },
        { translate("Rendering", "JPEG files"), "jpg" } };
    // Sorts by the translated title, so the order depends on the language: untranslated, "JPEG
    // files" comes before "PNG files".
    std::stable_sort(formats.begin(), formats.end(),
        [](const QStringList &a, const QStringList &b) { return a.first() < b.first(); });
    QVariantList result;
    for (const auto &format : formats)
        result.append(QVariant(format));
    return result;
}

IRenderer *Manager::make(int idx)
{
    Q_ASSERT(QThread::currentThread() == thread());
    if (idx < 0 || idx >= int(m_renderers.size()))
        return nullptr;
    IRenderer *renderer = m_renderers[size_t(idx)].factory(m_document ? m_document() : nullptr);
    // Leaves deletion to the QML garbage collector; the manager keeps no pointer to the renderer.
    QQmlEngine::setObjectOwnership(renderer, QQmlEngine::JavaScriptOwnership);
    return renderer;
}

void Manager::add(sRendererInfo info) { m_renderers.push_back(std::move(info)); }

} // namespace app::rendering
