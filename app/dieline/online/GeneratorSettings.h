#pragma once

#include <QUrl>

namespace app::dieline::online {

// The base address of the dieline generator service (setting "OnlineGeneratorUrl"), without a
// trailing slash. GUI thread.
QUrl onlineGeneratorUrl();

// How long one generator request may take, in milliseconds (setting
// "OnlineGeneratorTimeout"); a stored value that is no positive number gives the default.
// GUI thread.
int onlineGeneratorTimeout();

} // namespace app::dieline::online
