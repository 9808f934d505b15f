#pragma once

#include "fold/engine/DieDrawing.h"

#include <QByteArray>
#include <QJsonObject>
#include <QVariantMap>

#include <memory>
#include <optional>

class QString;

namespace app::dieline::json {

// The JSON layout: the plain text form of a dieline (canvas size in pt, optional anchors, one
// object per cut or crease segment), read into and written from the engine's drawing with
// the drawing's own coordinates. Free functions, any thread.

// Fills `drawing` (a new, empty one: cuts and folds are appended, canvas and anchors
// overwritten) from a layout text. Numbers pass through single precision. Throws
// LoadingException with the reason, leaving `drawing` untouched, when the text is not a
// well-formed layout: no JSON object, no "canvas", a member of the wrong type, a path without
// exactly eight numbers, or a number that is not finite or beyond single precision. Absent
// optional members take their defaults (0, empty text, no anchor).
void layoutFromJson(const QByteArray &text, quorvel::DieDrawing *drawing);

// The anchor object under `key` ("bottom", "top", "front" or "back"): absent when the layout
// has no such member or it is an empty object. A member that is no anchor object, or has a
// malformed "x", "y" or "parameters", is absent too and, when `error` is given, the reason
// goes there (cleared otherwise).
std::optional<quorvel::Anchor> readAnchor(
    const QJsonObject &layout, const char *key, QString *error = nullptr);

// The indented layout text of `drawing`: object keys in ascending order, numbers in their
// shortest exact form, one cut or crease object per segment.
QByteArray layoutToJson(const std::shared_ptr<const quorvel::DieDrawing> &drawing);

// Adds the anchor object under `key` when `anchor` is present; "parameters" only when
// it is not empty.
void writeAnchor(
    QVariantMap &layout, const char *key, const std::optional<quorvel::Anchor> &anchor);

} // namespace app::dieline::json
