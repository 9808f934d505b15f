#pragma once

#include <streambuf>

class QIODevice;

namespace app::exporter {

// An unbuffered output stream buffer that writes every byte straight into a Qt device (the GLB
// writer's output file). Reading and seeking fail. The device is not owned and must
// outlive the buffer. Used by one thread at a time.
class QIODeviceBuffer : public std::streambuf
{
public:
    explicit QIODeviceBuffer(QIODevice *device);
    ~QIODeviceBuffer() override;

protected:
    std::streamsize xsputn(const char *bytes, std::streamsize count) override;
    int_type overflow(int_type c) override;

private:
    QIODevice *m_device;
};

} // namespace app::exporter
