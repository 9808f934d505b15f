/*
 * Checks that bytes sent through a std::ostream reach the QBuffer behind a QIODeviceBuffer
 * unchanged, and that a refused write turns the stream bad.
 */
#include "app/exporter/QIODeviceBuffer.h"

#include <gtest/gtest.h>

#include <QBuffer>

#include <ostream>

namespace {

using app::exporter::QIODeviceBuffer;

TEST(QIODeviceBufferTest, BytesAndBlocksReachTheDevice)
{
    QByteArray bytes;
    QBuffer device(&bytes);
    device.open(QIODevice::ReadWrite);
    QIODeviceBuffer buffer(&device);
    std::ostream stream(&buffer);
    // Where char is signed this byte is -1, the same value as EOF.
    stream.put(char(0xFF));
    EXPECT_TRUE(stream.good());
    const char block[] = "glTF\0\1\2";
    // Seven bytes include the embedded zero but not the literal's terminator.
    stream.write(block, 7);
    EXPECT_TRUE(stream.good());
    EXPECT_EQ(bytes, QByteArray("\xFF") + QByteArray(block, 7));
    // End-of-file is refused and writes nothing.
    EXPECT_EQ(buffer.sputc(char(0x41)), 0x41);
    // One from put, seven from write, one from sputc.
    EXPECT_EQ(bytes.size(), 9);
}

TEST(QIODeviceBufferTest, RejectingDeviceMakesTheStreamBad)
{
    QByteArray bytes;
    QBuffer device(&bytes);
    device.open(QIODevice::ReadOnly); // refuses writes
    QIODeviceBuffer buffer(&device);
    std::ostream stream(&buffer);
    stream.write("abc", 3);
    EXPECT_TRUE(stream.bad());
    // A fresh stream, since the bad one would fail without reaching the buffer.
    std::ostream single(&buffer);
    single.put('x');
    EXPECT_TRUE(single.bad());
    EXPECT_TRUE(bytes.isEmpty());
}

} // namespace
