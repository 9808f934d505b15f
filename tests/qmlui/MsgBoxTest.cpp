/*
 * Checks that a message box shows the right texts, icon and buttons, and that an answer reaches
 * the callback as the right result code. The same box calls are tested twice: against a fake
 * platform layer that records the box and replies with a preset number, and against real
 * QMessageBox windows driven by keys, clicks or reject(). Both table-driven tests pick the call
 * through one helper. The moment of the answer matters as much as its value: without a parent the
 * callback runs inside the call, with a parent it runs after the call has returned.
 */
#include "qmlui/MsgBox.h"
#include "tests/support/Patience.h"

#include "tests/qmlui/support/FakePlatformUi.h"
#include "tests/qmlui/support/ModalAnswer.h"
#include "tests/qmlui/support/QmlPage.h"
#include "tests/support/TestHelpers.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <optional>

namespace {

using ui::MsgBox;

// Lets a table row say which box method to call as plain data.
enum class eShape { Alert, Info, YesNo, YesNoCancel };

// Only one branch runs per call, so the callback can be moved in all four without being used
// twice.
void show(MsgBox &box, eShape shape, MsgBox::Callback callback)
{
    switch (shape) {
    case eShape::Alert:
        box.alert(std::move(callback));
        break;
    case eShape::Info:
        box.info(std::move(callback));
        break;
    case eShape::YesNo:
        box.yesNo(std::move(callback));
        break;
    case eShape::YesNoCancel:
        box.yesNoCancel(std::move(callback));
        break;
    }
}

struct ShapeCase
{
    const char *what;
    eShape shape;
    ui::eBoxIcon icon;
    QStringList buttons;
    int code; // the platform's answer
    // The MsgBox::Result expected, kept as int so that it compares directly with the stored
    // answer.
    int result;
};

// gtest finds this overload by argument-dependent lookup, so it has to stay in the namespace of
// ShapeCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const ShapeCase &c, std::ostream *out) { *out << c.what; }

class MsgBoxShapeTest : public ::testing::TestWithParam<ShapeCase>
{
};

TEST_P(MsgBoxShapeTest, showsItsButtonsAndMapsTheAnswer)
{
    const ShapeCase &c = GetParam();
    qv::test::FakePlatformUi platform;
    // Has to be queued before the box is shown, because a box without a parent is answered before
    // show() returns.
    platform.boxAnswers = { c.code };
    MsgBox box(QStringLiteral("Quorvel"), QStringLiteral("Save changes?"),
        QStringLiteral("They are lost otherwise."), nullptr);
    // Relabels Yes in all cases, even where the shape has no such button. The alert and info rows
    // still expect a lone OK, so the new text must not bring in an extra button.
    box.setButtonText(MsgBox::Yes, QStringLiteral("Save"));
    // An optional tells "never called" apart from any result value, NoButton included.
    std::optional<int> answer;

    show(box, c.shape, [&](MsgBox::Result result) { answer = result; });

    ASSERT_TRUE(answer.has_value()) << "without a parent the box is modal: answered in the call";
    EXPECT_EQ(*answer, c.result);
    // Stops the test here when no box was recorded, since front() on an empty container is
    // undefined.
    ASSERT_EQ(platform.boxes.size(), 1u);
    const ui::sMessageBox &shown = platform.boxes.front().box;
    EXPECT_FALSE(platform.boxes.front().windowModal);
    EXPECT_EQ(shown.title, QStringLiteral("Quorvel"));
    EXPECT_EQ(shown.text, QStringLiteral("Save changes?"));
    EXPECT_EQ(shown.informativeText, QStringLiteral("They are lost otherwise."));
    EXPECT_EQ(shown.icon, c.icon);
    // Titles are collected in the order shown, because the platform's code refers to a button by
    // its position.
    QStringList titles;
    for (const ui::sBoxButton &button : shown.buttons)
        titles << button.title;
    EXPECT_EQ(titles, c.buttons);
}

// The yes/no rows expect this text in place of "Yes", since the test relabels that button.
const QString kSave = QStringLiteral("Save");
const QString kOk = QStringLiteral("OK");
const QString kNo = QStringLiteral("No");
const QString kCancel = QStringLiteral("Cancel");

// Codes count up from 1000 in button order. With Save, No and Cancel shown, 1002 is the third
// button and gives Cancel, while 1003 is past the end and gives NoButton. The limit depends on the
// shape: 1001 means No in a yes/no box but nothing in an info box, which has one button. The value
// -1 also gives NoButton.
INSTANTIATE_TEST_SUITE_P(Shapes, MsgBoxShapeTest,
    ::testing::Values(
        ShapeCase { "alert OK", eShape::Alert, ui::eBoxIcon::Critical, { kOk }, 1000, MsgBox::OK },
        ShapeCase { "alert closed by no button", eShape::Alert, ui::eBoxIcon::Critical, { kOk }, -1,
            MsgBox::NoButton },
        ShapeCase { "info OK", eShape::Info, ui::eBoxIcon::Information, { kOk }, 1000, MsgBox::OK },
        ShapeCase { "info second code is no button", eShape::Info, ui::eBoxIcon::Information,
            { kOk }, 1001, MsgBox::NoButton },
        ShapeCase { "yes no first", eShape::YesNo, ui::eBoxIcon::Information, { kSave, kNo }, 1000,
            MsgBox::Yes },
        ShapeCase { "yes no second", eShape::YesNo, ui::eBoxIcon::Information, { kSave, kNo }, 1001,
            MsgBox::No },
        ShapeCase { "yes no closed by no button", eShape::YesNo, ui::eBoxIcon::Information,
            { kSave, kNo }, -1, MsgBox::NoButton },
        ShapeCase { "yes no cancel third is cancel", eShape::YesNoCancel, ui::eBoxIcon::Warning,
            { kSave, kNo, kCancel }, 1002, MsgBox::Cancel },
        ShapeCase { "yes no cancel first", eShape::YesNoCancel, ui::eBoxIcon::Warning,
            { kSave, kNo, kCancel }, 1000, MsgBox::Yes },
        ShapeCase { "yes no cancel unknown code", eShape::YesNoCancel, ui::eBoxIcon::Warning,
            { kSave, kNo, kCancel }, 1003, MsgBox::NoButton }),
    qv::test::NameFromWhat());

// Covers the deferred path on the fake platform: the box is recorded at once, but its answer, 1001
// for the second button, arrives later as No.
TEST(MsgBox, withAParentWindowTheCallReturnsBeforeTheAnswer)
{
    qv::test::FakePlatformUi platform;
    platform.boxAnswers = { 1001 };
    QMainWindow window;
    // A child is passed instead of the window itself, so that the check on the recorded parent
    // proves the box was attached to the enclosing window. The window owns and deletes the child.
    auto *child = new QWidget(&window);
    std::optional<int> answer;
    {
        // The box object dies at the end of this block, before the answer comes. The pending
        // callback must therefore not depend on it, and the variable it writes to is declared
        // outside the block.
        MsgBox box(QStringLiteral("Quorvel"), QStringLiteral("Delete?"), QString(), child);
        box.yesNo([&](MsgBox::Result result) { answer = result; });
    }
    EXPECT_FALSE(answer.has_value());
    ASSERT_EQ(platform.boxes.size(), 1u);
    EXPECT_TRUE(platform.boxes.front().windowModal);
    EXPECT_EQ(platform.boxes.front().parent, &window);
    ASSERT_TRUE(qv::test::waitUntil([&] { return answer.has_value(); }, qv::test::kPatienceMs));
    EXPECT_EQ(*answer, MsgBox::No);
}

// Real boxes on the display, answered by keys or clicks.
struct RealCase
{
    const char *what;
    eShape shape;
    bool withParent;
    const char *press; // a button title to click, "Return", "Escape" or "reject"
    // The MsgBox::Result that the press must lead to.
    int result;
};

void PrintTo(const RealCase &c, std::ostream *out) { *out << c.what; }

class MsgBoxRealTest : public ::testing::TestWithParam<RealCase>
{
};

TEST_P(MsgBoxRealTest, answersByKeyOrClick)
{
    const RealCase &c = GetParam();
    QMainWindow window;
    window.resize(400, 300);
    // A window-modal box needs its window on screen first. Without a parent the window stays
    // hidden and plays no part.
    if (c.withParent) {
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, qv::test::kPatienceMs));
    }
    const QString press = QString::fromUtf8(c.press);
    bool boxWasVisible = false;
    // Must exist before show() is called: a box without a parent blocks inside that call, so
    // nothing after it could press a button.
    qv::test::ModalAnswer answerer(
        qv::test::ModalAnswer::ofClass<QMessageBox>(), [&](QWidget *widget) {
            auto *box = qobject_cast<QMessageBox *>(widget);
            boxWasVisible = box->isVisible();
            qv::test::saveArtifact(box->grab().toImage(), QStringLiteral("box"));
            if (press == QLatin1String("Return"))
                QTest::keyClick(box, Qt::Key_Return);
            else if (press == QLatin1String("Escape"))
                QTest::keyClick(box, Qt::Key_Escape);
            else if (press == QLatin1String("reject"))
                box->reject();
            else {
                // The title has to match exactly; a row with a misspelt button would click
                // nothing.
                for (QAbstractButton *button : box->buttons()) {
                    if (button->text() == press)
                        QTest::mouseClick(button, Qt::LeftButton);
                }
            }
        });

    std::optional<int> answer;
    MsgBox box(QStringLiteral("Quorvel"), QStringLiteral("A question"),
        QStringLiteral("With an explanation."), c.withParent ? &window : nullptr);
    show(box, c.shape, [&](MsgBox::Result result) {
        answer = result;
        // Code in a callback may open another dialog, so the box must no longer be the active
        // modal widget by then.
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "called after the box closed";
    });
    if (c.withParent)
        EXPECT_FALSE(answer.has_value()) << "a window-modal box answers after the call";
    else
        EXPECT_TRUE(answer.has_value()) << "a modal box answers inside the call";
    // Passes at once for a box without a parent, which has already answered.
    ASSERT_TRUE(qv::test::waitUntil([&] { return answer.has_value(); }, qv::test::kPatienceMs));
    EXPECT_TRUE(boxWasVisible);
    EXPECT_EQ(*answer, c.result);
}

// Escape and reject() differ on purpose. Escape counts as a button: OK in an info box, No in a
// yes/no box, Cancel when there is one. Closing by reject() names no button and gives NoButton.
// Return picks the first button, OK or Yes.
INSTANTIATE_TEST_SUITE_P(Boxes, MsgBoxRealTest,
    ::testing::Values(RealCase { "info Return", eShape::Info, false, "Return", MsgBox::OK },
        RealCase { "info Escape on window", eShape::Info, true, "Escape", MsgBox::OK },
        RealCase { "alert click OK", eShape::Alert, false, "OK", MsgBox::OK },
        RealCase { "alert closed by no button", eShape::Alert, true, "reject", MsgBox::NoButton },
        RealCase { "yes no Return is Yes", eShape::YesNo, true, "Return", MsgBox::Yes },
        RealCase { "yes no click No", eShape::YesNo, false, "No", MsgBox::No },
        RealCase { "yes no Escape is No", eShape::YesNo, true, "Escape", MsgBox::No },
        RealCase { "yes no closed by no button", eShape::YesNo, false, "reject", MsgBox::NoButton },
        RealCase {
            "yes no cancel click Cancel", eShape::YesNoCancel, true, "Cancel", MsgBox::Cancel },
        RealCase { "yes no cancel Escape is Cancel", eShape::YesNoCancel, false, "Escape",
            MsgBox::Cancel },
        RealCase { "yes no cancel click No", eShape::YesNoCancel, false, "No", MsgBox::No },
        RealCase {
            "yes no cancel Return is Yes", eShape::YesNoCancel, true, "Return", MsgBox::Yes }),
    qv::test::NameFromWhat());

TEST(MsgBox, windowModalBoxGoneWithItsWindowAnswersNoButton)
{
    auto window = std::make_unique<QMainWindow>();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get(), qv::test::kPatienceMs));
    // A vector instead of an optional, so that a second call of the callback would show up as an
    // extra element.
    std::vector<int> answers;
    MsgBox box(QStringLiteral("Quorvel"), QStringLiteral("A question"), QString(), window.get());
    box.yesNo([&](MsgBox::Result result) { answers.push_back(result); });
    // With a parent the box may appear only after yesNo() has returned. Destroying the window
    // before the box exists would test a different case.
    ASSERT_TRUE(qv::test::waitUntil(
        [&] { return window->findChild<QMessageBox *>() != nullptr; }, qv::test::kPatienceMs));
    // Deleting the window deletes the box as its child. The callback still has to run, exactly
    // once, so that the caller is not left waiting.
    window.reset();
    EXPECT_EQ(answers, std::vector<int> { MsgBox::NoButton });
}

} // namespace
