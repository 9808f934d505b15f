/*
 * Builds a binary glTF file from a captured scene: one tinygltf model is filled in memory and then
 * streamed to the output device. GlbBuild::run sets the order: a root node, the elements with
 * their bones, meshes and animation, then the materials they asked for, the camera and the final
 * write. Vertex data, indices, key times and PNG pictures go into one shared buffer, and views and
 * accessors refer to it by position. Nodes, meshes and accessors are linked by index, since their
 * arrays grow while the model is being built.
 */
#include "app/exporter/GLB.h"

#include "app/common/Exception.h"
#include "app/exporter/ExportFunctions.h"
#include "app/exporter/ExportMesh.h"
#include "app/exporter/ExportScene.h"
#include "app/exporter/GlbMaterials.h"
#include "app/exporter/MemoryFiles.h"
#include "app/exporter/QIODeviceBuffer.h"
#include "app/model/geometry/ElementSnapshot.h"
#include "fold/engine/Snapshot.h"
#include "fold/posing/transformSnapshot.h"
#include "toolbox/physical/units.h"

#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#include <tiny_gltf.h>

#include <QColor>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <ostream>
#include <set>
#include <unordered_map>

namespace app::exporter {

namespace {

constexpr float kPointsToCentimetres = float(1.0 / toolbox::physical::units::kPointsPerCentimeter);
// glTF takes its buffer targets and wrap modes from OpenGL's enumeration, so these numbers go into
// the file as they are.
constexpr int kArrayBuffer = 34962;
constexpr int kElementArrayBuffer = 34963;
constexpr int kRepeat = 10497;
constexpr int kClampToEdge = 33071;
constexpr const char *kGenerator = "Quorvel 3 (https://www.quillbarrow.com/quorvel/)";

std::vector<double> matrixValues(const glm::mat4 &m)
{
    // glm and glTF both store matrices column by column, so the 16 floats are copied without
    // transposing.
    const float *p = glm::value_ptr(m);
    return std::vector<double>(p, p + 16);
}

// One GLB file being built. Lives for one export on the exporting thread.
class GlbBuild
{
public:
    GlbBuild(const sExportScene &scene, const QVariantMap &options)
        : m_scene(scene)
        , m_options(options)
        , m_materials(options, scene.maxTextureSize)
    {
        // Dieline lines are written for animated scenes alone; a static export ignores the option,
        // and with it the explode option below.
        m_lines = scene.animated && options.value("GlbExport2dLines", false).toBool();
        m_explode = options.value("GlbExplode2dLines", false).toBool();
    }

    // Writes the file into `device`, one of `files`.
    void run(IOutputFiles &files, QIODevice &device)
    {
        m_model.asset.version = "2.0";
        m_model.asset.generator = kGenerator;
        tinygltf::Node root;
        root.name = "Root";
        // Written by columns, this takes (x, y, z) to (0.01x, 0.01z, -0.01y): centimetres become
        // glTF's metres and the z axis becomes its upward y axis. The point (100, 200, 50) lands
        // at (1, 0.5, -2).
        root.matrix = { 0.01, 0, 0, 0, 0, 0, -0.01, 0, 0, 0.01, 0, 0, 0, 0, 0, 1 };
        // The root must be the first node: the scene lists it as node 0, and elements and camera
        // are attached through nodes[0].
        m_model.nodes.push_back(root);
        tinygltf::Scene scene;
        scene.nodes = { 0 };
        m_model.scenes.push_back(scene);
        // Named, or a viewer may show no scene at all.
        m_model.defaultScene = 0;

        for (const auto &element : m_scene.elements)
            addElement(element);
        // Has to follow the elements, because adding their surfaces and lines is what fills the
        // list of materials and pictures.
        addMaterials();
        addCamera();
        if (m_lines) {
            tinygltf::Value::Object extras;
            extras["linesVisible"]
                = tinygltf::Value(m_options.value("Glb2dLinesVisible", false).toBool());
            // A missing option gives 100, and values outside the range are pulled in: 150 becomes
            // 100 and -5 becomes 0.
            const float progress = std::clamp(
                m_options.value("GlbExportAnimationProgress", 100).toFloat(), 0.0f, 100.0f);
            extras["animationProgress"] = tinygltf::Value(double(progress));
            m_model.extras = tinygltf::Value(extras);
        }
        write(files, device);
    }

private:
    std::vector<unsigned char> &buffer()
    {
        // The buffer comes into being at its first use, so a model that stores nothing ends up
        // without one.
        if (m_model.buffers.empty())
            m_model.buffers.emplace_back();
        return m_model.buffers[0].data;
    }

    // Room for `extra` more bytes of views in one step: grown view by view, a large model's
    // buffer would be copied into fresh memory again at every doubling.
    void reserveBuffer(size_t extra)
    {
        // A buffer without bytes is invalid glTF: a model with nothing to store has none.
        if (extra == 0)
            return;
        auto &bytes = buffer();
        // Growing to at least twice the old capacity keeps many small requests cheap. With 100
        // bytes used of 120 and 30 more wanted, the capacity becomes max(130, 240) = 240.
        if (bytes.capacity() - bytes.size() < extra)
            bytes.reserve(std::max(bytes.size() + extra, bytes.capacity() * 2));
    }

    // A view of `size` zero bytes at the end of the buffer (padded to 4 bytes), to be filled
    // in place.
    int addBufferView(size_t size, int target)
    {
        auto &bytes = buffer();
        tinygltf::BufferView view;
        view.buffer = 0;
        view.byteOffset = bytes.size();
        view.byteLength = size;
        view.target = target;
        // Rounds up to a multiple of 4 so that the next view starts aligned for floats and 32-bit
        // indices. A view of 10 bytes takes 12 in the buffer, while its byteLength stays 10.
        bytes.resize(bytes.size() + (size + 3) / 4 * 4);
        m_model.bufferViews.push_back(view);
        return int(m_model.bufferViews.size() - 1);
    }

    int addBufferView(const void *data, size_t size, int target)
    {
        const int view = addBufferView(size, target);
        // An empty vector may hand over a null pointer, which memcpy must not be given even for
        // zero bytes.
        if (size > 0)
            std::memcpy(viewBytes(view), data, size);
        return view;
    }

    unsigned char *viewBytes(int view)
    {
        // The pointer holds until the buffer grows, so add the views first and ask for their
        // addresses afterwards.
        return buffer().data() + m_model.bufferViews[size_t(view)].byteOffset;
    }

    // Callers never pass an empty array: a zero-count accessor is invalid glTF.
    int floatAccessor(const float *data, size_t count, int components, int type, int target)
    {
        return floatAccessor(
            addBufferView(data, count * size_t(components) * sizeof(float), target), count,
            components, type);
    }

    // The accessor of a filled view of `count` elements of `components` floats.
    int floatAccessor(int view, size_t count, int components, int type)
    {
        const unsigned char *bytes = viewBytes(view);
        // Copies the bytes out instead of casting the pointer, because the buffer is an array of
        // unsigned char and not of float.
        const auto at = [bytes](size_t i) {
            float value;
            std::memcpy(&value, bytes + i * sizeof(float), sizeof(float));
            return value;
        };
        tinygltf::Accessor accessor;
        accessor.bufferView = view;
        accessor.componentType = TINYGLTF_COMPONENT_TYPE_FLOAT;
        accessor.type = type;
        accessor.count = count;
        accessor.minValues.assign(size_t(components), 0.0);
        accessor.maxValues.assign(size_t(components), 0.0);
        for (int c = 0; c < components; ++c) {
            // Starts from the first element, so `count` must be at least 1. Component c of element
            // i sits at i * components + c: for vec3 data, the y of element 2 is float number 7.
            float lo = at(size_t(c)), hi = lo;
            for (size_t i = 1; i < count; ++i) {
                lo = std::min(lo, at(i * size_t(components) + size_t(c)));
                hi = std::max(hi, at(i * size_t(components) + size_t(c)));
            }
            accessor.minValues[size_t(c)] = double(lo);
            accessor.maxValues[size_t(c)] = double(hi);
        }
        m_model.accessors.push_back(accessor);
        return int(m_model.accessors.size() - 1);
    }

    int indexAccessor(const std::vector<std::uint32_t> &indices)
    {
        return indexAccessor(
            addBufferView(indices.data(), indices.size() * 4, kElementArrayBuffer), indices.size());
    }

    // The accessor of a filled view of `count` indices.
    int indexAccessor(int view, size_t count)
    {
        const unsigned char *bytes = viewBytes(view);
        // The starting values are the wrong way round on purpose, so the first index replaces
        // both. With no index at all they would stay that way, which is why callers check for an
        // empty array first.
        std::uint32_t lo = std::numeric_limits<std::uint32_t>::max(), hi = 0;
        for (size_t i = 0; i < count; ++i) {
            std::uint32_t index;
            std::memcpy(&index, bytes + i * 4, 4);
            lo = std::min(lo, index);
            hi = std::max(hi, index);
        }
        tinygltf::Accessor accessor;
        accessor.bufferView = view;
        accessor.componentType = TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT;
        accessor.type = TINYGLTF_TYPE_SCALAR;
        accessor.count = count;
        accessor.minValues = { double(lo) };
        accessor.maxValues = { double(hi) };
        m_model.accessors.push_back(accessor);
        return int(m_model.accessors.size() - 1);
    }

    // Bone slots whose weight is not positive point at joint 0.
    void addSkinAttributes(
        tinygltf::Primitive &primitive, const std::vector<quorvel::VertexSkin> &skin)
    {
        std::vector<float> weights;
        std::vector<std::uint16_t> joints;
        // Each vertex gives four weights and four 16-bit joint numbers, 16 and 8 bytes. The
        // numbers count the snapshot's bones, and addSkin lists the joints in that same order, so
        // both must change together.
        for (const auto &s : skin) {
            for (size_t k = 0; k < 4; ++k) {
                weights.push_back(s.weights[k]);
                joints.push_back(s.weights[k] > 0.0f ? s.bones[k] : 0);
            }
        }
        primitive.attributes["WEIGHTS_0"]
            = floatAccessor(weights.data(), skin.size(), 4, TINYGLTF_TYPE_VEC4, kArrayBuffer);
        tinygltf::Accessor accessor;
        accessor.bufferView = addBufferView(joints.data(), joints.size() * 2, kArrayBuffer);
        accessor.componentType = TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT;
        accessor.type = TINYGLTF_TYPE_VEC4;
        accessor.count = skin.size();
        accessor.minValues.assign(4, 0.0);
        accessor.maxValues.assign(4, 0.0);
        for (size_t c = 0; c < 4; ++c) {
            // Reads the first vertex directly, so the skin must not be empty; both callers pass
            // one entry per vertex of a mesh or line set that has vertices.
            std::uint16_t lo = joints[c], hi = joints[c];
            for (size_t i = 1; i < skin.size(); ++i) {
                lo = std::min(lo, joints[i * 4 + c]);
                hi = std::max(hi, joints[i * 4 + c]);
            }
            accessor.minValues[c] = lo;
            accessor.maxValues[c] = hi;
        }
        m_model.accessors.push_back(accessor);
        primitive.attributes["JOINTS_0"] = int(m_model.accessors.size() - 1);
    }

    void addElement(const sElementCapture &element)
    {
        const auto snapshotPtr = element.snapshot
            ? (m_scene.animated ? element.snapshot->rawSnapshot()
                                : element.snapshot->posedSnapshot())
            : nullptr;
        // A missing snapshot stops the whole export, rather than leaving the element out of the
        // file unnoticed.
        if (!snapshotPtr) {
            throw ExporterException(
                m_scene.animated ? "Can't get the animated snapshot" : "Can't get static snapshot");
        }
        const quorvel::Snapshot &snapshot = *snapshotPtr;
        if (m_scene.animated && snapshot.bones.empty())
            throw ExporterException("The snapshot has no animation");

        // The raw snapshot is still in points, while the posed one needs no factor here.
        const float s = m_scene.animated ? kPointsToCentimetres : 1.0f;
        tinygltf::Node node;
        node.name = element.name.toStdString();
        // The scale is multiplied on the right, so it applies to the vertices before the element's
        // own transform and leaves that transform's translation unscaled.
        node.matrix = matrixValues(glm::scale(toGlm(element.transform), glm::vec3(s)));
        // Kept as an index because the nodes added below may move the array. Nodes are only ever
        // appended, so the number stays right.
        const int nodeIndex = int(m_model.nodes.size());
        m_model.nodes.push_back(node);
        m_model.nodes[0].children.push_back(nodeIndex);

        // Gathered before the bones are added, because addBoneNode must know whether a bone is
        // animated to choose how its transform is written.
        std::set<const quorvel::Bone *> animated;
        if (snapshot.animation) {
            for (const auto &channel : snapshot.animation->channels)
                animated.insert(channel->bone.get());
        }
        // Both lookups belong to one element and are rebuilt for the next. An entry stays -1 until
        // addBoneNode puts the bone's node there.
        m_boneNodes.assign(snapshot.bones.size(), -1);
        m_boneIndex.clear();
        for (size_t i = 0; i < snapshot.bones.size(); ++i)
            m_boneIndex.emplace(snapshot.bones[i].get(), i); // the first place of a bone
        if (!snapshot.bones.empty()) {
            // Built first: adding nodes moves the node array.
            const int rootBone = addBones(snapshot, animated);
            m_model.nodes[size_t(nodeIndex)].children.push_back(rootBone);
        }

        // The bands along the creases have width only once the sheet folds.
        const auto folded = m_scene.animated && !snapshot.bones.empty()
            ? dielines::transformSnapshot(snapshotPtr, glm::mat4(1.0f), 1.0f)
            : nullptr;
        tinygltf::Mesh mesh;
        bool skinned = false;
        for (size_t g = 0; g < snapshot.geometries.size(); ++g) {
            const auto &geometry = snapshot.geometries[g];
            if (!geometry)
                continue;
            if (geometry->vertices.size() > 0 && geometry->indices.size() >= 3) {
                // The folded copy is matched to the raw geometry by its place in the list. The |=
                // always makes the call; with || a first skinned surface would keep later ones
                // from being added.
                skinned |= addTriangles(mesh, element,
                    exportGeometry(*geometry, folded ? folded->geometries[g].get() : nullptr));
            }
            if (m_lines) {
                skinned |= addLines(mesh, geometry->outlineLines, "Cuts");
                skinned |= addLines(mesh, geometry->creaseLines, "Creases");
            }
        }
        const bool folding = !snapshot.bones.empty() && snapshot.animation;
        // A skin needs JOINTS_0 and WEIGHTS_0 on the primitives it deforms. The bones place
        // those alone, so they go on a node of their own at the scene's root: the transforms
        // of a skinned mesh's node and of its parents are ignored.
        if (folding && skinned) {
            tinygltf::Mesh deformed;
            // Moves primitives without joints to the front and returns where the skinned ones
            // begin. Being stable, it keeps the order within both groups. The tail is then copied
            // to the new mesh before it is erased from the old one.
            auto rigid = std::stable_partition(mesh.primitives.begin(), mesh.primitives.end(),
                [](const tinygltf::Primitive &p) { return p.attributes.count("JOINTS_0") == 0; });
            deformed.primitives.assign(rigid, mesh.primitives.end());
            mesh.primitives.erase(rigid, mesh.primitives.end());
            tinygltf::Node skinnedNode;
            skinnedNode.name = element.name.toStdString() + " Mesh";
            skinnedNode.mesh = addMesh(deformed);
            // The joints hang below the element's node, so the root's and the element's transforms
            // still reach the skinned vertices through the bones, though the mesh node itself
            // stands outside that branch.
            skinnedNode.skin = addSkin(snapshot);
            m_model.nodes.push_back(skinnedNode);
            m_model.scenes[0].nodes.push_back(int(m_model.nodes.size() - 1));
        }
        // A mesh without primitives is invalid glTF: the node then simply has no mesh.
        if (!mesh.primitives.empty())
            m_model.nodes[size_t(nodeIndex)].mesh = addMesh(mesh);
        // Comes after addBones, since the channels point at the bones' nodes.
        if (folding)
            addAnimation(snapshot);
    }

    int addMesh(const tinygltf::Mesh &mesh)
    {
        m_model.meshes.push_back(mesh);
        return int(m_model.meshes.size() - 1);
    }

    // The skin of the snapshot's bones, in their order.
    int addSkin(const quorvel::Snapshot &snapshot)
    {
        tinygltf::Skin skin;
        // Joint k is bone k of the snapshot, which is what the numbers in JOINTS_0 count on; the
        // inverse bind matrices below follow the same order.
        skin.joints = m_boneNodes;
        std::vector<float> inverse;
        for (const auto &bone : snapshot.bones) {
            const float *p = glm::value_ptr(bone->inverseBind);
            inverse.insert(inverse.end(), p, p + 16);
        }
        // Target 0 marks the view as neither vertex nor index data, as the matrices are read by
        // the skin and not by a primitive.
        skin.inverseBindMatrices
            = floatAccessor(inverse.data(), snapshot.bones.size(), 16, TINYGLTF_TYPE_MAT4, 0);
        m_model.skins.push_back(skin);
        return int(m_model.skins.size() - 1);
    }

    // The bones' nodes depth first from the root, each parent before its children and its
    // children in order. Children are found through the index, not by searching the bones,
    // and without recursion: the hinge tree of a long strip is a chain as deep as it has
    // panels.
    int addBones(const quorvel::Snapshot &snapshot, const std::set<const quorvel::Bone *> &animated)
    {
        struct Pending
        {
            size_t bone;
            int parentNode; // -1 for the root
        };
        // Bone 0 is taken as the root of the tree, and its -1 tells the loop that there is no
        // parent node to attach it to.
        std::vector<Pending> pending { { 0, -1 } };
        int rootNode = -1;
        while (!pending.empty()) {
            const Pending next = pending.back();
            pending.pop_back();
            const int node = addBoneNode(snapshot, next.bone, animated);
            // The parent was added before its children were put on the stack, so its node number
            // is already valid here.
            if (next.parentNode < 0)
                rootNode = node;
            else
                m_model.nodes[size_t(next.parentNode)].children.push_back(node);
            const auto &children = snapshot.bones[next.bone]->children;
            // The stack gives back the last entry first, so children are pushed in reverse. For
            // children A and B, B goes in before A; then A comes out with its whole branch before
            // B.
            for (auto child = children.rbegin(); child != children.rend(); ++child) {
                const auto found = m_boneIndex.find(child->get());
                // A child that is not among the snapshot's bones is left out together with its
                // branch.
                if (found != m_boneIndex.end())
                    pending.push_back({ found->second, node });
            }
        }
        return rootNode;
    }

    int addBoneNode(const quorvel::Snapshot &snapshot, size_t index,
        const std::set<const quorvel::Bone *> &animated)
    {
        const auto &bone = snapshot.bones[index];
        tinygltf::Node node;
        node.name = QStringLiteral("bone%1").arg(index).toStdString();
        if (animated.count(bone.get())) {
            // Animated nodes may only carry translation, rotation and scale.
            const glm::mat4 &m = bone->local;
            // The length of a matrix column is the scale along that axis: the column (0, 2, 0)
            // gives 2. Dividing it out leaves a pure rotation, which the quaternion conversion
            // needs.
            const glm::vec3 scale(glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])),
                glm::length(glm::vec3(m[2])));
            const glm::mat3 rotation(
                glm::vec3(m[0]) / scale.x, glm::vec3(m[1]) / scale.y, glm::vec3(m[2]) / scale.z);
            const glm::quat q = glm::normalize(glm::quat_cast(rotation));
            node.translation = { m[3].x, m[3].y, m[3].z };
            // glTF orders a quaternion x, y, z, w, so the parts are named one by one rather than
            // copied from glm's memory.
            node.rotation = { q.x, q.y, q.z, q.w };
            // Rounding leaves lengths such as 0.9999999 on bones that do not scale. A scale within
            // a millionth of 1 is left out, and glTF then assumes 1.
            if (glm::any(glm::greaterThan(glm::abs(scale - glm::vec3(1.0f)), glm::vec3(1e-6f))))
                node.scale = { scale.x, scale.y, scale.z };
        } else {
            // A bone without a channel can keep its exact matrix and skip the split into parts.
            node.matrix = matrixValues(bone->local);
        }
        const int nodeIndex = int(m_model.nodes.size());
        m_model.nodes.push_back(node);
        m_boneNodes[index] = nodeIndex;
        return nodeIndex;
    }

    // Adds a cleaned geometry (exportGeometry).
    bool addTriangles(
        tinygltf::Mesh &mesh, const sElementCapture &element, const quorvel::Geometry &geometry)
    {
        // Cleaning may have removed every triangle; stopping here keeps views and accessors
        // without elements out of the file.
        if (geometry.indices.empty())
            return false;
        const int kind = geometry.surface;
        const MaterialCaptureConstPtr material
            = kind >= 0 && kind < 3 ? element.materials[size_t(kind)] : nullptr;
        // On edge bands u is multiplied by the artwork's height over width: with an aspect of 2, a
        // u of 0.75 becomes 1.5. The other surfaces keep their coordinates.
        const float aspect = kind == 2 && material ? material->imageAspect : 1.0f;
        const size_t count = geometry.vertices.size();
        // Drops an incomplete last triangle: 8 indices become 6.
        const size_t indexCount = geometry.indices.size() / 3 * 3;
        // Room for the attributes, the indices and, when skinned, joints and weights. The
        // attributes go straight into their views: gathered in arrays of their own first, a
        // large model would fill that much fresh memory again.
        reserveBuffer(count * (12 + 12 + 8 + 8 + 16) + indexCount * 4);
        const int positionView = addBufferView(count * 12, kArrayBuffer);
        const int normalView = addBufferView(count * 12, kArrayBuffer);
        const int uvView = addBufferView(count * 8, kArrayBuffer);
        const int indexView = addBufferView(indexCount * 4, kElementArrayBuffer);
        // The addresses are taken once all four views exist, because adding a view resizes the
        // buffer and could move it.
        unsigned char *positions = viewBytes(positionView);
        unsigned char *normals = viewBytes(normalView);
        unsigned char *uvs = viewBytes(uvView);
        for (size_t i = 0; i < count; ++i) {
            const auto &v = geometry.vertices[i];
            const float position[] = { v.position.x, v.position.y, v.position.z };
            const float normal[] = { v.normal.x, v.normal.y, v.normal.z };
            const float uv[] = { v.uv.x * aspect, v.uv.y };
            std::memcpy(positions + i * 12, position, 12);
            std::memcpy(normals + i * 12, normal, 12);
            std::memcpy(uvs + i * 8, uv, 8);
        }
        // Reversed winding.
        unsigned char *indices = viewBytes(indexView);
        // Corners (0, 1, 2) are written as (2, 1, 0), which turns the engine's clockwise triangles
        // into the counter-clockwise front faces glTF expects. A triangle takes 12 bytes, so the
        // one starting at index 3 goes to byte 12.
        for (size_t i = 0; i < indexCount; i += 3) {
            const std::uint32_t triangle[]
                = { geometry.indices[i + 2], geometry.indices[i + 1], geometry.indices[i] };
            std::memcpy(indices + i * 4, triangle, 12);
        }
        tinygltf::Primitive primitive;
        primitive.mode = TINYGLTF_MODE_TRIANGLES;
        // Without a material the primitive's index stays unset, and readers fall back to glTF's
        // default material.
        if (material)
            primitive.material
                = m_materials.materialIndex(material, sideName(kind), isSideMaterial(kind));
        primitive.attributes["POSITION"]
            = floatAccessor(positionView, count, 3, TINYGLTF_TYPE_VEC3);
        primitive.attributes["NORMAL"] = floatAccessor(normalView, count, 3, TINYGLTF_TYPE_VEC3);
        primitive.attributes["TEXCOORD_0"] = floatAccessor(uvView, count, 2, TINYGLTF_TYPE_VEC2);
        primitive.indices = indexAccessor(indexView, indexCount);
        // The skin counts only when it has one entry per vertex. The result tells addElement
        // whether a skinned node is needed.
        const bool skinned = geometry.skin.size() == count;
        if (skinned)
            addSkinAttributes(primitive, geometry.skin);
        mesh.primitives.push_back(primitive);
        return skinned;
    }

    bool addLines(tinygltf::Mesh &mesh, const quorvel::LineSet &lines, const char *name)
    {
        // Keeps empty arrays away from the accessors and makes points.front() below valid.
        if (lines.points.empty() || lines.indices.size() < 2)
            return false;
        const bool hasSkin = lines.skin.size() == lines.points.size();
        std::vector<glm::vec3> points;
        std::vector<quorvel::VertexSkin> skin;
        std::vector<std::uint32_t> indices;
        // Two indices make a segment, so an odd one at the end is ignored: 5 become 4.
        const size_t used = lines.indices.size() / 2 * 2;
        // Exploded lines give every segment two points of its own and need no index list. Indices
        // 0, 1, 1, 2 become four points, the middle one stored twice with its skin entry;
        // otherwise three points and the four indices are written.
        if (m_explode) {
            for (size_t i = 0; i < used; ++i) {
                points.push_back(lines.points[lines.indices[i]]);
                if (hasSkin)
                    skin.push_back(lines.skin[lines.indices[i]]);
            }
        } else {
            points = lines.points;
            if (hasSkin)
                skin = lines.skin;
            indices.assign(lines.indices.begin(), lines.indices.begin() + long(used));
        }
        tinygltf::Primitive primitive;
        primitive.mode = TINYGLTF_MODE_LINE;
        primitive.material = m_materials.lineMaterialIndex(name);
        // A glm::vec3 is three floats without gaps, so the vector of points can be read as one
        // flat float array.
        primitive.attributes["POSITION"] = floatAccessor(
            glm::value_ptr(points.front()), points.size(), 3, TINYGLTF_TYPE_VEC3, kArrayBuffer);
        if (!indices.empty())
            primitive.indices = indexAccessor(indices);
        if (hasSkin)
            addSkinAttributes(primitive, skin);
        mesh.primitives.push_back(primitive);
        return hasSkin;
    }

    void addAnimation(const quorvel::Snapshot &snapshot)
    {
        tinygltf::Animation animation;
        animation.name = "Folding";
        for (const auto &channel : snapshot.animation->channels) {
            const auto found = m_boneIndex.find(channel->bone.get());
            // A channel for a bone outside this snapshot has no node to move and is skipped.
            if (found == m_boneIndex.end())
                continue;
            const int target = m_boneNodes[found->second];
            auto addChannel = [&](const std::vector<float> &times, const std::vector<float> &values,
                                  int components, const char *path) {
                // A bone may have keys of one sort and none of the other; the missing sort gets no
                // channel, and the node keeps its resting value for it.
                if (times.empty())
                    return;
                tinygltf::AnimationSampler sampler;
                // Animation data is not vertex data: a vertex-buffer target on its views is
                // rejected by glTF validators.
                sampler.input
                    = floatAccessor(times.data(), times.size(), 1, TINYGLTF_TYPE_SCALAR, 0);
                // `values` must hold `components` floats for each time: 5 translation keys mean 5
                // times and 15 values.
                sampler.output = floatAccessor(values.data(), times.size(), components,
                    components == 3 ? TINYGLTF_TYPE_VEC3 : TINYGLTF_TYPE_VEC4, 0);
                sampler.interpolation = "LINEAR";
                animation.samplers.push_back(sampler);
                tinygltf::AnimationChannel out;
                // This number counts within the element's own animation and is shifted when that
                // is merged into the file's.
                out.sampler = int(animation.samplers.size() - 1);
                out.target_node = target;
                out.target_path = path;
                animation.channels.push_back(out);
            };
            std::vector<float> times, values;
            for (const auto &key : channel->translationKeys) {
                times.push_back(float(key.time));
                values.insert(
                    values.end(), { float(key.value.x), float(key.value.y), float(key.value.z) });
            }
            addChannel(times, values, 3, "translation");
            // The arrays are reused for the rotation keys; the accessors already have their own
            // copy in the buffer.
            times.clear();
            values.clear();
            for (const auto &key : channel->rotationKeys) {
                times.push_back(float(key.time));
                values.insert(values.end(),
                    { key.rotation.x, key.rotation.y, key.rotation.z, key.rotation.w });
            }
            addChannel(times, values, 4, "rotation");
        }
        // An animation without channels is invalid glTF.
        if (animation.channels.empty())
            return;
        // The first element to fold starts the file's one animation and later ones join it, so
        // that a viewer plays them together.
        if (m_animation < 0) {
            m_model.animations.push_back(animation);
            m_animation = int(m_model.animations.size() - 1);
        } else {
            auto &whole = m_model.animations[size_t(m_animation)];
            const int offset = int(whole.samplers.size());
            for (auto c : animation.channels) {
                // Sampler numbers move past those already there: when the animation holds 6
                // samplers, the newcomer's sampler 0 becomes 6. The offset is read before the
                // samplers are appended below.
                c.sampler += offset;
                whole.channels.push_back(c);
            }
            whole.samplers.insert(
                whole.samplers.end(), animation.samplers.begin(), animation.samplers.end());
        }
    }

    void addMaterials()
    {
        const auto &images = m_materials.images();
        size_t imageBytes = 0;
        // Three more bytes for each picture cover the most that padding to 4 can add.
        for (const auto &image : images)
            imageBytes += size_t(image.size()) + 3;
        reserveBuffer(imageBytes);
        for (size_t i = 0; i < images.size(); ++i) {
            tinygltf::Image image;
            image.name = QStringLiteral("image_%1.png").arg(i + 1).toStdString();
            image.mimeType = "image/png";
            // The PNG bytes go into the buffer as they are, so the file carries its pictures
            // itself and needs no others beside it.
            image.bufferView = addBufferView(images[i].constData(), size_t(images[i].size()), 0);
            m_model.images.push_back(image);
        }
        // Primitives already hold material numbers from m_materials, so the records are written in
        // their list order without leaving one out.
        for (const auto &record : m_materials.records()) {
            tinygltf::Material material;
            material.name = record.name;
            auto &pbr = material.pbrMetallicRoughness;
            pbr.baseColorFactor = { record.r, record.g, record.b, 1.0 };
            pbr.metallicFactor = record.metallic;
            pbr.roughnessFactor = record.roughness;
            if (!record.extras.empty()) {
                tinygltf::Value::Object extras;
                for (const auto &[key, value] : record.extras)
                    extras[key] = tinygltf::Value(value);
                material.extras = tinygltf::Value(extras);
            }
            // A negative number means the material has no such picture. Otherwise it is the
            // picture's place in the list written above, which addTexture uses as the texture's
            // source.
            if (record.baseImage >= 0)
                pbr.baseColorTexture.index = addTexture(record.baseImage, record.side);
            if (record.metalImage >= 0)
                pbr.metallicRoughnessTexture.index = addTexture(record.metalImage, record.side);
            m_model.materials.push_back(material);
        }
    }

    int addTexture(int image, bool side)
    {
        tinygltf::Sampler sampler;
        // Side materials may run past the picture's width, so they repeat along u; along v, and
        // for other materials in both directions, the border pixels are continued.
        sampler.wrapS = side ? kRepeat : kClampToEdge;
        sampler.wrapT = kClampToEdge;
        m_model.samplers.push_back(sampler);
        tinygltf::Texture texture;
        texture.source = image;
        texture.sampler = int(m_model.samplers.size() - 1);
        m_model.textures.push_back(texture);
        return int(m_model.textures.size() - 1);
    }

    void addCamera()
    {
        const auto &info = m_scene.camera;
        const float toRadians = glm::pi<float>() / 180.0f;
        const glm::mat4 view = orbitViewMatrix(glm::vec3(info.centerX, info.centerY, info.centerZ),
            info.yaw * toRadians, info.pitch * toRadians, info.distance);
        tinygltf::Camera camera;
        camera.type = "perspective";
        camera.perspective.aspectRatio = 1.0;
        // glTF wants the angle in radians: the default 40 degrees become about 0.698.
        camera.perspective.yfov = m_scene.fov * M_PI / 180.0;
        camera.perspective.zfar = 10.0;
        camera.perspective.znear = 0.05;
        tinygltf::Value::Object extras;
        // Readers do not apply node transforms to extras, so the point is converted by hand just
        // as the root matrix would do it: the centre (10, 20, 30) becomes (0.1, 0.3, -0.2).
        extras["target"]
            = tinygltf::Value(tinygltf::Value::Array { tinygltf::Value(0.01 * info.centerX),
                tinygltf::Value(0.01 * info.centerZ), tinygltf::Value(-0.01 * info.centerY) });
        camera.extras = tinygltf::Value(extras);
        m_model.cameras.push_back(camera);
        tinygltf::Node node;
        node.name = "Camera";
        node.camera = int(m_model.cameras.size() - 1);
        // The view matrix takes the scene into the camera's space, while a node places the camera
        // in the scene, hence the inverse. The root above it adds the change of units and axes.
        node.matrix = matrixValues(glm::inverse(view));
        m_model.nodes.push_back(node);
        m_model.nodes[0].children.push_back(int(m_model.nodes.size() - 1));
    }

    void write(IOutputFiles &files, QIODevice &device)
    {
        QIODeviceBuffer streamBuffer(&device);
        std::ostream stream(&streamBuffer);
        tinygltf::TinyGLTF writer;
        // The last two arguments ask for compact JSON and for the binary container.
        const bool written = writer.WriteGltfSceneToStream(&m_model, stream, false, true);
        // A writer or device failure must not come back as a truncated file; a refused write
        // names the file and the system's reason, as every format's does.
        if (!stream.good())
            files.writeFailed(device);
        // Checked after the stream, so that a device failure is reported with its own reason
        // before this general message.
        if (!written)
            throw ExporterException("Can't write the GLB data");
    }

    // Held by reference: the scene must outlive the build.
    const sExportScene &m_scene;
    QVariantMap m_options;
    bool m_lines = false;
    bool m_explode = false;
    tinygltf::Model m_model;
    // The node number of each bone of the current element, in the snapshot's bone order.
    std::vector<int> m_boneNodes;
    std::unordered_map<const quorvel::Bone *, size_t> m_boneIndex; // of the element being added
    // The place of the shared animation in the model, or -1 until an element adds channels.
    int m_animation = -1;
    GlbMaterials m_materials;
};

} // namespace

GLB::~GLB() = default;

FileMap GLB::ExportAnimation(const std::shared_ptr<app::model::QuorvelDocument> &doc,
    app::model::QuorvelElement *element, const QString &path, QMap<QString, QVariant> options,
    ILogger *logger)
{
    // Captures and writes in one call, so it must run on the document's thread; a caller with a
    // captured scene can go straight to exportScene.
    return exportScene(captureScene(doc, element), path, std::move(options), logger);
}

FileMap GLB::exportScene(
    const sExportScene &scene, const QString &path, QMap<QString, QVariant> options, ILogger *)
{
    MemoryFiles files;
    // The same writer serves memory and disk: here the files are collected in memory and returned
    // as a map.
    exportSceneTo(scene, path, std::move(options), nullptr, files);
    return files.files();
}

void GLB::exportSceneTo(const sExportScene &scene, const QString &path,
    QMap<QString, QVariant> options, ILogger *, IOutputFiles &files)
{
    // The output file is started before the model is built, so an element that cannot be exported
    // throws while its file is open; the file set's owner decides what becomes of it.
    GlbBuild(scene, options).run(files, files.create(path, 0));
}

} // namespace app::exporter
