/*
 * Turns a captured scene into OBJ and MTL texts plus picture files in a single pass over its
 * elements. exportSceneTo builds an ObjBuild, whose constructor settles the MTL name and opens
 * both text files, and whose run() then goes from element to surface to material to mesh. A
 * surface's material is settled before its mesh, because the mesh refers to it by name.
 * exportScene takes the same path with the files collected in memory.
 */
#include "app/exporter/OBJ.h"

#include "app/common/Exception.h"
#include "app/exporter/ExportFunctions.h"
#include "app/exporter/ExportScene.h"
#include "app/exporter/MemoryFiles.h"
#include "app/exporter/SideFileChooser.h"
#include "app/exporter/SideFileNames.h"
#include "app/exporter/TextureFiles.h"
#include "app/exporter/writers/ObjExporter.h"
#include "fold/engine/Snapshot.h"
#include "translation/translate.h"

#include <QFileInfo>

#include <map>

namespace app::exporter {

namespace {

constexpr const char *kAddress = "https://www.quillbarrow.com/quorvel/";
constexpr float kFoilShininess = 1000.0f;
constexpr float kBoardIndexOfRefraction = 1.5f;

glm::vec4 rgba(const QColor &c)
{
    return glm::vec4(float(c.redF()), float(c.greenF()), float(c.blueF()), float(c.alphaF()));
}

// One OBJ export: the writer over the OBJ and MTL files and what has been defined of the
// scene's materials and pictures. Lives for one export.
class ObjBuild
{
public:
    // The MTL name is chosen before any picture's, and both go through m_chooser, so no picture
    // can end up with the library's name. `files` is captured by reference and must outlive this
    // object, as must `scene`.
    ObjBuild(const sExportScene &scene, const QString &path, ILogger *logger, IOutputFiles &files)
        : m_scene(scene)
        , m_logger(logger)
        , m_names(path)
        , m_chooser(path, files)
        , m_mtlName(m_chooser.choose(m_names.sideFile(QStringLiteral(".mtl"))))
        , m_textures(m_chooser,
              [&files](const QString &name, const QByteArray &bytes) { files.add(name, bytes); })
    {
        // The texts go into their files as they are made: a large model's OBJ text is never
        // held whole in memory. The size hint: about a vertex's three lines and a face line.
        QIODevice &objFile
            = files.create(QFileInfo(path).fileName(), expectedTextBytes(scene, 96.0, 72.0));
        QIODevice &mtlFile = files.create(m_mtlName, 0);
        m_writer = std::make_unique<obj::Exporter>(objFile, mtlFile, m_mtlName,
            QByteArrayLiteral("Quorvel"), QByteArray(kAddress), scene.objTiling, scene.objClamp);
    }

    // Can be called once per object: it ends by destroying m_writer, which a second call would
    // dereference.
    void run()
    {
        logLine(m_logger, translate("Export", "Exporting elements"));
        for (const auto &element : m_scene.elements)
            exportElement(element);
        logLine(m_logger, translate("Export", "Generating OBJ file"));
        m_writer->flush();
        // A count of zero is false here, so a complete export logs nothing about triangles.
        if (const auto skipped = m_writer->skippedTriangles()) {
            logLine(m_logger,
                translate("Export", "Left out %1 triangles that name missing vertices")
                    .arg(skipped));
        }
        m_writer.reset();
    }

private:
    // The transform is converted once and shared by the element's surfaces. The name
    // exportMaterial returns links the mesh to its material.
    void exportElement(const sElementCapture &element)
    {
        logLine(m_logger, translate("Export", "Exporting '%1'").arg(element.name));
        const glm::mat4 transform = toGlm(element.transform);
        forEachSurface(element,
            [&](const quorvel::Geometry &geometry, int kind,
                const MaterialCaptureConstPtr &material) {
                const QString side = sideName(kind);
                // A null material is replaced here because exportMaterial dereferences what it
                // gets.
                const QString materialName = exportMaterial(element.name, side,
                    isSideMaterial(kind), material ? material : whiteMaterial());
                exportMesh(element.name, side, geometry, transform, materialName);
            });
    }

    // A surface the element has no material for is drawn plain white.
    static MaterialCaptureConstPtr whiteMaterial()
    {
        // One static object, so its address stays the same: m_materialNames is keyed by address,
        // and surfaces without a material therefore share one MTL entry within an export.
        static const auto white = std::make_shared<const sMaterialCapture>();
        return white;
    }

    // Placement is baked into the vertices: positions are multiplied with w = 1, so translation
    // applies, and normals with w = 0, so it does not shift them.
    void exportMesh(const QString &elementName, const QString &side,
        const quorvel::Geometry &geometry, const glm::mat4 &m, const QString &materialName)
    {
        const QString name
            = SideFileNames::safeName(QStringLiteral("%1-%2").arg(elementName, side));
        // The counts announced here match what the loops below add. Dividing by 3 drops an
        // incomplete last triangle just as the loop does: 8 indices announce 2 triangles, and the
        // loop runs for i = 0 and 3, then stops because 6 + 2 is not below 8.
        m_writer->AddMesh(name.toUtf8(), materialName.toUtf8(),
            std::uint32_t(geometry.vertices.size()), std::uint32_t(geometry.indices.size() / 3));
        for (const auto &v : geometry.vertices) {
            m_writer->AddVertex(glm::vec3(m * glm::vec4(v.position, 1.0f)),
                glm::vec3(m * glm::vec4(v.normal, 0.0f)), v.uv);
        }
        const auto &indices = geometry.indices;
        // Written as i + 2 < size because size() - 2 would wrap around to a huge unsigned number
        // for an empty mesh.
        for (size_t i = 0; i + 2 < indices.size(); i += 3)
            m_writer->AddTriangle(indices[i], indices[i + 1], indices[i + 2]);
    }

    // Defines a material the first time its capture is met and afterwards returns the name it got
    // then. The first surface to use a capture thus settles both its name and whether it is
    // written as a side material.
    QString exportMaterial(const QString &elementName, const QString &side, bool isSide,
        const MaterialCaptureConstPtr &material)
    {
        const auto known = m_materialNames.find(material.get());
        if (known != m_materialNames.end())
            return known->second;
        const QString name = m_names.newMaterial(elementName, side);
        // The Set... calls below carry no material name, so they have to follow the AddMaterial
        // they belong to.
        m_writer->AddMaterial(name.toUtf8());

        // On a side, u is multiplied by the picture's aspect: an imageAspect of 4 gives a U scale
        // of 4, while other surfaces keep 1.
        const float scaleU = isSide ? material->imageAspect : 1.0f;
        m_writer->SetDiffuseColor(rgba(material->rgbTint));
        const QString diffuse = m_textures.fileFor(
            material->rgbImage, material->rgbImageStore, m_names.picture(name));
        // An empty name means there is no picture to refer to; the tint set above then stands
        // alone.
        if (!diffuse.isEmpty())
            m_writer->SetDiffuseTexture(diffuse, scaleU, 1.0f, 0.0f, 0.0f, isSide);
        const QString foil = m_textures.fileFor(material->foilMask, material->foilMaskStore,
            m_names.picture(name, QStringLiteral("-foil")));
        // Foil decides between two descriptions: a foiled material gets a specular colour,
        // shininess and mask, any other an index of refraction.
        if (!foil.isEmpty()) {
            m_writer->SetSpecularParameters(rgba(material->foilTint), kFoilShininess);
            m_writer->SetSpecularTexture(foil, 1.0f, 1.0f, 0.0f, 0.0f, isSide);
        } else {
            m_writer->SetIndexOfRefraction(kBoardIndexOfRefraction);
        }
        m_materialNames.emplace(material.get(), name);
        return name;
    }

    // Members are initialised in this order, and the constructor depends on it: m_mtlName needs
    // m_names and m_chooser, and m_textures needs m_chooser.
    const sExportScene &m_scene;
    ILogger *m_logger;
    SideFileNames m_names;
    SideFileChooser m_chooser;
    QString m_mtlName;
    TextureFiles m_textures;
    std::unique_ptr<obj::Exporter> m_writer;
    std::map<const sMaterialCapture *, QString> m_materialNames;
};

} // namespace

OBJ::~OBJ() = default;

FileMap OBJ::exportScene(
    const sExportScene &scene, const QString &path, QMap<QString, QVariant>, ILogger *logger)
{
    MemoryFiles files;
    // The ObjBuild is gone when this returns, so both texts are finished before files() reads
    // them.
    exportSceneTo(scene, path, {}, logger, files);
    return files.files();
}

void OBJ::exportSceneTo(const sExportScene &scene, const QString &path, QMap<QString, QVariant>,
    ILogger *logger, IOutputFiles &files)
{
    // Checked before ObjBuild exists, since its constructor already creates output files.
    if (scene.animated)
        throw Exception(QStringLiteral("This exporter does not support animation"));
    ObjBuild(scene, path, logger, files).run();
}

} // namespace app::exporter
