#pragma once

#include "plugin/api/rendering/Rasterizer.h"
#include "plugin/logic/Scene.h"
#include "plugin/sdk/AIPath.h"
#include "protocol/messages.pb.h"

#include <optional>
#include <string>
#include <vector>

// One pull: reads the current document's names, its dieline layer's cuts, creases, anchor
// markers and crease labels, and renders the front and (when wanted) back artwork with their
// foil masks, into a ResponseItemData. Reads inside silent modification scopes and gives the
// document its "modified" flag back when it goes, so a pull leaves no trace. Made, fetched,
// filled and destroyed within one request on the main thread.
class FetchDocumentHelper
{
public:
    FetchDocumentHelper(const quorvelProtocol::RenderParams &render, bool needBackside);
    ~FetchDocumentHelper();
    FetchDocumentHelper(const FetchDocumentHelper &) = delete;
    FetchDocumentHelper &operator=(const FetchDocumentHelper &) = delete;

    // Throws runtime errors named after the failed step, the cause nested.
    void fetchScene();
    void fillResponse(quorvelProtocol::ResponseItemData &response);

private:
    struct sPath
    {
        bool isCut = true;
        std::string name; // the crease label; empty for cuts
        std::vector<AIRealBezier> segments; // pt
    };
    struct sMarker
    {
        bool found = false;
        double x = 0; // the centre, pt
        double y = 0;
        std::string parameters;
        AIArtHandle art = nullptr;
    };

    AIErr readDocumentParams();
    bool readScene(const plugin::logic::Input &input);
    void findMarkers();
    bool extractPaths();
    void generateLayout(const AIRealRect &frame);
    void renderArt(
        const plugin::logic::ArtboardPtr &artboard, api::rendering::sRenderResult &result);

    std::optional<bool> m_savedModified;
    quorvelProtocol::RenderParams m_render;
    bool m_needBackside;
    plugin::logic::Scene m_scene;
    std::vector<sPath> m_paths;
    bool m_documentPresent = false;
    std::string m_name;
    std::string m_fullname;
    sMarker m_markers[4]; // by the names table's kinds
    api::rendering::sRenderResult m_front;
    api::rendering::sRenderResult m_back;
    std::optional<quorvelProtocol::Dieline> m_dieline;
};
