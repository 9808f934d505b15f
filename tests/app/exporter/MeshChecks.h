#pragma once

#include <QByteArray>
#include <QString>

#include <glm/vec3.hpp>

namespace qv::test {

// What a reader finds in the triangles of an exported file, as written.
struct sMeshCheck
{
    int triangles = 0;
    int flat = 0; // with no area: twice the area below 1e-7 of the longest edge squared
    // Of a skinned mesh, with no area in its rest pose (the flat sheet) but on corners that
    // follow different bones: bands along the creases, which open as the sheet folds.
    int hinged = 0;
    int wound = 0; // with area, but clockwise about the sum of their corners' normals
    double normalError = 0.0; // the largest | |n| - 1 | of the normals the triangles use

    // Adds one triangle: its corners' positions and normals in the order written. Readers take
    // a triangle wound counter-clockwise for its front.
    void add(const glm::vec3 (&position)[3], const glm::vec3 (&normal)[3], bool opens = false);
    // "N triangles, N flat, N wound against their normals, normals off by up to E" for logs.
    std::string describe() const;
};

// The triangles of a Wavefront OBJ text, a COLLADA document, a GLB file, and the GLB inside an
// exported 3D web page. A file that does not read adds a failure to the running test.
sMeshCheck checkObj(const QByteArray &obj);
sMeshCheck checkCollada(const QByteArray &dae);
sMeshCheck checkGlb(const QByteArray &glb);
QByteArray glbOfPage(const QByteArray &page);

} // namespace qv::test
