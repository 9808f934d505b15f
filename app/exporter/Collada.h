#pragma once

#include "app/exporter/IExporter.h"

#include <QDateTime>

#include <functional>

namespace app::exporter {

// Writes the posed visible elements as one COLLADA 1.4.1 document ("dae") with the camera and
// the external renderer's material and scene techniques, and every picture as a PNG file
// beside it (one file per image store). The render job feeds its "scene.dae" to the external
// renderer. The document streams into its file. Static only. exportScene runs on any thread.
class Collada : public IExporter
{
public:
    using Clock = std::function<QDateTime()>;

    // `clock` dates the document; the current time when empty.
    explicit Collada(Clock clock = {});
    ~Collada() override;

    FileMap exportScene(const sExportScene &scene, const QString &path,
        QMap<QString, QVariant> options, ILogger *logger) override;
    void exportSceneTo(const sExportScene &scene, const QString &path,
        QMap<QString, QVariant> options, ILogger *logger, IOutputFiles &files) override;

private:
    Clock m_clock;
};

} // namespace app::exporter
