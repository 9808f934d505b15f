#pragma once

#include "plugin/logic/Input.h"

#include <memory>

namespace quorvelProtocol {
class Dieline;
} // namespace quorvelProtocol

namespace plugin::glue {

// What the layer logic decides from, for the request's names and the current document's
// bleeds and canvas; with a dieline to draw also its size, in document units. Main thread.
logic::Input makeLogicInput(const std::shared_ptr<logic::IDocument> &document,
    const quorvelProtocol::Dieline *dielineToDraw);

} // namespace plugin::glue
