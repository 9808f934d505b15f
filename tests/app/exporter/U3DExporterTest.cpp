// The U3D exporter on hand-made captured scenes, read back by our ECMA-363 reader.
#include "app/common/Exception.h"
#include "app/exporter/ExportScene.h"
#include "app/exporter/ILogger.h"
#include "app/exporter/U3D.h"
#include "app/model/geometry/ElementSnapshot.h"
#include "fold/engine/Snapshot.h"
#include "tests/app/exporter/ExportFixtures.h"
#include "tests/support/TestHelpers.h"
#include "tools/u3d_reader/U3dReader.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QSet>

namespace {

using app::exporter::U3D;

// Builds captured scenes by hand, exports them to U3D in memory and checks what comes out, either
// by parsing the bytes back into a report or by expecting an exception. Tests of successful
// exports go through one helper that runs the exporter, parses its single file and fails on any
// problem the reader reports, so each test adds just its own checks. Those checks are mostly
// positional: blocks, shaders, meshes and textures are compared in stream order, so a change of
// writing order breaks them even where the names stay right.
struct RecordingLogger : app::exporter::ILogger
{
    void log(const QString &line) override { lines << line; }
    QStringList lines;
};

// Each call runs a fresh export, so a test may change its scene and call again. The expectations
// here do not stop the test: after a failure the caller still gets a report, perhaps an incomplete
// one.
u3dinspect::sReport exported(const app::exporter::sExportScene &scene, QStringList *log = nullptr)
{
    RecordingLogger logger;
    const auto files = U3D().exportScene(scene, "/some/folder/box.u3d", {}, &logger);
    // The result is keyed by the bare file name, not by the path passed in, and holds nothing
    // else: U3D has no side files.
    EXPECT_EQ(files.keys(), QStringList { "box.u3d" });
    if (log)
        *log = logger.lines;
    auto report = u3dinspect::inspect(files.value("box.u3d"));
    EXPECT_TRUE(report.problems.isEmpty()) << report.problems.join('\n').toStdString();
    return report;
}

// Keeps the stream's order and any duplicates; an unknown type name gives an empty list, so
// calling first() or indexing relies on the type being present.
QStringList namesOf(const u3dinspect::sReport &report, const QString &type)
{
    QStringList names;
    for (const auto &b : report.blocks) {
        if (u3dinspect::blockTypeName(b.type) == type)
            names << b.name;
    }
    return names;
}

TEST(U3DExporter, namesEverySurfaceAfterItsElementAndSide)
{
    QStringList log;
    const auto scene = qv::test::handmadeScene(2);
    const auto report = exported(scene, &log);
    EXPECT_EQ(log,
        (QStringList { "Exporting elements", "Exporting 'Box'", "Exporting 'Tray 1'",
            "Generating U3D file" }));
    // Box has artwork on its front and band; the shared back and Tray's surfaces have none.
    EXPECT_EQ(namesOf(report, "Texture Declaration"),
        (QStringList { "Texture(Box Front)", "Texture(Box Side)" }));
    EXPECT_EQ(namesOf(report, "Lit Texture Shader"),
        (QStringList { "Shader(Box Front)", "Shader(Box Back)", "Shader(Box Side)",
            "Shader(Tray 1 Front)", "Shader(Tray 1 Back)", "Shader(Tray 1 Side)" }));
    EXPECT_EQ(namesOf(report, "Material Resource").first(), "Material(Box Front)");
    EXPECT_EQ(namesOf(report, "CLOD Mesh Generator Declaration").first(), "Model(Box Front)");
    EXPECT_EQ(namesOf(report, "Model Node"),
        (QStringList { "Box (Front)", "Box (Back)", "Box (Side)", "Tray 1 (Front)", "Tray 1 (Back)",
            "Tray 1 (Side)" }));
    // The band's texture is stretched by its picture's aspect; a plain surface is white.
    ASSERT_EQ(report.shaders.size(), 6u);
    // Three surfaces an element in the order front, back, side: index 2 is Box's band, index 0 its
    // front.
    EXPECT_FLOAT_EQ(report.shaders[2].textureScaleU, 2.0f);
    EXPECT_FLOAT_EQ(report.shaders[0].textureScaleU, 1.0f);
    EXPECT_EQ(report.materials[0].diffuse, glm::vec3(1.0f, 128.0f / 255.0f, 0.0f));
    EXPECT_EQ(report.materials[1].diffuse, glm::vec3(1.0f));
    EXPECT_EQ(report.shaders[1].channels, 0u);
    // Positions are the posed ones with x and y turned.
    const auto &posed = scene.elements[1].snapshot->posedSnapshot()->geometries[0]->vertices[1];
    // Mesh 3 is the front of the second element (1 * 3 + 0), the same geometry that `posed` is
    // taken from. The comparison is exact, as negation loses no precision.
    EXPECT_EQ(report.meshes[3].positions[1],
        glm::vec3(-posed.position.x, -posed.position.y, posed.position.z));
}

// The first element keeps its plain names; the number of the second comes after the closing
// bracket, in node and resource names alike.
TEST(U3DExporter, elementsOfOneNameGetNumberedNames)
{
    auto scene = qv::test::handmadeScene(2);
    scene.elements[1].name = "Box";
    const auto report = exported(scene);
    EXPECT_EQ(namesOf(report, "Model Node"),
        (QStringList { "Box (Front)", "Box (Back)", "Box (Side)", "Box (Front) 1", "Box (Back) 1",
            "Box (Side) 1" }));
    EXPECT_EQ(namesOf(report, "Lit Texture Shader")[3], "Shader(Box Front) 1");
}

TEST(U3DExporter, tilesLargeArtworkButNeverTheBand)
{
    auto scene = qv::test::handmadeScene(1);
    // Works on copies, so the captures the fixture made stay unchanged.
    auto front = std::make_shared<app::exporter::sMaterialCapture>(*scene.elements[0].materials[0]);
    QImage art(2048, 2048, QImage::Format_RGB32);
    // A QImage made from a size alone has undefined pixels until it is filled.
    art.fill(Qt::darkGreen);
    front->rgbImage = art;
    // Copied after the artwork is set, so front and band hold the same picture; the last step of
    // this test depends on that.
    auto band = std::make_shared<app::exporter::sMaterialCapture>(*front);
    band->imageAspect = 1.0f;
    scene.elements[0].materials = { front, scene.elements[0].materials[1], band };
    const auto report = exported(scene);
    const QStringList textures = namesOf(report, "Texture Declaration");
    // The unit quad covers every one of the 3 x 3 cells; the band is one texture.
    ASSERT_EQ(textures.size(), 9 + 1);
    EXPECT_EQ(textures.mid(0, 3),
        (QStringList { "Texture(Box Front)", "Texture(Box Front) 1", "Texture(Box Front) 2" }));
    EXPECT_EQ(
        namesOf(report, "Model Node").mid(0, 2), (QStringList { "Box (Front)", "Box (Front) 1" }));
    // Index 1 would be Box's back without tiling: a surface's tiles are written together, before
    // the next surface.
    EXPECT_EQ(namesOf(report, "Lit Texture Shader")[1], "Shader(Box Front) 1");
    EXPECT_EQ(namesOf(report, "Material Resource")[1], "Material(Box Front) 1");
    EXPECT_EQ(namesOf(report, "CLOD Mesh Generator Declaration")[1], "Model(Box Front) 1");
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(report.textures[size_t(i)].decodedSize, QSize(1024, 1024)) << i;
    EXPECT_EQ(report.textures[9].name, "Texture(Box Side)");
    EXPECT_EQ(report.textures[9].decodedSize, QSize(2048, 2048));

    // Untiled, the front and the band show the same picture whole: one texture.
    scene.tileLargeTextures = false;
    // The shared texture goes by the name of its first user, the front.
    EXPECT_EQ(
        namesOf(exported(scene), "Texture Declaration"), QStringList { "Texture(Box Front)" });
}

struct FormatCase
{
    const char *setting;
    int compression;
};

// Must stay in the namespace of FormatCase, where GoogleTest finds it by argument-dependent
// lookup. The quotes keep the empty setting visible in messages.
void PrintTo(const FormatCase &c, std::ostream *out) { *out << '"' << c.setting << '"'; }

class U3DTextureFormatTest : public ::testing::TestWithParam<FormatCase>
{
};

TEST_P(U3DTextureFormatTest, encodesPngOnlyWhenAskedFor)
{
    auto scene = qv::test::handmadeScene(1);
    scene.texturesFormat = GetParam().setting;
    const auto report = exported(scene);
    // Without this, a report with no textures would pass the loop unchecked.
    ASSERT_FALSE(report.textures.empty());
    for (const auto &texture : report.textures)
        EXPECT_EQ(texture.compression, GetParam().compression);
}

// The setting is read in either letter case, and an empty one gives JPEG.
INSTANTIATE_TEST_SUITE_P(Settings, U3DTextureFormatTest,
    ::testing::Values(FormatCase { "PNG", 2 }, FormatCase { "png", 2 }, FormatCase { "JPG", 1 },
        FormatCase { "jpeg", 1 }, FormatCase { "", 1 }),
    qv::test::NameFromIndexAnd<&FormatCase::setting>());

TEST(U3DExporter, anEmptySceneIsAValidStream)
{
    app::exporter::sExportScene scene;
    const auto report = exported(scene);
    EXPECT_TRUE(report.meshes.empty());
    // These blocks are written even with no elements, so a new block that every file gets changes
    // this count.
    EXPECT_EQ(report.blocks.size(), 8u);
}

TEST(U3DExporter, aTileThatCannotBeEncodedFailsTheExport)
{
    // JPEG holds at most 65535 pixels a side: the untiled picture cannot be written.
    auto scene = qv::test::handmadeScene(1);
    QImage wide(70000, 1, QImage::Format_RGB32);
    wide.fill(Qt::red);
    scene.elements[0].materials[0] = qv::test::materialOf(Qt::white, wide, 1);
    scene.tileLargeTextures = false;
    // The format matters: PNG could hold a picture 70000 pixels wide.
    scene.texturesFormat = "JPG";
    EXPECT_THROW(U3D().exportScene(scene, "box.u3d", {}, nullptr), Exception);
}

TEST(U3DExporter, namesLongerThanAStringHoldsStayUnique)
{
    auto scene = qv::test::handmadeScene(2);
    const QString longName(40000, QChar(0x00E9)); // 80000 bytes in UTF-8
    scene.elements[0].name = longName;
    // The "x" is byte 80001, past what a string holds, so cutting alone would lose the difference
    // between the two elements.
    scene.elements[1].name = longName + "x";
    const auto report = exported(scene); // no duplicate or dangling names
    const QStringList nodes = namesOf(report, "Model Node");
    ASSERT_EQ(nodes.size(), 6);
    // Cut, the six names would be one: numbered, they stay apart.
    EXPECT_EQ(QSet<QString>(nodes.begin(), nodes.end()).size(), 6);
    // The limit counts bytes, with the number included. It also falls inside a character: 32767 of
    // these letters take 65534 bytes and the next needs two more.
    for (const QString &node : nodes)
        EXPECT_LE(node.toUtf8().size(), 65535);
}

// An animated scene throws rather than being exported as a still one.
TEST(U3DExporter, animationIsRefused)
{
    auto scene = qv::test::handmadeScene(1);
    scene.animated = true;
    EXPECT_THROW(U3D().exportScene(scene, "box.u3d", {}, nullptr), Exception);
}

} // namespace
