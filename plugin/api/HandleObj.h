#pragma once

#include "plugin/Log.h"
#include "plugin/PluginException.h"

#include <utility>

namespace api {

// A host handle, owned or not. An owning wrapper releases its handle through `Deleter` when it
// is destroyed or assigned over; moving hands the ownership on, so it is never shared. A copy
// is a view that never owns. Main thread.
template <typename Handle, typename Deleter> class HandleObj
{
public:
    HandleObj() = default;
    HandleObj(Handle handle, bool owned)
        : m_handle(handle)
        , m_owned(owned)
    { }
    virtual ~HandleObj()
    {
        // A destructor cannot throw: a failed release is logged and the handle left behind.
        try {
            release();
        } catch (const PluginException &e) {
            plugin::log::error() << e.message();
        }
    }
    HandleObj(HandleObj &&other) noexcept
        : m_handle(other.m_handle)
        , m_owned(std::exchange(other.m_owned, false))
    { }
    HandleObj &operator=(HandleObj &&other)
    {
        if (this != &other) {
            release();
            m_handle = other.m_handle;
            m_owned = std::exchange(other.m_owned, false);
        }
        return *this;
    }
    HandleObj(const HandleObj &other)
        : m_handle(other.m_handle)
    { }
    HandleObj &operator=(const HandleObj &other)
    {
        if (this != &other) {
            release();
            m_handle = other.m_handle;
        }
        return *this;
    }

    Handle handle() const { return m_handle; }
    bool owned() const { return m_owned; }
    bool isEmpty() const { return !m_handle; }

protected:
    // Takes `handle` on in place of the current one, which is released when owned.
    void reset(Handle handle, bool owned)
    {
        release();
        m_handle = handle;
        m_owned = owned;
    }

    // Gives the handle up without releasing it; the caller takes over its release.
    Handle detach()
    {
        m_owned = false;
        return std::exchange(m_handle, nullptr);
    }

private:
    void release()
    {
        if (m_owned && m_handle) {
            m_owned = false;
            Deleter::destroy(m_handle);
        }
        m_handle = nullptr;
    }

    Handle m_handle = nullptr;
    bool m_owned = false;
};

} // namespace api
