/*
 * Writes the result of the outline steps as text, in the order edges, loops, outline vertices,
 * outline edges, problems. Each section starts with its count, so an empty one still shows as 0.
 * The function reads its arguments only and leaves the problem list to problemsReport().
 */
#include "tools/fold_report/StepsReport.h"

#include "fold/quorvel23/loops.h"
#include "tools/fold_report/LoopReport.h"

#include <cstdio>
#include <sstream>

namespace fold_report {

namespace {

// Gives "(x, y)" with up to six significant digits, so points closer than that print alike.
std::string point(const quorvel::Point2 &p)
{
    char text[64];
    std::snprintf(text, sizeof text, "(%g, %g)", p.x, p.y);
    return text;
}

} // namespace

std::string stepsReport(const quorvel23::OutlineSteps &steps, const quorvel23::GenerationInfo &info,
    const quorvel::Problems &problems)
{
    std::ostringstream out;
    out << "cut edges: " << steps.cutEdges.size() << '\n';
    for (const auto &edge : steps.cutEdges)
        out << "  " << point(edge.start) << " - " << point(edge.end) << '\n';
    out << "crease edges: " << steps.creaseEdges.size() << '\n';
    for (const auto &edge : steps.creaseEdges)
        out << "  " << point(edge.start) << " - " << point(edge.end) << " angle " << edge.angle
            << '\n';
    out << "loops: " << steps.loops.size() << '\n';
    // The loop's number is its place in steps.loops; its edges follow, indented below it.
    for (std::size_t i = 0; i < steps.loops.size(); ++i) {
        out << "  loop " << i << ": " << steps.loops[i].size() << " edges, signed area "
            << quorvel23::signedArea(steps.loops[i]) << '\n';
        for (const auto &edge : steps.loops[i])
            out << "    " << point(edge.start) << " - " << point(edge.end) << '\n';
    }
    out << "outline vertices: " << info.vertices.size() << '\n';
    // The loop runs over info.vertices but also reads info.positions at the same index, so
    // positions must have at least as many entries.
    for (std::size_t i = 0; i < info.vertices.size(); ++i) {
        const quorvel::sVertex &vertex = info.vertices[i];
        out << "  " << i << ' ' << point(info.positions[i]) << " uv "
            << point({ vertex.uv.x, vertex.uv.y }) << '\n';
    }
    out << "outline edges: " << steps.outline.size() << '\n';
    for (const auto &edge : steps.outline)
        out << "  " << edge.from << '-' << edge.to << '\n';
    out << problemsReport(problems);
    return out.str();
}

} // namespace fold_report
