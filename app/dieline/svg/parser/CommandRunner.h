#pragma once

#include "app/dieline/svg/BezierSegment.h"

#include <QPointF>

#include <cstddef>
#include <limits>
#include <optional>
#include <vector>

namespace svgparser {

// A token of path data: a command letter, a comma or a number.
struct sPathToken
{
    enum eKind { Command, Comma, Number };
    eKind kind = Number;
    char letter = 0;
    double number = 0.0;
};

// One command of path data: its letter as written and the numbers that followed it.
struct Command
{
    char name = 0;
    std::vector<double> params;
};

// The next token of the zero-terminated text `str` from `pos` (advanced past it); none at the
// end of the text or at a character that can start no token, after which the rest is ignored
// (with a warning in the log). Throws InvalidParameterException for a number that does not
// convert.
std::optional<sPathToken> GetNextToken(const char *str, int &pos);

// The commands of the whole text `all`, commas dropped; the text must begin with a command.
// When reading stops early, at a character that starts no token, `stoppedAt` (when given)
// receives its byte position; otherwise -1. Reading also stops, with `tooMany` (when given)
// set, as soon as the commands would make more than `mostSegments` segments (an arc counted
// as the four it may become), so a huge path costs no more than that.
std::vector<Command> ParseCommands(const char *all, int *stoppedAt = nullptr,
    std::size_t mostSegments = std::numeric_limits<std::size_t>::max(), bool *tooMany = nullptr);

// Reads the text of an SVG path's "d" attribute into cubic segments in the path element's own
// coordinates: lines with their controls on the end points, quadratics raised to cubics, arcs
// cut into pieces of at most a quarter turn. All the work happens in the constructor, which
// throws InvalidParameterException on the first error. Lives on the reader's stack; one
// thread.
class CommandRunner
{
public:
    CommandRunner();
    // `text` is the UTF-8 attribute text, zero-terminated; null reads as empty. A text that
    // would make more than `mostSegments` segments makes none and sets `tooManySegments`.
    explicit CommandRunner(
        const char *text, std::size_t mostSegments = std::numeric_limits<std::size_t>::max());

    int GetSegmentsCount() const;
    const app::dieline::svg::BezierSegment &GetSegment(int index) const;

    void ParseCommand(const Command &cmd);

    // Drawing operations; each takes the numbers of one group of its command.
    void MoveTo(bool relative, double x, double y);
    void LineTo(bool relative, double x, double y);
    void CurveTo(bool relative, double x1, double y1, double x2, double y2, double x, double y);
    void SmoothCurveTo(bool relative, double x2, double y2, double x, double y);
    void QuadraticCurveTo(bool relative, double x1, double y1, double x, double y);
    void SmoothQuadraticCurveTo(bool relative, double x, double y);
    void EllipticalArcTo(bool relative, double rx, double ry, double angle, int largeArc, int sweep,
        double x, double y);
    void ClosePath();

    // Distance below which a close-path adds no segment.
    double tolerance = 0.01;
    QPointF startPoint;
    QPointF currentPoint;
    // The control point that the smooth commands reflect.
    QPointF lastControlPoint;
    std::vector<app::dieline::svg::BezierSegment> segments;
    // Where the text stopped being read (a byte position), or -1 when it was read to the end.
    int stoppedAt = -1;
    bool tooManySegments = false;

private:
    void addLine(const QPointF &from, const QPointF &to);
};

} // namespace svgparser
