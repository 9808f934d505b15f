#pragma once

#include "app/dieline/svg/parser/ComputedStyle.h"

#include <QMap>
#include <QString>

class QDomElement;
class QTransform;
class QXmlStreamAttributes;

namespace svgparser {

struct ParseContext;

// The SVG element reader: walks a parsed SVG document and hands every supported shape ("path",
// "line", "rect", "circle", "ellipse", "polygon", "polyline" inside "g", "switch", "a" and
// nested "svg" elements, and what clones ("use") refer to, symbols among them) to the context's
// target as cubic segments with all transforms applied and with its computed style, then the
// root's view box. Other elements that SVG draws are named to the context's onSkippedElement.
// Elements are known by the SVG namespace and their local name, with or without a prefix; a
// document that declares no namespace is read as SVG. Throws LoadingException for its own errors
// and lets the InvalidParameterException of the number, transform and path data readers through;
// paths delivered before an error stay delivered. Free functions, any thread (one reading per
// context).

constexpr const char *kSvgNamespaceUri = "http://www.w3.org/2000/svg";
constexpr const char *kXlinkNamespaceUri = "http://www.w3.org/1999/xlink";

// Whether `element` is the SVG element `localName` ("svg", "path", "svg:path"): its local name
// is that and its namespace is SVG's or none.
bool isSvgElement(const QDomElement &element, const char *localName);

// Reads the whole document from its root element, which the caller has checked is "svg".
void parseDocument(const ParseContext &context, const QDomElement &root);

// Reads the children of one container; `parentTransform` maps the coordinates in which the
// container's own "transform" is written to the root's, `parentStyle` is the style of the
// container's parent.
void parseElement(const ParseContext &context, const QDomElement &node,
    const QTransform &parentTransform, const sComputedStyle &parentStyle = {});

// Shape readers: each delivers at most one path. `parentTransform` and `parentStyle` as above.
void parseLine(const ParseContext &context, const QDomElement &node,
    const QTransform &parentTransform, const sComputedStyle &parentStyle = {});
void parsePath(const ParseContext &context, const QDomElement &node,
    const QTransform &parentTransform, const sComputedStyle &parentStyle = {});
void parseRect(const ParseContext &context, const QDomElement &node,
    const QTransform &parentTransform, const sComputedStyle &parentStyle = {});
void parseCircle(const ParseContext &context, const QDomElement &node,
    const QTransform &parentTransform, const sComputedStyle &parentStyle = {});
void parseEllipse(const ParseContext &context, const QDomElement &node,
    const QTransform &parentTransform, const sComputedStyle &parentStyle = {});
void parsePolygon(const ParseContext &context, const QDomElement &node,
    const QTransform &parentTransform, const sComputedStyle &parentStyle = {});
void parsePolyline(const ParseContext &context, const QDomElement &node,
    const QTransform &parentTransform, const sComputedStyle &parentStyle = {});

// The node's own "transform" attribute; the identity when it has none.
QTransform elementTransform(const QDomElement &node);

// What the clone ("use") refers to, "#id" for an element of its document: its "href", else
// its "xlink:href"; empty when it has neither. From the element, or from a streaming reader.
QString cloneReference(const QDomElement &use);
QString cloneReference(const QXmlStreamAttributes &attributes);

// Every attribute of the node itself, qualified name to value.
QMap<QString, QString> elementAttributes(const QDomElement &node);

} // namespace svgparser
