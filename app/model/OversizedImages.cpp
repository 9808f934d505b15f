/*
 * Walks the document's elements and gathers a text line for each artwork or foil mask that is too
 * large. For both sides of an element, the PNG data goes to a helper that reads the header and
 * answers with a line or an empty string. Lines follow the element order, front before back and
 * artwork before mask.
 */
#include "app/model/OversizedImages.h"

#include "app/model/Material.h"
#include "app/model/Model.h"
#include "app/model/QuorvelDocument.h"
#include "app/model/QuorvelElement.h"
#include "toolbox/qt/images/ImageReading.h"
#include "toolbox/qt/model/ImageObject.h"
#include "toolbox/qt/model/SubmodelsList.h"

#include <QBuffer>

namespace app::model {

namespace {

// The image's line when it is too large; empty otherwise.
QString describeIfTooLarge(
    const QString &element, const QString &role, const toolbox::qt::model::ImageObjectPtr &image)
{
    if (!image || !image->hasPngData())
        return {};
    QBuffer buffer;
    buffer.setData(image->pngData());
    // The header reader takes a device, and a QBuffer has to be open before it can be read.
    buffer.open(QIODevice::ReadOnly);
    const QSize size = toolbox::qt::images::headerSize(buffer);
    if (!toolbox::qt::images::isTooLarge(size))
        return {};
    // The form of arg with several arguments replaces all places in one pass. An element named
    // "%2" therefore keeps its name, where chained calls would put the role into it.
    return QStringLiteral("%1: %2, %3 x %4 pixels")
        .arg(element, role, QString::number(size.width()), QString::number(size.height()));
}

} // namespace

QStringList oversizedImages(const QuorvelDocument &document)
{
    QStringList lines;
    const ModelPtr model = document.model();
    // Without a model the list is null, the loop does not run and the result is empty.
    const toolbox::qt::model::SubmodelsList *list = model ? model->elementsList() : nullptr;
    for (int i = 0; list && i < list->count(); ++i) {
        const auto element = std::dynamic_pointer_cast<QuorvelElement>(list->at(i));
        if (!element)
            continue;
        const QString name = element->get_name();
        const struct
        {
            MaterialPtr material;
            const char *side;
        } sides[] = { { element->materialFront(), "front" }, { element->materialBack(), "back" } };
        for (const auto &[material, side] : sides) {
            if (!material)
                continue;
            for (const QString &line :
                { describeIfTooLarge(
                      name, QLatin1String(side) + QStringLiteral(" artwork"), material->rgbImage()),
                    describeIfTooLarge(name, QLatin1String(side) + QStringLiteral(" foil mask"),
                        material->foilMask()) }) {
                if (!line.isEmpty())
                    lines.append(line);
            }
        }
    }
    return lines;
}

} // namespace app::model
