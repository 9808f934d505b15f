#pragma once

#include <QString>

#include <memory>

namespace app::model {
class ElementSnapshot;
class Material;
class QuorvelDocument;
class QuorvelElement;
} // namespace app::model

namespace app::exporter {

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

} // namespace app::exporter
