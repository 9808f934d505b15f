#pragma once

#include "app/model/Material.h"

namespace app::model {

class QuorvelDocument;

// The materials of the paper's cut edges live outside the user's document, in one
// process-wide document without an undo stack: they follow their elements' edge settings,
// and those changes must be neither saved nor undoable. The document is created by the first
// call and kept until the process exits. Any thread: creation is serialised by one lock.
class SideMaterial
{
public:
    // A new material in the side-material document; the caller owns it.
    static MaterialPtr create();
    // The side-material document, created on first use.
    static QuorvelDocument &document();

private:
    static QuorvelDocument &documentLocked();
};

} // namespace app::model
