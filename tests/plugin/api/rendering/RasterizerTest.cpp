/*
 * Renders art through Rasterizer and probes the host's raster size through testRenderParams, then
 * checks pixels, host calls and what is left in the document. A render takes the art, the
 * parameters, a map from mask key to spot name and the page rectangle in points; it gives an RGB
 * bitmap and, under the same keys, masks for the spots found. Page y runs up and pixel rows run
 * down, so at 72 dpi a row is top - y. JSON snapshots taken before and after show that the
 * temporary layers, rasters and documents are gone, after failures as well.
 */
#include "plugin/api/rendering/Rasterizer.h"
#include "plugin/api/rendering/testRenderParams.h"
#include "tests/plugin/CartonFixture.h"
#include "tests/support/TestHelpers.h"

#include <functional>

namespace {

using api::rendering::Rasterizer;
using api::rendering::sRenderResult;
using Masks = std::map<std::string, ai::UnicodeString>;

quorvelProtocol::RenderParams params(
    std::uint32_t dpi, std::uint32_t slice, std::uint32_t maxSize, bool antialiasing = false)
{
    quorvelProtocol::RenderParams p;
    p.set_dpi(dpi);
    p.set_slicesize(slice);
    p.set_maxsize(maxSize);
    p.set_antialiasing(antialiasing);
    return p;
}

// The key names the mask in the result; the value is the spot name looked up in the document.
const Masks kFoil { { "foil", ai::UnicodeString::FromUTF8("foil") } };
// Left 100, top 700, right 400, bottom 200: 300 x 500 pt, which is 300 x 500 pixels at 72 dpi.
const AIRealRect kFront { 100, 700, 400, 200 };

class RasterizerTest : public qv::test::CartonFixture
{
protected:
    sRenderResult renderArtwork(const quorvelProtocol::RenderParams &p, const Masks &masks = kFoil)
    {
        return Rasterizer().render(layerArt("Artwork"), p, masks, kFront);
    }
};

TEST_F(RasterizerTest, paintsTheArtWhereItLiesAndTheFoilIntoItsMask)
{
    const auto before = fake_illustrator::toJson(carton->content);
    const sRenderResult result = renderArtwork(params(72, 128, 8192));
    ASSERT_TRUE(result.rgb);
    EXPECT_EQ(result.rgb->width, 300u);
    EXPECT_EQ(result.rgb->height, 500u);
    EXPECT_EQ(result.rgb->channels, 3u);
    // The red square (150, 650)-(250, 550) from the top-left corner (100, 700).
    EXPECT_EQ(pixel(*result.rgb, 100, 100), (std::vector<int> { 255, 0, 0 }));
    // 150 - 100 and 700 - 650 make (50, 50) the first pixel of the square, so its neighbour (49,
    // 49) must still be white.
    EXPECT_EQ(pixel(*result.rgb, 50, 50), (std::vector<int> { 255, 0, 0 }));
    EXPECT_EQ(pixel(*result.rgb, 49, 49), (std::vector<int> { 255, 255, 255 }));
    // The foil square (300, 400)-(350, 300): its colour in RGB, full coverage in the mask,
    // whose name was found without regard to case.
    ASSERT_EQ(result.masks.count("foil"), 1u);
    const auto &mask = *result.masks.at("foil");
    EXPECT_EQ(mask.channels, 1u);
    // The foil square covers columns 200 to 250 and rows 300 to 400; (225, 350) is its middle.
    EXPECT_EQ(pixel(*result.rgb, 225, 350), (std::vector<int> { 255, 128, 0 }));
    EXPECT_EQ(pixel(mask, 225, 350), std::vector<int> { 255 });
    // Inside the red square: ordinary colour must not count as foil.
    EXPECT_EQ(pixel(mask, 100, 100), std::vector<int> { 0 });
    ASSERT_TRUE(mask.tint);
    EXPECT_DOUBLE_EQ(mask.tint->red, 1);
    EXPECT_DOUBLE_EQ(mask.tint->green, 0.5);
    EXPECT_DOUBLE_EQ(mask.tint->blue, 0);

    // Nothing of the render is left: no layer, raster, pixels or undo step.
    EXPECT_EQ(fake_illustrator::toJson(carton->content), before);
    EXPECT_TRUE(carton->undoSteps.empty());
    EXPECT_EQ(host.pixelsCount(), 0u);
    EXPECT_EQ(host.artSetCount(), 0u);
    EXPECT_EQ(host.blockCount(), 0u);
}

TEST_F(RasterizerTest, tilesAPageBySliceRowByRowAndAllocatesEachBitmapOnce)
{
    // 1000 x 600 pt at 720 dpi: 10000 x 6000 pixels.
    api::ArtAny square = api::makeWhiteRect(1000);
    api::ArtSet art = api::ArtSet::construct();
    art.append(square);
    host.clearCalls();
    const sRenderResult result
        = Rasterizer().render(art, params(720, 4096, 10000), {}, { 0, 600, 1000, 0 });
    EXPECT_EQ(callsOf("AIRasterizeSuite::Rasterize"), 6);
    using Size = std::pair<int, int>;
    // Three columns of 4096, 4096 and 10000 - 8192 = 1808 pixels, two rows of 4096 and 6000 - 4096
    // = 1904; the list runs along a row before it goes down.
    EXPECT_EQ(host.rasterSizes(),
        (std::vector<Size> { { 4096, 4096 }, { 4096, 4096 }, { 1808, 4096 }, { 4096, 1904 },
            { 4096, 1904 }, { 1808, 1904 } }));
    ASSERT_TRUE(result.rgb);
    EXPECT_EQ(result.rgb->width, 10000u);
    EXPECT_EQ(result.rgb->height, 6000u);
    // Exactly three values a pixel: a buffer that grew tile by tile would tend to end with spare
    // capacity.
    EXPECT_EQ(result.rgb->pixels.capacity(), 10000u * 6000u * 3u);
    EXPECT_EQ(pixel(*result.rgb, 9999, 5999), (std::vector<int> { 0, 0, 0 }));
    // Last column of the first tile and first row of the second tile row, to catch a seam off by
    // one. The square from makeWhiteRect comes out as 0, 0, 0, which tells it from the 255 of
    // unpainted pixels.
    EXPECT_EQ(pixel(*result.rgb, 4095, 4096), (std::vector<int> { 0, 0, 0 }));
}

TEST_F(RasterizerTest, anEmptyTileMakesNoCallAndKeepsItsInitialPixels)
{
    // A square from (-10, -10) to (110, 110) pt in the bottom-left corner of a 1000 x 600 pt
    // page at 72 dpi, in tiles of 256 pixels: 4 x 3 tiles, of which the square touches the
    // first column's two lower ones.
    api::ArtAny square = api::makeWhiteRect(100);
    api::ArtSet art = api::ArtSet::construct();
    art.append(square);
    host.clearCalls();
    const sRenderResult result
        = Rasterizer().render(art, params(72, 256, 8192), kFoil, { 0, 600, 1000, 0 });
    // The square reaches up to row 600 - 110 = 490, so it meets tile rows 256 to 511 and 512 to
    // 599, and its 110 columns stay within the first 256.
    EXPECT_EQ(callsOf("AIRasterizeSuite::Rasterize"), 2);
    ASSERT_TRUE(result.rgb);
    EXPECT_EQ(pixel(*result.rgb, 50, 550), (std::vector<int> { 0, 0, 0 }));
    EXPECT_EQ(pixel(*result.rgb, 500, 100), (std::vector<int> { 255, 255, 255 }));
    // A requested mask is there even where no foil was drawn, filled with 0 while the RGB bitmap
    // starts at 255.
    EXPECT_EQ(pixel(*result.masks.at("foil"), 500, 100), std::vector<int> { 0 });
}

TEST_F(RasterizerTest, aSpotNameTheDocumentLacksGivesNoMask)
{
    // The key is unchanged and just the spot name is unknown: the mask is left out and nothing is
    // thrown.
    const sRenderResult result = renderArtwork(
        params(72, 512, 8192), { { "foil", ai::UnicodeString::FromUTF8("Silver") } });
    ASSERT_TRUE(result.rgb);
    EXPECT_TRUE(result.masks.empty());
    // Without a mask the raster is not split.
    EXPECT_EQ(callsOf("AIRasterSuite::SplitChannels"), 0);
}

TEST_F(RasterizerTest, aNegativeRectangleMakesNoHostCallButTheScope)
{
    // Built before the log is cleared, so its own host calls stay out of the exact list below.
    const api::ArtSet art = layerArt("Artwork");
    host.clearCalls();
    // The left edge 400 lies beyond the right edge 100, a width of -300. The undo and context
    // scope is still opened and closed, and the result is empty instead of an exception.
    const sRenderResult result
        = Rasterizer().render(art, params(72, 512, 8192), kFoil, { 400, 700, 100, 200 });
    EXPECT_FALSE(result.rgb);
    EXPECT_TRUE(result.masks.empty());
    EXPECT_EQ(host.calls(),
        (std::vector<std::string> { "AIUndoSuite::SetSilent", "AIContextSuite::PushAppContext",
            "AIContextSuite::PopAppContext" }));
}

TEST_F(RasterizerTest, theFoilTintFallsBackToOneMinusCmykWhenTheConversionFails)
{
    host.failCalls("AIColorConversionSuite::ConvertSampleColor", kCantHappenErr);
    const sRenderResult result = renderArtwork(params(72, 512, 8192));
    const auto &mask = *result.masks.at("foil");
    // Same tint as with the conversion: cyan 0, magenta 0.5 and yellow 1 give 1, 0.5 and 0.
    EXPECT_DOUBLE_EQ(mask.tint->red, 1);
    EXPECT_DOUBLE_EQ(mask.tint->green, 0.5);
    EXPECT_DOUBLE_EQ(mask.tint->blue, 0);
}

struct sProbeCase
{
    const char *what;
    int largestRaster; // 0: any size
    std::uint32_t slice;
    std::uint32_t dpi;
    bool antialiasing;
};

void PrintTo(const sProbeCase &c, std::ostream *out) { *out << c.what; }

class RenderProbeTest : public qv::test::CartonFixture,
                        public ::testing::WithParamInterface<sProbeCase>
{
};

TEST_P(RenderProbeTest, findsTheLargestSliceTheHostFillsAndLeavesNoTrace)
{
    host.setLargestRaster(GetParam().largestRaster);
    const auto before = fake_illustrator::toJson(carton->content);
    host.clearCalls();
    const quorvelProtocol::RenderParams reply = api::testRenderParams();
    EXPECT_EQ(reply.slicesize(), GetParam().slice);
    EXPECT_EQ(reply.dpi(), GetParam().dpi);
    EXPECT_EQ(reply.antialiasing(), GetParam().antialiasing);
    EXPECT_EQ(reply.maxsize(), 8192u);

    // Each trial rendered its square whole, at its own size.
    for (const auto &[width, height] : host.rasterSizes()) {
        EXPECT_EQ(width, height);
        EXPECT_GE(width, 1024);
    }
    // The drawing is taken back before the temporary document closes.
    const auto &calls = host.calls();
    // Searched from the end, so the last call of each kind is found. Distances count back from the
    // end: the larger one is the earlier call, hence undo before close.
    const auto undone = std::find(calls.rbegin(), calls.rend(), "AIUndoSuite::UndoChanges");
    const auto closed = std::find(calls.rbegin(), calls.rend(), "AIDocumentListSuite::Close");
    ASSERT_NE(undone, calls.rend());
    ASSERT_NE(closed, calls.rend());
    EXPECT_GT(undone - calls.rbegin(), closed - calls.rbegin());
    EXPECT_EQ(host.currentDocument(), carton);
    EXPECT_EQ(fake_illustrator::toJson(carton->content), before);
    EXPECT_TRUE(carton->undoSteps.empty());
    EXPECT_EQ(host.pixelsCount(), 0u);
}

// The slice is the largest trial size within the limit: 5000 excludes 8192 and leaves 4096. A
// limit of 1000 is below 1024, and the reply still says 1024, a floor and not a size that was
// filled. The 144 dpi without antialiasing goes with 8192, the smaller slices with 72 dpi and
// antialiasing.
INSTANTIATE_TEST_SUITE_P(Hosts, RenderProbeTest,
    ::testing::Values(sProbeCase { "any size", 0, 8192, 144, false },
        sProbeCase { "up to 5000 pixels", 5000, 4096, 72, true },
        sProbeCase { "up to 2048 pixels", 2048, 2048, 72, true },
        sProbeCase { "up to 1000 pixels", 1000, 1024, 72, true }),
    qv::test::NameFromWhat());

// A host call made to fail during a render or the probe, and the message it throws.
struct sRenderFailure
{
    const char *hostFunction;
    bool probe; // the render-size probe, else a render of the artwork with its foil mask
    // Without the error code, which the test appends because it is the same in every case.
    const char *message;
};

void PrintTo(const sRenderFailure &c, std::ostream *out) { *out << c.hostFunction; }

class RenderFailureTest : public qv::test::CartonFixture,
                          public ::testing::WithParamInterface<sRenderFailure>
{
};

TEST_P(RenderFailureTest, throwsTheTextOfTheFailedCallAndLeavesNothingBehind)
{
    const auto before = fake_illustrator::toJson(carton->content);
    host.failCalls(GetParam().hostFunction, kBadParameterErr);
    try {
        if (GetParam().probe) {
            api::testRenderParams();
        } else {
            Rasterizer().render(layerArt("Artwork"), params(72, 128, 8192), kFoil, kFront);
        }
        ADD_FAILURE() << "no exception";
    } catch (const PluginException &e) {
        EXPECT_EQ(e.message(), std::string(GetParam().message) + " (error code 'PARM')");
    }
    host.clearFailures();
    // A temporary document the host would not close stays open; any other is gone.
    if (std::string(GetParam().hostFunction) == "AIDocumentListSuite::Close") {
        // The failed close leaves the temporary document current. The test closes it itself, so
        // that the carton is in front again for the checks below.
        ASSERT_NE(host.currentDocument(), carton);
        host.closeDocument();
    }
    EXPECT_EQ(host.currentDocument(), carton);
    EXPECT_EQ(fake_illustrator::toJson(carton->content), before);
}

// The flag picks the path that reaches the call: the probe is the one that opens a document, draws
// a square and disposes of it. The outer parentheses round the name generator keep the comma
// between its template arguments from splitting the macro argument.
INSTANTIATE_TEST_SUITE_P(Texts, RenderFailureTest,
    ::testing::Values(sRenderFailure { "AILayerSuite::GetCurrentLayer", false,
                          "AILayerSuite::GetCurrentLayer() failed in Rasterizer::render(...)" },
        sRenderFailure { "AILayerSuite::InsertLayerAtArt", false,
            "AILayerSuite::InsertLayerAtArt() failed in Rasterizer::render(...)" },
        sRenderFailure { "AILayerSuite::SetCurrentLayer", false,
            "AILayerSuite::SetCurrentLayer() failed in Rasterizer::render(...)" },
        sRenderFailure { "AIRasterizeSuite::Rasterize", false,
            "AIRasterizeSuite::Rasterize() failed in RasterArt::artFromRasterization()" },
        sRenderFailure { "AIRasterSuite::SetOverprint", false,
            "AIRasterSuite::SetOverprint() failed in RasterArt::setOverprint()" },
        sRenderFailure { "AIRasterSuite::SplitChannels", false,
            "AIRasterSuite::SplitChannels() failed in RasterArt::splitChannels()" },
        sRenderFailure { "AIRasterSuite::GetColorSpaceInfo", false,
            "AIRasterSuite::GetColorSpaceInfo() failed in RasterArt::colorSpace()" },
        sRenderFailure { "AIRasterSuite::ConvertColors", false,
            "AIRasterSuite::ConvertColors() failed in RasterArt::convertColors()" },
        sRenderFailure { "AIRasterSuite::GetRasterInfo", false,
            "AIRasterSuite::GetRasterInfo() failed in RasterArt::record(...)" },
        sRenderFailure { "AIRasterSuite::GetRasterTile", false,
            "AIRasterSuite::GetRasterTile(art) failed in RasterArt::copyToTile()" },
        sRenderFailure { "AIDocumentListSuite::New", true,
            "AIDocumentListSuite::New() failed in api::createDocument()" },
        sRenderFailure {
            "AIArtSuite::NewArt", true, "AIArtSuite::NewArt() failed in api::makeWhiteRect()" },
        sRenderFailure { "AIPathStyleSuite::SetPathStyle", true,
            "AIPathStyleSuite::SetPathStyle() failed in api::makeWhiteRect()" },
        sRenderFailure { "AIPathSuite::SetPathSegments", true,
            "AIPathSuite::SetPathSegments() failed in api::makeWhiteRect()" },
        sRenderFailure { "AIPathSuite::SetPathClosed", true,
            "AIPathSuite::SetPathClosed() failed in api::makeWhiteRect()" },
        sRenderFailure { "AIArtSuite::DisposeArt", true,
            "AIArtSuite::DisposeArt() failed in api::testRenderParams()" },
        sRenderFailure { "AIDocumentListSuite::Close", true,
            "AIDocumentListSuite::Close() failed in api::testRenderParams()" }),
    (qv::test::NameFromIndexAnd<&sRenderFailure::hostFunction, &sRenderFailure::probe>()));

} // namespace
