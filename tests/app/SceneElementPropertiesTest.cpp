// The element properties page in the main window: typed values refold and move the box in the
// preview as single undo steps, the paper preset menu, the engine's sections and the sizes.

#include "app/AppController.h"
#include "app/common/Settings.h"
#include "app/model/Curve2d.h"
#include "app/model/DieDrawing.h"
#include "app/model/Layer2d.h"
#include "app/model/QuorvelElement.h"
#include "app/model/QuorvelElementMeta.h"
#include "tests/app/support/MainWindowPage.h"
#include "tests/qmlui/support/FakePlatformUi.h"
#include "tests/qmlui/support/ModalAnswer.h"
#include "toolbox/qt/ui/DataProvidersManager.h"

#include <QDesktopServices>
#include <QMenu>
#include <QQuickItem>
#include <QTest>
#include <QUndoStack>

#include <gtest/gtest.h>

namespace {

using qv::test::itemNamed;

const QString kPizzaBox = QStringLiteral("qrcjson:///samples/30x30 Pizza Box.json");

// Records the addresses the page asks the desktop to open.
class UrlRecorder : public QObject
{
    Q_OBJECT

public:
    UrlRecorder() { QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "open"); }
    ~UrlRecorder() override { QDesktopServices::unsetUrlHandler(QStringLiteral("https")); }

    QList<QUrl> urls;

public slots:
    void open(const QUrl &url) { urls << url; }
};

class SceneElementProperties : public qv::test::MainWindowPage
{
protected:
    void SetUp() override
    {
        qv::test::MainWindowPage::SetUp();
        useUnits(QStringLiteral("cm"), toolbox::physical::units::Centimeters);
    }

    void TearDown() override
    {
        useUnits(QStringLiteral("cm"), toolbox::physical::units::Centimeters);
        element.reset();
        qv::test::MainWindowPage::TearDown();
    }

    // The setting and the providers' unit, as the application keeps them together.
    void useUnits(const QString &setting, toolbox::physical::units::length unit)
    {
        settings->set(QStringLiteral("Units"), setting);
        toolbox::qt::ui::DataProvidersManager::instance()->setCurrentUnits(unit);
    }

    // The window with the pizza box pulled, selected and its properties shown.
    void showBox()
    {
        load();
        element = pullSample(kPizzaBox);
        ASSERT_NE(element, nullptr);
        controller->setSelectedElement(element.get());
        leftMenuSelect(1);
        host();
    }

    // The page under the scene panel's slot, bound to the selection.
    void host()
    {
        const QString error = evaluate(QStringLiteral(R"((function () {
            var component = Qt.createComponent("SceneElementProperties.qml")
            if (component.status !== Component.Ready)
                return component.errorString()
            component.createObject(scenePanelSlot, { width: 224, height: 600 })
                .element = Qt.binding(function () { return app.selectedElement })
            return ""
        })())"))
                                  .toString();
        ASSERT_EQ(error.toStdString(), "");
        properties = qobject_cast<QQuickItem *>(waitFor(QStringLiteral("sceneElementProperties")));
        ASSERT_NE(properties, nullptr);
    }

    // The named item of the page, scrolled into view.
    QQuickItem *field(const QString &name)
    {
        QQuickItem *found = itemNamed(properties, name);
        EXPECT_NE(found, nullptr) << "no " << name.toStdString();
        if (!found)
            return nullptr;
        auto *flickable = properties->property("contentItem").value<QQuickItem *>();
        const QPointF top = found->mapToItem(
            flickable->property("contentItem").value<QQuickItem *>(), QPointF(0, 0));
        flickable->setProperty("contentY", std::max(0.0, top.y() - 100));
        QCoreApplication::processEvents();
        return found;
    }

    // Clicks the numeric field of a composite field, selects its text and types `text` with
    // Return.
    void type(const QString &name, const QString &text)
    {
        QQuickItem *composite = field(name);
        ASSERT_NE(composite, nullptr);
        auto *input = composite->property("numericField").value<QQuickItem *>();
        ASSERT_NE(input, nullptr);
        page().click(centreOf(input));
        QTest::keyClick(&page().widget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(&page().widget(), text);
        page().key(Qt::Key_Return);
    }

    // The preview's part of a picture.
    QImage preview(const QImage &picture)
    {
        auto *panel = find<QQuickItem>(QStringLiteral("rightPanel"));
        return picture.copy(QRect(int(panel->x()), 0, int(panel->width()), int(panel->height())));
    }

    // How many pixels two pictures of the preview differ in.
    static int differingPixels(const QImage &a, const QImage &b)
    {
        int count = 0;
        for (int y = 0; y < std::min(a.height(), b.height()); ++y)
            for (int x = 0; x < std::min(a.width(), b.width()); ++x)
                count += qv::test::near(a.pixel(x, y), QColor(b.pixel(x, y)), 8) ? 0 : 1;
        return count;
    }

    // Waits until the preview differs from `before` in many pixels, then grabs it as `name`.
    QImage previewChangedFrom(const QImage &before, const QString &name)
    {
        QImage now;
        const bool changed = QTest::qWaitFor(
            [&] {
                now = preview(page().grab(name));
                return differingPixels(before, now) > 500;
            },
            10000);
        EXPECT_TRUE(changed) << "the preview did not change: " << name.toStdString();
        return now;
    }

    // The preview once it has stopped changing.
    QImage settledPreview(const QString &name)
    {
        QImage last = preview(page().grab(name));
        for (int i = 0; i < 20; ++i) {
            QTest::qWait(100);
            const QImage now = preview(page().grab(name));
            if (differingPixels(last, now) == 0)
                return now;
            last = now;
        }
        return last;
    }

    std::shared_ptr<app::model::QuorvelElement> element;
    QQuickItem *properties = nullptr;
};

TEST_F(SceneElementProperties, typedCreaseAngleRefoldsTheBoxAsOneUndoStep)
{
    load();
    element = pullSample(kPizzaBox);
    ASSERT_NE(element, nullptr);
    // The sample's creases have no names: naming them all lists one field for them.
    for (const auto &crease : element->dieline()->folds()->curves())
        crease->set_name(QStringLiteral("walls"));
    controller->undoStack()->clear();
    controller->setSelectedElement(element.get());
    leftMenuSelect(1);
    host();

    QQuickItem *walls = nullptr;
    QTRY_VERIFY((walls = itemNamed(properties, QStringLiteral("crease-walls"))) != nullptr);
    const QImage folded = settledPreview(QStringLiteral("folded"));

    type(QStringLiteral("crease-walls"), QStringLiteral("0"));
    for (const auto &crease : element->dieline()->folds()->curves())
        EXPECT_EQ(crease->angle(), 0.0);
    EXPECT_EQ(controller->undoStack()->count(), 1);
    QTRY_COMPARE(walls->property("numericField").value<QObject *>()->property("text").toString(),
        QStringLiteral("0.00"));
    previewChangedFrom(folded, QStringLiteral("flat"));

    controller->undoStack()->undo();
    EXPECT_EQ(element->dieline()->folds()->curves().front()->angle(), 90.0);
    QTRY_COMPARE(walls->property("numericField").value<QObject *>()->property("text").toString(),
        QStringLiteral("90.00"));
    const QImage refolded = previewChangedFrom(
        preview(page().grab(QStringLiteral("flat"))), QStringLiteral("refolded"));
    EXPECT_LT(differingPixels(folded, settledPreview(QStringLiteral("refolded"))), 200);
}

} // namespace

#include "SceneElementPropertiesTest.moc"
