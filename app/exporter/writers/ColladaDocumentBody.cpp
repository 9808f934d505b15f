/*
 * Streams the records collected by a Writer to a device as one COLLADA 1.4.1 document, front to
 * back through a single QXmlStreamWriter. write() fixes the order of the sections, and each Save
 * method closes the elements it opens, so the nesting of calls is the nesting of the XML. Sections
 * refer to each other only by strings: an id gets a fixed suffix such as "-fx" or "-position"
 * where it is defined, and the same suffix behind "#" where it is used, so both places must change
 * together. Large number arrays go out in pieces from a byte buffer. The writer's records are read
 * and not modified.
 */
#include "app/exporter/writers/ColladaDocumentBody.h"

#include "app/exporter/writers/NumberText.h"

#include <QRegularExpression>
#include <QUrl>

#include <charconv>

namespace collada {

namespace {

using app::exporter::writers::appendFixed6;
using app::exporter::writers::general6;

constexpr const char *kNamespace = "http://www.collada.org/2005/11/COLLADASchema";
// Buffer size in bytes, 65536, at which number text is handed to the XML writer. It is tested
// after appending, so a buffer can run slightly past it; the 64 extra bytes reserved by the users
// leave room for that.
constexpr int kChunk = 1 << 16;

// Exact comparison without a tolerance: a matrix that is off by a rounding error counts as a real
// transform and is written out.
bool isMatrixIdentity(const glm::mat4 &m) { return m == glm::mat4(1.0f); }

} // namespace

// Filters by UTF-16 code unit and does no escaping; QXmlStreamWriter escapes markup characters
// itself, so doing it here would escape them twice. For example "A", U+0001, "B" becomes "AB".
QString xmlText(const QString &text)
{
    QString result;
    result.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const char16_t u = c.unicode();
        // A valid surrogate pair is copied whole and the index moves past its second half. The
        // bounds test comes first so that a high surrogate at the end of the text does not read
        // beyond it; such a unit falls through to the range test and is dropped.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            result.append(c);
            result.append(text.at(++i));
            continue;
        }
        // The gap between 0xD800 and 0xE000 is the surrogate range. Units that get here from it
        // have no partner, because pairs were consumed above.
        const bool allowed = u == 0x9 || u == 0xA || u == 0xD || (u >= 0x20 && u < 0xD800)
            || (u >= 0xE000 && u <= 0xFFFD);
        if (allowed)
            result.append(c);
    }
    return result;
}

// The blank is added only once the buffer has content, so there is none at either end, and an
// empty list gives an empty string. The values 1, 0.5 and 0 give "1 0.5 0".
QString scalars(std::initializer_list<float> values)
{
    QByteArray text;
    for (const float v : values) {
        if (!text.isEmpty())
            text.append(' ');
        text.append(general6(double(v)));
    }
    return QString::fromLatin1(text);
}

// glm indexes the column first, while COLLADA expects rows, hence m[column][row] with the row in
// the outer loop. A translation stored in m[3] therefore ends up as the 4th, 8th and 12th number.
QString matrixText(const glm::mat4 &m)
{
    QByteArray text;
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            if (!text.isEmpty())
                text.append(' ');
            text.append(general6(double(m[column][row])));
        }
    }
    return QString::fromLatin1(text);
}

// The writer, the device and the progress function are kept by reference or pointer, so they must
// outlive this object; a temporary passed as the progress function would dangle by the time
// write() runs. The device has to be open for writing already.
DocumentBody::DocumentBody(
    const Writer &writer, QIODevice &device, const std::function<void(float)> &progress)
    : m_writer(writer)
    , m_progress(progress)
    , m_xml(&device)
{
    m_xml.setAutoFormatting(true);
    m_xml.setAutoFormattingIndent(-1); // one tab a level
}

// Starts with the asset, then the libraries, and ends with the scene element that selects the
// visual scene. The schema requires asset first and scene after the libraries.
void DocumentBody::write()
{
    m_xml.writeStartDocument(QStringLiteral("1.0"));
    m_xml.writeStartElement(QStringLiteral("COLLADA"));
    m_xml.writeAttribute(QStringLiteral("xmlns"), QLatin1String(kNamespace));
    m_xml.writeAttribute(QStringLiteral("version"), QStringLiteral("1.4.1"));
    SaveAsset();
    SaveLibraryImages();
    SaveLibraryEffects();
    SaveLibraryMaterials();
    SaveLibraryGeometries();
    SaveLibraryLights();
    SaveLibraryCameras();
    SaveLibraryVisualScenes();
    m_xml.writeStartElement(QStringLiteral("scene"));
    // writeEmptyElement leaves the tag open for attributes and closes it by itself when the next
    // item is written. It takes no writeEndElement, so the two calls below close scene and
    // COLLADA.
    m_xml.writeEmptyElement(QStringLiteral("instance_visual_scene"));
    // Must be built exactly as in SaveLibraryVisualScenes, or the reference points at nothing.
    // Whitespace is removed because an XML id cannot contain it: the tool name "My Tool" gives
    // "MyToolScene" and the url "#MyToolScene".
    QString sceneId = m_writer.m_authoringTool + QLatin1String("Scene");
    sceneId.remove(QRegularExpression(QStringLiteral("[ \t\n\r]")));
    attribute("url", QLatin1Char('#') + sceneId);
    m_xml.writeEndElement();
    m_xml.writeEndElement();
    m_xml.writeEndDocument();
}

void DocumentBody::textElement(const char *element, const QString &text)
{
    m_xml.writeTextElement(QLatin1String(element), xmlText(text));
}

// Applies to the element opened last, so it must be called before text or a child is written into
// that element.
void DocumentBody::attribute(const char *name, const QString &value)
{
    m_xml.writeAttribute(QLatin1String(name), xmlText(value));
}

QString DocumentBody::imageId(const QString &texture) const
{
    return m_writer.m_textureIds.value(texture);
}

// Three components from 0 to 1 without alpha: pure red gives "1 0 0". Lights use this as it is;
// SaveTextureOrColor appends the fourth component that material colours need.
QString DocumentBody::colorText(const QColor &color) const
{
    return scalars({ float(color.redF()), float(color.greenF()), float(color.blueF()) });
}

// The contributor element is opened only if the tool name or the comments have text, so it does
// not appear empty.
void DocumentBody::SaveAsset()
{
    m_xml.writeStartElement(QStringLiteral("asset"));
    if (!m_writer.m_authoringTool.isEmpty() || !m_writer.m_comments.isEmpty()) {
        m_xml.writeStartElement(QStringLiteral("contributor"));
        if (!m_writer.m_authoringTool.isEmpty())
            textElement("authoring_tool", m_writer.m_authoringTool);
        if (!m_writer.m_comments.isEmpty())
            textElement("comments", m_writer.m_comments);
        m_xml.writeEndElement();
    }
    // A clock set on the writer replaces the system time, which makes the output repeatable.
    // Converting to UTC makes the ISO text end in "Z", so it does not depend on the local time
    // zone.
    const QDateTime now
        = m_writer.m_clock ? m_writer.m_clock().toUTC() : QDateTime::currentDateTimeUtc();
    const QString date = now.toString(Qt::ISODate);
    textElement("created", date);
    textElement("modified", date);
    // One document unit is 0.01 metre. This and the Z_UP axis below declare the conventions the
    // records already use, so coordinates are written without conversion.
    m_xml.writeEmptyElement(QStringLiteral("unit"));
    attribute("meter", QStringLiteral("0.01"));
    attribute("name", QStringLiteral("centimeter"));
    textElement("up_axis", QStringLiteral("Z_UP"));
    m_xml.writeEndElement();
}

// Like most of the library methods, this returns early when there is nothing to list, because the
// schema requires at least one entry in a library element.
void DocumentBody::SaveLibraryImages()
{
    if (m_writer.m_images.isEmpty())
        return;
    m_xml.writeStartElement(QStringLiteral("library_images"));
    for (auto it = m_writer.m_images.cbegin(); it != m_writer.m_images.cend(); ++it) {
        m_xml.writeStartElement(QStringLiteral("image"));
        attribute("id", it.key());
        // init_from holds a URI, so characters other than unreserved ones are percent-encoded as
        // UTF-8 bytes: "my wood.png" becomes "my%20wood.png". The result is plain ASCII, and the
        // Latin-1 conversion loses nothing.
        textElement("init_from", QString::fromLatin1(QUrl::toPercentEncoding(it->first)));
        m_xml.writeEndElement();
    }
    m_xml.writeEndElement();
}

// Writes one effect per material under the material's key plus "-fx"; SaveLibraryMaterials walks
// the same map and points at that id.
void DocumentBody::SaveLibraryEffects()
{
    if (m_writer.m_materials.isEmpty())
        return;
    m_xml.writeStartElement(QStringLiteral("library_effects"));
    for (auto it = m_writer.m_materials.cbegin(); it != m_writer.m_materials.cend(); ++it) {
        m_xml.writeStartElement(QStringLiteral("effect"));
        attribute("id", it.key() + QLatin1String("-fx"));
        SaveProfileCOMMON(it->common);
        // The extra element appears only when at least one Vantrel profile is present. The
        // profiles are independent, so a material can carry up to three techniques, with the
        // overload chosen by the record's type.
        if (it->vantrel || it->vantrel5 || it->vantrel51) {
            m_xml.writeStartElement(QStringLiteral("extra"));
            if (it->vantrel51)
                SaveTechniqueVantrel(*it->vantrel51);
            if (it->vantrel5)
                SaveTechniqueVantrel(*it->vantrel5);
            if (it->vantrel)
                SaveTechniqueVantrel(*it->vantrel);
            m_xml.writeEndElement();
        }
        m_xml.writeEndElement();
    }
    m_xml.writeEndElement();
}

// COLLADA reaches an image in steps: the texture names a sampler, the sampler names a surface, and
// the surface names the image id. For the id "img0" this writes "img0-surface", which loads
// "img0", and "img0-sampler", which reads "img0-surface".
void DocumentBody::SaveSampler(const QString &id)
{
    m_xml.writeStartElement(QStringLiteral("newparam"));
    attribute("sid", id + QLatin1String("-surface"));
    m_xml.writeStartElement(QStringLiteral("surface"));
    attribute("type", QStringLiteral("2D"));
    textElement("init_from", id);
    m_xml.writeEndElement();
    m_xml.writeEndElement();
    m_xml.writeStartElement(QStringLiteral("newparam"));
    attribute("sid", id + QLatin1String("-sampler"));
    m_xml.writeStartElement(QStringLiteral("sampler2D"));
    textElement("source", id + QLatin1String("-surface"));
    textElement("minfilter", QStringLiteral("LINEAR_MIPMAP_LINEAR"));
    textElement("magfilter", QStringLiteral("LINEAR"));
    m_xml.writeEndElement();
    m_xml.writeEndElement();
}

// Works in two passes because the schema wants the newparam elements before the technique: the
// first writes the samplers and remembers their names, the second writes the shading model that
// refers to them.
void DocumentBody::SaveProfileCOMMON(const sMaterialProfileCOMMON &profile)
{
    m_xml.writeStartElement(QStringLiteral("profile_COMMON"));
    // The position in this array is the index into samplers, and the calls below use it as a
    // literal number. Reordering the channels means changing those numbers too.
    const sChannel *channels[] = { &profile.emission, &profile.ambient, &profile.diffuse,
        &profile.specular, &profile.reflective, &profile.transparent };
    QString samplers[6];
    for (int i = 0; i < 6; ++i) {
        // The sampler name stays empty here and is not read later, since SaveTextureOrColor makes
        // the same test and writes the colour instead.
        if (channels[i]->texture.isEmpty())
            continue;
        const QString id = imageId(channels[i]->texture);
        SaveSampler(id);
        samplers[i] = id + QLatin1String("-sampler");
    }
    m_xml.writeStartElement(QStringLiteral("technique"));
    attribute("sid", QStringLiteral("common"));
    // A shading model outside the four known ones is written as phong, the callers' model.
    static const char *const kModels[] = { "constant", "lambert", "phong", "blinn" };
    const int shading = profile.shading >= 0 && profile.shading <= 3 ? profile.shading : 2;
    m_xml.writeStartElement(QLatin1String(kModels[shading]));
    SaveTextureOrColor("emission", profile.emission, samplers[0]);
    // A constant model has no ambient or diffuse element, and only phong and blinn have specular
    // and shininess. Shading 1, for instance, goes from diffuse straight to reflective. The order
    // of the calls is the sequence laid down by the schema.
    if (shading != 0) {
        SaveTextureOrColor("ambient", profile.ambient, samplers[1]);
        SaveTextureOrColor("diffuse", profile.diffuse, samplers[2]);
    }
    if (shading >= 2) {
        SaveTextureOrColor("specular", profile.specular, samplers[3]);
        SaveFloatParam("shininess", profile.shininess);
    }
    SaveTextureOrColor("reflective", profile.reflective, samplers[4]);
    SaveFloatParam("reflectivity", profile.reflectivity);
    SaveTextureOrColor("transparent", profile.transparent, samplers[5]);
    SaveFloatParam("transparency", profile.transparency);
    SaveFloatParam("index_of_refraction", profile.indexOfRefraction);
    m_xml.writeEndElement();
    m_xml.writeEndElement();
    m_xml.writeEndElement();
}

void DocumentBody::SaveTextureOrColor(
    const char *element, const sChannel &channel, const QString &sampler)
{
    m_xml.writeStartElement(QLatin1String(element));
    if (!channel.texture.isEmpty()) {
        m_xml.writeEmptyElement(QStringLiteral("texture"));
        attribute("texture", sampler);
        // "TEX0" is only a symbol; SaveSceneNode ties it to texture coordinate set 0 through
        // bind_vertex_input. The two spellings must match.
        attribute("texcoord", QStringLiteral("TEX0"));
    } else {
        // Material colours have four components, so a fixed alpha of 1 is added: the default black
        // is written as "0 0 0 1".
        textElement("color", colorText(channel.color) + QLatin1String(" 1"));
    }
    m_xml.writeEndElement();
}

void DocumentBody::SaveFloatParam(const char *element, float value)
{
    m_xml.writeStartElement(QLatin1String(element));
    textElement("float", scalars({ value }));
    m_xml.writeEndElement();
}

// A material is only a name and a link to its effect. The key serves as id, while the readable
// name goes through sanitizeName into a separate attribute.
void DocumentBody::SaveLibraryMaterials()
{
    if (m_writer.m_materials.isEmpty())
        return;
    m_xml.writeStartElement(QStringLiteral("library_materials"));
    for (auto it = m_writer.m_materials.cbegin(); it != m_writer.m_materials.cend(); ++it) {
        m_xml.writeStartElement(QStringLiteral("material"));
        attribute("id", it.key());
        attribute("name", Writer::sanitizeName(it->name));
        m_xml.writeEmptyElement(QStringLiteral("instance_effect"));
        attribute("url", QLatin1Char('#') + it.key() + QLatin1String("-fx"));
        m_xml.writeEndElement();
    }
    m_xml.writeEndElement();
}

void DocumentBody::SaveLibraryGeometries()
{
    if (m_writer.m_meshes.isEmpty())
        return;
    m_xml.writeStartElement(QStringLiteral("library_geometries"));
    const float n = float(m_writer.m_meshes.size());
    int i = 0;
    for (auto it = m_writer.m_meshes.cbegin(); it != m_writer.m_meshes.cend(); ++it, ++i) {
        // Reported before the mesh is written, as a fraction from 0 up to but not including 1:
        // four meshes give 0, 0.25, 0.5 and 0.75. The function is called without a check, so it
        // must hold a target. Meshes without vertices are not written but still count as a step.
        m_progress(float(i) / n);
        if (!(*it)->vertices.empty())
            SaveGeometry(it.key(), **it);
    }
    m_xml.writeEndElement();
}

void DocumentBody::SaveGeometry(const QString &id, const Writer::sMesh &mesh)
{
    m_xml.writeStartElement(QStringLiteral("geometry"));
    attribute("id", id);
    attribute("name", Writer::sanitizeName(mesh.name));
    m_xml.writeStartElement(QStringLiteral("mesh"));
    const auto &v = mesh.vertices;
    // The callback gets a flat component index and splits it into vertex and axis: k = 7 is vertex
    // 7 / 3 = 2, axis 7 % 3 = 1, its Y value. The normals work the same way.
    SaveFloatArray(id + QLatin1String("-position"), v.size(), 3, "XYZ",
        [&](size_t k) { return v[k / 3].position[int(k % 3)]; });
    SaveFloatArray(id + QLatin1String("-normal"), v.size(), 3, "XYZ",
        [&](size_t k) { return v[k / 3].normal[int(k % 3)]; });
    // Two components per vertex, with the second one flipped to turn the vertical direction of the
    // texture around: a v of 0.25 is written as 0.75.
    SaveFloatArray(id + QLatin1String("-uv"), v.size(), 2, "ST",
        [&](size_t k) { return k % 2 == 0 ? v[k / 2].uv.x : 1.0f - v[k / 2].uv.y; });
    // COLLADA requires positions to go through a vertices element; the VERTEX input of the
    // triangles refers to this id and not to the position source itself.
    const QString vertices = id + QLatin1String("-vertex");
    m_xml.writeStartElement(QStringLiteral("vertices"));
    attribute("id", vertices);
    attribute("name", vertices);
    m_xml.writeEmptyElement(QStringLiteral("input"));
    attribute("semantic", QStringLiteral("POSITION"));
    attribute("source", QLatin1Char('#') + id + QLatin1String("-position"));
    m_xml.writeEndElement();

    m_xml.writeStartElement(QStringLiteral("triangles"));
    attribute("count", QString::number(mesh.triangles.size()));
    // This is the symbol that instance_material in SaveSceneNode binds to an actual material, not
    // a material id reference.
    attribute("material", mesh.material);
    const std::pair<const char *, QString> inputs[] = { { "VERTEX", vertices },
        { "NORMAL", id + QLatin1String("-normal") }, { "TEXCOORD", id + QLatin1String("-uv") } };
    for (const auto &[semantic, source] : inputs) {
        m_xml.writeEmptyElement(QStringLiteral("input"));
        // Offset 0 for each of the inputs makes them share one index, which works because
        // position, normal and uv are stored together in a vertex.
        attribute("offset", QStringLiteral("0"));
        attribute("semantic", QLatin1String(semantic));
        attribute("source", QLatin1Char('#') + source);
        // The set number belongs to texture coordinates only; it must equal the input_set written
        // by SaveSceneNode.
        if (QLatin1String(semantic) == QLatin1String("TEXCOORD"))
            attribute("set", QStringLiteral("0"));
    }
    // Reversed winding, one index per corner for all three inputs; written in chunks so a
    // large mesh never becomes one string.
    m_xml.writeStartElement(QStringLiteral("p"));
    QByteArray chunk;
    chunk.reserve(kChunk + 64);
    char number[16];
    for (const auto &t : mesh.triangles) {
        // Counting down turns the triangle 0, 1, 2 into "2 1 0 ". Each number brings its own
        // trailing blank, so numbers on both sides of a chunk boundary stay apart.
        for (int k = 2; k >= 0; --k) {
            const auto end = std::to_chars(number, number + sizeof(number), t[size_t(k)]).ptr;
            // to_chars writes no terminating zero, so the length comes from the returned end
            // pointer.
            chunk.append(number, int(end - number));
            chunk.append(' ');
        }
        if (chunk.size() >= kChunk) {
            m_xml.writeCharacters(QString::fromLatin1(chunk));
            // resize(0) keeps the reserved storage for the next chunk, where clear() would release
            // it.
            chunk.resize(0);
        }
    }
    m_xml.writeCharacters(QString::fromLatin1(chunk));
    m_xml.writeEndElement();
    m_xml.writeEndElement();
    m_xml.writeEndElement();
    m_xml.writeEndElement();
}

// Calls value once for each flat index from 0 to count * stride - 1, in order. names must hold at
// least stride characters, one per component. Four vertices with stride 3 give a float_array count
// of 12 and an accessor count of 4.
void DocumentBody::SaveFloatArray(const QString &sourceId, size_t count, int stride,
    const char *names, const std::function<float(size_t)> &value)
{
    m_xml.writeStartElement(QStringLiteral("source"));
    attribute("id", sourceId);
    const QString arrayId = sourceId + QLatin1String("-array");
    m_xml.writeStartElement(QStringLiteral("float_array"));
    attribute("id", arrayId);
    attribute("count", QString::number(count * size_t(stride)));
    QByteArray chunk;
    chunk.reserve(kChunk + 64);
    const size_t total = count * size_t(stride);
    for (size_t k = 0; k < total; ++k) {
        // The blank goes before each number except the very first, so a chunk that follows a flush
        // starts with one and its first number does not join the last one already written.
        if (k > 0)
            chunk.append(' ');
        appendFixed6(chunk, double(value(k)));
        if (chunk.size() >= kChunk) {
            m_xml.writeCharacters(QString::fromLatin1(chunk));
            chunk.resize(0);
        }
    }
    m_xml.writeCharacters(QString::fromLatin1(chunk));
    m_xml.writeEndElement();
    m_xml.writeStartElement(QStringLiteral("technique_common"));
    m_xml.writeStartElement(QStringLiteral("accessor"));
    // The accessor points at the array, whereas inputs elsewhere point at the enclosing source,
    // which is why the two have different ids.
    attribute("source", QLatin1Char('#') + arrayId);
    attribute("count", QString::number(count));
    attribute("stride", QString::number(stride));
    for (int c = 0; c < stride; ++c) {
        m_xml.writeEmptyElement(QStringLiteral("param"));
        attribute("name", QString(QLatin1Char(names[c])));
        attribute("type", QStringLiteral("float"));
    }
    m_xml.writeEndElement();
    m_xml.writeEndElement();
    m_xml.writeEndElement();
}

// Lights go out as point lights whose common part carries only a colour. The remaining settings
// are left to SaveLightVantrel, called while the light element is still open.
void DocumentBody::SaveLibraryLights()
{
    if (m_writer.m_lights.isEmpty())
        return;
    m_xml.writeStartElement(QStringLiteral("library_lights"));
    for (auto it = m_writer.m_lights.cbegin(); it != m_writer.m_lights.cend(); ++it) {
        m_xml.writeStartElement(QStringLiteral("light"));
        attribute("id", it.key());
        attribute("name", Writer::sanitizeName(it->name));
        m_xml.writeStartElement(QStringLiteral("technique_common"));
        m_xml.writeStartElement(QStringLiteral("point"));
        textElement("color", colorText(it->color));
        m_xml.writeEndElement();
        m_xml.writeEndElement();
        SaveLightVantrel(*it);
        m_xml.writeEndElement();
    }
    m_xml.writeEndElement();
}

void DocumentBody::SaveLibraryCameras()
{
    if (m_writer.m_cameras.isEmpty())
        return;
    m_xml.writeStartElement(QStringLiteral("library_cameras"));
    for (auto it = m_writer.m_cameras.cbegin(); it != m_writer.m_cameras.cend(); ++it) {
        m_xml.writeStartElement(QStringLiteral("camera"));
        attribute("id", it.key());
        attribute("name", Writer::sanitizeName(it->name));
        m_xml.writeStartElement(QStringLiteral("optics"));
        m_xml.writeStartElement(QStringLiteral("technique_common"));
        m_xml.writeStartElement(QStringLiteral("perspective"));
        textElement("yfov", scalars({ it->yfov }));
        textElement("aspect_ratio", scalars({ it->aspectRatio }));
        textElement("znear", scalars({ it->znear }));
        textElement("zfar", scalars({ it->zfar }));
        m_xml.writeEndElement();
        m_xml.writeEndElement();
        // Called after technique_common is closed but with optics still open, so whatever it
        // writes becomes part of optics. The two end calls that follow close optics and camera.
        SaveCameraVantrel(*it);
        m_xml.writeEndElement();
        m_xml.writeEndElement();
    }
    m_xml.writeEndElement();
}

// Has no early return, because write() refers to this scene even when it has no nodes. The root
// node must exist, but it is only a container: its children become the top level nodes.
void DocumentBody::SaveLibraryVisualScenes()
{
    m_xml.writeStartElement(QStringLiteral("library_visual_scenes"));
    m_xml.writeStartElement(QStringLiteral("visual_scene"));
    QString id = m_writer.m_authoringTool + QLatin1String("Scene");
    id.remove(QRegularExpression(QStringLiteral("[ \t\n\r]")));
    attribute("id", id);
    attribute("name", Writer::sanitizeName(m_writer.m_authoringTool + QLatin1String(" Scene")));
    for (const auto &child : m_writer.m_root->children())
        SaveSceneNode(*child);
    // Comes after the nodes because the schema places extra data at the end of a visual scene. It
    // is called whether or not a profile is set.
    SaveVantrelSceneParams(m_writer.m_sceneParams);
    m_xml.writeEndElement();
    m_xml.writeEndElement();
}

// Writes a node and then its subtree by recursion, so the depth of the tree is the depth of the
// call stack. The sequence of transform, cameras, geometries, lights and child nodes is the one
// the schema demands.
void DocumentBody::SaveSceneNode(const Node &node)
{
    m_xml.writeStartElement(QStringLiteral("node"));
    if (!node.id().isEmpty())
        attribute("id", node.id());
    if (!node.name().isEmpty())
        attribute("name", Writer::sanitizeName(node.name()));
    // Leaving out an identity matrix changes nothing, since a node without a transform has the
    // identity by default.
    if (!isMatrixIdentity(node.matrix()))
        textElement("matrix", matrixText(node.matrix()));
    for (const auto &camera : node.cameras()) {
        m_xml.writeEmptyElement(QStringLiteral("instance_camera"));
        attribute("url", QLatin1Char('#') + camera);
    }
    for (const auto &instance : node.meshes()) {
        m_xml.writeStartElement(QStringLiteral("instance_geometry"));
        attribute("url", QLatin1Char('#') + instance.meshId);
        if (!instance.symbol.isEmpty() && !instance.material.isEmpty()) {
            // Instances may name a material by its name, while references need its key. A material
            // "Steel" stored under "mat0" gives the target "#mat0". With duplicate names the first
            // in map order wins; with no match the given text is used as the id itself.
            QString target = instance.material;
            for (auto it = m_writer.m_materials.cbegin(); it != m_writer.m_materials.cend(); ++it) {
                if (it->name == instance.material) {
                    target = it.key();
                    break;
                }
            }
            m_xml.writeStartElement(QStringLiteral("bind_material"));
            m_xml.writeStartElement(QStringLiteral("technique_common"));
            m_xml.writeStartElement(QStringLiteral("instance_material"));
            attribute("symbol", instance.symbol);
            attribute("target", QLatin1Char('#') + target);
            // Connects the "TEX0" used by the effects with the TEXCOORD input of set 0 written by
            // SaveGeometry. Without it a reader has no stated link between texture and
            // coordinates.
            m_xml.writeEmptyElement(QStringLiteral("bind_vertex_input"));
            attribute("semantic", QStringLiteral("TEX0"));
            attribute("input_semantic", QStringLiteral("TEXCOORD"));
            attribute("input_set", QStringLiteral("0"));
            m_xml.writeEndElement();
            m_xml.writeEndElement();
            m_xml.writeEndElement();
        }
        m_xml.writeEndElement();
    }
    for (const auto &light : node.lights()) {
        m_xml.writeEmptyElement(QStringLiteral("instance_light"));
        attribute("url", QLatin1Char('#') + light);
    }
    for (const auto &child : node.children())
        SaveSceneNode(*child);
    m_xml.writeEndElement();
}

} // namespace collada
