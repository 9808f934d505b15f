/*
 * Pins the JSON form that qv3dump::toJson gives to variants, then runs the dump tool itself as a
 * separate process. The first test compares compact text for a table of values. The second starts
 * the executable named by QV3DUMP on a stored sample, checks its exit code and a few fields of its
 * output, and runs it again on a shortened copy that has to be refused.
 */
#include "tools/qv3dump/DocumentMapJson.h"
#include "app/model/PropertyAccessors.h"
#include "app/model/registerModelTypes.h"
#include "toolbox/paper/paper.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

namespace {

// QJsonDocument holds an array or an object at its top level, so a bare null or number has no text
// of its own. Wrapping the value in a one-element array gives it one, which is why the expected
// strings stand in brackets.
QByteArray compact(const QJsonValue &value)
{
    return QJsonDocument(QJsonArray { value }).toJson(QJsonDocument::Compact);
}

} // namespace

TEST(DocumentMapJson, everyKindOfValueHasItsJsonForm)
{
    // Comes before the table, whose rows already build variants of the model's types.
    app::model::registerModelTypes();
    struct Case
    {
        const char *what;
        QVariant value;
        const char *json;
    };
    // QJsonObject keeps its keys sorted, so the expected texts name them alphabetically: base64,
    // size, type. The three bytes of PNG are UE5H in base64.
    const Case cases[] = {
        { "unset", QVariant(), "[null]" },
        { "bool", true, "[true]" },
        { "int", -3, "[-3]" },
        { "float", 0.5f, "[0.5]" },
        { "string", QStringLiteral("Größe"), "[\"Größe\"]" },
        { "bytes", QByteArray("PNG"), R"([{"base64":"UE5H","size":3,"type":"QByteArray"}])" },
        { "length",
            toolbox::paper::variantFromUniversal(
                toolbox::paper::qvariantToUniversal(QStringLiteral("12.5_mm"))),
            R"([{"type":"toolbox::paper::universal_t","value":"12.5_mm"}])" },
        { "colour", QColor(255, 0, 0), R"([{"type":"QColor","value":"#ff0000"}])" },
        { "engine", quorvel::variantFromQuorvelVersion(quorvel::V4),
            R"([{"type":"quorvel::QuorvelVersion","value":3}])" },
        { "matrix", QVariant::fromValue(app::model::sMatrix4x4::identity()),
            R"([{"type":"app::model::sMatrix4x4","value":[1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1]}])" },
        { "nested", QVariantMap { { "items", QVariantList { 1, QStringList { "a" } } } },
            R"([{"items":[1,["a"]]}])" },
    };
    // The loop goes on after a mismatch, so the row's name in the message tells which value
    // failed.
    for (const Case &c : cases)
        EXPECT_EQ(compact(qv3dump::toJson(c.value)), QByteArray(c.json)) << c.what;
}

TEST(DocumentMapJson, toolPrintsAStoredProjectAndFailsClearlyOnDamage)
{
    QProcess dump;
    dump.start(
        QStringLiteral(QV3DUMP), { QStringLiteral(QV_TEST_DATA "/toolbox/sample.quorvel3") });
    ASSERT_TRUE(dump.waitForFinished(qv::test::kPatienceMs));
    ASSERT_EQ(dump.exitCode(), 0) << dump.readAllStandardError().toStdString();
    const QJsonObject document = QJsonDocument::fromJson(dump.readAllStandardOutput()).object();
    EXPECT_EQ(document.value("type").toString(), "app::model::QuorvelDocument");
    EXPECT_EQ(document.value("version").toInt(), 20250524);
    const QJsonObject root = document.value("root").toObject();
    EXPECT_EQ(root.value("name").toString(), "20x20 Flat Sheet");
    EXPECT_EQ(root.value("thickness").toObject().value("value").toString(), "0.3_mm");
    EXPECT_EQ(
        root.value("segments").toArray().at(0).toObject().value("v3").toArray().at(0).toDouble(),
        566.929);

    QFile cut(QDir::temp().filePath("cut.quorvel3"));
    QFile whole(QStringLiteral(QV_TEST_DATA "/toolbox/sample.quorvel3"));
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly) && cut.open(QIODevice::WriteOnly));
    // The tool needs a file that starts like a real document and then stops. Closing it writes out
    // the buffered bytes before the second process reads them.
    cut.write(whole.readAll().left(100));
    cut.close();
    // The same QProcess may start again because the first run has finished; its exit code and
    // streams now belong to the second run.
    dump.start(QStringLiteral(QV3DUMP), { cut.fileName() });
    ASSERT_TRUE(dump.waitForFinished(qv::test::kPatienceMs));
    EXPECT_EQ(dump.exitCode(), 1);
    EXPECT_TRUE(dump.readAllStandardError().contains("damaged or incomplete"));
}
