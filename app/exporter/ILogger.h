#pragma once

class QString;

namespace app::exporter {

// Sink for the progress lines of one export; exporters call it from the thread that runs the
// export.
class ILogger
{
public:
    virtual ~ILogger();
    virtual void log(const QString &line) = 0;
};

} // namespace app::exporter
