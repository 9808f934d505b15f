#include "app/common/FileUtils.h"
#include "app/model/Curve2d.h"
#include "app/model/DieDrawing.h"
#include "app/model/Layer2d.h"
#include "app/model/QuorvelElement.h"
#include "app/model/createQuorvelElement.h"
#include "app/model/registerModelTypes.h"
#include "app/renderer/math/transforms.h"
#include "app/shell/controller/AppController.h"
#include "app/ui/CreaseListProvider.h"
#include "app/ui/CreaseProvider.h"
#include "app/ui/ResourceTextureProvider.h"
#include "app/ui/TransformProvider.h"
#include "fold/engine/DieDrawing.h"
#include "tests/qmlui/support/QmlPage.h"
#include "tests/support/TestHelpers.h"
#include "toolbox/qt/model/Document.h"
#include "toolbox/qt/model/registerStoreType.h"
#include "toolbox/qt/ui/DataProvidersManager.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QQmlEngine>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>
#include <QUndoStack>

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>
#include <cstring>

namespace {

using app::model::Curve2d;
using app::model::QuorvelElement;
using app::model::sMatrix4x4;
using toolbox::paper::universal_t;
using namespace toolbox::physical::units;

quorvel::CubicSegment line(double x0, double y0, double x1, double y1)
{
    return { { x0, y0 }, { x0 + (x1 - x0) / 3, y0 + (y1 - y0) / 3 },
        { x0 + 2 * (x1 - x0) / 3, y0 + 2 * (y1 - y0) / 3 }, { x1, y1 } };
}

glm::mat4 toGlm(const sMatrix4x4 &matrix)
{
    glm::mat4 result;
    std::memcpy(&result[0][0], matrix.m, sizeof matrix.m);
    return result;
}

sMatrix4x4 fromGlm(const glm::mat4 &matrix)
{
    sMatrix4x4 result;
    std::memcpy(result.m, &matrix[0][0], sizeof result.m);
    return result;
}

class ProviderTest : public ::testing::Test
{
protected:
    ProviderTest()
        : stack((app::model::registerModelTypes(), new QUndoStack))
        , document(std::make_shared<toolbox::qt::model::detached::vh>(), {}, stack)
    {
        const auto quiet = document.silencer();
        element = app::model::createQuorvelElement(&document);
    }

    // Creases named Lid, Bottom, Lid and one unnamed, in this order; no undo step.
    void setCreases()
    {
        quorvel::DieDrawing drawing;
        drawing.width = 300;
        drawing.height = 200;
        drawing.folds.push_back({ 90.0, "Lid", "", { line(50, 0, 50, 200) } });
        drawing.folds.push_back({ 30.0, "Bottom", "", { line(100, 0, 100, 200) } });
        drawing.folds.push_back({ 90.0, "Lid", "", { line(150, 0, 150, 200) } });
        drawing.folds.push_back({ 10.0, "", "", { line(200, 0, 200, 200) } });
        element->dieline()->setDieline(std::make_shared<const quorvel::DieDrawing>(drawing));
        stack->clear();
    }
    QList<std::shared_ptr<Curve2d>> creases() const
    {
        return element->dieline()->folds()->curves();
    }

    toolbox::qt::model::UndoStackPtr stack;
    toolbox::qt::model::Document document;
    std::shared_ptr<QuorvelElement> element;
};

// ---- side images ---------------------------------------------------------------------------

void writeSideImages()
{
    QDir().mkpath(aux::sideImagesFolder());
    QImage image(2, 2, QImage::Format_RGB32);
    image.fill(Qt::gray);
    for (const char *name : { "A.png", "B.jpg" })
        ASSERT_TRUE(image.save(aux::sideImagePath(QString::fromLatin1(name))));
}

struct TextureCase
{
    const char *what;
    const char *name;
    int index;
};

void PrintTo(const TextureCase &c, std::ostream *out) { *out << c.what; }

class ResourceTextureTest : public ProviderTest, public ::testing::WithParamInterface<TextureCase>
{
};

TEST_P(ResourceTextureTest, indexOfTheStoredName)
{
    writeSideImages();
    element->set_sideResourceName(QString::fromUtf8(GetParam().name));
    app::ui::ResourceTextureProvider provider(element.get(), QStringLiteral("sideResourceName"));
    EXPECT_EQ(provider.texturesList(), QStringList({ "", "A.png", "B.jpg" }));
    EXPECT_EQ(provider.textureIndex(), GetParam().index);
}

INSTANTIATE_TEST_SUITE_P(Names, ResourceTextureTest,
    ::testing::Values(TextureCase { "none is the empty first entry", "", 0 },
        TextureCase { "a listed file", "B.jpg", 2 },
        TextureCase { "a file that no longer exists", "gone.png", -1 }),
    qv::test::NameFromWhat());

TEST_F(ProviderTest, sideImageIndexWritesOneUndoableChangeAndFollowsUndo)
{
    writeSideImages();
    app::ui::ResourceTextureProvider provider(element.get(), QStringLiteral("sideResourceName"));
    QSignalSpy changed(&provider, &app::ui::ResourceTextureProvider::textureIndexChanged);
    provider.setTextureIndex(1);
    EXPECT_EQ(element->get_sideResourceName(), QStringLiteral("A.png"));
    EXPECT_EQ(stack->count(), 1);
    provider.setTextureIndex(1);
    provider.setTextureIndex(7);
    EXPECT_EQ(stack->count(), 1) << "the current index and one outside the list change nothing";

    changed.clear();
    stack->undo();
    EXPECT_EQ(provider.textureIndex(), 0);
    EXPECT_GE(changed.count(), 1);
}

TEST_F(ProviderTest, sideImageProviderWithoutSourceIsEmpty)
{
    app::ui::ResourceTextureProvider provider(nullptr, QStringLiteral("sideResourceName"));
    EXPECT_EQ(provider.texturesList(), QStringList());
    EXPECT_EQ(provider.textureIndex(), -1);
    provider.setTextureIndex(0);
    EXPECT_EQ(provider.textureIndex(), -1);
}

// ---- creases -------------------------------------------------------------------------------

QStringList namesOf(const app::ui::CreaseListProvider &list)
{
    QStringList names;
    for (QObject *item : list.items())
        names << item->property("name").toString();
    return names;
}

TEST_F(ProviderTest, creasesGroupByNameInNameOrderWithoutUnnamedOnes)
{
    setCreases();
    app::ui::CreaseListProvider list(element);
    EXPECT_EQ(namesOf(list), QStringList({ "Bottom", "Lid" }));
    EXPECT_FLOAT_EQ(list.items()[1]->property("angle").toFloat(), 90.f);
}

TEST_F(ProviderTest, oneUndoStepPerAngleForEveryCreaseOfTheNameAndNoneForTheSameAngle)
{
    setCreases();
    app::ui::CreaseListProvider list(element);
    auto *lid = qobject_cast<app::ui::CreaseProvider *>(list.items()[1]);
    QSignalSpy angleChanged(lid, &app::ui::CreaseProvider::angleChanged);

    lid->setAngle(45);
    EXPECT_DOUBLE_EQ(creases()[0]->angle(), 45);
    EXPECT_DOUBLE_EQ(creases()[2]->angle(), 45);
    EXPECT_DOUBLE_EQ(creases()[1]->angle(), 30) << "Bottom keeps its angle";
    EXPECT_EQ(stack->count(), 1);
    EXPECT_GE(angleChanged.count(), 1);

    lid->setAngle(45);
    EXPECT_EQ(stack->count(), 1) << "the same angle records nothing";

    stack->undo();
    EXPECT_DOUBLE_EQ(creases()[0]->angle(), 90);
    EXPECT_DOUBLE_EQ(creases()[2]->angle(), 90);
    EXPECT_FLOAT_EQ(lid->angle(), 90.f);
}

TEST_F(ProviderTest, renamingACreaseRebuildsTheList)
{
    setCreases();
    app::ui::CreaseListProvider list(element);
    QSignalSpy itemsChanged(&list, &app::ui::CreaseListProvider::itemsChanged);
    QPointer<QObject> oldItem = list.items()[0];
    creases()[1]->set_name(QStringLiteral("Base"));
    EXPECT_EQ(namesOf(list), QStringList({ "Base", "Lid" }));
    EXPECT_EQ(itemsChanged.count(), 2) << "the rebuild's own signal and one more";
    EXPECT_FALSE(oldItem.isNull()) << "old items live until the event loop runs";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(oldItem.isNull());
}

TEST_F(ProviderTest, creaseListWithoutElementIsEmpty)
{
    app::ui::CreaseListProvider list(nullptr);
    EXPECT_TRUE(list.items().isEmpty());
}

TEST_F(ProviderTest, creaseProviderNeedsCreases)
{
    EXPECT_EQ(qv::test::errorOf([] { app::ui::CreaseProvider provider({}); }),
        "CreaseProvider source list must not be empty.");
}

// ---- the transform -------------------------------------------------------------------------

TEST_F(ProviderTest, offsetInMillimetresIsStoredInCentimetres)
{
    app::ui::TransformProvider transform(element.get(), QStringLiteral("transform"));
    transform.setUniX(universal_t(10, Millimeters));
    EXPECT_FLOAT_EQ(element->get_transform().m[12], 1.f);
    EXPECT_TRUE(transform.uniX().hasValueIn(Centimeters));
    EXPECT_DOUBLE_EQ(static_cast<double>(transform.uniX().valueIn(Centimeters)), 1.0);
    EXPECT_FALSE(transform.uniX().hasValueIn(Millimeters));
    EXPECT_EQ(stack->count(), 1);

    transform.setUniY(universal_t());
    EXPECT_EQ(stack->count(), 1) << "an empty length changes nothing";
}

TEST_F(ProviderTest, rotationYOf120ReadsBackAsAnEquivalentTriple)
{
    app::ui::TransformProvider transform(element.get(), QStringLiteral("transform"));
    transform.setPitch(120);
    EXPECT_GE(transform.pitch(), -90.f);
    EXPECT_LE(transform.pitch(), 90.f);

    // The triple shown rebuilds the stored rotation.
    const glm::vec3 shown(transform.roll(), transform.pitch(), transform.yaw());
    const glm::mat4 rebuilt
        = glm::mat4_cast(app::renderer::math::quatFromEuler(shown * 0.017453292f));
    const glm::mat4 stored = toGlm(element->get_transform());
    for (int c = 0; c < 3; ++c) {
        for (int r = 0; r < 3; ++r)
            EXPECT_NEAR(rebuilt[c][r], stored[c][r], 1e-4) << c << "," << r;
    }
}

TEST_F(ProviderTest, rotatingAScaledTransformLeavesAPureRotationWithTheSameOffset)
{
    glm::mat4 scaled = glm::translate(glm::mat4(1.f), glm::vec3(5, 6, 7));
    scaled = glm::scale(scaled, glm::vec3(2, 3, 4));
    element->set_transform(fromGlm(scaled));
    app::ui::TransformProvider transform(element.get(), QStringLiteral("transform"));
    stack->clear();

    transform.setYaw(30);
    const glm::mat4 stored = toGlm(element->get_transform());
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(glm::length(glm::vec3(stored[c])), 1.f, 1e-5) << "column " << c;
    EXPECT_EQ(glm::vec3(stored[3]), glm::vec3(5, 6, 7));
    EXPECT_NEAR(transform.yaw(), 30.f, 1e-3);
    EXPECT_EQ(stack->count(), 1);
}

TEST_F(ProviderTest, transformFollowsUndo)
{
    app::ui::TransformProvider transform(element.get(), QStringLiteral("transform"));
    QSignalSpy changed(&transform, &app::ui::TransformProvider::transformChanged);
    transform.setUniZ(universal_t(3, Centimeters));
    stack->undo();
    EXPECT_DOUBLE_EQ(static_cast<double>(transform.uniZ().valueIn(Centimeters)), 0.0);
    EXPECT_EQ(changed.count(), 2);
}

// ---- the controller's factories ------------------------------------------------------------

TEST_F(ProviderTest, factoriesHandTheirProvidersToQml)
{
    const auto controller = AppController::instance();
    QObject *objects[] = {
        controller->createProviderTransform(element.get(), QStringLiteral("transform")),
        controller->makeCreaseLinesAdapter(element.get()),
        controller->makeCreaseLinesAdapter(nullptr),
        controller->providerResourceTexture(element.get(), QStringLiteral("sideResourceName")),
        controller->createProviderStore(element.get(), QStringLiteral("lod")),
        controller->createProviderQObj(element.get(), QStringLiteral("animation")),
    };
    for (QObject *object : objects) {
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->parent(), nullptr);
        EXPECT_EQ(QQmlEngine::objectOwnership(object), QQmlEngine::JavaScriptOwnership);
    }
    EXPECT_TRUE(objects[2]->property("items").value<QList<QObject *>>().isEmpty());
    auto *transform = qobject_cast<app::ui::TransformProvider *>(objects[0]);
    ASSERT_NE(transform, nullptr);
    EXPECT_EQ(QQmlEngine::objectOwnership(transform->providerX()), QQmlEngine::CppOwnership);
    EXPECT_EQ(transform->providerX()->parent(), transform);
    for (QObject *object : objects)
        delete object;
}

TEST_F(ProviderTest, valueProviderOfAMissingPropertyIsReportedNotThrown)
{
    qv::test::reportedEvents().clear();
    const auto controller = AppController::instance();
    EXPECT_EQ(controller->createProviderQObj(element.get(), QStringLiteral("missing")), nullptr);
    EXPECT_EQ(controller->createProviderStore(element.get(), QStringLiteral("missing")), nullptr);
    EXPECT_EQ(qv::test::reportedEvents().size(), 2u);
}

// ---- the providers on a page, as the scene panel binds them ---------------------------------

class ProvidersPageTest : public ProviderTest
{
protected:
    void load()
    {
        page.widget().setContextProperty(QStringLiteral("creases"), &creaseList);
        page.widget().setContextProperty(QStringLiteral("textures"), &textures);
        page.widget().setContextProperty(QStringLiteral("position"), &transform);
        page.load(R"(
import QtQuick 2.12
import VantrelUI 2.1
Item {
    width: 320; height: 240
    Column {
        x: 10; y: 10; spacing: 10
        Repeater {
            model: creases.items
            NumericField { objectName: "crease " + modelData.name; width: 100; from: -360; to: 360
                           syncSource: modelData; syncProperty: "angle" }
        }
        ComboBox { objectName: "side"; width: 150; model: textures.texturesList()
                   syncSource: textures; syncProperty: "textureIndex" }
        NumericField { objectName: "offset x"; width: 100; syncSource: position.x
                       syncProperty: "value"; precision: position.x.precision }
    }
}
)");
        page.activate();
        // Combo boxes take their bound values a turn after their models are set.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
    // Delegates of a repeater are found through the item tree, not the object tree.
    static QQuickItem *findItem(QQuickItem *item, const QString &name)
    {
        if (item->objectName() == name)
            return item;
        for (QQuickItem *child : item->childItems()) {
            if (QQuickItem *found = findItem(child, name))
                return found;
        }
        return nullptr;
    }
    QQuickItem *item(const char *name)
    {
        QQuickItem *found = findItem(page.root(), QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    void type(QQuickItem *field, const QString &text)
    {
        field->forceActiveFocus();
        page.key(Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(&page.widget(), text);
        page.key(Qt::Key_Return);
    }
    void TearDown() override
    {
        for (const QQmlError &warning : page.warnings())
            ADD_FAILURE() << "QML warning: " << warning.toString().toStdString();
    }

    app::ui::CreaseListProvider creaseList { (setCreases(), element) };
    app::ui::ResourceTextureProvider textures { (writeSideImages(), element.get()),
        QStringLiteral("sideResourceName") };
    app::ui::TransformProvider transform { element.get(), QStringLiteral("transform") };
    qv::test::QmlPage page;
};

TEST_F(ProvidersPageTest, creaseFieldSetsEveryCreaseOfItsNameInOneStep)
{
    load();
    type(item("crease Lid"), QStringLiteral("45"));
    EXPECT_DOUBLE_EQ(creases()[0]->angle(), 45);
    EXPECT_DOUBLE_EQ(creases()[2]->angle(), 45);
    EXPECT_EQ(stack->count(), 1);
    page.grab(QStringLiteral("creases"));
}

TEST_F(ProvidersPageTest, undoMovesTheSideImageComboBack)
{
    load();
    QQuickItem *side = item("side");
    EXPECT_EQ(side->property("currentIndex").toInt(), 0);
    side->forceActiveFocus();
    page.key(Qt::Key_Down);
    EXPECT_EQ(element->get_sideResourceName(), QStringLiteral("A.png"));
    stack->undo();
    EXPECT_EQ(element->get_sideResourceName(), QString());
    EXPECT_EQ(side->property("currentIndex").toInt(), 0);
    page.grab(QStringLiteral("side"));
}

TEST_F(ProvidersPageTest, offsetTypedInMillimetresIsStoredInCentimetres)
{
    auto *units = toolbox::qt::ui::DataProvidersManager::instance();
    const auto previous = units->getCurrentUnits();
    units->setCurrentUnits(Millimeters);
    load();
    type(item("offset x"), QStringLiteral("10"));
    EXPECT_FLOAT_EQ(element->get_transform().m[12], 1.f);
    units->setCurrentUnits(previous);
}

} // namespace
