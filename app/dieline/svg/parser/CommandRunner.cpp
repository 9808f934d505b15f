/*
 * Turns path data into cubic segments in three steps: text into tokens, tokens into commands with
 * their numbers, and commands into drawing operations that append to one list. The operations
 * share the current point, the start of the subpath and the last control point, and each leaves
 * them ready for the next, so commands must run in the order of the text. Splitting the text is
 * bounded by a count of segments made in advance, which has to stay in step with what the
 * operations append.
 */
#include "app/dieline/svg/parser/CommandRunner.h"

#include "app/common/Exception.h"
#include "app/dieline/svg/parser/NumberListParser.h"
#include "toolbox/logger/logstream.h"

#include <QVariant>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

namespace svgparser {

using app::dieline::svg::BezierSegment;

namespace {

// How far along the way from an end point to a quadratic's control point the matching control of
// the equal cubic lies.
constexpr double kTwoThirds = 0.6666666666666666;
constexpr double kDegreesToRadians = 0.017453292519943295;
constexpr double kTwoPi = 6.283185307179586;
constexpr double kHalfPi = 1.5707963267948966;
// In the path's own units: an arc with a radius or a chord below this becomes a line.
constexpr double kArcEpsilon = 1e-6;
// How much of the ignored rest of a path the warning quotes.
constexpr int kQuotedLength = 40;

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

bool isCommandLetter(char c)
{
    // strchr also finds the terminating zero of its list, so without the first test the end of the
    // text would pass for a command.
    return c != '\0' && std::strchr("MLHVCSQTAZmlhvcsqtaz", c) != nullptr;
}

double distance(const QPointF &a, const QPointF &b)
{
    return std::hypot(a.x() - b.x(), a.y() - b.y());
}

// How many numbers one repetition of a command takes. 0 stands for "takes none or is unknown":
// ParseCommands then counts no groups, and ParseCommand, which deals with z beforehand, throws.
int groupSize(char lower)
{
    switch (lower) {
    case 'm':
    case 'l':
    case 't':
        return 2;
    case 'h':
    case 'v':
        return 1;
    case 'c':
        return 6;
    case 's':
    case 'q':
        return 4;
    case 'a':
        return 7;
    default:
        return 0;
    }
}

// A flag of an arc: the number truncated toward zero, set when not zero.
int arcFlag(double value) { return std::trunc(value) != 0.0 ? 1 : 0; }

} // namespace

std::optional<sPathToken> GetNextToken(const char *str, int &pos)
{
    if (!str)
        return std::nullopt;
    // The terminator is not blank, so the loop cannot run past the end of the text.
    while (isBlank(str[pos]))
        ++pos;
    const char c = str[pos];
    if (c == '\0')
        return std::nullopt;
    if (c == ',') {
        ++pos;
        return sPathToken { sPathToken::Comma, 0, 0.0 };
    }
    if (isCommandLetter(c)) {
        ++pos;
        return sPathToken { sPathToken::Command, c, 0.0 };
    }
    const int start = pos;
    const QString text = GetNumberText(str, pos);
    if (text.isEmpty()) {
        // The rest of the text is ignored; say so, or the geometry it held goes missing
        // without a trace.
        const QString rest = QString::fromUtf8(str + start);
        toolbox::logger::warningLine()
            << "SVG path data: unexpected character at position " << start << " (\""
            << (rest.size() > kQuotedLength ? rest.left(kQuotedLength) + QStringLiteral("...")
                                            : rest)
            << "\"); the rest of the path is ignored";
        return std::nullopt;
    }
    const std::optional<double> value = toFiniteDouble(text);
    if (!value)
        throw InvalidParameterException(QStringLiteral("GetNextToken"), QStringLiteral("str"),
            QStringLiteral("Can't parse number in SVG path"));
    return sPathToken { sPathToken::Number, 0, *value };
}

std::vector<Command> ParseCommands(
    const char *all, int *stoppedAt, std::size_t mostSegments, bool *tooMany)
{
    std::vector<Command> commands;
    int pos = 0;
    int index = 0;
    std::size_t segments = 0;
    if (tooMany)
        *tooMany = false;
    while (const std::optional<sPathToken> token = GetNextToken(all, pos)) {
        if (token->kind == sPathToken::Comma)
            continue;
        if (token->kind == sPathToken::Command) {
            // A letter opens a new command even when the one before got no numbers; such an empty
            // command passes the argument check later and draws nothing.
            commands.push_back(Command { token->letter, {} });
            // Counted as one although ClosePath may add none, so the count errs on the high side.
            if (token->letter == 'z' || token->letter == 'Z')
                ++segments;
        } else if (commands.empty()) {
            throw InvalidParameterException(QStringLiteral("ParseCommands"), QStringLiteral("all"),
                QStringLiteral("Element at position %1 must be a command. Got '%2' instead")
                    .arg(index)
                    .arg(QVariant(token->number).toString()));
        } else {
            // Numbers gather under the last letter until another comes: "L 1 2 3 4" is one command
            // with two groups.
            Command &command = commands.back();
            command.params.push_back(token->number);
            const char lower = char(std::tolower(static_cast<unsigned char>(command.name)));
            // For "M 0 0 1 1 2 2" the group size is 2: the second number completes the move and
            // counts nothing, the fourth and the sixth count one line each, so the total is 2, as
            // many as ParseCommand will draw.
            const std::size_t size = std::size_t(groupSize(lower));
            // A completed group is one segment; the first pair of a move is none.
            if (size > 0 && command.params.size() % size == 0
                && !(lower == 'm' && command.params.size() == size))
                segments += lower == 'a' ? 4 : 1;
        }
        // Tested after each command letter or number, so a long list of numbers is left at the
        // group that passes the bound. The commands returned then are a torso that the caller has
        // to discard.
        if (segments > mostSegments) {
            if (tooMany)
                *tooMany = true;
            break;
        }
        ++index;
    }
    // After a stop at the bound this may hold a position too, so a caller should look at the "too
    // many" flag first.
    if (stoppedAt)
        *stoppedAt = all[pos] == '\0' ? -1 : pos;
    return commands;
}

CommandRunner::CommandRunner() = default;

CommandRunner::CommandRunner(const char *text, std::size_t mostSegments)
{
    // Every number is read before the first command runs.
    const std::vector<Command> commands
        = ParseCommands(text ? text : "", &stoppedAt, mostSegments, &tooManySegments);
    // Leaves before a command has run, so the segment list stays empty instead of holding part of
    // the drawing.
    if (tooManySegments)
        return;
    for (const Command &command : commands)
        ParseCommand(command);
}

int CommandRunner::GetSegmentsCount() const { return static_cast<int>(segments.size()); }

const BezierSegment &CommandRunner::GetSegment(int index) const
{
    // Checked only in builds with Qt's assertions on; elsewhere an index out of range is undefined
    // behaviour, so the caller has to keep to the range.
    Q_ASSERT_X(index >= 0 && index < GetSegmentsCount(), "CommandRunner::GetSegment",
        "keep the index below GetSegmentsCount()");
    return segments[static_cast<size_t>(index)];
}

void CommandRunner::ParseCommand(const Command &cmd)
{
    // The case of the letter decides between offsets and absolute coordinates. A name that is no
    // letter passes through unchanged, finds no group size and throws below.
    const bool relative = cmd.name >= 'a' && cmd.name <= 'z';
    const bool upper = cmd.name >= 'A' && cmd.name <= 'Z';
    const char lower = upper ? static_cast<char>(cmd.name - 'A' + 'a') : cmd.name;
    if (lower == 'z') {
        ClosePath();
        return;
    }
    const int size = groupSize(lower);
    if (size == 0)
        throw InvalidParameterException(QStringLiteral("CommandRunner::ParseCommand"),
            QStringLiteral("cmd"),
            QStringLiteral("Unknown command '%1'").arg(QLatin1Char(cmd.name)));
    const size_t count = cmd.params.size();
    // Tested before the first group is drawn, so "L 1 2 3" is refused whole and does not leave its
    // first line behind. A command without numbers passes, as 0 is a multiple of any size.
    if (count % static_cast<size_t>(size) != 0)
        throw InvalidParameterException(QStringLiteral("CommandRunner::ParseCommand"),
            QStringLiteral("cmd"),
            QStringLiteral("Command '%1' has %2 arguments, should be multiple of %3")
                .arg(QLatin1Char(cmd.name))
                .arg(count)
                .arg(size));

    // The current point moves with each group, so relative groups build on one another: "l 1 0 1
    // 0" from (0, 0) draws to (1, 0) and then to (2, 0).
    for (size_t i = 0; i < count; i += static_cast<size_t>(size)) {
        const double *p = cmd.params.data() + i;
        switch (lower) {
        case 'm':
            // Further pairs of a move are lines.
            if (i == 0)
                MoveTo(relative, p[0], p[1]);
            else
                LineTo(relative, p[0], p[1]);
            break;
        case 'l':
            LineTo(relative, p[0], p[1]);
            break;
        case 'h':
            // The missing coordinate must leave the other axis alone: an offset of 0 when
            // relative, the current y when absolute. From (2, 3), "h 5" ends at (7, 3) and "H 5"
            // at (5, 3).
            LineTo(relative, p[0], relative ? 0.0 : currentPoint.y());
            break;
        case 'v':
            LineTo(relative, relative ? 0.0 : currentPoint.x(), p[0]);
            break;
        case 'c':
            CurveTo(relative, p[0], p[1], p[2], p[3], p[4], p[5]);
            break;
        case 's':
            SmoothCurveTo(relative, p[0], p[1], p[2], p[3]);
            break;
        case 'q':
            QuadraticCurveTo(relative, p[0], p[1], p[2], p[3]);
            break;
        case 't':
            SmoothQuadraticCurveTo(relative, p[0], p[1]);
            break;
        case 'a':
            EllipticalArcTo(relative, p[0], p[1], p[2], arcFlag(p[3]), arcFlag(p[4]), p[5], p[6]);
            break;
        }
    }
}

void CommandRunner::addLine(const QPointF &from, const QPointF &to)
{
    segments.emplace_back(from, from, to, to);
}

// Adds no segment but begins a subpath: the start point set here is where a later ClosePath
// returns to. The last control point falls on the current one, so a smooth command right after it
// has nothing to reflect and starts with its first control on the current point.
void CommandRunner::MoveTo(bool relative, double x, double y)
{
    const QPointF p = relative ? currentPoint + QPointF(x, y) : QPointF(x, y);
    currentPoint = p;
    lastControlPoint = p;
    startPoint = p;
}

void CommandRunner::LineTo(bool relative, double x, double y)
{
    const QPointF p = relative ? currentPoint + QPointF(x, y) : QPointF(x, y);
    addLine(currentPoint, p);
    currentPoint = p;
    lastControlPoint = p;
}

void CommandRunner::CurveTo(
    bool relative, double x1, double y1, double x2, double y2, double x, double y)
{
    // A relative curve measures all its pairs from the point before the command, not from each
    // other: "c 1 1 2 2 3 0" from (10, 10) has its controls at (11, 11) and (12, 12) and its end
    // at (13, 10).
    const QPointF base = relative ? currentPoint : QPointF();
    const QPointF c1 = base + QPointF(x1, y1);
    const QPointF c2 = base + QPointF(x2, y2);
    const QPointF p = base + QPointF(x, y);
    segments.emplace_back(currentPoint, c1, c2, p);
    currentPoint = p;
    lastControlPoint = c2;
}

void CommandRunner::SmoothCurveTo(bool relative, double x2, double y2, double x, double y)
{
    const QPointF base = relative ? currentPoint : QPointF();
    // Must be taken before the current point and the last control point are overwritten below.
    const QPointF c1 = app::dieline::svg::reflectPoint(currentPoint, lastControlPoint);
    const QPointF c2 = base + QPointF(x2, y2);
    const QPointF p = base + QPointF(x, y);
    segments.emplace_back(currentPoint, c1, c2, p);
    currentPoint = p;
    lastControlPoint = c2;
}

void CommandRunner::QuadraticCurveTo(bool relative, double x1, double y1, double x, double y)
{
    const QPointF base = relative ? currentPoint : QPointF();
    const QPointF q = base + QPointF(x1, y1);
    const QPointF p = base + QPointF(x, y);
    // Raises the degree without changing the curve: from (0, 0) with control (3, 3) to (6, 0), the
    // cubic's controls are (2, 2) and (4, 2).
    segments.emplace_back(
        currentPoint, currentPoint + kTwoThirds * (q - currentPoint), p + kTwoThirds * (q - p), p);
    currentPoint = p;
    // Keeps the quadratic's own control point, not the cubic's second one, because a following T
    // has to reflect that one.
    lastControlPoint = q;
}

void CommandRunner::SmoothQuadraticCurveTo(bool relative, double x, double y)
{
    const QPointF base = relative ? currentPoint : QPointF();
    const QPointF q = app::dieline::svg::reflectPoint(currentPoint, lastControlPoint);
    const QPointF p = base + QPointF(x, y);
    segments.emplace_back(
        currentPoint, currentPoint + kTwoThirds * (q - currentPoint), p + kTwoThirds * (q - p), p);
    currentPoint = p;
    // The reflected point is stored in turn, so a run of T commands carries the curve on: after "Q
    // 3 3 6 0", "T 12 0" uses (9, -3), and the next T reflects that.
    lastControlPoint = q;
}

void CommandRunner::EllipticalArcTo(
    bool relative, double rx, double ry, double angle, int largeArc, int sweep, double x, double y)
{
    const QPointF p0 = currentPoint;
    const QPointF p1 = relative ? currentPoint + QPointF(x, y) : QPointF(x, y);

    // Returning here also keeps the divisions by the radii below away from zero. Negative radii
    // pass, since their absolute values are used.
    if (std::abs(ry) < kArcEpsilon || std::abs(rx) < kArcEpsilon
        || distance(p0, p1) < kArcEpsilon) {
        addLine(p0, p1);
        lastControlPoint = p1;
        currentPoint = p1;
        return;
    }

    // Centre parameterisation of the endpoint arc.
    const double phi = angle * kDegreesToRadians;
    const double cosPhi = std::cos(phi);
    const double sinPhi = std::sin(phi);
    // Half the chord, turned into the ellipse's own axes with the middle of the chord as origin:
    // the arc starts at (x1, y1) and ends at (-x1, -y1).
    const double dx = (p0.x() - p1.x()) / 2.0;
    const double dy = (p0.y() - p1.y()) / 2.0;
    const double x1 = cosPhi * dx + sinPhi * dy;
    const double y1 = -sinPhi * dx + cosPhi * dy;

    // Above 1 the ellipse is too small to reach both end points, and both radii grow by the root.
    // With radii 1 and a chord from (0, 0) to (4, 0), lambda is 4 and the radii become 2, which
    // makes a half circle about (2, 0).
    const double lambda = x1 * x1 / (rx * rx) + y1 * y1 / (ry * ry);
    const double s = lambda > 1.0 ? std::sqrt(lambda) : 1.0;
    const double radiusX = std::abs(rx) * s;
    const double radiusY = std::abs(ry) * s;
    const double rx2 = radiusX * radiusX;
    const double ry2 = radiusY * radiusY;

    const double num = rx2 * ry2 - rx2 * y1 * y1 - ry2 * x1 * x1;
    const double den = ry2 * x1 * x1 + rx2 * y1 * y1;
    // For radii that only just reach, rounding can push the numerator below zero; the max keeps
    // the root from becoming NaN. Of the two ellipses through both points, the sign chosen next
    // picks the one the flags ask for.
    double k = den > 0.0 ? std::sqrt(std::max(0.0, num) / den) : 0.0;
    if ((largeArc != 0) == (sweep != 0))
        k = -k;
    const double cx1 = k * radiusX * y1 / radiusY;
    const double cy1 = -k * radiusY * x1 / radiusX;
    const QPointF centre(cosPhi * cx1 - sinPhi * cy1 + (p0.x() + p1.x()) / 2.0,
        sinPhi * cx1 + cosPhi * cy1 + (p0.y() + p1.y()) / 2.0);

    // The start (u) and the end (v) as seen from the centre, with the radii divided out, so that
    // plain circle angles apply.
    const double ux = (x1 - cx1) / radiusX;
    const double uy = (y1 - cy1) / radiusY;
    const double vx = (-x1 - cx1) / radiusX;
    const double vy = (-y1 - cy1) / radiusY;
    const double uLength = std::hypot(ux, uy);
    const double vLength = std::hypot(vx, vy);
    // Both vectors reach the ellipse from its centre, so neither is zero unless the numbers
    // degenerate; then the arc has no measurable sweep.
    double startAngle = 0.0;
    double delta = 0.0;
    if (uLength > 0.0 && vLength > 0.0) {
        // Rounding can take the quotient a hair past 1, where acos gives NaN, hence the clamp.
        // acos knows no direction, so the sign comes from uy here and from the cross product of u
        // and v for the sweep.
        startAngle = std::acos(std::clamp(ux / uLength, -1.0, 1.0));
        if (uy < 0.0)
            startAngle = -startAngle;
        delta = std::acos(std::clamp((ux * vx + uy * vy) / (uLength * vLength), -1.0, 1.0));
        if (ux * vy < uy * vx)
            delta = -delta;
    }
    // Also true for the negative zero that the change of sign above can leave.
    if (k == 0.0) {
        // Half an ellipse: both arcs are equally large, and only the sweep flag tells them
        // apart (a positive sweep turns with the angle).
        delta = sweep != 0 ? std::abs(delta) : -std::abs(delta);
    } else if (largeArc != 0) {
        // Up to here delta is the shorter way round; the large arc takes the rest of the turn in
        // the other direction, so 90 degrees become -270.
        delta = delta > 0.0 ? delta - kTwoPi : delta + kTwoPi;
    }

    // At least one piece, each at most a quarter turn: 100 degrees give two pieces of 50, 300
    // degrees four of 75. ParseCommands counts four segments for an arc, so a finer cut here needs
    // a higher count there.
    const int pieces = static_cast<int>(std::floor(std::abs(delta) / kHalfPi)) + 1;
    const double half = delta / (2.0 * pieces);
    const double sinHalf = std::sin(half);
    // Length of the control arms relative to the radius, about 0.5523 for a quarter turn. It takes
    // the sign of the sweep, so the arms point along the direction of travel; with no sweep it is
    // 0 instead of 0 / 0.
    const double alpha = sinHalf != 0.0 ? (4.0 / 3.0) * (1.0 - std::cos(half)) / sinHalf : 0.0;

    const QPointF axisX(cosPhi, sinPhi);
    const QPointF axisY(-sinPhi, cosPhi);
    const auto pointAt = [&](double theta) {
        return centre + radiusX * std::cos(theta) * axisX + radiusY * std::sin(theta) * axisY;
    };
    const auto tangentAt = [&](double theta) {
        return alpha * (-radiusX * std::sin(theta) * axisX + radiusY * std::cos(theta) * axisY);
    };

    double previousTheta = startAngle;
    // The first piece starts at the given point itself rather than at one recomputed from the
    // angle, so it joins the segment before it exactly.
    QPointF from = p0;
    for (int i = 1; i <= pieces; ++i) {
        const double theta = startAngle + (static_cast<double>(i) / pieces) * delta;
        const QPointF to = pointAt(theta);
        const QPointF c2 = to - tangentAt(theta);
        segments.emplace_back(from, pointAt(previousTheta) + tangentAt(previousTheta), c2, to);
        lastControlPoint = c2;
        from = to;
        previousTheta = theta;
    }
    // Set to the end as written, not to the computed end of the last piece, so that rounding does
    // not carry over into the commands that follow.
    currentPoint = p1;
}

void CommandRunner::ClosePath()
{
    // Measured in the path's own units, before any transform. When the gap is that small the
    // current point stays where it is and is not moved onto the start.
    if (distance(startPoint, currentPoint) < tolerance)
        return;
    addLine(currentPoint, startPoint);
    currentPoint = startPoint;
    lastControlPoint = startPoint;
}

} // namespace svgparser
