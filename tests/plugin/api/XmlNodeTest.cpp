/*
 * Builds a metadata tree through xml::Node in the fake host and reads it back. The plug-in's node
 * is a child of the document's metadata root, found by its name; a Node stands for the host's
 * element by handle, so changes through one wrapper show in another. The second test checks which
 * call and method the text of a failure names.
 */
#include "plugin/api/xml/Node.h"
#include "tests/plugin/PluginHostFixture.h"
#include "tests/plugin/UnicodeTexts.h"

using Strings = std::vector<std::string>;

namespace {

using qv::test::u;

class XmlNodeTest : public qv::test::PluginHostFixture
{
};

TEST_F(XmlNodeTest, buildsAndReadsTheMetadataTree)
{
    // The document has no node of the plug-in's.
    EXPECT_TRUE(api::xml::Node::pluginMetaNode().isEmpty());

    api::xml::Node root = api::xml::Node::documentMetaNode();
    ASSERT_FALSE(root.isEmpty());
    api::xml::Node other = api::xml::Node::make(u("other"));
    api::xml::Node ours = api::xml::Node::make(u(api::xml::Node::pluginNodeName()));
    // Added first so that the search has to pass a foreign sibling; childAt(0) below counts on
    // this order.
    root.appendChild(other);
    root.appendChild(ours);
    ours.value(u("Ünïcode"));
    ours.setAttribute(u("version"), u("3.4.4"));
    ours.setAttribute(u("side"), u("front"));
    // A second set replaces the value and keeps the place: the names stay version, side.
    ours.setAttribute(u("version"), u("3.4.5"));

    const api::xml::Node found = api::xml::Node::pluginMetaNode();
    EXPECT_EQ(found.handle(), ours.handle());
    EXPECT_EQ(found.value().as_UTF8(), "Ünïcode");
    std::vector<std::string> names;
    for (const auto &name : found.attributeNames())
        names.push_back(name.as_UTF8());
    EXPECT_EQ(names, (Strings { "version", "side" }));
    EXPECT_EQ(found.attribute(u("version")).as_UTF8(), "3.4.5");

    ours.removeAttribute(u("side"));
    EXPECT_EQ(found.attributeNames().size(), 1u);
    EXPECT_EQ(root.childrenCount(), 2);
    EXPECT_EQ(root.childAt(0).name().as_UTF8(), "other");
    // Names compare exactly.
    EXPECT_TRUE(root.findChild(u("Other")).isEmpty());
    root.removeChild(ours);
    EXPECT_TRUE(api::xml::Node::pluginMetaNode().isEmpty());
}

TEST_F(XmlNodeTest, failuresNameTheCall)
{
    api::xml::Node root = api::xml::Node::documentMetaNode();
    try {
        // Unlike findChild, which answers with an empty node, a missing attribute throws; no
        // failure is armed here.
        root.attribute(u("missing"));
        ADD_FAILURE() << "no exception";
    } catch (const PluginException &e) {
        EXPECT_EQ(e.message(),
            "AIXMLElementSuite::GetAttribute() failed in xml::Node::attribute() (error code "
            "'PARM')");
    }
    // pluginMetaNode counts the children in its search, so the failure surfaces under
    // childrenCount.
    host.failCalls("AIXMLNodeListSuite::GetLength", kCantHappenErr);
    try {
        api::xml::Node::pluginMetaNode();
        ADD_FAILURE() << "no exception";
    } catch (const PluginException &e) {
        EXPECT_EQ(e.message(),
            "AIXMLNodeListSuite::GetLength() failed in xml::Node::childrenCount() (error code "
            "'CANT')");
    }
}

} // namespace
