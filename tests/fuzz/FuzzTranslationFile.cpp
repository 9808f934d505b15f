// The reader of user translation files (Qt Linguist TS): any bytes either read into a
// translation or fail with its error; a translation it takes is written back and read again
// to the same messages.

#include "translation/TranslationFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    translation::ContextMap map;
    try {
        map = translation::parse(bytes);
    } catch (const std::runtime_error &) {
        return 0;
    }
    if (translation::parse(translation::make(map)) != map)
        std::abort();
    return 0;
}
