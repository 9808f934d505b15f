// A dieline of twenty thousand cut paths pushed over Quorvel's link into a plug-in build running
// in the fake-illustrator program, and pulled back: the link, the plug-in and the stand-in host
// at ten times the size of a large real carton sheet.

#include "app/dieline/illustrator/DielineMessages.h"
#include "app/dieline/illustrator/IllustratorDataProvider.h"
#include "app/dieline/illustrator/LinkRequests.h"
#include "app/dieline/illustrator/ResponseLookup.h"
#include "fold/engine/DieDrawing.h"
#include "protocol/messages.pb.h"
#include "tests/app/dieline/illustrator/LinkTestSupport.h"
#include "tests/app/dieline/illustrator/ScriptedPeer.h"
#include "tests/plugin/FakeIllustrator.h"
#include "toolbox/qt/files/SettingsFile.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QSettings>

#include <iostream>

using namespace qv::test;
using app::dieline::eDirection;

namespace {

constexpr int kColumns = 200;
constexpr int kRows = 100;

// An 8 pt square cut every 10 pt, row by row.
quorvel::DieDrawing gridOfSquares()
{
    quorvel::DieDrawing drawing;
    drawing.width = kColumns * 10;
    drawing.height = kRows * 10;
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            const double x = column * 10 + 1;
            const double y = row * 10 + 1;
            const quorvel::Point2 corners[]
                = { { x, y }, { x + 8, y }, { x + 8, y + 8 }, { x, y + 8 }, { x, y } };
            quorvel::Path square;
            for (int i = 0; i < 4; ++i)
                square.push_back({ corners[i], corners[i], corners[i + 1], corners[i + 1] });
            drawing.cuts.push_back(std::move(square));
        }
    }
    return drawing;
}

// The answer of one request on the plug-in's connection, or null.
interop::message_ptr answerTo(app::dieline::illustrator::NetworkConnection &connection,
    interop::message_ptr request, std::int64_t maxLength = 0)
{
    interop::message_ptr reply;
    bool answered = false;
    connection.request(
        std::move(request),
        [&](interop::message_ptr answer) {
            reply = std::move(answer);
            answered = true;
        },
        {}, maxLength);
    EXPECT_TRUE(waitUntil([&] { return answered; }, 120000));
    return reply;
}

TEST(LargePushTest, twentyThousandPathsArePushedAndPulledBack)
{
    using namespace app::dieline::illustrator;
    auto provider = startProvider();
    toolbox::qt::files::SettingsFile::open()->sync();
    FakeIllustrator host(QStringLiteral("30.1.2"));
    ASSERT_TRUE(host.waitForLine("startup 0", qv::test::kPatienceMs))
        << host.lines().join('\n').toStdString();
    ASSERT_TRUE(waitUntil([&] { return provider->connections(eDirection::Pull).size() == 1; },
        qv::test::kPatienceMs));
    NetworkConnection *connection = provider->findConnection(
        provider->connections(eDirection::Pull)[0].toMap().value("uri").toUrl());
    ASSERT_TRUE(connection);

    // The requests as a push and a pull make them, without an element of a document.
    auto push = std::make_shared<quorvelProtocol::RequestMakeLayout>();
    dieDrawingToMessage(gridOfSquares(), *push->mutable_dieline());
    push->set_name("Grid");
    push->set_units("cm");
    push->set_makebackside(false);
    fillMarkers(*push->mutable_markers(), nullptr);
    auto pull = std::make_shared<quorvelProtocol::RequestItemData>();
    fillItemDataRequest(*pull, app::dieline::DielineId(), nullptr);

    // Drawn into a new document, as no document is open.
    QElapsedTimer clock;
    clock.start();
    const interop::message_ptr drawn = answerTo(*connection, push);
    EXPECT_TRUE(responseAs<quorvelProtocol::ResponseOK>(drawn));
    const qint64 pushMs = clock.restart();

    const interop::message_ptr read = answerTo(*connection, pull, itemDataAnswerLimit(*pull));
    const auto item = responseAs<quorvelProtocol::ResponseItemData>(read);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->status(), quorvelProtocol::OK);
    EXPECT_EQ(item->dieline().cuts_size(), kColumns * kRows);
    std::cout << "push " << pushMs << " ms, pull " << clock.elapsed() << " ms\n";
}

} // namespace
