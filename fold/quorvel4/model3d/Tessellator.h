#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <array>
#include <cstdint>
#include <vector>

namespace dielines {

// Cuts a set of closed contours (an outer boundary and its holes) into triangles with the GLU
// tessellator, non-zero winding: outer contours must run counter-clockwise and holes clockwise
// for the holes to stay empty. Runs headless, no GL context. One instance per polygon, used on
// one thread (the generation's geometry thread); the GLU object lives only inside tessellate().
class Tessellator
{
public:
    void beginContour();
    // Appends to the open contour; a first point repeating the contour's last vertex is dropped.
    void addPoints(const std::vector<glm::vec2> &points);
    void addPoints(const std::vector<glm::dvec2> &points);
    void addPoints(const std::vector<glm::vec3> &points);
    void endContour();

    void tessellate();

    // Output vertices: the input vertices in input order, then those made at crossings.
    void result(std::vector<glm::vec2> &points, std::vector<std::uint32_t> &indices) const;
    void result(std::vector<glm::dvec2> &points, std::vector<std::uint32_t> &indices) const;
    void result(std::vector<glm::vec3> &points, std::vector<std::uint32_t> &indices) const;

private:
    template <typename Point> void appendPoints(const std::vector<Point> &points);
    std::size_t storedVertexCount() const { return coordinates.size() / 3; }

    static void onBegin(unsigned int type, void *self);
    static void onVertex(void *vertexData, void *self);
    static void onEnd(void *self);
    static void onCombine(
        double coords[3], void *neighbours[4], float weights[4], void **outData, void *self);
    static void onError(unsigned int error, void *self);

    std::vector<double> coordinates; // x, y, z per input vertex, all contours in a row
    std::vector<std::uint64_t> contourSizes;
    std::uint64_t finishedVertices = 0; // the sum of contourSizes
    std::vector<std::array<double, 3>> vertexList;
    std::vector<std::uint32_t> triangles;
    std::int32_t primitiveType = 0;
    std::vector<std::uint32_t> primitive;
};

// The contours (none closed by a repeated point) tessellated in one go: `points` as result()
// gives them, the contours' points in order and then those made at crossings.
void tessellateContours(const std::vector<std::vector<glm::vec2>> &contours,
    std::vector<glm::vec2> &points, std::vector<std::uint32_t> &triangles);

} // namespace dielines
