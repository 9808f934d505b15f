/*
 * Collects closed contours, hands them to the GLU tessellator and gathers the triangles as indices
 * into a vertex list. Points gather in one flat coordinate array, and endContour() records how
 * many belong to each contour. tessellate() copies the array, swapping x and y when the sweep is
 * to run along y, and the static callbacks reach the instance through the polygon data pointer. A
 * vertex travels through GLU as its index, so the vertex list must begin with the stored points in
 * the same order, with vertices made at crossings appended after them. The result() overloads only
 * copy what the last tessellate() left.
 */
#include "fold/quorvel4/model3d/Tessellator.h"

#include <GL/glu.h>

#include <cmath>
#include <cstdint>
#include <utility>

namespace dielines {

namespace {

// Joints closer than this between two calls on one contour are the same point.
constexpr double kJoinTolerance = 0.001;

// GLU hands user data around as pointers; the vertex data is the vertex's running number.
void *indexToData(std::uint32_t index)
{
    // The pointer is never read through, only turned back by dataToIndex(), so index 0 may become
    // a null pointer.
    return reinterpret_cast<void *>(static_cast<std::uintptr_t>(index));
}

std::uint32_t dataToIndex(void *data)
{
    return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(data));
}

// Points at which a sweep turns back that it takes in its stride: an outline of straight or
// slanted sides has a few, each hole two.
constexpr std::size_t kFewTurns = 64;

// How many points of the contours stand before both their neighbours in the order of a sweep
// along `axis` (0: x, ties broken by the other coordinate), or after both: the points where the
// sweep opens or closes a piece of the shape. `coordinates` x, y, z per point, contours in a row.
std::size_t turnsAlong(const std::vector<double> &coordinates,
    const std::vector<std::uint64_t> &contourSizes, std::size_t axis)
{
    const std::size_t other = 1 - axis;
    // Breaking ties by the other coordinate gives a strict order, so a side standing exactly
    // across the sweep still has a first and a last end.
    const auto before = [&](std::size_t p, std::size_t q) {
        const double *a = &coordinates[3 * p], *b = &coordinates[3 * q];
        return a[axis] < b[axis] || (a[axis] == b[axis] && a[other] < b[other]);
    };
    std::size_t turns = 0, first = 0;
    for (const std::uint64_t size : contourSizes) {
        for (std::size_t i = 0; i < size; ++i) {
            // Adding `size` before taking 1 keeps the unsigned index from wrapping at i = 0. An
            // empty contour never gets here, so the modulo never divides by zero.
            const std::size_t point = first + i, previous = first + (i + size - 1) % size,
                              next = first + (i + 1) % size;
            // Equal answers mean that both neighbours lie on the same side of the point. The
            // square (0,0), (4,0), (4,3), (0,3) swept along x counts 2: (0,0) stands before both
            // its neighbours and (4,3) after both, while the other two lie between theirs.
            turns += before(point, previous) == before(point, next);
        }
        first += size;
    }
    return turns;
}

// The sweep along the axis at which the sweep turns back less, and whether it turns back few
// times.
SweepChoice chooseAmong(
    const std::vector<double> &coordinates, const std::vector<std::uint64_t> &contourSizes)
{
    const std::size_t alongX = turnsAlong(coordinates, contourSizes, 0);
    if (alongX <= kFewTurns)
        return { Sweep::alongX, true };
    const std::size_t alongY = turnsAlong(coordinates, contourSizes, 1);
    // Along y has to turn back less than half as often to be chosen. With 200 turns along x, 90
    // along y wins (180 < 200) but is not cheap, being over 64; 100 along y leaves the sweep along
    // x.
    if (2 * alongY < alongX)
        return { Sweep::alongY, alongY <= kFewTurns };
    return { Sweep::alongX, false };
}

template <typename Point> double zOf(const Point &) { return 0.0; }

template <> double zOf<glm::vec3>(const glm::vec3 &point) { return point.z; }

} // namespace

// Nothing needs opening: the open contour is whatever is stored beyond finishedVertices. Points
// never closed by endContour() still enter the vertex list, but reach no triangle.
void Tessellator::beginContour() { }

template <typename Point> void Tessellator::appendPoints(const std::vector<Point> &points)
{
    // A list of one point is ignored whole, so a contour cannot be built up point by point.
    if (points.size() < 2)
        return;

    std::size_t first = 0;
    const std::size_t openVertices = storedVertexCount() - finishedVertices;
    // Only a vertex of the open contour can be joined to, so a contour may start where the one
    // before it ended. The distance is taken in x and y alone, and repeats further inside the list
    // are kept.
    if (openVertices > 0) {
        const std::size_t last = coordinates.size() - 3;
        const double dx = static_cast<double>(points.front().x) - coordinates[last];
        const double dy = static_cast<double>(points.front().y) - coordinates[last + 1];
        if (std::sqrt(dx * dx + dy * dy) < kJoinTolerance)
            first = 1;
    }

    for (std::size_t i = first; i < points.size(); ++i) {
        coordinates.push_back(static_cast<double>(points[i].x));
        coordinates.push_back(static_cast<double>(points[i].y));
        coordinates.push_back(zOf(points[i]));
    }
}

void Tessellator::addPoints(const std::vector<glm::vec2> &points) { appendPoints(points); }

void Tessellator::addPoints(const std::vector<glm::dvec2> &points) { appendPoints(points); }

void Tessellator::addPoints(const std::vector<glm::vec3> &points) { appendPoints(points); }

void Tessellator::endContour()
{
    // An empty contour leaves no entry, so contourSizes holds no zeros.
    const std::uint64_t open = storedVertexCount() - finishedVertices;
    if (open != 0) {
        contourSizes.push_back(open);
        finishedVertices += open;
    }
}

void Tessellator::tessellate(Sweep sweep)
{
    // Filled from the unswapped coordinates before GLU runs, so that index i means stored point i,
    // and onCombine() can number new vertices from the list's size.
    vertexList.clear();
    vertexList.reserve(storedVertexCount());
    for (std::size_t i = 0; i + 2 < coordinates.size(); i += 3)
        vertexList.push_back({ coordinates[i], coordinates[i + 1], coordinates[i + 2] });
    triangles.clear();
    primitive.clear();
    primitiveType = 0;

    if (sweep == Sweep::whereItTurnsLess)
        sweep = chooseAmong(coordinates, contourSizes).sweep;
    sweptAlongY = sweep == Sweep::alongY;
    std::vector<double> swept = coordinates;
    // The swap mirrors the contours and so reverses their winding. No normal is given to GLU,
    // which then picks the one that makes the contours' summed area non-negative; the triangles
    // therefore come out wound as they would without the swap.
    if (sweptAlongY) {
        for (std::size_t i = 0; i + 2 < swept.size(); i += 3)
            std::swap(swept[i], swept[i + 1]);
    }

    GLUtesselator *tess = gluNewTess();
    // Without a tessellator the result is the input points and no triangles.
    if (!tess)
        return;

    // The _DATA callbacks receive the pointer given to gluTessBeginPolygon(), here `this`. No edge
    // flag callback is set, so GLU is free to send strips and fans as well as separate triangles.
    gluTessCallback(tess, GLU_TESS_BEGIN_DATA, reinterpret_cast<_GLUfuncptr>(&onBegin));
    gluTessCallback(tess, GLU_TESS_VERTEX_DATA, reinterpret_cast<_GLUfuncptr>(&onVertex));
    gluTessCallback(tess, GLU_TESS_END_DATA, reinterpret_cast<_GLUfuncptr>(&onEnd));
    gluTessCallback(tess, GLU_TESS_COMBINE_DATA, reinterpret_cast<_GLUfuncptr>(&onCombine));
    gluTessCallback(tess, GLU_TESS_ERROR_DATA, reinterpret_cast<_GLUfuncptr>(&onError));
    gluTessProperty(tess, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_NONZERO);
    gluTessProperty(tess, GLU_TESS_BOUNDARY_ONLY, GL_FALSE);

    gluTessBeginPolygon(tess, this);
    // `k` runs on across contours and is never reset, which keeps it equal to the point's place in
    // vertexList.
    std::uint32_t k = 0;
    for (const std::uint64_t size : contourSizes) {
        gluTessBeginContour(tess);
        for (std::uint64_t i = 0; i < size; ++i, ++k)
            gluTessVertex(tess, &swept[3 * std::size_t { k }], indexToData(k));
        gluTessEndContour(tess);
    }
    gluTessEndPolygon(tess);
    gluDeleteTess(tess);
}

void Tessellator::result(std::vector<glm::vec2> &points, std::vector<std::uint32_t> &indices) const
{
    points.clear();
    points.reserve(vertexList.size());
    for (const auto &v : vertexList)
        points.emplace_back(static_cast<float>(v[0]), static_cast<float>(v[1]));
    indices = triangles;
}

void Tessellator::result(std::vector<glm::dvec2> &points, std::vector<std::uint32_t> &indices) const
{
    points.clear();
    points.reserve(vertexList.size());
    for (const auto &v : vertexList)
        points.emplace_back(v[0], v[1]);
    indices = triangles;
}

void Tessellator::result(std::vector<glm::vec3> &points, std::vector<std::uint32_t> &indices) const
{
    points.clear();
    points.reserve(vertexList.size());
    for (const auto &v : vertexList)
        points.emplace_back(
            static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2]));
    indices = triangles;
}

void Tessellator::onBegin(unsigned int type, void *self)
{
    static_cast<Tessellator *>(self)->primitiveType = static_cast<std::int32_t>(type);
}

void Tessellator::onVertex(void *vertexData, void *self)
{
    static_cast<Tessellator *>(self)->primitive.push_back(dataToIndex(vertexData));
}

void Tessellator::onEnd(void *self)
{
    // One primitive is complete here: onBegin() stored its type and onVertex() its indices. All
    // three kinds are unrolled into plain index triples.
    auto *t = static_cast<Tessellator *>(self);
    const std::vector<std::uint32_t> &v = t->primitive;
    const std::size_t n = v.size();
    auto emit = [t](std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        t->triangles.insert(t->triangles.end(), { a, b, c });
    };

    switch (t->primitiveType) {
    case GL_TRIANGLES:
        for (std::size_t j = 0; 3 * j + 2 < n; ++j)
            emit(v[3 * j], v[3 * j + 1], v[3 * j + 2]);
        break;
    case GL_TRIANGLE_STRIP:
        // Every other strip triangle is flipped to keep one winding.
        for (std::size_t i = 0; i + 2 < n; ++i) {
            // Vertices 0, 1, 2, 3 give (0, 1, 2) and then (3, 2, 1).
            if (i % 2 == 0)
                emit(v[i], v[i + 1], v[i + 2]);
            else
                emit(v[i + 2], v[i + 1], v[i]);
        }
        break;
    case GL_TRIANGLE_FAN:
        for (std::size_t i = 1; i + 1 < n; ++i)
            emit(v[0], v[i], v[i + 1]);
        break;
    default:
        break;
    }
    // onBegin() does not empty the list, so it has to be left empty for the next primitive.
    t->primitive.clear();
}

void Tessellator::onCombine(double coords[3], void *[4], float[4], void **outData, void *self)
{
    // The new vertex's index is the list's size before the push; taking it afterwards would point
    // one too far.
    auto *t = static_cast<Tessellator *>(self);
    *outData = indexToData(static_cast<std::uint32_t>(t->vertexList.size()));
    // GLU reports the crossing in the coordinates it was given, so x and y are swapped back to
    // match the input vertices.
    if (t->sweptAlongY)
        t->vertexList.push_back({ coords[1], coords[0], coords[2] });
    else
        t->vertexList.push_back({ coords[0], coords[1], coords[2] });
}

// Tessellation problems are not reported: whatever triangles were produced stand.
void Tessellator::onError(unsigned int, void *) { }

// Lays the contours out as a Tessellator stores them, so the choice can be known without
// tessellating. An empty contour adds a size of 0, which counts no turns.
SweepChoice chooseSweep(const std::vector<std::vector<glm::vec2>> &contours)
{
    std::vector<double> coordinates;
    std::vector<std::uint64_t> sizes;
    for (const std::vector<glm::vec2> &contour : contours) {
        for (const glm::vec2 &p : contour)
            coordinates.insert(coordinates.end(), { double(p.x), double(p.y), 0.0 });
        sizes.push_back(contour.size());
    }
    return chooseAmong(coordinates, sizes);
}

void tessellateContours(const std::vector<std::vector<glm::vec2>> &contours,
    std::vector<glm::vec2> &points, std::vector<std::uint32_t> &triangles, Sweep sweep)
{
    Tessellator tessellator;
    // Each contour comes in one call, so no first point is dropped as a join. A contour of a
    // single point adds nothing, and the points after it are numbered one lower.
    for (const std::vector<glm::vec2> &contour : contours) {
        tessellator.beginContour();
        tessellator.addPoints(contour);
        tessellator.endContour();
    }
    tessellator.tessellate(sweep);
    tessellator.result(points, triangles);
}

} // namespace dielines
