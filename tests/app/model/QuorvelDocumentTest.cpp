/*
 * Checks that the project document survives saving and loading, including content laid out as
 * earlier file versions hold it. Documents built in memory go out through save, hand-built maps go
 * out through fileBytes, and load accepts the bytes of both. A fixture pairs each document with
 * its own undo stack, so the tests can inspect the element tree, the root pointer and the number
 * of undo steps. The version cases share one parameterized test, which wraps a single element map,
 * loads it and passes the resulting element to the case's own check.
 */
#include "app/model/QuorvelDocument.h"
#include "app/model/DieDrawing.h"
#include "app/model/Material.h"
#include "app/model/PropertyAccessors.h"
#include "app/model/QuorvelElement.h"
#include "app/model/RenderingParams.h"
#include "app/model/registerModelTypes.h"
#include "fold/engine/DieDrawing.h"
#include "toolbox/error/exception.h"
#include "toolbox/qt/model/ImageObject.h"
#include "toolbox/qt/model/serializer/Binary.h"

#include "tests/support/TestHelpers.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QUndoStack>

using namespace app::model;
using toolbox::qt::model::UndoStackPtr;
using toolbox::qt::model::serializer::Binary;

namespace {

struct Project
{
    // The comma expression registers the model types before the document is constructed and then
    // yields the stack as its argument.
    Project()
        : stack(new QUndoStack)
        , document((registerModelTypes(), stack))
    { }
    // The cast is unchecked, so callers must know that item i exists and really is an element. The
    // reference is borrowed from the list.
    QuorvelElement &element(int i) const
    {
        return static_cast<QuorvelElement &>(*document.model()->elementsList()->at(i));
    }

    // Must stay declared before the document: members are initialized in declaration order, and
    // the document's initializer reads this pointer.
    UndoStackPtr stack;
    QuorvelDocument document;
};

QByteArray save(const QuorvelDocument &document)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    document.serialize(std::make_shared<Binary>(document.versionHandler()), &buffer);
    return buffer.data();
}

// Exceptions from deserializing pass through to the caller. The bytes go in before the buffer is
// opened, because QBuffer ignores setData while it is open.
void load(QuorvelDocument &document, const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    document.deserialize(std::make_shared<Binary>(document.versionHandler()), &buffer);
}

// Bytes of a document map as a file of any version would hold them.
QByteArray fileBytes(const QVariantMap &map)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    // Saving the map itself, with no document involved, leaves the version number and the choice
    // of properties to the caller.
    Binary(std::make_shared<toolbox::qt::model::detached::vh>()).save(map, &buffer);
    return buffer.data();
}

// The result depends on the width alone, so a second call with the same width gives an equal
// drawing to compare against. With width 120 the cut runs from (0,0) to (120,0) and up to
// (120,50), and the fold crosses at y = 25.
std::shared_ptr<quorvel::DieDrawing> boxDrawing(double width)
{
    auto drawing = std::make_shared<quorvel::DieDrawing>();
    // A straight line in cubic form: the inner points coincide with the end points.
    const quorvel::CubicSegment edge { { 0, 0 }, { 0, 0 }, { width, 0 }, { width, 0 } };
    drawing->cuts = { { edge, { { width, 0 }, { width, 0 }, { width, 50 }, { width, 50 } } } };
    drawing->folds = { quorvel::Fold {
        90, "lid", "1", { { { 0, 25 }, { 0, 25 }, { width, 25 }, { width, 25 } } } } };
    drawing->bottom = quorvel::Anchor { { 10, 10 }, "rx 90" };
    drawing->width = width;
    drawing->height = 50;
    return drawing;
}

// One uniform colour means that a single pixel is enough to tell two images apart.
QImage solid(QColor colour)
{
    QImage image(8, 4, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

// Fills the element completely before appending it to the document's list. Width and colour differ
// between calls, so a test can recognise which element came back.
void addElement(QuorvelDocument &document, const QString &name, double width, QColor colour)
{
    const auto element = toolbox::qt::model::create<QuorvelElement>(&document);
    element->set_name(name);
    element->dieline()->setDieline(boxDrawing(width));
    const auto artwork = toolbox::qt::model::create<toolbox::qt::model::ImageObject>(&document);
    artwork->set_image(solid(colour));
    element->materialFront()->set_rgbImage(artwork);
    element->set_engine(quorvel::V3);
    element->set_flute(quorvel::Vertical);
    element->set_sideResourceName(QStringLiteral("B-Flute.png"));
    document.model()->elementsList()->append(element);
}

// The type is inserted last and replaces any "model_type" already among the values.
QVariantMap elementMap(const QVariantMap &values)
{
    QVariantMap map = values;
    map.insert("model_type", "app::model::QuorvelElement");
    return map;
}

// The elements are taken as they are, without a type check, so a list holding some other object
// can be built as well.
QVariantMap documentWith(int version, const QVariantList &elements)
{
    return { { "type", "app::model::QuorvelDocument" }, { "version", version },
        { "root",
            QVariantMap { { "model_type", "app::model::Model" },
                { "elementsList",
                    QVariantMap { { "model_type", "toolbox::qt::model::SubmodelsList" },
                        { "items", elements } } } } } };
}

QVariant cm(double value)
{
    return toolbox::paper::variantFromUniversal(
        toolbox::paper::universal_t(value, toolbox::physical::units::Centimeters));
}

} // namespace

TEST(QuorvelDocument, newProjectDumpsTypeVersionAndNoElements)
{
    Project project;
    const QString path = QDir::temp().filePath("new.quorvel3");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(save(project.document));
    // Closing flushes the data before the separate process opens the same path.
    file.close();

    QProcess dump;
    dump.start(QStringLiteral(QV3DUMP), { path });
    // Also false when the program could not be started, so the exit code is read only after a real
    // run.
    ASSERT_TRUE(dump.waitForFinished(qv::test::kPatienceMs));
    ASSERT_EQ(dump.exitCode(), 0) << dump.readAllStandardError().toStdString();
    const QJsonObject map = QJsonDocument::fromJson(dump.readAllStandardOutput()).object();
    EXPECT_EQ(map["type"].toString(), "app::model::QuorvelDocument");
    EXPECT_EQ(map["version"].toInt(), 20250524);
    EXPECT_EQ(map["root"]["model_type"].toString(), "app::model::Model");
    EXPECT_EQ(map["root"]["elementsList"]["items"].toArray().size(), 0);
    // A missing value converts to an empty array too, so the size check above would pass without
    // any "items" entry. This line rules that out.
    EXPECT_TRUE(map["root"]["elementsList"]["items"].isArray());
}

TEST(QuorvelDocument, projectWithElementsSavesAndReloadsEqual)
{
    Project source;
    addElement(source.document, "Tuck box", 200, Qt::red);
    addElement(source.document, "Sleeve", 120, Qt::blue);

    Project copy;
    load(copy.document, save(source.document));
    // Compares the two trees as maps. A property that serialize left out would be absent from both
    // sides, which is why single values are checked below as well.
    EXPECT_EQ(copy.document.root()->serialize(), source.document.root()->serialize());
    ASSERT_EQ(copy.document.model()->elementsList()->count(), 2);
    const QuorvelElement &sleeve = copy.element(1);
    EXPECT_EQ(sleeve.get_name(), "Sleeve");
    // Compares the drawings by value, against a fresh one built with the same width.
    EXPECT_EQ(*sleeve.dieline()->dieline(), *boxDrawing(120));
    EXPECT_EQ(sleeve.materialFront()->rgbImage()->get_image().pixel(0, 0), QColor(Qt::blue).rgba());
    EXPECT_EQ(sleeve.get_engine(), quorvel::V3);
}

// One element as a file of the given version holds it, listing just the properties the case is
// about, plus the check to run on the loaded result.
struct OldFileCase
{
    const char *what;
    int version;
    QVariantMap element;
    std::function<void(const QuorvelElement &)> check;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its raw
// bytes.
void PrintTo(const OldFileCase &c, std::ostream *out) { *out << c.what; }

class OldProjectTest : public testing::TestWithParam<OldFileCase>
{
};

TEST_P(OldProjectTest, loadsIntoTheCurrentTree)
{
    const OldFileCase &c = GetParam();
    Project project;
    load(project.document, fileBytes(documentWith(c.version, { elementMap(c.element) })));
    // Stops here on a wrong count, since element(0) does no checking of its own.
    ASSERT_EQ(project.document.model()->elementsList()->count(), 1);
    c.check(project.element(0));
}

// Each case pins what loading must add or convert. For version 1, "B-Flute" gains its ".png"
// ending, while the absent engine, flute and transform become V2, Off and the identity.
INSTANTIATE_TEST_SUITE_P(Versions, OldProjectTest,
    testing::Values(
        OldFileCase { "version 1", 1, { { "name", "Old" }, { "sideResourceName", "B-Flute" } },
            [](const QuorvelElement &e) {
                EXPECT_EQ(e.get_name(), "Old");
                EXPECT_EQ(e.get_sideResourceName(), "B-Flute.png");
                EXPECT_EQ(e.get_engine(), quorvel::V2);
                EXPECT_EQ(e.get_flute(), quorvel::Off);
                EXPECT_EQ(e.get_transform(), sMatrix4x4::identity());
            } },
        OldFileCase { "version 20191202", 20191202,
            { { "engine", quorvel::variantFromQuorvelVersion(quorvel::V3) } },
            [](const QuorvelElement &e) {
                EXPECT_EQ(e.get_engine(), quorvel::V3);
                EXPECT_EQ(e.get_flute(), quorvel::Off);
            } },
        OldFileCase { "version 20220316", 20220316,
            { { "translation", QVariantMap { { "x", cm(1) }, { "y", cm(2) }, { "z", cm(3) } } },
                { "rotation", QVariantMap { { "x", 0 }, { "y", 0 }, { "z", 0 } } } },
            [](const QuorvelElement &e) {
                // The three centimetre lengths 1, 2 and 3 end up as plain numbers in m[12] to
                // m[14], and the zero rotation leaves m[0] at 1.
                const sMatrix4x4 m = e.get_transform();
                EXPECT_EQ(m.m[0], 1.0f);
                EXPECT_EQ(m.m[12], 1.0f);
                EXPECT_EQ(m.m[13], 2.0f);
                EXPECT_EQ(m.m[14], 3.0f);
            } },
        OldFileCase { "version 20250424", 20250424,
            { { "dieline",
                QVariantMap { { "model_type", "app::model::DieDrawing" },
                    { "bottom",
                        QVariantMap { { "model_type", "app::model::Vector2" }, { "x", 5.0 },
                            { "y", 7.0 } } } } } },
            [](const QuorvelElement &e) {
                const auto drawing = e.dieline()->dieline();
                // A failed ASSERT returns from the lambda, so the lines below never dereference an
                // absent anchor.
                ASSERT_TRUE(drawing->bottom);
                EXPECT_EQ(drawing->bottom->point, quorvel::Point2(5, 7));
                EXPECT_EQ(drawing->bottom->parameters, "");
            } }),
    qv::test::NameFromWhat());

TEST(QuorvelDocument, anElementListHoldingOtherObjectsFailsTheLoad)
{
    Project project;
    addElement(project.document, "Kept", 100, Qt::green);
    // Holding the old root keeps it alive, so the later pointer comparison cannot match a new
    // object at a reused address.
    const auto before = project.document.root();
    // The valid element comes first, so a load that replaced the list item by item would show up
    // in the checks at the end.
    const QVariantList items { elementMap({ { "name", "fine" } }),
        QVariantMap { { "model_type", "app::model::Camera" } } };
    try {
        load(project.document, fileBytes(documentWith(20250524, items)));
        FAIL() << "a camera is no element";
    } catch (const toolbox::error::exception &e) {
        EXPECT_STREQ(e.what(),
            "The project's element list holds an object of type "
            "'app::model::Camera'; it may hold elements only.");
    }
    EXPECT_EQ(project.document.root(), before);
    EXPECT_EQ(project.element(0).get_name(), "Kept");
}

TEST(QuorvelDocument, renderingSettingsStayOutOfTheUndoHistory)
{
    Project project;
    project.document.model()->metadata()->rendering()->set_width(1024);
    EXPECT_EQ(project.stack->count(), 0);
    // The counterpart: an undoable change does add a step, which proves that the zero above is not
    // due to a disconnected stack.
    project.document.model()->sceneParams()->set_drawGrid(false);
    EXPECT_EQ(project.stack->count(), 1);
}

TEST(QuorvelDocument, clonesThroughItsInvokableConstructor)
{
    Project project;
    addElement(project.document, "Box", 80, Qt::black);
    // The raw pointer is owned by the caller, hence the unique_ptr. The clone gets an undo stack
    // of its own.
    std::unique_ptr<toolbox::qt::model::Document> clone(
        project.document.cloneAsRawPtr(UndoStackPtr(new QUndoStack)));
    // The clone arrives as the base type; the cast yields null unless the most derived class was
    // really constructed.
    auto *copy = qobject_cast<QuorvelDocument *>(clone.get());
    ASSERT_TRUE(copy);
    ASSERT_TRUE(copy->model());
    EXPECT_EQ(copy->model()->elementsList()->count(), 1);
}
