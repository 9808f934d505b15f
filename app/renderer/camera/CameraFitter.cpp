/*
 * Searches for the camera centre and distance that frame a set of points. Points are gathered
 * first; fit then builds one fixed projection and alternates between findDistance and centre,
 * which both work on a shared sState. Each trial camera is judged by projecting the points in
 * blocks, either to test whether they lie in view or to measure their extent. Results change only
 * at the end of fit, so points added later count after another call.
 */
#include "app/renderer/camera/CameraFitter.h"

#include "app/renderer/math/transforms.h"
#include "fold/engine/Snapshot.h"

#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <iterator>
#include <limits>

namespace app::renderer {

namespace {

constexpr float kDegreesToRadians = 3.14159265358979323846f / 180.0f;
constexpr float kFloatMax = std::numeric_limits<float>::max();
// The search starts from at least 1 cm and never goes past this, so it always ends.
constexpr int kMaxDoublings = 100;
// Together these limits keep the distance within float range: doubling stops at 1e36, so the
// largest value reached stays below 2e36. A start of 1 cm meets the limit of 100 doublings first,
// at about 1.3e30.
constexpr double kMaxStart = 1e30; // cm
constexpr float kMaxDistance = 1e36f; // cm
// Coincident points are seen from any distance: without a floor every round would halve it
// again until the projection divides by zero. Nothing a dieline folds into is this small.
constexpr float kMinDistance = 0.01f; // cm
constexpr int kBisections = 10;
constexpr int kRounds = 4;
constexpr int kCentringSteps = 10;
constexpr float kMargin = 1.2f;

// One task's share of the points. The matrix and the flag are shared between blocks and must
// outlive the run, while bounds belongs to the block alone and needs no locking.
struct sBlockOfVertices
{
    const glm::vec3 *begin = nullptr;
    const glm::vec3 *end = nullptr;
    const glm::mat4 *viewProjection = nullptr;
    std::atomic<bool> *allInside = nullptr;
    glm::vec4 bounds { kFloatMax, kFloatMax, -kFloatMax, -kFloatMax };
};

std::vector<sBlockOfVertices> makeBlocks(const std::vector<glm::vec3> &vertices,
    const glm::mat4 &viewProjection, std::atomic<bool> &flag)
{
    std::vector<sBlockOfVertices> blocks;
    // 120000 points give blocks of 50000, 50000 and 20000; no points give no block.
    for (std::size_t first = 0; first < vertices.size(); first += CameraFitter::kBlockSize) {
        sBlockOfVertices block;
        block.begin = vertices.data() + first;
        block.end = vertices.data() + std::min(vertices.size(), first + CameraFitter::kBlockSize);
        block.viewProjection = &viewProjection;
        block.allInside = &flag;
        blocks.push_back(block);
    }
    return blocks;
}

bool isFinite(const glm::vec3 &point)
{
    return std::isfinite(point.x) && std::isfinite(point.y) && std::isfinite(point.z);
}

// With the projection built in fit, w is the point's depth along the viewing direction, so the
// division makes distant points move towards the middle.
glm::vec2 project(const glm::mat4 &viewProjection, const glm::vec3 &point)
{
    const glm::vec4 clip = viewProjection * glm::vec4(point, 1.0f);
    return glm::vec2(clip.x / clip.w, clip.y / clip.w);
}

// Only x and y are tested; a point exactly on the border is inside.
void testBlock(sBlockOfVertices &block)
{
    for (const glm::vec3 *point = block.begin; point != block.end; ++point) {
        const glm::vec2 n = project(*block.viewProjection, *point);
        if (n.x > 1.0f || n.y > 1.0f || n.x < -1.0f || n.y < -1.0f) {
            // Blocks only ever write false, so the order in which they finish does not matter. One
            // point outside settles the answer for the whole set.
            block.allInside->store(false);
            return;
        }
    }
}

void boundBlock(sBlockOfVertices &block)
{
    for (const glm::vec3 *point = block.begin; point != block.end; ++point) {
        const glm::vec2 n = project(*block.viewProjection, *point);
        block.bounds = glm::vec4(std::min(block.bounds.x, n.x), std::min(block.bounds.y, n.y),
            std::max(block.bounds.z, n.x), std::max(block.bounds.w, n.y));
    }
}

template <typename Work> void runBlocks(std::vector<sBlockOfVertices> &blocks, Work work)
{
    // A single block runs on the caller's thread and spares the pool. blockingMap changes the
    // blocks in place and returns when all are done, so the pointers to the caller's locals stay
    // valid throughout.
    if (blocks.size() == 1)
        work(blocks.front());
    else if (blocks.size() > 1)
        QtConcurrent::blockingMap(blocks, work);
}

} // namespace

// The camera under trial. The matrix goes from camera to world: columns 0 and 1 are its right and
// up axes, column 3 the eye. Call update after changing another field, or the matrix describes the
// previous position.
struct CameraFitter::sState
{
    glm::vec3 center { 0.0f };
    float yaw = 0.0f; // degrees
    float pitch = 0.0f; // degrees
    float distance = 0.0f;
    glm::mat4 camera { 1.0f };

    void update()
    {
        camera = glm::inverse(math::orbitViewMatrix(
            center, yaw * kDegreesToRadians, pitch * kDegreesToRadians, distance));
    }
};

// fit divides by the aspect times tan(fov / 2), so the aspect must be positive and the vertical
// field of view strictly between 0 and 180 degrees.
CameraFitter::CameraFitter(float yaw, float pitch, float fov, float aspect)
    : m_fov(fov)
    , m_aspect(aspect)
    , m_yaw(yaw)
    , m_pitch(pitch)
{ }

void CameraFitter::addVertices(
    const std::vector<quorvel::Vertex> &vertices, const glm::mat4 &transform)
{
    m_vertices.reserve(m_vertices.size() + vertices.size());
    for (const quorvel::Vertex &vertex : vertices) {
        if (!isFinite(vertex.position))
            continue;
        const glm::vec3 point = glm::vec3(transform * glm::vec4(vertex.position, 1.0f));
        // Tested again because a finite position can overflow in the transform. The w component is
        // dropped, so the transform is expected to be affine.
        if (isFinite(point))
            m_vertices.push_back(point);
    }
}

void CameraFitter::addPoints(const std::vector<glm::vec3> &points)
{
    m_vertices.reserve(m_vertices.size() + points.size());
    std::copy_if(points.begin(), points.end(), std::back_inserter(m_vertices), isFinite);
}

void CameraFitter::fit()
{
    if (m_vertices.empty())
        return;
    // Doubles keep the sum of two large floats finite: 2e38 + 3e38 overflows a float, though the
    // midpoint 2.5e38 fits.
    glm::dvec3 low(3.4028234663852886e38);
    glm::dvec3 high(-3.4028234663852886e38);
    for (const glm::vec3 &point : m_vertices) {
        low = glm::min(low, glm::dvec3(point));
        high = glm::max(high, glm::dvec3(point));
    }
    const glm::vec3 boxCentre = glm::vec3((low + high) * 0.5);
    // A single point or coincident points have no size: start from 1 cm, so doubling can work.
    const double diagonal = std::clamp(glm::length(high - low), 1.0, kMaxStart);

    sState state;
    state.center = boxCentre;
    state.yaw = m_yaw;
    state.pitch = m_pitch;
    state.distance = float(diagonal);
    state.update();

    const glm::dvec3 eye = glm::dvec3(state.camera[3]);
    const double eyeToCentre = glm::length(eye - glm::dvec3(boxCentre));
    const double radius = diagonal / 2.0;
    // With a diagonal of 100 and the eye 100 from the centre, the planes lie at 50 and 150. The
    // lower limits keep near positive and the divisor far - near above zero. The planes affect
    // only depth, which the search does not read, so they need no update as the camera moves.
    const float nearPlane = float(std::max(0.1, eyeToCentre - radius));
    const float farPlane = float(std::max(eyeToCentre + radius, double(nearPlane) + 1.0));
    const float halfTangent = std::tan(m_fov * kDegreesToRadians / 2.0f);
    m_projection = glm::mat4(0.0f);
    // For a field of view of 90 degrees and aspect 2 the factors are 0.5 and 1: a point 10 ahead
    // and 20 to the right lands on x = 1, the border.
    m_projection[0][0] = 1.0f / (m_aspect * halfTangent);
    m_projection[1][1] = 1.0f / halfTangent;
    m_projection[2][2] = -(farPlane + nearPlane) / (farPlane - nearPlane);
    m_projection[2][3] = -1.0f;
    m_projection[3][2] = -2.0f * farPlane * nearPlane / (farPlane - nearPlane);

    // The two steps depend on each other: a better centre allows a shorter distance, and a new
    // distance shifts the projected middle. The search after the loop matches the distance to the
    // last centre.
    for (int round = 0; round < kRounds; ++round) {
        findDistance(state);
        centre(state);
    }
    findDistance(state);
    m_center = state.center;
    m_distance = state.distance * kMargin;
}

void CameraFitter::findDistance(sState &state) const
{
    for (int doubling = 0;
         doubling < kMaxDoublings && state.distance < kMaxDistance && !allVisible(state.camera);
         ++doubling) {
        state.distance *= 2.0f;
        state.update();
    }
    // Bisection relies on points that fit from one distance also fitting from farther away. Ten
    // halvings cut the interval to 1/1024, so 100 cm becomes about 0.1 cm. The state keeps the
    // last midpoint tried, which is one end of that interval.
    float lo = kMinDistance;
    float hi = std::max(state.distance, kMinDistance);
    for (int step = 0; step < kBisections; ++step) {
        const float mid = (lo + hi) * 0.5f;
        state.distance = mid;
        state.update();
        if (allVisible(state.camera))
            hi = mid;
        else
            lo = mid;
    }
}

void CameraFitter::centre(sState &state) const
{
    // Yaw and pitch stay fixed, so the axes need reading only once.
    const glm::vec3 right = glm::vec3(state.camera[0]);
    const glm::vec3 up = glm::vec3(state.camera[1]);
    for (int step = 0; step < kCentringSteps; ++step) {
        const glm::vec4 bounds = projectedBounds(state.camera);
        // Turns the middle of the projected extent into a shift at the centre's depth: x from -0.2
        // to 0.6 at distance 100 with factor 1 gives 20 cm to the right. Points at other depths
        // shift by other amounts, so the step is repeated.
        const float dx = (bounds.x + bounds.z) * state.distance * 0.5f / m_projection[0][0];
        const float dy = (bounds.y + bounds.w) * state.distance * 0.5f / m_projection[1][1];
        state.center += dx * right + dy * up;
        state.update();
    }
}

bool CameraFitter::allVisible(const glm::mat4 &cameraMatrix) const
{
    const glm::mat4 viewProjection = m_projection * glm::inverse(cameraMatrix);
    std::atomic<bool> allInside { true };
    std::vector<sBlockOfVertices> blocks = makeBlocks(m_vertices, viewProjection, allInside);
    runBlocks(blocks, testBlock);
    return allInside.load();
}

glm::vec4 CameraFitter::projectedBounds(const glm::mat4 &cameraMatrix) const
{
    const glm::mat4 viewProjection = m_projection * glm::inverse(cameraMatrix);
    // makeBlocks needs a flag, but boundBlock does not touch it.
    std::atomic<bool> unused { true };
    std::vector<sBlockOfVertices> blocks = makeBlocks(m_vertices, viewProjection, unused);
    runBlocks(blocks, boundBlock);
    glm::vec4 bounds(kFloatMax, kFloatMax, -kFloatMax, -kFloatMax);
    // Merged on the caller's thread once the blocks are done.
    for (const sBlockOfVertices &block : blocks)
        bounds = glm::vec4(glm::min(glm::vec2(bounds), glm::vec2(block.bounds)),
            glm::max(glm::vec2(bounds.z, bounds.w), glm::vec2(block.bounds.z, block.bounds.w)));
    return bounds;
}

} // namespace app::renderer
