#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstdint>
#include <functional>
#include <memory>

class ArgsParser;
class CommandLineFold;

// The parsed command line of this process and the runners of the modes that need no window.
// One instance, made on first use; it is set once during start-up on the main thread and only
// read afterwards (also by error handlers on other threads).
class CommandLine
{
public:
    enum Mode : std::int32_t { None = 0, CrashReport = 1, Fold = 2, Gui = 3, PluginsInstaller = 4 };

    // Where users send crash reports and the logs of fatal errors.
    static constexpr const char *kSupportAddress = "support@quillbarrow.com";

    // What a command line asks for: its mode's run, the usage text ("--help", "-h"), or, when
    // its mode cannot take it as written, nothing but the refusal's answer.
    enum class eRequest { Run, Usage, Refusal };
    struct sRequest
    {
        eRequest kind = eRequest::Run;
        QString reason; // of a refusal
    };

    // Makes the batch fold that the options ask for; throws Exception when they name none.
    using FoldFactory = std::function<std::shared_ptr<CommandLineFold>(const QVariantMap &)>;

    static CommandLine &instance();

    void init(const QStringList &arguments);

    Mode mode() const { return m_mode; }
    // What the arguments given to init ask for.
    sRequest request() const { return m_request; }
    std::shared_ptr<const ArgsParser> arguments() const { return m_parser; }
    QString crashDumpPath() const;
    QString installPlan() const;

    // The mode a list of arguments selects, without changing the process-wide state.
    static Mode detectMode(const ArgsParser &parser);
    // Whether the mode the arguments select can take them as written: every option one that
    // mode reads (or, in a fold, one of another mode, which loses to it), no argument without
    // "--" in a fold, no option the chosen fold would drop, a thickness and an engine the fold
    // takes. Reads no file and no setting, so it runs before anything is read, written or shown.
    static sRequest examine(const ArgsParser &parser);
    // Answers a request that is no run: prints the usage (exit code 0), or the refusal's
    // reason and the usage (exit code 2).
    static int answer(const sRequest &request);

    int runCrashReport();
    int runFold();
    int runFold(const FoldFactory &makeFold);
    int runPluginsInstaller();
    // The usage text, with every option of the fold, to the console (and the log, when open).
    static void printUsage();

    // The batch fold of this build for the options ("layout" or "svg").
    static std::shared_ptr<CommandLineFold> makeFold(const QVariantMap &options);

private:
    CommandLine() = default;
    QString optionText(const QString &name) const;

    Mode m_mode = None;
    sRequest m_request;
    std::shared_ptr<const ArgsParser> m_parser;
};
