#pragma once

#include <memory>
#include <string>
#include <vector>

namespace plugin::logic {

// Names compared as Unicode text without regard to case (UTF-8 in, each character lowered on
// its own).

// The position, in characters, of `name` inside `text`; -1 when it does not occur.
int findName(const std::string &name, const std::string &text);
bool sameName(const std::string &a, const std::string &b);

// The candidates among `objects` for one side. With an `override`: those whose whole name is
// the override. Otherwise those whose name contains the first of `names`, then those that
// contain the second and were not taken yet, and so on; each group in the objects' order.
template <typename T>
std::vector<std::shared_ptr<T>> findByNames(const std::vector<std::shared_ptr<T>> &objects,
    const std::vector<std::string> &names, const std::string &override)
{
    std::vector<std::shared_ptr<T>> found;
    const auto taken = [&](const std::shared_ptr<T> &object) {
        for (const auto &other : found) {
            if (other == object)
                return true;
        }
        return false;
    };
    if (!override.empty()) {
        for (const auto &object : objects) {
            if (sameName(object->name(), override))
                found.push_back(object);
        }
        return found;
    }
    for (const std::string &name : names) {
        for (const auto &object : objects) {
            if (findName(name, object->name()) >= 0 && !taken(object))
                found.push_back(object);
        }
    }
    return found;
}

} // namespace plugin::logic
