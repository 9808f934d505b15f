/*
 * Scenes are exported to GLB bytes, loaded back with tinygltf, and their nodes, meshes, materials,
 * skins, animations and images compared with what went in. The first group folds a real tuck end
 * box and also demands a validator report without errors or warnings. The later groups build small
 * snapshots by hand, wrap them with sceneOf, and read the result through exportModel, which
 * validates too, or readBack, which only loads. Expected node, joint and index numbers are written
 * out literally, so they depend on the order in which the exporter lays out its nodes and on the
 * shapes that quad, skinnedSnapshot and boneTree build.
 */
#include "app/exporter/GLB.h"
#include "app/common/Exception.h"
#include "app/exporter/ExportScene.h"
#include "app/model/QuorvelDocument.h"
#include "app/model/QuorvelElement.h"
#include "app/model/geometry/ElementSnapshot.h"
#include "app/model/geometry/GeometryManager.h"
#include "tests/app/exporter/GlbTestSupport.h"
#include "tests/fold/support/FixedEngine.h"
#include "toolbox/physical/units.h"
#include "toolbox/qt/model/ImageObject.h"

#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#include <tiny_gltf.h>

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>

#include <glm/gtc/type_ptr.hpp>

#include <cstring>
#include <iostream>

namespace {

using app::exporter::GLB;
using app::exporter::sExportScene;

// Gives the first node with the name, or -1, the value tinygltf itself uses for an unset index.
// Callers must rule out -1 before they index with the result.
int findNode(const tinygltf::Model &model, const std::string &name)
{
    for (size_t i = 0; i < model.nodes.size(); ++i) {
        if (model.nodes[i].name == name)
            return int(i);
    }
    return -1;
}

// Names come in the order of the file's material list; a test that does not care about that order
// has to sort them first.
std::vector<std::string> materialNames(const tinygltf::Model &model)
{
    std::vector<std::string> names;
    for (const auto &m : model.materials)
        names.push_back(m.name);
    return names;
}

// ---- Real folded tuck end box, checked by the Khronos validator and read back ----

struct sRealCase
{
    // Also becomes the test's name and the name of the GLB handed to the validator, so it must be
    // unique among the rows and hold only letters, digits and underscores.
    const char *name;
    // Zero stands for a board without an edge band, which leaves the "Side" material out of the
    // expected names.
    double thicknessPt;
    bool animated;
    // Asks for the 2D lines. One static row sets it as well, to show that the static export
    // ignores the request.
    bool lines;
    // Exploded lines are written as plain vertex pairs without an index accessor; otherwise the
    // line primitives are indexed.
    bool explode;
};

// GoogleTest finds this overload through the argument's namespace and prints the row's name in
// failure messages instead of its raw bytes.
void PrintTo(const sRealCase &c, std::ostream *out) { *out << c.name; }

class GlbRealSceneTest : public ::testing::TestWithParam<sRealCase>
{
};

TEST_P(GlbRealSceneTest, PassesValidatorAndReadsBack)
{
    const auto c = GetParam();
    const auto scene = qv::test::foldedTuckEndBox(c.thicknessPt);
    QVariantMap options;
    options["GlbExport2dLines"] = c.lines;
    options["GlbExplode2dLines"] = c.explode;
    options["Glb2dLinesVisible"] = true;
    // Out of range on purpose: it must come back as 100 in the model's extras.
    options["GlbExportAnimationProgress"] = 250;
    options["Glb2dLinesCutsColor"] = QColor(255, 0, 0);
    // Only the cuts' colour and the creases' width are set; the cuts' width and the creases'
    // colour are left out so that their defaults, 1.0 and black, are tested below.
    options["Glb2dLinesCreaseWidth"] = 2.5;
    GLB glb;
    const QString path = "/nowhere/box.glb";
    const auto files = c.animated
        ? glb.ExportAnimation(scene.document, scene.element.get(), path, options, nullptr)
        : glb.Export(scene.document, path, options, nullptr);
    // The export hands back one file keyed by the very path it was given; the bytes are taken from
    // this map, so the folder need not exist.
    ASSERT_EQ(files.keys(), QStringList { path });
    const QByteArray bytes = files.value(path);
    // A binary glTF file starts with these four characters; without them there is no point in
    // running the validator.
    ASSERT_TRUE(bytes.startsWith("glTF"));

    // Starts as a failure value, so a validator that sets no exit code cannot pass for a success.
    int exitCode = -1;
    const QJsonObject report
        = qv::test::validateGlb(bytes, QString("%1.glb").arg(c.name), &exitCode);
    const QJsonObject issues = report.value("issues").toObject();
    std::cout << "[validator] " << c.name << ": errors " << issues.value("numErrors").toInt()
              << ", warnings " << issues.value("numWarnings").toInt() << ", infos "
              << issues.value("numInfos").toInt() << ", hints " << issues.value("numHints").toInt()
              << std::endl;
    for (const auto &message : issues.value("messages").toArray()) {
        const auto m = message.toObject();
        // The validator numbers severities from 0 for errors and 1 for warnings; infos and hints
        // are counted in the line above but not listed.
        if (m.value("severity").toInt() <= 1) {
            std::cout << "    " << m.value("code").toString().toStdString() << " "
                      << m.value("pointer").toString().toStdString() << " "
                      << m.value("message").toString().toStdString() << std::endl;
        }
    }
    EXPECT_EQ(exitCode, 0);
    // The default of -1 makes a report without this count fail; a plain toInt() would turn the
    // missing value into a passing 0.
    EXPECT_EQ(issues.value("numErrors").toInt(-1), 0);
    EXPECT_EQ(issues.value("numWarnings").toInt(-1), 0);

    tinygltf::Model model;
    std::string error;
    ASSERT_TRUE(qv::test::loadGlb(bytes, &model, &error)) << error;
    ASSERT_EQ(model.scenes.size(), 1u);
    // The skinned mesh, which its bones place alone, hangs at the scene's root.
    const int skinned = c.animated ? int(model.nodes.size()) - 2 : -1;
    const std::vector<int> roots
        = c.animated ? std::vector<int> { 0, skinned } : std::vector<int> { 0 };
    EXPECT_EQ(model.scenes[0].nodes, roots);
    EXPECT_EQ(model.defaultScene, 0);
    ASSERT_GE(model.nodes.size(), 3u);
    EXPECT_EQ(model.nodes[0].name, "Root");
    // The matrix is stored column by column: it scales by 0.01 and turns z up into y up, taking
    // (x, y, z) to (0.01x, 0.01z, -0.01y). The point (10, 20, 30) lands on (0.1, 0.3, -0.2).
    EXPECT_EQ(model.nodes[0].matrix,
        (std::vector<double> { 0.01, 0, 0, 0, 0, 0, -0.01, 0, 0, 0.01, 0, 0, 0, 0, 0, 1 }));
    // The camera is the last node in both kinds of export, with the skinned mesh just before it
    // when there is an animation.
    const int camera = int(model.nodes.size()) - 1;
    EXPECT_EQ(model.nodes[size_t(camera)].name, "Camera");
    EXPECT_EQ(model.nodes[0].children, (std::vector<int> { 1, camera }));
    ASSERT_EQ(model.cameras.size(), 1u);
    EXPECT_EQ(model.cameras[0].type, "perspective");
    EXPECT_DOUBLE_EQ(model.cameras[0].perspective.aspectRatio, 1.0);
    EXPECT_DOUBLE_EQ(model.cameras[0].perspective.znear, 0.05);
    EXPECT_DOUBLE_EQ(model.cameras[0].perspective.zfar, 10.0);
    // glTF keeps the field of view in radians, hence the conversion from 40 degrees.
    EXPECT_NEAR(model.cameras[0].perspective.yfov, 40.0 * M_PI / 180.0, 1e-9);
    EXPECT_TRUE(model.cameras[0].extras.Get("target").IsArray());

    const auto &element = model.nodes[1];
    EXPECT_EQ(element.name, "Tuck box");
    const auto &meshNode = c.animated ? model.nodes[size_t(skinned)] : element;
    // The mesh number is used as an index further down, so an unset -1 has to stop the test here.
    ASSERT_GE(meshNode.mesh, 0);
    EXPECT_EQ(element.mesh < 0, c.animated) << "every primitive follows the bones";
    // The animated element carries a scale from points to centimetres, the static one none.
    // Entries 0, 5 and 10 are the diagonal of the matrix, so all three axes must share it.
    const double s = c.animated ? 1.0 / toolbox::physical::units::kPointsPerCentimeter : 1.0;
    EXPECT_NEAR(element.matrix[0], s, 1e-7);
    EXPECT_NEAR(element.matrix[5], s, 1e-7);
    EXPECT_NEAR(element.matrix[10], s, 1e-7);
    EXPECT_EQ(element.matrix[15], 1.0);

    // A board without a printed back exports the shared white default as "Back".
    auto names = materialNames(model);
    // Only a board with thickness has an edge band; lines come only with the animation.
    std::vector<std::string> expected { "Front", "Back" };
    if (c.thicknessPt > 0.0)
        expected.push_back("Side");
    if (c.lines && c.animated)
        expected.insert(expected.end(), { "Cuts", "Creases" });
    // Both lists are sorted because only the set of materials matters here, not the order in which
    // the exporter met them.
    std::sort(names.begin(), names.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected);

    // Root, element and camera are all that a static file holds. The checks after this block index
    // skins and animations, which do not exist here, so the test has to return.
    if (!c.animated) {
        EXPECT_TRUE(model.skins.empty());
        EXPECT_TRUE(model.animations.empty());
        EXPECT_FALSE(model.extras.IsObject());
        EXPECT_EQ(model.nodes.size(), 3u);
        return;
    }
    // The bones the exported skin is compared with come from the document's own geometry manager,
    // asked for the same element.
    const auto raw
        = scene.document->geometryManager()->snapshot(scene.element, true).first->rawSnapshot();
    // With no bones the loop over the joints would check nothing, and reading the first joint
    // would run past the end.
    ASSERT_FALSE(raw->bones.empty());
    ASSERT_EQ(model.skins.size(), 1u);
    EXPECT_EQ(meshNode.name, "Tuck box Mesh");
    EXPECT_EQ(meshNode.skin, 0);
    // tinygltf leaves these vectors empty when the file has no such property, so this shows that
    // the node was written without any transform of its own.
    EXPECT_TRUE(meshNode.matrix.empty() && meshNode.translation.empty() && meshNode.rotation.empty()
        && meshNode.scale.empty());
    // Equal sizes are a precondition of the loop below, which walks both lists with one index.
    ASSERT_EQ(model.skins[0].joints.size(), raw->bones.size());
    // Vertices name their bones by position in the joint list, so joint i has to be the node of
    // bone i; another order would tie vertices to the wrong bones.
    for (size_t i = 0; i < raw->bones.size(); ++i)
        EXPECT_EQ(model.nodes[size_t(model.skins[0].joints[i])].name, "bone" + std::to_string(i));
    EXPECT_EQ(model.skins[0].joints[0], 2); // right after the element node
    EXPECT_EQ(element.children, std::vector<int> { 2 });
    const auto &inverse = model.accessors[size_t(model.skins[0].inverseBindMatrices)];
    EXPECT_EQ(inverse.count, raw->bones.size());
    ASSERT_EQ(model.animations.size(), 1u);
    EXPECT_EQ(model.animations[0].name, "Folding");
    EXPECT_FALSE(model.animations[0].channels.empty());
    for (const auto &channel : model.animations[0].channels) {
        const auto &sampler = model.animations[0].samplers[size_t(channel.sampler)];
        EXPECT_EQ(sampler.interpolation, "LINEAR");
        EXPECT_TRUE(channel.target_path == "translation" || channel.target_path == "rotation");
        // rfind with start 0 can match only at the beginning, so this asks whether the name starts
        // with "bone".
        EXPECT_EQ(model.nodes[size_t(channel.target_node)].name.rfind("bone", 0), 0u);
    }
    if (c.lines) {
        ASSERT_TRUE(model.extras.IsObject());
        EXPECT_TRUE(model.extras.Get("linesVisible").Get<bool>());
        EXPECT_DOUBLE_EQ(model.extras.Get("animationProgress").GetNumberAsDouble(), 100.0);
        // Without this flag a mesh that has no line primitives at all would skip every check in
        // the loop and pass.
        bool sawLines = false;
        for (const auto &p : model.meshes[size_t(meshNode.mesh)].primitives) {
            if (p.mode != TINYGLTF_MODE_LINE)
                continue;
            sawLines = true;
            // An index of -1 means the primitive has no index accessor, which is how exploded
            // lines are told from indexed ones.
            EXPECT_EQ(p.indices < 0, c.explode);
            // The lines need joints of their own, or they would stay behind while the board folds.
            EXPECT_TRUE(p.attributes.count("JOINTS_0"));
        }
        EXPECT_TRUE(sawLines);
        for (const auto &m : model.materials) {
            if (m.name == "Cuts") {
                EXPECT_EQ(
                    m.pbrMetallicRoughness.baseColorFactor, (std::vector<double> { 1, 0, 0, 1 }));
                EXPECT_DOUBLE_EQ(m.extras.Get("linesWidth").GetNumberAsDouble(), 1.0);
            } else if (m.name == "Creases") {
                EXPECT_EQ(
                    m.pbrMetallicRoughness.baseColorFactor, (std::vector<double> { 0, 0, 0, 1 }));
                EXPECT_DOUBLE_EQ(m.extras.Get("linesWidth").GetNumberAsDouble(), 2.5);
                EXPECT_DOUBLE_EQ(m.extras.Get("linesGapLength").GetNumberAsDouble(), 1.0);
            }
        }
    } else {
        EXPECT_FALSE(model.extras.IsObject());
    }
}

// The thick rows add the "Side" material and the animated ones the skin; indexed and exploded
// lines each get a row. The lambda takes each test's name from its row.
INSTANTIATE_TEST_SUITE_P(Scenes, GlbRealSceneTest,
    ::testing::Values(sRealCase { "static_flat_board", 0.0, false, false, false },
        sRealCase { "static_thick_board", 2.0, false, true, false },
        sRealCase { "animated_flat_board", 0.0, true, false, false },
        sRealCase { "animated_thick_board", 2.0, true, false, false },
        sRealCase { "animated_indexed_lines", 0.0, true, true, false },
        sRealCase { "animated_exploded_lines", 2.0, true, true, true }),
    [](const auto &row) { return std::string(row.param.name); });

// ---- Hand-made snapshots for the exact writing rules ----

std::shared_ptr<quorvel::Geometry> quad(bool skinned)
{
    auto g = std::make_shared<quorvel::Geometry>();
    for (int i = 0; i < 4; ++i) {
        quorvel::Vertex v;
        // Four corners of a unit square, row by row: vertex 1 is (1, 0), vertex 2 is (0, 1) and
        // vertex 3 is (1, 1).
        v.position = glm::vec3(float(i % 2), float(i / 2), 0.0f);
        v.normal = glm::vec3(0, 0, 1);
        g->vertices.push_back(v);
        if (skinned) {
            quorvel::VertexSkin s;
            // Vertices 0 to 2 follow bone 1 and vertex 3 follows bone 2. The second slot names
            // bone 2 with no weight, so a writer that copies bone numbers without looking at the
            // weights is caught.
            s.bones = { std::uint16_t(i == 3 ? 2 : 1), 2, 0, 0 };
            s.weights = { 1.0f, 0.0f, 0.0f, 0.0f };
            g->skin.push_back(s);
        }
    }
    // Both triangles run counter-clockwise about +z. Turned round, (0, 1, 2) becomes (0, 2, 1),
    // and reversed by the writer (1, 2, 0); in the same way (2, 1, 3) ends as (1, 3, 2).
    g->indices = { 0, 1, 2, 2, 1, 3 };
    return g;
}

// Bones [A, B, C], A with children B and C; B rotates about x.
std::shared_ptr<quorvel::Snapshot> skinnedSnapshot()
{
    auto snapshot = std::make_shared<quorvel::Snapshot>();
    auto a = std::make_shared<quorvel::Bone>();
    auto b = std::make_shared<quorvel::Bone>();
    auto c = std::make_shared<quorvel::Bone>();
    a->children = { b, c };
    // The list is in depth-first order, so bone0, bone1 and bone2 are A, B and C both in the list
    // and in the exported tree.
    snapshot->bones = { a, b, c };
    // The second geometry is empty on purpose: it must leave no mesh or primitive behind.
    snapshot->geometries = { quad(true), std::make_shared<quorvel::Geometry>() };
    auto &lines = snapshot->geometries[0]->creaseLines;
    lines.points = { glm::vec3(0), glm::vec3(1), glm::vec3(2), glm::vec3(3), glm::vec3(4),
        glm::vec3(5), glm::vec3(6) };
    // Only points 4 to 6 are used, so the index accessor's bounds must be 4 and 6; bounds taken
    // from the seven points would give 0 to 6.
    lines.indices = { 4, 5, 5, 6 };
    snapshot->animation = std::make_shared<quorvel::Animation>();
    snapshot->animation->duration = 2.0;
    auto channel = std::make_shared<quorvel::AnimationChannel>();
    channel->bone = b;
    // Three translation keys against two rotation keys: the times differ, so the two samplers
    // cannot share one time accessor.
    channel->translationKeys
        = { { 0.0, glm::dvec3(0) }, { 0.5, glm::dvec3(1) }, { 2.0, glm::dvec3(2) } };
    // glm's quaternion constructor takes w first, while glTF stores x, y, z, w: the identity
    // written here reads back as (0, 0, 0, 1). The second key is a quarter turn about x.
    channel->rotationKeys = { { 0.0, glm::quat(1, 0, 0, 0) },
        { 2.0, glm::quat(std::sqrt(0.5f), std::sqrt(0.5f), 0, 0) } };
    snapshot->animation->channels = { channel };
    return snapshot;
}

sExportScene sceneOf(std::shared_ptr<const quorvel::Snapshot> snapshot, bool animated)
{
    sExportScene scene;
    scene.animated = animated;
    // The three coordinates differ so that a swapped axis or a lost sign shows in the exported
    // camera target.
    scene.camera.centerX = 10;
    scene.camera.centerY = 20;
    scene.camera.centerZ = 30;
    scene.camera.distance = 50;
    app::exporter::sElementCapture element;
    element.name = "Box";
    foldtest::FixedEngine engine(std::move(snapshot));
    element.snapshot = std::make_shared<app::model::ElementSnapshot>(engine, 1.0);
    auto front = std::make_shared<app::exporter::sMaterialCapture>();
    // The first two slots share one capture object and the third has its own. Each call makes new
    // captures, so elements from two calls share no materials.
    element.materials = { front, front, std::make_shared<app::exporter::sMaterialCapture>() };
    scene.elements.push_back(element);
    return scene;
}

// Exports, validates and loads in one step. GoogleTest's ASSERT macros work only in functions
// returning void, so failures here are recorded with EXPECT and the test goes on with whatever
// model it got; callers assert sizes before indexing.
tinygltf::Model exportModel(const sExportScene &scene, const QVariantMap &options = {})
{
    GLB glb;
    const QByteArray bytes = glb.exportScene(scene, "x.glb", options, nullptr).value("x.glb");
    int exitCode = -1;
    const auto report = qv::test::validateGlb(bytes, "handmade.glb", &exitCode);
    EXPECT_EQ(report.value("issues").toObject().value("numErrors").toInt(-1), 0)
        << QJsonDocument(report).toJson().toStdString();
    tinygltf::Model model;
    std::string error;
    EXPECT_TRUE(qv::test::loadGlb(bytes, &model, &error)) << error;
    return model;
}

// Reads the whole buffer view and leaves the accessor's own offset and count aside, so it suits
// accessors that fill their view alone. T must match the stored component: four vertices with four
// 16-bit joints give 32 bytes, thus 16 values.
template <typename T> std::vector<T> accessorData(const tinygltf::Model &model, int index)
{
    const auto &accessor = model.accessors[size_t(index)];
    const auto &view = model.bufferViews[size_t(accessor.bufferView)];
    const auto *begin = model.buffers[0].data.data() + view.byteOffset;
    std::vector<T> values(view.byteLength / sizeof(T));
    std::memcpy(values.data(), begin, view.byteLength);
    return values;
}

TEST(GlbWritingTest, BonesSkinJointsAnimationAndIndices)
{
    QVariantMap options { { "GlbExport2dLines", true } };
    const auto model = exportModel(sceneOf(skinnedSnapshot(), true), options);
    // Root, element, bone0 (A), bone1 (B), bone2 (C), the skinned mesh, Camera.
    ASSERT_EQ(model.nodes.size(), 7u);
    EXPECT_EQ(model.nodes[2].name, "bone0");
    EXPECT_EQ(model.nodes[3].name, "bone1");
    EXPECT_EQ(model.nodes[4].name, "bone2");
    EXPECT_EQ(model.nodes[1].children, std::vector<int> { 2 });
    // Child and joint numbers are node indices in the file: root and element take 0 and 1, so bone
    // i sits at node i + 2.
    EXPECT_EQ(model.nodes[2].children, (std::vector<int> { 3, 4 }));
    EXPECT_EQ(model.skins[0].joints, (std::vector<int> { 2, 3, 4 }));
    // The animated bone carries translation and rotation instead of a matrix.
    EXPECT_TRUE(model.nodes[3].matrix.empty());
    EXPECT_EQ(model.nodes[3].rotation, (std::vector<double> { 0, 0, 0, 1 }));

    // The empty geometry adds nothing; the quad is one skinned triangle primitive on a node at
    // the scene's root, its creases without skin stay with the element.
    EXPECT_EQ(model.scenes[0].nodes, (std::vector<int> { 0, 5 }));
    EXPECT_EQ(model.nodes[5].mesh, 0);
    EXPECT_EQ(model.nodes[5].skin, 0);
    // The creases get a mesh of their own on the element's node, because a skinned node needs
    // joints on every primitive and these lines have none.
    EXPECT_EQ(model.nodes[1].mesh, 1);
    ASSERT_EQ(model.meshes[0].primitives.size(), 1u);
    ASSERT_EQ(model.meshes[1].primitives.size(), 1u);
    const tinygltf::Primitive primitives[]
        = { model.meshes[0].primitives[0], model.meshes[1].primitives[0] };
    // The quad's triangles are wound counter-clockwise about their normals, unlike the fold
    // engine's: turned round for export, then reversed by the writer, they stay so.
    EXPECT_EQ(accessorData<std::uint32_t>(model, primitives[0].indices),
        (std::vector<std::uint32_t> { 1, 2, 0, 1, 3, 2 }));
    // Zero weights point at joint 0.
    const auto joints = accessorData<std::uint16_t>(model, primitives[0].attributes.at("JOINTS_0"));
    // Each vertex has four joint slots, so vertex 3 starts at 3 * 4 = 12. Its bones were (2, 2, 0,
    // 0) with weight on the first alone: the 2 in the second slot must have become 0.
    EXPECT_EQ(std::vector<std::uint16_t>(joints.begin() + 12, joints.end()),
        (std::vector<std::uint16_t> { 2, 0, 0, 0 }));
    const auto &lineIndices = model.accessors[size_t(primitives[1].indices)];
    EXPECT_EQ(lineIndices.minValues, std::vector<double> { 4 });
    EXPECT_EQ(lineIndices.maxValues, std::vector<double> { 6 });
    // Every buffer view starts on a 4-byte boundary.
    for (const auto &view : model.bufferViews)
        EXPECT_EQ(view.byteOffset % 4, 0u);

    ASSERT_EQ(model.animations.size(), 1u);
    const auto &animation = model.animations[0];
    ASSERT_EQ(animation.channels.size(), 2u);
    EXPECT_EQ(animation.channels[0].target_path, "translation");
    EXPECT_EQ(animation.channels[1].target_path, "rotation");
    EXPECT_EQ(animation.channels[0].target_node, 3);
    const auto &times = model.accessors[size_t(animation.samplers[0].input)];
    // glTF requires bounds on the time accessor of an animation; the translation keys at 0, 0.5
    // and 2 give 0 and 2.
    EXPECT_EQ(times.minValues, std::vector<double> { 0 });
    EXPECT_EQ(times.maxValues, std::vector<double> { 2 });
    EXPECT_NE(animation.samplers[0].input, animation.samplers[1].input);
}

// Bones of a snapshot, each given with the indices of its children; the last one is animated.
std::shared_ptr<quorvel::Snapshot> boneTree(const std::vector<std::vector<size_t>> &children)
{
    auto snapshot = std::make_shared<quorvel::Snapshot>();
    // All bones are made before any are linked, since a row may name a child that comes later in
    // the list.
    for (size_t i = 0; i < children.size(); ++i)
        snapshot->bones.push_back(std::make_shared<quorvel::Bone>());
    for (size_t i = 0; i < children.size(); ++i) {
        for (size_t child : children[i])
            snapshot->bones[i]->children.push_back(snapshot->bones[child]);
    }
    snapshot->geometries = { quad(false) };
    snapshot->animation = std::make_shared<quorvel::Animation>();
    snapshot->animation->duration = 1.0;
    auto channel = std::make_shared<quorvel::AnimationChannel>();
    // There must be at least one row, as the last bone is taken without a check.
    channel->bone = snapshot->bones.back();
    channel->translationKeys = { { 0.0, glm::dvec3(0) }, { 1.0, glm::dvec3(1) } };
    snapshot->animation->channels = { channel };
    return snapshot;
}

// Loads the export without running the validator, and takes no options; like exportModel it
// records a failed load and still returns a model.
tinygltf::Model readBack(const sExportScene &scene)
{
    GLB glb;
    const QByteArray bytes = glb.exportScene(scene, "x.glb", {}, nullptr).value("x.glb");
    tinygltf::Model model;
    std::string error;
    EXPECT_TRUE(qv::test::loadGlb(bytes, &model, &error)) << error;
    return model;
}

// Bone nodes follow the tree depth first, a parent before its children and the children in
// their order: [A, B, C, D] with A over B and D and B over C become nodes 2 to 5 in that order.
TEST(GlbWritingTest, BoneNodesFollowTheTreeDepthFirst)
{
    // Row 0 is A with children 1 and 3, row 1 is B with child 2, and C and D have none.
    const auto model = readBack(sceneOf(boneTree({ { 1, 3 }, { 2 }, {}, {} }), true));
    ASSERT_EQ(model.nodes.size(), 7u); // root, element, four bones, camera
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(model.nodes[i + 2].name, "bone" + std::to_string(i));
    // D is A's second child but node 5, because B's child C takes node 4 first.
    EXPECT_EQ(model.nodes[2].children, (std::vector<int> { 3, 5 }));
    EXPECT_EQ(model.nodes[3].children, std::vector<int> { 4 });
    EXPECT_TRUE(model.nodes[4].children.empty());
    ASSERT_EQ(model.animations.size(), 1u);
    // boneTree animates the last bone, D, so the channel must have been carried over from bone 3
    // to node 5.
    EXPECT_EQ(model.animations[0].channels[0].target_node, 5);
}

TEST(GlbWritingTest, CameraAndMaterialNamesAndEmptyMeshes)
{
    auto emptySnapshot = std::make_shared<quorvel::Snapshot>();
    emptySnapshot->geometries = { std::make_shared<quorvel::Geometry>() };
    auto scene = sceneOf(std::make_shared<quorvel::Snapshot>(*skinnedSnapshot()), false);
    // Made by a call of its own, so its materials are other objects than the first element's,
    // although they look the same.
    auto second = sceneOf(skinnedSnapshot(), false).elements[0];
    auto empty = sceneOf(emptySnapshot, false).elements[0];
    empty.name = "Empty";
    scene.elements.push_back(second);
    scene.elements.push_back(empty);
    const auto model = exportModel(scene);
    // The second element's own materials get counted names; the element without any
    // triangles keeps its node but gets no (invalid, empty) mesh.
    EXPECT_EQ(materialNames(model), (std::vector<std::string> { "Front", "Front 1" }));
    EXPECT_EQ(model.meshes.size(), 2u);
    const int emptyNode = findNode(model, "Empty");
    ASSERT_GE(emptyNode, 0);
    EXPECT_EQ(model.nodes[size_t(emptyNode)].mesh, -1);
    // The static export never has lines, skins or animations.
    EXPECT_TRUE(model.skins.empty());
    EXPECT_TRUE(model.animations.empty());
    for (const auto &mesh : model.meshes)
        EXPECT_EQ(mesh.primitives.size(), 1u);
    const auto &camera = model.cameras[0];
    const auto &target = camera.extras.Get("target");
    // The centre (10, 20, 30) after the root's change of axes and scale; the tolerance allows for
    // single precision.
    EXPECT_NEAR(target.Get(0).GetNumberAsDouble(), 0.1, 1e-6);
    EXPECT_NEAR(target.Get(1).GetNumberAsDouble(), 0.3, 1e-6);
    EXPECT_NEAR(target.Get(2).GetNumberAsDouble(), -0.2, 1e-6);
}

TEST(GlbWritingTest, SnapshotFailuresAreReported)
{
    // An animated scene over a snapshot with nothing in it: the missing animation has to be
    // reported by name, not exported as a still file.
    auto scene = sceneOf(std::make_shared<quorvel::Snapshot>(), true);
    GLB glb;
    try {
        glb.exportScene(scene, "x.glb", {}, nullptr);
        FAIL() << "no exception";
    } catch (const ExporterException &e) {
        EXPECT_EQ(e.message(), "The snapshot has no animation");
    }
    scene.elements[0].snapshot.reset();
    // Without any snapshot, the message depends on which kind of export was asked for, so the same
    // scene runs in both modes.
    for (bool animated : { true, false }) {
        scene.animated = animated;
        try {
            glb.exportScene(scene, "x.glb", {}, nullptr);
            FAIL() << "no exception";
        } catch (const ExporterException &e) {
            EXPECT_EQ(e.message(),
                animated ? "Can't get the animated snapshot" : "Can't get static snapshot");
        }
    }
}

struct sGlbTextureCase
{
    const char *name;
    QSize art;
    // Limits the longer side and keeps the proportions: 300 by 900 under 600 becomes 200 by 600. A
    // limit as low as 100 acts as 512, so 1200 by 600 becomes 512 by 256.
    int setting;
    QSize embedded;
};

void PrintTo(const sGlbTextureCase &c, std::ostream *out) { *out << c.name; }

class GlbTextureTest : public ::testing::TestWithParam<sGlbTextureCase>
{
};

TEST_P(GlbTextureTest, ArtworkIsCappedAndFoilBecomesMetal)
{
    const auto c = GetParam();
    auto scene = sceneOf(skinnedSnapshot(), false);
    scene.maxTextureSize = c.setting;
    auto front = std::make_shared<app::exporter::sMaterialCapture>();
    front->rgbImage = QImage(c.art, QImage::Format_RGB32);
    front->rgbImage.fill(Qt::blue);
    front->foilMask = QImage(c.art, QImage::Format_RGB32);
    front->foilMask.fill(Qt::red); // full foil
    front->foilTint = QColor(0, 255, 0);
    scene.elements[0].materials[0] = front;
    const auto model = exportModel(scene);
    // One image is the artwork's colour, the other the metal map made from the foil mask.
    ASSERT_EQ(model.images.size(), 2u);
    const auto &material = model.materials[0];
    EXPECT_EQ(material.pbrMetallicRoughness.metallicFactor, 1.0);
    // A material names a texture and the texture names its image, so the size is checked on the
    // picture the material really uses.
    const auto &colourImage = model.images[size_t(
        model.textures[size_t(material.pbrMetallicRoughness.baseColorTexture.index)].source)];
    EXPECT_EQ(QSize(colourImage.width, colourImage.height), c.embedded);
    EXPECT_EQ(model.images[0].name, "image_1.png");
    EXPECT_EQ(model.images[0].mimeType, "image/png");
    const auto &view = model.bufferViews[size_t(model.images[1].bufferView)];
    QImage metal;
    ASSERT_TRUE(metal.loadFromData(
        model.buffers[0].data.data() + view.byteOffset, int(view.byteLength), "PNG"));
    // glTF reads metalness from the blue channel and roughness from the green one: full foil is
    // all metal with no roughness. The metallic factor of 1.0 above leaves the map's values as
    // they are.
    EXPECT_EQ(metal.pixelColor(0, 0), QColor(0, 0, 255));
}

INSTANTIATE_TEST_SUITE_P(Sizes, GlbTextureTest,
    ::testing::Values(sGlbTextureCase { "small", { 40, 20 }, 4096, { 40, 20 } },
        sGlbTextureCase { "capped", { 1200, 600 }, 100, { 512, 256 } },
        sGlbTextureCase { "tall", { 300, 900 }, 600, { 200, 600 } }),
    [](const auto &row) { return std::string(row.param.name); });

struct sStoredArtworkCase
{
    const char *name;
    // The texture limit; 600 forces a 1200 pixel wide picture to shrink, 4096 leaves it alone.
    int setting;
    bool storedIsPng;
    // Whether the embedded bytes must equal the stored ones exactly, not merely show the same
    // picture.
    bool embedsStored;
    QSize embedded;
};

void PrintTo(const sStoredArtworkCase &c, std::ostream *out) { *out << c.name; }

class GlbStoredArtworkTest : public ::testing::TestWithParam<sStoredArtworkCase>
{
};

// The document keeps artwork as PNG bytes: the export embeds those bytes instead of encoding
// the image again, unless the image has to be made smaller or the bytes are no PNG.
TEST_P(GlbStoredArtworkTest, StoredPngIsEmbeddedAsItIs)
{
    const auto c = GetParam();
    auto scene = sceneOf(skinnedSnapshot(), false);
    scene.maxTextureSize = c.setting;
    auto front = std::make_shared<app::exporter::sMaterialCapture>();
    front->rgbImage = QImage(1200, 600, QImage::Format_RGB32);
    front->rgbImage.fill(Qt::blue);
    if (c.storedIsPng) {
        // Another compression level than the exporter's: other bytes, same picture.
        QBuffer buffer(&front->rgbPng);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(front->rgbImage.save(&buffer, "PNG", 0));
    } else {
        // Bytes that are present but lack a PNG header: embedding them would put an unreadable
        // image into the file, so the exporter has to encode rgbImage instead.
        front->rgbPng = QByteArray("GIF89a not a picture");
    }
    scene.elements[0].materials[0] = front;
    const auto model = exportModel(scene);
    ASSERT_EQ(model.images.size(), 1u);
    const auto &view = model.bufferViews[size_t(model.images[0].bufferView)];
    const QByteArray embedded(
        reinterpret_cast<const char *>(model.buffers[0].data.data()) + view.byteOffset,
        int(view.byteLength));
    // Comparing the equality with the flag tests both directions: a row that must encode again
    // fails if the stored bytes slip through.
    EXPECT_EQ(embedded == front->rgbPng, c.embedsStored);
    QImage decoded;
    ASSERT_TRUE(decoded.loadFromData(embedded, "PNG"));
    EXPECT_EQ(decoded.size(), c.embedded);
    EXPECT_EQ(decoded.pixelColor(0, 0), QColor(Qt::blue));
}

INSTANTIATE_TEST_SUITE_P(Cases, GlbStoredArtworkTest,
    ::testing::Values(sStoredArtworkCase { "stored", 4096, true, true, { 1200, 600 } },
        sStoredArtworkCase { "capped", 600, true, false, { 600, 300 } },
        sStoredArtworkCase { "notPng", 4096, false, false, { 1200, 600 } }),
    [](const auto &row) { return std::string(row.param.name); });

// The dieline drawn as artwork, in greys, made smaller for the texture limit: encoded again the
// way the drawing is kept (the compact encoder took longer over a canvas-sized drawing than the
// fold), to the same picture.
TEST(GlbLineArtTest, madeSmallerItIsEncodedAsTheDrawingIsKept)
{
    auto scene = sceneOf(skinnedSnapshot(), false);
    scene.maxTextureSize = 600;
    auto front = std::make_shared<app::exporter::sMaterialCapture>();
    front->rgbImage = QImage(1200, 900, QImage::Format_Grayscale8);
    front->rgbImage.fill(255);
    for (int y = 0; y < 900; y += 7)
        std::memset(front->rgbImage.scanLine(y), 30, 1200);
    front->rgbPng = toolbox::qt::model::ImageObject::encodePng(
        front->rgbImage, toolbox::qt::model::ImageObject::ePngEffort::Fast);
    scene.elements[0].materials[0] = front;
    const auto model = exportModel(scene);
    ASSERT_EQ(model.images.size(), 1u);
    const auto &view = model.bufferViews[size_t(model.images[0].bufferView)];
    const QByteArray embedded(
        reinterpret_cast<const char *>(model.buffers[0].data.data()) + view.byteOffset,
        int(view.byteLength));
    // Fast scaling picks existing pixels and mixes none, so the 600 by 450 picture still holds
    // only the greys 30 and 255.
    const QImage smaller = front->rgbImage.scaledToWidth(600, Qt::FastTransformation);
    // Equal bytes need the same scaling, the same pixel format and the same encoder effort; a
    // change to any of them in the exporter shows up here.
    EXPECT_EQ(embedded,
        toolbox::qt::model::ImageObject::encodePng(
            smaller, toolbox::qt::model::ImageObject::ePngEffort::Fast));
    QImage decoded;
    ASSERT_TRUE(decoded.loadFromData(embedded, "PNG"));
    // The PNG reader may choose another pixel format, so the picture is brought back to 8-bit grey
    // before the comparison.
    EXPECT_EQ(decoded.convertToFormat(QImage::Format_Grayscale8), smaller);
}

} // namespace
