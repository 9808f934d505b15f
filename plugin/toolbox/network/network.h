#pragma once

#include "plugin/toolbox/network/ISocket.h"

#include <memory>

namespace toolbox::network {

// A new, unconnected socket of this platform.
std::shared_ptr<ISocket> create_socket();

// Set-up and tear-down of the platform's socket library around the plug-in's life; nothing
// to do on POSIX systems.
void initialize();
void finalize();

} // namespace toolbox::network
