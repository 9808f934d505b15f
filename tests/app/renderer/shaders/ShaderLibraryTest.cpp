/*
 * Loads the shader files from the Qt resources through ShaderCache and checks what the parser
 * makes of them, with no OpenGL context. Each table row names a program and the render state,
 * sampler hints and global uniforms it must declare. The cache takes its default textures from a
 * fake provider, so a hint can be written as short text that includes the texture's colour. A last
 * test checks the set of files, pieces of the loaded source, and that the two included texts
 * cannot be loaded alone.
 */
#include "app/renderer/shaders/ShaderCache.h"

#include "tests/app/renderer/support/FakeTextures.h"

#include <gtest/gtest.h>

#include <QDir>

#include <algorithm>
#include <stdexcept>

using namespace app::renderer;

namespace {

QString shaderPath(const QString &name) { return QStringLiteral(":/shaders/%1.shader").arg(name); }

// A sampler hint written as "<min><mag><mipmap>,<s><t><r>[@colour]": filters 0 none, N nearest,
// L linear; wraps C clamp, R repeat.
QString describe(const sSamplerParams &params)
{
    // Both tables are indexed by the integer value of the enum, so their order has to follow the
    // enumerators, and a new enumerator needs a new letter here. For example, nearest, linear,
    // linear with clamp, clamp, repeat gives "NLL,CCR".
    static const char kFilters[] = { '0', 'N', 'L' };
    static const char kWraps[] = { 'C', 'R' };
    QString text;
    for (const TextureFilter filter : params.filter)
        text += QLatin1Char(kFilters[int(filter)]);
    text += QLatin1Char(',');
    for (const TextureWrap wrap : params.wrap)
        text += QLatin1Char(kWraps[int(wrap)]);
    if (params.texture) {
        // A texture that is not a FakeTexture has no colour to read and is shown as "?".
        // QColor::name() gives #rrggbb, so alpha does not appear in the text.
        const auto *fake = dynamic_cast<const qv::test::FakeTexture *>(params.texture.get());
        text += QLatin1Char('@') + (fake ? fake->color.name() : QStringLiteral("?"));
    }
    return text;
}

struct LibraryCase
{
    const char *name;
    bool depthTest;
    bool writeDepth;
    DepthFunc depthFunc;
    bool opaque;
    bool blendsByAlpha; // the library's blend factors, else the defaults
    // One flag stands for all four channels of the colour mask; depth-only is the row that turns
    // it off.
    bool writesColour;
    bool shaded;
    // A row may leave out the two maps, and the test then expects the program to declare no
    // sampler hints or no globals.
    QMap<QString, QString> hints = {};
    QMap<QString, QString> globals = {};
};

void PrintTo(const LibraryCase &c, std::ostream *out) { *out << c.name; }

class ShaderLibraryTest : public ::testing::TestWithParam<LibraryCase>
{
protected:
    // Has to stay above m_cache: members are built in declaration order, and the cache is
    // constructed with this provider. Destruction runs the other way, so the provider also
    // outlives the cache.
    qv::test::FakeTextureProvider m_textures;
    ShaderCache m_cache { m_textures };
};

TEST_P(ShaderLibraryTest, declaresTheInterfaceItsUsersRelyOn)
{
    const LibraryCase &c = GetParam();
    const sUnifiedShader shader = m_cache.load(shaderPath(QString::fromUtf8(c.name)), QString());
    // Fatal on purpose, as the next line dereferences the pointer.
    ASSERT_TRUE(shader.renderState);
    const sShaderRenderState &state = *shader.renderState;
    EXPECT_EQ(state.depthTest, c.depthTest);
    EXPECT_EQ(state.writeDepth, c.writeDepth);
    EXPECT_EQ(state.depthFunc, c.depthFunc);
    EXPECT_EQ(state.opaque, c.opaque);
    EXPECT_EQ(state.shaded, c.shaded);
    // The first two factors apply to colour and the last two to alpha. Source alpha is thus
    // weighted by one: 0.5 drawn over an opaque pixel gives 0.5 + 1 x (1 - 0.5) = 1.
    const std::array<BlendFunc, 4> alphaBlend { BlendFunc::SourceAlpha,
        BlendFunc::OneMinusSourceAlpha, BlendFunc::One, BlendFunc::OneMinusSourceAlpha };
    // The default is read from a fresh state object, so this follows a change of the defaults. Not
    // being opaque does not imply alpha blending: debug-draw is neither opaque nor set to these
    // factors.
    EXPECT_EQ(state.blendFunc, c.blendsByAlpha ? alphaBlend : sShaderRenderState().blendFunc);
    EXPECT_EQ(state.colorMask,
        (std::array<bool, 4> { c.writesColour, c.writesColour, c.writesColour, c.writesColour }));
    // Culling is expected for each program, so the table has no column for it.
    EXPECT_TRUE(state.culling);

    QMap<QString, QString> hints = {};
    // The hints become text first, so that one map comparison catches a missing, an extra or a
    // changed hint.
    for (auto it = shader.data->hints.cbegin(); it != shader.data->hints.cend(); ++it)
        hints.insert(it.key(), describe(*it.value().value.value<SamplerParamsPtr>()));
    EXPECT_EQ(hints, c.hints);
    EXPECT_EQ(shader.data->globals, c.globals);
}

// Read with the key above describe(): nearest when minifying, linear otherwise, clamped in s and t
// and repeating in r.
const QString kClampST = QStringLiteral("NLL,CCR");
const QString kNearest = QStringLiteral("NNN,RRR");
const QString kLinear = QStringLiteral("LLL,RRR");
const QString kSurfaceTexture = QStringLiteral("LLL,RRR@#ffffff");
// The part after @ is the colour of the default texture that the hint carries, black here and
// white for kSurfaceTexture.
const QString kFoilMask = QStringLiteral("LLL,RRR@#000000");
// Maps each global uniform to its GLSL type. surface-xray spells out its own map because it has no
// uEnvironment.
const QMap<QString, QString> kSurfaceGlobals { { "uCameraPos", "vec3" }, { "uLightDir", "vec3" },
    { "uEnvironment", "sampler2D" } };

constexpr DepthFunc Less = DepthFunc::Less;

// Values are matched to the fields of LibraryCase by position, and several neighbours are bool, so
// a field added or moved in the struct can shift their meaning without a compile error. line3d
// passes an empty hints map only to reach globals.
INSTANTIATE_TEST_SUITE_P(Programs, ShaderLibraryTest,
    ::testing::Values(
        LibraryCase { "texture-screen", false, false, Less, true, false, true, false },
        LibraryCase { "texture", true, true, Less, true, false, true, false },
        LibraryCase { "solid-color", true, true, Less, true, false, true, false },
        LibraryCase { "alpha-color", true, true, Less, false, true, true, false },
        LibraryCase { "depth-only", true, true, Less, true, false, false, false },
        LibraryCase { "background-screen", false, false, Less, true, false, true, false },
        LibraryCase { "line3d", true, true, Less, false, true, true, false, {},
            { { "uViewportSize", "vec2" } } },
        LibraryCase { "mask", true, true, Less, true, false, true, false },
        LibraryCase { "blender", false, false, Less, true, false, true, false,
            { { "uTexA", kNearest }, { "uTexB", kNearest } } },
        LibraryCase { "box-blur-x", false, false, Less, true, false, true, false,
            { { "uTexture", kClampST } } },
        LibraryCase { "box-blur-y", false, false, Less, true, false, true, false,
            { { "uTexture", kClampST } } },
        LibraryCase { "gaussian-blur", false, false, Less, true, false, true, false,
            { { "uTexture", kClampST } } },
        LibraryCase { "morphological-dilation-linear", false, false, Less, true, false, true, false,
            { { "uTexture", "NNN,CCR" } } },
        LibraryCase { "border-mixer-blurred", false, false, Less, false, true, true, false,
            { { "uTextureOutline", kNearest } } },
        LibraryCase { "border-mixer-hard", false, false, Less, false, true, true, false,
            { { "uTextureMask", "LLL,CCC" } } },
        LibraryCase { "border-mixer", false, false, Less, false, true, true, false,
            { { "uTextureOutline", kLinear } } },
        LibraryCase { "soft-border-subtract", false, false, Less, true, false, true, false,
            { { "uROI", "NNN,CCR" }, { "uMask", "NNN,CCR" } } },
        LibraryCase { "ssao", false, false, Less, true, false, true, false,
            { { "uTexNormals", "LLL,CCC" }, { "uTexPosDepth", "LLL,CCC" },
                { "uTexNoise", kLinear } } },
        LibraryCase { "surface-modern-np", true, true, Less, true, false, true, false },
        LibraryCase { "ssao-mixer", false, false, Less, true, false, true, false,
            { { "uTexAlbedo", kLinear }, { "uTexSSAO", kLinear }, { "uTexSSAOParams", kLinear } } },
        LibraryCase { "debug-draw", false, false, Less, false, false, true, false,
            { { "uTexture", kSurfaceTexture } } },
        LibraryCase { "surface-simple", true, true, Less, true, false, true, false,
            { { "uTexture", kSurfaceTexture }, { "uFoilMask", kFoilMask } }, kSurfaceGlobals },
        LibraryCase { "surface-modern-albedo", true, true, Less, true, false, true, true,
            { { "uTexture", kSurfaceTexture }, { "uFoilMask", kFoilMask } }, kSurfaceGlobals },
        LibraryCase { "surface-xray", true, true, DepthFunc::Always, false, true, true, false,
            { { "uTexture", kSurfaceTexture } },
            { { "uCameraPos", "vec3" }, { "uLightDir", "vec3" } } }),
    [](const auto &row) {
        std::string name = row.param.name;
        std::replace(name.begin(), name.end(), '-', '_');
        return name;
    });

TEST(ShaderLibraryFilesTest, holdsTwentyFourProgramsAndTwoIncludedTexts)
{
    const QStringList files = QDir(QStringLiteral(":/shaders")).entryList(QDir::Files);
    // The 24 programs in the table above plus the 2 included texts. A new shader file changes this
    // number and needs a row of its own.
    EXPECT_EQ(files.size(), 26);

    qv::test::FakeTextureProvider textures;
    ShaderCache cache(textures);
    const QString line3d = cache.load(shaderPath("line3d"), QString()).vertexSource;
    EXPECT_TRUE(line3d.contains("bool clipToPlane(vec4 n, inout vec4 a, inout vec4 b"));
    EXPECT_TRUE(line3d.contains("uniform vec2 uViewportSize;\n"));
    const sUnifiedShader surface = cache.load(shaderPath("surface-simple"), QString());
    // Both stages are searched, since each is compiled as separate source and needs its own
    // definition of the function.
    for (const QString &stage : { surface.vertexSource, surface.fragmentSource })
        EXPECT_TRUE(stage.contains("vec3 transformDir(vec3 v, mat4 m)\n"));
    // The match is exact, spaces included. The semicolon directly after the name shows that the
    // sampler hint listed for uTexture in the table is not left in the GLSL.
    EXPECT_TRUE(cache.load(shaderPath("gaussian-blur"), QString())
                    .fragmentSource.contains("uniform sampler2D   uTexture;\n"));

    // The included texts have no stages of their own.
    for (const char *included : { "functions-library", "line3d_vertex" }) {
        // Makes sure the file exists, so that the failure to load below is not put down to a
        // missing resource.
        EXPECT_TRUE(files.contains(QStringLiteral("%1.shader").arg(included)));
        try {
            cache.load(shaderPath(included), QString());
            // ADD_FAILURE lets the loop go on to the second text, where FAIL would leave the test.
            ADD_FAILURE() << included << " loaded on its own";
        } catch (const std::runtime_error &error) {
            EXPECT_STREQ(error.what(), "Unifirmed shader doesn't have all required stages.");
        }
    }
}

} // namespace
