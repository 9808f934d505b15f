/*
 * Tests the composite QML controls, which join a label, slider, combo box or button to a value in
 * a bound model. The shared fixture loads one control into a page, finds its inner text field, and
 * offers helpers to type, to send mouse events and to read the recorded writes as text. The tests
 * then act as a user would and compare the shown text, the control's properties and the writes to
 * the store. Dialogs are answered by a fake platform object with prepared answers. Expected
 * positions and numbers follow from the geometry and scales given in the QML snippets.
 */
#include "tests/qmlui/SyncModel.h"
#include "tests/qmlui/support/FakePlatformUi.h"
#include "tests/qmlui/support/QmlPage.h"
#include "tests/support/TestHelpers.h"

#include <gtest/gtest.h>

#include <QJSValue>
#include <QMimeData>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

namespace {

using qv::test::SyncModel;

// The application's display unit as the unit-aware composites read it from `app`.
class UnitsApp : public QObject
{
    Q_OBJECT
    Q_PROPERTY(double unitsScale MEMBER unitsScale CONSTANT)
    Q_PROPERTY(QString unitsName MEMBER unitsName CONSTANT)
    Q_PROPERTY(int unitsPrecision MEMBER unitsPrecision CONSTANT)

public:
    // The properties are constant and have no change signal, so a page reads them once; they hold
    // 10 display units per stored unit and one decimal.
    double unitsScale = 10;
    QString unitsName = QStringLiteral("mm");
    int unitsPrecision = 1;
};

// The first item below `item` that is a text field (has an accepted text).
QQuickItem *innerField(QQuickItem *item)
{
    for (QQuickItem *child : item->childItems()) {
        // Looks for the property instead of a class, since a type defined in QML has no C++ class
        // to cast to. The search goes depth first, leaves out `item` itself and gives null if
        // nothing is found.
        if (child->metaObject()->indexOfProperty("acceptedText") >= 0)
            return child;
        if (QQuickItem *found = innerField(child))
            return found;
    }
    return nullptr;
}

class CompositeTest : public qv::test::QmlPageTest
{
protected:
    // The snippet must name its control 'composite' and hold a text field somewhere below it.
    // Controls that have none of their own get an invisible TextField, or the second assertion
    // would fail.
    void load(const char *control)
    {
        // Both names must exist before the page is loaded, as its bindings use them at once.
        page().widget().setContextProperty(QStringLiteral("store"), &store);
        page().widget().setContextProperty(QStringLiteral("app"), &app);
        page().load(QByteArray(R"(
import QtQuick 2.12
import VantrelUI 2.1
import VantrelUI.Composite 2.0 as C20
import VantrelUI.Composite 2.1 as C21
import VantrelUI.Composite 2.2 as C22
Item {
    width: 320; height: 240
    )") + control
            + R"(
}
)");
        page().activate();
        composite = page().root()->findChild<QQuickItem *>(QStringLiteral("composite"));
        ASSERT_NE(composite, nullptr);
        field = innerField(composite);
        ASSERT_NE(field, nullptr);
        settle();
    }
    static void settle()
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
    void type(const QString &input)
    {
        field->forceActiveFocus();
        // Selecting all makes the new input replace the old text.
        page().key(Qt::Key_A, Qt::ControlModifier);
        // Typing an empty string sends no key and would leave the selected text in place, so it is
        // deleted with Backspace. Return then commits the input.
        if (input.isEmpty())
            page().key(Qt::Key_Backspace);
        else
            QTest::keyClicks(&page().widget(), input);
        page().key(Qt::Key_Return);
        settle();
    }
    QString text() const { return field->property("text").toString(); }
    // As text, the writes compare equal whether the control wrote a number or a string.
    QStringList writes() const
    {
        QStringList list;
        for (const QVariant &write : store.writes)
            list << write.toString();
        return list;
    }
    // `buttons` is the state after the event: left for press and move, none for release.
    void mouse(QEvent::Type type, QPoint at, Qt::MouseButtons buttons)
    {
        QMouseEvent event(
            type, at, page().widget().mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(&page().widget(), &event);
    }

    SyncModel store;
    UnitsApp app;
    QQuickItem *composite = nullptr;
    QQuickItem *field = nullptr;
};

// ---- the 2.2 numeric rows over a deferred copy of the model value --------------------------

struct RowCase
{
    const char *what;
    // The QML text that load puts into the page.
    const char *control;
};

void PrintTo(const RowCase &c, std::ostream *out) { *out << c.what; }

// CompositeTest already is a test fixture, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class DeferredRowTest : public CompositeTest, public ::testing::WithParamInterface<RowCase>
{
};

TEST_P(DeferredRowTest, emptyModelShowsPlaceholderAndOnlyTypedNumbersAreWrittenOnce)
{
    // An empty string means no value yet: the field must stay empty and not show 0.
    store.put(QString());
    load(GetParam().control);
    EXPECT_EQ(text(), QString());
    EXPECT_TRUE(field->property("placeholder").value<QQuickItem *>()->isVisible());
    page().grab(QStringLiteral("placeholder"));

    // Made after the load, so that only changes caused by typing are counted.
    QSignalSpy changes(&store, &SyncModel::valueChanged);
    type(QStringLiteral("5"));
    EXPECT_EQ(writes(), QStringList { "0.5" }) << "5 over the scale 10";
    EXPECT_EQ(changes.count(), 1) << "the change comes back once";
    EXPECT_EQ(text(), QStringLiteral("5.00"));

    type(QString());
    EXPECT_EQ(writes(), QStringList { "0.5" }) << "clearing writes nothing, neither 0 nor NaN";
    // After an empty input the field goes back to the last value instead of staying blank.
    EXPECT_EQ(text(), QStringLiteral("5.00"));

    store.put(2);
    settle();
    // 2 in the model times the scale 10, with two decimals.
    EXPECT_EQ(text(), QStringLiteral("20.00"));
    EXPECT_EQ(writes(), QStringList { "0.5" }) << "a model change is not written back";
    page().grab(QStringLiteral("after"));
}

INSTANTIATE_TEST_SUITE_P(Rows, DeferredRowTest,
    ::testing::Values(RowCase { "label row",
                          "C22.LabelNumericField { objectName: 'composite'; x: 10; y: 10;"
                          " width: 250; placeholderText: 'auto'; syncSource: store;"
                          " syncProperty: 'value'; syncValueScale: 10 }" },
        RowCase { "slider row",
            "C22.SliderNumericField { objectName: 'composite'; x: 10; y: 10; width: 250;"
            " placeholderText: 'auto'; syncSource: store; syncProperty: 'value';"
            " syncValueScale: 10 }" }),
    qv::test::NameFromWhat());

// ---- 2.1 slider rows -----------------------------------------------------------------------

struct DragCase
{
    const char *what;
    const char *live;
    // The three lists hold all writes up to that step, not just the new ones.
    QStringList afterPress;
    QStringList afterMove;
    QStringList afterRelease;
};

void PrintTo(const DragCase &c, std::ostream *out) { *out << c.what; }

class SliderDragTest : public CompositeTest, public ::testing::WithParamInterface<DragCase>
{
};

TEST_P(SliderDragTest, writesWhileDraggingOrOnRelease)
{
    const DragCase &c = GetParam();
    store.put(0);
    load(QByteArray("C21.SliderNumericField { objectName: 'composite'; x: 10; y: 10; width: 200;"
                    " from: 0; to: 100; syncSource: store; syncProperty: 'value'; live: ")
        + c.live + " }");
    // The slider spans x 10 to 210, 8 px high, 8 px under the 16 px label.
    mouse(QEvent::MouseButtonPress, { 60, 38 }, Qt::LeftButton);
    // Pressed at x 60, 50 px into a slider 200 px wide: a quarter of 0 to 100. The move to x 110
    // is 100 px in, so 50.
    EXPECT_EQ(text(), QStringLiteral("25.00"));
    EXPECT_EQ(writes(), c.afterPress);
    mouse(QEvent::MouseMove, { 110, 38 }, Qt::LeftButton);
    EXPECT_EQ(text(), QStringLiteral("50.00"));
    // With live off the text already follows the drag while the store is still untouched.
    EXPECT_EQ(writes(), c.afterMove);
    page().grab(QStringLiteral("dragging"));
    mouse(QEvent::MouseButtonRelease, { 110, 38 }, Qt::NoButton);
    // The release is where the last move was: live adds no third write, and otherwise just the
    // final 50 is written, never the 25 passed on the way.
    EXPECT_EQ(writes(), c.afterRelease);
}

INSTANTIATE_TEST_SUITE_P(Live, SliderDragTest,
    ::testing::Values(DragCase { "live", "true", { "25" }, { "25", "50" }, { "25", "50" } },
        DragCase { "on release", "false", {}, {}, { "50" } }),
    qv::test::NameFromWhat());

TEST_F(CompositeTest, typedValueClampsTheSliderToItsRangeAndTheFieldToItsBounds)
{
    store.put(0);
    load("C21.SliderNumericField { objectName: 'composite'; x: 10; y: 10; width: 200; from: 0;"
         " to: 100; sliderFrom: 0; sliderTo: 50; syncSource: store; syncProperty: 'value' }");
    // The slider's own range ends at 50 while the field goes to 100. So 80 is kept as typed with
    // the slider at its end, and 150 becomes 100.
    QObject *slider = composite->property("slider").value<QObject *>();
    type(QStringLiteral("80"));
    EXPECT_EQ(text(), QStringLiteral("80.00"));
    EXPECT_DOUBLE_EQ(slider->property("value").toDouble(), 50);
    type(QStringLiteral("150"));
    EXPECT_EQ(text(), QStringLiteral("100.00"));
    EXPECT_DOUBLE_EQ(slider->property("value").toDouble(), 50);
    // The slider's 50 is never written: being held at its end must not change the value.
    EXPECT_EQ(writes(), QStringList({ "80", "100" }));
}

TEST_F(CompositeTest, unitAwareRowScalesItsBoundsToTheDisplayUnit)
{
    // Stored 0.5 is 5.0 on display at the scale 10.
    store.put(0.5);
    load("C22.ULabelNumericField { objectName: 'composite'; x: 10; y: 10; width: 250;"
         " from: 0.1; to: 5; syncSource: store; syncProperty: 'value' }");
    EXPECT_DOUBLE_EQ(field->property("from").toDouble(), 1) << "0.1 at the scale 10";
    EXPECT_EQ(text(), QStringLiteral("5.0")) << "one decimal of the display unit";
    // 0 is below the lower bound, which is 1 in display units; the field shows 1.0 and 1 over 10
    // is written.
    type(QStringLiteral("0"));
    EXPECT_EQ(text(), QStringLiteral("1.0"));
    EXPECT_EQ(writes(), QStringList { "0.1" });
    page().grab(QStringLiteral("units"));
}

// ---- the file picker -----------------------------------------------------------------------

const char *const kPicker = R"(C20.FilePicker {
    objectName: 'composite'; x: 10; y: 10; width: 250; title: 'Side image'
    files: ['C:\\Users\\me\\box.png', '/Users/me/lid.jpg', '/Users/me/notes.txt']
    formattedNameFilters: [['Images', 'png', 'jpg'], ['Pictures', 'PNG']]
    syncSource: store; syncProperty: 'value'
    TextField { objectName: 'field'; visible: false }
})";

QStringList jsList(const QVariant &value)
{
    // An array made in QML may arrive wrapped in a QJSValue, which has to be unpacked before it
    // converts to a string list. Other values convert directly.
    return value.userType() == qMetaTypeId<QJSValue>()
        ? value.value<QJSValue>().toVariant().toStringList()
        : value.toStringList();
}

TEST_F(CompositeTest, filePickerListsBareNamesWithFullPathsAsToolTips)
{
    load(kPicker);
    QObject *combo = composite->property("comboBox").value<QObject *>();
    // Both kinds of separator are cut, so a path with backslashes gives its bare name on any
    // platform.
    EXPECT_EQ(jsList(combo->property("model")), QStringList({ "box.png", "lid.jpg", "notes.txt" }));
    EXPECT_EQ(jsList(combo->property("toolTipModel")),
        QStringList({ "C:\\Users\\me\\box.png", "/Users/me/lid.jpg", "/Users/me/notes.txt" }));
    // The groups are joined into one list without their titles; the case of each extension is
    // kept.
    EXPECT_EQ(
        jsList(composite->property("extensionFilters")), QStringList({ "png", "jpg", "PNG" }));
    page().grab(QStringLiteral("picker"));
}

struct DropCase
{
    const char *what;
    QStringList urls;
    bool accepted;
};

void PrintTo(const DropCase &c, std::ostream *out) { *out << c.what; }

class FilePickerDropTest : public CompositeTest, public ::testing::WithParamInterface<DropCase>
{
};

TEST_P(FilePickerDropTest, takesOneFileOfAListedExtension)
{
    const DropCase &c = GetParam();
    load(kPicker);
    // The signal is declared in QML, so there is no C++ member to point to and it is named by a
    // string.
    QSignalSpy accepted(composite, SIGNAL(fileAccepted(QString)));
    // Lives on the stack past both events, which use it by pointer and are handled before
    // sendEvent returns.
    QMimeData data;
    QList<QUrl> urls;
    for (const QString &url : c.urls)
        urls << QUrl(url);
    data.setUrls(urls);
    // Over the combo box, which sits under the 16 px label.
    const QPoint at(60, 44);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // The enter is sent before the drop, as in a real drag, so that containsDrag can be read in
    // between.
    QCoreApplication::sendEvent(&page().widget(), &enter);
    QQuickItem *dropArea = nullptr;
    for (QQuickItem *item : composite->findChildren<QQuickItem *>()) {
        // Compared by class name, as the drop area's class is not in Qt's public headers.
        if (item->inherits("QQuickDropArea"))
            dropArea = item;
    }
    ASSERT_NE(dropArea, nullptr);
    EXPECT_EQ(dropArea->property("containsDrag").toBool(), c.accepted) << "the drag is taken";
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&page().widget(), &drop);
    settle();

    if (c.accepted) {
        // Stops before the first signal is read from an empty spy.
        ASSERT_EQ(accepted.count(), 1);
        // The dropped URL has become a plain path, without its file scheme.
        EXPECT_EQ(accepted[0][0].toString(), QStringLiteral("/Users/me/lid.jpg"));
        EXPECT_EQ(
            composite->property("currentFile").toString(), QStringLiteral("/Users/me/lid.jpg"));
        EXPECT_EQ(store.value().toString(), QStringLiteral("/Users/me/lid.jpg"));
    } else {
        // A refused drop leaves no trace: no signal and no current file.
        EXPECT_EQ(accepted.count(), 0);
        EXPECT_EQ(composite->property("currentFile").toString(), QString());
    }
}

// Both files of the second case have listed extensions, so their number alone is the reason to
// refuse. The text file of the third is one of the picker's own files, but its extension is in no
// filter.
INSTANTIATE_TEST_SUITE_P(Drops, FilePickerDropTest,
    ::testing::Values(DropCase { "one listed file", { "file:///Users/me/lid.jpg" }, true },
        DropCase { "two files", { "file:///Users/me/lid.jpg", "file:///Users/me/box.png" }, false },
        DropCase { "a foreign extension", { "file:///Users/me/notes.txt" }, false }),
    qv::test::NameFromWhat());

TEST_F(CompositeTest, filePickerBrowsesThroughTheFileDialog)
{
    qv::test::FakePlatformUi platform;
    // Prepared before the click, since no user is there to answer the dialog.
    platform.fileAnswers = { QStringLiteral("/Users/me/lid.jpg") };
    // The row spans x 10 to 260: the box ends at 232 and the button starts at 236, so 248 is the
    // button's middle.
    load(kPicker);
    // The browse button is right of the combo box (222 px wide), 4 px away.
    page().click({ 248, 46 });
    settle();
    // Stops here if no dialog was asked for, as the next lines read the first call.
    ASSERT_EQ(platform.fileCalls.size(), 1u);
    EXPECT_EQ(platform.fileCalls[0].title, QStringLiteral("Side image"));
    // The first entry of each filter group is its title and the others become patterns; groups are
    // joined by ";;", the form Qt's file dialogs take.
    EXPECT_EQ(
        platform.fileCalls[0].filter, QStringLiteral("Images (*.png *.jpg);;Pictures (*.PNG)"));
    EXPECT_EQ(composite->property("currentFile").toString(), QStringLiteral("/Users/me/lid.jpg"));
    EXPECT_EQ(store.value().toString(), QStringLiteral("/Users/me/lid.jpg"));
    EXPECT_EQ(composite->property("currentText").toString(), QStringLiteral("lid.jpg"));
}

TEST_F(CompositeTest, colourWellKeepsItsColourWhenTheDialogIsCancelled)
{
    qv::test::FakePlatformUi platform;
    // An invalid colour is what a cancelled colour dialog gives in Qt. The first click gets it and
    // the second gets red.
    platform.colorAnswers = { QColor(), QColor(Qt::red) };
    store.putColor(QColor(QStringLiteral("#123456")));
    load("C20.LabelColorWell { objectName: 'composite'; x: 10; y: 10; width: 200; title: 'Tint';"
         " syncSource: store; syncProperty: 'color'; TextField { visible: false } }");
    EXPECT_EQ(composite->property("color").value<QColor>(), QColor(QStringLiteral("#123456")));
    // The well is at the right end of the row.
    page().click({ 198, 22 });
    settle();
    EXPECT_EQ(composite->property("color").value<QColor>(), QColor(QStringLiteral("#123456")));
    // Cancelling writes nothing, not even the unchanged colour.
    EXPECT_TRUE(store.writes.isEmpty());
    page().click({ 198, 22 });
    settle();
    EXPECT_EQ(composite->property("color").value<QColor>(), QColor(Qt::red));
    EXPECT_EQ(store.writes, QVariantList { QColor(Qt::red) });
    // Two calls show that the first click did open the dialog, so the colour was kept because of
    // the cancel and not because the click missed.
    EXPECT_EQ(platform.colorCalls.size(), 2u);
}

} // namespace

#include "CompositesTest.moc"
