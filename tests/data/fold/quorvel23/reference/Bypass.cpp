/*
 * Forwards flattenPieces() in namespace literal to the quorvel23 function of the same name,
 * arguments unchanged.
 */
#include "fold/quorvel23/cutEdges.h"

namespace literal {

std::vector<quorvel23::CutEdge> flattenPieces(const quorvel23::Rules &rules,
    const std::vector<quorvel::CubicSegment> &pieces, double lod,
    std::vector<quorvel::Point2> &ends)
{
    return quorvel23::flattenPieces(rules, pieces, lod, ends);
}

} // namespace literal
