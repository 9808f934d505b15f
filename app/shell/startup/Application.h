#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

#include <memory>

class GlobalInitializer;
class QCoreApplication;
class QLockFile;
class SingleInstance;
class TranslationServer;

// The process's application: its identity, the Qt application object of the start-up mode
// (windowless modes run on a QCoreApplication and need no display), the single-instance
// hand-over between GUI starts and the start-up steps. Made by `bootstrapApplication`, held by
// the program entry until it returns. Main thread.
class Application : public QObject
{
    Q_OBJECT

public:
    Application(std::shared_ptr<GlobalInitializer> initializer, int &argc, char **argv);
    ~Application() override;

    // The start-up steps; `initializer` is the context object of the connections made here.
    void init(GlobalInitializer *initializer, const std::shared_ptr<Application> &self);

    QCoreApplication *qtApplication() const { return m_qt.get(); }

    // The single-instance operations; see SingleInstance.
    bool isRunning();
    bool sendMessage(const QString &message, int timeoutMs);
    void stopListening();

    // Installs the language of the setting "Language"; a language that cannot be read is
    // reported as an error event and the program stays in English.
    void initTranslation();
    void logBanner(const QString &version);
    // Sets the display unit of length values from a unit name ("cm", "mm", ...); an unknown
    // name is logged as a warning and gives points.
    static void applyUnits(const QVariant &units);

    // The translation machinery: the Language menu and the translation editor use it.
    std::shared_ptr<TranslationServer> translationServer() const { return m_translationServer; }

private slots:
    void processFile(const QString &path);

private:
    // In GUI mode, when another instance runs: hands it the first positional argument and
    // throws SecondInstanceException, 1 when it took it, 2 (after the alert box) when it did
    // not answer within 5000 ms.
    void handOverToRunningInstance();
    // Both use the program's private temporary folder, and stay off when it is not safe.
    void openLog(const QString &fileName);
    static void armCrashReports();
    void initGui(GlobalInitializer *initializer);

    std::shared_ptr<GlobalInitializer> m_initializer;
    std::unique_ptr<QCoreApplication> m_qt;
    std::shared_ptr<TranslationServer> m_translationServer;
    std::unique_ptr<SingleInstance> m_singleInstance;
    std::unique_ptr<QLockFile> m_logLock;
};

// Builds GlobalInitializer and Application and runs the start-up steps; in GUI mode the first
// step hands the first positional argument to an instance that is already running: then it
// throws SecondInstanceException with exit code 1 (taken) or 2 (no answer within 5000 ms).
std::shared_ptr<Application> bootstrapApplication(int &argc, char **argv);
