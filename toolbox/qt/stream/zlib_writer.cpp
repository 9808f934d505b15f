/*
 * Compresses whatever is written to the device with zlib and passes the output on to the target
 * one block at a time. writeData() feeds deflateInto() without flushing, so zlib may hold output
 * back until finish() runs the same loop with Z_FINISH. A failure in setup, in zlib or in the
 * target sets m_failed, which is not cleared again: later writes return -1 and finish() returns
 * false.
 */
#include "toolbox/qt/stream/zlib_writer.h"

#include <zlib.h>

#include <algorithm>
#include <limits>

namespace toolbox::qt::stream {

namespace {

constexpr int kBlock = 64 * 1024;

} // namespace

struct zlib_writer::sState
{
    z_stream stream {};
    bool started = false;
    unsigned char block[kBlock];
};

zlib_writer::zlib_writer(QIODevice &target, int level)
    : m_target(target)
    , m_state(std::make_unique<sState>())
{
    m_state->started = deflateInit(&m_state->stream, level) == Z_OK;
    m_failed = !m_state->started;
    open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

zlib_writer::~zlib_writer()
{
    if (m_state->started)
        deflateEnd(&m_state->stream);
}

bool zlib_writer::isSequential() const { return true; }

qint64 zlib_writer::bytesIn() const { return m_bytesIn; }

qint64 zlib_writer::readData(char *, qint64) { return -1; }

qint64 zlib_writer::writeData(const char *data, qint64 size)
{
    // zlib counts its input in unsigned int: a larger write goes in several turns.
    constexpr qint64 kMostPerTurn = std::numeric_limits<unsigned int>::max();
    // A write of 5 GiB takes two turns, 4294967295 bytes and then 1073741825.
    for (qint64 at = 0; at < size && !m_failed; at += kMostPerTurn) {
        auto &stream = m_state->stream;
        stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data + at));
        stream.avail_in = uInt(std::min(kMostPerTurn, size - at));
        deflateInto(Z_NO_FLUSH);
    }
    if (m_failed)
        return -1;
    m_bytesIn += size;
    return size;
}

bool zlib_writer::deflateInto(int flush)
{
    auto &stream = m_state->stream;
    int result = Z_OK;
    do {
        stream.next_out = m_state->block;
        stream.avail_out = kBlock;
        result = deflate(&stream, flush);
        const qint64 made = kBlock - qint64(stream.avail_out);
        // Z_BUF_ERROR is no failure: when the last output exactly filled a block, the next turn
        // has nothing to do, makes 0 bytes and ends the loop.
        if (result == Z_STREAM_ERROR
            || (made > 0
                && m_target.write(reinterpret_cast<const char *>(m_state->block), made) != made)) {
            m_failed = true;
            return false;
        }
        // A full block may leave more output behind; the input is used up once zlib stops
        // filling blocks, and a finished stream reports its end.
    } while (flush == Z_FINISH ? result != Z_STREAM_END : stream.avail_out == 0);
    return true;
}

bool zlib_writer::finish()
{
    // After the close() below, a second call skips this and repeats the first answer.
    if (!m_failed && isOpen())
        deflateInto(Z_FINISH);
    close();
    return !m_failed;
}

} // namespace toolbox::qt::stream
