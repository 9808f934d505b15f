/*
 * Gathers what the layer logic decides from: names and overrides out of the marker settings,
 * bleeds and canvas out of the host's document suite, and a frame size when a dieline is passed.
 * The suites must have been acquired before, because sAIDocument is dereferenced here.
 */
#include "plugin/glue/makeLogicInput.h"

#include "plugin/api/documentScale.h"
#include "plugin/api/raiseOnError.h"
#include "plugin/aux/MarkerSettings.h"
#include "plugin/aux/text.h"
#include "plugin/host/Suites.h"
#include "protocol/messages.pb.h"

namespace plugin::glue {

namespace {

// A text such as "A, ,B" gives A and B, and one of nothing but blanks and commas gives the default
// alone.
std::vector<std::string> nameList(const ai::UnicodeString &text, const char *defaultName)
{
    std::vector<std::string> names;
    for (const ai::UnicodeString &name :
        aux::parseNameList(text, ai::UnicodeString::FromUTF8(defaultName), ai::UnicodeString(u",")))
        names.push_back(name.as_UTF8());
    return names;
}

} // namespace

logic::Input makeLogicInput(const std::shared_ptr<logic::IDocument> &document,
    const quorvelProtocol::Dieline *dielineToDraw)
{
    const aux::sMarkers &markers = aux::MarkerSettings::instance().markers();
    logic::Input input;
    input.document = document;
    input.layerNames = nameList(markers.dielineLayer, "Quorvel");
    input.frontNameOverride = markers.frontNameOverride.as_UTF8();
    // A blank backside name takes the layer logic's own default, so that the dieline layer is
    // never also read as the backside.
    input.backsideNames = nameList(markers.backsideLayer, "Quorvel Back");
    input.backNameOverride = markers.backNameOverride.as_UTF8();

    AIDocumentBleeds bleeds;
    api::raiseOnError(sAIDocument->GetDocumentBleeds(&bleeds),
        "AIDocumentSuite::GetDocumentBleeds() failed in plugin::glue::makeLogicInput()");
    // Room for both bleeds plus 20 between the sides: bleeds of 3 and 3 give 26.
    input.artboardGap = bleeds.left + 20 + bleeds.right;
    AIRealRect canvas;
    api::raiseOnError(sAIDocument->GetDocumentMaxArtboardBounds(&canvas),
        "AIDocumentSuite::GetDocumentMaxArtboardBounds() failed in "
        "plugin::glue::makeLogicInput()");
    input.canvasBounds = logic::Bounds(canvas.left, canvas.top, canvas.right, canvas.bottom);

    // Without a dieline the layout size stays 0 by 0.
    if (dielineToDraw) {
        const double u = 1 / api::documentScale();
        const auto &frame = dielineToDraw->frame();
        // Each edge is rounded to single precision before the subtraction in double. At a document
        // scale of 10, edges 0 and 500 give a width of 50.
        const auto single = [](double v) { return double(float(v)); };
        input.layoutSize.width = (single(frame.right()) - single(frame.left())) * u;
        input.layoutSize.height = (single(frame.top()) - single(frame.bottom())) * u;
    }
    return input;
}

} // namespace plugin::glue
