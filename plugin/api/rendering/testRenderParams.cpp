/*
 * Finds a raster tile size that the host fills completely, by rendering black squares and
 * searching the bitmap for white. The probe opens its own document, draws and renders there under
 * a modification scope, then closes it. A failed trial halves the size, and the size reached
 * decides slice size, resolution and antialiasing of the reply. Destruction order matters: the
 * scope has to end while the temporary document is still open.
 */
#include "plugin/api/rendering/testRenderParams.h"

#include "plugin/Log.h"
#include "plugin/api/ArtSet.h"
#include "plugin/api/makeModificationScope.h"
#include "plugin/api/raiseOnError.h"
#include "plugin/api/rendering/Rasterizer.h"
#include "plugin/host/Suites.h"

#include <algorithm>
#include <cstring>

namespace api {

namespace {

constexpr std::uint32_t kLargestTrial = 8192;
constexpr std::uint32_t kSmallestTrial = 1024;
constexpr double kTemporaryPageSize = 8192; // pt

// Closes the temporary document however the probe ends, unless closed on purpose first.
class TemporaryDocument
{
public:
    TemporaryDocument()
        : m_document(createDocument())
    { }
    // Failure is logged rather than raised, since an exception leaving a destructor ends the
    // process.
    ~TemporaryDocument()
    {
        if (m_document && sAIDocumentList->Close(m_document) != kNoErr)
            plugin::log::error()
                << "AIDocumentListSuite::Close() failed in api::testRenderParams()";
    }
    // A copy would close the same document a second time.
    TemporaryDocument(const TemporaryDocument &) = delete;
    TemporaryDocument &operator=(const TemporaryDocument &) = delete;

    void close()
    {
        raiseOnError(sAIDocumentList->Close(m_document),
            "AIDocumentListSuite::Close() failed in api::testRenderParams()");
        // Cleared after a successful close, so the destructor has nothing left to do; when the
        // close raises, the handle stays and the destructor tries once more.
        m_document = nullptr;
    }

private:
    AIDocumentHandle m_document;
};

AIPathSegment corner(double x, double y)
{
    AIPathSegment segment;
    // Both handles lie on the anchor, which makes the sides straight.
    segment.p = segment.in = segment.out = { x, y };
    segment.corner = kAITrue;
    return segment;
}

// Whether the square left no pixel of the trial white.
bool trialPassed(const rendering::sRenderResult &result)
{
    // memchr finds no white in an empty buffer, so a missing bitmap has to fail the trial here.
    if (!result.rgb || result.rgb->pixels.empty())
        return false;
    const auto &pixels = result.rgb->pixels;
    return !std::memchr(pixels.data(), 255, pixels.size());
}

} // namespace

AIDocumentHandle createDocument()
{
    AINewDocumentPreset preset;
    preset.title = ai::UnicodeString::FromUTF8("Temporary");
    preset.width = kTemporaryPageSize;
    preset.height = kTemporaryPageSize;
    preset.numArtboards = 1;
    AIDocumentHandle document = nullptr;
    raiseOnError(sAIDocumentList->New(ai::UnicodeString(), &preset, kDialogOff, &document),
        "AIDocumentListSuite::New() failed in api::createDocument()");
    return document;
}

ArtAny makeWhiteRect(double size)
{
    AIArtHandle art = nullptr;
    raiseOnError(sAIArt->NewArt(kPathArt, kPlaceAboveAll, nullptr, &art),
        "AIArtSuite::NewArt() failed in api::makeWhiteRect()");
    AIPathStyle style;
    style.fillPaint = kAITrue;
    style.fill.color.kind = kFourColor;
    style.fill.color.c.f = { 0, 0, 0, 1 };
    style.strokePaint = kAIFalse;
    style.stroke.color.kind = kNoneColor;
    style.resolution = 800;
    raiseOnError(sAIPathStyle->SetPathStyle(art, &style),
        "AIPathStyleSuite::SetPathStyle() failed in api::makeWhiteRect()");
    // The corners run round the outline in order. The 10 pt overhang keeps the square's own edges
    // outside the rendered area, so the pixels along its border are covered in full.
    const AIPathSegment corners[4] = { corner(-10, -10), corner(-10, size + 10),
        corner(size + 10, size + 10), corner(size + 10, -10) };
    raiseOnError(sAIPath->SetPathSegments(art, 0, 4, corners),
        "AIPathSuite::SetPathSegments() failed in api::makeWhiteRect()");
    raiseOnError(sAIPath->SetPathClosed(art, kAITrue),
        "AIPathSuite::SetPathClosed() failed in api::makeWhiteRect()");
    return ArtAny(art);
}

quorvelProtocol::RenderParams testRenderParams()
{
    quorvelProtocol::RenderParams reply;
    reply.set_dpi(72);
    reply.set_antialiasing(false);
    std::uint32_t size = kLargestTrial;
    TemporaryDocument document;
    {
        // Declared after the document: the drawing is taken back before the document closes.
        const auto scope = makeModificationScope(true);
        bool failed = true;
        std::uint32_t next = size;
        do {
            reply.set_slicesize(size);
            // Each trial renders its whole square as one tile of `size` pixels at 72 dpi.
            quorvelProtocol::RenderParams trial = reply;
            trial.set_maxsize(size);
            const ArtAny square = makeWhiteRect(size);
            ArtSet art = ArtSet::construct();
            art.append(square);
            const double edge = size;
            failed = !trialPassed(
                rendering::Rasterizer().render(art, trial, {}, { 0, edge, edge, 0 }));
            raiseOnError(sAIArt->DisposeArt(square.handle()),
                "AIArtSuite::DisposeArt() failed in api::testRenderParams()");
            // A failure at 2048 gives next 1024 and another trial; a failure at 1024 gives 512,
            // which ends the loop while size is held at 1024.
            next = failed ? size / 2 : size;
            size = std::max(next, kSmallestTrial);
        } while (failed && next >= kSmallestTrial);
    }
    // Closed by hand so that a failure raises instead of being logged by the destructor.
    document.close();

    // Integer arithmetic: 8192 * 72 / 4096 = 144, 4096 gives 72, and 2048 gives 36, which is
    // raised to 72.
    const std::uint32_t dpi = std::max<std::uint32_t>(72, size * 72 / 4096);
    reply.set_dpi(dpi);
    reply.set_antialiasing(dpi < 144);
    reply.set_maxsize(8192);
    reply.set_slicesize(size);
    return reply;
}

} // namespace api
