#include "app/shell/window/MainWindow.h"

#include "app/common/Settings.h"
#include "app/common/WindowPlacement.h"
#include "app/renderer/item/QuorvelPreviewQFO.h"
#include "app/shell/controller/AppController.h"
#include "app/shell/window/MainMenu.h"
#include "qmlui/MacUtils.h"
#include "qmlui/MsgBox.h"
#include "qmlui/QmlTheme.h"
#include "qmlui/QmlUserInterface.h"
#include "qmlui/QmlWidget.h"
#include "translation/translate.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QJSValue>
#include <QMenu>
#include <QMenuBar>
#include <QUndoStack>
#include <QWindow>

namespace {

constexpr const char *kFrameKey = "WindowFrame";
constexpr const char *kStateKey = "WindowState";
constexpr const char *kPageUrl = "qrc:/qml/MainWindow/MainWindow.qml";

const QSize kMinimumSize(650, 400);

// First start: a little larger than the smallest window, near the top left corner.
QRect defaultFrame() { return QRect(QPoint(50, 50), kMinimumSize + QSize(100, 100)); }

QmlTheme mainTheme()
{
    QmlTheme theme;
    theme.activeTint = QColor(QStringLiteral("#83AC3E"));
    theme.inactiveTint = QColor(QStringLiteral("#9198A7"));
    theme.disabledTint = QColor(QStringLiteral("#C8CACF"));
    theme.inactiveClassicCheckBoxBack = QColor(QStringLiteral("#E8E8E8"));
    theme.progressBarBack = QColor(QStringLiteral("#DDDFE3"));
    theme.sliderBack = QColor(QStringLiteral("#ECEEF2"));
    theme.buttonText = QColor(QStringLiteral("#FFFFFF"));
    theme.label = QColor(QStringLiteral("#666A75"));
    theme.title = QColor(QStringLiteral("#17181A"));
    theme.comboBoxText = QColor(QStringLiteral("#17181A"));
    theme.comboBoxBack = QColor(QStringLiteral("#ECEEF2"));
    theme.comboBoxDropDownText = QColor(QStringLiteral("#17181A"));
    theme.comboBoxDropDownBack = QColor(QStringLiteral("#FFFFFF"));
    theme.comboBoxDropDownBackBorder = QColor(QStringLiteral("#C8CACF"));
    theme.textFieldText = QColor(QStringLiteral("#17181A"));
    theme.textFieldPlaceholder = QColor(QStringLiteral("#DDDDDD"));
    theme.textFieldBack = QColor(QStringLiteral("#FFFFFF"));
    theme.textFieldBorder = QColor(QStringLiteral("#E8E8E8"));
    theme.inactiveSelection = QColor(QStringLiteral("#DDDDDD"));
    emit theme.colorsChanged();
    return theme;
}

// Closes the open context and drop-down menus; true when there was one.
bool closePopupMenus()
{
    bool closed = false;
    const QWidgetList widgets = QApplication::topLevelWidgets();
    for (QWidget *widget : widgets) {
        auto *menu = qobject_cast<QMenu *>(widget);
        if (menu && menu->windowType() == Qt::Popup && menu->isVisible()) {
            menu->close();
            closed = true;
        }
    }
    return closed;
}

} // namespace

MainWindow::MainWindow()
{
    setWindowTitle(QStringLiteral("Quorvel"));
    setMinimumSize(kMinimumSize);
    MacUtils::fixWindowColorProfile(this);
}

MainWindow::~MainWindow()
{
    saveGeometry();
    m_mainMenu.reset();
}

void MainWindow::setup()
{
    MacUtils::disableShowTabBar(this);
    restoreGeometry();
    buildQmlPage();
    const std::shared_ptr<AppController> controller = AppController::instance();
    m_mainMenu = std::make_shared<MainMenu>(menuBar(), controller->translationServer());

    connect(controller->undoStack().data(), &QUndoStack::cleanChanged, this,
        &MainWindow::updateTitle, Qt::QueuedConnection);
    connect(controller.get(), &AppController::filenameChanged, this, &MainWindow::updateTitle,
        Qt::QueuedConnection);
    updateTitle();
}

void MainWindow::restoreGeometry()
{
    Settings settings;
    const QRect frame = settings.get(QLatin1String(kFrameKey), defaultFrame()).toRect();
    setGeometry(aux::centerWindowRect(frame));
    const int state = settings.get(QLatin1String(kStateKey), int(Qt::WindowActive)).toInt();
    setWindowState(Qt::WindowStates(state));
}

void MainWindow::saveGeometry()
{
    const Qt::WindowStates state = windowState();
    if (state & Qt::WindowMinimized)
        return;
    Settings settings;
    settings.remember(QLatin1String(kStateKey), int(state));
    if ((state & ~Qt::WindowStates(Qt::WindowActive)) == Qt::WindowNoState)
        settings.remember(QLatin1String(kFrameKey), geometry());
}

void MainWindow::buildQmlPage()
{
    app::renderer::QuorvelPreviewQFO::registerType();

    m_qmlWidget = new QmlWidget(nullptr, this);
    m_qmlWidget->setTheme(mainTheme());
    m_qmlWidget->setContextProperty(QStringLiteral("app"), AppController::instance().get());
    m_qmlWidget->setSource(QUrl(QLatin1String(kPageUrl)));
    setCentralWidget(m_qmlWidget);

    m_qmlWidget->qmlUserInterface()->setMsgBoxButtonNames({
        { ui::MsgBox::OK, translate("Main Window", "OK") },
        { ui::MsgBox::Yes, translate("Main Window", "Yes") },
        { ui::MsgBox::No, translate("Main Window", "No") },
        { ui::MsgBox::Cancel, translate("Main Window", "Cancel") },
    });
}

void MainWindow::updateTitle()
{
    const std::shared_ptr<AppController> controller = AppController::instance();
    setWindowModified(!controller->undoStack()->isClean());
    const QString fileName = controller->filename();
    setWindowFilePath(fileName);
    const QString document = fileName.isEmpty() ? translate("Main Window", "Untitled")
                                                : QFileInfo(fileName).completeBaseName();
    setWindowTitle(QStringLiteral("%1[*] %2 Quorvel").arg(document, QChar(0x2014)));
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // Every way out of the program ends here: this window's close, Exit and its key, and the end
    // of the desktop session, whose session management closes the windows. A close request
    // while a menu is open only closes the menu. The editors' unsaved edits are asked about
    // first, then the project; the edits go only once both let the program go.
    if (closePopupMenus() || !mayDropEditorEdits() || !AppController::instance()->ensureSaved()) {
        event->ignore();
        return;
    }
    callPage("dropUnsavedEdits");
    event->accept();
}

QVariant MainWindow::callPage(const char *function) const
{
    QObject *page = m_qmlWidget ? m_qmlWidget->rootObject() : nullptr;
    QVariant result;
    if (!page || !QMetaObject::invokeMethod(page, function, Q_RETURN_ARG(QVariant, result)))
        return {};
    return result.userType() == qMetaTypeId<QJSValue>() ? result.value<QJSValue>().toVariant()
                                                        : result;
}

bool MainWindow::mayDropEditorEdits() const
{
    const QVariantList questions = callPage("unsavedEdits").toList();
    for (const QVariant &question : questions) {
        const QVariantMap asked = question.toMap();
        // Modal to no window, as the project's question: the answer is known on return.
        ui::MsgBox box(QStringLiteral("Quorvel"), asked.value(QStringLiteral("title")).toString(),
            asked.value(QStringLiteral("text")).toString(), nullptr);
        box.setButtonText(ui::MsgBox::Yes, translate("Main Window", "Yes"));
        box.setButtonText(ui::MsgBox::No, translate("Main Window", "No"));
        ui::MsgBox::Result answer = ui::MsgBox::NoButton;
        box.yesNo([&answer](ui::MsgBox::Result result) { answer = result; });
        if (answer != ui::MsgBox::Yes)
            return false;
    }
    return true;
}

void MainWindow::bringToFront()
{
    if (windowState() & Qt::WindowMinimized)
        showNormal();
    raise();
    activateWindow();
    QApplication::alert(this, 0);
}
