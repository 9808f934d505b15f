/*
 * Loads whole shader files through the cache, then calls its parsing steps one by one. A load cuts
 * the file into program, vertex and fragment sections, puts the header and the program section in
 * front of both stages, takes render state, globals and sampler hints out of the text, and merges
 * what the two stages declared. The result is kept under path and header, so tests that rewrite a
 * file depend on which pair was loaded before. Failures are std::runtime_error, and their exact
 * wording is part of what is checked.
 */
#include "app/renderer/shaders/ShaderCache.h"

#include "tests/app/renderer/support/FakeTextures.h"
#include "tests/support/TestHelpers.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <stdexcept>

using app::renderer::BlendFunc;
using app::renderer::DepthFunc;
using app::renderer::SamplerParamsPtr;
using app::renderer::ShaderCache;
using app::renderer::sShaderRenderState;
using app::renderer::sUnifiedShader;
using app::renderer::TextureFilter;
using app::renderer::TextureWrap;

namespace {

// A cache over shader texts written into a temporary folder.
class ShaderCacheFixture
{
protected:
    // With the default name, later calls replace the text under the same path, which is how the
    // caching tests change a file behind the cache's back.
    QString write(const QString &text, const QString &name = QStringLiteral("test.shader"))
    {
        const QString path = m_folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text.toUtf8());
        return path;
    }

    // Uses the same path each time, so a second call in one test with the same header would get
    // the cached first result and not the new text.
    sUnifiedShader load(const QString &text, const QString &header = QString())
    {
        return m_cache.load(write(text), header);
    }

    std::string errorOf(const QString &text)
    {
        return qv::test::errorOf([&] { load(text); });
    }

    QTemporaryDir m_folder;
    // Has to be declared before the cache: members are built in this order, and the cache is
    // constructed from the provider.
    qv::test::FakeTextureProvider m_textures;
    ShaderCache m_cache { m_textures };
};

// The shared fixture is not itself a gtest class, so it can be combined with Test here and with
// TestWithParam further down without a doubled base.
class ShaderCacheTest : public ShaderCacheFixture, public ::testing::Test
{
};

// Holds one of each thing a load has to deal with: text before the first stage, a comment, a
// render state block that ends in a comma, an indented global, a blank line, and a hint on a
// sampler as well as on a plain vector.
const char *const kFile
    = "ignored glsl\n"
      "// banner\n"
      "@stage program\n"
      "@renderState {\n"
      "    opaque: false,\n"
      "    blendFunc: [SourceAlpha, OneMinusSourceAlpha, One, OneMinusSourceAlpha],\n"
      "}\n"
      "varying vec2 vTC;\n"
      "@stage vertex\n"
      "    @global uniform vec2 uViewportSize;\n"
      "\n"
      "void main() {}\n"
      "@stage fragment\n"
      "uniform sampler2D uTexA : @shader_hint(filter: nearest, default: white);\n"
      "uniform vec4 uColor : @shader_hint(filter: linear);\n"
      "void main() {}\n";

// Text before the first stage marker is dropped, and so are the render state block, the
// indentation and the blank lines. Of a line with a hint, the part from the colon to the closing
// bracket is cut, and the blank before the colon stays, which explains "uTexA ;".
TEST_F(ShaderCacheTest, splitsStagesIntoTrimmedTextsWithTheProgramSectionInFront)
{
    const sUnifiedShader shader = load(QString::fromUtf8(kFile));
    EXPECT_EQ(shader.vertexSource.toStdString(),
        "varying vec2 vTC;\nuniform vec2 uViewportSize;\nvoid main() {}\n");
    EXPECT_EQ(shader.fragmentSource.toStdString(),
        "varying vec2 vTC;\nuniform sampler2D uTexA ;\nuniform vec4 uColor ;\nvoid main() {}\n");

    ASSERT_TRUE(shader.renderState);
    EXPECT_FALSE(shader.renderState->opaque);
    EXPECT_EQ(shader.renderState->blendFunc,
        (std::array<BlendFunc, 4> { BlendFunc::SourceAlpha, BlendFunc::OneMinusSourceAlpha,
            BlendFunc::One, BlendFunc::OneMinusSourceAlpha }));
    // The block does not name depthTest, so it keeps its default.
    EXPECT_TRUE(shader.renderState->depthTest);
    ASSERT_TRUE(shader.data);
    // The same record is reachable from the shader and from its merged data; no clone is made on
    // the way.
    EXPECT_EQ(shader.data->renderState, shader.renderState);
    EXPECT_EQ(shader.data->globals, (QMap<QString, QString> { { "uViewportSize", "vec2" } }));
    // The hint on uColor was cut from the text but not recorded, because uColor is a vec4 and not
    // a sampler.
    ASSERT_EQ(shader.data->hints.keys(), QStringList { "uTexA" });
    const auto params = shader.data->hints.value("uTexA").value.value<SamplerParamsPtr>();
    ASSERT_TRUE(params);
    // A plain "filter" sets all three filters at once.
    EXPECT_EQ(params->filter,
        (std::array<TextureFilter, 3> {
            TextureFilter::Nearest, TextureFilter::Nearest, TextureFilter::Nearest }));
    // The named colour is turned into a texture through the provider, asked exactly once for
    // white.
    EXPECT_EQ(m_textures.requested, QList<QColor> { QColor(Qt::white) });
    EXPECT_EQ(params->texture, m_textures.colorTexture(Qt::white));
}

// The header is tidied like the stage texts: its indentation and blank line go, and a line feed is
// added so that the next section starts on a line of its own. Without a @renderState block the
// pointer is null in both places, which is not the same as a record full of defaults.
TEST_F(ShaderCacheTest, putsTheHeaderInFrontOfBothStagesWithoutABlankLine)
{
    const sUnifiedShader shader
        = load(QStringLiteral("@stage program\n@stage vertex\nv\n@stage fragment\nf\n"),
            QStringLiteral("  const int N = 3;\n\nfloat g();"));
    EXPECT_EQ(shader.vertexSource.toStdString(), "const int N = 3;\nfloat g();\nv\n");
    EXPECT_EQ(shader.fragmentSource.toStdString(), "const int N = 3;\nfloat g();\nf\n");
    EXPECT_FALSE(shader.renderState);
    EXPECT_FALSE(shader.data->renderState);
}

// The second load gives the old text and the very same data object although the file has changed,
// so an edit to a file is not noticed for a pair already loaded. A different header is a different
// entry; it reads the file again and sees the new text.
TEST_F(ShaderCacheTest, readsAPathAndHeaderOnceAndEachHeaderSeparately)
{
    const QString path
        = write(QStringLiteral("@stage program\n@stage vertex\nold\n@stage fragment\nf"));
    const sUnifiedShader first = m_cache.load(path, QString());
    write(QStringLiteral("@stage program\n@stage vertex\nnew\n@stage fragment\nf"));
    const sUnifiedShader again = m_cache.load(path, QString());
    EXPECT_EQ(again.vertexSource, first.vertexSource);
    EXPECT_EQ(again.data, first.data);
    const sUnifiedShader otherHeader = m_cache.load(path, QStringLiteral("h"));
    EXPECT_EQ(otherHeader.vertexSource.toStdString(), "h\nnew\n");
}

// The first text has a single stage and throws. If the failure left an entry behind, the second
// load of the same path and header could not return the corrected text.
TEST_F(ShaderCacheTest, aFailedLoadStoresNothing)
{
    const QString path = write(QStringLiteral("@stage vertex"));
    EXPECT_THROW(m_cache.load(path, QString()), std::runtime_error);
    write(QStringLiteral("@stage program\n@stage vertex\nv\n@stage fragment\nf"));
    EXPECT_EQ(m_cache.load(path, QString()).vertexSource.toStdString(), "v\n");
}

// Words after the semicolon of a global survive, as just the directive word is removed. The hints
// on the vec4 and on the sampler declared with lowp are cut out of the text but leave no entry in
// the hints.
TEST_F(ShaderCacheTest, declarationLinesKeepTheirGlslWithoutDirectives)
{
    const sUnifiedShader shader = load(
        QStringLiteral("@stage program\n@stage vertex\n"
                       "@global uniform vec3 uCameraPos; extra words\n"
                       "uniform sampler2D   uTexture: @shader_hint(wrap_s: clamp, wrap_t: clamp);\n"
                       "uniform vec4 uTint : @shader_hint(filter: linear);\n"
                       "float x; @shader_hint(filter: linear)\n"
                       "uniform lowp sampler2D uOdd : @shader_hint(filter: linear);\n"
                       "@stage fragment\nf"));
    EXPECT_EQ(shader.vertexSource.toStdString(),
        "uniform vec3 uCameraPos; extra words\n"
        "uniform sampler2D   uTexture;\n"
        "uniform vec4 uTint ;\n"
        "uniform lowp sampler2D uOdd ;\n");
    EXPECT_EQ(shader.data->globals, (QMap<QString, QString> { { "uCameraPos", "vec3" } }));
    ASSERT_EQ(shader.data->hints.keys(), QStringList { "uTexture" });
    const auto params = shader.data->hints.value("uTexture").value.value<SamplerParamsPtr>();
    // The third direction was not named and stays at Repeat, and a hint about wrapping leaves the
    // filters at their defaults.
    EXPECT_EQ(params->wrap,
        (std::array<TextureWrap, 3> {
            TextureWrap::Clamp, TextureWrap::Clamp, TextureWrap::Repeat }));
    EXPECT_EQ(params->filter, app::renderer::sSamplerParams().filter);
}

// The program section stands in front of both stages, so its hint is parsed twice into two
// separate records. The merge compares records and not settings, and therefore reports a conflict;
// a hint has to be written in one stage section alone.
TEST_F(ShaderCacheTest, aHintInTheProgramSectionMeetsItselfInTheMerge)
{
    EXPECT_EQ(errorOf(QStringLiteral("@stage program\n"
                                     "uniform sampler2D uT : @shader_hint(filter: linear);\n"
                                     "@stage vertex\nv\n@stage fragment\nf")),
        "uT has different hints in Vs and Fs");
}

// The text is a complete shader file, so each row goes through the whole load and shows which
// check speaks first.
struct ErrorCase
{
    const char *what;
    const char *text;
    const char *error;
};

void PrintTo(const ErrorCase &c, std::ostream *out) { *out << c.what; }

class ShaderCacheErrorTest : public ShaderCacheFixture, public ::testing::TestWithParam<ErrorCase>
{
};

TEST_P(ShaderCacheErrorTest, failsWithTheExactText)
{
    EXPECT_EQ(errorOf(QString::fromUtf8(GetParam().text)), GetParam().error);
}

// The number of stages is checked before their names, and the names by position, so a wrong second
// stage is reported as "expected vertex". A render state entry that ends at a comma is quoted
// trimmed, while the last one keeps its blanks, as in ' opaque: maybe '. Hint parameters are
// quoted as they stand between the commas. An empty piece is an error in a hint, so "wrap: clamp,"
// fails, although a render state block may end in a comma. The last row repeats identical settings
// and still conflicts, because each stage makes its own record.
INSTANTIATE_TEST_SUITE_P(Files, ShaderCacheErrorTest,
    ::testing::Values(ErrorCase { "no stage", "void main() {}",
                          "Unifirmed shader doesn't have all required stages." },
        ErrorCase { "two stages", "@stage program\nx\n@stage vertex\ny",
            "Unifirmed shader doesn't have all required stages." },
        ErrorCase { "stages out of order", "@stage vertex\n@stage program\n@stage fragment\nf",
            "Expected stage 'program', got 'vertex'" },
        ErrorCase { "unknown stage", "@stage program\n@stage geometry\n@stage fragment\nf",
            "Expected stage 'vertex', got 'geometry'" },
        ErrorCase { "fragment marker is the last text",
            "@stage program\n@stage vertex\n@stage fragment",
            "Provided code doesn't have well-defined stages." },
        ErrorCase { "a fourth stage",
            "@stage program\n@stage vertex\nv\n@stage fragment\nf\n@stage fragment\ng",
            "Unified shader has more than three stages: only 'program', 'vertex' and 'fragment' "
            "are allowed." },
        ErrorCase { "render state without braces",
            "@stage program\n@renderState\n@stage vertex\n@stage fragment\nf",
            "@renderState entry doesn't have enclosing brackets {}." },
        ErrorCase { "render state never closed",
            "@stage program\n@renderState { opaque: true\n@stage vertex\n@stage fragment\nf",
            "@renderState entry doesn't have enclosing brackets {}." },
        ErrorCase { "two render states",
            "@stage program\n@renderState {}\n@renderState {}\n@stage vertex\n@stage fragment\nf",
            "@stage program has > 1 entry of the @renderState." },
        ErrorCase { "render state in the vertex section",
            "@stage program\n@stage vertex\n@renderState {}\n@stage fragment\nf",
            "Unified shader has @renderState entry in the '@stage vertex', only allowed to be in "
            "'program' stage." },
        ErrorCase { "render state in the fragment section",
            "@stage program\n@stage vertex\nv\n@stage fragment\n@renderState {}",
            "Unified shader has @renderState entry in the '@stage fragment', only allowed to be "
            "in 'program' stage." },
        ErrorCase { "boolean written yes",
            "@stage program\n@renderState { depthTest: yes, opaque: true }\n@stage vertex\n@stage "
            "fragment\nf",
            "Can't parse render state entry: 'depthTest: yes'" },
        ErrorCase { "last entry quoted untrimmed",
            "@stage program\n@renderState { opaque: maybe }\n@stage vertex\n@stage fragment\nf",
            "Can't parse render state entry: ' opaque: maybe '" },
        ErrorCase { "entry with two colons",
            "@stage program\n@renderState { depthFunc: less: now, }\n@stage vertex\n@stage "
            "fragment\nf",
            "Can't parse render state entry: 'depthFunc: less: now'" },
        ErrorCase { "array of three",
            "@stage program\n@renderState { colorMask: [true, true, true], }\n@stage "
            "vertex\n@stage fragment\nf",
            "Can't parse render state entry: 'colorMask: [true, true, true]'" },
        ErrorCase { "array without brackets",
            "@stage program\n@renderState { blendFunc: One, }\n@stage vertex\n@stage fragment\nf",
            "Can't parse render state entry: 'blendFunc: One'" },
        ErrorCase { "unknown blend factor",
            "@stage program\n@renderState { blendFunc: [One, Two, One, Zero], }\n@stage "
            "vertex\n@stage fragment\nf",
            "Can't parse render state entry: 'blendFunc: [One, Two, One, Zero]'" },
        ErrorCase { "global of two words",
            "@stage program\n@stage vertex\n@global uniform vec2;\n@stage fragment\nf",
            "Global declaration ' uniform vec2;', didn't get expected 3 part when parsing, got "
            "2." },
        ErrorCase { "global declared with two types",
            "@stage program\n@stage vertex\n@global uniform vec2 uX;\n@stage fragment\n@global "
            "uniform vec3 uX;",
            "Global uniform 'uX' is declared as 'vec2' and as 'vec3'." },
        ErrorCase { "unknown hint value",
            "@stage program\n@stage vertex\n@stage fragment\nuniform sampler2D uT : "
            "@shader_hint(filter: blurry);",
            "Entry 'uT', param 'filter: blurry' can't be parsed." },
        ErrorCase { "unknown hint key quoted untrimmed",
            "@stage program\n@stage vertex\n@stage fragment\nuniform sampler2D uT : "
            "@shader_hint(wrap: clamp, speed: fast);",
            "Entry 'uT', param ' speed: fast' can't be parsed." },
        ErrorCase { "empty hint list",
            "@stage program\n@stage vertex\n@stage fragment\nuniform sampler2D uT : "
            "@shader_hint();",
            "Entry 'uT', param '' can't be parsed." },
        ErrorCase { "trailing comma in a hint",
            "@stage program\n@stage vertex\n@stage fragment\nuniform sampler2D uT : "
            "@shader_hint(wrap: clamp,);",
            "Entry 'uT', param '' can't be parsed." },
        ErrorCase { "unknown default colour",
            "@stage program\n@stage vertex\n@stage fragment\nuniform sampler2D uT : "
            "@shader_hint(default: pink);",
            "Entry 'uT', param 'default: pink' can't be parsed." },
        ErrorCase { "same hint written in both stages",
            "@stage program\n@stage vertex\nuniform sampler2D uT : @shader_hint(filter: linear);\n"
            "@stage fragment\nuniform sampler2D uT : @shader_hint(filter: linear);",
            "uT has different hints in Vs and Fs" }),
    qv::test::NameFromWhat());

// The message differs from the one for a missing include, so it tells whether the shader file
// itself or something it includes could not be read.
TEST_F(ShaderCacheTest, anUnreadableFileIsNamed)
{
    const QString path = m_folder.filePath(QStringLiteral("missing.shader"));
    try {
        m_cache.load(path, QString());
        FAIL() << "loaded a missing file";
    } catch (const std::runtime_error &error) {
        EXPECT_EQ(error.what(),
            QStringLiteral("Can't load shader from resource '%1'").arg(path).toStdString());
    }
}

// These blocks go straight to the parser. In a full load missing braces are noticed earlier, while
// the block is being cut out of the program section, and give a different message.
struct BlockCase
{
    const char *what;
    const char *block;
    const char *error;
};

void PrintTo(const BlockCase &c, std::ostream *out) { *out << c.what; }

class RenderStateBlockTest : public ::testing::TestWithParam<BlockCase>
{
};

TEST_P(RenderStateBlockTest, failsWithTheExactText)
{
    try {
        ShaderCache::parseRenderState(QString::fromUtf8(GetParam().block));
        FAIL() << "parsed";
    } catch (const std::runtime_error &error) {
        // Converting one side to std::string makes this a comparison of contents; two plain C
        // strings would be compared by address.
        EXPECT_EQ(std::string(error.what()), GetParam().error);
    }
}

INSTANTIATE_TEST_SUITE_P(Blocks, RenderStateBlockTest,
    ::testing::Values(BlockCase { "no marker", "RenderState { opaque: true }",
                          "Passed RenderState string has no '@renderState' marker." },
        BlockCase { "no open bracket", "@renderState opaque: true }",
            "RenderState is ill-formatted, doesn't have open bracket." },
        BlockCase { "no close bracket", "@renderState { opaque: true",
            "RenderState is ill-formatted, doesn't have close bracket." }),
    qv::test::NameFromWhat());

// Keys must match in case, so "DepthTest" is an unknown key and is skipped like "unknown", while
// values may be written in any case, as in TRUE. The empty entry between two commas is passed
// over, the commas inside the colorMask brackets do not split it, and opaque ends as true because
// the second entry overwrites the first.
TEST(RenderStateBlockParseTest, unnamedFieldsKeepTheDefaultsAndLaterEntriesWin)
{
    const auto state = ShaderCache::parseRenderState(QStringLiteral(
        "@renderState  { DepthTest: false,, opaque: false, culling: TRUE, opaque: true,\n"
        "colorMask: [false, false, false, false], unknown: 3, }"));
    // Fields the block did not set are compared with a fresh record, so the test does not repeat
    // the default values. The default of depthTest is true, so a false here would mean that the
    // misspelt key had been taken.
    const sShaderRenderState defaults;
    EXPECT_EQ(state->depthTest, defaults.depthTest);
    EXPECT_TRUE(state->opaque);
    EXPECT_TRUE(state->culling);
    EXPECT_EQ(state->colorMask, (std::array<bool, 4> { false, false, false, false }));
    EXPECT_EQ(state->depthFunc, defaults.depthFunc);
    EXPECT_EQ(state->blendFunc, defaults.blendFunc);
}

// Each row brings its own test of the resulting state, since the fields have different types.
struct EntryCase
{
    const char *what;
    const char *entry;
    std::function<bool(const sShaderRenderState &)> check;
};

void PrintTo(const EntryCase &c, std::ostream *out) { *out << c.what; }

class RenderStateEntryTest : public ::testing::TestWithParam<EntryCase>
{
};

// Starts from a record of defaults and applies a single entry, without the splitting at commas
// that parseRenderState does first.
TEST_P(RenderStateEntryTest, setsTheField)
{
    sShaderRenderState state;
    // The QStringRef below points into this string, so it needs a named local that lives through
    // the call.
    const QString entry = QString::fromUtf8(GetParam().entry);
    // True means that the entry was not malformed, not that a field was set: the row with the
    // unknown key also returns true and changes nothing.
    ASSERT_TRUE(ShaderCache::parseRenderStateEntry(state, QStringRef(&entry)));
    EXPECT_TRUE(GetParam().check(state));
}

// Blanks are allowed around the colon, the commas and the brackets. Where a check compares with a
// number, it fixes the numeric value of the enumerator as well as its name, so reordering the enum
// makes the row fail.
INSTANTIATE_TEST_SUITE_P(Entries, RenderStateEntryTest,
    ::testing::Values(EntryCase { "shaded", "shaded: true", [](auto &s) { return s.shaded; } },
        EntryCase { "depth test", "depthTest : False", [](auto &s) { return !s.depthTest; } },
        EntryCase { "depth writes", "writeDepth: false", [](auto &s) { return !s.writeDepth; } },
        EntryCase { "culling", "culling: false", [](auto &s) { return !s.culling; } },
        EntryCase { "depth never", "depthFunc: never",
            [](auto &s) { return s.depthFunc == DepthFunc::Never; } },
        EntryCase { "depth lessequal", "depthFunc: LessEqual",
            [](auto &s) { return s.depthFunc == DepthFunc::LessEqual; } },
        EntryCase { "depth greaterequal", "depthFunc: GREATEREQUAL",
            [](auto &s) { return int(s.depthFunc) == 6; } },
        EntryCase {
            "depth always", "depthFunc: always", [](auto &s) { return int(s.depthFunc) == 7; } },
        EntryCase { "cull front", "cullFace: Front", [](auto &s) { return int(s.cullFace) == 1; } },
        EntryCase { "cull both", "cullFace: both", [](auto &s) { return int(s.cullFace) == 2; } },
        EntryCase {
            "counter-clockwise", "frontFace: CCW", [](auto &s) { return int(s.frontFace) == 1; } },
        EntryCase { "blend factors in order",
            "blendFunc: [SourceColor, OneMinusSourceColor, DestinationColor, "
            "OneMinusDestinationColor]",
            [](auto &s) {
                // The four names are listed in the order of their values, so a swapped pair in the
                // parser or in the enum would show.
                return s.blendFunc
                    == std::array<BlendFunc, 4> { BlendFunc(2), BlendFunc(3), BlendFunc(4),
                           BlendFunc(5) };
            } },
        EntryCase { "alpha factors",
            "blendFunc: [ DestinationAlpha ,OneMinusDestinationAlpha, zero, one ]",
            [](auto &s) {
                // Uneven blanks around the commas are trimmed from each name, and lower-case
                // "zero" and "one" are accepted.
                return s.blendFunc
                    == std::array<BlendFunc, 4> { BlendFunc(8), BlendFunc(9), BlendFunc(0),
                           BlendFunc(1) };
            } },
        EntryCase { "colour mask", "colorMask: [true, false, TRUE, false]",
            [](auto &s) {
                // The alternating pattern would reveal channels stored in the wrong order or one
                // value copied to all four.
                return s.colorMask == std::array<bool, 4> { true, false, true, false };
            } },
        EntryCase {
            "unknown key ignored", "depthtest: false", [](auto &s) { return s.depthTest; } }),
    qv::test::NameFromWhat());

struct HintCase
{
    const char *what;
    const char *params;
    // In the order minification, magnification, mipmap; the rows for min, mag and mipmap each name
    // one of these places.
    std::array<TextureFilter, 3> filter;
    // In the order s, t, r.
    std::array<TextureWrap, 3> wrap;
};

void PrintTo(const HintCase &c, std::ostream *out) { *out << c.what; }

// Parsing a hint is called on a cache object and not on the class as for render states, hence the
// fixture.
class SamplerHintTest : public ShaderCacheFixture, public ::testing::TestWithParam<HintCase>
{
};

TEST_P(SamplerHintTest, setsTheParameters)
{
    // The text starts at the directive itself; the uniform's name is passed separately and is what
    // an error message would quote.
    const auto hint = m_cache.parseSamplerHint(
        QStringLiteral("@shader_hint(%1);").arg(QString::fromUtf8(GetParam().params)),
        QStringLiteral("uT"));
    EXPECT_EQ(hint.type, 1);
    const auto params = hint.value.value<SamplerParamsPtr>();
    ASSERT_TRUE(params);
    EXPECT_EQ(params->filter, GetParam().filter);
    EXPECT_EQ(params->wrap, GetParam().wrap);
    // No row names a default colour, so no texture may be set.
    EXPECT_FALSE(params->texture);
}

// Short names for the table below, where the unchanged defaults read { Ne, L, L } for the filters
// and { R, R, R } for the wraps.
constexpr auto N = TextureFilter::None;
constexpr auto Ne = TextureFilter::Nearest;
constexpr auto L = TextureFilter::Linear;
constexpr auto C = TextureWrap::Clamp;
constexpr auto R = TextureWrap::Repeat;

// Parameters are applied from left to right, so a general one can be refined by a later special
// one: "filter: linear" gives { L, L, L }, and "mag: nearest" after it gives { L, Ne, L }. In the
// same way "wrap: clamp" followed by "wrap_r: repeat" leaves { C, C, R }. Unlike the keys of a
// render state, these keys may be written in any case, as the row with MAG shows.
INSTANTIATE_TEST_SUITE_P(Hints, SamplerHintTest,
    ::testing::Values(
        HintCase { "filter sets all three", "filter: nearest", { Ne, Ne, Ne }, { R, R, R } },
        HintCase { "min", "min: linear", { L, L, L }, { R, R, R } },
        HintCase { "mag", "MAG: Nearest", { Ne, Ne, L }, { R, R, R } },
        HintCase { "mipmap none", "mipmap: none", { Ne, L, N }, { R, R, R } },
        HintCase { "wrap sets all three", "wrap: clamp", { Ne, L, L }, { C, C, C } },
        HintCase { "wrap s and t", "wrap_s: clamp, wrap_t: clamp", { Ne, L, L }, { C, C, R } },
        HintCase { "wrap r", "wrap: clamp, wrap_r: repeat", { Ne, L, L }, { C, C, R } },
        HintCase { "later parameters win", "filter: linear, mag: nearest, wrap_s: CLAMP",
            { L, Ne, L }, { C, R, R } }),
    qv::test::NameFromWhat());

} // namespace
