#pragma once

#include <string>

namespace plugin::logic {

// Something of the document with a name: a layer or an artboard.
class INamedObject
{
public:
    virtual ~INamedObject() = default;
    // UTF-8.
    virtual std::string name() const = 0;
};

} // namespace plugin::logic
