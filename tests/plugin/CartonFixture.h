#pragma once

#include "plugin/api/ArtSet.h"
#include "plugin/api/Layer.h"
#include "plugin/aux/MarkerSettings.h"
#include "tests/plugin/PluginHostFixture.h"
#include "tools/fake_illustrator/ArtTree.h"

#include <array>
#include <stdexcept>

namespace qv::test {

// The carton fixture open over the box: front artboard (100, 700)-(400, 200), back artboard
// "Quorvel Back" beside it, a dieline layer with a cut, two creases and two front markers, an
// artwork layer with a red square, a "Foil" square (CMYK 0, 0.5, 1, 0) and a blue square on
// the back.
class CartonFixture : public PluginHostFixture
{
protected:
    CartonFixture()
    {
        aux::MarkerSettings::instance().setPluginRef(pluginRef);
        carton = &host.openDocument(
            fake_illustrator::readDocumentFile(QV_TEST_DATA "/fake_illustrator/carton.json"));
    }
    ~CartonFixture() override { aux::MarkerSettings::release(); }

    fake_illustrator::sLayer &layerModel(const std::string &name)
    {
        for (auto &layer : carton->content.layers) {
            if (layer.name == name)
                return layer;
        }
        throw std::logic_error("no layer named " + name);
    }
    fake_illustrator::sArt &artModel(const std::string &layer, const std::string &name)
    {
        for (auto &art : layerModel(layer).art) {
            if (art.name == name)
                return art;
        }
        throw std::logic_error("no art named " + name);
    }
    api::ArtSet layerArt(const std::string &name)
    {
        return api::ArtSet(api::Layer(fake_illustrator::ArtTree::layerHandle(layerModel(name).id)));
    }

    // The bytes of pixel (x, y), one per channel.
    template <typename Bitmap> static std::vector<int> pixel(const Bitmap &b, int x, int y)
    {
        std::vector<int> bytes;
        for (std::uint64_t c = 0; c < b.channels; ++c)
            bytes.push_back(
                b.pixels.at((std::uint64_t(y) * b.width + std::uint64_t(x)) * b.channels + c));
        return bytes;
    }

    int callsOf(const std::string &function) const
    {
        return int(std::count(host.calls().begin(), host.calls().end(), function));
    }

    fake_illustrator::sDocument *carton = nullptr;
};

} // namespace qv::test
