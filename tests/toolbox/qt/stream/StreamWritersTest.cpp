#include "tests/support/TestHelpers.h"
#include "toolbox/qt/stream/base64_writer.h"
#include "toolbox/qt/stream/zlib_writer.h"

#include <gtest/gtest.h>

#include <QBuffer>

#include <zlib.h>

#include <algorithm>
#include <random>

namespace {

using toolbox::qt::stream::base64_writer;
using toolbox::qt::stream::zlib_writer;

// Bytes that compress partly: runs of text between stretches of noise, so the compressed
// stream of a large input spans several output blocks.
QByteArray sample(int size)
{
    std::mt19937 random(size);
    QByteArray bytes;
    bytes.reserve(size);
    while (bytes.size() < size) {
        if (random() % 2 == 0) {
            bytes.append("glTF scene buffer view accessor ");
        } else {
            for (int i = 0; i < 700; ++i)
                bytes.append(char(random()));
        }
    }
    bytes.truncate(size);
    return bytes;
}

// zlib's stream of the whole input made at once.
QByteArray compressedAtOnce(const QByteArray &input, int level)
{
    uLongf size = compressBound(uLong(input.size()));
    QByteArray stream(int(size), '\0');
    const int result = compress2(reinterpret_cast<Bytef *>(stream.data()), &size,
        reinterpret_cast<const Bytef *>(input.constData()), uLong(input.size()), level);
    EXPECT_EQ(result, Z_OK);
    stream.resize(int(size));
    return stream;
}

// Writes `bytes` in pieces of `piece` bytes (0: at once).
void writeInPieces(QIODevice &device, const QByteArray &bytes, int piece)
{
    const int step = piece > 0 ? piece : std::max(1, bytes.size());
    for (int at = 0; at < bytes.size(); at += step) {
        const int size = std::min(step, bytes.size() - at);
        ASSERT_EQ(device.write(bytes.constData() + at, size), size);
    }
}

struct sStreamCase
{
    int size;
    int piece;
};

void PrintTo(const sStreamCase &c, std::ostream *out)
{
    *out << c.size << " bytes in pieces of " << c.piece;
}

class StreamWritersTest : public ::testing::TestWithParam<sStreamCase>
{
};

TEST_P(StreamWritersTest, MatchTheWholeInputEncodedAtOnce)
{
    const QByteArray input = sample(GetParam().size);
    for (int level : { 1, 9 }) {
        QBuffer compressed;
        compressed.open(QIODevice::WriteOnly);
        zlib_writer zlib(compressed, level);
        writeInPieces(zlib, input, GetParam().piece);
        ASSERT_TRUE(zlib.finish());
        EXPECT_EQ(zlib.bytesIn(), input.size());
        EXPECT_TRUE(compressed.data() == compressedAtOnce(input, level)) << "level " << level;
    }

    QBuffer text;
    text.open(QIODevice::WriteOnly);
    base64_writer base64(text);
    writeInPieces(base64, input, GetParam().piece);
    ASSERT_TRUE(base64.finish());
    EXPECT_TRUE(text.data() == input.toBase64());
}

// Sizes around a Base64 group and across several blocks of both writers; pieces that cut
// groups and blocks anywhere.
INSTANTIATE_TEST_SUITE_P(Inputs, StreamWritersTest,
    ::testing::Values(sStreamCase { 0, 0 }, sStreamCase { 1, 0 }, sStreamCase { 2, 1 },
        sStreamCase { 3, 0 }, sStreamCase { 4, 1 }, sStreamCase { 5, 2 }, sStreamCase { 400000, 0 },
        sStreamCase { 400000, 1 }, sStreamCase { 400000, 7 }, sStreamCase { 400001, 65537 },
        sStreamCase { 400002, 49152 }),
    (qv::test::NameFromIndexAnd<&sStreamCase::size, &sStreamCase::piece>()));

// A target that takes nothing.
class RefusingDevice : public QIODevice
{
public:
    RefusingDevice() { open(QIODevice::WriteOnly); }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *, qint64) override { return -1; }
};

TEST(StreamWriters, ATargetThatRefusesWritesFailsTheStream)
{
    const QByteArray input = sample(200000);
    RefusingDevice target;
    zlib_writer zlib(target, 1);
    EXPECT_EQ(zlib.write(input), -1);
    EXPECT_FALSE(zlib.finish());

    RefusingDevice other;
    base64_writer base64(other);
    EXPECT_EQ(base64.write("ab"), 2); // held back: not a whole group yet
    EXPECT_FALSE(base64.finish());
}

} // namespace
