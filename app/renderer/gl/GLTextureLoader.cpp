#include "app/renderer/gl/GLTextureLoader.h"

#include "app/common/MessageDispatcher.h"
#include "app/renderer/gl/GLBackend.h"
#include "app/renderer/gl/GLTexture2D.h"
#include "app/renderer/gl/TextureUploadThread.h"
#include "toolbox/error/report.h"
#include "toolbox/qt/model/ImageObject.h"

#include <QThread>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <thread>

namespace app::renderer::gl {

namespace {

// Ends a preparation on every path, exceptions included: `busy` is cleared before the
// preparing queue is locked, so a drop that waits on the flag under that lock always ends.
class PreparationScope
{
public:
    PreparationScope(TextureLoaderBase::OrderQueue &preparing, TextureLoaderBase::OrderPtr order)
        : m_preparing(preparing)
        , m_order(std::move(order))
    { }
    ~PreparationScope()
    {
        m_order->busy.exchange(false);
        m_preparing.remove(m_order);
    }
    PreparationScope(const PreparationScope &) = delete;
    PreparationScope &operator=(const PreparationScope &) = delete;

private:
    TextureLoaderBase::OrderQueue &m_preparing;
    TextureLoaderBase::OrderPtr m_order;
};

} // namespace

GLTextureLoader::GLTextureLoader(GLBackend &backend)
    : m_backend(backend)
    , m_singleLevel(backend.isES())
{
    // Three quarters of the logical processors, at least one.
    m_pool.setMaxThreadCount(std::max(1, int(float(QThread::idealThreadCount()) * 0.75f + 0.5f)));
}

GLTextureLoader::~GLTextureLoader()
{
    m_stopping = true;
    m_pool.waitForDone();
    m_pool.setMaxThreadCount(0);
    m_ready.clear();
    m_preparing.clear();
    m_pending.clear();
}

TexturePtr GLTextureLoader::createTexture() { return m_backend.createTexture(); }

bool GLTextureLoader::canLoadTextures() const { return true; }

void GLTextureLoader::load(
    const TexturePtr &texture, const std::shared_ptr<toolbox::qt::model::ImageObject> &image)
{
    if (!image || image->isEmpty())
        return;
    dropTextureRequestsFor(texture);
    m_pending.push(std::make_shared<sTextureOrder>(texture, image));
    // Each load starts one task, which serves whichever request is first when it starts.
    QtConcurrent::run(&m_pool, this, &GLTextureLoader::decodeNext);
}

void GLTextureLoader::dropTextureRequestsFor(const TexturePtr &texture)
{
    // In the order a request moves through the queues, each move made before it leaves the
    // earlier queue, so a request moving on meanwhile is met in the next queue.
    m_pending.removeForTexture(texture, nullptr);
    m_preparing.removeForTexture(texture, [](sTextureOrder &order) {
        // The preparation under way finishes first; the texture keeps what it received.
        while (order.busy.load())
            std::this_thread::yield();
        order.cancelled.exchange(true);
    });
    m_ready.removeForTexture(texture, nullptr);
}

void GLTextureLoader::decodeNext()
{
    OrderPtr order;
    {
        // Taken and moved on in one step, so a drop never misses the request in between.
        const OrderQueue::Lock locked = m_pending.lock();
        order = m_pending.takeFirst();
        if (!order)
            return;
        m_preparing.push(order);
    }
    const PreparationScope scope(m_preparing, order);
    if (m_stopping || !order->isValid() || order->cancelled)
        return;
    try {
        prepare(order);
    } catch (const std::exception &error) {
        // Memory running out while decoding or scaling: the texture keeps what it had.
        toolbox::error::report(std::string("A texture could not be prepared."), error.what(),
            TOOLBOX_ERROR_HERE(), toolbox::error::event::kError);
    }
}

void GLTextureLoader::prepare(const OrderPtr &order)
{
    order->busy.exchange(true);
    const QImage image = order->image->get_image();
    if (image.isNull() || order->cancelled)
        return;
    order->texture->setImage(image, m_singleLevel);
    // The decoded image is not needed once its levels are made: its memory goes here rather
    // than on the render thread when the request ends.
    order->image->compact();
    if (order->cancelled)
        return;
    m_ready.push(order);
    MessageDispatcher::instance()->send(QString::fromLatin1(Quorvel::kPreviewUdate), this);
}

void GLTextureLoader::finishAll()
{
    m_pool.waitForDone();
    while (!m_ready.isEmpty()) {
        if (processUploadStep())
            continue;
        // Every ready texture waits for the upload thread.
        if (TextureUploadThread *uploads = m_backend.textureUploads())
            uploads->waitUntilIdle();
    }
}

bool GLTextureLoader::processUploadStep()
{
    // Textures still being made on the upload thread are passed over and put back: they did
    // nothing, and the upload thread asks for a frame when it is done.
    std::vector<OrderPtr> waiting;
    bool served = false;
    while (!served) {
        const OrderPtr order = m_ready.takeFirst();
        if (!order || !order->isValid())
            break;
        int result = 0;
        do
            result = order->texture->uploadStep();
        while (result == 3);
        if (result == 1) {
            waiting.push_back(order);
            continue;
        }
        served = true;
        if (result == 2) {
            const OrderQueue::Lock locked = m_ready.lock();
            std::list<OrderPtr> &entries = m_ready.entries();
            entries.push_back(order);
            for (const OrderPtr &entry : entries)
                entry->priority = entry->texture->idleMilliseconds();
            entries.sort(
                [this](const OrderPtr &a, const OrderPtr &b) { return compareOrders(*a, *b); });
        }
    }
    for (OrderPtr &order : waiting)
        m_ready.push(std::move(order));
    return served;
}

bool GLTextureLoader::hasDisplayableTexture(const ITexture &texture) const
{
    const auto *glTexture = dynamic_cast<const GLTexture2D *>(&texture);
    return glTexture ? glTexture->hasDisplayableTexture() : texture.isValid();
}

} // namespace app::renderer::gl
