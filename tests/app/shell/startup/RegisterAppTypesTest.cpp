/*
 * Checks what registerAppTypes() leaves behind in Qt's two registries: type names that QMetaType
 * finds by text, and the types of the QML module Quorvel 1.0. A table drives the name lookups,
 * while the QML tests build small snippets through create(), each test with an engine of its own.
 * Both registries belong to the process, not to an engine. So each suite or test calls
 * registerAppTypes() itself and can run alone or after the others.
 */
#include "app/shell/startup/registerAppTypes.h"

#include <QMetaType>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>

namespace {

struct NameCase
{
    const char *what;
    const char *name;
    // Zero can serve as the mark because it is QMetaType::UnknownType, which no registered type
    // has as its id.
    int aliasOf; // the type the name stands for; 0 for a type of its own
};

void PrintTo(const NameCase &c, std::ostream *out) { *out << c.name; }

class RegisterAppTypesTest : public ::testing::TestWithParam<NameCase>
{
protected:
    static void SetUpTestSuite() { registerAppTypes(); }
};

TEST_P(RegisterAppTypesTest, nameIsKnown)
{
    const NameCase &c = GetParam();
    // The lookup goes by text at run time, so a name that was never registered still compiles here
    // and yields UnknownType.
    const int id = QMetaType::type(c.name);
    EXPECT_NE(id, QMetaType::UnknownType);
    // An alias must share the id of its target: "app::dieline::DielineId" has to give
    // QMetaType::QUrl, not a new id of its own.
    if (c.aliasOf != 0) {
        EXPECT_EQ(id, c.aliasOf);
    }
}

// The last argument names each row after `what`, since test names may hold only letters, digits
// and underscores, which rules out "aux::Result*".
INSTANTIATE_TEST_SUITE_P(Names, RegisterAppTypesTest,
    ::testing::Values(NameCase { "subject", "MessageDispatcher::Subject", QMetaType::QString },
        NameCase { "sender", "MessageDispatcher::SenderPtr", QMetaType::VoidStar },
        NameCase { "result", "aux::Result*", 0 },
        NameCase { "version", "quorvel::QuorvelVersion", 0 },
        NameCase { "flutes", "quorvel::PaperFluteSimulation", 0 },
        NameCase { "matrix", "app::model::sMatrix4x4", 0 },
        NameCase { "vectorPointer", "app::model::Vector2*", 0 },
        NameCase { "elementMeta", "app::model::QuorvelElementMetaPtr", 0 },
        NameCase { "documentConst", "app::model::QuorvelDocumentConstPtr", 0 },
        NameCase { "providerType", "app::dieline::eProviderType", 0 },
        NameCase { "direction", "app::dieline::eDirection", 0 },
        NameCase { "dielineId", "app::dieline::DielineId", QMetaType::QUrl },
        NameCase { "exporter", "app::exporter::Manager*", 0 },
        NameCase { "renderer", "app::rendering::IRenderer*", 0 },
        NameCase { "operation", "app::dieline::LongOperation*", 0 },
        NameCase { "previewManager", "app::renderer::PreviewManager*", 0 },
        NameCase { "about", "AboutPresenter*", 0 }, NameCase { "settings", "Settings*", 0 },
        NameCase { "updates", "UpdateCheckerPresenter*", 0 },
        NameCase { "pluginsInstaller", "PluginsInstaller*", 0 },
        NameCase { "paperTypes", "PaperTypes::Manager*", 0 },
        NameCase { "editorPresenter", "app::editor::Presenter*", 0 },
        NameCase { "itemModel", "QAbstractItemModel*", 0 }, NameCase { "vec2", "glm::vec2", 0 },
        NameCase { "mat4", "glm::mat4x4", 0 }),
    [](const ::testing::TestParamInfo<NameCase> &row) { return std::string(row.param.what); });

// Returns null when the snippet does not compile or cannot be created, with the reasons in
// `errors`, which each call overwrites. The caller owns the object and must destroy it before the
// engine; the tests declare the engine first for that.
std::unique_ptr<QObject> create(QQmlEngine &engine, const QByteArray &body, QString *errors)
{
    QQmlComponent component(&engine);
    component.setData("import QtQuick 2.0\nimport Quorvel 1.0\n" + body, QUrl());
    // The error text is read after this step because creation can add errors that compiling did
    // not find.
    std::unique_ptr<QObject> object(component.create());
    *errors = component.errorString();
    return object;
}

TEST(RegisterAppTypesQmlTest, enumerationsAreReadableButNotCreatable)
{
    registerAppTypes();
    QQmlEngine engine;
    QString errors;
    const std::unique_ptr<QObject> item = create(engine,
        "QtObject { property int json: Dielines.JSON; property int failed: Model.Error }", &errors);
    ASSERT_TRUE(item) << errors.toStdString();
    EXPECT_EQ(item->property("json").toInt(), 5);
    EXPECT_EQ(item->property("failed").toInt(), 2);

    for (const QByteArray &type : { QByteArray("Dielines"), QByteArray("Model") }) {
        EXPECT_FALSE(create(engine, "Item { " + type + " {} }", &errors)) << type.constData();
        // A null object alone could also come from a misspelt type or a failed import; the text
        // shows that the refusal itself was the cause.
        EXPECT_TRUE(errors.contains(QStringLiteral("Error: only enums"))) << errors.toStdString();
    }
}

TEST(RegisterAppTypesQmlTest, theDielineEditorItemsAreCreatable)
{
    registerAppTypes();
    QQmlEngine engine;
    QString errors;
    const std::unique_ptr<QObject> item = create(engine,
        "Item { DielineEditorItem { id: editor; objectName: 'editor' }\n"
        "  DielineEditorRuler { objectName: 'ruler'; master: editor; vertical: true } }",
        &errors);
    ASSERT_TRUE(item) << errors.toStdString();
    // findChild() goes by objectName; the QML id `editor` only serves the binding of `master`
    // inside the snippet.
    QObject *editor = item->findChild<QObject *>(QStringLiteral("editor"));
    QObject *ruler = item->findChild<QObject *>(QStringLiteral("ruler"));
    ASSERT_TRUE(editor && ruler);
    EXPECT_STREQ(editor->metaObject()->className(), "app::editor::Item");
    const QVariant master = ruler->property("master");
    EXPECT_EQ(master.value<QObject *>(), editor) << master.typeName();
    // isValid() asks only whether the property exists; its value may still be a null pointer.
    EXPECT_TRUE(editor->property("presenter").isValid());
}

TEST(RegisterAppTypesQmlTest, aSecondCallRegistersNothing)
{
    registerAppTypes();
    const int dielines = qmlTypeId("Quorvel", 1, 0, "Dielines");
    const int app = qmlTypeId("Quorvel", 1, 0, "App");
    // An unknown name gives -1, and without these checks two failed lookups would compare equal
    // below.
    ASSERT_GE(dielines, 0);
    ASSERT_GE(app, 0);
    registerAppTypes();
    EXPECT_EQ(qmlTypeId("Quorvel", 1, 0, "Dielines"), dielines);
    EXPECT_EQ(qmlTypeId("Quorvel", 1, 0, "App"), app);
}

} // namespace
