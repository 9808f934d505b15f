/*
 * Drives the QML ComboBox in a real page through keys, clicks and mouse moves, and checks it
 * against a model object bound as `store`. Each test sets the store first, then calls load, which
 * builds the page around one box and waits for the bound value to arrive. After that the tests
 * compare what the box shows with what the store holds and with the writes it recorded. The
 * tool-tip test also relies on the pixel positions of the rows, so changes of the box's size or
 * row height reach it.
 */
#include "tests/qmlui/SyncModel.h"
#include "tests/qmlui/support/QmlPage.h"
#include "tests/support/Patience.h"

#include <gtest/gtest.h>

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

namespace {

using qv::test::SyncModel;

class ComboBoxTest : public qv::test::QmlPageTest
{
protected:
    void load(const char *properties)
    {
        // Has to come before the page is loaded, as the bindings look up `store` while the page is
        // created.
        page().widget().setContextProperty(QStringLiteral("store"), &store);
        page().load(QByteArray(R"(
import QtQuick 2.12
import VantrelUI 2.1
Item {
    width: 320; height: 240
    ComboBox { objectName: "combo"; x: 10; y: 10; width: 150; )")
            + properties + R"( }
}
)");
        page().activate();
        combo = page().root()->findChild<QQuickItem *>(QStringLiteral("combo"));
        ASSERT_NE(combo, nullptr);
        // The box takes its bound value a turn after its model is set.
        settle();
    }
    int currentIndex() const { return combo->property("currentIndex").toInt(); }
    // Lets deferred calls (Qt.callLater) of the page run.
    static void settle()
    {
        // One pass may queue further calls, so several are run.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
    void moveMouse(QPoint to)
    {
        QMouseEvent move(QEvent::MouseMove, to, page().widget().mapToGlobal(to), Qt::NoButton,
            Qt::NoButton, Qt::NoModifier);
        // Sent directly and handled before the call returns, without a turn of the event loop.
        QCoreApplication::sendEvent(&page().widget(), &move);
    }

    SyncModel store;
    // Set by load; it belongs to the page's item tree and is not deleted here.
    QQuickItem *combo = nullptr;
};

TEST_F(ComboBoxTest, followsAndWritesTheBoundIndex)
{
    // Set before loading, so that the first expectation covers the initial value and the second
    // put a later change.
    store.put(1);
    load("model: ['a', 'b', 'c']; syncSource: store; syncProperty: 'value'");
    EXPECT_EQ(currentIndex(), 1);
    store.put(2);
    EXPECT_EQ(currentIndex(), 2);
    EXPECT_TRUE(store.writes.isEmpty()) << "a value taken from the model is not written back";

    combo->forceActiveFocus();
    page().key(Qt::Key_Up);
    EXPECT_EQ(currentIndex(), 1);
    EXPECT_EQ(store.writes, QVariantList { 1 });

    // The box shows the chosen row's text: dark pixels of it left of the indicator.
    const auto *text = combo->property("contentItem").value<QQuickItem *>();
    EXPECT_EQ(text->property("text").toString(), QStringLiteral("b"));
    const QImage shown = page().grab(QStringLiteral("chosen"));
    int dark = 0;
    // Covers the box's 24 px of height and its first 120 of 150 px, which leaves out the indicator
    // on the right. Each pixel darker than middle grey adds one.
    for (int y = 10; y < 34; ++y)
        for (int x = 10; x < 130; ++x)
            dark += qGray(shown.pixel(x, y)) < 128;
    EXPECT_GT(dark, 5) << "the chosen text is not drawn";
}

// A box made as wide as its `fittingWidth` shows its widest entry whole, also after a new model
// of as many entries.
TEST_F(ComboBoxTest, fittingWidthShowsTheWidestEntryWhole)
{
    load("model: ['short', 'a somewhat longer entry']");
    const auto *text = combo->property("contentItem").value<QQuickItem *>();
    // Chooses the long entry in row 1, gives the box its fitting width and compares the width the
    // text needs with the width it has.
    const auto widestShownWhole = [&] {
        combo->setProperty("currentIndex", 1);
        combo->setProperty("width", combo->property("fittingWidth"));
        return text->property("contentWidth").toReal() <= text->width();
    };
    EXPECT_TRUE(widestShownWhole());
    const qreal before = combo->property("fittingWidth").toReal();

    combo->setProperty("model",
        QStringList {
            QStringLiteral("short"), QStringLiteral("an entry longer than the one before") });
    // The margin of 20 px shows that the width was measured again and did not just change by
    // rounding.
    EXPECT_GT(combo->property("fittingWidth").toReal(), before + 20);
    EXPECT_TRUE(widestShownWhole());
}

TEST_F(ComboBoxTest, replacedModelKeepsTheBoundValue)
{
    store.put(1);
    load("model: ['a', 'b', 'c']; syncSource: store; syncProperty: 'value'");
    combo->setProperty("model", QStringList { "w", "x", "y", "z" });
    // The replaced model is taken in over a few turns; the index must be 1 again after them, with
    // no write made on the way.
    settle();
    EXPECT_EQ(currentIndex(), 1);
    // Row 1 was "b" and is "x" now: the index is kept, not the text.
    EXPECT_EQ(combo->property("currentText").toString(), QStringLiteral("x"));
    EXPECT_TRUE(store.writes.isEmpty());
    EXPECT_EQ(store.value(), QVariant(1));
}

TEST_F(ComboBoxTest, editableBoxShowsAnUnlistedValueAndWritesItsTextOnReturn)
{
    store.put(QStringLiteral("zz"));
    load("editable: true; model: ['a', 'b']; syncSource: store; syncProperty: 'value'");
    EXPECT_EQ(combo->property("editText").toString(), QStringLiteral("zz"));
    EXPECT_TRUE(store.writes.isEmpty());

    combo->forceActiveFocus();
    ASSERT_TRUE(combo->property("contentItem").value<QQuickItem *>()->hasActiveFocus())
        << "an editable box hands its focus to its text";
    // Selects the old text, so that the typing replaces "zz" and is not added to it.
    page().key(Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(&page().widget(), QStringLiteral("new"));
    EXPECT_TRUE(store.writes.isEmpty()) << "nothing before Return";
    page().key(Qt::Key_Return);
    // Needed before last(), which must not be called on an empty list.
    ASSERT_FALSE(store.writes.isEmpty());
    EXPECT_EQ(store.writes.last().toString(), QStringLiteral("new"));
    EXPECT_EQ(store.value().toString(), QStringLiteral("new"));
    page().grab(QStringLiteral("edited"));
}

// The texts of the page's tool-tips that are open now.
QStringList openToolTips(QQuickItem *item)
{
    QStringList tips;
    for (QQuickItem *child : item->childItems()) {
        // A popup is not an item and so is not met in this walk, but the items it shows have it as
        // their QObject parent.
        QObject *popup = child->parent();
        if (popup && popup->inherits("QQuickToolTip") && popup->property("opened").toBool())
            tips << popup->property("text").toString();
        tips += openToolTips(child);
    }
    // Several items may belong to one popup, which would list its text more than once.
    tips.removeDuplicates();
    return tips;
}

TEST_F(ComboBoxTest, secondRowToolTipShowsAtOnce)
{
    load("model: ['a', 'b', 'c']; toolTipModel: ['tip a', 'tip b']");
    // Popups are drawn in the window's overlay, outside the page's root, so the search starts at
    // the window's content item.
    QQuickItem *content = page().widget().quickWindow()->contentItem();
    page().click({ 30, 20 });
    ASSERT_TRUE(qv::test::waitUntil(
        [&] { return combo->property("popup").value<QObject *>()->property("opened").toBool(); },
        qv::test::kPatienceMs));

    // Rows start 8 px below the box's bottom (y 34), 24 px each.
    // Checked before any event is processed: on a slow machine the tool-tip's delay may pass
    // while events are.
    moveMouse({ 30, 54 });
    EXPECT_EQ(openToolTips(content), QStringList()) << "the first tool-tip waits";
    ASSERT_TRUE(qv::test::waitUntil(
        [&] { return !openToolTips(content).isEmpty(); }, qv::test::kPatienceMs));
    EXPECT_EQ(openToolTips(content), QStringList { "tip a" });
    page().grab(QStringLiteral("first"));

    // The rows are 42 to 66, 66 to 90 and 90 to 114, so 54, 78 and 102 hit their middles. Only
    // settle follows here, with no wait for a delay.
    moveMouse({ 30, 78 });
    settle();
    EXPECT_EQ(openToolTips(content), QStringList { "tip b" }) << "the next one shows at once";
    page().grab(QStringLiteral("second"));

    moveMouse({ 30, 102 });
    settle();
    EXPECT_EQ(openToolTips(content), QStringList()) << "a row past the tool-tip list has none";
}

} // namespace
