#pragma once

#include "app/exporter/IExporter.h"

namespace app::exporter {

// Writes the posed visible elements as a one-page 3D PDF: the U3D export of the same scene in
// a 3D annotation whose view is the scene camera, over the mean of the two background colours,
// lit by the scheme of "PDFLightingMode". The page takes the aspect of the options
// "viewport-width" and "viewport-height" (800 x 600 when absent or below 1). Static only;
// exportScene runs on any thread.
class PDF : public IExporter
{
public:
    ~PDF() override;
    FileMap exportScene(const sExportScene &scene, const QString &path,
        QMap<QString, QVariant> options, ILogger *logger) override;
};

} // namespace app::exporter
