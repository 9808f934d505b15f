#pragma once

#include "fold/engine/Snapshot.h"

#include <memory>

// Generated meshes for the speed programs, in points. Any thread.
namespace bench {

// A gently waved sheet of about `triangles` triangles, textured over its whole surface.
std::shared_ptr<quorvel::Geometry> wavedSheet(int triangles);

} // namespace bench
