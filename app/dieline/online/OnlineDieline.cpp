/*
 * Takes a downloaded JSON layout and applies the paper described in the generator request to the
 * element built from it. The constructor hands the layout text and id to the JSON base class and
 * keeps the display name and the request items here. applyParameters later copies the
 * "internal..." items into the element, after the two text helpers have turned thickness and flute
 * into values in range. An absent item leaves the element's own value alone.
 */
#include "app/dieline/online/OnlineDieline.h"

#include "app/dieline/ProviderResult.h"
#include "app/model/QuorvelElement.h"
#include "translation/translate.h"

#include <QColor>

#include <algorithm>
#include <cmath>
#include <limits>

namespace app::dieline::online {

namespace {

// The text as a 32-bit board thickness in points. Read at double width and range-checked here:
// a NaN, infinite, negative or out-of-range thickness would reach the fold engine, so such a
// text counts as no number.
double thicknessFromText(const QString &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value) || value < 0.0
        || value > double(std::numeric_limits<float>::max()))
        return 0.0;
    return static_cast<double>(static_cast<float>(value));
}

quorvel::PaperFluteSimulation fluteFromText(const QString &text)
{
    bool ok = false;
    // Out-of-range numbers go to the nearest end, so "7" gives 2 and "-1" gives 0; "1.5" is no
    // integer and gives 0.
    const int value = text.trimmed().toInt(&ok);
    return static_cast<quorvel::PaperFluteSimulation>(ok ? std::clamp(value, 0, 2) : 0);
}

} // namespace

OnlineDieline::OnlineDieline(
    const QByteArray &text, const DielineId &id, const QString &name, const QVariantMap &parameters)
    : JSONDieline(text, id)
    , m_name(name)
    , m_parameters(parameters)
{ }

OnlineDieline::~OnlineDieline() = default;

void OnlineDieline::applyParameters(const std::shared_ptr<app::model::QuorvelElement> &store)
{
    if (!store)
        return;
    const auto item = [this](const char *key) {
        return m_parameters.value(QString::fromLatin1(key)).toString();
    };
    // Presence decides, not content: an item that is present but unreadable still overrides the
    // thickness, with 0.
    if (m_parameters.contains(QStringLiteral("internalPaperThickness"))) {
        store->set_thickness(toolbox::paper::universal_t(
            thicknessFromText(item("internalPaperThickness")), toolbox::physical::units::Points));
    }
    if (m_parameters.contains(QStringLiteral("internalPaperSideImage")))
        store->set_sideResourceName(item("internalPaperSideImage"));
    if (m_parameters.contains(QStringLiteral("internalPaperSideTint")))
        store->set_sideTintColor(QColor(item("internalPaperSideTint")));
    if (m_parameters.contains(QStringLiteral("internalFlute")))
        store->set_flute(fluteFromText(item("internalFlute")));
}

std::shared_ptr<aux::Result> OnlineDieline::parseError()
{
    return aux::makeResult(translate("Dieline Generator", "Failed to parse server data"),
        translate("Dieline Generator",
            "Failed to parse layout downloaded from server. Please contact support."));
}

} // namespace app::dieline::online
