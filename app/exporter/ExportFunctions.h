#pragma once

#include "app/model/sMatrix4x4.h"

#include <QString>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <memory>

namespace app::model {
class ElementSnapshot;
class Material;
class QuorvelDocument;
class QuorvelElement;
} // namespace app::model

class QImage;

namespace app::exporter {

class ILogger;
struct sExportScene;

// The element's latest geometry snapshot, waiting for a pending computation. Throws Exception
// "No element is provided" or "Can't get data for element". Call it on the document's thread:
// it reads the element list.
std::shared_ptr<const app::model::ElementSnapshot> elementSnapshot(
    const std::shared_ptr<app::model::QuorvelDocument> &doc,
    const std::shared_ptr<const app::model::QuorvelElement> &element);

// "Front", "Back", "Side" for the surface kinds 0, 1, 2; empty for any other kind.
QString sideName(int kind);

// True for the edge band (kind 2) only.
bool isSideMaterial(int kind);

// The material a surface kind of the element is drawn with; null for an unknown kind. A board
// without a printed back exports defaultMaterial() as its back.
std::shared_ptr<app::model::Material> materialForSide(
    const app::model::QuorvelElement &element, int kind);

// One white material without images, made once in the detached document and kept until exit.
std::shared_ptr<app::model::Material> defaultMaterial();

// Height over width of the material's artwork; 1 when there is none.
float materialImageAspect(const std::shared_ptr<const app::model::Material> &material);

// The image encoded in the format its file name's suffix names ("PNG"), at the default
// quality, without a colour profile (withoutColourProfile). Throws ExporterException when it
// cannot be encoded. Any thread.
QByteArray encodeImage(const QImage &image, const QString &fileName);

// The image without the colour profile it was read with, pixels unchanged: the preview shows
// the pixels as they are, and glTF readers take every picture for sRGB and warn about one
// that names a profile. Copies the pixels only when there is a profile to drop.
QImage withoutColourProfile(QImage image);

// Bytes to reserve for a text file of about `perVertex` bytes a vertex and `perTriangle` a
// triangle of the scene's posed geometries (at most 1 GiB), so a large text grows in one piece
// instead of being copied again each time it doubles.
int expectedTextBytes(const sExportScene &scene, double perVertex, double perTriangle);

// Sends a line to the export's log; tests may run exporters without one.
void logLine(ILogger *logger, const QString &line);

glm::mat4 toGlm(const app::model::sMatrix4x4 &m);

// The view matrix of the preview's orbit camera (angles in radians); its inverse places an
// exported camera.
glm::mat4 orbitViewMatrix(const glm::vec3 &target, float yaw, float pitch, float distance);

} // namespace app::exporter
