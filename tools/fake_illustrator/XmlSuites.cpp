/*
 * Serves document metadata to a plug-in as a tree of nodes, with names and text values passed as
 * opaque handles. Node and entry handles are numbers looked up in the store on each call, while
 * names are real pointers to interned strings. A plug-in takes the root from getDocumentMetadata,
 * makes detached nodes with createElement and links them with appendChild; text goes in and out
 * through entries. Nothing here deletes a node, name or entry, so handles stay usable as long as
 * the store lives.
 */
#include "tools/fake_illustrator/XmlSuites.h"

#include "plugin/sdk/AIXML.h"
#include "tools/fake_illustrator/Host.h"

#include <algorithm>

// The C faces of the XML suites on the host's XML store; see XmlStore for the handles.
namespace fake_illustrator {

namespace {

Host &host() { return Host::current(); }
XmlStore &store() { return host().xml(); }

// A null handle becomes 0. Ids start at 1, so 0 matches no node or entry and can also mean "no
// parent".
std::uint64_t id(const void *handle) { return std::uint64_t(std::uintptr_t(handle)); }
template <typename Handle> Handle handleOf(std::uint64_t id)
{
    return reinterpret_cast<Handle>(std::uintptr_t(id));
}

// Null for an unknown handle. The pointer survives later additions, because a std::map does not
// move its elements; mapItem relies on this when it adds a node while holding another.
XmlStore::sNode *node(const void *handle)
{
    const auto found = store().nodes.find(id(handle));
    return found == store().nodes.end() ? nullptr : &found->second;
}

// Equal texts give the same pointer, since the set keeps one copy and its elements do not move.
// The cast merely fits the handle type: the text is a key of the set and must not be changed
// through it.
AIXMLName intern(const std::string &text)
{
    const auto at = store().names.insert(text).first;
    return reinterpret_cast<AIXMLName>(const_cast<std::string *>(&*at));
}

// Null names nothing.
const std::string *nameText(AIXMLName name) { return reinterpret_cast<const std::string *>(name); }

// Makes a new entry on each call, even for equal text. Nodes and entries draw on one counter, so
// their ids never coincide: after node 1 comes entry 2, then node 3, and entryText finds nothing
// for a node's handle.
AIEntryRef entryOf(const std::string &value)
{
    const std::uint64_t entry = store().nextId++;
    store().entries[entry] = value;
    return handleOf<AIEntryRef>(entry);
}

// Null means no such entry; an entry holding an empty text still gives a pointer.
const std::string *entryText(AIEntryRef entry)
{
    const auto found = store().entries.find(id(entry));
    return found == store().entries.end() ? nullptr : &found->second;
}

// AI XML Document Suite

AIErr getDocumentMetadata(AIXMLNodeRef *root)
{
    if (AIErr error = host().enter("AIXMLDocumentSuite::GetDocumentMetadata"))
        return error;
    const sDocument *document = host().currentDocument();
    if (!document)
        return kNoDocumentErr;
    auto &roots = store().documentRoots;
    // The root is made on the first request and found again by document id afterwards, so repeated
    // calls return the same node and each document has its own.
    if (!roots.count(document->id))
        roots[document->id] = store().add("metadata");
    *root = handleOf<AIXMLNodeRef>(roots[document->id]);
    return kNoErr;
}

AIErr createElement(AIXMLName name, AIXMLNodeRef *element)
{
    if (AIErr error = host().enter("AIXMLDocumentSuite::CreateElement"))
        return error;
    // Null is the one bad name that can be noticed. Any other name is dereferenced, so it must
    // have come from intern.
    if (!nameText(name))
        return kBadParameterErr;
    *element = handleOf<AIXMLNodeRef>(store().add(*nameText(name)));
    return kNoErr;
}

const AIXMLDocumentSuite kXmlDocument { getDocumentMetadata, createElement };

// AI XML Node Suite

template <typename Body> AIErr withNode(const char *function, const void *handle, Body body)
{
    // Comes before the handle is checked, so a call with a bad handle is logged too and an
    // injected failure takes precedence over the bad parameter.
    if (AIErr error = host().enter(function))
        return error;
    XmlStore::sNode *found = node(handle);
    return found ? body(*found) : kBadParameterErr;
}

AIErr getNodeName(AIXMLNodeRef n, AIXMLName *name)
{
    return withNode("AIXMLNodeSuite::GetNodeName", n, [&](XmlStore::sNode &x) {
        *name = intern(x.name);
        return kNoErr;
    });
}

AIErr getNodeValue(AIXMLNodeRef n, AIEntryRef *value)
{
    // The entry is a copy: a later setNodeValue does not alter it. A node whose value was never
    // set gives an entry with an empty text, not an error.
    return withNode("AIXMLNodeSuite::GetNodeValue", n, [&](XmlStore::sNode &x) {
        *value = entryOf(x.value);
        return kNoErr;
    });
}

AIErr setNodeValue(AIXMLNodeRef n, AIEntryRef value)
{
    return withNode("AIXMLNodeSuite::SetNodeValue", n, [&](XmlStore::sNode &x) {
        const std::string *text = entryText(value);
        if (!text)
            return kBadParameterErr;
        x.value = *text;
        return kNoErr;
    });
}

AIErr getAttributes(AIXMLNodeRef n, AIXMLNamedNodeMapRef *attributes)
{
    // The map handle is the node's own id, so it is a live view: attributes set or removed later
    // show through it. withNode is used just to make sure the node exists.
    return withNode("AIXMLNodeSuite::GetAttributes", n, [&](XmlStore::sNode &) {
        *attributes = handleOf<AIXMLNamedNodeMapRef>(id(n));
        return kNoErr;
    });
}

AIErr getChildNodes(AIXMLNodeRef n, AIXMLNodeListRef *children)
{
    // A live view like the attribute map, so positions shift during removal. With children 5, 7
    // and 9, removing 5 makes 7 item 0; a loop that removes them all should keep taking item 0 or
    // run backwards.
    return withNode("AIXMLNodeSuite::GetChildNodes", n, [&](XmlStore::sNode &) {
        *children = handleOf<AIXMLNodeListRef>(id(n));
        return kNoErr;
    });
}

AIErr appendChild(AIXMLNodeRef n, AIXMLNodeRef child)
{
    return withNode("AIXMLNodeSuite::AppendChild", n, [&](XmlStore::sNode &x) {
        XmlStore::sNode *c = node(child);
        // A child must have no parent yet, so moving a node takes a removeChild first. This keeps
        // a node from being listed under two parents or twice under one.
        if (!c || c->parent != 0 || child == n)
            return kBadParameterErr;
        // The link is stored on both sides, and the two must change together, here and in
        // removeChild.
        c->parent = id(n);
        x.children.push_back(id(child));
        return kNoErr;
    });
}

AIErr removeChild(AIXMLNodeRef n, AIXMLNodeRef child)
{
    return withNode("AIXMLNodeSuite::RemoveChild", n, [&](XmlStore::sNode &x) {
        // Looks among the direct children only; a deeper descendant is a bad parameter.
        const auto at = std::find(x.children.begin(), x.children.end(), id(child));
        if (at == x.children.end())
            return kBadParameterErr;
        x.children.erase(at);
        // The node itself stays in the store with its own children, so its handle remains valid
        // and it can be appended again.
        node(child)->parent = 0;
        return kNoErr;
    });
}

AIXMLName nameFromUnicodeString(const ai::UnicodeString &text)
{
    // The function returns a name, not an error code, so the result of enter has nowhere to go.
    host().enter("AIXMLNodeSuite::NameFromUnicodeString");
    return intern(text.as_UTF8());
}

AIErr unicodeStringFromName(AIXMLName name, ai::UnicodeString &text)
{
    if (AIErr error = host().enter("AIXMLNodeSuite::UnicodeStringFromName"))
        return error;
    if (!nameText(name))
        return kBadParameterErr;
    text = ai::UnicodeString::FromUTF8(*nameText(name));
    return kNoErr;
}

const AIXMLNodeSuite kXmlNode { getNodeName, getNodeValue, setNodeValue, getAttributes,
    getChildNodes, appendChild, removeChild, nameFromUnicodeString, unicodeStringFromName };

// AI XML Node List Suite

AIErr listLength(AIXMLNodeListRef list, std::int32_t *length)
{
    return withNode("AIXMLNodeListSuite::GetLength", list, [&](XmlStore::sNode &x) {
        *length = std::int32_t(x.children.size());
        return kNoErr;
    });
}

AIErr listItem(AIXMLNodeListRef list, std::int32_t index, AIXMLNodeRef *item)
{
    return withNode("AIXMLNodeListSuite::GetItem", list, [&](XmlStore::sNode &x) {
        // Valid positions run from 0 to size - 1; an empty list refuses every index.
        if (index < 0 || std::size_t(index) >= x.children.size())
            return kBadParameterErr;
        *item = handleOf<AIXMLNodeRef>(x.children[std::size_t(index)]);
        return kNoErr;
    });
}

const AIXMLNodeListSuite kXmlNodeList { listLength, listItem };

// AI XML Named Node Map Suite: each item is a fresh node holding the attribute.

AIErr mapLength(AIXMLNamedNodeMapRef map, std::int32_t *length)
{
    // Takes the same id as listLength would, but counts attributes: the handle's type alone
    // decides which of the two is meant.
    return withNode("AIXMLNamedNodeMapSuite::GetLength", map, [&](XmlStore::sNode &x) {
        *length = std::int32_t(x.attributes.size());
        return kNoErr;
    });
}

AIErr mapItem(AIXMLNamedNodeMapRef map, std::int32_t index, AIXMLNodeRef *item)
{
    return withNode("AIXMLNamedNodeMapSuite::GetItem", map, [&](XmlStore::sNode &x) {
        if (index < 0 || std::size_t(index) >= x.attributes.size())
            return kBadParameterErr;
        const auto attribute = x.attributes[std::size_t(index)];
        // The new node is detached, and setting its value leaves the element's attribute as it
        // was. Each call adds another: if the next id is 8, asking for item 0 twice gives nodes 8
        // and 9, so items cannot be compared by handle.
        const std::uint64_t added = store().add(attribute.first);
        store().nodes[added].value = attribute.second;
        *item = handleOf<AIXMLNodeRef>(added);
        return kNoErr;
    });
}

const AIXMLNamedNodeMapSuite kXmlNamedNodeMap { mapLength, mapItem };

// AI XML Element Suite

AIErr getAttribute(AIXMLNodeRef element, AIXMLName name, AIEntryRef *value)
{
    return withNode("AIXMLElementSuite::GetAttribute", element, [&](XmlStore::sNode &x) {
        const std::string *key = nameText(name);
        for (const auto &attribute : x.attributes) {
            // A null name matches nothing and ends like a missing attribute, in a bad parameter.
            if (key && attribute.first == *key) {
                *value = entryOf(attribute.second);
                return kNoErr;
            }
        }
        return kBadParameterErr;
    });
}

AIErr setAttribute(AIXMLNodeRef element, AIXMLName name, AIEntryRef value)
{
    return withNode("AIXMLElementSuite::SetAttribute", element, [&](XmlStore::sNode &x) {
        const std::string *key = nameText(name);
        const std::string *text = entryText(value);
        // Both are checked before anything changes, so a refused call leaves the attributes as
        // they were.
        if (!key || !text)
            return kBadParameterErr;
        for (auto &attribute : x.attributes) {
            if (attribute.first == *key) {
                // Overwriting in place keeps names unique and the order stable: with a and b
                // present, setting a leaves it at index 0, while a new c goes to index 2.
                attribute.second = *text;
                return kNoErr;
            }
        }
        x.attributes.emplace_back(*key, *text);
        return kNoErr;
    });
}

AIErr removeAttribute(AIXMLNodeRef element, AIXMLName name)
{
    return withNode("AIXMLElementSuite::RemoveAttribute", element, [&](XmlStore::sNode &x) {
        const std::string *key = nameText(name);
        const auto at = std::find_if(x.attributes.begin(), x.attributes.end(),
            [&](const auto &attribute) { return key && attribute.first == *key; });
        if (at == x.attributes.end())
            return kBadParameterErr;
        // Later attributes move down one index, which open map handles see at once.
        x.attributes.erase(at);
        return kNoErr;
    });
}

const AIXMLElementSuite kXmlElement { getAttribute, setAttribute, removeAttribute };

// AI Entry Suite

AIEntryRef fromUnicodeString(const ai::UnicodeString &text)
{
    // As with nameFromUnicodeString, an injected failure cannot be reported through this return
    // type.
    host().enter("AIEntrySuite::FromUnicodeString");
    return entryOf(text.as_UTF8());
}

AIErr toUnicodeString(AIEntryRef entry, ai::UnicodeString &text)
{
    if (AIErr error = host().enter("AIEntrySuite::ToUnicodeString"))
        return error;
    const std::string *value = entryText(entry);
    if (!value)
        return kBadParameterErr;
    text = ai::UnicodeString::FromUTF8(*value);
    return kNoErr;
}

const AIEntrySuite kEntry { fromUnicodeString, toUnicodeString };

} // namespace

// Returned untyped to fit the list of offered suites; the tables are constants that last for the
// whole program, so the caller frees nothing.
const void *xmlDocumentSuite() { return &kXmlDocument; }
const void *xmlNodeSuite() { return &kXmlNode; }
const void *xmlNodeListSuite() { return &kXmlNodeList; }
const void *xmlNamedNodeMapSuite() { return &kXmlNamedNodeMap; }
const void *xmlElementSuite() { return &kXmlElement; }
const void *entrySuite() { return &kEntry; }

} // namespace fake_illustrator
