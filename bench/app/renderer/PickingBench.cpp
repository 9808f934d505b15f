// Picking on a generated dieline folded into about 10,000 and 100,000 triangles: building the
// collider's hierarchy (on one thread, the fold made beforehand), and the cost of one ray from
// a camera grid, hitting or missing, through the collider, through one hierarchy over the
// triangles of every mesh merged (what a collider costs beyond its meshes' trees), and through
// a loop over every triangle. Picking runs on every mouse move.
//
// Argument of every benchmark: panels of the generated dieline (curved windows), 30 or 300.

#include "app/renderer/core/AABB.h"
#include "app/renderer/math/rays.h"
#include "app/renderer/math/transforms.h"
#include "app/renderer/scene/ColliderMesh.h"
#include "app/renderer/scene/MeshData.h"
#include "app/renderer/scene/Node3DBase.h"
#include "bench/common/Dielines.h"
#include "bench/common/Smoke.h"
#include "fold/engine/Snapshot.h"
#include "fold/posing/transformSnapshot.h"
#include "fold/quorvel4/engine4/createEngine.h"

#include <benchmark/benchmark.h>

#include <glm/gtc/matrix_transform.hpp>

#include <cfloat>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

using namespace app::renderer;

namespace {

// Points along each side of the viewport grid, so 48 x 48 = 2304 rays are sorted into hits and
// misses. Each of them is tested against every triangle once during set-up, so that work grows
// with the square of this number.
constexpr int kGrid = 48;

struct FoldedModel
{
    ColliderMesh::MeshSet meshes;
    std::size_t triangles = 0;
    AABB bounds;
};

// Runs the fold engine on the generated dieline and turns each posed geometry into a mesh. The
// triangle count and the bounds are gathered in the same pass; cameraRays places its camera by
// these bounds.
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

// Folds a panel count on its first request and keeps the result for the rest of the run. The
// references handed out stay valid when another count is added, because a std::map does not move
// its elements.
const FoldedModel &model(int panels)
{
    static std::map<int, FoldedModel> folded;
    auto found = folded.find(panels);
    if (found == folded.end())
        found = folded.emplace(panels, fold(panels)).first;
    return found->second;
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
    // Any hit nearer than this start value is taken. The comparison below is strict, so of two
    // hits at the same distance the first one found stays.
    float best = FLT_MAX;
    std::optional<glm::vec3> point;
    // The testers are walked in step with the meshes, so they must come from testers() on the same
    // set, in its iteration order.
    auto tester = testers.begin();
    for (const auto &mesh : meshes) {
        const auto &i = mesh->indices();
        // Adding to t, rather than subtracting from the size, keeps the unsigned arithmetic right
        // for an empty index list. An incomplete last triangle is left out: with 7 indices the
        // loop takes t = 0 and 3 and stops at 6.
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

std::vector<std::shared_ptr<MeshRaycaster>> testers(const FoldedModel &folded)
{
    std::vector<std::shared_ptr<MeshRaycaster>> result;
    for (const auto &mesh : folded.meshes)
        result.push_back(std::make_shared<MeshRaycaster>(mesh->vertices(), mesh->indices()));
    return result;
}

// One ray caster over the triangles of every mesh, with their vertices in one array; the
// vertices are kept as long as the caster.
struct MergedModel
{
    std::vector<quorvel::Vertex> vertices;
    std::vector<std::uint32_t> indices;
    // Declared last, so it is destroyed before the arrays it was built from.
    std::unique_ptr<MeshRaycaster> caster;
};

std::unique_ptr<MergedModel> merged(const FoldedModel &folded)
{
    auto result = std::make_unique<MergedModel>();
    for (const auto &mesh : folded.meshes) {
        // Taken before this mesh's vertices are appended, so it is the position of its first
        // vertex in the merged array. After a first mesh of 4 vertices, index 2 of the second mesh
        // becomes 6.
        const auto first = std::uint32_t(result->vertices.size());
        result->vertices.insert(
            result->vertices.end(), mesh->vertices().begin(), mesh->vertices().end());
        for (const std::uint32_t index : mesh->indices())
            result->indices.push_back(first + index);
    }
    // Built only when both arrays are complete: the tree then covers every mesh, and no later
    // growth moves the storage.
    result->caster = std::make_unique<MeshRaycaster>(result->vertices, result->indices);
    return result;
}

// Sorts the rays with the loop over every triangle, so the split into hits and misses does not
// depend on the trees being measured.
CameraRays cameraRays(const FoldedModel &folded)
{
    const AABB &box = folded.bounds;
    // Half the diagonal of the box, the radius of the sphere around it. The camera's measures
    // scale with it, so small and large dielines are framed alike.
    const float radius = glm::length(box.max() - box.min()) / 2.0f;
    const glm::mat4 view = math::orbitViewMatrix(box.center(), 0.6f, 0.5f, radius * 2.5f);
    // The aspect ratio 1.5 has to match the 1200 x 800 viewport used for the rays below.
    const glm::mat4 projection = glm::perspective(0.8f, 1.5f, 1.0f, radius * 10.0f);
    const auto all = testers(folded);
    CameraRays result;
    for (int y = 0; y < kGrid; ++y) {
        for (int x = 0; x < kGrid; ++x) {
            // The half steps put each point in the middle of its cell. A cell is 1200 / 48 = 25
            // wide, so x runs from 12.5 to 1187.5.
            const auto [from, to] = math::viewportPointToRay(
                { (float(x) + 0.5f) * 1200.0f / kGrid, (float(y) + 0.5f) * 800.0f / kGrid },
                { 1200, 800 }, projection * view);
            const glm::vec3 direction = glm::normalize(to - from);
            (bruteForce(folded.meshes, all, from, direction) ? result.hitting : result.missing)
                .emplace_back(from, direction);
        }
    }
    return result;
}

// Kept per panel count like the models, so every way of picking is timed on the same rays.
const CameraRays &raysOf(int panels)
{
    static std::map<int, CameraRays> rays;
    auto found = rays.find(panels);
    if (found == rays.end())
        found = rays.emplace(panels, cameraRays(model(panels))).first;
    return found->second;
}

// About 10,000 and 100,000 triangles.
void panels(benchmark::internal::Benchmark *benchmark) { bench::args(benchmark, { 30, 300 }); }

void hierarchyBuild(benchmark::State &state)
{
    const FoldedModel &folded = model(int(state.range(0)));
    std::size_t references = 0;
    for (auto _ : state) {
        // Reset in each iteration, so the counter reports the references of one build and not
        // their sum over the run.
        references = 0;
        for (const auto &mesh : folded.meshes) {
            const MeshRaycaster caster(mesh->vertices(), mesh->indices());
            references += caster.references().size();
            benchmark::DoNotOptimize(caster.nodes().data());
        }
    }
    state.counters["triangles"] = double(folded.triangles);
    state.counters["references"] = double(references);
}
BENCHMARK(hierarchyBuild)->Apply(panels)->Unit(benchmark::kMillisecond);

// What answers the rays.
enum class eThrough { Collider, MergedTree, EveryTriangle };

// The model, the rays and all three structures are made before the timed loop, whichever of them
// answers, so only the ray queries are measured.
void pick(benchmark::State &state, bool hitting, eThrough through)
{
    const FoldedModel &folded = model(int(state.range(0)));
    const auto &rays
        = hitting ? raysOf(int(state.range(0))).hitting : raysOf(int(state.range(0))).missing;
    // The collider gets a plain pointer to this node, which is declared first and so outlives it.
    const auto owner = std::make_shared<Node3DBase>();
    ColliderMesh collider(owner.get(), folded.meshes, {});
    const auto all = testers(folded);
    const auto single = merged(folded);
    std::size_t next = 0;
    for (auto _ : state) {
        // Goes round the list, one ray per iteration, so the time is an average over its rays. The
        // list must hold at least one ray, as the remainder by zero is undefined.
        const auto &[origin, direction] = rays[next++ % rays.size()];
        switch (through) {
        case eThrough::Collider:
            benchmark::DoNotOptimize(collider.rayCast(origin, direction));
            break;
        case eThrough::MergedTree:
            benchmark::DoNotOptimize(single->caster->intersect(origin, direction));
            break;
        case eThrough::EveryTriangle:
            benchmark::DoNotOptimize(bruteForce(folded.meshes, all, origin, direction));
            break;
        }
    }
    state.counters["triangles"] = double(folded.triangles);
    state.counters["meshes"] = double(folded.meshes.size());
    // For one panel count, the hitting and the missing figures add up to the 2304 rays of the
    // grid.
    state.counters["rays"] = double(rays.size());
}
BENCHMARK_CAPTURE(pick, hitting_collider, true, eThrough::Collider)
    ->Apply(panels)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(pick, missing_collider, false, eThrough::Collider)
    ->Apply(panels)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(pick, hitting_merged_tree, true, eThrough::MergedTree)
    ->Apply(panels)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(pick, missing_merged_tree, false, eThrough::MergedTree)
    ->Apply(panels)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(pick, hitting_every_triangle, true, eThrough::EveryTriangle)
    ->Apply(panels)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(pick, missing_every_triangle, false, eThrough::EveryTriangle)
    ->Apply(panels)
    ->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
