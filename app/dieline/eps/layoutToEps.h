#pragma once

#include <QByteArray>
#include <QString>

#include <string>

namespace quorvel {
struct DieDrawing;
}

namespace app::dieline::eps {

// The EPS file of a dieline: cuts stroked solid in the spot colour `cutSpotName`, then creases
// dashed in `creaseSpotName` (both UTF-8), with the drawing's own coordinates in points. The
// one EPS format of the program. Any thread.
QByteArray layoutToEps(const quorvel::DieDrawing &drawing, const std::string &cutSpotName,
    const std::string &creaseSpotName);

// The spot colour name stored under the setting `key`, trimmed, or `defaultName` when that
// leaves nothing; UTF-8. GUI thread (reads the application's settings).
std::string readSpotColorSetting(const QString &key, const QString &defaultName);

} // namespace app::dieline::eps
