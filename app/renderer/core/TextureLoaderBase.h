#pragma once

#include "app/renderer/core/ITextureLoader.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>

namespace app::renderer {

// The request records and queues every texture loader shares, and the order in which ready
// requests are served.
class TextureLoaderBase : public IQuorvelTextureLoader
{
public:
    // One load request, always held by a shared pointer. When the last holder lets go, the
    // image object drops its decoded copy.
    struct sTextureOrder
    {
        sTextureOrder(TexturePtr texture, std::shared_ptr<toolbox::qt::model::ImageObject> image);
        ~sTextureOrder();
        sTextureOrder(const sTextureOrder &) = delete;
        sTextureOrder &operator=(const sTextureOrder &) = delete;

        bool isValid() const { return texture && image; }

        TexturePtr texture;
        std::shared_ptr<toolbox::qt::model::ImageObject> image;
        // The texture's idle milliseconds, written just before each sort of the ready queue
        // and read only by that sort.
        std::int64_t priority = 0;
        // The only fields two threads touch.
        std::atomic<bool> cancelled { false };
        std::atomic<bool> busy { false }; // a loader thread is preparing the request
    };
    using OrderPtr = std::shared_ptr<sTextureOrder>;

    // A list of requests behind its own recursive mutex; every operation locks it for its
    // whole duration. Any thread.
    class OrderQueue
    {
    public:
        using Lock = std::unique_lock<std::recursive_mutex>;

        void push(const OrderPtr &order);
        // Null when the queue is empty.
        OrderPtr takeFirst();
        // Removes every entry that is this very request.
        void remove(const OrderPtr &order);
        // Removes the requests of the texture in list order, calling `callback` (when given)
        // with each before it leaves.
        void removeForTexture(
            const TexturePtr &texture, const std::function<void(sTextureOrder &)> &callback);
        bool isEmpty() const;
        void clear();
        // Holds the mutex for compound work on `entries` until the lock is released.
        Lock lock() const;
        std::list<OrderPtr> &entries() { return m_entries; }

    private:
        mutable std::recursive_mutex m_mutex;
        std::list<OrderPtr> m_entries;
    };

    // True when `a` is served before `b`: the texture idle longer by 10 ms or more first, then
    // one that shows nothing yet before one that shows something, then the one further on.
    bool compareOrders(const sTextureOrder &a, const sTextureOrder &b) const;

protected:
    // Whether the texture shows something now (complete, or a preview while it loads), asked
    // without counting as a use.
    virtual bool hasDisplayableTexture(const ITexture &texture) const = 0;
};

} // namespace app::renderer
