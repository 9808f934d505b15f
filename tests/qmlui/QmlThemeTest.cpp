#include "qmlui/QmlTheme.h"

#include "tests/qmlui/support/QmlPage.h"

#include <gtest/gtest.h>

#include <QMetaProperty>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

namespace {

class QmlThemeTest : public qv::test::QmlPageTest
{
};

TEST(QmlTheme, hasNineteenReadOnlyColoursWithTheirDefaults)
{
    const QmlTheme theme;
    const QMetaObject *meta = theme.metaObject();
    ASSERT_EQ(meta->propertyCount() - meta->propertyOffset(), 19);
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        EXPECT_FALSE(property.isWritable()) << property.name();
        EXPECT_EQ(property.notifySignal().name(), QByteArray("colorsChanged")) << property.name();
    }
    EXPECT_EQ(theme.activeTint, QColor(QStringLiteral("#FF8000")));
    EXPECT_EQ(theme.comboBoxDropDownBackBorder, QColor(QStringLiteral("#CCCCCC")));
    EXPECT_EQ(theme.inactiveSelection, QColor(QStringLiteral("#808080")));
    EXPECT_EQ(
        theme.property("textFieldPlaceholder").value<QColor>(), QColor(QStringLiteral("#EEEEEE")));
}

TEST(QmlTheme, copiesEveryColourAndTellsOnce)
{
    QmlTheme source;
    source.activeTint = Qt::red;
    source.inactiveSelection = Qt::blue;
    QmlTheme target;
    QSignalSpy changed(&target, &QmlTheme::colorsChanged);

    target = source;

    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(target.activeTint, QColor(Qt::red));
    EXPECT_EQ(target.inactiveSelection, QColor(Qt::blue));
    EXPECT_EQ(QmlTheme(source).activeTint, QColor(Qt::red));
    EXPECT_EQ(QmlTheme(source).parent(), nullptr);
}

TEST_F(QmlThemeTest, pageTakesNewColoursOfSetTheme)
{
    page().load(R"(
import QtQuick 2.12
Rectangle {
    width: 320; height: 240
    color: gTheme.textFieldBack
    Rectangle { x: 40; y: 40; width: 100; height: 100; color: gTheme.activeTint }
}
)");
    const QImage before = page().grab(QStringLiteral("before"));
    EXPECT_EQ(before.pixelColor(90, 90), QColor(QStringLiteral("#FF8000")));
    EXPECT_EQ(before.pixelColor(200, 200), QColor(QStringLiteral("#FFFFFF")));

    QmlTheme dark;
    dark.activeTint = QColor(QStringLiteral("#2080FF"));
    dark.textFieldBack = QColor(QStringLiteral("#101010"));
    QSignalSpy changed(page().widget().theme(), &QmlTheme::colorsChanged);
    page().widget().setTheme(dark);
    EXPECT_EQ(changed.count(), 1);

    const QImage after = page().grab(QStringLiteral("after"));
    EXPECT_EQ(after.pixelColor(90, 90), QColor(QStringLiteral("#2080FF")));
    EXPECT_EQ(after.pixelColor(200, 200), QColor(QStringLiteral("#101010")));
}

} // namespace
