/*
 * Queues load requests and ranks pairs of them for service. A queue shares ownership of its
 * requests, so one that is removed lives on while another holder keeps it, and its image is
 * compacted only after that. Queue calls may nest on one thread, since the mutex is recursive.
 */
#include "app/renderer/core/TextureLoaderBase.h"

#include "toolbox/qt/model/ImageObject.h"

#include <cstdlib>

namespace app::renderer {

TextureLoaderBase::sTextureOrder::sTextureOrder(
    TexturePtr texture_, std::shared_ptr<toolbox::qt::model::ImageObject> image_)
    : texture(std::move(texture_))
    , image(std::move(image_))
{ }

TextureLoaderBase::sTextureOrder::~sTextureOrder()
{
    // The decoded copy is only needed while the request lives; the PNG bytes stay.
    if (image)
        image->compact();
}

void TextureLoaderBase::OrderQueue::push(const OrderPtr &order)
{
    const Lock locked = lock();
    m_entries.push_back(order);
}

TextureLoaderBase::OrderPtr TextureLoaderBase::OrderQueue::takeFirst()
{
    const Lock locked = lock();
    if (m_entries.empty())
        return nullptr;
    OrderPtr first = std::move(m_entries.front());
    m_entries.pop_front();
    return first;
}

void TextureLoaderBase::OrderQueue::remove(const OrderPtr &order)
{
    const Lock locked = lock();
    m_entries.remove(order);
}

void TextureLoaderBase::OrderQueue::removeForTexture(
    const TexturePtr &texture, const std::function<void(sTextureOrder &)> &callback)
{
    const Lock locked = lock();
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if ((*it)->texture != texture) {
            ++it;
            continue;
        }
        // Runs with the mutex held and the entry still in the list. The callback must not remove
        // this entry itself, or `it` would dangle before the erase below.
        if (callback)
            callback(**it);
        it = m_entries.erase(it);
    }
}

bool TextureLoaderBase::OrderQueue::isEmpty() const
{
    const Lock locked = lock();
    return m_entries.empty();
}

void TextureLoaderBase::OrderQueue::clear()
{
    // Declared before the lock, so it is destroyed after the lock has been released.
    std::list<OrderPtr> released; // compacted outside the lock
    const Lock locked = lock();
    released.swap(m_entries);
}

TextureLoaderBase::OrderQueue::Lock TextureLoaderBase::OrderQueue::lock() const
{
    return Lock(m_mutex);
}

bool TextureLoaderBase::compareOrders(const sTextureOrder &a, const sTextureOrder &b) const
{
    // Idle times of 500 and 480 ms differ by 20, so 500 goes first; 500 and 495 count as level and
    // the tests below decide.
    if (std::llabs(a.priority - b.priority) >= 10)
        return a.priority > b.priority;
    const bool aShows = hasDisplayableTexture(*a.texture);
    const bool bShows = hasDisplayableTexture(*b.texture);
    if (aShows != bShows)
        return !aShows;
    return a.texture->loadProgress() > b.texture->loadProgress();
}

} // namespace app::renderer
