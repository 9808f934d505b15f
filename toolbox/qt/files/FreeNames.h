#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace toolbox::qt::files {

// True when a file of any kind has the name `path`, a link that leads nowhere included; false
// when the file system says no file has it. A name whose state it will not tell (a folder on
// the way that may be written but not searched, a loop of links, a failing disk) is neither:
// throws WriteError(Open, path, errno) with the system's reason, so a search for a free name
// stops there instead of taking the name or counting on past it.
bool nameIsTaken(const QString &path);

// The most names a search for a free name beside files on disk tries.
constexpr int kMostNamesTried = 10000;

// The one way a name of its own is found: the first of the names `take(0)`, `take(1)`, ...
// `take(mostTried - 1)` offers, each the name to use or nothing when taken. Past the last the
// search says so: WriteError(NoFreeName, `first`). A failure `take` throws (nameIsTaken's)
// ends the search. A search among names held in memory passes their count plus one, which
// always finds one when its names differ.
QString firstFreeName(const QString &first, const std::function<std::optional<QString>(int)> &take,
    int mostTried = kMostNamesTried);

} // namespace toolbox::qt::files
