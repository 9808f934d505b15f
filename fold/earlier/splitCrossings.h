#pragma once

#include "fold/earlier/planarPredicates.h"
#include "fold/quorvel4/SegmentIndex.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace quorvel {

// Splits straight edges where they cross or where one ends on another, in place, as the scan
// that meets every edge with every later one in list order does: where two meet
// (intersectEdges with `tolerance` and `test`) away from an edge's ends, that edge becomes its
// piece up to the meeting point, followed in the list by the piece from it, and pieces take
// part in every later comparison. `piece(whole, a, b)` makes the piece of `whole` from a to b.
// Engines V1 to V3 split their cut edges this way.
//
// Edges meet only where a point of one lies within twice the tolerance of the other (the meeting
// point lies within it of both), so each edge is met only with the later edges a grid offers,
// in list order. List order is kept by labels: a piece inserted after
// an edge gets the edge's label with one more component, more negative for each later piece, so
// comparing labels lexicographically gives the list order without renumbering.
template <class Edge, class MakePiece>
void splitCrossings(std::vector<Edge> &edges, double tolerance, ePointTest test, MakePiece piece)
{
    struct Node
    {
        Edge edge;
        std::vector<std::int32_t> label;
        std::int32_t pieces = 0;
        std::int64_t next = -1;
    };
    std::vector<Node> nodes;
    nodes.reserve(edges.size());
    quorvel4::SegmentIndex grid(quorvel4::SegmentIndex::boundsOf(edges));
    for (std::size_t k = 0; k < edges.size(); ++k) {
        nodes.push_back({ edges[k], { std::int32_t(k) }, 0, std::int64_t(k) + 1 });
        grid.insert(std::uint32_t(k), edges[k].start, edges[k].end);
    }
    if (!nodes.empty())
        nodes.back().next = -1;
    auto insertAfter = [&](std::size_t n, const Edge &edge) {
        Node node { edge, nodes[n].label, 0, nodes[n].next };
        node.label.push_back(-(++nodes[n].pieces));
        const auto id = std::int64_t(nodes.size());
        nodes.push_back(std::move(node));
        nodes[n].next = id;
        grid.insert(std::uint32_t(id), edge.start, edge.end);
        return id;
    };
    // Splits i and j where they meet; the piece split off j, which the list meets next, or -1.
    auto meet = [&](std::size_t i, std::size_t j) -> std::int64_t {
        const auto x = intersectEdges(nodes[i].edge.start, nodes[i].edge.end, nodes[j].edge.start,
            nodes[j].edge.end, tolerance, test);
        if (!x)
            return -1;
        if (!coincide(*x, nodes[i].edge.start, tolerance, test)
            && !coincide(*x, nodes[i].edge.end, tolerance, test)) {
            const Edge whole = nodes[i].edge;
            nodes[i].edge = piece(whole, whole.start, *x);
            insertAfter(i, piece(whole, *x, whole.end));
        }
        if (coincide(*x, nodes[j].edge.start, tolerance, test)
            || coincide(*x, nodes[j].edge.end, tolerance, test))
            return -1;
        const Edge whole = nodes[j].edge;
        nodes[j].edge = piece(whole, whole.start, *x);
        return insertAfter(j, piece(whole, *x, whole.end));
    };

    for (std::int64_t i = nodes.empty() ? -1 : 0; i >= 0; i = nodes[std::size_t(i)].next) {
        const auto at = std::size_t(i);
        std::vector<std::uint32_t> later;
        for (std::uint32_t id :
            grid.nearInOrder(nodes[at].edge.start, nodes[at].edge.end, 2.0 * tolerance)) {
            if (nodes[at].label < nodes[id].label)
                later.push_back(id);
        }
        std::sort(later.begin(), later.end(),
            [&](std::uint32_t a, std::uint32_t b) { return nodes[a].label < nodes[b].label; });
        for (std::uint32_t id : later) {
            // A piece split off an edge follows it in the list and is met right after it.
            for (std::int64_t j = id; j >= 0;)
                j = meet(at, std::size_t(j));
        }
    }

    std::vector<Edge> result;
    result.reserve(nodes.size());
    for (std::int64_t i = nodes.empty() ? -1 : 0; i >= 0; i = nodes[std::size_t(i)].next)
        result.push_back(nodes[std::size_t(i)].edge);
    edges = std::move(result);
}

} // namespace quorvel
