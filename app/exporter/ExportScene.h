#pragma once

#include "app/model/Camera.h"
#include "app/model/sMatrix4x4.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace quorvel {
struct Geometry;
}

namespace app::model {
class ElementSnapshot;
class QuorvelDocument;
class QuorvelElement;
} // namespace app::model

namespace app::exporter {

// A board material as it was when the export started. Materials shared by several surfaces
// are captured once, so pointer identity still tells them apart.
struct sMaterialCapture
{
    QImage rgbImage; // null when the material has no artwork
    QByteArray rgbPng; // the artwork as the document stores it (PNG), empty when unknown
    QImage foilMask; // null when the material has no foil
    QColor rgbTint = Qt::white;
    QColor foilTint = Qt::white;
    float imageAspect = 1.0f; // height over width of the artwork
    // The image stores behind the pictures, numbered from 1 within one capture (0: none): a
    // store shared by several materials is one file in the export.
    int rgbImageStore = 0;
    int foilMaskStore = 0;
};
using MaterialCaptureConstPtr = std::shared_ptr<const sMaterialCapture>;

// One element to export: its properties, its immutable snapshot and the materials of its three
// surface kinds (front, back, edge band).
struct sElementCapture
{
    QString name;
    app::model::sMatrix4x4 transform = app::model::sMatrix4x4::identity();
    std::shared_ptr<const app::model::ElementSnapshot> snapshot; // may be null
    double animation = 0.0; // fold progress, 0 flat to 1 folded
    std::array<MaterialCaptureConstPtr, 3> materials;
};

// Everything an exporter reads of the document, taken on the document's (GUI) thread before a
// job starts, so the worker never touches stores the user may delete meanwhile.
struct sExportScene
{
    bool animated = false; // the single element is exported with its fold animation
    std::vector<sElementCapture> elements; // in document order
    app::model::sCameraInfo camera;
    double fov = 40.0; // degrees
    int maxTextureSize = 4096; // the setting "MaxPreviewTextureSize"
    // The exported document's scene: its background gradient and dieline overlay switch.
    QColor backgroundFrom = QColor(0xC8, 0xC8, 0xC8);
    QColor backgroundTo = QColor(0x64, 0x64, 0x64);
    bool showDieline3D = false;
    // The settings "OBJExportTiling" and "OBJExportClamp". Clamping is off unless asked for:
    // loaders that know only the scale and offset options (three.js's) take " -clamp on" for a
    // part of the picture's file name and load no picture.
    bool objTiling = true;
    bool objClamp = false;
    // The settings "TileLargeTextures", "TexturesExportFormat" and "PDFLightingMode".
    bool tileLargeTextures = true;
    QString texturesFormat = QStringLiteral("PNG");
    QString pdfLightingMode = QStringLiteral("Hard");
};

// Captures the visible elements (element null) or only `element` with its animation. Waits for
// pending geometry; throws the texts of elementSnapshot(). Document's thread.
sExportScene captureScene(const std::shared_ptr<app::model::QuorvelDocument> &doc,
    const app::model::QuorvelElement *element);

// Throws ExporterException naming the element when what the export reads of it (the posed
// geometry, and for an animated scene the fold engine's own result with its bones and keys)
// holds a number that is not finite: a drawing far beyond any real size folds into such
// numbers, which no file format takes and every reader rejects. Any thread.
void refuseNonFiniteGeometry(const sExportScene &scene);

// Calls `visit` for each surface of the element's posed geometry that has triangles, in the
// snapshot's order, cleaned for export (exportGeometry), with its surface kind and captured
// material (null when it has none).
void forEachSurface(const sElementCapture &element,
    const std::function<void(const quorvel::Geometry &, int kind, const MaterialCaptureConstPtr &)>
        &visit);

} // namespace app::exporter
