/*
 * Translates between the engine's die drawing and the protobuf messages of the Illustrator link,
 * and fills the marker message from the settings. Small overloads convert points, segments and
 * anchors, and the two public drawing functions build on them in opposite directions. Crease data
 * other than geometry travels as a text label in the fold's name. Settings are trimmed, defaulted
 * or clamped before they enter a message.
 */
#include "app/dieline/illustrator/DielineMessages.h"

#include "app/common/CreaseLabel.h"
#include "app/common/Settings.h"
#include "app/model/QuorvelElement.h"
#include "fold/engine/DieDrawing.h"
#include "protocol/messages.pb.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace app::dieline::illustrator {

namespace {

constexpr double kDefaultLineThickness = 0.25; // pt
constexpr double kMinLineThickness = 0.01; // pt
constexpr double kMaxLineThickness = 10.0; // pt

void toMessage(const quorvel::Point2 &point, quorvelProtocol::Vec2f &message)
{
    message.set_x(point.x);
    message.set_y(point.y);
}

quorvel::Point2 fromMessage(const quorvelProtocol::Vec2f &message)
{
    return { message.x(), message.y() };
}

void toMessage(const quorvel::CubicSegment &segment, quorvelProtocol::Segment &message)
{
    toMessage(segment.start, *message.mutable_v0());
    toMessage(segment.control1, *message.mutable_v1());
    toMessage(segment.control2, *message.mutable_v2());
    toMessage(segment.end, *message.mutable_v3());
}

quorvel::CubicSegment fromMessage(const quorvelProtocol::Segment &message)
{
    return { fromMessage(message.v0()), fromMessage(message.v1()), fromMessage(message.v2()),
        fromMessage(message.v3()) };
}

// A template because curves and folds each hand over their own repeated field; it needs only
// size() and iteration.
template <typename Segments> quorvel::Path pathFromMessage(const Segments &segments)
{
    quorvel::Path path;
    path.reserve(std::size_t(segments.size()));
    for (const quorvelProtocol::Segment &segment : segments)
        path.push_back(fromMessage(segment));
    return path;
}

void toMessage(const quorvel::Anchor &anchor, quorvelProtocol::Anchor &message)
{
    toMessage(anchor.point, *message.mutable_point());
    message.set_parameters(anchor.parameters);
}

// Protobuf returns a default instance for an unset message field, so reading it is harmless but
// looks like an anchor at (0, 0). The separate flag keeps "absent" apart from that point.
std::optional<quorvel::Anchor> anchorFromMessage(bool present, const quorvelProtocol::Anchor &field)
{
    if (!present)
        return std::nullopt;
    return quorvel::Anchor { fromMessage(field.point()), field.parameters() };
}

bool readBoolSetting(const Settings &settings, const char *key, bool def)
{
    return settings.get(QString::fromLatin1(key), def).toBool();
}

double readLineThickness(const Settings &settings)
{
    bool ok = false;
    const double value
        = settings.get(QStringLiteral("GeneratedLinesThickness"), kDefaultLineThickness)
              .toDouble(&ok);
    // The text "nan" converts with ok set, and std::clamp would let it through, hence the finite
    // test. Text such as "abc" or "inf" gives 0.25, while 0 is raised to 0.01 and 25 is cut to 10.
    if (!ok || !std::isfinite(value))
        return kDefaultLineThickness;
    return std::clamp(value, kMinLineThickness, kMaxLineThickness);
}

// The trimmed override as UTF-8, or nothing when it is blank.
std::optional<std::string> layerOverride(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed.toStdString();
}

} // namespace

void dieDrawingToMessage(const quorvel::DieDrawing &drawing, quorvelProtocol::Dieline &message)
{
    // A drawing 200 wide and 100 high gives left 0, top 100, right 200 and bottom 0.
    quorvelProtocol::Rectangle *frame = message.mutable_frame();
    frame->set_left(0.0);
    frame->set_top(drawing.height);
    frame->set_right(drawing.width);
    frame->set_bottom(0.0);

    if (drawing.bottom)
        toMessage(*drawing.bottom, *message.mutable_bottompoint());
    if (drawing.top)
        toMessage(*drawing.top, *message.mutable_toppoint());
    if (drawing.front)
        toMessage(*drawing.front, *message.mutable_frontpoint());
    if (drawing.back)
        toMessage(*drawing.back, *message.mutable_backpoint());

    // An empty path still adds a curve without segments, so the cuts keep their count and
    // positions in the message.
    for (const quorvel::Path &cut : drawing.cuts) {
        quorvelProtocol::Curve *curve = message.add_cuts();
        for (const quorvel::CubicSegment &segment : cut)
            toMessage(segment, *curve->add_segments());
    }
    for (const quorvel::Fold &fold : drawing.folds) {
        quorvelProtocol::Fold *folded = message.add_folds();
        // Only the name and the segments are sent for a fold, so anything else about it must fit
        // in this label, which messageToDieDrawing() parses on the way back.
        folded->set_name(aux::formatCreaseLabel(fold).toStdString());
        for (const quorvel::CubicSegment &segment : fold.segments)
            toMessage(segment, *folded->add_segments());
    }
}

void messageToDieDrawing(const quorvelProtocol::Dieline &message, quorvel::DieDrawing &drawing)
{
    const quorvelProtocol::Rectangle &frame = message.frame();
    // The absolute value makes the extent independent of the direction of the axes. The frame's
    // origin is dropped: left 50 and right 250 give width 200, and the points are not shifted to
    // match.
    drawing.width = std::abs(frame.right() - frame.left());
    drawing.height = std::abs(frame.top() - frame.bottom());

    drawing.bottom = anchorFromMessage(message.has_bottompoint(), message.bottompoint());
    drawing.top = anchorFromMessage(message.has_toppoint(), message.toppoint());
    drawing.front = anchorFromMessage(message.has_frontpoint(), message.frontpoint());
    drawing.back = anchorFromMessage(message.has_backpoint(), message.backpoint());

    // Cuts and folds are appended without clearing, so a drawing that already held some would keep
    // them in front of the new ones. The anchors above are overwritten instead.
    drawing.cuts.reserve(std::size_t(message.cuts_size()));
    for (const quorvelProtocol::Curve &curve : message.cuts())
        drawing.cuts.push_back(pathFromMessage(curve.segments()));
    drawing.folds.reserve(std::size_t(message.folds_size()));
    for (const quorvelProtocol::Fold &folded : message.folds()) {
        quorvel::Fold fold;
        aux::parseCreaseLabel(QString::fromStdString(folded.name()), fold);
        fold.segments = pathFromMessage(folded.segments());
        drawing.folds.push_back(std::move(fold));
    }
}

QByteArray readTrimmedSetting(const QString &key, const QString &def)
{
    // The default serves twice: here for an absent key, and below for a value that trims to
    // nothing. A stored "  Cut " gives "Cut".
    const QString text = app::settings()->get(key, def).toString().trimmed();
    return (text.isEmpty() ? def : text).toUtf8();
}

void fillMarkers(quorvelProtocol::Markers &markers, const app::model::QuorvelElement *element)
{
    // The defaults passed below are not empty, so no name set through this helper can be blank.
    const auto text = [](const char *key, const char *def) {
        return readTrimmedSetting(QString::fromLatin1(key), QString::fromLatin1(def)).toStdString();
    };
    markers.set_quorvellayer(text("QuorvelLayerName", "Quorvel"));
    markers.set_backsidelayer(text("QuorvelBacksideName", "Quorvel Back"));
    markers.set_frontmarker(text("FrontMarkerName", "Front"));
    markers.set_backmarker(text("BackMarkerName", "Back"));
    markers.set_bottommarker(text("BottomMarkerName", "Bottom"));
    markers.set_topmarker(text("TopMarkerName", "Top"));
    markers.set_quorvelfoilspotcolor(text("FoilColorName", "Foil"));

    const auto settings = app::settings();
    markers.set_overprintdielines(readBoolSetting(*settings, "OverprintDielines", true));
    markers.set_linethickness(readLineThickness(*settings));
    markers.set_invisiblemarkers(readBoolSetting(*settings, "InvisibleMarkers", false));
    markers.set_cutspotcolor(text("CutSpotColor", "Cut"));
    markers.set_creasespotcolor(text("CreaseSpotColor", "Crease"));

    // The override fields are left alone, not cleared, when there is no element or its override is
    // blank. A reused message would therefore keep its earlier overrides.
    if (!element)
        return;
    if (const auto front = layerOverride(element->get_overrideFrontLayer()))
        markers.set_frontnameoverride(*front);
    if (const auto back = layerOverride(element->get_overrideBackLayer()))
        markers.set_backnameoverride(*back);
}

} // namespace app::dieline::illustrator
