// The whole SVG import of a drawing: XML, style sheet, element, path-data, transform and
// number-list readers. A refusal is an Exception with its reason; anything else is a fault.

#include "app/common/Exception.h"
#include "app/dieline/svg/SvgImport.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray svg(reinterpret_cast<const char *>(data), int(size));
    quorvel::DieDrawing drawing;
    try {
        app::dieline::svg::importLayout(svg, {}, drawing);
    } catch (const Exception &) { }
    return 0;
}
