/*
 * Hosts a QML page in a dialog and lets the page's root item shape the window. Construction builds
 * the page widget around the presenter, load() reads the root item's properties, and a zero timer
 * restores the stored rectangle once control is back in the event loop. The storage key found by
 * load() links both ends: the restore reads under it and the destructor saves under it. With an
 * empty key, or a presenter without IQmlDialogSerialization, nothing is stored.
 */
#include "qmlui/QmlDialog.h"

#include "qmlui/IQmlDialogSerialization.h"
#include "qmlui/QmlWidget.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMenu>
#include <QMetaProperty>
#include <QQmlProperty>
#include <QQuickItem>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// A rectangle counts as on a screen when more than 50 x 50 pixels of it are.
constexpr int kVisibleArea = 2501;

// The root item's property converted to T, or `fallback` when the item lacks it or it is null.
template <typename T> T rootProperty(QObject *root, const char *name, const T &fallback)
{
    const QQmlProperty property(root, QString::fromLatin1(name));
    if (!property.isValid())
        return fallback;
    const QVariant value = property.read();
    if (value.isNull())
        return fallback;
    // A value that cannot be converted gives a default T, not the fallback: the text "abc" read as
    // int is 0.
    return value.value<T>();
}

IQmlDialogSerialization *serializationOf(const std::shared_ptr<QObject> &presenter)
{
    return presenter ? qobject_cast<IQmlDialogSerialization *>(presenter.get()) : nullptr;
}

} // namespace

// The page gets a bare pointer to the presenter, which the dialog's shared_ptr keeps alive. The
// closed() connection is queued, so close() runs only after the code that emitted the signal has
// returned.
QmlDialog::QmlDialog(std::shared_ptr<QObject> presenter, const QmlTheme &theme, QWidget *parent)
    : QDialog(parent)
    , m_presenter(std::move(presenter))
{
    auto *page = new QmlWidget(m_presenter.get(), this);
    page->setTheme(theme);
    m_widget = page;

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_widget);

    // By name, so any presenter with a closed() signal can close its dialog.
    if (m_presenter && m_presenter->metaObject()->indexOfSignal("closed()") >= 0)
        connect(m_presenter.get(), SIGNAL(closed()), this, SLOT(close()), Qt::QueuedConnection);
}

QmlDialog::QmlDialog(
    const QUrl &source, std::shared_ptr<QObject> presenter, const QmlTheme &theme, QWidget *parent)
    : QmlDialog(std::move(presenter), theme, parent)
{
    load(source);
}

QmlDialog::~QmlDialog()
{
    if (!m_storageKey.isEmpty()) {
        if (auto *serialization = serializationOf(m_presenter))
            serialization->save(m_storageKey, QVariant(geometry()));
    }
    // m_widget is a child, deleted by the QWidget base after m_presenter has been released;
    // clearing the source here takes the page down while the presenter is still held.
    m_widget->setSource(QUrl());
}

void QmlDialog::load(const QUrl &source)
{
    m_widget->setSource(source);
    QObject *root = m_widget->rootObject();
    if (!root)
        return;

    const QQmlProperty title(root, QStringLiteral("title"));
    if (title.isValid())
        title.connectNotifySignal(this, SLOT(onTitleChanged()));
    // The notify signal reports only later changes, so the first title is read here.
    onTitleChanged();

    const bool resizable = rootProperty<bool>(root, "resizable", false);
    const QSize size(rootProperty<int>(root, "width", 800), rootProperty<int>(root, "height", 600));
    if (resizable) {
        setBaseSize(size);
        resize(size);
        setMinimumSize(rootProperty<QSize>(root, "minimumSize", QSize(400, 300)));
        // Changing the flags hides a window already on show, so a dialog loaded after show() has
        // to be shown again.
        setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowMaximizeButtonHint
            | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint);
    } else {
        setFixedSize(size);
        setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
            | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint);
    }

    m_storageKey = rootProperty<QString>(root, "serializeTo", QString());
    if (!m_storageKey.isEmpty())
        QTimer::singleShot(0, this, &QmlDialog::restoreGeometryLater);
}

QQuickWidget *QmlDialog::widget() { return m_widget; }

void QmlDialog::restoreGeometryLater()
{
    IQmlDialogSerialization *serialization = serializationOf(m_presenter);
    if (!serialization)
        return;

    const QVariant stored = serialization->load(m_storageKey, QVariant(QRect()));
    QRect rect = stored.toRect();
    if (!stored.isNull() && rect.isValid()) {
        bool onScreen = false;
        for (const QScreen *screen : QGuiApplication::screens()) {
            const QRect shown = rect.intersected(screen->geometry());
            // The area counts, not the sides: a strip of 40 x 600 is 24000 pixels and passes,
            // while 50 x 50 is 2500 and does not.
            if (shown.width() * shown.height() >= kVisibleArea) {
                onScreen = true;
                break;
            }
        }
        if (!onScreen && QGuiApplication::primaryScreen())
            rect.moveCenter(QGuiApplication::primaryScreen()->geometry().center());
        // The size limits still apply, so a page that is not resizable gets only its position
        // back.
        setGeometry(rect);
    }
    serialization->restored();
}

// Close events start out accepted, so the dialog closes unless a menu was found. Only QMenu popups
// count; other popup windows do not hold the dialog open.
void QmlDialog::closeEvent(QCloseEvent *event)
{
    bool closedMenu = false;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && widget->windowType() == Qt::Popup
            && qobject_cast<QMenu *>(widget)) {
            widget->close();
            closedMenu = true;
        }
    }
    if (closedMenu)
        event->ignore();
}

void QmlDialog::onTitleChanged()
{
    QObject *root = m_widget->rootObject();
    setWindowTitle(root ? rootProperty<QString>(root, "title", QStringLiteral("Untitled"))
                        : QStringLiteral("Untitled"));
}
