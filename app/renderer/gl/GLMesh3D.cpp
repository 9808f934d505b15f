/*
 * Keeps a triangle mesh on the GPU and draws it with whatever program the item's material
 * currently uses. The constructor copies vertices and indices into two buffers, and drawing only
 * points the program's attributes at them, so later draws send no geometry. Construction, drawing
 * and destruction all go through the current context, so one that can see these buffers must be
 * current each time.
 */
#include "app/renderer/gl/GLMesh3D.h"
#include "app/renderer/gl/glErrors.h"

#include "app/renderer/gl/AttributeArrays.h"
#include "app/renderer/gl/GLBackend.h"
#include "app/renderer/materials/IMaterial.h"
#include "app/renderer/shaders/setStandardMatrices.h"

#include <QOpenGLContext>

namespace app::renderer::gl {

namespace {

// The fold engine's vertex record, as the buffer holds it.
constexpr int kStride = int(sizeof(quorvel::Vertex));

} // namespace

GLMesh3D::GLMesh3D(MeshDataConstPtr meshData)
    : m_meshData(std::move(meshData))
{
    Q_ASSERT_X(m_meshData, "GLMesh3D::GLMesh3D", "make meshes from mesh data");
    // Read through the member, since the parameter has been moved from by now.
    const auto &vertices = m_meshData->vertices();
    const auto &indices = m_meshData->indices();
    m_indexCount = GLsizei(indices.size());
    QOpenGLFunctions *gl = QOpenGLContext::currentContext()->functions();
    gl->glGenBuffers(1, &m_vertexBuffer);
    gl->glBindBuffer(GL_ARRAY_BUFFER, m_vertexBuffer);
    gl->glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(quorvel::Vertex)),
        vertices.data(), GL_STATIC_DRAW);
    gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
    gl->glGenBuffers(1, &m_indexBuffer);
    gl->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_indexBuffer);
    gl->glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(std::uint32_t)),
        indices.data(), GL_STATIC_DRAW);
    // Neither buffer stays bound, so later code that passes client memory pointers is not read as
    // giving offsets into them.
    gl->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    checkGlErrors("GLMesh3D: upload the buffers");
}

GLMesh3D::~GLMesh3D()
{
    QOpenGLFunctions *gl = QOpenGLContext::currentContext()->functions();
    const GLuint buffers[] = { m_vertexBuffer, m_indexBuffer };
    gl->glDeleteBuffers(2, buffers);
    checkGlErrors("GLMesh3D: delete the buffers");
}

MeshDataConstPtr GLMesh3D::meshData() const { return m_meshData; }

void GLMesh3D::draw(const RenderingParamsPtr &params, const sDrawItem &item)
{
    Q_ASSERT_X(item.material, "GLMesh3D::draw", "draw with a material");
    const ShaderProgramPtr program = item.material->effectiveProgram();
    const std::shared_ptr<QOpenGLShaderProgram> glProgram = GLBackend::toGLProgram(program);
    setStandardMatrices(params, program, item.modelMatrix);
    QOpenGLFunctions *gl = QOpenGLContext::currentContext()->functions();
    AttributeArrays arrays(*gl, *glProgram, m_vertexBuffer);
    // Byte offsets into one vertex record: three position floats take bytes 0 to 11, three normal
    // floats 12 to 23, and the texture coordinates start at 24. A change to the record's layout
    // must be repeated here.
    arrays.enable("in_Position", 3, 0, kStride);
    arrays.enable("in_Normal", 3, 12, kStride);
    arrays.enable("in_TexCoord", 2, 24, kStride);
    if (item.setupUniforms)
        item.setupUniforms(program);
    // With an index buffer bound, the null pointer in the draw call means offset 0 in that buffer.
    gl->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_indexBuffer);
    gl->glDrawElements(GL_TRIANGLES, m_indexCount, GL_UNSIGNED_INT, nullptr);
    checkGlErrors("GLMesh3D::draw");
}

} // namespace app::renderer::gl
