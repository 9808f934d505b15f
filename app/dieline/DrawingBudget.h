#pragma once

#include <QString>

#include <cstddef>
#include <string>

namespace app::dieline {

// What a reader of a dieline file has put into its drawing so far, counted as it goes: paths,
// segments and crease segments. A drawing past a limit is one that every fold engine refuses as
// too complex to fold (its cut segments alone give more edges than an engine takes, or it has
// more crease segments), so it is refused while it is read, before the document and its stores
// are built for it at a cost of gigabytes. The limits are far above any real dieline (a few
// hundred to a few thousand segments). Counting past a limit throws LoadingException with the
// text of the "Dieline is too complex" problem and what was counted. One reading, one thread.
class DrawingBudget
{
public:
    // Cut and crease paths together.
    static constexpr std::size_t kMostPaths = 255000;
    // Segments of cuts and creases together; the engines take at most 250000 cut edges and
    // 5000 crease segments, and every segment is at least one edge.
    static constexpr std::size_t kMostSegments = 255000;
    static constexpr std::size_t kMostCreaseSegments = 5000;

    void countPaths(std::size_t paths = 1);
    void countSegments(std::size_t segments);
    // Crease segments are segments too: counted here and by countSegments.
    void countCreaseSegments(std::size_t segments);

    // Segments that may still come before the limit.
    std::size_t segmentsLeft() const { return kMostSegments - m_segments; }

    // The refusal for a drawing that holds more than `most` of `what` ("paths", "segments",
    // "crease segments").
    [[noreturn]] static void refuse(std::size_t most, const char *what);
    // The same refusal with what a fold engine's limits found the drawing holds too much of
    // (the problem's detail, "it holds more than ...").
    [[noreturn]] static void refuse(const std::string &holds);

private:
    std::size_t m_paths = 0;
    std::size_t m_segments = 0;
    std::size_t m_creaseSegments = 0;
};

} // namespace app::dieline
