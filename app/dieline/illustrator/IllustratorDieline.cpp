/*
 * Turns the answer to a pull into a new element store, or into a failure result. `createElement`
 * looks up the item data in the kept answer and checks its status before it touches the document;
 * then it sets the drawing, the front and back materials and the name, in that order. The helpers
 * skip whatever the answer lacks, so a partial answer still gives a store, with its own values
 * left in place.
 */
#include "app/dieline/illustrator/IllustratorDieline.h"

#include "app/common/Result.h"
#include "app/dieline/ElementStore.h"
#include "app/dieline/ProviderResult.h"
#include "app/dieline/illustrator/BitmapImage.h"
#include "app/dieline/illustrator/DielineMessages.h"
#include "app/dieline/illustrator/ResponseLookup.h"
#include "app/model/DieDrawing.h"
#include "app/model/QuorvelDocument.h"
#include "app/model/QuorvelElement.h"
#include "fold/engine/DieDrawing.h"
#include "protocol/messages.pb.h"
#include "toolbox/qt/model/ImageObject.h"
#include "translation/translate.h"

#include <QFileInfo>

#include <optional>

namespace app::dieline::illustrator {

namespace {

// Must stay equal to the literal context in the QT_TRANSLATE_NOOP calls below: lupdate files the
// texts under the literal, and the lookup at run time uses this constant.
const char *const kContext = "Illustrator";
const char *const kEmptyLayoutHelp
    = "https://www.quillbarrow.com/quorvel/tutorials/mistakes/empty-layout/";

using app::model::Material;
using quorvelProtocol::Bitmap;
using quorvelProtocol::ResponseItemData;

// An image store of `document` holding the bitmap's pixels; null for a bitmap that is skipped.
toolbox::qt::model::ImageObjectPtr imageStore(
    app::model::QuorvelDocument *document, const Bitmap &bitmap)
{
    // Checked before a store exists, so a skipped bitmap leaves nothing registered in the
    // document.
    QImage image = imageFromBitmap(bitmap);
    if (image.isNull())
        return nullptr;
    const auto store
        = std::make_shared<toolbox::qt::model::ImageObject>(document, std::move(image));
    document->registerStore(store);
    return store;
}

// One side's artwork, foil mask and tint; what the answer does not carry stays as it was.
void applySide(app::model::QuorvelDocument *document, const std::shared_ptr<Material> &material,
    const Bitmap *rgb, const Bitmap *foil, const std::optional<QColor> &tint)
{
    if (!material)
        return;
    // Null means the field was not in the answer. A bitmap that is there but yields no image ends
    // the same way, so neither clears what the material has.
    if (rgb) {
        if (auto image = imageStore(document, *rgb))
            material->set_rgbImage(image);
    }
    if (foil) {
        if (auto image = imageStore(document, *foil))
            material->set_foilMask(image);
    }
    if (tint)
        material->set_foilTint(*tint);
}

// The document's file name without folders and extensions.
QString documentBaseName(const std::string &name)
{
    // `baseName` cuts at the first dot, not the last: "/art/box.v2.ai" gives "box".
    return QFileInfo(QString::fromStdString(name)).baseName();
}

} // namespace

std::shared_ptr<aux::Result> statusErrorResult(eStatusError kind)
{
    // Holds the untranslated text; the macro only marks it for extraction, and the translation
    // happens once, in the call below.
    const char *description = nullptr;
    switch (kind) {
    case eStatusError::NoDocument:
        description = QT_TRANSLATE_NOOP("Illustrator", "There is no document in Illustrator");
        break;
    case eStatusError::NoLayer:
        description = QT_TRANSLATE_NOOP(
            "Illustrator", "There is no Quorvel layer in the Illustrator document");
        break;
    case eStatusError::NoLayout:
        description = QT_TRANSLATE_NOOP(
            "Illustrator", "There is no path in the Illustrator layer for Quorvel");
        break;
    }
    // The enum starts at 1 and the result codes at 0, so NoLayer (2) is reported as code 1.
    return aux::makeResult(translate(kContext, "No die-drawing found"),
        translate(kContext, description), static_cast<int>(kind) - 1,
        QString::fromLatin1(kEmptyLayoutHelp));
}

IllustratorDieline::IllustratorDieline(const DielineId &id, interop::message_ptr reply)
    : Dieline(id)
    , m_reply(std::move(reply))
{ }

IllustratorDieline::~IllustratorDieline() = default;

ElementResult IllustratorDieline::createElement(
    app::model::QuorvelDocument *document, app::model::QuorvelElement *element)
{
    Q_ASSERT_X(document, "IllustratorDieline::createElement", "pass the document to build in");
    // Has to live until the function returns, so that every change to the new store below stays
    // out of undo.
    const auto quiet = document->silencer();
    const auto item = responseAs<ResponseItemData>(m_reply);
    // The provider makes a dieline only of an answer that carries item data.
    if (!item) {
        return { nullptr,
            aux::makeResult(translate(kContext, "No die-drawing found"),
                translate(kContext, "Failed to receive exact error from Illustrator")) };
    }
    // The cast works only while `eStatusError` keeps the numbers of the protocol's status.
    if (item->status() != quorvelProtocol::OK)
        return { nullptr, statusErrorResult(static_cast<eStatusError>(item->status())) };

    // Set on the store even when the answer has no dieline, which then gets an empty drawing.
    auto drawing = std::make_shared<quorvel::DieDrawing>();
    if (item->has_dieline())
        messageToDieDrawing(item->dieline(), *drawing);

    const auto store = makeElementStore(*this, document, element);
    store->dieline()->setDieline(drawing);

    // The answer has one tint for both sides; left empty, neither material's tint is changed.
    std::optional<QColor> tint;
    if (item->has_foiltint())
        tint = colourFromTint(item->foiltint());
    // A protobuf getter returns a default message for an absent field, so presence is tested here
    // and passed on as null.
    applySide(document, store->materialFront(), item->has_frontrgb() ? &item->frontrgb() : nullptr,
        item->has_frontfoil() ? &item->frontfoil() : nullptr, tint);
    applySide(document, store->materialBack(), item->has_backrgb() ? &item->backrgb() : nullptr,
        item->has_backfoil() ? &item->backfoil() : nullptr, tint);

    // Untitled documents keep the name the store was made with.
    const QString name = documentBaseName(item->name());
    // "Untitled-1.ai" is skipped, and so is any other name that begins with that word, in upper or
    // lower case.
    if (!name.isEmpty() && !name.startsWith(QLatin1String("untitled"), Qt::CaseInsensitive))
        store->set_name(name);
    return { store, nullptr };
}

} // namespace app::dieline::illustrator
