#pragma once

#include "plugin/aux/NamesTable.h"
#include "plugin/sdk/AIUnicodeString.h"
#include "plugin/sdk/SPTypes.h"

#include <memory>

namespace quorvelProtocol {
class Markers;
} // namespace quorvelProtocol

namespace aux {

// The names and line settings of the request being handled.
struct sMarkers
{
    // The anchor markers' names; each may list alternatives.
    ai::UnicodeString frontMarker;
    ai::UnicodeString backMarker;
    ai::UnicodeString bottomMarker;
    ai::UnicodeString topMarker;
    ai::UnicodeString dielineLayer;
    ai::UnicodeString backsideLayer;
    ai::UnicodeString foilSpotColor;
    bool overprintDielines = false;
    double lineThickness = 0; // pt
    bool invisibleMarkers = false;
    // Spot colours of generated cut and crease lines.
    ai::UnicodeString cutSpotColor;
    ai::UnicodeString creaseSpotColor;
    // When not empty, the whole names of the front and back layers.
    ai::UnicodeString frontNameOverride;
    ai::UnicodeString backNameOverride;
};

// The process-wide settings of the current request, replaced from the request's markers before
// each item-data or make-layout request, plus the host's plug-in reference. Made empty on first
// use, deleted at shut-down. Main thread.
class MarkerSettings
{
public:
    static MarkerSettings &instance();
    static void release();

    // Replaces every setting by the message's (an absent field gives an empty name), the
    // cached names table included; keeps the plug-in reference.
    void assign(const quorvelProtocol::Markers &markers);
    const sMarkers &markers() const { return m_markers; }
    // Built on first use after each assign.
    std::shared_ptr<NamesTable> namesTable();

    SPPluginRef pluginRef() const { return m_pluginRef; }
    void setPluginRef(SPPluginRef pluginRef) { m_pluginRef = pluginRef; }

private:
    sMarkers m_markers;
    std::shared_ptr<NamesTable> m_namesTable;
    SPPluginRef m_pluginRef = nullptr;
};

} // namespace aux
