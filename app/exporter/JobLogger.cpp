/*
 * Doubles progress lines into the application log and an optional receiver.
 */
#include "app/exporter/JobLogger.h"

#include "toolbox/logger/logstream.h"

#include <QString>

namespace app::exporter {

JobLogger::JobLogger(std::function<void(const QString &)> deliver)
    : m_deliver(std::move(deliver))
{ }

JobLogger::~JobLogger() = default;

void JobLogger::log(const QString &line)
{
    toolbox::logger::infoLine() << line;
    // Calling an empty std::function would throw std::bad_function_call.
    if (m_deliver)
        m_deliver(line);
}

} // namespace app::exporter
