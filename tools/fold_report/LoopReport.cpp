/*
 * Formats engine results as plain text, with a separate function for loops, problems, a folded
 * snapshot and one posed progress. The functions only read their arguments and share no state;
 * each builds its text in its own string stream. The loop tree is written by two helpers that call
 * each other, and every report but the bare problem list ends with that same list.
 */
#include "tools/fold_report/LoopReport.h"

#include "fold/problems/catalogue.h"
#include "fold/quorvel4/InnerLoop.h"
#include "fold/quorvel4/LoopFinder.h"
#include "fold/quorvel4/Outline.h"

#include <cstdio>
#include <sstream>

namespace fold_report {
namespace {

// %g gives at most 13 characters a number, as in -1.23457e-308, so two numbers and the punctuation
// stay well inside 64 bytes.
std::string point(const quorvel::Point2 &p)
{
    char text[64];
    std::snprintf(text, sizeof text, "(%g, %g)", p.x, p.y);
    return text;
}

// The cast prints a negative code as its 32-bit pattern: -1 becomes 0xFFFFFFFF, 10 characters and
// the terminator in 16 bytes.
std::string hex(std::int32_t code)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", unsigned(code));
    return text;
}

// A space goes before each index but the first, so 3 and 7 give "3 7"; no points give an empty
// string.
std::string indices(const std::vector<quorvel4::PointIndex> &points)
{
    std::string text;
    for (quorvel4::PointIndex index : points)
        text += (text.empty() ? "" : " ") + std::to_string(index);
    return text;
}

// Declared ahead because outlines hold faces and faces hold outlines, so the two writers recurse
// into each other.
void writeOutline(std::ostream &out, const quorvel4::Outline &outline, int indent);

void writeFace(std::ostream &out, const quorvel4::InnerLoop &face, int indent)
{
    out << std::string(indent, ' ') << "face: " << indices(face.points) << '\n';
    for (const auto &child : face.children)
        writeOutline(out, *child, indent + 2);
}

void writeOutline(std::ostream &out, const quorvel4::Outline &outline, int indent)
{
    out << std::string(indent, ' ') << "outline depth " << outline.depth
        << (outline.detached ? " detached" : "") << (outline.closed ? "" : " open") << ": "
        << indices(outline.points) << '\n';
    for (const auto &face : outline.children)
        writeFace(out, *face, indent + 2);
}

void writeProblems(std::ostream &out, const quorvel::Problems &problems)
{
    out << "problems: " << problems.size() << '\n';
    for (const auto &problem : problems) {
        const auto info = app::problems::describe(problem);
        // A problem with code 0 shows its own title in place of the catalogue name.
        out << "  " << hex(problem->code) << " level " << info.level << ' '
            << (problem->code ? info.name.toStdString() : problem->title) << '\n';
    }
}

} // namespace

std::string problemsReport(const quorvel::Problems &problems)
{
    std::ostringstream out;
    writeProblems(out, problems);
    return out.str();
}

std::string loopReport(const quorvel4::LoopFinder &finder, const quorvel::Problems &problems)
{
    std::ostringstream out;
    const auto &points = finder.points();
    out << "points: " << points.size() << '\n';
    for (std::size_t i = 0; i < points.size(); ++i)
        out << "  " << i << ' ' << point(points[i].position) << '\n';

    const auto edges = finder.edges();
    out << "edges: " << edges.size() << " (" << finder.creases().size() << " creases)\n";
    for (const auto &[a, b] : edges) {
        out << "  " << a << '-' << b;
        // The lookup uses the two ends in the order edges() gives them, so the crease keys must
        // have the same order.
        const auto crease = finder.creases().find({ a, b });
        if (crease != finder.creases().end())
            out << " crease " << crease->second.angle << " \"" << crease->second.name << '"';
        out << '\n';
    }

    out << "loops:\n";
    if (finder.mainOutline())
        writeOutline(out, *finder.mainOutline(), 2);
    else
        out << "  no main outline\n";

    out << "hanging groups: " << finder.hangingGroups().size() << '\n';
    for (const auto &group : finder.hangingGroups()) {
        // One space here and one before each edge make the two-space indent.
        out << " ";
        for (const auto &[a, b] : group.edges)
            out << ' ' << a << '-' << b;
        out << '\n';
    }

    writeProblems(out, problems);
    return out.str();
}

std::string snapshotReport(const quorvel::Snapshot &snapshot, double thickness)
{
    std::ostringstream out;
    // A snapshot may have no animation; it then shows 0 channels and duration 0.
    out << "snapshot (thickness " << thickness << " pt): " << snapshot.geometries.size()
        << " geometries, " << snapshot.bones.size() << " bones, "
        << (snapshot.animation ? snapshot.animation->channels.size() : 0) << " channels, duration "
        << (snapshot.animation ? snapshot.animation->duration : 0.0) << '\n';
    for (const auto &geometry : snapshot.geometries) {
        // Three indices make a triangle: 36 indices count as 12.
        out << "  surface " << geometry->surface << ": " << geometry->vertices.size()
            << " vertices, " << geometry->indices.size() / 3 << " triangles\n";
    }
    writeProblems(out, snapshot.problems);
    return out.str();
}

std::string posedReport(
    float progress, const quorvel::Snapshot &posed, const quorvel::Problems &problemsAtProgress)
{
    std::ostringstream out;
    const quorvel::BoundingBox box = posed.boundingBox();
    // Seven numbers of at most 13 characters and 31 fixed ones make 122, so the line fits.
    char text[160];
    std::snprintf(text, sizeof text, "progress %g: box (%g, %g, %g) - (%g, %g, %g)\n", progress,
        box[0], box[1], box[2], box[3], box[4], box[5]);
    out << text;
    writeProblems(out, problemsAtProgress);
    return out.str();
}

} // namespace fold_report
