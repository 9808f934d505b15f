/*
 * Answers a pull over the Illustrator link with a malformed or incomplete frame and checks that
 * the effect stays with that one peer. For each row of the table a scripted peer sends raw bytes
 * and then holds or closes, while the test watches the callback, the log, the validity of the id
 * and the process's address space. A second peer, connected before the bad pull, must still
 * deliver its item data, and a further one must be able to join. Log counts are compared with
 * values taken just before the pull, so earlier lines do not matter.
 */
#include "app/dieline/illustrator/IllustratorDataProvider.h"
#include "tests/app/dieline/illustrator/LinkFixture.h"
#include "tests/support/TestHelpers.h"

#include <QFile>

using namespace app::dieline;
using namespace app::dieline::illustrator;
using namespace qv::test;

namespace {

const char *const kReadingError = "Network connection reading error: ";

// The largest address space the process has held so far, from the kernel's account.
qint64 peakAddressSpace()
{
    QFile status(QStringLiteral("/proc/self/status"));
    // Where this file cannot be opened both readings are -1, so their difference is 0 and the
    // memory check in the test passes.
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // The line looks like "VmPeak: 12345 kB": the seven characters of the label are cut off and
    // the number is scaled to bytes. Being a high-water mark, it still shows a reservation that
    // has since been released.
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmPeak:"))
            return line.mid(7).trimmed().split(' ').value(0).toLongLong() * 1024;
    return -1;
}
const char *const kItemData
    = "response { itemData { name: \"Good.ai\" fullname: \"/Good.ai\" status: OK } }";

// A frame a plug-in sends as its answer to a pull, and how the link takes it.
struct BadFrameCase
{
    const char *what;
    // An eight-byte length, lowest byte first, then that many bytes of body:
    // 0400000000000000FFFFFFFF carries four bytes of FF.
    const char *bytes; // hex
    const char *end; // the peer's last step
    // Empty means the pull succeeds and hands over a Dieline.
    const char *pullText;
    const char *readingError; // after kReadingError; null: none logged
    int sceneErrorLines;
    // True in the rows whose announced bytes have arrived in full, a length of zero included; the
    // other rows lose the connection.
    bool staysOpen;
};

// gtest finds this overload through the argument's type and shows the label in its messages.
void PrintTo(const BadFrameCase &c, std::ostream *out) { *out << c.what; }

class BadFrameTest : public LinkFixture, public ::testing::WithParamInterface<BadFrameCase>
{
};

TEST_P(BadFrameTest, endsThePullOnceAndLeavesTheServerAndOtherPlugInsAlone)
{
    const BadFrameCase &row = GetParam();
    // A short deadline for the frames that stop.
    sLinkLimits limits = testLimits();
    // Ends the rows where the peer holds after part of a frame, so it must run out before the wait
    // for the callback does.
    limits.frameTimeoutMs = 500;
    start(limits);
    ScriptedPeer &bad
        = connectListed({ QStringLiteral("expect"), raw(QByteArray::fromHex(row.bytes)) },
            QStringLiteral("3.4.4"), QString::fromLatin1(row.end));
    const DielineId badUri = uriAt(0);
    connectListed({ QStringLiteral("expect"), reply(kItemData) });
    const DielineId goodUri = uriAt(1);

    const int readingErrors = logLinesWith(QString::fromLatin1(kReadingError));
    const QString exactError = QString::fromLatin1(kReadingError)
        + QString::fromLatin1(row.readingError ? row.readingError : "");
    const int exactErrors = logLinesWith(exactError);
    const int sceneErrors = logLinesWith(QStringLiteral("Failed to receive scene error"));
    const qint64 peakBefore = peakAddressSpace();
    int calls = 0;
    std::string text;
    std::shared_ptr<Dieline> answer;
    provider->load(badUri, nullptr, [&](std::shared_ptr<Dieline> dieline, std::string message) {
        ++calls;
        answer = std::move(dieline);
        text = std::move(message);
    });
    ASSERT_TRUE(waitUntil([&] { return calls > 0; }, qv::test::kPatienceMs));
    // What a frame announces is not reserved before it arrives.
    EXPECT_LT(peakAddressSpace() - peakBefore, qint64(256) << 20);
    EXPECT_EQ(text, row.pullText);
    EXPECT_EQ(answer != nullptr, text.empty());
    if (row.readingError) {
        // The prefix count shows that a single reading error was logged, the exact count that it
        // had the expected text.
        EXPECT_EQ(logLinesWith(QString::fromLatin1(kReadingError)), readingErrors + 1);
        EXPECT_EQ(logLinesWith(exactError), exactErrors + 1);
    } else {
        EXPECT_EQ(logLinesWith(QString::fromLatin1(kReadingError)), readingErrors);
    }
    EXPECT_EQ(logLinesWith(QStringLiteral("Failed to receive scene error")),
        sceneErrors + row.sceneErrorLines);
    EXPECT_EQ(provider->isValidId(badUri), row.staysOpen);
    // A peer that holds sees Quorvel close; one that closed itself has ended.
    if (!row.staysOpen) {
        EXPECT_TRUE(bad.waitForLine(
            qstrcmp(row.end, "hold") == 0 ? "closed" : "done", qv::test::kPatienceMs));
    }

    // The other plug-in still answers, and a new one is still let in.
    int goodCalls = 0;
    std::shared_ptr<Dieline> pulled;
    provider->load(goodUri, nullptr, [&](std::shared_ptr<Dieline> dieline, std::string) {
        ++goodCalls;
        pulled = std::move(dieline);
    });
    ASSERT_TRUE(waitUntil([&] { return goodCalls > 0; }, qv::test::kPatienceMs));
    EXPECT_TRUE(pulled);
    const int listedBefore = int(listed().size());
    connectListed();
    EXPECT_EQ(int(listed().size()), listedBefore + 1);
    // Checked after the waits for the other peers, which gives a second callback for the bad pull
    // time to show.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(goodCalls, 1);
}

// Read lowest byte first, FFFFFFFFFFFFFFFF is -1, 0000000001000000 is 4294967296 and
// FEFFFF7F00000000 is 2147483646; these fail on their length. 0000002000000000 is 536870912, which
// is accepted and fails when the body stops after 20 bytes. 0500000000 is five bytes of an
// eight-byte header, and 6400000000000000 announces 100 bytes of which 50 follow. In 12023200
// protobuf reads field 2, two bytes long, holding an empty field 6, and that is enough for the
// pull to succeed.
INSTANTIATE_TEST_SUITE_P(Frames, BadFrameTest,
    ::testing::Values(BadFrameCase { "length zero", "0000000000000000", "hold",
                          "Communication with the Illustrator instance failed", nullptr, 0, true },
        BadFrameCase { "negative length", "FFFFFFFFFFFFFFFF", "hold",
            "Communication with the Illustrator instance failed", "Message length does not match.",
            0, false },
        BadFrameCase { "length above the cap", "0000000001000000", "hold",
            "Communication with the Illustrator instance failed", "Message length does not match.",
            0, false },
        BadFrameCase { "header then silence", "0500000000", "hold",
            "Communication with the Illustrator instance failed", "Can not read message header.", 0,
            false },
        BadFrameCase { "header then close", "0500000000", "close",
            "Communication with the Illustrator instance failed", "Can not read message header.", 0,
            false },
        BadFrameCase { "body that stops",
            "6400000000000000"
            "0102030405060708090A0102030405060708090A0102030405060708090A"
            "0102030405060708090A0102030405060708090A",
            "hold", "Communication with the Illustrator instance failed",
            "Can not read from socket.", 0, false },
        BadFrameCase { "body announcing half a gigabyte that stops",
            "0000002000000000"
            "0102030405060708090A0102030405060708090A",
            "hold", "Communication with the Illustrator instance failed",
            "Can not read from socket.", 0, false },
        // More than any pull with the default artwork size can carry.
        BadFrameCase { "body announcing two gigabytes", "FEFFFF7F00000000", "hold",
            "Communication with the Illustrator instance failed", "Message length does not match.",
            0, false },
        BadFrameCase { "garbage body", "0400000000000000FFFFFFFF", "hold",
            "Failed to receive exact error from Illustrator", nullptr, 1, true },
        // Item data without its required fields is still item data.
        BadFrameCase {
            "incomplete item data", "040000000000000012023200", "hold", "", nullptr, 0, true }),
    NameFromWhat());

} // namespace
