// The element properties page in the main window: typed values refold and move the box in the
// preview as single undo steps, the paper preset menu, the engine's sections and the sizes.

#include "app/common/FileUtils.h"
#include "app/common/Settings.h"
#include "app/model/Curve2d.h"
#include "app/model/DieDrawing.h"
#include "app/model/Layer2d.h"
#include "app/model/QuorvelElement.h"
#include "app/model/QuorvelElementMeta.h"
#include "app/shell/controller/AppController.h"
#include "tests/app/support/MainWindowPage.h"
#include "tests/qmlui/support/FakePlatformUi.h"
#include "tests/qmlui/support/ModalAnswer.h"
#include "tests/support/Patience.h"
#include "toolbox/qt/ui/DataProvidersManager.h"

#include <QMenu>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>
#include <QUndoStack>
#include <QUrl>

#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using qv::test::differingPixels;
using qv::test::itemNamed;

// The tests rely on this sample: its first crease stands at 90 degrees and its paper is 0.160 cm
// thick. Another sample would need other expected values.
const QString kPizzaBox = QStringLiteral("qrcjson:///samples/30x30 Pizza Box.json");

// The text of a composite field's numeric field.
QString fieldText(QQuickItem *composite)
{
    return composite->property("numericField").value<QObject *>()->property("text").toString();
}

// The fixture that shows the properties of a pulled box. showBox() loads the window, pulls the
// box, selects it and finds the page; after that field() and type() work on the page, and the
// preview helpers compare pictures of the right panel. A test that must change the box before the
// page appears does those steps itself and ends with host().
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
        // The providers' unit belongs to a shared instance that outlives the test, so a test that
        // switched to mm has to leave cm behind for the next one.
        useUnits(QStringLiteral("cm"), toolbox::physical::units::Centimeters);
        // The fixture's share of the element is given up before the base takes the window and the
        // controller down.
        element.reset();
        qv::test::MainWindowPage::TearDown();
    }

    // The setting and the providers' unit, as the application keeps them together.
    void useUnits(const QString &setting, toolbox::physical::units::length unit)
    {
        // Both places have to change together, or the page could label a field in one unit and
        // convert its value in another. Call it before showBox(), as the tests in mm do.
        settings->set(QStringLiteral("Units"), setting);
        toolbox::qt::ui::DataProvidersManager::instance()->setCurrentUnits(unit);
    }

    // The window with the pizza box pulled, selected and its properties shown.
    void showBox()
    {
        load();
        element = pullSample(kPizzaBox);
        ASSERT_NE(element, nullptr);
        // The controller gets a plain pointer, while the fixture's shared pointer keeps the
        // element alive for the checks that follow.
        controller->setSelectedElement(element.get());
        leftMenuSelect(1);
        host();
    }

    // The page as the scene panel shows it for the selected element.
    void host()
    {
        // The cast gives null for an object that is not an item, so one assertion covers both a
        // missing page and one of the wrong type.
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
        // The page scrolls through its content item, a flickable, whose own content item is what
        // moves. A position mapped into that inner item does not depend on how far the page is
        // scrolled.
        auto *flickable = properties->property("contentItem").value<QQuickItem *>();
        auto *content = flickable->property("contentItem").value<QQuickItem *>();
        // Scrolled until it stays in view: the panels above may still be laying out.
        QPointF last(-1, -1);
        const bool settled = qv::test::waitUntil(
            [&] {
                // The item is placed 100 below the top edge where there is room: at y 340 the page
                // scrolls to 240, and at y 60 the value is held at 0 so that it does not scroll
                // past the start.
                flickable->setProperty(
                    "contentY", std::max(0.0, found->mapToItem(content, QPointF(0, 0)).y() - 100));
                const QPointF now = found->mapToScene(QPointF(0, 0));
                const QRectF page = properties->mapRectToScene(
                    QRectF(0, 0, properties->width(), properties->height()));
                // Two passes in a row must find the item at the same spot with its centre inside
                // the page. `last` starts at (-1, -1), so the first pass does not count as stable.
                const bool stable = now == last && page.contains(centreOf(found));
                last = now;
                return stable;
            },
            qv::test::kPatienceMs);
        // An item that does not settle fails the test, yet it is still returned, so the caller's
        // next step runs and may add failures of its own.
        EXPECT_TRUE(settled) << name.toStdString() << " never settled in view";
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
        // The click gives the inner field the focus, Ctrl+A selects the old text so that typing
        // replaces it, and Return commits. A test about values left without Return must not use
        // this helper.
        page().click(centreOf(input));
        QTest::keyClick(&page().widget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(&page().widget(), text);
        page().key(Qt::Key_Return);
    }

    // The preview's part of a picture, above its buttons.
    QImage preview(const QImage &picture)
    {
        auto *panel = find<QQuickItem>(QStringLiteral("rightPanel"));
        // The cut starts at the top of the picture and leaves out the lowest 100 rows of the
        // panel, where its buttons are: a panel 700 high gives 600 rows. Item coordinates are used
        // as pixels.
        return picture.copy(
            QRect(int(panel->x()), 0, int(panel->width()), int(panel->height()) - 100));
    }

    // Waits until the preview differs from `before` in many pixels, then grabs it as `name`.
    QImage previewChangedFrom(const QImage &before, const QString &name)
    {
        QImage now;
        const bool changed = qv::test::waitUntil(
            [&] {
                now = preview(page().grab(name));
                // The threshold of 500 pixels keeps small drawing differences from passing as a
                // change. The last picture is returned even when the wait fails.
                return differingPixels(before, now) > 500;
            },
            qv::test::kPatienceMs);
        EXPECT_TRUE(changed) << "the preview did not change: " << name.toStdString();
        return now;
    }

    // The preview once it has stopped changing.
    QImage settledPreview(const QString &name)
    {
        // Use this for a picture to compare with later. previewChangedFrom() returns at the first
        // large difference, which may be in the middle of a redraw.
        return qv::test::settledPicture([&] { return preview(page().grab(name)); },
            QStringLiteral("the preview ") + name, qv::test::kPatienceMs);
    }

    // Opens the combo box by a click and clicks its row `row`.
    void pick(QQuickItem *combo, int row)
    {
        page().click(centreOf(combo));
        auto *popup = combo->property("popup").value<QObject *>();
        ASSERT_TRUE(qv::test::waitUntil(
            [&] { return popup->property("opened").toBool(); }, qv::test::kPatienceMs));
        auto *list = popup->property("contentItem").value<QQuickItem *>();
        QQuickItem *entry = nullptr;
        // Nothing is scrolled here, so the row has to be among those the list builds when it
        // opens. The row count in the message helps to tell a wrong index from a slow list.
        ASSERT_TRUE(qv::test::waitUntil(
            [&] {
                QMetaObject::invokeMethod(
                    list, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, entry), Q_ARG(int, row));
                return entry != nullptr;
            },
            qv::test::kPatienceMs))
            << "no row " << row << " of " << list->property("count").toInt();
        page().click(centreOf(entry));
        // Waiting until the list is gone keeps the next click from landing on it.
        ASSERT_TRUE(qv::test::waitUntil(
            [&] { return !popup->property("visible").toBool(); }, qv::test::kPatienceMs));
    }

    std::shared_ptr<app::model::QuorvelElement> element;
    // Borrowed from the window, set by host() and used by field(), so host() has to run before
    // either field() or type().
    QQuickItem *properties = nullptr;
};

TEST_F(SceneElementProperties, typedCreaseAngleRefoldsTheBoxAsOneUndoStep)
{
    // showBox() is not used because the creases must get their name before the page lists them.
    load();
    element = pullSample(kPizzaBox);
    ASSERT_NE(element, nullptr);
    // The sample's creases have no names: naming them all lists one field for them.
    for (const auto &crease : element->dieline()->folds()->curves())
        crease->set_name(QStringLiteral("walls"));
    // Steps recorded so far are dropped, so the count below is that of the typed value alone.
    controller->undoStack()->clear();
    controller->setSelectedElement(element.get());
    leftMenuSelect(1);
    host();

    QQuickItem *walls = nullptr;
    // The field's name is "crease-" followed by the name of the crease. The lambda stores what it
    // finds in `walls`, which the later waits read.
    ASSERT_TRUE(qv::test::waitUntil(
        [&] { return (walls = itemNamed(properties, QStringLiteral("crease-walls"))) != nullptr; },
        qv::test::kPatienceMs));
    const QImage folded = settledPreview(QStringLiteral("folded"));

    type(QStringLiteral("crease-walls"), QStringLiteral("0"));
    for (const auto &crease : element->dieline()->folds()->curves())
        EXPECT_EQ(crease->angle(), 0.0);
    // One typed value changes every crease with that name, and the whole change has to come back
    // with a single undo.
    EXPECT_EQ(controller->undoStack()->count(), 1);
    EXPECT_TRUE(qv::test::waitUntil(
        [&] { return fieldText(walls) == QLatin1String("0.00"); }, qv::test::kPatienceMs))
        << fieldText(walls).toStdString();
    previewChangedFrom(folded, QStringLiteral("flat"));

    controller->undoStack()->undo();
    EXPECT_EQ(element->dieline()->folds()->curves().front()->angle(), 90.0);
    EXPECT_TRUE(qv::test::waitUntil(
        [&] { return fieldText(walls) == QLatin1String("90.00"); }, qv::test::kPatienceMs))
        << fieldText(walls).toStdString();
    const QImage refolded = previewChangedFrom(
        preview(page().grab(QStringLiteral("flat"))), QStringLiteral("refolded"));
    // Back at 90 degrees the box must look as it did at the start. The limit of 200 pixels is
    // stricter than the 500 that count as a change, so a picture that is still flat cannot pass.
    EXPECT_LT(differingPixels(folded, settledPreview(QStringLiteral("refolded"))), 200);
}

TEST_F(SceneElementProperties, progressZeroAndHundredDifferInThePreview)
{
    showBox();
    type(QStringLiteral("progress"), QStringLiteral("0"));
    // The field is in percent and the element stores a fraction: 0 gives 0.0, and 100 further down
    // gives 1.0.
    EXPECT_EQ(element->get_animation(), 0.0);
    const QImage flat = previewChangedFrom(
        preview(page().grab(QStringLiteral("progress-100"))), QStringLiteral("progress-0"));
    type(QStringLiteral("progress"), QStringLiteral("100"));
    EXPECT_EQ(element->get_animation(), 1.0);
    previewChangedFrom(flat, QStringLiteral("progress-100"));
}

TEST_F(SceneElementProperties, offsetTypedInMillimetresIsStoredInCentimetres)
{
    useUnits(QStringLiteral("mm"), toolbox::physical::units::Millimeters);
    showBox();
    QQuickItem *offset = field(QStringLiteral("offsetX"));
    ASSERT_NE(offset, nullptr);
    EXPECT_EQ(offset->property("units").toString(), QStringLiteral("mm"));
    // Taken once the preview is at rest, so that the fold still being drawn is not mistaken for
    // the move.
    const QImage before = settledPreview(QStringLiteral("before"));
    controller->undoStack()->clear();

    type(QStringLiteral("offsetX"), QStringLiteral("10"));
    // 10 mm is 1 cm, and the matrix is in centimetres. Element 12 is the translation along x, so
    // it must be 1.0 and not 10.0.
    EXPECT_FLOAT_EQ(element->get_transform().m[12], 1.0f);
    EXPECT_EQ(controller->undoStack()->count(), 1);
    EXPECT_TRUE(qv::test::waitUntil(
        [&] { return fieldText(offset) == QLatin1String("10.00"); }, qv::test::kPatienceMs))
        << fieldText(offset).toStdString();
    previewChangedFrom(before, QStringLiteral("moved"));

    // A rotation is one more step on the same matrix; the offset stays.
    type(QStringLiteral("rotationZ"), QStringLiteral("90"));
    EXPECT_EQ(controller->undoStack()->count(), 2);
    EXPECT_FLOAT_EQ(element->get_transform().m[12], 1.0f);
    // A quarter turn about z makes the first element cos 90, which is 0. The float result may be
    // off by a tiny amount, hence the tolerance.
    EXPECT_NEAR(element->get_transform().m[0], 0.0f, 1e-6f);
}

// The two kinds of field of the page, each typed into without Return.
struct sLeftField
{
    const char *name;
    // True when the named item wraps a numeric field that takes the keys, false when the item
    // itself is the text field.
    bool number;
};

void PrintTo(const sLeftField &row, std::ostream *out) { *out << row.name; }

class SceneElementPropertiesLeft : public SceneElementProperties,
                                   public ::testing::WithParamInterface<sLeftField>
{
};

// A value typed into the selected element's properties and left by a click on another
// element's row is the first element's; the other element keeps its own.
TEST_P(SceneElementPropertiesLeft, valueLeftByChoosingAnotherElementStaysWithItsElement)
{
    useUnits(QStringLiteral("mm"), toolbox::physical::units::Millimeters);
    showBox();
    // A second box from the same sample, so the two differ in nothing but what is typed into the
    // first.
    const auto other = pullSample(kPizzaBox);
    ASSERT_NE(other, nullptr);
    // The first box is selected again explicitly, so the page shows it whatever the second pull
    // did to the selection.
    controller->setSelectedElement(element.get());
    QQuickItem *composite = field(QString::fromLatin1(GetParam().name));
    ASSERT_NE(composite, nullptr);
    auto *input
        = GetParam().number ? composite->property("numericField").value<QQuickItem *>() : composite;
    ASSERT_NE(input, nullptr);
    page().click(centreOf(input));
    ASSERT_TRUE(
        qv::test::waitUntil([&] { return input->hasActiveFocus(); }, qv::test::kPatienceMs));
    QTest::keyClick(&page().widget(), Qt::Key_A, Qt::ControlModifier);
    // No Return follows: leaving the field has to commit the value. "10" is in mm, and "Artwork"
    // is a layer name for the text field.
    QTest::keyClicks(
        &page().widget(), GetParam().number ? QStringLiteral("10") : QStringLiteral("Artwork"));

    page().click(centreOf(item(QStringLiteral("sceneRow1"))));
    ASSERT_TRUE(qv::test::waitUntil(
        [&] { return controller->selectedElement() == other.get(); }, qv::test::kPatienceMs));
    page().grab(QStringLiteral("left-") + QLatin1String(GetParam().name));
    if (GetParam().number) {
        // The value has to be written before the page turns to the other element. Written too
        // late, the 1.0 would end up in `other`, which is why both are checked.
        EXPECT_FLOAT_EQ(element->get_transform().m[12], 1.0f);
        EXPECT_FLOAT_EQ(other->get_transform().m[12], 0.0f);
    } else {
        EXPECT_EQ(element->get_overrideFrontLayer(), QStringLiteral("Artwork"));
        EXPECT_EQ(other->get_overrideFrontLayer(), QString());
    }
}

INSTANTIATE_TEST_SUITE_P(TextAndNumber, SceneElementPropertiesLeft,
    ::testing::Values(sLeftField { "frontLayer", false }, sLeftField { "offsetX", true }),
    [](const ::testing::TestParamInfo<sLeftField> &row) { return std::string(row.param.name); });

TEST_F(SceneElementProperties, hiddenElementLeavesNoPixelsInThePreview)
{
    load();
    // This picture is taken before the box is pulled and is the measure for "no pixels" further
    // down.
    const QImage empty = settledPreview(QStringLiteral("empty"));
    element = pullSample(kPizzaBox);
    ASSERT_NE(element, nullptr);
    controller->setSelectedElement(element.get());
    leftMenuSelect(1);
    host();
    const QImage shown = previewChangedFrom(empty, QStringLiteral("shown"));

    // The scene list's box of the row.
    QQuickItem *box = itemNamed(item(QStringLiteral("sceneRow0")), QStringLiteral("visibleBox"));
    ASSERT_NE(box, nullptr);
    page().click(centreOf(box));
    EXPECT_FALSE(element->get_visible());
    // The change is awaited first. A settled picture alone could be one from before the box
    // disappeared, as that is at rest too.
    const QImage hidden = previewChangedFrom(shown, QStringLiteral("hidden"));
    // Hidden must look like the empty scene, with up to 49 differing pixels allowed.
    EXPECT_LT(differingPixels(empty, settledPreview(QStringLiteral("hidden"))), 50);
    controller->undoStack()->undo();
    EXPECT_TRUE(element->get_visible());
    previewChangedFrom(hidden, QStringLiteral("shown-again"));
}

TEST_F(SceneElementProperties, paperPresetIsOneUndoStepFromTheNativeMenu)
{
    showBox();
    controller->undoStack()->clear();
    ASSERT_GT(controller->paperTypes()->rowCount(), 1);
    const QVariantMap preset = controller->paperTypes()->item(1);
    // The two Down presses below choose the second entry, so the preset at index 1 has to be the
    // expected one before the menu is opened.
    ASSERT_EQ(preset.value(QStringLiteral("name")).toString(), QStringLiteral("A flute"));
    const QString thicknessBefore = element->property("thickness").toString();

    QStringList entries;
    qv::test::ModalAnswer answer(qv::test::ModalAnswer::ofClass<QMenu>(), [&](QWidget *menu) {
        for (QAction *action : menu->actions())
            entries << (action->isSeparator() ? QStringLiteral("-") : action->text());
        // The picture is taken inside the callback because the menu is open just for that time.
        qv::test::saveArtifact(menu->grab().toImage(), QStringLiteral("preset-menu"));
        // The first entry is highlighted by the first Down; the second is "A flute".
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    page().click(centreOf(field(QStringLiteral("paperPresetButton"))));
    ASSERT_TRUE(answer.answered());

    const int presets = controller->paperTypes()->rowCount();
    // The menu lists the presets in order, then a separator and the entry that opens the editor,
    // hence two more entries than presets.
    ASSERT_EQ(entries.size(), presets + 2);
    EXPECT_EQ(entries.front(), QStringLiteral("Zero thickness"));
    EXPECT_EQ(entries.mid(presets),
        QStringList({ QStringLiteral("-"), QStringLiteral("Edit Presets...") }));

    EXPECT_EQ(controller->undoStack()->count(), 1);
    EXPECT_EQ(controller->undoStack()->undoText(), QStringLiteral("Change Paper Type"));
    // The element's thickness is turned into points to match the preset's unit: 13.606 points is
    // 4.8 mm.
    EXPECT_NEAR(controller->lengthToPoints(element->get_thickness()), 13.606, 1e-3);
    EXPECT_EQ(element->get_sideResourceName(), QStringLiteral("A-Flute.png"));
    EXPECT_EQ(element->get_sideTintColor(), QColor(QStringLiteral("#fde5bd")));
    EXPECT_EQ(int(element->get_flute()), preset.value(QStringLiteral("flute")).toInt());
    page().grab(QStringLiteral("preset-chosen"));

    controller->undoStack()->undo();
    // A single undo has to restore both the thickness and the side image, as the preset set them
    // in one step.
    EXPECT_EQ(element->property("thickness").toString(), thicknessBefore);
    EXPECT_NE(element->get_sideResourceName(), QStringLiteral("A-Flute.png"));
}

TEST_F(SceneElementProperties, editPresetsAsksForThePaperTypesEditor)
{
    showBox();
    // The spy is made before the click, since it records just the signals sent after it exists.
    QSignalSpy asked(controller.get(), &AppController::menuFilePaperTypes);
    qv::test::ModalAnswer answer(qv::test::ModalAnswer::ofClass<QMenu>(), [&](QWidget *menu) {
        // With nothing highlighted, Up goes to the last entry, which is "Edit Presets...". This
        // way the test does not depend on the number of presets.
        QTest::keyClick(menu, Qt::Key_Up);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    page().click(centreOf(field(QStringLiteral("paperPresetButton"))));
    EXPECT_TRUE(qv::test::waitUntil([&] { return asked.count() == 1; }, qv::test::kPatienceMs));

    // The main window opens the editor for it.
    QObject *editor = waitFor(QStringLiteral("paperTypesPopup"));
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(qv::test::waitUntil(
        [&] { return editor->property("opened").toBool(); }, qv::test::kPatienceMs));
    page().grab(QStringLiteral("editor"));
    // The editor is dismissed by its own method, so the test needs none of its buttons. The menu
    // bar coming back then shows that it has closed.
    QMetaObject::invokeMethod(editor, "reject");
    EXPECT_TRUE(
        qv::test::waitUntil([&] { return page().menuBar().isEnabled(); }, qv::test::kPatienceMs));
}

TEST_F(SceneElementProperties, olderEnginesHideTheAnimationAndShowTheNote)
{
    showBox();
    // The desktop, which records what it is asked to open.
    qv::test::FakePlatformUi platform;
    // These are found without scrolling, because a section that is hidden could not be brought
    // into view and field() would report it.
    QQuickItem *animation = item(QStringLiteral("animationSection"));
    QQuickItem *note = item(QStringLiteral("deprecatedEngineNote"));
    QQuickItem *lod = item(QStringLiteral("levelOfDetails"));
    ASSERT_EQ(element->get_engine(), quorvel::V4);
    EXPECT_TRUE(animation->isVisible());
    EXPECT_FALSE(note->isVisible());
    EXPECT_TRUE(lod->isEnabled());

    struct sCase
    {
        quorvel::QuorvelVersion engine;
        bool animation;
        bool note;
        bool lod;
    };
    // Each case starts from the engine of the one before. V4 comes last to show that the animation
    // returns, and so the undo after the loop goes back to V1. The level of details is off for V1
    // alone.
    const sCase cases[] = { { quorvel::V3, false, true, true }, { quorvel::V2, false, true, true },
        { quorvel::V1, false, true, false }, { quorvel::V4, true, false, true } };
    for (const sCase &c : cases) {
        // Looked up again for each case, since showing and hiding sections moves the combo box on
        // the page.
        QQuickItem *combo = field(QStringLiteral("engine"));
        ASSERT_NE(combo, nullptr);
        // The enum value is used as the row, so the combo box has to list the engines in the order
        // of the enum.
        pick(combo, int(c.engine));
        ASSERT_TRUE(qv::test::waitUntil(
            [&] { return element->get_engine() == c.engine; }, qv::test::kPatienceMs))
            << element->get_engine() << " is not " << c.engine;
        EXPECT_EQ(animation->isVisible(), c.animation) << c.engine;
        EXPECT_EQ(note->isVisible(), c.note) << c.engine;
        EXPECT_EQ(lod->isEnabled(), c.lod) << c.engine;
        page().grab(QStringLiteral("engine-v%1").arg(int(c.engine) + 1));
    }

    controller->undoStack()->undo();
    EXPECT_EQ(element->get_engine(), quorvel::V1);
    QQuickItem *link = field(QStringLiteral("deprecatedEngineNote"));
    ASSERT_TRUE(link->isVisible());
    // "Read more..." ends the note's last line.
    const QPoint end = link->mapToScene(QPointF(0, link->height() - 6)).toPoint();
    QPoint readMore;
    // The place of the link depends on the font and the wrapping, so the pointer is moved from the
    // right end of the line to the left in steps of 4 until the note reports a link under it. The
    // loop stops at the first hit.
    for (int x = int(link->width()) - 1; x > 0 && readMore.isNull(); x -= 4) {
        QTest::mouseMove(&page().widget(), end + QPoint(x, 0));
        if (!link->property("hoveredLink").toString().isEmpty())
            readMore = end + QPoint(x, 0);
    }
    ASSERT_FALSE(readMore.isNull()) << "no link in the note";
    const QUrl enginesPage(QStringLiteral("https://www.quillbarrow.com/quorvel/folding-engines/"));
    page().click(readMore);
    // The whole list is compared, so a click that opened the page twice would fail as well.
    EXPECT_EQ(platform.openedUrls, std::vector<QUrl> { enginesPage });

    // A desktop that cannot open the page: a box names its address.
    platform.opensUrls = false;
    platform.boxAnswers = { 1000 };
    page().click(readMore);
    ASSERT_TRUE(
        qv::test::waitUntil([&] { return !platform.boxes.empty(); }, qv::test::kPatienceMs));
    EXPECT_EQ(platform.boxes[0].box.text,
        QStringLiteral("The page about the folding engines could not be opened. Its address:"));
    EXPECT_EQ(platform.boxes[0].box.informativeText, enginesPage.toString());
}

TEST_F(SceneElementProperties, sizesShowDashesUntilMeasured)
{
    load();
    element = pullSample(kPizzaBox);
    ASSERT_NE(element, nullptr);
    app::model::QuorvelElementMeta *meta = element->meta();
    // Lengths are compared in centimetres whatever unit they are kept in. A size that has not been
    // measured yet comes out negative.
    const auto centimetres = [](const toolbox::paper::universal_t &length) {
        return double(length.valueIn(toolbox::physical::units::Centimeters));
    };
    // The fold runs on the event loop: nothing is measured yet.
    ASSERT_LT(centimetres(meta->length()), 0.0);
    controller->setSelectedElement(element.get());
    leftMenuSelect(1);
    host();
    // Read without scrolling: the events a scroll processes would let the fold finish.
    const auto shown = [this](const char *name) {
        // The outer item is the size's row and the inner one its value text. Neither lookup runs
        // the event loop, which the unmeasured state depends on.
        return itemNamed(
            itemNamed(properties, QString::fromLatin1(name)), QStringLiteral("dimensionValue"))
            ->property("text")
            .toString();
    };
    EXPECT_EQ(shown("sizeLength"), QStringLiteral("---"));
    EXPECT_EQ(shown("sizeWidth"), QStringLiteral("---"));
    EXPECT_EQ(shown("sizeHeight"), QStringLiteral("---"));
    page().grab(QStringLiteral("unmeasured"));

    // Called for its waiting, not its result: the events processed while it scrolls let the fold
    // run and the sizes be measured.
    field(QStringLiteral("sizeHeight"));
    ASSERT_TRUE(qv::test::waitUntil(
        [&] { return centimetres(meta->height()) > 0.0; }, qv::test::kPatienceMs));
    // In the unit's decimals, as its fields show a length.
    const auto expected = [](double value) { return QString::number(value, 'f', 3); };
    EXPECT_TRUE(qv::test::waitUntil(
        [&] { return shown("sizeHeight") == expected(centimetres(meta->height())); },
        qv::test::kPatienceMs))
        << shown("sizeHeight").toStdString();
    // The length and the width are read without another wait, since the height on display shows
    // that the measured sizes have reached the page.
    EXPECT_EQ(shown("sizeLength"), expected(centimetres(meta->length())));
    EXPECT_EQ(shown("sizeWidth"), expected(centimetres(meta->width())));
    EXPECT_EQ(
        field(QStringLiteral("sizeWidth"))->property("units").toString(), QStringLiteral("cm"));
    page().grab(QStringLiteral("measured"));
}

TEST_F(SceneElementProperties, paperAndBackFieldsFollowTheElement)
{
    aux::ensureDataFolders();
    showBox();
    // Set on the element itself and not through the page, so the checks below show that the page
    // follows the model.
    element->set_sideResourceName(QStringLiteral("B-Flute.png"));
    element->set_flute(quorvel::Vertical);
    // The changes made directly above must not count towards the steps checked later.
    controller->undoStack()->clear();

    EXPECT_EQ(fieldText(field(QStringLiteral("thickness"))), QStringLiteral("0.160"));
    EXPECT_EQ(
        field(QStringLiteral("thickness"))->property("units").toString(), QStringLiteral("cm"));
    QQuickItem *texture = field(QStringLiteral("sideTexture"));
    EXPECT_TRUE(qv::test::waitUntil(
        [&] { return texture->property("currentText").toString() == QLatin1String("B-Flute.png"); },
        qv::test::kPatienceMs))
        << texture->property("currentText").toString().toStdString();
    // The list's index for a vertical flute is 2. The field is fetched anew on each pass, which
    // also scrolls it into view.
    EXPECT_TRUE(qv::test::waitUntil(
        [&] { return field(QStringLiteral("flute"))->property("currentIndex") == 2; },
        qv::test::kPatienceMs));

    // The back's tints follow its switch; the switch is one undo step.
    QQuickItem *backTint = field(QStringLiteral("backDiffuseTint"));
    EXPECT_EQ(backTint->isEnabled(), element->get_backside());
    const bool before = element->get_backside();
    QQuickItem *backside = field(QStringLiteral("backsideEnabled"));
    // The click goes 8 from the right edge at half the height, because the part that reacts sits
    // at that end of the row and the centre could miss it.
    page().click(
        backside->mapToScene(QPointF(backside->width() - 8, backside->height() / 2)).toPoint());
    EXPECT_EQ(element->get_backside(), !before);
    EXPECT_EQ(backTint->isEnabled(), !before);
    EXPECT_EQ(controller->undoStack()->count(), 1);
    // Scrolled, the page draws nothing over the scene list above it.
    const QImage picture = page().grab(QStringLiteral("backside"));
    const QQuickItem *list = item(QStringLiteral("elementList"));
    // A strip 30 high that starts 30 below the top of the list, expected to be plain white.
    // Properties scrolled up over the list would leave marks in it.
    const QRect below
        = QRectF(list->mapToScene(QPointF(0, 30)), QSizeF(list->width(), 30)).toRect();
    int inked = 0;
    // QRect's bottom and right are the last pixel inside, so the loops include them: a strip
    // starting at 130 runs from 130 to 159.
    for (int y = below.top(); y <= below.bottom(); ++y)
        for (int x = below.left(); x <= below.right(); ++x)
            inked += qv::test::near(picture.pixel(x, y), Qt::white) ? 0 : 1;
    EXPECT_EQ(inked, 0);

    // Another texture chosen in the list is written by name.
    pick(texture->property("comboBox").value<QQuickItem *>(), 1);
    // The chooser lists the side images in the controller's order, so row 1 must be written as the
    // name at index 1.
    EXPECT_EQ(element->get_sideResourceName(), controller->sideImages().value(1));
    // One step for the switch and one for the texture.
    EXPECT_EQ(controller->undoStack()->count(), 2);
}

} // namespace
