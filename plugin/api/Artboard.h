#pragma once

#include "plugin/api/ArtSet.h"
#include "plugin/logic/IArtboard.h"
#include "plugin/sdk/IAIArtboards.h"

#include <cstdint>
#include <memory>

namespace api {

// The current document's artboard at an index of its artboard list; valid while the list
// keeps its order. Main thread.
class Artboard : public plugin::logic::IArtboard
{
public:
    explicit Artboard(std::int32_t index)
        : m_index(index)
    { }

    // The number of artboards of the current document.
    static std::int32_t count();

    std::int32_t index() const { return m_index; }
    // UTF-8; the host's generic name when it has none.
    std::string name() const override;
    // Fails with "PARM" for an index without properties.
    plugin::logic::Bounds bounds() const override;
    bool isValid() const;
    // Moves or resizes the artboard; with `moveContent` its content follows the top-left corner.
    void setBounds(const plugin::logic::Bounds &bounds, bool moveContent);
    // The top groups of the layers, hidden ones included, whose art reaches the artboard.
    ArtSet content() const;

    // The art the host counts as lying on the artboard, owned. Builds for hosts 22 and later
    // ask the art-set generator; older ones select all on the artboard inside an undoable
    // scope that is never committed, and read the selection.
    ArtSet artObjectsInBoard() const;

    // A new artboard at the end of the list.
    static std::shared_ptr<Artboard> makeNew(
        const std::string &name, const plugin::logic::Bounds &bounds);

private:
    std::int32_t m_index;
};

} // namespace api
