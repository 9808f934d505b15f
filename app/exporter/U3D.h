#pragma once

#include "app/exporter/IExporter.h"

#include <cstdint>
#include <vector>

namespace app::exporter {

// Writes the posed visible elements as one U3D (ECMA-363) stream: one mesh per element surface
// and texture tile, each with its texture, shader, material, model resource and node. Artwork
// larger than 1024 pixels is cut into tiles (unless "TileLargeTextures" is off; never the edge
// band), encoded in parallel as PNG or, for any other "TexturesExportFormat", JPEG. Static
// only. Settings come from the captured scene; exportScene runs on any thread.
class U3D : public IExporter
{
public:
    ~U3D() override;
    FileMap exportScene(const sExportScene &scene, const QString &path,
        QMap<QString, QVariant> options, ILogger *logger) override;
    void exportSceneTo(const sExportScene &scene, const QString &path,
        QMap<QString, QVariant> options, ILogger *logger, IOutputFiles &files) override;

    // The stream alone. Throws Exception when a tile cannot be encoded or names run out.
    static std::vector<std::uint8_t> u3dStream(const sExportScene &scene, ILogger *logger);
};

} // namespace app::exporter
