#pragma once

#include "app/exporter/writers/ColladaRecords.h"

namespace app::exporter {

struct sMaterialCapture;

// What the COLLADA export says about one board material: the common profile any reader
// understands plus the "Vantrel" and "Vantrel5" techniques of the external renderer.
// `artwork` and `foil` are texture file names, empty for none; `repeat` is the horizontal
// repeat of the edge band's picture (1 elsewhere). Any thread.
collada::sMaterial colladaMaterial(const QString &name, const sMaterialCapture &material,
    const QString &artwork, const QString &foil, float repeat, bool side);

// The external renderer's scene settings: fixed lighting and floor, the background plain or
// transparent.
collada::sVantrelSceneParams colladaSceneParams(bool transparentBackground);

} // namespace app::exporter
