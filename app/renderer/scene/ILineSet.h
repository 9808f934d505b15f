#pragma once

namespace app::renderer {

// A renderable that the scene draws in its line pass (pass 2) instead of the colour pass: the
// line-set components.
class ILineSet
{
public:
    virtual ~ILineSet() = default;
};

} // namespace app::renderer
