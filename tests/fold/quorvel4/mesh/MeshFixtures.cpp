/*
 * Builds the small dielines that the mesh tests share. A dieline gets its creases first, then the
 * panels that refer to them, and fixOrientation last, once the panels are in place; modelOf then
 * makes the node tree from it.
 */
#include "tests/fold/quorvel4/mesh/MeshFixtures.h"

#include "fold/quorvel4/dielines/Crease.h"
#include "fold/quorvel4/dielines/Dieline.h"
#include "fold/quorvel4/dielines/Panel.h"
#include "fold/quorvel4/model3d/Model.h"
#include "fold/quorvel4/model3d/buildModel3d.h"

#include <gtest/gtest.h>

namespace meshtest {

dielines::Rect rect(float x0, float y0, float x1, float y1)
{
    dielines::Rect r;
    r.min = { x0, y0 };
    r.max = { x1, y1 };
    return r;
}

std::shared_ptr<dielines::Panel> addPanel(dielines::Dieline &dieline, const std::string &name,
    const std::vector<glm::vec2> &corners,
    const std::vector<std::shared_ptr<dielines::Crease>> &sides)
{
    auto panel = dielines::makePanel(&dieline, name);
    // There must be at least one corner, since the loop starts at the first; the modulo below
    // brings the last cut back to it.
    panel->beginLoop(corners.front());
    for (std::size_t i = 0; i < corners.size(); ++i) {
        const auto crease = i < sides.size() ? sides[i] : nullptr;
        if (crease)
            EXPECT_EQ(panel->addCreaseEdge(crease), 0) << name << " side " << i;
        else
            panel->addPoint(corners[(i + 1) % corners.size()]);
    }
    return panel;
}

std::shared_ptr<dielines::Dieline> hingedPair(float angle, const dielines::Rect &canvas)
{
    auto d = std::make_shared<dielines::Dieline>(canvas);
    auto hinge = dielines::makeCrease(d.get(), { 100, 0 }, { 100, 50 }, "hinge");
    // Keyframes take the time first, then the angle in degrees.
    hinge->addKeyframe(0.0f, 0.0f);
    hinge->addKeyframe(1.0f, angle);
    d->basePanel = addPanel(
        *d, "left", { { 0, 0 }, { 100, 0 }, { 100, 50 }, { 0, 50 } }, { nullptr, hinge });
    // Both panels hold the same crease object, which is what joins them: side 1 on the left, side
    // 3 on the right.
    addPanel(*d, "right", { { 100, 0 }, { 200, 0 }, { 200, 50 }, { 100, 50 } },
        { nullptr, nullptr, nullptr, hinge });
    d->fixOrientation();
    return d;
}

std::shared_ptr<dielines::model3d::Model> modelOf(const std::shared_ptr<dielines::Dieline> &d)
{
    return dielines::buildModel3d(d);
}

} // namespace meshtest
