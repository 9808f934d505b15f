// The U3D stream writer read back by our ECMA-363 reader (tools/u3d_reader).
#include "app/exporter/pdf3d/U3dFormat.h"
#include "tests/support/TestHelpers.h"
#include "tools/u3d_reader/U3dReader.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

namespace {

using pdf3d::u3dformat;

// Makes a deep copy, so the result stays valid when the vector passed in is a temporary, as in
// bytesOf(writer.save()).
QByteArray bytesOf(const std::vector<std::uint8_t> &v)
{
    return QByteArray(reinterpret_cast<const char *>(v.data()), int(v.size()));
}

// "Type 'name'" of every block, in stream order.
QStringList blockList(const u3dinspect::sReport &report)
{
    QStringList list;
    for (const auto &b : report.blocks)
        list << QStringLiteral("%1 '%2'").arg(u3dinspect::blockTypeName(b.type), b.name);
    return list;
}

// Encodes a one-colour image in memory, which gives the writer real PNG bytes that the reader can
// decode and measure.
std::vector<std::uint8_t> png(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

TEST(U3dFormat, emptyListsGiveTheFixedSceneAlone)
{
    u3dformat writer;
    const QByteArray stream = bytesOf(writer.save());
    const auto report = u3dinspect::inspect(stream);
    EXPECT_TRUE(report.problems.isEmpty()) << report.problems.join('\n').toStdString();
    // Without any meshes, lights, textures or materials the camera's blocks and the motion
    // resource are still written. The order counts here, since the lists are compared element by
    // element.
    EXPECT_EQ(blockList(report),
        (QStringList { "File Header ''", "Priority Update ''", "Modifier Chain 'Camera1'",
            "View Node 'Camera1'", "Motion Resource 'BoxMotion1'",
            "View Resource 'CameraResource1'", "Priority Update ''", "Priority Update ''" }));
    // The size in the file header has to cover the whole stream, so it must agree with the number
    // of bytes that save() returned.
    EXPECT_EQ(report.declaredFileSize, std::uint64_t(stream.size()));
    // Saving again starts over: the same bytes.
    EXPECT_EQ(bytesOf(writer.save()), stream);
}

TEST(U3dFormat, writesMeshesTexturesAndShadersInTheirOrderWithTurnedAxes)
{
    u3dformat writer;
    pdf3d::texture texture;
    texture.name = "Texture(Box Front)";
    // Width and height repeat the real size of the PNG below, which the reader decodes again
    // further down.
    texture.width = 5;
    texture.height = 3;
    texture.compression = 2;
    texture.data = png({ 5, 3 });
    writer.textures.push_back(texture);
    pdf3d::material textured;
    textured.name = "Material(Box Front)";
    textured.shader_name = "Shader(Box Front)";
    textured.texture_name = texture.name;
    // A value other than 1 shows that the scale is really carried into the shader and is not a
    // default read back.
    textured.texture_scale_u = 2.0f;
    // This material gets no texture name, so its shader must come out without texture channels.
    pdf3d::material plain;
    plain.name = "Material(Box Side)";
    plain.shader_name = "Shader(Box Side)";
    writer.materials = { textured, plain };
    // Mesh, node and shader are tied together by name: shader_name has to repeat the shader_name
    // of a material above, or the reader reports a problem.
    for (const char *side : { "Front", "Side" }) {
        pdf3d::mesh mesh;
        mesh.name = std::string("Model(Box ") + side + ")";
        mesh.node_name = std::string("Box (") + side + ")";
        mesh.shader_name = std::string("Shader(Box ") + side + ")";
        // The three corners differ in position, normal and texture coordinate, so a swapped corner
        // or a mixed-up axis shows in the checks below.
        mesh.vertices = { { glm::vec3(1, 2, 3), glm::vec3(0, 0, 1), glm::vec2(0.25f, 0.6f) },
            { glm::vec3(4, 2, 3), glm::vec3(0, 1, 0), glm::vec2(1, 0) },
            { glm::vec3(1, 5, 3), glm::vec3(1, 0, 0), glm::vec2(0, 1) } };
        mesh.indices = { 0, 1, 2 };
        writer.meshes.push_back(mesh);
    }
    pdf3d::light lamp;
    lamp.resource_name = "LightResource1";
    lamp.node_name = "Light1";
    writer.lights.push_back(lamp);

    const auto report = u3dinspect::inspect(bytesOf(writer.save()));
    EXPECT_TRUE(report.problems.isEmpty()) << report.problems.join('\n').toStdString();
    // The light's node follows the camera's node and comes before the model nodes, although the
    // light was added to the writer last.
    QStringList expected { "File Header ''", "Priority Update ''", "Modifier Chain 'Camera1'",
        "View Node 'Camera1'", "Modifier Chain 'Light1'", "Light Node 'Light1'" };
    // One node's blocks stay together: its own chain with the node and its modifiers, then the
    // chain that declares the mesh. Both meshes go through this before any texture or shader is
    // written.
    for (const QString side : { "Front", "Side" }) {
        const QString node = QStringLiteral("Box (%1)").arg(side);
        expected << QStringLiteral("Modifier Chain '%1'").arg(node)
                 << QStringLiteral("Model Node '%1'").arg(node)
                 << QStringLiteral("Shading Modifier '%1'").arg(node)
                 << QStringLiteral("Animation Modifier '%1'").arg(node)
                 << QStringLiteral("CLOD Modifier '%1'").arg(node)
                 << QStringLiteral("Modifier Chain 'Model(Box %1)'").arg(side)
                 << QStringLiteral("CLOD Mesh Generator Declaration 'Model(Box %1)'").arg(side);
    }
    // The declarations come first and the bulk data last. The texture's bytes and the mesh
    // geometry follow as continuation blocks, each group behind a Priority Update, and in both
    // groups the names repeat those of the declarations.
    expected << "Modifier Chain 'Texture(Box Front)'"
             << "Texture Declaration 'Texture(Box Front)'"
             << "Motion Resource 'BoxMotion1'"
             << "Lit Texture Shader 'Shader(Box Front)'"
             << "Material Resource 'Material(Box Front)'"
             << "Lit Texture Shader 'Shader(Box Side)'"
             << "Material Resource 'Material(Box Side)'"
             << "Light Resource 'LightResource1'"
             << "View Resource 'CameraResource1'"
             << "Priority Update ''"
             << "Texture Continuation 'Texture(Box Front)'"
             << "Priority Update ''"
             << "CLOD Base Mesh Continuation 'Model(Box Front)'"
             << "CLOD Base Mesh Continuation 'Model(Box Side)'";
    EXPECT_EQ(blockList(report), expected);

    ASSERT_EQ(report.meshes.size(), 2u);
    const auto &mesh = report.meshes[0];
    // x and y change sign and z stays, for positions and normals alike: (1, 2, 3) becomes (-1, -2,
    // 3). That is a half turn about z, not a mirror image.
    EXPECT_EQ(mesh.positions[0], glm::vec3(-1, -2, 3));
    EXPECT_EQ(mesh.normals[1], glm::vec3(0, -1, 0));
    // v is turned over, so 0.6 is written as 1 - 0.6, and the pair (u, v) fills the four
    // components twice.
    EXPECT_EQ(mesh.uvs[0], glm::vec4(0.25f, 1.0f - 0.6f, 0.25f, 1.0f - 0.6f));
    ASSERT_EQ(mesh.faces.size(), 1u);
    // After the leading 0 a corner takes three numbers, here its index three times. The source
    // triangle 0, 1, 2 comes back with its corners in the order 0, 2, 1.
    const std::array<std::uint32_t, 10> face { 0, 0, 0, 0, 2, 2, 2, 1, 1, 1 };
    EXPECT_EQ(mesh.faces[0], face);

    ASSERT_EQ(report.textures.size(), 1u);
    // The declared byte count, the joined data and the decoded picture are checked separately, so
    // a wrong length in the declaration is not hidden by data that still decodes.
    EXPECT_EQ(report.textures[0].declaredBytes, std::uint32_t(texture.data.size()));
    EXPECT_EQ(report.textures[0].data, bytesOf(texture.data));
    EXPECT_EQ(report.textures[0].decodedSize, QSize(5, 3));
    ASSERT_EQ(report.shaders.size(), 2u);
    EXPECT_EQ(report.shaders[0].channels, 1u);
    EXPECT_EQ(report.shaders[0].textures, QStringList { "Texture(Box Front)" });
    EXPECT_FLOAT_EQ(report.shaders[0].textureScaleU, 2.0f);
    EXPECT_EQ(report.shaders[1].channels, 0u);
    EXPECT_TRUE(report.shaders[1].textures.isEmpty());
}

TEST(U3dFormat, readerFindsBrokenStreams)
{
    u3dformat writer;
    pdf3d::mesh mesh;
    mesh.name = "Model";
    mesh.node_name = "Node";
    mesh.shader_name = "Missing shader";
    // Three default vertices and valid indices keep the mesh well formed, so the shader name that
    // no material provides is the only thing left to report.
    mesh.vertices.resize(3);
    mesh.indices = { 0, 1, 2 };
    writer.meshes.push_back(mesh);
    const QByteArray good = bytesOf(writer.save());
    const auto report = u3dinspect::inspect(good);
    ASSERT_EQ(report.problems.size(), 1);
    EXPECT_TRUE(report.problems[0].contains("Missing shader"));

    // Taking 8 bytes off the end leaves the stream shorter than its header declares.
    QByteArray cut = good.left(good.size() - 8);
    EXPECT_FALSE(u3dinspect::inspect(cut).problems.isEmpty());
    // A padding byte that is not 0.
    QByteArray padded = good;
    // A block is 12 bytes of header followed by its data, padded to a multiple of 4. With 5 data
    // bytes the data ends 17 bytes after the block's offset, and 17 % 4 is 1, so a padding byte
    // stands there. A block whose data ends on a multiple of 4 has none to spoil.
    const auto unaligned = std::find_if(report.blocks.begin(), report.blocks.end(),
        [](const auto &b) { return (b.offset + 12 + b.dataSize) % 4 != 0; });
    ASSERT_NE(unaligned, report.blocks.end());
    padded[int(unaligned->offset + 12 + unaligned->dataSize)] = 1;
    const auto problems = u3dinspect::inspect(padded).problems;
    // The second problem is the missing shader, which this copy still has; the padding byte is
    // reported before it.
    ASSERT_EQ(problems.size(), 2);
    EXPECT_TRUE(problems[0].contains("padding byte")) << problems[0].toStdString();
}

struct CutCase
{
    const char *text;
    size_t bytes;
    const char *expected;
};

void PrintTo(const CutCase &c, std::ostream *out)
{
    *out << '"' << c.text << "\" to " << c.bytes << " bytes";
}

class CutUtf8Test : public ::testing::TestWithParam<CutCase>
{
};

TEST_P(CutUtf8Test, endsOnACharacter)
{
    EXPECT_EQ(u3dformat::cutUtf8(GetParam().text, GetParam().bytes), GetParam().expected);
}

// A character that does not fit whole is dropped whole. The euro sign takes 3 bytes, so a limit of
// 5 keeps one of the two and returns 3 bytes; the box takes 4, so a limit of 3 leaves nothing.
INSTANTIATE_TEST_SUITE_P(Names, CutUtf8Test,
    ::testing::Values(CutCase { "abc", 3, "abc" }, CutCase { "abc", 2, "ab" },
        CutCase { "a\xC3\xA9", 2, "a" }, CutCase { "a\xC3\xA9", 3, "a\xC3\xA9" },
        CutCase { "\xE2\x82\xAC\xE2\x82\xAC", 5, "\xE2\x82\xAC" },
        CutCase { "\xF0\x9F\x93\xA6", 3, "" }),
    (qv::test::NameFromIndexAnd<&CutCase::text, &CutCase::bytes>()));

TEST(U3dFormat, cutsNamesLongerThanAStringHolds)
{
    u3dformat writer;
    std::string name;
    // A U3D string stores its length in 16 bits, so it holds at most 65535 bytes. That number is
    // odd and would split a two-byte character, which is why the cut lands one byte lower.
    for (int i = 0; i < 40000; ++i)
        name += "\xC3\xA9"; // 80000 bytes
    pdf3d::material m;
    m.name = name;
    m.shader_name = name;
    writer.materials.push_back(m);
    const auto report = u3dinspect::inspect(bytesOf(writer.save()));
    EXPECT_TRUE(report.problems.isEmpty()) << report.problems.join('\n').toStdString();
    ASSERT_EQ(report.materials.size(), 1u);
    EXPECT_EQ(report.materials[0].name.size(), 32767); // 65534 bytes of two-byte characters
}

} // namespace
