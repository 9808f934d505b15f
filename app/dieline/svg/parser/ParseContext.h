#pragma once

#include "app/dieline/svg/parser/ComputedStyle.h"

#include <QSizeF>

#include <functional>

class QDomElement;
class QString;

namespace app::dieline {
class DrawingBudget;
} // namespace app::dieline

namespace svgparser {

class CloneChain;
class IParserTarget;
class StyleSheet;

// The state every reader function receives for one reading of a document. Lives on the
// caller's stack; one thread.
struct ParseContext
{
    explicit ParseContext(IParserTarget *parserTarget)
        : target(parserTarget)
    { }

    // A line whose ends differ by less than this (|dx| + |dy|, user units) is dropped.
    double tolerance = 0.01;
    // Receives the paths and the view box; not owned, outlives the reading.
    IParserTarget *target = nullptr;
    // The rules of the document's "style" elements; none when null. Not owned.
    const StyleSheet *styleSheet = nullptr;
    // Counts every shape and its segments as they are read, refusing a drawing too complex to
    // fold before it is complete; nothing is counted when null. Not owned.
    app::dieline::DrawingBudget *budget = nullptr;
    // Told when a path element's data stops early: the element, the byte position in its "d"
    // text, the ignored rest and the element's style. The path keeps what came before.
    std::function<void(const QDomElement &, int, const QString &, const sComputedStyle &)>
        onTruncatedPath;
    // Told of every element that SVG would draw here and the reader does not read ("text",
    // "image"), when it is displayed.
    std::function<void(const QDomElement &)> onSkippedElement;
    // Set by parseDocument for its reading: the clones followed, and the root's view box size,
    // which percentages of nested viewports refer to.
    CloneChain *clones = nullptr;
    QSizeF viewport { 100.0, 100.0 };
};

} // namespace svgparser
