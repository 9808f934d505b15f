#pragma once

#include "app/dieline/Dieline.h"
#include "protocol/interop.h"

namespace app::dieline::illustrator {

// Why a plug-in found no dieline to send; the values are those of the link's status.
enum class eStatusError : int { NoDocument = 1, NoLayer = 2, NoLayout = 3 };

// The failure result of a pull whose answer has status `kind`: code 0, 1 or 2, the
// translated title and description, and the help page on empty layouts. GUI thread.
std::shared_ptr<aux::Result> statusErrorResult(eStatusError kind);

// A dieline pulled from an Illustrator plug-in: keeps the answer Bottle and builds the
// element store from its dieline, artwork bitmaps and foil tint. GUI thread.
class IllustratorDieline : public Dieline
{
public:
    IllustratorDieline(const DielineId &id, interop::message_ptr reply);
    ~IllustratorDieline() override;

    // The new store, or the status error; nothing done to the store is recorded for undo.
    ElementResult createElement(
        app::model::QuorvelDocument *document, app::model::QuorvelElement *element) override;

private:
    interop::message_ptr m_reply;
};

} // namespace app::dieline::illustrator
