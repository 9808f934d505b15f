#pragma once

#include "plugin/api/HandleObj.h"
#include "plugin/api/deleters.h"
#include "plugin/sdk/AIXML.h"

#include <cstdint>
#include <vector>

namespace api::xml {

// A node of the current document's XML metadata; never released by the wrapper. Main thread.
class Node : public HandleObj<AIXMLNodeRef, deleters::NoDeleter>
{
public:
    Node() = default;
    explicit Node(AIXMLNodeRef handle)
        : HandleObj(handle, false)
    { }

    // A new element in no tree yet.
    static Node make(const ai::UnicodeString &name);
    static Node documentMetaNode();
    // The plug-in's own child of the metadata root; empty when the document has none.
    static Node pluginMetaNode();
    static const char *pluginNodeName() { return "com.quorvel.illustrator"; }

    // The first child of exactly that name; empty when none.
    Node findChild(const ai::UnicodeString &name) const;
    ai::UnicodeString name() const;
    ai::UnicodeString value() const;
    void value(const ai::UnicodeString &text);
    std::vector<ai::UnicodeString> attributeNames() const;
    ai::UnicodeString attribute(const ai::UnicodeString &name) const;
    void setAttribute(const ai::UnicodeString &name, const ai::UnicodeString &text);
    void removeAttribute(const ai::UnicodeString &name);
    std::int32_t childrenCount() const;
    Node childAt(std::int32_t index) const;
    void appendChild(const Node &node);
    void removeChild(const Node &node);
};

} // namespace api::xml
