/*
 * Fills the two requests of the link, one that pulls a document's dieline and artwork and one that
 * pushes an element's dieline. Both take the target document from the identifier and add the
 * marker names; only the pull reads render settings here, and only it accepts a null element.
 */
#include "app/dieline/illustrator/LinkRequests.h"

#include "app/common/Settings.h"
#include "app/dieline/illustrator/DielineMessages.h"
#include "app/model/DieDrawing.h"
#include "app/model/QuorvelElement.h"
#include "fold/engine/DieDrawing.h"
#include "protocol/messages.pb.h"

#include <algorithm>

namespace app::dieline::illustrator {

namespace {

const QString kDocumentItem = QStringLiteral("document");

// The setting as an integer within [low, high]; its default when it is no integer.
int clampedIntSetting(const Settings &settings, const char *key, int def, int low, int high)
{
    // Clamped as a 64-bit value before narrowing, so a huge number cannot wrap. With default 300
    // and range 72 to 600, "abc" gives 300, 50 gives 72 and 1000 gives 600.
    bool ok = false;
    const qlonglong value = settings.get(QString::fromLatin1(key), def).toLongLong(&ok);
    return int(std::clamp<qlonglong>(ok ? value : def, low, high));
}

bool boolSetting(const Settings &settings, const char *key, bool def)
{
    return settings.get(QString::fromLatin1(key), def).toBool();
}

} // namespace

void fillItemDataRequest(quorvelProtocol::RequestItemData &request, const DielineId &id,
    const app::model::QuorvelElement *element)
{
    const auto settings = app::settings();
    // Without a "document" item the id is still set, as an empty string; a push leaves it out
    // instead.
    request.mutable_itemid()->set_documentid(
        parseDielineId(id).second.value(kDocumentItem).toString().toStdString());
    // A new element has no backside choice yet, so both sides are requested.
    request.set_needbackside(element ? element->get_backside() : true);

    const bool highQuality = element ? element->get_highQualityArtwork()
                                     : boolSetting(*settings, "HighQualityArtworkByDefault", false);
    quorvelProtocol::RenderParams *render = request.mutable_render();
    render->set_dpi(
        std::uint32_t(highQuality ? clampedIntSetting(*settings, "HighQualityDPI", 300, 72, 600)
                                  : clampedIntSetting(*settings, "LowQualityDPI", 72, 72, 600)));
    render->set_slicesize(boolSetting(*settings, "IllustratorSafeMode", false) ? 1024 : 8192);
    // Also decides how long an answer `itemDataAnswerLimit` allows: 8192 with both sides gives
    // 805,568,544 bytes, while 16384 with both sides reaches the cap of the largest int.
    render->set_maxsize(
        std::uint32_t(clampedIntSetting(*settings, "MaxArtworkResolution", 8192, 512, 16384)));
    render->set_antialiasing(highQuality ? boolSetting(*settings, "HighQualityAntialiasing", true)
                                         : boolSetting(*settings, "LowQualityAntialiasing", true));

    fillMarkers(*request.mutable_markers(), element);
}

void fillMakeLayoutRequest(quorvelProtocol::RequestMakeLayout &request, const DielineId &id,
    const app::model::QuorvelElement &element)
{
    const QVariantMap items = parseDielineId(id).second;
    if (items.contains(kDocumentItem))
        request.mutable_id()->set_documentid(items.value(kDocumentItem).toString().toStdString());

    const auto drawingStore = element.dieline();
    // An element without a drawing store sends an empty drawing, so the dieline field is filled
    // either way.
    const auto drawing
        = drawingStore ? drawingStore->dieline() : std::make_shared<quorvel::DieDrawing>();
    dieDrawingToMessage(*drawing, *request.mutable_dieline());
    request.set_name(element.get_name().toStdString());
    request.set_units("cm");
    request.set_makebackside(element.get_backside());
    fillMarkers(*request.mutable_markers(), &element);
}

} // namespace app::dieline::illustrator
