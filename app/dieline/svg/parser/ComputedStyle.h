#pragma once

#include <QString>

class QDomElement;

namespace svgparser {

class StyleSheet;

// What an element's style says about how SVG draws it, for the properties the dieline import
// reads. Values are as written after the cascade; missing ones are inherited from the
// enclosing elements, and the root's parent has SVG's initial values.
struct sComputedStyle
{
    // False when the element or an element around it has display none.
    bool displayed = true;
    QString stroke = QStringLiteral("none");
    QString fill = QStringLiteral("black");
    QString strokeDasharray = QStringLiteral("none");

    // Whether the stroke or the fill paints something ("none" in any letter case paints
    // nothing).
    bool isPainted() const;
    // Whether the dash list has a positive length: "none", an empty list, all zeros or a list
    // SVG rejects (a negative or unreadable entry) draw a solid line.
    bool isDashed() const;
};

// The style of `element` inside an element styled `parent`: for each property the
// presentation attribute, then the matching rules of `sheet` (may be null), then the "style"
// attribute, with important declarations of the rules and then of the attribute above all;
// "inherit" and a missing value take the parent's.
sComputedStyle computeStyle(
    const sComputedStyle &parent, const QDomElement &element, const StyleSheet *sheet);

} // namespace svgparser
