#pragma once

#include "app/dieline/illustrator/IllustratorDataProvider.h"

#include <QString>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

namespace qv::test {

// Waits for peers that answer: a generous handshake, a loaded machine may start a plug-in
// slowly.
app::dieline::illustrator::sLinkLimits testLimits();

// A link server on a loopback port that was free a moment ago (tried again if it was taken in
// between), the port written to "NetworkPort3".
std::unique_ptr<app::dieline::illustrator::IllustratorDataProvider> startProvider(
    const app::dieline::illustrator::sLinkLimits &limits = testLimits());
quint16 freePort();

// The id the process's next link connection gets. Ids count every connection the process made,
// whichever case made it: this asks the counter itself, through a connection on a socket that
// never connected (its handshake fails at once, logging two failed writes).
int nextConnectionId();

// The number of lines of the process log that contain `text`.
int logLinesWith(const QString &text);

// For programs that speak to the link through plain sockets, as a hostile one would:
// the 8 header bytes of a frame that announces `length`;
std::string frameHeaderBytes(std::int64_t length);
// writes all of `bytes` to the socket `fd`, false once its other end closed it;
bool sendAll(int fd, const std::string &bytes);
// whether `fd` has bytes to read, or its end, before `end`.
bool readableBefore(int fd, std::chrono::steady_clock::time_point end);

} // namespace qv::test
