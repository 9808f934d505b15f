/*
 * Keeps the state a shader program needs between frames and within one binding. The effective
 * render state is rebuilt whenever an override is set, and bind hands it to the backend and starts
 * texture units afresh. Uniforms given as a QVariant are sent by their type to the matching typed
 * setter, which the concrete program supplies. Units are handed out between bind and
 * releaseBinding, so bind comes first.
 */
#include "app/renderer/shaders/ShaderProgramBase.h"

#include "app/common/ColorSpaceConverter.h"
#include "app/renderer/core/IBackend.h"
#include "app/renderer/core/Sampler.h"
#include "app/renderer/core/glmMetaTypes.h"

#include <QHash>

#include <functional>
#include <stdexcept>

namespace app::renderer {

namespace {

using Setter = std::function<void(IShaderProgram &, const char *, const QVariant &)>;

// The table is keyed by the exact type, so value<T>() only unpacks and does not convert.
template <typename T> Setter setterOf()
{
    return [](IShaderProgram &program, const char *name, const QVariant &value) {
        program.setUniform(name, value.value<T>());
    };
}

// Setters by the exact type of a QVariant, built on first use.
const QHash<int, Setter> &settersMap()
{
    static const QHash<int, Setter> map {
        { QMetaType::Int, setterOf<int>() },
        { QMetaType::Double, setterOf<double>() },
        { QMetaType::Float,
            [](IShaderProgram &program, const char *name, const QVariant &value) {
                // Widened so that a float takes the same setter as a double.
                program.setUniform(name, double(value.value<float>()));
            } },
        { QMetaType::QColor,
            [](IShaderProgram &program, const char *name, const QVariant &value) {
                // The colour is sent as it stands; a caller who wants it made linear has to use
                // the QColor overload directly.
                program.setUniform(name, value.value<QColor>(), false);
            } },
        { qMetaTypeId<glm::vec2>(), setterOf<glm::vec2>() },
        { qMetaTypeId<glm::vec3>(), setterOf<glm::vec3>() },
        { qMetaTypeId<glm::vec4>(), setterOf<glm::vec4>() },
        { qMetaTypeId<glm::mat4x4>(), setterOf<glm::mat4x4>() },
        { qMetaTypeId<Sampler>(),
            [](IShaderProgram &program, const char *name, const QVariant &value) {
                program.setSampler(name, value.value<Sampler>());
            } },
    };
    return map;
}

} // namespace

ShaderProgramBase::ShaderProgramBase(const sParsedShaderData &data)
    : m_data(data)
{
    // Builds the first effective state from the file's one. During construction this call reaches
    // the version in this class, not an override in a derived one.
    setRenderStateOverride(sShaderRenderStateOverride());
}

ShaderProgramBase::~ShaderProgramBase() = default;

void ShaderProgramBase::bind(IBackend *backend)
{
    Q_ASSERT_X(backend, "ShaderProgramBase::bind", "bind with the frame's backend");
    m_backend = backend;
    m_textureUnits.clear();
    // The state can be null here, when the file has no render state and the override is empty.
    backend->applyRenderState(m_renderState);
}

const IShaderProgram::sParsedShaderData &ShaderProgramBase::parsedData() const { return m_data; }

SamplerParamsPtr ShaderProgramBase::samplerParams(const char *name) const
{
    const auto hint = m_data.hints.constFind(QString::fromUtf8(name));
    if (hint == m_data.hints.cend())
        return nullptr;
    // A hint that holds another type gives a default-made pointer, as QVariant::value does on a
    // mismatch.
    return hint->value.value<SamplerParamsPtr>();
}

void ShaderProgramBase::setUniform(const char *name, const QColor &color, bool toLinear)
{
    const QColor value = toLinear ? ColorSpaceConverter::instance().colorToLinear(color) : color;
    // Channels go out as fractions, so opaque red, 255 0 0, becomes (1, 0, 0, 1).
    setUniform(name,
        glm::vec4(float(value.redF()), float(value.greenF()), float(value.blueF()),
            float(value.alphaF())));
}

void ShaderProgramBase::setUniform(const QString &name, const QVariant &value)
{
    const auto setter = settersMap().constFind(value.userType());
    // Types are not converted to a near one: a bool or an unsigned value has no entry and throws,
    // though int has one.
    if (setter == settersMap().cend())
        throw std::runtime_error(
            QStringLiteral("Uniform '%1' has type '%2' that doesn't have a corresponding setter "
                           "function.")
                .arg(name, QString::fromLatin1(value.typeName()))
                .toStdString());
    // Held in a variable because the setter receives a pointer into it, which must stay valid
    // during the call.
    const QByteArray utf8 = name.toUtf8();
    setter.value()(*this, utf8.constData(), value);
}

sShaderRenderStateOverride ShaderProgramBase::renderStateOverride() const { return m_override; }

void ShaderProgramBase::setRenderStateOverride(const sShaderRenderStateOverride &overrides)
{
    m_override = overrides;
    // Always from the file's state, so fields an earlier override set fall back to it. A file
    // without a render state draws with the default one, so an override lays over that.
    m_renderState = cloneRenderState(m_data.renderState);
    if (!m_renderState && !overrides.isEmpty())
        m_renderState = sShaderRenderState::create();
    if (m_renderState)
        sShaderRenderState::apply(overrides, *m_renderState);
}

RenderStatePtr ShaderProgramBase::renderState() const { return m_renderState; }

int ShaderProgramBase::textureUnitFor(const char *name)
{
    if (!hasUniform(name))
        return -1;
    const QString key = QString::fromUtf8(name);
    const auto unit = m_textureUnits.constFind(key);
    if (unit != m_textureUnits.cend())
        return unit.value();
    // Units are never removed one by one, so the count is the next free number: asking for uA, uB
    // and uA again gives 0, 1 and 0.
    const int next = m_textureUnits.size();
    m_textureUnits.insert(key, next);
    return next;
}

void ShaderProgramBase::releaseBinding()
{
    m_backend = nullptr;
    m_textureUnits.clear();
}

} // namespace app::renderer
