/*
 * Turns a captured scene into a COLLADA document and the files that go with it. exportScene
 * collects the output in memory by way of exportSceneTo, which makes a ColladaBuild for that one
 * call. The build first feeds the writer with nodes, meshes, materials, the camera and the scene
 * parameters, and only then has it write the document, with the extra files after it. Materials
 * are remembered during the run, so surfaces that share one also share its id.
 */
#include "app/exporter/Collada.h"

#include "app/common/Exception.h"
#include "app/exporter/ColladaMaterials.h"
#include "app/exporter/ExportFunctions.h"
#include "app/exporter/ExportScene.h"
#include "app/exporter/MemoryFiles.h"
#include "app/exporter/SideFileChooser.h"
#include "app/exporter/SideFileNames.h"
#include "app/exporter/TextureFiles.h"
#include "app/exporter/writers/ColladaWriter.h"
#include "fold/engine/Snapshot.h"
#include "translation/translate.h"

#include <QFileInfo>

#include <map>

namespace app::exporter {

namespace {

constexpr const char *kAddress = "https://www.quillbarrow.com/quorvel/";
// The mesh names its material slot with this symbol and the node binds a material id to the same
// symbol, so both calls in exportElement must use the same text.
constexpr const char *kSymbol = "material";

// One COLLADA export: the writer and what has been written of the scene's materials and
// pictures. Lives for one exportScene call.
class ColladaBuild
{
public:
    // The scene and the output files are held by reference and must outlive the build, while the
    // options are copied.
    ColladaBuild(const sExportScene &scene, const QString &path, const QVariantMap &options,
        ILogger *logger, const Collada::Clock &clock, IOutputFiles &files)
        : m_scene(scene)
        , m_options(options)
        , m_logger(logger)
        , m_files(files)
        , m_names(path)
        , m_chooser(path, files)
        , m_writer(QStringLiteral("Quorvel"), QLatin1String(kAddress), clock)
        , m_textures(m_chooser, [this](const QString &name, const QByteArray &bytes) {
            m_writer.AddTexture(name, bytes);
        })
    { }

    // Everything must be in the writer before Export is called, since that call produces the
    // document. `fileName` is the bare name of the document, while the names of side files are
    // worked out from the full path given to the constructor.
    void run(const QString &fileName)
    {
        logLine(m_logger, translate("Export", "Exporting elements"));
        for (size_t i = 0; i < m_scene.elements.size(); ++i)
            exportElement(m_scene.elements[i], i);
        logLine(m_logger, translate("Export", "Exporting camera"));
        exportCamera();
        logLine(m_logger, translate("Export", "Exporting scene params"));
        m_writer.SetVantrelSceneParams(
            colladaSceneParams(m_options.value(kTransparentBackground, false).toBool()));
        logLine(m_logger, translate("Export", "Generating Collada file"));
        // The document goes into its file as it is written, never held whole in memory. About
        // a vertex's position, normal and texture coordinates and a triangle's three indices.
        QIODevice &document = m_files.create(fileName, expectedTextBytes(m_scene, 96.0, 32.0));
        // Filled by Export, so its entries can be handed on only afterwards.
        QMap<QString, QVariant> extraFiles;
        m_writer.Export(document, extraFiles, [](float) {});
        for (auto it = extraFiles.cbegin(); it != extraFiles.cend(); ++it)
            m_files.add(it.key(), it->toByteArray());
    }

private:
    void exportElement(const sElementCapture &element, size_t place)
    {
        logLine(m_logger, translate("Export", "Exporting '%1'").arg(element.name));
        // Numbered by the element's place in the export, so the same scene gives the same
        // document every time.
        const auto node = m_writer.GetRoot()->AddChild(QStringLiteral("node%1").arg(place));
        // The name is separate from the numbered id, so two elements with the same name still get
        // different nodes, such as node0 and node1.
        node->SetName(element.name);
        node->SetMatrix(toGlm(element.transform));
        forEachSurface(element,
            [&](const quorvel::Geometry &geometry, int kind,
                const MaterialCaptureConstPtr &material) {
                const QString side = sideName(kind);
                // A null material is replaced before the call because exportMaterial reads through
                // the pointer without checking it.
                const QString materialId = exportMaterial(element.name, side, isSideMaterial(kind),
                    material ? material : whiteMaterial());
                const QString meshId = m_writer.AddMesh(side, QLatin1String(kSymbol),
                    geometry.vertices.size(), geometry.indices.size() / 3);
                for (const auto &v : geometry.vertices)
                    m_writer.AddMeshVertex(v.position, v.normal, v.uv);
                const auto &indices = geometry.indices;
                // Takes whole triangles only, which matches the count given to AddMesh: 7 indices
                // give 2 triangles, at i = 0 and 3. Adding 2 to i, rather than subtracting from
                // the unsigned size, keeps an empty list from wrapping round.
                for (size_t i = 0; i + 2 < indices.size(); i += 3)
                    m_writer.AddMeshTriangle(indices[i], indices[i + 1], indices[i + 2]);
                node->AddMesh(meshId, QLatin1String(kSymbol), materialId);
            });
    }

    // A surface the element has no material for is drawn plain white.
    static MaterialCaptureConstPtr whiteMaterial()
    {
        // One shared object for the whole program, so its address is the same each time and the
        // lookup in exportMaterial finds it again. All surfaces without a material thus use a
        // single white entry within a document.
        static const auto white = std::make_shared<const sMaterialCapture>();
        return white;
    }

    // Returns the writer's id for a material, adding it with its pictures on first use. The first
    // surface to use a material gives it its name, and later ones get the stored id without asking
    // for new names or files.
    QString exportMaterial(const QString &elementName, const QString &side, bool isSide,
        const MaterialCaptureConstPtr &material)
    {
        // Materials are matched by address, not by content: two equal captures in different
        // objects become two entries.
        const auto known = m_materialIds.find(material.get());
        if (known != m_materialIds.end())
            return known->second;
        // Side materials take their picture's aspect as the repeat and others take 1, so an aspect
        // of 2.5 gives 2.5 on a side and 1 elsewhere.
        const float repeat = isSide ? material->imageAspect : 1.0f;
        // Named as the OBJ export names them, so both formats in one folder share the files.
        const QString named = m_names.newMaterial(elementName, side);
        const QString artwork = m_textures.fileFor(
            material->rgbImage, material->rgbImageStore, m_names.picture(named));
        const QString foil = m_textures.fileFor(material->foilMask, material->foilMaskStore,
            m_names.picture(named, QStringLiteral("-foil")));
        const QString id
            = m_writer.AddMaterial(colladaMaterial(QStringLiteral("%1_%2").arg(elementName, side),
                *material, artwork, foil, repeat, isSide));
        m_materialIds.emplace(material.get(), id);
        return id;
    }

    void exportCamera()
    {
        const auto &info = m_scene.camera;
        const float toRadians = glm::pi<float>() / 180.0f;
        const glm::vec3 centre(info.centerX, info.centerY, info.centerZ);
        // The angles are captured in degrees and converted for this call: a yaw of 90 goes in as
        // about 1.571. The orbit record below receives the unconverted values.
        const glm::mat4 view
            = orbitViewMatrix(centre, info.yaw * toRadians, info.pitch * toRadians, info.distance);
        const auto node = m_writer.GetRoot()->AddChild(QStringLiteral("camera"));
        node->SetName(QStringLiteral("Camera"));
        // A view matrix takes world positions into camera space. A node's matrix places the camera
        // in the world, so it needs the inverse.
        node->SetMatrix(glm::inverse(view));

        int width = m_options.value(kViewportWidth, kDefaultViewportWidth).toInt();
        int height = m_options.value(kViewportHeight, kDefaultViewportHeight).toInt();
        // If either size is unusable both are replaced, so the aspect ratio never mixes a given
        // size with a default one or divides by zero. Text that is not a number reads as 0 and
        // ends up here too.
        if (width <= 0 || height <= 0) {
            width = kDefaultViewportWidth;
            height = kDefaultViewportHeight;
        }
        collada::sCamera camera;
        camera.name = QStringLiteral("Quorvel Current");
        camera.yfov = float(m_scene.fov);
        camera.aspectRatio = float(width) / float(height);
        camera.znear = 0.01f;
        camera.zfar = 1000.0f;
        collada::sCameraView orbit;
        orbit.center = centre;
        orbit.distance = info.distance;
        orbit.yaw = info.yaw;
        orbit.pitch = info.pitch;
        // Copied from the camera filled in above, so the two descriptions of the same view agree.
        orbit.fov = camera.yfov;
        orbit.aspect = camera.aspectRatio;
        orbit.depthOfField = false;
        orbit.focalDistance = 10.0f;
        orbit.apertureSize = 0.1f;
        camera.view = orbit;
        node->AddCamera(m_writer.AddCamera(camera));
    }

    const sExportScene &m_scene;
    QVariantMap m_options;
    ILogger *m_logger;
    IOutputFiles &m_files;
    SideFileNames m_names;
    SideFileChooser m_chooser;
    collada::Writer m_writer;
    // Keyed by raw pointer without owning the material, so an entry is meaningful only while that
    // capture stays alive.
    std::map<const sMaterialCapture *, QString> m_materialIds;
    // Declared after the chooser and the writer because members are built in this order: it is
    // constructed with the chooser, and its callback adds pictures to the writer.
    TextureFiles m_textures;
};

} // namespace

Collada::Collada(Clock clock)
    : m_clock(std::move(clock))
{ }

Collada::~Collada() = default;

FileMap Collada::exportScene(const sExportScene &scene, const QString &path,
    QMap<QString, QVariant> options, ILogger *logger)
{
    MemoryFiles files;
    exportSceneTo(scene, path, std::move(options), logger, files);
    return files.files();
}

void Collada::exportSceneTo(const sExportScene &scene, const QString &path,
    QMap<QString, QVariant> options, ILogger *logger, IOutputFiles &files)
{
    // Checked before the build exists, so a refused scene creates no output file.
    if (scene.animated)
        throw Exception(QStringLiteral("This exporter does not support animation"));
    // The build is a temporary that ends with this statement. For a path such as out/box.dae the
    // document is created under the name box.dae.
    ColladaBuild(scene, path, options, logger, m_clock, files).run(QFileInfo(path).fileName());
}

} // namespace app::exporter
