#pragma once

#include <QMap>
#include <QString>

class QDomElement;
class QTransform;

namespace svgparser {

struct ParseContext;

// The SVG element reader: walks a parsed SVG document and hands every supported shape ("path",
// "line", "rect", "circle", "ellipse", "polygon", "polyline" inside "g" and "switch" groups)
// to the context's target as cubic segments with all transforms applied, then the root's view
// box. Throws LoadingException for its own errors and lets the InvalidParameterException of
// the number, transform and path data readers through; paths delivered before an error stay
// delivered. Free functions, any thread (one reading per context).

// Reads the whole document from its root element, which the caller has checked is "svg".
void parseDocument(const ParseContext &context, const QDomElement &root);

// Reads the children of one container; `parentTransform` maps the coordinates in which the
// container's own "transform" is written to the root's.
void parseElement(
    const ParseContext &context, const QDomElement &node, const QTransform &parentTransform);

// Shape readers: each delivers at most one path. `parentTransform` as above.
void parseLine(
    const ParseContext &context, const QDomElement &node, const QTransform &parentTransform);
void parsePath(
    const ParseContext &context, const QDomElement &node, const QTransform &parentTransform);
void parseRect(
    const ParseContext &context, const QDomElement &node, const QTransform &parentTransform);
void parseCircle(
    const ParseContext &context, const QDomElement &node, const QTransform &parentTransform);
void parseEllipse(
    const ParseContext &context, const QDomElement &node, const QTransform &parentTransform);
void parsePolygon(
    const ParseContext &context, const QDomElement &node, const QTransform &parentTransform);
void parsePolyline(
    const ParseContext &context, const QDomElement &node, const QTransform &parentTransform);

// The node's own "transform" attribute; the identity when it has none.
QTransform elementTransform(const QDomElement &node);

// Every attribute of the node itself, qualified name to value.
QMap<QString, QString> elementAttributes(const QDomElement &node);

} // namespace svgparser
