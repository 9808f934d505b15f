#include "tests/app/dieline/illustrator/LinkTestSupport.h"

#include "app/common/Exception.h"
#include "app/common/Settings.h"
#include "app/dieline/illustrator/NetworkConnection.h"
#include "tests/support/TestFolders.h"
#include "toolbox/logger/log.h"

#include <QCoreApplication>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

namespace qv::test {

using app::dieline::illustrator::IllustratorDataProvider;
using app::dieline::illustrator::sLinkLimits;

sLinkLimits testLimits()
{
    sLinkLimits limits;
    limits.handshakeTimeoutMs = 30000;
    return limits;
}

quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

std::unique_ptr<IllustratorDataProvider> startProvider(const sLinkLimits &limits)
{
    logText();
    for (int attempt = 0;; ++attempt) {
        app::settings()->set(QStringLiteral("NetworkPort3"), freePort());
        try {
            return std::make_unique<IllustratorDataProvider>(limits);
        } catch (const InvalidParameterException &) {
            if (attempt == 10)
                throw;
        }
    }
}

int nextConnectionId()
{
    int next = 0;
    {
        const app::dieline::illustrator::NetworkConnection probe(new QTcpSocket, testLimits());
        EXPECT_FALSE(probe.isOpen()) << "a socket that never connected passed the handshake";
        next = int(probe.id()) + 1;
    }
    // The probe hands its socket to deleteLater.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return next;
}

QString logText()
{
    static const QString path = [] {
        const QString file = privateRoot() + QStringLiteral("/tmp/link-log.txt");
        toolbox::logger::log::instance().initialize(file.toStdString());
        return file;
    }();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

int logLinesWith(const QString &text)
{
    int count = 0;
    for (const QString &line : logText().split(QLatin1Char('\n'))) {
        if (line.contains(text))
            ++count;
    }
    return count;
}

} // namespace qv::test
