#pragma once

// The constants of the plug-in: its own version, the same in every build, and what each build
// is made for (defined by the build's own small part, host/buildConstants.cpp).
namespace plugin::build {

// The host's name as the build spells it: "2026", "2015.3", "cc", "cs6".
const char *label();
// The host major version the build runs on.
int hostMajorVersion();

// The plug-in's own version, the one Quorvel's handshake asks for.
constexpr int kVersionMajor = 3;
constexpr int kVersionMinor = 4;
constexpr int kVersionRevision = 4;

} // namespace plugin::build
