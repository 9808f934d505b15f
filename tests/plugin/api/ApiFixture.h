/*
 * Opens tree.json in the fixture's host and lets tests name art and layers instead of handling
 * ids. Each lookup walks the document model directly, turns the found item's id into a host handle
 * and wraps that, so it makes no host call of its own. An unknown name throws, which ends the test
 * at the lookup instead of passing on an empty wrapper.
 */
#pragma once

#include "plugin/api/ArtAny.h"
#include "plugin/api/Layer.h"
#include "tests/plugin/PluginHostFixture.h"
#include "tools/fake_illustrator/ArtTree.h"

#include <stdexcept>

namespace qv::test {

// The wrappers over the tree fixture, opened over the box as the current document; art and
// layers found by name.
class ApiFixture : public PluginHostFixture
{
protected:
    ApiFixture()
    {
        // Points at the host's own document, so tests see what the wrappers change in it.
        tree = &host.openDocument(
            fake_illustrator::readDocumentFile(QV_TEST_DATA "/fake_illustrator/tree.json"));
    }

    AIArtHandle artHandle(const std::string &name) const
    {
        // A lambda cannot name itself, so it receives itself as self; the written return type is
        // needed because it is called before its own type could be deduced. An item is compared
        // before its children, so with duplicate names the first in pre-order wins.
        const auto find
            = [&](const auto &self,
                  const fake_illustrator::ArtList &art) -> const fake_illustrator::sArt * {
            for (const auto &a : art) {
                if (a.name == name)
                    return &a;
                if (const auto *found = self(self, a.children))
                    return found;
            }
            return nullptr;
        };
        // Covers the art held directly by the top-level layers; sublayers are not entered here,
        // unlike in layerModel().
        for (const auto &layer : tree->content.layers) {
            if (const auto *found = find(find, layer.art))
                return fake_illustrator::ArtTree::artHandle(found->id);
        }
        throw std::logic_error("no art named " + name);
    }
    api::ArtAny art(const std::string &name) const { return api::ArtAny(artHandle(name)); }

    // The reference points into the document's vectors, so adding or removing layers can
    // invalidate it.
    fake_illustrator::sLayer &layerModel(const std::string &name)
    {
        const auto find
            = [&](const auto &self,
                  std::vector<fake_illustrator::sLayer> &layers) -> fake_illustrator::sLayer * {
            for (auto &l : layers) {
                if (l.name == name)
                    return &l;
                if (auto *found = self(self, l.sublayers))
                    return found;
            }
            return nullptr;
        };
        if (auto *found = find(find, tree->content.layers))
            return *found;
        throw std::logic_error("no layer named " + name);
    }
    std::shared_ptr<api::Layer> layer(const std::string &name)
    {
        return std::make_shared<api::Layer>(
            fake_illustrator::ArtTree::layerHandle(layerModel(name).id));
    }

    static std::vector<std::string> names(const std::vector<api::ArtAny> &art)
    {
        std::vector<std::string> result;
        for (const auto &a : art)
            result.push_back(a.name().as_UTF8());
        return result;
    }

    fake_illustrator::sDocument *tree = nullptr;
};

} // namespace qv::test
