#include "tests/support/OwnNamespaces.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <cstdio>

#include <unistd.h>

namespace qv::test {

namespace {

// Set in the process that runs a test again in its namespaces.
const QString kInside = QStringLiteral("QV_TEST_IN_OWN_NAMESPACES");
// in-own-namespaces' exit code where the system refuses the namespaces.
constexpr int kRefused = 125;

} // namespace

bool runsAsRootOfOwnNamespaces()
{
    if (qEnvironmentVariableIsSet(kInside.toLatin1().constData())) {
        EXPECT_EQ(::geteuid(), 0u) << "not root in the namespaces";
        return true;
    }
    const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info();
    const QString name = QStringLiteral("%1.%2").arg(
        QString::fromUtf8(test->test_suite_name()), QString::fromUtf8(test->name()));
    std::printf("[ namespaces ] %s runs again as root of namespaces of its own\n",
        name.toUtf8().constData());
    std::fflush(stdout);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(kInside, QStringLiteral("1"));
    QProcess run;
    run.setProcessEnvironment(environment);
    run.setProcessChannelMode(QProcess::ForwardedChannels);
    run.start(QStringLiteral(QV_IN_OWN_NAMESPACES),
        { QCoreApplication::applicationFilePath(), QStringLiteral("--gtest_filter=") + name,
            QStringLiteral("--gtest_brief=1") });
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
    }
    return false;
}

} // namespace qv::test
