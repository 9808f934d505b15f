/*
 * Gathers a scene piece by piece and hands it over for writing. The Add calls of the writer file
 * records under fresh ids in its maps, and the nodes below the root refer to them by such strings,
 * which are not checked here. Mesh data streams into one current mesh, so AddMesh has to come
 * before its vertices, and the vertices before the triangles that use them. Export lets
 * DocumentBody read the collected state and then passes the images to the caller.
 */
#include "app/exporter/writers/ColladaWriter.h"

#include "app/exporter/writers/ColladaDocumentBody.h"
#include "toolbox/qt/files/FreeNames.h"

#include <stdexcept>

namespace collada {

namespace {

// The first "prefix%1" with n = the map's size, and on, that the map does not hold yet.
template <typename Map> QString freeId(const Map &map, const char *prefix)
{
    // Starting at the size usually hits a free id at once: two materials hold "material0" and
    // "material1", so "material2" comes next. Among start + 1 different candidates at least one is
    // free, as the map has only start entries.
    const int start = int(map.size());
    return toolbox::qt::files::firstFreeName(
        QLatin1String(prefix) + QString::number(start),
        [&](int n) -> std::optional<QString> {
            const QString id = QLatin1String(prefix) + QString::number(start + n);
            if (map.contains(id))
                return std::nullopt;
            return id;
        },
        start + 1);
}

} // namespace

Node::Node(const QString &id)
    : m_id(nodeId(id))
{ }

// Static so that code holding only a raw id can get the same result as the constructor. Applying
// it twice changes nothing: "12" becomes "n12", which stays as it is. An empty id stays empty.
QString Node::nodeId(const QString &id)
{
    if (!id.isEmpty() && id.at(0).isDigit())
        return QLatin1Char('n') + id;
    return id;
}

void Node::SetName(const QString &name) { m_name = name; }

void Node::SetMatrix(const glm::mat4 &matrix) { m_matrix = matrix; }

void Node::AddMesh(const QString &meshId, const QString &symbol, const QString &material)
{
    m_meshes.push_back({ meshId, symbol, material });
}

void Node::AddLight(const QString &lightId) { m_lights.push_back(lightId); }

void Node::AddCamera(const QString &cameraId) { m_cameras.push_back(cameraId); }

// The caller and the parent share the child, so changes made through the returned pointer show up
// in the tree.
std::shared_ptr<Node> Node::AddChild(const QString &id)
{
    m_children.push_back(std::make_shared<Node>(id));
    return m_children.back();
}

// Replaces this node's own mesh instances with a copy, so meshes added to the other node later do
// not follow. A null pointer leaves the node unchanged.
void Node::makeInstanceOf(const std::shared_ptr<Node> &other)
{
    if (other && other.get() != this)
        m_meshes = other->m_meshes;
}

Writer::Writer(const QString &authoringTool, const QString &comments, Clock clock)
    : m_authoringTool(authoringTool)
    , m_comments(comments)
    , m_clock(std::move(clock))
    , m_root(std::make_shared<Node>(QStringLiteral("root")))
{ }

Writer::~Writer() = default;

void Writer::AddTexture(const QString &name, const QByteArray &bytes)
{
    if (m_textureIds.contains(name))
        return;
    const QString id = freeId(m_images, "texture");
    // Both maps have to be filled together: one finds the id by name, the other the name and bytes
    // by id.
    m_textureIds.insert(name, id);
    m_images.insert(id, { name, bytes });
}

QString Writer::AddMaterial(const sMaterial &material)
{
    const QString id = freeId(m_materials, "material");
    m_materials.insert(id, material);
    return id;
}

QString Writer::AddCamera(const sCamera &camera)
{
    const QString id = freeId(m_cameras, "camera");
    m_cameras.insert(id, camera);
    return id;
}

QString Writer::AddPointLight(const sLight &light)
{
    const QString id = freeId(m_lights, "light");
    m_lights.insert(id, light);
    return id;
}

void Writer::SetVantrelSceneParams(const sVantrelSceneParams &params) { m_sceneParams = params; }

QString Writer::AddMesh(const QString &name, const QString &material, unsigned long vertexCount,
    unsigned long triangleCount)
{
    const QString id = freeId(m_meshes, "mesh");
    // The map and m_currentMesh point to the same object, so vertices and triangles added later
    // reach the stored mesh without a lookup.
    m_currentMesh = std::make_shared<sMesh>();
    m_currentMesh->name = name;
    m_currentMesh->material = material;
    m_currentMesh->vertices.reserve(vertexCount);
    m_currentMesh->triangles.reserve(triangleCount);
    m_meshes.insert(id, m_currentMesh);
    return id;
}

void Writer::AddMeshVertex(const glm::vec3 &position, const glm::vec3 &normal, const glm::vec2 &uv)
{
    if (!m_currentMesh)
        throw std::logic_error("collada::Writer: a vertex before the first mesh");
    m_currentMesh->vertices.push_back({ position, normal, uv });
}

void Writer::AddMeshTriangle(unsigned int a, unsigned int b, unsigned int c)
{
    if (!m_currentMesh)
        throw std::logic_error("collada::Writer: a triangle before the first mesh");
    // Counts the vertices added so far, not the number announced to AddMesh. After three vertices
    // the indices 0 to 2 pass and 3 throws.
    const size_t count = m_currentMesh->vertices.size();
    if (a >= count || b >= count || c >= count)
        throw std::out_of_range("collada::Writer: a triangle names a vertex the mesh lacks");
    m_currentMesh->triangles.push_back({ a, b, c });
}

void Writer::Export(QIODevice &device, QMap<QString, QVariant> &extraFiles,
    const std::function<void(float)> &progress)
{
    // Writing comes first, so an exception from it leaves `extraFiles` untouched.
    DocumentBody(*this, device, progress).write();
    for (auto it = m_images.cbegin(); it != m_images.cend(); ++it)
        extraFiles.insert(it->first, it->second);
}

QString Writer::sanitizeName(const QString &name)
{
    // Besides ASCII letters, digits, "-", "." and "_", only letters, digits and marks of other
    // scripts are name characters; anything else (blanks, punctuation, control characters,
    // symbols) would make the attribute an invalid XML name.
    QString result;
    result.reserve(name.size() + 1);
    for (const QChar c : name) {
        // Outside ASCII the test is isDigit, not isLetterOrNumber, which would also let through
        // number characters such as fractions. A character stored as a surrogate pair becomes two
        // underscores.
        const bool ascii = c.unicode() < 0x80;
        const bool keep = ascii ? (c.isLetterOrNumber() || c == QLatin1Char('-')
                              || c == QLatin1Char('.') || c == QLatin1Char('_'))
                                : (!c.isSurrogate() && (c.isLetter() || c.isDigit() || c.isMark()));
        result.append(keep ? c : QLatin1Char('_'));
    }
    // Runs after the replacement, so "2 bolts" turns into "2_bolts" and then "_2_bolts". An empty
    // name stays empty.
    if (!result.isEmpty()) {
        const QChar first = result.at(0);
        if (first.isDigit() || first.isMark() || first == QLatin1Char('-')
            || first == QLatin1Char('.'))
            result.prepend(QLatin1Char('_'));
    }
    return result;
}

} // namespace collada
