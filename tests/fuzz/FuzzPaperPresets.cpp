// The readers of the paper presets file ("paper-types.json", and the legacy XML form): any
// bytes either read into presets or fail with the reader's exception.

#include "app/common/Exception.h"
#include "app/common/PaperTypes.h"

#include <QCoreApplication>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const bool ready = [] {
        static int argc = 1;
        static char name[] = "fuzz_paper_presets";
        static char *argv[] = { name, nullptr };
        new QCoreApplication(argc, argv);
        return true;
    }();
    (void)ready;
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    for (const auto read :
        { &PaperTypes::Manager::readJson, &PaperTypes::Manager::readLegacyXml }) {
        try {
            const QVariantList presets = read(bytes);
            PaperTypes::Manager manager;
            manager.setItems(presets);
        } catch (const Exception &) { }
    }
    return 0;
}
