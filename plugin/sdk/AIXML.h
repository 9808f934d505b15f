#pragma once

#include "plugin/sdk/AITypes.h"
#include "plugin/sdk/AIUnicodeString.h"

// The XML tree of a document's metadata: nodes, their children and attributes; names and
// values pass through the host's name and entry types.

typedef struct _t_AIXMLNode *AIXMLNodeRef;
typedef struct _t_AIXMLNodeList *AIXMLNodeListRef;
typedef struct _t_AIXMLNamedNodeMap *AIXMLNamedNodeMapRef;
typedef struct _t_AIXMLName *AIXMLName;
typedef struct _t_AIEntry *AIEntryRef;

constexpr const char *kAIXMLDocumentSuite = "AI XML Document Suite";
constexpr const char *kAIXMLNodeSuite = "AI XML Node Suite";
constexpr const char *kAIXMLNodeListSuite = "AI XML Node List Suite";
constexpr const char *kAIXMLNamedNodeMapSuite = "AI XML Named Node Map Suite";
constexpr const char *kAIXMLElementSuite = "AI XML Element Suite";
constexpr const char *kAIEntrySuite = "AI Entry Suite";

struct AIXMLDocumentSuite
{
    // The root of the current document's metadata.
    AIErr (*GetDocumentMetadata)(AIXMLNodeRef *root);
    // A new element in no tree yet.
    AIErr (*CreateElement)(AIXMLName name, AIXMLNodeRef *element);
};

struct AIXMLNodeSuite
{
    AIErr (*GetNodeName)(AIXMLNodeRef node, AIXMLName *name);
    AIErr (*GetNodeValue)(AIXMLNodeRef node, AIEntryRef *value);
    AIErr (*SetNodeValue)(AIXMLNodeRef node, AIEntryRef value);
    AIErr (*GetAttributes)(AIXMLNodeRef node, AIXMLNamedNodeMapRef *attributes);
    AIErr (*GetChildNodes)(AIXMLNodeRef node, AIXMLNodeListRef *children);
    AIErr (*AppendChild)(AIXMLNodeRef node, AIXMLNodeRef child);
    AIErr (*RemoveChild)(AIXMLNodeRef node, AIXMLNodeRef child);
    AIXMLName (*NameFromUnicodeString)(const ai::UnicodeString &text);
    AIErr (*UnicodeStringFromName)(AIXMLName name, ai::UnicodeString &text);
};

struct AIXMLNodeListSuite
{
    AIErr (*GetLength)(AIXMLNodeListRef list, std::int32_t *length);
    AIErr (*GetItem)(AIXMLNodeListRef list, std::int32_t index, AIXMLNodeRef *node);
};

// Attributes are nodes whose name is the attribute's and whose value is its value.
struct AIXMLNamedNodeMapSuite
{
    AIErr (*GetLength)(AIXMLNamedNodeMapRef map, std::int32_t *length);
    AIErr (*GetItem)(AIXMLNamedNodeMapRef map, std::int32_t index, AIXMLNodeRef *node);
};

struct AIXMLElementSuite
{
    AIErr (*GetAttribute)(AIXMLNodeRef element, AIXMLName name, AIEntryRef *value);
    AIErr (*SetAttribute)(AIXMLNodeRef element, AIXMLName name, AIEntryRef value);
    AIErr (*RemoveAttribute)(AIXMLNodeRef element, AIXMLName name);
};

struct AIEntrySuite
{
    AIEntryRef (*FromUnicodeString)(const ai::UnicodeString &text);
    AIErr (*ToUnicodeString)(AIEntryRef entry, ai::UnicodeString &text);
};
