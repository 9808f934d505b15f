#pragma once

#include "app/dieline/svg/MarkerNames.h"

namespace app::dieline::package {

// The layer and marker names of the settings ("QuorvelLayerName", "BottomMarkerName",
// "TopMarkerName", "FrontMarkerName", "BackMarkerName"), each a comma-separated list; a kind
// whose setting names nothing keeps its default name. GUI thread (reads the shared settings).
svg::MarkerNames markerNamesFromSettings();

} // namespace app::dieline::package
