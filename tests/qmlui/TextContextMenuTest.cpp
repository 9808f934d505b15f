/*
 * Right-clicks a text field and compares the entries of the menu that opens, with their enabled
 * state, against what the field's text, selection and clipboard allow. Each case sets the
 * clipboard, loads a fresh page, waits until the field has noticed the clipboard, and reads the
 * menu from a handler that then closes it.
 */
#include "tests/qmlui/support/ModalAnswer.h"
#include "tests/qmlui/support/QmlPage.h"
#include "tests/support/Patience.h"
#include "tests/support/TestHelpers.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QQuickItem>
#include <QTest>

namespace {

struct MenuCase
{
    const char *what;
    const char *text;
    bool selectAll;
    const char *clipboard; // "" empties it
    QStringList entries;
};

// The clipboard belongs to the whole X display that parallel test processes share, so the
// cases run one after another in one process.
const MenuCase kCases[] = {
    { "empty field and clipboard", "", false, "",
        { "Cut off", "Copy off", "Paste off", "-", "Select All off" } },
    { "text without selection and a clipboard with text", "hello", false, "box",
        { "Cut off", "Copy off", "Paste on", "-", "Select All on" } },
    { "selected text", "hello", true, "",
        { "Cut on", "Copy on", "Paste off", "-", "Select All on" } },
};

using TextContextMenuTest = qv::test::QmlPageTest;

// "name on" or "name off" per entry, "-" for a separator.
QStringList describe(const QMenu &menu)
{
    QStringList lines;
    for (const QAction *action : menu.actions()) {
        // A separator is told by its flag and gets no state, so a menu reads like "Cut off", "-",
        // "Select All on".
        lines << (action->isSeparator() ? QStringLiteral("-")
                                        : action->text()
                    + (action->isEnabled() ? QStringLiteral(" on") : QStringLiteral(" off")));
    }
    return lines;
}

void checkMenu(qv::test::QmlPage &page, const MenuCase &c)
{
    if (QString::fromUtf8(c.clipboard).isEmpty())
        QGuiApplication::clipboard()->clear();
    else
        QGuiApplication::clipboard()->setText(QString::fromUtf8(c.clipboard));
    // The text goes unescaped into a QML string literal, so a case must not contain double quotes
    // or backslashes.
    page.load(QByteArray(R"(
import QtQuick 2.12
import VantrelUI 2.1
Item {
    width: 320; height: 240
    TextField { objectName: "field"; x: 10; y: 10; width: 150; text: ")")
        + c.text + R"(" }
}
)");
    page.activate();
    QQuickItem *field = page.root()->findChild<QQuickItem *>(QStringLiteral("field"));
    if (c.selectAll)
        QMetaObject::invokeMethod(field, "selectAll");
    // The field may learn of the clipboard change later; opening the menu sooner could show Paste
    // in its earlier state. The expected value is false for "" and true for "box".
    ASSERT_TRUE(qv::test::waitUntil(
        [&] { return field->property("canPaste").toBool() == !QString(c.clipboard).isEmpty(); },
        qv::test::kPatienceMs));

    QStringList entries;
    // Prepared before the click, so it is in place when the menu appears. Escape closes the menu
    // without triggering an entry, which leaves text and clipboard alone.
    qv::test::ModalAnswer answer(qv::test::ModalAnswer::ofClass<QMenu>(), [&](QWidget *menu) {
        entries = describe(*qobject_cast<QMenu *>(menu));
        qv::test::saveArtifact(menu->grab().toImage(),
            QStringLiteral("menu-")
                + QString::fromStdString(qv::test::NameFromWhat::sanitized(c.what)));
        QTest::keyClick(menu, Qt::Key_Escape);
    });
    // The point lies inside the field, which starts at (10, 10) and is 150 px wide.
    QTest::mouseClick(&page.widget(), Qt::RightButton, Qt::NoModifier, { 40, 20 });
    ASSERT_TRUE(qv::test::waitUntil([&] { return answer.answered(); }, qv::test::kPatienceMs));
    EXPECT_EQ(entries, c.entries);
    // The open menu took the window's focus; the field keeps the focus of its scope.
    EXPECT_TRUE(field->hasFocus()) << "the press focuses the field";
}

TEST_F(TextContextMenuTest, enablesWhatCanBeDone)
{
    for (const MenuCase &c : kCases) {
        // Names the case in failure messages, since all of them run within one test.
        SCOPED_TRACE(c.what);
        checkMenu(page(), c);
    }
}

} // namespace
