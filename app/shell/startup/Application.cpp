#include "app/shell/startup/Application.h"

#include "app/common/Exception.h"
#include "app/common/FileUtils.h"
#include "app/common/Settings.h"
#include "app/crash/BreakpadLib.h"
#include "app/shell/controller/AppController.h"
#include "app/shell/errors/QtErrorHandling.h"
#include "app/shell/platform/OSVersion.h"
#include "app/shell/startup/ArgsParser.h"
#include "app/shell/startup/CommandLine.h"
#include "app/shell/startup/GlobalInitializer.h"
#include "app/shell/startup/QtApplicationShield.h"
#include "app/shell/startup/SingleInstance.h"
#include "app/shell/startup/WindowDisplay.h"
#include "app/shell/window/MainWindow.h"
#include "qmlui/MsgBox.h"
#include "toolbox/error/report.h"
#include "toolbox/logger/logstream.h"
#include "toolbox/physical/units.h"
#include "toolbox/qt/ui/DataProvidersManager.h"
#include "translation/TranslationServer.h"
#include "translation/translate.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QThreadPool>

#include <unistd.h>

// The built-in translation files under ":/lang"; resource functions live in the global
// namespace.
static void registerTranslationResources() { Q_INIT_RESOURCE(translation_resources); }

namespace {

// The page about making translations, offered by the translation editor.
const char *const kTranslationHelpUrl = "https://www.quillbarrow.com/quorvel/translations/";

using toolbox::error::event;

Application *s_instance = nullptr;

void showNotRespondingBox()
{
    ui::MsgBox box(QStringLiteral("Quorvel"),
        translate("Main Window", "Another instance of Quorvel is running but not responding."),
        translate("Main Window", "Please close it first."), nullptr);
    box.setButtonText(ui::MsgBox::OK, translate("Main Window", "OK"));
    box.alert();
}

QString singleInstanceKey() { return QStringLiteral("Quillbarrow/Quorvel/%1").arg(::getuid()); }

// The names that place the settings and the data folders; they need no application object.
void nameTheApplication()
{
    QCoreApplication::setApplicationVersion(
        QStringLiteral("%1.%2").arg(3).arg(4) + QStringLiteral(".%1").arg(4));
    QCoreApplication::setOrganizationName(QStringLiteral("Quillbarrow"));
    QCoreApplication::setOrganizationDomain(QStringLiteral("quillbarrow.com"));
    QCoreApplication::setApplicationName(QStringLiteral("Quorvel"));
}

std::unique_ptr<QCoreApplication> makeQtApplication(int &argc, char **argv)
{
    nameTheApplication();
    // Only the modes that show windows need a display; batch and installer runs must work on
    // machines without one.
    const QStringList arguments = ArgsParser::fromMain(argc, argv);
    switch (CommandLine::detectMode(ArgsParser(arguments))) {
    case CommandLine::CrashReport:
        // The restart after a crash of a run without a display reports on the console.
        if (WindowDisplay::missing(arguments, QProcessEnvironment::systemEnvironment()))
            return std::make_unique<QtApplicationShield<QCoreApplication>>(argc, argv);
        return std::make_unique<QtApplicationShield<QApplication>>(argc, argv);
    case CommandLine::Gui:
        return std::make_unique<QtApplicationShield<QApplication>>(argc, argv);
    default:
        return std::make_unique<QtApplicationShield<QCoreApplication>>(argc, argv);
    }
}

} // namespace

Application::Application(std::shared_ptr<GlobalInitializer> initializer, int &argc, char **argv)
    : m_initializer(std::move(initializer))
    , m_qt(makeQtApplication(argc, argv))
{
    Q_ASSERT_X(!s_instance, "Application::Application", "make only one Application per process");
    s_instance = this;

    QCoreApplication::setAttribute(Qt::AA_DontShowIconsInMenus, true);

    m_singleInstance = std::make_unique<SingleInstance>(singleInstanceKey());
    connect(m_singleInstance.get(), &SingleInstance::messageReceived, this,
        &Application::processFile, Qt::QueuedConnection);

    const auto onFileOpen = [this](const QString &path) { processFile(path); };
    if (auto *gui = dynamic_cast<QtApplicationShield<QApplication> *>(m_qt.get()))
        gui->setFileOpenHandler(onFileOpen);
    else if (auto *core = dynamic_cast<QtApplicationShield<QCoreApplication> *>(m_qt.get()))
        core->setFileOpenHandler(onFileOpen);

    registerTranslationResources();
    m_translationServer = std::make_shared<TranslationServer>(
        aux::dataFolder(), QString::fromLatin1(kTranslationHelpUrl));
    AppController::setTranslationServer(m_translationServer);
}

Application::~Application()
{
    // The initializer's shutdown work needs the Qt application object, so it goes first.
    m_initializer.reset();
    m_translationServer.reset();
    m_singleInstance.reset();
    m_qt.reset();
    m_logLock.reset();
    s_instance = nullptr;
}

void Application::init(GlobalInitializer *initializer, const std::shared_ptr<Application> &self)
{
    Q_UNUSED(self);
    CommandLine &commandLine = CommandLine::instance();
    commandLine.init(QCoreApplication::arguments());
    const CommandLine::Mode mode = commandLine.mode();
    const bool runs = commandLine.request().kind == CommandLine::eRequest::Run;

    // Crash reports, batch folds, installer runs and refused starts must never answer as the
    // running instance.
    if (mode != CommandLine::Gui || !runs)
        stopListening();
    // A refused start ends with its answer, before anything is written or handed over.
    if (mode == CommandLine::CrashReport || !runs)
        return;
    // A second GUI start only hands its project over: nothing before this may log, listen on
    // the link port or ask the network, all of which belong to the running instance.
    if (mode == CommandLine::Gui)
        handOverToRunningInstance();

    openLog(mode == CommandLine::PluginsInstaller ? QStringLiteral("installation-plugin.txt")
                                                  : QStringLiteral("application.txt"));
    QtErrorHandling::registerHandlers();
    qInstallMessageHandler(&logQtMessage);
    armCrashReports();
    // A batch fold's log is read by scripts: all of it stays in the program's own English,
    // which its own lines are written in.
    if (mode != CommandLine::Fold)
        initTranslation();
    logBanner(QCoreApplication::applicationVersion());

    if (mode == CommandLine::Gui)
        initGui(initializer);
}

void Application::armCrashReports()
{
    try {
        BreakpadLib::SetupHandler(aux::privateTempFolder());
    } catch (const Exception &refused) {
        toolbox::logger::warningLine() << "Crash reports are off: " << refused.message();
    }
}

void Application::openLog(const QString &fileName)
{
    QString folder;
    try {
        folder = QDir::fromNativeSeparators(aux::privateTempFolder());
    } catch (const Exception &refused) {
        // A log file in a folder someone else controls would be theirs to read or redirect.
        toolbox::logger::warningLine() << "The log goes to the console only: " << refused.message();
        return;
    }

    // The logger truncates its file when it opens it. The process holding the lock keeps the
    // usual name; a process started beside it (a second GUI start, a batch run) logs under a
    // name of its own instead of wiping the other's log.
    QString name = fileName;
    auto lock = std::make_unique<QLockFile>(
        folder + QLatin1Char('/') + fileName + QStringLiteral(".lock"));
    lock->setStaleLockTime(0);
    if (lock->tryLock(0)) {
        m_logLock = std::move(lock);
    } else {
        name = QStringLiteral("%1-%2.%3")
                   .arg(QFileInfo(fileName).completeBaseName())
                   .arg(QCoreApplication::applicationPid())
                   .arg(QFileInfo(fileName).suffix());
    }
    toolbox::logger::log::instance().initialize(
        QFile::encodeName(folder + QLatin1Char('/') + name).toStdString());
}

void Application::initGui(GlobalInitializer *initializer)
{
    Settings().remember(QStringLiteral("NSDisabledDictationMenuItem"), true);
    Settings().remember(QStringLiteral("NSDisabledCharacterPaletteMenuItem"), true);
    app::mainWindow();
    initializer->initImageLibrary();
    QThreadPool::globalInstance()->start([] { aux::ensureDataFolders(); });
    AppController::instance()->dielines();
    connect(app::settings().get(), &Settings::changed, initializer,
        [](const QString &key, const QVariant &value) {
            if (key == QLatin1String("Units"))
                applyUnits(value);
        });
    applyUnits(app::settings()->get(QStringLiteral("Units"), QStringLiteral("cm")));
}

void Application::handOverToRunningInstance()
{
    if (!isRunning())
        return;
    const QStringList positionals = CommandLine::instance().arguments()->positionals();
    const QString path
        = positionals.isEmpty() ? QString() : QFileInfo(positionals.first()).absoluteFilePath();
    const bool taken = sendMessage(path, 5000);
    if (!taken) {
        // The box speaks the user's language; no handler listens yet, so a language that
        // cannot be read only leaves it in English.
        initTranslation();
        showNotRespondingBox();
    }
    throw SecondInstanceException(taken ? 1 : 2);
}

bool Application::isRunning() { return m_singleInstance && m_singleInstance->isRunning(); }

bool Application::sendMessage(const QString &message, int timeoutMs)
{
    return m_singleInstance && m_singleInstance->sendMessage(message, timeoutMs);
}

void Application::stopListening()
{
    if (m_singleInstance)
        m_singleInstance->stopListening();
}

void Application::initTranslation()
{
    const QString language = Settings().get(QStringLiteral("Language"), QString()).toString();
    try {
        m_translationServer->loadTranslation(language);
    } catch (const std::exception &e) {
        const std::string message = QStringLiteral("Error activating language '%1': %2")
                                        .arg(language, QString::fromUtf8(e.what()))
                                        .toStdString();
        toolbox::error::report(message, message, TOOLBOX_ERROR_HERE(), event::kError);
    }
}

void Application::logBanner(const QString &version)
{
    toolbox::logger::infoLine() << "Quorvel " << version << ", running on " << osver::GetOSName()
                                << " " << osver::GetOSVersion();
}

void Application::applyUnits(const QVariant &units)
{
    auto unit = toolbox::physical::units::Points;
    try {
        unit = toolbox::physical::units::parseUnits(units.toString().toStdString());
    } catch (const std::exception &e) {
        // A stored name this version does not know must not end the start. Points, as the
        // pages that read the setting themselves (settings, paper types, editor) show them.
        toolbox::logger::warningLine() << e.what() << ", showing lengths in pt";
    }
    toolbox::qt::ui::DataProvidersManager::instance()->setCurrentUnits(unit);
}

void Application::processFile(const QString &path)
{
    app::mainWindow()->bringToFront();
    // A handed-over project replaces the open one without asking, as a file opened from the
    // desktop does.
    if (!path.isEmpty())
        AppController::instance()->openFile(path);
}

std::shared_ptr<Application> bootstrapApplication(int &argc, char **argv)
{
    auto initializer = std::make_shared<GlobalInitializer>();
    std::shared_ptr<Application> application(
        new Application(initializer, argc, argv), [](Application *object) { delete object; });
    application->init(initializer.get(), application);
    return application;
}
