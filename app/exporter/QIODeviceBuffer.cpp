/*
 * Passes a std::ostream's output to a Qt device: with no put area set, blocks arrive in xsputn and
 * single characters in overflow.
 */
#include "app/exporter/QIODeviceBuffer.h"

#include <QIODevice>

namespace app::exporter {

QIODeviceBuffer::QIODeviceBuffer(QIODevice *device)
    : m_device(device)
{ }

QIODeviceBuffer::~QIODeviceBuffer() = default;

std::streamsize QIODeviceBuffer::xsputn(const char *bytes, std::streamsize count)
{
    // A short or failed write makes the owning stream set badbit.
    return m_device->write(bytes, count);
}

QIODeviceBuffer::int_type QIODeviceBuffer::overflow(int_type c)
{
    if (traits_type::eq_int_type(c, traits_type::eof()))
        return traits_type::eof();
    const char byte = traits_type::to_char_type(c);
    if (m_device->write(&byte, 1) != 1)
        return traits_type::eof();
    // Converted through the traits so that byte 0xFF returns as 255 and is not mistaken for eof.
    return traits_type::to_int_type(byte);
}

} // namespace app::exporter
