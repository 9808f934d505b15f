/*
 * Makes MacSocket the link's default socket; set-up and tear-down do nothing.
 */
#include "plugin/toolbox/network/network.h"

#include "plugin/toolbox/MacSocket.h"

namespace toolbox::network {

std::shared_ptr<ISocket> create_socket() { return std::make_shared<MacSocket>(); }

void initialize() { }

void finalize() { }

} // namespace toolbox::network
