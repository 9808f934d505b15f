// The fold engines on drawings made from the fuzzer's bytes: a few dozen straight and curved
// segments on a coarse grid (so ends meet, overlap and cross), split among cut paths and
// creases with angles and animation texts, optional anchors, a thickness and a level of
// detail. The engine the input names, V1 to V4, makes its whole model; V4 is posed halfway as
// well. A drawing that cannot be folded must come back with problems, never a crash or a hang.

#include "fold/engine/Snapshot.h"
#include "fold/posing/transformSnapshot.h"
#include "fold/quorvel4/engine4/createEngine.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>

namespace {

quorvel::Point2 gridPoint(FuzzedDataProvider &bytes)
{
    // Quarter points on a 100 pt square: coincident ends are common, as in real drawings.
    return { bytes.ConsumeIntegralInRange<int>(0, 400) / 4.0,
        bytes.ConsumeIntegralInRange<int>(0, 400) / 4.0 };
}

quorvel::CubicSegment segment(FuzzedDataProvider &bytes, const quorvel::Point2 &start)
{
    const quorvel::Point2 end = gridPoint(bytes);
    if (bytes.ConsumeBool()) // straight: controls on the line
        return { start, start + (end - start) / 3.0, start + (end - start) * (2.0 / 3.0), end };
    return { start, gridPoint(bytes), gridPoint(bytes), end };
}

quorvel::Path path(FuzzedDataProvider &bytes)
{
    quorvel::Path made;
    quorvel::Point2 at = gridPoint(bytes);
    const int count = bytes.ConsumeIntegralInRange<int>(1, 8);
    for (int i = 0; i < count; ++i) {
        made.push_back(segment(bytes, at));
        at = made.back().end;
    }
    if (bytes.ConsumeBool()) // closed
        made.push_back(segment(bytes, at)), made.back().end = made.front().start;
    return made;
}

std::shared_ptr<quorvel::DieDrawing> drawing(FuzzedDataProvider &bytes)
{
    auto made = std::make_shared<quorvel::DieDrawing>();
    made->width = 100;
    made->height = 100;
    const int cuts = bytes.ConsumeIntegralInRange<int>(1, 6);
    for (int i = 0; i < cuts; ++i)
        made->cuts.push_back(path(bytes));
    const int creases = bytes.ConsumeIntegralInRange<int>(0, 12);
    static const double kAngles[] = { 0, 90, -90, 180, -180, 45, 135, 360, 1e-9 };
    for (int i = 0; i < creases; ++i) {
        quorvel::Fold fold;
        fold.angle = kAngles[bytes.ConsumeIntegralInRange<std::size_t>(0, std::size(kAngles) - 1)];
        fold.segments.push_back(segment(bytes, gridPoint(bytes)));
        fold.animation = bytes.ConsumeRandomLengthString(12);
        made->folds.push_back(std::move(fold));
    }
    std::optional<quorvel::Anchor> *anchors[]
        = { &made->bottom, &made->top, &made->front, &made->back };
    for (auto *anchor : anchors)
        if (bytes.ConsumeBool())
            *anchor = quorvel::Anchor { gridPoint(bytes), bytes.ConsumeRandomLengthString(8) };
    return made;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzedDataProvider bytes(data, size);
    quorvel::FoldingParameters parameters;
    parameters.lod = bytes.ConsumeIntegralInRange<int>(0, 4) / 4.0;
    parameters.thickness = bytes.ConsumeIntegralInRange<int>(0, 8) / 2.0;
    parameters.flute = quorvel::PaperFluteSimulation(bytes.ConsumeIntegralInRange<int>(0, 2));
    // One engine per input: the old ones are slow under this instrumentation, and running all
    // four on every drawing would leave the fuzzer a few dozen inputs a minute.
    const auto version = quorvel::QuorvelVersion(bytes.ConsumeIntegralInRange<int>(0, 3));
    const std::shared_ptr<const quorvel::DieDrawing> drawn = drawing(bytes);
    const auto engine = quorvel::createEngine(version, drawn, parameters);
    const auto snapshot = engine->snapshot();
    if (version == quorvel::V4) {
        (void)dielines::transformSnapshot(snapshot, glm::mat4(1.0f), 0.5f);
        (void)engine->problemsAt(0.5);
    }
    return 0;
}
