/*
 * Wraps the host's XML suites so that metadata nodes can be read and changed through small handle
 * objects. Work starts at a root from documentMetaNode() or at pluginMetaNode(), goes down with
 * findChild() or childAt(), and ends in calls on names, values and attributes. A host error code
 * is raised with a text that names the suite call and the method. Nodes from make() join a tree
 * through appendChild().
 */
#include "plugin/api/xml/Node.h"

#include "plugin/api/raiseOnError.h"
#include "plugin/host/Suites.h"

namespace api::xml {

namespace {

// The name and entry conversions are not checked: the host makes them from any text.
AIXMLName xmlName(const ai::UnicodeString &name) { return sAIXMLNode->NameFromUnicodeString(name); }

// Shared by name() and attributeNames(), since an attribute is itself a node with a name; `where`
// ends the error text so that it names the calling method.
ai::UnicodeString nameText(AIXMLNodeRef node, const char *where)
{
    AIXMLName name = nullptr;
    raiseOnError(sAIXMLNode->GetNodeName(node, &name),
        std::string("AIXMLNodeSuite::GetNodeName() failed in ") + where);
    ai::UnicodeString text;
    raiseOnError(sAIXMLNode->UnicodeStringFromName(name, text),
        std::string("AIXMLNodeSuite::UnicodeStringFromName() failed in ") + where);
    return text;
}

// The host hands out node values and attribute texts as entries, so value() and attribute() both
// fetch an entry first and turn it into text here.
ai::UnicodeString entryText(AIEntryRef entry, const char *where)
{
    ai::UnicodeString text;
    raiseOnError(sAIEntry->ToUnicodeString(entry, text),
        std::string("AIEntrySuite::ToUnicodeString() failed in ") + where);
    return text;
}

} // namespace

Node Node::make(const ai::UnicodeString &name)
{
    AIXMLNodeRef node = nullptr;
    raiseOnError(sAIXMLDocument->CreateElement(xmlName(name), &node),
        "AIXMLDocumentSuite::CreateElement() failed in xml::Node::make()");
    return Node(node);
}

Node Node::documentMetaNode()
{
    // Fetched anew at each call, so the root is that of the document current at that moment.
    AIXMLNodeRef root = nullptr;
    raiseOnError(sAIXMLDocument->GetDocumentMetadata(&root),
        "AIXMLDocumentSuite::GetDocumentMetadata() failed in xml::Node::documentMetaNode()");
    return Node(root);
}

Node Node::pluginMetaNode()
{
    AIXMLNodeRef root = nullptr;
    raiseOnError(sAIXMLDocument->GetDocumentMetadata(&root),
        "AIXMLDocumentSuite::GetDocumentMetadata() failed in xml::Node::pluginMetaNode()");
    // Looks among the root's direct children and adds nothing when the node is missing; a caller
    // that needs one creates it with make() and appendChild().
    return Node(root).findChild(ai::UnicodeString::FromUTF8(pluginNodeName()));
}

// Linear search in child order, so of two children with the same name the second is not reached.
// childAt() asks the host for the list again at each step.
Node Node::findChild(const ai::UnicodeString &name) const
{
    const std::int32_t count = childrenCount();
    for (std::int32_t i = 0; i < count; ++i) {
        Node child = childAt(i);
        if (child.name() == name)
            return child;
    }
    return {};
}

ai::UnicodeString Node::name() const { return nameText(handle(), "xml::Node::name()"); }

ai::UnicodeString Node::value() const
{
    AIEntryRef entry = nullptr;
    raiseOnError(sAIXMLNode->GetNodeValue(handle(), &entry),
        "AIXMLNodeSuite::GetNodeValue() failed in xml::Node::value()");
    return entryText(entry, "xml::Node::value()");
}

void Node::value(const ai::UnicodeString &text)
{
    raiseOnError(sAIXMLNode->SetNodeValue(handle(), sAIEntry->FromUnicodeString(text)),
        "AIXMLNodeSuite::SetNodeValue() failed in xml::Node::value()");
}

// Names come in the order of the host's map; a length of 0 gives an empty vector.
std::vector<ai::UnicodeString> Node::attributeNames() const
{
    AIXMLNamedNodeMapRef map = nullptr;
    raiseOnError(sAIXMLNode->GetAttributes(handle(), &map),
        "AIXMLNodeSuite::GetAttributes() failed in xml::Node::attributeNames()");
    std::int32_t length = 0;
    raiseOnError(sAIXMLNamedNodeMap->GetLength(map, &length),
        "AIXMLNamedNodeMapSuite::GetLength() failed in xml::Node::attributeNames()");
    std::vector<ai::UnicodeString> names;
    for (std::int32_t i = 0; i < length; ++i) {
        AIXMLNodeRef item = nullptr;
        raiseOnError(sAIXMLNamedNodeMap->GetItem(map, i, &item),
            "AIXMLNamedNodeMapSuite::GetItem() failed in xml::Node::attributeNames()");
        names.push_back(nameText(item, "xml::Node::attributeNames()"));
    }
    return names;
}

// An error from GetAttribute raises; it is not turned into an empty text.
ai::UnicodeString Node::attribute(const ai::UnicodeString &name) const
{
    AIEntryRef entry = nullptr;
    raiseOnError(sAIXMLElement->GetAttribute(handle(), xmlName(name), &entry),
        "AIXMLElementSuite::GetAttribute() failed in xml::Node::attribute()");
    return entryText(entry, "xml::Node::attribute()");
}

void Node::setAttribute(const ai::UnicodeString &name, const ai::UnicodeString &text)
{
    raiseOnError(
        sAIXMLElement->SetAttribute(handle(), xmlName(name), sAIEntry->FromUnicodeString(text)),
        "AIXMLElementSuite::SetAttribute() failed in xml::Node::setAttribute()");
}

void Node::removeAttribute(const ai::UnicodeString &name)
{
    raiseOnError(sAIXMLElement->RemoveAttribute(handle(), xmlName(name)),
        "AIXMLElementSuite::RemoveAttribute() failed in xml::Node::removeAttribute()");
}

// No filter by node type: the number covers what GetChildNodes lists and is the exclusive upper
// bound for childAt().
std::int32_t Node::childrenCount() const
{
    AIXMLNodeListRef list = nullptr;
    raiseOnError(sAIXMLNode->GetChildNodes(handle(), &list),
        "AIXMLNodeSuite::GetChildNodes() failed in xml::Node::childrenCount()");
    std::int32_t length = 0;
    raiseOnError(sAIXMLNodeList->GetLength(list, &length),
        "AIXMLNodeListSuite::GetLength() failed in xml::Node::childrenCount()");
    return length;
}

// Valid indexes run from 0 to childrenCount() - 1. The list is read again at each call, so after
// child 0 of three is removed, the former child 1 is at index 0; a loop that removes by index
// should run from the end.
Node Node::childAt(std::int32_t index) const
{
    AIXMLNodeListRef list = nullptr;
    raiseOnError(sAIXMLNode->GetChildNodes(handle(), &list),
        "AIXMLNodeSuite::GetChildNodes() failed in xml::Node::childAt()");
    AIXMLNodeRef child = nullptr;
    raiseOnError(sAIXMLNodeList->GetItem(list, index, &child),
        "AIXMLNodeListSuite::GetItem() failed in xml::Node::childAt()");
    return Node(child);
}

void Node::appendChild(const Node &node)
{
    raiseOnError(sAIXMLNode->AppendChild(handle(), node.handle()),
        "AIXMLNodeSuite::AppendChild() failed in xml::Node::appendChild()");
}

// Takes the child itself, so look it up first; findChild() may give an empty node, which the
// caller has to check for.
void Node::removeChild(const Node &node)
{
    raiseOnError(sAIXMLNode->RemoveChild(handle(), node.handle()),
        "AIXMLNodeSuite::RemoveChild() failed in xml::Node::removeChild()");
}

} // namespace api::xml
