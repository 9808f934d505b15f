#pragma once

#include "toolbox/logger/logstream.h"

// The plug-in's log statements: to its log file only, since inside the host there is no
// console to write to. Any thread.
namespace plugin::log {

inline toolbox::logger::logstream info()
{
    return { toolbox::logger::log::instance(), toolbox::logger::logstream::Information,
        toolbox::logger::logstream::File };
}
inline toolbox::logger::logstream error()
{
    return { toolbox::logger::log::instance(), toolbox::logger::logstream::Error,
        toolbox::logger::logstream::File };
}
// Written nowhere: the routine failures of the link loop would flood the file every second.
inline toolbox::logger::logstream silent()
{
    return { toolbox::logger::log::instance(), toolbox::logger::logstream::Debug, 0 };
}

} // namespace plugin::log
