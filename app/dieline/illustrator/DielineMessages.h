#pragma once

#include <QByteArray>
#include <QString>

namespace quorvel {
struct DieDrawing;
}

namespace quorvelProtocol {
class Dieline;
class Markers;
} // namespace quorvelProtocol

namespace app::model {
class QuorvelElement;
}

namespace app::dieline::illustrator {

// The dieline of the link from the engine's drawing: the frame spans 0 to width and 0 to
// height (y up), anchors that are set, cut curves and folds in order, each fold's crease label
// as its name. Points stay points. Any thread.
void dieDrawingToMessage(const quorvel::DieDrawing &drawing, quorvelProtocol::Dieline &message);

// Fills the empty `drawing` from a received dieline: width and height from the frame's extent,
// the anchors present, the curves and the folds with their crease labels read back. Missing
// fields read as 0 or empty. Any thread.
void messageToDieDrawing(const quorvelProtocol::Dieline &message, quorvel::DieDrawing &drawing);

// The layer, marker and spot-colour names and the line settings from the settings, and, when
// `element` is given, its non-blank layer overrides. GUI thread (reads the shared settings).
void fillMarkers(quorvelProtocol::Markers &markers, const app::model::QuorvelElement *element);

// The setting `key` as text trimmed at both ends, or `def` when it is absent or blank; UTF-8.
// GUI thread.
QByteArray readTrimmedSetting(const QString &key, const QString &def);

} // namespace app::dieline::illustrator
