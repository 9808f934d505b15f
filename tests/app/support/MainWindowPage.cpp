/*
 * Hosts the main window's QML page in a test and gives tests handles on it. Set-up registers the
 * types and puts the settings in a known state, then load() shows the page with the controller as
 * its context property, which the look-ups, script evaluation and left menu helpers need first
 * because they start from the page's root. The element helpers go through the controller's
 * document instead. Console errors are gathered in one list shared by the whole process.
 */
#include "tests/app/support/MainWindowPage.h"
#include "tests/support/Patience.h"

#include "app/common/Settings.h"
#include "app/model/Model.h"
#include "app/model/QuorvelDocument.h"
#include "app/model/QuorvelElement.h"
#include "app/model/geometry/GeometryManager.h"
#include "app/renderer/item/QuorvelPreviewQFO.h"
#include "app/shell/controller/AppController.h"
#include "app/shell/startup/registerAppTypes.h"
#include "tests/app/support/ControllerFixture.h"
#include "toolbox/qt/model/SubmodelsList.h"

#include <QCoreApplication>
#include <QQmlContext>
#include <QQmlExpression>
#include <QTest>

namespace qv::test {

ConsoleErrors::ConsoleErrors()
{
    // The list outlives each instance, so lines from an earlier one are dropped here.
    lines().clear();
    m_previous = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext &, const QString &text) {
            // Qt reports console.error as a critical message; other messages are swallowed while
            // this handler is installed.
            if (type == QtCriticalMsg)
                lines() << text;
        });
}

ConsoleErrors::~ConsoleErrors() { qInstallMessageHandler(m_previous); }

QStringList &ConsoleErrors::lines()
{
    // A message handler is a plain function pointer, so the lambda can capture nothing and needs a
    // static list to write to.
    static QStringList list;
    return list;
}

QQuickItem *itemNamed(QQuickItem *from, const QString &name)
{
    // Depth first, with a child tested before its own children; `from` itself is never tested.
    for (QQuickItem *child : from->childItems()) {
        if (child->objectName() == name)
            return child;
        if (QQuickItem *found = itemNamed(child, name))
            return found;
    }
    return nullptr;
}

void MainWindowPage::SetUp()
{
    // The static's initialiser runs once per process, however many tests call SetUp.
    static const bool registered = [] {
        // As the program registers its types and the main window the preview item.
        registerAppTypes();
        app::renderer::QuorvelPreviewQFO::registerType();
        return true;
    }();
    (void)registered;
    QCoreApplication::setApplicationVersion(QStringLiteral("3.4.4"));
    controller = AppController::instance();
    settings = controller->settings();
    // No test asks the maker's update service; the update tests switch the start-up check on.
    settings->set(QStringLiteral("UpdateChecker/Disabled"), true);
    settings->set(QStringLiteral("ShowQuickStartGuideAtStartup"), false);
    // The remembered panel and list are dropped so that a test doesn't start from what an earlier
    // one left.
    settings->removeValue(QStringLiteral("LastLeftPanel"));
    settings->removeValue(QStringLiteral("mru"));
    ASSERT_TRUE(folder.isValid());
}

void MainWindowPage::TearDown()
{
    // The page knows the controller by raw pointer only, so the base class tears down before the
    // controller is let go.
    QmlPageTest::TearDown();
    controller.reset();
    AppController::releaseInstance();
}

void MainWindowPage::load(QSize size)
{
    QmlWidget &widget = page().widget();
    // Set before the source, so that the page's bindings find `app` when they are first evaluated.
    widget.setContextProperty(QStringLiteral("app"), controller.get());
    widget.setSource(QUrl(QStringLiteral("qrc:/qml/MainWindow/MainWindow.qml")));
    ASSERT_EQ(widget.status(), QQuickWidget::Ready) << [&widget] {
        QString text;
        for (const QQmlError &error : widget.errors())
            text += error.toString() + QLatin1Char('\n');
        return text.toStdString();
    }();
    widget.setFixedSize(size);
    page().window().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page().window(), qv::test::kPatienceMs));
    page().activate();
}

QQuickItem *MainWindowPage::item(const QString &name)
{
    QQuickItem *found = itemNamed(root(), name);
    EXPECT_NE(found, nullptr) << "no item " << name.toStdString();
    return found;
}

QObject *MainWindowPage::waitFor(const QString &name)
{
    const auto lookUp = [&]() -> QObject * {
        if (QObject *object = find(name))
            return object;
        return itemNamed(root(), name);
    };
    // The predicate stores its last look-up here, so a timeout leaves null, which is returned
    // after the failure is recorded.
    QObject *found = nullptr;
    (void)qv::test::waitUntil([&] { return (found = lookUp()) != nullptr; }, qv::test::kPatienceMs);
    EXPECT_NE(found, nullptr) << "no " << name.toStdString() << " after " << qv::test::kPatienceMs
                              << " ms";
    return found;
}

QVariant MainWindowPage::evaluate(const QString &code)
{
    QQmlExpression expression(qmlContext(root()), root(), code);
    const QVariant result = expression.evaluate();
    EXPECT_FALSE(expression.hasError()) << expression.error().toString().toStdString();
    return result;
}

void MainWindowPage::leftMenuSelect(int index)
{
    // A QML function's untyped parameter is a QVariant, so the index is passed as one.
    QMetaObject::invokeMethod(find(QStringLiteral("leftMenu")), "select", Q_ARG(QVariant, index));
}

int MainWindowPage::leftIndex()
{
    return find(QStringLiteral("leftMenu"))->property("currentIndex").toInt();
}

QPoint MainWindowPage::centreOf(QQuickItem *item)
{
    if (!item)
        return {};
    // An unscaled 100 x 40 item at scene position (10, 20) gives (60, 40).
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

std::shared_ptr<app::model::QuorvelElement> MainWindowPage::pullSample(const QString &address)
{
    // The old count is the new element's index: with two elements before, the new one is at 2.
    // Unless the count grows by exactly one, the result is null.
    const int before = elementCount();
    pullDieline(*controller, address);
    if (elementCount() != before + 1)
        return nullptr;
    return elementAt(before);
}

bool MainWindowPage::waitForFolds(
    const std::vector<std::shared_ptr<app::model::QuorvelElement>> &elements)
{
    const auto geometry = controller->document()->geometryManager();
    return qv::test::waitUntil(
        [&] {
            // Asked again on each poll, then events are processed so that queued answers arrive
            // before the statuses are read. Any status but Processing counts as ended.
            for (const auto &element : elements)
                geometry->geometryFor(element.get(), true);
            QCoreApplication::processEvents();
            return std::none_of(elements.begin(), elements.end(),
                [](const auto &element) { return element->status() == app::model::Processing; });
        },
        qv::test::kPatienceMs);
}

int MainWindowPage::elementCount() const
{
    return controller->document()->model()->elementsList()->count();
}

std::shared_ptr<app::model::QuorvelElement> MainWindowPage::elementAt(int index) const
{
    // Null when the list's entry is not a QuorvelElement.
    return std::dynamic_pointer_cast<app::model::QuorvelElement>(
        controller->document()->model()->elementsList()->at(index));
}

} // namespace qv::test
