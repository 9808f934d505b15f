#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace app::rendering::vantrel {

// Splits what Vantrel writes on its standard output into progress values and log lines. Lines
// end at a carriage return or a line feed; a line not ended yet waits for the next read, so a
// line split across two reads stays whole. One render thread.
class OutputParser
{
public:
    struct sRead
    {
        QStringList lines; // trimmed, blank lines left out
        int progress = -1; // the largest percentage of this read, 0 to 100; -1 without one
    };

    // The output read since the last call, taken as UTF-8 up to its first zero byte.
    sRead feed(const QByteArray &bytes);
    // The last unfinished line, at the end of the output.
    sRead finish();

private:
    sRead parse(const QStringList &lines) const;

    QString m_pending;
};

} // namespace app::rendering::vantrel
