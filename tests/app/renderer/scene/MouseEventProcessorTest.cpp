// Mouse sequences through the processor: clicks, drags, hover, enter and leave, with and without
// capture.
#include "app/renderer/scene/MouseEventProcessor.h"

#include "tests/support/TestHelpers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace app::renderer;

namespace {

// Records the callbacks in order; each consumes its event.
struct Recorder
{
    // The callbacks stored in the processor capture `this`, so the recorder must stay in place,
    // uncopied, for as long as events are sent.
    explicit Recorder(MouseEventProcessor &processor)
    {
        // Builds a callback per name; the name is captured as a pointer, which is fine for string
        // literals.
        const auto note = [this](const char *name) {
            return [this, name](const sMouseInfo &) {
                calls.push_back(name);
                return true;
            };
        };
        processor.onPress = note("press");
        processor.onClick = note("click");
        processor.onHover = note("hover");
        processor.onDragStart = note("dragStart");
        // The drag callbacks also receive the anchor, so they are written out and keep it for the
        // identity check.
        processor.onDrag = [this](std::shared_ptr<sMouseAnchor> anchor, const sMouseInfo &) {
            calls.push_back("drag");
            anchors.push_back(anchor);
            return true;
        };
        processor.onDragEnd = [this](std::shared_ptr<sMouseAnchor> anchor, const sMouseInfo &) {
            calls.push_back("dragEnd");
            anchors.push_back(anchor);
            return true;
        };
        processor.onEnter = note("enter");
        processor.onLeave = note("leave");
        // Returns nothing, so it can't consume an event; it sees the raw kind, also for kinds that
        // have no callback of their own.
        processor.onEvent = [this](int kind, const sMouseInfo &) { kinds.push_back(kind); };
    }

    std::vector<std::string> calls;
    std::vector<int> kinds;
    std::vector<std::shared_ptr<sMouseAnchor>> anchors;
};

// One pressed button, and a fixed 100 x 100 size; the tests vary the position alone.
sMouseInfo at(float x, float y) { return { { x, y }, 1, QSizeF(100, 100) }; }

struct SequenceCase
{
    const char *what;
    // Kinds as the sequences show them: 0 press, 1 move, 2 release, 3 enter, 4 leave.
    std::vector<int> kinds;
    std::vector<std::string> calls;
};

void PrintTo(const SequenceCase &c, std::ostream *out) { *out << c.what; }

class MouseSequenceTest : public testing::TestWithParam<SequenceCase>
{
};

TEST_P(MouseSequenceTest, callsTheCallbacksInOrder)
{
    MouseEventProcessor processor;
    Recorder recorder(processor);
    float x = 10;
    // Each event sits one unit further right (10, 11, 12 ...). All must report true, since the
    // recorder's callbacks consume what they get.
    for (const int kind : GetParam().kinds)
        EXPECT_TRUE(processor.processMouseEvent(kind, at(x++, 20)));
    EXPECT_EQ(recorder.calls, GetParam().calls);
    EXPECT_EQ(recorder.kinds, GetParam().kinds);
}

// The first move after a press yields both dragStart and drag, later moves drag alone. A release
// ends a drag if one began, and is a click otherwise, even with no press before it. A press during
// a drag starts afresh without a dragEnd, so the release after it is a click.
INSTANTIATE_TEST_SUITE_P(Sequences, MouseSequenceTest,
    testing::Values(SequenceCase { "click", { 0, 2 }, { "press", "click" } },
        SequenceCase {
            "drag", { 0, 1, 1, 2 }, { "press", "dragStart", "drag", "drag", "dragEnd" } },
        SequenceCase { "hover", { 1, 1 }, { "hover", "hover" } },
        SequenceCase { "release without press", { 2 }, { "click" } },
        SequenceCase { "enter and leave", { 3, 4 }, { "enter", "leave" } },
        SequenceCase { "second press restarts", { 0, 1, 0, 2 },
            { "press", "dragStart", "drag", "press", "click" } },
        SequenceCase { "hover after a drag", { 0, 1, 2, 1 },
            { "press", "dragStart", "drag", "dragEnd", "hover" } }),
    qv::test::NameFromWhat());

TEST(MouseEventProcessorTest, aDragBackOntoThePressPointIsStillADrag)
{
    MouseEventProcessor processor;
    Recorder recorder(processor);
    processor.processMouseEvent(0, at(5, 5));
    // The pointer has not moved from (5, 5), yet the move event alone makes it a drag: there is no
    // distance to exceed.
    processor.processMouseEvent(1, at(5, 5));
    processor.processMouseEvent(2, at(5, 5));
    EXPECT_EQ(
        recorder.calls, (std::vector<std::string> { "press", "dragStart", "drag", "dragEnd" }));
    ASSERT_EQ(recorder.anchors.size(), 2u);
    // Pointer equality, not equal contents: state that a handler keeps in the anchor at the first
    // drag is still there at dragEnd.
    EXPECT_EQ(recorder.anchors[0], recorder.anchors[1]) << "one anchor for the whole drag";
    EXPECT_EQ(recorder.anchors[1]->position, glm::vec2(5, 5));
    EXPECT_EQ(recorder.anchors[1]->buttons, 1);
}

TEST(MouseEventProcessorTest, captureHoldsFromPressToRelease)
{
    MouseEventProcessor processor;
    EXPECT_FALSE(processor.processMouseEvent(0, at(1, 1))) << "no callbacks, no capture";
    EXPECT_FALSE(processor.isCaptured());
    // Releases the button again, so the next part starts with nothing pressed.
    processor.processMouseEvent(2, at(1, 1));

    processor.setCapture(true);
    EXPECT_TRUE(processor.capture());
    EXPECT_FALSE(processor.isCaptured()) << "nothing pressed";
    // With capture on, a press is consumed although no callback is set.
    EXPECT_TRUE(processor.processMouseEvent(0, at(1, 1)));
    EXPECT_TRUE(processor.isCaptured());
    // Being captured and consuming are separate: the move reports false without a callback, and
    // the capture still holds until the release.
    EXPECT_FALSE(processor.processMouseEvent(1, at(2, 1)));
    EXPECT_TRUE(processor.isCaptured());
    EXPECT_FALSE(processor.processMouseEvent(2, at(2, 1)));
    EXPECT_FALSE(processor.isCaptured());
}

TEST(MouseEventProcessorTest, captureEndsBeforeTheDragEndReturns)
{
    MouseEventProcessor processor;
    processor.setCapture(true);
    // Starts as true, so the test also fails if the callback is not called at all.
    bool capturedInside = true;
    processor.onDragEnd = [&](std::shared_ptr<sMouseAnchor> anchor, const sMouseInfo &) {
        capturedInside = processor.isCaptured();
        // The result passes through as the event's result, so the check below also proves that an
        // anchor was handed over.
        return anchor != nullptr;
    };
    processor.processMouseEvent(0, at(1, 1));
    processor.processMouseEvent(1, at(9, 9));
    EXPECT_TRUE(processor.processMouseEvent(2, at(9, 9)));
    EXPECT_FALSE(capturedInside);
    EXPECT_FALSE(processor.isCaptured());
}

TEST(MouseEventProcessorTest, unknownKindsAreSeenButNotConsumed)
{
    MouseEventProcessor processor;
    Recorder recorder(processor);
    // onEvent hears of the kind before or without any dispatch, while the false result lets the
    // event go on to others.
    EXPECT_FALSE(processor.processMouseEvent(7, at(1, 1)));
    EXPECT_EQ(recorder.kinds, std::vector<int> { 7 });
    EXPECT_TRUE(recorder.calls.empty());
}

TEST(MouseEventProcessorTest, aMissingDragCallbackLeavesTheStartResult)
{
    MouseEventProcessor processor;
    processor.onDragStart = [](const sMouseInfo &) { return true; };
    processor.processMouseEvent(0, at(1, 1));
    // The first move runs the start callback, whose true stands because there is no onDrag to
    // overrule it. The second move has no start to run and reports false, as does the release
    // without onDragEnd.
    EXPECT_TRUE(processor.processMouseEvent(1, at(2, 2)));
    EXPECT_FALSE(processor.processMouseEvent(1, at(3, 3)));
    EXPECT_FALSE(processor.processMouseEvent(2, at(3, 3)));
}

} // namespace
