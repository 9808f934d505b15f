/*
 * Keeps three running totals for a drawing being read and throws as soon as one would pass its
 * limit. The count methods share one checked addition, whose failure goes through the two refuse
 * overloads: the first words the excess, the second joins it to the catalogue's problem text and
 * throws.
 */
#include "app/dieline/DrawingBudget.h"

#include "app/common/Exception.h"
#include "fold/engine/problemCodes.h"
#include "fold/limits/drawingLimits.h"
#include "fold/problems/catalogue.h"

namespace app::dieline {

static_assert(DrawingBudget::kMostCreaseSegments == quorvel::kMostCreaseSegments,
    "a drawing the engines fold is never refused while it is read");
static_assert(
    DrawingBudget::kMostSegments >= quorvel::kMostFlattenedEdges + quorvel::kMostCreaseSegments,
    "a drawing the engines fold is never refused while it is read");

namespace {

// Adds `count` to `counted`, refusing the drawing once it passes `most`.
void add(std::size_t &counted, std::size_t count, std::size_t most, const char *what)
{
    // Compares with the room left, as counted + count could wrap round. The total never passes its
    // limit, so the subtraction cannot: at 4990 of 5000, 10 more fit and 11 are refused.
    if (count > most - counted)
        DrawingBudget::refuse(most, what);
    counted += count;
}

} // namespace

void DrawingBudget::countPaths(std::size_t paths) { add(m_paths, paths, kMostPaths, "paths"); }

void DrawingBudget::countSegments(std::size_t segments)
{
    add(m_segments, segments, kMostSegments, "segments");
}

void DrawingBudget::countCreaseSegments(std::size_t segments)
{
    add(m_creaseSegments, segments, kMostCreaseSegments, "crease segments");
}

void DrawingBudget::refuse(std::size_t most, const char *what)
{
    refuse("it holds more than " + std::to_string(most) + " " + what);
}

void DrawingBudget::refuse(const std::string &holds)
{
    const app::problems::ProblemInfo info
        = app::problems::catalogue().value(quorvel::codes::kDielineTooComplex);
    throw TooComplexException(
        QStringLiteral("%1: %2. %3")
            .arg(info.title, QString::fromStdString(holds), info.description));
}

} // namespace app::dieline
