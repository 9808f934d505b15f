#pragma once

#include "plugin/api/Layer.h"

#include <memory>

namespace api {

// Makes a layer editable, and visible on request, for as long as it lives; then locks and
// hides it again where it did change it. Main thread.
class LayerUnlocker
{
public:
    LayerUnlocker(std::shared_ptr<Layer> layer, bool makeVisible);
    ~LayerUnlocker();
    LayerUnlocker(const LayerUnlocker &) = delete;
    LayerUnlocker &operator=(const LayerUnlocker &) = delete;

    const std::shared_ptr<Layer> &layer() const { return m_layer; }
    // Restores nothing when released: for a layer about to be deleted.
    void disarm();

private:
    std::shared_ptr<Layer> m_layer;
    bool m_unlocked = false;
    bool m_madeVisible = false;
};

} // namespace api
