// What the plug-in does with each kind of request its link hands to the main thread: the 2026
// build's code answering in the stand-in host, with a small carton document opened afresh for
// each input. Whatever the request, the answer is a response Bottle, and nothing crashes,
// leaks or hangs.
//
// Input: the first byte picks the request kind whose message the rest is read as (protobuf
// binary, as far as it parses); a byte beyond the kinds hands the rest over as a whole Bottle.
// The render-size probe carries nothing to read and rasterises the host's largest sizes, so
// its kind is left out; a pull asks for small artwork, as a fuzz input must stay quick.

#include "plugin/QuorvelPlugin.h"
#include "plugin/aux/MarkerSettings.h"
#include "plugin/host/Suites.h"
#include "protocol/messages.pb.h"
#include "tools/fake_illustrator/Host.h"
#include "tools/fake_illustrator/ModelJson.h"

#include <google/protobuf/descriptor.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct sPluginInHost
{
    fake_illustrator::Host host { { 30, 1, 2 } };
    const fake_illustrator::sDocument carton
        = fake_illustrator::readDocumentFile(QV_TEST_DATA "/fake_illustrator/box.json");
    QuorvelPlugin plugin { host.addPlugin("quorvel-3-2026") };
    // The request kinds, each a field of the oneof "data" of a Bottle's request.
    std::vector<const google::protobuf::FieldDescriptor *> kinds;

    sPluginInHost()
    {
        host.setLogCalls(false);
        if (plugin::host::acquireSuites(host.basicSuite()) != kSPNoError)
            std::abort();
        const auto *data = quorvelProtocol::Bottle_Request::descriptor()->FindOneofByName("data");
        for (int i = 0; i < data->field_count(); ++i) {
            if (data->field(i)->message_type()
                != quorvelProtocol::RequestRenderParams::descriptor())
                kinds.push_back(data->field(i));
        }
    }
};

void smallArtwork(quorvelProtocol::RenderParams &render)
{
    render.set_dpi(std::min<std::uint32_t>(render.dpi(), 72));
    render.set_maxsize(std::min<std::uint32_t>(render.maxsize(), 256));
    render.set_slicesize(std::max<std::uint32_t>(render.slicesize(), 64));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static sPluginInHost *const s = new sPluginInHost;
    if (size == 0)
        return 0;
    while (s->host.closeDocument()) { }
    s->host.openDocument(s->carton);

    std::string request(reinterpret_cast<const char *>(data + 1), size - 1);
    if (data[0] < s->kinds.size()) {
        quorvelProtocol::Bottle bottle;
        quorvelProtocol::Bottle_Request *letter = bottle.mutable_request();
        google::protobuf::Message *message
            = letter->GetReflection()->MutableMessage(letter, s->kinds[data[0]]);
        (void)message->ParsePartialFromString(request);
        if (letter->has_itemdata())
            smallArtwork(*letter->mutable_itemdata()->mutable_render());
        request = bottle.SerializePartialAsString();
    }
    quorvelProtocol::Bottle reply;
    if (!reply.ParsePartialFromString(s->plugin.processMessage(request)) || !reply.has_response())
        std::abort();
    aux::MarkerSettings::release();
    return 0;
}
