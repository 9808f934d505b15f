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
//
// GLU sweeps the points in order of x. At each point where the sweep turns back along a side
// (both its neighbours ahead, or both behind) it walks the sides it has open and joins the point
// to one behind it: a side traced with noise at nearly a right angle to the sweep turns it back
// at every other point, the joins pile up on a few points, and the sweep grows with the square
// of the points. Where the sweep would turn back far less along y, it runs along y instead (the
// coordinates swapped on the way in and back on the way out), unless the caller fixes the axis:
// points in a straight line across the sweep, as along a cut of tessellateInBands(), come out
// of it as fans of triangles without area.
enum class Sweep { whereItTurnsLess, alongX, alongY };

class Tessellator
{
public:
    void beginContour();
    // Appends to the open contour; a first point repeating the contour's last vertex is dropped.
    void addPoints(const std::vector<glm::vec2> &points);
    void addPoints(const std::vector<glm::dvec2> &points);
    void addPoints(const std::vector<glm::vec3> &points);
    void endContour();

    void tessellate(Sweep sweep = Sweep::whereItTurnsLess);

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
    bool sweptAlongY = false; // coordinates given to GLU as y, x, z
    std::vector<std::uint64_t> contourSizes;
    std::uint64_t finishedVertices = 0; // the sum of contourSizes
    std::vector<std::array<double, 3>> vertexList;
    std::vector<std::uint32_t> triangles;
    std::int32_t primitiveType = 0;
    std::vector<std::uint32_t> primitive;
};

// The contours (none closed by a repeated point) tessellated in one go: `points` as result()
// gives them, the contours' points in order and then those made at crossings.
// The sweep Sweep::whereItTurnsLess takes for the contours, and whether it turns back there
// few times (an outline of straight or slanted sides, or a few holes).
struct SweepChoice
{
    Sweep sweep = Sweep::alongX;
    bool cheap = true;
};
SweepChoice chooseSweep(const std::vector<std::vector<glm::vec2>> &contours);

void tessellateContours(const std::vector<std::vector<glm::vec2>> &contours,
    std::vector<glm::vec2> &points, std::vector<std::uint32_t> &triangles,
    Sweep sweep = Sweep::whereItTurnsLess);

} // namespace dielines
