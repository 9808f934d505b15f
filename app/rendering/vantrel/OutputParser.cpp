/*
 * Turns raw chunks of a child's output into whole lines, keeping the unfinished rest in
 * `m_pending` from one `feed` to the next. `parse` then sorts each line into progress or log text.
 * `finish` must come after the last `feed`, or a final line without a line end is lost.
 */
#include "app/rendering/vantrel/OutputParser.h"

#include <QRegularExpression>

#include <algorithm>

namespace app::rendering::vantrel {

OutputParser::sRead OutputParser::feed(const QByteArray &bytes)
{
    const int zero = bytes.indexOf('\0');
    QString text = m_pending + QString::fromUtf8(zero < 0 ? bytes : bytes.left(zero));
    // A CR LF pair becomes two line ends; `parse` drops the blank line between them.
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = text.split(QLatin1Char('\n'));
    // The part after the last line end, empty when the text ended with one.
    m_pending = lines.takeLast();
    return parse(lines);
}

OutputParser::sRead OutputParser::finish()
{
    const QString last = m_pending;
    m_pending.clear();
    return parse({ last });
}

OutputParser::sRead OutputParser::parse(const QStringList &lines) const
{
    static const QRegularExpression progressLine(
        QStringLiteral("^.*rendering progress: ([\\d\\.]*).*$"));
    sRead read;
    for (const QString &line : lines) {
        const QRegularExpressionMatch match = progressLine.match(line);
        if (match.hasMatch()) {
            // A value with a fractional part counts as 0; any value is kept within 0 to 100.
            const int value = std::clamp(match.captured(1).toInt(nullptr, 10), 0, 100);
            read.progress = std::max(read.progress, value);
        } else if (const QString trimmed = line.trimmed(); !trimmed.isEmpty()) {
            read.lines.append(trimmed);
        }
    }
    return read;
}

} // namespace app::rendering::vantrel
