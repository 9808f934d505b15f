#pragma once

#include "app/exporter/ExportScene.h"
#include "app/exporter/ILogger.h"
#include "tests/app/exporter/GlbTestSupport.h"

#include <QStringList>

#include <ostream>

namespace quorvel {
struct Snapshot;
}

namespace qv::test {

// A log that keeps its lines for the test to read.
struct RecordingLogger : app::exporter::ILogger
{
    void log(const QString &line) override { lines << line; }
    QStringList lines;
};

// The sample pizza box, folded at 1 mm board.
sFoldedScene pizzaBox();
// The sample flat sheet, at 1 mm board.
sFoldedScene flatSheet();
// Two folded boards: "Lid box" with printed and foiled artwork and an edge band picture twice
// as high as wide, "Tray" moved beside it, both without printed backs so they share the
// default back material.
sFoldedScene smallFixture();

// A row of a table of scenes: the name the test's cases carry and the fixture that makes it.
struct sSceneCase
{
    const char *name;
    sFoldedScene (*make)();
};

inline void PrintTo(const sSceneCase &c, std::ostream *out) { *out << c.name; }

// The pizza box and the small fixture, by the names "pizza" and "small".
inline const sSceneCase kPizzaAndSmall[] = { { "pizza", pizzaBox }, { "small", smallFixture } };

// A captured scene made by hand, independent of the fold engine: each element a unit quad for
// its front, back and edge band. Element 0 "Box" has artwork (8x4) and foil on its front,
// both elements share one back material, element 0's band picture is twice as high as wide.
app::exporter::sExportScene handmadeScene(int elementCount = 2);
// A captured element snapshot that gives `snapshot` as its raw result.
std::shared_ptr<const app::model::ElementSnapshot> snapshotOf(
    std::shared_ptr<quorvel::Snapshot> snapshot);
// A plain capture of one picture store; `store` tells stores apart.
app::exporter::MaterialCaptureConstPtr materialOf(
    QColor tint, const QImage &artwork = {}, int store = 0);

} // namespace qv::test
