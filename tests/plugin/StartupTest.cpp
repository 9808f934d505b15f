#include "app/dieline/Dieline.h"
#include "app/dieline/illustrator/IllustratorDataProvider.h"
#include "app/model/DieDrawing.h"
#include "app/model/Material.h"
#include "app/model/QuorvelDocument.h"
#include "app/model/QuorvelElement.h"
#include "app/model/registerModelTypes.h"
#include "fold/engine/DieDrawing.h"
#include "tests/app/dieline/illustrator/LinkTestSupport.h"
#include "tests/app/dieline/illustrator/ScriptedPeer.h"
#include "tests/plugin/FakeIllustrator.h"
#include "tests/support/TestHelpers.h"
#include "toolbox/qt/files/SettingsFile.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QTcpServer>
#include <QUndoStack>

using namespace qv::test;
using app::dieline::eDirection;

namespace {

// Logged once when the link starts, so a count of 0 or 1 tells whether the plug-in got as far as
// starting its client thread.
const QString kThreadStarted = QStringLiteral("Client's background thread has started");

// One start of the plug-in and its expected outcome. A wrong host version or an unreadable port
// makes startup fail and the host exit with 1; a numeric port out of range is logged as an error,
// yet startup returns 0 and the host keeps running.
struct StartupCase
{
    const char *what;
    const char *hostVersion;
    QVariant port; // invalid: a free port with a listener on it
    // The code appears twice in a failing line, as a decimal number and as its four characters
    // packed into 32 bits, first character highest: '!VER' is the bytes 21 56 45 52 in hex, which
    // is 559301970.
    QByteArray startupLine;
    int exitCode; // -1: still running
    // Only the text after the log's ERROR prefix and its padding; the test puts those in front
    // before it searches.
    const char *errorLine;
};

// GoogleTest finds this overload through the parameter's namespace, so it must stay beside
// StartupCase; without it a failing row would be printed as raw bytes.
void PrintTo(const StartupCase &c, std::ostream *out) { *out << c.what; }

class StartupTest : public ::testing::TestWithParam<StartupCase>
{
};

TEST_P(StartupTest, refusesWrongHostsAndBadPortsWithOneErrorLine)
{
    const StartupCase &row = GetParam();
    QTcpServer app;
    if (row.port.isValid()) {
        // The value is stored with the type the row gives it, so the number 80 and the text "abc"
        // take different ways to fail: the first is read and found out of range, the second stops
        // in the number conversion.
        storeSetting(QStringLiteral("NetworkPort3"), row.port);
    } else {
        // A real listener with a port picked by the system makes the port valid, so the host
        // version is the sole reason left for the refusal, and a wrongly opened link would show up
        // as a pending connection.
        ASSERT_TRUE(app.listen(QHostAddress::LocalHost));
        storeSetting(QStringLiteral("NetworkPort3"), app.serverPort());
    }
    // The setting has to be in place by now, because the plug-in reads its port during startup.
    FakeIllustrator host(QString::fromLatin1(row.hostVersion));
    ASSERT_TRUE(host.waitForLine(row.startupLine, qv::test::kPatienceMs))
        << host.lines().join('\n').toStdString();
    // A plug-in that stayed loaded needs a quit command before the host ends. The clean shutdown
    // then gives exit code 0, which is why -1 is mapped to 0 in the comparison below.
    if (row.exitCode < 0) {
        host.command("quit");
        ASSERT_TRUE(host.waitForLine("shutdown 0", qv::test::kPatienceMs));
    }
    // Waiting for the exit first means the log is complete when its lines are counted, and no late
    // connection can arrive.
    ASSERT_TRUE(host.waitForExit(qv::test::kPatienceMs));
    EXPECT_EQ(host.exitCode(), row.exitCode < 0 ? 0 : row.exitCode);
    // The first count rules out any second error, the next one checks that the single error has
    // the expected text.
    EXPECT_EQ(pluginLogLinesWith(QStringLiteral("ERROR:")), 1) << pluginLogText().toStdString();
    EXPECT_EQ(pluginLogLinesWith(QStringLiteral("ERROR:       ") + row.errorLine), 1)
        << pluginLogText().toStdString();
    // No link: no client thread, and nothing reached a listener.
    EXPECT_EQ(pluginLogLinesWith(kThreadStarted), 0);
    // This has weight for the two version rows, where app listens; in the port rows it was never
    // opened.
    EXPECT_FALSE(app.hasPendingConnections());
}

// Versions 29 and 31 lie on either side of the required 30. The text "abc" ends as 'CANT' because
// the conversion throws and the exception's own text, "stoi", goes into the log line.
INSTANTIATE_TEST_SUITE_P(Hosts, StartupTest,
    ::testing::Values(
        StartupCase { "host 29", "29.0.0", QVariant(), "startup 559301970 '!VER'", 1,
            "StartupPlugin() failed. Error code is: 559301970. The reason is: Unsupported "
            "illustrator version: 29, this plugin needs version 30 (error code '!VER')" },
        StartupCase { "host 31", "31.0.0", QVariant(), "startup 559301970 '!VER'", 1,
            "StartupPlugin() failed. Error code is: 559301970. The reason is: Unsupported "
            "illustrator version: 31, this plugin needs version 30 (error code '!VER')" },
        StartupCase { "port 80", "30.1.2", 80, "startup 0", -1,
            "StartupPlugin() failed. Error code is: 0. The reason is: Invalid 'NetworkPort' "
            "value: 80" },
        StartupCase { "port 65535", "30.1.2", 65535, "startup 0", -1,
            "StartupPlugin() failed. Error code is: 0. The reason is: Invalid 'NetworkPort' "
            "value: 65535" },
        StartupCase { "port text", "30.1.2", QStringLiteral("abc"), "startup 1128353364 'CANT'", 1,
            "StartupPlugin() failed with error: stoi" }),
    NameFromWhat());

class AcceptedPortTest : public ::testing::TestWithParam<int>
{
};

// Counterpart of the refused ports above: 1024 and 65534 are accepted, while 80 and 65535 are
// turned down.
TEST_P(AcceptedPortTest, connectsToTheEdgePorts)
{
    QTcpServer app;
    // Another program may hold the port: the plug-in's acceptance still shows in its log.
    const bool listening = app.listen(QHostAddress::LocalHost, quint16(GetParam()));
    // Stored even if listen() failed, since the port's validity does not depend on who holds it.
    storeSetting(QStringLiteral("NetworkPort3"), GetParam());
    FakeIllustrator host(QStringLiteral("30.1.2"));
    ASSERT_TRUE(host.waitForLine("startup 0", qv::test::kPatienceMs));
    // A connection can be expected only when this test owns the listener; otherwise the thread
    // line in the log has to be enough.
    if (listening) {
        EXPECT_TRUE(waitUntil([&] { return app.hasPendingConnections(); }, qv::test::kPatienceMs));
    }
    // The thread starts on its own time after "startup 0", so its line is polled for instead of
    // being read once.
    EXPECT_TRUE(
        waitUntil([] { return pluginLogLinesWith(kThreadStarted) == 1; }, qv::test::kPatienceMs));
    EXPECT_EQ(pluginLogLinesWith(QStringLiteral("ERROR:")), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Ports, AcceptedPortTest, ::testing::Values(1024, 65534), ::testing::PrintToStringParamName());

TEST(FakeIllustratorTest, runsDocumentCommandsFromItsInput)
{
    storeSetting(QStringLiteral("NetworkPort3"), freePort());
    const QByteArray box = QByteArray(QV_TEST_DATA) + "/fake_illustrator/box.json";
    FakeIllustrator host(
        QStringLiteral("30.1.2"), { QStringLiteral("--document"), QString::fromUtf8(box) });
    ASSERT_TRUE(host.waitForLine("startup 0", qv::test::kPatienceMs));
    // Two documents are open after the "open" command, the one from the command line and this one,
    // so two closes succeed and the third fails. The second "dump" then also finds no document.
    const QByteArrayList commands { "dump", "undo", "redo", "open " + box, "close", "close",
        "close", "dump", "open /nonexistent.json", "frobnicate" };
    for (const QByteArray &line : commands)
        host.command(line);
    // One startup line plus one answer for each of the ten commands makes 11. Index 0 is the
    // startup line, index 1 the JSON of the first dump, and mid(2) the nine answers left.
    ASSERT_TRUE(host.waitForLines(11, qv::test::kPatienceMs));
    const QByteArrayList lines = host.lines();
    const QJsonObject dumped = QJsonDocument::fromJson(lines[1]).object();
    EXPECT_EQ(dumped.value("name").toString(), QStringLiteral("Box.ai"));
    EXPECT_EQ(dumped.value("layers").toArray().size(), 3);
    EXPECT_EQ(dumped.value("modified").toBool(), false);
    EXPECT_EQ(lines.mid(2),
        (QByteArrayList { "nothing to undo", "nothing to redo", "opened Box.ai", "closed", "closed",
            "error: no document is open", "error: no document is open",
            "error: Cannot open /nonexistent.json", "error: unknown command 'frobnicate'" }));
    // The end of input works like a quit: the plug-in is shut down and the host exits with 0.
    host.endInput();
    ASSERT_TRUE(host.waitForExit(qv::test::kPatienceMs));
    EXPECT_EQ(host.lines().last(), QByteArray("shutdown 0"));
    EXPECT_EQ(host.exitCode(), 0);
}

// Exit code 2 marks a host that could not be set up: an option without its value, a malformed
// version, a plug-in or document that cannot be loaded. A plug-in that refuses to start gives 1
// instead.
TEST(FakeIllustratorTest, refusesBadArgumentsAndBuilds)
{
    EXPECT_EQ(FakeIllustrator::run({ QStringLiteral("--plugin") }), 2);
    EXPECT_EQ(
        FakeIllustrator::run({ QStringLiteral("--plugin"), pluginBuild(QStringLiteral("2026")),
            QStringLiteral("--host-version"), QStringLiteral("30.x") }),
        2);
    EXPECT_EQ(FakeIllustrator::run({ QStringLiteral("--plugin"), QStringLiteral("/nonexistent.so"),
                  QStringLiteral("--host-version"), QStringLiteral("30.1.2") }),
        2);
    EXPECT_EQ(
        FakeIllustrator::run({ QStringLiteral("--plugin"), pluginBuild(QStringLiteral("2026")),
            QStringLiteral("--host-version"), QStringLiteral("30.1.2"),
            QStringLiteral("--document"), QStringLiteral("/nonexistent.json") }),
        2);
}

// The plug-in in its stand-in host, Quorvel's Illustrator provider here: two processes, as in
// use.
TEST(EndToEndTest, quorvelListsThePluginPullsTheCartonIntoAnElementAndSeesItGo)
{
    auto provider = startProvider();
    // Writes out settings still held in this process, because the host started next is another
    // process and can see only what has been stored.
    toolbox::qt::files::SettingsFile::open()->sync();
    FakeIllustrator host(QStringLiteral("30.1.2"),
        { QStringLiteral("--document"),
            QStringLiteral(QV_TEST_DATA "/fake_illustrator/carton.json") });
    ASSERT_TRUE(host.waitForLine("startup 0", qv::test::kPatienceMs));
    // The link comes up after startup has returned, so the provider's list is polled until the
    // plug-in appears in it.
    ASSERT_TRUE(waitUntil([&] { return provider->connections(eDirection::Pull).size() == 1; },
        qv::test::kPatienceMs));
    const QVariantMap info = provider->connections(eDirection::Pull)[0].toMap();
    EXPECT_EQ(info.value("name").toString(), QStringLiteral("Illustrator 2026"));
    EXPECT_EQ(info.value("details").toString(),
        QStringLiteral("Illustrator 2026 64 bit\nVersion 30.1.2\nQuorvel Plugin version 3.4.4"));
    EXPECT_FALSE(info.contains("error"));
    EXPECT_EQ(pluginLogLinesWith(QStringLiteral(
                  "INFORMATION: Quorvel Plugin version 3.4.4, running on Illustrator 2026 "
                  "(Intel processor)")),
        1);

    // A pull with Quorvel's default names reads the carton's dieline layer, markers and
    // artwork on the plug-in's main queue.
    std::string failure;
    std::shared_ptr<app::dieline::Dieline> pulled;
    // Kept apart from the result, because an answer may carry a null dieline and a failure text;
    // testing the pointer alone would confuse that with no answer yet.
    bool answered = false;
    provider->load(info.value("uri").toUrl(), nullptr, [&](auto dieline, std::string text) {
        answered = true;
        pulled = dieline;
        failure = text;
    });
    ASSERT_TRUE(waitUntil([&] { return answered; }, qv::test::kPatienceMs));
    ASSERT_TRUE(pulled) << failure;

    // The comma operator runs registerModelTypes() before the undo stack and the document are
    // built, within a single constructor argument.
    app::model::QuorvelDocument document(
        (app::model::registerModelTypes(), toolbox::qt::model::UndoStackPtr(new QUndoStack)));
    const auto built = pulled->createElement(&document, nullptr);
    ASSERT_TRUE(built.store);
    EXPECT_EQ(built.store->get_name(), QStringLiteral("Carton"));
    const auto drawing = built.store->dieline()->dieline();
    EXPECT_EQ(drawing->width, 300.0);
    EXPECT_EQ(drawing->height, 500.0);
    ASSERT_EQ(drawing->cuts.size(), 1u);
    EXPECT_EQ(drawing->cuts[0].size(), 4u);
    ASSERT_EQ(drawing->folds.size(), 2u);
    EXPECT_EQ(drawing->folds[0].angle, 90.0);
    EXPECT_EQ(drawing->folds[0].name, "Lid");
    EXPECT_EQ(drawing->folds[1].angle, -90.0);
    EXPECT_EQ(drawing->folds[1].name, "Flap");
    ASSERT_TRUE(drawing->front);
    // The marker sits at the centre of the 300 by 500 drawing: 300 / 2 = 150 and 500 / 2 = 250.
    EXPECT_EQ(drawing->front->point, quorvel::Point2(150, 250));
    EXPECT_EQ(drawing->front->parameters, "45");

    const auto front = built.store->materialFront();
    const auto back = built.store->materialBack();
    const QImage rgb = front->rgbImage()->get_image();
    // The image has one pixel for each unit of the drawing, so the pixel positions below can be
    // read as drawing coordinates.
    ASSERT_EQ(rgb.size(), QSize(300, 500));
    EXPECT_EQ(rgb.pixel(100, 100), qRgb(255, 0, 0));
    EXPECT_EQ(rgb.pixel(10, 10), qRgb(255, 255, 255));
    ASSERT_TRUE(front->foilMask());
    // White in the mask means foil and black means none: (225, 350) is foiled, while (100, 100),
    // red in the colour image, is not.
    EXPECT_EQ(front->foilMask()->get_image().pixel(225, 350), qRgb(255, 255, 255));
    EXPECT_EQ(front->foilMask()->get_image().pixel(100, 100), qRgb(0, 0, 0));
    ASSERT_TRUE(back->rgbImage());
    EXPECT_EQ(back->rgbImage()->get_image().pixel(150, 250), qRgb(0, 0, 255));
    EXPECT_EQ(front->get_foilTint(), QColor(255, 128, 0));
    EXPECT_EQ(back->get_foilTint(), QColor(255, 128, 0));

    // The pull left the document as it was.
    host.command("dump");
    // The startup line is the first and the dump the second, so two lines mean that last() is the
    // dump.
    ASSERT_TRUE(waitUntil([&] { return host.lines().size() >= 2; }, qv::test::kPatienceMs));
    const QJsonObject dumped = QJsonDocument::fromJson(host.lines().last()).object();
    EXPECT_FALSE(dumped.value("modified").toBool());
    EXPECT_TRUE(dumped.value("undo").toArray().isEmpty());
    EXPECT_EQ(dumped.value("layers").toArray().size(), 3);

    // Quitting stops the link's thread, which gives up its waits at once (the link client's
    // own tests show the cut with waits of ten minutes).
    host.command("quit");
    ASSERT_TRUE(host.waitForExit(qv::test::kPatienceMs));
    EXPECT_EQ(host.exitCode(), 0);
    EXPECT_TRUE(host.lines().contains("shutdown 0"));
    // The provider notices the closed connection in its own time, so its list may still hold the
    // plug-in for a moment after the host has exited.
    EXPECT_TRUE(waitUntil(
        [&] { return provider->connections(eDirection::Pull).isEmpty(); }, qv::test::kPatienceMs));
    EXPECT_EQ(
        pluginLogLinesWith(QStringLiteral("Client's background thread has safely finished")), 1);
}

} // namespace
