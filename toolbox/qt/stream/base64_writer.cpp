/*
 * Encodes whatever is written to it as Base64 and passes the text to the target at once. Base64
 * turns 3 bytes into 4 characters, so up to 2 leftover bytes wait in m_pending for the next write.
 * The caller must end with finish, since the destructor does not write them.
 */
#include "toolbox/qt/stream/base64_writer.h"

#include <QByteArray>

#include <algorithm>

namespace toolbox::qt::stream {

namespace {

// Input bytes per block: a multiple of 3, so blocks join without padding in between.
constexpr qint64 kBlock = 48 * 1024;

} // namespace

base64_writer::base64_writer(QIODevice &target)
    : m_target(target)
{
    open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

base64_writer::~base64_writer() = default;

bool base64_writer::isSequential() const { return true; }

qint64 base64_writer::readData(char *, qint64) { return -1; }

qint64 base64_writer::writeData(const char *data, qint64 size)
{
    if (m_failed)
        return -1;
    qint64 used = 0;
    if (m_pendingSize > 0) {
        const qint64 taken = std::min<qint64>(3 - m_pendingSize, size);
        std::copy(data, data + taken, m_pending + m_pendingSize);
        m_pendingSize += int(taken);
        used = taken;
        // Still no full group: all bytes were taken into m_pending.
        if (m_pendingSize < 3)
            return size;
        m_pendingSize = 0;
        if (!encode(m_pending, 3))
            return -1;
    }
    // Of 10 bytes with none pending, 9 are encoded and 1 is kept.
    const qint64 whole = (size - used) / 3 * 3;
    for (qint64 at = used; at < used + whole; at += kBlock) {
        if (!encode(data + at, std::min(kBlock, used + whole - at)))
            return -1;
    }
    used += whole;
    m_pendingSize = int(size - used);
    std::copy(data + used, data + size, m_pending);
    return size;
}

bool base64_writer::encode(const char *data, qint64 size)
{
    const QByteArray text = QByteArray::fromRawData(data, int(size)).toBase64();
    // A short write sets m_failed for good, and later writes return -1.
    m_failed = m_failed || m_target.write(text) != text.size();
    return !m_failed;
}

bool base64_writer::finish()
{
    // Only this last group may be incomplete and bring padding.
    if (m_pendingSize > 0 && !m_failed)
        encode(m_pending, m_pendingSize);
    m_pendingSize = 0;
    close();
    return !m_failed;
}

} // namespace toolbox::qt::stream
