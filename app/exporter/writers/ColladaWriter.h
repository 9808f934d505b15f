#pragma once

#include "app/exporter/writers/ColladaRecords.h"

#include <QByteArray>
#include <QDateTime>
#include <QMap>
#include <QString>
#include <QVariant>

#include <array>
#include <functional>
#include <memory>
#include <tuple>
#include <vector>

class QIODevice;
class QXmlStreamWriter;

namespace collada {

// One node of the visual scene: a local transform placing mesh, light and camera instances,
// owning its children. Used by one thread at a time.
class Node
{
public:
    struct sMeshInstance
    {
        QString meshId;
        QString symbol; // the material symbol of the mesh's triangles
        QString material; // a material's name or id
    };

    // An id starting with a decimal digit gets an "n" in front: XML ids may not.
    explicit Node(const QString &id);

    const QString &id() const { return m_id; }
    const QString &name() const { return m_name; }
    const glm::mat4 &matrix() const { return m_matrix; }
    const std::vector<sMeshInstance> &meshes() const { return m_meshes; }
    const std::vector<QString> &lights() const { return m_lights; }
    const std::vector<QString> &cameras() const { return m_cameras; }
    const std::vector<std::shared_ptr<Node>> &children() const { return m_children; }

    void SetName(const QString &name);
    void SetMatrix(const glm::mat4 &matrix);
    void AddMesh(const QString &meshId, const QString &symbol, const QString &material);
    void AddLight(const QString &lightId);
    void AddCamera(const QString &cameraId);
    std::shared_ptr<Node> AddChild(const QString &id);
    // Takes over the other node's mesh instances only.
    void makeInstanceOf(const std::shared_ptr<Node> &other);

    static QString nodeId(const QString &id);

private:
    QString m_id;
    QString m_name;
    glm::mat4 m_matrix { 1.0f };
    std::vector<sMeshInstance> m_meshes;
    std::vector<QString> m_lights;
    std::vector<QString> m_cameras;
    std::vector<std::shared_ptr<Node>> m_children;
};

// Collects one scene (textures, materials, cameras, point lights, triangle meshes and a node
// tree under the root) and writes it as a COLLADA 1.4.1 document with the Vantrel renderer's
// techniques in its extras. Images are never embedded: Export hands them back as extra files
// under their texture names, which the document refers to. Lengths in cm, Z up. Items of a
// kind get the ids "texture0", "material0", ... in the order they are added; libraries list
// them in QString order of their ids. Used by one thread at a time.
class Writer
{
public:
    struct sVertex
    {
        glm::vec3 position;
        glm::vec3 normal;
        glm::vec2 uv;
    };
    struct sMesh
    {
        QString name;
        QString material; // symbol bound by node instances
        std::vector<sVertex> vertices;
        std::vector<std::array<unsigned int, 3>> triangles; // caller's winding
    };
    using Clock = std::function<QDateTime()>;

    // `clock` gives the creation date written into the document; the current UTC time when
    // empty.
    Writer(const QString &authoringTool, const QString &comments, Clock clock = {});
    ~Writer();

    // A name added before keeps its first bytes.
    void AddTexture(const QString &name, const QByteArray &bytes);
    QString AddMaterial(const sMaterial &material);
    QString AddCamera(const sCamera &camera);
    QString AddPointLight(const sLight &light);
    void SetVantrelSceneParams(const sVantrelSceneParams &params);
    // Starts a new mesh that the following vertices and triangles go to; the counts only
    // reserve room.
    QString AddMesh(const QString &name, const QString &material, unsigned long vertexCount,
        unsigned long triangleCount);
    // Throw std::logic_error before the first AddMesh; a triangle naming a vertex the mesh
    // does not have throws std::out_of_range.
    void AddMeshVertex(const glm::vec3 &position, const glm::vec3 &normal, const glm::vec2 &uv);
    void AddMeshTriangle(unsigned int a, unsigned int b, unsigned int c);
    std::shared_ptr<Node> GetRoot() const { return m_root; }

    // Writes the document, then stores every image under its texture name in `extraFiles`.
    // `progress` is called with i / n before each of the n meshes. Throws
    // std::invalid_argument for a number that is not finite.
    void Export(QIODevice &device, QMap<QString, QVariant> &extraFiles,
        const std::function<void(float)> &progress);

    // The text of every name attribute: a valid XML name (letters, digits, "-", ".", "_"; not
    // starting with a digit, "-" or ".").
    static QString sanitizeName(const QString &name);

private:
    friend class DocumentBody;

    QMap<QString, QString> m_textureIds; // texture name -> image id
    QMap<QString, std::pair<QString, QByteArray>> m_images; // image id -> (name, bytes)
    QMap<QString, sMaterial> m_materials;
    QMap<QString, sLight> m_lights;
    QMap<QString, std::shared_ptr<sMesh>> m_meshes;
    QMap<QString, sCamera> m_cameras;
    sVantrelSceneParams m_sceneParams;
    QString m_authoringTool;
    QString m_comments;
    Clock m_clock;
    std::shared_ptr<sMesh> m_currentMesh;
    std::shared_ptr<Node> m_root;
};

} // namespace collada
