#pragma once

#include "toolbox/logger/log.h"

#include <cstdint>
#include <sstream>
#include <string>
#include <type_traits>
#include <utility>

namespace toolbox::logger {

// One log statement: collects text like an output stream and writes one line when it is
// destroyed. Lives on the caller's stack; any thread.
//     toolbox::logger::logstream(toolbox::logger::log::instance(), logstream::Warning,
//                                logstream::File | logstream::Console) << "text " << 42;
class logstream
{
public:
    enum eType : std::int32_t { Information = 0, Warning = 1, Error = 2, Debug = 3 };
    enum eOutput : std::uint8_t { File = 1, Console = 2 };

    // Level tags, each exactly 13 characters.
    static const char *const typenames[4];

    logstream(log &logger, int type, int outputs);
    ~logstream();
    logstream(const logstream &) = delete;
    logstream &operator=(const logstream &) = delete;

    // Qt strings (anything with toUtf8()) are appended as UTF-8, without the logger linking
    // Qt: the Illustrator plug-in links it too.
    template <typename T> logstream &operator<<(const T &value)
    {
        if constexpr (isUtf8Text<T>::value)
            m_buffer << value.toUtf8().toStdString();
        else
            m_buffer << value;
        return *this;
    }

    int type() const { return m_type; }
    const char *tag() const;

private:
    template <typename T, typename = void> struct isUtf8Text : std::false_type
    {
    };
    template <typename T>
    struct isUtf8Text<T, std::void_t<decltype(std::declval<const T &>().toUtf8().toStdString())>>
        : std::true_type
    {
    };

    int m_type;
    std::uint8_t m_outputs;
    std::ostringstream m_buffer;
    log &m_logger;
};

// The console half of a statement: information lines go without tag to standard output,
// errors to standard error, the rest with their tag to standard output. No time prefix.
void printToConsole(const logstream &statement, std::string tag, const std::string &timePrefix,
    const std::string &text);

// Shorthands for the common statement: a line of one level to both the file and the console
// of the process-wide logger, e.g. `toolbox::logger::warningLine() << "text";`.
inline logstream infoLine()
{
    return { log::instance(), logstream::Information, logstream::File | logstream::Console };
}
inline logstream warningLine()
{
    return { log::instance(), logstream::Warning, logstream::File | logstream::Console };
}
inline logstream errorLine()
{
    return { log::instance(), logstream::Error, logstream::File | logstream::Console };
}
inline logstream debugLine()
{
    return { log::instance(), logstream::Debug, logstream::File | logstream::Console };
}

} // namespace toolbox::logger
