#pragma once

#include <QIODevice>

namespace toolbox::qt::stream {

// A write-only device that encodes what is written to it as standard Base64 with padding into
// a target device, in blocks of at most 64 KiB of text, so a large input never exists whole as
// text. The text equals QByteArray::toBase64 of everything written, however the input was cut.
// finish() writes the last group with its padding; nothing is written after it. The target is
// not owned and must outlive this device. One thread at a time.
class base64_writer : public QIODevice
{
public:
    explicit base64_writer(QIODevice &target);
    ~base64_writer() override;

    bool isSequential() const override;
    // Writes the last group; false when the target refused a write now or before.
    bool finish();

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *data, qint64 size) override;

private:
    // Encodes whole groups of three bytes; `size` is a multiple of 3 unless finishing.
    bool encode(const char *data, qint64 size);

    QIODevice &m_target;
    char m_pending[3] = {};
    int m_pendingSize = 0;
    bool m_failed = false;
};

} // namespace toolbox::qt::stream
