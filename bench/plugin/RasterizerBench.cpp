// The artwork rasteriser in the stand-in Illustrator: a page of 10000 x 6000 pixels with a foil
// mask, rendered at three slice sizes. Reports the host's Rasterize calls and the allocations
// of bitmap size (at least width x height bytes) per render, which are the output bitmaps
// alone when each is allocated once.

#include "bench/common/Smoke.h"
#include "plugin/api/ArtSet.h"
#include "plugin/api/Layer.h"
#include "plugin/api/rendering/Rasterizer.h"
#include "plugin/aux/MarkerSettings.h"
#include "plugin/host/Suites.h"
#include "tools/fake_illustrator/ArtTree.h"
#include "tools/fake_illustrator/Host.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>

namespace {

constexpr std::size_t kWidth = 10000;
constexpr std::size_t kHeight = 6000;

std::atomic<std::size_t> g_largeAllocations { 0 };

} // namespace

void *operator new(std::size_t size)
{
    if (size >= kWidth * kHeight)
        ++g_largeAllocations;
    if (void *p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

// gcc inlines these into the library's own deletes and then takes the free for a mismatch with
// the operator new it sees there, though both allocate with malloc.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void operator delete(void *p) noexcept { std::free(p); }
void operator delete(void *p, std::size_t) noexcept { std::free(p); }
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

namespace {

using namespace fake_illustrator;

sArt rectangle(const std::string &name, double left, double top, double right, double bottom,
    const sColor &fill)
{
    sArt art;
    art.type = sArt::Path;
    art.name = name;
    art.closed = true;
    for (const sPoint &p : { sPoint { left, top }, sPoint { right, top }, sPoint { right, bottom },
             sPoint { left, bottom } })
        art.segments.push_back({ p, p, p, true });
    art.style.fill = fill;
    return art;
}

// A 1000 x 600 pt page: a gray background, a red square and a foil band.
sDocument page()
{
    sDocument document;
    document.name = "Page.ai";
    sColor gray { sColor::Gray, { 0.8 }, {}, 0 };
    sColor red { sColor::Rgb, { 1, 0, 0 }, {}, 0 };
    sColor foil { sColor::Custom, {}, "Foil", 0 };
    document.content.customColors.push_back(
        { 0, "Foil", true, { sColor::Cmyk, { 0, 0.5, 1, 0 }, {}, 0 } });
    sLayer layer;
    layer.name = "Artwork";
    layer.art = { rectangle("foil", 100, 500, 900, 400, foil),
        rectangle("red", 600, 300, 800, 100, red), rectangle("back", 0, 600, 1000, 0, gray) };
    document.content.layers.push_back(layer);
    document.content.artboards.push_back({ "Page", { 0, 600, 1000, 0 } });
    return document;
}

void BM_RenderPage(benchmark::State &state)
{
    Host host;
    const SPPluginRef ref = host.addPlugin("quorvel-3-2026");
    aux::MarkerSettings::instance().setPluginRef(ref);
    plugin::host::acquireSuites(host.basicSuite());
    const sDocument &document = host.openDocument(page());
    {
        const api::ArtSet art(api::Layer(ArtTree::layerHandle(document.content.layers[0].id)));

        quorvelProtocol::RenderParams params;
        params.set_dpi(720);
        params.set_slicesize(std::uint32_t(state.range(0)));
        params.set_maxsize(10000);
        params.set_antialiasing(false);
        const std::map<std::string, ai::UnicodeString> masks { { "foil",
            ai::UnicodeString::FromUTF8("Foil") } };

        std::size_t rasterizeCalls = 0;
        std::size_t allocations = 0;
        for (auto _ : state) {
            host.clearCalls();
            const std::size_t before = g_largeAllocations;
            const auto result
                = api::rendering::Rasterizer().render(art, params, masks, { 0, 600, 1000, 0 });
            allocations = g_largeAllocations - before;
            rasterizeCalls = std::size_t(std::count(host.calls().begin(), host.calls().end(),
                std::string("AIRasterizeSuite::Rasterize")));
            if (!result.rgb || result.rgb->width != kWidth || result.masks.size() != 1)
                state.SkipWithError("the page did not render");
            benchmark::DoNotOptimize(result.rgb->pixels.data());
        }
        state.counters["rasterizeCalls"] = double(rasterizeCalls);
        state.counters["bitmapAllocations"] = double(allocations);
        state.counters["pixels/s"] = benchmark::Counter(
            double(kWidth * kHeight), benchmark::Counter::kIsIterationInvariantRate);
    }
    plugin::host::releaseSuites();
    aux::MarkerSettings::release();
}

BENCHMARK(BM_RenderPage)
    ->Apply([](benchmark::internal::Benchmark *b) {
        bench::args(b, { 1024, 4096, 8192 });
    })
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

BENCHMARK_MAIN();
