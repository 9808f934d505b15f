/*
 * Drives the editor presenter against real documents and checks the mirror it keeps of one
 * element: curves, anchors, problems and the current selection. A fixture loads a sample and hands
 * out its first element, and the tests then write through the presenter or straight into the model
 * and compare both sides. Writes are measured by how many undo steps they add, and an undo must
 * bring the mirrored values back. Signal order is checked with a small recorder, because listeners
 * may read the presenter while it is still being rebuilt. Folding runs asynchronously, so tests
 * that depend on its outcome wait for it first.
 */
#include "app/editor/Presenter.h"
#include "tests/support/Patience.h"

#include "app/model/Curve2d.h"
#include "app/model/CurveSegment2d.h"
#include "app/model/DieDrawing.h"
#include "app/model/QuorvelDocument.h"
#include "app/model/QuorvelElement.h"
#include "app/model/geometry/GeometryManager.h"
#include "app/shell/controller/AppController.h"
#include "tests/app/support/ControllerFixture.h"
#include "toolbox/qt/model/Document.h"

#include <QQmlEngine>
#include <QSignalSpy>
#include <QTest>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

using app::editor::EditorAnchor;
using app::editor::Presenter;
using app::model::Curve2d;

namespace {

const QString kPizzaBox = QStringLiteral("qrcjson:///samples/30x30 Pizza Box.json");
// The pizza box has 82 cuts, then 20 creases; its first crease folds 90 degrees with the
// animation "1", and it has a bottom anchor only.
constexpr int kCuts = 82;
constexpr int kCreases = 20;
// The presenter lists cuts before creases, so indices 0 to 81 are cuts and 82 to 101 are creases;
// selectCrease takes an index into this combined list.
constexpr int kFirstCrease = kCuts;

QString layout(const char *name)
{
    return QStringLiteral("json://" QV_TEST_DATA "/fold/") + QString::fromLatin1(name);
}

// The presenter's signals by name, in emission order.
class SignalLog
{
public:
    // Signals emitted before construction are not recorded, so a test creates the log right before
    // the action it wants to observe.
    explicit SignalLog(Presenter &presenter)
    {
        add(presenter, &Presenter::problemsChanged, "problemsChanged");
        add(presenter, &Presenter::selectedProblemChanged, "selectedProblemChanged");
        add(presenter, &Presenter::curvesChanged, "curvesChanged");
        add(presenter, &Presenter::newDielineReceived, "newDielineReceived");
        add(presenter, &Presenter::statusChanged, "statusChanged");
        add(presenter, &Presenter::selectedElementChanged, "selectedElementChanged");
        add(presenter, &Presenter::selectedCreaseAngleChanged, "selectedCreaseAngleChanged");
        add(presenter, &Presenter::selectedCreaseNameChanged, "selectedCreaseNameChanged");
        add(presenter, &Presenter::selectedCreaseAnimationChanged,
            "selectedCreaseAnimationChanged");
        add(presenter, &Presenter::selectedAnchorParametersChanged,
            "selectedAnchorParametersChanged");
    }

    QStringList order;

private:
    // The signal type is deduced, and the recording lambda takes no arguments, so signals with
    // different parameter lists can share this helper.
    template <typename Signal> void add(Presenter &presenter, Signal signal, const char *name)
    {
        QObject::connect(&presenter, signal, &m_context,
            [this, name] { order.append(QString::fromLatin1(name)); });
    }

    // Receiver of the connections, which capture this. It is declared after the list and therefore
    // destroyed first, which cuts the connections before the list goes away.
    QObject m_context;
};

class PresenterTest : public qv::test::ControllerTest
{
protected:
    void SetUp() override
    {
        // The base set-up has to come first, since the next statement already uses the controller.
        ControllerTest::SetUp();
        // The geometry service folds the document's elements, as for the preview.
        controller->document()->geometryManager();
    }

    // Loads the document, keeps its first element in the fixture and builds a presenter on it
    // without waiting for the fold. The caller owns the presenter, and as a local of the test body
    // it is destroyed before the fixture releases the element.
    std::unique_ptr<Presenter> presenterFor(const QString &address)
    {
        pullSample(address);
        element = elementAt(0);
        return std::make_unique<Presenter>(*element);
    }

    // Waits until the element's fold has finished (the geometry has answered every request).
    void waitForFold()
    {
        // A fatal assertion in this helper leaves the helper, not the calling test, so callers
        // that depend on the outcome assert the element's status themselves. The geometry is held
        // in a local until the wait is over.
        const auto geometry = controller->document()->geometryManager()->geometryFor(element, true);
        ASSERT_TRUE(geometry);
        // OK and Error both end the wait; which of the two was reached is for the caller to check.
        ASSERT_TRUE(qv::test::waitUntil(
            [this] { return element->status() != app::model::Processing; }, qv::test::kPatienceMs));
        // Lets notifications that were queued while the status changed reach their receivers
        // before the test goes on.
        QCoreApplication::processEvents();
    }

    // The index counts creases from 0, so crease 2 is entry 84 of the curve list. The result is
    // the model's own curve, so writing to it bypasses the presenter's selection. After a dieline
    // has been replaced the curve has to be fetched again.
    Curve2d &crease(const Presenter &presenter, int index)
    {
        return *presenter.curves()[kFirstCrease + index].store;
    }

    // The stack counts a macro as one command and still counts commands that have been undone, so
    // tests compare this number before they call undo, not after.
    int undoSteps() const { return controller->undoStack()->count(); }

    std::shared_ptr<app::model::QuorvelElement> element;
};

QList<int> locationsOf(const Presenter &presenter)
{
    QList<int> locations;
    for (const EditorAnchor &anchor : presenter.anchors())
        locations.append(anchor.location);
    return locations;
}

TEST_F(PresenterTest, mirrorsCutsThenCreasesAndTheAnchors)
{
    const auto presenter = presenterFor(kPizzaBox);
    ASSERT_EQ(presenter->curves().size(), kCuts + kCreases);
    // The model's creases, without the cuts, so folds[0] corresponds to entry 82 of the
    // presenter's list.
    const auto folds = element->dieline()->folds()->curves();
    for (int i = 0; i < presenter->curves().size(); ++i) {
        const app::editor::EditorCurve &curve = presenter->curves()[i];
        EXPECT_EQ(curve.isCut, i < kCuts);
        ASSERT_EQ(curve.samples.size(), 64u);
        // The sampled line has to start and end exactly on the curve, so the end points are
        // compared without tolerance.
        EXPECT_EQ(curve.samples.front(), curve.segments.front().p0());
        EXPECT_EQ(curve.samples.back(), curve.segments.back().p3());
        for (glm::vec2 sample : curve.samples) {
            EXPECT_GE(sample.x, curve.boundsMin.x);
            EXPECT_LE(sample.y, curve.boundsMax.y);
        }
    }
    const app::editor::EditorCurve &first = presenter->curves()[kFirstCrease];
    // Compares addresses: the entry must refer to the model's curve itself, not to a copy, or
    // edits through it would miss the document.
    EXPECT_EQ(first.store.data(), folds[0].get());
    const auto segment = folds[0]->segments()[0];
    // The model stores doubles and the presenter floats, so the control point is narrowed before
    // the exact comparison.
    EXPECT_EQ(first.segments[0].p2(),
        glm::vec2(float(segment->get_v2()->x()), float(segment->get_v2()->y())));

    ASSERT_EQ(locationsOf(*presenter), QList<int>({ app::editor::Bottom }));
    // The literal is a float widened to double, because the coordinate passes through single
    // precision; a plain double literal could differ in the last digits.
    EXPECT_EQ(presenter->anchors()[0].x, double(539.5150146484375f));
    EXPECT_EQ(presenter->anchors()[0].y, double(664.2424926757812f));
    EXPECT_FALSE(presenter->anchors()[0].selected);

    EXPECT_EQ(presenter->selectedElement(), 0);
    // NaN stands for no common angle. It compares unequal to itself, hence isnan instead of an
    // equality check.
    EXPECT_TRUE(std::isnan(presenter->selectedCreaseAngle()));
    EXPECT_EQ(presenter->selectedProblem(), -1);
}

TEST_F(PresenterTest, aDielineWithProblemsSelectsItsFirstProblem)
{
    pullSample(layout("open-outline.json"));
    element = elementAt(0);
    // The fold ends before the presenter exists, so the problems and the selected index must come
    // from its constructor and not from a later status change.
    waitForFold();
    ASSERT_EQ(element->status(), app::model::Error);

    Presenter presenter(*element);
    EXPECT_EQ(presenter.status(), app::model::Error);
    const QVariantList problems = presenter.problems();
    ASSERT_FALSE(problems.isEmpty());
    EXPECT_EQ(presenter.selectedProblem(), 0);
    ASSERT_TRUE(presenter.selectedProblemEntry());
    const QVariantMap first = problems[0].toMap();
    // Looks through the whole list, as the position of the error is not part of the expectation;
    // severity 2 is what counts as an error here.
    EXPECT_TRUE(std::any_of(problems.cbegin(), problems.cend(), [](const QVariant &problem) {
        return problem.toMap().value(QStringLiteral("severity")).toInt() == 2;
    })) << "an error among them";
    EXPECT_FALSE(first.value(QStringLiteral("title")).toString().isEmpty());
    EXPECT_TRUE(first.contains(QStringLiteral("text")));
    EXPECT_TRUE(first.contains(QStringLiteral("link")));

    // Writing the current index emits nothing; an index past the list selects no entry.
    QSignalSpy selected(&presenter, &Presenter::selectedProblemChanged);
    presenter.setSelectedProblem(0);
    EXPECT_EQ(selected.count(), 0);
    // The size is the first index past the list. It is accepted as a value and signalled, but no
    // entry belongs to it.
    presenter.setSelectedProblem(int(problems.size()));
    EXPECT_EQ(selected.count(), 1);
    EXPECT_FALSE(presenter.selectedProblemEntry());

    // While the element is folded again there are no problems and no menu.
    element->setStatus(app::model::Processing);
    EXPECT_TRUE(presenter.problems().isEmpty());
    EXPECT_EQ(presenter.selectedProblem(), -1);
    EXPECT_FALSE(presenter.menuEnabled());
    EXPECT_FALSE(presenter.selectionEnabled());
}

TEST_F(PresenterTest, aDielineWithoutProblemsSelectsNone)
{
    pullSample(kPizzaBox);
    element = elementAt(0);
    // Waiting matters here as well: an empty problem list means little while the element is still
    // being processed.
    waitForFold();
    ASSERT_EQ(element->status(), app::model::OK);
    Presenter presenter(*element);
    EXPECT_TRUE(presenter.problems().isEmpty());
    EXPECT_EQ(presenter.selectedProblem(), -1);
    EXPECT_TRUE(presenter.menuEnabled());
    EXPECT_TRUE(presenter.selectionEnabled());
}

TEST_F(PresenterTest, theStatusListenerRebuildsProblemsWhenTheFoldEnds)
{
    pullSample(layout("open-outline.json"));
    element = elementAt(0);
    // Created before the wait, in contrast to the tests above, so the problems have to arrive
    // through the status listener.
    Presenter presenter(*element);
    SignalLog log(presenter);
    waitForFold();
    ASSERT_TRUE(qv::test::waitUntil(
        [&] { return presenter.selectedProblem() == 0; }, qv::test::kPatienceMs));
    EXPECT_FALSE(presenter.problems().isEmpty());
    // Earlier status changes may have logged rounds of their own, so only the part from the last
    // problemsChanged is compared. It runs to the end of the log, which also means nothing may
    // follow statusChanged.
    EXPECT_EQ(log.order.mid(log.order.lastIndexOf(QStringLiteral("problemsChanged"))),
        QStringList({ QStringLiteral("problemsChanged"), QStringLiteral("selectedProblemChanged"),
            QStringLiteral("selectedAnchorParametersChanged"), QStringLiteral("curvesChanged"),
            QStringLiteral("statusChanged") }));
}

TEST_F(PresenterTest, selectedCreasesShowTheirCommonValues)
{
    const auto presenter = presenterFor(kPizzaBox);
    // These values go straight into the model while nothing is selected. The two creases agree in
    // name but differ in angle and animation.
    crease(*presenter, 0).set_angle(90.0);
    crease(*presenter, 1).set_angle(-90.0);
    crease(*presenter, 0).set_name(QStringLiteral("lid"));
    crease(*presenter, 1).set_name(QStringLiteral("lid"));
    crease(*presenter, 0).set_animation(QStringLiteral("1"));
    crease(*presenter, 1).set_animation(QStringLiteral("2"));

    SignalLog log(*presenter);
    presenter->selectCrease(kFirstCrease, false);
    EXPECT_EQ(presenter->selectedElement(), Presenter::CreasesSelected);
    EXPECT_EQ(presenter->selectedCreaseAngle(), 90.0);
    EXPECT_EQ(presenter->selectedCreaseName(), QStringLiteral("lid"));
    EXPECT_EQ(presenter->selectedCreaseAnimation(), QStringLiteral("1"));
    // The values are announced before the selection itself, so a listener on
    // selectedElementChanged already reads the new crease's angle, name and animation.
    EXPECT_EQ(log.order,
        QStringList({ QStringLiteral("selectedCreaseAngleChanged"),
            QStringLiteral("selectedCreaseNameChanged"),
            QStringLiteral("selectedCreaseAnimationChanged"),
            QStringLiteral("selectedElementChanged") }));

    // Adding the second crease leaves 90 against -90, which gives NaN, "lid" twice, which stays
    // "lid", and "1" against "2", which gives an empty string.
    presenter->selectCrease(kFirstCrease + 1, true);
    EXPECT_EQ(presenter->selectedCreases().size(), 2);
    EXPECT_TRUE(std::isnan(presenter->selectedCreaseAngle()));
    EXPECT_EQ(presenter->selectedCreaseName(), QStringLiteral("lid"));
    EXPECT_EQ(presenter->selectedCreaseAnimation(), QString());

    // Without add, a click selects only the new crease.
    presenter->selectCrease(kFirstCrease + 1, false);
    EXPECT_EQ(presenter->selectedCreases(), QVector<Curve2d *>({ &crease(*presenter, 1) }));
    EXPECT_EQ(presenter->selectedCreaseAngle(), -90.0);
}

TEST_F(PresenterTest, anAngleForTwoCreasesIsOneUndoStep)
{
    const auto presenter = presenterFor(kPizzaBox);
    presenter->selectCrease(kFirstCrease, false);
    presenter->selectCrease(kFirstCrease + 1, true);
    // Both creases start at 90, so writing 45 is a real change for each of them and the undo has a
    // known value to return to.
    ASSERT_EQ(presenter->selectedCreaseAngle(), 90.0);
    const int steps = undoSteps();

    QSignalSpy angle(presenter.get(), &Presenter::selectedCreaseAngleChanged);
    presenter->setSelectedCreaseAngle(45.0);
    EXPECT_EQ(undoSteps(), steps + 1);
    EXPECT_EQ(crease(*presenter, 0).angle(), 45.0);
    EXPECT_EQ(crease(*presenter, 1).angle(), 45.0);
    EXPECT_EQ(presenter->selectedCreaseAngle(), 45.0);
    // A lower bound, because a write to two creases may refresh the common value more than once.
    EXPECT_GE(angle.count(), 1) << "the listener refreshes the values";

    controller->undoStack()->undo();
    EXPECT_EQ(crease(*presenter, 0).angle(), 90.0);
    EXPECT_EQ(crease(*presenter, 1).angle(), 90.0);
    EXPECT_EQ(presenter->selectedCreaseAngle(), 90.0);
    // The undo changes values on the same curve objects, so the selection stays valid, unlike
    // after a new dieline.
    EXPECT_EQ(presenter->selectedElement(), Presenter::CreasesSelected);
}

struct CreaseWriteCase
{
    const char *what;
    // Writes through the presenter's selection, while the function below reads the result back
    // from a single curve. One test body can thus cover different properties.
    std::function<void(Presenter &)> write;
    std::function<bool(const Curve2d &)> written;
};

// Found by googletest through argument-dependent lookup, so it must stay in the namespace of the
// struct. Without it a failing case would be printed as raw bytes.
void PrintTo(const CreaseWriteCase &c, std::ostream *out) { *out << c.what; }

class CreaseWriteTest : public PresenterTest, public ::testing::WithParamInterface<CreaseWriteCase>
{
};

TEST_P(CreaseWriteTest, isOneUndoStepOnlyWhileCreasesAreSelected)
{
    const auto presenter = presenterFor(kPizzaBox);
    const int steps = undoSteps();

    // Nothing selected, then an anchor selected: ignored.
    GetParam().write(*presenter);
    presenter->selectAnchor(app::editor::Bottom);
    GetParam().write(*presenter);
    EXPECT_EQ(undoSteps(), steps);
    EXPECT_FALSE(GetParam().written(crease(*presenter, 0)));

    presenter->selectCrease(kFirstCrease, false);
    // Creases 0 and 2 are selected and 1 is left out, which shows that the write follows the
    // selection and does not fill the range between them.
    presenter->selectCrease(kFirstCrease + 2, true);
    GetParam().write(*presenter);
    EXPECT_EQ(undoSteps(), steps + 1);
    EXPECT_TRUE(GetParam().written(crease(*presenter, 0)));
    EXPECT_TRUE(GetParam().written(crease(*presenter, 2)));
    EXPECT_FALSE(GetParam().written(crease(*presenter, 1)));
    // A single undo has to revert both creases, which fails if each had received its own step.
    controller->undoStack()->undo();
    EXPECT_FALSE(GetParam().written(crease(*presenter, 0)));
    EXPECT_FALSE(GetParam().written(crease(*presenter, 2)));
}

// Besides plain values, the rows cover normalisation: 400 is stored as 180, and "  flap " is
// stored as "flap". The what text becomes part of the test name, so it may hold only letters,
// digits and underscores, and must be unique.
INSTANTIATE_TEST_SUITE_P(Values, CreaseWriteTest,
    ::testing::Values(
        CreaseWriteCase { "angle", [](Presenter &p) { p.setSelectedCreaseAngle(-45.0); },
            [](const Curve2d &c) { return c.angle() == -45.0; } },
        CreaseWriteCase { "clampedAngle", [](Presenter &p) { p.setSelectedCreaseAngle(400.0); },
            [](const Curve2d &c) { return c.angle() == 180.0; } },
        CreaseWriteCase { "name",
            [](Presenter &p) { p.setSelectedCreaseName(QStringLiteral("  flap ")); },
            [](const Curve2d &c) { return c.name() == QStringLiteral("flap"); } },
        CreaseWriteCase { "animation",
            [](Presenter &p) { p.setSelectedCreaseAnimation(QStringLiteral("9")); },
            [](const Curve2d &c) { return c.animation() == QStringLiteral("9"); } }),
    [](const auto &row) { return std::string(row.param.what); });

TEST_F(PresenterTest, anAngleThatIsNotANumberChangesNothing)
{
    const auto presenter = presenterFor(kPizzaBox);
    presenter->selectCrease(kFirstCrease, false);
    const int steps = undoSteps();
    presenter->setSelectedCreaseAngle(std::numeric_limits<double>::quiet_NaN());
    // Clamping alone would turn infinity into 180, as it does with 400, so values that are not
    // finite have to be refused before the clamp.
    presenter->setSelectedCreaseAngle(std::numeric_limits<double>::infinity());
    EXPECT_EQ(undoSteps(), steps);
    EXPECT_EQ(crease(*presenter, 0).angle(), 90.0);
}

TEST_F(PresenterTest, anchorsAreListedBottomTopFrontBackAndEachAdditionIsOneStep)
{
    const auto presenter = presenterFor(kPizzaBox);
    const int steps = undoSteps();
    // Added in the order Back, Front, Top, the reverse of the expected listing, so the list must
    // be sorted by location and not by time of creation.
    presenter->setAnchorPosition(app::editor::Back, { 1.f, 2.f });
    presenter->setAnchorPosition(app::editor::Front, { 3.f, 4.f });
    presenter->setAnchorPosition(app::editor::Top, { 5.5f, 6.25f });
    EXPECT_EQ(undoSteps(), steps + 3);
    EXPECT_EQ(locationsOf(*presenter),
        QList<int>(
            { app::editor::Bottom, app::editor::Top, app::editor::Front, app::editor::Back }));
    const EditorAnchor &top = presenter->anchors()[1];
    // 5.5 and 6.25 are exact in single precision, so they can be compared with doubles directly.
    EXPECT_EQ(top.x, 5.5);
    EXPECT_EQ(top.y, 6.25);
    ASSERT_TRUE(element->dieline()->top());
    EXPECT_EQ(element->dieline()->top()->get_point()->x(), 5.5);

    // Moving an existing anchor is one step too.
    presenter->setAnchorPosition(app::editor::Bottom, { 10.f, 20.f });
    EXPECT_EQ(undoSteps(), steps + 4);
    EXPECT_EQ(presenter->anchors()[0].x, 10.0);
    // The first undo takes back the move of Bottom. The second takes back Top, which was the last
    // anchor added, and leaves Front and Back in place.
    controller->undoStack()->undo();
    EXPECT_EQ(presenter->anchors()[0].x, double(539.5150146484375f));
    controller->undoStack()->undo();
    EXPECT_EQ(locationsOf(*presenter),
        QList<int>({ app::editor::Bottom, app::editor::Front, app::editor::Back }));
}

TEST_F(PresenterTest, removingAnotherAnchorWhileOneIsSelectedClearsTheSelectionState)
{
    const auto presenter = presenterFor(kPizzaBox);
    presenter->setAnchorPosition(app::editor::Top, { 5.f, 6.f });
    presenter->setAnchorPosition(app::editor::Front, { 3.f, 4.f });
    presenter->selectAnchor(app::editor::Front);
    ASSERT_EQ(presenter->selectedElement(), Presenter::AnchorSelected);

    const int steps = undoSteps();
    presenter->removeAnchor(app::editor::Top);
    EXPECT_EQ(undoSteps(), steps + 1);
    // The selection state and an anchor's selected flag are separate. Removing Top resets the
    // state, although Front was the selected anchor and still carries its flag.
    EXPECT_EQ(presenter->selectedElement(), Presenter::NothingSelected);
    EXPECT_EQ(locationsOf(*presenter), QList<int>({ app::editor::Bottom, app::editor::Front }));
    EXPECT_TRUE(presenter->anchors()[1].selected);
    EXPECT_FALSE(element->dieline()->top());

    // Selecting an anchor that does not exist selects nothing.
    presenter->selectAnchor(app::editor::Back);
    // A missing location also clears the flag that Front had kept, so afterwards state and flags
    // agree again.
    EXPECT_EQ(presenter->selectedElement(), Presenter::NothingSelected);
    EXPECT_FALSE(presenter->anchors()[1].selected);
}

TEST_F(PresenterTest, removingTheSelectedAnchorEndsTheAnchorSelection)
{
    const auto presenter = presenterFor(kPizzaBox);
    presenter->selectAnchor(app::editor::Bottom);
    presenter->removeAnchor(app::editor::Bottom);
    EXPECT_TRUE(presenter->anchors().isEmpty());
    EXPECT_EQ(presenter->selectedElement(), Presenter::NothingSelected);
    // Undone, the anchor comes back with its selection flag carried by location.
    controller->undoStack()->undo();
    ASSERT_EQ(presenter->anchors().size(), 1);
    // The undo restores the anchor in the document but does not reopen the anchor selection.
    EXPECT_EQ(presenter->selectedElement(), Presenter::NothingSelected);
}

TEST_F(PresenterTest, anchorParametersAreWrittenForTheSelectedAnchor)
{
    const auto presenter = presenterFor(kPizzaBox);
    const int steps = undoSteps();
    // With no anchor selected there is nothing to write to, so the call adds no undo step and the
    // getter stays empty.
    presenter->setSelectedAnchorParameters(QStringLiteral("ignored"));
    EXPECT_EQ(undoSteps(), steps);
    EXPECT_EQ(presenter->selectedAnchorParameters(), QString());

    presenter->selectAnchor(app::editor::Bottom);
    QSignalSpy parameters(presenter.get(), &Presenter::selectedAnchorParametersChanged);
    presenter->setSelectedAnchorParameters(QStringLiteral("flip"));
    EXPECT_EQ(undoSteps(), steps + 1);
    EXPECT_EQ(element->dieline()->bottom()->parameters(), QStringLiteral("flip"));
    EXPECT_EQ(presenter->selectedAnchorParameters(), QStringLiteral("flip"));
    EXPECT_GE(parameters.count(), 1);

    // Writing the value that is already set must not add a step, or the user would have to undo a
    // change that did nothing.
    presenter->setSelectedAnchorParameters(QStringLiteral("flip"));
    EXPECT_EQ(undoSteps(), steps + 1);
}

TEST_F(PresenterTest, aNewDielineEmptiesTheCreaseSelectionAndIsAnnouncedLast)
{
    const auto presenter = presenterFor(kPizzaBox);
    presenter->selectCrease(kFirstCrease, false);
    // Kept for comparing addresses and never dereferenced, since the curve is taken out of the
    // dieline below.
    const Curve2d *old = presenter->curves()[kFirstCrease].store;
    SignalLog log(*presenter);
    QSignalSpy received(presenter.get(), &Presenter::newDielineReceived);

    // A new pull into the same element replaces the dieline's layers and anchors one by one.
    app::model::DieDrawing &dieline = *element->dieline();
    // Assigning the dieline its own content still creates new curve objects, so the change shows
    // in the addresses while the counts stay the same.
    dieline.setDieline(dieline.dieline());
    // The spy's wait counts only signals emitted while it runs, so this also requires the
    // announcement to come from the event loop and not from inside the assignment.
    ASSERT_TRUE(received.wait(qv::test::kPatienceMs));
    // Gives a second announcement the chance to arrive before the count is checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(received.count(), 1);
    // Announced right after the rebuild; the new dieline's fold may report after it.
    const int announced = log.order.indexOf(QStringLiteral("newDielineReceived"));
    // Four signals must precede the announcement, or the slice below would start before the log;
    // with an announcement at index 4 it covers entries 0 to 4.
    ASSERT_GE(announced, 4);
    EXPECT_EQ(log.order.mid(announced - 4, 5),
        QStringList({ QStringLiteral("selectedElementChanged"), QStringLiteral("curvesChanged"),
            QStringLiteral("selectedAnchorParametersChanged"), QStringLiteral("problemsChanged"),
            QStringLiteral("newDielineReceived") }));
    EXPECT_EQ(presenter->selectedElement(), Presenter::NothingSelected);
    EXPECT_TRUE(presenter->selectedCreases().isEmpty());
    ASSERT_EQ(presenter->curves().size(), kCuts + kCreases);
    EXPECT_NE(presenter->curves()[kFirstCrease].store.data(), old);
    EXPECT_EQ(presenter->curves()[kFirstCrease].store.data(),
        element->dieline()->folds()->curves()[0].get());

    // Undoing the pull brings the old curves back the same way.
    controller->undoStack()->undo();
    ASSERT_TRUE(received.wait(qv::test::kPatienceMs));
    EXPECT_EQ(presenter->curves()[kFirstCrease].store.data(), old);
}

TEST_F(PresenterTest, aReplacedDielineStoreIsRebuiltAtOnceAndAnnouncedLast)
{
    const auto presenter = presenterFor(kPizzaBox);
    presenter->selectCrease(kFirstCrease, false);
    SignalLog log(*presenter);

    toolbox::qt::model::Document *document = element->document();
    const auto other = toolbox::qt::model::create<app::model::DieDrawing>(document);
    {
        // The silencer lives until the end of this block, so the new store is filled under it,
        // while the property change below happens without it.
        const auto quiet = document->silencer();
        other->setDieline(element->dieline()->dieline());
    }
    // Replaces the whole dieline store instead of its contents. The checks follow without
    // processing events, so the rebuild must be finished when this call returns.
    element->set_dataProperty(
        QStringLiteral("dieline"), toolbox::qt::model::variantFromStore(other));
    ASSERT_EQ(element->dieline(), other);
    EXPECT_EQ(log.order.count(QStringLiteral("newDielineReceived")), 1);
    EXPECT_EQ(log.order.back(), QStringLiteral("newDielineReceived"));
    EXPECT_EQ(log.order.mid(log.order.size() - 5),
        QStringList({ QStringLiteral("selectedElementChanged"), QStringLiteral("curvesChanged"),
            QStringLiteral("selectedAnchorParametersChanged"), QStringLiteral("problemsChanged"),
            QStringLiteral("newDielineReceived") }));
    EXPECT_EQ(presenter->selectedElement(), Presenter::NothingSelected);
    EXPECT_EQ(presenter->curves()[kFirstCrease].store.data(), other->folds()->curves()[0].get());

    // No second rebuild once the change is over (the new dieline's fold may still report).
    QCoreApplication::processEvents();
    EXPECT_EQ(log.order.count(QStringLiteral("newDielineReceived")), 1);
}

TEST_F(PresenterTest, afterShutdownItFollowsNothing)
{
    const auto presenter = presenterFor(kPizzaBox);
    presenter->shutdown();
    // Attached after the shutdown, so signals emitted by the shutdown itself do not count.
    SignalLog log(*presenter);
    presenter->setAnchorPosition(app::editor::Top, { 1.f, 1.f });
    app::model::DieDrawing &dieline = *element->dieline();
    dieline.setDieline(dieline.dieline());
    element->setStatus(app::model::Processing);
    QCoreApplication::processEvents();
    EXPECT_TRUE(log.order.isEmpty());
    // The curves mirrored before the shutdown stay readable; they are neither cleared nor rebuilt.
    EXPECT_EQ(presenter->curves().size(), kCuts + kCreases);
}

TEST_F(PresenterTest, theControllerMakesPresentersForElementsOnly)
{
    pullSample(kPizzaBox);
    element = elementAt(0);
    QObject plain;
    EXPECT_EQ(controller->makeDielineEditorPresenter(&plain), nullptr);
    EXPECT_EQ(controller->makeDielineEditorPresenter(nullptr), nullptr);
    // The returned presenter has no parent, so the test takes ownership and deletes it.
    std::unique_ptr<QObject> made(controller->makeDielineEditorPresenter(element.get()));
    auto *presenter = qobject_cast<Presenter *>(made.get());
    ASSERT_NE(presenter, nullptr);
    EXPECT_EQ(presenter->parent(), nullptr);
    // With JavaScript ownership and no parent, the QML engine may collect the presenter once no
    // script refers to it; a parent would keep it from being collected.
    EXPECT_EQ(QQmlEngine::objectOwnership(presenter), QQmlEngine::JavaScriptOwnership);
    EXPECT_EQ(presenter->curves().size(), kCuts + kCreases);
}

} // namespace
