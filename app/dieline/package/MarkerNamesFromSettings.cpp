/*
 * Reads the comma-separated names for the dieline layer and the four markers from the application
 * settings and collects them by kind.
 */
#include "app/dieline/package/MarkerNamesFromSettings.h"

#include "app/common/Settings.h"

namespace app::dieline::package {

svg::MarkerNames markerNamesFromSettings()
{
    static const std::pair<int, const char *> keys[] = {
        { svg::DielineLayer, "QuorvelLayerName" },
        { svg::Bottom, "BottomMarkerName" },
        { svg::Top, "TopMarkerName" },
        { svg::Front, "FrontMarkerName" },
        { svg::Back, "BackMarkerName" },
    };
    const auto settings = app::settings();
    svg::MarkerNames names;
    for (const auto &[kind, key] : keys) {
        const QString text = settings->get(QString::fromLatin1(key), QString()).toString();
        // The names are passed on untrimmed, and an unset or empty setting arrives as a list
        // holding one empty string, not as an empty list.
        svg::setMarkerNames(names, kind, text.split(QLatin1Char(',')));
    }
    return names;
}

} // namespace app::dieline::package
