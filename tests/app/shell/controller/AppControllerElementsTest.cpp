// The controller's element operations: clones (name, place in the list, offset, one undo
// step; nothing for objects outside the list), the watch that sends an element whose fold
// ends in an error to the dieline editor once per dieline change, and the selection, which
// never outlives its element's place in the document.
#include "app/shell/controller/AppController.h"
#include "tests/support/Patience.h"

#include "app/model/DieDrawing.h"
#include "app/model/Model.h"
#include "app/model/QuorvelDocument.h"
#include "app/model/QuorvelElement.h"
#include "app/model/QuorvelElementMeta.h"
#include "app/model/geometry/GeometryManager.h"
#include "tests/app/support/ControllerFixture.h"
#include "tests/support/TestFolders.h"
#include "tests/support/TestHelpers.h"
#include "toolbox/qt/model/SubmodelsList.h"

#include <QSignalSpy>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <memory>

namespace {

using qv::test::ControllerTest;
using toolbox::paper::universal_t;
namespace units = toolbox::physical::units;

const QString kPizzaBox = QStringLiteral("qrcjson:///samples/30x30 Pizza Box.json");

// The adjacent literals are joined at compile time, so QV_TEST_DATA must itself be a string
// literal.
QString layout(const char *name)
{
    return QStringLiteral("json://" QV_TEST_DATA "/fold/") + QString::fromLatin1(name);
}

QStringList namesOf(const app::model::Model &model)
{
    QStringList names;
    const toolbox::qt::model::SubmodelsList *list = model.elementsList();
    // The cast is unchecked: it relies on every entry of the list being an Element.
    for (int i = 0; i < list->count(); ++i)
        names << std::static_pointer_cast<app::model::Element>(list->at(i))->get_name();
    return names;
}

// The matrix is stored column by column, so entries 12, 13 and 14 hold the x, y and z of the
// translation.
float xOf(const app::model::Element &element) { return element.get_transform().m[12]; }

struct CloneNameCase
{
    const char *what;
    QStringList names; // of the elements, in list order
    int source;
    const char *clone;
};

// GoogleTest finds this overload by the argument's namespace and prints the case's name instead of
// its raw bytes.
void PrintTo(const CloneNameCase &c, std::ostream *out) { *out << c.what; }

// ControllerTest already is a test fixture, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class CloneNameTest : public ControllerTest, public ::testing::WithParamInterface<CloneNameCase>
{
};

// The first "<name> clone #<n>" that no element has yet, placed right after the source.
TEST_P(CloneNameTest, takesTheFirstFreeNumberAndFollowsItsSource)
{
    const CloneNameCase &c = GetParam();
    // Each pull adds its element at the end of the list, so index i is the one just pulled and can
    // be named at once.
    for (int i = 0; i < c.names.size(); ++i) {
        pullSample(kPizzaBox);
        elementAt(i)->set_name(c.names.at(i));
    }
    QObject *clone = controller->cloneElement(elementAt(c.source).get());
    ASSERT_NE(clone, nullptr);

    // With names A, B, C and source 0, the expected list is A, A clone #1, B, C: the later
    // elements move back by one.
    QStringList expected = c.names;
    expected.insert(c.source + 1, QString::fromUtf8(c.clone));
    EXPECT_EQ(namesOf(*controller->document()->model()), expected);
    // The names alone would not show that the returned object is the very one in the list.
    EXPECT_EQ(elementAt(c.source + 1).get(), clone);
}

// A clone of "Box clone #1" gets a suffix of its own instead of counting up to #2, and "box clone
// #1" does not use up the number for "Box", since letter case counts.
INSTANTIATE_TEST_SUITE_P(Names, CloneNameTest,
    ::testing::Values(CloneNameCase { "first_clone", { "Box" }, 0, "Box clone #1" },
        CloneNameCase { "number_taken", { "Box", "Box clone #1" }, 0, "Box clone #2" },
        CloneNameCase { "clone_of_a_clone", { "Box", "Box clone #1" }, 1, "Box clone #1 clone #1" },
        CloneNameCase { "case_sensitive", { "Box", "box clone #1" }, 0, "Box clone #1" },
        CloneNameCase { "source_not_last", { "A", "B", "C" }, 0, "A clone #1" }),
    qv::test::NameFromWhat());

struct OffsetCase
{
    const char *what;
    universal_t width; // the measured width; empty keeps the never-measured default
    double shift; // cm
};

void PrintTo(const OffsetCase &c, std::ostream *out) { *out << c.what; }

class CloneOffsetTest : public ControllerTest, public ::testing::WithParamInterface<OffsetCase>
{
};

// Beside the source: its width in centimetres plus 3 to the right; y, z and rotation kept.
TEST_P(CloneOffsetTest, movesTheCloneBesideItsSource)
{
    const OffsetCase &c = GetParam();
    pullSample(kPizzaBox);
    const auto source = elementAt(0);
    // With the source turned, a shift along its own x axis would show up in the clone's y. The
    // comparison of all 16 entries therefore tells a move in the document's axes from one in the
    // element's.
    app::model::sMatrix4x4 placed = source->get_transform();
    placed.m[0] = 0.0f; // a quarter turn about z
    placed.m[1] = 1.0f;
    placed.m[4] = -1.0f;
    placed.m[5] = 0.0f;
    placed.m[12] = 1.5f;
    placed.m[13] = -2.0f;
    placed.m[14] = 7.0f;
    source->set_transform(placed);
    // An empty width in the case stands for -1 cm, the value of an element not yet measured. It
    // goes through the same sum as a real width: -1 + 3 gives the shift of 2 in that case.
    if (!c.width.isEmpty())
        source->meta()->setWidth(c.width);
    else
        source->meta()->setWidth(universal_t(-1, units::Centimeters));

    auto *clone
        = qobject_cast<app::model::QuorvelElement *>(controller->cloneElement(source.get()));
    ASSERT_NE(clone, nullptr);
    app::model::sMatrix4x4 expected = placed;
    // For a width of 30 cm the shift is 33, so x goes from 1.5 to 34.5.
    expected.m[12] = float(1.5 + c.shift);
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(clone->get_transform().m[i], expected.m[i]) << "entry " << i;
    // Cloning must leave the source where it was.
    EXPECT_FLOAT_EQ(xOf(*source), 1.5f);
}

// The shifts are in centimetres whatever the unit of the width: 55 mm is 5.5 + 3 = 8.5, and 2
// inches are 5.08 + 3 = 8.08.
INSTANTIATE_TEST_SUITE_P(Widths, CloneOffsetTest,
    ::testing::Values(OffsetCase { "never_measured", universal_t(), 2.0 },
        OffsetCase { "centimeters", universal_t(30, units::Centimeters), 33.0 },
        OffsetCase { "millimeters", universal_t(55, units::Millimeters), 8.5 },
        OffsetCase { "inches", universal_t(2, units::Inches), 5.08 + 3.0 }),
    qv::test::NameFromWhat());

TEST_F(ControllerTest, aCloneIsOneUndoStep)
{
    pullSample(kPizzaBox);
    pullSample(kPizzaBox);
    // Counted after the pulls, so that steps they may have added are not taken for the clone's.
    const int steps = controller->undoStack()->count();
    const auto first = elementAt(0);

    ASSERT_NE(controller->cloneElement(first.get()), nullptr);
    EXPECT_EQ(elementCount(), 3);
    ASSERT_EQ(controller->undoStack()->count(), steps + 1);
    // Steps are numbered from zero, so index `steps` is the new one. An index past the end also
    // gives an empty text, which is why the count is asserted first.
    EXPECT_EQ(controller->undoStack()->text(steps), QString());
    controller->undoStack()->undo();
    EXPECT_EQ(elementCount(), 2);
    EXPECT_EQ(elementAt(0), first);
    controller->undoStack()->redo();
    EXPECT_EQ(elementCount(), 3);
}

// Objects that are not elements of the open document's list are not cloned.
TEST_F(ControllerTest, anObjectOutsideTheListIsNotCloned)
{
    pullSample(kPizzaBox);
    // Declared before the element that is built on its raw pointer, so that it is destroyed after
    // it.
    auto other = std::make_shared<app::model::QuorvelDocument>(
        toolbox::qt::model::UndoStackPtr(new QUndoStack));
    auto stranger = std::make_shared<app::model::QuorvelElement>(other.get());
    QObject plain;
    const int steps = controller->undoStack()->count();

    // Three kinds of stranger: an element of another document, an object that is no element at
    // all, and null.
    EXPECT_EQ(controller->cloneElement(stranger.get()), nullptr);
    EXPECT_EQ(controller->cloneElement(&plain), nullptr);
    EXPECT_EQ(controller->cloneElement(nullptr), nullptr);
    EXPECT_EQ(elementCount(), 1);
    EXPECT_EQ(controller->undoStack()->count(), steps);
    // The index would also show a step that was undone, which leaves the count as it was.
    EXPECT_EQ(controller->undoStack()->index(), steps);
}

// The fold-error watch.

class FoldErrorWatchTest : public ControllerTest
{
protected:
    // The geometry service folds the elements of the document it was made for, as for the
    // preview.
    void SetUp() override
    {
        // The base goes first, as the next line already uses the controller and its document.
        ControllerTest::SetUp();
        controller->document()->geometryManager();
    }

    // Waits for the element's next finished fold.
    static bool foldFinished(app::model::QuorvelElement &element)
    {
        // The spy sees only changes from here on, so call this right after the step that starts
        // the fold, with no event loop run in between.
        QSignalSpy status(&element, &app::model::QuorvelElement::statusChanged);
        for (int i = 0; i < 300; ++i) {
            // A fold counts as finished when at least one change was seen, 100 ms passed without
            // another, and the status is not Processing. A change ends the wait early and starts
            // the next round, so the 300 rounds last about 30 seconds at most.
            if (!status.wait(100) && element.status() != app::model::Processing
                && status.count() > 0)
                return true;
        }
        return false;
    }
};

TEST_F(FoldErrorWatchTest, anElementThatFoldsWithAnErrorGoesToTheEditorOncePerChange)
{
    // Connected before the pull, so that no signal is missed and the counts below are exact.
    QSignalSpy editor(controller.get(), &AppController::showDielineEditor);
    pullSample(layout("open-outline.json"));
    const auto element = elementAt(0);
    ASSERT_TRUE(editor.wait(qv::test::kPatienceMs)) << "the first finished fold ends in an error";
    ASSERT_EQ(element->status(), app::model::Error);
    EXPECT_EQ(editor.count(), 1);
    EXPECT_EQ(editor.at(0).at(0).value<app::model::QuorvelElement *>(), element.get());

    // A refold without a dieline change is not sent again.
    element->set_lod(element->get_lod() > 0.4 ? 0.3 : 0.6);
    // The value set above differs from the current one in either case: 0.5 becomes 0.3, and 0.4
    // becomes 0.6.
    ASSERT_TRUE(foldFinished(*element));
    EXPECT_EQ(element->status(), app::model::Error);
    // The quiet 100 ms in foldFinished also gave a late signal time to arrive.
    EXPECT_EQ(editor.count(), 1);

    // A dieline change that still folds with an error is.
    app::model::DieDrawing *dieline = element->get_dielineRaw();
    // Setting the dieline to its own value counts as a change too. The content stays the same, so
    // the new fold ends in the same error.
    dieline->setDieline(dieline->dieline());
    ASSERT_TRUE(editor.wait(qv::test::kPatienceMs));
    EXPECT_EQ(editor.count(), 2);
}

struct FoldResultCase
{
    const char *what;
    QString address;
    app::model::QuorvelGeometryStatus status;
};

void PrintTo(const FoldResultCase &c, std::ostream *out) { *out << c.what; }

class FoldResultTest : public FoldErrorWatchTest,
                       public ::testing::WithParamInterface<FoldResultCase>
{
};

TEST_P(FoldResultTest, aFoldWithoutAnErrorIsNotSent)
{
    const FoldResultCase &c = GetParam();
    QSignalSpy editor(controller.get(), &AppController::showDielineEditor);
    pullSample(c.address);
    const auto element = elementAt(0);
    // Without a signal to wait for, the end of the fold marks the moment when the count of zero
    // means something.
    ASSERT_TRUE(foldFinished(*element));
    EXPECT_EQ(element->status(), c.status);
    EXPECT_EQ(editor.count(), 0);
}

// The warning case shows that a result short of OK is not enough to open the editor; it takes an
// Error.
INSTANTIATE_TEST_SUITE_P(Layouts, FoldResultTest,
    ::testing::Values(FoldResultCase { "ok", kPizzaBox, app::model::OK },
        FoldResultCase { "warning", layout("near-miss-sheet.json"), app::model::Warning }),
    qv::test::NameFromWhat());

TEST_F(FoldErrorWatchTest, anOpenedProjectIsWatchedAgain)
{
    pullSample(layout("open-outline.json"));
    QSignalSpy editor(controller.get(), &AppController::showDielineEditor);
    // Takes in the signal of the pulled element, so that the wait after opening can end only on a
    // new one.
    ASSERT_TRUE(editor.wait(qv::test::kPatienceMs));
    const QString file = qv::test::privateRoot() + QStringLiteral("/watched.quorvel3");
    ASSERT_TRUE(controller->saveFile(file));

    ASSERT_TRUE(controller->openFile(file));
    // Asked for again because SetUp did so for the document open at that time; the controller's
    // document must be read anew after openFile.
    controller->document()->geometryManager();
    ASSERT_TRUE(editor.wait(qv::test::kPatienceMs)) << "the opened element's first fold";
    EXPECT_EQ(editor.count(), 2);
    // The spy listens to the controller and so lasts through the change of document. Its second
    // record must name the element now in the list, not the one from before.
    EXPECT_EQ(editor.at(1).at(0).value<app::model::QuorvelElement *>(), elementAt(0).get());
}

// The selection.

TEST_F(ControllerTest, anElementUndoneAwayIsNoLongerSelected)
{
    pullSample(kPizzaBox);
    auto *clone = qobject_cast<app::model::Element *>(controller->cloneElement(elementAt(0).get()));
    controller->setSelectedElement(clone);
    // Connected after the selection is made, so the one signal counted below comes from the undo.
    QSignalSpy changed(controller.get(), &AppController::selectedElementChanged);

    controller->undoStack()->undo();
    EXPECT_EQ(controller->selectedElement(), nullptr);
    EXPECT_EQ(changed.count(), 1);
    controller->undoStack()->redo();
    EXPECT_EQ(controller->selectedElement(), nullptr) << "redo does not select";
}

TEST_F(ControllerTest, aRemainingElementStaysSelected)
{
    pullSample(kPizzaBox);
    pullSample(kPizzaBox);
    controller->setSelectedElement(elementAt(0).get());
    QSignalSpy changed(controller.get(), &AppController::selectedElementChanged);
    // Removes the other element; the selected one keeps index 0, and no change may be signalled.
    controller->document()->model()->elementsList()->erase(1);
    EXPECT_EQ(controller->selectedElement(), elementAt(0).get());
    EXPECT_EQ(changed.count(), 0);
}

TEST_F(ControllerTest, aDestroyedElementIsNoLongerSelected)
{
    // The document must outlive the element made on its raw pointer, as in the clone test above.
    auto other = std::make_shared<app::model::QuorvelDocument>(
        toolbox::qt::model::UndoStackPtr(new QUndoStack));
    auto element = std::make_shared<app::model::QuorvelElement>(other.get());
    controller->setSelectedElement(element.get());
    QSignalSpy changed(controller.get(), &AppController::selectedElementChanged);

    // This must drop the last owner. If the controller held a share of the element, it would live
    // on and the selection would stay.
    element.reset();
    EXPECT_EQ(controller->selectedElement(), nullptr);
    EXPECT_EQ(controller->selectedElementStore(), nullptr);
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(ControllerTest, aNewProjectClearsTheSelection)
{
    pullSample(kPizzaBox);
    controller->setSelectedElement(elementAt(0).get());
    // No element is erased by hand here: replacing the project must itself let go of the
    // selection.
    controller->newFile();
    EXPECT_EQ(controller->selectedElement(), nullptr);
}

} // namespace
