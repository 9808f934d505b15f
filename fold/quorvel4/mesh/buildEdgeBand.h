#pragma once

#include "fold/engine/FoldingParameters.h"

namespace quorvel {
struct Snapshot;
} // namespace quorvel

namespace dielines {

// Appends the edge band (surface 2): one quad per free edge of the panel mesh, joining the front
// surface to the back one, with u running along each chain of edges in units of h (only the part
// along the flute direction counts when flutes are simulated) and v 0 at the front, 1 at the
// back. The snapshot's geometries must be the panel mesh, the front and the back surface, in
// that order; h is half the board thickness (> 0). Any thread.
void buildEdgeBand(quorvel::Snapshot &snapshot, float h, quorvel::PaperFluteSimulation flute);

} // namespace dielines
