#pragma once

#include "fold/earlier/sMesh.h"

#include <cstdint>
#include <unordered_map>

namespace quorvel {

// Copies triangles of a generation mesh into a new mesh panel by panel: each corner reuses the
// first vertex appended since the panel started whose position and normal equal the corner's
// exactly, else the source vertex is appended whole. A hashed form of the literal search from the
// panel's first vertex, with the same result. One per folding run, on its thread.
class TriangleAppender
{
public:
    explicit TriangleAppender(sMesh &destination);

    // Later corners reuse only vertices appended from now on.
    void startPanel();
    // The triangle at positions first, first + 1 and first + 2 of the source's index list.
    void appendTriangle(const sMesh &source, std::size_t first);

private:
    struct Key
    {
        float values[6];
        bool operator==(const Key &other) const;
    };
    struct KeyHash
    {
        std::size_t operator()(const Key &key) const;
    };

    sMesh &m_destination;
    std::unordered_map<Key, std::uint32_t, KeyHash> m_panelVertices;
};

} // namespace quorvel
