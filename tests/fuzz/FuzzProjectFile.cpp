// The project file reader with its format upgraders: any bytes either load into a document or
// fail with the reader's exception.

#include "app/common/Exception.h"
#include "app/model/QuorvelDocument.h"
#include "app/model/registerModelTypes.h"
#include "toolbox/error/exception.h"
#include "toolbox/qt/model/serializer/Binary.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QUndoStack>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // The initialiser runs for the first input only: a process may hold just one application
    // object, so later inputs share it. argc and argv are static because QCoreApplication keeps
    // references to them for as long as it exists.
    static const bool ready = [] {
        static int argc = 1;
        static char name[] = "fuzz_project_file";
        static char *argv[] = { name, nullptr };
        new QCoreApplication(argc, argv);
        app::model::registerModelTypes();
        return true;
    }();
    (void)ready;
    toolbox::qt::model::UndoStackPtr stack(new QUndoStack);
    // Stack and document are built anew for each input, so nothing that one input loaded, even
    // halfway before a failure, is still there when the next one is read.
    app::model::QuorvelDocument document(stack);
    QBuffer buffer;
    buffer.setData(reinterpret_cast<const char *>(data), int(size));
    buffer.open(QIODevice::ReadOnly);
    try {
        document.deserialize(
            std::make_shared<toolbox::qt::model::serializer::Binary>(document.versionHandler()),
            &buffer);
    } catch (const toolbox::error::exception &) {
    } catch (const Exception &) { }
    return 0;
}
