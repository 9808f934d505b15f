#pragma once

#include "plugin/api/ArtAny.h"
#include "plugin/sdk/AITypes.h"
#include "protocol/messages.pb.h"

namespace api {

// A new document "Temporary" of one 8192 x 8192 pt artboard, opened without a dialog; it
// becomes the current document.
AIDocumentHandle createDocument();
// A closed, black-filled, unstroked square path from (-10, -10) to (size + 10, size + 10) pt,
// placed on top of the current layer; not owned.
ArtAny makeWhiteRect(double size);

// The render parameters this host manages: square test renders at 72 dpi from 8192 pixels down
// to 1024, halving while the host leaves part of the filled square white, all inside a
// temporary document whose drawing is always taken back. Slice size 8192 gives 144 dpi without
// antialiasing; smaller slices 72 dpi with it; the largest bitmap edge is 8192.
quorvelProtocol::RenderParams testRenderParams();

} // namespace api
