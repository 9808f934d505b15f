#pragma once

#include "app/dieline/Dieline.h"

#include <QByteArray>

namespace app::dieline::json {

// A pulled JSON layout: the file's text, turned into an element store when the pull
// completes. The online generator's dieline derives from it. GUI thread.
class JSONDieline : public Dieline
{
public:
    JSONDieline(const QByteArray &text, const DielineId &id);
    ~JSONDieline() override;

    // The store with the drawing read from the text or, when the text is no layout,
    // parseError() with the reason added to its description.
    ElementResult createElement(
        app::model::QuorvelDocument *document, app::model::QuorvelElement *element) override;
    // The failure reported for a text that is no layout.
    virtual std::shared_ptr<aux::Result> parseError();

    QByteArray text() const { return m_text; }

private:
    QByteArray m_text;
};

} // namespace app::dieline::json
