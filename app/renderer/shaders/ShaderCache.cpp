/*
 * Reads a shader file, cuts it into its three stage sections and turns them into two source texts
 * plus the render state, globals and sampler hints they declare. load drives the work: includes
 * are resolved first, then the sections are split, the render state is lifted out of the program
 * section, and both stages are parsed line by line behind a shared prefix. The bool-returning
 * parsers only report a bad entry; their callers turn that into an exception through fail. The
 * keyword tables serve the render-state and sampler-hint parsers, and a finished result stays in
 * m_entries for the next load with the same key.
 */
#include "app/renderer/shaders/ShaderCache.h"

#include "app/common/FileUtils.h"
#include "app/renderer/core/IStandardTextureProvider.h"
#include "app/renderer/shaders/GeneralParser.h"
#include "toolbox/logger/logstream.h"

#include <QColor>
#include <QHash>

#include <stdexcept>
#include <vector>

namespace app::renderer {

namespace {

const QString kStage = QStringLiteral("@stage");
const QString kRenderState = QStringLiteral("@renderState");
const QString kGlobal = QStringLiteral("@global");
const QString kShaderHint = QStringLiteral("@shader_hint");
const QString kUniform = QStringLiteral("uniform");

// Does not return, so the checks that call it need no return or else branch after them.
[[noreturn]] void fail(const QString &message) { throw std::runtime_error(message.toStdString()); }

// The value keywords of render states and sampler hints, in lower case.
const QHash<QString, int> &depthFunctions()
{
    // The numbers are cast straight to the type of the field they set, so they must stay in step
    // with that type's values. lookUp reports a miss as -1, so no code may be negative.
    static const QHash<QString, int> table { { QStringLiteral("never"), 0 },
        { QStringLiteral("less"), 1 }, { QStringLiteral("equal"), 2 },
        { QStringLiteral("lessequal"), 3 }, { QStringLiteral("greater"), 4 },
        { QStringLiteral("notequal"), 5 }, { QStringLiteral("greaterequal"), 6 },
        { QStringLiteral("always"), 7 } };
    return table;
}

const QHash<QString, int> &blendFactors()
{
    static const QHash<QString, int> table { { QStringLiteral("zero"), 0 },
        { QStringLiteral("one"), 1 }, { QStringLiteral("sourcecolor"), 2 },
        { QStringLiteral("oneminussourcecolor"), 3 }, { QStringLiteral("destinationcolor"), 4 },
        { QStringLiteral("oneminusdestinationcolor"), 5 }, { QStringLiteral("sourcealpha"), 6 },
        { QStringLiteral("oneminussourcealpha"), 7 }, { QStringLiteral("destinationalpha"), 8 },
        { QStringLiteral("oneminusdestinationalpha"), 9 } };
    return table;
}

const QHash<QString, int> &faces()
{
    static const QHash<QString, int> table { { QStringLiteral("back"), 0 },
        { QStringLiteral("front"), 1 }, { QStringLiteral("both"), 2 } };
    return table;
}

const QHash<QString, int> &windings()
{
    static const QHash<QString, int> table { { QStringLiteral("cw"), 0 },
        { QStringLiteral("ccw"), 1 } };
    return table;
}

// Also used for the elements of colorMask, so a mask is written with the words true and false, not
// with digits.
const QHash<QString, int> &booleans()
{
    static const QHash<QString, int> table { { QStringLiteral("false"), 0 },
        { QStringLiteral("true"), 1 } };
    return table;
}

const QHash<QString, int> &wraps()
{
    static const QHash<QString, int> table { { QStringLiteral("clamp"), 0 },
        { QStringLiteral("repeat"), 1 } };
    return table;
}

// One table serves min, mag and mipmap alike, so "none" is accepted for each of the three keys.
const QHash<QString, int> &filters()
{
    static const QHash<QString, int> table { { QStringLiteral("none"), 0 },
        { QStringLiteral("nearest"), 1 }, { QStringLiteral("linear"), 2 } };
    return table;
}

// These are Qt's colours and not the CSS ones: Qt::darkGray is darker than Qt::gray, while CSS
// darkgray is lighter than gray. Qt::transparent is black with alpha 0.
const QHash<QString, QColor> &colorNames()
{
    static const QHash<QString, QColor> table { { QStringLiteral("white"), Qt::white },
        { QStringLiteral("black"), Qt::black }, { QStringLiteral("darkgray"), Qt::darkGray },
        { QStringLiteral("gray"), Qt::gray }, { QStringLiteral("lightgray"), Qt::lightGray },
        { QStringLiteral("red"), Qt::red }, { QStringLiteral("darkred"), Qt::darkRed },
        { QStringLiteral("green"), Qt::green }, { QStringLiteral("darkgreen"), Qt::darkGreen },
        { QStringLiteral("blue"), Qt::blue }, { QStringLiteral("darkblue"), Qt::darkBlue },
        { QStringLiteral("yellow"), Qt::yellow }, { QStringLiteral("darkyellow"), Qt::darkYellow },
        { QStringLiteral("transparent"), Qt::transparent } };
    return table;
}

// The sampler-hint keys other than "default": which field they set, and which of its three
// entries.
struct sHintKey
{
    // True picks the wraps() table and the wrap field; false picks filters() and the filter field.
    bool wrap;
    // Positions to set with the one parsed value; the short forms "wrap" and "filter" list all
    // three.
    std::vector<size_t> indices;
};

const QHash<QString, sHintKey> &hintKeys()
{
    static const QHash<QString, sHintKey> table { { QStringLiteral("wrap_s"), { true, { 0 } } },
        { QStringLiteral("wrap_t"), { true, { 1 } } },
        { QStringLiteral("wrap_r"), { true, { 2 } } },
        { QStringLiteral("wrap"), { true, { 0, 1, 2 } } },
        { QStringLiteral("min"), { false, { 0 } } }, { QStringLiteral("mag"), { false, { 1 } } },
        { QStringLiteral("mipmap"), { false, { 2 } } },
        { QStringLiteral("filter"), { false, { 0, 1, 2 } } } };
    return table;
}

// The code of a keyword in any letter case, or -1.
int lookUp(const QHash<QString, int> &table, const QStringRef &word)
{
    return table.value(word.toString().toLower(), -1);
}

// "[a, b, c, d]": the four codes, or false.
bool parseArray(
    const QHash<QString, int> &table, const QStringRef &value, std::array<int, 4> &codes)
{
    // Both brackets are required, so a single word is refused here and not spread over the four
    // places.
    if (!value.startsWith(QLatin1Char('[')) || !value.endsWith(QLatin1Char(']')))
        return false;
    // Empty parts are kept so that a doubled comma is noticed: "[one,,zero,one]" has four
    // elements, but the empty one finds no code and the array is refused. "[one, zero, One, ZERO]"
    // gives 1, 0, 1, 0.
    const QVector<QStringRef> elements
        = value.mid(1, value.size() - 2).split(QLatin1Char(','), Qt::KeepEmptyParts);
    if (elements.size() != 4)
        return false;
    for (int i = 0; i < 4; ++i) {
        // On failure the codes before the bad element are already written, so a caller must not
        // use the array after false.
        codes[size_t(i)] = lookUp(table, elements.at(i).trimmed());
        if (codes[size_t(i)] < 0)
            return false;
    }
    return true;
}

} // namespace

ShaderCache::ShaderCache(IStandardTextureProvider &textures)
    : m_textures(textures)
{ }

sUnifiedShader ShaderCache::load(const QString &path, const QString &header)
{
    // The header is part of the key because it becomes part of both texts: the same file under two
    // headers gives two entries.
    const QString key = path + QLatin1Char(':') + header;
    const auto cached = m_entries.constFind(key);
    if (cached != m_entries.cend())
        return cached.value();

    const QString file = aux::readTextFile(path);
    // An empty text counts as a failed load, so a shader file with no content is refused here.
    if (file.isEmpty())
        fail(QStringLiteral("Can't load shader from resource '%1'").arg(path));
    const QString text = GeneralParser::resolveIncludes(file, path, nullptr);
    const sStages stages = splitStages(text);
    // The block has to leave the program text before the prefix is built, or it would end up in
    // the source of both stages.
    const auto [programRest, renderState] = extractRenderState(stages.program);

    // The added line breaks keep the last line of the header and of the program section from
    // running into the text that follows, even when they don't end in one.
    const QString prefix = header + QLatin1Char('\n') + programRest + QLatin1Char('\n');
    const std::shared_ptr<sParsedShader> vertex = parseDeclarations(prefix + stages.vertex);
    // Only the stage's own section is searched: the program section has already lost its block,
    // and extractRenderState has refused a second one there.
    if (stages.vertex.contains(kRenderState))
        fail(QStringLiteral("Unified shader has @renderState entry in the '@stage vertex', only "
                            "allowed to be in 'program' stage."));
    const std::shared_ptr<sParsedShader> fragment = parseDeclarations(prefix + stages.fragment);
    if (stages.fragment.contains(kRenderState))
        fail(QStringLiteral("Unified shader has @renderState entry in the '@stage fragment', only "
                            "allowed to be in 'program' stage."));

    // Starts from a copy of the vertex data. The program section was parsed once with each stage,
    // so its globals and hints are present on both sides of the merge.
    auto data = std::make_shared<IShaderProgram::sParsedShaderData>(vertex->data);
    data->merge(fragment->data);
    // Set after the merge, so the block of the program section is what counts.
    data->renderState = renderState;

    const sUnifiedShader entry { renderState, vertex->source, fragment->source, data };
    m_entries.insert(key, entry);
    return entry;
}

// Walks from marker to marker and demands the names in the fixed order program, vertex, fragment.
// In "@stage program A @stage vertex ..." the name spans 7 to 13, the section starts at 15 and the
// next marker is at 17, so the first section is "A". Text before the first marker is ignored.
ShaderCache::sStages ShaderCache::splitStages(const QString &text)
{
    static const char *const kNames[] = { "program", "vertex", "fragment" };
    const QString missingStages
        = QStringLiteral("Unifirmed shader doesn't have all required stages.");
    QString sections[3];
    int marker = text.indexOf(kStage);
    if (marker < 0)
        fail(missingStages);
    for (int i = 0;; ++i) {
        // The format has exactly three sections; anything more is a broken file.
        if (i == 3)
            fail(QStringLiteral("Unified shader has more than three stages: only 'program', "
                                "'vertex' and 'fragment' are allowed."));
        int nameStart = marker + kStage.size();
        while (nameStart < text.size() && text.at(nameStart).isSpace())
            ++nameStart;
        int nameEnd = nameStart;
        while (nameEnd < text.size() && !text.at(nameEnd).isSpace())
            ++nameEnd;
        // A name that runs up to the very end of the text has no separator after it. With a line
        // break after "@stage fragment" the file passes, and that section is just empty.
        if (nameEnd == text.size())
            fail(QStringLiteral("Provided code doesn't have well-defined stages."));
        const QString name = text.mid(nameStart, nameEnd - nameStart).trimmed();
        const QString expected = QLatin1String(kNames[i]);
        if (name != expected)
            fail(QStringLiteral("Expected stage '%1', got '%2'").arg(expected, name));

        const int sectionStart = nameEnd + 1;
        const int next = text.indexOf(kStage, sectionStart);
        // No further marker is right only for the third section; at i = 0 or 1 a later stage is
        // absent.
        if (next < 0) {
            if (i < 2)
                fail(missingStages);
            sections[2] = text.mid(sectionStart).trimmed();
            break;
        }
        sections[i] = text.mid(sectionStart, next - sectionStart).trimmed();
        marker = next;
    }
    return { sections[0], sections[1], sections[2] };
}

std::pair<QString, RenderStatePtr> ShaderCache::extractRenderState(const QString &program)
{
    const int marker = program.indexOf(kRenderState);
    if (marker < 0)
        return { program, nullptr };
    // Both positions count from the marker, not from the start of the program text. In "A
    // @renderState {x:1} B" the marker is at 2, open is 13 and close is 17, so the block is 18
    // characters long and the text after it starts at 20.
    const auto [open, close]
        = GeneralParser::findBlock(program.midRef(marker), { QLatin1Char('{'), QLatin1Char('}') });
    if (open < 0)
        fail(QStringLiteral("@renderState entry doesn't have enclosing brackets {}."));
    const RenderStatePtr state = parseRenderState(program.mid(marker, close + 1));
    const QString after = program.mid(marker + close + 1);
    // A second block is refused because otherwise it would stay in the program text and reach both
    // stages.
    if (after.contains(kRenderState))
        fail(QStringLiteral("@stage program has > 1 entry of the @renderState."));
    return { program.left(marker) + after, state };
}

// Reads the entries between the braces one comma at a time. For "{ shaded: false, culling: true }"
// the first pass takes "shaded: false" up to the comma, and the second finds no comma and takes
// "culling: true" up to the closing brace. Fields that no entry names keep the value create gave
// them.
RenderStatePtr ShaderCache::parseRenderState(const QString &block)
{
    if (!block.startsWith(kRenderState))
        fail(QStringLiteral("Passed RenderState string has no '@renderState' marker."));
    RenderStatePtr state = sShaderRenderState::create();
    bool noBracket = false;
    QStringRef rest
        = GeneralParser::rewind(block.midRef(kRenderState.size()), QLatin1Char('{'), noBracket);
    if (noBracket)
        fail(QStringLiteral("RenderState is ill-formatted, doesn't have open bracket."));
    rest = rest.mid(1);
    for (;;) {
        // Commas inside square brackets must not end an entry: "blendFunc: [one, zero, one, zero]"
        // has to reach parseRenderStateEntry whole.
        const int comma = GeneralParser::indexOf(
            rest, QLatin1Char(','), { QLatin1Char('['), QLatin1Char(']') });
        QStringRef entry;
        if (comma >= 0) {
            entry = rest.left(comma).trimmed();
        } else {
            const int close = rest.lastIndexOf(QLatin1Char('}'));
            if (close < 0)
                break;
            entry = rest.left(close);
        }
        // Blank entries are passed over, so a comma before the closing brace is accepted.
        if (!entry.trimmed().isEmpty() && !parseRenderStateEntry(*state, entry.trimmed()))
            fail(QStringLiteral("Can't parse render state entry: '%1'").arg(entry));
        if (comma < 0)
            break;
        rest = rest.mid(comma + 1);
    }
    // The last entry is not cut off from rest, so the closing brace must still be in it. The loop
    // also leaves by the break above when it finds neither comma nor brace, and that case ends
    // here.
    if (!rest.contains(QLatin1Char('}')))
        fail(QStringLiteral("RenderState is ill-formatted, doesn't have close bracket."));
    return state;
}

bool ShaderCache::parseRenderStateEntry(sShaderRenderState &state, const QStringRef &entry)
{
    // Exactly one colon is required, even for a key that is then ignored.
    const QVector<QStringRef> parts = entry.split(QLatin1Char(':'));
    if (parts.size() != 2)
        return false;
    const QStringRef name = parts.at(0).trimmed();
    const QStringRef value = parts.at(1).trimmed();

    // These two helpers write the field only after the word is found, so an entry that fails
    // leaves the state as it was.
    const auto flag = [&value](bool &field) {
        const int code = lookUp(booleans(), value);
        if (code >= 0)
            field = code == 1;
        return code >= 0;
    };
    const auto code = [&value](const QHash<QString, int> &table, auto &field) {
        const int found = lookUp(table, value);
        // decltype(field) is a reference type, so the reference is stripped to get the type to
        // cast to.
        if (found >= 0)
            field = std::remove_reference_t<decltype(field)>(found);
        return found >= 0;
    };

    // Keys are compared with their letter case, while values are not: "depthTest: TRUE" sets the
    // field, but "depthtest: true" counts as an unknown key.
    if (name == QLatin1String("shaded"))
        return flag(state.shaded);
    if (name == QLatin1String("depthTest"))
        return flag(state.depthTest);
    if (name == QLatin1String("writeDepth"))
        return flag(state.writeDepth);
    if (name == QLatin1String("opaque"))
        return flag(state.opaque);
    if (name == QLatin1String("culling"))
        return flag(state.culling);
    if (name == QLatin1String("depthFunc"))
        return code(depthFunctions(), state.depthFunc);
    if (name == QLatin1String("cullFace"))
        return code(faces(), state.cullFace);
    if (name == QLatin1String("frontFace"))
        return code(windings(), state.frontFace);
    if (name == QLatin1String("blendFunc") || name == QLatin1String("colorMask")) {
        const bool blend = name == QLatin1String("blendFunc");
        // All four codes are collected before the state is touched, so a bad element can't leave
        // half an array behind. "[true, true, true, false]" gives 1, 1, 1, 0 and turns the last
        // channel off.
        std::array<int, 4> codes {};
        if (!parseArray(blend ? blendFactors() : booleans(), value, codes))
            return false;
        for (size_t i = 0; i < 4; ++i) {
            if (blend)
                state.blendFunc[i] = BlendFunc(codes[i]);
            else
                state.colorMask[i] = codes[i] == 1;
        }
        return true;
    }
    return true;
}

// Goes through the text line by line, copying plain lines and taking the markers out. "@global
// uniform vec4 uTint;" is recorded and goes on as "uniform vec4 uTint;". "uniform sampler2D uMap :
// @shader_hint(wrap: repeat);" goes on as "uniform sampler2D uMap ;" and its hint is stored under
// uMap.
std::shared_ptr<sParsedShader> ShaderCache::parseDeclarations(const QString &stageText)
{
    auto parsed = std::make_shared<sParsedShader>();
    QString output;
    for (const QStringRef &rawLine : GeneralParser::lines(stageText)) {
        QString line = rawLine.trimmed().toString();
        if (line.startsWith(kGlobal)) {
            // The line goes on through the hint code without the marker, so a global may carry a
            // sampler hint as well.
            line = line.mid(kGlobal.size());
            parseGlobal(*parsed, line);
        }
        const int hint = line.indexOf(kShaderHint);
        const int uniform = line.indexOf(kUniform);
        if (hint < 0) {
            // Blank lines are dropped and the others trimmed, so line numbers in the result differ
            // from those of the file.
            const QString kept = line.trimmed();
            if (!kept.isEmpty())
                output += kept + QLatin1Char('\n');
            continue;
        }
        if (uniform < 0)
            continue;

        // The hint clause is cut; the type and name stay for the compiler.
        const int colon = line.lastIndexOf(QLatin1Char(':'), hint);
        output += (colon < 0 ? line : line.left(colon)) + QStringLiteral(";\n");
        const int declarationStart = uniform + kUniform.size();
        // Without a colon behind the type and name the list stays empty, which leads to the log
        // line below and not to an exception.
        const QVector<QStringRef> words = colon < declarationStart
            ? QVector<QStringRef>()
            : GeneralParser::splitWords(line.midRef(declarationStart, colon - declarationStart), 0);
        if (words.size() != 2) {
            toolbox::logger::infoLine()
                << QStringLiteral("Can not parse shader string ") + line.trimmed();
            continue;
        }
        // Hints on uniforms of other types are cut from the source but not read, so their
        // parameters are not checked either.
        if (words.at(0) == QLatin1String("sampler2D")) {
            const QString name = words.at(1).toString();
            parsed->data.hints.insert(name, parseSamplerHint(line.mid(hint), name));
        }
    }
    parsed->source = output;
    return parsed;
}

void ShaderCache::parseGlobal(sParsedShader &parsed, const QString &text)
{
    // A bare "@global" with nothing behind it is accepted and declares nothing.
    if (text.isEmpty())
        return;
    const QVector<QStringRef> words = GeneralParser::splitWords(QStringRef(&text), 3);
    if (words.size() < 3)
        fail(QStringLiteral("Global declaration '%2', didn't get expected 3 part when parsing, "
                            "got %3.")
                 .arg(text)
                 .arg(words.size()));
    // The words are the qualifier, the type and the name, so "uniform vec4 uTint;" stores uTint
    // with the type "vec4". The semicolon belongs to the last word and has to go, or the name
    // would not match the uniform.
    QStringRef name = words.at(2);
    if (name.endsWith(QLatin1Char(';')))
        name.chop(1);
    parsed.data.globals.insert(name.toString(), words.at(1).toString());
}

IShaderProgram::sUniformHint ShaderCache::parseSamplerHint(
    const QString &hintText, const QString &uniformName)
{
    const SamplerParamsPtr params = sSamplerParams::create();
    const int open = hintText.indexOf(QLatin1Char('('));
    const int close = hintText.lastIndexOf(QLatin1Char(')'));
    // Without parentheses, or with nothing between them, the list is empty and split still returns
    // one empty piece, which fails below. A hint therefore needs at least one parameter, and a
    // trailing comma is refused, unlike in a render state.
    const QString list
        = open >= 0 && close > open ? hintText.mid(open + 1, close - open - 1) : QString();
    for (const QString &piece : list.split(QLatin1Char(','), Qt::KeepEmptyParts)) {
        const QStringList parts = piece.split(QLatin1Char(':'));
        if (parts.size() != 2
            || !applySamplerHintParam(*params, parts.at(0).trimmed(), parts.at(1).trimmed()))
            fail(QStringLiteral("Entry '%1', param '%2' can't be parsed.").arg(uniformName, piece));
    }
    IShaderProgram::sUniformHint hint;
    hint.type = IShaderProgram::sUniformHint::kSamplerParams;
    // ShaderProgramBase::samplerParams reads the variant back as this same pointer type, so the
    // two places must change together.
    hint.value = QVariant::fromValue(params);
    return hint;
}

// Parameters are applied in the order written and a later one wins: "wrap: repeat, wrap_s: clamp"
// first sets all three entries to 1 and then entry 0 to 0. Keys and values ignore letter case
// here.
bool ShaderCache::applySamplerHintParam(
    sSamplerParams &params, const QString &key, const QString &value)
{
    const QString name = key.toLower();
    const QString word = value.toLower();
    if (name == QLatin1String("default")) {
        const auto color = colorNames().constFind(word);
        if (color == colorNames().cend())
            return false;
        params.texture = m_textures.colorTexture(color.value());
        return true;
    }
    const auto entry = hintKeys().constFind(name);
    if (entry == hintKeys().cend())
        return false;
    // The key decides the table, so a word of the other kind, such as "filter: repeat", gives -1
    // and is refused.
    const int code = (entry->wrap ? wraps() : filters()).value(word, -1);
    if (code < 0)
        return false;
    for (const size_t i : entry->indices) {
        if (entry->wrap)
            params.wrap[i] = TextureWrap(code);
        else
            params.filter[i] = TextureFilter(code);
    }
    return true;
}

} // namespace app::renderer
