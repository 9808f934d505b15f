/*
 * Builds small drawings and edge lists for the step tests and compares result lists in a way that
 * explains a mismatch. The three list comparisons go through one template, which finds the first
 * differing item and prints it with the matching overload of write. Problem lists are compared
 * field by field and, when they differ, printed whole through describe.
 */
#include "tests/fold/quorvel23/V23Support.h"

#include <sstream>

namespace v23test {

namespace {

void write(std::ostream &out, const Point2 &p) { out << '(' << p.x << ", " << p.y << ')'; }

void write(std::ostream &out, const quorvel23::CutEdge &edge)
{
    write(out, edge.start);
    write(out << " - ", edge.end);
}

void write(std::ostream &out, const quorvel::CubicSegment &piece)
{
    write(out, piece.start);
    write(out << " ", piece.control1);
    write(out << " ", piece.control2);
    write(out << " ", piece.end);
}

// The overloads of write must stand above this template: for the item types used here,
// argument-dependent lookup does not reach this unnamed namespace, so one declared further down
// would not be found.
template <class Item>
::testing::AssertionResult sameLists(const std::vector<Item> &a, const std::vector<Item> &b)
{
    if (a == b)
        return ::testing::AssertionSuccess();
    // Stops at the first unequal pair or at the end of the shorter list. With {p, q} against {p},
    // i ends at 1 and the message shows q against "none".
    std::size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i])
        ++i;
    std::ostringstream out;
    // 17 significant digits tell any two different doubles apart, so unequal values never print
    // alike.
    out.precision(17);
    out << a.size() << " against " << b.size() << " items, the first difference at " << i << ": ";
    if (i < a.size())
        write(out, a[i]);
    else
        out << "none";
    out << " against ";
    if (i < b.size())
        write(out, b[i]);
    else
        out << "none";
    return ::testing::AssertionFailure() << out.str();
}

} // namespace

std::string describe(const quorvel::Problems &problems)
{
    std::ostringstream out;
    out.precision(17);
    for (const auto &problem : problems) {
        // std::hex stays set on the stream; without std::dec the curve count below would print in
        // hexadecimal too.
        out << "0x" << std::hex << problem->code << std::dec << " points";
        for (const Point2 &p : problem->points)
            write(out << ' ', p);
        out << " segments";
        for (const Point2 &p : problem->segments)
            write(out << ' ', p);
        out << " curves " << problem->curves.size() << '\n';
    }
    return out.str();
}

::testing::AssertionResult sameProblems(const quorvel::Problems &a, const quorvel::Problems &b)
{
    // Unequal sizes skip the loop, which keeps b[i] in range.
    bool same = a.size() == b.size();
    for (std::size_t i = 0; same && i < a.size(); ++i) {
        same = a[i]->code == b[i]->code && a[i]->points == b[i]->points
            && a[i]->segments == b[i]->segments && a[i]->curves == b[i]->curves;
    }
    if (same)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "problems differ:\n"
                                         << describe(a) << "against\n"
                                         << describe(b);
}

::testing::AssertionResult sameEdges(
    const std::vector<quorvel23::CutEdge> &a, const std::vector<quorvel23::CutEdge> &b)
{
    return sameLists(a, b);
}

::testing::AssertionResult sameCurves(
    const std::vector<quorvel::CubicSegment> &a, const std::vector<quorvel::CubicSegment> &b)
{
    return sameLists(a, b);
}

::testing::AssertionResult samePoints(const std::vector<Point2> &a, const std::vector<Point2> &b)
{
    return sameLists(a, b);
}

std::vector<std::int32_t> codes(const quorvel::Problems &problems)
{
    std::vector<std::int32_t> result;
    for (const auto &problem : problems)
        result.push_back(problem->code);
    return result;
}

// The controls sit on the ends, so the curve is straight but not evenly paced: from 0 to 100, t =
// 0.25 gives 15.625, not 25.
quorvel::CubicSegment line(Point2 a, Point2 b) { return { a, a, b, b }; }

quorvel::Fold crease(Point2 a, Point2 b, double angle) { return { angle, "", "", { line(a, b) } }; }

// Each piece starts where the one before ends, and the last returns to (x0, y0). The direction
// holds for x0 < x1 and y0 < y1; swapping one pair reverses it.
quorvel::Path rectangle(double x0, double y0, double x1, double y1)
{
    return { line({ x0, y0 }, { x1, y0 }), line({ x1, y0 }, { x1, y1 }),
        line({ x1, y1 }, { x0, y1 }), line({ x0, y1 }, { x0, y0 }) };
}

std::vector<quorvel23::CutEdge> rectangleEdges(double x0, double y0, double x1, double y1)
{
    return { { { x0, y0 }, { x1, y0 } }, { { x1, y0 }, { x1, y1 } }, { { x1, y1 }, { x0, y1 } },
        { { x0, y1 }, { x0, y0 } } };
}

} // namespace v23test
