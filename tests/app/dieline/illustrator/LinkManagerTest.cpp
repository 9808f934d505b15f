/*
 * Drives a DielineManager from end to end over local sockets: a transfer runs as a LongOperation
 * through the link server to a scripted peer, and what a pull brings back lands in the document as
 * an element and an undo step. Each test needs its manager before its peer, since creating the
 * manager starts the server the peer connects to. Destroying the manager closes the connection,
 * which the peer confirms by printing "closed". The settings and the list of reported events
 * outlive a single test, so the fixture resets them.
 */
#include "app/common/Result.h"
#include "app/common/Settings.h"
#include "app/dieline/DielineManager.h"
#include "app/dieline/LongOperation.h"
#include "app/model/DieDrawing.h"
#include "app/model/QuorvelDocument.h"
#include "app/model/QuorvelElement.h"
#include "app/model/registerModelTypes.h"
#include "fold/engine/DieDrawing.h"
#include "protocol/interop.h"
#include "protocol/messages.pb.h"
#include "tests/app/dieline/illustrator/LinkTestSupport.h"
#include "tests/app/dieline/illustrator/ScriptedPeer.h"
#include "tests/support/OwnNamespaces.h"
#include "tests/support/ProcessLog.h"
#include "tests/support/TestHelpers.h"
#include "toolbox/qt/model/ImageObject.h"

#include <google/protobuf/text_format.h>
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTcpServer>
#include <QUndoStack>

using namespace app::dieline;
using namespace qv::test;
using app::model::QuorvelElement;

namespace {

const QString kExpect = QStringLiteral("expect");
// Ends each script here, so the connection lives until the manager goes and the peer can then
// print "closed".
const QString kHold = QStringLiteral("hold");
// An item that can be pulled with no plug-in connected, which shows that other providers still
// work.
const DielineId kPizzaBox(QStringLiteral("qrcjson:///samples/30x30 Pizza Box.json"));

// A 100 x 60 pt sheet with one crease, its front artwork 2 x 1 pixels, and a gold foil tint.
const char *const kBoxAnswer
    = "response { itemData { name: \"Box.ai\" fullname: \"/Users/me/Box.ai\" status: OK "
      "dieline { frame { left: 0 top: 60 right: 100 bottom: 0 } "
      "cuts { segments { v0 { x: 0 y: 0 } v1 { x: 0 y: 0 } v2 { x: 100 y: 0 } v3 { x: 100 y: 0 } } "
      "segments { v0 { x: 100 y: 0 } v1 { x: 100 y: 0 } v2 { x: 100 y: 60 } v3 { x: 100 y: 60 } } "
      "segments { v0 { x: 100 y: 60 } v1 { x: 100 y: 60 } v2 { x: 0 y: 60 } v3 { x: 0 y: 60 } } "
      "segments { v0 { x: 0 y: 60 } v1 { x: 0 y: 60 } v2 { x: 0 y: 0 } v3 { x: 0 y: 0 } } } "
      "folds { name: \"90 Lid\" segments { v0 { x: 50 y: 0 } v1 { x: 50 y: 0 } v2 { x: 50 y: 60 } "
      "v3 { x: 50 y: 60 } } } } "
      "frontRGB { width: 2 height: 1 channels: 3 data: \"\\377\\000\\000\\000\\377\\000\" } "
      "foilTint { x: 255 y: 215 z: 0 } } }";

class LinkManagerTest : public ::testing::Test
{
protected:
    // The comma operator makes sure the model types are registered before the document is built.
    LinkManagerTest()
        : document((app::model::registerModelTypes(),
            std::make_shared<app::model::QuorvelDocument>(
                toolbox::qt::model::UndoStackPtr(new QUndoStack))))
    {
        qv::test::processLogText();
        // Events left by an earlier test in this process would upset the checks on the list's
        // size.
        reportedEvents().clear();
    }

    // Without this, the port of one test would still be stored when the next one starts.
    ~LinkManagerTest() override { app::settings()->removeValue(QStringLiteral("NetworkPort3")); }

    // The manager asks for the document through a callback that captures the fixture, so it must
    // not outlive the fixture.
    std::unique_ptr<DielineManager> makeManager(
        const DielineManager::ProviderFactories &providers = DielineManager::defaultProviders())
    {
        return std::make_unique<DielineManager>([this] { return document; }, providers);
    }

    // Each entry is a map whose "uri" is the identifier that pull and push take.
    static QVariantList plugIns(DielineManager &manager)
    {
        return manager.providerConnections(eProviderType::Illustrator, eDirection::Pull);
    }

    // Runs one transfer to its end; its result.
    std::shared_ptr<aux::Result> run(DielineManager &manager, bool isPull, const DielineId &id,
        QuorvelElement *element = nullptr)
    {
        // A null element makes a pull create a new one; for a push, the element is what gets sent.
        LongOperation *operation = manager.prepareOperation(element);
        // The spy is attached before the transfer starts, so a `done` emitted from within pull or
        // push is counted too.
        QSignalSpy done(operation, &LongOperation::done);
        if (isPull)
            manager.pull(operation, id);
        else
            manager.push(operation, id);
        EXPECT_TRUE(waitUntil([&] { return done.count() > 0; }, qv::test::kPatienceMs));
        EXPECT_EQ(done.count(), 1);
        // The result is shared, so it stays valid after the operation is deleted.
        const std::shared_ptr<aux::Result> result = operation->resultPtr();
        delete operation;
        return result;
    }

    int elementCount() const { return document->model()->elementsList()->count(); }

    std::shared_ptr<app::model::QuorvelDocument> document;
};

// The peer receives three frames in turn: the handshake, the pull's request and the push's layout.
// It answers them with its version, the box and a plain ok.
TEST_F(LinkManagerTest, aPullBecomesOneElementInOneUndoStepAndItsPushIsDrawn)
{
    auto manager = makeManager({ { eProviderType::Illustrator,
        [] { return DielineManager::ProviderPtr(startProvider()); } } });
    // Starting the provider leaves its port in this setting, so it can be read only once the
    // manager exists.
    const auto port = app::settings()->get(QStringLiteral("NetworkPort3"), 0).toUInt();
    ScriptedPeer peer(quint16(port),
        { kExpect, handshakeReply("3.4.4"), kExpect, reply(kBoxAnswer), kExpect,
            reply("response { ok { } }"), kHold });
    // The connection is listed only some time after the peer connects, so its identifier has to be
    // waited for.
    ASSERT_TRUE(waitUntil([&] { return plugIns(*manager).size() == 1; }, qv::test::kPatienceMs));
    const DielineId uri = plugIns(*manager)[0].toMap().value("uri").toUrl();
    EXPECT_TRUE(manager->isValidId(uri));

    const auto pulled = run(*manager, true, uri);
    ASSERT_TRUE(pulled);
    EXPECT_TRUE(pulled->ok()) << pulled->description().toStdString();
    ASSERT_EQ(elementCount(), 1);
    auto *element = qobject_cast<QuorvelElement *>(document->model()->elementsList()->at(0).get());
    ASSERT_TRUE(element);
    // The item is called "Box.ai"; the element's name drops the extension.
    EXPECT_EQ(element->get_name(), QStringLiteral("Box"));
    const auto drawing = element->dieline()->dieline();
    // The frame runs from left 0 to right 100, which gives the width.
    EXPECT_EQ(drawing->width, 100.0);
    // The four segments of the outline stay together as one cut.
    EXPECT_EQ(drawing->cuts.size(), 1u);
    ASSERT_EQ(drawing->folds.size(), 1u);
    // The number in front is split off: "90 Lid" arrives as a fold named "Lid", and the push below
    // joins them to "90 Lid" again.
    EXPECT_EQ(drawing->folds[0].name, "Lid");
    const QImage artwork = element->materialFront()->rgbImage()->get_image();
    // The first three bytes of the artwork, \377\000\000, are the red pixel and the next three,
    // \000\377\000, the green one.
    EXPECT_EQ(artwork.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(artwork.pixel(1, 0), qRgb(0, 255, 0));
    EXPECT_EQ(element->materialBack()->get_foilTint(), QColor(255, 215, 0));
    EXPECT_EQ(document->undoStack()->count(), 1);

    const auto pushed = run(*manager, false, uri, element);
    ASSERT_TRUE(pushed);
    EXPECT_TRUE(pushed->ok()) << pushed->description().toStdString();
    // Frames count from 0 and the handshake is the first, so the layout is frame 2 and three
    // frames must have come.
    ASSERT_TRUE(peer.waitForFrames(3, qv::test::kPatienceMs));
    const auto layout = peer.bottle(2).request().makelayout();
    EXPECT_EQ(layout.name(), "Box");
    EXPECT_EQ(layout.dieline().frame().right(), 100.0);
    EXPECT_EQ(layout.dieline().folds(0).name(), "90 Lid");

    // One undo removes the element, so the push put no step of its own on top of the pull's.
    document->undoStack()->undo();
    EXPECT_EQ(elementCount(), 0);
    manager.reset();
    EXPECT_TRUE(peer.waitForLine("closed", qv::test::kPatienceMs));
}

TEST_F(LinkManagerTest, aPullCancelledWhileItsAnswerArrivesChangesNothingAndTheNextPullWorks)
{
    auto manager = makeManager({ { eProviderType::Illustrator,
        [] { return DielineManager::ProviderPtr(startProvider()); } } });
    // The frame is built by hand, header and body, because a `reply` step can send only whole
    // frames.
    quorvelProtocol::Bottle answer;
    ASSERT_TRUE(google::protobuf::TextFormat::ParseFromString(kBoxAnswer, &answer));
    const std::string body = answer.SerializePartialAsString();
    const interop::frame_header_t header = interop::frameHeader(body.size());
    const QByteArray frame
        = QByteArray(reinterpret_cast<const char *>(header.data()), int(header.size()))
        + QByteArray::fromStdString(body);
    // Half the first answer; the rest only once the second pull has come, with its answer.
    const auto port = app::settings()->get(QStringLiteral("NetworkPort3"), 0).toUInt();
    // Both cuts fall at the same offset, so the halves join without loss even for an odd size: 7
    // bytes go out as 3 and 4. The last `expect` holds back the second half until the next pull's
    // request is there.
    ScriptedPeer peer(quint16(port),
        { kExpect, handshakeReply("3.4.4"), kExpect, raw(frame.left(frame.size() / 2)), kExpect,
            raw(frame.mid(frame.size() / 2)), reply(kBoxAnswer), kHold });
    ASSERT_TRUE(waitUntil([&] { return plugIns(*manager).size() == 1; }, qv::test::kPatienceMs));
    const DielineId uri = plugIns(*manager)[0].toMap().value("uri").toUrl();
    reportedEvents().clear();

    LongOperation *cancelled = manager->prepareOperation(nullptr);
    QSignalSpy done(cancelled, &LongOperation::done);
    manager->pull(cancelled, uri);
    // Progress above 0 shows that part of the answer has been read, so the cancel falls in the
    // middle of a frame.
    ASSERT_TRUE(waitUntil([&] { return cancelled->progress() > 0; }, qv::test::kPatienceMs));
    EXPECT_LT(cancelled->progress(), 1);
    cancelled->cancel();
    // `done` comes from within cancel(), so nothing is waited for here.
    EXPECT_EQ(done.count(), 1);

    // The rest of the first answer is still due on this connection and has to be read before the
    // second answer can be.
    const auto pulled = run(*manager, true, uri);
    ASSERT_TRUE(pulled);
    EXPECT_TRUE(pulled->ok()) << pulled->description().toStdString();
    // The second answer alone made an element: the first was read and dropped.
    EXPECT_EQ(elementCount(), 1);
    EXPECT_EQ(document->undoStack()->count(), 1);
    // The late half did not finish the cancelled operation a second time; it is kept alive until
    // here so that this would show.
    EXPECT_EQ(done.count(), 1);
    EXPECT_TRUE(reportedEvents().empty());
    delete cancelled;
    manager.reset();
    EXPECT_TRUE(peer.waitForLine("closed", qv::test::kPatienceMs));
}

// "NetworkPort3" as stored, the port the server listens on and the value it logs.
struct PortCase
{
    const char *what;
    QVariant setting; // invalid: absent
    quint16 port;
    // The stored value, not the port in use: 107536 is logged while the server listens on 42000.
    const char *logged;
    bool warned;
};

// A stored 107536 is 65536 + 42000, so the server listens on 42000 and logs a warning. A missing
// or non-numeric value falls back to 41998 without one.
TEST_F(LinkManagerTest, theDefaultProvidersListenOnTheLowSixteenBitsOfThePortSetting)
{
    // On a network of its own: the fixed ports, which a Quorvel the user has open or another
    // test may hold, are free there.
    if (!qv::test::runsAsRootOfOwnNamespaces())
        return;
    // One case after the other in this one test: they share fixed ports.
    const PortCase cases[] = {
        { "unset", QVariant(), 41998, "41998", false },
        { "not a number", QVariant("abc"), 41998, "41998", false },
        { "above 65535", QVariant(107536), 42000, "107536", true },
    };
    for (const PortCase &row : cases) {
        SCOPED_TRACE(row.what);
        if (row.setting.isValid())
            app::settings()->set(QStringLiteral("NetworkPort3"), row.setting);
        else
            app::settings()->removeValue(QStringLiteral("NetworkPort3"));
        const QString started = QStringLiteral("NetworkServer started at port = ") + row.logged;
        // The log keeps lines from earlier cases, and two cases log 41998, so only the increase
        // since this point tells.
        const int startedLines = logLinesWith(started);
        const int warnings = logLinesWith(QStringLiteral("NetworkPort3 value 107536"));

        auto manager = makeManager();
        EXPECT_TRUE(reportedEvents().empty());
        EXPECT_EQ(logLinesWith(started), startedLines + 1);
        EXPECT_EQ(logLinesWith(QStringLiteral("NetworkPort3 value 107536")),
            warnings + (row.warned ? 1 : 0));
        // Being listed after connecting to this port proves that the server listens there,
        // whatever it logged.
        ScriptedPeer peer(row.port, { kExpect, handshakeReply("3.4.4"), kHold });
        EXPECT_TRUE(
            waitUntil([&] { return plugIns(*manager).size() == 1; }, qv::test::kPatienceMs));
        // The port must be free before the next round, as the first two cases both use 41998.
        manager.reset();
        EXPECT_TRUE(peer.waitForLine("closed", qv::test::kPatienceMs));
    }
}

TEST_F(LinkManagerTest, aPortThatCannotBeUsedLeavesTheOtherProvidersWorking)
{
    // Port 0 lets the system pick a free port, which this socket then occupies for the whole test.
    QTcpServer busy;
    ASSERT_TRUE(busy.listen(QHostAddress::LocalHost, 0));
    const QString refused = QStringLiteral(
        "Invalid parameter 'nPort' passed to method 'NetworkServer::NetworkServer':\n"
        "Can't listen on that port");
    // A busy port, and one whose low 16 bits are 0.
    for (const QVariant &port : { QVariant(busy.serverPort()), QVariant(65536) }) {
        // 65536 has 0 in its low 16 bits; it is refused like the busy port, not taken as a wish
        // for any free port.
        app::settings()->set(QStringLiteral("NetworkPort3"), port);
        reportedEvents().clear();
        // The failure surfaces as one reported event, while the manager itself is still created.
        auto manager = makeManager();
        ASSERT_EQ(reportedEvents().size(), 1u);
        EXPECT_EQ(QString::fromStdString(reportedEvents()[0].message), refused);
        EXPECT_TRUE(plugIns(*manager).isEmpty());

        // With no server running, the pull still ends with `done` and a result that gives the
        // reason.
        const auto illustrator
            = run(*manager, true, DielineId(QStringLiteral("illustrator:///&id=1")));
        EXPECT_EQ(illustrator->description(), QStringLiteral("Illustrator is not connected."));
        const auto json = run(*manager, true, kPizzaBox);
        EXPECT_TRUE(json->ok()) << json->description().toStdString();
    }
    // Each of the two rounds added the sample once, and the refused Illustrator pulls added
    // nothing.
    EXPECT_EQ(elementCount(), 2);
}

} // namespace
