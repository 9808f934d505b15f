#pragma once

#include "app/renderer/core/IMesh3D.h"

#include <QOpenGLFunctions>

namespace app::renderer::gl {

// A triangle mesh in two static buffer objects, uploaded once on the context current when it
// is made and deleted on the one current when it goes; a changed mesh is a new object.
// Render thread.
class GLMesh3D : public IMesh3D
{
public:
    explicit GLMesh3D(MeshDataConstPtr meshData);
    ~GLMesh3D() override;
    GLMesh3D(const GLMesh3D &) = delete;
    GLMesh3D &operator=(const GLMesh3D &) = delete;

    MeshDataConstPtr meshData() const override;
    // Feeds "in_Position", "in_Normal" and "in_TexCoord" where the material's effective
    // program has them; the caller has bound the material.
    void draw(const RenderingParamsPtr &params, const sDrawItem &item) override;

private:
    MeshDataConstPtr m_meshData;
    GLuint m_vertexBuffer = 0;
    GLuint m_indexBuffer = 0;
    GLsizei m_indexCount = 0;
};

} // namespace app::renderer::gl
