/*
 * Reads the online generator's address and timeout from the application settings on each call,
 * falling back to built-in defaults.
 */
#include "app/dieline/online/GeneratorSettings.h"

#include "app/common/Settings.h"

namespace app::dieline::online {

namespace {

const char *const kDefaultUrl = "https://generator.quillbarrow.com/api";
constexpr int kDefaultTimeout = 30000; // ms

} // namespace

QUrl onlineGeneratorUrl()
{
    QString text = app::settings()
                       ->get(QStringLiteral("OnlineGeneratorUrl"), QString::fromLatin1(kDefaultUrl))
                       .toString()
                       .trimmed();
    // The request paths are appended with their own slash.
    while (text.endsWith(QLatin1Char('/')))
        text.chop(1);
    return QUrl(text, QUrl::TolerantMode);
}

int onlineGeneratorTimeout()
{
    bool ok = false;
    const int value = app::settings()
                          ->get(QStringLiteral("OnlineGeneratorTimeout"), kDefaultTimeout)
                          .toInt(&ok);
    // A value that is no integer, zero or negative gives the default: "30s" and "-5" both yield
    // 30000, while "5000" is kept.
    return ok && value > 0 ? value : kDefaultTimeout;
}

} // namespace app::dieline::online
