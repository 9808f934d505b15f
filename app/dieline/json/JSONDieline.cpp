/*
 * Turns the stored text of a JSON layout into an element store. The text is parsed on each
 * createElement() call, not on construction, so a malformed layout surfaces there as a failure
 * result and not as an exception.
 */
#include "app/dieline/json/JSONDieline.h"

#include "app/common/Exception.h"
#include "app/common/Result.h"
#include "app/dieline/ElementStore.h"
#include "app/dieline/ProviderResult.h"
#include "app/dieline/json/JsonLayout.h"
#include "app/model/QuorvelDocument.h"
#include "app/model/QuorvelElement.h"

namespace app::dieline::json {

JSONDieline::JSONDieline(const QByteArray &text, const DielineId &id)
    : Dieline(id)
    , m_text(text)
{ }

JSONDieline::~JSONDieline() = default;

ElementResult JSONDieline::createElement(
    app::model::QuorvelDocument *document, app::model::QuorvelElement *element)
{
    Q_ASSERT_X(document, "JSONDieline::createElement", "pass the document to build in");
    const auto quiet = document->silencer();

    // layoutFromJson() appends cuts and folds, so each call needs a fresh drawing.
    auto drawing = std::make_shared<quorvel::DieDrawing>();
    try {
        layoutFromJson(m_text, drawing.get());
    } catch (const LoadingException &refused) {
        // The source's own failure, with what is wrong with this text beneath it.
        const auto failure = parseError();
        // parseError() is virtual, so a derived class chooses the title, code and link, while the
        // parser's reason, such as a missing "canvas", still ends the description.
        return { nullptr,
            aux::makeResult(failure->title(),
                failure->description() + QLatin1Char('\n') + refused.message(), failure->code(),
                failure->url()) };
    }

    // Made only after the text has parsed, so a refused layout creates no store.
    const auto store = makeElementStore(*this, document, element);
    store->dieline()->setDieline(drawing);
    return { store, nullptr };
}

std::shared_ptr<aux::Result> JSONDieline::parseError()
{
    return aux::makeResult(QStringLiteral("Failed to parse JSON"),
        QStringLiteral("Failed to parse layout from JSON data. Please contact file maker or "
                       "Quorvel support."));
}

} // namespace app::dieline::json
