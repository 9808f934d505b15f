/*
 * Draws 3D lines as camera-independent quads, two triangles per segment, whose final shape is left
 * to the line program. Points become vertices and indices on the CPU, and these go into two static
 * buffers, rebuilt only when the topology changes. Width, dash and antialiasing are plain values
 * that draw passes as uniforms. Construction, topology changes, destruction and drawing all need
 * the OpenGL context current.
 */
#include "app/renderer/gl/GLLines3D.h"
#include "app/renderer/gl/glErrors.h"

#include "app/renderer/core/binder.h"
#include "app/renderer/gl/AttributeArrays.h"
#include "app/renderer/gl/GLBackend.h"
#include "app/renderer/materials/ColorMaterial.h"
#include "app/renderer/shaders/setStandardMatrices.h"

#include <QOpenGLContext>

#include <cmath>
#include <stdexcept>

namespace app::renderer::gl {

namespace {

// Four points of 12 bytes, two distances of 4 and a corner of 8 make 64, so there is no padding.
// The offsets and the stride used in draw rest on this.
static_assert(sizeof(GLLines3D::sVertex) == 64, "the line program reads 64-byte vertices");

constexpr int kStride = int(sizeof(GLLines3D::sVertex));
// Lines up to this width are drawn this wide and fainter instead of thinner.
constexpr float kThinWidth = 2.0f;

// Adds one segment as four vertices that are equal except for `corner`, so only the corner lets
// the program spread them into a quad. The distances are lengths along the line at a and b, and
// previous and next are the neighbouring points for miters.
void addSegment(GLLines3D::sGeometry &geometry, const glm::vec3 &a, float distanceA,
    const glm::vec3 &b, float distanceB, const glm::vec3 &previous, const glm::vec3 &next)
{
    const auto first = std::uint32_t(geometry.vertices.size());
    for (const glm::vec2 corner :
        { glm::vec2(-1, 0), glm::vec2(1, 0), glm::vec2(-1, 1), glm::vec2(1, 1) })
        geometry.vertices.push_back({ a, distanceA, b, distanceB, corner, previous, next });
    // Two triangles with the same winding that share the edge 1-2. For the second segment `first`
    // is 4, which gives 4, 5, 6 and 7, 6, 5.
    for (const std::uint32_t offset : { 0u, 1u, 2u, 3u, 2u, 1u })
        geometry.indices.push_back(first + offset);
}

QOpenGLFunctions &currentFunctions() { return *QOpenGLContext::currentContext()->functions(); }

} // namespace

// The geometry is built from the members, not the arguments, so m_points and m_topology must stay
// declared before m_geometry.
GLLines3D::GLLines3D(const std::vector<glm::vec3> &points, eLineTopology topology)
    : m_topology(topology)
    , m_points(points)
    , m_geometry(buildGeometry(m_points, m_topology))
{
    prepareBuffers();
}

GLLines3D::~GLLines3D() { releaseBuffers(); }

GLLines3D::sGeometry GLLines3D::buildGeometry(
    const std::vector<glm::vec3> &points, eLineTopology topology)
{
    sGeometry geometry;
    const size_t count = points.size();
    if (count < 2)
        return geometry;
    // Five points give two separate segments, the last point being left out, or a strip of four
    // with 16 vertices and 24 indices.
    const size_t segments = topology == eLineTopology::Segments ? count / 2 : count - 1;
    geometry.vertices.reserve(4 * segments);
    geometry.indices.reserve(6 * segments);
    if (topology == eLineTopology::Segments) {
        for (size_t i = 0; i + 1 < count; i += 2) {
            const glm::vec3 &a = points[i];
            const glm::vec3 &b = points[i + 1];
            // Distances start at 0 again for each pair, so dashes do not run on from one segment
            // to the next. The zero neighbours are not read, as draw enables those attributes only
            // for strips.
            addSegment(geometry, a, 0.0f, b, glm::length(b - a), glm::vec3(0), glm::vec3(0));
        }
        return geometry;
    }
    float accumulated = 0.0f;
    for (size_t i = 1; i < count; ++i) {
        const glm::vec3 &a = points[i - 1];
        const glm::vec3 &b = points[i];
        // The ends extend straight on, so they get no miter.
        const glm::vec3 previous = i >= 2 ? points[i - 2] : 2.0f * a - b;
        // For a last segment from x = 1 to x = 3 the made-up next point is x = 5.
        const glm::vec3 next = i + 1 < count ? points[i + 1] : 2.0f * b - a;
        // The distance runs on through the strip, so dashes continue across joints: points at x =
        // 0, 3 and 7 give 0 to 3, then 3 to 7.
        const float end = accumulated + glm::length(b - a);
        addSegment(geometry, a, accumulated, b, end, previous, next);
        accumulated = end;
    }
    return geometry;
}

void GLLines3D::prepareBuffers()
{
    if (m_vertexBuffer || m_indexBuffer)
        throw std::runtime_error("GLLines3D::prepareBuffers() shouldn't be called with existing "
                                 "buffer, release old buffers first.");
    // With fewer than two points this is 0: the buffers are still made, and draw then draws
    // nothing.
    m_indexCount = GLsizei(m_geometry.indices.size());
    QOpenGLFunctions &gl = currentFunctions();
    gl.glGenBuffers(1, &m_vertexBuffer);
    gl.glBindBuffer(GL_ARRAY_BUFFER, m_vertexBuffer);
    gl.glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(m_geometry.vertices.size() * sizeof(sVertex)),
        m_geometry.vertices.data(), GL_STATIC_DRAW);
    gl.glBindBuffer(GL_ARRAY_BUFFER, 0);
    gl.glGenBuffers(1, &m_indexBuffer);
    gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_indexBuffer);
    gl.glBufferData(GL_ELEMENT_ARRAY_BUFFER,
        GLsizeiptr(m_geometry.indices.size() * sizeof(std::uint32_t)), m_geometry.indices.data(),
        GL_STATIC_DRAW);
    gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    checkGlErrors("GLLines3D::prepareBuffers");
}

void GLLines3D::releaseBuffers()
{
    // Without buffers no context is touched. If just one exists, the other name is 0, which
    // glDeleteBuffers ignores.
    if (!m_vertexBuffer && !m_indexBuffer)
        return;
    const GLuint buffers[] = { m_vertexBuffer, m_indexBuffer };
    currentFunctions().glDeleteBuffers(2, buffers);
    checkGlErrors("GLLines3D::releaseBuffers");
    // Zeroed names make a second release do nothing and let prepareBuffers run again.
    m_vertexBuffer = 0;
    m_indexBuffer = 0;
}

eLineTopology GLLines3D::topology() const { return m_topology; }

void GLLines3D::setTopology(eLineTopology topology)
{
    if (topology == m_topology)
        return;
    m_topology = topology;
    // The old buffers must go first, because prepareBuffers throws while either exists.
    releaseBuffers();
    m_geometry = buildGeometry(m_points, m_topology);
    prepareBuffers();
    m_lineMaterial.reset();
}

float GLLines3D::width() const { return m_width; }

void GLLines3D::setWidth(float width) { m_width = width; }

void GLLines3D::setDash(float dash, float gap)
{
    m_dash = dash;
    m_gap = gap;
}

float GLLines3D::antialiasing() const { return m_antialiasing; }

void GLLines3D::setAntialiasing(float range) { m_antialiasing = range; }

RenderStatePtr GLLines3D::renderState() const
{
    // This is the state of the last draw's material; before the first draw, or after a topology
    // change, it is the default one.
    return m_lineMaterial ? m_lineMaterial->renderState() : sShaderRenderState::defaultState();
}

// Nothing to update, since draw takes the renderer from its params each time.
void GLLines3D::onRendererChanged(const std::shared_ptr<IRenderer> &) { }

void GLLines3D::draw(const RenderingParamsPtr &params, const sDrawItem &item)
{
    Q_ASSERT_X(params && item.material, "GLLines3D::draw", "draw a frame with a material");
    m_lineMaterial.reset();
    const std::shared_ptr<ColorMaterialBase> material
        = ColorMaterial<LineColorMarker>::create(params->renderer, Qt::white);
    // Lines stay white unless the item's material is a color material.
    if (const auto colored = std::dynamic_pointer_cast<ColorMaterialBase>(item.material))
        material->color = colored->color;
    // The item's per-material state changes apply, but lines always blend.
    if (const ShaderProgramPtr own = item.material->shaderProgram()) {
        sShaderRenderStateOverride overrides = own->renderStateOverride();
        overrides.blendFunc.reset();
        material->shaderProgram()->setRenderStateOverride(overrides);
    }
    m_lineMaterial = material;

    const ShaderProgramPtr program = material->effectiveProgram();
    const std::shared_ptr<QOpenGLShaderProgram> glProgram = GLBackend::toGLProgram(program);
    auto *backend = dynamic_cast<GLBackend *>(params->backend.get());
    if (!backend)
        throw std::runtime_error("GL line drawing utility got non-OpenGL backend.");

    const BindingPtr binding = makeBinding(backend, material);
    setStandardMatrices(params, program, item.modelMatrix);
    const bool strip = m_topology == eLineTopology::Strip;
    program->setUniform("uAlphaInFragment", 0);
    program->setUniform("uUseMiters", strip ? 1 : 0);
    program->setUniform("uDash", double(m_dash));
    program->setUniform("uGap", double(m_gap));
    // Thin lines keep a width of 2 and lose alpha instead. Width 1 multiplies alpha by 0.5^1.2,
    // about 0.44; width 2 gives a factor of 1, so there is no jump in alpha at the limit.
    if (m_width <= kThinWidth) {
        program->setUniform("uWidth", double(kThinWidth));
        program->setUniform("uAA", 0.0);
        QColor faded = material->color;
        faded.setAlphaF(faded.alphaF() * std::pow(double(m_width) * 0.5, 1.2));
        program->setUniform("uColor", faded, false);
    } else {
        program->setUniform("uWidth", double(m_width + m_antialiasing));
        // The soft edge is capped at a quarter of the width: width 4 with a range of 1.5 gives
        // uWidth 5.5 and uAA 1.
        program->setUniform("uAA", double(std::min(m_antialiasing, m_width * 0.25f)));
    }

    QOpenGLFunctions &gl = *backend->functions();
    {
        AttributeArrays arrays(gl, *glProgram, m_vertexBuffer);
        arrays.enable("in_Position", 2, offsetof(sVertex, corner), kStride);
        // Four floats from a three-float point: the fourth is the distance stored right after it,
        // so the two fields must stay adjacent.
        arrays.enable("in_PointA", 4, offsetof(sVertex, pointA), kStride);
        arrays.enable("in_PointB", 4, offsetof(sVertex, pointB), kStride);
        if (strip) {
            arrays.enable("in_PointPrev", 3, offsetof(sVertex, previous), kStride);
            arrays.enable("in_PointNext", 3, offsetof(sVertex, next), kStride);
        }
        // Runs after the uniforms above, so the item can replace their values.
        if (item.setupUniforms)
            item.setupUniforms(program);
        gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_indexBuffer);
        // The null pointer means offset 0 in the bound index buffer, and GL_UNSIGNED_INT must
        // match the 32-bit indices.
        gl.glDrawElements(GL_TRIANGLES, m_indexCount, GL_UNSIGNED_INT, nullptr);
        checkGlErrors("GLLines3D::draw");
    }
    material->setProgramOverride(nullptr);
}

} // namespace app::renderer::gl
