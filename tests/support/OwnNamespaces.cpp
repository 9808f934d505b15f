#include "tests/support/OwnNamespaces.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>

#include <unistd.h>

namespace qv::test {

namespace {

// Set in the process that runs a test again in its namespaces, to the namespaces of the process
// that called for them.
const QString kInside = QStringLiteral("QV_TEST_IN_OWN_NAMESPACES");
// in-own-namespaces' exit code where the system refuses the namespaces.
constexpr int kRefused = 125;

// This process's mount and network namespaces as the kernel names them
// ("mnt:[4026531841] net:[4026531840]"), or an empty text where it does not say.
QString namespacesOfThisProcess()
{
    QStringList names;
    for (const char *kind : { "mnt", "net" }) {
        char target[64];
        const QByteArray link = QByteArrayLiteral("/proc/self/ns/") + kind;
        const ssize_t length = ::readlink(link.constData(), target, sizeof target);
        if (length <= 0 || length == ssize_t(sizeof target))
            return QString();
        names.append(QString::fromLatin1(target, int(length)));
    }
    return names.join(QLatin1Char(' '));
}

// Why the GoogleTest report at `path` does not show that the test `suite`.`name` ran to its end
// without a failure, as root of namespaces of its own; empty where it shows it. An exit code of 0
// alone proves nothing: a script that gave up early, or a filter that matched no test, ends so.
QString whatTheReportMisses(const QString &path, const QString &suite, const QString &name)
{
    QFile file(path);
    const QJsonDocument report
        = QJsonDocument::fromJson(file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
    for (const QJsonValue &suiteRun : report[QStringLiteral("testsuites")].toArray()) {
        if (suiteRun[QStringLiteral("name")].toString() != suite)
            continue;
        for (const QJsonValue &testRun : suiteRun[QStringLiteral("testsuite")].toArray()) {
            const QJsonObject run = testRun.toObject();
            if (run[QStringLiteral("name")].toString() != name)
                continue;
            const QString result = run[QStringLiteral("result")].toString();
            if (result != QLatin1String("COMPLETED"))
                return QStringLiteral("its report gives its result there as ") + result;
            // A run that failed there and still ended with exit code 0.
            if (run.contains(QLatin1String("failures")))
                return QStringLiteral("its report lists failures there");
            return QString();
        }
    }
    return QStringLiteral("it left no report of a run of it there");
}

} // namespace

bool runsAsRootOfOwnNamespaces()
{
    if (qEnvironmentVariableIsSet(kInside.toLatin1().constData())) {
        const QString own = namespacesOfThisProcess();
        const QStringList callers = qEnvironmentVariable(kInside.toLatin1().constData())
                                        .split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // Root's rights in the caller's namespaces would mount, take ports and give files away
        // on the machine itself: the test does not go on there.
        bool apart = !own.isEmpty();
        for (const QString &space : own.split(QLatin1Char(' ')))
            apart = apart && !callers.contains(space);
        if (!apart) {
            ADD_FAILURE() << "runs in the namespaces of the run that called for its own ("
                          << own.toStdString() << "), not in namespaces of its own";
            return false;
        }
        if (::geteuid() != 0) {
            ADD_FAILURE() << "not root in its own namespaces";
            return false;
        }
        return true;
    }
    const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info();
    const QString suite = QString::fromUtf8(test->test_suite_name());
    const QString testName = QString::fromUtf8(test->name());
    const QString name = suite + QLatin1Char('.') + testName;
    std::printf("[ namespaces ] %s runs again as root of namespaces of its own\n",
        name.toUtf8().constData());
    std::fflush(stdout);
    const QTemporaryDir reportFolder(QDir::tempPath() + QStringLiteral("/qv-namespaces-XXXXXX"));
    if (!reportFolder.isValid()) {
        ADD_FAILURE() << "cannot make a folder for the report of " << name.toStdString() << " in "
                      << QDir::tempPath().toStdString();
        return false;
    }
    const QString report = reportFolder.filePath(QStringLiteral("report.json"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(kInside, namespacesOfThisProcess());
    QProcess run;
    run.setProcessEnvironment(environment);
    run.setProcessChannelMode(QProcess::ForwardedChannels);
    run.start(QStringLiteral(QV_IN_OWN_NAMESPACES),
        { QCoreApplication::applicationFilePath(), QStringLiteral("--gtest_filter=") + name,
            QStringLiteral("--gtest_brief=1"), QStringLiteral("--gtest_output=json:") + report });
    const bool ended = run.waitForFinished(-1);
    if (!ended || run.exitStatus() != QProcess::NormalExit) {
        ADD_FAILURE() << name.toStdString() << " crashed as root of its own namespaces: "
                      << run.errorString().toStdString();
    } else if (run.exitCode() == kRefused) {
        ADD_FAILURE() << "the system refuses the namespaces " << name.toStdString()
                      << " needs (in-own-namespaces says why above)";
    } else if (run.exitCode() != 0) {
        ADD_FAILURE() << name.toStdString()
                      << " failed as root of its own namespaces (its output is above)";
    } else {
        const QString missing = whatTheReportMisses(report, suite, testName);
        if (!missing.isEmpty())
            ADD_FAILURE() << "in-own-namespaces ended with exit code 0, yet " << name.toStdString()
                          << " did not run and pass as root of namespaces of its own: "
                          << missing.toStdString();
    }
    return false;
}

} // namespace qv::test
