/*
 * Exports an element's dieline as EPS and reports the outcome through the callback. A save runs
 * start to finish within the call: read the colour names, convert the drawing to bytes, then
 * replace the file. Failures become a logged result instead of leaving as exceptions, and pulls
 * are answered with an error.
 */
#include "app/dieline/eps/EPSDataProvider.h"

#include "app/common/Result.h"
#include "app/dieline/ProviderResult.h"
#include "app/dieline/SaveFile.h"
#include "app/dieline/eps/PackageDieline.h"
#include "app/dieline/eps/layoutToEps.h"
#include "app/model/QuorvelElement.h"
#include "toolbox/logger/logstream.h"
#include "translation/translate.h"

namespace app::dieline::eps {

namespace {

const char *const kContext = "EPS Exporter";

// Logs the reason and wraps it in a result, so a failed push shows up both in the log and to the
// caller.
std::shared_ptr<aux::Result> saveFailure(const QString &description)
{
    toolbox::logger::warningLine() << "EPS push failed: " << description;
    return aux::makeResult(translate(kContext, "Failed to save EPS"), description);
}

} // namespace

EPSDataProvider::EPSDataProvider()
    : IDielineDataProvider(QStringLiteral("EPS Exporter"))
{ }

EPSDataProvider::~EPSDataProvider() = default;

QVariantList EPSDataProvider::connections(eDirection direction)
{
    if (direction != eDirection::Push)
        return {};
    return { QVariantMap { { QStringLiteral("uri"), makeDielineId(eProviderType::EPS) },
        { QStringLiteral("name"), QStringLiteral("EPS Exporter") } } };
}

bool EPSDataProvider::isValidId(const DielineId &) { return true; }

QString EPSDataProvider::dielineName(const std::shared_ptr<Dieline> &) { return QString(); }

void EPSDataProvider::load(
    const DielineId &id, app::model::QuorvelElement *, dieline_pulled_func pulled)
{
    // Made only to be dropped: no pull ever gets an EPS dieline.
    PackageDieline unused(id);
    Q_UNUSED(unused)
    if (pulled)
        pulled(nullptr, "EPS provider does not support loading.");
}

bool EPSDataProvider::isEnabled() { return true; }

bool EPSDataProvider::canSave() { return true; }

void EPSDataProvider::save(
    app::model::QuorvelElement *element, const DielineId &id, dieline_pushed_func pushed)
{
    Q_ASSERT_X(element, "EPSDataProvider::save", "pass the element to push");
    Q_ASSERT_X(pushed, "EPSDataProvider::save", "pass the callback that gets the outcome");
    std::shared_ptr<aux::Result> result;
    // One handler covers settings, conversion and writing, so whichever step throws a standard
    // exception, its text becomes the result's description.
    try {
        const std::string cutName
            = readSpotColorSetting(QStringLiteral("CutSpotColor"), QStringLiteral("Cut"));
        const std::string creaseName
            = readSpotColorSetting(QStringLiteral("CreaseSpotColor"), QStringLiteral("Crease"));
        const auto drawing = element->dieline()->dieline();
        const QByteArray bytes = layoutToEps(*drawing, cutName, creaseName);
        const QString path = dielineIdToPath(id);
        // The bytes are complete before the file is touched, so a drawing that fails to convert
        // leaves the old file as it was.
        saveFileAtomically(path, bytes);
        result = std::make_shared<aux::Result>();
    } catch (const std::exception &error) {
        result = saveFailure(qstringFromStdString(error.what()));
    }
    // Called outside the try block, so an exception from the callback is not mistaken for a failed
    // save and does not cause a second call.
    if (pushed)
        pushed(result);
}

} // namespace app::dieline::eps
