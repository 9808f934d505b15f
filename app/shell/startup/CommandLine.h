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

    // Makes the batch fold that the options ask for; throws Exception when they name none.
    using FoldFactory = std::function<std::shared_ptr<CommandLineFold>(const QVariantMap &)>;

    static CommandLine &instance();

    void init(const QStringList &arguments);

    Mode mode() const { return m_mode; }
    std::shared_ptr<const ArgsParser> arguments() const { return m_parser; }
    QString crashDumpPath() const;
    QString installPlan() const;

    // The mode a list of arguments selects, without changing the process-wide state.
    static Mode detectMode(const ArgsParser &parser);

    int runCrashReport();
    int runFold();
    int runFold(const FoldFactory &makeFold);
    int runPluginsInstaller();
    void printUsage();

    // The batch fold of this build for the options ("layout" or "svg").
    static std::shared_ptr<CommandLineFold> makeFold(const QVariantMap &options);

private:
    CommandLine() = default;
    QString optionText(const QString &name) const;

    Mode m_mode = None;
    std::shared_ptr<const ArgsParser> m_parser;
};
