/*
 * Runs the OBJ and MTL writer against memory buffers and compares the text it produces line by
 * line. A fixture holds the buffers and one writer; tests feed it meshes, materials or textures,
 * then read the lines back. Geometry is read after flush(), while material lines are read without
 * one. The last test leaves the fixture aside and checks the numbering of unique values directly.
 */
#include "app/exporter/writers/ObjExporter.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QRegularExpression>

#include <clocale>
#include <limits>
#include <memory>

namespace {

// A writer over two memory buffers; `lines` and `mtlLines` read what it wrote so far.
struct ObjFixture
{
    explicit ObjFixture(bool tiling = true, bool clamp = true)
    {
        // A QBuffer takes its byte array only while closed, so setBuffer() comes before open(),
        // and both devices are open before the writer gets them.
        objDevice.setBuffer(&obj);
        mtlDevice.setBuffer(&mtl);
        objDevice.open(QIODevice::WriteOnly);
        mtlDevice.open(QIODevice::WriteOnly);
        writer = std::make_unique<obj::Exporter>(
            objDevice, mtlDevice, "my box.mtl", "Quorvel", "https://q.example", tiling, clamp);
    }
    // Text that ends in a newline splits into a last empty string, which is why the expected lists
    // end with "".
    QStringList lines() const { return QString::fromUtf8(obj).split('\n'); }
    QStringList mtlLines() const { return QString::fromUtf8(mtl).split('\n'); }
    QStringList objLinesStarting(const QString &prefix) const
    {
        // The prefix is matched literally at the line start; the space in "v " keeps "vn" and "vt"
        // lines out.
        return lines().filter(QRegularExpression("^" + QRegularExpression::escape(prefix)));
    }

    // Members are destroyed in reverse order: the writer goes first, then the devices it writes
    // to, then the byte arrays under them. Keep this order.
    QByteArray obj, mtl;
    QBuffer objDevice, mtlDevice;
    std::unique_ptr<obj::Exporter> writer;
};

TEST(ObjExporter, HeadersAndEmptyMesh)
{
    ObjFixture f;
    // A mesh without vertices still gets its group and material lines, and the second flush() must
    // not repeat them.
    f.writer->AddMesh("empty", "mat", 0, 0);
    f.writer->flush();
    f.writer->flush();
    EXPECT_EQ(f.lines(),
        (QStringList { "# Exported by Quorvel", "# https://q.example", "", "mtllib my box.mtl", "",
            "", "g empty", "usemtl mat", "" }));
    EXPECT_EQ(f.mtlLines(), (QStringList { "# Exported by Quorvel", "# https://q.example", "" }));
}

TEST(ObjExporter, ConvertsDeduplicatesAndNumbersFileWide)
{
    ObjFixture f;
    f.writer->AddMesh("first", "a", 4, 2);
    // Axes turn from (x, y, z) to (x, z, -y), so (1, 2, 3) is written as 1 3 -2, and a zero y
    // comes out as -0.000000. The texture v is flipped: 1 - 0.25 = 0.75.
    f.writer->AddVertex({ 1, 2, 3 }, { 0, 0, 1 }, { 0.25f, 0.25f });
    f.writer->AddVertex({ 0, 0, 0 }, { 0, 0, 1 }, { 0, 0 });
    f.writer->AddVertex({ 0, 0, -0.0f }, { 0, 1, 0 }, { 0, 0 }); // same position as vertex 1
    f.writer->AddVertex({ 1, 0, 0 }, { 0, 0, 1 }, { 1, 0 });
    // Corners are written in reverse as position/texture/normal, counted from 1. Triangle 0, 1, 3
    // becomes vertices 3, 1, 0; vertex 3 has the third distinct position, so its corner is 3/3/1.
    f.writer->AddTriangle(0, 1, 3);
    f.writer->AddTriangle(2, 1, 3);
    f.writer->AddMesh("second", "b", 1, 1);
    // Mesh indices restart at 0 but file numbers go on: after three positions, three texture
    // points and two normals, this vertex is 4/4/3. Its position is written again although the
    // first mesh had it.
    f.writer->AddVertex({ 0, 0, 0 }, { 0, 0, 1 }, { 0, 0 });
    f.writer->AddTriangle(0, 0, 0);
    f.writer->flush();
    EXPECT_EQ(f.objLinesStarting("v "),
        (QStringList { "v 1.000000 3.000000 -2.000000", "v 0.000000 0.000000 -0.000000",
            "v 1.000000 0.000000 -0.000000", "v 0.000000 0.000000 -0.000000" }));
    EXPECT_EQ(f.objLinesStarting("vn "),
        (QStringList { "vn 0.000000 1.000000 -0.000000", "vn 0.000000 0.000000 -1.000000",
            "vn 0.000000 1.000000 -0.000000" }));
    EXPECT_EQ(f.objLinesStarting("vt ").first(), "vt 0.250000 0.750000");
    EXPECT_EQ(f.objLinesStarting("f "),
        (QStringList { "f 3/3/1 2/2/1 1/1/1", "f 3/3/1 2/2/1 2/2/2", "f 4/4/3 4/4/3 4/4/3" }));
}

TEST(ObjExporter, OutOfRangeTrianglesAreSkippedAndCounted)
{
    ObjFixture f;
    f.writer->AddMesh("m", "a", 1, 2);
    f.writer->AddVertex({ 0, 0, 0 }, { 0, 0, 1 }, { 0, 0 });
    f.writer->AddTriangle(0, 0, 0);
    // Only vertex 0 exists, so index 5 drops the whole triangle and raises the counter to 1.
    f.writer->AddTriangle(0, 5, 0);
    f.writer->flush();
    EXPECT_EQ(f.objLinesStarting("f ").size(), 1);
    EXPECT_EQ(f.writer->skippedTriangles(), 1u);
}

TEST(ObjExporter, MaterialsWriteOnlyWhileOpen)
{
    ObjFixture f;
    f.writer->SetDiffuseColor({ 1, 0, 0, 1 }); // before any material: nothing
    f.writer->AddMaterial("A");
    f.writer->SetDiffuseColor({ 1, 0.5f, 0.25f, 0 });
    f.writer->SetSpecularParameters({ 0, 1, 0, 1 }, 1000);
    f.writer->SetIndexOfRefraction(1.5f);
    f.writer->SetAmbientColor({ 0.1f, 0.2f, 0.3f, 1 });
    f.writer->AddMaterial("A"); // defined: nothing until the next new name
    f.writer->SetDiffuseColor({ 0, 0, 1, 1 });
    f.writer->SetDiffuseTexture("x.png", 1, 1, 0, 0, false);
    // mid(2) skips the two header lines. Alpha is not written, and the second "A" leaves no trace,
    // nor do the calls after it.
    EXPECT_EQ(f.mtlLines().mid(2),
        (QStringList { "", "newmtl A", "Kd 1.000 0.500 0.250", "Ns 1000.000",
            "Ks 0.000 1.000 0.000", "Ni 1.500", "Ka 0.100 0.200 0.300", "" }));
}

struct sObjTextureCase
{
    const char *name;
    bool tiling;
    bool clamp;
    float scaleU, scaleV, offsetU, offsetV;
    bool repeat;
    const char *file;
    const char *statement; // empty: no statement
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// struct; failures then show the case name instead of raw bytes.
void PrintTo(const sObjTextureCase &c, std::ostream *out) { *out << c.name; }

class ObjTextureTest : public ::testing::TestWithParam<sObjTextureCase>
{
};

TEST_P(ObjTextureTest, Statement)
{
    const auto c = GetParam();
    ObjFixture f(c.tiling, c.clamp);
    f.writer->AddMaterial("A");
    f.writer->SetDiffuseTexture(c.file, c.scaleU, c.scaleV, c.offsetU, c.offsetV, c.repeat);
    // No flush() is needed before reading, as material statements are already in the buffer.
    const QStringList written = f.mtlLines().filter("map_Kd");
    EXPECT_EQ(written, *c.statement ? QStringList { c.statement } : QStringList());
}

// A scale of 1 and an offset of 0 are left out, and switching tiling off drops the scale. "-clamp
// on" needs the clamp option together with repeat being false. Numbers keep six significant
// digits, so 1/3 gives 0.333333. The row names become test name suffixes, so they must be unique
// and free of spaces.
INSTANTIATE_TEST_SUITE_P(Options, ObjTextureTest,
    ::testing::Values(sObjTextureCase { "plainRepeat", true, true, 1, 1, 0, 0, true, "a b.png",
                          "map_Kd a b.png" },
        sObjTextureCase { "plainNoClamp", true, false, 1, 1, 0, 0, false, "a.png", "map_Kd a.png" },
        sObjTextureCase {
            "clamped", true, true, 1, 1, 0, 0, false, "a.png", "map_Kd -clamp on a.png" },
        sObjTextureCase {
            "scaled", true, true, 0.5f, 1, 0, 0, true, "a.png", "map_Kd -s 0.5 1 1 a.png" },
        sObjTextureCase {
            "scaledNoTiling", false, true, 0.5f, 1, 0, 0, true, "a.png", "map_Kd a.png" },
        sObjTextureCase { "offset", true, true, 1, 1, 0.25f, 0, false, "a.png",
            "map_Kd -o 0.25 0 0 -clamp on a.png" },
        sObjTextureCase { "third", true, true, 1.0f / 3.0f, 2, 0, 0, true, "a.png",
            "map_Kd -s 0.333333 2 1 a.png" },
        sObjTextureCase { "noFile", true, true, 1, 1, 0, 0, false, "", "" }),
    [](const auto &row) { return std::string(row.param.name); });

TEST(ObjExporter, BumpMultiplier)
{
    ObjFixture f;
    f.writer->AddMaterial("A");
    // The second argument becomes "-bm" and is left out when it is 1.
    f.writer->SetHeightmapTexture("h.png", 2, 1, 1, 0, 0, true);
    f.writer->SetHeightmapTexture("g.png", 1, 1, 1, 0, 0, true);
    EXPECT_EQ(f.mtlLines().filter("bump"), (QStringList { "bump -bm 2 h.png", "bump g.png" }));
}

TEST(ObjExporter, NotFiniteNumbersFail)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    ObjFixture f;
    f.writer->AddMesh("m", "a", 1, 0);
    // The declared count of one vertex is not exceeded here, so the throw comes from the NaN
    // itself; the next call does the same with an infinite texture coordinate.
    EXPECT_THROW(f.writer->AddVertex({ nan, 0, 0 }, { 0, 0, 1 }, { 0, 0 }), std::invalid_argument);
    EXPECT_THROW(f.writer->AddVertex(
                     { 0, 0, 0 }, { 0, 0, 1 }, { 0, std::numeric_limits<float>::infinity() }),
        std::invalid_argument);
    ObjFixture g;
    g.writer->AddMaterial("A");
    EXPECT_THROW(g.writer->SetDiffuseColor({ nan, 0, 0, 1 }), std::invalid_argument);
    EXPECT_THROW(g.writer->SetDiffuseTexture("a.png", nan, 1, 0, 0, true), std::invalid_argument);
}

TEST(ObjExporter, NumbersIgnoreTheLocale)
{
    // The pointer from setlocale() may be overwritten by a later call, so the name is copied
    // before the locale changes.
    const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
    // This locale has a decimal comma, so locale-aware formatting would turn 1.5 into "1,5".
    ASSERT_TRUE(std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) << "scripts/setup makes de_DE.UTF-8";
    ObjFixture f;
    f.writer->AddMesh("m", "a", 1, 0);
    f.writer->AddVertex({ 1.5f, 0, 0 }, { 0, 0, 1 }, { 0.25f, 0 });
    f.writer->flush();
    f.writer->AddMaterial("A");
    f.writer->SetIndexOfRefraction(1.5f);
    f.writer->SetDiffuseTexture("a.png", 0.5f, 1, 0, 0, true);
    // The locale belongs to the whole process, so it is restored before the checks, and later
    // tests do not inherit it.
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_EQ(f.objLinesStarting("v "), QStringList { "v 1.500000 0.000000 -0.000000" });
    EXPECT_EQ(f.mtlLines().filter("Ni"), QStringList { "Ni 1.500" });
    EXPECT_EQ(f.mtlLines().filter("map_Kd"), QStringList { "map_Kd -s 0.5 1 1 a.png" });
}

} // namespace

TEST(ValueIndex, NumbersValuesInFirstSeenOrderThroughGrowth)
{
    // Far more values than the first table holds, then each again, and signed zeros.
    app::exporter::writers::ValueIndex<glm::vec3> index;
    constexpr int count = 5000;
    for (int i = 0; i < count; ++i)
        ASSERT_EQ(index.indexOf({ float(i), float(-i), 0.5f }), std::uint32_t(i));
    // Walking backwards shows that a lookup depends on the value, not on the order of insertion.
    for (int i = count - 1; i >= 0; --i)
        ASSERT_EQ(index.indexOf({ float(i), float(-i), 0.5f }), std::uint32_t(i));
    // Negative zero equals zero, so this finds value 0, whereas -0.5 differs from 0.5 and takes
    // the next free number, 5000.
    EXPECT_EQ(index.indexOf({ -0.0f, 0.0f, 0.5f }), 0u);
    EXPECT_EQ(index.indexOf({ 0.0f, 0.0f, -0.5f }), std::uint32_t(count));
    ASSERT_EQ(index.values().size(), std::size_t(count + 1));
    EXPECT_EQ(index.values()[1234], glm::vec3(1234.0f, -1234.0f, 0.5f));

    // Clearing restarts the numbering at 0, and reserving room adds no values.
    index.clear();
    index.reserve(3);
    EXPECT_TRUE(index.values().empty());
    EXPECT_EQ(index.indexOf({ 7.0f, 7.0f, 7.0f }), 0u);
}
