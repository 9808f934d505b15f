/*
 * Tests a packaging-style model element from its defaults to its undo history, using real
 * documents, image files and the process log. Most tests create an element in a document backed by
 * an undo stack, write to it through typed setters, Qt properties, the generic store or a
 * deserialized map, then check the stored value, the signals, the undo count and any logged
 * warning. State derived from the element, such as its side image, status and sizes, is checked
 * after the change that drives it. Undo counts start at zero because elements are created with
 * recording silenced, and warning counts are compared with a count taken beforehand.
 */
#include "app/common/FileUtils.h"
#include "app/common/Settings.h"
#include "app/model/QuorvelDocument.h"
#include "app/model/QuorvelElement.h"
#include "app/model/SideMaterial.h"
#include "app/model/registerModelTypes.h"
#include "tests/support/ProcessLog.h"
#include "tests/support/TestHelpers.h"
#include "toolbox/qt/model/Document.h"
#include "toolbox/qt/model/registerStoreType.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QMetaProperty>
#include <QSignalSpy>
#include <QUndoStack>

#include <cmath>
#include <limits>

using namespace app::model;
using toolbox::paper::universal_t;
using toolbox::physical::units::Centimeters;
using toolbox::physical::units::Millimeters;
using toolbox::qt::model::DataStore;

namespace {

// The settings tests write and remove this key in the shared settings, so it has to match the key
// the element reads when it is constructed.
const char *const kHighQualityKey = "HighQualityArtworkByDefault";

// Runs for every fixture instance, so it is called many times in one process and the registrations
// have to tolerate repetition.
void registerTypes()
{
    registerModelTypes();
    using toolbox::qt::model::registerStoreType;
    registerStoreType<Element>();
    registerStoreType<QuorvelElement>();
    registerStoreType<Material>();
    registerStoreType<DieDrawing>();
}

// Counts log lines that hold both the warning marker and the given text. The log keeps growing
// while the process runs, so callers take a count first and compare the difference. The match is
// by substring: a short text such as ".." also counts lines that mention "../outside.png".
int warningsMentioning(const QString &text)
{
    int count = 0;
    for (const QString &line : qv::test::processLogText().split(QLatin1Char('\n'))) {
        if (line.contains(QLatin1String("WARNING:")) && line.contains(text))
            ++count;
    }
    return count;
}

QImage testImage(QRgb colour, int width = 4, int height = 3)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

// Creates the parent folder first, because QImage::save does not create folders and would fail. A
// failed assertion leaves only this helper; the calling SetUp or test carries on with the failure
// recorded.
void writeImage(const QString &path, const QImage &image)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    ASSERT_TRUE(image.save(path, "PNG")) << path.toStdString();
}

universal_t cm(double value) { return universal_t(value, Centimeters); }

class ElementTest : public ::testing::Test
{
protected:
    // The comma expression runs left to right, so the model types are registered before the undo
    // stack is made and before the document that uses both.
    ElementTest()
        : stack((registerTypes(), qv::test::processLogText(), new QUndoStack))
        , document(std::make_shared<toolbox::qt::model::detached::vh>(), {}, stack)
    { }

    // Holds the silencer for the whole creation, so nothing done while building the element lands
    // on the undo stack. Tests rely on this when they expect a count of 1 after their first edit.
    QuorvelElementPtr makeElement()
    {
        const auto quiet = document.silencer();
        return toolbox::qt::model::create<QuorvelElement>(&document);
    }

    // Declared before the document because members are initialised in declaration order and the
    // document's constructor takes the stack. Destruction runs the other way, so the document goes
    // first.
    toolbox::qt::model::UndoStackPtr stack;
    toolbox::qt::model::Document document;
};

// ---- defaults and the Qt surface ---------------------------------------------------------

TEST_F(ElementTest, newElementHasDocumentedDefaults)
{
    const auto element = makeElement();
    EXPECT_EQ(element->get_name(), QStringLiteral("No name"));
    EXPECT_TRUE(element->get_visible());
    EXPECT_EQ(element->get_transform(), sMatrix4x4::identity());
    EXPECT_EQ(element->get_thickness(), cm(0));
    // Equality converts between units, so zero millimetres would also pass the check above; this
    // one pins the unit in which the default is held.
    EXPECT_TRUE(element->get_thickness().hasValueIn(Centimeters));
    EXPECT_TRUE(element->get_sideResourceName().isEmpty());
    EXPECT_EQ(element->get_sideTintColor(), QColor::fromRgba64(65535, 65535, 65535, 65535));
    EXPECT_FALSE(element->get_backside());
    EXPECT_TRUE(element->get_overrideFrontLayer().isEmpty());
    EXPECT_TRUE(element->get_overrideBackLayer().isEmpty());
    EXPECT_DOUBLE_EQ(element->get_lod(), 0.5);
    EXPECT_EQ(element->get_engine(), quorvel::V4);
    EXPECT_EQ(element->get_flute(), quorvel::Horizontal);
    EXPECT_DOUBLE_EQ(element->get_animation(), 1.0);
    EXPECT_TRUE(element->get_savedUri().isEmpty());
    EXPECT_EQ(element->status(), OK);

    ASSERT_NE(element->meta(), nullptr);
    // Minus one centimetre marks a size that has not been measured. A measured extent is positive,
    // so the two cannot be confused.
    EXPECT_EQ(element->meta()->width(), cm(-1));
    EXPECT_EQ(element->meta()->length(), cm(-1));
    EXPECT_EQ(element->meta()->height(), cm(-1));
    EXPECT_TRUE(element->meta()->lastUri().isEmpty());
    EXPECT_EQ(element->meta()->currentOperation(), nullptr);

    ASSERT_TRUE(element->dieline());
    EXPECT_EQ(element->dieline()->document(), &document);
    ASSERT_TRUE(element->materialFront());
    ASSERT_TRUE(element->materialBack());
    // Front and back must be separate objects, otherwise an edit to one face would show on the
    // other.
    EXPECT_NE(element->materialFront(), element->materialBack());
    for (const MaterialPtr &material : { element->materialFront(), element->materialBack() }) {
        EXPECT_EQ(material->document(), &document);
        EXPECT_FALSE(material->rgbImage());
        EXPECT_FALSE(material->foilMask());
        EXPECT_EQ(material->get_rgbTint().spec(), QColor::Rgb);
        EXPECT_EQ(
            material->get_rgbTint().rgba64(), QRgba64::fromRgba64(65535, 65535, 65535, 65535));
        EXPECT_EQ(material->get_foilTint(), QColor(Qt::white));
    }
    EXPECT_TRUE(stack->count() == 0) << "creating an element records nothing";
}

TEST_F(ElementTest, everyDataPropertyIsAQtPropertyWithItsChangeSignal)
{
    const auto element = makeElement();
    // The loop checks just the keys listed here, so a new data property needs an entry to be
    // covered, and one in the list below too if it is a submodel.
    const QStringList expected = { "name", "visible", "transform", "dieline", "thickness",
        "materialFront", "materialBack", "sideResourceName", "sideTintColor", "backside",
        "highQualityArtwork", "overrideFrontLayer", "overrideBackLayer", "lod", "engine", "flute",
        "animation", "savedUri" };
    const QStringList children = { "dieline", "materialFront", "materialBack" };
    const QMetaObject *meta = element->metaObject();
    for (const QString &key : expected) {
        SCOPED_TRACE(key.toStdString());
        ASSERT_TRUE(element->hasDataProperty(key));
        const int index = meta->indexOfProperty(key.toLatin1().constData());
        ASSERT_GE(index, 0);
        const QMetaProperty property = meta->property(index);
        // The signal name is derived from the key, for example "lod" gives "lodChanged". QML
        // bindings depend on the notify signal to refresh.
        EXPECT_EQ(QString::fromLatin1(property.notifySignal().name()), key + "Changed");
        // Submodels are exposed read-only: their contents can be edited, but the object cannot be
        // swapped through the Qt property. Plain values are writable.
        EXPECT_EQ(property.isWritable(), !children.contains(key));
        EXPECT_EQ(element->get_dataPropertyInfo(key).propertyType,
            children.contains(key) ? DataStore::Submodel : DataStore::Value);
    }
    // The Qt property hands out a raw pointer while the C++ accessor returns a smart pointer, and
    // both must lead to the same object.
    EXPECT_EQ(element->property("dieline").value<DieDrawing *>(), element->dieline().get());
    EXPECT_EQ(element->property("materialBack").value<Material *>(), element->materialBack().get());
    EXPECT_EQ(element->property("meta").value<QuorvelElementMeta *>(), element->meta());
    EXPECT_EQ(element->property("status").value<QuorvelGeometryStatus>(), OK);

    // The status enumeration is visible to QML through the namespace's meta-object.
    const QMetaEnum statusEnum = QMetaEnum::fromType<QuorvelGeometryStatus>();
    // The scope and the numbers are pinned because QML code can see them; reordering the
    // enumeration would change what existing values mean.
    EXPECT_STREQ(statusEnum.scope(), "app::model");
    EXPECT_EQ(statusEnum.keyToValue("Warning"), 3);
    EXPECT_EQ(statusEnum.keyToValue("Processing"), 0);
}

TEST_F(ElementTest, writingAQtPropertyGoesThroughTheStoreAndSignals)
{
    const auto element = makeElement();
    QSignalSpy lodChanged(element.get(), &QuorvelElement::lodChanged);
    QSignalSpy modelChanged(element.get(), &DataStore::modelChanged);
    // QObject::setProperty returns true only for a property declared in the meta-object. A
    // misspelt or undeclared name would create a dynamic property and return false.
    EXPECT_TRUE(element->setProperty("lod", 0.75));
    EXPECT_DOUBLE_EQ(element->get_lod(), 0.75);
    EXPECT_EQ(lodChanged.count(), 1);
    EXPECT_EQ(modelChanged.count(), 1);
    EXPECT_EQ(stack->count(), 1);
    element->set_lod(0.75);
    EXPECT_EQ(lodChanged.count(), 1) << "an equal value is no change";
    // One undo reaching 0.5 also shows that the equal write pushed no command, since otherwise
    // this undo would leave 0.75.
    stack->undo();
    EXPECT_DOUBLE_EQ(element->get_lod(), 0.5);
}

// ---- the setting read at construction ----------------------------------------------------

struct SettingCase
{
    // Serves both as the source of the generated test name and as the text printed when a case
    // fails.
    const char *what;
    QVariant stored; // invalid: key absent
    bool expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// the struct. Without it a failure would print the raw bytes of the parameter.
void PrintTo(const SettingCase &c, std::ostream *out) { *out << c.what; }

class HighQualitySettingTest : public ElementTest, public ::testing::WithParamInterface<SettingCase>
{
};

TEST_P(HighQualitySettingTest, defaultFollowsTheSettingAtConstruction)
{
    const auto settings = app::settings();
    // Clears whatever an earlier run or test left behind, so the "absent" case really starts
    // without the key.
    settings->removeValue(QString::fromLatin1(kHighQualityKey));
    if (GetParam().stored.isValid())
        settings->set(QString::fromLatin1(kHighQualityKey), GetParam().stored);

    // The setting is read during construction, so the element must be made after the key is
    // written.
    const auto element = makeElement();
    EXPECT_EQ(element->get_highQualityArtwork(), GetParam().expected);

    // A later change of the setting leaves existing elements alone.
    settings->set(QString::fromLatin1(kHighQualityKey), !GetParam().expected);
    EXPECT_EQ(element->get_highQualityArtwork(), GetParam().expected);
    // Takes the "stored false" case through: the first element keeps false after the setting
    // becomes true, while an element made now starts with true.
    EXPECT_EQ(makeElement()->get_highQualityArtwork(), !GetParam().expected);
    // Settings outlive the fixture, so the key is removed to keep it from changing the defaults
    // seen by later tests.
    settings->removeValue(QString::fromLatin1(kHighQualityKey));
}

INSTANTIATE_TEST_SUITE_P(Settings, HighQualitySettingTest,
    ::testing::Values(SettingCase { "absent", QVariant(), false },
        SettingCase { "stored true", true, true }, SettingCase { "stored false", false, false }),
    qv::test::NameFromWhat());

// ---- thickness bounds --------------------------------------------------------------------

TEST_F(ElementTest, thicknessIsClampedToZeroToTenCentimetres)
{
    // One element serves all the cases, so each write starts from the previous result. The 150 mm
    // case is 15 cm and must come back as 10 cm, which shows that the limit compares lengths and
    // not bare numbers; 0.3 mm lies inside the range and is kept as written.
    const auto element = makeElement();
    const struct
    {
        universal_t written;
        universal_t stored;
    } cases[] = {
        { cm(-1), cm(0) },
        { cm(11), cm(10) },
        { universal_t(150, Millimeters), cm(10) },
        { universal_t(0.3, Millimeters), universal_t(0.3, Millimeters) },
        { cm(2.5), cm(2.5) },
    };
    for (const auto &c : cases) {
        element->set_thickness(c.written);
        EXPECT_EQ(element->get_thickness(), c.stored)
            << toolbox::physical::multiUnitToString(c.written).toStdString();
    }
}

// ---- engine and flute: only members of the enumerations are ever stored ------------------

struct EnumCase
{
    // Pairs a value to write with the number of the member that must end up stored. For the engine
    // the fallback is 3, which is V4; for the flute it is 0, which is Horizontal.
    const char *what;
    QVariant written;
    int expected;
    // Qt's property system rounds a double into the enum itself, before any setter runs, and
    // that rounding is undefined (and traps here) for huge and undefined doubles.
    bool viaQtProperty = true;
};

void PrintTo(const EnumCase &c, std::ostream *out) { *out << c.what; }

class EngineValueTest : public ElementTest, public ::testing::WithParamInterface<EnumCase>
{
protected:
    // Checks the type held by the variant as well as its number. A plain int 2 would cast to the
    // right member and pass the value check alone, yet it would mean that the setter stored its
    // input unconverted.
    void expectStoredEngine(const QuorvelElement &element, int expected)
    {
        const QVariant &stored = element.get_dataProperty(QStringLiteral("engine"));
        ASSERT_EQ(stored.userType(), qMetaTypeId<quorvel::QuorvelVersion>());
        EXPECT_EQ(int(stored.value<quorvel::QuorvelVersion>()), expected);
        EXPECT_TRUE(quorvel::isKnownVersion(element.get_engine()));
    }
};

TEST_P(EngineValueTest, throughTheStoreSetter)
{
    const auto element = makeElement();
    // Starts away from the default V4, so a case expecting 3 fails if the write is merely ignored
    // instead of being replaced by the fallback.
    element->set_engine(quorvel::V1);
    element->set_dataProperty(QStringLiteral("engine"), GetParam().written);
    expectStoredEngine(*element, GetParam().expected);
}

TEST_P(EngineValueTest, throughTheQtProperty)
{
    // Cases whose conversion inside Qt is undefined return early and are reported as passed, not
    // as skipped.
    if (!GetParam().viaQtProperty)
        return;
    const auto element = makeElement();
    element->set_engine(quorvel::V1);
    element->setProperty("engine", GetParam().written);
    // A value Qt cannot convert to the property type never reaches the store.
    const QVariant &stored = element->get_dataProperty(QStringLiteral("engine"));
    // Asks only for a known member, not for the expected number: when Qt rejects the conversion
    // the earlier V1 stays, and otherwise Qt has already converted the value before the setter
    // sees it.
    EXPECT_TRUE(quorvel::isKnownVersion(stored.value<quorvel::QuorvelVersion>()));
}

TEST_P(EngineValueTest, fromALoadedFile)
{
    const auto element = makeElement();
    element->set_engine(quorvel::V1);
    // Starts from a map the element wrote itself and replaces one entry, so the engine value is
    // the only unusual thing in the loaded data.
    QVariantMap saved = element->serialize();
    saved.insert(QStringLiteral("engine"), GetParam().written);
    element->deserialize(saved, false);
    expectStoredEngine(*element, GetParam().expected);
}

// Several rows guard the order of conversion and range check. 4294967296 is 2 to the power 32,
// whose low 32 bits are zero, so narrowing it to int first would hide that it is out of range.
// Numeric text is accepted, but a member's name such as "V2" is not. Vertical has the number 2,
// which is valid for an engine, and still gives 3 because another enumeration's value is not taken
// over by number.
INSTANTIATE_TEST_SUITE_P(Values, EngineValueTest,
    ::testing::Values(EnumCase { "member V2", QVariant::fromValue(quorvel::V2), 1 },
        EnumCase { "member V4", QVariant::fromValue(quorvel::V4), 3 },
        EnumCase { "member cast from 7", QVariant::fromValue(quorvel::QuorvelVersion(7)), 3 },
        EnumCase { "member cast from -2", QVariant::fromValue(quorvel::QuorvelVersion(-2)), 3 },
        EnumCase { "int 2", 2, 2 }, EnumCase { "int 9", 9, 3 }, EnumCase { "int -1", -1, 3 },
        EnumCase { "longlong 4294967296", QVariant(qlonglong(4294967296LL)), 3 },
        EnumCase { "double 1", 1.0, 1 }, EnumCase { "double 12", 12.0, 3 },
        EnumCase { "double 1e30", 1e30, 3, false },
        EnumCase { "double not a number", std::numeric_limits<double>::quiet_NaN(), 3, false },
        EnumCase { "text 2", QStringLiteral("2"), 2 },
        EnumCase { "text 7", QStringLiteral("7"), 3 },
        EnumCase { "text V2", QStringLiteral("V2"), 3 },
        EnumCase { "another enumeration", QVariant::fromValue(quorvel::Vertical), 3 },
        EnumCase { "a matrix", QVariant::fromValue(sMatrix4x4::identity()), 3 }),
    qv::test::NameFromWhat());

TEST_F(ElementTest, engineSetterWithAnOutOfRangeMemberStoresV4AndWarns)
{
    const auto element = makeElement();
    // Begins at V2 so that the replacement by V4 is a visible change; from the default V4 the
    // store would see an equal value and emit nothing.
    element->set_engine(quorvel::V2);
    const int before = warningsMentioning(QStringLiteral("engine value 42"));
    QSignalSpy engineChanged(element.get(), &QuorvelElement::engineChanged);
    element->set_engine(quorvel::QuorvelVersion(42));
    EXPECT_EQ(element->get_engine(), quorvel::V4);
    // A single signal means the replacement happens before the value is stored, not as a second
    // write that corrects the first.
    EXPECT_EQ(engineChanged.count(), 1);
    EXPECT_EQ(warningsMentioning(QStringLiteral("engine value 42")), before + 1);

    // Undo gives back V2, redo the replacement, never 42.
    stack->undo();
    EXPECT_EQ(element->get_engine(), quorvel::V2);
    stack->redo();
    EXPECT_EQ(element->get_engine(), quorvel::V4);
}

TEST_F(ElementTest, fluteKeepsToItsMembers)
{
    const auto element = makeElement();
    const EnumCase cases[] = {
        { "member Vertical", QVariant::fromValue(quorvel::Vertical), 2 },
        { "member cast from 5", QVariant::fromValue(quorvel::PaperFluteSimulation(5)), 0 },
        { "int 1", 1, 1 },
        { "int 3", 3, 0 },
        { "text 9", QStringLiteral("9"), 0 },
        { "an engine version", QVariant::fromValue(quorvel::V2), 0 },
    };
    for (const EnumCase &c : cases) {
        // Returns to Horizontal before each case, so the number left by the previous one cannot
        // pass for this result. The last row writes V2, whose number 1 would be a valid flute, and
        // must still give 0 because the type differs.
        element->set_flute(quorvel::Horizontal);
        element->set_dataProperty(QStringLiteral("flute"), c.written);
        const QVariant &stored = element->get_dataProperty(QStringLiteral("flute"));
        ASSERT_EQ(stored.userType(), qMetaTypeId<quorvel::PaperFluteSimulation>()) << c.what;
        EXPECT_EQ(int(stored.value<quorvel::PaperFluteSimulation>()), c.expected) << c.what;
    }
}

// ---- side material -----------------------------------------------------------------------

class SideImageTest : public ElementTest
{
protected:
    void SetUp() override
    {
        // The three pictures differ in both size and colour, so a test can tell exactly which one
        // was loaded. They are member initialisers and therefore exist before SetUp runs.
        writeImage(aux::sideImagePath(QStringLiteral("Kraft.png")), kraft);
        writeImage(aux::sideImagePath(QStringLiteral("White.png")), white);
        // A readable image outside the side-images folder, reachable by a crafted name.
        writeImage(
            QDir(aux::dataFolder()).absoluteFilePath(QStringLiteral("outside.png")), outside);
    }

    // Gives a 1 by 1 image when the material has no image object at all. That image is not null,
    // so a test expecting an empty picture fails in this case instead of mistaking a missing
    // object for one.
    QImage sideImage(const QuorvelElement &element) const
    {
        const auto image = element.sideMaterial()->rgbImage();
        return image ? image->get_image() : QImage(1, 1, QImage::Format_ARGB32);
    }

    const QImage kraft = testImage(qRgba(180, 140, 90, 255));
    const QImage white = testImage(qRgba(250, 250, 245, 255), 2, 2);
    const QImage outside = testImage(qRgba(255, 0, 0, 255), 5, 5);
};

TEST_F(SideImageTest, sideMaterialLivesInTheSideDocumentPerElement)
{
    const auto first = makeElement();
    const auto second = makeElement();
    ASSERT_TRUE(first->sideMaterial());
    EXPECT_NE(first->sideMaterial(), second->sideMaterial());
    EXPECT_EQ(first->sideMaterial()->document(), &SideMaterial::document());
    // With no undo stack on the side document, changes to the derived material cannot add steps of
    // their own; undo works by restoring the element's property, and the material follows.
    EXPECT_EQ(SideMaterial::document().undoStack(), nullptr);
    EXPECT_NE(first->sideMaterial()->document(), &document);
    ASSERT_TRUE(first->sideMaterial()->rgbImage());
    // The image object is already present for an element without a resource name; only the picture
    // inside it is null.
    EXPECT_TRUE(first->sideMaterial()->rgbImage()->get_image().isNull());
    EXPECT_EQ(first->sideMaterial()->get_rgbTint(), QColor(Qt::white));
}

TEST_F(SideImageTest, sideImageFollowsTheResourceNameWithOneUndoStep)
{
    const auto element = makeElement();
    const auto initial = element->sideMaterial()->rgbImage();

    element->set_sideResourceName(QStringLiteral("Kraft.png"));
    const auto kraftObject = element->sideMaterial()->rgbImage();
    ASSERT_TRUE(kraftObject);
    EXPECT_NE(kraftObject, initial) << "a new image object every time";
    // The image object belongs to the element's document although the material holding it lives in
    // the side document.
    EXPECT_EQ(kraftObject->document(), &document);
    // An opaque PNG may be loaded in a format other than ARGB32, and QImage treats images of
    // different formats as unequal, so the format is aligned before comparing.
    EXPECT_EQ(sideImage(*element).convertToFormat(QImage::Format_ARGB32), kraft);
    EXPECT_EQ(stack->count(), 1) << "only the element's own change is undoable";

    element->set_sideResourceName(QStringLiteral("White.png"));
    EXPECT_EQ(sideImage(*element).convertToFormat(QImage::Format_ARGB32), white);
    EXPECT_EQ(stack->count(), 2);

    element->set_sideResourceName(QString());
    EXPECT_TRUE(sideImage(*element).isNull());

    // Undo and redo move the edge image with the name.
    stack->undo();
    EXPECT_EQ(element->get_sideResourceName(), QStringLiteral("White.png"));
    EXPECT_EQ(sideImage(*element).convertToFormat(QImage::Format_ARGB32), white);
    stack->undo();
    EXPECT_EQ(sideImage(*element).convertToFormat(QImage::Format_ARGB32), kraft);
    // The three steps are Kraft, White and the empty name. Undoing moves the position in the stack
    // but keeps the commands, so the count stays at 3 unless refreshing the image recorded
    // something.
    EXPECT_EQ(stack->count(), 3) << "undo itself records nothing";

    element->set_sideResourceName(QStringLiteral("Missing.png"));
    EXPECT_TRUE(sideImage(*element).isNull()) << "a missing file gives an empty image";
}

TEST_F(SideImageTest, sideTintFollowsTheColourWithOneUndoStep)
{
    const auto element = makeElement();
    const QColor tint(10, 120, 200);
    element->set_sideTintColor(tint);
    EXPECT_EQ(element->sideMaterial()->get_rgbTint(), tint);
    EXPECT_EQ(stack->count(), 1);
    // Only the element's colour is on the stack; the material's tint returns to white because it
    // follows that property on undo as well.
    stack->undo();
    EXPECT_EQ(element->sideMaterial()->get_rgbTint(), QColor(Qt::white));
}

TEST_F(SideImageTest, loadingAnElementRefreshesItsSideMaterial)
{
    const auto source = makeElement();
    source->set_sideResourceName(QStringLiteral("Kraft.png"));
    source->set_sideTintColor(QColor(1, 2, 3));
    source->set_engine(quorvel::V2);
    source->set_name(QStringLiteral("Tray"));
    const QVariantMap saved = source->serialize();

    // The new element has an empty name and a white tint, so a matching picture and tint can only
    // come from the loaded values being applied to its side material.
    const auto loaded = makeElement();
    loaded->deserialize(saved, false);
    EXPECT_EQ(loaded->get_name(), QStringLiteral("Tray"));
    EXPECT_EQ(loaded->get_engine(), quorvel::V2);
    EXPECT_EQ(sideImage(*loaded).convertToFormat(QImage::Format_ARGB32), kraft);
    EXPECT_EQ(loaded->sideMaterial()->get_rgbTint(), QColor(1, 2, 3));
    EXPECT_TRUE(loaded->dieline());
}

struct NameCase
{
    const char *what;
    QString name; // "{outside}" and "{kraft}" stand for absolute paths known only at run time
};

void PrintTo(const NameCase &c, std::ostream *out) { *out << c.what; }

class SideImageNameTest : public SideImageTest, public ::testing::WithParamInterface<NameCase>
{
protected:
    // Swaps the two placeholders for real paths when the test body runs; other names pass through
    // unchanged.
    QString name() const
    {
        if (GetParam().name == QLatin1String("{outside}"))
            return QDir(aux::dataFolder()).absoluteFilePath(QStringLiteral("outside.png"));
        if (GetParam().name == QLatin1String("{kraft}"))
            return aux::sideImagePath(QStringLiteral("Kraft.png"));
        return GetParam().name;
    }
};

TEST_P(SideImageNameTest, nameThatIsNotABareFileNameGivesAnEmptyImageAndAWarning)
{
    const auto element = makeElement();
    // Shows a valid picture first, so a refused name has to clear it. Without this step a setter
    // that ignored bad names would pass the empty-image check.
    element->set_sideResourceName(QStringLiteral("Kraft.png"));
    const QString name = this->name();
    const int before = warningsMentioning(name);

    element->set_sideResourceName(name);
    EXPECT_EQ(element->get_sideResourceName(), name) << "the element keeps what it was given";
    EXPECT_TRUE(sideImage(*element).isNull());
    // Exactly one more warning means that one name change leads to one load attempt.
    EXPECT_EQ(warningsMentioning(name), before + 1);

    // The same from a project file.
    QVariantMap saved = element->serialize();
    saved.insert(QStringLiteral("sideResourceName"), name);
    const auto loaded = makeElement();
    loaded->deserialize(saved, false);
    EXPECT_TRUE(sideImage(*loaded).isNull());
    EXPECT_EQ(warningsMentioning(name), before + 2);

    // Calls the loader directly to show that the refusal sits there too, not just in the property
    // change. It comes after the last count, so its own logging does not matter.
    EXPECT_TRUE(element->loadSideImage(name)->get_image().isNull());
}

INSTANTIATE_TEST_SUITE_P(Names, SideImageNameTest,
    ::testing::Values(NameCase { "parent folder", QStringLiteral("../outside.png") },
        NameCase { "parent folder backslash", QStringLiteral("..\\outside.png") },
        NameCase { "dot dot", QStringLiteral("..") },
        NameCase { "subfolder", QStringLiteral("sub/Kraft.png") },
        NameCase { "windows subfolder", QStringLiteral("sub\\Kraft.png") },
        NameCase { "absolute", QStringLiteral("{outside}") },
        NameCase { "own folder absolute", QStringLiteral("{kraft}") },
        NameCase { "drive", QStringLiteral("C:\\outside.png") },
        NameCase { "resource", QStringLiteral(":/side-images/A-Flute.png") }),
    qv::test::NameFromWhat());

// The program's own caller gives the picture of a path the user named; a project holding the
// same name still reaches no file past the side-images folder.
TEST_F(SideImageTest, aGivenPictureShowsForItsNameAlone)
{
    const QString path = QDir(aux::dataFolder()).absoluteFilePath(QStringLiteral("outside.png"));
    const auto element = makeElement();
    const int before = warningsMentioning(path);

    // Supplies the name and its picture together, so nothing has to be read from disk and the full
    // path brings no warning, unlike the same path set as a plain resource name.
    element->setSideImage(path, outside);
    EXPECT_EQ(element->get_sideResourceName(), path);
    EXPECT_EQ(sideImage(*element).convertToFormat(QImage::Format_ARGB32), outside);
    EXPECT_EQ(warningsMentioning(path), before) << "the given name is not refused";

    // Given for a bare name, the picture wins over the folder's file of that name.
    element->setSideImage(QStringLiteral("Kraft.png"), white);
    EXPECT_EQ(sideImage(*element).convertToFormat(QImage::Format_ARGB32), white);
    // Given again for the name the element already holds, it shows at once.
    element->setSideImage(QStringLiteral("Kraft.png"), outside);
    // The name does not change here, so the refresh cannot depend on a change of the name property
    // alone.
    EXPECT_EQ(sideImage(*element).convertToFormat(QImage::Format_ARGB32), outside);

    // Another name is the folder's again; the given name brings its picture back.
    element->set_sideResourceName(QStringLiteral("White.png"));
    EXPECT_EQ(sideImage(*element).convertToFormat(QImage::Format_ARGB32), white);
    // Undo goes from White.png back to Kraft.png, and the latest picture given for that name
    // appears, not the file in the folder.
    stack->undo();
    EXPECT_EQ(sideImage(*element).convertToFormat(QImage::Format_ARGB32), outside);

    // Saved and loaded, the path is a project's name like any other: refused.
    element->setSideImage(path, outside);
    const auto loaded = makeElement();
    // The serialized map carries the name but not the given picture, and the new element was never
    // handed one. It therefore tries to load the path and adds the one warning counted below.
    loaded->deserialize(element->serialize(), false);
    EXPECT_EQ(loaded->get_sideResourceName(), path);
    EXPECT_TRUE(sideImage(*loaded).isNull());
    EXPECT_EQ(warningsMentioning(path), before + 1);
}

TEST_F(SideImageTest, plainNamesWithDotsStillLoad)
{
    // Keeps the refusal of ".." from growing into a ban on dots: one inside a bare name, before
    // the extension, is ordinary.
    writeImage(aux::sideImagePath(QStringLiteral("E.flute v2.png")), kraft);
    const auto element = makeElement();
    element->set_sideResourceName(QStringLiteral("E.flute v2.png"));
    EXPECT_EQ(sideImage(*element).convertToFormat(QImage::Format_ARGB32), kraft);
}

// ---- status and sizes from a fold pass ---------------------------------------------------

struct LevelsCase
{
    // The levels are those reported by one pass, in order. A 2 gives Error wherever it stands, so
    // both { 1, 2, 1 } and { 2, 1 } do; other non-zero levels, including the unknown 7, give
    // Warning; zeros or an empty list give OK.
    const char *what;
    std::vector<int> levels;
    QuorvelGeometryStatus expected;
};

void PrintTo(const LevelsCase &c, std::ostream *out) { *out << c.what; }

class StatusTest : public ElementTest, public ::testing::WithParamInterface<LevelsCase>
{
};

TEST_P(StatusTest, statusFollowsTheWorstProblemLevel)
{
    const auto element = makeElement();
    // Moves the status to Processing first, so a case expecting OK proves that finishing the pass
    // sets it, not that the default survived.
    element->geometryPassStarted();
    element->geometryPassFinished(GetParam().levels, { 0, 0, 0, 1, 1, 1 });
    EXPECT_EQ(element->status(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Levels, StatusTest,
    ::testing::Values(LevelsCase { "1 2 1", { 1, 2, 1 }, Error },
        LevelsCase { "2 then 1", { 2, 1 }, Error }, LevelsCase { "1 0 1", { 1, 0, 1 }, Warning },
        LevelsCase { "unknown level 7", { 0, 7 }, Warning }, LevelsCase { "only 0", { 0, 0 }, OK },
        LevelsCase { "none", {}, OK }),
    qv::test::NameFromWhat());

TEST_F(ElementTest, passStartedSetsProcessingOnly)
{
    const auto element = makeElement();
    // Gives the element known sizes and an OK status before the spies are attached, so their
    // counts cover only what follows.
    element->geometryPassFinished({}, { 0, 0, 0, 10, 20, 5 });
    QSignalSpy statusChanged(element.get(), &QuorvelElement::statusChanged);
    QSignalSpy geometryChanged(element.get(), &QuorvelElement::geometryChanged);
    QSignalSpy widthChanged(element->meta(), &QuorvelElementMeta::widthChanged);

    element->geometryPassStarted();
    EXPECT_EQ(element->status(), Processing);
    EXPECT_EQ(statusChanged.count(), 1);
    element->geometryPassStarted();
    EXPECT_EQ(statusChanged.count(), 1) << "an equal status emits nothing";
    EXPECT_EQ(geometryChanged.count(), 0);
    EXPECT_EQ(widthChanged.count(), 0);
    // Starting a pass keeps the sizes of the previous one, so a reader sees the old 20 cm and not
    // the unmeasured marker while work is in progress.
    EXPECT_EQ(element->meta()->width(), cm(20));

    element->geometryPassFinished({ 1 }, { 0, 0, 0, 10, 20, 5 });
    EXPECT_EQ(element->status(), Warning);
    // The box is the same as in the first pass, yet the signal is emitted: it reports that a pass
    // has finished, not that the sizes differ.
    EXPECT_EQ(geometryChanged.count(), 1);
    EXPECT_EQ(stack->count(), 0) << "status and sizes are never undoable";
}

sMatrix4x4 rotationAboutZ90()
{
    // The point (10, 0, 0) goes to (0, 10, 0) and (0, 20, 0) goes to (-20, 0, 0), so a 10 by 20
    // box becomes 20 by 10.
    sMatrix4x4 m = sMatrix4x4::identity();
    // Column-major: x maps to y, y maps to -x.
    m.m[0] = 0, m.m[1] = 1, m.m[4] = -1, m.m[5] = 0;
    return m;
}

sMatrix4x4 translation(float x, float y, float z)
{
    sMatrix4x4 m = sMatrix4x4::identity();
    // In column-major order the fourth column, which holds the offset, takes up elements 12 to 14.
    m.m[12] = x, m.m[13] = y, m.m[14] = z;
    return m;
}

TEST_F(ElementTest, sizesAreTheTransformedBoxExtents)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const float fmax = std::numeric_limits<float>::max();
    const struct
    {
        const char *what;
        sMatrix4x4 transform;
        // Holds the minimum x, y, z followed by the maximum x, y, z. Length is the extent along x,
        // width along y and height along z.
        QuorvelElement::box_t box;
        double length, width, height; // x, y, z; -1 = not measured
    } cases[] = {
        { "identity", sMatrix4x4::identity(), { 0, 0, 0, 10, 20, 5 }, 10, 20, 5 },
        { "rotated about z", rotationAboutZ90(), { 0, 0, 0, 10, 20, 5 }, 20, 10, 5 },
        { "translated", translation(7, -3, 100), { 0, 0, 0, 10, 20, 5 }, 10, 20, 5 },
        { "flat in z", sMatrix4x4::identity(), { 0, 0, 2, 10, 20, 2 }, -1, -1, -1 },
        { "inverted", sMatrix4x4::identity(), { 0, 0, 0, -10, 20, 5 }, -1, -1, -1 },
        { "empty model", sMatrix4x4::identity(), { fmax, fmax, fmax, -fmax, -fmax, -fmax }, -1, -1,
            -1 },
        { "not a number", sMatrix4x4::identity(), { nan, 0, 0, 10, 20, 5 }, -1, -1, -1 },
        { "infinite", sMatrix4x4::identity(), { -inf, 0, 0, 10, 20, 5 }, -1, -1, -1 },
    };
    // One unusable axis makes all three sizes unmeasured: the box flat in z has good x and y
    // extents and still gives -1 throughout. The inverted float limits are the usual starting
    // value of a bounding box to which no point was added.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const auto element = makeElement();
        // The transform is set before the pass finishes, so it is in place when the box is
        // measured.
        element->set_transform(c.transform);
        element->geometryPassFinished({}, c.box);
        const QuorvelElementMeta &meta = *element->meta();
        // The tolerance absorbs rounding from the float matrix; an exact comparison could fail for
        // the box moved by 100 along z.
        EXPECT_NEAR(double(meta.length().valueIn(Centimeters)), c.length, 1e-5);
        EXPECT_NEAR(double(meta.width().valueIn(Centimeters)), c.width, 1e-5);
        EXPECT_NEAR(double(meta.height().valueIn(Centimeters)), c.height, 1e-5);
    }
}

// ---- meta object -------------------------------------------------------------------------

TEST(QuorvelElementMetaTest, settersEmitOnlyOnChange)
{
    // This test has no fixture to register the types, so it does so itself before using the meta
    // object and its spies.
    registerTypes();
    QuorvelElementMeta meta;
    QSignalSpy widthChanged(&meta, &QuorvelElementMeta::widthChanged);
    QSignalSpy uriChanged(&meta, &QuorvelElementMeta::lastUriChanged);
    // Writes the default again, so no signal is due. Of the next two writes only the first changes
    // the length.
    meta.setWidth(cm(-1));
    EXPECT_EQ(widthChanged.count(), 0);
    meta.setWidth(cm(1));
    meta.setWidth(universal_t(10, Millimeters));
    EXPECT_EQ(widthChanged.count(), 1) << "10 mm is the same length as 1 cm";
    meta.setLastUri(QStringLiteral("gen://tray?w=10"));
    meta.setLastUri(QStringLiteral("gen://tray?w=10"));
    EXPECT_EQ(uriChanged.count(), 1);
}

TEST(QuorvelElementMetaTest, destroyedOperationReadsAsNone)
{
    QuorvelElementMeta meta;
    QSignalSpy operationChanged(&meta, &QuorvelElementMeta::currentOperationChanged);
    auto *operation = new QObject;
    meta.setCurrentOperation(operation);
    meta.setCurrentOperation(operation);
    EXPECT_EQ(operationChanged.count(), 1);
    // The meta object does not own the operation. It has to notice the destruction, drop its
    // pointer and emit the signal, since otherwise readers would be left with a dangling pointer.
    delete operation;
    EXPECT_EQ(meta.currentOperation(), nullptr);
    EXPECT_EQ(operationChanged.count(), 2);
    // The pointer is already null after the deletion, so clearing it again is no change and the
    // count stays at 2.
    meta.setCurrentOperation(nullptr);
    EXPECT_EQ(operationChanged.count(), 2);
}

// ---- transform undo behaviour ------------------------------------------------------------

TEST_F(ElementTest, mergedTransformEditsBecomeOneUndoStep)
{
    const auto element = makeElement();
    // Merging folds a run of writes, such as those of a drag, into one command that keeps the
    // value from before the first write and the one from the last.
    element->setTransformUndoBehaviour(DataStore::Merge);
    for (float x : { 1.f, 2.f, 3.f })
        element->set_transform(translation(x, 0, 0));
    // Switching back ends the run, so the write of 9 gets its own command. The two undo steps
    // below then give 3 and the identity; 1 and 2 never reappear.
    element->setTransformUndoBehaviour(DataStore::Separate);
    EXPECT_EQ(stack->count(), 1);
    element->set_transform(translation(9, 0, 0));
    EXPECT_EQ(stack->count(), 2);
    stack->undo();
    EXPECT_EQ(element->get_transform(), translation(3, 0, 0));
    stack->undo();
    EXPECT_EQ(element->get_transform(), sMatrix4x4::identity());
}

} // namespace
