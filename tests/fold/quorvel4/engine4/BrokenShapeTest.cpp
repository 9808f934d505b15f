/*
 * Checks when a folded shape counts as broken, first on a hand-built pair of panels and then
 * through the whole engine. The small fixture places panel B with a bone matrix, so a test can
 * move or turn it by a known amount and ask collectBrokenCreases for the verdict. A crease fails
 * when its ends lie apart in the two panels or when the angle between them differs from the
 * crease's own. The last test folds a ring of four panels and reads the result from problemsAt.
 */
#include "fold/engine/Snapshot.h"
#include "fold/engine/problemCodes.h"
#include "fold/quorvel4/dielines/Crease.h"
#include "fold/quorvel4/dielines/Dieline.h"
#include "fold/quorvel4/dielines/Panel.h"
#include "fold/quorvel4/engine4/collectBrokenCreases.h"
#include "fold/quorvel4/engine4/createEngine.h"
#include "fold/quorvel4/model3d/Model.h"
#include "fold/quorvel4/model3d/Node.h"
#include "tests/fold/quorvel4/engine4/Layouts.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

namespace {

// Two panels hinged along x = 0 from (0, 0) to (0, 10), each with its own bone; the second
// bone's inverse bind matrix moves panel B away from where the crease wants it.
struct TwoPanels
{
    std::shared_ptr<dielines::Dieline> dieline = std::make_shared<dielines::Dieline>();
    std::shared_ptr<dielines::Crease> crease;
    std::shared_ptr<dielines::model3d::Model> model = std::make_shared<dielines::model3d::Model>();
    std::shared_ptr<quorvel::Snapshot> snapshot = std::make_shared<quorvel::Snapshot>();
    dielines::NodeBones nodeBones;

    // Wires by hand what generation would otherwise produce: dieline, hinge tree, bones and
    // animation. The angle is what the crease asks for, while offsetB is what the pose delivers,
    // so a mismatch between the two is the error under test.
    TwoPanels(float angle, const glm::mat4 &offsetB)
    {
        auto a = dielines::makePanel(dieline.get(), "A");
        auto b = dielines::makePanel(dieline.get(), "B");
        crease = dielines::makeCrease(dieline.get(), { 0, 0 }, { 0, 10 }, "hinge");
        crease->angle = angle;
        crease->panelA = a;
        crease->panelB = b;
        a->creases = { crease };
        b->creases = { crease };

        auto root = std::make_shared<dielines::model3d::Node>();
        root->panel = a;
        auto child = std::make_shared<dielines::model3d::Node>();
        child->panel = b;
        child->crease = crease;
        root->children = { child };
        model->dieline = dieline;
        model->root = root;
        model->nodes = { root, child };

        auto rootBone = std::make_shared<quorvel::Bone>();
        auto childBone = std::make_shared<quorvel::Bone>();
        childBone->inverseBind = offsetB;
        rootBone->children = { childBone };
        snapshot->bones = { rootBone, childBone };
        // The animation has a duration but no channels, so progress moves nothing and the pose
        // comes from offsetB alone.
        snapshot->animation = std::make_shared<quorvel::Animation>();
        snapshot->animation->duration = 1.0;
        // The keys are raw node pointers, valid because model->nodes keeps the nodes alive.
        nodeBones = { { root.get(), rootBone }, { child.get(), childBone } };
    }

    bool broken(double progress = 0.0) const
    {
        return !dielines::collectBrokenCreases(model, snapshot, nodeBones, progress).empty();
    }
};

// The crease lies on the y axis, so this rotation leaves both its ends in place and changes only
// the angle between the panels.
glm::mat4 turnAboutCrease(float degrees)
{
    return glm::rotate(glm::mat4(1.0f), glm::radians(degrees), glm::vec3(0, 1, 0));
}

TEST(CollectBrokenCreases, FlatPanelsAtZeroAngleHold)
{
    EXPECT_FALSE(TwoPanels(0.0f, glm::mat4(1.0f)).broken());
    // Progress outside 0 to 1 must be accepted too and give the same verdict.
    EXPECT_FALSE(TwoPanels(0.0f, glm::mat4(1.0f)).broken(-3.0));
    EXPECT_FALSE(TwoPanels(0.0f, glm::mat4(1.0f)).broken(7.0));
}

TEST(CollectBrokenCreases, EndsApartOrWrongAngleBreak)
{
    struct Case
    {
        const char *name;
        float angle;
        glm::mat4 offsetB;
        bool broken;
    };
    // The pairs enclose the tolerances: the limit for the ends lies between 0.005 and 0.02, the
    // one for the angle between 0.5 and 2 degrees.
    const Case cases[] = {
        { "0.02 apart", 0.0f, glm::translate(glm::mat4(1.0f), { 0.02f, 0, 0 }), true },
        { "0.005 apart", 0.0f, glm::translate(glm::mat4(1.0f), { 0.005f, 0, 0 }), false },
        { "2 degrees off", 30.0f, turnAboutCrease(32.0f), true },
        { "0.5 degrees off", 30.0f, turnAboutCrease(30.5f), false },
    };
    for (const Case &c : cases) {
        // The sign convention of the measured angle decides which way panel B turns.
        TwoPanels plus(c.angle, c.offsetB);
        TwoPanels minus(-c.angle, c.offsetB);
        // A case counts as broken only if both signs fail. With a turn of 30.5 against 30, one
        // sign is off by 0.5 degrees and the other by 60.5, so one passes; with 32 they are off by
        // 2 and 62, and both fail.
        EXPECT_EQ(plus.broken() && minus.broken(), c.broken) << c.name;
    }
}

TEST(CollectBrokenCreases, InconsistentCreasesAreJudgedByTheirEndsOnly)
{
    TwoPanels turned(0.0f, turnAboutCrease(45.0f));
    EXPECT_TRUE(turned.broken());
    // A list of sets, here one set with one crease. Listing the crease drops the angle test, and
    // as the turn keeps its ends together, nothing is left to report.
    turned.model->inconsistentCreases = { { turned.crease } };
    EXPECT_FALSE(turned.broken());

    TwoPanels apart(0.0f, glm::translate(glm::mat4(1.0f), { 0.02f, 0, 0 }));
    apart.model->inconsistentCreases = { { apart.crease } };
    EXPECT_TRUE(apart.broken());
}

TEST(CollectBrokenCreases, MissingInputsOrPanelsGiveNothing)
{
    TwoPanels gone(0.0f, glm::translate(glm::mat4(1.0f), { 1.0f, 0, 0 }));
    EXPECT_TRUE(gone.broken());
    // The same gap of 1.0 was reported just before, so the empty result comes from the lost panel
    // and not from a good fit.
    gone.crease->panelB.reset();
    EXPECT_FALSE(gone.broken());

    TwoPanels state(0.0f, glm::translate(glm::mat4(1.0f), { 1.0f, 0, 0 }));
    EXPECT_TRUE(
        dielines::collectBrokenCreases(nullptr, state.snapshot, state.nodeBones, 0).empty());
    EXPECT_TRUE(dielines::collectBrokenCreases(state.model, nullptr, state.nodeBones, 0).empty());
    // The nodes are still in model->nodes; a missing root alone is enough to give an empty result.
    state.model->root.reset();
    EXPECT_FALSE(state.broken());
}

// End to end: a 200 x 200 sheet with a cross of creases meeting at its centre makes a ring of
// four panels, so one crease closes the ring outside the hinge tree. The sheet folds whole
// along the vertical line when both its halves turn alike; when only the upper half turns, the
// right-hand panels part along the horizontal line as the fold goes on.
struct CrossCase
{
    const char *name;
    double upperAngle, lowerAngle;
    bool brokenFolded;
};

std::shared_ptr<quorvel::IQuorvel> foldCross(const CrossCase &c)
{
    auto drawing = std::make_shared<quorvel::DieDrawing>();
    drawing->width = drawing->height = 200;
    drawing->cuts = engine4test::rectangle(0, 0, 200, 200);
    // The vertical and horizontal lines are each split at (100,100), so the four creases meet in
    // one point. Four panels need only three hinges, which leaves one crease that the pose must
    // satisfy without being driven by it.
    drawing->folds = { engine4test::crease({ 100, 100 }, { 100, 200 }, c.upperAngle, "upper"),
        engine4test::crease({ 100, 0 }, { 100, 100 }, c.lowerAngle, "lower"),
        engine4test::crease({ 0, 100 }, { 100, 100 }, 0.0, "left"),
        engine4test::crease({ 100, 100 }, { 200, 100 }, 0.0, "right") };
    return quorvel::createEngine(quorvel::V4, drawing, quorvel::FoldingParameters());
}

TEST(BrokenShape, CrossedCreasesBreakOnlyWhenTheRingCannotClose)
{
    // With equal angles the right-hand panels turn as one and the ring closes. With 90 against 0
    // or -90 they end in different planes, though they share the crease on the horizontal line.
    const CrossCase cases[] = {
        { "whole sheet folds", 90.0, 90.0, false },
        { "upper half alone", 90.0, 0.0, true },
        { "halves opposite", 90.0, -90.0, true },
    };
    for (const CrossCase &c : cases) {
        const auto engine = foldCross(c);
        ASSERT_TRUE(engine) << c.name;
        // An engine without a model also reports no problems, so the checks below would mean
        // nothing without this one.
        ASSERT_FALSE(engine->snapshot()->bones.empty()) << c.name;
        EXPECT_TRUE(engine->problemsAt(0.0).empty()) << c.name << ": flat sheets are whole";
        const quorvel::Problems folded = engine->problemsAt(1.0);
        // Exactly one problem is expected for a parted ring. Stopping here on a mismatch also
        // keeps front() from being called on an empty list.
        ASSERT_EQ(folded.size(), c.brokenFolded ? 1u : 0u) << c.name;
        if (c.brokenFolded) {
            EXPECT_EQ(folded.front()->code, quorvel::codes::kBrokenShape) << c.name;
            EXPECT_FALSE(folded.front()->segments.empty())
                << c.name << ": the parted crease is shown";
        }
    }
}

} // namespace
