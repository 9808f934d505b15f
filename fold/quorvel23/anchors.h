#pragma once

#include "fold/earlier/sMesh.h"
#include "fold/engine/DieDrawing.h"

#include <glm/vec3.hpp>

#include <optional>

// The anchors of engines V2 and V3: the folded model turned as a whole so that the panels the
// user marked face fixed directions. Generation thread.
namespace quorvel23 {

// Turns every vertex about the origin so that the panel under `anchor` (points on a canvas of
// `width` by `height` points) faces `direction`. Nothing happens off the canvas, over no
// triangle, for a panel already facing that way, or for normals that cancel out.
void applyAnchor(quorvel::sMesh &mesh, const quorvel::Point2 &anchor, const glm::vec3 &direction,
    double width, double height);

// The present anchors in the order bottom (0, 0, -1), top (0, 0, 1), front (0, -1, 0) and
// back (0, 1, 0), each turning the model the previous one left.
void applyAnchors(quorvel::sMesh &mesh, const std::optional<quorvel::Point2> &bottom,
    const std::optional<quorvel::Point2> &top, const std::optional<quorvel::Point2> &front,
    const std::optional<quorvel::Point2> &back, double width, double height);

} // namespace quorvel23
