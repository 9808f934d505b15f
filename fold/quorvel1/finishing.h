#pragma once

#include "fold/quorvel1/GenerationInfo.h"

#include <glm/vec3.hpp>

namespace quorvel1 {

// What follows the folding: unused vertices dropped, the model turned over, and the anchors
// applied. Generation thread.

// Drops the vertices no triangle uses, keeping the order of the others.
void compactVertices(quorvel::sMesh &mesh);

// A half turn about the x axis: y and z of positions, normals and edge normals negated.
void flipVertices(quorvel::sMesh &mesh);

// Turns the whole model so that the panel under `anchor` (points, on a canvas of `width` by
// `height` points) faces `target`; with `ignoreZ` only about the vertical axis. False when nothing
// turned (anchor off the canvas or over no triangle, a canvas without extent, already facing).
bool applyAnchor(quorvel::sMesh &mesh, const Point2 &anchor, double width, double height,
    const glm::vec3 &target, bool ignoreZ);

// The first triangle whose texture-space triangle holds `point`, or -1.
std::int64_t triangleAtTexCoord(const quorvel::sMesh &mesh, const glm::vec2 &point);

// The drawing's bottom, top and front anchors, in this order.
void applyAnchors(quorvel::sMesh &mesh, const quorvel::DieDrawing &drawing);

} // namespace quorvel1
