#include "toolbox/qt/model/serializer/Xml.h"

#include "tests/support/QtPrinters.h"
#include "toolbox/error/exception.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QPointF>
#include <QRegularExpression>
#include <QTextCodec>
#include <QXmlStreamReader>

#include <memory>
#include <ostream>
#include <vector>

// A value whose conversion from text always fails, as a damaged stored value would.
struct BrittleValue
{
    int number = 0;
};
Q_DECLARE_METATYPE(BrittleValue)

namespace {

using toolbox::qt::model::VersionHandler;
using toolbox::qt::model::serializer::Xml;

constexpr int kFormatVersion = 7;

// Every map counts as current, so loading never upgrades.
class FixedVersionHandler : public VersionHandler
{
public:
    FixedVersionHandler()
        : VersionHandler({})
    { }
    int versionOf(const QVariantMap &) const override { return kFormatVersion; }
    int currentVersion() const override { return kFormatVersion; }
};

// The written XML as a tree, read with Qt's stream reader so the checks do not depend on
// attribute order.
struct Node
{
    QString name;
    QMap<QString, QString> attributes;
    std::vector<Node> children;

    const Node *child(const QString &childName) const
    {
        for (const Node &node : children) {
            if (node.name == childName)
                return &node;
        }
        return nullptr;
    }
};

Node readElement(QXmlStreamReader &reader)
{
    Node node;
    node.name = reader.name().toString();
    for (const QXmlStreamAttribute &attribute : reader.attributes())
        node.attributes.insert(attribute.name().toString(), attribute.value().toString());
    while (reader.readNextStartElement())
        node.children.push_back(readElement(reader));
    return node;
}

Node readTree(const QByteArray &xml)
{
    QXmlStreamReader reader(xml);
    EXPECT_TRUE(reader.readNextStartElement()) << xml.toStdString();
    Node root = readElement(reader);
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    return root;
}

// Maps and lists compare entry by entry and every value by its type too: QVariant's own
// comparison would accept the text "3" for the int 3.
void expectSame(const QVariant &expected, const QVariant &actual, const std::string &path)
{
    SCOPED_TRACE(path);
    ASSERT_STREQ(expected.typeName(), actual.typeName());
    if (expected.userType() == QMetaType::QVariantMap) {
        const QVariantMap expectedMap = expected.toMap();
        const QVariantMap actualMap = actual.toMap();
        ASSERT_EQ(expectedMap.keys(), actualMap.keys());
        for (auto it = expectedMap.cbegin(); it != expectedMap.cend(); ++it)
            expectSame(it.value(), actualMap.value(it.key()), path + "." + it.key().toStdString());
    } else if (expected.userType() == QMetaType::QVariantList) {
        const QVariantList expectedList = expected.toList();
        const QVariantList actualList = actual.toList();
        ASSERT_EQ(expectedList.size(), actualList.size());
        for (int i = 0; i < expectedList.size(); ++i)
            expectSame(expectedList.at(i), actualList.at(i), path + "[" + std::to_string(i) + "]");
    } else {
        EXPECT_EQ(expected, actual);
    }
}

class XmlTest : public ::testing::Test
{
protected:
    QByteArray write(const QVariantMap &map)
    {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        m_xml.save(map, &buffer);
        buffer.close();
        return buffer.data();
    }

    QVariantMap read(const QByteArray &xml)
    {
        QBuffer buffer;
        buffer.setData(xml);
        buffer.open(QIODevice::ReadOnly);
        return m_xml.load(&buffer);
    }

    Xml m_xml { std::make_shared<FixedVersionHandler>() };
};

QVariantMap storeLikeDocument()
{
    const QVariantMap inner { { "model_type", "Inner" }, { "depth", 2 } };
    const QVariantList flaps {
        QVariantMap { { "model_type", "Flap" }, { "angle", 90.5 }, { "label", "lid" } },
        QVariantMap { { "model_type", "Flap" }, { "angle", -180.0 }, { "inner", inner } },
    };
    const QVariantMap root {
        { "model_type", "RootStore" },
        { "count", 3 },
        { "ratio", 0.1 },
        { "scale", 1e-300 },
        { "big", qlonglong(1) << 40 },
        { "visible", true },
        { "name", QString::fromUtf8("Box \u00fc & <x> \"q\" 'a'\nline\ttab") },
        { "flaps", flaps },
    };
    return { { "type", "app::model::TestDocument" }, { "version", kFormatVersion },
        { "root", root } };
}

TEST(XmlSerializerTest, refusesNullHandler)
{
    try {
        Xml xml(nullptr);
        FAIL() << "no exception";
    } catch (const toolbox::error::exception &error) {
        EXPECT_STREQ("VersionHandler can not be null.", error.what());
        EXPECT_TRUE(error.fatal); // a caller's bug, not bad input
    }
}

TEST_F(XmlTest, nestedStoreMapRoundTrips)
{
    const QVariantMap document = storeLikeDocument();
    expectSame(document, read(write(document)), "document");
}

TEST_F(XmlTest, writesDeclarationAndIndentedDocumentElement)
{
    const QByteArray xml = write(storeLikeDocument());

    const QByteArray codec = QTextCodec::codecForLocale()->name();
    EXPECT_TRUE(xml.startsWith("<?xml version=\"1.0\" encoding=\"" + codec + "\"?>\n"))
        << xml.toStdString();
    EXPECT_TRUE(xml.contains("\n    <root type=\"RootStore\">\n")) << xml.toStdString();
    EXPECT_TRUE(xml.contains("\n        <flaps type=\"QVariantList\">\n")) << xml.toStdString();
    EXPECT_FALSE(xml.contains("model_type"));

    const Node document = readTree(xml);
    EXPECT_EQ("document", document.name);
    EXPECT_EQ((QMap<QString, QString> { { "version", "7" } }), document.attributes);

    const Node *version = document.child("version");
    ASSERT_TRUE(version);
    EXPECT_EQ(
        (QMap<QString, QString> { { "type", "int" }, { "value", "7" } }), version->attributes);

    const Node *root = document.child("root");
    ASSERT_TRUE(root);
    EXPECT_EQ((QMap<QString, QString> { { "type", "RootStore" } }), root->attributes);
    const Node *ratio = root->child("ratio");
    ASSERT_TRUE(ratio);
    EXPECT_EQ(
        (QMap<QString, QString> { { "type", "double" }, { "value", "0.1" } }), ratio->attributes);

    const Node *flaps = root->child("flaps");
    ASSERT_TRUE(flaps);
    ASSERT_EQ(2u, flaps->children.size());
    EXPECT_EQ("item_0", flaps->children[0].name);
    EXPECT_EQ("item_1", flaps->children[1].name);
    EXPECT_EQ((QMap<QString, QString> { { "type", "Flap" } }), flaps->children[1].attributes);
    const Node *inner = flaps->children[1].child("inner");
    ASSERT_TRUE(inner);
    EXPECT_EQ((QMap<QString, QString> { { "type", "Inner" } }), inner->attributes);
}

TEST_F(XmlTest, writesSpecialValuesAsAttributes)
{
    const QByteArray bytes("\x00\x01\xfe\xff text", 9);
    const QVariantMap root {
        { "model_type", "Store" },
        { "emptyMap", QVariantMap() },
        { "emptyList", QVariantList() },
        { "invalid", QVariant() },
        { "nullText", "null" },
        { "bytes", bytes },
        { "plainItems", QVariantList { 5 } },
    };
    const Node document = readTree(write({ { "root", root } }));
    const Node *store = document.child("root");
    ASSERT_TRUE(store);

    struct Case
    {
        const char *key;
        QMap<QString, QString> attributes;
    };
    const Case cases[] = {
        { "emptyMap", {} },
        { "emptyList", { { "type", "QVariantList" } } },
        { "invalid", { { "value", "null" } } },
        { "nullText", { { "type", "QString" }, { "value", "null" } } },
        { "bytes",
            { { "type", "QByteArray" }, { "value", QString::fromLatin1(bytes.toBase64()) } } },
        { "plainItems", { { "type", "QVariantList" } } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        const Node *element = store->child(c.key);
        ASSERT_TRUE(element);
        EXPECT_EQ(c.attributes, element->attributes);
    }
    EXPECT_TRUE(store->child("emptyMap")->children.empty());
    EXPECT_TRUE(store->child("emptyList")->children.empty());
    // A list item that is no map is written as an empty map.
    const Node *plainItems = store->child("plainItems");
    ASSERT_EQ(1u, plainItems->children.size());
    EXPECT_EQ("item_0", plainItems->children[0].name);
    EXPECT_TRUE(plainItems->children[0].attributes.isEmpty());
    EXPECT_TRUE(plainItems->children[0].children.empty());
}

TEST_F(XmlTest, readsBackEdgeValues)
{
    const QByteArray allBytes = [] {
        QByteArray bytes;
        for (int i = 0; i < 256; ++i)
            bytes.append(char(i));
        return bytes;
    }();

    struct Case
    {
        const char *name;
        QVariant written;
        QVariant expected;
    };
    const Case cases[] = {
        { "empty nested map is dropped", QVariantMap(), QVariant() },
        { "empty list reads as empty string", QVariantList(), QString("") },
        { "list item without type", QVariantList { QVariantMap { { "n", 1 } } },
            QVariantList { QVariantMap { { "model_type", "" }, { "n", 1 } } } },
        { "list item that is no map", QVariantList { 5, "text" },
            QVariantList {
                QVariantMap { { "model_type", "" } }, QVariantMap { { "model_type", "" } } } },
        { "invalid value", QVariant(), QVariant() },
        { "text null stays text", QString("null"), QString("null") },
        { "empty text", QString(""), QString("") },
        { "bytes", allBytes, allBytes },
        { "float", 0.25f, 0.25f },
        { "unsigned", 4000000000u, 4000000000u },
        { "false", false, false },
        { "nested store", QVariantMap { { "model_type", "Bare" }, { "x", 1 } },
            QVariantMap { { "model_type", "Bare" }, { "x", 1 } } },
        // Nothing below the element but its "type": read as a leaf of an unknown type.
        { "store with only model_type", QVariantMap { { "model_type", "Bare" } }, QString("") },
        { "numeric model_type", QVariantMap { { "model_type", 5 }, { "x", 1 } },
            QVariantMap { { "model_type", "5" }, { "x", 1 } } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QVariantMap loaded = read(write(
            { { "root", QVariantMap { { "model_type", "Store" }, { "value", c.written } } } }));
        QVariantMap expectedRoot { { "model_type", "Store" } };
        if (c.expected.isValid() || c.written.userType() != QMetaType::QVariantMap)
            expectedRoot.insert("value", c.expected);
        expectSame(
            QVariantMap({ { "version", "7" }, { "root", expectedRoot } }), loaded, "document");
    }
}

TEST_F(XmlTest, readsHandWrittenDocuments)
{
    struct Case
    {
        const char *name;
        const char *xml;
        QVariantMap expected;
    };
    const Case cases[] = {
        { "version attribute as text", "<document version=\"12\"/>", { { "version", "12" } } },
        { "no version attribute", "<document/>", {} },
        { "version element replaces the attribute",
            "<document version=\"12\"><version type=\"int\" value=\"13\"/></document>",
            { { "version", 13 } } },
        { "unregistered type name stays text",
            "<document><v type=\"NoSuchType\" value=\"abc\"/></document>", { { "v", "abc" } } },
        { "leaf without type is text", "<document><v value=\"abc\"/></document>",
            { { "v", "abc" } } },
        { "element without attributes or children is skipped",
            "<document><v/><w type=\"int\" value=\"1\"/></document>", { { "w", 1 } } },
        { "later element of the same name wins",
            "<document><v type=\"int\" value=\"1\"/><v type=\"QString\" value=\"2\"/></document>",
            { { "v", "2" } } },
        { "element with children but no type has no model_type",
            "<document><s><n type=\"int\" value=\"1\"/></s></document>",
            { { "s", QVariantMap { { "n", 1 } } } } },
        { "list items are read by position whatever their names",
            "<document><l type=\"QVariantList\"><a type=\"A\"/><b><n type=\"int\" value=\"2\"/></b>"
            "</l></document>",
            { { "l",
                QVariantList { QVariantMap { { "model_type", "A" } },
                    QVariantMap { { "model_type", "" }, { "n", 2 } } } } } },
        { "text that is no number", "<document><v type=\"int\" value=\"abc\"/></document>",
            { { "v", 0 } } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        expectSame(c.expected, read(c.xml), "document");
    }
}

TEST_F(XmlTest, failedConversionIsLoggedAndReadsAsInvalid)
{
    static const bool registered = [] {
        qRegisterMetaType<BrittleValue>("BrittleValue");
        return QMetaType::registerConverter<QString, BrittleValue>(
            [](const QString &text) -> BrittleValue {
                throw std::runtime_error("damaged text " + text.toStdString());
            });
    }();
    ASSERT_TRUE(registered);

    ::testing::internal::CaptureStdout();
    const QVariantMap loaded = read("<document><b type=\"BrittleValue\" value=\"x\"/>"
                                    "<n type=\"int\" value=\"4\"/></document>");
    const std::string console = ::testing::internal::GetCapturedStdout();

    expectSame(QVariantMap({ { "b", QVariant() }, { "n", 4 } }), loaded, "document");
    EXPECT_NE(
        std::string::npos, console.find("An error occurred while reading key = b : damaged text x"))
        << console;
}

TEST_F(XmlTest, malformedInputThrowsParseError)
{
    const char *inputs[] = { "", "not xml", "<document>", "<document>\n<a>\n</document>" };
    const QRegularExpression detail(QStringLiteral("^.+: [0-9]+, [0-9]+$"));
    const std::string prefix = "Provided data does not represent XML document.\n";
    for (const char *input : inputs) {
        SCOPED_TRACE(input);
        try {
            read(input);
            FAIL() << "no exception";
        } catch (const toolbox::error::exception &error) {
            EXPECT_FALSE(error.fatal);
            const std::string message = error.what();
            ASSERT_EQ(prefix, message.substr(0, prefix.size()));
            EXPECT_TRUE(
                detail.match(QString::fromStdString(message.substr(prefix.size()))).hasMatch())
                << message;
        }
    }

    // The parser's own message, line and column follow the first line.
    try {
        read("<document>\n<a>\n</document>");
        FAIL() << "no exception";
    } catch (const toolbox::error::exception &error) {
        EXPECT_STREQ("Provided data does not represent XML document.\n"
                     "tag mismatch: 3, 11",
            error.what());
    }
}

TEST_F(XmlTest, unwritableModelTypeLeavesDeviceEmpty)
{
    const QVariant badTypes[] = { QVariantMap { { "a", 1 } }, QPointF(1, 2), QVariant() };
    for (const QVariant &badType : badTypes) {
        SCOPED_TRACE(badType.isValid() ? badType.typeName() : "invalid");
        // Plenty of good data comes before the bad store, so a partial write would show.
        QVariantMap document = storeLikeDocument();
        document.insert(
            "zz", QVariantMap { { "store", QVariantMap { { "model_type", badType } } } });

        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        try {
            m_xml.save(document, &buffer);
            FAIL() << "no exception";
        } catch (const toolbox::error::exception &error) {
            EXPECT_STREQ("Plain value 'model_type' is not convertible to QString.", error.what());
        }
        EXPECT_TRUE(buffer.data().isEmpty());
        EXPECT_EQ(0, buffer.pos());
    }
}

TEST_F(XmlTest, refusedWriteThrows)
{
    QBuffer readOnly;
    readOnly.open(QIODevice::ReadOnly);
    QBuffer closed;
    QIODevice *devices[] = { &readOnly, &closed, nullptr };
    for (QIODevice *device : devices) {
        try {
            m_xml.save(storeLikeDocument(), device);
            FAIL() << "no exception";
        } catch (const toolbox::error::exception &error) {
            EXPECT_STREQ("Can't write the data.", error.what());
            EXPECT_FALSE(error.fatal);
        }
    }
}

} // namespace
