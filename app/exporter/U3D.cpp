#include "app/exporter/U3D.h"

#include "app/common/Exception.h"
#include "app/exporter/ExportFunctions.h"
#include "app/exporter/ExportMesh.h"
#include "app/exporter/ExportScene.h"
#include "app/exporter/IOutputFiles.h"
#include "app/exporter/TextureFiles.h"
#include "app/exporter/pdf3d/SplitByUV.h"
#include "app/exporter/pdf3d/ThreadPool.h"
#include "app/exporter/pdf3d/U3dFormat.h"
#include "fold/engine/Snapshot.h"
#include "toolbox/qt/files/FreeNames.h"
#include "toolbox/qt/files/WriteError.h"
#include "translation/translate.h"

#include <QFileInfo>
#include <QIODevice>

#include <exception>
#include <map>
#include <set>

namespace app::exporter {

namespace {

constexpr int kTileSize = 1024;

// One tile's picture, cut out of the artwork and encoded on a pool thread. Holds a shared copy
// of the artwork until it cuts its rectangle.
struct ImageSaver
{
    QImage image;
    const SplitByUV::Tile *tile = nullptr; // null: nothing to encode
    bool png = true;
    QByteArray bytes;
    QString error; // set when the picture could not be encoded

    void run()
    {
        if (!tile || tile->indices.empty())
            return;
        try {
            bytes = encodeImage(image.copy(tile->rect),
                png ? QStringLiteral("tile.png") : QStringLiteral("tile.jpg"));
        } catch (const Exception &e) {
            error = e.message();
        } catch (const std::exception &e) {
            error = QString::fromUtf8(e.what());
        }
        image = QImage();
    }
};

std::vector<std::uint8_t> toBytes(const QByteArray &bytes)
{
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

// One export: the writer's lists and the names given out so far.
class U3dBuild
{
public:
    explicit U3dBuild(ILogger *logger)
        : m_logger(logger)
    { }

    std::vector<std::uint8_t> run(const sExportScene &scene)
    {
        logLine(m_logger, translate("Export", "Exporting elements"));
        m_png = scene.texturesFormat.compare(QLatin1String("PNG"), Qt::CaseInsensitive) == 0;
        m_tiling = scene.tileLargeTextures;
        for (const auto &element : scene.elements)
            exportElement(element);
        // Looks along -x at the scene, z up.
        m_writer.view_transform = glm::mat4(glm::vec4(0, -1, 0, 0), glm::vec4(0, 0, 1, 0),
            glm::vec4(-1, 0, 0, 0), glm::vec4(-50, 0, 0, 1));
        logLine(m_logger, translate("Export", "Generating U3D file"));
        return m_writer.save();
    }

private:
    void exportElement(const sElementCapture &element)
    {
        logLine(m_logger, translate("Export", "Exporting '%1'").arg(element.name));
        const glm::mat4 transform = toGlm(element.transform);
        forEachSurface(element,
            [&](const quorvel::Geometry &geometry, int kind,
                const MaterialCaptureConstPtr &material) {
                exportScene(element.name, sideName(kind), geometry, transform, isSideMaterial(kind),
                    material.get());
            });
    }

    void exportScene(const QString &elementName, const QString &side,
        const quorvel::Geometry &geometry, const glm::mat4 &transform, bool edgeBand,
        const sMaterialCapture *material)
    {
        SplitByUV::Tile source;
        source.vertices.reserve(geometry.vertices.size());
        for (const auto &v : geometry.vertices)
            source.vertices.push_back({ v.position, v.normal, v.uv });
        source.indices = geometry.indices;
        const QImage image = material ? material->rgbImage : QImage();
        source.rect = image.isNull() ? QRect() : QRect(0, 0, image.width(), image.height());

        std::vector<SplitByUV::Tile> tiles;
        if (m_tiling && !edgeBand)
            SplitByUV::SplitMesh(tiles, source, kTileSize);
        else
            tiles.push_back(std::move(source));
        // Clipping at the tile borders interpolates normals and can leave slivers.
        for (auto &tile : tiles)
            cleanTriangles(tile.vertices, tile.indices);
        const float scaleU = edgeBand && material ? material->imageAspect : 1.0f;

        // A tile of a picture that an earlier mesh has embedded already shows that texture.
        const QByteArray picture = image.isNull() ? QByteArray() : pictureKey(image);
        std::vector<std::string> textureNames(tiles.size());
        std::vector<ImageSaver> savers(tiles.size());
        for (size_t i = 0; i < tiles.size(); ++i) {
            savers[i] = { image, &tiles[i], m_png, {}, {} };
            if (image.isNull())
                continue;
            const auto known = m_textures.find(textureKey(picture, tiles[i].rect));
            if (known != m_textures.end()) {
                textureNames[i] = known->second;
                savers[i].tile = nullptr;
            }
        }
        if (!image.isNull()) {
            // The tiles' own pool rather than Qt's: its hand-over is plain standard locking and
            // atomics, which the thread checker sees.
            SplitByUV::thread_pool pool;
            pool.parallelize_loop(0, savers.size(), [&](int i) { savers[size_t(i)].run(); });
        }
        for (const auto &saver : savers) {
            if (!saver.error.isEmpty())
                throw ExporterException(saver.error);
        }

        const QString names = QStringLiteral("%1 %2").arg(elementName, side);
        const QColor tint = material ? material->rgbTint : QColor(255, 255, 255, 255);
        const glm::vec4 colour(float(tint.redF()), float(tint.greenF()), float(tint.blueF()), 1.0f);
        for (size_t i = 0; i < tiles.size(); ++i) {
            auto &tile = tiles[i];
            if (tile.indices.empty())
                continue;
            std::string &textureName = textureNames[i];
            if (!image.isNull() && textureName.empty()) {
                textureName = uniqueName(QStringLiteral("Texture(%1)").arg(names));
                m_textures.emplace(textureKey(picture, tile.rect), textureName);
                pdf3d::texture texture;
                texture.name = textureName;
                texture.width = tile.rect.width();
                texture.height = tile.rect.height();
                texture.compression = m_png ? 2 : 1;
                texture.data = toBytes(savers[i].bytes);
                m_writer.textures.push_back(std::move(texture));
            }
            pdf3d::material mat;
            mat.shader_name = uniqueName(QStringLiteral("Shader(%1)").arg(names));
            mat.name = uniqueName(QStringLiteral("Material(%1)").arg(names));
            const std::string modelName = uniqueName(QStringLiteral("Model(%1)").arg(names));
            const std::string nodeName
                = uniqueName(QStringLiteral("%1 (%2)").arg(elementName, side));
            mat.texture_name = textureName;
            mat.ambient = mat.diffuse = colour;
            mat.texture_scale_u = scaleU;
            m_writer.materials.push_back(mat);

            pdf3d::mesh mesh;
            mesh.name = modelName;
            mesh.node_name = nodeName;
            mesh.shader_name = mat.shader_name;
            mesh.transform = transform;
            mesh.vertices = std::move(tile.vertices);
            mesh.indices = std::move(tile.indices);
            m_writer.meshes.push_back(std::move(mesh));
        }
    }

    // A texture's picture, the part of it cut out and the format it is encoded in.
    QByteArray textureKey(const QByteArray &picture, const QRect &rect) const
    {
        return picture
            + QStringLiteral("%1,%2,%3,%4,%5")
                  .arg(rect.x())
                  .arg(rect.y())
                  .arg(rect.width())
                  .arg(rect.height())
                  .arg(m_png)
                  .toLatin1();
    }

    // `requested`, or it followed by " 1", " 2" ... when taken. A name longer than a U3D
    // string holds is cut at a character boundary before the number goes on, so the names
    // stay unique as written.
    std::string uniqueName(QString requested)
    {
        // A NUL would end the name early wherever it is read as C text.
        requested.remove(QChar(0));
        const QByteArray utf8 = requested.toUtf8();
        const std::string whole(utf8.constData(), size_t(utf8.size()));
        constexpr size_t kMax = pdf3d::u3dformat::kMaxStringBytes;
        const auto candidate = [&](int n) {
            if (n == 0)
                return pdf3d::u3dformat::cutUtf8(whole, kMax);
            const std::string suffix = " " + std::to_string(n);
            return pdf3d::u3dformat::cutUtf8(whole, kMax - suffix.size()) + suffix;
        };
        QString free;
        try {
            free = toolbox::qt::files::firstFreeName(
                requested,
                [&](int n) -> std::optional<QString> {
                    const std::string name = candidate(n);
                    if (m_used.count(name) != 0)
                        return std::nullopt;
                    return QString::fromStdString(name);
                },
                // The numbered candidates differ; the first may equal one of them when a cut
                // name ends as a number does.
                int(m_used.size()) + 2);
        } catch (const toolbox::qt::files::WriteError &) {
            throw Exception(QStringLiteral("Unable to generate an unique name, export failed"));
        }
        const std::string name = free.toStdString();
        m_used.insert(name);
        return name;
    }

    ILogger *m_logger;
    pdf3d::u3dformat m_writer;
    std::set<std::string> m_used;
    std::map<QByteArray, std::string> m_textures; // name by textureKey
    bool m_png = true;
    bool m_tiling = true;
};

} // namespace

U3D::~U3D() = default;

std::vector<std::uint8_t> U3D::u3dStream(const sExportScene &scene, ILogger *logger)
{
    if (scene.animated)
        throw Exception(QStringLiteral("This exporter does not support animation"));
    return U3dBuild(logger).run(scene);
}

FileMap U3D::exportScene(
    const sExportScene &scene, const QString &path, QMap<QString, QVariant>, ILogger *logger)
{
    const auto bytes = u3dStream(scene, logger);
    FileMap files;
    files.insert(QFileInfo(path).fileName(),
        QByteArray(reinterpret_cast<const char *>(bytes.data()), int(bytes.size())));
    return files;
}

void U3D::exportSceneTo(const sExportScene &scene, const QString &path, QMap<QString, QVariant>,
    ILogger *logger, IOutputFiles &files)
{
    const auto bytes = u3dStream(scene, logger);
    QIODevice &device = files.create(QFileInfo(path).fileName(), qint64(bytes.size()));
    if (device.write(reinterpret_cast<const char *>(bytes.data()), qint64(bytes.size()))
        != qint64(bytes.size()))
        files.writeFailed(device);
}

} // namespace app::exporter
