/*
 * Changes the layer only where its state requires it and notes each change in a flag, which the
 * destructor follows.
 */
#include "plugin/api/LayerUnlocker.h"

#include "plugin/Log.h"

namespace api {

LayerUnlocker::LayerUnlocker(std::shared_ptr<Layer> layer, bool makeVisible)
    : m_layer(std::move(layer))
{
    // With `makeVisible`, an editable but hidden layer sets m_madeVisible alone, so the destructor
    // hides it without locking it.
    if (m_layer->locked()) {
        m_layer->unlock();
        m_unlocked = true;
    }
    if (makeVisible && !m_layer->visible()) {
        m_layer->setVisible(true);
        m_madeVisible = true;
    }
}

void LayerUnlocker::disarm()
{
    m_unlocked = false;
    m_madeVisible = false;
}

LayerUnlocker::~LayerUnlocker()
{
    // A destructor cannot throw: a failure to restore the layer is logged.
    try {
        if (m_unlocked)
            m_layer->lock();
        if (m_madeVisible)
            m_layer->setVisible(false);
    } catch (const PluginException &e) {
        plugin::log::error() << e.message();
    }
}

} // namespace api
