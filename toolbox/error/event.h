#pragma once

#include <cstdint>
#include <string>
#include <thread>

namespace toolbox::error {

// Where a report comes from: the reporting function's full signature and thread.
struct location
{
    location(const char *functionSignature, std::thread::id thread)
        : threadId(thread)
        , text(functionSignature ? functionSignature : "")
    { }

    std::thread::id threadId;
    std::string text;
};

// One reported failure, as handed to every registered handler.
struct event
{
    static constexpr std::uint8_t kError = 1;
    static constexpr std::uint8_t kFatal = 2;
    static constexpr std::uint8_t kWarning = 8; // always together with kError

    event(std::string messageText, std::string detailsText, const error::location &where,
        std::uint8_t eventFlags)
        : flags(eventFlags)
        , threadId(where.threadId)
        , location(where.text)
        , message(std::move(messageText))
        , details(std::move(detailsText))
    { }

    std::uint8_t flags;
    std::thread::id threadId;
    std::string location;
    std::string message; // what the user is shown
    std::string details; // further explanation
};

} // namespace toolbox::error

// The location of the calling function on the calling thread.
#define TOOLBOX_ERROR_HERE()                                                                       \
    ::toolbox::error::location(__PRETTY_FUNCTION__, std::this_thread::get_id())
