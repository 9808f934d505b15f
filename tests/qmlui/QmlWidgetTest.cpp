/*
 * Checks what QmlWidget sets up around a page: a Ui object for each engine, the names published to
 * QML, and the menu bar that is off while popups are open. The tests load small pages through
 * QmlPage and compare what the page sees with the widget's accessors. Popups are counted by paired
 * show and hide calls, so each show needs its hide. CriticalMessages collects Qt's critical
 * messages for the case of a wrong top window.
 */
#include "qmlui/QmlWidget.h"
#include "qmlui/QmlUserInterface.h"

#include "tests/qmlui/support/QmlPage.h"

#include <gtest/gtest.h>

#include <QQmlEngine>
#include <QQuickItem>
#include <QTest>

namespace {

using qv::test::QmlPage;

// Qt messages of the critical level, kept while the capture lives.
class CriticalMessages
{
public:
    // The list is static and outlives each capture, so it is emptied before the handler goes in.
    // While installed, the handler drops messages of other levels instead of passing them on.
    CriticalMessages()
    {
        messages().clear();
        m_previous = qInstallMessageHandler(
            [](QtMsgType type, const QMessageLogContext &, const QString &text) {
                if (type == QtCriticalMsg)
                    messages() << text;
            });
    }
    ~CriticalMessages() { qInstallMessageHandler(m_previous); }
    static QStringList &messages()
    {
        // Qt takes a plain function pointer as handler, so the lambda can capture nothing and
        // needs a list it can reach without an object.
        static QStringList list;
        return list;
    }

private:
    QtMessageHandler m_previous;
};

// Exposes the page's Ui as a property, so that a test can compare its address with the widget's.
const QByteArray kUiPage = R"(
import QtQuick 2.12
import VantrelUI 2.0
Item {
    width: 320; height: 240
    property var ui: Ui
}
)";

TEST(QmlWidget, registersUiOnceAndGivesEveryEngineItsOwnInstances)
{
    QmlPage first;
    first.load(kUiPage);
    QmlUserInterface *firstUi = first.widget().qmlUserInterface();
    ASSERT_NE(firstUi, nullptr);
    const int typeAfterFirst = qmlTypeId("VantrelUI", 2, 0, "Ui");

    QmlPage second;
    second.load(kUiPage);
    QmlUserInterface *secondUi = second.widget().qmlUserInterface();
    ASSERT_NE(secondUi, nullptr);

    EXPECT_NE(firstUi, secondUi);
    EXPECT_EQ(firstUi->parent(), &first.widget());
    EXPECT_EQ(secondUi->parent(), &second.widget());
    // The page sees the same instance as the widget's accessor.
    EXPECT_EQ(first.root()->property("ui").value<QObject *>(), firstUi);
    EXPECT_EQ(second.root()->property("ui").value<QObject *>(), secondUi);
    // One registration: a second one would have put a type with another id in its place.
    EXPECT_GE(typeAfterFirst, 0);
    EXPECT_EQ(qmlTypeId("VantrelUI", 2, 0, "Ui"), typeAfterFirst);
    EXPECT_GE(qmlTypeId("VantrelUI", 1, 0, "Ui"), 0);
    EXPECT_TRUE(first.warnings().isEmpty() && second.warnings().isEmpty());
}

TEST(QmlWidget, publishesThemePresenterAndItself)
{
    // Declared before the page, so it is destroyed after the page that refers to it.
    QObject presenter;
    presenter.setObjectName(QStringLiteral("the presenter"));
    QmlPage page(&presenter);
    page.load(R"(
import QtQuick 2.12
Item {
    width: 320; height: 240
    property string presenterName: presenter.objectName
    property color tint: gTheme.activeTint
}
)");
    EXPECT_EQ(page.root()->property("presenterName").toString(), QStringLiteral("the presenter"));
    EXPECT_EQ(page.root()->property("tint").value<QColor>(), QColor(QStringLiteral("#FF8000")));
    EXPECT_EQ(QmlWidget::fromEngine(page.widget().engine()), &page.widget());
    // An engine that belongs to no QmlWidget has to give null.
    QQmlEngine foreign;
    EXPECT_EQ(QmlWidget::fromEngine(&foreign), nullptr);
    // The engine keeps resource paths as URLs.
    EXPECT_TRUE(
        page.widget().engine()->importPathList().contains(QStringLiteral("qrc:/qml-shared")));
    EXPECT_TRUE(page.warnings().isEmpty());
}

TEST(QmlWidget, menuBarIsOffWhileAPopupIsOpen)
{
    QmlPage page;
    page.load(kUiPage);
    QMenuBar &menuBar = page.menuBar();
    QmlWidget &widget = page.widget();

    widget.onShowPopup();
    EXPECT_FALSE(menuBar.isEnabled());
    // The open popups go 1, 2, 1, 0, and the bar comes back at 0. A plain on/off switch would fail
    // after the first hide.
    widget.onShowPopup();
    EXPECT_FALSE(menuBar.isEnabled());
    widget.onHidePopup();
    EXPECT_FALSE(menuBar.isEnabled()) << "one popup is still open";
    widget.onHidePopup();
    EXPECT_TRUE(menuBar.isEnabled());

    // Pages count their own popups through Ui.
    widget.qmlUserInterface()->onShowPopup();
    EXPECT_FALSE(menuBar.isEnabled());
    widget.qmlUserInterface()->onHidePopup();
    EXPECT_TRUE(menuBar.isEnabled());
}

TEST(QmlWidget, topWindowThatIsNoMainWindowIsReportedAndLeftAlone)
{
    QWidget top;
    // Owned by `top`, which deletes it at the end of the test.
    auto *widget = new QmlWidget(nullptr, &top);
    // Created after the widget, so messages from its construction are not counted.
    const CriticalMessages capture;

    widget->onShowPopup();
    widget->onHidePopup();

    const QString expected = QStringLiteral("enableMenuBar: the top window must be QMainWindow");
    // One message for the show and one for the hide.
    EXPECT_EQ(CriticalMessages::messages(), QStringList({ expected, expected }));
    EXPECT_TRUE(top.isEnabled());
    EXPECT_TRUE(widget->isEnabled());
}

} // namespace
