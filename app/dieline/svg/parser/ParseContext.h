#pragma once

namespace svgparser {

class IParserTarget;

// The state every reader function receives for one reading of a document. Lives on the
// caller's stack; one thread.
struct ParseContext
{
    explicit ParseContext(IParserTarget *target)
        : target(target)
    { }

    // A line whose ends differ by less than this (|dx| + |dy|, user units) is dropped.
    double tolerance = 0.01;
    // Receives the paths and the view box; not owned, outlives the reading.
    IParserTarget *target = nullptr;
};

} // namespace svgparser
