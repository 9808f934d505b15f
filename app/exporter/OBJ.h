#pragma once

#include "app/exporter/IExporter.h"

namespace app::exporter {

// Writes the posed visible elements as Wavefront OBJ with its MTL library and every picture
// as a PNG file (one file per image store): one mesh per element surface, one material per
// board material. The OBJ and MTL texts stream into their files. Static only. exportScene
// runs on any thread.
class OBJ : public IExporter
{
public:
    ~OBJ() override;

    FileMap exportScene(const sExportScene &scene, const QString &path,
        QMap<QString, QVariant> options, ILogger *logger) override;
    void exportSceneTo(const sExportScene &scene, const QString &path,
        QMap<QString, QVariant> options, ILogger *logger, IOutputFiles &files) override;

    // Mesh, material and file names: every character but letters, digits, "-", "_" and "." becomes
    // "-". Readers split statements at blanks, take "#" for a comment and pass file names on as
    // addresses, where "#", "%" and "?" have meanings of their own.
    static QString sanitizeName(const QString &name);
};

} // namespace app::exporter
