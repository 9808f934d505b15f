#pragma once

#include <QIODevice>

#include <memory>

namespace toolbox::qt::stream {

// A write-only device that compresses what is written to it into a zlib stream (RFC 1950:
// header, deflate data, Adler-32) on a target device, in blocks of at most 64 KiB, so a large
// input never exists whole in compressed form. The stream equals zlib's compress2 (and so
// qCompress without its length prefix) of everything written at the same level, however the
// input was cut. finish() ends the stream; nothing is written after it. The target is not owned and
// must outlive this device. One thread at a time.
class zlib_writer : public QIODevice
{
public:
    // `level`: zlib's compression level, 0 (none) to 9 (smallest).
    zlib_writer(QIODevice &target, int level);
    ~zlib_writer() override;

    bool isSequential() const override;
    // Ends the stream; false when zlib or the target failed now or before.
    bool finish();
    // Bytes written into this device so far, before compression.
    qint64 bytesIn() const;

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *data, qint64 size) override;

private:
    struct sState;
    // Runs deflate over the pending input with `flush`, handing each full block to the target.
    bool deflateInto(int flush);

    QIODevice &m_target;
    std::unique_ptr<sState> m_state;
    qint64 m_bytesIn = 0;
    bool m_failed = false;
};

} // namespace toolbox::qt::stream
