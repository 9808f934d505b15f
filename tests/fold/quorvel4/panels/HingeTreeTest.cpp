// From a JSON layout through loops, panels and anchors to the hinge tree.

#include "fold/quorvel4/dielines/Dieline.h"
#include "fold/quorvel4/dielines/Loop.h"
#include "fold/quorvel4/dielines/Panel.h"
#include "fold/quorvel4/model3d/Model.h"
#include "fold/quorvel4/model3d/Node.h"
#include "fold/quorvel4/model3d/buildModel3d.h"
#include "tests/fold/support/PanelRun.h"

#include <gtest/gtest.h>

TEST(HingeTree, tuckEndIsRootedAtThePanelItsBottomAnchorMarks)
{
    quorvel::DieDrawing drawing = panelstest::loadLayout("tuck-end.json");
    ASSERT_TRUE(drawing.bottom);
    panelstest::PanelRun run(drawing, true);
    run.dieline->fixOrientation();
    const auto model = dielines::buildModel3d(run.dieline);

    ASSERT_TRUE(run.dieline->basePanel);
    ASSERT_TRUE(model->root);
    EXPECT_EQ(model->root->panel, run.dieline->basePanel);
    EXPECT_EQ(model->nodes.size(), run.dieline->panels.size()) << "every panel is reached";

    // The anchor lies in the base panel: its bounds hold the anchor point.
    const auto &bounds = run.dieline->basePanel->bounds;
    const glm::vec2 anchor(drawing.bottom->point);
    EXPECT_TRUE(anchor.x >= bounds.min.x && anchor.x <= bounds.max.x && anchor.y >= bounds.min.y
        && anchor.y <= bounds.max.y);

    // Moving the anchor into the other panel roots the tree there.
    const auto otherPanel = run.dieline->panels[0] == run.dieline->basePanel
        ? run.dieline->panels[1]
        : run.dieline->panels[0];
    const auto &otherBounds = otherPanel->bounds;
    drawing.bottom->point = quorvel::Point2(
        (otherBounds.min.x + otherBounds.max.x) / 2, (otherBounds.min.y + otherBounds.max.y) / 2);
    panelstest::PanelRun moved(drawing, true);
    moved.dieline->fixOrientation();
    const auto movedModel = dielines::buildModel3d(moved.dieline);
    ASSERT_TRUE(movedModel->root);
    EXPECT_NE(movedModel->root->panel->bounds.min, run.dieline->basePanel->bounds.min);
}
