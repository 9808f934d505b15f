#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace fake_illustrator {

// The XML nodes of every document's metadata, with the host's interned names and entries.
// Node, list and map handles are node ids (a list or map stands for its node's children or
// attributes); names are pointers to interned texts; entries are ids of stored values. Lives
// as long as its host; metadata is not part of undo.
struct XmlStore
{
    struct sNode
    {
        std::string name;
        std::string value;
        std::vector<std::pair<std::string, std::string>> attributes; // in the order set
        std::vector<std::uint64_t> children;
        std::uint64_t parent = 0;
    };

    std::uint64_t add(const std::string &name)
    {
        nodes[nextId] = { name, {}, {}, {}, 0 };
        return nextId++;
    }

    std::map<std::uint64_t, sNode> nodes;
    std::map<std::uint64_t, std::uint64_t> documentRoots; // document id to its root node
    std::set<std::string> names;
    std::map<std::uint64_t, std::string> entries;
    std::uint64_t nextId = 1;
};

} // namespace fake_illustrator
