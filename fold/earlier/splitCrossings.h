#pragma once

#include "fold/earlier/planarPredicates.h"

#include <cstddef>
#include <vector>

namespace quorvel {

// Splits straight edges where they cross or where one ends on another, in place: every edge is
// met with every later one in list order; where they meet (intersectEdges with `tolerance`
// and `test`) away from an edge's ends, that edge becomes its piece up to the meeting point
// followed by the piece from it. Pieces take part in every later comparison. `piece(whole, a,
// b)` makes the piece of `whole` from a to b. Engines V1 to V3 split their cut edges this way.
template <class Edge, class MakePiece>
void splitCrossings(std::vector<Edge> &edges, double tolerance, ePointTest test, MakePiece piece)
{
    for (std::size_t i = 0; i < edges.size(); ++i) {
        for (std::size_t j = i + 1; j < edges.size(); ++j) {
            const auto x = intersectEdges(
                edges[i].start, edges[i].end, edges[j].start, edges[j].end, tolerance, test);
            if (!x)
                continue;
            if (!coincide(*x, edges[i].start, tolerance, test)
                && !coincide(*x, edges[i].end, tolerance, test)) {
                const Edge whole = edges[i];
                edges[i] = piece(whole, whole.start, *x);
                edges.insert(edges.begin() + std::ptrdiff_t(i) + 1, piece(whole, *x, whole.end));
                ++j;
            }
            if (!coincide(*x, edges[j].start, tolerance, test)
                && !coincide(*x, edges[j].end, tolerance, test)) {
                const Edge whole = edges[j];
                edges[j] = piece(whole, whole.start, *x);
                edges.insert(edges.begin() + std::ptrdiff_t(j) + 1, piece(whole, *x, whole.end));
            }
        }
    }
}

} // namespace quorvel
