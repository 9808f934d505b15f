/*
 * Puts a QML page into a real, shown main window and drives it from a test. load() writes the page
 * text to a file, hands that to the widget and waits for the window; calls, grabs and input then
 * work on the page it loaded. Typed keys go to the page's item with active focus, which activate()
 * prepares. Engine warnings collect from construction on, and those still left at the fixture's
 * TearDown() become test failures.
 */
#include "tests/qmlui/support/QmlPage.h"
#include "tests/support/Patience.h"

#include <algorithm>

#include <QDir>
#include <QFile>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTest>

namespace qv::test {

// The window is the widget's parent and deletes it, so the raw pointer needs no delete.
QmlPage::QmlPage(QObject *presenter)
    : m_widget(new QmlWidget(presenter, &m_window))
{
    m_window.menuBar()->addMenu(QStringLiteral("File"))->addAction(QStringLiteral("Quit"));
    m_window.setCentralWidget(m_widget);
    // Connected before a page is loaded, so warnings raised during loading are kept too.
    QObject::connect(m_widget->engine(), &QQmlEngine::warnings,
        [this](const QList<QQmlError> &warnings) { m_warnings += warnings; });
}

QmlPage::~QmlPage() = default;

void QmlPage::load(const QByteArray &qml)
{
    // A new file name each time: the engine caches components by URL.
    const QString path = m_folder.filePath(QStringLiteral("Page%1.qml").arg(++m_loads));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(qml);
    // Closing flushes the buffered text to disk before the engine opens the file by its URL.
    file.close();

    m_widget->setSource(QUrl::fromLocalFile(path));
    // The status is read once without waiting, so a page that is still loading fails just as one
    // with errors does. The error text is gathered only when the check fails. A failed ASSERT
    // returns from load() alone; the calling test runs on unless it checks for fatal failures.
    ASSERT_EQ(m_widget->status(), QQuickWidget::Ready) << [this] {
        QString text;
        for (const QQmlError &error : m_widget->errors())
            text += error.toString() + QLatin1Char('\n');
        return text.toStdString();
    }();
    m_widget->setFixedSize(kSize);
    m_window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_window, qv::test::kPatienceMs));
}

QQuickItem *QmlPage::root() const { return m_widget->rootObject(); }

void QmlPage::activate()
{
    m_window.activateWindow();
    // Activation depends on the window system and takes time, and a widget has focus only in the
    // active window, hence this order and both waits.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&m_window, qv::test::kPatienceMs));
    m_widget->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(
        qv::test::waitUntil([this] { return m_widget->hasFocus(); }, qv::test::kPatienceMs));
}

QVariant QmlPage::call(
    const char *function, const QVariant &a, const QVariant &b, const QVariant &c)
{
    QVariant result;
    QVariantList arguments;
    for (const QVariant *argument : { &a, &b, &c }) {
        // An invalid argument is left out and later ones move up: call("f", 1, {}, 3) looks for a
        // function of two arguments and runs f(1, 3).
        if (argument->isValid())
            arguments << *argument;
    }
    bool invoked = false;
    switch (arguments.size()) {
    case 0:
        invoked = QMetaObject::invokeMethod(root(), function, Q_RETURN_ARG(QVariant, result));
        break;
    case 1:
        invoked = QMetaObject::invokeMethod(
            root(), function, Q_RETURN_ARG(QVariant, result), Q_ARG(QVariant, arguments[0]));
        break;
    case 2:
        invoked = QMetaObject::invokeMethod(root(), function, Q_RETURN_ARG(QVariant, result),
            Q_ARG(QVariant, arguments[0]), Q_ARG(QVariant, arguments[1]));
        break;
    default:
        invoked = QMetaObject::invokeMethod(root(), function, Q_RETURN_ARG(QVariant, result),
            Q_ARG(QVariant, arguments[0]), Q_ARG(QVariant, arguments[1]),
            Q_ARG(QVariant, arguments[2]));
        break;
    }
    // Not fatal: after a failed call the caller gets an invalid QVariant.
    EXPECT_TRUE(invoked) << "the page has no function " << function << " with " << arguments.size()
                         << " arguments";
    return result;
}

QImage QmlPage::grab(const QString &name)
{
    const QImage image = m_widget->grabFramebuffer();
    saveArtifact(image, name);
    return image;
}

void QmlPage::click(const QPoint &position, Qt::MouseButton button)
{
    QTest::mouseClick(m_widget, button, Qt::NoModifier, position);
}

void QmlPage::key(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QTest::keyClick(m_widget, key, modifiers);
}

int QmlPage::dropWarnings(const QString &text)
{
    const int before = m_warnings.size();
    // remove_if moves the warnings to keep to the front in their order and erase cuts off the
    // rest. With 5 warnings of which 2 match, 3 stay and 5 - 3 = 2 is returned.
    m_warnings.erase(
        std::remove_if(m_warnings.begin(), m_warnings.end(),
            [&](const QQmlError &warning) { return warning.toString().contains(text); }),
        m_warnings.end());
    return before - m_warnings.size();
}

void QmlPageTest::TearDown()
{
    // A test that never called page() has no warnings to check. Otherwise they live in the page,
    // so they are reported before it is destroyed.
    if (!m_page)
        return;
    for (const QQmlError &warning : m_page->warnings())
        ADD_FAILURE() << "QML warning: " << warning.toString().toStdString();
    m_page.reset();
}

QmlPage &QmlPageTest::page()
{
    if (!m_page)
        m_page = std::make_unique<QmlPage>();
    return *m_page;
}

void saveArtifact(const QImage &image, const QString &name)
{
    // This is null outside a running test, so pictures can be saved only from within one.
    const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Parameterised tests have slashes in their names, which would make subfolders:
    // Settings/DielineEditorWheel becomes Settings-DielineEditorWheel.
    const QString folder = QStringLiteral(QV_TEST_ARTIFACTS "/")
        + QString::fromUtf8(info->test_suite_name()).replace(QLatin1Char('/'), QLatin1Char('-'));
    QDir().mkpath(folder);
    const QString test
        = QString::fromUtf8(info->name()).replace(QLatin1Char('/'), QLatin1Char('-'));
    // A name used again in the same test overwrites its picture, so a grab that is polled leaves
    // the last attempt.
    image.save(folder + QLatin1Char('/') + test + QLatin1Char('-') + name + QStringLiteral(".png"));
}

} // namespace qv::test
