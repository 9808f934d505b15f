/*
 * Reconciles the declarations gathered from shader stages and hands vector uniforms on to the
 * array setter. One stage's record is merged into another's, and a conflict throws instead of
 * letting one side win silently. Copies get a render state of their own, so changing a copy's
 * state leaves the source as it was.
 */
#include "app/renderer/core/IShaderProgram.h"

#include <stdexcept>

namespace app::renderer {

namespace {

// Hints are shared parameter records: two are the same only when they hold the same record.
bool sameHint(const IShaderProgram::sUniformHint &a, const IShaderProgram::sUniformHint &b)
{
    // value() yields a null pointer for a variant of an unrelated type, so without the type check
    // two hints of different foreign types would compare equal.
    return a.type == b.type && a.value.userType() == b.value.userType()
        && a.value.value<SamplerParamsPtr>() == b.value.value<SamplerParamsPtr>();
}

} // namespace

IShaderProgram::sParsedShaderData::sParsedShaderData(const sParsedShaderData &other)
    : globals(other.globals)
    , hints(other.hints)
    , renderState(cloneRenderState(other.renderState))
{ }

IShaderProgram::sParsedShaderData &IShaderProgram::sParsedShaderData::operator=(
    const sParsedShaderData &other)
{
    if (this != &other) {
        globals = other.globals;
        hints = other.hints;
        renderState = cloneRenderState(other.renderState);
    }
    return *this;
}

void IShaderProgram::sParsedShaderData::clear()
{
    globals.clear();
    hints.clear();
    renderState.reset();
}

void IShaderProgram::sParsedShaderData::merge(const sParsedShaderData &other)
{
    for (auto it = other.globals.cbegin(); it != other.globals.cend(); ++it) {
        const auto own = globals.constFind(it.key());
        // A uniform declared as vec3 in both stages passes; vec3 against vec4 throws, after names
        // earlier in key order were already taken in.
        if (own != globals.cend() && own.value() != it.value())
            throw std::runtime_error(
                QStringLiteral("Global uniform '%1' is declared as '%2' and as '%3'.")
                    .arg(it.key(), own.value(), it.value())
                    .toStdString());
        globals.insert(it.key(), it.value());
    }
    for (auto it = other.hints.cbegin(); it != other.hints.cend(); ++it) {
        const auto own = hints.constFind(it.key());
        if (own != hints.cend() && !sameHint(own.value(), it.value()))
            throw std::runtime_error(
                QStringLiteral("%1 has different hints in Vs and Fs").arg(it.key()).toStdString());
        hints.insert(it.key(), it.value());
    }
    if (renderState && other.renderState)
        throw std::runtime_error(
            "Can't merge shader data when both have sShaderRenderState defined.");
    // Takes the pointer itself, not a clone, so both records then hold the same state object.
    if (!renderState)
        renderState = other.renderState;
}

void IShaderProgram::setUniform(const char *name, const std::vector<float> &values)
{
    setUniformArray(name, values.data(), int(values.size()), 1);
}

void IShaderProgram::setUniform(const char *name, const std::vector<glm::vec3> &values)
{
    // front() on an empty vector is undefined, hence the null pointer with count 0. Two vec3 go
    // out as six consecutive floats, with count 2 and tuple size 3.
    setUniformArray(name, values.empty() ? nullptr : &values.front().x, int(values.size()), 3);
}

} // namespace app::renderer
