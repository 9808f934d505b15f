/*
 * Gives QML pages message boxes, dialogs, popup menus and desktop openers, and keeps the host
 * widget's popup count in step with its boxes and file dialogs. The invokable box calls take
 * JavaScript functions, wait for the event loop, then go through the std::function overloads to
 * showMessage, where the box is built and counted; the answer comes back through callLater. File
 * and folder dialogs block and return their result. The timers that open boxes and deliver answers
 * use this object as context, so pending work ends with it.
 */
#include "qmlui/QmlUserInterface.h"

#include "qmlui/MacUtils.h"
#include "qmlui/QmlFileDialogs.h"
#include "qmlui/QmlWidget.h"
#include "qmlui/WrapAtSeparators.h"
#include "qmlui/openExternally.h"
#include "qmlui/platformUi.h"
#include "qmlui/revealFile.h"

#include <QCoreApplication>
#include <QKeySequence>
#include <QMenu>
#include <QPointer>
#include <QTimer>

#include <memory>

namespace {

// Shared by every copy of a box's callback: the page's popup count drops once, at the answer
// (the platform may keep its copy until the box is deleted, a turn later, after the page's
// callback ran), or when the last copy goes without an answer.
class PopupHelper
{
public:
    explicit PopupHelper(QmlWidget *widget)
        : m_widget(widget)
    { }
    ~PopupHelper() { release(); }
    void release()
    {
        // The QPointer turns null when the widget is destroyed, so a box that outlives its page
        // counts nothing down.
        if (m_widget)
            m_widget->onHidePopup();
        m_widget = nullptr;
    }
    PopupHelper(const PopupHelper &) = delete;
    PopupHelper &operator=(const PopupHelper &) = delete;

private:
    QPointer<QmlWidget> m_widget;
};

// Brackets a file dialog in the page's popup count, also when the dialog code throws.
class PopupScope
{
public:
    explicit PopupScope(QmlWidget *widget)
        : m_widget(widget)
    {
        m_widget->onShowPopup();
    }
    ~PopupScope() { m_widget->onHidePopup(); }
    PopupScope(const PopupScope &) = delete;
    PopupScope &operator=(const PopupScope &) = delete;

private:
    QmlWidget *m_widget;
};

// A key of a menu entry read with JavaScript truth rules, or `fallback` when absent.
bool flagOf(const QJSValue &entry, const QString &key, bool fallback)
{
    // A key that is present but undefined reads as false, not as `fallback`.
    return entry.hasProperty(key) ? entry.property(key).toBool() : fallback;
}

QKeySequence shortcutOf(const QJSValue &value)
{
    // A number is taken as a QKeySequence::StandardKey value, a string as native key text;
    // anything else, a missing key included, gives an empty sequence and so no shortcut.
    if (value.isNumber())
        return QKeySequence(static_cast<QKeySequence::StandardKey>(value.toInt()));
    if (value.isString())
        return QKeySequence(value.toString(), QKeySequence::NativeText);
    return QKeySequence();
}

} // namespace

QmlUserInterface::QmlUserInterface(QmlWidget *widget)
    : QObject(widget)
    , m_widget(widget)
{
    ui::keepCopiesWithoutWrapMarks(this);
}

void QmlUserInterface::showInfoMessage(QString title, QString text, QJSValue then) const
{
    // A lambda converts to std::function but not to QJSValue, so the inner call picks the
    // immediate overload instead of coming back here.
    QTimer::singleShot(0, this, [this, title, text, then] {
        showInfoMessage(title, text, [this, then](ui::MsgBox::Result) { callLater(then); });
    });
}

void QmlUserInterface::showErrorMessage(QString title, QString text, QJSValue then) const
{
    QTimer::singleShot(0, this, [this, title, text, then] {
        showErrorMessage(title, text, [this, then](ui::MsgBox::Result) { callLater(then); });
    });
}

void QmlUserInterface::showYesNoMessage(
    QString title, QString text, QJSValue ifYes, QJSValue ifNo) const
{
    QTimer::singleShot(0, this, [this, title, text, ifYes, ifNo] {
        showYesNoMessage(title, text, [this, ifYes, ifNo](ui::MsgBox::Result answer) {
            callLater(answer == ui::MsgBox::Yes ? ifYes : ifNo);
        });
    });
}

QVariant QmlUserInterface::openColorDialog(QColor current) const
{
    const QColor chosen = ui::platformUi().getColor(current, m_widget);
    return chosen.isValid() ? QVariant(chosen) : QVariant();
}

QString QmlUserInterface::openFileDialog(QString title, QString current, QVariantList filters) const
{
    const PopupScope popup(m_widget);
    return QmlFileDialogs::openFileDialog(title, current, filters, m_widget);
}

QString QmlUserInterface::saveFileDialog(QString title, QString current, QVariantList filters) const
{
    const PopupScope popup(m_widget);
    return QmlFileDialogs::saveFileDialog(title, current, filters, m_widget);
}

QString QmlUserInterface::openFolderDialog(QString title, QString current) const
{
    if (current.isEmpty())
        current = QmlFileDialogs::startFolder();
    const PopupScope popup(m_widget);
    return QmlFileDialogs::openFolderDialog(title, current, m_widget);
}

void QmlUserInterface::showPopupMenu(int x, int y, QJSValue items)
{
    QMenu *menu = makeMenu(items, m_widget);
    if (!menu)
        return;
    // Not at once: the menu's own handlers may still be running when it hides.
    connect(menu, &QMenu::aboutToHide, menu,
        [menu] { QTimer::singleShot(1000, menu, &QObject::deleteLater); });
    // The hide handler must be connected before this call, which returns only after the menu has
    // closed.
    MacUtils::showPopupMenu(menu, QPoint(x, y));
}

void QmlUserInterface::revealFile(QString path, QString failure) const
{
    ui::revealFile(path, failure, this,
        [this](const QString &text, const QString &location) { showOpenFailure(text, location); });
}

void QmlUserInterface::openUrl(QUrl url, QString failure) const
{
    ui::openExternally(url, failure, this,
        [this](const QString &text, const QString &location) { showOpenFailure(text, location); });
}

void QmlUserInterface::showOpenFailure(const QString &failure, const QString &location) const
{
    // The typed empty std::function selects the immediate overload, so the box opens now;
    // showMessage tests it and calls nothing on the answer.
    showErrorMessage(failure, location, std::function<void(ui::MsgBox::Result)>());
}

void QmlUserInterface::onShowPopup() { m_widget->onShowPopup(); }

void QmlUserInterface::onHidePopup() { m_widget->onHidePopup(); }

QString QmlUserInterface::keyName(QString portable) const
{
    // On macOS, for example, "Ctrl+D" comes out with the Command sign in place of "Ctrl".
    return QKeySequence::fromString(portable, QKeySequence::PortableText)
        .toString(QKeySequence::NativeText);
}

QString QmlUserInterface::quotedPath(QString path) const { return ui::quotedPath(path); }

QString QmlUserInterface::wrappedAtSeparators(QString text) const
{
    return ui::wrappedAtSeparators(text);
}

void QmlUserInterface::setMsgBoxButtonNames(const QMap<ui::MsgBox::Result, QString> &names)
{
    // Replaces the whole map; boxes read it while being built, so one already open keeps its
    // titles.
    m_buttonNames = names;
}

void QmlUserInterface::showInfoMessage(const QString &title, const QString &text,
    std::function<void(ui::MsgBox::Result)> callback) const
{
    showMessage(eBox::Info, title, text, std::move(callback));
}

void QmlUserInterface::showErrorMessage(const QString &title, const QString &text,
    std::function<void(ui::MsgBox::Result)> callback) const
{
    showMessage(eBox::Error, title, text, std::move(callback));
}

void QmlUserInterface::showYesNoMessage(const QString &title, const QString &text,
    std::function<void(ui::MsgBox::Result)> callback) const
{
    showMessage(eBox::YesNo, title, text, std::move(callback));
}

void QmlUserInterface::showMessage(eBox kind, const QString &title, const QString &text,
    std::function<void(ui::MsgBox::Result)> callback) const
{
    // `box` ends with this function, while the answer may come later, so `answered` holds the
    // popup helper and the callback by value.
    ui::MsgBox box(QCoreApplication::applicationName(), title, text, m_widget);
    const auto setTitle = [&](ui::MsgBox::Result answer, const char *english) {
        box.setButtonText(answer, m_buttonNames.value(answer, QString::fromLatin1(english)));
    };
    if (kind == eBox::YesNo) {
        setTitle(ui::MsgBox::Yes, "Yes");
        setTitle(ui::MsgBox::No, "No");
    } else {
        setTitle(ui::MsgBox::OK, "OK");
    }

    m_widget->onShowPopup();
    // The helper only counts down, so the count is raised just before it is made. It is shared
    // because std::function copies its target and PopupHelper cannot be copied.
    const auto popup = std::make_shared<PopupHelper>(m_widget);
    const auto answered = [popup, callback](ui::MsgBox::Result answer) {
        // The count drops before the callback runs, so a callback that opens the next box does not
        // add to this one: with one box open the count goes 1 to 0, then back to 1.
        popup->release();
        if (callback)
            callback(answer);
    };
    switch (kind) {
    case eBox::Info:
        box.info(answered);
        break;
    case eBox::Error:
        box.alert(answered);
        break;
    case eBox::YesNo:
        box.yesNo(answered);
        break;
    }
}

void QmlUserInterface::callLater(QJSValue function) const
{
    if (!function.isCallable())
        return;
    QTimer::singleShot(0, this, [function]() mutable { function.call(); });
}

// Builds the menu level by level: a submenu entry calls this again with its own `items`. Entries
// that are not objects, have a truthy `debug` or an unknown `type` are left out.
QMenu *QmlUserInterface::makeMenu(QJSValue items, QWidget *parent) const
{
    if (!items.isArray())
        return nullptr;
    auto *menu = new QMenu(parent);
    const int count = items.property(QStringLiteral("length")).toInt();
    for (int i = 0; i < count; ++i) {
        const QJSValue entry = items.property(quint32(i));
        if (!entry.isObject() || flagOf(entry, QStringLiteral("debug"), false))
            continue;
        const QString type = entry.hasProperty(QStringLiteral("type"))
            ? entry.property(QStringLiteral("type")).toString()
            : QStringLiteral("item");
        const QString name = entry.hasProperty(QStringLiteral("name"))
            ? entry.property(QStringLiteral("name")).toString()
            : QStringLiteral("Untitled");

        if (type == QLatin1String("separator")) {
            menu->addSeparator();
        } else if (type == QLatin1String("item")) {
            const bool later = flagOf(entry, QStringLiteral("later"), false);
            const QJSValue action = entry.property(QStringLiteral("action"));
            QAction *item = menu->addAction(name);
            // With `later` set the action runs a turn after the trigger, otherwise inside it.
            // `item` is the context, so a waiting action is dropped with its menu; showPopupMenu
            // deletes the menu a second after hiding, long after the zero timer is due.
            connect(item, &QAction::triggered, item, [item, action, later] {
                QJSValue function = action;
                if (later)
                    QTimer::singleShot(0, item, [function]() mutable { function.call(); });
                else
                    function.call();
            });
            // An entry without a callable `action` is disabled even when its `enabled` is true.
            item->setEnabled(action.isCallable() && flagOf(entry, QStringLiteral("enabled"), true));
            // Checkable goes before checked, since a checked state takes effect only on a
            // checkable action.
            if (entry.hasProperty(QStringLiteral("checkable")))
                item->setCheckable(flagOf(entry, QStringLiteral("checkable"), false));
            if (entry.hasProperty(QStringLiteral("checked")))
                item->setChecked(flagOf(entry, QStringLiteral("checked"), false));
            if (entry.hasProperty(QStringLiteral("visible")))
                item->setVisible(flagOf(entry, QStringLiteral("visible"), true));
            item->setShortcut(shortcutOf(entry.property(QStringLiteral("shortcut"))));
        } else if (type == QLatin1String("submenu")) {
            if (QMenu *submenu = makeMenu(entry.property(QStringLiteral("items")), parent)) {
                // The submenu was made under `parent`; moving it under `menu` lets it be deleted
                // with that menu. The flags are passed on because setParent without them would
                // clear the popup window type.
                submenu->setParent(menu, submenu->windowFlags());
                menu->addMenu(submenu)->setText(name);
            }
        }
    }
    // QMenu counts as empty when it has no visible entry besides separators, so a menu of hidden
    // items is dropped too. In the recursion the null makes the caller skip the submenu.
    if (menu->isEmpty()) {
        delete menu;
        return nullptr;
    }
    return menu;
}
