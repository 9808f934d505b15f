#include "toolbox/qt/model/serializer/Binary.h"
#include "toolbox/error/exception.h"
#include "toolbox/paper/paper.h"
#include "toolbox/qt/registerMetaTypes.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QColor>
#include <QDataStream>
#include <QFile>

using toolbox::qt::model::VersionHandler;
using toolbox::qt::model::serializer::Binary;

namespace {

class FixedVersion : public VersionHandler
{
public:
    FixedVersion()
        : VersionHandler({})
    { }
    int versionOf(const QVariantMap &map) const override
    {
        return map.value("version", -1).toInt();
    }
    int currentVersion() const override { return 20250524; }
};

class BinaryTest : public testing::Test
{
protected:
    void SetUp() override { toolbox::qt::registerMetaTypes(); }

    QByteArray save(const QVariantMap &map)
    {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        m_binary.save(map, &buffer);
        return buffer.data();
    }
    QVariantMap load(const QByteArray &bytes)
    {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        return m_binary.load(&buffer);
    }
    // The message of the loading failure, or "" when the bytes load.
    std::string loadError(const QByteArray &bytes)
    {
        try {
            load(bytes);
            return {};
        } catch (const toolbox::error::exception &e) {
            EXPECT_FALSE(e.fatal);
            return e.what();
        }
    }

    Binary m_binary { std::make_shared<FixedVersion>() };
};

// Big-endian stream pieces, written by hand so the format is checked independently of Qt.
QByteArray u32(quint32 v)
{
    return QByteArray::fromHex(QByteArray::number(v, 16).rightJustified(8, '0'));
}
QByteArray utf16(const char *text)
{
    QByteArray bytes = u32(quint32(2 * strlen(text)));
    for (const char *c = text; *c; ++c)
        bytes += QByteArray(1, '\0') + *c;
    return bytes;
}

QVariantMap sampleDocument()
{
    const QVariantMap segment { { "model_type", "app::model::CurveSegment2d" },
        { "v0", QVariantList { 1.5, -2.25 } } };
    const QVariantMap root {
        { "model_type", "app::model::Model" },
        { "name", QStringLiteral("Tuck end box – Größe 3") },
        { "nullText", QString() },
        { "visible", true },
        { "engine", 3 },
        { "count", 7u },
        { "big", qlonglong(1) << 40 },
        { "lod", 0.5 },
        { "angle", 90.0f },
        { "png", QByteArray("\x89PNG\r\n\x1a\n\0\1", 10) },
        { "tint", QColor(10, 20, 30, 40) },
        { "unset", QVariant() },
        { "thickness",
            toolbox::paper::variantFromUniversal(
                toolbox::paper::qvariantToUniversal(QStringLiteral("0.3_mm"))) },
        { "items", QVariantList { segment, segment } },
        { "layers", QStringList { "cut", "crease" } },
    };
    return { { "type", "app::model::QuorvelDocument" }, { "version", 20250524 }, { "root", root } };
}

} // namespace

TEST_F(BinaryTest, documentMapRoundTripsEqual)
{
    const QVariantMap document = sampleDocument();
    const QVariantMap loaded = load(save(document));
    EXPECT_EQ(loaded, document);

    const QVariantMap root = loaded.value("root").toMap();
    EXPECT_EQ(root.value("angle").userType(), QMetaType::Float);
    EXPECT_TRUE(root.value("nullText").toString().isNull());
    EXPECT_FALSE(root.value("unset").isValid());
    EXPECT_EQ(root.value("thickness").userType(), qMetaTypeId<toolbox::paper::universal_t>());
}

TEST_F(BinaryTest, fileStartsWithTheVersionTypeRootEntries)
{
    const QVariantMap document { { "type", "app::model::QuorvelDocument" }, { "version", 20250524 },
        { "root", QVariantMap {} } };
    const QByteArray expected = u32(3) // entries
        + utf16("version") + u32(2) + '\0' + u32(20250524) // int
        + utf16("type") + u32(10) + '\0' + utf16("app::model::QuorvelDocument") + utf16("root")
        + u32(8) + '\0' + u32(0); // empty map
    EXPECT_EQ(save(document).toHex(), expected.toHex());
}

TEST_F(BinaryTest, floatsAndUserTypesHaveTheirStreamForms)
{
    const QByteArray floatBytes = save({ { "f", 0.5f } });
    EXPECT_EQ(floatBytes.toHex(),
        (u32(1) + utf16("f") + u32(38) + '\0' + QByteArray::fromHex("3fe0000000000000")).toHex());

    const auto length = toolbox::paper::qvariantToUniversal(QStringLiteral("12.5_mm"));
    const QByteArray lengthBytes = save({ { "l", toolbox::paper::variantFromUniversal(length) } });
    const QByteArray name("toolbox::paper::universal_t");
    EXPECT_EQ(lengthBytes.toHex(),
        (u32(1) + utf16("l") + u32(1024) + '\0' + u32(name.size() + 1) + name + '\0'
            + utf16("12.5_mm"))
            .toHex());
}

TEST_F(BinaryTest, trailingBytesAreIgnoredAndLaterDuplicateKeysWin)
{
    const QByteArray twice
        = u32(2) + utf16("k") + u32(2) + '\0' + u32(1) + utf16("k") + u32(2) + '\0' + u32(2);
    QBuffer buffer;
    buffer.setData(twice + "garbage after the map");
    buffer.open(QIODevice::ReadOnly);
    const QVariantMap map = m_binary.deserialize(&buffer);
    ASSERT_EQ(map.size(), 1);
    EXPECT_EQ(map.value("k").toInt(), 2);
}

TEST_F(BinaryTest, everyTruncationIsAClearError)
{
    const QByteArray whole = save(sampleDocument());
    for (int length = 0; length < whole.size(); ++length) {
        const std::string error = loadError(whole.left(length));
        ASSERT_NE(error.find("The document data is damaged or incomplete: unexpected end of data"),
            std::string::npos)
            << "cut at " << length << ": " << error;
    }
}

TEST_F(BinaryTest, hostileDataIsRefusedWithoutHugeAllocations)
{
    const QByteArray key = utf16("k");
    QByteArray deepNesting = u32(1) + key;
    for (int i = 0; i < 100000; ++i)
        deepNesting += u32(9) + '\0' + u32(1);

    struct Case
    {
        const char *what;
        QByteArray bytes;
        const char *reason;
    };
    const Case cases[] = {
        { "forged map count", u32(0xFFFFFFF0), "unexpected end of data" },
        { "forged list count", u32(1) + key + u32(9) + '\0' + u32(0xFFFFFFFF),
            "unexpected end of data" },
        { "forged string list count", u32(1) + key + u32(11) + '\0' + u32(0x7FFFFFFF),
            "unexpected end of data" },
        { "forged key length", u32(1) + u32(0xFFFFFFFE), "unexpected end of data" },
        { "odd key length", u32(1) + u32(3) + "abc", "corrupt data" },
        { "forged byte array length", u32(1) + key + u32(12) + '\0' + u32(0x7FFFFFFF) + "abc",
            "unexpected end of data" },
        { "forged type name length", u32(1) + key + u32(1024) + '\0' + u32(0xFFFFFFFF),
            "a value type name of 4294967295 bytes" },
        { "unknown type name", u32(1) + key + u32(1024) + '\0' + u32(6) + QByteArray("Gizmo", 6),
            "unknown value type 'Gizmo'" },
        { "type name without end", u32(1) + key + u32(1024) + '\0' + u32(5) + "Gizmo",
            "a value type name without its end" },
        { "unsupported built-in", u32(1) + key + u32(QMetaType::QImage) + '\0' + u32(0),
            "unsupported value type 70" },
        { "unsupported built-in by name",
            u32(1) + key + u32(1024) + '\0' + u32(7) + QByteArray("QImage", 7),
            "unsupported value type 'QImage'" },
        { "bad length text",
            u32(1) + key + u32(1024) + '\0' + u32(28)
                + QByteArray("toolbox::paper::universal_t", 28) + utf16("12_furlongs"),
            "Incorrect size units specified (furlongs)" },
        { "nesting too deep", deepNesting, "the values are nested too deeply" },
    };
    for (const Case &c : cases) {
        const std::string error = loadError(c.bytes);
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    }
}

TEST_F(BinaryTest, aDeviceThatRefusesBytesFailsTheSave)
{
    QFile full("/dev/full");
    ASSERT_TRUE(full.open(QIODevice::WriteOnly));
    try {
        m_binary.save(sampleDocument(), &full);
        FAIL() << "saving to a full disk must not look like success";
    } catch (const toolbox::error::exception &e) {
        EXPECT_STREQ(e.what(), "Can't write the data.");
    }

    QBuffer readOnly;
    readOnly.open(QIODevice::ReadOnly);
    EXPECT_THROW(m_binary.save(sampleDocument(), &readOnly), toolbox::error::exception);
}

TEST_F(BinaryTest, loadRunsTheVersionUpgrade)
{
    // No upgrader leads from version 3 to the current one.
    try {
        load(save({ { "version", 3 } }));
        FAIL() << "expected the upgrade to fail";
    } catch (const toolbox::error::exception &e) {
        EXPECT_STREQ(
            e.what(), "There is no converter available for the required outdated preset format 3.");
    }
}
