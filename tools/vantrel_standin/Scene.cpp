/*
 * Builds a scene from a script and a COLLADA document and carries it between runs in a text file.
 * Camera and background are picked out of the script with regular expressions, while triangles
 * come from an XML pass that collects geometries and their placements and joins them afterwards.
 * The writer and the reader of the scene file share no description of the format, so their field
 * order has to change together. Failures to read, parse or write are thrown as std::runtime_error.
 */
#include "tools/vantrel_standin/Scene.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTextStream>
#include <QXmlStreamReader>

#include <glm/gtc/type_ptr.hpp>

#include <stdexcept>

namespace vantrel_standin {

namespace {

constexpr const char *kMagic = "VANTREL5-STANDIN 1";

QByteArray readAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("can't read " + path.toStdString());
    return file.readAll();
}

// An item that isn't a number becomes 0 and still takes its place, so the values after it keep
// their positions.
std::vector<float> numbers(const QString &text)
{
    std::vector<float> values;
    for (const QString &item :
        text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
        values.push_back(item.toFloat());
    return values;
}

struct sGeometry
{
    std::vector<float> positions;
    std::vector<unsigned> corners; // position indices, three per triangle
};

// One <geometry>: the "-position-array" floats and the VERTEX indices of its <triangles>.
sGeometry readGeometry(QXmlStreamReader &xml)
{
    sGeometry geometry;
    // The index list interleaves one index per input offset for every corner; stride is the length
    // of such a group and vertexOffset the place of the position index in it.
    int stride = 1;
    int vertexOffset = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        // Stopping on the element's own end tag lets readCollada() go on with whatever follows. A
        // parse error ends the loop through atEnd() and is reported by readCollada().
        if (xml.isEndElement() && xml.name() == QLatin1String("geometry"))
            break;
        if (!xml.isStartElement())
            continue;
        const auto name = xml.name();
        if (name == QLatin1String("float_array")
            && xml.attributes().value("id").endsWith(QLatin1String("-position-array"))) {
            geometry.positions = numbers(xml.readElementText());
        } else if (name == QLatin1String("triangles")) {
            // Each triangles element declares its own inputs, so the layout of the one before must
            // not carry over.
            stride = 1;
            vertexOffset = 0;
        } else if (name == QLatin1String("input") && xml.attributes().hasAttribute("offset")) {
            // Only inputs with an offset take part in the index list. Offsets 0, 1 and 2 give a
            // stride of 3, and inputs sharing an offset don't widen it.
            const int offset = xml.attributes().value("offset").toInt();
            stride = std::max(stride, offset + 1);
            if (xml.attributes().value("semantic") == QLatin1String("VERTEX"))
                vertexOffset = offset;
        } else if (name == QLatin1String("p")) {
            const std::vector<float> indices = numbers(xml.readElementText());
            // With VERTEX at offset 0 and a stride of 2, the list "4 0 5 0 6 1" yields the corners
            // 4, 5 and 6.
            for (size_t i = size_t(vertexOffset); i < indices.size(); i += size_t(stride))
                geometry.corners.push_back(unsigned(indices[i]));
        }
    }
    return geometry;
}

} // namespace

// Each setting is searched for on its own, so the order of the statements doesn't matter; one that
// isn't found leaves the value already in the scene. Where a statement occurs more than once, the
// first match counts.
void readScript(const QString &path, sScene &scene)
{
    const QString text = QString::fromUtf8(readAll(path));
    auto capture = [&](const char *pattern) {
        return QRegularExpression(QString::fromLatin1(pattern)).match(text);
    };
    if (const auto m = capture("setAngles\\(([^,]+),([^)]+)\\)"); m.hasMatch()) {
        scene.yaw = m.captured(1).trimmed().toFloat();
        scene.pitch = m.captured(2).trimmed().toFloat();
    }
    if (const auto m = capture("camera\\.distance = ([^;]+);"); m.hasMatch())
        scene.distance = m.captured(1).toFloat();
    if (const auto m = capture("camera\\.aspect = ([^;]+);"); m.hasMatch())
        scene.aspect = m.captured(1).toFloat();
    if (const auto m = capture("camera\\.fov = ([^;]+);"); m.hasMatch())
        scene.fov = m.captured(1).toFloat();
    // The centre is taken from the first vec3 with three arguments anywhere in the script,
    // whatever it is assigned to.
    if (const auto m = capture("vec3\\(([^,]+),([^,]+),([^)]+)\\)"); m.hasMatch())
        scene.center = glm::vec3(m.captured(1).trimmed().toFloat(),
            m.captured(2).trimmed().toFloat(), m.captured(3).trimmed().toFloat());
    if (const auto m = capture("backgroundMode = '([^']*)'"); m.hasMatch())
        scene.transparent = m.captured(1) == QLatin1String("Transparent");
}

void readCollada(const QString &path, sScene &scene)
{
    QXmlStreamReader xml(readAll(path));
    QHash<QString, sGeometry> geometries;
    // The node path being read: each entry is its world matrix.
    std::vector<glm::mat4> nodes { glm::mat4(1.0f) };
    // Instances are only noted here and resolved after the whole document is read, so a geometry
    // may come after the nodes that use it.
    std::vector<std::pair<QString, glm::mat4>> instances;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isEndElement() && xml.name() == QLatin1String("node")) {
            // Each node start pushes one entry and each end pops one, so the identity at the
            // bottom remains for the next top-level node.
            nodes.pop_back();
            continue;
        }
        if (!xml.isStartElement())
            continue;
        const auto name = xml.name();
        if (name == QLatin1String("geometry")) {
            const QString id = xml.attributes().value("id").toString();
            geometries.insert(id, readGeometry(xml));
        } else if (name == QLatin1String("node")) {
            // Until its own matrix is read, a node stands where its parent does.
            nodes.push_back(nodes.back());
        } else if (name == QLatin1String("matrix") && nodes.size() > 1) {
            const std::vector<float> values = numbers(xml.readElementText());
            // make_mat4 fills columns first, so without the transpose the translation, values 4, 8
            // and 12 of the text, would end up in the bottom row. The product starts from the
            // parent's entry, as the node's own is still a copy of it.
            if (values.size() == 16) // rows first in the document
                nodes.back()
                    = nodes[nodes.size() - 2] * glm::transpose(glm::make_mat4(values.data()));
        } else if (name == QLatin1String("instance_geometry")) {
            // The url is a reference within the document; mid(1) drops its leading '#' to get the
            // key used in the geometries.
            instances.emplace_back(xml.attributes().value("url").toString().mid(1), nodes.back());
        }
    }
    if (xml.hasError())
        throw std::runtime_error("bad COLLADA document: " + xml.errorString().toStdString());
    for (const auto &[id, world] : instances) {
        // An id with no geometry gets an empty entry here and adds no triangles.
        const sGeometry &geometry = geometries[id];
        for (unsigned corner : geometry.corners) {
            // Corner 4 uses floats 12, 13 and 14, so at least 15 must be there.
            if (size_t(corner) * 3 + 2 >= geometry.positions.size())
                throw std::runtime_error("index outside the positions of " + id.toStdString());
            const float *p = &geometry.positions[size_t(corner) * 3];
            scene.triangles.push_back(glm::vec3(world * glm::vec4(p[0], p[1], p[2], 1.0f)));
        }
    }
    // Drops points that don't make up a whole triangle: 7 become 6.
    scene.triangles.resize(scene.triangles.size() / 3 * 3);
}

void writeScene(const QString &path, const sScene &scene)
{
    // The data goes to a temporary file that commit() renames into place, so a failure on the way
    // leaves an earlier scene file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw std::runtime_error("can't write " + path.toStdString());
    QTextStream out(&file);
    // Nine significant digits are enough to get the same float back when the text is read.
    out.setRealNumberPrecision(9);
    out << kMagic << '\n'
        << scene.yaw << ' ' << scene.pitch << ' ' << scene.distance << ' ' << scene.aspect << ' '
        << scene.fov << ' ' << scene.center.x << ' ' << scene.center.y << ' ' << scene.center.z
        << ' ' << int(scene.transparent) << '\n'
        << scene.triangles.size() << '\n';
    for (const glm::vec3 &p : scene.triangles)
        out << p.x << ' ' << p.y << ' ' << p.z << '\n';
    // The stream buffers its text, which has to reach the file before commit() closes it.
    out.flush();
    if (!file.commit())
        throw std::runtime_error("can't write " + path.toStdString());
}

sScene readScene(const QString &path)
{
    QByteArray bytes = readAll(path);
    QTextStream in(&bytes);
    if (in.readLine() != QLatin1String(kMagic))
        throw std::runtime_error("not a stand-in scene: " + path.toStdString());
    sScene scene;
    int transparent = 0;
    qulonglong count = 0;
    in >> scene.yaw >> scene.pitch >> scene.distance >> scene.aspect >> scene.fov >> scene.center.x
        >> scene.center.y >> scene.center.z >> transparent >> count;
    scene.transparent = transparent != 0;
    // The count is of points, not triangles, just as writeScene() stores it: 12 triangles make 36.
    scene.triangles.resize(count);
    for (glm::vec3 &p : scene.triangles)
        in >> p.x >> p.y >> p.z;
    // A stream keeps its first error, so one check here covers the header and every point.
    if (in.status() != QTextStream::Ok)
        throw std::runtime_error("truncated scene: " + path.toStdString());
    return scene;
}

} // namespace vantrel_standin
