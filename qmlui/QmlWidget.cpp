/*
 * Hosts a QML page and prepares its engine before a source loads: the widget's own address, theme,
 * presenter, import path and, once per process, the Ui singleton for both module versions. When a
 * page first uses Ui, makeUserInterface reads the address back through fromEngine to bind the new
 * object to this widget. Popups then report to onShowPopup and onHidePopup, whose count switches
 * the main window's menu bar.
 */
#include "qmlui/QmlWidget.h"

#include "qmlui/QmlTheme.h"
#include "qmlui/QmlUserInterface.h"

#include <QMainWindow>
#include <QMenuBar>
#include <QQmlContext>
#include <QQmlEngine>
#include <QtDebug>

bool QmlWidget::m_bFirstRun = true;
int QmlWidget::m_uiSingletonType1 = -1;
int QmlWidget::m_uiSingletonType2 = -1;

namespace {

constexpr const char *kWidgetProperty = "widget";

QObject *makeUserInterface(QQmlEngine *engine, QJSEngine *)
{
    return new QmlUserInterface(QmlWidget::fromEngine(engine));
}

// The menu bar belongs to the main window the page sits in.
void enableMenuBar(QWidget *widget, bool enable)
{
    if (!widget) {
        qCritical("enableMenuBar: widget must be provided");
        return;
    }
    while (widget->parentWidget())
        widget = widget->parentWidget();
    auto *mainWindow = qobject_cast<QMainWindow *>(widget);
    if (!mainWindow) {
        qCritical("enableMenuBar: the top window must be QMainWindow");
        return;
    }
    // menuWidget() is used because QMainWindow::menuBar() would create a bar where there is none.
    if (auto *menuBar = qobject_cast<QMenuBar *>(mainWindow->menuWidget()))
        menuBar->setEnabled(enable);
}

} // namespace

QmlWidget::QmlWidget(QObject *presenter, QWidget *parent)
    : QQuickWidget(parent)
    , m_theme(new QmlTheme)
{
    setResizeMode(QQuickWidget::SizeRootObjectToView);
    // fromEngine casts this void pointer straight back to QmlWidget, so exactly a QmlWidget
    // pointer must go in.
    engine()->setProperty(kWidgetProperty, QVariant::fromValue(static_cast<void *>(this)));

    m_theme->setParent(this);
    rootContext()->setContextProperty(QStringLiteral("gTheme"), m_theme);
    if (presenter)
        rootContext()->setContextProperty(QStringLiteral("presenter"), presenter);

    // Registered at load time too; again here in case a static link dropped that.
    Q_INIT_RESOURCE(vantrel_ui);
    engine()->addImportPath(QStringLiteral(":/qml-shared"));

    if (m_bFirstRun) {
        m_bFirstRun = false;
        m_uiSingletonType1 = qmlRegisterSingletonType<QmlUserInterface>(
            "VantrelUI", 1, 0, "Ui", makeUserInterface);
        m_uiSingletonType2 = qmlRegisterSingletonType<QmlUserInterface>(
            "VantrelUI", 2, 0, "Ui", makeUserInterface);
    }
}

QmlWidget::QmlWidget(const QUrl &source, QObject *presenter, QWidget *parent)
    : QmlWidget(presenter, parent)
{
    setSource(source);
}

QmlTheme *QmlWidget::theme() const { return m_theme; }

// Assigns into the existing object, so the pointer that pages know as gTheme stays valid.
void QmlWidget::setTheme(const QmlTheme &theme) { *m_theme = theme; }

void QmlWidget::setContextProperty(const QString &name, QObject *object)
{
    rootContext()->setContextProperty(name, object);
}

QmlWidget *QmlWidget::fromEngine(const QQmlEngine *engine)
{
    const QVariant widget = engine->property(kWidgetProperty);
    // An engine without the property gives an invalid variant, which fails this type test.
    if (widget.userType() != QMetaType::VoidStar)
        return nullptr;
    return static_cast<QmlWidget *>(widget.value<void *>());
}

QmlUserInterface *QmlWidget::qmlUserInterface() const
{
    if (m_uiSingletonType2 < 0)
        return nullptr;
    return engine()->singletonInstance<QmlUserInterface *>(m_uiSingletonType2);
}

void QmlWidget::onShowPopup()
{
    const int before = m_popupCount++;
    if (before >= 0)
        enableMenuBar(this, false);
}

void QmlWidget::onHidePopup()
{
    // With two popups the count goes 0, 1, 2 and back: the first close finds 2 and leaves the bar
    // off, the second finds 1 and turns it on.
    const int before = m_popupCount--;
    if (before <= 1)
        enableMenuBar(this, true);
}
