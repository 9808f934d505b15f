/*
 * Keeps one settings object for the process: assign() copies a request's markers into it, and
 * namesTable() derives the split marker names from them on demand. The table is a cache and must
 * not outlive the markers it was built from.
 */
#include "plugin/aux/MarkerSettings.h"

#include "protocol/messages.pb.h"

namespace aux {

namespace {

std::unique_ptr<MarkerSettings> &theInstance()
{
    static std::unique_ptr<MarkerSettings> instance;
    return instance;
}

ai::UnicodeString text(const std::string &utf8) { return ai::UnicodeString::FromUTF8(utf8); }

} // namespace

MarkerSettings &MarkerSettings::instance()
{
    if (!theInstance())
        theInstance() = std::make_unique<MarkerSettings>();
    return *theInstance();
}

// A later instance() call starts over with empty settings and a null plug-in reference.
void MarkerSettings::release() { theInstance().reset(); }

void MarkerSettings::assign(const quorvelProtocol::Markers &markers)
{
    // Filled aside and moved in at the end, so an exception during the conversions leaves the
    // previous settings whole.
    sMarkers fresh;
    fresh.frontMarker = text(markers.frontmarker());
    fresh.backMarker = text(markers.backmarker());
    fresh.bottomMarker = text(markers.bottommarker());
    fresh.topMarker = text(markers.topmarker());
    fresh.dielineLayer = text(markers.quorvellayer());
    fresh.backsideLayer = text(markers.backsidelayer());
    fresh.foilSpotColor = text(markers.quorvelfoilspotcolor());
    fresh.overprintDielines = markers.overprintdielines();
    fresh.lineThickness = markers.linethickness();
    fresh.invisibleMarkers = markers.invisiblemarkers();
    fresh.cutSpotColor = text(markers.cutspotcolor());
    fresh.creaseSpotColor = text(markers.creasespotcolor());
    if (markers.has_frontnameoverride())
        fresh.frontNameOverride = text(markers.frontnameoverride());
    if (markers.has_backnameoverride())
        fresh.backNameOverride = text(markers.backnameoverride());
    m_markers = std::move(fresh);
    // Without this, namesTable() would go on giving the previous request's names.
    m_namesTable.reset();
}

// Shared ownership lets a caller keep its table across a later assign().
std::shared_ptr<NamesTable> MarkerSettings::namesTable()
{
    if (!m_namesTable) {
        m_namesTable = std::make_shared<NamesTable>(m_markers.bottomMarker, m_markers.frontMarker,
            m_markers.backMarker, m_markers.topMarker);
    }
    return m_namesTable;
}

} // namespace aux
