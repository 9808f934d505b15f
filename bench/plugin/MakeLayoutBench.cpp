// A push of a 5000-segment dieline into the stand-in Illustrator: 40 cut outlines of 100
// contiguous segments and 1000 one-segment creases, drawn as one undo step and taken back
// after each run. Reports the host calls per dieline point (each point asks for the document
// scale), the paths made and the calls in all.

#include "plugin/MakeLayoutHelper.h"
#include "plugin/aux/MarkerSettings.h"
#include "plugin/host/Suites.h"
#include "protocol/messages.pb.h"
#include "tools/fake_illustrator/Host.h"

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

using namespace fake_illustrator;

constexpr int kCuts = 40;
constexpr int kCutSegments = 100;
constexpr int kCreases = 1000;
constexpr int kSegments = kCuts * kCutSegments + kCreases;

void straight(quorvelProtocol::Segment *segment, double x0, double y0, double x1, double y1)
{
    for (auto *v : { segment->mutable_v0(), segment->mutable_v1() }) {
        v->set_x(x0);
        v->set_y(y0);
    }
    for (auto *v : { segment->mutable_v2(), segment->mutable_v3() }) {
        v->set_x(x1);
        v->set_y(y1);
    }
}

// Cut outlines as 100-step staircases side by side, creases as short dashes above them.
quorvelProtocol::Dieline dieline()
{
    quorvelProtocol::Dieline d;
    d.mutable_frame()->set_left(0);
    d.mutable_frame()->set_bottom(0);
    d.mutable_frame()->set_right(2000);
    d.mutable_frame()->set_top(1000);
    for (int c = 0; c < kCuts; ++c) {
        auto *cut = d.add_cuts();
        for (int s = 0; s < kCutSegments; ++s)
            straight(
                cut->add_segments(), c * 50 + s * 0.4, s * 5, c * 50 + (s + 1) * 0.4, (s + 1) * 5);
    }
    for (int f = 0; f < kCreases; ++f) {
        auto *fold = d.add_folds();
        fold->set_name("90");
        straight(fold->add_segments(), (f % 100) * 20, 600 + (f / 100) * 30, (f % 100) * 20 + 10,
            600 + (f / 100) * 30);
    }
    return d;
}

sDocument emptyDocument()
{
    sDocument document;
    document.name = "Empty.ai";
    document.content.layers.push_back({ 0, "Layer 1", true, false, true, {}, {} });
    document.content.artboards.push_back({ "Artboard 1", { 0, 1000, 2000, 0 } });
    return document;
}

void BM_PushDieline(benchmark::State &state)
{
    Host host;
    const SPPluginRef ref = host.addPlugin("quorvel-3-2026");
    aux::MarkerSettings::instance().setPluginRef(ref);
    plugin::host::acquireSuites(host.basicSuite());
    quorvelProtocol::Markers markers;
    markers.set_quorvellayer("Quorvel");
    markers.set_backsidelayer("Quorvel Back");
    markers.set_linethickness(0.25);
    markers.set_cutspotcolor("Cut");
    markers.set_creasespotcolor("Crease");
    aux::MarkerSettings::instance().assign(markers);
    host.openDocument(emptyDocument());
    const quorvelProtocol::Dieline pushed = dieline();

    std::size_t calls = 0;
    std::size_t paths = 0;
    for (auto _ : state) {
        host.clearCalls();
        MakeLayoutHelper(pushed, "Bench", "pt", false).makeScene();
        state.PauseTiming();
        calls = host.calls().size();
        paths = std::size_t(
            std::count(host.calls().begin(), host.calls().end(), "AIArtSuite::NewArt"));
        if (!host.undo())
            state.SkipWithError("the push left no undo step");
        state.ResumeTiming();
    }
    state.counters["segments"] = kSegments;
    state.counters["paths"] = double(paths);
    state.counters["hostCalls"] = double(calls);
    state.counters["hostCallsPerPoint"] = double(calls) / (4.0 * kSegments);
    plugin::host::releaseSuites();
    aux::MarkerSettings::release();
}

BENCHMARK(BM_PushDieline)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
