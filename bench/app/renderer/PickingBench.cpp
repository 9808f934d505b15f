// Picking on a generated dieline folded into about 100,000 triangles: building the collider's
// hierarchy, and the cost of one ray from a camera grid, hitting or missing, through the
// collider and through a loop over every triangle. Picking runs on every mouse move.
//
// Argument of the folds: panels of the generated dieline (curved windows).

#include "app/renderer/AABB.h"
#include "app/renderer/ColliderMesh.h"
#include "app/renderer/MeshData.h"
#include "app/renderer/Node3DBase.h"
#include "app/renderer/math/rays.h"
#include "app/renderer/math/transforms.h"
#include "bench/common/Dielines.h"
#include "fold/engine/Snapshot.h"
#include "fold/posing/transformSnapshot.h"
#include "fold/quorvel4/engine4/createEngine.h"

#include <benchmark/benchmark.h>

#include <glm/gtc/matrix_transform.hpp>

#include <cfloat>

using namespace app::renderer;

namespace {

constexpr int kPanels = 300;
constexpr int kGrid = 48;

struct FoldedModel
{
    ColliderMesh::MeshSet meshes;
    std::size_t triangles = 0;
    AABB bounds;
};

FoldedModel fold(int panels)
{
    quorvel::FoldingParameters parameters;
    parameters.thickness = 1.0;
    const auto drawing
        = std::make_shared<const quorvel::DieDrawing>(bench::gridDieline(panels, true));
    const auto engine = quorvel::createEngine(quorvel::V4, drawing, parameters);
    const auto posed = dielines::transformSnapshot(engine->snapshot(), glm::mat4(1.0f), 1.0f);
    FoldedModel model;
    for (const auto &geometry : posed->geometries) {
        model.meshes.insert(MeshData::create(geometry->vertices, geometry->indices));
        model.triangles += geometry->indices.size() / 3;
        for (const auto &vertex : geometry->vertices)
            model.bounds.extend(vertex.position);
    }
    return model;
}

const FoldedModel &model()
{
    static const FoldedModel folded = fold(kPanels);
    return folded;
}

// The rays under a grid of viewport points of a camera that sees the whole model at an angle,
// split by whether they meet it.
struct CameraRays
{
    std::vector<std::pair<glm::vec3, glm::vec3>> hitting;
    std::vector<std::pair<glm::vec3, glm::vec3>> missing;
};

// Every triangle with the collider's own two-sided test.
std::optional<glm::vec3> bruteForce(const ColliderMesh::MeshSet &meshes,
    const std::vector<std::shared_ptr<MeshRaycaster>> &testers, const glm::vec3 &origin,
    const glm::vec3 &direction)
{
    float best = FLT_MAX;
    std::optional<glm::vec3> point;
    auto tester = testers.begin();
    for (const auto &mesh : meshes) {
        const auto &i = mesh->indices();
        for (std::size_t t = 0; t + 2 < i.size(); t += 3) {
            const auto hit
                = (*tester)->intersectTriangle(i[t], i[t + 1], i[t + 2], origin, direction);
            if (hit.hit && hit.distance < best) {
                best = hit.distance;
                point = hit.point;
            }
        }
        ++tester;
    }
    return point;
}

std::vector<std::shared_ptr<MeshRaycaster>> testers()
{
    std::vector<std::shared_ptr<MeshRaycaster>> result;
    for (const auto &mesh : model().meshes)
        result.push_back(std::make_shared<MeshRaycaster>(mesh->vertices(), mesh->indices()));
    return result;
}

const CameraRays &cameraRays()
{
    static const CameraRays rays = [] {
        const AABB &box = model().bounds;
        const float radius = glm::length(box.max() - box.min()) / 2.0f;
        const glm::mat4 view = math::orbitViewMatrix(box.center(), 0.6f, 0.5f, radius * 2.5f);
        const glm::mat4 projection = glm::perspective(0.8f, 1.5f, 1.0f, radius * 10.0f);
        const auto all = testers();
        CameraRays result;
        for (int y = 0; y < kGrid; ++y) {
            for (int x = 0; x < kGrid; ++x) {
                const auto [from, to] = math::viewportPointToRay(
                    { (float(x) + 0.5f) * 1200.0f / kGrid, (float(y) + 0.5f) * 800.0f / kGrid },
                    { 1200, 800 }, projection * view);
                const glm::vec3 direction = glm::normalize(to - from);
                (bruteForce(model().meshes, all, from, direction) ? result.hitting : result.missing)
                    .emplace_back(from, direction);
            }
        }
        return result;
    }();
    return rays;
}

void hierarchyBuild(benchmark::State &state)
{
    for (auto _ : state) {
        for (const auto &mesh : model().meshes)
            benchmark::DoNotOptimize(MeshRaycaster(mesh->vertices(), mesh->indices()).root());
    }
    state.counters["triangles"] = double(model().triangles);
}
BENCHMARK(hierarchyBuild)->Unit(benchmark::kMillisecond);

void pick(benchmark::State &state, bool hitting, bool loop)
{
    const auto &rays = hitting ? cameraRays().hitting : cameraRays().missing;
    const auto owner = std::make_shared<Node3DBase>();
    ColliderMesh collider(owner.get(), model().meshes, {});
    collider.rayCast(rays.front().first, rays.front().second); // builds the hierarchy
    const auto all = testers();
    std::size_t next = 0;
    for (auto _ : state) {
        const auto &[origin, direction] = rays[next++ % rays.size()];
        if (loop)
            benchmark::DoNotOptimize(bruteForce(model().meshes, all, origin, direction));
        else
            benchmark::DoNotOptimize(collider.rayCast(origin, direction));
    }
    state.counters["triangles"] = double(model().triangles);
    state.counters["rays"] = double(rays.size());
}
BENCHMARK_CAPTURE(pick, hitting_collider, true, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(pick, missing_collider, false, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(pick, hitting_every_triangle, true, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(pick, missing_every_triangle, false, true)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
