#pragma once

#include "app/exporter/IExporter.h"

namespace app::exporter {

// Writes the posed visible elements as Wavefront OBJ with its MTL library and every picture
// as a PNG file (one file per image store), side files named by SideFileNames and chosen by
// SideFileChooser: one mesh per element surface, one material per board material. The OBJ and
// MTL texts stream into their files. Static only. exportScene runs on any thread.
class OBJ : public IExporter
{
public:
    ~OBJ() override;

    FileMap exportScene(const sExportScene &scene, const QString &path,
        QMap<QString, QVariant> options, ILogger *logger) override;
    void exportSceneTo(const sExportScene &scene, const QString &path,
        QMap<QString, QVariant> options, ILogger *logger, IOutputFiles &files) override;
};

} // namespace app::exporter
