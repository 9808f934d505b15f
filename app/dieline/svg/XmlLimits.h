#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

class QXmlStreamReader;

namespace app::dieline::svg {

// Bounds on an SVG document, far above any real dieline (drawings from Illustrator nest a few
// dozen groups and hold some hundred thousand elements), that keep a hostile file from
// exhausting the stack or the memory of the reader built on it.
struct sXmlLimits
{
    int maxDepth = 256;
    qint64 maxElements = 4'000'000;
    int maxAttributes = 1'000;
    qint64 maxAttributeLength = 64 * 1024 * 1024;
};

// Reads the document once with a streaming reader and returns why it cannot be loaded: an XML
// error (entity expansions beyond the reader's own limit among them) or a bound passed. Empty
// when the document is within bounds. `onElement` (may be empty) sees the reader at every
// start of an element within the bounds, `onEndElement` (may be empty) every end of one; an
// exception either throws ends the reading.
QString checkXmlLimits(const QByteArray &data, const sXmlLimits &limits = {},
    const std::function<void(const QXmlStreamReader &)> &onElement = {},
    const std::function<void()> &onEndElement = {});

} // namespace app::dieline::svg
