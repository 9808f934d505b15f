#pragma once

#include "app/exporter/ILogger.h"

#include <functional>

class QString;

namespace app::exporter {

// The logger an export job hands to its exporter: writes each line to the application log,
// then passes it to `deliver` (which brings it to the GUI thread). Job's thread.
class JobLogger : public ILogger
{
public:
    explicit JobLogger(std::function<void(const QString &)> deliver);
    ~JobLogger() override;
    void log(const QString &line) override;

private:
    std::function<void(const QString &)> m_deliver;
};

} // namespace app::exporter
