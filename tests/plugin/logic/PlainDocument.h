/*
 * Implements the layer logic's document interfaces with values held in memory, so that the logic
 * can run without a host. A test fills the public `layers` and `boards`, and the logic reads them
 * through enumLayers() and artboards(). Both hand out pointers to the test's own objects, not
 * copies of them.
 */
#pragma once

#include "plugin/logic/IDocument.h"

#include <string>
#include <vector>

namespace qv::test {

// A document of plain values for the layer logic.
struct PlainLayer : plugin::logic::ILayer
{
    PlainLayer(std::string layerName, bool isVisible, plugin::logic::Bounds art)
        : m_name(std::move(layerName))
        , m_visible(isVisible)
        , m_art(art)
    { }
    std::string name() const override { return m_name; }
    bool visible() const override { return m_visible; }
    // Handed back as given, also for a hidden layer; an empty Bounds stands for a layer without
    // art.
    plugin::logic::Bounds findArtworkBounds() const override { return m_art; }

    std::string m_name;
    bool m_visible;
    plugin::logic::Bounds m_art;
};

struct PlainArtboard : plugin::logic::IArtboard
{
    PlainArtboard(std::string boardName, plugin::logic::Bounds boardBounds)
        : m_name(std::move(boardName))
        , m_bounds(boardBounds)
    { }
    std::string name() const override { return m_name; }
    plugin::logic::Bounds bounds() const override { return m_bounds; }

    std::string m_name;
    plugin::logic::Bounds m_bounds;
};

struct PlainDocument : plugin::logic::IDocument
{
    // Keeps the order of `layers`, so a test decides which of several matching layers comes first.
    std::vector<plugin::logic::LayerPtr> enumLayers(bool visibleOnly) const override
    {
        std::vector<plugin::logic::LayerPtr> found;
        for (const auto &layer : layers) {
            if (!visibleOnly || layer->visible())
                found.push_back(layer);
        }
        return found;
    }
    std::vector<plugin::logic::ArtboardPtr> artboards() const override { return boards; }

    std::vector<plugin::logic::LayerPtr> layers;
    std::vector<plugin::logic::ArtboardPtr> boards;
};

} // namespace qv::test
