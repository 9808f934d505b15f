/*
 * Loads single QML controls into a page and checks them from outside, by the pixels they draw, the
 * values they write to a shared model and the signals they emit. The model is exposed to QML as
 * `store`. Changes made through its put functions stand for the rest of the program, while
 * recorded writes can come only from the control.
 */
#include "tests/qmlui/SyncModel.h"
#include "tests/qmlui/support/QmlPage.h"
#include "tests/support/Patience.h"
#include "tests/support/TestHelpers.h"

#include <gtest/gtest.h>

#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

namespace {

using qv::test::near;
using qv::test::SyncModel;

class SyncedControlTest : public qv::test::QmlPageTest
{
protected:
    QQuickItem *load(const QByteArray &control)
    {
        // Set before the page loads, because the control's syncSource looks up `store` as it is
        // created.
        page().widget().setContextProperty(QStringLiteral("store"), &store);
        page().load(
            "import QtQuick 2.12\nimport VantrelUI 2.1\nItem {\n    width: 320; height: 240\n    "
            + control + "\n}\n");
        page().activate();
        auto *item = page().root()->findChild<QQuickItem *>(QStringLiteral("control"));
        EXPECT_NE(item, nullptr);
        return item;
    }
    // Polls the drawn pixel until it is near the colour, which leaves time for repaints, and saves
    // a picture whether or not it matched.
    bool shows(QPoint at, QColor colour, const QString &name)
    {
        const bool seen = qv::test::waitUntil(
            [&] { return near(page().widget().grabFramebuffer().pixelColor(at), colour); },
            qv::test::kPatienceMs);
        page().grab(name);
        return seen;
    }

    SyncModel store;
};

// Where the checked state shows: the switch's knob at its right end, the classic box's fill.
struct CheckCase
{
    const char *what;
    const char *control;
    // In window coordinates: the control starts at (10, 10), so { 44, 16 } is 34 px into the 40 px
    // switch.
    QPoint at;
    const char *checkedColour;
    const char *uncheckedColour;
};

void PrintTo(const CheckCase &c, std::ostream *out) { *out << c.what; }

class CheckSyncTest : public SyncedControlTest, public ::testing::WithParamInterface<CheckCase>
{
};

TEST_P(CheckSyncTest, followsTheModelWithoutWritingBackAndWritesAClick)
{
    const CheckCase &c = GetParam();
    load(QByteArray(c.control)
        + " { objectName: 'control'; x: 10; y: 10; width: 40; text: '';"
          " syncSource: store; syncProperty: 'checked' }");
    EXPECT_TRUE(shows(c.at, QColor(c.uncheckedColour), QStringLiteral("unchecked")));

    store.putChecked(true);
    EXPECT_TRUE(shows(c.at, QColor(c.checkedColour), QStringLiteral("checked by the model")));
    EXPECT_TRUE(store.writes.isEmpty()) << "a value just received is not written back";

    page().click({ 20, 16 });
    // The model held true, so one click must write false exactly once; a second write would
    // lengthen the list.
    EXPECT_EQ(store.writes, QVariantList { false });
    EXPECT_FALSE(store.checked());
    EXPECT_TRUE(shows(c.at, QColor(c.uncheckedColour), QStringLiteral("clicked")));
}

INSTANTIATE_TEST_SUITE_P(Boxes, CheckSyncTest,
    ::testing::Values(CheckCase { "switch", "CheckBox", { 44, 16 }, "#FFFFFF", "#404040" },
        CheckCase { "classic box", "ClassicCheckBox", { 12, 18 }, "#FF8000", "#E8E8E8" }),
    qv::test::NameFromWhat());

TEST_F(SyncedControlTest, customEditableComboBoxAsksForItsMenuBelowButtonOrField)
{
    QQuickItem *combo = load("CustomEditableComboBox { objectName: 'control'; x: 10; y: 10;"
                             " width: 150 }");
    // The string form is needed because the control is known here only as a QQuickItem, which has
    // no such signal.
    QSignalSpy asked(combo, SIGNAL(aboutToShowMenu(QVariant)));
    page().grab(QStringLiteral("combo"));
    // The button is the 24 px square at the right end.
    page().click({ 150, 22 });
    ASSERT_EQ(asked.count(), 1);
    const QPoint origin = page().widget().mapToGlobal(QPoint(0, 0));
    // The field spans x from 10 to 160, so its 24 px button starts at 136; the signal carries
    // screen coordinates, hence the window's origin is added.
    EXPECT_EQ(asked[0][0].toPointF().toPoint(), origin + QPoint(136, 34)) << "button bottom-left";

    combo->forceActiveFocus();
    page().key(Qt::Key_Down);
    ASSERT_EQ(asked.count(), 2);
    EXPECT_EQ(asked[1][0].toPointF().toPoint(), origin + QPoint(10, 34)) << "field bottom-left";
}

} // namespace
