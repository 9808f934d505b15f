/*
 * Turns the life of one object into one log line: the constructor asks the logger to open its
 * file, the destructor adds the newline and hands over the collected text, and the logger calls
 * printToConsole() back for the console half.
 */
#include "toolbox/logger/logstream.h"

#include <iostream>

namespace toolbox::logger {

// Indexed by eType, so the order must follow the enum.
const char *const logstream::typenames[4] = {
    "INFORMATION: ",
    "WARNING:     ",
    "ERROR:       ",
    "DEBUG:       ",
};

logstream::logstream(log &logger, int type, int outputs)
    : m_type(type)
    , m_outputs(std::uint8_t(outputs))
    , m_logger(logger)
{
    m_logger.prepare_file_stream();
}

logstream::~logstream()
{
    if (m_outputs == 0)
        return;
    m_buffer << '\n';
    m_logger.writeLine(*this, m_outputs, m_buffer.str());
}

const char *logstream::tag() const
{
    // An unknown level would index past the table; such a line is shown as an error.
    return typenames[(m_type >= Information && m_type <= Debug) ? m_type : Error];
}

void printToConsole(const logstream &statement, std::string tag, const std::string &timePrefix,
    const std::string &text)
{
    (void)timePrefix;
    if (statement.type() == logstream::Information)
        tag.clear();
    std::ostream &out = statement.type() == logstream::Error ? std::cerr : std::cout;
    out << tag << text;
    out.flush();
}

} // namespace toolbox::logger
