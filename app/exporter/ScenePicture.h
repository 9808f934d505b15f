#pragma once

#include <QColor>
#include <QImage>
#include <QSize>

namespace app::exporter {

struct sExportScene;

// A still picture of an export scene as its camera sees it, for readers that cannot show the
// model in 3D (the page of a 3D PDF). Drawn on the processor, so the batch fold without a
// display draws it too and the same scene always gives the same pixels: the export meshes
// (exportGeometry) of every element, projected with the scene's orbit camera (the one the 3D
// view opens with), the surfaces that face the camera filled with a depth buffer so that the
// nearest one shows at every pixel, each with its material's artwork or tint and lit from the
// camera.
class ScenePicture
{
public:
    // `size` in pixels; the field of view spans its shorter side, as a 3D PDF view's does.
    ScenePicture(const sExportScene &scene, QSize size);

    // The picture over `background`; a null image when the scene has nothing the camera sees.
    // Any thread.
    QImage draw(const QColor &background) const;

private:
    const sExportScene &m_scene;
    QSize m_size;
};

} // namespace app::exporter
