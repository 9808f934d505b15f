#pragma once

#include "app/renderer/core/IRendererDependable.h"
#include "app/renderer/scene/Node3DBase.h"

#include <QColor>

#include <memory>

namespace app::model {
class ElementSnapshot;
} // namespace app::model

namespace app::renderer {

class IMaterial;
class LinesComponent;
class VisualProfile;

// The dieline of one folded element drawn on its model: all cut lines of the posed snapshot in
// one solid line set, all crease lines in one dashed set, in the visual profile's styles. A
// child of the element's model in the element's own space, rebuilt for every new snapshot;
// its solid-colour materials come from the pipeline it is attached under. Render thread.
class QuorvelDieline3D : public Node3DBase, public virtual IRendererDependable
{
public:
    // Both must be present.
    QuorvelDieline3D(const std::shared_ptr<const app::model::ElementSnapshot> &snapshot,
        const std::shared_ptr<VisualProfile> &profile);
    ~QuorvelDieline3D() override;

    // New solid-colour materials of the pipeline for both line sets.
    void onRendererChanged(const std::shared_ptr<IRenderer> &renderer) override;

    const std::shared_ptr<LinesComponent> &cutLines() const { return m_cutLines; }
    const std::shared_ptr<LinesComponent> &creaseLines() const { return m_creaseLines; }

private:
    QColor m_cutColor;
    QColor m_creaseColor;
    std::shared_ptr<LinesComponent> m_cutLines;
    std::shared_ptr<LinesComponent> m_creaseLines;
    std::shared_ptr<IMaterial> m_cutMaterial;
    std::shared_ptr<IMaterial> m_creaseMaterial;
};

} // namespace app::renderer
