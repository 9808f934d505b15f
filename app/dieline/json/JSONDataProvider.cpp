/*
 * Moves JSON layouts between files and dielines and turns exceptions on the way into an outcome
 * for the caller's callback. Loading only wraps the file's bytes in a JSONDieline, which parses
 * them later in createElement(). Saving goes the other way, from the element's drawing through
 * layoutToJson() to a file.
 */
#include "app/dieline/json/JSONDataProvider.h"

#include "app/common/Result.h"
#include "app/dieline/ProviderResult.h"
#include "app/dieline/SaveFile.h"
#include "app/dieline/json/JSONDieline.h"
#include "app/dieline/json/JsonLayout.h"
#include "app/model/QuorvelElement.h"
#include "toolbox/error/exception.h"
#include "toolbox/logger/logstream.h"

#include <QFile>
#include <QFileInfo>

namespace app::dieline::json {

namespace {

[[noreturn]] void fail(const QString &message)
{
    // UTF-8 keeps a path with non-ASCII characters intact in the narrow exception text.
    throw toolbox::error::exception(message.toUtf8().toStdString());
}

} // namespace

JSONDataProvider::JSONDataProvider()
    : IDielineDataProvider(QStringLiteral("JSON"))
{ }

JSONDataProvider::~JSONDataProvider() = default;

QVariantList JSONDataProvider::connections(eDirection)
{
    return { QVariantMap { { QStringLiteral("uri"), makeDielineId(eProviderType::JSON) },
        { QStringLiteral("name"), QStringLiteral("JSON") } } };
}

bool JSONDataProvider::isValidId(const DielineId &) { return true; }

QString JSONDataProvider::dielineName(const std::shared_ptr<Dieline> &dieline)
{
    if (!dieline)
        return QString();
    // A path ending in "box.v2.json" gives "box".
    return QFileInfo(dielineIdToPath(dieline->url())).baseName();
}

void JSONDataProvider::load(
    const DielineId &id, app::model::QuorvelElement *, dieline_pulled_func pulled)
{
    std::shared_ptr<Dieline> dieline;
    try {
        const QString path = dielineIdToPath(id);
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            fail(QStringLiteral("Can not open file: ") + path);
        dieline = std::make_shared<JSONDieline>(file.readAll(), id);
    } catch (const std::exception &error) {
        toolbox::logger::warningLine() << "JSON pull failed: " << error.what();
        // The null dieline marks the failure, and the text tells the reason.
        pulled(nullptr, error.what());
        return;
    }
    // Called outside the try block, so that an exception thrown by the callback is not taken for a
    // read failure and the callback is not run a second time.
    pulled(dieline, std::string());
}

bool JSONDataProvider::isEnabled() { return true; }

bool JSONDataProvider::canSave() { return true; }

void JSONDataProvider::save(
    app::model::QuorvelElement *element, const DielineId &id, dieline_pushed_func pushed)
{
    Q_ASSERT_X(element, "JSONDataProvider::save", "pass the element to push");
    std::shared_ptr<aux::Result> result;
    try {
        // The whole text is made before the file is touched, so an exception while serialising
        // leaves the file as it was.
        const QByteArray text = layoutToJson(element->dieline()->dieline());
        const QString path = dielineIdToPath(id);
        saveFileAtomically(path, text);
        result = std::make_shared<aux::Result>();
    } catch (const std::exception &error) {
        toolbox::logger::warningLine() << "JSON push failed: " << error.what();
        result = aux::makeResult(
            QStringLiteral("Failed to save JSON"), qstringFromStdString(error.what()));
    }
    // An empty callback is accepted; the outcome of the save is then only visible in the log, and
    // only when it failed.
    if (pushed)
        pushed(result);
}

} // namespace app::dieline::json
