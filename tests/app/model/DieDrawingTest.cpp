/*
 * Checks that an engine drawing handed to a drawing store with setDieline comes back equal from
 * dieline, and that the change is a single step on the undo stack. The fixture holds a document,
 * its undo stack and one drawing store. Tests feed it plain engine values, then compare drawings
 * for content and store pointers for identity. Parameterised groups repeat the round trip with
 * out-of-range values and with one anchor missing, and a last group edits the stores directly.
 * Store types are registered in the suite set-up, before a fixture creates its drawing.
 */
#include "app/model/DieDrawing.h"

#include "app/common/Exception.h"
#include "app/model/Curve2d.h"
#include "app/model/CurveSegment2d.h"
#include "app/model/registerModelTypes.h"
#include "fold/engine/DieDrawing.h"
#include "tests/support/TestHelpers.h"
#include "toolbox/error/exception.h"
#include "toolbox/qt/model/Document.h"
#include "toolbox/qt/model/registerStoreType.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QUndoStack>

#include <cmath>
#include <functional>
#include <ostream>
#include <set>
#include <string>

namespace quorvel {

// Readable failure output for whole-drawing comparisons.
void PrintTo(const DieDrawing &d, std::ostream *os)
{
    // GoogleTest finds PrintTo by argument-dependent lookup, so this function has to stay in the
    // namespace of DieDrawing.
    const auto point = [os](const Point2 &p) { *os << "(" << p.x << "," << p.y << ")"; };
    const auto path = [&](const Path &segments) {
        for (const CubicSegment &s : segments) {
            *os << " [";
            for (const Point2 &p : { s.start, s.control1, s.control2, s.end })
                point(p);
            *os << "]";
        }
    };
    *os << "cuts:";
    // The braces go around each path, so an empty cut still shows up as "{ }" and the number of
    // cuts can be read from the output.
    for (const Path &cut : d.cuts) {
        *os << " {";
        path(cut);
        *os << " }";
    }
    *os << " folds:";
    for (const Fold &fold : d.folds) {
        *os << " {" << fold.angle << " '" << fold.name << "' '" << fold.animation << "'";
        path(fold.segments);
        *os << " }";
    }
    // The two arrays run in parallel: entry i of one names the anchor at entry i of the other. A
    // further anchor needs an entry in both and a higher loop bound.
    const char *names[] = { "bottom", "top", "front", "back" };
    const std::optional<Anchor> *anchors[] = { &d.bottom, &d.top, &d.front, &d.back };
    for (int i = 0; i < 4; ++i) {
        *os << " " << names[i] << ":";
        // An unset anchor prints as "none", which keeps it apart from an anchor at the origin
        // without parameters, printed as (0,0)''.
        if (*anchors[i]) {
            point((*anchors[i])->point);
            *os << "'" << (*anchors[i])->parameters << "'";
        } else {
            *os << "none";
        }
    }
    *os << " size " << d.width << "x" << d.height;
}

} // namespace quorvel

namespace {

using app::model::Anchor;
using app::model::AnchorPtr;
using app::model::Curve2d;
using app::model::Curve2dPtr;
using app::model::CurveSegment2d;
using app::model::DieDrawing;
using app::model::DieDrawingPtr;
using app::model::Layer2d;
using app::model::Vector2;
using toolbox::qt::model::create;
using toolbox::qt::model::DataStorePtr;
using toolbox::qt::model::Document;
using toolbox::qt::model::storeFromVariant;
using toolbox::qt::model::UndoStackPtr;
using toolbox::qt::model::variantFromStore;

// GoogleTest calls the inherited suite set-up once for each fixture class that has tests, so this
// runs several times in one process and registration has to tolerate repeats.
void registerTypes()
{
    app::model::registerModelTypes();
    using toolbox::qt::model::registerStoreType;
    registerStoreType<DieDrawing>();
    registerStoreType<Layer2d>();
    registerStoreType<Curve2d>();
    registerStoreType<CurveSegment2d>();
    registerStoreType<Anchor>();
}

// Writes a straight line as a cubic by placing the controls at one third and two thirds of the
// way. For example, line(0, 0, 300, 0) gets the controls (100, 0) and (200, 0).
quorvel::CubicSegment line(double x0, double y0, double x1, double y1)
{
    return { { x0, y0 }, { x0 + (x1 - x0) / 3, y0 + (y1 - y0) / 3 },
        { x0 + 2 * (x1 - x0) / 3, y0 + 2 * (y1 - y0) / 3 }, { x1, y1 } };
}

// A tray: two cut paths (one curved), three creases with names and animations, all anchors.
quorvel::DieDrawing sampleDrawing()
{
    quorvel::DieDrawing d;
    // The outline closes on itself: each segment starts where the one before ended, and the last
    // returns to (0, 0).
    d.cuts.push_back({ line(0, 0, 300, 0), line(300, 0, 300, 200.25), line(300, 200.25, 0, 200.25),
        line(0, 200.25, 0, 0) });
    d.cuts.push_back({ { { 120, 80 }, { 130.5, 60 }, { 169.5, 60 }, { 180, 80 } },
        { { 180, 80 }, { 169.5, 100 }, { 130.5, 100 }, { 120, 80 } } });
    // Between them the three folds cover a set and an empty name and a set and an empty animation.
    // Their angles lie within -180 to 180, the range the store keeps, so the sample comes back
    // unchanged; 180 sits right on the limit.
    d.folds.push_back({ 90.0, "lid", "0:0, 1:90", { line(50, 0, 50, 200.25) } });
    d.folds.push_back({ -45.5, "dust flap", "", { line(250, 0, 250, 200.25) } });
    d.folds.push_back({ 180.0, "", "0.5:180", { line(0, 100, 300, 100) } });
    d.bottom = quorvel::Anchor { { 150, 100 }, "base" };
    d.top = quorvel::Anchor { { 150, 20 }, "" };
    d.front = quorvel::Anchor { { 150, 190 }, "face=2" };
    d.back = quorvel::Anchor { { 10.5, -3 }, "rear" };
    d.width = 300;
    d.height = 200.25;
    return d;
}

// Copies the drawing, so a test may go on changing its own value afterwards without touching what
// the store was given.
std::shared_ptr<const quorvel::DieDrawing> shared(const quorvel::DieDrawing &d)
{
    return std::make_shared<const quorvel::DieDrawing>(d);
}

// A dieline store in a document with an undo stack.
class DieDrawingTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { registerTypes(); }

    // Creating the drawing store leaves no undo step behind, which is why tests can count steps
    // from zero.
    DieDrawingTest()
        : m_stack(new QUndoStack)
        , m_doc(std::make_shared<toolbox::qt::model::detached::vh>(), {}, m_stack)
        , m_drawing(create<DieDrawing>(&m_doc))
    { }

    // Every store that setDieline replaces.
    std::vector<DataStorePtr> children() const
    {
        // The order is fixed, so two lists taken at different times can be compared entry by
        // entry. The entry of a missing anchor is null.
        return { m_drawing->folds(), m_drawing->cuts(), m_drawing->bottom(), m_drawing->top(),
            m_drawing->front(), m_drawing->back() };
    }

    // Declaration order matters. Members are built from top to bottom, so the document receives an
    // existing stack and the drawing an existing document, and they are destroyed in reverse.
    UndoStackPtr m_stack;
    Document m_doc;
    DieDrawingPtr m_drawing;
};

TEST_F(DieDrawingTest, newDrawingConvertsToAllAnchorsAtOriginAndNothingElse)
{
    quorvel::DieDrawing expected;
    // A default engine drawing has no anchors, while a new store starts with four at the origin,
    // so the expected value has to have them filled in.
    for (auto anchor : { &quorvel::DieDrawing::bottom, &quorvel::DieDrawing::top,
             &quorvel::DieDrawing::front, &quorvel::DieDrawing::back })
        expected.*anchor = quorvel::Anchor {};
    EXPECT_EQ(*m_drawing->dieline(), expected);
    EXPECT_EQ(m_stack->count(), 0);
}

TEST_F(DieDrawingTest, drawingComesBackUnchangedAsOneUndoStep)
{
    const quorvel::DieDrawing sample = sampleDrawing();
    m_drawing->setDieline(shared(sample));

    EXPECT_EQ(*m_drawing->dieline(), sample);
    ASSERT_EQ(m_stack->count(), 1);
    EXPECT_EQ(m_stack->undoText(), QStringLiteral("Dieline"));
    // The model side holds the values the engine form carries.
    const Curve2dPtr lid = m_drawing->folds()->curves().at(0);
    // An error made the same way in both directions, such as two swapped fields, would cancel out
    // in the round trip above. Reading the stores directly would show it.
    EXPECT_EQ(lid->angle(), 90.0);
    EXPECT_EQ(lid->name(), QStringLiteral("lid"));
    EXPECT_EQ(lid->animation(), QStringLiteral("0:0, 1:90"));
    // The lid crease runs from (50, 0) to (50, 200.25), so v3 is the end point of its only
    // segment.
    EXPECT_EQ(lid->segments().at(0)->get_v3()->y(), 200.25);
    EXPECT_EQ(m_drawing->front()->parameters(), QStringLiteral("face=2"));
}

TEST_F(DieDrawingTest, everyCallReturnsAnIndependentCopy)
{
    m_drawing->setDieline(shared(sampleDrawing()));
    const auto first = m_drawing->dieline();
    const auto second = m_drawing->dieline();
    // This compares the pointers, not the drawings: two calls without a change in between still
    // return separate objects.
    EXPECT_NE(first, second);

    // Three things are kept apart here: the first copy, the second copy and the stores. Clearing
    // the first must not empty the stores, and editing the stores must not reach the second.
    first->folds.clear();
    m_drawing->set_width(10);
    m_drawing->folds()->curves().at(0)->set_angle(5);
    EXPECT_EQ(*second, sampleDrawing());
    EXPECT_EQ(m_drawing->dieline()->folds.size(), 3u);
    EXPECT_EQ(m_drawing->dieline()->folds.at(0).angle, 5.0);
}

TEST_F(DieDrawingTest, undoPutsBackPreviousStoresAndValuesAndRedoTheNewOnes)
{
    quorvel::DieDrawing before = sampleDrawing();
    // The old drawing lacks top and has front and back, the new one the other way round. Undo and
    // redo therefore both have to bring an anchor back and take others away.
    before.top.reset();
    m_drawing->setDieline(shared(before));
    const std::vector<DataStorePtr> oldChildren = children();

    quorvel::DieDrawing after;
    after.folds.push_back({ 30, "flap", "", { line(1, 2, 3, 4) } });
    after.bottom = quorvel::Anchor { { 7, 8 }, "b" };
    after.top = quorvel::Anchor { { 9, 10 }, "t" };
    after.width = 40;
    after.height = 50;
    m_drawing->setDieline(shared(after));
    const std::vector<DataStorePtr> newChildren = children();
    ASSERT_EQ(m_stack->count(), 2);

    m_stack->undo();
    EXPECT_EQ(*m_drawing->dieline(), before);
    // Pointer identity is the point here: undo has to put back the very stores that were replaced,
    // not equal copies of them.
    EXPECT_EQ(children(), oldChildren);
    // Index 1 means that the first setDieline is still applied and only the second was undone.
    EXPECT_EQ(m_stack->index(), 1);

    m_stack->redo();
    EXPECT_EQ(*m_drawing->dieline(), after);
    EXPECT_EQ(children(), newChildren);
}

// A panel whose outline is thousands of separate paths, crossed by thousands of creases.
quorvel::DieDrawing largeDrawing(int paths)
{
    // Starting from the sample keeps its four anchors; only cuts, folds and size are replaced.
    quorvel::DieDrawing d = sampleDrawing();
    d.cuts.clear();
    d.folds.clear();
    // The floating-point 1000.0 matters, because with 3000 paths an integer division would give a
    // step of 0.
    const double step = 1000.0 / paths;
    for (int i = 0; i < paths; ++i) {
        const double x = i * step;
        d.cuts.push_back({ line(x, 0, x + step, 0) });
        d.cuts.push_back({ line(x + step, 1000, x, 1000) });
        // The angle runs from -179 at i = 0 to 180 at i = 359 and starts over at 360. It stays
        // within the stored range, so no fold is clamped and the exact comparison holds.
        d.folds.push_back(
            { double(i % 360 - 179), "crease " + std::to_string(i), "", { line(x, 0, x, 1000) } });
    }
    d.width = 1000;
    d.height = 1000;
    return d;
}

// However large, a new drawing is one undo step and one announcement of each property, and
// undo and redo restore exactly the drawing and the stores on either side.
TEST_F(DieDrawingTest, largeDrawingIsOneUndoStepThatRestoresExactly)
{
    m_drawing->setDieline(shared(sampleDrawing()));
    // Dropping the step for the sample lets the counts below refer to the large drawing alone. The
    // spies are attached afterwards for the same reason.
    m_stack->clear();
    const std::vector<DataStorePtr> before = children();
    const quorvel::DieDrawing large = largeDrawing(3000);
    QSignalSpy folds(m_drawing.get(), &DieDrawing::foldsChanged);
    QSignalSpy cuts(m_drawing.get(), &DieDrawing::cutsChanged);
    QSignalSpy width(m_drawing.get(), &DieDrawing::widthChanged);
    QSignalSpy changes(m_drawing.get(), &DieDrawing::dataPropertyChanged);

    m_drawing->setDieline(shared(large));

    EXPECT_EQ(*m_drawing->dieline(), large);
    ASSERT_EQ(m_stack->count(), 1);
    EXPECT_EQ(m_stack->undoText(), QStringLiteral("Dieline"));
    EXPECT_EQ(folds.count(), 1);
    EXPECT_EQ(cuts.count(), 1);
    EXPECT_EQ(width.count(), 1);
    // The anchors have the same values as in the sample, yet they are announced because their
    // stores are new.
    EXPECT_EQ(changes.count(), 8); // folds, cuts, four anchors, width, height
    const std::vector<DataStorePtr> after = children();
    // Every curve hangs below its layer, every point below its segment.
    const auto layer = m_drawing->cuts();
    for (const Curve2dPtr &curve : layer->curves()) {
        // A curve reports its parents as a set, a segment or point a single one. ASSERT ends the
        // test at the first wrong link instead of printing thousands of failures from the 6000
        // cuts.
        ASSERT_EQ(curve->roots(), std::set<toolbox::qt::model::DataStore *> { layer.get() });
        const auto segment = curve->segments().at(0);
        ASSERT_EQ(segment->root(), curve.get());
        ASSERT_EQ(segment->get_v3()->root(), segment.get());
    }

    m_stack->undo();
    EXPECT_EQ(*m_drawing->dieline(), sampleDrawing());
    EXPECT_EQ(children(), before);
    EXPECT_EQ(folds.count(), 2);
    // Undo announces the same eight properties once more, making 16, and the redo below brings the
    // total to 24.
    EXPECT_EQ(changes.count(), 16);

    m_stack->redo();
    EXPECT_EQ(*m_drawing->dieline(), large);
    EXPECT_EQ(children(), after);
    EXPECT_EQ(changes.count(), 24);
    // Redo applies the existing step again and adds none.
    EXPECT_EQ(m_stack->count(), 1);
}

TEST_F(DieDrawingTest, everyCallMakesNewStoresAndKeepsCurvesApart)
{
    quorvel::DieDrawing d = sampleDrawing();
    // Two creases on the same line stay two curves, in their order.
    d.folds.push_back({ 10, "first", "", { line(0, 50, 300, 50) } });
    d.folds.push_back({ 20, "second", "", { line(0, 50, 300, 50) } });

    m_drawing->setDieline(shared(d));
    const std::vector<DataStorePtr> firstChildren = children();
    const Curve2dPtr firstCurve = m_drawing->cuts()->curves().at(0);
    // Setting an equal drawing again is not treated as no change: it builds new stores and adds a
    // second undo step.
    m_drawing->setDieline(shared(d));

    EXPECT_EQ(*m_drawing->dieline(), d);
    EXPECT_EQ(m_stack->count(), 2);
    const std::vector<DataStorePtr> secondChildren = children();
    // The sample has every anchor, so no entry is null on both sides, which would make this
    // comparison fail.
    for (std::size_t i = 0; i < secondChildren.size(); ++i)
        EXPECT_NE(secondChildren[i], firstChildren[i]) << "child " << i;
    EXPECT_NE(m_drawing->cuts()->curves().at(0), firstCurve);

    const QList<Curve2dPtr> folds = m_drawing->folds()->curves();
    ASSERT_EQ(folds.size(), 5);
    // The sample fills folds 0 to 2, so the two overlapping creases are found at 3 and 4.
    EXPECT_NE(folds.at(3), folds.at(4));
    EXPECT_EQ(folds.at(3)->name(), QStringLiteral("first"));
    EXPECT_EQ(folds.at(4)->name(), QStringLiteral("second"));

    // An engine cut is only a path, so the crease fields of its curve have to stay at their
    // defaults.
    for (const Curve2dPtr &cut : m_drawing->cuts()->curves()) {
        EXPECT_EQ(cut->angle(), 0.0);
        EXPECT_TRUE(cut->name().isEmpty());
        EXPECT_TRUE(cut->animation().isEmpty());
    }
}

TEST_F(DieDrawingTest, worksWithoutUndoStack)
{
    Document doc(std::make_shared<toolbox::qt::model::detached::vh>(), {});
    const DieDrawingPtr drawing = create<DieDrawing>(&doc);
    drawing->setDieline(shared(sampleDrawing()));
    EXPECT_EQ(*drawing->dieline(), sampleDrawing());
}

TEST_F(DieDrawingTest, nullDrawingIsRefusedAndChangesNothing)
{
    const std::vector<DataStorePtr> before = children();
    EXPECT_THROW(m_drawing->setDieline(nullptr), Exception);
    // The refusal has to come before the first replacement, so that the drawing still holds its
    // initial stores.
    EXPECT_EQ(children(), before);
    EXPECT_EQ(m_stack->count(), 0);
}

TEST_F(DieDrawingTest, refusedWhileBeingLoaded)
{
    m_drawing->setDieline(shared(sampleDrawing()));
    QVariantMap saved = m_drawing->serialize();
    // The saved width differs from the current 300, so loading changes it and the handler below
    // runs in the middle of the load.
    saved.insert(QStringLiteral("width"), 12.0);

    std::string refusal;
    QObject::connect(m_drawing.get(), &DieDrawing::widthChanged, [&] {
        // The exception is caught inside the handler because Qt does not support exceptions
        // passing through a signal emission. Its text is checked after the load; had the handler
        // not run or nothing been thrown, the string would still be empty.
        try {
            m_drawing->setDieline(shared(quorvel::DieDrawing {}));
        } catch (const toolbox::error::exception &e) {
            refusal = e.what();
        }
    });
    const Curve2dPtr curveBefore = m_drawing->folds()->curves().at(0);
    m_drawing->deserialize(saved, false);

    EXPECT_EQ(refusal, "DataStore::blobAction can not be used while de-serializing.");
    EXPECT_EQ(m_drawing->folds()->curves().size(), 3);
    // The same curve before and after shows that the refused call replaced nothing and that
    // loading kept the existing store.
    EXPECT_EQ(m_drawing->folds()->curves().at(0), curveBefore);
    EXPECT_EQ(m_drawing->width(), 12.0);
}

TEST_F(DieDrawingTest, savedDrawingLoadsIntoNewStoreUnchanged)
{
    quorvel::DieDrawing d = sampleDrawing();
    // A new store starts with a back anchor, so loading has to remove it, not merely leave it out.
    d.back.reset();
    m_drawing->setDieline(shared(d));

    const DieDrawingPtr loaded = create<DieDrawing>(&m_doc);
    loaded->deserialize(m_drawing->serialize(), false);
    EXPECT_EQ(*loaded->dieline(), d);
    EXPECT_FALSE(loaded->back());
}

// A value out of range, a name with surrounding blanks, text bytes: what comes back.
struct ClampCase
{
    const char *what;
    std::function<void(quorvel::DieDrawing &)> change; // applied to the stored drawing
    std::function<void(quorvel::DieDrawing &)> expected; // applied to the expected drawing
};

// Without this overload GoogleTest would show a failing case as raw bytes, since the struct has no
// stream operator.
void PrintTo(const ClampCase &c, std::ostream *os) { *os << c.what; }

// The first base supplies the document, stack and drawing, the second supplies GetParam. Tests
// written for the base fixture are not run again for this class.
class DieDrawingClampTest : public DieDrawingTest, public ::testing::WithParamInterface<ClampCase>
{
};

TEST_P(DieDrawingClampTest, storesTheBoundedValue)
{
    quorvel::DieDrawing stored = sampleDrawing();
    GetParam().change(stored);
    // The expectation starts from the changed drawing, so a case names only what the store alters.
    // For a width of 150000 the second function sets 100000; an empty second function means the
    // value must come back untouched.
    quorvel::DieDrawing expected = stored;
    GetParam().expected(expected);

    m_drawing->setDieline(shared(stored));
    EXPECT_EQ(*m_drawing->dieline(), expected);
    EXPECT_EQ(m_stack->count(), 1);
}

// The explicit reference return type is needed: by default the lambda would return a copy and the
// edits would be lost. The drawing must have at least one fold, or at(0) throws.
const auto firstFold = [](quorvel::DieDrawing &d) -> quorvel::Fold & { return d.folds.at(0); };

// The last argument names the cases, and GoogleTest requires these names to be unique within the
// suite.
INSTANTIATE_TEST_SUITE_P(Values, DieDrawingClampTest,
    ::testing::Values(
        ClampCase { "angle 270 becomes 180", [](auto &d) { firstFold(d).angle = 270; },
            [](auto &d) { firstFold(d).angle = 180; } },
        ClampCase { "angle -200 becomes -180", [](auto &d) { firstFold(d).angle = -200; },
            [](auto &d) { firstFold(d).angle = -180; } },
        ClampCase { "angle -180 stays", [](auto &d) { firstFold(d).angle = -180; }, [](auto &) {} },
        ClampCase { "width 150000 becomes 100000", [](auto &d) { d.width = 150000; },
            [](auto &d) { d.width = 100000; } },
        ClampCase { "width 100000 stays", [](auto &d) { d.width = 100000; }, [](auto &) {} },
        ClampCase { "negative height becomes 0", [](auto &d) { d.height = -0.5; },
            [](auto &d) { d.height = 0; } },
        ClampCase { "name is trimmed inner blanks stay",
            [](auto &d) { firstFold(d).name = "  dust  flap "; },
            [](auto &d) { firstFold(d).name = "dust  flap"; } },
        ClampCase { "animation is not trimmed", [](auto &d) { firstFold(d).animation = " 0:90 "; },
            [](auto &) {} },
        ClampCase { "non ASCII name comes back byte for byte",
            [](auto &d) { firstFold(d).name = "Deckel \xc3\xbc \xe6\x8a\x98 \xf0\x9f\x93\xa6"; },
            [](auto &) {} },
        ClampCase { "non ASCII parameters come back byte for byte",
            [](auto &d) {
                // The literal is split because a hex escape takes in every hex digit that follows.
                // Written in one piece, the letters "ade" would become part of \xa7.
                d.front->parameters = "Fa\xc3\xa7"
                                      "ade";
            },
            [](auto &) {} },
        ClampCase { "invalid UTF 8 becomes replacement character",
            [](auto &d) {
                // Split for the same reason, since "b" is a hex digit too. The byte FF cannot
                // occur in UTF-8, so the name does not survive the conversion to text as it is.
                firstFold(d).name = "a\xff"
                                    "b";
            },
            [](auto &d) {
                firstFold(d).name = "a\xef\xbf\xbd"
                                    "b";
            } },
        ClampCase { "empty curves and empty lists",
            [](auto &d) {
                // An empty cut and a default fold have to come back as entries; dropping them
                // would shift the lists.
                d.cuts.push_back({});
                d.folds.push_back({});
            },
            [](auto &) {} },
        ClampCase { "nothing at all", [](auto &d) { d = quorvel::DieDrawing {}; }, [](auto &) {} }),
    qv::test::NameFromWhat());

// One anchor left out of the engine drawing.
struct MissingAnchorCase
{
    // The three member pointers of a case have to refer to the same anchor: its engine field, its
    // getter and its setter. They let one test body serve all four anchors.
    const char *what;
    std::optional<quorvel::Anchor> quorvel::DieDrawing::*engine;
    AnchorPtr (DieDrawing::*model)() const;
    void (DieDrawing::*set)(const AnchorPtr &);
};

void PrintTo(const MissingAnchorCase &c, std::ostream *os) { *os << c.what; }

class DieDrawingAnchorTest : public DieDrawingTest,
                             public ::testing::WithParamInterface<MissingAnchorCase>
{
};

TEST_P(DieDrawingAnchorTest, missingAnchorLeavesPropertyEmpty)
{
    const MissingAnchorCase &c = GetParam();
    quorvel::DieDrawing d = sampleDrawing();
    (d.*c.engine).reset();
    m_drawing->setDieline(shared(d));

    EXPECT_FALSE((m_drawing.get()->*c.model)());
    EXPECT_EQ(*m_drawing->dieline(), d);

    // Undo returns to the new drawing, whose anchors exist at the origin, so the property has to
    // be filled again.
    m_stack->undo();
    ASSERT_TRUE((m_drawing.get()->*c.model)());
    EXPECT_TRUE(((*m_drawing->dieline()).*c.engine).has_value());
}

TEST_P(DieDrawingAnchorTest, placedAnchorIsConvertedAndSameStoreIsNoStep)
{
    const MissingAnchorCase &c = GetParam();
    quorvel::DieDrawing d;
    m_drawing->setDieline(shared(d));
    EXPECT_FALSE(((*m_drawing->dieline()).*c.engine).has_value());

    // The dieline editor places a missing anchor.
    const AnchorPtr anchor = create<Anchor>(&m_doc);
    anchor->set_point(app::model::makeVector2(&m_doc, 3, 4));
    anchor->set_parameters(QStringLiteral("p"));
    // Counted only now, because filling in the new anchor may have added steps of its own. What
    // follows measures the setter alone: one step for a new store, none for the store already
    // held.
    const int steps = m_stack->count();
    (m_drawing.get()->*c.set)(anchor);
    EXPECT_EQ(m_stack->count(), steps + 1);
    (m_drawing.get()->*c.set)(anchor);
    EXPECT_EQ(m_stack->count(), steps + 1);

    d.*c.engine = quorvel::Anchor { { 3, 4 }, "p" };
    EXPECT_EQ(*m_drawing->dieline(), d);
}

INSTANTIATE_TEST_SUITE_P(Anchors, DieDrawingAnchorTest,
    ::testing::Values(MissingAnchorCase { "bottom", &quorvel::DieDrawing::bottom,
                          &DieDrawing::bottom, &DieDrawing::set_bottom },
        MissingAnchorCase {
            "top", &quorvel::DieDrawing::top, &DieDrawing::top, &DieDrawing::set_top },
        MissingAnchorCase {
            "front", &quorvel::DieDrawing::front, &DieDrawing::front, &DieDrawing::set_front },
        MissingAnchorCase {
            "back", &quorvel::DieDrawing::back, &DieDrawing::back, &DieDrawing::set_back }),
    qv::test::NameFromWhat());

// Direct edits of the store classes.
class DieDrawingStoresTest : public DieDrawingTest
{
};

TEST_F(DieDrawingStoresTest, curveNameIsTrimmedWhenSetAndWhenLoaded)
{
    const Curve2dPtr curve = create<Curve2d>(&m_doc);
    curve->set_name(QStringLiteral(" \t lid one \n"));
    EXPECT_EQ(curve->name(), QStringLiteral("lid one"));

    curve->set_animation(QStringLiteral(" 0:90 "));
    EXPECT_EQ(curve->animation(), QStringLiteral(" 0:90 "));

    const Curve2dPtr loaded = create<Curve2d>(&m_doc);
    QVariantMap map = curve->serialize();
    // Changing the saved map gets an untrimmed name past set_name, so the trimming seen below has
    // to happen during loading.
    map.insert(QStringLiteral("name"), QStringLiteral("  side  "));
    loaded->deserialize(map, false);
    EXPECT_EQ(loaded->name(), QStringLiteral("side"));
}

TEST_F(DieDrawingStoresTest, aSegmentMadeWithItsPointsEqualsOneWhosePointsWereSet)
{
    // The values include a negative zero, a very large number and a negative subnormal, which
    // would show a loss of sign, range or precision.
    const QPointF points[] = { { 1.5, -2.25 }, { -0.0, 0.0 }, { 1e300, -4.9e-324 }, { 0.0, 72 } };
    const auto made = create<CurveSegment2d>(&m_doc, points[0], points[1], points[2], points[3]);
    const auto set = create<CurveSegment2d>(&m_doc);
    const auto pointsOf = [](const CurveSegment2d &segment) {
        return std::vector<app::model::Vector2Ptr> { segment.get_v0(), segment.get_v1(),
            segment.get_v2(), segment.get_v3() };
    };
    {
        // Edits made while the silencer is held leave no undo step, as the count at the end
        // confirms. The enclosing block limits how long it is held.
        const auto quiet = m_doc.silencer();
        for (int i = 0; i < 4; ++i) {
            pointsOf(*set)[std::size_t(i)]->set_x(points[i].x());
            pointsOf(*set)[std::size_t(i)]->set_y(points[i].y());
        }
    }

    EXPECT_EQ(made->serialize(), set->serialize());
    const char *keys[] = { "v0", "v1", "v2", "v3" };
    for (std::size_t i = 0; i < 4; ++i) {
        const app::model::Vector2Ptr point = pointsOf(*made)[i];
        const app::model::Vector2Ptr expected = pointsOf(*set)[i];
        // The held point is the property's default child, linked to the segment and known to
        // the document, as with a segment made empty.
        EXPECT_EQ(storeFromVariant(made->get_dataPropertyInfo(keys[i]).defaultValue), point);
        EXPECT_EQ(point->root(), made.get());
        EXPECT_EQ(m_doc.smartPtrFor(point.get()), point);
        for (const char *key : { "x", "y" }) {
            const auto info = point->get_dataPropertyInfo(key);
            const auto want = expected->get_dataPropertyInfo(key);
            // Comparing two QVariants may convert between number types, so the stored type is
            // compared on its own.
            EXPECT_EQ(info.value.userType(), want.value.userType()) << keys[i] << key;
            EXPECT_EQ(info.value, want.value) << keys[i] << key;
            // Negative and positive zero compare equal, so the sign needs its own check.
            EXPECT_EQ(std::signbit(info.value.toDouble()), std::signbit(want.value.toDouble()))
                << keys[i] << key;
            EXPECT_EQ(info.defaultValue, want.defaultValue);
        }
    }
    EXPECT_EQ(m_stack->count(), 0);
}

TEST_F(DieDrawingStoresTest, setAngleClampsAndUndoes)
{
    const Curve2dPtr curve = create<Curve2d>(&m_doc);
    curve->set_angle(720);
    EXPECT_EQ(curve->angle(), 180.0);
    m_drawing->set_height(1e9);
    EXPECT_EQ(m_drawing->height(), 100000.0);
    // The height was changed last, so one undo takes it from the clamped 100000 straight back to
    // the initial 0.
    m_stack->undo();
    EXPECT_EQ(m_drawing->height(), 0.0);
}

TEST_F(DieDrawingStoresTest, listsAcceptOnlyTheirItemClass)
{
    const auto layer = create<Layer2d>(&m_doc);
    const auto curve = create<Curve2d>(&m_doc);
    const auto segment = create<CurveSegment2d>(&m_doc);
    const auto point = create<Vector2>(&m_doc);

    EXPECT_FALSE(layer->append(segment));
    EXPECT_FALSE(layer->append(point));
    EXPECT_TRUE(layer->append(curve));
    EXPECT_FALSE(curve->append(create<Curve2d>(&m_doc)));
    EXPECT_FALSE(curve->append(point));
    EXPECT_TRUE(curve->append(segment));
    EXPECT_EQ(layer->count(), 1);
    EXPECT_EQ(curve->count(), 1);
}

TEST_F(DieDrawingStoresTest, itemsOfAnotherClassAreSkipped)
{
    m_drawing->setDieline(shared(sampleDrawing()));
    // Stores that slipped past the type check, as from a damaged file.
    const auto folds = m_drawing->folds();
    QVariantList items = folds->get_items();
    // set_items takes the list as it is, without the class check of append. Position 1 puts the
    // foreign store between two curves, so skipping it must not disturb the order of the rest.
    items.insert(1, variantFromStore(create<Vector2>(&m_doc)));
    folds->set_items(items);
    const Curve2dPtr cut = m_drawing->cuts()->curves().at(1);
    QVariantList segments = cut->get_items();
    segments.append(variantFromStore(create<Curve2d>(&m_doc)));
    cut->set_items(segments);

    // count includes the foreign store, while curves returns only the real ones, so the two may
    // differ and an index into one need not fit the other.
    EXPECT_EQ(folds->count(), 4);
    EXPECT_EQ(folds->curves().size(), 3);
    EXPECT_EQ(cut->segments().size(), 2);
    EXPECT_EQ(*m_drawing->dieline(), sampleDrawing());
}

TEST_F(DieDrawingStoresTest, missingPointsReadAsOrigin)
{
    quorvel::DieDrawing d;
    d.cuts.push_back({ line(10, 20, 30, 40) });
    d.bottom = quorvel::Anchor { { 5, 6 }, "b" };
    m_drawing->setDieline(shared(d));

    m_drawing->bottom()->set_point(nullptr);
    m_drawing->cuts()->curves().at(0)->segments().at(0)->set_v1(nullptr);
    const auto out = m_drawing->dieline();
    EXPECT_EQ(out->bottom->point, quorvel::Point2(0, 0));
    EXPECT_EQ(out->bottom->parameters, "b");
    // The line had its first control near (16.67, 26.67), so the origin here can only come from
    // the missing point. The end point shows that the others keep their values.
    EXPECT_EQ(out->cuts.at(0).at(0).control1, quorvel::Point2(0, 0));
    EXPECT_EQ(out->cuts.at(0).at(0).end, quorvel::Point2(30, 40));
}

TEST_F(DieDrawingStoresTest, settingTheHeldChildIsNoChange)
{
    const auto segment = create<CurveSegment2d>(&m_doc);
    const auto v2 = segment->get_v2();
    QSignalSpy changed(segment.get(), &CurveSegment2d::v2Changed);
    segment->set_v2(v2);
    // Setting the store that is already held neither announces a change nor adds an undo step. A
    // different store does both, as the second half shows.
    m_drawing->set_folds(m_drawing->folds());
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(m_stack->count(), 0);

    const auto moved = app::model::makeVector2(&m_doc, 1, 2);
    segment->set_v2(moved);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(segment->get_v2(), moved);
    EXPECT_EQ(m_stack->count(), 1);
}

} // namespace
