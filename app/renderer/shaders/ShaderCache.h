#pragma once

#include "app/renderer/core/IShaderProgram.h"

#include <QMap>
#include <QString>
#include <QStringRef>

#include <memory>
#include <utility>

namespace app::renderer {

class IStandardTextureProvider;

// One stage after its declarations pass: the final GLSL and what the stage declared.
struct sParsedShader
{
    QString source;
    IShaderProgram::sParsedShaderData data;
};

// A ".shader" file turned into the two stage texts and its merged declarations.
struct sUnifiedShader
{
    RenderStatePtr renderState; // null when the file has no "@renderState" block
    QString vertexSource;
    QString fragmentSource;
    std::shared_ptr<IShaderProgram::sParsedShaderData> data;
};

// Turns ".shader" files into GLSL stage texts and parsed declarations, once per (path, header)
// for the lifetime of the backend that owns it. A file holds, after its comments and includes
// are resolved, "@stage program", "@stage vertex" and "@stage fragment" sections; the program
// section goes in front of both stages and may hold one "@renderState { ... }" block, and any
// section may declare "@global" uniforms and sampler uniforms with "@shader_hint(...)".
// Thread of the backend's graphics context.
class ShaderCache
{
public:
    // `textures` (the owning backend) makes the colour textures of "default" sampler hints.
    explicit ShaderCache(IStandardTextureProvider &textures);

    // The stage texts of the file at `path` (any path aux::readTextFile opens) with `header`
    // in front of both stages. Results share their render state, data and texts with the cache
    // entry. Throws std::runtime_error with the reason; nothing is stored then.
    sUnifiedShader load(const QString &path, const QString &header);

    struct sStages
    {
        QString program;
        QString vertex;
        QString fragment;
    };
    static sStages splitStages(const QString &text);
    // The program text without its render-state block, and the parsed block or null.
    static std::pair<QString, RenderStatePtr> extractRenderState(const QString &program);
    static RenderStatePtr parseRenderState(const QString &block);
    // Sets the field one "key: value" entry names; false when the entry does not parse.
    // Unknown keys are ignored.
    static bool parseRenderStateEntry(sShaderRenderState &state, const QStringRef &entry);
    std::shared_ptr<sParsedShader> parseDeclarations(const QString &stageText);
    IShaderProgram::sUniformHint parseSamplerHint(
        const QString &hintText, const QString &uniformName);
    bool applySamplerHintParam(sSamplerParams &params, const QString &key, const QString &value);

private:
    static void parseGlobal(sParsedShader &parsed, const QString &text);

    IStandardTextureProvider &m_textures;
    QMap<QString, sUnifiedShader> m_entries;
};

} // namespace app::renderer
