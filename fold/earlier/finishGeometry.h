#pragma once

#include "fold/earlier/sMesh.h"
#include "fold/engine/FoldingParameters.h"
#include "fold/engine/Snapshot.h"

#include <memory>

#include <vector>

namespace quorvel {

// The mesh back end of engines V1 to V3: turns one folded middle-surface mesh (points, normals
// towards the printed side) into the front, back and edge-band meshes of a snapshot. Stateless;
// runs on the thread that computes the snapshot.

// Replaces `front`, `back` and `edgeBand` (`front` may be `generated` itself). The back mirrors
// the front (normals negated, u mirrored, triangles reversed). With a thickness above 0 (points)
// the two surfaces move half of it apart, every outline edge gets a band quad whose u runs on
// along the outline in units of the thickness (shrunk by the flute weight, `flute` being a
// PaperFluteSimulation value) and every crease between separately meshed panels gets a rounded
// bend with two end caps.
void finishGeometry(
    sMesh &front, sMesh &back, sMesh &edgeBand, const sMesh &generated, int flute, float thickness);

// Moves every vertex of the meshes together so that their x/y box is centred on the origin and
// their lowest z is 0. Nothing happens without vertices.
void centreGeometry(const std::vector<sMesh *> &meshes);

// The mesh's triangles and its vertices' positions, normals and texture coordinates.
void copyGeometry(Geometry &geometry, const sMesh &mesh);

// The snapshot of an earlier engine's generation (points): geometries front, back and edge band
// from the three calls above with the parameters' thickness and flute, the given problems, no
// bones and no animation.
std::shared_ptr<Snapshot> makeSnapshot(
    const sMesh &generated, const FoldingParameters &parameters, Problems problems);

} // namespace quorvel
