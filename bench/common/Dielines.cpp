#include "bench/common/Dielines.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <random>
#include <utility>
#include <vector>

namespace bench {

namespace {

constexpr double kPanel = 100.0;
constexpr double kCircle = 0.5522847498; // control distance of a quarter circle, per radius

quorvel::Path squareWindow(double cx, double cy)
{
    const double r = 10.0;
    return { line({ cx - r, cy - r }, { cx + r, cy - r }),
        line({ cx + r, cy - r }, { cx + r, cy + r }), line({ cx + r, cy + r }, { cx - r, cy + r }),
        line({ cx - r, cy + r }, { cx - r, cy - r }) };
}

quorvel::Path roundWindow(double cx, double cy)
{
    const double r = 10.0, k = kCircle * r;
    return { { { cx + r, cy }, { cx + r, cy + k }, { cx + k, cy + r }, { cx, cy + r } },
        { { cx, cy + r }, { cx - k, cy + r }, { cx - r, cy + k }, { cx - r, cy } },
        { { cx - r, cy }, { cx - r, cy - k }, { cx - k, cy - r }, { cx, cy - r } },
        { { cx, cy - r }, { cx + k, cy - r }, { cx + r, cy - k }, { cx + r, cy } } };
}

quorvel::Fold crease(quorvel::Point2 a, quorvel::Point2 b)
{
    return { 90.0, "", "", { line(a, b) } };
}

// A square of `side` pt, `margin` pt inside its canvas, whose outline is `paths` one-segment
// paths of equal length along each side; the last side takes what the others leave. Each
// segment is straight, with its controls on the thirds, as outline converters write them. With
// `stray` above 0, the points between the cuts of a side stray off it, each by a fixed random
// share of up to `stray` of the cuts' length, as tracing tools and rounded coordinates leave
// them; the points next to a side's middle stay on it, for a crease across the middle to meet.
quorvel::DieDrawing squareOfPaths(int paths, double side, double margin, double stray = 0.0)
{
    const int perSide = std::max(paths / 4, 1);
    const quorvel::Point2 corners[] = { { margin, margin }, { margin + side, margin },
        { margin + side, margin + side }, { margin, margin + side } };
    std::minstd_rand random(7);

    quorvel::DieDrawing drawing;
    drawing.width = side + 2 * margin;
    drawing.height = side + 2 * margin;
    for (int s = 0; s < 4; ++s) {
        const quorvel::Point2 from = corners[s], to = corners[(s + 1) % 4];
        const int pieces = s < 3 ? perSide : std::max(paths - 3 * perSide, 1);
        const quorvel::Point2 across
            = quorvel::Point2 { from.y - to.y, to.x - from.x } * (stray / pieces);
        std::vector<quorvel::Point2> points;
        for (int i = 0; i <= pieces; ++i) {
            const quorvel::Point2 on = from + (to - from) * (double(i) / pieces);
            const double share
                = 2.0 * double(random() - random.min()) / (random.max() - random.min()) - 1.0;
            const bool keptOn = i == 0 || i == pieces || std::abs(2 * i - pieces) <= 1;
            points.push_back(keptOn ? on : on + across * share);
        }
        for (int i = 0; i < pieces; ++i) {
            const quorvel::Point2 a = points[std::size_t(i)], b = points[std::size_t(i) + 1];
            drawing.cuts.push_back({ { a, a + (b - a) / 3.0, a + (b - a) * (2.0 / 3.0), b } });
        }
    }
    return drawing;
}

// The share of the largest stray each point takes, from -1 to 1, in a fixed random order.
class Strays
{
public:
    double next()
    {
        return 2.0 * double(m_random() - m_random.min()) / (m_random.max() - m_random.min()) - 1.0;
    }

private:
    std::minstd_rand m_random { 7 };
};

// The points of a polygon's sides in pieces of about `segments` in all, each side's an even count
// so that its middle is a point; the points strayed across the sides by up to a third of a
// piece, all but the corners and the middles. `corners` gets the index of each corner, and one
// past the last point.
std::vector<quorvel::Point2> noisyPolygon(
    const std::vector<quorvel::Point2> &polygon, int segments, std::vector<std::size_t> &corners)
{
    double perimeter = 0.0;
    for (std::size_t s = 0; s < polygon.size(); ++s)
        perimeter += glm::distance(polygon[s], polygon[(s + 1) % polygon.size()]);
    Strays strays;
    std::vector<quorvel::Point2> points;
    for (std::size_t s = 0; s < polygon.size(); ++s) {
        const quorvel::Point2 from = polygon[s], to = polygon[(s + 1) % polygon.size()];
        int pieces = std::max(int(std::lround(segments * glm::distance(from, to) / perimeter)), 2);
        pieces += pieces % 2;
        const quorvel::Point2 across
            = quorvel::Point2 { from.y - to.y, to.x - from.x } * (1.0 / 3.0 / pieces);
        corners.push_back(points.size());
        for (int i = 0; i < pieces; ++i) {
            const quorvel::Point2 on = from + (to - from) * (double(i) / pieces);
            const double share = strays.next();
            points.push_back(i == 0 || 2 * i == pieces ? on : on + across * share);
        }
    }
    corners.push_back(points.size());
    return points;
}

} // namespace

quorvel::CubicSegment line(quorvel::Point2 a, quorvel::Point2 b) { return { a, a, b, b }; }

quorvel::DieDrawing gridDieline(int panels, bool curved)
{
    int columns = int(std::ceil(std::sqrt(double(panels))));
    while (panels % columns != 0)
        ++columns;
    const int rows = panels / columns;
    const double width = columns * kPanel, height = rows * kPanel;

    quorvel::DieDrawing drawing;
    drawing.width = width;
    drawing.height = height;
    // The outline, one segment per panel side.
    for (int c = 0; c < columns; ++c) {
        drawing.cuts.push_back({ line({ c * kPanel, 0 }, { (c + 1) * kPanel, 0 }) });
        drawing.cuts.push_back({ line({ (c + 1) * kPanel, height }, { c * kPanel, height }) });
    }
    for (int r = 0; r < rows; ++r) {
        drawing.cuts.push_back({ line({ width, r * kPanel }, { width, (r + 1) * kPanel }) });
        drawing.cuts.push_back({ line({ 0, (r + 1) * kPanel }, { 0, r * kPanel }) });
    }
    for (int c = 0; c < columns; ++c) {
        for (int r = 0; r < rows; ++r) {
            const double x = c * kPanel, y = r * kPanel;
            if (r > 0)
                drawing.folds.push_back(crease({ x, y }, { x + kPanel, y }));
            if (c > 0 && r == 0)
                drawing.folds.push_back(crease({ x, y }, { x, y + kPanel }));
            else if (c > 0)
                drawing.cuts.push_back({ line({ x, y }, { x, y + kPanel }) });
            const double cx = x + kPanel / 2, cy = y + kPanel / 2;
            drawing.cuts.push_back(curved ? roundWindow(cx, cy) : squareWindow(cx, cy));
        }
    }
    return drawing;
}

quorvel::DieDrawing stripDieline(int panels)
{
    const double width = 40.0;
    const double height = 200.0;
    const double margin = 10.0;
    quorvel::DieDrawing drawing;
    drawing.width = panels * width + 2 * margin;
    drawing.height = height + 2 * margin;
    const double right = margin + panels * width;
    const double top = margin + height;
    drawing.cuts.push_back(
        { line({ margin, margin }, { right, margin }), line({ right, margin }, { right, top }),
            line({ right, top }, { margin, top }), line({ margin, top }, { margin, margin }) });
    for (int i = 1; i < panels; ++i) {
        quorvel::Fold fold;
        fold.angle = i % 2 ? 20.0 : -20.0;
        fold.animation = "1";
        const double x = margin + i * width;
        fold.segments = { line({ x, margin }, { x, top }) };
        drawing.folds.push_back(fold);
    }
    drawing.bottom = quorvel::Anchor { { margin + width / 2, margin + height / 2 }, "" };
    return drawing;
}

quorvel::DieDrawing splitEdgePanel(int paths) { return squareOfPaths(paths, 800.0, 10.0); }

quorvel::DieDrawing creasedSquare(int segments, bool growing)
{
    const double margin = 10.0;
    const double side = growing ? std::max(segments / 4, 1) * 8.0 : 800.0;
    quorvel::DieDrawing drawing = squareOfPaths(segments, side, margin);
    const double middle = margin + side / 2;
    drawing.folds.push_back(crease({ margin, middle }, { margin + side, middle }));
    return drawing;
}

quorvel::DieDrawing noisySquare(int segments)
{
    const double margin = 10.0, side = 800.0;
    quorvel::DieDrawing drawing = squareOfPaths(segments, side, margin, 1.0 / 3.0);
    const double middle = margin + side / 2;
    drawing.folds.push_back(crease({ margin, middle }, { margin + side, middle }));
    return drawing;
}

namespace {

// The points of a circle 400 pt across about (0, 0) in `segments` pieces (one more when
// `segments` is odd, so that a point lies at each end of a diameter); with `noisy` all but those
// two strayed across the circle by up to a third of a piece.
std::vector<quorvel::Point2> circlePoints(int segments, bool noisy)
{
    const double pi = std::acos(-1.0), radius = 200.0;
    const int count = std::max(segments + segments % 2, 4);
    const double stray = noisy ? 2 * pi * radius / count / 3.0 : 0.0;
    Strays strays;
    std::vector<quorvel::Point2> points;
    points.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i) {
        const double share = strays.next();
        const double distance = radius + (2 * i % count == 0 ? 0.0 : stray * share);
        const double angle = 2 * pi * i / count;
        points.push_back({ distance * std::cos(angle), distance * std::sin(angle) });
    }
    return points;
}

// A panel whose outline runs through `points` (about (0, 0)) in one-segment cuts, folded by a
// crease between two of them, the whole turned counter-clockwise by `degrees` and centred on a
// canvas of twice `centre` pt.
quorvel::DieDrawing panelOfCuts(const std::vector<quorvel::Point2> &points, std::size_t creaseFrom,
    std::size_t creaseTo, double degrees, double centre = 600.0)
{
    const double turn = degrees * std::acos(-1.0) / 180.0;
    const auto turned = [&](const quorvel::Point2 &p) {
        return quorvel::Point2 { p.x * std::cos(turn) - p.y * std::sin(turn),
            p.x * std::sin(turn) + p.y * std::cos(turn) }
        + centre;
    };
    quorvel::DieDrawing drawing;
    drawing.width = 2 * centre;
    drawing.height = 2 * centre;
    for (std::size_t i = 0; i < points.size(); ++i)
        drawing.cuts.push_back(
            { line(turned(points[i]), turned(points[(i + 1) % points.size()])) });
    drawing.folds.push_back(crease(turned(points[creaseFrom]), turned(points[creaseTo])));
    return drawing;
}

} // namespace

quorvel::DieDrawing cutCircle(int paths, bool noisy)
{
    const std::vector<quorvel::Point2> points = circlePoints(paths, noisy);
    return panelOfCuts(points, 0, points.size() / 2, 0.0);
}

quorvel::DieDrawing holedSquare(int holes)
{
    const double margin = 10.0, pitch = 8.0, hole = 4.0;
    const int columns = std::max(int(std::ceil(std::sqrt(double(holes)))), 1);
    const int rows = std::max((holes + columns - 1) / columns, 2);
    const double width = columns * pitch, height = rows * pitch;

    quorvel::DieDrawing drawing;
    drawing.width = width + 2 * margin;
    drawing.height = height + 2 * margin;
    drawing.cuts.push_back({ line({ margin, margin }, { margin + width, margin }),
        line({ margin + width, margin }, { margin + width, margin + height }),
        line({ margin + width, margin + height }, { margin, margin + height }),
        line({ margin, margin + height }, { margin, margin }) });
    for (int i = 0; i < holes; ++i) {
        const double x = margin + (i % columns) * pitch + (pitch - hole) / 2;
        const double y = margin + (i / columns) * pitch + (pitch - hole) / 2;
        drawing.cuts.push_back(
            { line({ x, y }, { x, y + hole }), line({ x, y + hole }, { x + hole, y + hole }),
                line({ x + hole, y + hole }, { x + hole, y }), line({ x + hole, y }, { x, y }) });
    }
    const double middle = margin + (rows / 2) * pitch;
    drawing.folds.push_back(crease({ margin, middle }, { margin + width, middle }));
    return drawing;
}

quorvel::DieDrawing creasedCircle(int pieces)
{
    const double radius = 400.0, centre = 410.0;
    // An even count puts a corner at each end of the crease.
    const int count = std::max(pieces + pieces % 2, 4);
    const double pi = std::acos(-1.0);

    quorvel::DieDrawing drawing;
    drawing.width = 2 * centre;
    drawing.height = 2 * centre;
    quorvel::Path circle;
    circle.reserve(std::size_t(count));
    const auto at = [&](int i) {
        const double angle = 2 * pi * double(i % count) / count;
        return quorvel::Point2 { centre + radius * std::cos(angle),
            centre + radius * std::sin(angle) };
    };
    for (int i = 0; i < count; ++i)
        circle.push_back(line(at(i), at(i + 1)));
    drawing.cuts.push_back(std::move(circle));
    drawing.folds.push_back(crease(at(0), at(count / 2)));
    return drawing;
}

quorvel::DieDrawing noisyOutline(Outline outline, int segments, double degrees)
{
    // About (0, 0) until turned.
    std::vector<quorvel::Point2> points;
    std::size_t creaseFrom = 0, creaseTo = 0;
    if (outline == Outline::circle) {
        points = circlePoints(segments, true);
        creaseTo = points.size() / 2;
    } else {
        std::vector<std::size_t> corners;
        const auto middle
            = [&](std::size_t side) { return (corners[side] + corners[side + 1]) / 2; };
        if (outline == Outline::square) {
            points = noisyPolygon(
                { { -400, -400 }, { 400, -400 }, { 400, 400 }, { -400, 400 } }, segments, corners);
            creaseFrom = middle(1);
            creaseTo = middle(3);
        } else {
            points = noisyPolygon(
                { { -400, -400 }, { 400, -400 }, { 400, 0 }, { 0, 0 }, { 0, 400 }, { -400, 400 } },
                segments, corners);
            creaseFrom = corners[3];
            creaseTo = middle(5);
        }
    }
    return panelOfCuts(points, creaseFrom, creaseTo, degrees);
}

quorvel::DieDrawing creasedComb(int teeth, double depth, double degrees)
{
    // About (0, 0) until turned.
    const double width = 4000.0, height = 400.0, creaseBelowTop = 200.0;
    const double left = -width / 2, right = width / 2, bottom = -height / 2, top = height / 2;
    teeth = std::max(teeth, 1);
    const double pitch = width / teeth;
    std::vector<quorvel::Point2> points { { left, bottom }, { right, bottom },
        { right, top - creaseBelowTop }, { right, top } };
    // Along the top from right to left: each tooth's top, then the slot after it.
    for (int tooth = 0; tooth + 1 < teeth; ++tooth) {
        const double x = right - tooth * pitch, slot = x - pitch / 2, after = x - pitch;
        points.insert(points.end(),
            { { slot, top }, { slot, top - depth }, { after, top - depth }, { after, top } });
    }
    points.push_back({ left, top });
    points.push_back({ left, top - creaseBelowTop });
    return panelOfCuts(points, points.size() - 1, 2, degrees, std::hypot(width, height) / 2 + 10);
}

quorvel::DieDrawing star(int spikes, double degrees, bool creased)
{
    const double inner = 1700.0, outer = 1800.0, pi = std::acos(-1.0);
    const int count = 2 * std::max(spikes, 2);
    std::vector<quorvel::Point2> points;
    for (int i = 0; i < count; ++i) {
        const double radius = i % 2 == 0 ? inner : outer, angle = pi * i / (count / 2);
        points.push_back({ radius * std::cos(angle), radius * std::sin(angle) });
    }
    quorvel::DieDrawing drawing
        = panelOfCuts(points, 0, std::size_t(2 * (count / 4)), degrees, outer + 10.0);
    if (!creased)
        drawing.folds.clear();
    return drawing;
}

quorvel::DieDrawing crimpedDisc(int teeth, double depth, double degrees)
{
    const double radius = 400.0, pi = std::acos(-1.0);
    const int count = std::max(teeth + teeth % 2, 4);
    const double pitch = 2 * pi / count;
    std::vector<quorvel::Point2> points;
    points.reserve(4 * std::size_t(count));
    const auto at = [&](double angle, double distance) {
        points.push_back({ distance * std::cos(angle), distance * std::sin(angle) });
    };
    for (int tooth = 0; tooth < count; ++tooth) {
        const double angle = pitch * tooth, half = angle + pitch / 2;
        at(angle, radius);
        at(angle, radius - depth);
        at(half, radius - depth);
        at(half, radius);
    }
    return panelOfCuts(points, 0, 4 * std::size_t(count / 2), degrees, radius + 10.0);
}

quorvel::DieDrawing creaseFan(int creases, int cuts)
{
    const int perSide = std::max(cuts / 4, 1);
    const double margin = 10.0, side = 800.0;
    quorvel::DieDrawing drawing = squareOfPaths(cuts, side, margin);
    // Spread over the points of the right side, then of the top side.
    for (int k = 0; k < creases; ++k) {
        const int along = 2 * perSide * (k + 1) / (creases + 1);
        const quorvel::Point2 end = along < perSide
            ? quorvel::Point2 { margin + side, margin + side * along / perSide }
            : quorvel::Point2 { margin + side - side * (along - perSide) / perSide, margin + side };
        drawing.folds.push_back(crease({ margin, margin }, end));
    }
    return drawing;
}

namespace {

// The crease from the lower left corner of a square of squareOfPaths(cuts, 800, 10) to the first
// point of its right side above the corner.
quorvel::Fold creaseAlongLowerSide(int cuts)
{
    const double margin = 10.0, side = 800.0;
    return crease({ margin, margin }, { margin + side, margin + side / std::max(cuts / 4, 1) });
}

quorvel::Point2 turnedAbout(const quorvel::Point2 &p, const quorvel::Point2 &middle,
    const quorvel::Point2 &turnedMiddle, double c, double s)
{
    const quorvel::Point2 offset = p - middle;
    return turnedMiddle
        + quorvel::Point2 { c * offset.x - s * offset.y, s * offset.x + c * offset.y };
}

// The drawing turned counter-clockwise by `degrees` about the middle of its canvas, on the
// smallest canvas that holds the turned one.
quorvel::DieDrawing turned(quorvel::DieDrawing drawing, double degrees)
{
    const double angle = degrees * std::acos(-1.0) / 180.0;
    const double c = std::cos(angle), s = std::sin(angle);
    const double width = std::abs(c) * drawing.width + std::abs(s) * drawing.height;
    const double height = std::abs(s) * drawing.width + std::abs(c) * drawing.height;
    const quorvel::Point2 middle { drawing.width / 2, drawing.height / 2 };
    const quorvel::Point2 turnedMiddle { width / 2, height / 2 };
    const auto turnPath = [&](quorvel::Path &path) {
        for (quorvel::CubicSegment &segment : path) {
            for (quorvel::Point2 *p :
                { &segment.start, &segment.control1, &segment.control2, &segment.end })
                *p = turnedAbout(*p, middle, turnedMiddle, c, s);
        }
    };
    for (quorvel::Path &cut : drawing.cuts)
        turnPath(cut);
    for (quorvel::Fold &fold : drawing.folds)
        turnPath(fold.segments);
    drawing.width = width;
    drawing.height = height;
    return drawing;
}

} // namespace

quorvel::DieDrawing squareCreasedAlongSide(int cuts, double degrees)
{
    quorvel::DieDrawing drawing = creasedSquare(cuts, false);
    drawing.folds.push_back(creaseAlongLowerSide(cuts));
    return degrees == 0.0 ? drawing : turned(std::move(drawing), degrees);
}

quorvel::DieDrawing creaseFanAlongSide(int creases, int cuts)
{
    quorvel::DieDrawing drawing = creaseFan(creases, cuts);
    drawing.folds.push_back(creaseAlongLowerSide(cuts));
    return drawing;
}

quorvel::DieDrawing notchedSquare(int notches, double span)
{
    const double margin = 10.0;
    quorvel::DieDrawing drawing = creasedSquare(4, false);
    for (int i = 0; i < notches; ++i) {
        const double x = margin + 5.0 + span * i / notches;
        drawing.cuts.push_back({ line({ x, margin }, { x + 5.0, margin + 10.0 }) });
    }
    return drawing;
}

} // namespace bench
