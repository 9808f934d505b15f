// What a plug-in sends: a frame body unpacked as a Bottle, its response looked up, and the
// dieline it carries turned into an element store of a document, as a pull does.

#include "app/common/Exception.h"
#include "app/dieline/illustrator/IllustratorDieline.h"
#include "app/model/QuorvelDocument.h"
#include "app/model/QuorvelElement.h"
#include "app/model/registerModelTypes.h"
#include "protocol/messages.pb.h"
#include "toolbox/error/exception.h"

#include <QGuiApplication>
#include <QUndoStack>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const bool ready = [] {
        static int argc = 1;
        static char name[] = "fuzz_link_messages";
        static char *argv[] = { name, nullptr };
        qputenv("QT_QPA_PLATFORM", "offscreen");
        new QGuiApplication(argc, argv);
        app::model::registerModelTypes();
        return true;
    }();
    (void)ready;
    auto bottle = std::make_shared<quorvelProtocol::Bottle>();
    // A damaged body is used as far as it parsed, as the link does.
    (void)bottle->ParseFromArray(data, int(size));
    toolbox::qt::model::UndoStackPtr stack(new QUndoStack);
    app::model::QuorvelDocument document(stack);
    app::dieline::illustrator::IllustratorDieline dieline(
        app::dieline::DielineId(QStringLiteral("illustrator:///&id=1")), bottle);
    try {
        (void)dieline.createElement(&document, nullptr);
    } catch (const toolbox::error::exception &) {
    } catch (const Exception &) { }
    return 0;
}
