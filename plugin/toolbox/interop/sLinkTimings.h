#pragma once

#include <chrono>
#include <cstdint>

namespace toolbox::interop {

// The waits and limits of the link client. The defaults serve the plug-in; tests shorten the
// waits.
struct sLinkTimings
{
    // How long an idle connection waits for the first bytes of a frame.
    std::chrono::milliseconds firstBytesWait { 1000 };
    // How long a frame that has begun may take to arrive in all, however its bytes trickle;
    // then the connection is dropped.
    std::chrono::milliseconds frameWait { 30000 };
    // Pause after an empty frame or a failure, while connected and while not.
    std::chrono::milliseconds pauseConnected { 1000 };
    std::chrono::milliseconds pauseDisconnected { 5000 };
    // The largest body a request may announce, which a make-layout request with a large
    // dieline needs (the kind of a request shows only in its body); a longer one drops the
    // connection before anything is allocated.
    std::int64_t maxFrameLength = std::int64_t(256) << 20;
};

} // namespace toolbox::interop
