#include "tests/qmlui/support/ModalAnswer.h"
#include "tests/qmlui/support/QmlPage.h"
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

class TextContextMenuTest : public qv::test::QmlPageTest,
                            public ::testing::WithParamInterface<MenuCase>
{
};

// "name on" or "name off" per entry, "-" for a separator.
QStringList describe(const QMenu &menu)
{
    QStringList lines;
    for (const QAction *action : menu.actions()) {
        lines << (action->isSeparator() ? QStringLiteral("-")
                                        : action->text()
                    + (action->isEnabled() ? QStringLiteral(" on") : QStringLiteral(" off")));
    }
    return lines;
}

TEST_P(TextContextMenuTest, enablesWhatCanBeDone)
{
    const MenuCase &c = GetParam();
    if (QString::fromUtf8(c.clipboard).isEmpty())
        QGuiApplication::clipboard()->clear();
    else
        QGuiApplication::clipboard()->setText(QString::fromUtf8(c.clipboard));
    page().load(QByteArray(R"(
import QtQuick 2.12
import VantrelUI 2.1
Item {
    width: 320; height: 240
    TextField { objectName: "field"; x: 10; y: 10; width: 150; text: ")")
        + c.text + R"(" }
}
)");
    page().activate();
    QQuickItem *field = page().root()->findChild<QQuickItem *>(QStringLiteral("field"));
    if (c.selectAll)
        QMetaObject::invokeMethod(field, "selectAll");
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return field->property("canPaste").toBool() == !QString(c.clipboard).isEmpty(); },
        5000));

    QStringList entries;
    qv::test::ModalAnswer answer(qv::test::ModalAnswer::ofClass<QMenu>(), [&](QWidget *menu) {
        entries = describe(*qobject_cast<QMenu *>(menu));
        qv::test::saveArtifact(menu->grab().toImage(), QStringLiteral("menu"));
        QTest::keyClick(menu, Qt::Key_Escape);
    });
    QTest::mouseClick(&page().widget(), Qt::RightButton, Qt::NoModifier, { 40, 20 });
    ASSERT_TRUE(QTest::qWaitFor([&] { return answer.answered(); }, 10000));
    EXPECT_EQ(entries, c.entries);
    EXPECT_TRUE(field->hasActiveFocus()) << "the press focuses the field";
}

INSTANTIATE_TEST_SUITE_P(States, TextContextMenuTest,
    ::testing::Values(MenuCase { "empty field and clipboard", "", false, "",
                          { "Cut off", "Copy off", "Paste off", "-", "Select All off" } },
        MenuCase { "text without selection and a clipboard with text", "hello", false, "box",
            { "Cut off", "Copy off", "Paste on", "-", "Select All on" } },
        MenuCase { "selected text", "hello", true, "",
            { "Cut on", "Copy on", "Paste off", "-", "Select All on" } }),
    qv::test::NameFromWhat());

} // namespace
