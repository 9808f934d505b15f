#pragma once

#include "fold/earlier/meshEdges.h"
#include "fold/earlier/sMesh.h"

#include <cstdint>
#include <map>
#include <vector>

// The outline passes of the mesh back end and the panel triangle copy as whole-list scans inside
// their loops, exactly as the folding rules state them: the reference the hashed passes must
// match.
namespace literal {

std::vector<quorvel::DirectedEdge> boundaryEdges(const std::vector<std::uint32_t> &indices);
std::vector<quorvel::Seam> seams(const std::vector<quorvel::sVertex> &middle,
    const std::vector<quorvel::DirectedEdge> &boundary, double tolerance);
std::vector<quorvel::DirectedEdge> chains(std::vector<quorvel::DirectedEdge> boundary,
    const std::map<std::uint32_t, std::uint32_t> &twins);
void appendTriangle(
    quorvel::sMesh &mesh, const quorvel::sMesh &source, std::size_t first, std::size_t firstVertex);

} // namespace literal
