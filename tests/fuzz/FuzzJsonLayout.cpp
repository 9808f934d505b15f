// The JSON layout reader, and the writer on what it read: a layout it takes must be written
// back and read again to the same drawing.

#include "app/common/Exception.h"
#include "app/dieline/json/JsonLayout.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray text(reinterpret_cast<const char *>(data), int(size));
    auto drawing = std::make_shared<quorvel::DieDrawing>();
    try {
        app::dieline::json::layoutFromJson(text, drawing.get());
    } catch (const LoadingException &) {
        return 0;
    }
    quorvel::DieDrawing again;
    app::dieline::json::layoutFromJson(app::dieline::json::layoutToJson(drawing), &again);
    if (!(again == *drawing))
        std::abort();
    return 0;
}
